// The strain and size broadening terms as the micro-structure files call them: for one reflection
// (or one fictitious direction with 1/d^2 = 1) the term and, when deriv is given, its 21 derivatives
// against the model coefficients. They forward to the phase's strain and size models.
#pragma once

#include <array>

#include "refine/intensities/profile_quantities.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Cell slots A..F of the profile block: diagonal and upper triangle (A, B, C; D at (2,3), E at
// (1,3), F at (1,2)), zero below.
using Cell_Block = std::array<std::array<float, 3>, 3>;

// The square of the anisotropic strain term of reflection k of pattern p.
float Strain_Term(const Engine_State& st, int p, int k, const Vec3r& h, int ph, float inv_d2, const Cell_Block& B,
                  float* deriv);
// The Lorentzian size term F(Sz) of reflection k at wavelength w.
float Size_Term(const Engine_State& st, int p, int k, int w, const Vec3r& h, int ph, float inv_d2,
                const Cell_Block& B, float* deriv);

} // namespace refine
