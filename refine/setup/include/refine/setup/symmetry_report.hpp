// Per-phase blocks of the set-up listing: the symmetry of a phase and the codewords of its profile
// parameters in one pattern.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// The symmetry block of phase p on the given unit (the listing, or the .sym file). For a phase given by
// its space-group symbol it also fixes the phase's Laue class and centrosymmetry code.
void Write_Phase_Symmetry(Engine_State& st, int p, int unit);

// The codewords of phase p's profile parameters in pattern k on the listing; nothing when the phase does
// not contribute to the pattern. Clamps the symmetry-mode amplitudes to their limits.
void Write_Profile_Codewords(Engine_State& st, int p, int k);

} // namespace refine
