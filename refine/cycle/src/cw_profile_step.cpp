#include "refine/cycle/cw_steps.hpp"

namespace refine {

void Profile_Normal_Matrix_CW(Engine_State&, const Reflection_Work&, Point_Work&, int, int, float) {}

void Triple_PV_Derivative(const Peak_Profile_State&, int, float&) {}

} // namespace refine
