// Stand-in bodies until the reports are built.
#include "refine/setup/later_stages.hpp"

namespace refine {

void Final_Setup_Checks(Engine_State&, Setup_Context&) {}

} // namespace refine
