// Extinction and absorption formulas of integrated data: the Becker-Coppens angular coefficients, the
// Lorentz-absorption-polarisation factor of powder peak clusters, the Becker-Coppens factor with its
// derivatives, and the per-reflection extinction correction of the cycle and the simulations with
// its one buffered warning.
#pragma once

#include <array>
#include <optional>

#include "refine/state/engine_state.hpp"

namespace refine {

float BC_Gauss_A(float c);
float BC_Gauss_B(float c);
float BC_Lorentz_A(float c);
float BC_Lorentz_B(float c);

// jtyp of the phase in the pattern, cos^2(2 theta) of the monochromator, polarisation constant k, muR,
// s2 = sin^2(theta) and cos(theta).
float Powder_LP_Absorption(int jtyp, float cos2m, float k, float mur, float s2, float cos_theta);

// The record (q0, lambda / sin 2theta, A, B) of one reflection.
struct BC_Record {
    float q0 = 0.0f, lambda_e = 0.0f, A = 0.0f, B = 0.0f;
};
struct BC_Result {
    float y = 1.0f, dy_dr = 0.0f, dy_dg = 0.0f;
};
// type 1 Gaussian mosaic, 2 Lorentzian, other: none. A zero r, g or lambda_e gives y = 1 and no
// derivatives rather than a division by zero.
BC_Result Becker_Coppens_Extinction(float F2, const BC_Record& rec, float r, float g, int type);

// The correction CORR(j, n) of reflection slot j of phase ph in pattern n, for scattering vector hvec,
// stl2 = (sin theta / lambda)^2 and the wavelength lambda; the derivatives of the refined Ext1..Ext6
// are written (not added) into DERIV. FF(j, n) must hold the kernel value.
void Extinction_Correction(Engine_State& st, int n, int j, int ph, const std::array<float, 3>& hvec, float stl2,
                           float lambda);

// Writes the pending extinction warning through the message interface (once per calculation pass).
void Write_Extinction_Warning(Engine_State& st);

} // namespace refine
