// The Gaussian and Lorentzian of one FWHM with their derivatives, written once for every shape that mixes
// them (pseudo-Voigt, TCH); the value functions inline the same expressions.
#pragma once

#include <cmath>

namespace TSML_Profile_Functions::detail {

inline constexpr float Four_Ln2 = 2.7725887f;        // 4 ln 2
inline constexpr float Gauss_Norm = 0.93943727f;     // 2 sqrt(ln 2/pi)
inline constexpr float Lorentz_Norm = 0.63661975f;   // 2/pi

inline float gauss(float x, float H) {
    const float x2 = x * x / (H * H);
    return (Gauss_Norm / H) * std::exp(-Four_Ln2 * x2);
}

inline float lorentz(float x, float H) {
    const float x2 = x * x / (H * H);
    return (Lorentz_Norm / H) / (1.0f + 4.0f * x2);
}

struct Shape_Der { float v, dx, dH; };

inline Shape_Der gauss_der(float x, float H) {
    const float c = Four_Ln2 / (H * H);
    const float g = gauss(x, H);
    return {g, -2.0f * c * x * g, (2.0f * c * x * x - 1.0f) * g / H};
}

inline Shape_Der lorentz_der(float x, float H) {
    const float k = 4.0f / (H * H), b = Lorentz_Norm / H;
    const float l = lorentz(x, H);
    return {l, -2.0f * k * x * l * l / b, (2.0f * k * x * x * l / b - 1.0f) * l / H};
}

// The pseudo-Voigt and its derivatives by x, H and eta.
struct PV_Der { float v, dx, dH, deta, g, l; };

inline PV_Der pseudo_voigt_der(float x, float H, float eta) {
    const Shape_Der g = gauss_der(x, H), l = lorentz_der(x, H);
    const float e1 = 1.0f - eta;
    return {e1 * g.v + eta * l.v, e1 * g.dx + eta * l.dx, e1 * g.dH + eta * l.dH, l.v - g.v, g.v, l.v};
}

} // namespace TSML_Profile_Functions::detail
