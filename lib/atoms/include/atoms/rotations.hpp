// Rotation matrices: about the Cartesian axes, z-y-z Euler and x-y-z products, the rotation that turns
// one vector onto another, axis and angle of a rotation, and the orthonormal frame of three points.
// Angles are radians unless a code starting with "D" or "d" says degrees.
// Error state: sets Err_Geometry on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <array>
#include <string_view>

#include "atoms/geometry_points.hpp"

namespace TSML_Geometry {

Mat3 Matrix_Rot_X(float t, std::string_view code = {});
Mat3 Matrix_Rot_Y(float t, std::string_view code = {});
Mat3 Matrix_Rot_Z(float t, std::string_view code = {});

// Rz(a1) Ry(a2) Rz(a3).
Mat3 Matrix_Rot_Euler(float a1, float a2, float a3, std::string_view code = {});

// Rx(a1) Ry(a2) Rz(a3), angles always in degrees.
Mat3 Matrix_Rot_XYZ(float a1, float a2, float a3);

// R turns u onto the direction of v; parallel vectors give I (or -I when opposed) with axis 0 and
// angle 0. The axis (u x v, not normalised) and the angle (degrees) are written when asked for.
void Rotation_Between_Vectors(const Vec3& u, const Vec3& v, Mat3& r, Vec3* axis = nullptr, float* angle = nullptr);

// Angle in [0, 180] degrees and an unnormalised axis; the pair describes the transpose of m
// (Matrix_Rot_Z of 30 degrees gives axis (0, 0, -1)).
void Rotation_Axis_And_Angle(const Mat3& m, Vec3& axis, float& angle);

// Frame with origin p3: z towards p1, y normal to the plane of the three points; a turns the
// coordinates into Cartesian ones. phi, theta, chi by Get_PhiTheChi of the frame. Coincident or
// collinear points give the identity frame, angles 0 and an Err_Geometry message.
void Orientation_From_Points(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Mat3& a, float& phi,
                             float& theta, float& chi, Mat3* frame = nullptr, std::string_view code = {});

} // namespace TSML_Geometry
