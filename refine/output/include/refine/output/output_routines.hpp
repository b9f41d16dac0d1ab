// Small stateless routines that several writers share: a closed-interval test, the two conversions of
// a moment given by modulus and angles into components along the cell axes, an affine map, the change
// to a local frame, and a replace-all on fixed-length texts. Each reads only its arguments.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace refine {

using Out_Vec3 = std::array<float, 3>;
using Out_Mat3 = std::array<std::array<float, 3>, 3>; // A[row][column]

// low <= x <= high, both bounds included; false when any of the three is not a number.
bool Value_In_Range(float x, float low, float high);

// A moment of modulus M, azimuth phi and polar angle theta (degrees) in a cell whose c axis is normal
// to the ab plane, gamma the angle between a and b: components along the unit vectors of a, b, c.
Out_Vec3 Spherical_To_Axes_Moment(float M, float phi, float theta, float gamma);

// m(i) = f(i) (A(i,1) x + A(i,2) y + A(i,3) z) with (x, y, z) the Cartesian moment of (M, phi, theta).
// With the phase's Orth_Cr_cel and its cell lengths as f, the components along the unit cell axes.
Out_Vec3 Spherical_Moment_To_Crystal(float M, float phi, float theta, const Out_Mat3& A, const Out_Vec3& f);

// w = A v + n t.
Out_Vec3 Rotate_And_Translate(const Out_Mat3& A, const Out_Vec3& v, const Out_Vec3& t, int n);

// v = A^T (v - o): the point along the columns of A about the origin o.
void To_Local_Frame(const Out_Mat3& A, const Out_Vec3& o, Out_Vec3& v);

// Every occurrence of search (taken with its trailing blanks) that begins within the non-blank part of
// text is replaced by replacement (whole length) in place of the first c characters of the occurrence,
// c the length of search without its trailing blanks; text keeps its length (cut or blank-padded).
// The scan goes left to right and resumes after each inserted replacement, so a replacement that holds
// the search text ends. An empty search changes nothing.
void Replace_All_Substrings(std::string& text, std::string_view search, std::string_view replacement);

} // namespace refine
