// The time-of-flight shapes built of exponentials: one-sided, back-to-back and Ikeda-Carpenter.
#include <cassert>
#include <cmath>

#include "profiles/profile_functions.hpp"

namespace TSML_Profile_Functions {

float Exponential_Profile(float x, std::span<const float> par) {
    assert(!par.empty());
    if (x < 0.0f) return 0.0f;
    const float alpha = par[0];
    return alpha * std::exp(-alpha * x);
}

void Exponential_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
    assert(!par.empty());
    const float alpha = par[0];
    value = x < 0.0f ? 0.0f : alpha * std::exp(-alpha * x);
    if (dpar.empty()) return;
    assert(dpar.size() >= 2);
    dpar[0] = -alpha * value;
    dpar[1] = x < 0.0f ? 0.0f : value * (1.0f / alpha - x);
}

float Back_To_Back_Exp_Profile(float x, std::span<const float> par) {
    assert(par.size() >= 2);
    const float alpha = par[0], beta = par[1];
    const float N = 0.5f * alpha * beta / (alpha + beta);
    return x < 0.0f ? N * std::exp(alpha * x) : N * std::exp(-beta * x);
}

void Back_To_Back_Exp_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
    assert(par.size() >= 2);
    const float alpha = par[0], beta = par[1];
    const float N = 0.5f * alpha * beta / (alpha + beta);
    const bool left = x < 0.0f;
    value = left ? N * std::exp(alpha * x) : N * std::exp(-beta * x);
    if (dpar.empty()) return;
    assert(dpar.size() >= 3);
    // 2N/alpha^2 and 2N/beta^2 are the derivatives of ln N.
    const float ln_a = 2.0f * N / (alpha * alpha), ln_b = 2.0f * N / (beta * beta);
    if (left) {
        dpar[0] = alpha * value;
        dpar[1] = (ln_a + x) * value;
        dpar[2] = ln_b * value;
    } else {
        dpar[0] = -beta * value;
        dpar[1] = ln_a * value;
        dpar[2] = (ln_b - x) * value;
    }
}

namespace {

// v = (alpha^3/2) [ (1 - R) x^2 e^(-alpha x) + (2 R beta/d^3) (e^(-beta x) - m e^(-alpha x)) ],
// d = alpha - beta, m = 1 + d x + d^2 x^2/2; x >= 0. With u = d x the second bracket is
// e^(-alpha x) (e^u - 1 - u - u^2/2), which loses every digit to cancellation at small u; it is written
// as 2 R beta x^3 E0 with E0 = e^(-alpha x) g(u), g(u) = (e^u - 1 - u - u^2/2)/u^3, and g taken from its
// series where |u| < 0.1. All in double: the float results are rounded from exact terms.
struct Ikeda_Terms {
    double A, ea, E0, E1; // alpha^3/2, e^(-alpha x), e^(-alpha x) g(u), e^(-alpha x) g'(u)
};

Ikeda_Terms ikeda_terms(double x, double alpha, double beta) {
    Ikeda_Terms t{};
    t.A = 0.5 * alpha * alpha * alpha;
    t.ea = std::exp(-alpha * x);
    const double u = (alpha - beta) * x;
    if (std::fabs(u) < 0.1) {
        // g = sum u^k/(k+3)!, g' = sum k u^(k-1)/(k+3)!, k >= 0, until the terms pass double precision
        // (about ten terms); from |u| = 0.1 on the closed form loses at most 4 of double's 16 digits
        double g = 0.0, gp = 0.0, term = 1.0 / 6.0, upow = 1.0;
        for (int k = 0; k < 20; ++k) {
            const double tk = term * upow;
            g += tk;
            gp += double(k + 1) * (term / double(k + 4)) * upow;
            if (std::fabs(tk) < 1.0e-18) break;
            term /= double(k + 4);
            upow *= u;
        }
        t.E0 = t.ea * g;
        t.E1 = t.ea * gp;
    } else {
        // no cancellation worth the name here; e^(-beta x) is formed directly so that large u cannot overflow
        const double eb = std::exp(-beta * x);
        const double F = eb - t.ea * (1.0 + u + 0.5 * u * u);
        const double F1 = eb - t.ea * (1.0 + u);
        const double u3 = u * u * u;
        t.E0 = F / u3;
        t.E1 = (F1 - 3.0 * F / u) / u3;
    }
    return t;
}

double ikeda_value(double x, double alpha, double beta, double R, const Ikeda_Terms& t) {
    return t.A * ((1.0 - R) * x * x * t.ea + 2.0 * R * beta * x * x * x * t.E0);
}

} // namespace

float Ikeda_Carpenter_Profile(float x, std::span<const float> par) {
    assert(par.size() >= 3);
    if (x < 0.0f) return 0.0f;
    const double alpha = par[0], beta = par[1], R = par[2];
    return static_cast<float>(ikeda_value(x, alpha, beta, R, ikeda_terms(x, alpha, beta)));
}

void Ikeda_Carpenter_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
    assert(par.size() >= 3);
    if (x < 0.0f) {
        value = 0.0f;
        for (std::size_t i = 0; i < dpar.size() && i < 4; ++i) dpar[i] = 0.0f;
        return;
    }
    const double X = x, alpha = par[0], beta = par[1], R = par[2];
    const Ikeda_Terms t = ikeda_terms(X, alpha, beta);
    const double v = ikeda_value(X, alpha, beta, R, t);
    value = static_cast<float>(v);
    if (dpar.empty()) return;
    assert(dpar.size() >= 4);
    const double d = alpha - beta, x2 = X * X, x3 = x2 * X;
    const double Q = 2.0 * R * beta * x3; // the second term is A Q E0
    // d(ea g)/dx = -alpha E0 + d E1, d/dalpha = x (E1 - E0), d/dbeta = -x E1
    dpar[0] = static_cast<float>(t.A * ((1.0 - R) * (2.0 * X - alpha * x2) * t.ea +
                                         2.0 * R * beta * (3.0 * x2 * t.E0 + x3 * (d * t.E1 - alpha * t.E0))));
    // the factor alpha^3 gives 3v/alpha
    dpar[1] = static_cast<float>(3.0 * v / alpha + t.A * (-(1.0 - R) * x3 * t.ea + Q * X * (t.E1 - t.E0)));
    dpar[2] = static_cast<float>(t.A * (2.0 * R * x3 * t.E0 - Q * X * t.E1));
    dpar[3] = static_cast<float>(t.A * (-x2 * t.ea + 2.0 * beta * x3 * t.E0));
}

} // namespace TSML_Profile_Functions
