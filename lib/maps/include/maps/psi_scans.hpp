// Azimuthal rotation about the scattering vector: the reference vectors, the setting at an azimuth psi,
// the azimuth of a setting, psi scans tested against angle limits and flat-cone settings.
// No error state: statuses, 0 success.
#pragma once

#include <array>
#include <iostream>
#include <span>

#include "maps/diffractometer_frames.hpp"

namespace TSML_Diffractometer {

// u1 = UB.c* direction (UB.(0,1,0) when h lies along c*), u2 the laboratory vertical. Status -1 for h = 0.
void Psi_Reference_Vectors(const Vec3& h, const Mat3& ub, Vec3& u1, Vec3& u2, int& status);
// The setting (omega, chi, phi in and out) turned to azimuth psi about z. Status -1 leaves it unchanged.
void Psi_Rotate_Setting(const Vec3& h, const Vec3& z, float psi, const Mat3& ub, float& omega, float& chi, float& phi,
                        int& status);
void Psi_From_Setting(const Vec3& h, const Vec3& z, float omega, float chi, float phi, const Mat3& ub, float& psi,
                      int& status);

// Limits (min, max) of omega, chi and phi.
using Angle_Limits = std::array<std::array<float, 2>, 3>;
// n settings from psi1 to psi2 (n = 1: the one at psi1; n < 1: nothing). Each array holds at least n
// elements. A step whose angles cannot be found writes the geometry module's message as a line on msg and
// stays zero; a setting outside the limits is tried in its equivalent form (omega + 180, -chi, phi + 180).
void Psi_Scan_Settings(const Vec3& z, float beta, float psi1, float psi2, int n, const Angle_Limits& limits,
                       std::span<float> psi, std::span<float> omega, std::span<float> chi, std::span<float> phi,
                       std::span<bool> in_limits, Mat3* rotation = nullptr, std::ostream& msg = std::cout);

// The axis n (direct components; its sign changes when it points away from z) kept perpendicular to the
// scattered beam. Status 1/2 for a vector too short or beyond the sphere, -1 or -2 when no setting exists;
// all six angles 0 on failure.
void Flat_Cone_Angles(float wave, const Vec3& z, const Mat3& ub, Vec3& n, float& psi, float& chi, float& phi,
                      float& gamma, float& omega, float& nu, int& status);

} // namespace TSML_Diffractometer
