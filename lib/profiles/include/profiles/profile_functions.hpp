// Normalised peak-profile functions of the distance x from the peak centre, single precision.
// Each shape has a value function and a _Der companion that also gives the partial derivatives:
// dpar[0] by x, then dpar[1..] by par[0], par[1], ... in order; an empty dpar computes the value only.
// No state, no allocation, no argument check (zero widths are the caller's concern; debug assertions only).
#pragma once

#include <span>

namespace TSML_Profile_Functions {

// Back-to-back exponentials, par = alpha, beta. N = 0.5 alpha beta/(alpha + beta): the area is 0.5,
// kept as the module has always defined it (the derivatives below are those of this form).
float Back_To_Back_Exp_Profile(float x, std::span<const float> par);
void Back_To_Back_Exp_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});

// One-sided exponential alpha exp(-alpha x) for x >= 0, par = alpha.
float Exponential_Profile(float x, std::span<const float> par);
void Exponential_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});

// Gaussian of FWHM H, par = H.
float Gaussian_Profile(float x, std::span<const float> par);
void Gaussian_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});

// Rectangle of width H and height 1/H, par = H.
float Hat_Profile(float x, std::span<const float> par);
void Hat_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});

// Ikeda-Carpenter moderator pulse, par = alpha, beta, R. Evaluated in double (the pulse is a difference of
// nearly equal exponentials near x = 0), alpha = beta included; results rounded to float.
float Ikeda_Carpenter_Profile(float x, std::span<const float> par);
void Ikeda_Carpenter_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});

// Lorentzian of FWHM H, par = H.
float Lorentzian_Profile(float x, std::span<const float> par);
void Lorentzian_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});

// par[0] = H (full width at half maximum, the caller passes H > 0), par[1] = eta. No argument check.
float Pseudo_Voigt_Profile(float x, std::span<const float> par);
void Pseudo_Voigt_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});

// Split pseudo-Voigt: H1, eta1 for x < 0, H2, eta2 for x >= 0; par = H1, H2, eta1, eta2. Each side mixes the
// unit-area Gaussian and Lorentzian of its width as the pseudo-Voigt does (so eta means the same), the halves
// meet at one height at x = 0, and the whole has unit area: equal sides give the pseudo-Voigt.
float Split_Pseudo_Voigt_Profile(float x, std::span<const float> par);
void Split_Pseudo_Voigt_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});

// Thompson-Cox-Hastings pseudo-Voigt from the Gaussian and Lorentzian FWHMs, par = HG, HL.
float TCH_Pseudo_Voigt_Profile(float x, std::span<const float> par);
void TCH_Pseudo_Voigt_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar = {});

// The TCH rule alone: the pseudo-Voigt FWHM H and mixing eta (at least 1.0E-6) of HG and HL, for callers
// that build their own peaks (the pattern summation) and must not restate it.
void TCH_Width_And_Mixing(float HG, float HL, float& H, float& eta);

} // namespace TSML_Profile_Functions
