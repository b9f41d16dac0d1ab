// The Laue intensity calculation with a kernel that returns F2 by indices: harmonic groups and the
// closing test, excluded and unassigned observations, the weighting schemes and the Rmuc rescaling,
// scale slots by observation code, magnetic-domain populations, one structure factor per observed
// unique reflection, and the guard of a non-positive variance.
#include <gtest/gtest.h>

#include <cmath>

#include "laue_fixture.hpp"
#include "refine/intensities/integrated_block.hpp"
#include "refine/intensities/laue_agreement.hpp"
#include "refine/intensities/laue_calc.hpp"
#include "refine/intensities/laue_histogram.hpp"

namespace {

using laue_test::Hkl_Kernel;
using laue_test::Laue_Job;

// A cubic phase, monochromatic corrections (CORR = 1 without extinction) and observations assigned
// to their unique reflections.
struct Calc : Laue_Job {
    Hkl_Kernel k;
    // The constructor copies this into Ctl.MAXS, and run() passes it to the calculation, so
    // changing it on a built job updates only the latter. Parameter 1 is the scale; 2 and 3 exist
    // only through the kernel's gradient.
    int npar = 3;
    // The process id keeps parallel test processes apart, but two Calc objects alive in one
    // process would share the directory, and the first one destroyed would delete it for the
    // other.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("laue_calc_" + std::to_string(::getpid()));
    Calc() : Laue_Job(200, 240, 6) {
        phase(1, "P m -3 m", {4, 4, 4, 90, 90, 90});
        st->Pat.INC_SPECT(1) = 0;
        st->Pat.STL_MIN(1) = 0.1f;
        st->Pat.STL_MAX(1) = 0.6f;
        st->Ctl.MAXS = npar;
        // F2 depends only on h²+k²+l², so equivalent indices agree: 1 0 0 gives 110, 1 1 0 gives
        // 120 and 2 0 0 gives 140.
        k.F2 = [](int h, int kk, int l) { return 100.0f + 10.0f * float(h * h + kk * kk + l * l); };
        // The entry for the scale is zero because its derivative, I / scale, does not come from
        // the structure factor.
        k.grad = [](int h, int kk, int l) { return std::vector<float>{0.0f, float(h * h), float(kk + l)}; };
        st->PP.Prof_Code(1, 1, 1) = 1, st->PP.Prof_Mult(1, 1, 1) = 1.0f; // the scale
        st->PP.Prof_Par(1, 1, 1) = 2.0f;
        // The unique list depends on the cell, the group and the STL limits, so it is built after
        // them and must be rebuilt when a test changes one.
        refine::Laue_Unique_Tables(*st);
        std::filesystem::create_directories(dir);
    }
    ~Calc() { std::filesystem::remove_all(dir); }
    int n = 0;
    void obs(int h, int kk, int l, float I, float sig, int cod = 1) {
        auto& D = st->Dyn;
        ++n;
        const int i = st->Dims.MaxREFLX - n + 1;
        D.IREFS(i, 1) = refine::Laue_Observation_Code(h, kk, l, 1);
        // This is sin(theta)/lambda = 1/(2d) for the cubic cell with a = 4, so 1 0 0 gives 0.125.
        // It has to match the unique table, since the assignment searches a window around it.
        const float s = 0.5f * std::sqrt(float(h * h + kk * kk + l * l)) / 4.0f;
        D.REFS(i, 4, 1) = s;
        D.REFS(i, 5, 1) = 1.5f;
        D.REFS(i, 3, 1) = 1.0f;
        D.FOBS(i, 1) = I;
        D.SIGM(i, 1) = sig;
        D.ICOD(i, 1) = cod;
        st->PP.Nref_Total(1, 1) = n;
    }
    int slot(int m) const { return st->Dims.MaxREFLX - m + 1; }
    void assign() { refine::Write_Wavelength_Histogram(*st, 1, dir.string()); }
    void zero_normal() {
        for (int a = 1; a <= npar; ++a) {
            st->Dyn.VX(a) = 0.0f;
            for (int b = 1; b <= npar; ++b) st->Dyn.RJAC(a, b) = 0.0f;
        }
    }
    // The assignment comes first because the calculation relies on KR, which the histogram step
    // sets. The normal equations are cleared so that the expected values hold the sums of this
    // call alone.
    int run() {
        assign();
        zero_normal();
        return refine::Laue_Intensity_Calc(*st, 1, npar, k.kernels());
    }
    static float F2(int h, int kk, int l) { return 100.0f + 10.0f * float(h * h + kk * kk + l * l); }
};

TEST(Laue_Calc, Harmonic_Group_Is_One_Observation) {
    Calc j;
    j.obs(1, 0, 0, -1, 10);
    j.obs(2, 0, 0, 500, 10);
    j.run();
    const float I1 = 2.0f * Calc::F2(1, 0, 0), I2 = 2.0f * Calc::F2(2, 0, 0);
    const float w = 1.0f / 100.0f;
    // With I1 = 220 and I2 = 280 the group's u is 500, equal to the observation, so both VX
    // targets are 0. The derivatives are d1 = 250 and d2 = 2 + 8 = 10, which makes RJAC(1,1) 625
    // and RJAC(1,2) 25.
    const float d1 = (I1 + I2) / 2.0f;                            // d u / d scale
    const float d2 = I1 * 1.0f / Calc::F2(1, 0, 0) + I2 * 4.0f / Calc::F2(2, 0, 0); // d u / d p2
    EXPECT_NEAR(j.st->Dyn.VX(1), w * d1 * (500.0f - I1 - I2), 1e-2);
    EXPECT_NEAR(j.st->Dyn.VX(2), w * d2 * (500.0f - I1 - I2), 1e-2);
    EXPECT_NEAR(j.st->Dyn.RJAC(1, 1), w * d1 * d1, 1e-2);
    EXPECT_NEAR(j.st->Dyn.RJAC(1, 2), w * d1 * d2, 1e-2);
    EXPECT_EQ(j.st->Dyn.FF(j.slot(1), 1), Calc::F2(1, 0, 0));
    EXPECT_EQ(j.k.calls, 2); // one structure factor per observed unique reflection
    EXPECT_EQ(j.st->Rec.Laue.NCALC, 2);
    EXPECT_FLOAT_EQ(j.st->Rec.Laue.LAMB_C[1], 1.5f);
}

TEST(Laue_Calc, Unobserved_Open_And_Excluded_Groups) {
    {
        // 20 below 3 sigma: the group adds nothing, and the next group starts empty.
        Calc j;
        j.obs(1, 0, 0, -1, 10);
        j.obs(2, 0, 0, 20, 10);
        j.obs(1, 1, 0, 300, 10);
        j.run();
        const float I = 2.0f * Calc::F2(1, 1, 0);
        // I = 240 gives 120² / 100 = 144. Had the unobserved group leaked into this one, the
        // derivative would be 250 + 120 instead of 120.
        EXPECT_NEAR(j.st->Dyn.RJAC(1, 1), (I / 2.0f) * (I / 2.0f) / 100.0f, 1e-2);
    }
    {
        // An open group at the end adds nothing.
        Calc j;
        j.obs(1, 0, 0, -1, 10);
        j.run();
        EXPECT_EQ(j.st->Dyn.RJAC(1, 1), 0.0f);
        EXPECT_EQ(j.st->Dyn.VX(1), 0.0f);
    }
    {
        // An excluded member: F2 0, correction 1, nothing to the group's sum.
        Calc j;
        j.obs(1, 0, 0, -1, 10, 0);
        j.obs(2, 0, 0, 500, 10);
        j.run();
        EXPECT_EQ(j.st->Dyn.FF(j.slot(1), 1), 0.0f);
        EXPECT_EQ(j.st->Dyn.CORR(j.slot(1), 1), 1.0f);
        const float I2 = 2.0f * Calc::F2(2, 0, 0);
        // Only 2 0 0 counts: 140 x (500 - 280) / 100 = 308. With the excluded member added the
        // residual would vanish.
        EXPECT_NEAR(j.st->Dyn.VX(1), (I2 / 2.0f) * (500.0f - I2) / 100.0f, 1e-2);
    }
}

TEST(Laue_Calc, Variance_Rules) {
    struct Case {
        int iwg;
        float rmuc, chi2;
        float V; // for y = 300, u = 150, sigma 10
    };
    const float P = (300.0f + 2.0f * 150.0f) / 3.0f;
    // Here P = 200, so scheme 2 adds 0.01 x 200² = 400 to the 100 from sigma. The last three cases
    // pin the Rmuc rule: 0.9 itself does not rescale, 0.91 multiplies the variance by the previous
    // chi2 of 4, and a chi2 of 0.05 does not shrink it.
    for (const Case c : {Case{0, 0.0f, 0.0f, 100.0f}, Case{2, 0.0f, 0.0f, 100.0f + 0.01f * P * P},
                         Case{0, 0.9f, 4.0f, 100.0f}, Case{0, 0.91f, 4.0f, 400.0f}, Case{0, 0.91f, 0.05f, 100.0f}}) {
        Laue_Job j;
        j.st->Pat.Iwg(1) = c.iwg;
        j.st->PP.Rmuc(1, 1) = c.rmuc;
        j.st->PP.Chi2_Intens(1, 1) = c.chi2;
        float q = 0.0f;
        EXPECT_NEAR(refine::Laue_Group_Variance(*j.st, 1, 1, 300.0f, 150.0f, 10.0f, 0.2f, q), c.V, 1e-3) << c.iwg << " " << c.rmuc;
        EXPECT_EQ(q, 1.0f);
    }
    // The SHELX-like form with its q.
    Laue_Job j;
    j.st->Pat.Iwg(1) = 3;
    auto& w = j.st->Dyn.WGHT(1);
    w.a = 0.1f, w.b = 2.0f, w.c = -0.5f, w.d = 3.0f, w.e = 4.0f, w.f = 0.25f;
    float q = 0.0f;
    const float Pw = 0.25f * 300.0f + 0.75f * 150.0f;
    // Pw is 187.5, so V = 100 + 3 + 0.8 + 351.56 + 375 = 830.36. The factor q comes back
    // separately and is not folded into V.
    EXPECT_NEAR(refine::Laue_Group_Variance(*j.st, 1, 1, 300.0f, 150.0f, 10.0f, 0.2f, q),
                100.0f + 3.0f + 4.0f * 0.2f + (0.1f * Pw) * (0.1f * Pw) + 2.0f * Pw, 1e-2);
    // The negative c selects 1 - exp(c s²) with s = 0.2, about 0.0198.
    EXPECT_NEAR(q, 1.0f - std::exp(-0.5f * 0.04f), 1e-6);
}

TEST(Laue_Calc, Non_Positive_Variance_Carries_No_Weight) {
    Calc j;
    j.st->Pat.Iwg(1) = 3;
    auto& w = j.st->Dyn.WGHT(1);
    // With a and b at zero, d outweighs the sigma² of 100 and drives the variance of both groups
    // below zero.
    w.a = 0.0f, w.b = 0.0f, w.d = -1.0e6f; // a denominator that is not positive
    j.obs(1, 0, 0, 500, 10);
    j.obs(1, 1, 0, 500, 10);
    EXPECT_EQ(j.run(), 2);
    EXPECT_EQ(j.st->Dyn.RJAC(1, 1), 0.0f);
    EXPECT_TRUE(std::isfinite(j.st->Dyn.VX(1)));
}

TEST(Laue_Calc, Scale_Slots_By_Code) {
    Calc j;
    auto& PP = j.st->PP;
    PP.Prof_Code(1, 1, 1) = 0;
    PP.Prof_Par(1, 2, 1) = 4.0f; // code 2 -> slot 2
    PP.Prof_Code(1, 2, 1) = 1, PP.Prof_Mult(1, 2, 1) = 1.0f;
    PP.Prof_Par(1, 12, 1) = 8.0f; // code 6 -> slot 12
    PP.Prof_Code(1, 12, 1) = 3, PP.Prof_Mult(1, 12, 1) = 1.0f;
    j.npar = 3;
    // Without a gradient the kernel adds no derivatives, leaving the scales as the sole
    // contributors to the matrix.
    j.k.grad = nullptr;
    // The sign of the code does not affect the slot: -2 still takes its scale from slot 2.
    j.obs(1, 0, 0, 1000, 10, -2);
    j.obs(1, 1, 0, 1000, 10, 6);
    j.run();
    const float I1 = 4.0f * Calc::F2(1, 0, 0), I2 = 8.0f * Calc::F2(1, 1, 0);
    // The diagonal terms are 110² / 100 = 121 and 120² / 100 = 144. Each group touches just its
    // own scale, so the cross term stays zero.
    EXPECT_NEAR(j.st->Dyn.RJAC(1, 1), (I1 / 4.0f) * (I1 / 4.0f) / 100.0f, 1e-2); // derivative 1/scale2 x Ical
    EXPECT_NEAR(j.st->Dyn.RJAC(3, 3), (I2 / 8.0f) * (I2 / 8.0f) / 100.0f, 1e-2);
    EXPECT_EQ(j.st->Dyn.RJAC(1, 3), 0.0f);
}

TEST(Laue_Calc, Domain_Populations) {
    Calc j;
    auto& PP = j.st->PP;
    j.st->Ph.N_Domains(1) = 3;
    PP.Prof_Par(1, 1, 1) = 2.0f;
    PP.Prof_Code(1, 1, 1) = 0;
    PP.Prof_Par(1, 2, 1) = 0.5f; // population 1
    PP.Prof_Code(1, 2, 1) = 1, PP.Prof_Mult(1, 2, 1) = 1.0f;
    PP.Prof_Par(1, 3, 1) = 0.3f; // population 2; the third is 0.2
    PP.Prof_Code(1, 3, 1) = 2, PP.Prof_Mult(1, 3, 1) = 1.0f;
    j.k.grad = nullptr;
    // Code 3 selects the third domain, whose population is not stored but follows as 1 - 0.5 - 0.3
    // = 0.2. It therefore falls when either stored population rises, which gives both derivatives
    // the same negative sign.
    j.obs(1, 0, 0, 1000, 10, 3);
    j.zero_normal();
    refine::Laue_Intensity_Calc_Domains(*j.st, 1, 3, j.k.kernels());
    const float F2 = Calc::F2(1, 0, 0), I = 2.0f * 0.2f * F2;
    // dI/dpop1 = dI/dpop2 = -scale x F2 (times CORR 1).
    const float d = -2.0f * F2;
    EXPECT_NEAR(j.st->Dyn.VX(1), d * (1000.0f - I) / 100.0f, 1e-2);
    EXPECT_NEAR(j.st->Dyn.VX(2), d * (1000.0f - I) / 100.0f, 1e-2);
    EXPECT_NEAR(j.st->Dyn.RJAC(1, 2), d * d / 100.0f, 1e-1);
    const auto pop = refine::Domain_Fractions(*j.st, 1, 1);
    EXPECT_NEAR(pop[3], 0.2f, 1e-6);
    std::vector<float> ratio;
    refine::Laue_Scale_Ratios(*j.st, 1, ratio, j.k.kernels());
    // The ratio is observed over calculated, 1000 / 44 = 22.7, and the entries are counted from 1.
    EXPECT_NEAR(ratio[1], 1000.0f / I, 1e-4);
}

// The cycle's normal equations against B^T W B and B^T W r formed in double over more groups than
// one block of rows.
TEST(Laue_Calc, Normal_Equations_Match_Dense_Sums) {
    Calc j;
    j.st->Pat.STL_MAX(1) = 1.1f;
    // The constructor built the tables for a limit of 0.6, so they are made again for the wider
    // range.
    refine::Laue_Unique_Tables(*j.st);
    int m = 0;
    for (int h = 0; h <= 7; ++h)
        for (int kk = 0; kk <= h; ++kk)
            for (int l = 0; l <= kk; ++l) {
                if (h + kk + l == 0) continue;
                // The cycle of three yields a two-member group followed by a single. Intensities
                // start at 413 and sigma never exceeds 8, so no closing observation fails the 3
                // sigma test.
                j.obs(h, kk, l, (m % 3 == 0) ? -1.0f : 400.0f + 13.0f * float(m), 5.0f + float(m % 4));
                ++m;
            }
    j.run();
    int unassigned = 0;
    // Indices up to 7 7 7 reach s = 1.52, beyond the limit of 1.1. The count proves that the
    // branch for unassigned observations is really exercised.
    for (int q = 1; q <= j.n; ++q) unassigned += j.st->Dyn.KR(j.slot(q), 1) == 0;
    EXPECT_GT(unassigned, 0);
    // Index 0 is left unused so that the subscripts match the 1-based engine arrays. RJ holds row
    // a, column b at 4a + b, and only its upper triangle is filled and compared.
    std::vector<double> VX(4, 0.0), RJ(16, 0.0), B(4, 0.0);
    double u = 0.0;
    auto& D = j.st->Dyn;
    for (int q = 1; q <= j.n; ++q) {
        const int i = j.slot(q);
        if (D.KR(i, 1) == 0) continue; // beyond the unique list: neither adds nor closes
        const auto f = refine::Unpack_Reflection_Code(D.IREFS(i, 1));
        const double F2 = Calc::F2(f.h, f.k, f.l), I = 2.0 * F2;
        // The sum carries over an unassigned closing observation, so an open member before it
        // joins the next assigned group.
        u += I;
        B[1] += I / 2.0;
        B[2] += I * double(f.h * f.h) / F2;
        B[3] += I * double(f.k + f.l) / F2;
        const double y = D.FOBS(i, 1);
        if (y < 0) continue;
        if (y >= 3.0 * D.SIGM(i, 1)) {
            const double w = 1.0 / (double(D.SIGM(i, 1)) * D.SIGM(i, 1));
            for (int a = 1; a <= 3; ++a) {
                VX[std::size_t(a)] += w * B[std::size_t(a)] * (y - u);
                for (int b = a; b <= 3; ++b) RJ[std::size_t(4 * a + b)] += w * B[std::size_t(a)] * B[std::size_t(b)];
            }
        }
        // The reset stands outside the 3 sigma test, so a weak group is dropped whole instead of
        // running into the next.
        u = 0.0;
        std::fill(B.begin(), B.end(), 0.0);
    }
    for (int a = 1; a <= 3; ++a) {
        // The tolerance is relative for large sums and absolute below 1, where a relative one
        // would become too strict.
        EXPECT_NEAR(D.VX(a), VX[std::size_t(a)], 1e-4 * std::max(1.0, std::fabs(VX[std::size_t(a)])));
        for (int b = a; b <= 3; ++b)
            EXPECT_NEAR(D.RJAC(a, b), RJ[std::size_t(4 * a + b)], 1e-4 * std::max(1.0, std::fabs(RJ[std::size_t(4 * a + b)])));
    }
}

} // namespace
