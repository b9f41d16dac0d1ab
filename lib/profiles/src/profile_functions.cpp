// The pseudo-Voigt: the Gaussian and Lorentzian of one FWHM mixed by eta, each of unit area.
#include "profiles/profile_functions.hpp"

#include <cmath>

namespace TSML_Profile_Functions {

float Pseudo_Voigt_Profile(float x, std::span<const float> par) {
    const float H = par[0], eta = par[1];
    const float x2 = x * x / (H * H);
    const float g = (0.93943727f / H) * std::exp(-2.7725887f * x2);
    const float l = (0.63661975f / H) / (1.0f + 4.0f * x2);
    return (1.0f - eta) * g + eta * l;
}

} // namespace TSML_Profile_Functions
