// Symmetric peak shapes of constant-wavelength powder diffraction (Gaussian, Lorentzian,
// pseudo-Voigt), unit area, parametrised by the FWHM, with their analytic derivatives.
// Error state: Reset_Peak_Shapes_Error clears Err_Peak_Shapes; nothing else here resets it.
#pragma once

#include <span>

#include "math/error_state.hpp"

namespace TSML_Peak_Shapes {

inline thread_local Tessera::Error_State Err_Peak_Shapes;
inline void Reset_Peak_Shapes_Error() { Err_Peak_Shapes.reset(); }

inline constexpr float cGauss = 0.93943727f;  // 2 sqrt(ln 2 / pi)
inline constexpr float cArg = 1.6651093f;     // 2 sqrt(ln 2)
inline constexpr float c8ln2 = 5.545178f;     // 8 ln 2
inline constexpr float cLor = 0.63661975f;    // 2 / pi
inline constexpr float c16pi = 5.092958f;     // 16 / pi
inline constexpr float cut = 6.0f;            // Gaussian cut-off in FWHM

// Outputs follow the inputs; position derivatives are taken with respect to x0. A FWHM H that
// is not positive sets Err_Peak_Shapes and gives zero outputs.
void Gaussian_Peak(float x, float x0, float H, float& dG_dx0, float& dG_dH, float& G);
void Lorentzian_Peak(float x, float x0, float H, float& dL_dx0, float& dL_dH, float& L);
// P = (1 - eta) G + eta L; dP_deta = L - G. eta is not restricted to [0, 1].
void PseudoVoigt_Peak(float x, float x0, float eta, float H, float& dP_dx0, float& dP_dH, float& dP_deta,
                      float& P);
// P alone, the same value to the bit; and at each abscissa of x into P (a window of points in one call).
float PseudoVoigt_Value(float x, float x0, float eta, float H);
void PseudoVoigt_Values(std::span<const float> x, float x0, float eta, float H, std::span<float> P);

} // namespace TSML_Peak_Shapes
