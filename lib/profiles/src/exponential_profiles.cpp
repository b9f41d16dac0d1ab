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
// d = alpha - beta, m = 1 + d x + d^2 x^2/2; x >= 0.
struct Ikeda_Terms { float A, ea, eb, d, m, C, t1, t2; };

Ikeda_Terms ikeda_terms(float x, float alpha, float beta, float R) {
    Ikeda_Terms t{};
    t.A = 0.5f * alpha * alpha * alpha;
    t.ea = std::exp(-alpha * x);
    t.eb = std::exp(-beta * x);
    t.d = alpha - beta;
    t.m = 1.0f + t.d * x + 0.5f * t.d * t.d * x * x;
    t.C = 2.0f * R * beta / (t.d * t.d * t.d);
    t.t1 = (1.0f - R) * x * x * t.ea;
    t.t2 = t.C * (t.eb - t.m * t.ea);
    return t;
}

} // namespace

float Ikeda_Carpenter_Profile(float x, std::span<const float> par) {
    assert(par.size() >= 3);
    if (x < 0.0f) return 0.0f;
    const Ikeda_Terms t = ikeda_terms(x, par[0], par[1], par[2]);
    return t.A * (t.t1 + t.t2);
}

void Ikeda_Carpenter_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
    assert(par.size() >= 3);
    if (x < 0.0f) {
        value = 0.0f;
        for (std::size_t i = 0; i < dpar.size() && i < 4; ++i) dpar[i] = 0.0f;
        return;
    }
    const float alpha = par[0], beta = par[1], R = par[2];
    const Ikeda_Terms t = ikeda_terms(x, alpha, beta, R);
    value = t.A * (t.t1 + t.t2);
    if (dpar.empty()) return;
    assert(dpar.size() >= 4);
    const float dm_dx = t.d + t.d * t.d * x;
    const float dm_dd = x + t.d * x * x;
    const float diff = t.eb - t.m * t.ea;
    const float d3 = t.d * t.d * t.d;
    // by x
    const float dt1_dx = (1.0f - R) * (2.0f * x - alpha * x * x) * t.ea;
    const float dt2_dx = t.C * (-beta * t.eb + (alpha * t.m - dm_dx) * t.ea);
    dpar[0] = t.A * (dt1_dx + dt2_dx);
    // by alpha: the factor alpha^3 gives 3v/alpha; d grows with alpha, C falls as d^-3
    const float dt2_da = -3.0f * t.t2 / t.d + t.C * (x * t.m - dm_dd) * t.ea;
    dpar[1] = 3.0f * value / alpha + t.A * (-x * t.t1 + dt2_da);
    // by beta: C = 2 R beta d^-3 with d falling as beta grows
    const float dC_db = 2.0f * R / d3 + 3.0f * t.C / t.d;
    const float dt2_db = dC_db * diff + t.C * (-x * t.eb + dm_dd * t.ea);
    dpar[2] = t.A * dt2_db;
    // by R
    dpar[3] = t.A * (-x * x * t.ea + 2.0f * beta / d3 * diff);
}

} // namespace TSML_Profile_Functions
