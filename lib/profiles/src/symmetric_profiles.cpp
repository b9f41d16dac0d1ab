// The single-width symmetric shapes: Gaussian, Lorentzian and the hat.
#include <cassert>

#include "profile_kernels.hpp"
#include "profiles/profile_functions.hpp"

namespace TSML_Profile_Functions {

// The FWHM is par[0], and dividing by it means it must not be zero. Each value function has a _Der
// partner that shares its kernel or formula, so both give one value.
float Gaussian_Profile(float x, std::span<const float> par) {
    assert(!par.empty());
    return detail::gauss(x, par[0]);
}

void Gaussian_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
    assert(!par.empty());
    // An empty dpar asks for the value alone and skips the derivative terms; otherwise dpar needs
    // two entries, the slope in x first and then the one in H.
    if (dpar.empty()) { value = detail::gauss(x, par[0]); return; }
    assert(dpar.size() >= 2);
    const detail::Shape_Der d = detail::gauss_der(x, par[0]);
    value = d.v;
    dpar[0] = d.dx;
    dpar[1] = d.dH;
}

float Lorentzian_Profile(float x, std::span<const float> par) {
    assert(!par.empty());
    return detail::lorentz(x, par[0]);
}

void Lorentzian_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
    assert(!par.empty());
    if (dpar.empty()) { value = detail::lorentz(x, par[0]); return; }
    assert(dpar.size() >= 2);
    const detail::Shape_Der d = detail::lorentz_der(x, par[0]);
    value = d.v;
    dpar[0] = d.dx;
    dpar[1] = d.dH;
}

float Hat_Profile(float x, std::span<const float> par) {
    assert(!par.empty());
    const float H = par[0];
    return (x >= -0.5f * H && x <= 0.5f * H) ? 1.0f / H : 0.0f;
}

void Hat_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
    assert(!par.empty());
    const float H = par[0];
    const bool inside = x >= -0.5f * H && x <= 0.5f * H;
    // The value is set before the empty-dpar exit, so both paths share it. With H = 0.4 and x =
    // 0.1 it is 2.5, and dpar[1] becomes -1/0.16 = -6.25.
    value = inside ? 1.0f / H : 0.0f;
    if (dpar.empty()) return;
    assert(dpar.size() >= 2);
    // The jumps at the edges are not represented: the slope in x is zero there too.
    dpar[0] = 0.0f;
    dpar[1] = inside ? -1.0f / (H * H) : 0.0f;
}

} // namespace TSML_Profile_Functions
