// The integrated-intensity calculation of the cycle with a mock kernel (given values and derivatives
// per slot): the normal equations against B^T W B and B^T W (Fo - C) formed in double precision over
// more observations than one block of rows, the scale derivative, observation groups, the
// half-wavelength partner in its scratch slot, the weighting schemes and the domain fractions.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "integrated_fixture.hpp"
#include "refine/intensities/integrated_block.hpp"
#include "refine/intensities/intensity_agreement.hpp"
#include "refine/intensities/intensity_calc.hpp"
#include "refine/state/slot_names.hpp"

namespace {

using int_test::Job;

// A kernel that returns value(slot) and adds deriv(slot, k) for k = 1..npar.
struct Mock {
    std::map<int, float> value;
    std::map<int, std::vector<float>> deriv;
    refine::Sfac_Kernels kernels() {
        refine::Sfac_Kernels k = refine::Engine_Sfac_Kernels();
        k.Crystal = [this](refine::Engine_State&, const refine::Sfac_Call& c, float& r) {
            r = value.count(c.ir) ? value[c.ir] : 0.0f;
            if (c.deriv && deriv.count(c.ir))
                for (std::size_t q = 0; q < deriv[c.ir].size(); ++q) c.deriv[q + 1] += deriv[c.ir][q];
        };
        return k;
    }
};

// n reflections of phase 1 in the top slots with the given observations.
void fill(Job& j, const std::vector<float>& fo, const std::vector<float>& sig) {
    auto& D = j.st->Dyn;
    const int maxr = j.st->Dims.MaxREFLX;
    j.st->PP.Nref_Total(1, 1) = int(fo.size());
    for (std::size_t i = 0; i < fo.size(); ++i) {
        const int s = maxr - int(i);
        D.IREFS(s, 1) = refine::Reflection_Code(int(i % 5) + 1, int(i % 3), int(i % 4), 1, 1);
        D.FOBS(s, 1) = fo[i];
        D.SIGM(s, 1) = sig[i];
        D.ICOD(s, 1) = 1;
        D.REFS(s, 4, 1) = 0.1f + 0.001f * float(i);
    }
}

TEST(Intensity_Calc, Normal_Equations_Match_BtWB) {
    const int nobs = 70, npar = 5;
    Job j(200, 400, npar);
    auto& S = *j.st;
    std::vector<float> fo, sig;
    Mock m;
    for (int i = 0; i < nobs; ++i) {
        fo.push_back(100.0f + 7.0f * float(i % 11));
        sig.push_back(2.0f + 0.1f * float(i % 7));
        const int s = 200 - i;
        m.value[s] = 90.0f + 5.0f * float(i % 13);
        m.deriv[s] = {0.0f, 0.3f * float(i % 5) - 0.5f, 1.0f + 0.01f * float(i), -0.2f * float(i % 3), 0.05f * float(i)};
    }
    fill(j, fo, sig);
    S.PP.Prof_Par(1, 1, 1) = 1.7f;
    S.PP.Prof_Code(1, 1, 1) = 1, S.PP.Prof_Mult(1, 1, 1) = 1.0f; // the scale is parameter 1
    S.Pat.W_PAT(1) = 0.5f;
    S.PP.Rmua(1, 1) = 2.0f;
    for (int k = 1; k <= npar; ++k) {
        S.Dyn.VX(k) = 0;
        for (int l = 1; l <= npar; ++l) S.Dyn.RJAC(k, l) = 0;
    }
    refine::Intensity_Calc(S, 1, npar, m.kernels());

    std::vector<double> vx(npar + 1, 0.0);
    std::vector<std::vector<double>> aa(npar + 1, std::vector<double>(npar + 1, 0.0));
    for (int i = 0; i < nobs; ++i) {
        const int s = 200 - i;
        std::vector<double> B(npar + 1, 0.0);
        B[1] = m.value[s]; // the scale derivative replaces the kernel's
        for (int k = 2; k <= npar; ++k) B[std::size_t(k)] = 1.7 * m.deriv[s][std::size_t(k - 1)];
        const double C = 1.7 * m.value[s];
        const double w = 0.5 * 2.0 / (double(sig[std::size_t(i)]) * sig[std::size_t(i)]);
        for (int k = 1; k <= npar; ++k) {
            vx[std::size_t(k)] += w * B[std::size_t(k)] * (fo[std::size_t(i)] - C);
            for (int l = k; l <= npar; ++l) aa[std::size_t(k)][std::size_t(l)] += w * B[std::size_t(k)] * B[std::size_t(l)];
        }
        EXPECT_FLOAT_EQ(S.Dyn.FF(s, 1), m.value[s]);
        EXPECT_FLOAT_EQ(S.Dyn.CORR(s, 1), 1.0f);
    }
    for (int k = 1; k <= npar; ++k) {
        EXPECT_NEAR(S.Dyn.VX(k), vx[std::size_t(k)], 1e-4 * std::fabs(vx[std::size_t(k)]) + 1e-3) << k;
        for (int l = k; l <= npar; ++l)
            EXPECT_NEAR(S.Dyn.RJAC(k, l), aa[std::size_t(k)][std::size_t(l)], 1e-4 * std::fabs(aa[std::size_t(k)][std::size_t(l)]) + 1e-3)
                << k << "," << l;
    }
    // The lower triangle is the solver's to fill.
    EXPECT_FLOAT_EQ(S.Dyn.RJAC(3, 2), 0.0f);
}

// Groups: with |ipow| >= 1, (-1, -1, 150) is one observation of the three summed; with ipow 0 a
// negative value is an unobserved single reflection (the cycle and the report agree).
TEST(Intensity_Calc, Observation_Groups) {
    for (int ipow : {1, 0}) {
        Job j(50, 100, 2);
        auto& S = *j.st;
        Mock m;
        fill(j, {-1.0f, -1.0f, 150.0f}, {1.0f, 1.0f, 3.0f});
        m.value = {{50, 40.0f}, {49, 50.0f}, {48, 55.0f}};
        m.deriv = {{50, {1.0f, 0}}, {49, {2.0f, 0}}, {48, {3.0f, 0}}};
        S.PP.iPow(1, 1) = ipow;
        S.PP.Rmub(1, 1) = 0.0f;
        for (int k = 1; k <= 2; ++k) S.Dyn.VX(k) = 0, S.Dyn.RJAC(k, k) = 0;
        refine::Intensity_Calc(S, 1, 2, m.kernels());
        if (ipow == 1) {
            EXPECT_NEAR(S.Dyn.VX(1), (1 + 2 + 3) * (150.0f - 145.0f) / 9.0f, 1e-4);
            EXPECT_NEAR(S.Dyn.RJAC(1, 1), 36.0f / 9.0f, 1e-4);
        } else {
            EXPECT_NEAR(S.Dyn.VX(1), 3 * (150.0f - 55.0f) / 9.0f, 1e-4);
        }
        const auto f = refine::Intensity_R_Factors(S, 1, 1, 2, 1);
        EXPECT_EQ(f.observed, 1) << ipow;
    }
}

// The factors of sums the reader left empty (no observed F or F^2 summed, no flipping ratios): 0, as
// the Laue data's and the profile's factors give, never inf or NaN in the listing. The weighted sum is
// the call's own.
TEST(Intensity_Calc, Factors_Of_Empty_Sums_Are_Zero) {
    Job j(50, 100, 2);
    auto& S = *j.st;
    Mock m;
    fill(j, {150.0f, 90.0f}, {3.0f, 2.0f});
    m.value = {{50, 140.0f}, {49, 95.0f}};
    S.PP.iPow(1, 1) = 1;
    S.PP.Rmub(1, 1) = 0.0f;
    refine::Intensity_Calc(S, 1, 2, m.kernels());
    S.PP.SumF2(1, 1) = S.PP.SumF(1, 1) = 0.0f;
    const auto f = refine::Intensity_R_Factors(S, 1, 1, 2, 1);
    EXPECT_EQ(f.observed, 2);
    for (float r : {f.RF2, f.RF, f.RFlip, f.RFlipW}) EXPECT_EQ(r, 0.0f);
    EXPECT_TRUE(std::isfinite(f.RF2w));
    EXPECT_EQ(S.PP.R_Bragg(1, 1), 0.0f);
}

TEST(Intensity_Calc, Weighting_Schemes) {
    Job j(20, 50, 2);
    auto& S = *j.st;
    float q = 0;
    struct Case {
        int iwg;
        float rmuc, chi, expected;
    };
    const Case cases[] = {
        {0, 0.0f, 0.0f, 4.0f},
        {2, 0.0f, 0.0f, 4.0f + 0.01f * 98.0f * 98.0f}, // the cycle's 0.01, also in the report
        {1, 0.0f, 0.0f, 7.5f},
        {0, 1.0f, 4.0f, 16.0f},
        {0, 0.9f, 4.0f, 4.0f},      // Rmuc must exceed 0.9
        {0, 1.0f, 0.05f, 4.0f},     // a chi-square below 0.1 does not rescale
        {0, 1.0f, NAN, 4.0f},       // nor one that is not finite
    };
    for (const auto& c : cases) {
        S.Pat.Iwg(1) = c.iwg;
        S.PP.Rmuc(1, 1) = c.rmuc;
        S.PP.Chi2_Intens(1, 1) = c.chi;
        S.PP.Sig2_Mean(1, 1) = 7.5f;
        EXPECT_NEAR(refine::Integrated_Variance(S, 1, 1, 100.0f, 97.0f, 2.0f, 0.5f, q), c.expected, 1e-3) << c.iwg;
        EXPECT_FLOAT_EQ(q, 1.0f);
    }
    S.Pat.Iwg(1) = 3;
    S.PP.Rmuc(1, 1) = 0;
    S.Dyn.WGHT(1).c = -2.0f;
    refine::Integrated_Variance(S, 1, 1, 100.0f, 97.0f, 2.0f, 0.5f, q);
    EXPECT_NEAR(q, 1.0f - std::exp(-0.5f), 1e-6);
    S.Dyn.WGHT(1).c = 0.0f;
    refine::Integrated_Variance(S, 1, 1, 100.0f, 97.0f, 2.0f, 0.5f, q);
    EXPECT_FLOAT_EQ(q, 1.0f);
    S.Pat.Iwg(1) = 0;
    EXPECT_FLOAT_EQ(refine::Integrated_Variance(S, 1, 1, 100.0f, 97.0f, 0.0f, 0.5f, q), 1.0e-10f);
}

// Half-wavelength contamination: the partner 2h sits in the scratch slot below the block, its value
// enters C with the fraction, and the fraction's derivative is the partner's term.
TEST(Intensity_Calc, Half_Wavelength_Partner) {
    Job j(50, 100, 2);
    auto& S = *j.st;
    Mock m;
    fill(j, {100.0f, 80.0f}, {1.0f, 1.0f});
    S.Dyn.IWW(50, 1) = 1; // the first reflection has a partner
    S.PP.Prof_Par(1, refine::Prof::Half_Wave, 1) = 0.1f;
    S.PP.Prof_Code(1, refine::Prof::Half_Wave, 1) = 2, S.PP.Prof_Mult(1, refine::Prof::Half_Wave, 1) = 1.0f;
    const int q = 50 - 2 - 1;
    m.value = {{50, 90.0f}, {49, 70.0f}, {q, 30.0f}};
    S.Dyn.VX(2) = 0;
    refine::Intensity_Calc(S, 1, 2, m.kernels());
    EXPECT_FLOAT_EQ(S.Dyn.FF(q, 1), 30.0f);
    // Observation 1: C = 90 + 0.1 * 30 = 93, dC/df = 30; observation 2 has no partner.
    EXPECT_NEAR(S.Dyn.VX(2), 30.0f * (100.0f - 93.0f), 1e-3);
    // The report walks the same partner: chi2 over the two observations (no refined phase items).
    S.PP.Nobs_Int(1, 1) = 2;
    refine::Intensity_R_Factors(S, 1, 1, 2, 1);
    EXPECT_NEAR(S.PP.Chi2_Intens(1, 1), (49.0f + 100.0f) / 2.0f, 1e-3);
}

// Domains: reflections of domain N take Sc1 (1 - sum of the others) and subtract Sc1 FF from the
// derivatives of the refined fractions.
TEST(Intensity_Calc, Domain_Fractions) {
    Job j(50, 100, 3);
    auto& S = *j.st;
    Mock m;
    S.Ph.N_Domains(1) = 3;
    fill(j, {100.0f}, {1.0f});
    S.Dyn.ICOD(50, 1) = 3;
    S.PP.Prof_Par(1, 1, 1) = 2.0f;
    S.PP.Prof_Par(1, 2, 1) = 0.2f; // domain 1
    S.PP.Prof_Par(1, 3, 1) = 0.3f; // domain 2
    S.PP.Prof_Code(1, 1, 1) = 1, S.PP.Prof_Mult(1, 1, 1) = 1.0f;
    S.PP.Prof_Code(1, 2, 1) = 2, S.PP.Prof_Mult(1, 2, 1) = 1.0f;
    S.PP.Prof_Code(1, 3, 1) = 3, S.PP.Prof_Mult(1, 3, 1) = 1.0f;
    m.value = {{50, 40.0f}};
    for (int k = 1; k <= 3; ++k) S.Dyn.VX(k) = 0;
    refine::Intensity_Calc_Domains(S, 1, 3, m.kernels());
    const float C = 2.0f * 0.5f * 40.0f, d = 100.0f - C;
    EXPECT_NEAR(S.Dyn.VX(1), 0.5f * 40.0f * d, 1e-3);
    EXPECT_NEAR(S.Dyn.VX(2), -2.0f * 40.0f * d, 1e-3);
    EXPECT_NEAR(S.Dyn.VX(3), -2.0f * 40.0f * d, 1e-3);
    const auto pop = refine::Domain_Fractions(S, 1, 1);
    EXPECT_FLOAT_EQ(pop[3], 0.5f);
    EXPECT_FLOAT_EQ(refine::Reflection_Scale(S, 1, 1, 3, pop), 1.0f);
}

// A flipping-ratio phase: CORR 1, scale 1, the kernel's derivatives unscaled.
TEST(Intensity_Calc, Flipping_Ratios_Take_No_Scale) {
    Job j(50, 100, 2);
    auto& S = *j.st;
    Mock m;
    S.Ph.Jbt(1) = 10;
    S.PP.Itypdata(1, 1) = 2;
    fill(j, {1.3f}, {0.01f});
    S.PP.Prof_Par(1, 1, 1) = 5.0f;
    S.PP.Prof_Code(1, 1, 1) = 1, S.PP.Prof_Mult(1, 1, 1) = 1.0f;
    refine::Sfac_Kernels k = m.kernels();
    k.Mag_FormFactors = [](refine::Engine_State&, const refine::Sfac_Call& c, float& r) {
        r = 1.2f;
        if (c.deriv) c.deriv[2] += 0.5f;
    };
    S.Dyn.VX(1) = S.Dyn.VX(2) = 0;
    refine::Intensity_Calc(S, 1, 2, k);
    EXPECT_FLOAT_EQ(S.Dyn.CORR(50, 1), 1.0f);
    EXPECT_FLOAT_EQ(S.Dyn.FF(50, 1), 1.2f);
    EXPECT_FLOAT_EQ(S.Dyn.VX(1), 0.0f);
    EXPECT_NEAR(S.Dyn.VX(2), 0.5f * (1.3f - 1.2f) / 1.0e-4f, 1e-1);
}

} // namespace
