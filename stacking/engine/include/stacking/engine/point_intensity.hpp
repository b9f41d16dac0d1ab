// The intensity per layer at one reciprocal-space point, for explicit sequences and for recursive
// stackings, and the binary digits of the layer count that the finite-crystal powers read.
#pragma once

#include "stacking/engine/engine_state.hpp"

namespace stacking {

double INTENS(Engine_State& s, int h, int k, double l, bool& ok);
// Recursive intensity from given form factors (row prepared by Set_HK_Matrix); no polarisation, no message.
double Intens_From_F(Engine_State& s, const Vec1<cplx, max_layers>& f, int h, int k, double l, bool& ok);
// Explicit-sequence intensity from given form factors (needs hk_phase of the row). Never fails.
double Intens_From_F_Explicit(Engine_State& s, const Vec1<cplx, max_layers>& f, int h, int k, double l, bool& ok);
// pow_bits / n_pow_bits of trunc(n); false with three lines for counts outside 0..1023.
bool BINPOW(Engine_State& s, float n);

} // namespace stacking
