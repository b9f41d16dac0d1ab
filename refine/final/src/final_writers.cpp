// Empty bodies of the writers that later work builds (see final_writers.hpp).
#include "refine/final/final_writers.hpp"

namespace refine {

void Write_Spr_Contributions(Engine_State&, int, int) {}

} // namespace refine
