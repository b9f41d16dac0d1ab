// The instrumental part of a reflection's peak shape from its pattern's resolution values: the
// Gaussian and Lorentzian terms (GGI, CCI), the asymmetry (SL_I, DL_I) and, from time-of-flight
// tables, rise, decay and shift (ALFI, BETI, SL_I). Called once per reflection at set-up.
#pragma once

#include <array>

#include "refine/state/engine_state.hpp"

namespace refine {

// Row or interpolation of the pattern's table at abscissa x (column 1): below row 1 row 1, at or
// above row n row n, else linear between the rows i, i+1 with value(i) <= x < value(i+1), found by
// bisection. Columns 1..6; an empty table gives zeros.
std::array<float, 6> Irf_Table_Lookup(const Engine_State& st, int k, float x);

// Constant wavelength (t2 = tan^2 theta, t = tan theta, c = cos theta) and energy-dispersive
// (t2 = x^2, t = x, c = 1) patterns: GGI(r,k), CCI(r,k) and, where the kind gives them, SL_I and DL_I
// from shape set w. Res 0, 5, 6 and 7 write nothing.
void Irf_Reflection_Params(Engine_State& st, int k, int w, int r, float x, float t2, float t, float c);

// Time-of-flight tables at d-spacing d: sigma^2 and gamma into GGI and CCI, alpha and beta into ALFI
// and BETI, the shift into SL_I, each when the file gave that table.
void Irf_Table_Index(Engine_State& st, int k, int r, float d);

} // namespace refine
