// Thompson-Cox-Hastings widths and the pseudo-Voigt to Voigt conversion, in single precision as the
// pattern calculations use them.
#include "refine/data/tch_widths.hpp"

#include <algorithm>
#include <cmath>

namespace refine {

namespace {

// Fifth power of the total width, each term being of degree five in the two widths. With l = 0 it
// is g^5, so the fifth root gives back g.
float tch_sum(float g, float l) {
    const float g2 = g * g, l2 = l * l;
    return g2 * g2 * g + 2.69269f * g2 * g2 * l + 2.42843f * g2 * g * l2 + 4.47163f * g2 * l2 * l +
           0.07842f * g * l2 * l2 + l2 * l2 * l;
}

// At q = 1 the cubic gives 0.11116 - 0.47719 + 1.36603 = 1; the floor keeps a pure Gaussian's
// fraction just above 0.
float tch_eta(float q) { return std::max(1.0E-6f, ((0.11116f * q - 0.47719f) * q + 1.36603f) * q); }

// From H^5 = S follows dH = dS / (5 H^4), hence the factor 0.2 / H^4. H must be the nonzero width
// belonging to g and l.
void tch_dh(float g, float l, float H, float& dH_dHG, float& dH_dHL) {
    const float g2 = g * g, l2 = l * l;
    const float h2 = H * H;
    const float f = 0.2f / (h2 * h2);
    dH_dHG = f * (5.0f * g2 * g2 + 10.77076f * g2 * g * l + 7.2852902f * g2 * l2 + 8.94326f * g * l2 * l +
                  0.07842f * l2 * l2);
    dH_dHL = f * (2.69269f * g2 * g2 + 4.85686f * g2 * g * l + 13.41489f * g2 * l2 + 0.31368f * g * l2 * l +
                  5.0f * l2 * l2);
}

// Derivative of the cubic alone; the floor in tch_eta is not reflected.
float tch_deta_dq(float q) { return 1.36603f - (0.95438f - 0.33348f * q) * q; }

} // namespace

void TCH_Fwhm_Eta(float HG, float HL, float& H, float& eta) {
    H = std::pow(tch_sum(HG, HL), 0.2f);
    eta = tch_eta(HL / H);
}

// Takes H from TCH_Fwhm_Eta for the same widths, then applies the chain rule through q = HL / H,
// where H itself depends on both.
void TCH_Derivatives(float HG, float HL, float H, float& dH_dHG, float& dH_dHL, float& deta_dHG,
                     float& deta_dHL) {
    tch_dh(HG, HL, H, dH_dHG, dH_dHL);
    const float q = HL / H;
    const float de = tch_deta_dq(q);
    deta_dHG = -de * q * dH_dHG / H;
    deta_dHL = de * (1.0f - q * dH_dHL) / H;
}

// Mode 0 sets H and q, mode 1 reads H and mode 2 reads q, so mode 0 normally comes first. Null
// outputs are skipped; mode 1 needs both its pointers.
void TCH_Combined(int mode, float HG, float HL, float& H, float& q, float* eta, float* dH_dHG, float* dH_dHL,
                  float* deta_dq) {
    switch (mode) {
    case 0:
        H = std::pow(std::fabs(tch_sum(HG, HL)), 0.2f);
        q = HL / H;
        if (eta) *eta = tch_eta(q);
        break;
    case 1:
        if (dH_dHG && dH_dHL) tch_dh(HG, HL, H, *dH_dHG, *dH_dHL);
        break;
    case 2:
        if (deta_dq) *deta_dq = tch_deta_dq(q);
        break;
    default:
        break;
    }
}

void PV_To_Voigt_Widths(float H, float eta, float& HG, float& HL) {
    // phi is the width over the integral breadth: 0.9394 for eta = 0 and 2/pi = 0.6366 for eta =
    // 1.
    const float phi = 2.0f * (eta / 3.1415927f + (1.0f - eta) / 2.1289341f);
    const float beta = H / phi;
    if (phi < 0.63661975f) {
        HG = 2.0f * beta / 2.1289341f;
        HL = 0.0f;
        return;
    }
    // The fit turns slightly negative at eta = 1: widths are never below 0.
    HG = 2.0f * beta * (0.642f + 1.4187f * std::sqrt(phi - 0.63661975f) - 2.2043f * phi + 1.8706f * phi * phi) /
         2.1289341f;
    HL = 0.63661975f * beta * (2.0207f - 0.4803f * phi - 1.7756f * phi * phi);
    HG = std::max(HG, 0.0f);
    HL = std::max(HL, 0.0f);
}

} // namespace refine
