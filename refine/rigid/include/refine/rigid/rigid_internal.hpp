// Small 3-vector helpers and shared pieces of the rigid-group sources.
#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "refine/rigid/rigid_groups.hpp"

namespace refine::rigid_detail {

inline Vec3r add(const Vec3r& a, const Vec3r& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3r sub(const Vec3r& a, const Vec3r& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dot(const Vec3r& a, const Vec3r& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3r cross(const Vec3r& a, const Vec3r& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Vec3r mul(const Mat3r& m, const Vec3r& v) {
    return {dot(m[0], v), dot(m[1], v), dot(m[2], v)};
}
// m^T v
inline Vec3r mul_t(const Mat3r& m, const Vec3r& v) {
    return {m[0][0] * v[0] + m[1][0] * v[1] + m[2][0] * v[2], m[0][1] * v[0] + m[1][1] * v[1] + m[2][1] * v[2],
            m[0][2] * v[0] + m[1][2] * v[1] + m[2][2] * v[2]};
}
inline Mat3r mul(const Mat3r& a, const Mat3r& b) {
    Mat3r c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return c;
}

// The phase's crystal-to-Cartesian (true) or Cartesian-to-crystal matrix.
Mat3r phase_matrix(const Engine_State& st, int ph, bool to_cartesian);
// A, B, C and the derivatives of C from theta, phi, chi.
void orientation(Rigid_Group& g);
// (r sin t cos p, r sin t sin p, r cos t) of (r, t, p).
Vec3r local_vector(const Vec3r& sph);
Vec3r spherical(const Vec3r& v);
// dv/dq of the local vector by the three columns 9-11 of the kind (0 spherical, 1 Cartesian, 2 cylindrical).
std::array<Vec3r, 3> kind_jacobian(int kind, const Vec3r& columns);
Vec3r internal_from_columns(int kind, const Vec3r& columns);

// The fractional positions of the atoms f to f + n - 1 of a molecule of phase ph, built from their columns
// as the cycles build them; false, x untouched, for a molecule that cannot be built (the cycles then stop
// naming the fault).
bool Molecule_Positions(const Engine_State& st, int ph, int f, int n, std::vector<std::array<float, 3>>& x);
[[noreturn]] void stop(Engine_State& st, std::initializer_list<std::string> lines, const std::string& text);
std::string where(const Engine_State& st, int atom, int ph);
void both(Engine_State& st, const std::string& line);
void listing(const std::string& line);
// Groups (and molecules) of the phases before ph.
int group_offset(Engine_State& st, int ph, int* molecules);

} // namespace refine::rigid_detail
