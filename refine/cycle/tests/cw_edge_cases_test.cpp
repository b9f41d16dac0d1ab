// The constant-wavelength steps at their edges: reflections without a Bragg angle or of a phase that
// does not contribute leave nothing, the second wavelength's widths, negative squared widths fixed
// with one listing line each, the asymmetry limit, calculated-only patterns, the weighting schemes
// and the points left out of the sums, the background derivatives from any starting point, and the
// models the steps do not calculate stopping with their names.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cw_job_fixture.hpp"
#include "math/fortran_format.hpp"
#include "refine/cycle/point_loop.hpp"
#include "refine/cycle/phase_agreement.hpp"
#include "refine/state/profile_slots.hpp"
#include "refine/cycle/reflection_order.hpp"
#include "refine/state/reflection_code.hpp"

namespace {

using cw_tests::CW_Job;

constexpr float Sentinel = -7.0f;

void mark(CW_Job& j) {
    auto& D = j.st->Dyn;
    for (int k = 1; k <= j.nref(); ++k) {
        D.REFS(k, 1, 1) = D.REFS(k, 2, 1) = D.HALFG(k, 1) = D.FF(k, 1) = D.CORR(k, 1) = Sentinel;
        j.rw.Deriv(1, k) = Sentinel;
    }
}

bool untouched(const CW_Job& j) {
    const auto& D = j.st->Dyn;
    for (int k = 1; k <= j.nref(); ++k)
        if (D.REFS(k, 1, 1) != Sentinel || D.REFS(k, 2, 1) != Sentinel || D.HALFG(k, 1) != Sentinel ||
            D.FF(k, 1) != Sentinel || D.CORR(k, 1) != Sentinel || j.rw.Deriv(1, k) != Sentinel)
            return false;
    return true;
}

TEST(CWEdgeCases, ReflectionsThatStoreNothing) {
    // No Bragg angle (sin^2 theta > 1 at a long wavelength) and a phase that does not contribute.
    const std::vector<std::string> cases = {"no Bragg angle", "no contribution"};
    for (const auto& c : cases) {
        CW_Job j;
        j.clear_codes();
        j.st->Ctl.MAXS = 1;
        j.st->PP.Prof_Code(1, 1, 1) = 1;
        j.rw.size(1, j.nref());
        mark(j);
        if (c == "no Bragg angle")
            j.st->Pat.Lambda1_2(1, 1) = j.st->Pat.Lambda1_2(2, 1) = 40.0f;
        else
            j.st->PP.Contrib(1, 1) = 0;
        for (int k = 1; k <= j.nref(); ++k) refine::Calc_Reflections_CW(*j.st, j.rw, k, 1, j.errG, j.errL);
        EXPECT_TRUE(untouched(j)) << c;
        EXPECT_EQ(j.errG, 0) << c;
    }
}

TEST(CWEdgeCases, SecondWavelengthWidthsAndLambdaDerivative) {
    CW_Job j;
    auto& s = *j.st;
    s.Pat.UVW2_Flag(1) = 1;
    auto& pp = s.PP.Prof_Par;
    pp(1, 43, 1) = 0.04f;
    pp(1, 44, 1) = -0.01f;
    pp(1, 45, 1) = 0.03f;
    j.clear_codes();
    s.Ctl.MAXS = 2;
    s.Pat.Glb_Code(9, 1) = 1; // Lambda
    s.PP.Prof_Code(1, 43, 1) = 2;
    j.reflections();
    int seen[3] = {0, 0, 0};
    for (int k = 1; k <= j.nref(); ++k) {
        const auto c = refine::Unpack_Reflection_Code(s.Dyn.IREFS(k, 1));
        const float lam = s.Pat.Lambda1_2(c.w, 1), d = s.Dyn.REFS(k, 4, 1);
        const float th = std::asin(lam / (2.0f * d)), t = std::tan(th);
        const int u = c.w == 2 ? 43 : 3;
        const float hg2 = pp(1, u, 1) * t * t + pp(1, u + 1, 1) * t + pp(1, u + 2, 1);
        EXPECT_NEAR(s.Dyn.HALFG(k, 1), std::sqrt(hg2), 2e-5f * std::sqrt(hg2)) << k;
        const float P = s.Dyn.FF(k, 1) * s.Dyn.CORR(k, 1);
        EXPECT_NEAR(j.rw.Deriv(1, k), 114.59155f * t / s.Pat.Lambda1_2(1, 1) * P, 1e-4f * std::fabs(j.rw.Deriv(1, k)) + 1e-6f);
        EXPECT_EQ(j.rw.Deriv(2, k) != 0.0f, c.w == 2 && P != 0.0f) << k; // U2 acts on the second wavelength only
        ++seen[c.w];
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

TEST(CWEdgeCases, NegativeSquaredWidthsFixedWithOneLineEach) {
    struct Case {
        const char* what;
        int slot;
        float value;
        const char* text;
        const char* fix;
    };
    const std::vector<Case> cases = {
        {"HG", 5, -1.0f, " => Square of FWHM(G) < 0 at 2theta: ", " -> Fixing to HG=1.0e-10"},
        {"HL", 16, -1.0f, " => Lorentzian FWHM < 0 at 2theta: ", " -> Fixing to HL=1.0e-10"},
    };
    for (const Case& c : cases) {
        CW_Job j;
        j.st->PP.Prof_Par(1, c.slot, 1) = c.value;
        j.clear_codes();
        j.open_listings();
        j.reflections();
        const auto& D = j.st->Dyn;
        EXPECT_EQ(c.slot == 5 ? j.errG : j.errL, -1) << c.what;
        EXPECT_EQ(c.slot == 5 ? j.errL : j.errG, 0) << c.what;
        const auto lines = j.listing();
        int count = 0;
        for (const auto& l : lines)
            if (l.rfind(c.text, 0) == 0) ++count;
        EXPECT_EQ(count, j.nref()) << c.what; // one per reflection and cycle
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], std::string(c.text) + Tessera::fmt_F(D.REFS(1, 2, 1), 8, 3) + " for phase no.    1" + c.fix);
        EXPECT_FLOAT_EQ(c.slot == 5 ? D.HALFG(1, 1) : D.HALFL(1, 1), 1.0E-10f) << c.what;
    }
}

TEST(CWEdgeCases, ReflectionAtTheAsymmetryLimitIsAsymmetric) {
    CW_Job j;
    j.profile_matching();
    auto& s = *j.st;
    j.clear_codes();
    s.Ctl.MAXS = 1;
    s.PP.Prof_Code(1, 14, 1) = 1; // Asy1
    j.reflections();
    const int k = 10;
    const float at = s.Dyn.REFS(k, 2, 1);
    for (auto [limit, asym] : {std::pair{at, true}, {std::nextafter(at, 0.0f), false}}) {
        s.Pat.AsyLim(1) = limit;
        j.reflections();
        EXPECT_EQ(j.rw.Deriv(1, k) != 0.0f, asym) << limit;
    }
}

// The accumulated share of one point: matrix(1, 1) and vector(1).
struct Share {
    float m, v;
};
Share share_at(CW_Job& j, int i) {
    j.pw.reset(j.st->Ctl.MAXS);
    j.point(i);
    return {j.pw.Acc.matrix(1, 1), j.pw.Acc.vector(1)};
}

TEST(CWEdgeCases, WeightsAndPointsLeftOutOfTheSums) {
    CW_Job j;
    j.profile_matching();
    auto& s = *j.st;
    j.clear_codes();
    s.Ctl.MAXS = 1;
    s.PP.Prof_Code(1, 1, 1) = 1; // Scale
    j.reflections();
    auto& D = s.Dyn;
    const int i = j.points_between(j.rw.Peak_Pos(10) - 0.02f, j.rw.Peak_Pos(10) + 0.02f)[0]; // on a peak
    const float var = D.VAR(i, 1);
    const Share plain = share_at(j, i);
    const float d = j.pw.DERIV[1], b = D.BK(i, 1), yc = D.YC(i, 1), r = D.Y(i, 1) - yc - b;
    ASSERT_GT(d, 0.0f);
    EXPECT_NEAR(plain.m, d * d / var, 1e-5f * plain.m);
    EXPECT_NEAR(plain.v, r * d / var, 1e-4f * std::fabs(plain.v));

    struct Case {
        const char* what;
        int iwg, job;
        float var;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"non-positive variance", 0, 0, 0.0f, false}, {"negative variance", 0, 0, -3.0f, false},
        {"calculated only", 0, 2, var, false},        {"Iwg 2 with no variance", 2, 0, 0.0f, false},
        {"Iwg 2", 2, 0, var, true},                   {"Iwg 3", 3, 0, var, true},
    };
    for (const Case& c : cases) {
        s.Pat.Iwg(1) = c.iwg;
        s.Pat.Job(1) = c.job;
        D.VAR(i, 1) = c.var;
        const Share sh = share_at(j, i);
        EXPECT_EQ(sh.m != 0.0f, c.kept) << c.what;
        EXPECT_FLOAT_EQ(D.YC(i, 1), yc) << c.what; // YC written every time
        EXPECT_EQ(D.VAR(i, 1), c.var) << c.what;   // VAR rewritten only with Iwg 1
    }
    // Iwg 2 and 3: w = 1 / var, the weight of the chi2 and the su scale (the set-up made var 1 for
    // unit weights, or corrected it from the variance file); the schemes of integrated data stay out.
    s.Pat.Job(1) = 0;
    D.VAR(i, 1) = var;
    for (int iwg : {2, 3}) {
        s.Pat.Iwg(1) = iwg;
        EXPECT_NEAR(share_at(j, i).m, d * d / var, 1e-5f * d * d / var) << iwg;
    }
    // Iwg 1: the variance follows the model, |(yc + b) / IWW| x Cnorm; zero there leaves the point out.
    s.Pat.Iwg(1) = 1;
    D.IWW(i, 1) = 2;
    s.Pat.Cnorm(1) = 1.5f;
    const Share w1 = share_at(j, i);
    EXPECT_FLOAT_EQ(D.VAR(i, 1), std::fabs((yc + b) / 2.0f) * 1.5f);
    EXPECT_NEAR(w1.m, d * d / D.VAR(i, 1), 1e-5f * w1.m);
    D.IWW(i, 1) = 0;
    EXPECT_EQ(share_at(j, i).m, 0.0f);
    EXPECT_LE(D.VAR(i, 1), 0.0f); // counted with the non-positive variances
}

TEST(CWEdgeCases, PointWithoutReflectionsHasBackgroundDerivativesOnly) {
    CW_Job j;
    auto& s = *j.st;
    j.clear_codes();
    s.Pat.Back_Cycle(1) = s.Pat.Back_Refined(1) = refine::L_True;
    s.Ctl.MAXS = 6;
    for (int h = 1; h <= 6; ++h) s.Pat.Glb_Code(13 + h, 1) = h;
    j.reflections();
    j.pw.reset(6);
    const int i = j.points_between(40.0f, 40.01f)[0];
    j.pw.KR_First = 0;
    j.pw.KR_Last = 0;
    refine::Profile_Normal_Matrix_CW(s, j.rw, j.pw, i, 1, s.Dyn.TXV(i, 1));
    EXPECT_EQ(s.Dyn.YC(i, 1), 0.0f);
    // 40 degrees lies halfway between the points at 30 and 50.
    const std::vector<float> want = {0.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f};
    for (int h = 1; h <= 6; ++h) EXPECT_NEAR(j.pw.DERIV[std::size_t(h)], want[std::size_t(h - 1)], 1e-6f) << h;
}

TEST(CWEdgeCases, BackgroundPointDerivativesFromAnyStartingPoint) {
    CW_Job j;
    auto& s = *j.st;
    j.clear_codes();
    s.Pat.Back_Cycle(1) = s.Pat.Back_Refined(1) = refine::L_True;
    s.Ctl.MAXS = 6;
    for (int h = 1; h <= 6; ++h) s.Pat.Glb_Code(13 + h, 1) = h;
    j.reflections();
    const auto& X = s.Pat.Bck_Pos;
    // The expected derivative of the interpolation at x: flat beyond the ends, linear between.
    const auto expected = [&](float x, int h) {
        if (x <= X(1, 1)) return h == 1 ? 1.0f : 0.0f;
        if (x >= X(6, 1)) return h == 6 ? 1.0f : 0.0f;
        int k = 1;
        while (!(x < X(k + 1, 1))) ++k;
        const float t = (x - X(k, 1)) / (X(k + 1, 1) - X(k, 1));
        return h == k ? 1.0f - t : h == k + 1 ? t : 0.0f;
    };
    // One pass over every point, and fresh threads starting in the middle and going backwards.
    std::vector<int> order;
    for (int i = 1; i <= j.npts(); i += 37) order.push_back(i);
    for (int start : {1, j.npts() / 2, 0}) {
        j.pw.reset(6);
        std::vector<int> seq;
        if (start == 0)
            seq.assign(order.rbegin(), order.rend());
        else
            for (int i : order)
                if (i >= start) seq.push_back(i);
        for (int i : seq) {
            j.point(i);
            const float x = s.Dyn.TXV(i, 1);
            for (int h = 1; h <= 6; ++h)
                ASSERT_NEAR(j.pw.DERIV[std::size_t(h)], expected(x, h), 1e-5f) << "start " << start << " x " << x;
        }
    }
}

TEST(CWEdgeCases, ModelsOfLaterWorkStopWithTheirNames) {
    struct Case {
        const char* what;
        std::function<void(refine::Engine_State&)> set;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"preferred-orientation model", [](auto& s) { s.Pat.Nor(1) = 4; }, " Illegal value of NORI"},
        {"time-of-flight profile", [](auto& s) { s.PP.Npr(1, 1) = 9; }, " Illegal profile function request"},
    };
    for (const Case& c : cases) {
        CW_Job j;
        j.clear_codes();
        c.set(*j.st);
        j.rw.size(1, j.nref());
        EXPECT_EQ(j.stop_of([&] { refine::Calc_Reflections_CW(*j.st, j.rw, 1, 1, j.errG, j.errL); }), c.text)
            << c.what;
    }
    // The neutral values give factor 1 and no stop: a March-Dollase factor of 1 without codes.
    CW_Job j;
    j.st->Pat.Nor(1) = 1;
    j.st->PP.Prof_Par(1, 12, 1) = 1.0f;
    j.clear_codes();
    EXPECT_EQ(j.stop_of([&] { j.reflections(); }), "");
    EXPECT_FLOAT_EQ(j.st->Dyn.CORR(1, 1), 1.0f);
}

} // namespace

// The phase R-factors walk the reflections on the threads: the sums, added in list order, give the
// same bits on any number of threads, with the asymmetry (the tables of each thread) or without.
TEST(CWEdgeCases, PhaseRFactorsTheSameOnAnyThreadCount) {
    for (const float asylim : {0.0f, 180.0f}) {
        CW_Job j;
        j.st->Pat.AsyLim(1) = asylim;
        j.st->PP.Prof_Par(1, 41, 1) = j.st->PP.Prof_Par(1, 42, 1) = 0.015f;
        ASSERT_GT(j.nref(), 200);
        j.pattern(j.points_between(0.0f, 200.0f));
        refine::Order_Reflections(*j.st, 1, j.st->Pat.NPTS(1)); // the reflections under each point
        // Observations away from the calculation, so that the factors are not 0.
        for (int i = 1; i <= j.npts(); ++i) j.st->Dyn.Y(i, 1) *= 1.0f + 0.2f * std::sin(0.37f * float(i));
        std::vector<float> rb;
        std::vector<std::vector<std::string>> lines;
        for (const char* t : {"1", "3", "8"}) {
            setenv("CRVK_THREADS", t, 1);
            j.cap.lines.clear();
            refine::Phase_R_Factors(*j.st, 0);
            rb.push_back(j.st->PP.R_Bragg(1, 1));
            lines.push_back(j.cap.lines);
        }
        unsetenv("CRVK_THREADS");
        EXPECT_GT(rb[0], 0.0f);
        EXPECT_TRUE(std::isfinite(rb[0]));
        for (std::size_t k = 1; k < rb.size(); ++k) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(rb[k]), std::bit_cast<std::uint32_t>(rb[0])) << asylim;
            EXPECT_EQ(lines[k], lines[0]) << asylim;
        }
    }
}

// The point loop with the axial-divergence asymmetry reads each peak prepared once after its
// reflection step and summed for all the chunk's points at once: the calculated pattern is the one
// the profile gives point by point, to the bit, on one thread and on several.
TEST(CWEdgeCases, PreparedAxialPeaksGiveThePointByPointPattern) {
    CW_Job j;
    j.st->Pat.AsyLim(1) = 180.0f;
    j.st->PP.Prof_Par(1, 41, 1) = j.st->PP.Prof_Par(1, 42, 1) = 0.015f;
    std::vector<int> all;
    for (int i = 1; i <= j.npts(); ++i) all.push_back(i);
    const std::vector<double> by_point = j.pattern(all);
    refine::Order_Reflections(*j.st, 1, j.st->Pat.NPTS(1));
    for (int threads : {1, 4}) {
        refine::Cycle_Work work;
        const refine::Pool_Scope scope(work.Pool);
        for (int i = 1; i <= j.npts(); ++i) j.st->Dyn.YC(i, 1) = -1.0f;
        int eg = 0, el = 0;
        refine::Pattern_Point_Loop_CW(*j.st, work, 1, eg, el, refine::CW_Steps(), threads);
        int prepared = 0;
        for (const unsigned char on : work.Refl.Axial_On) prepared += on;
        EXPECT_GT(prepared, 200) << threads;
        int differ = 0, compared = 0;
        for (int i = 1; i <= j.npts(); ++i) {
            const auto k = refine::Decode_KR(j.st->Dyn.KR(i, 1), j.st->Dims.MaxREFLX);
            if (k.excluded || k.first == 0 || k.last == 0) continue;
            ++compared;
            if (std::bit_cast<std::uint64_t>(double(j.st->Dyn.YC(i, 1))) != std::bit_cast<std::uint64_t>(by_point[std::size_t(i - 1)]))
                ++differ;
        }
        EXPECT_GT(compared, 1000) << threads;
        EXPECT_EQ(differ, 0) << threads;
    }
}

namespace {

// What the point loop of the CW job leaves, bit for bit: every reflection's quantities and stored
// derivatives and the calculated pattern (bits), the normal equations (normal: VX, then RJAC by rows);
// and its listing lines.
struct Loop_Result {
    std::vector<std::uint32_t> bits;
    std::vector<float> normal;
    std::vector<std::string> lines;
    int npar = 0;
    bool same(const Loop_Result& o) const {
        if (bits != o.bits || lines != o.lines || normal.size() != o.normal.size()) return false;
        for (std::size_t e = 0; e < normal.size(); ++e)
            if (std::bit_cast<std::uint32_t>(normal[e]) != std::bit_cast<std::uint32_t>(o.normal[e])) return false;
        return true;
    }
};

enum class Loop_Case { Crystal, Negative_Widths, Profile_Matching, Axial, Pv_Axial, Excluded };

std::vector<std::pair<std::string, std::string>> loop_edits(Loop_Case what) {
    if (what == Loop_Case::Pv_Axial) // the pseudo-Voigt of code 12, eta from the shape items
        return {{"   0   7   6   1", "   0  12   6   1"}, {"   0   7    0      0      0", "   0  12    0      0      0"}};
    if (what == Loop_Case::Excluded) return {{"       10.00       16.00", "       60.00       61.50"}}; // inside the scan
    return {};
}

// by_point: every point through the step of one point (the loop's peak-by-peak form of a part left out).
Loop_Result point_loop_result(int threads, Loop_Case what, bool by_point = false) {
    CW_Job j(loop_edits(what));
    if (what == Loop_Case::Pv_Axial) {
        j.st->PP.Prof_Par(1, refine::Prof::Shape1, 1) = 0.4f;
        j.st->PP.Prof_Par(1, refine::Prof::X, 1) = 0.002f;
    }
    if (what == Loop_Case::Profile_Matching) j.profile_matching();
    if (what == Loop_Case::Axial || what == Loop_Case::Pv_Axial) {
        j.st->Pat.AsyLim(1) = 180.0f;
        j.st->PP.Prof_Par(1, 41, 1) = j.st->PP.Prof_Par(1, 42, 1) = 0.015f;
    }
    if (what == Loop_Case::Negative_Widths) {
        j.st->PP.Prof_Par(1, 5, 1) = -1.0f;  // W: every squared Gaussian width below zero
        j.st->PP.Prof_Par(1, 16, 1) = -1.0f; // Y: every Lorentzian width below zero
    }
    j.open_listings();
    auto& s = *j.st;
    auto& D = s.Dyn;
    refine::Order_Reflections(s, 1, s.Pat.NPTS(1));
    refine::Cycle_Work work;
    const refine::Pool_Scope scope(work.Pool);
    int eg = 0, el = 0;
    refine::Point_Loop_Steps steps = refine::CW_Steps();
    if (by_point) steps.part = nullptr;
    refine::Pattern_Point_Loop_CW(s, work, 1, eg, el, steps, threads);
    Loop_Result r;
    const auto put = [&](float v) { r.bits.push_back(std::bit_cast<std::uint32_t>(v)); };
    r.bits.push_back(std::uint32_t(eg));
    r.bits.push_back(std::uint32_t(el));
    const int npar = s.Ctl.MAXS;
    for (int k = 1; k <= j.nref(); ++k) {
        for (int c = 1; c <= 3; ++c) put(D.REFS(k, c, 1));
        for (float v : {D.HALFG(k, 1), D.HALFL(k, 1), D.GAM(k, 1), D.FF(k, 1), D.CORR(k, 1), D.ASFA(k, 1),
                        D.BSFA(k, 1), work.Refl.Peak_Pos(k)})
            put(v);
        for (int p = 1; p <= npar; ++p) put(work.Refl.Deriv(p, k));
    }
    for (int i = 1; i <= j.npts(); ++i) put(D.YC(i, 1));
    r.npar = npar;
    for (int a = 1; a <= npar; ++a) r.normal.push_back(D.VX(a));
    for (int a = 1; a <= npar; ++a)
        for (int b = 1; b <= npar; ++b) r.normal.push_back(D.RJAC(a, b));
    r.lines = j.listing();
    return r;
}

} // namespace

// The reflection step shares the threads with the points (blocks of reflections taken in order, a
// chunk started once the reflections it reads are done): each reflection computed as on one thread,
// so everything the loop leaves is the same to the bit on any thread count, and the listing lines of
// the widths fixed come out in reflection order.
TEST(CWEdgeCases, ReflectionsOnTheThreadsLeaveTheOneThreadResult) {
    for (const Loop_Case what : {Loop_Case::Crystal, Loop_Case::Negative_Widths, Loop_Case::Profile_Matching}) {
        const int c = int(what);
        const Loop_Result one = point_loop_result(1, what);
        if (what == Loop_Case::Negative_Widths) {
            ASSERT_GT(one.lines.size(), 100u);
            EXPECT_EQ(one.bits[0], std::uint32_t(-1));
            EXPECT_EQ(one.bits[1], std::uint32_t(-1));
        }
        for (int threads : {2, 3, 8}) {
            const Loop_Result many = point_loop_result(threads, what);
            EXPECT_TRUE(many.same(one)) << threads << " threads, case " << c;
            EXPECT_EQ(many.lines, one.lines) << threads << " threads, case " << c;
        }
    }
}

// The points of a part taken peak by peak (each peak's items, derivatives and profiles read once
// for all its points there, its TCH terms gathered by peak and point and entered as small products)
// leave what the points taken one by one leave: to the bit the pattern and every stored derivative,
// the normal equations within float rounding (their sums taken in another order); with the TCH
// profile plain, with the axial asymmetry and with every width fixed, the pseudo-Voigt of code 12 with
// the asymmetry, and an excluded region inside the scan (a part's points then not consecutive). The
// parts give the same bits on 1 and 3 threads.
TEST(CWEdgeCases, PeakByPeakPartsLeaveThePointByPointResult) {
    for (const Loop_Case what : {Loop_Case::Crystal, Loop_Case::Axial, Loop_Case::Negative_Widths, Loop_Case::Pv_Axial,
                                 Loop_Case::Excluded}) {
        const int c = int(what);
        const Loop_Result by_point = point_loop_result(1, what, true);
        const Loop_Result one = point_loop_result(1, what);
        EXPECT_TRUE(one.bits == by_point.bits) << "case " << c;
        EXPECT_EQ(one.lines, by_point.lines) << "case " << c;
        // Element (a, b) against the scale sqrt(RJAC(a, a) RJAC(b, b)), VX(a) against the largest
        // sqrt(RJAC(a, a)) |VX(b)| / sqrt(RJAC(b, b)).
        const int n = by_point.npar;
        ASSERT_EQ(one.normal.size(), by_point.normal.size());
        ASSERT_EQ(by_point.normal.size(), std::size_t(n) * std::size_t(n + 1));
        const auto rjac = [&](const Loop_Result& r, int a, int b) {
            return double(r.normal[std::size_t(n) * std::size_t(a + 1) + std::size_t(b)]);
        };
        double v_scale = 0.0;
        for (int b = 0; b < n; ++b)
            if (rjac(by_point, b, b) > 0.0)
                v_scale = std::max(v_scale, std::fabs(double(by_point.normal[std::size_t(b)])) / std::sqrt(rjac(by_point, b, b)));
        double worst = 0.0;
        for (int a = 0; a < n; ++a) {
            const double da = std::sqrt(std::max(rjac(by_point, a, a), 0.0));
            const double dv = std::fabs(double(one.normal[std::size_t(a)]) - double(by_point.normal[std::size_t(a)]));
            worst = std::max(worst, dv / std::max(da * v_scale, 1.0E-30));
            for (int b = 0; b < n; ++b) {
                const double db = std::sqrt(std::max(rjac(by_point, b, b), 0.0));
                const double dm = std::fabs(rjac(one, a, b) - rjac(by_point, a, b));
                worst = std::max(worst, dm / std::max(da * db, 1.0E-30));
            }
        }
        EXPECT_LT(worst, 1.0E-5) << "case " << c;
        EXPECT_TRUE(point_loop_result(3, what).same(one)) << "3 threads, case " << c;
    }
}
