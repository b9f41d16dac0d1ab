// Layer form factors: the structure factor of each layer type at a point, exact or interpolated along l
// from a few exact evaluations, and the listing of the atom types the scattering-factor file knows.
#pragma once

#include "stacking/engine/engine_state.hpp"

namespace stacking {

// Per layer type, complex; 20 entries (1-based through Vec1).
using Layer_Factors = Vec1<cplx, max_layers>;

// f(i) for every layer type at 1/d^2 = Q2 and l. Reads atom_hk_phase of the current (h, k) and the
// phase positions. Electrons at s^2 < 1e-10 use the neutral-atom limit 0.023934 sum a_m b_m.
void Layer_Form_Factors(Engine_State& s, Layer_Factors& f, double Q2, double l);

// f[j] (j = 0..15) for the 16 output points; table_l / exact_at of n <= 10 points (exact_at 1-based).
void APPR_F(Engine_State& s, std::array<Layer_Factors, 16>& f, int h, int k, const double* table_l,
            const double* out_l, int n, const int* exact_at, bool& ok);

// The listing of legal atom types of the file at path (also used by the scattering-factor reader).
// Returns false when the file cannot be opened.
bool ATOMS(Engine_State& s, const std::string& path);

} // namespace stacking
