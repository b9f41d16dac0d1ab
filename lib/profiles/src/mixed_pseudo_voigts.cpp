// The pseudo-Voigts with more than one width: the split form (one width and mixing per side, one area)
// and the Thompson-Cox-Hastings form (FWHM and mixing from a Gaussian and a Lorentzian width).
#include <algorithm>
#include <cassert>
#include <cmath>

#include "profile_kernels.hpp"
#include "profiles/profile_functions.hpp"

namespace TSML_Profile_Functions {

namespace {

// Half-line areas of the unnormalised shapes over 0.25 H: 4 * 0.5 sqrt(pi/(4 ln 2)) and 4 * pi/4 - that.
constexpr float Split_Area_G = 2.128934f;
constexpr float Split_Area_Eta = 1.0126586f;

float split_area(std::span<const float> par) {
    return 0.25f * (par[0] * (Split_Area_G + Split_Area_Eta * par[2]) + par[1] * (Split_Area_G + Split_Area_Eta * par[3]));
}

} // namespace

float Split_Pseudo_Voigt_Profile(float x, std::span<const float> par) {
    assert(par.size() >= 4);
    const bool left = x < 0.0f;
    const float H = left ? par[0] : par[1], eta = left ? par[2] : par[3];
    const float x2 = x * x / (H * H);
    const float f = (1.0f - eta) * std::exp(-detail::Four_Ln2 * x2) + eta / (1.0f + 4.0f * x2);
    return f / split_area(par);
}

void Split_Pseudo_Voigt_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
    assert(par.size() >= 4);
    if (dpar.empty()) { value = Split_Pseudo_Voigt_Profile(x, par); return; }
    assert(dpar.size() >= 5);
    const bool left = x < 0.0f;
    const float H = left ? par[0] : par[1], eta = left ? par[2] : par[3];
    const float x2 = x * x / (H * H);
    const float gE = std::exp(-detail::Four_Ln2 * x2), lE = 1.0f / (1.0f + 4.0f * x2);
    const float f = (1.0f - eta) * gE + eta * lE;
    const float A = split_area(par);
    value = f / A;
    const float a = 2.0f * detail::Four_Ln2, b = 8.0f * eta * lE * lE;
    const float df_dx = -((1.0f - eta) * gE * a + b) * x / (H * H);
    const float df_dH = ((1.0f - eta) * gE * a + b) * x2 / H;
    const float df_deta = lE - gE;
    // the area depends on all four parameters, the shape only on the side's own two
    const float dA_dH1 = 0.25f * (Split_Area_G + Split_Area_Eta * par[2]);
    const float dA_dH2 = 0.25f * (Split_Area_G + Split_Area_Eta * par[3]);
    const float dA_deta1 = 0.25f * Split_Area_Eta * par[0], dA_deta2 = 0.25f * Split_Area_Eta * par[1];
    dpar[0] = df_dx / A;
    dpar[1] = ((left ? df_dH : 0.0f) - value * dA_dH1) / A;
    dpar[2] = ((left ? 0.0f : df_dH) - value * dA_dH2) / A;
    dpar[3] = ((left ? df_deta : 0.0f) - value * dA_deta1) / A;
    dpar[4] = ((left ? 0.0f : df_deta) - value * dA_deta2) / A;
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
