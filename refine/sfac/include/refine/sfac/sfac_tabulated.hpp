// The intensity of one reflection of a phase of independent atoms from scattering factors tabulated
// once per atom and reflection (column 1 of VAR, row (last - r) nat + i), without derivatives.
#pragma once

#include <array>

#include "refine/state/engine_state.hpp"

namespace refine {

// hkl carries the propagation vector already; s2 = (sin theta / lambda)^2. ASFA and BSFA of (r, n)
// receive the whole structure factor (Sym_Mult x the sums, as the crystal kernel stores it) unless Irf
// is 3 or -4 (their fixed part, a whole structure factor too, is then added instead).
// Returns Sym_Mult_Sq x the intensity (|F(h)|^2 for |Irf| 4 with |iPow| < 2, else the Friedel mean).
void Sfac_Atoms_Tabulated(Engine_State& st, int n, int last, int r, int ph, int nsym, int nat, int offset, int cen,
                          const std::array<float, 3>& hkl, float s2, float& intensity);

} // namespace refine
