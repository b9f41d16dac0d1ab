// Intensity along reciprocal rods (h, k): each interval of width dl integrated along l, with the X-ray
// polarisation of its midpoint and the 2 theta of that midpoint, then broadened in 2 theta by the
// pseudo-Voigt instrument profile (or copied with UNBROADEN).
#pragma once

#include "stacking/engine/engine_state.hpp"
#include "stacking/engine/l_integration.hpp"

namespace stacking {

// Integrates every streak into raw_spectrum and streak_two_theta; the layout of streak_points and
// n_points follow the corrected steps. ok false after an integration failure or too many points.
void Scan_Streak(Engine_State& s, Quadrature FN, bool& ok);
void Calc_Streak(Engine_State& s, bool& ok);

} // namespace stacking
