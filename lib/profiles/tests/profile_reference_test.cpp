// Every shape's value and partial derivatives against mpmath at 30 digits (rows printed by
// tools/profiles/profile_reference.py: the shapes' closed forms, derivatives by mpmath.diff), the areas by
// quadrature, and the stated edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "profiles/profile_functions.hpp"

namespace {

using namespace TSML_Profile_Functions;

using Value_Fn = float (*)(float, std::span<const float>);
using Der_Fn = void (*)(float, std::span<const float>, float&, std::span<float>);

struct Shape { std::string name; Value_Fn value; Der_Fn der; std::size_t n_par; };

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> s = {
        {"Gaussian", Gaussian_Profile, Gaussian_Profile_Der, 1},
        {"Lorentzian", Lorentzian_Profile, Lorentzian_Profile_Der, 1},
        {"Pseudo_Voigt", Pseudo_Voigt_Profile, Pseudo_Voigt_Profile_Der, 2},
        {"Hat", Hat_Profile, Hat_Profile_Der, 1},
        {"Exponential", Exponential_Profile, Exponential_Profile_Der, 1},
        {"Back_To_Back_Exp", Back_To_Back_Exp_Profile, Back_To_Back_Exp_Profile_Der, 2},
        {"Ikeda_Carpenter", Ikeda_Carpenter_Profile, Ikeda_Carpenter_Profile_Der, 3},
        {"Split_Pseudo_Voigt", Split_Pseudo_Voigt_Profile, Split_Pseudo_Voigt_Profile_Der, 4},
        {"TCH_Pseudo_Voigt", TCH_Pseudo_Voigt_Profile, TCH_Pseudo_Voigt_Profile_Der, 2},
    };
    return s;
}

const Shape& shape(const std::string& name) {
    for (const Shape& s : shapes())
        if (s.name == name) return s;
    throw std::runtime_error("no shape " + name);
}

struct Reference { const char* shape; float x; std::vector<float> par; std::vector<double> expect; };

// value, then d/dx, d/dpar[0], ...
const Reference References[] = {
    {"Gaussian", 0.0f, {1.0f}, {0.9394372787, -2.50820923436e-34, -0.9394372787}},
    {"Gaussian", 0.3f, {0.7f}, {0.806500897555, -2.73807586903, 0.0213169473608}},
    {"Gaussian", -1.1f, {0.9f}, {0.0165912132648, 0.12493993053, 0.134269678132}},
    {"Lorentzian", 0.0f, {1.0f}, {0.636619772368, -2.45217029625e-34, -0.636619772368}},
    {"Lorentzian", 0.3f, {0.7f}, {0.524275106656, -1.4803061835, -0.114547502295}},
    {"Lorentzian", -2.5f, {0.9f}, {0.0221990621903, 0.0172019079351, 0.0231174529417}},
    {"Pseudo_Voigt", 0.2f, {0.5f, 0.3f}, {1.07689836565, -4.65296944668, -0.292608952631, -0.429332556561}},
    {"Pseudo_Voigt", -0.9f, {1.2f, 0.8f}, {0.163504064589, 0.314981708517, 0.0999828942301, -0.00134112760102}},
    {"Hat", 0.1f, {0.4f}, {2.5, 0.0, -6.25}},
    {"Hat", 0.3f, {0.4f}, {0, 0.0, 0.0}},
    {"Exponential", 0.0f, {2.0f}, {2.0, -4.0, 1.0}},
    {"Exponential", 0.4f, {3.0f}, {0.903582635737, -2.71074790721, -0.0602388423824}},
    {"Exponential", -0.1f, {3.0f}, {0, 0.0, 0.0}},
    {"Back_To_Back_Exp", 0.0f, {2.0f, 0.5f}, {0.2, -0.1, 0.02, 0.32}},
    {"Back_To_Back_Exp", -0.3f, {2.0f, 0.5f}, {0.109762327219, 0.219524654438, -0.0219524654438, 0.17561972355}},
    {"Back_To_Back_Exp", 0.7f, {2.0f, 0.5f}, {0.140937617944, -0.0704688089719, 0.0140937617944, 0.126843856149}},
    {"Ikeda_Carpenter", 0.5f, {3.0f, 1.0f, 0.4f}, {0.517590674412, 0.68731219039, 0.268349666145, 0.0561977711721, -0.588684040223}},
    {"Ikeda_Carpenter", 2.0f, {1.5f, 0.3f, 0.7f}, {0.197676738867, -0.0088936149377, 0.0691929863079, 0.2536667651, -0.197694246594}},
    {"Ikeda_Carpenter", -0.2f, {3.0f, 1.0f, 0.4f}, {0.0, 0.0, 0.0, 0.0, 0.0}},
    {"Split_Pseudo_Voigt", -0.2f, {0.5f, 0.8f, 0.3f, 0.6f}, {0.742457014529, 3.17897605461, 0.741227373375, -0.596594362868, -0.147920117341, -0.176616838397}},
    {"Split_Pseudo_Voigt", 0.35f, {0.5f, 0.8f, 0.3f, 0.6f}, {0.675480660942, -1.8270301654, -0.482519493397, 0.256549554556, -0.100427749014, -0.186320860449}},
    {"TCH_Pseudo_Voigt", 0.1f, {0.3f, 0.2f}, {1.53764059654, -5.22446623945, -1.57150569278, -2.71871132379}},
    {"TCH_Pseudo_Voigt", -0.4f, {0.2f, 0.5f}, {0.381480674313, 1.40346438552, 0.242405824961, 0.262847829805}},
};

TEST(Profile_Functions, ValuesAndDerivativesMatchMpmath) {
    for (const Reference& r : References) {
        const Shape& s = shape(r.shape);
        ASSERT_EQ(r.par.size(), s.n_par) << r.shape;
        const double scale = std::max(std::fabs(r.expect[0]), 0.1);
        EXPECT_NEAR(s.value(r.x, r.par), r.expect[0], 2e-6 * scale) << r.shape << " x=" << r.x;
        float v = -1.0f;
        std::vector<float> d(r.par.size() + 1, -99.0f);
        s.der(r.x, r.par, v, d);
        EXPECT_NEAR(v, r.expect[0], 2e-6 * scale) << r.shape << " x=" << r.x;
        for (std::size_t i = 0; i < d.size(); ++i) {
            const double e = r.expect[i + 1];
            EXPECT_NEAR(d[i], e, 1e-3 * std::max(std::fabs(e), 1e-2 * scale)) << r.shape << " x=" << r.x << " d" << i;
        }
        // an empty dpar gives the value alone
        float v_only = -1.0f;
        s.der(r.x, r.par, v_only, {});
        EXPECT_FLOAT_EQ(v_only, v) << r.shape;
    }
}

// Central differences of our own single-precision value functions, over a spread of x on both sides.
TEST(Profile_Functions, DerivativesEqualCentralDifferences) {
    struct Case { const char* shape; std::vector<float> par; };
    const Case cases[] = {
        {"Gaussian", {0.8f}}, {"Lorentzian", {0.6f}}, {"Pseudo_Voigt", {0.7f, 0.4f}},
        {"Exponential", {2.5f}}, {"Back_To_Back_Exp", {3.0f, 0.8f}}, {"Ikeda_Carpenter", {2.5f, 0.6f, 0.3f}},
        {"Split_Pseudo_Voigt", {0.4f, 0.9f, 0.2f, 0.7f}}, {"TCH_Pseudo_Voigt", {0.35f, 0.25f}},
    };
    const float xs[] = {-1.3f, -0.45f, -0.07f, 0.11f, 0.6f, 1.7f};
    for (const Case& c : cases) {
        const Shape& s = shape(c.shape);
        for (float x : xs) {
            if ((s.name == "Exponential" || s.name == "Ikeda_Carpenter") && x < 0.0f) continue;
            float v = 0.0f;
            std::vector<float> d(c.par.size() + 1);
            s.der(x, c.par, v, d);
            const double scale = std::max<double>(v, 1e-2);
            for (std::size_t i = 0; i < d.size(); ++i) {
                auto at = [&](double delta) {
                    std::vector<float> p = c.par;
                    float xx = x;
                    if (i == 0) xx = static_cast<float>(x + delta);
                    else p[i - 1] = static_cast<float>(p[i - 1] + delta);
                    return static_cast<double>(s.value(xx, p));
                };
                const double h = 2e-3;
                const double fd = (at(h) - at(-h)) / (2 * h);
                EXPECT_NEAR(d[i], fd, 1e-3 * std::max(std::fabs(fd), scale) + 2e-3 * scale)
                    << c.shape << " x=" << x << " d" << i;
            }
        }
    }
}

// Area over the real line by Simpson's rule in t, x = w tan t, so the Lorentzian tails count too.
double area(const Shape& s, std::span<const float> par, double w) {
    const int n = 400000;
    const double a = -M_PI / 2 + 1e-9, b = M_PI / 2 - 1e-9, h = (b - a) / n;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double t = a + i * h, c = std::cos(t);
        const double f = s.value(static_cast<float>(w * std::tan(t)), par) * w / (c * c);
        sum += f * (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2));
    }
    return sum * h / 3;
}

TEST(Profile_Functions, AreasAreOneAndHalfForBackToBack) {
    struct Case { const char* shape; std::vector<float> par; double expect; };
    const Case cases[] = {
        {"Gaussian", {0.3f}, 1.0}, {"Lorentzian", {0.3f}, 1.0}, {"Pseudo_Voigt", {0.5f, 0.6f}, 1.0},
        {"Hat", {0.8f}, 1.0}, {"Exponential", {1.7f}, 1.0}, {"Back_To_Back_Exp", {2.0f, 0.5f}, 0.5},
        {"Ikeda_Carpenter", {3.0f, 1.0f, 0.4f}, 1.0}, {"Split_Pseudo_Voigt", {0.4f, 0.9f, 0.2f, 0.7f}, 1.0},
        {"TCH_Pseudo_Voigt", {0.3f, 0.2f}, 1.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(area(shape(c.shape), c.par, 1.0), c.expect, 1e-4) << c.shape;
}

TEST(Profile_Functions, PeakHeightsAtZero) {
    const float H = 0.5f, alpha = 2.0f, beta = 0.5f;
    const float h[1] = {H}, ab[2] = {alpha, beta}, a[1] = {alpha};
    EXPECT_FLOAT_EQ(Gaussian_Profile(0.0f, h), 0.93943727f / H);
    EXPECT_FLOAT_EQ(Lorentzian_Profile(0.0f, h), 0.63661975f / H);
    EXPECT_FLOAT_EQ(Hat_Profile(0.0f, h), 1.0f / H);
    EXPECT_FLOAT_EQ(Hat_Profile(0.25f, h), 1.0f / H);  // the edges belong to the hat
    EXPECT_FLOAT_EQ(Hat_Profile(0.2501f, h), 0.0f);
    EXPECT_FLOAT_EQ(Exponential_Profile(0.0f, a), alpha);
    EXPECT_FLOAT_EQ(Back_To_Back_Exp_Profile(0.0f, ab), 0.5f * alpha * beta / (alpha + beta));
}

// With equal sides the split form is a pseudo-Voigt, but of another mixing: its Gaussian and Lorentzian
// have unit height before the one common area, so eta' = eta al/((1 - eta) ag + eta al), with the
// half-line areas ag = sqrt(pi/(4 ln 2))/2 and al = pi/4 per unit H.
TEST(Profile_Functions, SplitWithEqualSidesIsAPseudoVoigt) {
    const double ag = 0.5322335097, al = M_PI / 4;
    for (float eta : {0.0f, 0.35f, 1.0f}) {
        const float split[4] = {0.6f, 0.6f, eta, eta};
        const float pv[2] = {0.6f, static_cast<float>(eta * al / ((1 - eta) * ag + eta * al))};
        for (float x : {-0.9f, -0.2f, 0.0f, 0.3f, 1.4f})
            EXPECT_NEAR(Split_Pseudo_Voigt_Profile(x, split), Pseudo_Voigt_Profile(x, pv), 2e-6f * Pseudo_Voigt_Profile(0, pv))
                << eta << " " << x;
    }
}

// H and eta of the TCH rule against the same formulas in mpmath (tools/profiles/profile_reference.py).
TEST(Profile_Functions, TchWidthAndMixing) {
    struct Case { float HG, HL; double H, eta; };
    const Case cases[] = {
    {0.3f, 0.0f, 0.3, 1.0e-6},
    {0.3f, 0.2f, 0.419503626787, 0.554843274628},
    {0.2f, 0.5f, 0.573278117496, 0.902175072526},
    {0.0f, 0.4f, 0.4, 1.0},
    {0.05f, 1.0f, 1.00306530424, 0.99772158452},
    };
    for (const Case& c : cases) {
        float H = 0.0f, eta = 0.0f;
        TCH_Width_And_Mixing(c.HG, c.HL, H, eta);
        EXPECT_NEAR(H, c.H, 2e-6 * c.H) << c.HG << " " << c.HL;
        EXPECT_NEAR(eta, c.eta, 2e-6) << c.HG << " " << c.HL;
    }
    // HL = 0: H = HG and the floor of eta; the profile is then the Gaussian within the floor
    const float tch[2] = {0.3f, 0.0f}, g[1] = {0.3f};
    EXPECT_NEAR(TCH_Pseudo_Voigt_Profile(0.1f, tch), Gaussian_Profile(0.1f, g), 1e-5f);
}

} // namespace
