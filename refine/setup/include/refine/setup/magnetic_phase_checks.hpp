// The set-up's refusal of a magnetic phase whose operators, magnetic matrices or atoms would send a
// magnetic kernel outside its tables.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Stops the run (Fatal_Stop, the message naming phase and operator or atom) for phase p.
void Check_Magnetic_Phase(const Engine_State& st, int p);

} // namespace refine
