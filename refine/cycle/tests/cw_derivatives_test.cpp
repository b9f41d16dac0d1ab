// Every refinable role of the constant-wavelength steps against central differences of the steps'
// own calculated pattern: the PbSO4 job, its items moved off their neutral values so that every term
// acts (asymmetry, displacement, second wavelength, a reflection class), for the profile codes in turn.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cw_job_fixture.hpp"

namespace {

using cw_tests::CW_Job;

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

void give_code(CW_Job& j, const Param& p, int code) {
    auto& s = *j.st;
    switch (p.kind) {
    case Kind::Prof: s.PP.Prof_Code(1, p.slot, 1) = code; break;
    case Kind::Glb: s.Pat.Glb_Code(p.slot, 1) = code; break;
    case Kind::Atom: s.At.Atom_Code(p.atom, p.slot) = code; break;
    case Kind::Lambda: s.Pat.Glb_Code(9, 1) = code; break;
    case Kind::Ratio: s.Pat.Glb_Code(13, 1) = code; break;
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
    for (std::size_t p = 0; p < params.size(); ++p) give_code(j, params[p], int(p) + 1);
    // The analytic derivatives at every point.
    j.reflections();
    j.pw.reset(j.st->Ctl.MAXS);
    std::vector<std::vector<double>> d(params.size());
    for (int i : points) {
        j.point(i);
        for (std::size_t p = 0; p < params.size(); ++p) d[p].push_back(j.pw.DERIV[p + 1]);
    }
    std::vector<std::uint64_t> sig0, sig_up, sig_down;
    j.pattern(points, &sig0);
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
            ++used;
            if (std::fabs(d[p][i] - fd[i]) > worst) {
                worst = std::fabs(d[p][i] - fd[i]);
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
    const char* only = std::getenv("CW_ONLY");
    for (const Case& c : cases) {
        if (only && std::atoi(only) != c.npr) continue;
        move_items(j, c.npr);
        if (std::getenv("CW_PLAIN")) {
            for (int k : {14, 35, 36, 37, 33, 15, 50, 41, 42}) j.st->PP.Prof_Par(1, k, 1) = 0.0f;
            j.st->Pat.Glb_Par(2, 1) = j.st->Pat.Glb_Par(3, 1) = 0.0f;
        }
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

// Atom parameters through the crystal kernel (skipped while the kernel gives no structure factor).
TEST(CWDerivatives, AtomParametersThroughTheCrystalKernel) {
    CW_Job j;
    j.clear_codes();
    j.reflections();
    move_items(j, 7); // after the kernel filled FF: the reflection class goes on a strong reflection
    j.st->At.N_t(1) = 2; // Pb anisotropic
    double total = 0;
    for (int k = 1; k <= j.nref(); ++k) total += j.st->Dyn.FF(k, 1);
    if (!(total > 0)) GTEST_SKIP() << "the crystal kernel gives no structure factor in this build";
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
