// The correction of one Laue observation: the Lorentz-type factor, the extinction of the phase, the
// incident flux at the spot's wavelength (none, Chebyshev, a fixed histogram file or a histogram of
// the control file) and the detector efficiency, with the logarithmic derivatives of the refined
// correction parameters; and the flux models on their own.
#pragma once

#include <array>
#include <span>

#include "refine/state/engine_state.hpp"

namespace refine {

// Delta T_j(lambda) = T_j(x(lambda)) - T_j(x(Lambda_norm)) of pattern p, x on [Lambda_min, Lambda_max].
float Chebyshev_Delta(const Engine_State& st, int p, float lambda, int j);

// f = exp(-sum c_j dT_j) and dflux_j = -f dT_j (dflux optional, n entries); f = 1 for n < 1.
float Chebyshev_Flux(const Engine_State& st, int p, float lambda, std::span<const float> c,
                     std::span<float> dflux = {});
// S = sum c_j dT_j; dT receives the terms when given; 0 for n < 1.
float Chebyshev_Sum(const Engine_State& st, int p, float lambda, std::span<const float> c, std::span<float> dT = {});

// The control-file histogram of pattern p at lambda: the flux, the parameter numbers of the two
// bracketing fluxes (0 when fixed) with the weights of their derivatives (their multipliers in them); ok
// false (flux 1) outside.
struct Histogram_Flux_Value {
    float flux = 1.0f;
    int lower = 0, upper = 0;
    float lower_weight = 0.0f, upper_weight = 0.0f;
    bool ok = false;
};
Histogram_Flux_Value Histogram_Flux(const Engine_State& st, int p, float lambda);

// Sets CORR(i, p) of observation i of phase ph (hkl its real indices, s = sin(theta)/lambda of the
// reflection, lambda the spot's, F2 its squared structure factor), writes the logarithmic derivatives
// of the refined extinction, flux and efficiency parameters into DERIV and entry v (1-based) of the
// correction lists.
void Incident_Profile_Interpolate(Engine_State& st, int p, int i, int ph, const std::array<float, 3>& hkl, float s,
                                  float lambda, float F2, int v);

} // namespace refine
