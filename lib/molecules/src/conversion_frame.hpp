// What every molecule conversion shares: the output that aliases the molecule is treated as absent,
// a failure sets the module's error state, and the result goes in place or into the output.
#pragma once

#include <cmath>
#include <string_view>
#include <utility>

#include "molecules/molecule_records.hpp"

namespace TSML_Molecules::detail {

inline Molecule_Type* Begin_Output(Molecule_Type& molecule, Molecule_Type* output) {
    if (output == &molecule) return nullptr;
    if (output) Empty_Molecule(*output);
    return output;
}

// Also used when a chained step failed: the flag is already set, only the text changes.
inline bool Fail(std::string_view message) {
    Err_Molecule.set(message);
    return false;
}

inline void Deliver(Molecule_Type& molecule, Molecule_Type* output, Molecule_Type& work) {
    if (output)
        *output = std::move(work);
    else
        molecule = std::move(work);
}

inline float Length(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
inline Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline float Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 Scale(const Vec3& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline Vec3 Mat_Vec(const Mat3& m, const Vec3& v) {
    Vec3 r{};
    for (int j = 0; j < 3; ++j) r[j] = m[j][0] * v[0] + m[j][1] * v[1] + m[j][2] * v[2];
    return r;
}
inline Vec3 MatT_Vec(const Mat3& m, const Vec3& v) {
    Vec3 r{};
    for (int j = 0; j < 3; ++j) r[j] = m[0][j] * v[0] + m[1][j] * v[1] + m[2][j] * v[2];
    return r;
}

// Lengths below this are treated as coincident points in the frame constructions.
inline constexpr float Degenerate_Length = 1.0e-6f;

} // namespace TSML_Molecules::detail

namespace TSML_Molecules::detail {
// The frame step of Fix_Orient_Cartesian on a working record, without resetting the error state.
bool Fix_Orient_Core(Molecule_Type& w, int origin, int x_axis, int xy_plane, Mat3* axes);
} // namespace TSML_Molecules::detail
