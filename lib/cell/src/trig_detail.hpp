// Degree trigonometry and the vector norm used inside the cell module: single-precision results
// formed in double, as the foundation's Cos_Deg, Sin_Deg, Acos_Deg and Euclidean_Norm define them.
#pragma once

#include <cmath>
#include <span>

namespace TSML_Cell_Detail {

inline constexpr double To_Rad = 0.017453292519943295;
inline constexpr double To_Deg = 57.29577951308232;

inline float Cos_Deg(float x) { return static_cast<float>(std::cos(static_cast<double>(x) * To_Rad)); }
inline float Sin_Deg(float x) { return static_cast<float>(std::sin(static_cast<double>(x) * To_Rad)); }
// 0 above 1 and 180 below -1, without an error.
inline float Acos_Deg(float x) {
    if (x > 1.0f) return 0.0f;
    if (x < -1.0f) return 180.0f;
    return static_cast<float>(std::acos(static_cast<double>(x)) * To_Deg);
}
inline float Atan_Deg(float x) { return static_cast<float>(std::atan(static_cast<double>(x)) * To_Deg); }

// Length of x; the sum is formed in double, so it neither underflows nor overflows for any float input.
inline float Euclidean_Norm(std::span<const float> x) {
    double s = 0.0;
    for (float v : x) s += static_cast<double>(v) * static_cast<double>(v);
    return static_cast<float>(std::sqrt(s));
}

} // namespace TSML_Cell_Detail
