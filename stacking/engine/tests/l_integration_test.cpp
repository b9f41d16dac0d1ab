// The 16-point rule and its adaptive bisection along a prepared row.
#include <gtest/gtest.h>

#include <cmath>

#include "stacking/engine/kernels.hpp"
#include "stacking/engine/l_integration.hpp"
#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/optimisation.hpp"
#include "stacking/engine/point_intensity.hpp"
#include "stacking_fixture.hpp"

using namespace stacking;
using stacking_test::Fixture;

namespace {
// Legendre P16 and its derivative by the three-term recurrence.
std::pair<double, double> legendre16(long double x) {
    long double p0 = 1, p1 = x;
    for (int n = 2; n <= 16; ++n) {
        long double p2 = ((2 * n - 1) * x * p1 - (n - 1) * p0) / n;
        p0 = p1;
        p1 = p2;
    }
    const long double dp = 16 * (x * p1 - p0) / (x * x - 1);
    return {static_cast<double>(p1), static_cast<double>(dp)};
}

void recursive_row(Fixture& f, int h, int k) {
    f.transition(1, 1, 0.7, 0.0, 0.0, 1.0);
    f.transition(1, 2, 0.3, 1.0 / 3, 2.0 / 3, 1.0);
    f.transition(2, 1, 0.4, 2.0 / 3, 1.0 / 3, 1.0);
    f.transition(2, 2, 0.6, 0.0, 0.0, 1.0);
    f.s.stacking_recursive = true;
    f.s.infinite_thickness = true;
    f.s.radiation = neutron;
    Damp_Transitions(f.s);
    GET_G(f.s);
    bool ok = true;
    ASSERT_TRUE(Optimz_Prepare(f.s, ok));
    Coords_To_Phase(f.s);
    Set_HK_Phases(f.s, h, k);
    Set_HK_Matrix(f.s, h, k);
}
} // namespace

TEST(GLQ16, NodesAndWeightsAreTheLegendreRoots) {
    double wsum = 0;
    for (std::size_t j = 0; j < 8; ++j) {
        // Newton on P16 from the tabulated value, in long double.
        long double x = glq16_x[j];
        for (int it = 0; it < 5; ++it) {
            auto [p, dp] = legendre16(x);
            x -= p / dp;
        }
        EXPECT_EQ(glq16_x[j], static_cast<double>(x)) << j;
        const double dp = legendre16(x).second;
        const double w = 2.0 / ((1 - static_cast<double>(x * x)) * dp * dp);
        EXPECT_NEAR(glq16_w[j], w, 2e-16) << j;
        wsum += 2 * glq16_w[j];
    }
    EXPECT_NEAR(wsum, 2.0, 1e-15);
    double m30 = 0; // x^30 is integrated exactly: 2/31
    for (std::size_t j = 0; j < 8; ++j) m30 += 2 * glq16_w[j] * std::pow(glq16_x[j], 30);
    EXPECT_NEAR(m30, 2.0 / 31, 1e-15);
}

TEST(GLQ16, IntervalRulesAndAgreementWithAFineSum) {
    Fixture f(2);
    recursive_row(f, 1, 0);
    bool ok = false;
    EXPECT_EQ(GLQ16(f.s, 1, 0, 0.4, 0.4, ok), 0.0);
    EXPECT_TRUE(ok);
    f.text();
    EXPECT_EQ(GLQ16(f.s, 1, 0, 1.0, 0.0, ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(f.text(), " GLQ16: Illegal integration interval!\n h =    1, k =    0, l0 =   1.0000    , l1 =   0.0000    \n");
    // Against a midpoint sum of INTENS without polarisation (neutrons).
    const double a = 0.1, b = 0.35;
    const double q = GLQ16(f.s, 1, 0, a, b, ok);
    ASSERT_TRUE(ok);
    double ref = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) ref += INTENS(f.s, 1, 0, a + (i + 0.5) * (b - a) / n, ok);
    ref *= (b - a) / n;
    EXPECT_NEAR(q, ref, 1e-4 * ref);
    // An interval shorter than 1e-14 uses one set of form factors.
    const double tiny = GLQ16(f.s, 1, 0, 0.2, 0.2 + 1e-15, ok);
    EXPECT_TRUE(ok);
    EXPECT_GE(tiny, 0.0);
}

TEST(AGLQ16, AcceptsTheBisectionAndIntegratesASharpRow) {
    Fixture f(2);
    recursive_row(f, 0, 0);
    bool ok = false;
    // Across the sharp 00l peak at l = 1 the adaptive rule matches a fine sum.
    const double q = AGLQ16(f.s, 0, 0, 0.5, 1.5, ok);
    ASSERT_TRUE(ok);
    double ref = 0;
    const int n = 400000;
    for (int i = 0; i < n; ++i) ref += INTENS(f.s, 0, 0, 0.5 + (i + 0.5) / n, ok);
    ref /= n;
    EXPECT_NEAR(q, ref, 2e-3 * ref);
    // On a smooth stretch the result is the two-half estimate.
    const double whole = GLQ16(f.s, 0, 0, 0.2, 0.3, ok);
    const double halves = GLQ16(f.s, 0, 0, 0.2, 0.25, ok) + GLQ16(f.s, 0, 0, 0.25, 0.3, ok);
    ASSERT_LE(std::abs(halves - whole), std::max(5e-4, 5e-4 * halves));
    EXPECT_EQ(AGLQ16(f.s, 0, 0, 0.2, 0.3, ok), halves);
}

// A stack overflow keeps what was accepted and the estimates it holds, and ends in bounded time even
// where the integrand never settles (here not-a-number at subnormal l next to a singular point).
TEST(AGLQ16, StackOverflowKeepsTheTotalAndEnds) {
    Fixture f(2);
    f.s.def(2).atoms[0].atom_occ = 0.5;
    f.singular_pair();
    bool ok = true;
    f.text();
    AGLQ16(f.s, 0, 0, 0.0, 1e-300, ok);
    EXPECT_TRUE(ok);
    const std::string t = f.text();
    ASSERT_NE(t.find(" Stack overflow in AGLQ16."), std::string::npos) << t;
    EXPECT_EQ(t.find("Stack overflow", t.find("Stack overflow") + 1), std::string::npos); // once per call
}

// Any failing node fails the integral, not only the last one.
TEST(GLQ16, AFailingNodeFailsTheIntegral) {
    Fixture f(2);
    f.singular_pair();
    bool ok = true;
    // On [(x1 - 1)/2, (x1 + 1)/2] node 1, the first evaluated, is l = 0 exactly (singular); the last
    // one is not. The integral fails all the same.
    const double a = (glq16_x[0] - 1) / 2, b = (glq16_x[0] + 1) / 2;
    const double q = GLQ16(f.s, 0, 0, a, b, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(q, 0.0);
    const double r = AGLQ16(f.s, 0, 0, a, b, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(r, 0.0);
    EXPECT_NE(f.text().find(" GLQ16 returned an error to AGLQ16."), std::string::npos);
}
