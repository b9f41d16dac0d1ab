// Stand-in bodies until the reports are built.
#include "refine/setup/symmetry_report.hpp"

namespace refine {

void Write_Phase_Symmetry(Engine_State&, int, int) {}
void Write_Profile_Codewords(Engine_State&, int, int) {}

} // namespace refine
