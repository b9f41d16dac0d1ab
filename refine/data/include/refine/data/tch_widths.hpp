// Width arithmetic of the Voigt-like peaks: the Thompson-Cox-Hastings combination of a Gaussian and a
// Lorentzian FWHM into one FWHM and eta with its derivatives, and the converse estimate of the Voigt
// widths of a pseudo-Voigt (de Keijser et al.), which the resolution tables also use.
#pragma once

namespace refine {

// The value a width that came out negative (a squared Gaussian width, a Lorentzian width, a TOF
// variance) is held at, with its warning.
inline constexpr float Held_Width = 1.0E-10f;
inline bool Width_Held(float w) { return w == Held_Width; }

// The Gaussian width that divides the derivatives of the squared width. Through a held width they
// would be divided by 1e-10: they swamped the normal matrix and froze U, V, W with meaningless su.
// A held width divides them by the narrowest width the scan resolves, one step (0 when the pattern
// has no constant step: no derivative), with the shape's slopes at the held width: finite, pointing
// back to positive squares, and no larger than a peak of one step's Gaussian width would have.
// The Lorentzian width enters linearly: its held value passes the finite derivative at zero width.
inline float Gauss_Derivative_Width(float HG, float step) {
    return Width_Held(HG) ? (step > 0.0f ? step : 0.0f) : HG;
}

// H and eta (eta never below 1.0E-6) of the pseudo-Voigt standing for the Voigt of widths HG, HL.
void TCH_Fwhm_Eta(float HG, float HL, float& H, float& eta);

// dH/dHG, dH/dHL, deta/dHG, deta/dHL at (HG, HL) with H the combined FWHM.
void TCH_Derivatives(float HG, float HL, float H, float& dH_dHG, float& dH_dHL, float& deta_dHG,
                     float& deta_dHL);

// Mode 0: H and q = HL/H from HG, HL (the absolute value of the sum first), and eta when asked for;
// mode 1: dH/dHG and dH/dHL from HG, HL and the given H, when both are asked for; mode 2: deta/dq
// from the given q, when asked for. Any other mode does nothing.
void TCH_Combined(int mode, float HG, float HL, float& H, float& q, float* eta = nullptr,
                  float* dH_dHG = nullptr, float* dH_dHL = nullptr, float* deta_dq = nullptr);

// The Gaussian and Lorentzian FWHM of the Voigt that the unit-area pseudo-Voigt (H, eta) stands for;
// both are at least 0.
void PV_To_Voigt_Widths(float H, float eta, float& HG, float& HL);

} // namespace refine
