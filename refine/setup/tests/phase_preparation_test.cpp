// Per-pattern preparation of a phase: the plot range cases, the anode index of integrated data and of
// each pattern, the reflection sources by Irf, the pattern's width parameters, and the reflection list
// with its page headers before the Lorentz factors take the multiplicities.
#include <string>

#include <gtest/gtest.h>

#include "refine/setup/phase_preparation.hpp"
#include "refine/setup/setup_run.hpp"
#include "setup_fixture.hpp"

namespace {

using setup_tests::Setup_Run_Dir;

TEST(PhasePreparation, PlotRangeFromTheDataAndTheExcludedEnds) {
    struct Case {
        float th1, th2;
        int nex;
        float lo, hi; // expected
    };
    for (const Case c : {Case{0, 0, 2, 12, 115}, Case{30, 30.5f, 0, 10, 120}, Case{20, 100, 2, 20, 100},
                         Case{5, 130, 0, 10, 120}, Case{5, 130, 2, 12, 115}}) {
        refine::Refinement_Dims d = setup_tests::Small_Dims();
        refine::Pattern_Store P;
        P.size_fixed(d);
        P.THMIN(1) = 10;
        P.THMAX(1) = 120;
        P.LowT(1, 1) = 0;
        P.HighT(1, 1) = 12;
        P.LowT(2, 1) = 115;
        P.HighT(2, 1) = 180;
        P.Nex(1) = c.nex;
        P.Plot_Th1(1) = c.th1;
        P.Plot_Th2(1) = c.th2;
        refine::Set_Plot_Range(P, 1);
        EXPECT_EQ(P.Plot_Th1(1), c.lo) << c.th1 << " " << c.th2;
        EXPECT_EQ(P.Plot_Th2(1), c.hi) << c.th1 << " " << c.th2;
    }
}

TEST(PhasePreparation, AnodeIndexOfIntegratedDataAndOfEachPattern) {
    Setup_Run_Dir r;
    auto& st = *r.st;
    st.Pat.Anom_Column(1) = 2;
    struct Case {
        int irf, jtyp;
        float lambda;
        int anode;
    };
    for (const Case c : {Case{4, 0, 1.5406f, 3}, Case{-4, 2, 0.5f, 5}, Case{4, 0, 0.4f, 5},
                         Case{4, 1, 1.5406f, 2}, Case{0, 0, 1.5406f, 2}}) {
        st.PP.Irf(1, 1) = c.irf;
        st.PP.Jtyp(1, 1) = c.jtyp;
        st.PP.Int_Lambda(1, 1) = c.lambda;
        EXPECT_EQ(refine::Phase_Anode_Index(st, 1, 1), c.anode) << c.lambda;
    }
    EXPECT_EQ(refine::Anode_Index(0.5f, true), 6); // passed on as 5
    // The pattern's column from its first wavelength; neutrons have none.
    for (auto [lambda, job, col] : {std::tuple{1.5406f, 0, 3},
                                    {0.7093f, 0, 4},
                                    {0.5594f, 2, 5},
                                    {2.29f, 0, 1},
                                    {1.5406f, 1, 0},
                                    {1.5406f, -4, 3}}) {
        st.Pat.Lambda1_2(1, 1) = lambda;
        st.Pat.Job(1) = job;
        refine::Setup_Anomalous_Columns(st);
        EXPECT_EQ(st.Pat.Anom_Column(1), col) << lambda << " " << job;
    }
}

// The table's column at an anode line (K-alpha1 or the K-alpha mean of a tube), xraylib at any other
// wavelength (the phase's own for integrated intensities), at each reflection's energy in energy
// dispersion; neutrons keep the column.
TEST(PhasePreparation, AnomalousSourceByWavelength) {
    Setup_Run_Dir r;
    auto& st = *r.st;
    struct Case {
        int irf, jtyp, uni;
        float lambda, int_lambda;
        int column;
        float wavelength;
        bool per_reflection;
    };
    for (const Case c : {Case{0, 0, 0, 1.5406f, 0, 3, 0, false}, Case{0, 0, 0, 1.5418f, 0, 3, 0, false},
                         Case{0, 2, 0, 0.7107f, 0, 4, 0, false}, Case{0, 0, 0, 2.2909f, 0, 1, 0, false},
                         Case{0, 0, 0, 1.40f, 0, 0, 1.40f, false}, Case{0, 0, 0, 1.2837f, 0, 0, 1.2837f, false},
                         Case{0, 0, 0, 1.7890f, 0, 0, 1.7890f, false}, Case{4, 0, 0, 1.5406f, 1.0f, 0, 1.0f, false},
                         Case{4, 0, 0, 1.0f, 0.5594f, 5, 0, false}, Case{0, 2, 2, 1.0f, 0, 0, 0, true},
                         Case{0, 1, 0, 1.40f, 0, 4, 0, false}}) {
        st.Pat.Lambda1_2(1, 1) = c.lambda;
        st.Pat.Job(1) = c.jtyp;
        st.Pat.Uni(1) = c.uni;
        st.PP.Irf(1, 1) = c.irf;
        st.PP.Jtyp(1, 1) = c.jtyp;
        st.PP.Int_Lambda(1, 1) = c.int_lambda;
        refine::Setup_Anomalous_Columns(st);
        if (c.jtyp == 1) st.Pat.Anom_Column(1) = 4; // a neutron phase in an X-ray pattern
        const refine::Anomalous_Source a = refine::Phase_Anomalous_Source(st, 1, 1);
        EXPECT_EQ(a.column, c.column) << c.lambda << " " << c.int_lambda;
        EXPECT_EQ(a.wavelength, c.wavelength) << c.lambda << " " << c.int_lambda;
        EXPECT_EQ(a.per_reflection, c.per_reflection) << c.lambda;
    }
}

struct Phase_Run : Setup_Run_Dir {
    Phase_Run() {
        st->PP.Contrib(1, 1) = 1;
        st->Pat.Patt_Flag(1) = 1;
        st->Pat.THMIN(1) = 10;
        st->Pat.THMAX(1) = 120;
    }
    std::string prepare() {
        return stop_of([&] { refine::Prepare_Phase_Patterns(*st, cx, 1); });
    }
};

TEST(PhasePreparation, ReflectionSourcesByIrf) {
    Phase_Run r;
    auto& st = *r.st;
    for (int irf : {0, -1}) {
        r.cap.lines.clear();
        st.PP.Irf(1, 1) = irf;
        ASSERT_EQ(r.prepare(), "") << irf;
        EXPECT_TRUE(r.said_part("Generating reflections for pattern: ")) << irf;
        EXPECT_TRUE(r.said_part("                      Phase number: ")) << irf;
    }
    st.PP.Irf(1, 1) = 5;
    EXPECT_EQ(r.prepare(), " Illegal IRF value");
    st.PP.Irf(1, 1) = -5;
    EXPECT_EQ(r.prepare(), " Illegal IRF value");
    // A pattern not in use generates nothing but still reads its integrated intensities.
    st.Pat.Patt_Flag(1) = 0;
    r.cap.lines.clear();
    st.PP.Irf(1, 1) = 0;
    ASSERT_EQ(r.prepare(), "");
    EXPECT_FALSE(r.said_part("Generating reflections"));
    st.PP.Irf(1, 1) = 4;
    EXPECT_NE(r.prepare().find("Error opening a (hkl)-file"), std::string::npos); // the reader looks for its file
    st.Pat.Uni(1) = 10;
    EXPECT_NE(r.prepare().find("Zero reflections!!"), std::string::npos); // the Laue reader: no set read
}

// ModS 2 shifts each peak by its own coefficient, read with the reflections: a generated list, or a list
// read without the coefficient column, is refused, and so is a pattern that is not in 2theta.
TEST(PhasePreparation, ModS2NeedsItsCoefficientsAndTwoTheta) {
    Phase_Run r;
    auto& st = *r.st;
    st.Ph.ModS(1) = 2;
    const std::string need = " => ModS 2 (phase 1, pattern 1) needs the coefficient of each reflection: give the list "
                             "in a file with Irf 1 and Sol 1";
    for (auto [irf, sol] : {std::pair{0, 1}, {1, 0}, {2, 1}}) {
        st.PP.Irf(1, 1) = irf;
        st.Ph.Sol(1) = sol;
        EXPECT_EQ(r.prepare(), need) << irf << " " << sol;
    }
    // Irf 1 with Sol 1 goes on to the reader (which looks for its file here).
    st.PP.Irf(1, 1) = 1;
    st.Ph.Sol(1) = 1;
    EXPECT_EQ(r.prepare().find(" => ModS 2"), std::string::npos);
    st.Pat.Uni(1) = 1;
    EXPECT_EQ(r.prepare(), " => ModS 2 (phase 1, pattern 1) shifts peaks in 2theta: it applies to constant-wavelength "
                           "patterns only");
    // A phase that does not contribute to the pattern, or a pattern not in use, is not examined.
    st.Pat.Uni(1) = 0;
    st.PP.Irf(1, 1) = 0;
    st.PP.Contrib(1, 1) = 0;
    EXPECT_EQ(r.prepare().find(" => ModS 2"), std::string::npos);
}

TEST(PhasePreparation, WidthParametersOfThePatternFromThePhase) {
    Phase_Run r;
    auto& st = *r.st;
    for (int s : {3, 4, 5, 15, 16, 43, 44, 45}) st.PP.Prof_Par(1, s, 1) = float(s);
    st.PP.Npr(1, 1) = 7;
    ASSERT_EQ(r.prepare(), "");
    EXPECT_EQ(st.Pat.U_Lam(1, 1), 3.0f);
    EXPECT_EQ(st.Pat.W_Lam(2, 1), 5.0f); // no separate second-wavelength widths
    EXPECT_EQ(st.Pat.Gen_Par1(1), 15.0f);
    EXPECT_EQ(st.Pat.Gen_Par2(1), 16.0f);
    st.Pat.UVW2_Flag(1) = 1;
    ASSERT_EQ(r.prepare(), "");
    EXPECT_EQ(st.Pat.U_Lam(2, 1), 43.0f);
    EXPECT_EQ(st.Pat.V_Lam(2, 1), 44.0f);
}

int packed(int h, int k, int l, int code) {
    return (code << 24) | ((h + 128) << 16) | ((k + 128) << 8) | (l + 128);
}

TEST(PhasePreparation, ReflectionListWithPageHeadersThenLorentzTimesMultiplicity) {
    Phase_Run r;
    auto& st = *r.st;
    auto& D = st.Dyn;
    st.Pat.Patt_Flag(1) = 0; // no generator: the reflections set here stay
    st.Pat.Ls1(1) = 1;
    st.PP.Npr(1, 1) = 7;
    st.PP.Phase_Nref(1, 1) = 130;
    for (int i = 1; i <= 130; ++i) {
        D.IREFS(i, 1) = packed(1, -2, 3, 1);
        D.MLT(i, 1) = 8;
        D.REFS(i, 1, 1) = 0.123f;
        D.REFS(i, 2, 1) = 28.456f;
        D.REFS(i, 3, 1) = 12.3456f;
        D.HALFL(i, 1) = 0.1f;
        D.HALFG(i, 1) = 0.2f;
        D.GAM(i, 1) = 0.5f;
    }
    ASSERT_EQ(r.prepare(), "");
    const auto out = r.listing();
    const std::string header =
        "1No.  Code    H   K   L   Mult      Hw    2theta/TOF       L-factor       HWL       HWG     ETA ";
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i] == header) at.push_back(i);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[1] - at[0], 62u); // header, blank line, 60 reflections
    EXPECT_EQ(out[at[0] + 1], "");
    EXPECT_EQ(out[at[0] + 2],
              "    1   1      1  -2   3     8       0.123      28.456       12.3456   0.100   0.200   0.500");
    ASSERT_GT(out.size(), at[2] + 11);
    EXPECT_EQ(out[at[2] + 11].substr(0, 5), "  130"); // the phase's last reflection
    EXPECT_FLOAT_EQ(D.REFS(1, 3, 1), 12.3456f * 8.0f);
    EXPECT_FLOAT_EQ(D.REFS(130, 3, 1), 12.3456f * 8.0f);
    EXPECT_FLOAT_EQ(D.REFS(131, 3, 1), 0.0f);
}

} // namespace
