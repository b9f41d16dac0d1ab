// The background recomputed at each cycle (the models, the interpolation between points, the range
// check) and the point accessor with the transformation of a background read from a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "cycle_test_state.hpp"
#include "refine/cycle/cycle_background.hpp"
#include "refine/state/array_allocation.hpp"

namespace {

using namespace refine;

// Eleven points from 10 to 20 degrees.
std::unique_ptr<Engine_State> pattern(int nba, int sign) {
    auto st = cycle_test::Small_State(12, 4, 4, 4);
    auto& P = st->Pat;
    P.NPTS(1) = 11;
    P.Const_Step(1) = 1;
    P.THMIN(1) = 10.0f;
    P.STEP(1) = 1.0f;
    P.THMAX(1) = 20.0f;
    P.Nba(1) = nba;
    P.Nba_Sign(1) = sign;
    P.Bkpos(1) = 15.0f;
    P.Ymax(1) = 1000.0f;
    P.Lambda1_2(1, 1) = 1.5406f;
    for (int i = 1; i <= 11; ++i) st->Dyn.TXV(i, 1) = 10.0f + float(i - 1);
    return st;
}

float& B(Engine_State& st, int j) { return st.Pat.Glb_Par(13 + j, 1); }

TEST(CycleBackground, FlagsByModel) {
    struct Case {
        int nba, sign;
        bool refined, recomputed, from_file;
    };
    for (const Case c : {Case{0, 1, false, true, false}, {0, -1, false, true, false}, {1, 1, false, false, true},
                         {1, -1, false, true, false}, {3, -1, false, true, false}, {3, 1, false, false, false},
                         {4, -1, false, true, false}, {5, -1, false, true, false}, {2, -1, false, false, false},
                         {6, 1, true, true, false}}) {
        auto st = pattern(c.nba, c.sign);
        st->Pat.Back_Refined(1) = c.refined;
        Set_Cycle_Background_Flags(*st, 1);
        EXPECT_EQ(bool(st->Pat.Back_Cycle(1)), c.recomputed) << c.nba << " " << c.sign;
        EXPECT_EQ(bool(st->Pat.Back_Nba1(1)), c.from_file) << c.nba << " " << c.sign;
    }
}

TEST(CycleBackground, Polynomial) {
    auto st = pattern(0, 1);
    B(*st, 1) = 100.0f, B(*st, 2) = 30.0f, B(*st, 3) = -6.0f, B(*st, 10) = 50.0f;
    Recompute_Cycle_Background(*st, 1);
    for (int i = 1; i <= 11; ++i) {
        const float x = st->Dyn.TXV(i, 1), t = x / 15.0f - 1.0f;
        EXPECT_NEAR(st->Dyn.BK(i, 1), 100.0f + 30.0f * t - 6.0f * t * t + 50.0f / x, 1e-4) << x;
    }
    // The abscissa is never taken below 0.1.
    st->Dyn.TXV(1, 1) = -3.0f;
    Recompute_Cycle_Background(*st, 1);
    EXPECT_NEAR(st->Dyn.BK(1, 1), 100.0f + 30.0f * (0.1f / 15 - 1) - 6.0f * std::pow(0.1f / 15 - 1, 2.0f) + 500.0f, 1e-3);
}

TEST(CycleBackground, ChebyshevClampsOutsideTheRange) {
    auto st = pattern(5, -1);
    B(*st, 1) = 100.0f, B(*st, 2) = 10.0f, B(*st, 3) = 5.0f;
    st->Dyn.TXV(11, 1) = 25.0f; // beyond Thmax: the value at the end of the range
    Recompute_Cycle_Background(*st, 1);
    EXPECT_NEAR(st->Dyn.BK(1, 1), 100.0f - 10.0f + 5.0f, 1e-4);  // u = -1: cos t = -1, cos 2t = 1
    EXPECT_NEAR(st->Dyn.BK(6, 1), 100.0f - 5.0f, 1e-4);          // u = 0
    EXPECT_NEAR(st->Dyn.BK(11, 1), 100.0f + 10.0f + 5.0f, 1e-4); // clamped to u = 1
}

TEST(CycleBackground, CosineSeries) {
    auto st = pattern(4, -1);
    B(*st, 1) = 100.0f, B(*st, 2) = 10.0f, B(*st, 4) = 2.0f;
    Recompute_Cycle_Background(*st, 1);
    const float x = 14.0f;
    EXPECT_NEAR(st->Dyn.BK(5, 1), 100.0f + 10.0f * std::cos(x * 0.017453292f) + 2.0f * std::cos(3 * x * 0.017453292f), 1e-4);
}

TEST(CycleBackground, DebyeTermsOfNegativeOne) {
    auto st = pattern(1, -1);
    B(*st, 1) = 100.0f, B(*st, 13) = 40.0f, B(*st, 19) = 2.5f;
    Recompute_Cycle_Background(*st, 1);
    const float x = 16.0f, Q = 12.566371f * std::sin(x / 114.59156f) / 1.5406f;
    EXPECT_NEAR(st->Dyn.BK(7, 1), 100.0f + 40.0f * std::sin(Q * 2.5f) / (Q * 2.5f), 1e-3);
}

TEST(CycleBackground, SeriesOnTheThreadsAsOnOne) {
    // A long pattern's Chebyshev and cosine series are worked out in blocks on the threads: the same
    // bits at every point as on one thread.
    for (const int nba : {5, 4}) {
        constexpr int N = 20000;
        std::vector<float> one, many;
        for (const char* threads : {"1", "8"}) {
            auto st = cycle_test::Small_State(N + 1, 4, 4, 4);
            auto& P = st->Pat;
            P.NPTS(1) = N;
            P.THMIN(1) = 10.0f;
            P.THMAX(1) = 130.0f;
            P.Nba(1) = nba;
            P.Nba_Sign(1) = -1;
            P.Ymax(1) = 1.0e6f;
            for (int i = 1; i <= N; ++i) st->Dyn.TXV(i, 1) = 10.0f + 0.006f * float(i - 1);
            for (int j = 1; j <= 24; ++j) B(*st, j) = 100.0f / float(j);
            setenv("CRVK_THREADS", threads, 1);
            Recompute_Cycle_Background(*st, 1);
            unsetenv("CRVK_THREADS");
            std::vector<float>& out = threads[0] == '1' ? one : many;
            for (int i = 1; i <= N; ++i) out.push_back(st->Dyn.BK(i, 1));
        }
        EXPECT_EQ(one, many) << nba;
        // And every point holds its series (none left out between the blocks).
        for (int i = 1; i <= N; i += 7) {
            const double x = 10.0 + 0.006 * double(float(i - 1)), t = std::acos(std::clamp((x - 70.0) / 60.0, -1.0, 1.0));
            double v = 100.0;
            for (int k = 1; k <= (nba == 5 ? 23 : 17); ++k)
                v += 100.0 / (k + 1) * std::cos(nba == 5 ? k * t : k * x * 3.14159265358979 / 180.0);
            ASSERT_NEAR(one[std::size_t(i - 1)], v, 2e-3 * std::max(1.0, std::fabs(v))) << nba << " " << i;
        }
    }
}

TEST(CycleBackground, InterpolationBetweenPoints) {
    auto st = pattern(4, 1);
    st->Pat.Back_Refined(1) = true;
    // First point inside the range (flat start), two points closer than 1e-4 (flat segment), last point
    // below Thmax (flat end at its height: no stale values beyond it).
    const float X[] = {12.0f, 14.0f, 14.00005f, 17.0f}, H[] = {50.0f, 70.0f, 90.0f, 30.0f};
    for (int k = 0; k < 4; ++k) {
        st->Pat.Bck_Pos(k + 1, 1) = X[k];
        B(*st, k + 1) = H[k];
    }
    for (int i = 1; i <= 11; ++i) st->Dyn.BK(i, 1) = -777.0f;
    Recompute_Cycle_Background(*st, 1);
    const float expect[] = {50, 50, 50, 60, 70, 90 - 60.0f / 2.99995f * 0.99995f, 0, 30, 30, 30, 30};
    for (int i = 1; i <= 11; ++i) {
        if (i == 7) continue;
        EXPECT_NEAR(st->Dyn.BK(i, 1), expect[i - 1], 1e-3) << i;
    }
    EXPECT_NEAR(st->Dyn.BK(7, 1), 90.0f - 60.0f * (16.0f - 14.00005f) / (17.0f - 14.00005f), 1e-3);
}

// Background-subtracted or offset data refine to a background below zero or above the largest count:
// it is kept as refined in every job, where setting it to 0 would change the fit with the data's offset.
TEST(CycleBackground, KeptAsRefinedBelowZeroAndAboveTheLargestCount) {
    for (int job : {0, 1, -1, 2})
        for (float b : {-5.0f, -1.0e-6f, 2000.0f}) { // Ymax 1000
            auto st = pattern(0, 1);
            st->Pat.Job(1) = job;
            B(*st, 1) = b;
            Recompute_Cycle_Background(*st, 1);
            EXPECT_EQ(st->Dyn.BK(3, 1), b) << job << " " << b;
        }
}

TEST(BackgroundPoint, FileBackgroundTransformation) {
    auto st = pattern(1, 1);
    for (int i = 1; i <= 11; ++i) st->Dyn.BK(i, 1) = 10.0f * float(i);
    auto& G = st->Pat.Glb_Par;
    // Another model returns BK whatever the coefficients.
    {
        auto other = pattern(0, 1);
        other->Dyn.BK(4, 1) = 3.0f;
        other->Pat.Glb_Par(14, 1) = 7.0f;
        EXPECT_EQ(Background_Point(*other, 4, 1), 3.0f);
    }
    G(14, 1) = 1.0f, G(15, 1) = 0.0f, G(16, 1) = 0.0f, G(17, 1) = 0.0f;
    EXPECT_EQ(Background_Point(*st, 4, 1), 40.0f);
    G(17, 1) = 0.5f; // half a step: the mean of two points
    EXPECT_FLOAT_EQ(Background_Point(*st, 4, 1), 45.0f);
    EXPECT_FLOAT_EQ(Background_Point(*st, 11, 1), 115.0f); // last point: extrapolated from the last pair
    G(14, 1) = 2.0f, G(15, 1) = 1.0f, G(17, 1) = 0.0f;
    EXPECT_FLOAT_EQ(Background_Point(*st, 4, 1), 81.0f);
    st->Pat.Const_Step(1) = 0; // variable step: no transformation at the first point
    G(17, 1) = 0.5f;
    EXPECT_FLOAT_EQ(Background_Point(*st, 1, 1), 21.0f);
    st->Pat.NPTS(1) = 1;
    EXPECT_FLOAT_EQ(Background_Point(*st, 1, 1), 21.0f);
}

} // namespace
