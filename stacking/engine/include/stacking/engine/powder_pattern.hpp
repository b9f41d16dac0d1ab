// The powder pattern of the stacking: GETSPC integrates every reciprocal row of the symmetry wedge along
// l between consecutive scattering angles into raw_spectrum; GOSPEC runs it (or keeps the previous
// spectrum during a refinement that does not change it), trims the forward peak and broadens.
#pragma once

#include "stacking/engine/engine_state.hpp"
#include "stacking/engine/l_integration.hpp"

namespace stacking {

bool GETSPC(Engine_State& s, Quadrature FN);
void GOSPEC(Engine_State& s, bool& ok);

} // namespace stacking
