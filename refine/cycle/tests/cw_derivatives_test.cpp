// Every refinable role of the constant-wavelength steps against central differences of the steps'
// own calculated pattern: the PbSO4 job, its items moved off their neutral values so that every term
// acts (asymmetry, displacement, second wavelength, a reflection class), for the profile codes in turn.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cw_job_fixture.hpp"
#include "refine/cycle/cycle_background.hpp"
#include "refine/state/reflection_code.hpp"

namespace {

using cw_tests::CW_Job;
using cw_tests::Test_Mult;

enum class Kind { Prof, Glb, Atom, Lambda, Ratio };

struct Param {
    const char* name;
    Kind kind;
    int slot;      // profile or global slot, or atom column
    double step;
    int atom = 0;
};

// The item(s) of a parameter moved by delta.
void bump(CW_Job& j, const Param& p, double delta) {
    auto& s = *j.st;
    switch (p.kind) {
    case Kind::Prof: s.PP.Prof_Par(1, p.slot, 1) += float(delta); break;
    case Kind::Glb: s.Pat.Glb_Par(p.slot, 1) += float(delta); break;
    case Kind::Atom: s.At.Atom_Par(p.atom, p.slot) += float(delta); break;
    case Kind::Lambda: {
        const float f = float(1.0 + delta / s.Pat.Lambda1_2(1, 1));
        s.Pat.Lambda1_2(1, 1) *= f;
        s.Pat.Lambda1_2(2, 1) *= f;
        break;
    }
    case Kind::Ratio: s.Pat.Ratio(2, 1) += float(delta); break;
    }
}

// Parameter code with multiplier mult: the item moves by mult times the parameter's shift, so its
// derivative is mult times the item's own.
void give_code(CW_Job& j, const Param& p, int code, float mult) {
    auto& s = *j.st;
    switch (p.kind) {
    case Kind::Prof: s.PP.Prof_Code(1, p.slot, 1) = code, s.PP.Prof_Mult(1, p.slot, 1) = mult; break;
    case Kind::Glb: s.Pat.Glb_Code(p.slot, 1) = code, s.Pat.Glb_Mult(p.slot, 1) = mult; break;
    case Kind::Atom: s.At.Atom_Code(p.atom, p.slot) = code, s.At.Atom_Mult(p.atom, p.slot) = mult; break;
    case Kind::Lambda: s.Pat.Glb_Code(9, 1) = code, s.Pat.Glb_Mult(9, 1) = mult; break;
    case Kind::Ratio: s.Pat.Glb_Code(13, 1) = code, s.Pat.Glb_Mult(13, 1) = mult; break;
    }
}

// Items off their neutral values, so that each term of the steps acts.
void move_items(CW_Job& j, int npr) {
    auto& s = *j.st;
    auto& pp = s.PP.Prof_Par;
    s.PP.Npr(1, 1) = npr;
    pp(1, 2, 1) = 0.4f;    // Bov
    pp(1, 14, 1) = 0.03f;  // Asy1..Asy4
    pp(1, 35, 1) = 0.01f;
    pp(1, 36, 1) = 0.02f;
    pp(1, 37, 1) = 0.005f;
    pp(1, 15, 1) = 0.02f;  // X
    pp(1, 16, 1) = 0.01f;  // Y
    pp(1, 34, 1) = 0.001f; // GauSiz
    s.Pat.Glb_Par(2, 1) = 0.02f;  // SyCos
    s.Pat.Glb_Par(3, 1) = -0.01f; // SySin
    s.PP.Ph_Shift(1, 1) = 1;      // the phase's own zero and displacement terms
    pp(1, 95, 1) = 0.01f;
    pp(1, 96, 1) = -0.01f;
    pp(1, 97, 1) = 0.005f;
    switch (npr) {
    case 12:
    case 5:
        pp(1, 17, 1) = 0.3f;
        pp(1, 33, 1) = 0.2f; // LorStr
        pp(1, 15, 1) = 0.002f;
        break;
    case 6:
        pp(1, 17, 1) = 1.6f; // m
        pp(1, 15, 1) = 0.2f;
        pp(1, 16, 1) = 0.1f;
        break;
    case 11:
        pp(1, 17, 1) = 0.3f;
        pp(1, 15, 1) = 0.002f;
        pp(1, 33, 1) = 0.2f;
        pp(1, 46, 1) = 0.03f; // Ur Vr Wr Etar0 Xr
        pp(1, 47, 1) = -0.02f;
        pp(1, 48, 1) = 0.02f;
        pp(1, 49, 1) = 0.5f;
        pp(1, 50, 1) = 0.001f;
        pp(1, 41, 1) = 0.002f;
        pp(1, 42, 1) = 0.002f;
        break;
    case 4:
        pp(1, 17, 1) = 0.4f;
        pp(1, 15, 1) = 0.1f;  // low satellite weight
        pp(1, 16, 1) = 0.05f; // high satellite weight
        pp(1, 41, 1) = 0.1f;  // offset through tan theta
        pp(1, 42, 1) = 0.1f;
        break;
    default:
        break;
    }
    // A reflection class on the strongest reflection below 40 degrees.
    int best = 1;
    for (int k = 1; k <= j.nref(); ++k)
        if (s.Dyn.REFS(k, 2, 1) < 40.0f && s.Dyn.FF(k, 1) * s.Dyn.REFS(k, 3, 1) > s.Dyn.FF(best, 1) * s.Dyn.REFS(best, 3, 1))
            best = k;
    s.Dyn.SPEC_REF(best, 1) = refine::L_True;
    s.Dyn.ICOD(best, 1) = 97;
    for (int c = 98; c <= 102; ++c) pp(1, c, 1) = 0.002f;
}

void check(CW_Job& j, const std::vector<Param>& params, const std::vector<int>& points, double tol,
           const std::string& label) {
    j.clear_codes();
    j.st->Ctl.MAXS = int(params.size());
    for (std::size_t p = 0; p < params.size(); ++p) give_code(j, params[p], int(p) + 1, Test_Mult(p));
    // The analytic derivatives at every point, by the item (divided by its multiplier).
    j.reflections();
    j.pw.reset(j.st->Ctl.MAXS);
    std::vector<std::vector<double>> d(params.size());
    for (int i : points) {
        j.point(i);
        for (std::size_t p = 0; p < params.size(); ++p) d[p].push_back(j.pw.DERIV[p + 1] / Test_Mult(p));
    }
    std::vector<std::uint64_t> sig0, sig_up, sig_down;
    const auto base = j.pattern(points, &sig0);
    for (std::size_t p = 0; p < params.size(); ++p) {
        const double h = params[p].step;
        bump(j, params[p], h);
        const auto up = j.pattern(points, &sig_up);
        bump(j, params[p], -2 * h);
        const auto down = j.pattern(points, &sig_down);
        bump(j, params[p], h);
        // The axial-divergence profile starts at an edge that moves with the peak and S_L, D_L: a
        // point near it gives other differences at a quarter of the step.
        bump(j, params[p], 0.25 * h);
        const auto up4 = j.pattern(points);
        bump(j, params[p], -0.5 * h);
        const auto down4 = j.pattern(points);
        bump(j, params[p], 0.25 * h);
        double big = 0, worst = 0;
        std::size_t at = 0, used = 0;
        std::vector<double> fd(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            fd[i] = (up[i] - down[i]) / (2 * h);
            big = std::max(big, std::fabs(fd[i]));
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            // A window edge or the asymmetry limit crossed within the step is a jump, not a slope.
            if (sig_up[i] != sig0[i] || sig_down[i] != sig0[i]) continue;
            const double fd4 = (up4[i] - down4[i]) / (0.5 * h);
            if (std::fabs(fd4 - fd[i]) > 0.5 * tol * big + 0.1 * std::fabs(fd[i])) continue;
            // So is a step between one side of the point and the other (the halves disagree).
            const double ahead = (up[i] - base[i]) / h, behind = (base[i] - down[i]) / h;
            if (std::fabs(ahead - behind) > 0.5 * tol * big + 0.1 * std::fabs(fd[i])) continue;
            ++used;
            // A strongly curved response (S_L, D_L a quarter of their size away) is judged by the
            // differences extrapolated to a zero step from the two steps as well.
            const double rich = (4.0 * fd4 - fd[i]) / 3.0;
            const double off = std::min(std::fabs(d[p][i] - fd[i]), std::fabs(d[p][i] - rich));
            if (off > worst) {
                worst = off;
                at = i;
            }
        }
        SCOPED_TRACE(label + " " + params[p].name);
        EXPECT_GT(big, 0.0) << "no effect on the pattern";
        EXPECT_GE(used, points.size() / 4);
        EXPECT_LE(worst, tol * big) << "point " << points[at] << " analytic " << d[p][at] << " differences "
                                    << fd[at] << " largest " << big;
    }
}

std::vector<Param> common_params() {
    return {{"Scale", Kind::Prof, 1, 0.01},      {"Bov", Kind::Prof, 2, 0.05},
            {"U", Kind::Prof, 3, 0.001},         {"V", Kind::Prof, 4, 0.001},
            {"W", Kind::Prof, 5, 0.0005},         {"A", Kind::Prof, 6, 2e-6},
            {"B", Kind::Prof, 7, 4e-6},          {"C", Kind::Prof, 8, 4e-6},
            {"D", Kind::Prof, 9, 4e-6},          {"E", Kind::Prof, 10, 4e-6},
            {"F", Kind::Prof, 11, 4e-6},         {"GauSiz", Kind::Prof, 34, 0.0003},
            {"Asy1", Kind::Prof, 14, 0.005},     {"Asy2", Kind::Prof, 35, 0.005},
            {"Asy3", Kind::Prof, 36, 0.005},     {"Asy4", Kind::Prof, 37, 0.005},
            {"Zero", Kind::Glb, 1, 0.004},       {"SyCos", Kind::Glb, 2, 0.004},
            {"SySin", Kind::Glb, 3, 0.004},      {"Lambda", Kind::Lambda, 0, 5e-5},
            {"Zero_ph", Kind::Prof, 95, 0.004},  {"SyCos_ph", Kind::Prof, 96, 0.004},
            {"SySin_ph", Kind::Prof, 97, 0.004},
            {"Ratio", Kind::Ratio, 0, 0.02},     {"DHG2_ref", Kind::Prof, 98, 0.0005},
            {"Shft_ref", Kind::Prof, 100, 0.004}, {"DUS1_ref", Kind::Prof, 101, 0.0005}};
}

TEST(CWDerivatives, TchProfileEveryRoleAgreesWithDifferences) {
    CW_Job j;
    j.profile_matching();
    move_items(j, 7);
    auto params = common_params();
    for (Param p : std::vector<Param>{{"X", Kind::Prof, 15, 0.004},
                                      {"Y", Kind::Prof, 16, 0.004},
                                      {"S_L", Kind::Prof, 41, 5e-4},
                                      {"D_L", Kind::Prof, 42, 5e-4},
                                      {"DHLo_ref", Kind::Prof, 99, 0.002},
                                      {"DYG2_ref", Kind::Prof, 102, 0.002}})
        params.push_back(p);
    check(j, params, j.points_between(18.0f, 44.0f, 3), 2e-2, "profile 7");
}

TEST(CWDerivatives, OtherProfilesEveryRoleAgreesWithDifferences) {
    struct Case {
        int npr;
        std::vector<Param> shape;
    };
    const std::vector<Case> cases = {
        {0, {}},
        {1, {}},
        {2, {}},
        {3, {}},
        {5, {{"Shape1", Kind::Prof, 17, 0.02}, {"X", Kind::Prof, 15, 2e-4}, {"LorStr", Kind::Prof, 33, 0.02}}},
        {6, {{"Shape1", Kind::Prof, 17, 0.02}, {"X", Kind::Prof, 15, 0.02}, {"Y", Kind::Prof, 16, 0.01}}},
        {11,
         {{"Shape1", Kind::Prof, 17, 0.02},
          {"X", Kind::Prof, 15, 2e-4},
          {"LorStr", Kind::Prof, 33, 0.02},
          {"Ur", Kind::Prof, 46, 0.001},
          {"Vr", Kind::Prof, 47, 0.001},
          {"Wr", Kind::Prof, 48, 0.0005},
          {"Etar0", Kind::Prof, 49, 0.02},
          {"Xr", Kind::Prof, 50, 2e-4},
          {"Left extra", Kind::Prof, 41, 0.0003},
          {"Right extra", Kind::Prof, 42, 0.0003}}},
        {12,
         {{"Shape1", Kind::Prof, 17, 0.02},
          {"X", Kind::Prof, 15, 2e-4},
          {"LorStr", Kind::Prof, 33, 0.02},
          {"S_L", Kind::Prof, 41, 5e-4},
          {"D_L", Kind::Prof, 42, 5e-4}}},
        {4,
         {{"Shape1", Kind::Prof, 17, 0.02},
          {"X", Kind::Prof, 15, 0.01},
          {"Y", Kind::Prof, 16, 0.01},
          {"S_L", Kind::Prof, 41, 0.0005},
          {"D_L", Kind::Prof, 42, 0.005}}},
    };
    CW_Job j;
    j.profile_matching();
    j.st->Pat.Wdt(1) = 20.0f; // Lorentzian tails: smaller jumps where a window edge crosses a point
    for (const Case& c : cases) {
        move_items(j, c.npr);
        auto params = common_params();
        if (c.npr != 6) params.insert(params.end(), c.shape.begin(), c.shape.end());
        // Profile 11's extra terms: the left one acts below 90 degrees, the right one above.
        const auto points = c.npr == 11 ? j.points_between(18.0f, 120.0f, 7) : j.points_between(18.0f, 44.0f, 3);
        check(j, params, points, 2e-2, "profile " + std::to_string(c.npr));
        if (c.npr == 6) {
            // The Pearson VII normalisation interpolates its gamma-ratio table linearly: the value's
            // slope in m is a saw-tooth about the tabulated derivative that the distribution uses.
            check(j, c.shape, points, 0.2, "profile 6 shape");
        }
    }
}

// The run's numerical profile (code 8) as the set-up leaves it: one angle, the unit-area Gaussian
// 0.93943727 exp(-4 ln2 x^2) tabulated at x = -3.7 .. 3.7 by 0.05 (149 points, within the 150 allowed).
void gaussian_table(CW_Job& j) {
    auto& R = j.st->Rec;
    const int m = 149;
    R.NumProf_Read = true;
    R.NumProf_Points = m;
    R.NumProf_Count = 1;
    R.NumProf_Index = {90};
    R.NumProf_X.assign(std::size_t(m), 0.0f);
    R.NumProf_Y.allocate({1, m});
    R.NumProf_Y2.allocate({1, m});
    for (int i = 1; i <= m; ++i) {
        const double x = -3.7 + 0.05 * (i - 1);
        R.NumProf_X[std::size_t(i - 1)] = float(x);
        R.NumProf_Y(1, i) = float(0.93943727 * std::exp(-2.7725887 * x * x));
    }
}

// A table of the Gaussian gives the Gaussian's pattern (to the linear interpolation between its points,
// h^2/8 |f''| = 0.17 % of the peak), and every role's derivative agrees with differences of it.
TEST(CWDerivatives, NumericalProfileOfAGaussianTableIsTheGaussian) {
    CW_Job j;
    j.profile_matching();
    gaussian_table(j);
    j.clear_codes();
    const auto points = j.points_between(18.0f, 44.0f, 1);
    move_items(j, 0);
    const std::vector<double> gauss = j.pattern(points);
    move_items(j, 8);
    const std::vector<double> table = j.pattern(points);
    double top = 0, worst = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        top = std::max(top, gauss[i]);
        worst = std::max(worst, std::fabs(table[i] - gauss[i]));
    }
    ASSERT_GT(top, 0.0);
    EXPECT_LT(worst, 3e-3 * top);
    // The table's slope changes at its nodes (0.05 FWHM apart): steps a tenth of the usual ones keep most
    // differences within one interval; those that cross a node disagree with their quarter-step twins and
    // are left out by the check.
    std::vector<Param> params = common_params();
    for (Param& p : params) p.step *= 0.1;
    check(j, params, j.points_between(18.0f, 44.0f, 3), 2e-2, "profile 8");
}

// Atom parameters through the crystal kernel (skipped while the kernel gives no structure factor).
TEST(CWDerivatives, AtomParametersThroughTheCrystalKernel) {
    CW_Job j;
    j.clear_codes();
    j.reflections();
    move_items(j, 7); // after the kernel filled FF: the reflection class goes on a strong reflection
    j.st->At.N_t(1) = 2; // Pb anisotropic
    double total = 0;
    for (int k = 1; k <= j.nref(); ++k) total += j.st->Dyn.FF(k, 1);
    if (!(total > 0)) GTEST_SKIP() << "the crystal kernel gives no structure factor";
    std::vector<Param> params = common_params();
    for (Param p : std::vector<Param>{{"Pb x", Kind::Atom, 1, 2e-4, 1},
                                      {"Pb z", Kind::Atom, 3, 2e-4, 1},
                                      {"Pb B", Kind::Atom, 4, 0.05, 1},
                                      {"Pb occ", Kind::Atom, 5, 0.005, 1},
                                      {"S x", Kind::Atom, 1, 5e-4, 2},
                                      {"O3 y", Kind::Atom, 2, 5e-4, 5},
                                      {"O3 B", Kind::Atom, 4, 0.1, 5},
                                      {"Pb beta11", Kind::Atom, 13, 1e-4, 1},
                                      {"Pb beta13", Kind::Atom, 17, 1e-4, 1}})
        params.push_back(p);
    check(j, params, j.points_between(18.0f, 44.0f, 3), 2e-2, "crystal");
}

} // namespace

namespace {

// The background coefficients of every model against differences of the background the cycle
// recomputes (and of the file background's transformation), point by point.
TEST(CWDerivatives, BackgroundModelsAgreeWithDifferences) {
    struct Case {
        const char* what;
        int nba, sign;
        bool refined_points, file, profiles;
        std::vector<std::pair<int, float>> coef; // global slot, value (each refined)
        double tol;
    };
    const std::vector<Case> cases = {
        {"polynomial", 0, 1, false, false, false,
         {{14, 300.0f}, {15, -50.0f}, {16, 20.0f}, {17, 5.0f}, {20, 1.0f}, {23, 200.0f}, {24, 100.0f}, {25, 50.0f}},
         1e-3},
        {"polynomial and Debye terms", 1, -1, false, false, false,
         {{14, 300.0f}, {15, -50.0f}, {26, 40.0f}, {27, 20.0f}, {32, 2.5f}, {33, 4.0f}}, 2e-3},
        {"cosine series", 4, -1, false, false, false, {{14, 300.0f}, {15, 30.0f}, {16, 10.0f}, {30, 2.0f}}, 1e-3},
        {"Chebyshev", 5, -1, false, false, false, {{14, 300.0f}, {15, 30.0f}, {16, 10.0f}, {37, 2.0f}}, 1e-3},
        {"points", 6, 1, true, false, false, {{14, 420.0f}, {15, 300.0f}, {16, 250.0f}, {17, 220.0f}}, 1e-3},
        {"file", 1, 1, false, true, false, {{14, 1.2f}, {15, 10.0f}, {16, 0.001f}, {17, 0.02f}}, 2e-2},
        {"profiles", 0, 1, false, false, true, {{14, 300.0f}, {291, 2.0f}}, 1e-3},
    };
    for (const Case& c : cases) {
        CW_Job j;
        auto& s = *j.st;
        auto& P = s.Pat;
        j.clear_codes();
        P.Nba(1) = c.nba;
        P.Nba_Sign(1) = c.sign;
        P.Back_Refined(1) = c.refined_points ? refine::L_True : refine::L_False;
        for (int k = 14; k <= 300; ++k) P.Glb_Par(k, 1) = 0.0f;
        if (c.refined_points)
            for (int k = 1; k <= 6; ++k) P.Glb_Par(13 + k, 1) = 400.0f - 30.0f * float(k);
        if (c.profiles) {
            P.Glb_More(1) = 2;
            P.N_BGPROF(1) = 1;
            P.Bkg_Profiles.allocate({j.npts(), 1, 1});
            for (int i = 1; i <= j.npts(); ++i) P.Bkg_Profiles(i, 1, 1) = 10.0f + 5.0f * std::sin(0.01f * float(i));
        }
        if (c.file)
            for (int i = 1; i <= j.npts(); ++i) s.Dyn.BK(i, 1) = 200.0f + 50.0f * std::sin(0.003f * float(i));
        s.Ctl.MAXS = int(c.coef.size());
        for (std::size_t k = 0; k < c.coef.size(); ++k) {
            P.Glb_Par(c.coef[k].first, 1) = c.coef[k].second;
            P.Glb_Code(c.coef[k].first, 1) = int(k) + 1;
        }
        refine::Set_Cycle_Background_Flags(s, 1);
        const auto points = j.points_between(12.0f, 150.0f, 97);
        const auto background = [&] {
            if (!c.file) refine::Recompute_Cycle_Background(s, 1);
            std::vector<double> b;
            for (int i : points) b.push_back(refine::Background_Point(s, i, 1));
            return b;
        };
        background();
        j.reflections();
        j.pw.reset(s.Ctl.MAXS);
        std::vector<std::vector<double>> d(c.coef.size());
        for (int i : points) {
            j.point(i);
            for (std::size_t k = 0; k < c.coef.size(); ++k) d[k].push_back(j.pw.DERIV[k + 1]);
        }
        for (std::size_t k = 0; k < c.coef.size(); ++k) {
            float& v = P.Glb_Par(c.coef[k].first, 1);
            const float h = std::max(1e-3f, 1e-3f * std::fabs(v));
            v += h;
            const auto up = background();
            v -= 2 * h;
            const auto down = background();
            v += h;
            double big = 0, level = 0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                big = std::max(big, std::fabs((up[i] - down[i]) / (2 * h)));
                level = std::max(level, std::fabs(up[i]));
            }
            const double noise = 4.0 * 6e-8 * level / h; // single-precision rounding of the background
            for (std::size_t i = 0; i < points.size(); ++i) {
                const double fd = (up[i] - down[i]) / (2 * h);
                EXPECT_NEAR(d[k][i], fd, c.tol * big + noise) << c.what << " slot " << c.coef[k].first << " x "
                                                             << s.Dyn.TXV(points[i], 1);
            }
        }
    }
}

} // namespace

namespace {

// The micro-structure models' coefficients through the pattern: quartic mmm strain, mmm size
// harmonics and the mmm peak-shift form on the orthorhombic PbSO4 phase, for the TCH profile and
// for a pseudo-Voigt, whose widths take the strain alone.
TEST(CWDerivatives, MicrostructureCoefficientsAgreeWithDifferences) {
    CW_Job j;
    j.profile_matching();
    j.st->Pat.Wdt(1) = 20.0f;
    for (int npr : {7, 5}) {
        move_items(j, npr);
        auto& s = *j.st;
        auto& pp = s.PP.Prof_Par;
        s.Ph.Str(1) = 1;
        s.Ph.Strain_Model(1) = 3;
        s.Ph.Size_Model(1) = 18;
        s.Ph.ModS(1) = 103;
        const float S[6] = {0.02f, 0.03f, 0.025f, 0.01f, -0.008f, 0.012f};
        static const char* D4_names[6] = {"D4_400", "D4_040", "D4_004", "D4_220", "D4_202", "D4_022"};
        const float Y[6] = {0.5f, 0.15f, -0.1f, 0.12f, 0.08f, -0.06f};
        std::vector<Param> params;
        for (int i = 0; i < 6; ++i) {
            pp(1, 18 + i, 1) = S[i];
            params.push_back({"S_hkl", Kind::Prof, 18 + i, 0.003});
        }
        for (int i = 0; i < 3; ++i) {
            pp(1, 64 + i, 1) = 0.004f * float(i + 1);
            params.push_back({"D2_hkl", Kind::Prof, 64 + i, 0.002});
        }
        for (int i = 0; i < 6; ++i) {
            // A step that moves the low reflections by more than the float resolution of 2theta.
            pp(1, 70 + i, 1) = 4e-5f * float(i + 1);
            params.push_back({D4_names[i], Kind::Prof, 70 + i, 4e-4});
        }
        if (npr == 7) {
            for (int i = 0; i < 6; ++i) {
                pp(1, 51 + i, 1) = Y[i];
                params.push_back({"Size Y_lm", Kind::Prof, 51 + i, 0.03});
            }
        }
        check(j, params, j.points_between(18.0f, 60.0f, 3), 2e-2, "profile " + std::to_string(npr));
        s.Ph.Str(1) = 0;
        s.Ph.Strain_Model(1) = 0;
        s.Ph.Size_Model(1) = 0;
        s.Ph.ModS(1) = 0;
    }
}

// The axial shift (Shift1), the shift and size condition lists and the cell-distribution strain
// through the pattern: each coefficient reaches its own profile slot.
TEST(CWDerivatives, AxisAndConditionModelsAgreeWithDifferences) {
    CW_Job j;
    j.profile_matching();
    j.st->Pat.Wdt(1) = 20.0f;
    move_items(j, 7);
    auto& s = *j.st;
    auto& P = s.Ph;
    auto& pp = s.PP.Prof_Par;
    // Strain: the distribution of a, c and their correlation angle (hexagonal form of the model).
    P.Str(1) = 2;
    P.LAUE_CLASS(1) = 12;
    pp(1, 18, 1) = 4.0f; // deviations large enough to widen the peaks visibly
    pp(1, 19, 1) = 5.0f;
    pp(1, 20, 1) = 30.0f;
    // Size: two index conditions, h + k even and l odd.
    P.Size_Model(1) = -2;
    P.Str(1) = 2; // the quadratic size form takes the place of the conditions for Str 2
    const float zc[2][5] = {{1, 1, 0, 2, 0}, {0, 0, 1, 2, 1}};
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 5; ++c) P.Size_Cond(c + 1, i + 1, 1) = zc[i][c];
    for (int k = 51; k <= 56; ++k) pp(1, k, 1) = k <= 53 ? 0.006f : 0.001f; // in 1/d^2 units: Z ~ 0.02 degrees
    // Shift: along the axis [0 0 1]* first, then the conditions h = 2n and k = 2n + 1.
    P.Shift_Axis(1, 3) = 1.0f;
    P.Shift_Axis(1, 4) = pp(1, 8, 1);
    P.ModS(1) = 1;
    pp(1, 38, 1) = 0.01f;
    std::vector<Param> params = {{"Str a", Kind::Prof, 18, 0.4}, {"Str c", Kind::Prof, 19, 0.4},
                                 {"Str rho", Kind::Prof, 20, 3.0},  {"Shift1", Kind::Prof, 38, 0.004}};
    for (int k = 51; k <= 56; ++k) params.push_back({"Quadratic size", Kind::Prof, k, 0.001});
    check(j, params, j.points_between(18.0f, 60.0f, 3), 2e-2, "axial shift");
    P.ModS(1) = -2;
    P.N_Shift_Cond(1) = 0;
    const int sc[2][5] = {{1, 0, 0, 2, 0}, {0, 1, 0, 2, 1}};
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 5; ++c) P.Shift_Cond(c + 1, i + 1, 1) = sc[i][c];
    pp(1, 64, 1) = 0.005f;
    pp(1, 65, 1) = -0.004f;
    pp(1, 51, 1) = 0.4f;
    pp(1, 52, 1) = 0.3f;
    P.Str(1) = 0;
    P.Strain_Model(1) = 0;
    check(j, {{"Shift cond 1", Kind::Prof, 64, 0.004}, {"Shift cond 2", Kind::Prof, 65, 0.004},
              {"Size cond 1", Kind::Prof, 51, 0.02}, {"Size cond 2", Kind::Prof, 52, 0.02}},
          j.points_between(18.0f, 60.0f, 3), 2e-2, "condition lists");
    // ModS 2: Shift1 tan(theta) times each reflection's own coefficient (-1, 0.5 or 2 here).
    P.ModS(1) = 2;
    pp(1, 38, 1) = 0.02f;
    s.Dyn.Shift_Coeff.allocate({s.Dyn.PHASEN.extent(1), s.Dyn.PHASEN.extent(2)});
    for (int k = 1; k <= j.nref(); ++k) s.Dyn.Shift_Coeff(k, 1) = k % 3 == 0 ? -1.0f : k % 3 == 1 ? 0.5f : 2.0f;
    check(j, {{"Shift1", Kind::Prof, 38, 0.004}}, j.points_between(18.0f, 60.0f, 3), 2e-2, "per-reflection shifts");
    // the peak moves by exactly that: 2theta of the cell and wavelength plus Shift1 tan(theta) c
    j.reflections();
    for (int k = 1; k <= std::min(j.nref(), 40); ++k) {
        if (refine::Unpack_Reflection_Code(s.Dyn.IREFS(k, 1)).w != 1 || s.Dyn.SPEC_REF(k, 1) != 0) continue;
        const double t = std::tan(std::asin(double(s.Pat.Lambda1_2(1, 1)) / (2.0 * double(s.Dyn.REFS(k, 4, 1)))));
        const double tth = 2.0 * std::atan(t) * 57.29577951308232;
        const double shift = 0.02 * t * s.Dyn.Shift_Coeff(k, 1);
        EXPECT_NEAR(s.Dyn.REFS(k, 2, 1), tth + shift, 2e-4) << k;
    }
}

} // namespace
