// Background by linear interpolation in a point list, or from a polynomial.
#include "pattern/background_points.hpp"

#include <algorithm>
#include <cmath>

#include "math/vector_matrix.hpp"

namespace TSML_Diffraction_Patterns {

// Fills the record's bgr array, either by straight lines through listed background points or by a
// polynomial in a scaled abscissa. The linear form holds the first value flat up to a first point
// at or above xmin, carries the last value towards xmax and interpolates between. It expects
// points_x in increasing order and may write an extra entry after the n-th in both caller's lists.
// Neither function sets the error state: unusable input just returns early.
void Set_Background_Linear(Diffraction_Pattern& pat, std::vector<float>& points_y, std::vector<float>& points_x,
                           int n_points) {
    const int n = std::min<int>({n_points, static_cast<int>(points_x.size()), static_cast<int>(points_y.size())});
    const int npts = pat.npts;
    if (n < 1 || npts < 1 || pat.x.size() < static_cast<std::size_t>(npts)) return;
    if (pat.bgr.size() < static_cast<std::size_t>(npts)) pat.bgr.resize(static_cast<std::size_t>(npts), 0.0f);
    const auto px = [&](int j) { return points_x[static_cast<std::size_t>(j - 1)]; };
    const auto py = [&](int j) { return points_y[static_cast<std::size_t>(j - 1)]; };

    int k = 1;
    if (px(1) >= pat.xmin) {
        if (pat.constant_step && pat.step > 0.0f) {
            // Adding 1.5 before truncation gives the 1-based index of the nearest grid point: with
            // xmin 10, step 0.1 and a first point at 10.26, 2.6 + 1.5 = 4.1 gives k = 4. The clamp
            // keeps the fill below inside bgr.
            const double t = std::trunc((static_cast<double>(px(1)) - pat.xmin) / pat.step + 1.5);
            k = static_cast<int>(std::clamp(t, 1.0, static_cast<double>(npts)));
        } else {
            k = TSML_Maths::Bracket_Index(std::span<const float>(pat.x.data(), static_cast<std::size_t>(npts)),
                                          npts, px(1));
            if (k <= 0) k = 1;
        }
        std::fill(pat.bgr.begin(), pat.bgr.begin() + k, py(1));
    }
    int m = n;
    if (px(n) <= pat.xmax) {
        if (points_x.size() <= static_cast<std::size_t>(n)) points_x.resize(static_cast<std::size_t>(n) + 1);
        if (points_y.size() <= static_cast<std::size_t>(n)) points_y.resize(static_cast<std::size_t>(n) + 1);
        points_x[static_cast<std::size_t>(n)] = pat.xmax;
        points_y[static_cast<std::size_t>(n)] = points_y[static_cast<std::size_t>(n - 1)];
        m = n + 1;
    }
    int start = 2;
    for (int i = k; i <= npts; ++i) {
        const float xi = pat.x[static_cast<std::size_t>(i - 1)];
        // The search never starts below the second entry, so an unordered pattern cannot reach before the first.
        for (int j = std::max(start, 2); j <= m; ++j) {
            if (px(j) > xi) {
                const float d = px(j) - px(j - 1);
                // Points closer than 1.0e-4 get slope 0, so a duplicated abscissa yields the
                // earlier value instead of a division by zero.
                const float slope = std::abs(d) > 1.0e-4f ? (py(j) - py(j - 1)) / d : 0.0f;
                pat.bgr[static_cast<std::size_t>(i - 1)] = py(j - 1) + (xi - px(j - 1)) * slope;
                // Resuming one entry back spares rescanning the list for each point of an
                // ascending pattern.
                start = j - 1;
                break;
            }
        }
    }
}

void Set_Background_Polynomial(Diffraction_Pattern& pat, float origin, std::span<const float> coefficients,
                               int n_coefficients) {
    const int npts = std::max(pat.npts, 0);
    // Zeroing comes before the checks, so no coefficients or a zero origin leaves a background of
    // 0, not the old one.
    pat.bgr.assign(static_cast<std::size_t>(npts), 0.0f);
    const int nc = std::min<int>(n_coefficients, static_cast<int>(coefficients.size()));
    if (nc < 1 || origin == 0.0f) return;
    const int nx = std::min<int>(npts, static_cast<int>(pat.x.size()));
    for (int i = 0; i < nx; ++i) {
        // With origin 50 and x = 75, t is 0.5, and coefficients 2, 4, 8 sum to 2 + 2 + 2 = 6.
        const float t = pat.x[static_cast<std::size_t>(i)] / origin - 1.0f;
        float sum = 0.0f, power = 1.0f;
        for (int j = 0; j < nc; ++j) {
            sum += coefficients[static_cast<std::size_t>(j)] * power;
            power *= t;
        }
        pat.bgr[static_cast<std::size_t>(i)] = sum;
    }
}

} // namespace TSML_Diffraction_Patterns
