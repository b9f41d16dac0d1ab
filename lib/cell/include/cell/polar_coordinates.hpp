// Cylindrical (rho, phi, z) and spherical (r, theta, phi) coordinates of a Cartesian 3-vector, in
// single and double precision. Angles are in radians unless the unit text starts with "D" or "d".
// Error state: nothing here resets an error state of the module.
#pragma once

#include <string_view>

#include "cell/vector3.hpp"

namespace TSML_Math3D {

// (rho cos phi, rho sin phi, z)
void Cylindrical_to_Vector(float rho, float phi, float z, Vec3& v, std::string_view unit = {});
void Cylindrical_to_Vector(double rho, double phi, double z, Vec3d& v, std::string_view unit = {});
// phi = 0 when both |x| and |y| are within Tolerance_3D.
void Vector_to_Cylindrical(const Vec3& v, float& rho, float& phi, float& z, std::string_view unit = {});
void Vector_to_Cylindrical(const Vec3d& v, double& rho, double& phi, double& z, std::string_view unit = {});
// (r cos phi sin theta, r sin phi sin theta, r cos theta)
void Spherical_to_Vector(float r, float theta, float phi, Vec3& v, std::string_view unit = {});
void Spherical_to_Vector(double r, double theta, double phi, Vec3d& v, std::string_view unit = {});
// theta from z, in [0, pi]; phi = 0 on the z axis (theta within Tolerance_3D of 0 or pi).
void Vector_to_Spherical(const Vec3& v, float& r, float& theta, float& phi, std::string_view unit = {});
void Vector_to_Spherical(const Vec3d& v, double& r, double& theta, double& phi, std::string_view unit = {});

} // namespace TSML_Math3D
