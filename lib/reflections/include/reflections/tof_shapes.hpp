// Peak shapes of neutron time-of-flight powder diffraction: back-to-back exponentials and the
// Ikeda-Carpenter moderator pulse convoluted with a Gaussian or pseudo-Voigt, unit area in the
// time offset, with analytic derivatives; and the special functions they use.
// Error state: Reset_Tof_Shapes_Error clears Err_Tof_Shapes; nothing else here resets it.
#pragma once

#include <complex>

#include "math/error_state.hpp"

namespace TSML_Tof_Shapes {

inline thread_local Tessera::Error_State Err_Tof_Shapes;
inline void Reset_Tof_Shapes_Error() { Err_Tof_Shapes.reset(); }

// When true the pseudo-Voigt shapes add the Lorentzian part and mix with eta; callers set it
// before every call, in the thread that calls (the overloads taking the switch as an argument
// leave it alone).
inline thread_local bool Tof_Lorentzian_Switch = false;

// Derivatives of a shape value; fields a shape does not fill keep their previous content.
struct Tof_Shape_Deriv {
    float d_alpha = 0;
    float d_beta = 0;
    float d_dt = 0;  // the derivative with respect to the peak position is its negative
    float d_sigma2 = 0;
    float d_fwhm = 0;
    float d_eta = 0;
    float d_kappa = 0;
};

// Complementary error function (ten-coefficient Chebyshev fit, fractional error below 1.2e-7)
// and its derivative -2/sqrt(pi) exp(-x^2).
float Erfc_Sp(float x);
double Erfc_Dp(double x);
float Erfc_Deriv_Sp(float x);
double Erfc_Deriv_Dp(double x);

// exp(z) E1(z); z = 0 gives 1e300.
std::complex<double> Exp_E1_Complex(std::complex<double> z);
// The same at two points in one call: f1, f2 as Exp_E1_Complex gives them at z1, z2.
void Exp_E1_Pair(std::complex<double> z1, std::complex<double> z2, std::complex<double>& f1,
                 std::complex<double>& f2);

// The shapes need alpha, beta and the width (sigma2 or H) positive, and for the moderator form
// kappa and f*d positive: otherwise Err_Tof_Shapes is set and the value is 0. They are not
// defined where alpha = beta, 0.95 alpha = beta or 1.05 alpha = beta (moderator form), which
// they do not test. deriv may be null (value only).
void Tof_B2B_Gaussian(float dt, float alpha, float beta, float sigma2, float& value, Tof_Shape_Deriv* deriv = nullptr);

void Tof_B2B_PseudoVoigt(float dt, float alpha, float beta, float H, float eta, float& value,
                         Tof_Shape_Deriv* deriv = nullptr);
void Tof_B2B_PseudoVoigt(float dt, float alpha, float beta, float H, float eta, float& value,
                         Tof_Shape_Deriv* deriv, bool lorentzian);

void Tof_Moderator_PseudoVoigt(float dt, float d, float alpha, float beta, float H, float eta, float kappa,
                               float f, float& value, Tof_Shape_Deriv* deriv = nullptr);
void Tof_Moderator_PseudoVoigt(float dt, float d, float alpha, float beta, float H, float eta, float kappa,
                               float f, float& value, Tof_Shape_Deriv* deriv, bool lorentzian);

} // namespace TSML_Tof_Shapes
