// Normal-beam geometry (detector at horizontal angle gamma and elevation nu, sample on omega, possibly on
// chi and phi), conversions to and from bisecting angles, four-circle angles with a lifted detector, and
// the wavelength and detector angles of a reflection in Laue geometry.
// No error state: statuses, 0 success; those left "as the caller set it" on success say so.
#pragma once

#include <array>
#include <optional>

#include "maps/diffractometer_frames.hpp"

namespace TSML_Diffractometer {

void Lab_Zvec(float wave, float gamma, float nu, Vec3& z);
void Normal_Beam_Zvec(float wave, float gamma, float omega, float chi, float phi, Vec3& z); // phi-axis frame
void Normal_Beam_Zvec_Nu(float wave, float gamma, float omega, float nu, Vec3& z);          // omega-axis frame
void Normal_Beam_Zvec_Nu_Phi(float wave, float chi, float phi, float gamma, float omega, float nu, Vec3& z);

// z in the omega-axis frame. Status 1 (|z| <= 0.0001), 2 (beyond the sphere), -1 (vertical vector), -2 (no
// omega), 3 (a detector elevation beyond 90 degrees, or no gamma for that elevation: unreachable); the
// three angles 0 on every failure. gamma is not negative.
void Normal_Beam_Angles(float wave, const Vec3& z, float& gamma, float& omega, float& nu, int& status);
void Normal_Beam_Angles_Chi_Phi(float wave, const Vec3& z, float chi, float phi, float& gamma, float& omega, float& nu,
                                int& status);
// angles = (gamma, omega, nu, theta); side 0 becomes 1 (written back). Status 4 (|UB.h| < 1E-6), 1 (beyond
// the sphere), 2 (no elevation), 3 (no gamma).
void Normal_Beam_Angles_From_Hkl(float wave, const Mat3& ub, const Vec3& h, int& side, std::array<float, 4>& angles,
                                 int& status, const std::array<float, 3>* offsets = nullptr,
                                 std::optional<int> vertical_sense = std::nullopt);

// Status 1-3 when no normal-beam setting exists (gamma, omega, nu 0 then).
void Bisecting_To_Normal_Beam(float two_theta, float omega_in, float chi, float phi, float& gamma, float& omega,
                              float& nu, int& status);
void Normal_Beam_To_Bisecting(float gamma, float omega, float nu, float& two_theta, float& theta, float& chi,
                              float& phi);

// Status 1/2 for a vector too short or beyond the sphere, -2 with no gamma, -1 with nu at +-90 and theta
// not 45; chi, phi, gamma, omega 0 on every failure.
void Angles_Fixed_Nu(float wave, const Vec3& z, float nu, float& chi, float& phi, float& gamma, float& omega,
                     int& status);

// Status 1 when z cannot diffract with the beam along +y (all three 0); success leaves the status as the
// caller set it.
void Laue_Angles_From_Zvec(const Vec3& z, float& wave, float& gamma, float& nu, int& status);

} // namespace TSML_Diffractometer
