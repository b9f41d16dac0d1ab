// The foundation's degree trigonometry and vector norm, gathered under one short name for the
// cell module's sources.
#pragma once

#include <span>

#include "math/trigonometry.hpp"
#include "math/vector_matrix.hpp"

namespace TSML_Cell_Detail {

inline constexpr double To_Rad = TSML_Maths::Deg_To_Rad;
inline constexpr double To_Deg = TSML_Maths::Rad_To_Deg;

inline float Cos_Deg(float x) { return TSML_Maths::Cos_Deg(x); }
inline float Sin_Deg(float x) { return TSML_Maths::Sin_Deg(x); }
inline float Acos_Deg(float x) { return TSML_Maths::Acos_Deg(x); }
inline float Atan_Deg(float x) { return TSML_Maths::Atan_Deg(x); }
inline float Euclidean_Norm(std::span<const float> x) {
    return TSML_Maths::Euclidean_Norm(static_cast<int>(x.size()), x);
}

} // namespace TSML_Cell_Detail
