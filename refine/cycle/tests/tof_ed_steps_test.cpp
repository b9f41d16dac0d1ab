// The time-of-flight and energy-dispersive steps: every refinable role against central differences
// of the steps' own calculated pattern, for each profile of the kind, and the stated edge cases.
#include <cmath>
#include <string>
#include <vector>

#include "kind_job_fixture.hpp"
#include "listing_capture.hpp"

namespace {

using kind_tests::Kind_Job;
using cw_tests::Test_Mult;

enum class Kind { Prof, Glb, Atom };

struct Param {
    const char* name;
    Kind kind;
    int slot;
    double step;
    double tol = 0; // 0: the case's tolerance
};

void bump(Kind_Job& j, const Param& p, double delta) {
    auto& s = *j.st;
    switch (p.kind) {
    case Kind::Prof: s.PP.Prof_Par(1, p.slot, 1) += float(delta); break;
    case Kind::Glb: s.Pat.Glb_Par(p.slot, 1) += float(delta); break;
    case Kind::Atom: break;
    }
}

// Parameter code with multiplier mult; the derivative is mult times the item's own.
void give_code(Kind_Job& j, const Param& p, int code, float mult) {
    auto& s = *j.st;
    if (p.kind == Kind::Prof) s.PP.Prof_Code(1, p.slot, 1) = code, s.PP.Prof_Mult(1, p.slot, 1) = mult;
    if (p.kind == Kind::Glb) s.Pat.Glb_Code(p.slot, 1) = code, s.Pat.Glb_Mult(p.slot, 1) = mult;
}

// Every parameter's analytic derivative at the points against central differences (step h and h/4
// must agree, else the point sits on a window edge and is not used).
void check(Kind_Job& j, const std::vector<Param>& params, double tol, const std::string& label) {
    auto& s = *j.st;
    j.all_reach = true;
    s.Pat.Wdt(1) = 1.0e4f; // no window edge moves with a parameter
    s.Ctl.MAXS = int(params.size());
    for (std::size_t p = 0; p < params.size(); ++p) give_code(j, params[p], int(p) + 1, Test_Mult(p));
    std::vector<int> points;
    for (int i = 1; i <= j.npts(); i += 17) points.push_back(i);
    j.reflections_kind();
    j.pw.reset(s.Ctl.MAXS);
    std::vector<std::vector<double>> d(params.size());
    for (int i : points) {
        j.point_kind(i);
        for (std::size_t p = 0; p < params.size(); ++p) d[p].push_back(j.pw.DERIV[p + 1] / Test_Mult(p));
    }
    for (std::size_t p = 0; p < params.size(); ++p) {
        const double h = params[p].step;
        bump(j, params[p], h);
        const auto up = j.pattern_kind(points);
        bump(j, params[p], -2 * h);
        const auto down = j.pattern_kind(points);
        bump(j, params[p], 1.25 * h);
        const auto up4 = j.pattern_kind(points);
        bump(j, params[p], -0.5 * h);
        const auto down4 = j.pattern_kind(points);
        bump(j, params[p], 0.25 * h);
        double big = 0, worst = 0;
        std::size_t at = 0, used = 0;
        std::vector<double> fd(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            fd[i] = (up[i] - down[i]) / (2 * h);
            big = std::max(big, std::fabs(fd[i]));
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double fd4 = (up4[i] - down4[i]) / (0.5 * h);
            if (std::fabs(fd4 - fd[i]) > 0.5 * tol * big + 0.1 * std::fabs(fd[i])) continue;
            ++used;
            if (std::fabs(d[p][i] - fd[i]) > worst) {
                worst = std::fabs(d[p][i] - fd[i]);
                at = i;
            }
        }
        SCOPED_TRACE(label + " " + params[p].name);
        EXPECT_GT(big, 0.0) << "no effect on the pattern";
        EXPECT_GE(used, points.size() / 3);
        const double t = params[p].tol > 0 ? params[p].tol : tol;
        EXPECT_LE(worst, t * big) << "point " << points[at] << " analytic " << d[p][at] << " differences "
                                    << fd[at] << " largest " << big;
    }
}

std::vector<Param> tof_common() {
    return {{"Scale", Kind::Prof, 1, 0.01},   {"Sig-1", Kind::Prof, 4, 2.0},  {"Sig-0", Kind::Prof, 5, 2.0},
            {"Sig-2", Kind::Prof, 3, 0.05},    {"Gam-1", Kind::Prof, 47, 0.2}, {"Gam-0", Kind::Prof, 48, 0.2},
            {"Gam-2", Kind::Prof, 46, 0.1},   {"LStr", Kind::Prof, 49, 0.2},  {"A", Kind::Prof, 6, 1e-6},
            {"C", Kind::Prof, 8, 1e-6},       {"Zero", Kind::Glb, 1, 0.5},    {"Dtt1", Kind::Glb, 2, 0.2},
            {"Bov", Kind::Prof, 2, 0.05}};
}

struct Tof_Case {
    int npr;
    std::vector<Param> extra;
};

TEST(TofSteps, EveryRoleAgreesWithDifferences) {
    const std::vector<Tof_Case> cases = {
        {7, {{"Dtt2", Kind::Glb, 3, 0.1}}},
        {9,
         {{"Dtt2", Kind::Glb, 3, 0.1}, {"alph0", Kind::Prof, 14, 0.003}, {"alph1", Kind::Prof, 36, 0.005},
          {"beta0", Kind::Prof, 35, 0.001}, {"beta1", Kind::Prof, 37, 0.002}}},
        {13,
         {{"Dtt2", Kind::Glb, 3, 0.1}, {"alph0", Kind::Prof, 14, 0.05}, {"alph1", Kind::Prof, 36, 0.1},
          {"beta0", Kind::Prof, 35, 0.5}, {"kappa", Kind::Prof, 37, 0.01}}},
        {10,
         {{"alph0", Kind::Prof, 14, 0.3}, {"alph1", Kind::Prof, 36, 0.1}, {"beta0", Kind::Prof, 35, 0.5},
          {"beta1", Kind::Prof, 37, 0.1}, {"alph0t", Kind::Prof, 60, 0.3}, {"beta0t", Kind::Prof, 61, 0.5},
          {"alph1t", Kind::Prof, 62, 0.1}, {"beta1t", Kind::Prof, 63, 0.1}, {"Zerot", Kind::Glb, 4, 0.5},
          {"Dtt1t", Kind::Glb, 5, 0.2}, {"Dtt2t", Kind::Glb, 6, 0.5}, {"x-cross", Kind::Glb, 7, 0.005},
          {"Width", Kind::Glb, 8, 0.2}}},
    };
    for (const Tof_Case& c : cases) {
        Kind_Job j(1, c.npr);
        cycle_test::Listing_Capture out("tof_roles");
        auto params = tof_common();
        params.insert(params.end(), c.extra.begin(), c.extra.end());
        check(j, params, 5e-3, "TOF profile " + std::to_string(c.npr));
    }
}

// The cell and Dtt1 act through the energy of the peak only (as the cell does at constant wavelength):
// the widths' dependence on the energy is left out, a few per cent of the largest slope.
TEST(EdSteps, EveryRoleAgreesWithDifferences) {
    const std::vector<Param> common = {
        {"Scale", Kind::Prof, 1, 0.01}, {"U", Kind::Prof, 3, 0.00001}, {"V", Kind::Prof, 4, 0.00005},
        {"W", Kind::Prof, 5, 0.002},    {"GauSiz", Kind::Prof, 34, 0.002}, {"A", Kind::Prof, 6, 1e-6, 3e-2},
        {"C", Kind::Prof, 8, 1e-6, 3e-2}, {"Zero", Kind::Glb, 1, 0.005}, {"Dtt1", Kind::Glb, 2, 0.02, 3e-2},
        {"Dtt2", Kind::Glb, 3, 0.01}};
    for (int npr : {5, 7}) {
        Kind_Job j(2, npr);
        cycle_test::Listing_Capture out("ed_roles");
        auto params = common;
        if (npr == 5) {
            params.push_back({"Shape1", Kind::Prof, 17, 0.02});
            params.push_back({"X", Kind::Prof, 15, 0.0005});
        } else {
            params.push_back({"X", Kind::Prof, 15, 0.0005});
            params.push_back({"Y", Kind::Prof, 16, 0.002});
        }
        check(j, params, 2e-3, "ED profile " + std::to_string(npr));
    }
}

} // namespace

namespace {

// The stated edge cases of the time-of-flight reflection step on the job's first reflection.
TEST(TofSteps, ReflectionStepEdgeCases) {
    Kind_Job j(1, 10);
    cycle_test::Listing_Capture out("tof_edges");
    auto& s = *j.st;
    auto& P = s.Pat;
    auto& pp = s.PP.Prof_Par;
    auto& D = s.Dyn;
    s.Ctl.MAXS = 0;
    j.reflections_kind();
    const float d = D.REFS(1, 4, 1);
    // Profile 10 at 1/d = x-cross: n = 1/2, the plain averages of the two regimes.
    P.Glb_Par(7, 1) = 1.0f / d;
    j.reflections_kind();
    const float Te = P.Glb_Par(1, 1) + P.Glb_Par(2, 1) * d;
    const float Tt = P.Glb_Par(4, 1) + P.Glb_Par(5, 1) * d - P.Glb_Par(6, 1) / d;
    EXPECT_NEAR(D.REFS(1, 2, 1), 0.5f * (Te + Tt), 1e-3f * Te);
    const float ae = pp(1, 14, 1) + pp(1, 36, 1) * d, at = pp(1, 60, 1) - pp(1, 62, 1) / d;
    EXPECT_NEAR(D.REFS(1, 5, 1), 1.0f / (0.5f * (ae + at)), 1e-5f);

    // gamma = 0.001 exactly: no Lorentzian part, H = HG, eta = 0.
    for (int k : {46, 47, 49}) pp(1, k, 1) = 0.0f;
    pp(1, 48, 1) = 0.001f;
    j.reflections_kind();
    EXPECT_EQ(D.HALFL(1, 1), 0.001f);
    EXPECT_EQ(D.GAM(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(D.REFS(1, 1, 1), 2.35482f * std::sqrt(D.HALFG(1, 1)));

    // A negative variance and a negative width are held at 1.0E-10 with the flags and their lines.
    pp(1, 5, 1) = -1.0e6f;
    pp(1, 48, 1) = -50.0f;
    j.errG = j.errL = 0;
    j.reflections_kind();
    EXPECT_EQ(D.HALFG(1, 1), 1.0E-10f);
    EXPECT_EQ(D.HALFL(1, 1), 1.0E-10f);
    EXPECT_EQ(j.errG, -1);
    EXPECT_EQ(j.errL, -1);
    EXPECT_TRUE(out.has(" => Square of Gaussian-FWHM <0 :"));
    EXPECT_TRUE(out.has(" Fixing to HG=1.0e-10"));
    EXPECT_TRUE(out.has(" => Lorentzian-FWHM <0 :"));
}

// A profile the time-of-flight steps do not calculate stops the run.
TEST(TofSteps, UnknownProfileStops) {
    Kind_Job j(1, 9);
    j.st->PP.Npr(1, 1) = 5;
    EXPECT_THROW(j.reflections_kind(), refine::Fatal_Stop);
}

} // namespace

namespace {

// A held (negative) TOF variance passes its parameters finite derivatives, no larger than those of
// peaks whose Gaussian FWHM is one step, where the held 1e-10 (sigma 1e-5) made them some 1e3 to 1e4 times
// too large; without a constant step, none.
TEST(TofSteps, HeldVarianceGivesFiniteDerivatives) {
    Kind_Job j(1, 9);
    cycle_test::Listing_Capture out("tof_held");
    auto& s = *j.st;
    auto& pp = s.PP.Prof_Par;
    j.all_reach = true;
    s.Pat.Wdt(1) = 1.0e4f;
    s.Ctl.MAXS = 1;
    s.PP.Prof_Code(1, 5, 1) = 1; // Sig-0
    pp(1, 3, 1) = pp(1, 4, 1) = 0.0f;
    const float step = s.Pat.STEP(1);
    ASSERT_GT(step, 0.0f);
    std::vector<int> points;
    for (int i = 1; i <= j.npts(); i += 7) points.push_back(i);
    auto derivatives = [&]() {
        j.reflections_kind();
        j.pw.reset(s.Ctl.MAXS);
        std::vector<double> d;
        for (int i : points) {
            j.point_kind(i);
            d.push_back(j.pw.DERIV[1]);
        }
        return d;
    };
    auto largest = [](const std::vector<double>& v) {
        double m = 0;
        for (double x : v) m = std::max(m, std::fabs(x));
        return m;
    };
    // Peaks of Gaussian FWHM one step: the derivatives by differences.
    const float sig0 = (step / 2.35482f) * (step / 2.35482f), h = 0.01f * sig0;
    pp(1, 5, 1) = sig0 + h;
    const auto up = j.pattern_kind(points);
    pp(1, 5, 1) = sig0 - h;
    const auto down = j.pattern_kind(points);
    std::vector<double> fd;
    for (std::size_t i = 0; i < points.size(); ++i) fd.push_back((up[i] - down[i]) / (2.0 * h));
    pp(1, 5, 1) = -1.0e6f;
    const auto held = derivatives();
    ASSERT_EQ(s.Dyn.HALFG(1, 1), 1.0E-10f);
    for (double v : held) ASSERT_TRUE(std::isfinite(v));
    EXPECT_GT(largest(held), 0.0);
    EXPECT_LE(largest(held), 1.2 * largest(fd)) << largest(held) << " against " << largest(fd);
    s.Pat.STEP(1) = 0.0f;
    EXPECT_EQ(largest(derivatives()), 0.0);
}

} // namespace
