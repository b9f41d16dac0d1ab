// Time-of-flight shapes in double precision from single-precision arguments. Products
// e^u erfc(y) are formed as e^(u - y^2) (e^(y^2) erfc(y)) where e^u would overflow.
#include "reflections/tof_shapes.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "math/checked.hpp"
#include "math/vector_kernels.hpp"

// The wide grid sum below is always inlined into its callers, so the ABI note GCC gives for a 32-byte
// vector passed to a function built without AVX never applies to a real call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace TSML_Tof_Shapes {
namespace {

constexpr double Sigma2_Per_Fwhm2 = 0.18033688011112042;  // 1/(8 ln 2)
constexpr double Two_Over_Pi = 2.0 / std::numbers::pi;

using Pair = double __attribute__((vector_size(16)));
using Quad = double __attribute__((vector_size(32)));

// GCC declares the FMA builtins once a function built for FMA is declared.
[[gnu::target("avx2,fma")]] void exp_e1_two_avx2(std::complex<double> z1, std::complex<double> z2,
                                                 std::complex<double>& f1, std::complex<double>& f2);

// a b + c: in one rounding in the forms built for FMA (Fused), else in two. The single-point and the
// paired forms of a dispatch take the same choice, so they keep each other's bits. clang 14 has no
// vector form of the builtin: there both stay in two roundings.
template <bool Fused> [[gnu::always_inline]] inline double fmadd(double a, double b, double c) {
#if !defined(__clang__)
    if constexpr (Fused) return __builtin_fma(a, b, c);
#endif
    return a * b + c;
}
template <bool Fused> [[gnu::always_inline]] inline Pair fmadd(Pair a, Pair b, Pair c) {
#if !defined(__clang__)
    if constexpr (Fused) return __builtin_ia32_vfmaddpd(a, b, c);
#endif
    return a * b + c;
}
template <bool Fused> [[gnu::always_inline]] inline Quad fmadd(Quad a, Quad b, Quad c) {
#if !defined(__clang__)
    if constexpr (Fused) return __builtin_ia32_vfmaddpd256(a, b, c);
#endif
    return a * b + c;
}

// The fit's polynomial in t = 1/(1 + |x|/2): erfc(|x|) = t exp(-x^2 - 1.26551223 + erfc_poly(t)).
template <class R> R erfc_poly(R t) {
    return t * (R(1.00002368) +
                t * (R(0.37409196) +
                     t * (R(0.09678418) +
                          t * (R(-0.18628806) +
                               t * (R(0.27886807) +
                                    t * (R(-1.13520398) +
                                         t * (R(1.48851587) + t * (R(-0.82215223) + t * R(0.17087277)))))))));
}

template <class R> R erfc_fit(R x) {
    const R z = std::fabs(x);
    const R t = R(1) / (R(1) + R(0.5) * z);
    const R r = t * std::exp(-z * z - R(1.26551223) + erfc_poly(t));
    return x >= R(0) ? r : R(2) - r;
}

// e^u erfc(y) and e^u erfc'(y) for one exponential term of a shape, given also w = u - y^2 =
// -dt^2 / (2 sigma^2), free of the cancellation of u - y^2. Below u = 500 the products as they stand,
// e^u once for both; above, where e^u overflows (and y > 0), e^w times e^(y^2) erfc(y): by the fit,
// and from y = 27 by the asymptotic series (four terms, relative 1e-11), so that the cancellations
// of order y^2 in the derivatives do not magnify the fit's 1e-7. Their cost does not depend on u.
bool exponent_large(double u) { return 0.003 * u >= 1.5; }

double erfc_asymptotic(double y, double e) {
    const double v = 2.0 * y * y;
    return std::exp(e) / (std::sqrt(std::numbers::pi) * y) * (1.0 - 1.0 / v + 3.0 / (v * v) - 15.0 / (v * v * v));
}

struct Exp_Erfc {
    double value = 0, deriv = 0;
};

Exp_Erfc exp_erfc(double u, double y, double w, bool deriv) {
    if (exponent_large(u)) {
        const double t = 1.0 / (1.0 + 0.5 * y);
        return {y >= 27.0 ? erfc_asymptotic(y, w) : t * std::exp(w - 1.26551223 + erfc_poly(t)),
                deriv ? -1.128379167096 * std::exp(w) : 0.0};
    }
    // Both below e^-700 (2e^u for y < 0, e^w beyond): 1e-303 at most, which no float and no sum with the
    // shape's other parts can hold; the exponentials that would underflow are not taken.
    if ((y >= 0.0 ? w : u) < -700.0) return {};
    const double q = std::exp(u);
    return {q * Erfc_Dp(y), deriv ? q * Erfc_Deriv_Dp(y) : 0.0};
}

bool positive(float v) { return v > 0.0f && std::isfinite(v); }

bool check(const char* who, std::initializer_list<std::pair<const char*, float>> args) {
    for (const auto& [name, v] : args)
        if (!positive(v)) {
            Err_Tof_Shapes.set(std::string(who) + ": " + name + " must be positive (" + std::to_string(v) + ")");
            return false;
        }
    return true;
}

// Gaussian part of the back-to-back shapes.
struct B2B_Gauss {
    double N, A, B, Ap, Bp, s, y, z, omega;
};

B2B_Gauss b2b_gauss(double dt, double alpha, double beta, double sigma2, double u, double v, bool derivs) {
    B2B_Gauss g{};
    g.s = std::sqrt(2.0 * sigma2);
    g.y = (alpha * sigma2 + dt) / g.s;
    g.z = (beta * sigma2 - dt) / g.s;
    g.N = 0.5 * alpha * beta / (alpha + beta);
    const double w = -(dt / g.s) * (dt / g.s);
    const Exp_Erfc a = exp_erfc(u, g.y, w, derivs), b = exp_erfc(v, g.z, w, derivs);
    g.A = a.value;
    g.B = b.value;
    g.omega = g.N * (g.A + g.B);
    if (derivs) {
        g.Ap = a.deriv;
        g.Bp = b.deriv;
    }
    return g;
}

// Sum of alpha^2 A + beta^2 B + A' w (alpha s2 - dt) + B' w (beta s2 + dt): the width derivative.
double width_sum(const B2B_Gauss& g, double dt, double alpha, double beta, double sigma2) {
    const double w = 2.0 / (g.s * g.s * g.s);
    return alpha * alpha * g.A + beta * beta * g.B + g.Ap * w * (alpha * sigma2 - dt) +
           g.Bp * w * (beta * sigma2 + dt);
}

// The Lorentzian part of the back-to-back pseudo-Voigt (eta = 1) and its derivatives by dt, alpha,
// beta and H, given N = alpha beta / (2 (alpha + beta)): below, beside exp(z) E1(z).
struct B2B_Lorentz {
    double value, d_dt, d_alpha, d_beta, d_fwhm;
};
template <bool Wide, bool Fused> B2B_Lorentz b2b_lorentz(double dt, double alpha, double beta, double H, double N);

// The shape with the Lorentzian part (Lorentzian) built with the kernels of exp(z) E1(z) that the
// machine takes (Wide, Fused), and without it.
template <bool Lorentzian, bool Wide, bool Fused>
[[gnu::always_inline]] inline void b2b_pv(float dt_f, float alpha_f, float beta_f, float H_f, float eta_f, float& value,
                                          Tof_Shape_Deriv* deriv) {
    constexpr bool lorentzian = Lorentzian;
    if (!check("Tof_B2B_PseudoVoigt", {{"alpha", alpha_f}, {"beta", beta_f}, {"the FWHM", H_f}})) {
        value = 0.0f;
        return;
    }
    const double dt = dt_f, alpha = alpha_f, beta = beta_f, H = H_f, eta = eta_f;
    const double sigma2 = Sigma2_Per_Fwhm2 * H * H;
    const double u = 0.5 * alpha * (alpha * sigma2 + 2.0 * dt), v = 0.5 * beta * (beta * sigma2 - 2.0 * dt);
    const B2B_Gauss g = b2b_gauss(dt, alpha, beta, sigma2, u, v, deriv != nullptr);
    B2B_Lorentz L{};
    if (lorentzian) {
        L = b2b_lorentz<Wide, Fused>(dt, alpha, beta, H, g.N);
        value = static_cast<float>(fmadd<Fused>(eta, L.value, (1.0 - eta) * g.omega));
    } else {
        value = static_cast<float>(g.omega);
    }
    if (!deriv) return;
    double gdt = 0, ga = 0, gb = 0, gH = 0;
    if (g.omega > 1e-30) {
        gdt = g.N * (alpha * g.A - beta * g.B + (g.Ap - g.Bp) / g.s);
        ga = g.N * (2.0 * g.omega / (alpha * alpha) + g.s * (g.y * g.A + g.Ap / 2.0));
        gb = g.N * (2.0 * g.omega / (beta * beta) + g.s * (g.z * g.B + g.Bp / 2.0));
        gH = Sigma2_Per_Fwhm2 * g.N * H * width_sum(g, dt, alpha, beta, sigma2);
    }
    if (lorentzian) {
        deriv->d_dt = static_cast<float>(fmadd<Fused>(eta, L.d_dt, (1.0 - eta) * gdt));
        deriv->d_alpha = static_cast<float>(fmadd<Fused>(eta, L.d_alpha, (1.0 - eta) * ga));
        deriv->d_beta = static_cast<float>(fmadd<Fused>(eta, L.d_beta, (1.0 - eta) * gb));
        deriv->d_fwhm = static_cast<float>(fmadd<Fused>(eta, L.d_fwhm, (1.0 - eta) * gH));
        deriv->d_eta = static_cast<float>(L.value - g.omega);
    } else {
        deriv->d_dt = static_cast<float>(gdt);
        deriv->d_alpha = static_cast<float>(ga);
        deriv->d_beta = static_cast<float>(gb);
        deriv->d_fwhm = static_cast<float>(gH);
        deriv->d_eta = 0.0f;
    }
    deriv->d_sigma2 = deriv->d_fwhm / (0.36067376f * H_f);
}

void b2b_pv_lorentzian(float dt, float alpha, float beta, float H, float eta, float& value, Tof_Shape_Deriv* deriv);

void b2b_pseudo_voigt(float dt, float alpha, float beta, float H, float eta, float& value, Tof_Shape_Deriv* deriv,
                      bool lorentzian) {
    if (lorentzian)
        b2b_pv_lorentzian(dt, alpha, beta, H, eta, value, deriv);
    else
        b2b_pv<false, false, false>(dt, alpha, beta, H, eta, value, deriv);
}

void moderator_pseudo_voigt(float dt_f, float d_f, float alpha_f, float beta_f, float H_f, float eta_f,
                            float kappa_f, float f_f, float& value, Tof_Shape_Deriv* deriv, bool lorentzian) {
    if (!check("Tof_Moderator_PseudoVoigt", {{"alpha", alpha_f}, {"beta", beta_f}, {"the FWHM", H_f},
                                             {"kappa", kappa_f}, {"the wavelength f*d", d_f * f_f}})) {
        value = 0.0f;
        return;
    }
    const double dt = dt_f, alpha = alpha_f, beta = beta_f, H = H_f, eta = eta_f, kappa = kappa_f;
    constexpr double k = 0.05, k2 = k * k;
    const double sigma2 = Sigma2_Per_Fwhm2 * H * H;
    const double lambda = static_cast<double>(f_f) * d_f;
    const double R = std::exp(-81.799 / (kappa * lambda * lambda));
    const double s = std::sqrt(2.0 * sigma2);
    const double c[4] = {alpha * (1.0 - k), alpha * (1.0 + k), alpha, beta};
    const double a = 0.95 * alpha - beta, b = alpha - beta, e = 1.05 * alpha - beta;
    const double Nj[4] = {1.0 - R * 0.95 * alpha / a, 1.0 - R * 1.05 * alpha / e, -2.0 * (1.0 - R * alpha / b),
                          2.0 * R * alpha * alpha * beta * k2 / (a * b * e)};
    const double N = alpha * (1.0 - k2) / (4.0 * k2);
    const double w = -(dt / s) * (dt / s);
    double y[4], E[4], Ep[4] = {0, 0, 0, 0};
    double sum_G = 0.0;
    for (int j = 0; j < 4; ++j) {
        y[j] = (c[j] * sigma2 - dt) / s;
        const double u = 0.5 * c[j] * (c[j] * sigma2 - 2.0 * dt);
        const Exp_Erfc e = exp_erfc(u, y[j], w, deriv != nullptr);
        E[j] = y[j] >= 27.0 ? erfc_asymptotic(y[j], exponent_large(u) ? w : u - y[j] * y[j]) : e.value;
        if (deriv) Ep[j] = e.deriv;
        sum_G += Nj[j] * E[j];
    }
    double L[4] = {0, 0, 0, 0}, M[4] = {0, 0, 0, 0}, sum_L = 0.0;
    if (lorentzian) {
        const std::complex<double> z(-dt, H / 2.0);
        std::complex<double> f[4];
        Exp_E1_Pair(c[0] * z, c[1] * z, f[0], f[1]);
        Exp_E1_Pair(c[2] * z, c[3] * z, f[2], f[3]);
        for (int j = 0; j < 4; ++j) {
            L[j] = -Two_Over_Pi * f[j].imag();
            M[j] = -Two_Over_Pi * f[j].real();
            sum_L += Nj[j] * L[j];
        }
        value = static_cast<float>(N * ((1.0 - eta) * sum_G + eta * sum_L));
    } else {
        value = static_cast<float>(N * sum_G);
    }
    if (!deriv) return;

    const double abe2 = (a * b * e) * (a * b * e);
    const double dN4_da = -2.0 * R * alpha * beta * k2 *
                          (alpha * alpha * alpha - 3.0 * alpha * beta * beta - k2 * alpha * alpha * alpha +
                           2.0 * beta * beta * beta) / abe2;
    const double dNa[4] = {0.95 * R * beta / (a * a), 1.05 * R * beta / (e * e), -2.0 * R * beta / (b * b), dN4_da};
    const double dNb[4] = {-0.95 * R * alpha / (a * a), -1.05 * R * alpha / (e * e), 2.0 * R * alpha / (b * b),
                           -(alpha / beta) * dN4_da};
    const double KR = 81.799 / (kappa * kappa * lambda * lambda) * R;
    const double kap[4] = {-(0.95 * alpha / a), -(1.05 * alpha / e), 2.0 * alpha / b,
                           2.0 * alpha * alpha * beta * k2 / (a * b * e)};

    double gdt = 0, ga = 0, gb = 0, gH = 0, gk = 0;
    if (sum_G > 1e-35) {
        double s1 = 0, s2 = 0, s3 = 0, s4 = 0;
        for (int j = 0; j < 4; ++j) {
            s1 += Nj[j] * c[j] * E[j];
            s2 += Nj[j] * Ep[j];
            ga += dNa[j] * E[j];
            gb += dNb[j] * E[j];
            s3 += Nj[j] * c[j] * c[j] * E[j];
            s4 += Nj[j] * (c[j] * sigma2 + dt) * Ep[j];
            gk += kap[j] * E[j];
        }
        gdt = -s1 - s2 / s;
        for (int j = 0; j < 3; ++j) ga += s * Nj[j] * (c[j] / alpha) * (y[j] * E[j] + Ep[j] / 2.0);
        gb += s * Nj[3] * (y[3] * E[3] + Ep[3] / 2.0);
        gH = Sigma2_Per_Fwhm2 * H * s3 + 0.36067376022224085 * H / (s * s * s) * s4;
        gk *= KR;
    }
    if (lorentzian) {
        const double sumN = Nj[0] + Nj[1] + Nj[2] + Nj[3];
        const double D = dt * dt + H * H / 4.0;
        double ldt = 0, la = 0, lb = 0, lH = 0, lk = 0;
        for (int j = 0; j < 4; ++j) {
            ldt -= Nj[j] * c[j] * L[j];
            la += dNa[j] * L[j];
            lb += dNb[j] * L[j];
            lH += Nj[j] * (c[j] / 2.0) * M[j];
            lk += kap[j] * L[j];
        }
        ldt += (H / std::numbers::pi) * sumN / D;
        for (int j = 0; j < 3; ++j) la += Nj[j] * (c[j] / alpha) * (-dt * L[j] + (H / 2.0) * M[j]);
        lb += Nj[3] * (-dt * L[3] + (H / 2.0) * M[3]);
        lH -= (dt / std::numbers::pi) * sumN / D;
        lk *= KR;
        const double g = 1.0 - eta;
        deriv->d_dt = static_cast<float>(N * (g * gdt + eta * ldt));
        deriv->d_beta = static_cast<float>(N * (g * gb + eta * lb));
        deriv->d_fwhm = static_cast<float>(N * (g * gH + eta * lH));
        deriv->d_kappa = static_cast<float>(N * (g * gk + eta * lk));
        deriv->d_alpha = static_cast<float>(value / alpha + N * (g * ga + eta * la));
        deriv->d_eta = static_cast<float>(N * (sum_L - sum_G));
    } else {
        deriv->d_dt = static_cast<float>(N * gdt);
        deriv->d_beta = static_cast<float>(N * gb);
        deriv->d_fwhm = static_cast<float>(N * gH);
        deriv->d_kappa = static_cast<float>(N * gk);
        deriv->d_alpha = static_cast<float>(value / alpha + N * ga);
        deriv->d_eta = 0.0f;
    }
    deriv->d_sigma2 = deriv->d_fwhm / (0.36067376f * H_f);
}

} // namespace

float Erfc_Sp(float x) { return erfc_fit<float>(x); }
double Erfc_Dp(double x) { return erfc_fit<double>(x); }
float Erfc_Deriv_Sp(float x) { return -1.1283792f * std::exp(-x * x); }
double Erfc_Deriv_Dp(double x) { return -1.128379167096 * std::exp(-x * x); }

namespace {

// Complex arithmetic without the library's checks for infinities and NaNs (none arise here).
inline std::complex<double> c_mul(std::complex<double> a, std::complex<double> b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}
inline std::complex<double> c_div(std::complex<double> a, std::complex<double> b) {
    const double n = b.real() * b.real() + b.imag() * b.imag();
    return {(a.real() * b.real() + a.imag() * b.imag()) / n, (a.imag() * b.real() - a.real() * b.imag()) / n};
}

template <bool Fused> [[gnu::always_inline]] inline std::complex<double> c_mul(std::complex<double> a,
                                                                              std::complex<double> b) {
    if constexpr (!Fused) return c_mul(a, b);
    return {fmadd<Fused>(a.real(), b.real(), -(a.imag() * b.imag())), fmadd<Fused>(a.real(), b.imag(), a.imag() * b.real())};
}
template <bool Fused> [[gnu::always_inline]] inline std::complex<double> c_div(std::complex<double> a,
                                                                              std::complex<double> b) {
    if constexpr (!Fused) return c_div(a, b);
    const double n = fmadd<Fused>(b.real(), b.real(), b.imag() * b.imag());
    return {fmadd<Fused>(a.real(), b.real(), a.imag() * b.imag()) / n,
            fmadd<Fused>(a.imag(), b.real(), -(a.real() * b.imag())) / n};
}

// 1/((k+1) (k+1)!), the coefficients of the power series of E1.
constexpr int Series_Terms = 160;
constexpr std::array<double, Series_Terms> series_coefficients() {
    std::array<double, Series_Terms> c{};
    double f = 1.0;
    for (int k = 0; k < Series_Terms; ++k) {
        f *= k + 1;
        c[k] = 1.0 / ((k + 1) * f);
    }
    return c;
}
constexpr std::array<double, Series_Terms> Series_Coefficient = series_coefficients();

// 1/m, so that the Taylor steps below multiply instead of divide.
constexpr std::array<double, 60> reciprocals() {
    std::array<double, 60> r{};
    for (int m = 1; m < 60; ++m) r[m] = 1.0 / m;
    return r;
}
constexpr std::array<double, 60> Reciprocal = reciprocals();

// -exp(-x) Ei(x) for x = 4, 4.5, .., 26: exp(z) E1(z) at z = -x on the upper side of the cut is this
// less i pi exp(-x) (python3-mpmath, mpmath.ei at 30 digits; tools/tof_e1_reference.py --table).
constexpr double Axis_Values[45] = {
    -0.3595520078636207, -0.31031533991772135, -0.2707662554910572, -0.23893519377129441,
    -0.2131473100815936, -0.19206017769256946, -0.17462972176579015, -0.16005619994661744,
    -0.147730998373401, -0.13719135597785276, -0.12808435652321387, -0.12013931325817097,
    -0.11314702047341078, -0.10694434000169149, -0.10140281263618531, -0.09642025446131107,
    -0.091914545408896589, -0.087819020211785444, -0.084079029167225138, -0.080649354079565858,
    -0.077492251492093012, -0.074575958326564916, -0.071873540492410709, -0.069361997685186203,
    -0.067021561041399087, -0.064835137170558254, -0.062787864232855167, -0.060866754521950972,
    -0.059060404406932449, -0.057358757166667505, -0.055752907696429026, -0.054234940623524361,
    -0.052797795279648132, -0.051435152416906, -0.050141338646825615, -0.048911245417211183,
    -0.047740259985690445, -0.046624206348877917, -0.045559294477218889, -0.044542076513655928,
    -0.043569408838540576, -0.04263841909814872, -0.04174647745066453, -0.040891171409878063,
    -0.040070283769455113,
};

// The convergents A/B of 1/(z+1 - 1/(z+3 - 4/(z+5 - 9/(z+7 - ...)))), N levels, by the forward recurrence.
std::complex<double> continued_fraction(std::complex<double> z, int N) {
    std::complex<double> A0 = 0.0, A1 = 1.0, B0 = 1.0, B1 = z + 1.0;
    for (int n = 1; n <= N; ++n) {
        const std::complex<double> b = z + static_cast<double>(2 * n + 1);
        const double a = static_cast<double>(n) * n;
        const std::complex<double> A2 = c_mul(b, A1) - a * A0, B2 = c_mul(b, B1) - a * B0;
        A0 = A1;
        A1 = A2;
        B0 = B1;
        B1 = B2;
    }
    return c_div(A1, B1);
}

// The continued fraction's convergents of 2, 3 and 4 levels written out as P(z) / Q(z) (the
// recurrence's polynomials, whole coefficients), summed in powers of z^2 so that the chains of
// products are short. For Re z >= 0 this loses nothing: the zeros lie on the negative axis, so no
// sum of the terms cancels by more than 2^(N/2).
template <bool Fused = false> [[gnu::always_inline]] inline std::complex<double> far_convergent(std::complex<double> z, double r2) {
    const std::complex<double> z2 = c_mul<Fused>(z, z);
    std::complex<double> P, Q;
    if (r2 >= 80.0 * 80.0) {  // (z^2 + 8 z + 11) / (z^3 + 9 z^2 + 18 z + 6)
        P = z2 + (8.0 * z + 11.0);
        Q = c_mul<Fused>(z2, z + 9.0) + (18.0 * z + 6.0);
    } else if (r2 >= 40.0 * 40.0) {  // (z^3 + 15 z^2 + 58 z + 50) / (z^4 + 16 z^3 + 72 z^2 + 96 z + 24)
        P = c_mul<Fused>(z2, z + 15.0) + (58.0 * z + 50.0);
        Q = c_mul<Fused>(z2, z2 + (16.0 * z + 72.0)) + (96.0 * z + 24.0);
    } else {  // (z^4 + 24 z^3 + 177 z^2 + 444 z + 274) / (z^5 + 25 z^4 + 200 z^3 + 600 z^2 + 600 z + 120)
        P = c_mul<Fused>(z2, z2 + (24.0 * z + 177.0)) + (444.0 * z + 274.0);
        Q = c_mul<Fused>(z2, c_mul<Fused>(z2, z + 25.0) + (200.0 * z + 600.0)) + (600.0 * z + 120.0);
    }
    return c_div<Fused>(P, Q);
}

// exp(z) E1(z) for Im z >= 0 and z != 0 by the direct forms. The profile keeps single precision, so
// each region takes the cheapest form that reaches about 1e-8 in the real and the imaginary part
// (checked against mpmath on a grid of |z| up to 400): for |z| >= 26 the continued fraction right of
// the imaginary axis and the asymptotic series left of it; within |z| < 26 the continued fraction off
// the negative real axis (which it converges slowly near), near that axis the Taylor series about the
// nearest point of a table on it, and the power series about 0 for the rest.
std::complex<double> exp_e1_direct(std::complex<double> z) {
    const double x = z.real(), y = z.imag(), r2 = x * x + y * y;
    if (r2 >= 26.0 * 26.0 && x >= 0.0) {
        // The right half plane's far tails: the continued fraction in 4 levels (6e-11 from |z| = 26 on),
        // 3 from |z| = 40, 2 from |z| = 80 (1e-10), half the work of the asymptotic series there.
        return far_convergent(z, r2);
    }
    if (r2 >= 26.0 * 26.0) {
        // sum_k (-1)^k k! / z^(k+1), N terms
        const int N = r2 < 32.0 * 32.0 ? 20 : r2 < 57.0 * 57.0 ? 12 : r2 < 300.0 * 300.0 ? 8 : 6;
        const std::complex<double> w = c_div(1.0, z);
        std::complex<double> s = 0.0;
        for (int k = N - 1; k >= 1; --k) s = c_mul(s + 1.0, w) * static_cast<double>(-k);
        std::complex<double> f = c_mul(w, s + 1.0);
        if (x < 0.0 && y < 1e-3 * -x) f -= std::complex<double>(0.0, std::numbers::pi * std::exp(x));
        return f;
    }
    if (r2 >= 16.0 && 2.0 * x > -std::sqrt(r2)) {
        // Within 120 degrees of the positive axis.
        return continued_fraction(z, r2 < 36.0 ? 24 : r2 < 64.0 ? 16 : r2 < 256.0 ? 12 : r2 < 400.0 ? 8 : 6);
    }
    if (x <= -3.75 && y <= -0.25 * x) {
        // About z0 = -x0 (|z - z0| / x0 below 0.28): f' = f - 1/z gives the derivatives
        // f^(m)(z0) = f^(m-1)(z0) + (m-1)! / x0^m, all with the imaginary part -pi exp(-x0) of f(z0).
        const int k = std::clamp(static_cast<int>(std::lround((-x - 4.0) * 2.0)), 0, 44);
        const double x0 = 4.0 + 0.5 * k;
        const std::complex<double> dz{x + x0, y};
        const double im = -std::numbers::pi * std::exp(-x0);
        const double r0 = 1.0 / x0;
        double re = Axis_Values[k], h = r0;        // h = (m-1)! / x0^m
        std::complex<double> q = 1.0, f{re, im};  // q = dz^m / m!
        for (int m = 1; m < 60; ++m) {
            re += h;
            h *= m * r0;
            q = c_mul(q, dz) * Reciprocal[std::size_t(m)];
            const std::complex<double> t = c_mul({re, im}, q);
            f += t;
            if (t.real() * t.real() + t.imag() * t.imag() <= 1e-24 * (f.real() * f.real() + f.imag() * f.imag())) break;
        }
        return f;
    }
    // E1 = -gamma - log z + z S, S = sum_k (-z)^k / ((k+1) (k+1)!), the even and odd terms summed
    // apart (two short chains of products instead of one long one) to a relative 1e-11.
    const std::complex<double> m = -z, m2 = c_mul(m, m);
    std::complex<double> pe = 1.0, po = m, Se = 0.0, So = 0.0;
    for (int k = 0; k + 1 < Series_Terms; k += 2) {
        const std::complex<double> te = pe * Series_Coefficient[k];
        Se += te;
        So += po * Series_Coefficient[k + 1];
        pe = c_mul(pe, m2);
        po = c_mul(po, m2);
        if (k > 4 && te.real() * te.real() + te.imag() * te.imag() <=
                         1e-22 * (Se.real() * Se.real() + Se.imag() * Se.imag()))
            break;
    }
    const std::complex<double> e1 =
        std::complex<double>(-0.5772156649015328 - 0.5 * std::log(r2), -std::atan2(y, x)) + c_mul(z, Se + So);
    const double ex = std::exp(x);
    return c_mul({ex * std::cos(y), ex * std::sin(y)}, e1);
}

// Where the profiles spend most of their calls, |z| < 57 within 14 degrees of the negative real axis
// and -8 <= Re z < 26, 0 <= Im z <= 8 (within |z| = 1.25 from Im z = 0.14 on): sums of the Taylor
// series about the nearest point z0 of a grid, whose coefficients c_m = f^(m)(z0) / m! follow from
// f' = f - 1/z as c_m = (c_(m-1) + (-1/z0)^m) / m, made once from f(z0) by the direct forms. A point
// lies within step / sqrt 2 of its centre, so the terms fall by that over |z0| (0.17 at most): each
// centre takes as many as reach 2e-10 of |f| (16 at most; the profiles keep single precision, but the
// derivatives of the far tails cancel to a thousandth), rounded up to a multiple of 4: the sum takes
// them in fours, so the rounding's terms cost nothing.
class E1_Grid {
    // A complex number as one pair of lanes (real, imaginary), so that a product takes two vector
    // products and a sum: (a + bi)(c + di) = (a, b) c + (b, a) (-d, d) lane by lane, the same
    // roundings as c_mul's four products and two sums.
    // Fused, a + b c as two FMAs, first the real lanes' product: the same lane by lane in both forms.
    static Pair load(std::complex<double> c) { return Pair{c.real(), c.imag()}; }
    template <bool Fused> [[gnu::always_inline]] static Pair times(Pair a, Pair re, Pair im) {
        return a * re + Pair{a[1], a[0]} * im;
    }
    template <bool Fused> [[gnu::always_inline]] static Pair plus_times(Pair c, Pair a, Pair re, Pair im) {
        if constexpr (!Fused) return c + times<false>(a, re, im);
        return fmadd<Fused>(Pair{a[1], a[0]}, im, fmadd<Fused>(a, re, c));
    }

public:
    // Centres closer to 0 than min_radius or further than max_radius, or below Im z0 = min_y, are left
    // out (no point uses them).
    E1_Grid(double x_first, double step, int nx, int ny, double min_radius = 1.0, double max_radius = 1e9,
            double min_y = 0.0)
        : x_first_(x_first), step_(step), per_step_(1.0 / step), nx_(nx), first_(std::size_t(nx * ny) + 1, 0) {
        [[maybe_unused]] int e = 0;
        assert(std::frexp(step, &e) == 0.5 && "a grid step is a power of two");
        std::complex<double> cm[Max_Terms];
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const std::size_t at = std::size_t(j * nx + i);
                first_[at + 1] = first_[at];
                const std::complex<double> z0(x_first + i * step, j * step);
                const double r0 = std::abs(z0);
                if (r0 < min_radius || r0 > max_radius || z0.imag() < min_y) continue;
                const double ratio = 0.5 * std::numbers::sqrt2 * step / r0;
                const int needed = int(std::ceil(Digits * std::log(10.0) / -std::log(ratio)));
                const int terms = std::min(Max_Terms, (needed + 3) / 4 * 4);
                cm[0] = exp_e1_direct(z0);
                const std::complex<double> w = -1.0 / z0;
                std::complex<double> p = 1.0;
                for (int m = 1; m < terms; ++m) {
                    p *= w;
                    cm[m] = (cm[m - 1] + p) * Reciprocal[std::size_t(m)];
                }
                for (int k = 0; k < terms; k += 4) c_.insert(c_.end(), {cm[k], cm[k + 2], cm[k + 1], cm[k + 3]});
                first_[at + 1] = int(c_.size());
            }
    }
    // z within the grid. The terms in fours, (c_4k + c_4k+1 d + (c_4k+2 + c_4k+3 d) d^2) d^4k, so that
    // the chain of products that each waits for the last is a quarter as long; each four kept in the
    // order c_4k, c_4k+2, c_4k+1, c_4k+3, so that Wide forms both inner sums in one product of 4 lanes
    // (the same roundings lane by lane).
    template <bool Wide, bool Fused> [[gnu::always_inline]] std::complex<double> sum(double x, double y) const {
        // The nearest centre's indices (both >= 0) rounded by the addition of 1.5 2^52, whose low bits
        // then hold them: no conversion to an integer and back on the way to d.
        constexpr double Round = 6755399441055744.0;
        const double ti = (x - x_first_) * per_step_ + Round, tj = y * per_step_ + Round;
        const int i = int(std::uint32_t(std::bit_cast<std::uint64_t>(ti))),
                  j = int(std::uint32_t(std::bit_cast<std::uint64_t>(tj)));
        const std::size_t at = std::size_t(j * nx_ + i);
        const std::complex<double>* cm = c_.data() + first_[at];
        const std::complex<double> d(x - (x_first_ + (ti - Round) * step_), y - (tj - Round) * step_),
            d2 = c_mul<Fused>(d, d);
        int m = first_[at + 1] - first_[at];  // a multiple of 4: no point reaches a centre left out
        assert(m > 0);
        const Pair d_re{d.real(), d.real()}, d_im{-d.imag(), d.imag()};
        const Pair d2_re{d2.real(), d2.real()}, d2_im{-d2.imag(), d2.imag()};
        const std::complex<double> d4 = c_mul<Fused>(d2, d2);
        const Pair d4_re{d4.real(), d4.real()}, d4_im{-d4.imag(), d4.imag()};
        const Quad dd_re{d.real(), d.real(), d.real(), d.real()}, dd_im{-d.imag(), d.imag(), -d.imag(), d.imag()};
        // forced inline like the helpers it calls: at -O0 and -Og a lambda body would hold the FMA builtin
        // outside the FMA build of its caller
        const auto block = [&](int k) __attribute__((always_inline)) {
            if constexpr (Wide) {
                Quad even, odd;  // (c_4k, c_4k+2), (c_4k+1, c_4k+3)
                std::memcpy(&even, cm + k, sizeof even);
                std::memcpy(&odd, cm + k + 2, sizeof odd);
#if defined(__clang__)
                const Quad swapped = __builtin_shufflevector(odd, odd, 1, 0, 3, 2);
#else
                using Swap = long long __attribute__((vector_size(32)));
                const Quad swapped = __builtin_shuffle(odd, Swap{1, 0, 3, 2});
#endif
                Quad t;
                if constexpr (Fused)
                    t = fmadd<Fused>(swapped, dd_im, fmadd<Fused>(odd, dd_re, even));
                else
                    t = even + (odd * dd_re + swapped * dd_im);
                return plus_times<Fused>(Pair{t[0], t[1]}, Pair{t[2], t[3]}, d2_re, d2_im);
            } else {
                return plus_times<Fused>(plus_times<Fused>(load(cm[k]), load(cm[k + 2]), d_re, d_im),
                                         plus_times<Fused>(load(cm[k + 1]), load(cm[k + 3]), d_re, d_im), d2_re,
                                         d2_im);
            }
        };
        m -= 4;
        Pair f = block(m);
        while (m > 0) {
            m -= 4;
            f = plus_times<Fused>(block(m), f, d4_re, d4_im);
        }
        return {f[0], f[1]};
    }

private:
    static constexpr int Max_Terms = 16;
    static constexpr double Digits = 9.7;
    // 1 / step: the steps are powers of two, so a product by it is the quotient exactly (and the
    // division's wait is left out of every call).
    double x_first_, step_, per_step_;
    int nx_;
    std::vector<int> first_;                // the coefficients of centre (i, j) from c_[first_[j nx + i]]
    std::vector<std::complex<double>> c_;
};

// The grids, made together at their first use (one guard a pair of points).
struct E1_Grids {
    E1_Grid axis{-26.5, 0.25, 93, 29}, far_axis{-57.5, 0.5, 66, 30}, near{-8.0, 0.25, 65, 33}, right{8.0, 0.5, 38, 17};
    // Within 1.25 of 0, a step of 1/32: a point at Im z >= 4.5/32 has its centre at least 5/32
    // from 0, so its terms fall by 0.14 at most. Nearer the real axis the power series about 0.
    E1_Grid origin{-1.3125, 0.03125, 85, 42, 0.125, 1.3, 0.15625};
};
[[gnu::always_inline]] inline const E1_Grids& e1_grids() {
    static const E1_Grids grids;
    return grids;
}

// exp(z) E1(z) for z = x + i y, y >= 0: one of the grids or the direct forms (1e300 at 0).
template <bool Wide, bool Fused>
[[gnu::always_inline]] inline std::complex<double> exp_e1_upper(const E1_Grids& g, double x, double y) {
    const double r2 = fmadd<Fused>(x, x, y * y);
    if (x >= 0.0 && r2 >= 26.0 * 26.0) return far_convergent<Fused>({x, y}, r2);  // the far right tails
    const E1_Grid* grid;
    if (x <= -3.75 && y <= -0.25 * x && r2 < 57.0 * 57.0) {
        grid = r2 < 26.0 * 26.0 ? &g.axis : &g.far_axis;
    } else if (std::fabs(x) <= 8.0 && y <= 8.0 && r2 >= 1.25 * 1.25) {
        grid = &g.near;
    } else if (x > 8.0 && y <= 8.0 && r2 < 26.0 * 26.0) {
        grid = &g.right;
    } else if (r2 < 1.25 * 1.25 && y >= 0.140625) {
        grid = &g.origin;
    } else {
        if (x == 0.0 && y == 0.0) return {1e300, 0.0};
        return exp_e1_direct({x, y});
    }
    return grid->sum<Wide, Fused>(x, y);
}

// exp(z) E1(z) at z1 and z2 (any half plane: below the cut the mirror image, E1(conj z) = conj E1(z);
// -0 is taken as +0), both in one call so that the shapes' pairs of points cost one dispatch.
template <bool Wide, bool Fused>
[[gnu::always_inline]] inline void exp_e1_two(std::complex<double> z1, std::complex<double> z2, std::complex<double>& f1,
                                              std::complex<double>& f2) {
    const E1_Grids& g = e1_grids();
    f1 = exp_e1_upper<Wide, Fused>(g, z1.real(), std::fabs(z1.imag()));
    f2 = exp_e1_upper<Wide, Fused>(g, z2.real(), std::fabs(z2.imag()));
    if (z1.imag() < 0.0) f1 = std::conj(f1);
    if (z2.imag() < 0.0) f2 = std::conj(f2);
}

// The back-to-back shape's Lorentzian part from its two points alpha (dt + i H/2) and beta (-dt + i H/2).
template <bool Wide, bool Fused>
[[gnu::always_inline]] inline B2B_Lorentz b2b_lorentz(double dt, double alpha, double beta, double H, double N) {
    // Both points above the cut (alpha, beta and H positive): no mirror images.
    const E1_Grids& g = e1_grids();
    const std::complex<double> fp = exp_e1_upper<Wide, Fused>(g, alpha * dt, alpha * H / 2.0),
                               fq = exp_e1_upper<Wide, Fused>(g, -beta * dt, beta * H / 2.0);
    const double Lp = -Two_Over_Pi * fp.imag(), Lq = -Two_Over_Pi * fq.imag();
    const double Mp = -Two_Over_Pi * fp.real(), Mq = -Two_Over_Pi * fq.real();
    B2B_Lorentz L;
    L.value = N * (Lp + Lq);
    L.d_dt = N * fmadd<Fused>(alpha, Lp, -(beta * Lq));
    L.d_alpha = N * fmadd<Fused>(H / 2.0, Mp, fmadd<Fused>(dt, Lp, 2.0 * L.value / (alpha * alpha)));
    L.d_beta = N * fmadd<Fused>(H / 2.0, Mq, fmadd<Fused>(-dt, Lq, 2.0 * L.value / (beta * beta)));
    L.d_fwhm = 0.5 * N * fmadd<Fused>(alpha, Mp, beta * Mq);
    return L;
}

void exp_e1_two_plain(std::complex<double> z1, std::complex<double> z2, std::complex<double>& f1,
                      std::complex<double>& f2) {
    exp_e1_two<false, false>(z1, z2, f1, f2);
}
[[gnu::target("avx2,fma")]] void exp_e1_two_avx2(std::complex<double> z1, std::complex<double> z2,
                                                 std::complex<double>& f1, std::complex<double>& f2) {
    exp_e1_two<true, true>(z1, z2, f1, f2);
}
std::complex<double> exp_e1_one_plain(std::complex<double> z) {
    return exp_e1_upper<false, false>(e1_grids(), z.real(), std::fabs(z.imag()));
}
[[gnu::target("avx2,fma")]] std::complex<double> exp_e1_one_avx2(std::complex<double> z) {
    return exp_e1_upper<false, true>(e1_grids(), z.real(), std::fabs(z.imag()));
}
void b2b_pv_plain(float dt, float alpha, float beta, float H, float eta, float& value, Tof_Shape_Deriv* deriv) {
    b2b_pv<true, false, false>(dt, alpha, beta, H, eta, value, deriv);
}
[[gnu::target("avx2,fma")]] void b2b_pv_avx2(float dt, float alpha, float beta, float H, float eta, float& value,
                                             Tof_Shape_Deriv* deriv) {
    b2b_pv<true, true, true>(dt, alpha, beta, H, eta, value, deriv);
}

const bool Has_Fma = Tessera::Fused_Kernels();
using Exp_E1_Two = void (*)(std::complex<double>, std::complex<double>, std::complex<double>&, std::complex<double>&);
const Exp_E1_Two exp_e1_two_at = Has_Fma ? exp_e1_two_avx2 : exp_e1_two_plain;
using Exp_E1_One = std::complex<double> (*)(std::complex<double>);
const Exp_E1_One exp_e1_one_at = Has_Fma ? exp_e1_one_avx2 : exp_e1_one_plain;
using B2B_PV = void (*)(float, float, float, float, float, float&, Tof_Shape_Deriv*);
const B2B_PV b2b_pv_at = Has_Fma ? b2b_pv_avx2 : b2b_pv_plain;

void b2b_pv_lorentzian(float dt, float alpha, float beta, float H, float eta, float& value, Tof_Shape_Deriv* deriv) {
    b2b_pv_at(dt, alpha, beta, H, eta, value, deriv);
}

} // namespace

std::complex<double> Exp_E1_Complex(std::complex<double> z) {
    // The plain sums in the pairs' roundings (fused or not): the same values as their wide ones.
    const std::complex<double> f = exp_e1_one_at(z);
    return z.imag() < 0.0 ? std::conj(f) : f;
}

void Exp_E1_Pair(std::complex<double> z1, std::complex<double> z2, std::complex<double>& f1,
                 std::complex<double>& f2) {
    exp_e1_two_at(z1, z2, f1, f2);
}

void Tof_B2B_Gaussian(float dt, float alpha, float beta, float sigma2, float& value, Tof_Shape_Deriv* deriv) {
    if (!check("Tof_B2B_Gaussian", {{"alpha", alpha}, {"beta", beta}, {"sigma2", sigma2}})) {
        value = 0.0f;
        return;
    }
    const float u = 0.5f * alpha * (alpha * sigma2 + 2.0f * dt);
    const float v = 0.5f * beta * (beta * sigma2 - 2.0f * dt);
    const double a = alpha, b = beta, s2 = sigma2, x = dt;
    const B2B_Gauss g = b2b_gauss(x, a, b, s2, u, v, deriv != nullptr);
    value = static_cast<float>(g.omega);
    if (!deriv) return;
    if (g.omega <= 1e-30) {
        deriv->d_alpha = deriv->d_beta = deriv->d_dt = deriv->d_sigma2 = deriv->d_fwhm = 0.0f;
        return;
    }
    const double ds2 = 0.5 * g.N * width_sum(g, x, a, b, s2);
    deriv->d_dt = static_cast<float>(g.N * (a * g.A - b * g.B + (g.Ap - g.Bp) / g.s));
    deriv->d_alpha = static_cast<float>(g.N * (2.0 * g.omega / (a * a) + g.s * (g.y * g.A + g.Ap / 2.0)));
    deriv->d_beta = static_cast<float>(g.N * (2.0 * g.omega / (b * b) + g.s * (g.z * g.B + g.Bp / 2.0)));
    deriv->d_sigma2 = static_cast<float>(ds2);
    deriv->d_fwhm = static_cast<float>(2.0 * ds2 * std::sqrt(Sigma2_Per_Fwhm2 * s2));
}

void Tof_B2B_PseudoVoigt(float dt, float alpha, float beta, float H, float eta, float& value, Tof_Shape_Deriv* deriv) {
    b2b_pseudo_voigt(dt, alpha, beta, H, eta, value, deriv, Tof_Lorentzian_Switch);
}

void Tof_B2B_PseudoVoigt(float dt, float alpha, float beta, float H, float eta, float& value, Tof_Shape_Deriv* deriv,
                         bool lorentzian) {
    b2b_pseudo_voigt(dt, alpha, beta, H, eta, value, deriv, lorentzian);
}

void Tof_Moderator_PseudoVoigt(float dt, float d, float alpha, float beta, float H, float eta, float kappa, float f,
                               float& value, Tof_Shape_Deriv* deriv) {
    moderator_pseudo_voigt(dt, d, alpha, beta, H, eta, kappa, f, value, deriv, Tof_Lorentzian_Switch);
}

void Tof_Moderator_PseudoVoigt(float dt, float d, float alpha, float beta, float H, float eta, float kappa, float f,
                               float& value, Tof_Shape_Deriv* deriv, bool lorentzian) {
    moderator_pseudo_voigt(dt, d, alpha, beta, H, eta, kappa, f, value, deriv, lorentzian);
}

} // namespace TSML_Tof_Shapes
