// The final reflection pass: the Rietveld partition of a small Gaussian pattern against numpy
// (tools/final_output_peers.py), the last point's step, reflections without a modulus, calculation
// mode, the listing's header every 60 lines and the second-wavelength lines.
#include <gtest/gtest.h>

#include <cmath>

#include "final_fixture.hpp"
#include "refine/cycle/phase_agreement.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/slot_names.hpp"

namespace {

using Final_Test::Listing_Units;

// 201 points from 10 to 14 degrees, background 20, Gaussian peaks (profile code 0) of FWHM 0.1, Wdt 4,
// scale 2; the observed peaks are 1.2, 0.9 and 1.1 times the calculated ones. The third peak sits
// next to the last point, so its window ends there.
struct Gauss_Pattern : Listing_Units {
    Gauss_Pattern() : Listing_Units(1) {
        auto& P = st->Pat;
        auto& D = st->Dyn;
        P.NPTS(1) = 201;
        P.THMIN(1) = 10.0f;
        P.STEP(1) = 0.02f;
        P.THMAX(1) = 14.0f;
        P.Const_Step(1) = 1;
        P.Wdt(1) = 4.0f;
        P.Ioc(1) = 1;
        st->PP.Npr(1, 1) = 0;
        st->PP.Prof_Par(1, 1, 1) = 2.0f;
        const float pos[3] = {11.0f, 12.5f, 13.99f}, jlpc[3] = {3.0f, 1.5f, 2.0f},
                    ff[3] = {50.0f, 80.0f, 30.0f}, obs[3] = {1.2f, 0.9f, 1.1f};
        const double cg = 2.0 * std::sqrt(std::log(2.0) / 3.14159265358979);
        for (int i = 1; i <= 201; ++i) {
            const float x = 10.0f + 0.02f * float(i - 1);
            D.TXV(i, 1) = x;
            double yc = 20.0, yo = 20.0;
            for (int k = 0; k < 3; ++k) {
                const double dx = x - pos[k];
                const double g = cg / 0.1 * std::exp(-4.0 * std::log(2.0) * dx * dx / 0.01);
                yc += 2.0 * jlpc[k] * ff[k] * g;
                yo += obs[k] * 2.0 * jlpc[k] * ff[k] * g;
            }
            D.YC(i, 1) = float(yc);
            D.Y(i, 1) = float(yo);
            D.VAR(i, 1) = float(yo);
            D.BK(i, 1) = 20.0f;
            D.KR(i, 1) = 1 + st->Dims.MaxREFLX * 3;
        }
        P.Ymax(1) = 1.0e4f;
        st->PP.Phase_Nref(1, 1) = 3;
        for (int k = 1; k <= 3; ++k) {
            D.IREFS(k, 1) = refine::Reflection_Code(k, 0, 0, 1, 1);
            D.REFS(k, 1, 1) = 0.1f;
            D.REFS(k, 2, 1) = pos[k - 1];
            D.REFS(k, 3, 1) = jlpc[k - 1];
            D.REFS(k, 4, 1) = 2.0f;
            D.FF(k, 1) = ff[k - 1];
            D.CORR(k, 1) = 1.0f;
            D.MLT(k, 1) = 2;
            D.HALFG(k, 1) = D.HALFL(k, 1) = 0.1f;
        }
    }
};

TEST(FinalReflectionPass, RietveldPartitionAgainstNumpy) {
    Gauss_Pattern g;
    const auto s = refine::Final_Reflection_Pass(*g.st, 1, 1);
    ASSERT_TRUE(s);
    // numpy: RB 13.84023 RF 6.45816 SumIobs 666.1234 Chi 652.44784 (Sigma the su of Iobs, A sqrt(V))
    EXPECT_NEAR(s->R_Bragg, 13.84023f, 2e-3f);
    EXPECT_NEAR(s->R_f, 6.45816f, 2e-3f);
    EXPECT_NEAR(s->Sum_Iobs, 666.1234f, 0.05f);
    EXPECT_NEAR(s->Chi2_Int, 652.44784f, 0.05f);
    EXPECT_EQ(s->Stored, 3);
    const auto L = Listing_Units::lines(g.text(7));
    ASSERT_EQ(L.size(), 6u);
    EXPECT_EQ(L[1],
              "   No.  Code     H   K   L  Mult      Hw      ETA/M    2theta/TOF     Icalc       Iobs      "
              "Sigma     StrFactor^2    d-hkl       CORR");
    // numpy: icalc 81.9305 iobs 90.1235 sigma 1.37495 for the peak at the last point
    EXPECT_EQ(L[5].substr(0, 86),
              "      3   1      3   0   0     2  0.100000  0.000000      13.990       81.9       90.1");
    EXPECT_NEAR(std::stof(L[5].substr(86, 11)), 1.37495f, 1.5e-3f);
    EXPECT_NEAR(std::stof(L[3].substr(86, 11)), 2.71441f, 1.5e-3f); // numpy: the other two peaks
    EXPECT_NEAR(std::stof(L[4].substr(86, 11)), 2.11849f, 1.5e-3f);
    EXPECT_EQ(L[5].substr(97), "         30.0000  2.000000      1.000000");
}

// The axial-divergence code on the same pattern (S_L 0.03, D_L 0.02): after the last cycle's
// agreement walk the pass takes each peak's profile from what the walk kept, and the listing and sums
// are the very ones it makes alone; a peak the walk saw elsewhere is made again. Wdt 4.1 puts the
// windows' ends between points, so that a small move keeps a window's points.
struct Axial_Pattern : Gauss_Pattern {
    explicit Axial_Pattern(bool walked) {
        st->Pat.Wdt(1) = 4.1f;
        st->PP.Npr(1, 1) = 7;
        st->Pat.AsyLim(1) = 90.0f;
        st->PP.Prof_Par(1, 41, 1) = 0.03f; // S_L
        st->PP.Prof_Par(1, 42, 1) = 0.02f; // D_L
        for (int k = 1; k <= 3; ++k) st->Dyn.GAM(k, 1) = 0.3f;
        if (walked) refine::Phase_R_Factors(*st, 0, st->Ctl.NCY);
    }
};

TEST(FinalReflectionPass, TheLastWalksProfilesAreTakenForTheSamePeaksOnly) {
    Axial_Pattern alone(false), after(true);
    ASSERT_TRUE(alone.st->Walk_Profiles.patterns.empty()); // no walk, nothing kept
    const auto& kept = after.st->Walk_Profiles.patterns.at(1);
    ASSERT_EQ(kept.peaks.size(), 4u);
    for (int k = 1; k <= 3; ++k) EXPECT_GT(kept.peaks[std::size_t(k)].count, 0u) << "reflection " << k;
    const auto a = refine::Final_Reflection_Pass(*alone.st, 1, 1), b = refine::Final_Reflection_Pass(*after.st, 1, 1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->R_Bragg, b->R_Bragg);
    EXPECT_EQ(a->Sum_Iobs, b->Sum_Iobs);
    EXPECT_EQ(a->Chi2_Int, b->Chi2_Int);
    EXPECT_EQ(alone.text(7), after.text(7));

    // What the walk kept is what the pass takes: with its profiles doubled the observed sums grow.
    Axial_Pattern doubled(true);
    auto& d = doubled.st->Walk_Profiles.patterns.at(1);
    for (std::size_t i = 0; i < d.used; ++i) d.omega[i] *= 2.0f;
    const auto c = refine::Final_Reflection_Pass(*doubled.st, 1, 1);
    ASSERT_TRUE(c);
    EXPECT_GT(c->Sum_Iobs, 1.1f * a->Sum_Iobs);

    // Peaks moved after the walk (a zero it did not see) are made at their new places.
    Axial_Pattern moved(true), fresh(false);
    for (auto* s : {moved.st.get(), fresh.st.get()}) s->Pat.Glb_Par(refine::Glb::Zero, 1) = 0.001f;
    const auto m = refine::Final_Reflection_Pass(*moved.st, 1, 1), f = refine::Final_Reflection_Pass(*fresh.st, 1, 1);
    ASSERT_TRUE(m && f);
    EXPECT_EQ(m->R_Bragg, f->R_Bragg);
    EXPECT_EQ(moved.text(7), fresh.text(7));
}

TEST(FinalReflectionPass, NoModulusWithoutScaleAndNothingCountedOutsideTheRange) {
    Gauss_Pattern g;
    g.st->PP.Prof_Par(1, 1, 1) = 0.0f; // no scale: no intensity and no modulus, but no NaN either
    auto s = refine::Final_Reflection_Pass(*g.st, 1, 1);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->R_f, 0.0f);
    EXPECT_TRUE(std::isfinite(s->R_Bragg));

    Gauss_Pattern h;
    h.st->Pat.THMAX(1) = 10.5f; // every reflection beyond the range
    s = refine::Final_Reflection_Pass(*h.st, 1, 1);
    EXPECT_EQ(s->Stored, 0);
    EXPECT_EQ(s->R_Bragg, 0.0f);
    EXPECT_EQ(s->Sum_Iobs, 1.0f);
    ASSERT_FALSE(h.cap.lines.empty());
    EXPECT_NE(h.cap.lines.back().find("Sum(Iobs)=0 for one of the phases"), std::string::npos);
}

TEST(FinalReflectionPass, CalculationModeGivesZeroAgreement) {
    Gauss_Pattern g;
    g.st->Pat.Job(1) = 2;
    const auto s = refine::Final_Reflection_Pass(*g.st, 1, 1);
    EXPECT_EQ(s->R_Bragg, 0.0f);
    EXPECT_EQ(s->R_f, 0.0f);
    EXPECT_EQ(s->Sum_Iobs, 1.0f);
    EXPECT_EQ(s->Chi2_Int, 0.0f);
    const auto L = Listing_Units::lines(g.text(7));
    ASSERT_EQ(L.size(), 6u);
    EXPECT_EQ(L[3].substr(64, 22), "      300.0      300.0"); // Iobs = Icalc
}

TEST(FinalReflectionPass, HeaderEverySixtyLinesAndSecondWavelengthLines) {
    Gauss_Pattern g;
    auto& D = g.st->Dyn;
    g.st->PP.Phase_Nref(1, 1) = 64;
    for (int k = 1; k <= 64; ++k) {
        // Pairs of a first- and second-wavelength member; 32 numbered lines without the twins.
        D.IREFS(k, 1) = refine::Reflection_Code(k, 0, 0, k % 2 == 0 ? 2 : 1, 1);
        D.REFS(k, 1, 1) = 0.1f;
        D.REFS(k, 2, 1) = 10.5f + 0.05f * float(k);
        D.REFS(k, 3, 1) = 1.0f;
        D.FF(k, 1) = 1.0f;
    }
    refine::Final_Reflection_Pass(*g.st, 1, 1);
    EXPECT_EQ(Listing_Units::lines(g.text(7)).size(), 3u + 32u);

    g.st->Pat.Ioc(1) = 2;
    g.st->PP.Phase_Nref(1, 1) = 124;
    for (int k = 65; k <= 124; ++k) {
        D.IREFS(k, 1) = refine::Reflection_Code(k % 100, 0, 0, k % 2 == 0 ? 2 : 1, 1);
        D.REFS(k, 1, 1) = 0.1f;
        D.REFS(k, 2, 1) = 10.5f + 0.02f * float(k);
        D.REFS(k, 3, 1) = 1.0f;
    }
    refine::Final_Reflection_Pass(*g.st, 1, 1);
    const auto L = Listing_Units::lines(g.text(7));
    // Second pass: 62 numbered lines with their twins, the header before lines 1 and 61.
    std::size_t headers = 0, line61 = 0;
    for (std::size_t i = 35; i < L.size(); ++i) {
        if (L[i].rfind("   No.  Code", 0) == 0) ++headers;
        if (L[i].rfind("     61   1", 0) == 0) line61 = i;
    }
    EXPECT_EQ(headers, 2u);
    ASSERT_GT(line61, 0u);
    EXPECT_EQ(L[line61 - 2].rfind("   No.  Code", 0), 0u);
    EXPECT_EQ(L[line61 + 1].rfind("     61   2", 0), 0u); // the twin carries the number of its line
}

// After the pass BSFA holds the observed squared structure factors, FF Iobs / Icalc (the observed
// peaks are 1.2, 0.9 and 1.1 times the calculated ones), so the phase's reflection list gets its RF2:
// 100 (10 + 8 + 3) / (60 + 72 + 33). A reflection outside the range gets 0; a phase whose reflections
// carry a fixed structure-factor part keeps it.
TEST(FinalReflectionPass, ObservedSquaredStructureFactorsForTheReflectionList) {
    Gauss_Pattern g;
    auto& D = g.st->Dyn;
    g.st->PP.Phase_Nref(1, 1) = 4;
    D.IREFS(4, 1) = refine::Reflection_Code(4, 0, 0, 1, 1);
    D.REFS(4, 1, 1) = 0.1f;
    D.REFS(4, 2, 1) = 15.0f; // beyond the pattern
    D.REFS(4, 3, 1) = 1.0f;
    D.FF(4, 1) = 40.0f;
    D.MLT(4, 1) = 2;
    for (int k = 1; k <= 4; ++k) D.BSFA(k, 1) = -0.25f; // an imaginary part left by the kernel
    ASSERT_TRUE(refine::Final_Reflection_Pass(*g.st, 1, 1));
    const float expected[4] = {60.0f, 72.0f, 33.0f, 0.0f};
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(D.BSFA(k, 1), expected[k - 1], 2e-3f) << "reflection " << k;

    Job_Code(g.st->Pat) = g.dir.file("f2");
    g.st->Pat.THMIN(1) = 10.0f;
    g.st->Pat.THMAX(1) = 14.5f;
    refine::Write_Mstf_File(*g.st, 1, 4, 1);
    const auto L = Listing_Units::lines(Test_Support::File_Text(g.dir.file("f21.hkl")));
    ASSERT_GE(L.size(), 2u);
    EXPECT_EQ(L[1].substr(L[1].size() - 6), " 12.73") << L[1];

    Gauss_Pattern fixed;
    fixed.st->PP.Irf(1, 1) = 3;
    fixed.st->Dyn.BSFA(2, 1) = 5.5f;
    refine::Final_Reflection_Pass(*fixed.st, 1, 1);
    EXPECT_EQ(fixed.st->Dyn.BSFA(2, 1), 5.5f);
}

} // namespace
