// Rod periods, Bragg positions and the finite-width spreading of a segment.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "stacking/engine/optimisation.hpp"
#include "stacking/engine/rod_routines.hpp"
#include "stacking_fixture.hpp"

using namespace stacking;
using stacking_test::Fixture;

namespace {
// Checks three rod routines against values worked out by hand: the period along l, the list of
// Bragg positions and the spreading of one segment's intensity over neighbouring bins. lstep()
// derives the transition flags from the probabilities and then calls L_STEP, so a test only has to
// state its transitions. The spreading cases share one fixture and clear the spectrum before each
// call, since the routine's shares are summed afterwards.
double lstep(Fixture& f, bool& ok) {
    // The flags are rebuilt on each call; a probability below 1e-7 counts as no transition.
    for (int i = 1; i <= f.s.n_layers; ++i)
        for (int j = 1; j <= f.s.n_layers; ++j) f.s.trans_exists(i, j) = f.s.t(i, j).alpha >= 1e-7;
    ok = true;
    return L_STEP(f.s, ok);
}
} // namespace

TEST(L_STEP, PeriodsOfTheStatedCycles) {
    bool ok;
    Fixture one(1);
    one.transition(1, 1, 1.0, 0, 0, 1.0);
    EXPECT_EQ(lstep(one, ok), 1.0);
    EXPECT_TRUE(one.s.l_periodic);
    Fixture alt(2);
    alt.transition(1, 2, 1.0, 0, 0, 0.5);
    alt.transition(2, 1, 1.0, 0, 0, 1.5);
    // The cycle 1 to 2 to 1 climbs 0.5 + 1.5 = 2.0 in z, which repeats along l every 1 / 2.0 =
    // 0.5.
    EXPECT_EQ(lstep(alt, ok), 0.5);
    Fixture inc(2);
    inc.transition(1, 1, 0.5, 0, 0, 1.0);
    inc.transition(2, 2, 0.5, 0, 0, 1.5);
    inc.transition(1, 2, 0.5, 0, 0, 0.1);
    inc.transition(2, 1, 0.5, 0, 0, 0.2);
    // The self-transitions climb 1.0 and 1.5, which disagree; 0.0 stands for no period and goes
    // with l_periodic being false.
    EXPECT_EQ(lstep(inc, ok), 0.0);
    EXPECT_FALSE(inc.s.l_periodic);
    Fixture stop(2); // the pair cycle 0.3 is never examined
    stop.transition(1, 1, 0.5, 0, 0, 1.0);
    stop.transition(1, 2, 0.5, 0, 0, 0.1);
    stop.transition(2, 1, 1.0, 0, 0, 0.2);
    EXPECT_EQ(lstep(stop, ok), 1.0);
    Fixture zero(1);
    zero.transition(1, 1, 1.0, 0, 0, 0.0);
    lstep(zero, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(zero.text(), " L_STEP: Non-physical z-component of stacking vector.\n Rz( 1, 1) = 0.0\n");
    Fixture zero2(2);
    zero2.transition(1, 2, 1.0, 0, 0, 0.5);
    // Each step alone is non-zero, but the cycle sums to 0.5 - 0.5 = 0, so the message names both
    // transitions.
    zero2.transition(2, 1, 1.0, 0, 0, -0.5);
    lstep(zero2, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(zero2.text(), " L_STEP:Non-physical z-components of stacking vectors\n Rz( 1, 2) + Rz( 2, 1) = 0.0\n");
}

TEST(Record_Bragg_Position, NearIntegersOnceEachAndTheListGrows) {
    Fixture f(1);
    Record_Bragg_Position(f.s, 0, 0, 2.995);
    // This is 0.015 from an integer and is not recorded, while 2.995, at 0.005, is. The 3.001 that
    // follows rounds to 3 again and must not add a second entry.
    Record_Bragg_Position(f.s, 0, 0, 2.985);
    Record_Bragg_Position(f.s, 0, 0, 3.001);
    ASSERT_EQ(f.s.n_bragg, 1);
    EXPECT_EQ(f.s.bragg_hkl[0].l, 3);
    // Bragg's law for (0 0 3): sin(theta) = 1.5406 / 2 x 3 / 3.35 = 0.690, which gives 2 theta of
    // about 87.2 degrees.
    const double expect = 2 * 57.29577951308232 * std::asin(1.5406 / 2 * 3 / 3.35);
    EXPECT_NEAR(f.s.bragg_pos[0], expect, 1e-4);
    for (int h = 0; h < 40; ++h)
        for (int k = 0; k < 40; ++k) Record_Bragg_Position(f.s, h, k, 0.0);
    // The 40 x 40 = 1600 reflections at l = 0 all differ from the (0 0 3) already held.
    EXPECT_EQ(f.s.n_bragg, 1 + 1600);
}

TEST(Spread_Finite_Width, SharesAddUpAndEdgesLoseTheirNeighbours) {
    Fixture f(1);
    f.s.finite_width = true;
    f.s.width_a = f.s.width_b = 5;
    f.transition(1, 1, 1.0);
    bool ok = true;
    ASSERT_TRUE(Optimz_Prepare(f.s, ok));
    // Set after Optimz_Prepare, so that nothing it works out can replace these values.
    f.s.ff_hk_width = 0.02;
    f.s.d_theta = 0.0005;
    f.s.threshold_intensity = 1.0;
    std::fill(f.s.raw_spectrum.begin(), f.s.raw_spectrum.end(), 0.0);
    Spread_Finite_Width(f.s, 1, 0, 0.0, 0.1, 5.0, 1000, 2000);
    const double sum = std::accumulate(f.s.raw_spectrum.begin() + 1, f.s.raw_spectrum.begin() + 2001, 0.0);
    EXPECT_NEAR(sum, 5.0, 1e-12);
    EXPECT_GT(f.s.raw_spectrum[1000], f.s.raw_spectrum[1001]);
    EXPECT_NEAR(f.s.raw_spectrum[999], f.s.raw_spectrum[1001], 1e-15);
    std::fill(f.s.raw_spectrum.begin(), f.s.raw_spectrum.end(), 0.0);
    Spread_Finite_Width(f.s, 1, 0, 0.0, 0.1, 5.0, 1, 2000); // at the first bin the left shares are dropped
    const double edge = std::accumulate(f.s.raw_spectrum.begin(), f.s.raw_spectrum.begin() + 2001, 0.0);
    // With centre C and right-hand shares R, the full sum is C + 2R = 5, so C + R = (5 + C) / 2.
    // If C were 2, R would be 1.5 and 3.5 would remain.
    EXPECT_NEAR(edge, (5.0 + f.s.raw_spectrum[1]) / 2, 1e-9); // the centre and the right-hand shares
    // Bins count from 1, so element 0 must stay empty even when a share would fall there.
    EXPECT_EQ(f.s.raw_spectrum[0], 0.0);
    // No width: the centre bin receives everything.
    std::fill(f.s.raw_spectrum.begin(), f.s.raw_spectrum.end(), 0.0);
    f.s.ff_hk_width = 0.0;
    Spread_Finite_Width(f.s, 1, 0, 0.0, 0.1, 5.0, 10, 100);
    EXPECT_EQ(f.s.raw_spectrum[10], 5.0);
    EXPECT_EQ(f.s.raw_spectrum[11], 0.0);
    // The strong 00l segment: one-sided from i0, e = 1 gives w_m = D.
    f.s.width_a = f.s.width_b = 500;
    ASSERT_TRUE(Optimz_Prepare(f.s, ok));
    std::fill(f.s.raw_spectrum.begin(), f.s.raw_spectrum.end(), 0.0);
    Spread_Finite_Width(f.s, 0, 0, 1.0, 1.1, 1000.0, 10, 100000);
    EXPECT_EQ(f.s.raw_spectrum[9], 0.0);
    EXPECT_GT(f.s.raw_spectrum[10], f.s.raw_spectrum[11]);
    const double total = std::accumulate(f.s.raw_spectrum.begin(), f.s.raw_spectrum.end(), 0.0);
    // Unlike the edge case above, a one-sided spread loses nothing: the shares to the right add up
    // to the whole 1000.
    EXPECT_NEAR(total, 1000.0, 1e-9);
}
