// Single-precision 3x3 helpers shared by the setting changes: the library's fold into the cell, the
// real products of rotation matrices and vectors, and which way a setting matrix is read.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>

#include "symmetry/operator_texts.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Symmetry::real3 {

// std::trunc without the call to truncf: below 2^23 the conversion to an integer truncates alike, and
// from there on (infinities and NaN included) every float is its own whole part. Only a zero's sign
// can differ, and y - trunc_of(y) is the same for every y but -0.
inline float trunc_of(float y) { return std::fabs(y) < 8388608.0f ? float(static_cast<long long>(y)) : y; }

// Into the cell by adding 10 and taking away the integer part (coordinates below -10 stay negative).
// x + 10 is never -0.
inline float fold(float x) {
    const float y = x + 10.0f;
    return y - trunc_of(y);
}

// The library's Fold_To_Cell inline: NaN for a value that is not finite, the result in [0, 1).
inline float fold_to_cell(float v) {
    if (!std::isfinite(v)) return std::numeric_limits<float>::quiet_NaN();
    const float y = v + 10.0f;
    float f = y - trunc_of(y);
    if (f < 0.0f) f += 1.0f;
    if (f >= 1.0f) f = 0.0f;
    return f;
}
inline Vec3f fold(const Vec3f& v) { return {fold(v[0]), fold(v[1]), fold(v[2])}; }

inline Mat3f mul(const Mat3f& a, const Mat3f& b) {
    Mat3f c{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}
inline Vec3f mul(const Mat3f& a, const Vec3f& v) {
    Vec3f r{};
    for (std::size_t i = 0; i < 3; ++i) r[i] = a[i][0] * v[0] + a[i][1] * v[1] + a[i][2] * v[2];
    return r;
}
inline Mat3f real(const Rot3& r) {
    Mat3f m{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) m[i][j] = static_cast<float>(r[i][j]);
    return m;
}

// A setting matrix gives the new basis vectors by its columns when its convention starts with "it" or
// "IT", by its rows otherwise.
inline bool it_convention(std::optional<std::string_view> c) {
    if (!c) return false;
    const std::string_view two = c->substr(0, std::min<std::size_t>(2, c->size()));
    return two == "it" || two == "IT";
}

} // namespace TSML_Symmetry::real3
