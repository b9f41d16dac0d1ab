#include "refine/cycle/cw_steps.hpp"

namespace refine {

void Calc_Reflections_CW(Engine_State&, Reflection_Work&, int, int, int&, int&) {}

} // namespace refine
