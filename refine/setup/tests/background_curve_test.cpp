// The initial background: the worked cases of each model, the closing point kept out of the stored
// items, first points beyond the pattern, the inverse terms at zero, the background files and the
// additional profiles.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "refine/setup/background_curve.hpp"
#include "setup_fixture.hpp"

namespace {

using refine::Initial_Background;
using setup_tests::Setup_Run_Dir;

void points(refine::Pattern_Store& P, std::initializer_list<std::pair<float, float>> pts, int k = 1) {
    int j = 0;
    for (auto [x, h] : pts) {
        ++j;
        P.Bck_Pos(j, k) = x;
        P.Glb_Par(13 + j, k) = h;
    }
    P.Nba(k) = j;
}

TEST(InitialBackground, AnalyticModelsGiveTheirWorkedValues) {
    Setup_Run_Dir r;
    auto& P = r.st->Pat;
    r.equal_steps(1, 10.0f, 1.0f, 120.0f);
    // Polynomial about Bkpos 40: 100 + 10 (80/40 - 1) at 80.
    P.Nba(1) = 0;
    P.Bkpos(1) = 40.0f;
    P.Glb_Par(14, 1) = 100.0f;
    P.Glb_Par(15, 1) = 10.0f;
    Initial_Background(*r.st, r.cx, 1);
    EXPECT_FLOAT_EQ(r.bk_at(80.0f), 110.0f);
    // Chebychev with B0 alone: flat.
    P.Nba(1) = 5;
    P.Nba_Sign(1) = -1;
    P.Glb_Par(15, 1) = 0.0f;
    P.Glb_Par(14, 1) = 50.0f;
    Initial_Background(*r.st, r.cx, 1);
    for (float x : {10.0f, 65.0f, 120.0f}) EXPECT_FLOAT_EQ(r.bk_at(x), 50.0f) << x;
    // Cosine series: B0 + B1 cos(x).
    P.Nba(1) = 4;
    P.Glb_Par(15, 1) = 5.0f;
    Initial_Background(*r.st, r.cx, 1);
    EXPECT_NEAR(r.bk_at(60.0f), 52.5f, 1e-4f);
}

// Only the few refined coefficients of a series are not zero: the curve has the bits of the sum over
// every term, zero sums too (a zero coefficient adds a signed zero that can turn -0 into +0).
TEST(InitialBackground, SparseSeriesKeepTheBitsOfTheFullSum) {
    Setup_Run_Dir r;
    auto& P = r.st->Pat;
    r.equal_steps(1, 10.0f, 0.5f, 150.0f);
    const float lo = P.THMIN(1), hi = P.THMAX(1);
    struct Case {
        int nba;
        std::vector<std::pair<int, float>> coefs; // (n, B_n); the rest are zero
    };
    const Case cases[] = {{5, {{0, 40.0f}, {1, -3.5f}, {4, 1.25f}, {9, 0.5f}}},
                          {5, {{0, -0.0f}}},
                          {5, {{0, -0.0f}, {3, 2.0f}}},
                          {4, {{0, 12.0f}, {2, -1.5f}, {11, 0.25f}}},
                          {4, {{0, -0.0f}, {5, 0.75f}}}};
    for (const Case& c : cases) {
        for (int n = 0; n <= 23; ++n) P.Glb_Par(14 + n, 1) = 0.0f;
        for (auto [n, b] : c.coefs) P.Glb_Par(14 + n, 1) = b;
        P.Nba(1) = c.nba;
        P.Nba_Sign(1) = -1;
        Initial_Background(*r.st, r.cx, 1);
        for (int i = 1; i <= P.NPTS(1); ++i) {
            const float x = r.st->Dyn.TXV(i, 1);
            float want = P.Glb_Par(14, 1);
            if (c.nba == 5) {
                const float w = std::acos(std::clamp((x - 0.5f * (hi + lo)) * 2.0f / (hi - lo), -1.0f, 1.0f));
                for (int n = 1; n <= 23; ++n) want += P.Glb_Par(14 + n, 1) * std::cos(float(n) * w);
            } else {
                for (int n = 1; n <= 17; ++n)
                    want += P.Glb_Par(14 + n, 1) * std::cos(float(n) * x * (std::numbers::pi_v<float> / 180.0f));
            }
            ASSERT_EQ(std::bit_cast<std::uint32_t>(r.st->Dyn.BK(i, 1)), std::bit_cast<std::uint32_t>(want))
                << "model " << c.nba << ", point " << i;
        }
    }
}

TEST(InitialBackground, InverseAndDebyeTermsAtZeroStayFinite) {
    Setup_Run_Dir r;
    auto& P = r.st->Pat;
    r.equal_steps(1, 0.0f, 0.5f, 20.0f);
    P.Bkpos(1) = 40.0f;
    P.Lambda1_2(1, 1) = 1.5406f;
    P.Glb_Par(14, 1) = 100.0f;
    P.Nba(1) = 0;
    Initial_Background(*r.st, r.cx, 1);
    EXPECT_FLOAT_EQ(r.st->Dyn.BK(1, 1), 100.0f); // zero inverse coefficients at x = 0 give no NaN
    // Debye-like terms: Q = 0 at x = 0 adds Bc exactly.
    P.Nba(1) = 1;
    P.Nba_Sign(1) = -1;
    P.Glb_Par(26, 1) = 7.0f;
    P.Glb_Par(32, 1) = 2.5f;
    Initial_Background(*r.st, r.cx, 1);
    EXPECT_FLOAT_EQ(r.st->Dyn.BK(1, 1), 107.0f);
    EXPECT_LT(r.st->Dyn.BK(41, 1), 107.0f); // sin(a)/a below 1 away from zero
}

TEST(InitialBackground, LinearInterpolationClosesAtThmaxWithoutWritingTheStore) {
    Setup_Run_Dir r;
    auto& P = r.st->Pat;
    r.equal_steps(1, 10.0f, 1.0f, 120.0f);
    points(P, {{20.0f, 100.0f}, {100.0f, 200.0f}});
    P.Glb_Par(16, 1) = 3.25f; // the slot after the last height: a coefficient, not a closing height
    P.Bck_Pos(3, 1) = -1.0f;
    Initial_Background(*r.st, r.cx, 1);
    for (float x : {10.0f, 15.0f, 20.0f}) EXPECT_FLOAT_EQ(r.bk_at(x), 100.0f) << x;
    EXPECT_FLOAT_EQ(r.bk_at(60.0f), 150.0f);
    for (float x : {100.0f, 110.0f, 119.0f}) EXPECT_FLOAT_EQ(r.bk_at(x), 200.0f) << x;
    EXPECT_FLOAT_EQ(r.st->Dyn.BK(111, 1), r.st->Dyn.BK(110, 1));
    EXPECT_EQ(P.Glb_Par(16, 1), 3.25f);
    EXPECT_EQ(P.Bck_Pos(3, 1), -1.0f);
}

TEST(InitialBackground, ClosingPointOnThmaxForTheLinearFormOnly) {
    Setup_Run_Dir r;
    auto& P = r.st->Pat;
    P.THMAX(1) = 120.0f;
    points(P, {{20.0f, 1.0f}, {60.0f, 2.0f}, {120.0f, 3.0f}});
    const auto lin = refine::Closed_Background_Points(P, 1, false);
    const auto spl = refine::Closed_Background_Points(P, 1, true);
    EXPECT_TRUE(lin.closing);
    ASSERT_EQ(lin.pos.size(), 4u);
    EXPECT_EQ(lin.height[3], 3.0f);
    EXPECT_FALSE(spl.closing);
    EXPECT_EQ(spl.pos.size(), 3u);
}

TEST(InitialBackground, FirstPointBeyondThePatternFillsItWithoutOverrun) {
    Setup_Run_Dir r;
    auto& P = r.st->Pat;
    r.equal_steps(1, 10.0f, 1.0f, 120.0f);
    points(P, {{200.0f, 50.0f}, {300.0f, 60.0f}});
    Initial_Background(*r.st, r.cx, 1);
    for (int i = 1; i <= P.NPTS(1); ++i) ASSERT_FLOAT_EQ(r.st->Dyn.BK(i, 1), 50.0f) << i;
    // The same for the spline form (six points, all beyond the pattern).
    points(P,
           {{200.0f, 5.0f}, {210.0f, 6.0f}, {220.0f, 7.0f}, {230.0f, 8.0f}, {240.0f, 9.0f}, {250.0f, 9.5f}});
    P.Nba_Sign(1) = -1;
    Initial_Background(*r.st, r.cx, 1);
    EXPECT_FLOAT_EQ(r.st->Dyn.BK(P.NPTS(1) - 1, 1), 5.0f);
}

TEST(InitialBackground, FirstPointFoundAlikeOnConstantAndVariableSteps) {
    // Equal steps flagged as constant and as variable: the first background position, in either half of
    // a step, fills the same points, for the linear and the spline forms.
    Setup_Run_Dir r;
    auto& P = r.st->Pat;
    r.equal_steps(1, 10.0f, 1.0f, 120.0f);
    const int npts = P.NPTS(1);
    for (const float x0 : {20.3f, 20.7f})
        for (const int sign : {1, -1}) {
            points(P, {{x0, 100.0f}, {60.0f, 180.0f}, {90.0f, 150.0f}, {100.0f, 170.0f}, {115.0f, 140.0f}});
            P.Nba_Sign(1) = sign;
            std::vector<float> bk[2];
            for (const int cs : {1, 0}) {
                P.Const_Step(1) = cs;
                for (int i = 1; i <= npts; ++i) r.st->Dyn.BK(i, 1) = -1.0f;
                Initial_Background(*r.st, r.cx, 1);
                for (int i = 1; i <= npts; ++i) bk[cs].push_back(r.st->Dyn.BK(i, 1));
            }
            for (int i = 0; i < npts; ++i)
                ASSERT_FLOAT_EQ(bk[0][std::size_t(i)], bk[1][std::size_t(i)]) << x0 << " " << sign << " " << i + 1;
        }
}

TEST(InitialBackground, SplineThroughPointsOnALineFollowsTheLine) {
    Setup_Run_Dir r;
    auto& P = r.st->Pat;
    r.equal_steps(1, 0.0f, 1.0f, 110.0f);
    points(P, {{10, 100}, {30, 120}, {50, 140}, {70, 160}, {90, 180}, {110, 200}});
    P.Nba_Sign(1) = -1;
    Initial_Background(*r.st, r.cx, 1);
    EXPECT_FLOAT_EQ(r.bk_at(5.0f), 100.0f);
    EXPECT_NEAR(r.bk_at(60.0f), 150.0f, 1e-3f);
    EXPECT_NEAR(r.bk_at(110.0f), 200.0f, 1e-3f);
}

TEST(InitialBackground, SplineOfEveryPointWithItsClosingPoint) {
    // 277 points and the closing point: the spline's work holds all 278.
    Setup_Run_Dir r(1200);
    auto& P = r.st->Pat;
    r.equal_steps(1, 0.0f, 0.25f, 280.0f);
    for (int j = 1; j <= 277; ++j) {
        P.Bck_Pos(j, 1) = float(j);
        P.Glb_Par(13 + j, 1) = 2.0f * float(j);
    }
    P.Nba(1) = 277;
    P.Nba_Sign(1) = -1;
    EXPECT_TRUE(refine::Closed_Background_Points(P, 1, true).closing);
    Initial_Background(*r.st, r.cx, 1);
    EXPECT_NEAR(r.bk_at(100.5f), 201.0f, 1e-2f);
    EXPECT_NEAR(r.bk_at(280.0f), 554.0f, 1e-2f); // the closing point holds the last height
}

TEST(InitialBackground, BackgroundFilesOfEqualAndUnequalSteps) {
    Setup_Run_Dir r;
    auto& P = r.st->Pat;
    r.equal_steps(1, 10.0f, 1.0f, 14.0f);
    P.Nba(1) = 1;
    EXPECT_NE(r.stop_of([&] { Initial_Background(*r.st, r.cx, 1); }), ""); // no file: the service's text
    EXPECT_NE(r.st->Run.Run_Error_Flag, 0);
    r.st->Run.Run_Error_Flag = 0;

    r.write("job.bac", "title\n1 2 3\n4\n");
    EXPECT_EQ(r.stop_of([&] { Initial_Background(*r.st, r.cx, 1); }),
              " => Error reading the background file " + r.dir.file("job.bac") +
                  ": 4 values for the pattern's 5 points (give one value a point, or a range line or positions with them)");
    r.write("job.bac", "title\n1 2 3\n4 5\n");
    ASSERT_EQ(r.stop_of([&] { Initial_Background(*r.st, r.cx, 1); }), "");
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(r.st->Dyn.BK(i, 1), float(i));

    // Unequal steps: pairs, comments skipped, a curve beyond the pattern's ends interpolated at its points.
    P.Const_Step(1) = 0;
    r.write("job.bac", "title\n10 7\n! note\n   11 8\n12 9\n13 10\n14 11\n15 12\n16 13\n");
    ASSERT_EQ(r.stop_of([&] { Initial_Background(*r.st, r.cx, 1); }), "");
    EXPECT_EQ(r.st->Dyn.BK(1, 1), 7.0f);
    EXPECT_EQ(r.st->Dyn.BK(5, 1), 11.0f);

    // The layout is the file's, whatever the data file's kind (Const_Step 0 for X,Y,sigma data): one value
    // a point, this program's own file (the range at the head of its title), another program's pattern
    // (a title, a range line, the counts), positions off the pattern's points (interpolated); damaged
    // files refused naming the file and line.
    struct Case { const char* text; std::array<float, 5> bk; const char* error; };
    const Case cases[] = {
        {"start curve\n1\n2\n3\n4\n5\n", {1, 2, 3, 4, 5}, ""},
        {"  10.0 1.0 14.0  Background of: data\n 1 2 3 4\n 5\n", {1, 2, 3, 4, 5}, ""},
        {"lamellor pattern\n 9.0 0.5 15.0\n 0 2 4 6 8 10 12 14 16 18 20 22 24\n", {4, 8, 12, 16, 20}, ""},
        {"title\n 9.5 1\n 10.5 3\n 11.5 5\n 12.5 7\n 13.5 9\n 14.5 11\n", {2, 4, 6, 8, 10}, ""},
        {"title\n1\n2\n3x\n4\n5\n", {}, ", line 4: \"3x\" is not a number"},
        {"pattern\n 9.0 0.5 15.0\n 0 2 4 6 8 10 12 14 16 18 20 22\n", {},
         ": 15 values for the pattern's 5 points (give one value a point, or a range line or positions with them)"},
        {"title\n 11 1\n 12 2\n 13 3\n", {}, ": the curve covers 11 to 13, the pattern 10 to 14"},
    };
    for (const Case& c : cases) {
        r.write("job.bac", c.text);
        const std::string stop = r.stop_of([&] { Initial_Background(*r.st, r.cx, 1); });
        if (*c.error) {
            EXPECT_EQ(stop, " => Error reading the background file " + r.dir.file("job.bac") + c.error) << c.text;
            continue;
        }
        ASSERT_EQ(stop, "") << c.text;
        for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(r.st->Dyn.BK(i, 1), c.bk[std::size_t(i - 1)]) << c.text << i;
    }
}

TEST(InitialBackground, AdditionalProfilesAreAddedWithTheirCoefficients) {
    Setup_Run_Dir r;
    auto& P = r.st->Pat;
    r.equal_steps(1, 10.0f, 1.0f, 20.0f);
    P.Glb_Par(14, 1) = 10.0f;
    P.Bkpos(1) = 40.0f;
    P.Bkg_Profiles.allocate({P.NPTS(1), 2, 1});
    for (int i = 1; i <= P.NPTS(1); ++i) {
        P.Bkg_Profiles(i, 1, 1) = 1.0f;
        P.Bkg_Profiles(i, 2, 1) = float(i);
    }
    P.N_BGPROF(1) = 2;
    P.Glb_Par(291, 1) = 3.0f;
    P.Glb_Par(292, 1) = 0.5f;
    P.Glb_More(1) = 1;
    Initial_Background(*r.st, r.cx, 1);
    EXPECT_FLOAT_EQ(r.st->Dyn.BK(4, 1), 10.0f);
    P.Glb_More(1) = 2;
    Initial_Background(*r.st, r.cx, 1);
    EXPECT_FLOAT_EQ(r.st->Dyn.BK(4, 1), 10.0f + 3.0f + 2.0f);
}

} // namespace
