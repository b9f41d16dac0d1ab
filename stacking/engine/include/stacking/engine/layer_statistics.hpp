// Layer statistics of a stacking model: existence probabilities (GET_G), random and semirandom layer
// sequences (GETLAY), the damping of the transitions, the powder integration wedge of the diffraction
// point group and a generator of random transition tables.
#pragma once

#include "stacking/engine/engine_state.hpp"

namespace stacking {

// Nearest integer, halves away from zero (the Fortran NINT).
int nint(double x);

void Damp_Transitions(Engine_State& s);
bool GET_G(Engine_State& s);
// Seeds the layer-sequence generator for the run; GETLAY restarts from this seed at every call.
void Set_Sequence_Seed(Engine_State& s, unsigned long long seed);
// Completes layer_sequence for RANDOM and SEMIRANDOM stackings. Without a seed set for the run it takes
// one from the clock once and writes " => Random seed for layer sequences: n".
bool GETLAY(Engine_State& s);
// The wedge table by laue_code; code 3 with both or neither vertical mirror falls back to -1.
void Set_Integration_Wedge(Engine_State& s);
bool Random_Transitions(Engine_State& s);

} // namespace stacking
