// Streaks: the interval layout, corrected steps, descending scans, the X-ray polarisation of the
// midpoints, the origin with electrons and the point limit.
#include <gtest/gtest.h>

#include <cmath>

#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/optimisation.hpp"
#include "stacking/engine/streaks.hpp"
#include "stacking_fixture.hpp"

using namespace stacking;
using stacking_test::Fixture;

namespace {

// Two layer types stacking at random, one streak (h, k) from l0 to l1.
void model(Fixture& f, int h, int k, float l0, float l1, double dl, int radiation = xray) {
    Engine_State& s = f.s;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) f.transition(i, j, 0.5, i == j ? 0.0 : 1.0 / 3.0, i == j ? 0.0 : 2.0 / 3.0, 1.0);
    s.stacking_recursive = true;
    s.infinite_thickness = true;
    s.radiation = radiation;
    Damp_Transitions(s);
    GET_G(s);
    bool ok = true;
    Optimz_Prepare(s, ok);
    Coords_To_Phase(s);
    s.n_streaks = 1;
    s.h_streak = {h};
    s.k_streak = {k};
    s.l0_streak = {l0};
    s.l1_streak = {l1};
    s.dl_streak = {dl};
    s.streak_points = {1, 0};
    s.adapt_quad = 0;
    s.pv_u = 0.01, s.pv_w = 0.01, s.pv_dg = s.pv_dl = 100000.0f;
}

double two_theta(const Engine_State& s, int h, int k, double l) {
    const double Q2 = h * h * s.a0 + k * k * s.b0 + l * l * s.c0 + h * k * s.d0;
    return 2.0 * std::asin(s.lambda1 * std::sqrt(Q2) / 2.0) * s.rad2deg;
}

} // namespace

TEST(Streaks, IntervalsAndTheirMidpoints) {
    Fixture f(2);
    model(f, 1, 0, 0.0f, 1.0f, 0.1);
    bool ok = true;
    Scan_Streak(f.s, GLQ16, ok);
    ASSERT_TRUE(ok) << f.text();
    EXPECT_EQ(f.s.n_points, 11);
    EXPECT_EQ(f.s.streak_points[1], 12);
    // Each point holds the step centred on it, l0 and l1 included.
    EXPECT_NEAR(f.s.streak_two_theta[1], two_theta(f.s, 1, 0, 0.0), 1e-4);
    EXPECT_NEAR(f.s.streak_two_theta[11], two_theta(f.s, 1, 0, 1.0), 1e-4);
    // X-rays carry the polarisation factor of the point.
    bool qok = true;
    const double bare = GLQ16(f.s, 1, 0, 0.25, 0.35, qok);
    const double th = two_theta(f.s, 1, 0, 0.3) / f.s.rad2deg;
    EXPECT_NEAR(f.s.raw_spectrum[4], bare * 0.5 * (1.0 + std::pow(std::cos(th), 2)), 1e-9 * bare);
    const std::vector<double> up(f.s.raw_spectrum.begin() + 1, f.s.raw_spectrum.begin() + 12);
    // The same rod scanned downwards: each interval with its limits exchanged, in scan order.
    Fixture g(2);
    model(g, 1, 0, 1.0f, 0.0f, 0.1);
    Scan_Streak(g.s, GLQ16, ok);
    ASSERT_TRUE(ok) << g.text();
    EXPECT_NE(g.text().find(" => l0 is greater than l1. -ve dl assumed"), std::string::npos);
    EXPECT_EQ(g.s.n_points, 11);
    for (std::size_t i = 1; i <= 11; ++i) EXPECT_NEAR(g.s.raw_spectrum[i], up[11 - i], 1e-9 * up[11 - i]) << i;
}

TEST(Streaks, CorrectedStepsAndLimits) {
    Fixture f(2);
    model(f, 1, 1, 0.0f, 2.0f, 0.0);
    bool ok = true;
    Scan_Streak(f.s, GLQ16, ok);
    EXPECT_NE(f.text().find(" => A value of    0.00400 is assumed"), std::string::npos);
    EXPECT_EQ(f.s.n_points, 501);
    Fixture e(2);
    model(e, 0, 0, -0.5f, 0.5f, 0.1, electron);
    Scan_Streak(e.s, GLQ16, ok);
    ASSERT_TRUE(ok);
    EXPECT_NE(e.text().find(" => Origin will be skipped."), std::string::npos);
    // only the point at the origin, whose step holds l = 0
    EXPECT_EQ(e.s.raw_spectrum[6], 0.0);
    EXPECT_GT(e.s.raw_spectrum[5], 0.0);
    EXPECT_GT(e.s.raw_spectrum[7], 0.0);
    EXPECT_GT(e.s.raw_spectrum[1], 0.0);
    for (int i = 1; i <= e.s.n_points; ++i) EXPECT_TRUE(std::isfinite(e.s.raw_spectrum[static_cast<std::size_t>(i)]));
    Fixture big(2);
    model(big, 1, 0, 0.0f, 30.0f, 1e-4);
    Scan_Streak(big.s, GLQ16, ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(big.text().find(" => Too many streak points (limit 200001)"), std::string::npos);
    // l0 = l1 stops at once.
    Fixture same(2);
    model(same, 1, 0, 1.0f, 1.0f, 0.1);
    ok = true;
    Scan_Streak(same.s, GLQ16, ok);
    EXPECT_NE(same.text().find(" => Illegal input: l0 equals l1"), std::string::npos);
}

TEST(Streaks, BroadenedOrCopied) {
    Fixture f(2);
    model(f, 1, 0, 0.0f, 2.0f, 0.02);
    f.s.unbroaden = true;
    bool ok = true;
    Calc_Streak(f.s, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(f.s.broadened_spectrum, f.s.raw_spectrum);
    f.s.unbroaden = false;
    Calc_Streak(f.s, ok);
    double raw = 0.0, broad = 0.0;
    for (int i = 1; i <= f.s.n_points; ++i) raw += f.s.raw_spectrum[static_cast<std::size_t>(i)], broad += f.s.broadened_spectrum[static_cast<std::size_t>(i)];
    EXPECT_GT(broad, 0.0);
    EXPECT_NE(broad, raw);
}
