// Size envelope, Gaussian and lattice shell of the model G(r).
#include "pdf/size_shell.hpp"

#include <algorithm>

#include "math/sorting.hpp"

namespace pdf {

// Computes exp(-x) times a polynomial in x = r / D for each r, and its derivative with respect to
// D. D must not be zero. At r = 0 the envelope is 1 for n of 2 or more.
void Particle_Size_Envelope(std::span<const float> r, float D, int n, std::span<float> envelope,
                            std::span<float> derivative) {
    std::fill(envelope.begin(), envelope.end(), 0.0f);
    std::fill(derivative.begin(), derivative.end(), 0.0f);
    std::vector<float> c;
    for (int k = 0; k <= n - 2; ++k) {
        const float kn = static_cast<float>(k) / static_cast<float>(n);
        const int den = (n - 1) * (n - 2); // 0 only for n = 2, which the phase reader never gives
        const float t = den == 0 ? 0.0f : 0.5f * static_cast<float>((k - 1) * (k - 2)) / static_cast<float>(den);
        // For n = 3 the coefficients are 1 and 1 - (1/3) * 1.5 = 0.5.
        c.push_back(1.0f - kn * (1.5f + t));
    }
    // Elements past the shorter of the two spans keep the zero set above.
    const std::size_t N = std::min(r.size(), envelope.size());
    // An empty or too short derivative span skips the derivative, which makes it optional.
    const bool with_derivative = derivative.size() >= N && !derivative.empty();
    for (std::size_t i = 0; i < N; ++i) {
        const float x = r[i] / D;
        const float e = std::exp(-x);
        float sum = 0.0f, s1 = 0.0f, power = 1.0f, fact = 1.0f;
        for (std::size_t k = 0; k < c.size(); ++k) {
            if (k > 0) {
                // s1 has to be updated before power and fact move on to order k.
                s1 += c[k] * power * x / fact; // c_k x^k / (k-1)!, power = x^(k-1)
                power *= x;
                fact *= static_cast<float>(k);
            }
            sum += c[k] * power / fact;
        }
        envelope[i] = e * sum;
        // Chain rule with dx/dD = -x / D: the exponential gives the first term, the polynomial the
        // second.
        if (with_derivative) derivative[i] = (x * envelope[i] - e * s1) / D;
    }
}

std::vector<float> Gauss_Fwhm_Grid(std::span<const float> x, float H) {
    std::vector<float> g(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) g[i] = Gauss_Fwhm_Value(x[i], H);
    return g;
}

namespace {

// Stays squared, so the scan compares against squared limits without a root per cell.
float cart_length2(const TSML_Crystal_Metrics::Mat3& m, float i, float j, float k) {
    float s = 0.0f;
    for (int a = 0; a < 3; ++a) {
        const float t = m[a][0] * i + m[a][1] * j + m[a][2] * k;
        s += t * t;
    }
    return s;
}

} // namespace

// Collects the lattice translations that can link two atoms at a distance from rmin to rmax,
// shortest first.
void Lattice_Vectors_Shell(const TSML_Crystal_Metrics::Cell_Type& cell, float rmin, float rmax, int& count,
                           std::vector<std::array<float, 3>>& translations, float* F) {
    const auto& m = cell.Cr_Orth_cel;
    float f2 = 0.0f;
    // The longest body diagonal bounds the offset between two points of a cell, so widening the
    // shell by f on both sides loses no pair.
    for (const auto& d : {std::array<float, 3>{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {1, 1, -1}})
        f2 = std::max(f2, cart_length2(m, d[0], d[1], d[2]));
    const float f = std::sqrt(f2);
    if (F) *F = f;
    const float hi = rmax + f;
    // The floor of 0.1 keeps the zero vector out of the scan; it is entered by hand below and
    // would otherwise appear twice.
    const float lo = std::max(rmin - f, 0.1f);
    const float lo2 = lo * lo, hi2 = hi * hi;
    const auto bound = [&](float length) {
        const float q = length > 0.0f ? hi / length : 0.0f;
        // A range that ends below zero scans only the cells next to the origin.
        // More than 200 cells a side (a 200 A shell of 1 A cells) is no PDF range: bounded so that bad
        // input cannot make the scan endless.
        return std::isfinite(q) && q > 0.0f ? static_cast<int>(std::lround(std::min(q, 200.0f))) : 0;
    };
    // For a cubic cell of 4 with rmax 20, f is 6.93, hi is 26.93 and the bound is 7, so the loops
    // run from -9 to 9.
    const int na = bound(cell.Lengths[0]), nb = bound(cell.Lengths[1]), nc = bound(cell.Lengths[2]);
    std::vector<std::array<float, 3>> work{{0.0f, 0.0f, 0.0f}};
    std::vector<float> length2{0.0f};
    for (int i = -(na + 2); i <= na + 2; ++i)
        for (int j = -(nb + 2); j <= nb + 2; ++j)
            for (int k = -(nc + 2); k <= nc + 2; ++k) {
                const float fi = static_cast<float>(i), fj = static_cast<float>(j), fk = static_cast<float>(k);
                const float s = cart_length2(m, fi, fj, fk);
                if (s >= lo2 && s <= hi2) {
                    work.push_back({fi, fj, fk});
                    length2.push_back(s);
                }
            }
    count = static_cast<int>(work.size());
    // Starts as zeros, so an entry the sort leaves unfilled fails the range check below.
    std::vector<int> index(work.size());
    TSML_Maths::SORT(length2, count, index);
    bool complete = true;
    for (int v : index) complete = complete && v >= 1 && v <= count;
    if (!complete) { // the sort's stack ran out: order the rest here
        for (int t = 0; t < count; ++t) index[static_cast<std::size_t>(t)] = t + 1;
        std::stable_sort(index.begin(), index.end(), [&](int a, int b) { return length2[a - 1] < length2[b - 1]; });
    }
    // The zero vector has the smallest length and comes first, so count is at least 1.
    translations.assign(work.size(), {});
    for (int t = 0; t < count; ++t) translations[static_cast<std::size_t>(t)] = work[static_cast<std::size_t>(index[t] - 1)];
}

} // namespace pdf
