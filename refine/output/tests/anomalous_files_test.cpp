// The anomalous-difference files on a synthetic pair (FeO at Cu K-alpha and just above the Fe K edge,
// tools/anomalous_pair.py with cctbx f', f'' and numpy): the non-resonant profile against numpy, the
// correspondence search, the grid interpolation, the .vgr file of an exact fit, the simulated files
// and the names and refusals of the writers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "pattern_fixture.hpp"
#include "math/random_source.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/output/anomalous_files.hpp"
#include "refine/state/messages.hpp"

namespace {

using namespace pattern_tests;

struct Pair_Data {
    float lam_n = 0, lam_r = 0, tmin = 0, tmax = 0, step = 0, u = 0, v = 0, w = 0, scale = 0, eta0 = 0, xeta = 0;
    float asy[4]{}, asylim = 0, wdt = 0, zero = 0, sycos = 0, sysin = 0;
    struct Refl {
        int h, k, l;
        float tth, H, lp, f2;
    };
    std::vector<Refl> n, r;
    std::vector<float> x, y_res, y_nonres;
};

Pair_Data Load_Pair() {
    Pair_Data d;
    std::ifstream f(std::string(TESSERA_TEST_DATA) + "/anomalous_pair.txt");
    std::string line, word;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        s >> word;
        if (word == "params") {
            s >> d.lam_n >> d.lam_r >> d.tmin >> d.tmax >> d.step >> d.u >> d.v >> d.w >> d.scale >> d.eta0 >> d.xeta >>
                d.asy[0] >> d.asy[1] >> d.asy[2] >> d.asy[3] >> d.asylim >> d.wdt >> d.zero >> d.sycos >> d.sysin;
        } else if (word == "reflections") {
            std::string tag;
            int count = 0;
            s >> tag >> count;
            auto& list = tag == "n" ? d.n : d.r;
            for (int k = 0; k < count && std::getline(f, line); ++k) {
                std::istringstream t(line);
                Pair_Data::Refl x{};
                t >> x.h >> x.k >> x.l >> x.tth >> x.H >> x.lp >> x.f2;
                list.push_back(x);
            }
        } else if (word == "points") {
            int count = 0;
            s >> count;
            for (int k = 0; k < count && std::getline(f, line); ++k) {
                std::istringstream t(line);
                float a, b, c;
                t >> a >> b >> c;
                d.x.push_back(a);
                d.y_res.push_back(b);
                d.y_nonres.push_back(c);
            }
        }
    }
    return d;
}

// Pattern 1 the reference, pattern 2 the resonant one, as the engine holds them after the cycles.
std::unique_ptr<refine::Engine_State> Pair_State(const Pair_Data& d) {
    const int npts = int(d.x.size());
    auto st = Make_State(2, 1, npts + 10, 40);
    for (int p : {1, 2}) {
        Points(*st, p, npts, d.tmin, d.step);
        for (int i = 1; i <= npts; ++i) st->Dyn.TXV(i, p) = d.x[std::size_t(i - 1)];
        auto& P = st->Pat;
        P.Lambda1_2(1, p) = p == 1 ? d.lam_r : d.lam_n;
        P.Wdt(p) = d.wdt;
        P.AsyLim(p) = d.asylim;
        P.Glb_Par(1, p) = d.zero;
        P.Glb_Par(2, p) = d.sycos;
        P.Glb_Par(3, p) = d.sysin;
        auto& pp = st->PP.Prof_Par;
        pp(1, 1, p) = d.scale;
        pp(1, 17, p) = d.eta0;
        pp(1, 15, p) = d.xeta;
        pp(1, 14, p) = d.asy[0];
        pp(1, 35, p) = d.asy[1];
        pp(1, 36, p) = d.asy[2];
        pp(1, 37, p) = d.asy[3];
        st->PP.Npr(1, p) = 5;
        const auto& list = p == 1 ? d.r : d.n;
        for (const auto& x : list) {
            Reflection(*st, p, 1, x.h, x.k, x.l, x.tth);
            const int k = st->Pat.Pattern_Nref_All(p);
            st->Dyn.REFS(k, 1, p) = x.H;
            st->Dyn.REFS(k, 3, p) = x.lp;
            st->Dyn.FF(k, p) = x.f2;
            st->Dyn.CORR(k, p) = 1.0f;
        }
        const int R = int(list.size());
        for (int i = 1; i <= npts; ++i) st->Dyn.KR(i, p) = 1 + st->Dims.MaxREFLX * R;
    }
    st->Pat.ANM(1) = -1;
    st->Pat.ANM(2) = 1;
    return st;
}

// The non-resonant profile equals numpy's recomputation with the reference's |F|^2 within 1e-5, and
// the engine's arrays (YC, FF) are untouched by it.
TEST(NonresonantProfile, MatchesNumpyWithTheReferenceStructureFactors) {
    const Pair_Data d = Load_Pair();
    ASSERT_EQ(d.x.size(), 1401u);
    auto st = Pair_State(d);
    for (int i = 1; i <= int(d.x.size()); ++i) st->Dyn.YC(i, 2) = -1.0f;
    const std::vector<float> a = refine::Calc_Nonresonant_Profile(*st, 2, 1);
    ASSERT_EQ(a.size(), d.x.size());
    const float top = *std::max_element(d.y_nonres.begin(), d.y_nonres.end());
    ASSERT_GT(top, 100.0f);
    // Relative at every point (the far tails, below a thousandth of the top, relative to that).
    double worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::fabs(a[i] - d.y_nonres[i]) / std::max(double(d.y_nonres[i]), 1.0e-3 * top));
    EXPECT_LT(worst, 1.0e-5);
    EXPECT_EQ(st->Dyn.YC(1, 2), -1.0f);
    EXPECT_EQ(st->Dyn.FF(1, 2), d.n[0].f2);
    // The resonant profile differs: the anomalous part of the structure factors shows.
    double diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff = std::max(diff, double(std::fabs(d.y_res[i] - d.y_nonres[i])));
    EXPECT_GT(diff, 0.1 * top);
}

TEST(NonresonantProfile, CorrespondenceSearchRestartsFivePlacesBack) {
    auto st = Make_State(2, 1);
    // r: (1,0,0) (2,0,0) ... (9,0,0); n asks for 8, then 1 (more than five back: not found), then 4.
    for (int h = 1; h <= 9; ++h) Reflection(*st, 1, 1, h, 0, 0, 10.0f + float(h));
    for (int h : {8, 1, 4, 5}) Reflection(*st, 2, 1, h, 0, 0, 10.0f + float(h));
    Reflection(*st, 2, 1, 0, 0, 7, 30.0f); // no such code in r
    EXPECT_EQ(refine::Nonresonant_Correspondence(*st, 2, 1), (std::vector<int>{8, 0, 4, 5, 0}));
}

TEST(NonresonantProfile, PointsWithoutReflectionsGetZero) {
    const Pair_Data d = Load_Pair();
    auto st = Pair_State(d);
    st->Dyn.KR(100, 2) = st->Dims.MaxREFLX; // no reflection
    st->Dyn.KR(101, 2) = 0;                 // first and last 0
    st->Dyn.KR(102, 2) = 3 + st->Dims.MaxREFLX * 2; // last below first
    const auto a = refine::Calc_Nonresonant_Profile(*st, 2, 1);
    for (int i : {100, 101, 102}) EXPECT_EQ(a[std::size_t(i - 1)], 0.0f) << i;
}

TEST(InterpolateToGrid, BracketsIncludeTheEndsAndPointsPastTheDataTakeTheLastValue) {
    const std::vector<float> X{1.0f, 2.0f, 4.0f};
    std::vector<float> Y{10.0f, 20.0f, 40.0f};
    refine::Interpolate_To_Grid(3, X, Y, 1.0f, 0.75f, 5); // 1, 1.75, 2.5, 3.25, 4
    EXPECT_EQ(Y, (std::vector<float>{10.0f, 17.5f, 25.0f, 32.5f, 40.0f}));
    Y = {10.0f, 20.0f, 40.0f};
    refine::Interpolate_To_Grid(3, X, Y, 2.0f, 1.5f, 3); // 2 exactly, 3.5, 5 beyond the data
    EXPECT_EQ(Y, (std::vector<float>{20.0f, 35.0f, 40.0f}));
}

// Both patterns fitted exactly (observed less background equal to calculated): the two differences
// agree and the third curve lies flat at the offset; the grid has the larger point count.
TEST(VgrDifference, ExactFitGivesAFlatThirdCurve) {
    const Pair_Data d = Load_Pair();
    auto st = Pair_State(d);
    for (int p : {1, 2}) {
        refine::Calc_Nonresonant_Profile(*st, p, p); // each pattern's own profile, as the cycles left it
        const auto own = refine::Calc_Nonresonant_Profile(*st, p, p);
        for (int i = 1; i <= int(d.x.size()); ++i) {
            st->Dyn.YC(i, p) = own[std::size_t(i - 1)];
            st->Dyn.BK(i, p) = 50.0f;
            st->Dyn.Y(i, p) = own[std::size_t(i - 1)] + 50.0f;
        }
    }
    st->Pat.NPTS(1) = 1200; // patterns of 1200 and 1401 points: 1401 grid points
    st->Ctl.TITLE = std::string(150, ' ');
    std::string why;
    const auto l = refine::Vgr_Difference_Lines(*st, 2, 1, Fixed_Date(), &why);
    ASSERT_FALSE(l.empty()) << why;
    EXPECT_EQ(l[0], "");
    EXPECT_EQ(l[2], "# 19-12-2026  at 10:11:12");
    EXPECT_EQ(l[5], "# MAIN LEGEND TEXT:  ");
    EXPECT_EQ(l[24], "# NUMBER OF PATTERNS:            3          ");
    EXPECT_EQ(l[25], "#" + std::string(128, '-'));
    EXPECT_EQ(l[26], "# >>>>>>>> PATTERN #:      1");
    EXPECT_EQ(l[27], "#        FILE NAME  :  Observed: data2 minus data1");
    EXPECT_EQ(l[29], "#  NUMBER OF POINTS :       1401");
    EXPECT_EQ(l.back(), "# END OF FILE ");
    const std::size_t b3 = 26 + 2 * (10 + 1401 + 1);
    EXPECT_EQ(l[b3 + 6], "#          RGBCOLOR : RGB(255,  0,  0) ");
    const double first = std::stod(l[b3 + 10].substr(10));
    for (std::size_t j = 0; j < 1401; ++j) ASSERT_NEAR(std::stod(l[b3 + 10 + j].substr(10)), first, 1.0e-6 * std::fabs(first) + 1.0e-6) << j;
}

TEST(VgrDifference, RefusalsAndNames) {
    const Pair_Data d = Load_Pair();
    auto st = Pair_State(d);
    std::string why;
    // The calculated profile of n is 0 everywhere: no ratio.
    EXPECT_TRUE(refine::Vgr_Difference_Lines(*st, 2, 1, Fixed_Date(), &why).empty());
    EXPECT_NE(why.find("no calculated intensity"), std::string::npos);
    for (int i = 1; i <= 1401; ++i) st->Dyn.YC(i, 2) = 1.0f;
    EXPECT_TRUE(refine::Vgr_Difference_Lines(*st, 2, 1, Fixed_Date(), &why).empty());
    EXPECT_NE(why.find("(ratio 0)"), std::string::npos);
    for (int i = 1; i <= 1401; ++i) st->Dyn.YC(i, 1) = 1.0f;
    st->Pat.NPTS(1) = 1;
    EXPECT_TRUE(refine::Vgr_Difference_Lines(*st, 2, 1, Fixed_Date(), &why).empty());
    EXPECT_NE(why.find("fewer than two points"), std::string::npos);
    st->Pat.NPTS(1) = 1401;
    st->Pat.Lambda1_2(1, 1) = 100.0f; // r's q range far below n's
    EXPECT_TRUE(refine::Vgr_Difference_Lines(*st, 2, 1, Fixed_Date(), &why).empty());
    EXPECT_NE(why.find("share no range"), std::string::npos);

    const struct {
        int patterns, n, r;
        const char* stem;
    } names[] = {{2, 2, 1, "run_21"}, {3, 3, 1, "run_31"}, {11, 9, 1, "run_91"}, {12, 2, 1, "run_2_1"}, {12, 10, 1, "run_10_1"},
                 {80, 80, 79, "run_80_79"}};
    for (const auto& c : names) {
        auto s = Make_State(c.patterns, 1, 10, 4);
        refine::Job_Code(s->Pat) = "run";
        EXPECT_EQ(refine::Anomalous_File_Stem(*s, c.n, c.r), c.stem);
    }
}

TEST(AnomalousPatterns, ProfileAndGraphicsFilesOfTheSimulatedDifference) {
    const Pair_Data d = Load_Pair();
    auto st = Pair_State(d);
    const auto own = refine::Calc_Nonresonant_Profile(*st, 2, 2);
    for (int i = 1; i <= 1401; ++i) {
        st->Dyn.YC(i, 2) = own[std::size_t(i - 1)];
        st->Dyn.BK(i, 2) = 20.0f;
        st->Dyn.Y(i, 2) = own[std::size_t(i - 1)] + 20.0f;
    }
    st->Ctl.TITLE = "COMM FeO pair";
    st->Pat.ANM(2) = 2;
    std::string why;
    const std::vector<int> stream = TSML_Random::Get_Random_Seed();
    const auto f = refine::Anomalous_Pattern_Lines(*st, 2, 1, Fixed_Date(), &why);
    ASSERT_FALSE(f.prf.empty()) << why;
    EXPECT_EQ(TSML_Random::Get_Random_Seed(), stream); // the run's own draws continue undisturbed
    // The same seed gives the same simulated counts.
    EXPECT_EQ(refine::Anomalous_Pattern_Lines(*st, 2, 1, Fixed_Date(), &why).prf, f.prf);
    Expect_Golden(f.prf, "anomalous_feo_21.prf");
    EXPECT_EQ(f.prf[0], "Anomalous-Difference patterns for :  FeO pair");
    EXPECT_EQ(f.prf[1], "3111   1.0000   0.0100");
    EXPECT_EQ(f.prf[3].substr(0, 10), "  1   1401");
    // 1401 values eight to a line in F7.3: 176 lines of each curve.
    EXPECT_EQ(f.prf[5].size(), 8u * 7u + 7u);
    EXPECT_EQ(f.prf.size(), 5u + 176u + 176u + 1u + 1u + 1u);
    EXPECT_EQ(f.vgr[5], "# MAIN LEGEND TEXT:  COMM FeO pair");
    EXPECT_EQ(f.vgr[6], "# X LEGEND TEXT   : 2Theta (degrees)");
    EXPECT_EQ(f.vgr[24], "# NUMBER OF PATTERNS:            4          ");
    // Block 1 holds the scaled observed counts: the largest is 100.
    float top = 0;
    for (int j = 0; j < 1401; ++j) top = std::max(top, std::stof(f.vgr[36 + std::size_t(j)].substr(10)));
    EXPECT_FLOAT_EQ(top, 100.0f);
    EXPECT_EQ(f.vgr[26 + 2 * 1412 + 6], "#          RGBCOLOR : RGB(  255,  0,0)");
    // A pattern without counts above its background: no files.
    for (int i = 1; i <= 1401; ++i) st->Dyn.Y(i, 2) = 20.0f;
    EXPECT_TRUE(refine::Anomalous_Pattern_Lines(*st, 2, 1, Fixed_Date(), &why).prf.empty());
    EXPECT_NE(why.find("no observed count above the background"), std::string::npos);
}

} // namespace
