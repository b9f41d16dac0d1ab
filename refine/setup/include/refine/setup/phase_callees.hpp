// The reflection generator and the scattering-factor set-up that the per-pattern preparation of a
// phase calls.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// The powder reflections of phase p in pattern k (at most max_reflx in the pattern's list), with their
// per-reflection quantities; sets Phase_Nref(p, k).
void Generate_Reflections(Engine_State& st, int k, int max_reflx, int p);

// The scattering coefficients of every species of phase p in pattern k, by the phase's job (absolute
// value); nsc the number of additional scattering factors of the pattern, anode 1..5 or 0.
void Set_Scattering_Factors(Engine_State& st, int k, int p, int nat, int nsc, int anode, int job);

} // namespace refine
