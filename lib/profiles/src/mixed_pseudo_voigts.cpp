// The pseudo-Voigts with more than one width: the split form (one width and mixing per side, one area)
// and the Thompson-Cox-Hastings form (FWHM and mixing from a Gaussian and a Lorentzian width).
#include <algorithm>
#include <cassert>
#include <cmath>

#include "profile_kernels.hpp"
#include "profiles/profile_functions.hpp"

namespace TSML_Profile_Functions {

namespace {

// The height at the peak of the pseudo-Voigt of unit-area shapes in u.
float split_height(float eta) { return (1.0f - eta) * detail::Gauss_Norm + eta * detail::Lorentz_Norm; }

// One side's pseudo-Voigt of unit-area shapes in u = x/H, divided by its height at u = 0 so that the halves
// meet at the peak; with its slopes by u and eta. Its half-area is H/(2 p) in x.
struct Split_Side { float f, df_du, df_deta, p, dp_deta; };

Split_Side split_side(float u, float eta) {
    const float g = detail::Gauss_Norm * std::exp(-detail::Four_Ln2 * u * u);
    const float d = 1.0f / (1.0f + 4.0f * u * u);
    const float l = detail::Lorentz_Norm * d;
    const float s = (1.0f - eta) * g + eta * l;
    const float p = split_height(eta);
    const float dp = detail::Lorentz_Norm - detail::Gauss_Norm;
    const float ds_du = -2.0f * u * ((1.0f - eta) * detail::Four_Ln2 * g + 4.0f * eta * l * d);
    return {s / p, ds_du / p, ((l - g) - s * dp / p) / p, p, dp};
}

float split_area(std::span<const float> par, float p1, float p2) { return 0.5f * (par[0] / p1 + par[1] / p2); }

} // namespace

float Split_Pseudo_Voigt_Profile(float x, std::span<const float> par) {
    assert(par.size() >= 4);
    const bool left = x < 0.0f;
    const float H = left ? par[0] : par[1], eta = left ? par[2] : par[3];
    const float u = x / H, q = u * u;
    const float v = (1.0f - eta) * detail::Gauss_Norm * std::exp(-detail::Four_Ln2 * q) +
                    eta * detail::Lorentz_Norm / (1.0f + 4.0f * q);
    return v / (split_height(eta) * split_area(par, split_height(par[2]), split_height(par[3])));
}

void Split_Pseudo_Voigt_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
    assert(par.size() >= 4);
    if (dpar.empty()) { value = Split_Pseudo_Voigt_Profile(x, par); return; }
    assert(dpar.size() >= 5);
    const bool left = x < 0.0f;
    const float H = left ? par[0] : par[1], eta = left ? par[2] : par[3];
    const float u = x / H;
    const Split_Side s = split_side(u, eta);
    const float p1 = split_height(par[2]), p2 = split_height(par[3]);
    const float A = split_area(par, p1, p2);
    value = s.f / A;
    // the area depends on all four parameters, the shape only on its side's own two
    const float dH_side = -s.df_du * u / H / A, deta_side = s.df_deta / A;
    const float dA_dH1 = 0.5f / p1, dA_dH2 = 0.5f / p2;
    const float dA_deta1 = -0.5f * par[0] * s.dp_deta / (p1 * p1), dA_deta2 = -0.5f * par[1] * s.dp_deta / (p2 * p2);
    dpar[0] = s.df_du / H / A;
    dpar[1] = (left ? dH_side : 0.0f) - value * dA_dH1 / A;
    dpar[2] = (left ? 0.0f : dH_side) - value * dA_dH2 / A;
    dpar[3] = (left ? deta_side : 0.0f) - value * dA_deta1 / A;
    dpar[4] = (left ? 0.0f : deta_side) - value * dA_deta2 / A;
}

void TCH_Width_And_Mixing(float HG, float HL, float& H, float& eta) {
    const float G2 = HG * HG, L2 = HL * HL;
    const float P = G2 * G2 * HG + 2.69269f * G2 * G2 * HL + 2.42843f * G2 * HG * L2 + 4.47163f * G2 * L2 * HL +
                    0.07842f * HG * L2 * L2 + L2 * L2 * HL;
    H = std::pow(std::fabs(P), 0.2f);
    const float q = HL / H;
    eta = std::max(1.36603f * q - 0.47719f * q * q + 0.11116f * q * q * q, 1.0E-6f);
}

float TCH_Pseudo_Voigt_Profile(float x, std::span<const float> par) {
    assert(par.size() >= 2);
    float H = 0.0f, eta = 0.0f;
    TCH_Width_And_Mixing(par[0], par[1], H, eta);
    const float pv[2] = {H, eta};
    return Pseudo_Voigt_Profile(x, pv);
}

void TCH_Pseudo_Voigt_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
    assert(par.size() >= 2);
    if (dpar.empty()) { value = TCH_Pseudo_Voigt_Profile(x, par); return; }
    assert(dpar.size() >= 3);
    const float HG = par[0], HL = par[1];
    float H = 0.0f, eta = 0.0f;
    TCH_Width_And_Mixing(HG, HL, H, eta);
    const detail::PV_Der pv = detail::pseudo_voigt_der(x, H, eta);
    value = pv.v;
    const float G2 = HG * HG, L2 = HL * HL, H4 = (H * H) * (H * H);
    const float dH_dG = (0.2f / H4) * (5.0f * G2 * G2 + 10.77076f * G2 * HG * HL + 7.2852902f * G2 * L2 +
                                       8.94326f * HG * L2 * HL + 0.07842f * L2 * L2);
    const float dH_dL = (0.2f / H4) * (2.69269f * G2 * G2 + 4.85686f * G2 * HG * HL + 13.41489f * G2 * L2 +
                                       0.31368f * HG * L2 * HL + 5.0f * L2 * L2);
    const float q = HL / H;
    // where the floor of eta holds, eta no longer moves with q
    const float raw = 1.36603f * q - 0.47719f * q * q + 0.11116f * q * q * q;
    const float deta_dq = raw > 1.0E-6f ? 1.36603f - 0.95438f * q + 0.33348f * q * q : 0.0f;
    const float dq_dG = -(q / H) * dH_dG;
    const float dq_dL = (1.0f - q * dH_dL) / H;
    dpar[0] = pv.dx;
    dpar[1] = pv.dH * dH_dG + pv.deta * deta_dq * dq_dG;
    dpar[2] = pv.dH * dH_dL + pv.deta * deta_dq * dq_dL;
}

} // namespace TSML_Profile_Functions
