// Neville interpolation of complex values and the range-by-range pseudo-Voigt convolution of a streak.
#pragma once

#include <span>

#include "stacking/engine/engine_state.hpp"

namespace stacking {

// n <= 10 points. ok is only ever cleared (zero denominator), never set.
void POLINT(const double* xa, const cplx* ya, int n, double x, cplx& y, cplx& dy, bool& ok, std::ostream& out);

// The 2theta width point j of a streak lo .. hi stands for (the mean spacing of its neighbours): a
// streak's points are not evenly spaced in 2theta, and a unit-area profile times y_j times this width
// keeps a smooth streak at its level.
double Streak_Point_Width(std::span<const float> tth, int j, int lo, int hi);

// y_out over ranges(r) .. ranges(r+1) - 1 (1-based, n_ranges + 1 starts); prm = u, v, w, x, Dg, Dl.
// tth in degrees. lambda is the wavelength; n_points the profile length.
void Convolve_Streak_Profile(std::span<const double> y_in, std::span<const float> tth, std::span<double> y_out,
                             const double prm[6], std::span<const int> ranges, int n_ranges, bool no_broadening,
                             double lambda, int n_points);

} // namespace stacking
