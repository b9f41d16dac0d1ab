// The pseudo-Voigt: the Gaussian and Lorentzian of one FWHM mixed by eta, each of unit area.
#include "profiles/profile_functions.hpp"

#include <cassert>

#include "profile_kernels.hpp"

namespace TSML_Profile_Functions {

float Pseudo_Voigt_Profile(float x, std::span<const float> par) {
    assert(par.size() >= 2);
    const float H = par[0], eta = par[1];
    return (1.0f - eta) * detail::gauss(x, H) + eta * detail::lorentz(x, H);
}

void Pseudo_Voigt_Profile_Der(float x, std::span<const float> par, float& value, std::span<float> dpar) {
    assert(par.size() >= 2);
    if (dpar.empty()) { value = Pseudo_Voigt_Profile(x, par); return; }
    assert(dpar.size() >= 3);
    const detail::PV_Der d = detail::pseudo_voigt_der(x, par[0], par[1]);
    value = d.v;
    dpar[0] = d.dx;
    dpar[1] = d.dH;
    dpar[2] = d.deta;
}

} // namespace TSML_Profile_Functions
