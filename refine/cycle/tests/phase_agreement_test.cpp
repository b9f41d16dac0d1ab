// Bragg R and RF of the phases of a pattern with the profile-matching step, and the cell constants with
// their standard deviations from the refined metric coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/codes/param_codes.hpp"
#include "refine/cycle/phase_agreement.hpp"
#include "refine/cycle/reflection_shape.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/array_allocation.hpp"
#include "scratch_dir.hpp"

namespace {

using namespace refine;

#include "data/cell_sigmas_ref.inc"

std::unique_ptr<Engine_State> Small_State(int npts, int nrefl, int npar = 8) {
    Refinement_Dims d;
    d.MaxREFLX = nrefl + 2;
    d.MaxPOINT = npts;
    d.MaxPARAM = npar;
    d.MaxOVERL = 4;
    d.NPATT = 1;
    d.NPHT = 2;
    d.MPAR = 100;
    d.NATS = 4;
    auto st = Make_Engine_State(d);
    Allocate_Refinement_Arrays(*st);
    return st;
}

// Cells and standard deviations against cctbx's cells and a numpy propagation of the covariance block
// (tools/agreement/cell_sigmas.py): codes shared by tied coefficients, a multiplier of -1 and of 0.5.
TEST(CellCovariance, CellsAndSigmasMatchThePropagation) {
    for (const Cell_Case& c : Cell_Cases) {
        // The codes as the cycles hold them (split) and as the final output does (joined into codewords).
        for (const bool split : {true, false}) {
            auto st = Small_State(4, 2);
            st->Ctl.Codes_Split = split;
            for (int k = 0; k < 6; ++k) {
                st->PP.Prof_Par(1, 6 + k, 1) = c.coef[k];
                st->PP.Prof_Code(1, 6 + k, 1) = c.code[k];
                st->PP.Prof_Mult(1, 6 + k, 1) =
                    split || c.code[k] == 0 ? c.mult[k] : Join_Codeword(c.code[k], c.mult[k]);
            }
            for (int j = 1; j <= c.npar; ++j)
                for (int i = 1; i <= c.npar; ++i) st->Dyn.RJAC(i, j) = c.rjac[(j - 1) * 6 + (i - 1)];
            Cell_Cov_Matrix cov{};
            std::array<float, 6> cell{};
            Cell_Param_Covariance cc{};
            Cell_Covariance(*st, 1, cov, cell, 1, nullptr, &cc);
            for (int k = 0; k < 6; ++k) {
                EXPECT_NEAR(cell[k], c.cell[k], k < 3 ? 2e-5 * c.cell[k] : 2e-4) << c.name << " cell " << k;
                EXPECT_NEAR(cov[k][k], c.sigma[k], 2e-3 * c.sigma[k] + 1e-8) << c.name << " sigma " << k;
                // The cell's covariance holds the same variances.
                EXPECT_NEAR(std::sqrt(cc[k][k]), c.sigma[k], 2e-3 * c.sigma[k] + 1e-8)
                    << c.name << " variance " << k;
            }
            // Off-diagonal elements keep the covariances of the coefficients.
            if (c.code[0] && c.code[1]) {
                EXPECT_FLOAT_EQ(cov[0][1],
                                c.mult[0] * c.mult[1] * c.rjac[(c.code[1] - 1) * 6 + (c.code[0] - 1)]);
            }
        }
    }
}

TEST(CellCovariance, CubicCellAndTheVarianceScale) {
    const float a = 5.4307f;
    Cell_Cov_Matrix cov{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) cov[i][j] = 1.0e-12f; // A, B, C refined as one parameter
    std::array<float, 6> coef = {1 / (a * a), 1 / (a * a), 1 / (a * a), 0, 0, 0};
    Cell_Cov_Matrix cov4 = cov;
    std::array<float, 6> coef4 = coef;
    float vsig = -1.0f, vsig4 = -1.0f;
    Cell_Param_Covariance cc{};
    Cell_Sigmas(cov, coef, 1.0f, &vsig, &cc);
    Cell_Sigmas(cov4, coef4, 4.0f, &vsig4);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(coef[i], a, 1e-5);
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(coef[i], 90.0f);
        EXPECT_EQ(cov[i][i], 0.0f);
    }
    EXPECT_EQ(cov[0][0], cov[1][1]);
    // sigma(a) = a^3 sigma(A) / 2 for a = A^(-1/2) with the three coefficients fully correlated.
    EXPECT_NEAR(cov[0][0], a * a * a * 1.0e-6f / 2.0f, 1e-3 * cov[0][0]);
    EXPECT_NEAR(cov4[0][0], 2.0f * cov[0][0], 1e-6 * cov[0][0]);
    // V = a^3 with one refined length: sigma(V) = 3 a^2 sigma(a), not sqrt(3) a^2 sigma(a).
    EXPECT_NEAR(vsig, 3.0f * a * a * cov[0][0], 1e-3 * vsig);
    EXPECT_NEAR(vsig4, 2.0f * vsig, 1e-6 * vsig);
    // One refined length: a, b and c move together, and the angles not at all.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR(cc[i][j], j < 3 ? cc[0][0] : 0.0, 1e-6 * cc[0][0]) << i << " " << j;
    // A singular metric gives zeros, never NaN.
    Cell_Cov_Matrix z{};
    std::array<float, 6> zero{};
    float vz = -1.0f;
    Cell_Sigmas(z, zero, 1.0f, &vz);
    EXPECT_EQ(vz, 0.0f);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(zero[i], 0.0f);
        EXPECT_EQ(z[i][i], 0.0f);
    }
}

// A Gaussian pattern with three reflections of phase 1 (FWHM 0.1, constant step 0.02 from 20): the
// observed intensity is c_k times the calculated one under reflection k, so I_obs = c_k I_calc and
// F_obs = sqrt(c_k) F_calc. Reflection 3 is the second-wavelength twin of reflection 1.
struct Bragg_Case {
    std::unique_ptr<Engine_State> st;
    Capture_Messages screen;
    static constexpr int N = 200;
    float pos[3] = {21.0f, 22.0f, 23.0f};
    float ff[3] = {100.0f, 400.0f, 50.0f};
    float c[3] = {1.21f, 0.81f, 1.0f};
    Bragg_Case(int jbt, bool twin, float pos3 = 23.0f, float c3 = 1.0f) : st(Small_State(N, 3)) {
        pos[2] = pos3;
        c[2] = c3;
        st->Msg = screen.iface();
        auto& D = st->Dyn;
        auto& P = st->Pat;
        P.Patt_Flag(1) = 1;
        P.NPTS(1) = N;
        P.Const_Step(1) = 1;
        P.THMIN(1) = 20.0f;
        P.STEP(1) = 0.02f;
        P.Wdt(1) = 8.0f;
        st->Ctl.NPHASE = 1;
        st->PP.Contrib(1, 1) = 1;
        st->PP.Npr(1, 1) = 0;
        st->PP.Phase_Nref(1, 1) = 3;
        st->PP.Prof_Par(1, 1, 1) = 0.5f; // scale
        st->Ph.Jbt(1) = jbt;
        for (int k = 1; k <= 3; ++k) {
            D.REFS(k, 1, 1) = 0.1f;
            D.REFS(k, 2, 1) = pos[k - 1];
            D.REFS(k, 3, 1) = 2.0f;
            D.FF(k, 1) = ff[k - 1];
            D.CORR(k, 1) = 1.0f;
        }
        D.IREFS(1, 1) = Reflection_Code(1, 1, 0, 1, 1);
        D.IREFS(2, 1) = Reflection_Code(2, 0, 0, 1, 1);
        D.IREFS(3, 1) = twin ? Reflection_Code(1, 1, 0, 2, 1) : Reflection_Code(1, 1, 1, 2, 1);
        float ymax = 0.0f;
        for (int i = 1; i <= N; ++i) {
            const float x = 20.0f + 0.02f * float(i - 1);
            D.TXV(i, 1) = x;
            D.BK(i, 1) = 10.0f;
            D.KR(i, 1) = 1 + st->Dims.MaxREFLX * 3;
            float yc = 0.0f, yo = 10.0f;
            for (int k = 0; k < 3; ++k) {
                const float q = (x - pos[k]) * (x - pos[k]) / 0.01f;
                const float om = 0.93943727f / 0.1f * std::exp(-2.7725887f * q);
                yc += ff[k] * om;
                yo += c[k] * ff[k] * om;
            }
            D.YC(i, 1) = yc;
            D.Y(i, 1) = yo;
            ymax = std::max(ymax, yo);
        }
        P.Ymax(1) = ymax;
    }
};

TEST(PhaseRFactors, BraggAndRfOfThreeReflections) {
    struct Case {
        const char* name;
        int dum;
        bool exclude;   // a region [22.2, 22.5] between the second and the third peak
        bool counted[3];
    };
    const Case cases[] = {{"no exclusion", 0, false, {true, true, true}},
                          {"peak outside the region, Dum 0", 0, true, {true, true, true}},
                          {"extents reaching the region, Dum 3", 3, true, {true, false, false}}};
    for (const Case& cs : cases) {
        Bragg_Case b(0, true);
        b.st->Ctl.IDUM = cs.dum;
        if (cs.exclude) {
            b.st->Pat.Nex(1) = 1;
            b.st->Pat.LowT(1, 1) = 22.2f;
            b.st->Pat.HighT(1, 1) = 22.5f;
        }
        Phase_R_Factors(*b.st, 0);
        double io = 0, id = 0, fo = 0, fd = 0;
        for (int k = 0; k < 3; ++k) {
            if (!cs.counted[k]) continue;
            io += b.c[k] * b.ff[k];
            id += std::fabs(b.c[k] - 1) * b.ff[k];
            fo += std::sqrt(b.c[k] * b.ff[k]);
            fd += std::fabs(std::sqrt(b.c[k]) - 1) * std::sqrt(b.ff[k]);
        }
        EXPECT_NEAR(b.st->PP.R_Bragg(1, 1), 100 * id / io, 2e-3) << cs.name;
        ASSERT_EQ(b.screen.lines.size(), 4u) << cs.name;
        EXPECT_EQ(b.screen.lines[0], " => ---------> Pattern#  1");
        EXPECT_EQ(b.screen.lines[1], " => Phase:  1");
        std::string rf = Tessera::write_format("(g10.3)", {float(100 * fd / fo)}).records.at(0);
        rf.erase(rf.find_last_not_of(' ') + 1);
        EXPECT_EQ(b.screen.lines[3], " =>    RF-factor     :" + rf) << cs.name;
        // No profile matching outside |Jbt| 2.
        EXPECT_EQ(b.st->Dyn.FF(1, 1), b.ff[0]);
    }
}

// Counts in any unit (1e-5 ... 1e3 times, background and scale alike) give the same R-Bragg and Rf,
// those of the intensities themselves: a sum of observed intensities below 1 is not replaced by 1.
TEST(PhaseRFactors, BraggAndRfDoNotDependOnTheUnitOfTheCounts) {
    Bragg_Case ref(0, true);
    Phase_R_Factors(*ref.st, 0);
    double io = 0, id = 0;
    for (int k = 0; k < 3; ++k) {
        io += ref.c[k] * ref.ff[k];
        id += std::fabs(ref.c[k] - 1) * ref.ff[k];
    }
    const float r0 = ref.st->PP.R_Bragg(1, 1);
    EXPECT_NEAR(r0, 100 * id / io, 2e-3);
    for (float f : {1.0e-5f, 1.0e-3f, 1.0e-2f, 1.0e3f}) {
        Bragg_Case b(0, true);
        auto& D = b.st->Dyn;
        for (int i = 1; i <= Bragg_Case::N; ++i) {
            D.Y(i, 1) *= f;
            D.YC(i, 1) *= f;
            D.BK(i, 1) *= f;
        }
        b.st->Pat.Ymax(1) *= f;
        b.st->PP.Prof_Par(1, 1, 1) *= f;
        Phase_R_Factors(*b.st, 0);
        EXPECT_NEAR(b.st->PP.R_Bragg(1, 1), r0, 2e-4f * r0) << f;
        EXPECT_EQ(b.screen.lines.at(3), ref.screen.lines.at(3)) << f; // Rf
    }
}

// Every constant-wavelength shape reduced to the Gaussian (eta 0, no satellites, no axial divergence,
// equal halves) gives the Gaussian's R: the shape values reach the profile as the profile step sets them.
TEST(PhaseRFactors, ShapesReducedToTheGaussianGiveItsR) {
    Bragg_Case g(0, true);
    Phase_R_Factors(*g.st, 0);
    const float r0 = g.st->PP.R_Bragg(1, 1);
    for (int npr : {4, 5, 7, 11, 12}) {
        Bragg_Case b(0, true);
        b.st->PP.Npr(1, 1) = npr;
        for (int k = 1; k <= 3; ++k) {
            b.st->Dyn.HALFL(k, 1) = 0.1f; // the right half of code 11
            b.st->Dyn.GAM(k, 1) = 0.0f;   // eta of code 7
        }
        Phase_R_Factors(*b.st, 0);
        EXPECT_NEAR(b.st->PP.R_Bragg(1, 1), r0, 1e-4f * r0) << "profile " << npr;
    }
}

TEST(PhaseRFactors, ProfileMatchingApportionsAndTwinsFollow) {
    for (bool twin : {true, false}) {
        for (int jbt : {2, -2}) {
            Bragg_Case b(jbt, twin);
            Phase_R_Factors(*b.st, 0);
            EXPECT_NEAR(b.st->Dyn.FF(1, 1), b.c[0] * b.ff[0], 2e-4 * b.ff[0]);
            EXPECT_NEAR(b.st->Dyn.FF(2, 1), b.c[1] * b.ff[1], 2e-4 * b.ff[1]);
            // The twin takes the updated value of reflection 1; another second-wavelength reflection its own.
            EXPECT_NEAR(b.st->Dyn.FF(3, 1), twin ? b.st->Dyn.FF(1, 1) : b.c[2] * b.ff[2], 2e-4 * b.ff[0]);
        }
    }
    // A peak on the last point of the pattern: that point stands for the interval before it (there is
    // no abscissa after it), so the apportioned ratio is the observed one.
    Bragg_Case b(2, false, 23.98f, 1.3f);
    Phase_R_Factors(*b.st, 0);
    EXPECT_NEAR(b.st->Dyn.FF(3, 1), 1.3f * b.ff[2], 2e-4 * b.ff[2]);
}

// A profile-matching reflection whose position lies in an excluded region has no observed share, and
// the reflection file a rerun starts from lists none: it takes no intensity (it used to keep its
// first one, whose tails took the share of its neighbours), its second-wavelength twin with it. A
// twin in the region keeps its first-wavelength reflection's value; a structure phase keeps its own.
TEST(PhaseRFactors, ProfileMatchingReflectionInAnExcludedRegionTakesNoIntensity) {
    struct Case {
        const char* name;
        int jbt;
        bool twin;
        float low, high; // the region
        float ff[3];     // expected FF, in units of the apportioned value (-1: the starting value)
    };
    const Case cases[] = {{"second reflection excluded", 2, false, 21.9f, 22.1f, {1, 0, 1}},
                          {"moduli, second excluded", -2, false, 21.9f, 22.1f, {1, 0, 1}},
                          {"first excluded, its twin follows", 2, true, 20.9f, 21.1f, {0, 1, 0}},
                          {"twin excluded, keeps the first's", 2, true, 22.9f, 23.1f, {1, 1, 1}},
                          {"structure phase", 0, true, 21.9f, 22.1f, {-1, -1, -1}}};
    for (const Case& cs : cases) {
        Bragg_Case b(cs.jbt, cs.twin);
        b.st->Pat.Nex(1) = 1;
        b.st->Pat.LowT(1, 1) = cs.low;
        b.st->Pat.HighT(1, 1) = cs.high;
        Phase_R_Factors(*b.st, 0);
        const auto& D = b.st->Dyn;
        for (int k = 0; k < 3; ++k) {
            // The apportioned value of a twin is its first-wavelength reflection's.
            const float own = cs.twin && k == 2 ? D.FF(1, 1) : b.c[k] * b.ff[k];
            const float want = cs.ff[k] < 0 ? b.ff[k] : cs.ff[k] * own;
            EXPECT_NEAR(D.FF(k + 1, 1), want, 2e-4f * b.ff[k]) << cs.name << ", reflection " << k + 1;
        }
    }
}

// The calculated profile of reflections 1..3 at their present intensities, from each reflection's
// own profile point by point (element point).
std::vector<double> Profile_At(Engine_State& st) {
    std::vector<double> y(Bragg_Case::N + 1, 0.0);
    Profile_Work w;
    w.size(st.Dims.NPHT, st.Dims.NPATT);
    const auto& D = st.Dyn;
    for (int k = 1; k <= 3; ++k) {
        const double K = double(D.FF(k, 1)) * D.CORR(k, 1) * st.PP.Prof_Par(1, 1, 1) * D.REFS(k, 3, 1);
        Reflection_Point_Profile(st, 1, 1, k, w, [&](int i, float omega) { y[std::size_t(i)] += K * omega; });
    }
    return y;
}

// The passes of a cycle keep the calculated profile in step with the intensities they apportion: after
// each pass YC is the profile at the new intensities, and a pass that reads the shapes the first kept
// apportions as a first pass over the profile made again (the old passes, which made the whole profile
// each time). With make_profile the first pass makes YC itself from the shapes (here from garbage).
TEST(ApportionProfileMatching, PassesKeepTheProfileAtTheNewIntensities) {
    struct Case {
        const char* name;
        int jbt;
        bool twin, make;
        float low, high; // an excluded region when low < high
    };
    const Case cases[] = {{"three reflections", 2, false, false, 0, 0},
                          {"moduli", -2, false, false, 0, 0},
                          {"a twin follows its first", 2, true, false, 0, 0},
                          {"first excluded, its twin follows", 2, true, false, 20.9f, 21.1f},
                          {"profile made from the shapes", 2, true, true, 0, 0},
                          {"made, second excluded", 2, false, true, 21.9f, 22.1f}};
    for (const Case& cs : cases) {
        Bragg_Case b(cs.jbt, cs.twin), ref(cs.jbt, cs.twin);
        for (Bragg_Case* x : {&b, &ref})
            if (cs.low < cs.high) {
                x->st->Pat.Nex(1) = 1;
                x->st->Pat.LowT(1, 1) = cs.low;
                x->st->Pat.HighT(1, 1) = cs.high;
            }
        Apportion_Shapes kept;
        kept.make_profile = cs.make;
        if (cs.make)
            for (int i = 1; i <= Bragg_Case::N; ++i) b.st->Dyn.YC(i, 1) = -7.0f;
        for (int pass = 1; pass <= 3; ++pass) {
            const float d = Apportion_Profile_Matching(*b.st, 1, kept);
            Apportion_Shapes fresh;
            const float d_ref = Apportion_Profile_Matching(*ref.st, 1, fresh);
            const std::vector<double> y = Profile_At(*ref.st);
            for (int i = 1; i <= Bragg_Case::N; ++i) ref.st->Dyn.YC(i, 1) = float(y[std::size_t(i)]);
            EXPECT_NEAR(d, d_ref, 1e-5f) << cs.name << ", pass " << pass;
            for (int k = 1; k <= 3; ++k)
                EXPECT_NEAR(b.st->Dyn.FF(k, 1), ref.st->Dyn.FF(k, 1), 1e-5f * ref.st->Dyn.FF(1, 1))
                    << cs.name << ", pass " << pass << ", reflection " << k;
            double top = 0.0, worst = 0.0;
            for (int i = 1; i <= Bragg_Case::N; ++i) {
                top = std::max(top, y[std::size_t(i)]);
                worst = std::max(worst, std::fabs(b.st->Dyn.YC(i, 1) - y[std::size_t(i)]));
            }
            EXPECT_LT(worst, 1e-5 * top) << cs.name << ", pass " << pass;
        }
    }
}

// The axial-divergence shape sums a whole window of points at once; the apportioned intensities must be
// the bits of the same sums formed point by point from the shape's values at each point (the profile
// the plots read), with excluded points and points of negligible calculated intensity in the window,
// with and without the Gaussian asymmetry correction.
TEST(PhaseRFactors, AxialWindowSumsAreThePointByPointSums) {
    for (float asy1 : {0.0f, 0.05f}) {
        Bragg_Case b(2, false, 23.0f, 1.3f); // every reflection's observed share off its calculated one
        auto& st = *b.st;
        st.PP.Npr(1, 1) = 7;
        st.Pat.AsyLim(1) = 90.0f;
        st.PP.Prof_Par(1, 41, 1) = 0.03f; // S_L
        st.PP.Prof_Par(1, 42, 1) = 0.02f; // D_L
        st.PP.Prof_Par(1, 14, 1) = asy1;
        for (int k = 1; k <= 3; ++k) st.Dyn.GAM(k, 1) = 0.3f;
        for (int i : {48, 52, 101}) st.Dyn.KR(i, 1) = 0;
        for (int i = 140; i <= 150; ++i) st.Dyn.YC(i, 1) = 0.0f;
        const Engine_State& before = st; // read before the walk changes FF
        Profile_Work w;
        w.size(st.Dims.NPHT, st.Dims.NPATT);
        w.Num_Profile.load(st.Rec);
        const float ymin = 1.0e-6f * st.Pat.Ymax(1);
        float expected[3];
        for (int k = 1; k <= 3; ++k) {
            float T = 0.0f, U = 0.0f;
            int points = 0;
            Reflection_Point_Profile(st, 1, 1, k, w, [&](int i, float omega) {
                ASSERT_LT(i, Bragg_Case::N); // the windows end before the last point
                const float wi = omega * (before.Dyn.TXV(i + 1, 1) - before.Dyn.TXV(i, 1));
                if (!std::isfinite(wi)) return;
                ++points;
                const float yc = before.Dyn.YC(i, 1);
                T += wi;
                if (std::fabs(yc) > ymin && yc != 0.0f)
                    U += wi * (before.Dyn.Y(i, 1) - before.Dyn.BK(i, 1)) / yc;
                else
                    U += wi;
            });
            ASSERT_GT(points, 50) << "reflection " << k;
            const float K = before.Dyn.FF(k, 1) * before.Dyn.CORR(k, 1) * 0.5f * before.Dyn.REFS(k, 3, 1);
            const float icalc = K * T, iobs = std::max(1.0e-8f, K * U);
            expected[k - 1] = iobs / icalc * before.Dyn.FF(k, 1);
        }
        Phase_R_Factors(st, 0);
        // The windows of reflections 1 and 2 hold points outside every reflection and are summed point
        // by point: the same bits. That of reflection 3 is a run of consecutive points, summed in lanes:
        // the same terms in another order, far closer than its least term (an edge point's, ~1e-4).
        for (int k = 1; k <= 2; ++k) EXPECT_EQ(st.Dyn.FF(k, 1), expected[k - 1]) << "reflection " << k << ", Asy1 " << asy1;
        EXPECT_NEAR(st.Dyn.FF(3, 1), expected[2], 2e-6f * expected[2]) << "Asy1 " << asy1;
    }
}

TEST(PhaseRFactors, EdgeCasesAndReports) {
    Test_Support::Scratch_Dir dir{"refine_phase_rf"};
    {
        // Every reflection inside an excluded region: both sums stay 0, R = RF = 0.
        Bragg_Case b(0, true);
        b.st->Pat.Nex(1) = 1;
        b.st->Pat.LowT(1, 1) = 0.0f;
        b.st->Pat.HighT(1, 1) = 90.0f;
        Phase_R_Factors(*b.st, 0);
        EXPECT_EQ(b.st->PP.R_Bragg(1, 1), 0.0f);
        EXPECT_EQ(b.screen.lines[2], " =>    Bragg R-factor:  0.00");
    }
    {
        // Calculated intensities at or below 1e-6 Ymax: I_obs = I_calc, nothing in the numerators.
        Bragg_Case b(0, true);
        for (int i = 1; i <= Bragg_Case::N; ++i) b.st->Dyn.YC(i, 1) = 0.0f;
        Phase_R_Factors(*b.st, 0);
        EXPECT_EQ(b.st->PP.R_Bragg(1, 1), 0.0f);
    }
    {
        // A magnetic phase reports only the magnetic R; bit 0 sends the report to the listing too.
        Bragg_Case b(-1, true);
        ASSERT_EQ(Tessera::open_unit(7, dir.file("m.out"), Tessera::Unit_Action::Stream), 0);
        Phase_R_Factors(*b.st, 1);
        Tessera::close_unit(7);
        ASSERT_EQ(b.screen.lines.size(), 3u);
        EXPECT_EQ(b.screen.lines[2].substr(0, 22), " => Magnetic R-factor:");
        std::ifstream in(dir.file("m.out"));
        std::stringstream s;
        s << in.rdbuf();
        EXPECT_EQ(s.str(), "\n" + b.screen.lines[0] + "\n" + b.screen.lines[1] + "\n" + b.screen.lines[2] + "    \n");
    }
    {
        // Pearson VII with an exponent below 0.6: the listing line between blank lines, then the stop.
        Bragg_Case b(0, true);
        b.st->PP.Npr(1, 1) = 6;
        b.st->PP.Prof_Par(1, 17, 1) = 0.5f;
        ASSERT_EQ(Tessera::open_unit(7, dir.file("p.out"), Tessera::Unit_Action::Stream), 0);
        EXPECT_THROW(Phase_R_Factors(*b.st, 0), Fatal_Stop);
        Tessera::close_unit(7);
        std::ifstream in(dir.file("p.out"));
        std::stringstream s;
        s << in.rdbuf();
        EXPECT_EQ(s.str(), "\n => Unacceptable M value in calculating Pearson VII function  0.50\n\n");
    }
}

} // namespace

namespace {

// The points of a peak's window against the rule written out point by point (kept: kr neither 0 nor
// maxr, a positive width on the point's side, ((x - X) / width)^2 at most lim): windows of every length
// and place over a pattern with excluded points, unequal sides, a zero and a not-a-number width, so that
// blocks of eight wholly inside, cut by an edge or by an excluded point all occur.
TEST(WindowPoints, KeepsThePointsOfTheRule) {
    const int npts = 300, maxr = 77;
    std::vector<int> kr(npts);
    std::vector<float> x(npts);
    for (int i = 0; i < npts; ++i) {
        kr[std::size_t(i)] = i % 37 == 5 ? 0 : i % 53 == 9 ? maxr : 1 + i % 5;
        x[std::size_t(i)] = 10.0f + 0.013f * float(i) + 0.0004f * float(i % 3);
    }
    const float nan = std::nanf("");
    for (const auto& [H, right] : {std::pair{0.11f, 0.11f}, {0.07f, 0.19f}, {0.2f, 0.0f}, {nan, 0.1f}})
        for (const float lim : {1.0f, 36.0f, 400.0f})
            for (int first = 1; first <= 40; first += 3)
                for (int last = first - 1; last <= npts; last += 29) {
                    const float X = x[std::size_t((first + last) / 2 % npts)] + 0.003f;
                    std::vector<int> at(std::size_t(npts) + 1);
                    std::vector<float> xs(std::size_t(npts) + 1);
                    const std::size_t n = Window_Points(kr.data(), x.data(), first, last, maxr, X, H, right, lim,
                                                        at.data(), xs.data());
                    std::vector<int> want;
                    for (int i = first; i <= last; ++i) {
                        const float d = x[std::size_t(i - 1)] - X, w = d > 0.0f ? right : H;
                        const int k = kr[std::size_t(i - 1)];
                        if (k != 0 && k != maxr && w > 0.0f && !(d * d / (w * w) > lim)) want.push_back(i);
                    }
                    ASSERT_EQ(n, want.size()) << first << " " << last << " " << H << " " << lim;
                    for (std::size_t j = 0; j < n; ++j) {
                        EXPECT_EQ(at[j], want[j]);
                        EXPECT_EQ(xs[j], x[std::size_t(want[j] - 1)]);
                    }
                }
}

} // namespace
