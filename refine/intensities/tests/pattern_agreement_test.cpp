// Agreement sums of a powder pattern (both sets), the factor for correlated residuals, the values that
// depend on the degrees of freedom, and the report lines on .out, .sum, .rpa and the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/cycle/pattern_agreement.hpp"
#include "refine/state/array_allocation.hpp"
#include "scratch_dir.hpp"

namespace {

using namespace refine;

#include "data/pattern_agreement_ref.inc"

// Checks the agreement statistics of a powder pattern on arrays filled by hand, with no refinement
// run before them. A Fixture owns a small engine state. The tests put either point arrays or
// finished sums into it, then call Calc_Scor, Durbin_Watson_Stats and Rietveld_R_Factors in that
// order, because the later steps read sums and factors that the earlier ones leave in the state.
// Where a step is tested alone, its inputs are written directly. Results are read back from the
// state, from units 7, 8 and 2 opened in a scratch directory, and from the captured screen lines.
struct Fixture {
    std::unique_ptr<Engine_State> st;
    Capture_Messages screen;
    explicit Fixture(int npts = Ref_N, int npatt = 1) {
        Refinement_Dims d;
        d.MaxREFLX = Ref_MaxREFLX;
        // At least one point is allocated, so a pattern of 0 points still has valid arrays behind
        // it.
        d.MaxPOINT = std::max(npts, 1);
        d.MaxPARAM = 12;
        d.MaxOVERL = 4;
        d.NPATT = npatt;
        st = Make_Engine_State(d);
        st->Ctl.Num_Patterns = npatt;
        Allocate_Refinement_Arrays(*st);
        // This assignment replaces the whole Msg object, so the number layout has to be chosen
        // after it; set earlier, it would be overwritten.
        st->Msg = screen.iface();
        st->Msg.ints_layout = Ints_Layout::Console; // the console program's number lines
    }
    // The synthetic pattern of the reference script as pattern 1.
    void load_reference() {
        auto& D = st->Dyn;
        auto& P = st->Pat;
        P.NPTS(1) = Ref_N;
        P.Nex(1) = 1;
        P.LowT(1, 1) = Ref_Low;
        P.HighT(1, 1) = Ref_High;
        // Engine arrays count from 1 and the reference arrays from 0, hence the i - 1.
        for (int i = 1; i <= Ref_N; ++i) {
            D.TXV(i, 1) = Ref_X[i - 1];
            D.Y(i, 1) = Ref_Y[i - 1];
            D.YC(i, 1) = Ref_YC[i - 1];
            D.BK(i, 1) = Ref_BK[i - 1];
            D.VAR(i, 1) = Ref_VAR[i - 1];
            D.KR(i, 1) = Ref_KR[i - 1];
        }
        // The counts are given, not derived here, and the degrees of freedom come from them. They
        // must agree with the excluded region and the KR marks loaded above.
        P.Npts_Used(1) = Ref_Npts_Used;
        P.Npts_Bragg(1) = Ref_Npts_Bragg;
        st->Ctl.MAXS = Ref_MAXS;
        st->Ctl.NCY = Ref_NCY;
    }
};

// Gathers one set of pattern 1 as a flat list. The order is the contract: it must match
// Field_Names and the Ref_All and Ref_Bragg arrays entry for entry, because the comparison goes by
// position. Rexp_Conv keeps both sets in one array, second index 1 for all points and 2 for the
// Bragg points.
std::vector<float> All_Set(const Engine_State& st, bool bragg) {
    const auto& P = st.Pat;
    if (!bragg)
        return {P.SumYdif(1), P.Residual(1), P.SumYcal(1), P.SumYobs(1), P.SumwYobsSQ(1), P.SumYnet(1),
                P.SumwYnetSQ(1), P.Deviance(1), P.Dev_Norm(1), P.DW_Stat(1), P.Rp(1), P.Rwp(1), P.cRp(1),
                P.cRwp(1), P.Rexp(1), P.Chi2(1), P.Dev_Star(1), P.DW_Exp(1), P.Nsig_GoF(1),
                st.Rec.Rexp_Conv(1, 1), P.NPC(1)};
    return {P.SumYdif_B(1), P.Residual_B(1), P.SumYcal_B(1), P.SumYobs_B(1), P.SumwYobsSQ_B(1), P.SumYnet_B(1),
            P.SumwYnetSQ_B(1), P.Deviance_B(1), P.Dev_Norm_B(1), P.DW_Stat_B(1), P.Rp_B(1), P.Rwp_B(1),
            P.cRp_B(1), P.cRwp_B(1), P.Rexp_B(1), P.Chi2_B(1), P.Dev_Star_B(1), P.DW_Exp_B(1), P.Nsig_GoF_B(1),
            st.Rec.Rexp_Conv(1, 2), P.NPC_B(1)};
}

const char* const Field_Names[] = {"SumYdif", "Residual", "SumYcal", "SumYobs", "SumwYobsSQ", "SumYnet",
                                   "SumwYnetSQ", "Deviance", "Dev_Norm", "DW_Stat", "Rp", "Rwp", "cRp", "cRwp",
                                   "Rexp", "Chi2", "Dev_Star", "DW_Exp", "Nsig_GoF", "Rexp_Conv", "NPC"};

// Binary mode keeps the line ends as written, which the byte-for-byte comparisons need. A file
// that cannot be opened gives an empty string, not an error.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every indicator of both sets against the numpy float32 transcription (tools/agreement/pattern_sums.py),
// with an excluded region, a point marked MaxREFLX, an observation of 0 and two non-positive variances.
TEST(PatternAgreement, SumsAndFactorsMatchTheNumpyTranscription) {
    Fixture f;
    f.load_reference();
    // Calc_Scor has to come first, as the two calls below work on the sums in the state and not on
    // fresh ones.
    Calc_Scor(*f.st, 1, 0, 0);
    Durbin_Watson_Stats(*f.st, 1);
    Rietveld_R_Factors(*f.st, 1, false, false, 0, "L.S.");
    EXPECT_EQ(f.st->Pat.Npts_Bad_Var(1), Ref_Nbad);
    EXPECT_EQ(f.st->Pat.Npts_Bad_Var_B(1), Ref_Nbad_B);
    for (bool bragg : {false, true}) {
        const auto got = All_Set(*f.st, bragg);
        const float* want = bragg ? Ref_Bragg : Ref_All;
        // The tolerance is relative with a small absolute part, so that an expected value at or
        // near 0 can still be met: 1000 allows about 0.03, 0 allows 1e-6.
        for (std::size_t k = 0; k < got.size(); ++k)
            EXPECT_NEAR(got[k], want[k], 3e-5 * std::fabs(want[k]) + 1e-6)
                << Field_Names[k] << (bragg ? " (Bragg points)" : " (all points)");
    }
    // The Bragg sums are the all-points sums less those of the background-only points.
    EXPECT_LT(f.st->Pat.SumYobs_B(1), f.st->Pat.SumYobs(1));
}

TEST(PatternAgreement, ScorOnlyInTheLastOrConvergedCycleAndAsTheTranscription) {
    Test_Support::Scratch_Dir dir{"refine_agreement_scor"};
    Fixture f;
    f.load_reference();
    // load_reference sets NCY itself, so this override must follow it. It makes cycle 5 the last
    // one for the three calls below.
    f.st->Ctl.NCY = 5;
    ASSERT_EQ(Tessera::open_unit(7, dir.file("a.out"), Tessera::Unit_Action::Stream), 0);
    ASSERT_EQ(Tessera::open_unit(8, dir.file("a.sum"), Tessera::Unit_Action::Stream), 0);
    // Scor is a positive multiplier of standard deviations, so -1 cannot be a computed result and
    // shows whether the value was touched.
    f.st->Pat.SCOR(1) = -1.0f;
    Calc_Scor(*f.st, 1, 4, 0); // neither last nor converged: nothing written, Scor kept
    EXPECT_EQ(f.st->Pat.SCOR(1), -1.0f);
    // Cycle 2 of 5 is not the last; the final argument 123 marks convergence and is what triggers
    // the calculation here.
    Calc_Scor(*f.st, 1, 2, 123);
    EXPECT_NEAR(f.st->Pat.SCOR(1), Ref_Scor, 2e-6 * Ref_Scor);
    Calc_Scor(*f.st, 1, 5, 0);
    // The units are closed before their files are read, so that buffered text has reached the
    // disk.
    Tessera::close_unit(7);
    Tessera::close_unit(8);
    // The expected text formats the stored Scor itself, so this comparison checks layout alone;
    // the number was already compared with Ref_Scor.
    const std::string block = "\n\n   Standard deviations have to be multiplied by:" +
                              Tessera::fmt_F(f.st->Pat.SCOR(1), 7, 4) +
                              "\n   (correlated residuals) See references:\n   J. Appl. Cryst. 24, 1-5 (1991)\n"
                              "   NIST Special Publication 846, p. 63 (1992)\n\n";
    // Two of the three calls write, the converged one and the last cycle, and the data are the
    // same for both, so the block appears twice.
    EXPECT_EQ(Slurp(dir.file("a.out")), block + block);
    const std::string sum = " => Scor:" + Tessera::fmt_F(f.st->Pat.SCOR(1), 7, 4) + "\n";
    EXPECT_EQ(Slurp(dir.file("a.sum")), sum + sum);
}

// Runs of residuals: alternating signs give Scor near 1; a long run of one sign gives more than 1.
TEST(PatternAgreement, ScorOfAlternatingAndOfLongRuns) {
    struct Case {
        const char* name;
        bool alternate;
        float lo, hi;
    };
    for (const Case c : {Case{"alternating", true, 0.8f, 1.25f}, Case{"one sign", false, 2.0f, 10.0f}}) {
        Fixture f(40);
        auto& D = f.st->Dyn;
        f.st->Pat.NPTS(1) = 40;
        f.st->Ctl.NCY = 1;
        for (int i = 1; i <= 40; ++i) {
            D.TXV(i, 1) = static_cast<float>(i);
            D.YC(i, 1) = 100.0f;
            D.BK(i, 1) = 10.0f;
            D.VAR(i, 1) = 100.0f;
            // 110 is YC + BK, so each residual is 5 in size, half of sigma = sqrt(100). Odd points
            // get 105 and even ones 115 when alternating; otherwise every point is 115 and the 40
            // residuals form a single run.
            D.Y(i, 1) = 110.0f + ((c.alternate && i % 2) ? -5.0f : 5.0f);
            D.KR(i, 1) = 1 + Ref_MaxREFLX * 1;
        }
        // Cycle 7 is not the last cycle 1, so Scor is computed here because of the convergence
        // mark 123.
        Calc_Scor(*f.st, 1, 7, 123);
        EXPECT_GT(f.st->Pat.SCOR(1), c.lo) << c.name;
        EXPECT_LT(f.st->Pat.SCOR(1), c.hi) << c.name;
    }
}

// Zero denominators give defined values: an empty pattern, every point excluded or with a bad variance,
// observations all zero, fewer points than parameters.
TEST(PatternAgreement, ZeroDenominatorsGiveFiniteValues) {
    struct Case {
        const char* name;
        int npts;
        float var, yobs;
        bool exclude_all;
    };
    // NaN has its own case beside zero because it compares false with everything: a plain test for
    // var <= 0 would let it into the sums.
    const Case cases[] = {{"no points", 0, 1.0f, 1.0f, false},
                          {"every point excluded", 6, 1.0f, 5.0f, true},
                          {"every variance zero", 6, 0.0f, 5.0f, false},
                          {"every variance NaN", 6, std::nanf(""), 5.0f, false},
                          {"observations zero, no background", 6, 1.0f, 0.0f, false}};
    for (const Case& c : cases) {
        Test_Support::Scratch_Dir dir{"refine_agreement_zero"};
        Fixture f(std::max(c.npts, 1));
        auto& P = f.st->Pat;
        auto& D = f.st->Dyn;
        P.NPTS(1) = c.npts;
        // Six parameters against six used points leave 0 degrees of freedom, and against no used
        // points they leave -6. Quotients by that number and square roots of it are thus put to
        // the test as well.
        f.st->Ctl.MAXS = 6;
        f.st->Ctl.NCY = 1;
        f.st->Ctl.JCIL = 1;
        if (c.exclude_all) {
            // The region from 0 to 100 covers every abscissa, which run from 1 to 6.
            P.Nex(1) = 1;
            P.LowT(1, 1) = 0.0f;
            P.HighT(1, 1) = 100.0f;
        }
        for (int i = 1; i <= c.npts; ++i) {
            D.TXV(i, 1) = static_cast<float>(i);
            D.Y(i, 1) = c.yobs;
            D.VAR(i, 1) = c.var;
            D.KR(i, 1) = 1 + Ref_MaxREFLX;
        }
        P.Npts_Used(1) = c.exclude_all ? 0 : c.npts;
        P.Npts_Bragg(1) = P.Npts_Used(1);
        for (int u : {7, 8, 2}) ASSERT_EQ(Tessera::open_unit(u, dir.file("f" + std::to_string(u)), Tessera::Unit_Action::Stream), 0);
        Calc_Scor(*f.st, 1, 1, 0);
        Durbin_Watson_Stats(*f.st, 1);
        // Both flags are true and JCIL is 1, so the listing, the summary and the .rpa line are all
        // written and can be searched below.
        Rietveld_R_Factors(*f.st, 1, true, true, 1, "L.S.");
        for (int u : {7, 8, 2}) Tessera::close_unit(u);
        for (bool bragg : {false, true}) {
            const auto got = All_Set(*f.st, bragg);
            for (std::size_t k = 0; k < got.size(); ++k)
                EXPECT_TRUE(std::isfinite(got[k])) << c.name << ": " << Field_Names[k] << (bragg ? " B" : "");
        }
        EXPECT_TRUE(std::isfinite(P.SCOR(1))) << c.name;
        for (int u : {7, 8, 2}) {
            // The written text is searched too, since a report can print a quotient that is not
            // among the values All_Set collects.
            const std::string text = Slurp(dir.file("f" + std::to_string(u)));
            EXPECT_EQ(text.find("NaN"), std::string::npos) << c.name << " unit " << u;
            EXPECT_EQ(text.find("Infinity"), std::string::npos) << c.name << " unit " << u;
        }
    }
}

TEST(PatternAgreement, DegreesOfFreedomSharedAmongPatterns) {
    struct Case {
        int npatt, maxs, npts;
        float free, dw_exp;
    };
    // 1000 points, 10 parameters: 2 (999/990 - 3.0902/sqrt(1002)) = 1.8229356; two patterns share 11 as 5
    // (values in double precision by python3).
    for (const Case c : {Case{1, 10, 1000, 990.0f, 1.8229356f}, Case{2, 11, 1000, 995.0f, 1.8127939f}}) {
        // The share of the parameters is a whole number: 11 / 2 gives 5, so 1000 - 5 = 995 degrees
        // of freedom. The 1000 points are just a count; storage is made for 4.
        Fixture f(4, c.npatt);
        auto& P = f.st->Pat;
        f.st->Ctl.MAXS = c.maxs;
        P.Npts_Used(1) = c.npts;
        P.Npts_Bragg(1) = c.npts;
        P.SumwYobsSQ(1) = 4.0e6f;
        P.Residual(1) = 1980.0f;
        // Rwp is kept consistent with the two sums. For 990 degrees of freedom Chi2 is then 1980 /
        // 990 = 2 whether taken from the residual or as (Rwp / Rexp)^2, and Nsig_GoF is (2 - 1)
        // sqrt(495) = 22.25.
        P.Rwp(1) = 100.0f * std::sqrt(P.Residual(1) / P.SumwYobsSQ(1));
        Durbin_Watson_Stats(*f.st, 1);
        EXPECT_FLOAT_EQ(P.NPC(1), c.free);
        EXPECT_NEAR(P.DW_Exp(1), c.dw_exp, 2e-6);
        EXPECT_NEAR(P.Chi2(1), P.Residual(1) / c.free, 1e-5f * P.Chi2(1));
        EXPECT_NEAR(P.Nsig_GoF(1), (P.Chi2(1) - 1.0f) * std::sqrt(c.free / 2.0f), 1e-4f);
    }
}

// The report byte for byte against gfortran's writing of the same formats (tools/agreement/report_lines.f90):
// G10.3 in both forms, zeros, negative values, an exponent beyond 10^d.
TEST(PatternAgreement, ReportLinesAsGfortranWritesThem) {
    Test_Support::Scratch_Dir dir{"refine_agreement_report"};
    Fixture f(4, 2);
    auto& P = f.st->Pat;
    f.st->Ctl.MAXS = 9;
    f.st->Ctl.NCY = 7;
    f.st->Ctl.JCIL = 1;
    f.st->Rec.Cond_Number = 3.5e-3f;
    // Some values sit at the switch of G10.3 between its forms: 999.6 rounds to 1000 and needs the
    // exponent form, while 0.09996 rounds up to 0.100 and stays in the fixed form.
    const float v[2][17] = {{12.345f, 0.0456f, 1234.5f, 1.2345f, 8.76f, 1.8229f, 4567.8f, 0.98765f, 345.67f,
                             12345.6f, 98765.4f, 98000.1f, 1.234e7f, 15.5f, 22.25f, 5432.1f, 6.7e5f},
                            {0.0f, 999.6f, 0.09996f, 0.0f, 100.0f, -0.5f, 1.0e-5f, -12.5f, 0.0f, 0.0f, 7.5f,
                             1.0e12f, 0.25f, 9.99f, 0.1f, -250.0f, 1.0f}};
    const int n = 2;
    // Each pointer takes the number at the same position of v. All have the same type, so a
    // swapped pair would compile and put a value under the wrong label.
    Pattern_Store::F1* fields[2][17] = {
        {&P.Rp, &P.Rwp, &P.Chi2, &P.DW_Stat, &P.Rexp, &P.DW_Exp, &P.Deviance, &P.Dev_Star, &P.Residual,
         &P.SumYdif, &P.SumYobs, &P.SumYcal, &P.SumwYobsSQ, &P.cRp, &P.cRwp, &P.SumYnet, &P.SumwYnetSQ},
        {&P.Rp_B, &P.Rwp_B, &P.Chi2_B, &P.DW_Stat_B, &P.Rexp_B, &P.DW_Exp_B, &P.Deviance_B, &P.Dev_Star_B,
         &P.Residual_B, &P.SumYdif_B, &P.SumYobs_B, &P.SumYcal_B, &P.SumwYobsSQ_B, &P.cRp_B, &P.cRwp_B,
         &P.SumYnet_B, &P.SumwYnetSQ_B}};
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 17; ++k) (*fields[s][k])(n) = v[s][k];
    // Durbin_Watson_Stats is not run here, so the degrees of freedom are set by hand to fit the
    // counts: 9 parameters over 2 patterns give 4 each, hence 120 - 4 = 116 and 80 - 4 = 76.
    P.Npts_Used(n) = 120;
    P.Npts_Bragg(n) = 80;
    P.NPC(n) = 116.0f;
    P.NPC_B(n) = 76.0f;
    P.Nsig_GoF(n) = -0.25f;
    P.Nsig_GoF_B(n) = 123456.7f;
    const std::string base = std::string(TESSERA_TEST_DATA) + "/agreement_report";
    const std::string got = dir.file("r");
    ASSERT_EQ(Tessera::open_unit(7, got + ".out", Tessera::Unit_Action::Stream), 0);
    ASSERT_EQ(Tessera::open_unit(8, got + ".sum", Tessera::Unit_Action::Stream), 0);
    ASSERT_EQ(Tessera::open_unit(2, got + ".rpa", Tessera::Unit_Action::Stream), 0);
    Rietveld_R_Factors(*f.st, n, true, true, 7, "M.L.");
    for (int u : {7, 8, 2}) Tessera::close_unit(u);
    for (const char* ext : {".out", ".sum", ".rpa"}) EXPECT_EQ(Slurp(got + ext), Slurp(base + ext)) << ext;
    // Rexp_Conv is stored for both sets.
    EXPECT_NEAR(f.st->Rec.Rexp_Conv(n, 1), 100.0f * std::sqrt(116.0f / 6.7e5f), 1e-5f);
    // The screen: L1, L2, the conventional title and the conventional values, all-points set only.
    ASSERT_EQ(f.screen.lines.size(), 4u);
    EXPECT_EQ(f.screen.lines[0],
              " => R-Factors:   12.3     0.456E-01 Chi2: 0.123E+04 DW-Stat.:  1.2345   Patt#:  2");
    EXPECT_EQ(f.screen.lines[1], " => Expected :            8.76                                1.8229");
    EXPECT_EQ(f.screen.lines[2], " =>  Conventional Rietveld R-factors for Pattern:       2");
    // Rexp is 100 sqrt(116 / 6.7e5) = 1.32 and Chi2 is (22.25 / 1.3158)^2 = 286. Rwp prints as
    // 22.2 because 22.25 is an exact tie in binary and rounds to the even digit.
    EXPECT_EQ(f.screen.lines[3], " => Rp:  15.5     Rwp:  22.2     Rexp:    1.32                        Chi2:  286.");
}

// A cycle that is neither listed nor final writes only the four screen lines; Rpa 0 writes no .rpa line.
TEST(PatternAgreement, UnlistedCycleWritesOnlyTheScreen) {
    Test_Support::Scratch_Dir dir{"refine_agreement_quiet"};
    Fixture f;
    f.load_reference();
    Calc_Scor(*f.st, 1, 0, 0);
    Durbin_Watson_Stats(*f.st, 1);
    // The units are opened after the statistics are computed, so whatever the files hold comes
    // from Rietveld_R_Factors.
    for (int u : {7, 8, 2}) ASSERT_EQ(Tessera::open_unit(u, dir.file("q" + std::to_string(u)), Tessera::Unit_Action::Stream), 0);
    Rietveld_R_Factors(*f.st, 1, false, false, 1, "L.S.");
    // With JCIL at 0 even a listed and final cycle leaves unit 2 empty.
    f.st->Ctl.JCIL = 0;
    Rietveld_R_Factors(*f.st, 1, true, true, 1, "L.S.");
    for (int u : {7, 8, 2}) Tessera::close_unit(u);
    // Four lines from the quiet call and four from the listed one; the screen does not depend on
    // the flags.
    EXPECT_EQ(f.screen.lines.size(), 8u);
    EXPECT_EQ(Slurp(dir.file("q2")), "");
    // The points left out for their variance are counted on the listing.
    EXPECT_NE(Slurp(dir.file("q7")).find(" => Points left out for a non-positive variance:        2"), std::string::npos);
    const std::string sum = Slurp(dir.file("q8"));
    EXPECT_NE(sum.find("L.S. refinement"), std::string::npos);
}

} // namespace
