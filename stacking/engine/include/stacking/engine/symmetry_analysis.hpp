// The point symmetry of the diffraction pattern: CHK_SYM checks the group the input names against the
// cell and the calculated intensities, GET_SYM finds it from rotation axes along c* and vertical
// mirrors. The tests compare INTENS at random points with the intensities at the related points.
#pragma once

#include <string>

#include "stacking/engine/engine_state.hpp"

namespace stacking {

// The engine's subtractive generator (a negative seed restarts it and sets seed to 1).
double Uniform_Random(Engine_State& s, int& seed);
bool TST_ROT(Engine_State& s, int n, int& seed, bool& ok);
bool TST_MIR(Engine_State& s, int plane, int& seed, bool& ok);
int GET_SYM(Engine_State& s, bool& ok);
void CHK_SYM(Engine_State& s, bool& ok);
// The group symbol of a code 1..11, blank-padded to 12.
std::string Point_Group_Symbol(int code);

} // namespace stacking
