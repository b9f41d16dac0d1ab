#pragma once

#include <algorithm>
#include <span>

#include "math/vector_matrix.hpp"

namespace refine {

// Fractional point number (1-based) of abscissa x on a pattern of unequal steps: j + (x - x_j)/(x_j+1 - x_j)
// in the interval that brackets x, the first and last intervals extended beyond the ends. On equally spaced
// abscissae it equals 1 + (x - Thmin)/Step, so that int(position + 0.5) picks the same point as the
// constant-step index int((x - Thmin)/Step + 1.5).
inline double Variable_Step_Position(std::span<const float> txv, int npts, float x) {
    if (npts < 2 || txv.size() < 2) return 1.0;
    npts = std::min(npts, int(txv.size()));
    int j = TSML_Maths::Bracket_Index(txv, npts, x);
    j = j < 1 ? 1 : (j > npts - 1 ? npts - 1 : j);
    const double x0 = txv[std::size_t(j - 1)], x1 = txv[std::size_t(j)];
    if (!(x1 != x0)) return double(j) + (double(x) >= x1 ? 1.0 : 0.0);
    return double(j) + (double(x) - x0) / (x1 - x0);
}

} // namespace refine
