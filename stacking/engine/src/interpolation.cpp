// Complex Neville interpolation (the form-factor interpolation along l) and the streak convolution with
// the Thompson-Cox-Hastings pseudo-Voigt.
#include "stacking/engine/interpolation.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "profiles/profile_functions.hpp"

namespace stacking {

// Neville's scheme: start from the nearest tabulated value and add one correction per order, with
// c and d holding the candidates. For n above 1, dy ends as the last correction, an error
// estimate. With n below 1, y and dy stay as they were; points past ten are ignored.
void POLINT(const double* xa, const cplx* ya, int n, double x, cplx& y, cplx& dy, bool& ok, std::ostream& out) {
    if (n < 1) return;
    n = std::min(n, 10);
    std::array<cplx, 10> c{}, d{};
    int ns = 1;
    double dif = std::abs(x - xa[0]);
    for (int i = 1; i <= n; ++i) {
        double dift = std::abs(x - xa[i - 1]);
        if (dift < dif) {
            ns = i;
            dif = dift;
        }
        c[static_cast<std::size_t>(i - 1)] = ya[i - 1];
        d[static_cast<std::size_t>(i - 1)] = ya[i - 1];
    }
    y = ya[ns - 1];
    // ns now counts the points before the nearest one, so it indexes c directly and d after
    // subtracting 1.
    ns = ns - 1;
    for (int m = 1; m <= n - 1; ++m) {
        for (int i = 1; i <= n - m; ++i) {
            double ho = xa[i - 1] - x;
            double hp = xa[i + m - 1] - x;
            // c[i] still has its value from the previous order, because i rises and only c[i - 1]
            // is written.
            cplx w = c[static_cast<std::size_t>(i)] - d[static_cast<std::size_t>(i - 1)];
            double den = ho - hp;
            if (den == 0.0) {
                out << " ERROR: Zero denominator in POLINT.\n";
                ok = false;
                return;
            }
            cplx q = w / den;
            d[static_cast<std::size_t>(i - 1)] = hp * q;
            c[static_cast<std::size_t>(i - 1)] = ho * q;
        }
        // Picks the correction that keeps the path centred on x. For points 0 and 1 with values 0
        // and 10 at x = 0.25, ns is 0, c[0] is 2.5 and y becomes 2.5.
        if (2 * ns < n - m) {
            dy = c[static_cast<std::size_t>(ns)];
        } else {
            dy = d[static_cast<std::size_t>(ns - 1)];
            ns = ns - 1;
        }
        y += dy;
    }
}

double Streak_Point_Width(std::span<const float> tth, int j, int lo, int hi) {
    const int jl = std::max(j - 1, lo), jh = std::min(j + 1, hi);
    // Mean spacing to the neighbours, one-sided at a range end and 1 for a lone point. Angles 10,
    // 10.1 and 10.3 give 0.15 in the middle and 0.1 at the first.
    return jh > jl ? std::fabs(double(tth[static_cast<std::size_t>(jh)]) - tth[static_cast<std::size_t>(jl)]) / (jh - jl) : 1.0;
}

void Convolve_Streak_Profile(std::span<const double> y_in, std::span<const float> tth, std::span<double> y_out,
                             const double prm[6], std::span<const int> ranges, int n_ranges, bool no_broadening,
                             double lambda, int n_points) {
    if (no_broadening) {
        std::size_t m = std::min(y_in.size(), y_out.size());
        std::copy_n(y_in.begin(), m, y_out.begin());
        return;
    }
    // Index 0 is unused, hence the minus 1; y_out must have at least one element.
    const std::size_t np = std::min<std::size_t>(static_cast<std::size_t>(std::max(n_points, 0)), y_out.size() - 1);
    std::fill(y_out.begin() + 1, y_out.begin() + static_cast<std::ptrdiff_t>(np) + 1, 0.0);
    const double pi = 3.141592653589793, r2d = 180.0 / pi;
    const float u = static_cast<float>(prm[0]), v = static_cast<float>(prm[1]), w = static_cast<float>(prm[2]),
                xx = static_cast<float>(prm[3]);
    const float g_size = static_cast<float>(2.772588722239781 * lambda * lambda * r2d * r2d / (pi * prm[4] * prm[4]));
    const float l_size = static_cast<float>(2.0 * lambda * r2d / (pi * prm[5]));
    for (int r = 1; r <= n_ranges; ++r) {
        // ranges holds the first index of each streak and one closing entry, so n_ranges + 1
        // values are read: 1, 101, 201 give 1..100 and 101..200. Intensity does not cross from one
        // streak to another.
        int lo = ranges[static_cast<std::size_t>(r - 1)], hi = ranges[static_cast<std::size_t>(r)] - 1;
        lo = std::max(lo, 1);
        hi = std::min<int>(hi, static_cast<int>(np));
        for (int j = lo; j <= hi; ++j) {
            double theta = (pi / 180.0) * tth[static_cast<std::size_t>(j)] / 2.0;
            float c = static_cast<float>(std::cos(theta)), t = static_cast<float>(std::tan(theta));
            float hg = std::sqrt((u * t + v) * t + w + g_size / (c * c));
            float hl = xx * t + l_size / c;
            float h = std::pow(std::pow(hg, 5.0f) + 2.69269f * std::pow(hg, 4.0f) * hl + 2.42843f * std::pow(hg, 3.0f) * hl * hl +
                                   4.47163f * hg * hg * std::pow(hl, 3.0f) + 0.07842f * hg * std::pow(hl, 4.0f) + std::pow(hl, 5.0f),
                               0.2f);
            // A purely Lorentzian width gives q = 1 and eta = 1; a purely Gaussian one gives 0,
            // raised to 1.0e-6.
            float q = hl / h;
            float eta = std::max(((0.11116f * q - 0.47719f) * q + 1.36603f) * q, 1.0e-6f);
            const float par[2] = {h, eta};
            // The width of the source point turns the sum over uneven 2 theta steps into an
            // integral.
            const double yj = y_in[static_cast<std::size_t>(j)] * Streak_Point_Width(tth, j, lo, hi);
            for (int m = lo; m <= hi; ++m) {
                float dx = tth[static_cast<std::size_t>(m)] - tth[static_cast<std::size_t>(j)];
                y_out[static_cast<std::size_t>(m)] += static_cast<double>(TSML_Profile_Functions::Pseudo_Voigt_Profile(dx, par)) * yj;
            }
        }
    }
}

} // namespace stacking
