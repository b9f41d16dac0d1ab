// The pseudo-Voigt against its closed form and its unit area (values from numpy in double precision:
// (1-eta)*2*sqrt(ln2/pi)/H*exp(-4ln2 x^2/H^2) + eta*2/(pi H)/(1+4x^2/H^2)).
#include <gtest/gtest.h>

#include <cmath>

#include "profiles/profile_functions.hpp"

using TSML_Profile_Functions::Pseudo_Voigt_Profile;

TEST(Pseudo_Voigt_Profile, MatchesClosedForm) {
    struct Case { float x, H, eta; double expect; };
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, 0.9394372786996513},  // Gaussian peak 2 sqrt(ln2/pi)/H
        {0.0f, 1.0f, 1.0f, 0.6366197723675814},  // Lorentzian peak 2/(pi H)
        {0.5f, 1.0f, 0.0f, 0.46971863934982566}, // half maximum at x = H/2
        {0.5f, 1.0f, 1.0f, 0.3183098861837907},
        {0.3f, 0.4f, 0.3f, 0.49252388516798024},
    };
    for (const Case& c : cases) {
        const float par[2] = {c.H, c.eta};
        EXPECT_NEAR(Pseudo_Voigt_Profile(c.x, par), c.expect, 2e-6 * c.expect) << c.x << " " << c.H << " " << c.eta;
    }
}

TEST(Pseudo_Voigt_Profile, HasUnitAreaForTheGaussianPart) {
    const float par[2] = {0.2f, 0.0f};
    double sum = 0.0, dx = 0.001;
    for (int i = -2000; i <= 2000; ++i) sum += Pseudo_Voigt_Profile(static_cast<float>(i * dx), par) * dx;
    EXPECT_NEAR(sum, 1.0, 1e-5);
}
