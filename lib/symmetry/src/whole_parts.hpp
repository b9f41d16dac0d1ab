// std::floor and std::round (halves away from zero) of a double, the same values up to the sign of a
// zero, without a library call below 2^52, where the whole part converts exactly: the closures and the
// setting search reduce every operator's translation with them.
#pragma once

#include <cmath>

namespace TSML_Symmetry {

inline constexpr double Exact_Whole_Range = 4503599627370496.0; // 2^52

inline double Floor_Of(double y) {
    if (!(std::fabs(y) < Exact_Whole_Range)) return std::floor(y);
    const double t = double(static_cast<long long>(y));
    return y < t ? t - 1.0 : t;
}

inline double Round_Of(double y) {
    if (!(std::fabs(y) < Exact_Whole_Range)) return std::round(y);
    const double t = double(static_cast<long long>(y));
    const double d = y - t; // exact, the sign of y
    return d >= 0.5 ? t + 1.0 : d <= -0.5 ? t - 1.0 : t;
}

} // namespace TSML_Symmetry
