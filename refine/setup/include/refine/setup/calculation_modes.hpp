// Calculation modes for routine tasks: under Opt the set-up chooses, once per run, the path the
// cycles may take for each pattern whose phases are all of a simple kind, and lists it.
#pragma once

#include <string>

#include "refine/state/engine_state.hpp"

namespace refine {

// Modes 0 .. 18 have names; only 0, 1, 5, 10, 11 and 15 are ever chosen.
inline constexpr int Calc_Mode_Count = 19;

// The name of mode m, 15 characters blank-filled; a mode outside the table reads as the general one.
std::string Calc_Mode_Name(int m);

// The class of phase p in pattern k (0 general, 1 nuclear neutron, 2 nuclear and magnetic neutron,
// 3 neutron with microstructure, 4 neutron rigid body, 5 X-ray, 6 X-ray with microstructure,
// 7 X-ray rigid body).
int Phase_Calc_Class_In(const Engine_State& st, int p, int k);

// Clears every phase class and every pattern's Calc_Mode; under Opt chooses each pattern's mode
// from its contributing phases and lists it on the listing, otherwise says that nothing is optimised.
void Set_Calculation_Modes(Engine_State& st);

} // namespace refine
