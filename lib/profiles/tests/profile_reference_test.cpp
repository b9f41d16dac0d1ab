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

// One table row pairs a shape's value function with its derivative function, so the tests can run
// the same checks on each shape by name. n_par counts the parameters without x; the derivative
// function fills n_par + 1 entries, because the slope in x comes first.
struct Shape { std::string name; Value_Fn value; Der_Fn der; std::size_t n_par; };

// Built on the first call and kept until the program ends, so the references that shape() hands
// out stay valid.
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

// A linear search by exact name. An unknown name throws, so a misspelt row cannot be skipped
// unnoticed.
const Shape& shape(const std::string& name) {
    for (const Shape& s : shapes())
        if (s.name == name) return s;
    throw std::runtime_error("no shape " + name);
}

// expect must hold par.size() + 2 numbers: the value, the slope in x and one slope per parameter.
// The loops index it by the size of par and do not check its length.
struct Reference { const char* shape; float x; std::vector<float> par; std::vector<double> expect; };

// value, then d/dx, d/dpar[0], ...
const Reference References[] = {
    {"Gaussian", 0.0f, {1.0f}, {0.9394372787, -2.50820923436e-34, -0.9394372787}},
    {"Gaussian", 0.3f, {0.7f}, {0.806500864661, -2.73807595941, 0.0213170800805}},
    {"Gaussian", -1.1f, {0.9f}, {0.0165912070847, 0.124939893319, 0.134269646385}},
    {"Lorentzian", 0.0f, {1.0f}, {0.636619772368, -2.45217029625e-34, -0.636619772368}},
    {"Lorentzian", 0.3f, {0.7f}, {0.524275090375, -1.48030617559, -0.114547459167}},
    {"Lorentzian", -2.5f, {0.9f}, {0.0221990616391, 0.0172019075366, 0.0231174530596}},
    {"Pseudo_Voigt", 0.2f, {0.5f, 0.3f}, {1.07689834667, -4.65296941773, -0.292608898507, -0.42933254965}},
    {"Pseudo_Voigt", -0.9f, {1.2f, 0.8f}, {0.16350407685, 0.314981719229, 0.0999828818155, -0.00134114657641}},
    {"Hat", 0.1f, {0.4f}, {2.49999996275, 0.0, -6.24999981374}},
    {"Hat", 0.3f, {0.4f}, {0, 0.0, 0.0}},
    {"Exponential", 0.0f, {2.0f}, {2.0, -4.0, 1.0}},
    {"Exponential", 0.4f, {3.0f}, {0.903582619579, -2.71074785874, -0.0602388466911}},
    {"Exponential", -0.1f, {3.0f}, {0, 0.0, 0.0}},
    {"Back_To_Back_Exp", 0.0f, {2.0f, 0.5f}, {0.2, -0.1, 0.02, 0.32}},
    {"Back_To_Back_Exp", -0.3f, {2.0f, 0.5f}, {0.109762324602, 0.219524649204, -0.0219524662288, 0.175619719363}},
    {"Back_To_Back_Exp", 0.7f, {2.0f, 0.5f}, {0.140937618784, -0.0704688093919, 0.0140937618784, 0.126843858586}},
    {"Ikeda_Carpenter", 0.5f, {3.0f, 1.0f, 0.4f}, {0.517590670903, 0.68731218941, 0.268349664533, 0.0561977720095, -0.588684040223}},
    {"Ikeda_Carpenter", 2.0f, {1.5f, 0.3f, 0.7f}, {0.197676744248, -0.00889361690529, 0.0691929870545, 0.253666756105, -0.197694242274}},
    {"Ikeda_Carpenter", -0.2f, {3.0f, 1.0f, 0.4f}, {0.0, 0.0, 0.0, 0.0, 0.0}},
    {"Ikeda_Carpenter", 0.001f, {3.0f, 1.0f, 0.4f}, {8.07753260539e-6, 0.0161326282496, 8.06945552141e-6, 1.79505702617e-9, -1.34550732009e-5}},
    {"Ikeda_Carpenter", 0.01f, {2.5f, 0.6f, 0.3f}, {0.000533831931906, 0.105477963395, 0.000635261150756, 7.64442290293e-7, -0.000760429647217}},
    {"Ikeda_Carpenter", 0.06f, {2.5f, 0.6f, 0.3f}, {0.0170348753826, 0.52678014238, 0.019421126504, 0.000148111592459, -0.0239084505611}},
    {"Ikeda_Carpenter", 0.03f, {40.0f, 2.0f, 0.9f}, {1.08051693181, 38.3194743011, 0.050520452622, 0.104641515136, -8.43764046368}},
    {"Ikeda_Carpenter", 0.2f, {2.0f, 1.9f, 1.0f}, {0.013653351684, 0.177835928422, 0.01843407616, 0.0065012556492, -0.0935978582388}},
    {"Split_Pseudo_Voigt", -0.2f, {0.5f, 0.8f, 0.3f, 0.6f}, {0.77146636356, 3.33328527021, 0.780652540209, -0.618919452889, -0.130876789052, -0.197870482468}},
    {"Split_Pseudo_Voigt", 0.35f, {0.5f, 0.8f, 0.3f, 0.6f}, {0.701769403023, -1.93560111966, -0.502732213383, 0.283821350786, -0.0896992377074, -0.207635659774}},
    {"TCH_Pseudo_Voigt", 0.1f, {0.3f, 0.2f}, {1.53764056192, -5.2244658777, -1.57150566118, -2.71871120586}},
    {"TCH_Pseudo_Voigt", -0.4f, {0.2f, 0.5f}, {0.38148066667, 1.40346435306, 0.242405823687, 0.262847834918}},
};

TEST(Profile_Functions, ValuesAndDerivativesMatchMpmath) {
    for (const Reference& r : References) {
        const Shape& s = shape(r.shape);
        // This stops the test at once on a mismatch, since the derivative buffer and the index
        // into expect below are both sized from par.
        ASSERT_EQ(r.par.size(), s.n_par) << r.shape;
        // The floor of 0.1 turns the relative tolerance into an absolute one for small or zero
        // values. The Gaussian at x = -1.1 is 0.0166, so it is held to 2e-6 * 0.1 = 2e-7, and the
        // zero rows can be compared at all.
        const double scale = std::max(std::fabs(r.expect[0]), 0.1);
        EXPECT_NEAR(s.value(r.x, r.par), r.expect[0], 2e-6 * scale) << r.shape << " x=" << r.x;
        // The starting values -1 and -99 match no expected number, so an output that the function
        // leaves unwritten fails the comparison.
        float v = -1.0f;
        std::vector<float> d(r.par.size() + 1, -99.0f);
        s.der(r.x, r.par, v, d);
        EXPECT_NEAR(v, r.expect[0], 2e-6 * scale) << r.shape << " x=" << r.x;
        for (std::size_t i = 0; i < d.size(); ++i) {
            const double e = r.expect[i + 1];
            // Relative to 1e-3, but never tighter than 1e-5 of scale, because a slope can vanish
            // by symmetry. For the Gaussian at x = 0 the reference slope is about -2.5e-34, and
            // the allowance is 1e-3 * 0.0094 = 9.4e-6.
            EXPECT_NEAR(d[i], e, 1e-3 * std::max(std::fabs(e), 1e-2 * scale)) << r.shape << " x=" << r.x << " d" << i;
        }
        // an empty dpar gives the value alone
        float v_only = -1.0f;
        s.der(r.x, r.par, v_only, {});
        EXPECT_FLOAT_EQ(v_only, v) << r.shape;
    }
}

// Near x = 0 the Ikeda-Carpenter pulse is a difference of nearly equal exponentials; its value and every
// derivative keep their digits there (the mpmath rows above with x <= 0.06 and alpha close to beta), to a
// relative 1e-5, far inside what float cancellation lost (2.6e-4 of the value, percents of d/dbeta).
TEST(Profile_Functions, IkedaCarpenterKeepsItsDigitsNearTheOrigin) {
    int checked = 0;
    for (const Reference& r : References) {
        // Keeps the rows where the exponentials nearly cancel: x from 0 to 0.1, or alpha within
        // 0.2 of beta at a larger x. The row at x = 0.2 with alpha 2.0 and beta 1.9 enters by the
        // second condition; the one at x = 0.5 with 3.0 and 1.0 meets neither.
        if (std::string(r.shape) != "Ikeda_Carpenter" || r.x < 0.0f || (r.x > 0.1f && r.par[0] - r.par[1] > 0.2f))
            continue;
        float v = 0.0f;
        std::vector<float> d(4);
        Ikeda_Carpenter_Profile_Der(r.x, r.par, v, d);
        // Purely relative, without the floor of 0.1 used above. At x = 0.001 the value is 8.1e-6,
        // which that floor would have let pass with an error of 2e-7, over two percent.
        EXPECT_NEAR(v, r.expect[0], 1e-6 * std::fabs(r.expect[0])) << r.x;
        EXPECT_FLOAT_EQ(Ikeda_Carpenter_Profile(r.x, r.par), v) << r.x;
        for (std::size_t i = 0; i < d.size(); ++i)
            EXPECT_NEAR(d[i], r.expect[i + 1], 1e-5 * std::fabs(r.expect[i + 1])) << r.x << " d" << i;
        ++checked;
    }
    // Guards the filter: the rows at x = 0.001, 0.01, 0.06, 0.03 and 0.2 pass it. Adding or
    // removing a row that qualifies means changing this count, and without it a filter that
    // matched nothing would pass.
    EXPECT_EQ(checked, 5);
    // alpha = beta has no pole: the limit, continuous with alpha next to beta
    const float eq[3] = {2.0f, 2.0f, 0.5f}, near[3] = {2.0f, 1.999f, 0.5f};
    for (float x : {0.0f, 0.3f, 1.0f, 4.0f, 30.0f}) {
        EXPECT_TRUE(std::isfinite(Ikeda_Carpenter_Profile(x, eq))) << x;
        // The tolerance is a fixed share of the value at x = 1 for every x, since a relative one
        // would shrink to nothing near the origin and far out in the tail, where the pulse itself
        // dies away.
        EXPECT_NEAR(Ikeda_Carpenter_Profile(x, eq), Ikeda_Carpenter_Profile(x, near),
                    2e-3 * Ikeda_Carpenter_Profile(1.0f, eq)) << x;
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
    // Every point lies at least 0.07 from zero, far more than the step of 0.002, so no difference
    // straddles the origin, where the one-sided, back-to-back and split shapes change formula.
    const float xs[] = {-1.3f, -0.45f, -0.07f, 0.11f, 0.6f, 1.7f};
    for (const Case& c : cases) {
        const Shape& s = shape(c.shape);
        for (float x : xs) {
            // These two shapes are zero for negative x, so a difference there would only compare
            // zero with zero.
            if ((s.name == "Exponential" || s.name == "Ikeda_Carpenter") && x < 0.0f) continue;
            float v = 0.0f;
            std::vector<float> d(c.par.size() + 1);
            s.der(x, c.par, v, d);
            const double scale = std::max<double>(v, 1e-2);
            for (std::size_t i = 0; i < d.size(); ++i) {
                // Evaluates the shape with argument i moved by delta: index 0 moves x, index i
                // moves par[i - 1], in the order of the derivative array. The parameters are
                // copied, so each evaluation starts from the unshifted case.
                auto at = [&](double delta) {
                    std::vector<float> p = c.par;
                    float xx = x;
                    if (i == 0) xx = static_cast<float>(x + delta);
                    else p[i - 1] = static_cast<float>(p[i - 1] + delta);
                    return static_cast<double>(s.value(xx, p));
                };
                // The step balances two errors. A float value is rounded by about 6e-8 of itself,
                // which division by 2h = 0.004 raises to about 1.5e-5; a much smaller step would
                // amplify that further, and a larger one would add curvature error.
                const double h = 2e-3;
                const double fd = (at(h) - at(-h)) / (2 * h);
                // The second term covers the error of the difference itself where the slope is
                // small. With a value of 1 and a slope of 0 the allowance is 1e-3 + 2e-3 = 3e-3.
                EXPECT_NEAR(d[i], fd, 1e-3 * std::max(std::fabs(fd), scale) + 2e-3 * scale)
                    << c.shape << " x=" << x << " d" << i;
            }
        }
    }
}

// Area over the real line by Simpson's rule in t, x = w tan t, so the Lorentzian tails count too.
double area(const Shape& s, std::span<const float> par, double w) {
    // Simpson's rule needs an even number of intervals; an odd one would give the last node the
    // wrong weight.
    const int n = 400000;
    // The ends stop 1e-9 short of a right angle, where the tangent diverges and the squared cosine
    // in the divisor goes to zero.
    const double a = -M_PI / 2 + 1e-9, b = M_PI / 2 - 1e-9, h = (b - a) / n;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double t = a + i * h, c = std::cos(t);
        // The factor w / cos^2 t is dx/dt. It grows as fast as a Lorentzian tail falls, so the
        // integrand stays finite at the ends: for H = 0.3 and w = 1 it tends to H / (2 pi w),
        // about 0.048.
        const double f = s.value(static_cast<float>(w * std::tan(t)), par) * w / (c * c);
        // Weights 1, 4, 2, 4, ..., 4, 1; the common factor h / 3 is applied once at the end.
        sum += f * (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2));
    }
    return sum * h / 3;
}

// The back-to-back exponential is not normalised to one. For alpha = 2 and beta = 0.5 it peaks at
// 0.2 and decays at rate 2 on the left and 0.5 on the right, so its area is 0.2/2 + 0.2/0.5 = 0.5.
TEST(Profile_Functions, AreasAreOneAndHalfForBackToBack) {
    struct Case { const char* shape; std::vector<float> par; double expect; };
    const Case cases[] = {
        {"Gaussian", {0.3f}, 1.0}, {"Lorentzian", {0.3f}, 1.0}, {"Pseudo_Voigt", {0.5f, 0.6f}, 1.0},
        {"Hat", {0.8f}, 1.0}, {"Exponential", {1.7f}, 1.0}, {"Back_To_Back_Exp", {2.0f, 0.5f}, 0.5},
        {"Ikeda_Carpenter", {3.0f, 1.0f, 0.4f}, 1.0}, {"Split_Pseudo_Voigt", {0.4f, 0.9f, 0.2f, 0.7f}, 1.0},
        {"TCH_Pseudo_Voigt", {0.3f, 0.2f}, 1.0},
    };
    // The tolerance leaves room for the shapes that jump. An edge falls between nodes about 8e-6
    // apart in t, which costs the hat an area of the order of 1e-5.
    for (const Case& c : cases) EXPECT_NEAR(area(shape(c.shape), c.par, 1.0), c.expect, 1e-4) << c.shape;
}

TEST(Profile_Functions, PeakHeightsAtZero) {
    const float H = 0.5f, alpha = 2.0f, beta = 0.5f;
    const float h[1] = {H}, ab[2] = {alpha, beta}, a[1] = {alpha};
    EXPECT_FLOAT_EQ(Gaussian_Profile(0.0f, h), 0.93943727f / H);
    EXPECT_FLOAT_EQ(Lorentzian_Profile(0.0f, h), 0.63661975f / H);
    EXPECT_FLOAT_EQ(Hat_Profile(0.0f, h), 1.0f / H);
    // H = 0.5 makes the edge 0.25 exact in binary, so this really tests the inclusive comparison
    // and not a rounded neighbour.
    EXPECT_FLOAT_EQ(Hat_Profile(0.25f, h), 1.0f / H);  // the edges belong to the hat
    EXPECT_FLOAT_EQ(Hat_Profile(0.2501f, h), 0.0f);
    EXPECT_FLOAT_EQ(Exponential_Profile(0.0f, a), alpha);
    EXPECT_FLOAT_EQ(Back_To_Back_Exp_Profile(0.0f, ab), 0.5f * alpha * beta / (alpha + beta));
}

// Equal sides give the pseudo-Voigt of the same width and mixing, and its derivatives (the two widths and
// the two mixings of the split form share the one H and eta).
TEST(Profile_Functions, SplitWithEqualSidesIsThePseudoVoigt) {
    // The values 0 and 1 reduce the mixture to the pure Gaussian and the pure Lorentzian.
    for (float eta : {0.0f, 0.35f, 0.42f, 1.0f}) {
        const float split[4] = {0.37f, 0.37f, eta, eta}, pv[2] = {0.37f, eta};
        for (float x : {-0.9f, -0.2f, -0.01f, 0.0f, 0.3f, 1.4f}) {
            const float p = Pseudo_Voigt_Profile(x, pv);
            // Measured against the peak height, not the local value, so points far out on the
            // tails are not held to a tolerance below float rounding of the larger terms.
            EXPECT_NEAR(Split_Pseudo_Voigt_Profile(x, split), p, 1e-6f * Pseudo_Voigt_Profile(0, pv)) << eta << " " << x;
            float vs = 0.0f, vp = 0.0f, ds[5], dp[3];
            Split_Pseudo_Voigt_Profile_Der(x, split, vs, ds);
            Pseudo_Voigt_Profile_Der(x, pv, vp, dp);
            const float tol = 1e-5f * std::fabs(dp[1]) + 1e-6f;
            EXPECT_NEAR(ds[0], dp[0], 1e-5f * std::fabs(dp[0]) + 1e-6f) << eta << " " << x;
            // By the chain rule, changing the one H moves both widths, so the two partial slopes
            // add up. Neither entry alone would match: a split row above has 0.78 and -0.62 at the
            // same point. The two mixings add in the same way.
            EXPECT_NEAR(ds[1] + ds[2], dp[1], tol) << eta << " " << x;
            EXPECT_NEAR(ds[3] + ds[4], dp[2], 1e-5f * std::fabs(dp[2]) + 1e-6f) << eta << " " << x;
        }
    }
    // H 0.37 and eta 0.42 on both sides: the pseudo-Voigt's peak height 2.195, not the 2.116 of a mixture of
    // unit-height shapes
    const float s[4] = {0.37f, 0.37f, 0.42f, 0.42f};
    // Here (0.58 * 0.93944 + 0.42 * 0.63662) / 0.37 = 0.81225 / 0.37 = 2.1953.
    EXPECT_NEAR(Split_Pseudo_Voigt_Profile(0.0f, s), (0.58 * 0.9394372787 + 0.42 * 0.636619772368) / 0.37, 2e-6);
    // different sides meet at the peak
    const float d[4] = {0.4f, 0.9f, 0.2f, 0.7f};
    // At x = -1e-7 the term x^2/H^2 is about 6e-14 for H = 0.4 and vanishes beside 1 in float, so
    // a difference seen here could only be a step between the heights of the two sides.
    EXPECT_FLOAT_EQ(Split_Pseudo_Voigt_Profile(-1e-7f, d), Split_Pseudo_Voigt_Profile(0.0f, d));
}

// H and eta of the TCH rule against the same formulas in mpmath (tools/profiles/profile_reference.py).
TEST(Profile_Functions, TchWidthAndMixing) {
    // The combined width is less than the sum of the two: 0.3 and 0.2 give 0.4195. The rows with
    // one width at zero cover both limits, where H equals the other width.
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
        // The mixing is a fraction between 0 and 1, so its tolerance is absolute, while that of H
        // scales with the width.
        EXPECT_NEAR(eta, c.eta, 2e-6) << c.HG << " " << c.HL;
    }
    // HL = 0: H = HG and the floor of eta; the profile is then the Gaussian within the floor
    const float tch[2] = {0.3f, 0.0f}, g[1] = {0.3f};
    // An eta of 1e-6 shifts the value by that share of the gap between the Lorentzian and the
    // Gaussian, 1.469 - 2.301 at this point, or about 8e-7, well inside the 1e-5 allowed.
    EXPECT_NEAR(TCH_Pseudo_Voigt_Profile(0.1f, tch), Gaussian_Profile(0.1f, g), 1e-5f);
}

} // namespace
