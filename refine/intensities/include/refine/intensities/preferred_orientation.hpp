// The intensity corrections of one powder reflection of one phase in one pattern: preferred
// orientation (exponential, March-Dollase, multi-axial March-Dollase and its Wright integration), the
// overall displacement factor and the corrections of the pattern kind (time of flight: absorption by
// wavelength and Sabine extinction; constant wavelength: microabsorption and the second wavelength's
// weight). Each routine multiplies the intensity by the factor, leaves the factor in CORR(n, pattern)
// and, with derivatives, scales the reflection's derivative vector by it and adds the terms of the
// correction parameters at their parameter numbers.
#pragma once

#include <array>
#include <span>

#include "refine/intensities/microstructure_models.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

using Po_Vec3 = std::array<float, 3>;

// Every routine takes the same tail:
//   q = 1/d^2, s2 = (sin theta / lambda)^2, hkl the (real) indices, m the metric coefficients of the
//   phase in the pattern (1/d^2 = A h^2 + B k^2 + C l^2 + D kl + E hl + F hk);
//   intensity is multiplied in place;
//   derivatives != 0 (and MAXS > 0) asks for derivatives;
//   deriv is the reflection's derivative vector with deriv[1..MAXS] (element 0 unused); nullptr
//   stands for st.Dyn.DERIV.
// A model the routine does not offer is a fatal stop (Fatal_Stop) through Stop_Warning_Message.

// Energy-dispersive patterns: models 0 and 1 on h alone, and Bov.
void Pref_Orient_Factor(Engine_State& st, int pattern, int n, int phase, float q, float s2, const Po_Vec3& hkl,
                        const Metric_Coefficients& m, float& intensity, int derivatives, float* deriv = nullptr);

// Time-of-flight patterns: models 0 to 2 over the images of h, Bov, absorption (Iabscor 1 to 4, the
// reflection's wavelength from its d-spacing REFS(n, 4) and the bank's 2 sin theta) and extinction
// (from FF(n), the cell volume of the phase in the pattern).
void Pref_Orient_TOF(Engine_State& st, int pattern, int n, int phase, float q, float s2, const Po_Vec3& hkl,
                     const Metric_Coefficients& m, float& intensity, int derivatives, float* deriv = nullptr);

// Constant-wavelength patterns: models 0 to 3, Bov, microabsorption and the intensity weight of
// wavelength w (1 or 2). sin2_theta is sin^2 theta of the reflection at that wavelength, whoever calls:
// the microabsorption term takes Tau / sin theta and the Wright integration sin^2 theta.
void Pref_Orient_CW(Engine_State& st, int pattern, int w, int n, int phase, float q, float s2, const Po_Vec3& hkl,
                    const Metric_Coefficients& m, float sin2_theta, float& intensity, int derivatives,
                    float* deriv = nullptr);

// The factor of entry n of the set-up (CORR(n, pattern), no derivatives) by the pattern's kind, from
// its code, propagation vector and the phase's metric; x is sin^2 theta (constant wavelength).
void Pref_Orient_Entry(Engine_State& st, int pattern, int n, int phase, float x);

// The pieces, for callers that need a factor without touching the state.

// Squared cosine of the angle between reflection h (1/d^2 = q) and axis p (squared length pn).
float Pref_Cos2(const Metric_Coefficients& m, const Po_Vec3& h, float q, const Po_Vec3& p, float pn);

// Absorption factor of a time-of-flight reflection of wavelength lambda in a bank at sin theta, and the
// derivatives of its logarithm by ABSCOR1 (e_a) and ABSCOR2 (g_a).
struct Tof_Absorption {
    float A = 1, e_a = 0, g_a = 0;
};
Tof_Absorption Tof_Absorption_Factor(int iabscor, float abscor1, float abscor2, float lambda, float sin_theta);

// Sabine extinction factor for Y = FF (lambda/V)^2, ext the Extinc parameter and sb = sin^2 theta_bank;
// v_x is the derivative of ln E_x by ext.
struct Tof_Extinction {
    float E = 1, v_x = 0;
};
Tof_Extinction Tof_Extinction_Factor(float Y, float ext, float sb);

} // namespace refine
