// Radial integrals of the orbital models. Slater-type and hydrogen-like densities are expanded in
// r^p exp(-alpha r) and integrated against j_L by the library's closed form; sums run in double.
#include <algorithm>
#include <cmath>

#include "math/integer_arith.hpp"
#include "reflections/spherical_harmonics.hpp"
#include "refine/formfactors/orbital_models.hpp"

namespace refine {

namespace {

using TSML_Harmonics::Slater_Bessel_Integral;
using TSML_Maths::Factorial_Int;

double SB(int p, int L, double alpha, double Q) {
    return Slater_Bessel_Integral(p, L, float(alpha), float(Q));
}
// The range checks of the callers keep n at 12 or below, since 13! no longer fits a 32-bit
// integer.
double fact(int n) { return double(Factorial_Int(n)); }
double ipow(double x, int n) {
    double r = 1.0;
    for (int i = 0; i < n; ++i) r *= x;
    return r;
}

const char* Invalid_N = " Invalid n in hydrogen-like radial function";
const char* Bad_Zeff = "Zeff smaller or equal zero in hydrogen-like radial function";

} // namespace

// Entry j of jl holds the integral of order L = 2j, so lmax = 4 fills three entries. Input outside
// the range gives zeros instead of an exception, and djl receives the derivatives by zeta.
void Slater_Radial_Integrals_Any(int n, int lmax, float zeta, float Q, std::span<float> jl, std::span<float> djl) {
    std::fill(jl.begin(), jl.end(), 0.0f);
    std::fill(djl.begin(), djl.end(), 0.0f);
    // The largest factorial needed is (2n+2)!, so n = 5 with 12! is the last one accepted. The
    // negated comparison also rejects a NaN zeta.
    if (!(zeta > 0.0f) || n < 0 || 2 * n + 2 > 12) return;
    const double z = zeta;
    // Normalises r^(2n+2) exp(-2zr) to unit integral. For n = 1 and z = 1 this is 2^5 / 4! = 4/3.
    const double N2 = ipow(2.0 * z, 2 * n + 3) / fact(2 * n + 2);
    for (int j = 0; j <= lmax / 2 && std::size_t(j) < jl.size(); ++j) {
        const double v = N2 * SB(2 * n, 2 * j, 2.0 * z, Q);
        jl[std::size_t(j)] = float(v);
        // Product rule: the first term differentiates the power of z in N2, the second the
        // exponential, which brings down a factor -2r and so raises the power of r by one.
        if (std::size_t(j) < djl.size()) djl[std::size_t(j)] = float(v * (2 * n + 3) / z - 2.0 * N2 * SB(2 * n + 1, 2 * j, 2.0 * z, Q));
    }
}

void Hydrogen_Like_Radial(int n, int l, int Lmax, float Zeff, float Q, std::span<float> jl, std::span<float> djl) {
    std::fill(jl.begin(), jl.end(), 0.0f);
    std::fill(djl.begin(), djl.end(), 0.0f);
    if (l < 0 || l >= n || n + l > 12) throw Orbital_Model_Stop(Invalid_N);
    const double a0 = Bohr_Radius;
    const double h = 2.0 * double(Zeff) / (n * a0);
    if (!(h > 0.0)) throw Orbital_Model_Stop(Bad_Zeff);
    // Degree of the Laguerre polynomial in the radial function. For n = 3, l = 1 it is 1, so the
    // squared function has the powers r^2, r^3 and r^4.
    const int K = n - l - 1;
    const int nM = std::min<int>(Lmax / 2 + 1, int(jl.size()));
    std::array<double, 8> J{}, D{};
    for (int u = 0; u <= 2 * K; ++u) {
        double s = 0.0;
        // Gathers the products of two polynomial terms with k1 + k2 = u. The bounds keep both
        // indices within 0 to K, so no factorial gets a negative argument.
        for (int k1 = std::max(0, u - K); k1 <= std::min(K, u); ++k1) {
            const int k2 = u - k1;
            s += 1.0 / (fact(k1) * fact(k2) * fact(2 * l + 1 + k1) * fact(2 * l + 1 + k2) * fact(K - k1) * fact(K - k2));
        }
        if (u % 2 == 1) s = -s;
        const int v = 2 * l + u;
        for (int M = 0; M < nM && M < 8; ++M) {
            const double sb = SB(v, 2 * M, h, Q);
            J[std::size_t(M)] += s * ipow(h, v + 3) * sb;
            // D is the derivative by h. The factor 2 / (n a0) applied at the end turns it into the
            // derivative by Zeff.
            D[std::size_t(M)] += s * ((v + 3) * ipow(h, v + 2) * sb - ipow(h, v + 3) * SB(v + 1, 2 * M, h, Q));
        }
    }
    // Completes the norm. For n = 1, l = 0 and Q = 0, J[0] is h^3 * 2 / h^3 = 2 and C is 1/2,
    // giving 1.
    const double C = fact(n + l) * fact(n - l - 1) / (2.0 * n);
    for (int M = 0; M < nM && M < 8; ++M) {
        jl[std::size_t(M)] = float(J[std::size_t(M)] * C);
        if (std::size_t(M) < djl.size()) djl[std::size_t(M)] = float(D[std::size_t(M)] * C * 2.0 / (n * a0));
    }
}

void Hydrogen_Cross_Radial(int n, float Zeff_p, float Zeff_s, float Q, float& jx, std::array<float, 2>& djx) {
    jx = 0.0f;
    djx = {0.0f, 0.0f};
    // n = 1 has no p function, and n = 11 already needs 12! in the norm.
    if (n < 2 || n > 11) throw Orbital_Model_Stop(std::string(Invalid_N) + " ");
    const double a0 = Bohr_Radius;
    const double as = double(Zeff_s) / (n * a0), ap = double(Zeff_p) / (n * a0);
    if (!(as > 0.0) || !(ap > 0.0)) throw Orbital_Model_Stop(Bad_Zeff);
    const double C = 8.0 * std::sqrt(fact(n + 1) * fact(n) * fact(n - 1) * fact(n - 2)) / n;
    double J = 0.0, Dp = 0.0, Ds = 0.0;
    for (int k = 0; k <= 2 * n - 3; ++k) {
        double W = 0.0, P = 0.0, S = 0.0;
        for (int m = std::max(0, k - (n - 1)); m <= std::min(n - 2, k); ++m) {
            const int i = k - m;
            const double w = ipow(-2.0, k) /
                             (fact(i) * fact(i + 1) * fact(n - 1 - i) * fact(m) * fact(m + 3) * fact(n - 2 - m));
            W += w * std::pow(as, 1.5 + i) * std::pow(ap, 2.5 + m);
            // P and S are W differentiated by ap and as: the exponent comes down as a factor and
            // the power drops by one.
            P += w * (2.5 + m) * std::pow(as, 1.5 + i) * std::pow(ap, 1.5 + m);
            S += w * (1.5 + i) * std::pow(as, 0.5 + i) * std::pow(ap, 2.5 + m);
        }
        const double s1 = SB(k + 1, 1, as + ap, Q), s2 = SB(k + 2, 1, as + ap, Q);
        J += W * s1;
        // The s2 term is common to both derivatives, because the exponential depends only on the
        // sum as + ap.
        Dp += P * s1 - W * s2;
        Ds += S * s1 - W * s2;
    }
    jx = float(J * C);
    djx = {float(Dp * C / (n * a0)), float(Ds * C / (n * a0))};
}

// Tabulated coefficients carry no radial parameter, so djl is only cleared.
void Tabulated_Radial_Integrals(std::span<const float> sp, float s2, std::span<float> jl, std::span<float> djl) {
    std::fill(jl.begin(), jl.end(), 0.0f);
    std::fill(djl.begin(), djl.end(), 0.0f);
    for (std::size_t k = 0; k < std::min<std::size_t>(jl.size(), 4); ++k) {
        if (sp.size() < 7 * (k + 1)) break;
        const float* c = sp.data() + 7 * k;
        float v = c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2) + c[6];
        if (k >= 1) v *= s2;
        jl[k] = v;
    }
}

// Returns an empty string for an acceptable function, otherwise the message text.
std::string Orbital_Radial_Check(std::string_view typ, const std::array<int, 6>& r) {
    const auto too_large = [](const std::string& what) {
        return " Radial function " + what + " needs factorials above 12!: not accepted";
    };
    switch (Orbital_Model_Of(typ)) {
    case Orbital_Code::DIPO:
    case Orbital_Code::QUAD:
    case Orbital_Code::HXAP: {
        const int l = typ == "DIPO" ? 1 : typ == "QUAD" ? 2 : 3;
        // The sign selects the type: a negative m is Slater-type with n = -m, an m above l is
        // hydrogen-like. QUAD with m = 11 is refused since 11 + 2 = 13, while DIPO with 11 just
        // passes.
        const int m = r[1];
        if (m < -5) return too_large("(Slater-type, n = " + std::to_string(-m) + ", at most 5)");
        if (m > l && m + l > 12) return too_large("(hydrogen-like, n + l = " + std::to_string(m + l) + ", at most 12)");
        return {};
    }
    case Orbital_Code::DISP: {
        // Here the sign of r[2] selects the type, and r[0] and r[1] count by size only.
        const int np = std::abs(r[0]), ns = std::abs(r[1]);
        if (r[2] < 0 && std::max(np, ns) > 5)
            return too_large("(Slater-type, n = " + std::to_string(std::max(np, ns)) + ", at most 5)");
        if (r[2] >= 0 && (np + 1 > 12 || ns > 11))
            return too_large("(hydrogen-like, np = " + std::to_string(np) + ", ns = " + std::to_string(ns) + ")");
        return {};
    }
    case Orbital_Code::MULT:
        for (int n : r) {
            if (n > 10) return too_large("(Slater exponent " + std::to_string(n) + ", at most 10)");
            if (n < 0) return " Radial function (Slater exponent " + std::to_string(n) + ") must have an exponent of 0 to 10";
        }
        return {};
    default: return {};
    }
}

} // namespace refine
