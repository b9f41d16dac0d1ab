// Real harmonics in single precision (factorial ratios in double), Bessel arrays in double.
// The density-normalisation table is computed once from its definition by quadrature.
#include "reflections/spherical_harmonics.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "math/checked.hpp"
#include "math/gauss_legendre.hpp"

namespace TSML_Harmonics {
namespace {

// Evaluates real spherical harmonics for directions or angles, Slater-type Bessel integrals, and
// arrays of spherical Bessel functions with derivatives. Both harmonic forms end in harmonic(),
// and Real_Harmonic_Norm multiplies the result by an entry of a table built on first use.
// Sph_Bessel_Array takes a starting order from the two Start_Order functions, recurs downward and
// then rescales. Invalid input gives 0 or nm = -1, in some cases also setting Err_Harmonics.
constexpr double Deg_To_Rad = 0.017453292519943295;

// Builds P(m,m) first, with its sign (-1)^m, then climbs in l at fixed m. For l = 2, m = 0 it goes
// 1, x, (3x^2 - 1)/2.
double legendre_double(int l, int m, double x) {
    if (m < 0 || m > l || std::fabs(x) > 1.0) return 0.0;
    double p = 1.0;
    // The factored form keeps digits near |x| = 1 that 1 - x^2 would lose to rounding.
    const double s = std::sqrt((1.0 - x) * (1.0 + x));
    double f = 1.0;
    for (int i = 0; i < m; ++i) {
        p = -p * f * s;
        f += 2.0;
    }
    if (l == m) return p;
    double q = x * (2 * m + 1) * p;
    for (int ll = m + 2; ll <= l; ++ll) {
        const double r = (x * (2 * ll - 1) * q - (ll + m - 1) * p) / (ll - m);
        p = q;
        q = r;
    }
    return q;
}

// sqrt((2l+1)(l-m)!/(4 pi (l+m)!)) for m = 0, with 2 pi for m >= 1.
double norm_factor(int l, int m) {
    double F = 2.0 * l + 1.0;
    // Dividing by l-m+1 to l+m gives the factorial ratio without forming either factorial. For l =
    // 2, m = 1 this is 5/(2*3); for m = 0 the loop is empty.
    for (int i = l - m + 1; i <= l + m; ++i) F /= i;
    return std::sqrt(F / ((m == 0 ? 4.0 : 2.0) * std::numbers::pi));
}

// Integral over [0, pi] of |P(l,m)(cos t)| sin t: Gauss-Legendre between the zeros, where the
// integrand is smooth.
double abs_legendre_integral(int l, int m) {
    static const std::vector<TSML_Maths::Gauss_Legendre_Node> rule = TSML_Maths::Gauss_Legendre_Rule(40);
    auto g = [&](double t) { return legendre_double(l, m, std::cos(t)); };
    std::vector<double> cuts{0.0};
    // The grid must separate neighbouring zeros: two within one step would leave the sign
    // unchanged and go unseen.
    const int grid = 4000;
    double t0 = 0.0, g0 = g(1e-9);
    for (int i = 1; i <= grid; ++i) {
        const double t1 = std::numbers::pi * i / grid;
        const double g1 = g(i == grid ? std::numbers::pi - 1e-9 : t1);
        if ((g0 < 0.0) != (g1 < 0.0)) {
            double a = t0, b = t1, ga = g0;
            // Bisection keeps the sign change between a and b, so only the sign at a has to be
            // carried along.
            for (int it = 0; it < 80; ++it) {
                const double c = 0.5 * (a + b), gc = g(c);
                if ((gc < 0.0) == (ga < 0.0)) {
                    a = c;
                    ga = gc;
                } else {
                    b = c;
                }
            }
            cuts.push_back(0.5 * (a + b));
        }
        t0 = t1;
        g0 = g1;
    }
    cuts.push_back(std::numbers::pi);
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double a = cuts[i], b = cuts[i + 1], mid = 0.5 * (a + b), half = 0.5 * (b - a);
        // The nodes belong to [-1, 1]; mid and half map them to this piece, and half also scales
        // the weight.
        for (const auto& [x, w] : rule) {
            const double t = mid + half * x;
            sum += w * half * std::fabs(g(t)) * std::sin(t);
        }
    }
    return sum;
}

using Norm_Table = std::array<std::array<std::array<double, 2>, 11>, 11>;

const Norm_Table& density_table() {
    static const Norm_Table table = [] {
        Norm_Table t{};
        for (int l = 0; l <= 10; ++l)
            for (int m = 0; m <= l; ++m) {
                // The integral of |cos(m phi)| or |sin(m phi)| over a full turn is 4 for every m
                // >= 1; for m = 0 it is the turn itself.
                const double phi = m == 0 ? 2.0 * std::numbers::pi : 4.0;
                const double S = norm_factor(l, m) * phi * abs_legendre_integral(l, m);
                // Scales the integral of the absolute harmonic over the sphere to 1 for l = 0 and
                // 2 otherwise. For l = 0, S = sqrt(4 pi) = 3.5449 and D = 0.28209.
                const double D = (l == 0 ? 1.0 : 2.0) / S;
                t[l][m][0] = D;
                t[l][m][1] = m == 0 ? 0.0 : D;
            }
        return t;
    }();
    return table;
}

// Steps shared by the direction and angle forms: trigonometric factor, P and normalisation.
float harmonic(int l, int m, int kind, float z, float phi_rad) {
    const float mphi = static_cast<float>(m) * phi_rad;
    // With m = 0 the sine form is zero everywhere, matching the zero in its table column.
    const float t = kind >= 1 ? std::cos(mphi) : std::sin(mphi);
    const float P = Assoc_Legendre(l, m, z);
    double F = 2.0 * l + 1.0;
    if (m > 0)
        for (int i = l - m + 1; i <= l + m; ++i) F /= i;
    const double N = std::sqrt(F / ((m != 0 ? 2.0 : 4.0) * std::numbers::pi));
    return static_cast<float>(static_cast<double>(t * P) * N);
}

// Orders outside 0 <= m <= l have no harmonic: 0 and the module's error.
bool valid_order(int l, int m) {
    if (l >= 0 && m >= 0 && m <= l) return true;
    Err_Harmonics.set("Real_Harmonic: order m outside 0..l");
    return false;
}

double magnitude(int n, double a) { return Bessel_Magnitude_Log(n, a); }

// Orders of the secant iteration, kept far inside int (beyond 1e9 the recursion is meaningless).
int order(double v) { return Tessera::trunc32(std::clamp(v, -1e9, 1e9)); }

} // namespace

// c = 1 selects the cosine form and c = 2 the sine form; anything outside the table gives 0
// without setting an error.
double Density_Norm(int l, int m, int c) {
    if (l < 0 || l > 10 || m < 0 || m > l || (c != 1 && c != 2)) return 0.0;
    return density_table()[l][m][c - 1];
}

float Assoc_Legendre(int l, int m, float x) {
    if (m < 0 || m > l || std::fabs(x) > 1.0f) return 0.0f;
    float p = 1.0f;
    const float s = std::sqrt((1.0f - x) * (1.0f + x));
    float f = 1.0f;
    for (int i = 0; i < m; ++i) {
        p = -p * f * s;
        f += 2.0f;
    }
    if (l == m) return p;
    float q = x * static_cast<float>(2 * m + 1) * p;
    if (l == m + 1) return q;
    for (int ll = m + 2; ll <= l; ++ll) {
        const float r = (x * static_cast<float>(2 * ll - 1) * q - static_cast<float>(ll + m - 1) * p) /
                        static_cast<float>(ll - m);
        p = q;
        q = r;
    }
    return q;
}

// Stores the direction in the shared Last_Direction; the overload below lets a caller keep its
// own.
float Real_Harmonic(int l, int m, int kind, const std::array<float, 3>& u) {
    return Real_Harmonic(l, m, kind, u, Last_Direction);
}

float Real_Harmonic(int l, int m, int kind, const std::array<float, 3>& u, std::array<float, 3>& last_direction) {
    // Returns 1/sqrt(4 pi) before looking at u, so last_direction stays unchanged here, as it does
    // for an invalid order or a nearly zero vector.
    if (l == 0 && m == 0) return 0.2820948f;
    if (!valid_order(l, m)) return 0.0f;
    std::array<float, 3> v = u;
    const float s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // Only vectors noticeably off unit length are rescaled: (0, 0, 2) has s = 4 and becomes (0, 0,
    // 1).
    if (std::fabs(s - 1.0f) > 2e-5f) {
        if (s <= 1e-5f) return 0.0f;
        const float r = std::sqrt(s);
        for (float& c : v) c /= r;
    }
    last_direction = v;
    const float z = v[2];
    // At the poles the azimuth is undefined, so it is fixed at 0 instead of following rounding
    // noise in x and y.
    const float phi = (std::fabs(1.0f - z) < 1e-5f || std::fabs(1.0f + z) < 1e-5f) ? 0.0f : std::atan2(v[1], v[0]);
    return harmonic(l, m, kind, z, phi);
}

// Both angles are in degrees, and no last direction is recorded.
float Real_Harmonic_Angles(int l, int m, int kind, float theta, float phi) {
    if (!valid_order(l, m)) return 0.0f;
    const float z = static_cast<float>(std::cos(static_cast<double>(theta) * Deg_To_Rad));
    return harmonic(l, m, kind, z, static_cast<float>(static_cast<double>(phi) * Deg_To_Rad));
}

float Real_Harmonic_Norm(int l, int m, int kind, const std::array<float, 3>& u) {
    return Real_Harmonic_Norm(l, m, kind, u, Last_Direction);
}

float Real_Harmonic_Norm(int l, int m, int kind, const std::array<float, 3>& u,
                         std::array<float, 3>& last_direction) {
    // m > l also catches a negative l once m >= 0, so bad orders leave here with 0 before
    // Real_Harmonic can set its error.
    if (l > 10 || m < 0 || m > 10 || m > l) return 0.0f;
    const float y = Real_Harmonic(l, m, kind, u, last_direction);
    return static_cast<float>(static_cast<double>(y) * Density_Norm(l, m, kind >= 1 ? 1 : 2));
}

// Integral from 0 to infinity of r^(n+2) e^(-alpha r) j_l(k r), with closed forms for n = l-1 and
// n = l and a three-term recurrence above them. For l = 0, n = 1, alpha = 1, k = 0 the starts are
// 1 and 2, and the result is 8 - 2 = 6.
float Slater_Bessel_Integral(int n, int l, float alpha, float k) {
    if (n < -1 || l < 0 || l > n + 1) return 0.0f;
    // Written as a negation so that a NaN exponent is refused too.
    if (!(alpha > 0.0f)) {
        Err_Harmonics.set("Slater_Bessel_Integral: the Slater exponent must be positive (alpha = " +
                          std::to_string(alpha) + ")");
        return 0.0f;
    }
    double fact = 1.0;  // l! in double: a 32-bit product overflows from 13!
    for (int i = 2; i <= l; ++i) fact *= i;
    const float L = static_cast<float>(fact);
    const float g = alpha * alpha + k * k;
    float h = 1.0f;
    const float base = 2.0f * k / g;
    for (int i = 0; i < l; ++i) h *= base;
    float im2 = L * h / g;  // I(l-1)
    if (n == l - 1) return im2;
    float im1 = static_cast<float>(2 * l + 2) * L * h * alpha / (g * g);  // I(l)
    if (n == l) return im1;
    for (int m = l + 1; m <= n; ++m) {
        const float im = (2.0f * alpha * static_cast<float>(m + 1) * im1 -
                          static_cast<float>((m + l + 1) * (m - l)) * im2) / g;
        im2 = im1;
        im1 = im;
    }
    return im1;
}

// Estimates -log10 |J_n(x)| for orders well above x; n and x must be positive. For n = 10, x = 1
// it gives about 9.6, and J_10(1) is about 2.6e-10.
double Bessel_Magnitude_Log(int n, double x) {
    return 0.5 * std::log10(6.28 * n) - n * std::log10(1.36 * x / n);
}

// Finds the order where the Bessel function has fallen to about 10^-mp, by a secant search on the
// estimated magnitude.
int Start_Order_Magnitude(double x, int mp) {
    const double a = std::fabs(x);
    // Adding 1 keeps the first order at 1 or more, since the estimate divides by n.
    int n0 = order(1.1 * a) + 1;
    double f0 = magnitude(n0, a) - mp;
    int n1 = n0 + 5;
    double f1 = magnitude(n1, a) - mp;
    int nn = n1;
    for (int it = 0; it < 20; ++it) {
        // Zero of the line through both points: f = -10 at order 2 and -5 at order 7 lead to 12.
        // The search ends once the integer order repeats, or after 20 steps.
        nn = order(n1 - (n1 - n0) / (1.0 - f0 / f1));
        if (nn == n1) break;
        n0 = n1;
        f0 = f1;
        n1 = nn;
        f1 = magnitude(nn, a) - mp;
    }
    return nn;
}

int Start_Order_Precision(double x, int n, int mp) {
    const double a = std::fabs(x);
    const double hmp = 0.5 * mp;
    const double ejn = magnitude(n, a);
    double obj;
    int n0;
    // With mp = 15, a magnitude of 3 at order n sets the target to 15, while 20 sets it to 27.5
    // and starts the search from n.
    if (ejn <= hmp) {
        obj = mp;
        n0 = order(1.1 * a) + 1;
    } else {
        obj = hmp + ejn;
        n0 = n;
    }
    double f0 = magnitude(n0, a) - obj;
    int n1 = n0 + 5;
    double f1 = magnitude(n1, a) - obj;
    int nn = n1;
    for (int it = 0; it < 20; ++it) {
        nn = order(n1 - (n1 - n0) / (1.0 - f0 / f1));
        if (nn == n1) break;
        n0 = n1;
        f0 = f1;
        n1 = nn;
        f1 = magnitude(nn, a) - obj;
    }
    // Ten extra orders give the downward recursion room to forget its arbitrary start.
    return nn + 10;
}

void Sph_Bessel_Array(int n, double x, int& nm, std::span<double> sj, std::span<double> dj) {
    // At least two entries are needed even for n = 0, because element 1 is written regardless.
    const std::size_t need = static_cast<std::size_t>(std::max(n, 1)) + 1;
    if (!std::isfinite(x)) {
        Err_Harmonics.set("Sph_Bessel_Array: the argument is not finite");
        nm = -1;
        return;
    }
    if (n < 0 || sj.size() < need || dj.size() < need) {
        Err_Harmonics.set("Sph_Bessel_Array: order " + std::to_string(n) + " needs arrays of " +
                          std::to_string(n < 0 ? 0 : need) + " entries");
        nm = -1;
        return;
    }
    nm = n;
    // Limits at zero, where the formulas below would divide by x: j_0 = 1, j_1' = 1/3 and the rest
    // 0.
    if (std::fabs(x) <= 1e-30) {
        for (int i = 0; i <= n; ++i) sj[i] = dj[i] = 0.0;
        sj[0] = 1.0;
        dj[1] = 1.0 / 3.0;
        return;
    }
    const double s0 = std::sin(x) / x;
    sj[0] = s0;
    sj[1] = (s0 - std::cos(x)) / x;
    const double s1 = sj[1];
    if (n >= 2) {
        int m = Start_Order_Magnitude(x, 200);
        // Orders above m would be smaller than about 1e-200, so nm is lowered and the entries
        // beyond it are left unwritten. Callers must read only up to nm.
        if (m < n)
            nm = m;
        else
            m = Start_Order_Precision(x, n, 15);
        // Recursion goes downward because the upward one magnifies rounding errors once the order
        // exceeds x. The seed 1e-100 is arbitrary; only the ratios between orders matter until the
        // rescaling.
        double f0 = 0.0, f1 = 1e-100, f = 0.0;
        for (int i = m; i >= 0; --i) {
            f = (2.0 * i + 3.0) * f1 / x - f0;
            if (i <= nm) sj[i] = f;
            f0 = f1;
            f1 = f;
        }
        // After the loop f belongs to order 0 and f0 to order 1. The larger known value sets the
        // scale, because j_0 vanishes near x = pi, where j_1 is about 0.318.
        const double c = std::fabs(s0) > std::fabs(s1) ? s0 / f : s1 / f0;
        for (int i = 0; i <= nm; ++i) sj[i] *= c;
    }
    dj[0] = (std::cos(x) - s0) / x;
    // Uses j_i' = j_(i-1) - (i+1) j_i / x, so sj must already be rescaled.
    for (int i = 1; i <= nm; ++i) dj[i] = sj[i - 1] - (i + 1.0) * sj[i] / x;
}

} // namespace TSML_Harmonics
