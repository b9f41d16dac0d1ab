// Gaussian, Lorentzian and pseudo-Voigt shapes in single precision; the Gaussian part is zero
// beyond 6 FWHM, the Lorentzian part has no cut-off.
#include "reflections/peak_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace TSML_Peak_Shapes {
namespace {

[[gnu::cold, gnu::noinline]] bool bad_width(float H, const char* who) {
    Err_Peak_Shapes.set(std::string(who) + ": the FWHM must be positive (H = " + std::to_string(H) + ")");
    return false;
}

// The test is inline; the message is built out of the way of the point loops.
inline bool width_ok(float H, const char* who) {
    if (H > 0.0f && std::isfinite(H)) return true;
    return bad_width(H, who);
}

// The parts from the reciprocals of the width and of the Lorentzian's denominator: two divisions a
// point where there were seven (the point step reads the pseudo-Voigt at every point of every peak).
// The values alone (with the terms the derivatives reuse) are the same arithmetic for both callers.
[[gnu::always_inline]] inline float gaussian_at(float delta, float iH, float& b) {
    const float r = cArg * delta * iH;
    b = r * r;
    return cGauss * std::exp(-b) * iH;
}

[[gnu::always_inline]] inline float lorentzian_at(float delta, float H, float& d2, float& ie) {
    d2 = 4.0f * delta * delta;
    ie = 1.0f / (d2 + H * H);
    return cLor * H * ie;
}

[[gnu::always_inline]] inline void gaussian_part(float delta, float iH, float& dx0, float& dH, float& G) {
    if (std::fabs(delta) * iH > cut) {
        dx0 = dH = G = 0.0f;
        return;
    }
    float b;
    G = gaussian_at(delta, iH, b);
    dx0 = c8ln2 * delta * G * (iH * iH);
    dH = (2.0f * b - 1.0f) * G * iH;
}

[[gnu::always_inline]] inline void lorentzian_part(float delta, float H, float& dx0, float& dH, float& L) {
    float d2, ie;
    L = lorentzian_at(delta, H, d2, ie);
    dx0 = c16pi * H * delta * (ie * ie);
    dH = cLor * (d2 - H * H) * (ie * ie);
}

} // namespace

void Gaussian_Peak(float x, float x0, float H, float& dG_dx0, float& dG_dH, float& G) {
    if (!width_ok(H, "Gaussian_Peak")) {
        dG_dx0 = dG_dH = G = 0.0f;
        return;
    }
    gaussian_part(x - x0, 1.0f / H, dG_dx0, dG_dH, G);
}

void Lorentzian_Peak(float x, float x0, float H, float& dL_dx0, float& dL_dH, float& L) {
    if (!width_ok(H, "Lorentzian_Peak")) {
        dL_dx0 = dL_dH = L = 0.0f;
        return;
    }
    lorentzian_part(x - x0, H, dL_dx0, dL_dH, L);
}

void PseudoVoigt_Peak(float x, float x0, float eta, float H, float& dP_dx0, float& dP_dH, float& dP_deta,
                      float& P) {
    if (!width_ok(H, "PseudoVoigt_Peak")) {
        dP_dx0 = dP_dH = dP_deta = P = 0.0f;
        return;
    }
    const float delta = x - x0;
    float gx0, gH, G, lx0, lH, L;
    gaussian_part(delta, 1.0f / H, gx0, gH, G);
    lorentzian_part(delta, H, lx0, lH, L);
    const float g = 1.0f - eta;
    P = g * G + eta * L;
    dP_dx0 = g * gx0 + eta * lx0;
    dP_dH = g * gH + eta * lH;
    dP_deta = L - G;
}

namespace {

[[gnu::always_inline]] inline float pseudo_voigt_value(float delta, float eta, float H) {
    const float iH = 1.0f / H;
    float b, d2, ie;
    const float G = std::fabs(delta) * iH > cut ? 0.0f : gaussian_at(delta, iH, b);
    const float L = lorentzian_at(delta, H, d2, ie);
    return (1.0f - eta) * G + eta * L;
}

} // namespace

float PseudoVoigt_Value(float x, float x0, float eta, float H) {
    if (!width_ok(H, "PseudoVoigt_Value")) return 0.0f;
    return pseudo_voigt_value(x - x0, eta, H);
}

void PseudoVoigt_Values(std::span<const float> x, float x0, float eta, float H, std::span<float> P) {
    const std::size_t m = std::min(x.size(), P.size());
    if (!width_ok(H, "PseudoVoigt_Values")) {
        std::fill_n(P.begin(), m, 0.0f);
        return;
    }
    for (std::size_t i = 0; i < m; ++i) P[i] = pseudo_voigt_value(x[i] - x0, eta, H);
}

} // namespace TSML_Peak_Shapes
