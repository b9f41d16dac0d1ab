// The phase angle of a structure factor A + iB, as every kernel stores it and every Fourier writer
// prints it.
#pragma once

#include <algorithm>
#include <cmath>

namespace refine {

// In 0..2 pi; a vanishing amplitude gets 0, or pi when A is negative.
inline float Phase_Angle(double A, double B) {
    constexpr double Pi = 3.1415927410125732; // the kernels' single-precision pi
    const double Q = A * A + B * B;
    const double u = std::clamp(Q >= 1.0e-5 ? B / std::sqrt(Q) : 0.0, -1.0, 1.0);
    double a = Q >= 1.0e-6 ? std::asin(u) : 0.0;
    if (A < 0.0) a = Pi - a;
    if (a < 0.0) a += 2.0 * Pi;
    return static_cast<float>(a);
}

} // namespace refine
