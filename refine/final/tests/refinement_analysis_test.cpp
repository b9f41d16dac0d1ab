// The analysis of a pattern in the .sum: effective reflections by level, fractions, parameter classes,
// the repeatable counting-statistics draw, and the undefined ratios of an empty pattern printed as 0.
#include <gtest/gtest.h>

#include <string>

#include "final_fixture.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/state/reflection_code.hpp"

namespace {

using Final_Test::Listing_Units;

// 201 points, reflections of phase 1 (and phase 2 when asked) at the given positions, FWHM 0.1, every
// point overlapped by every reflection.
struct Analysis_Run : Listing_Units {
    // The grid runs from 10.0 in steps of 0.02, so point 201 lies at 14.0 and the positions 11 to
    // 13 used by the tests fall inside it.
    explicit Analysis_Run(int phases = 1) : Listing_Units(phases) {
        auto& P = st->Pat;
        P.NPTS(1) = 201;
        P.THMIN(1) = 10.0f;
        P.STEP(1) = 0.02f;
        P.Const_Step(1) = 1;
        P.Wdt(1) = 4.0f;
        P.Lambda1_2(1, 1) = 1.5405f;
        for (int i = 1; i <= 201; ++i) {
            st->Dyn.TXV(i, 1) = 10.0f + 0.02f * float(i - 1);
            st->Dyn.Y(i, 1) = 400.0f;
            st->Dyn.YC(i, 1) = 390.0f;
            st->Dyn.VAR(i, 1) = 400.0f;
        }
        // The sums are set by hand, not added up from the points: 80400 observed and 60300 net,
        // which leaves 100 counts of background per point.
        P.SumYobs(1) = 201 * 400.0f;
        P.SumYnet(1) = 201 * 300.0f;
        P.Rp(1) = 5.0f;
        P.cRp(1) = 7.0f;
        P.Npts_Bragg(1) = 201;
        P.Residual_B(1) = 402.0f;
        P.SCOR(1) = 1.5f;
    }
    // Takes pairs of position and phase number. A phase number must not exceed NPHASE, because
    // only those counters are zeroed before the counting; a second call replaces the counts of the
    // first.
    void reflections(const std::vector<std::pair<float, int>>& r) {
        auto& D = st->Dyn;
        const int n = int(r.size());
        for (int ph = 1; ph <= st->Ctl.NPHASE; ++ph) st->PP.Phase_Nref(ph, 1) = 0;
        for (int k = 1; k <= n; ++k) {
            D.IREFS(k, 1) = refine::Reflection_Code(k, 0, 0, 1, r[std::size_t(k - 1)].second);
            D.REFS(k, 1, 1) = 0.1f;
            D.REFS(k, 2, 1) = r[std::size_t(k - 1)].first;
            D.REFS(k, 4, 1) = 2.0f;
            ++st->PP.Phase_Nref(r[std::size_t(k - 1)].second, 1);
        }
        // Packs the range of overlapping reflections into one integer: first reflection 1 in the
        // low part, last reflection n as the multiple of MaxREFLX. Three reflections give 1 + 3 *
        // MaxREFLX.
        for (int i = 1; i <= 201; ++i) D.KR(i, 1) = 1 + st->Dims.MaxREFLX * n;
    }
    std::string run(int npar) {
        refine::Write_Refinement_Analysis(*st, 1, st->Ctl.NPHASE, npar);
        return text(8);
    }
};

// Plain, case-sensitive substring search: an expected string ending in a newline fixes the end of
// its line, while its start may still match in mid-line.
bool Has(const std::string& t, const std::string& s) {
    return t.find(s) != std::string::npos;
}

// No point with a reflection, no variance, no counts; phase 2 holds integrated data (fraction 0).
void Empty_Pattern(refine::Engine_State& st) {
    // Overwrites what the constructor filled in, so it must run after it, and on a fixture of at
    // least two phases because Irf(2, 1) is set below.
    for (int i = 1; i <= 201; ++i) {
        st.Dyn.KR(i, 1) = 0;
        st.Dyn.VAR(i, 1) = 0.0f;
    }
    st.Pat.SumYobs(1) = st.Pat.SumYnet(1) = 0.0f;
    st.Pat.Npts_Bragg(1) = 0;
    st.Pat.Residual_B(1) = 0.0f;
    st.PP.Irf(2, 1) = 4;
    st.Ctl.JCIL = 1;
}

TEST(RefinementAnalysis, IsolatedReflectionsCountOneAndCloseOnesHalf) {
    {
        Analysis_Run a;
        a.st->PP.Final_SumIobs(1, 1) = 500.0f;
        // Neighbours are 1.0 apart, ten times the width of 0.1, so even the widest level, p=1.00,
        // keeps all three separate.
        a.reflections({{11.0f, 1}, {12.0f, 1}, {13.0f, 1}});
        const std::string t = a.run(0);
        EXPECT_EQ(a.st->PP.Final_SumIobs(1, 1), 1.0f); // the row of sums becomes fractions
        EXPECT_TRUE(Has(t, " => Total number of \"independent\" reflections:      3\n")) << t;
        EXPECT_TRUE(Has(t, "                      at level p=1.00  :   3.0\n"));
        EXPECT_TRUE(Has(t, "                      at level p=0.25  :   3.0\n"));
    }
    // The units are the process's: one run at a time.
    Analysis_Run b;
    b.st->PP.Final_SumIobs(1, 1) = 500.0f;
    // The distance of 0.02 is below 0.25 * 0.1 = 0.025, so the pair merges into one effective
    // reflection even at the narrowest level.
    b.reflections({{11.0f, 1}, {11.02f, 1}}); // closer than a quarter of the width
    const std::string t = b.run(0);
    EXPECT_TRUE(Has(t, "                      at level p=0.25  :   1.0\n")) << t;
}

TEST(RefinementAnalysis, MinorPhaseCountsItsFraction) {
    Analysis_Run a(2);
    // The sums become fractions of their total: 700 / 1000 = 0.70 and 300 / 1000 = 0.30. Each
    // phase has one isolated reflection, so phase 2 contributes 1 * 0.30 at every level and the
    // pattern 0.70 + 0.30 = 1.0.
    a.st->PP.Final_SumIobs(1, 1) = 700.0f;
    a.st->PP.Final_SumIobs(2, 1) = 300.0f;
    a.reflections({{11.0f, 1}, {12.0f, 2}});
    const std::string t = a.run(0);
    EXPECT_TRUE(Has(t, "                      at level p=1.00  :   1.0\n")) << t;
    EXPECT_TRUE(Has(t, "     2   30.00       0       0       1    0.30    0.30    0.30\n")) << t;
}

TEST(RefinementAnalysis, ParameterClassesAndDistinctKindWarning) {
    Analysis_Run a;
    auto& st = *a.st;
    st.PP.Final_SumIobs(1, 1) = 1.0f;
    a.reflections({{11.0f, 1}});
    // Four distinct numbers match the npar of 4 passed below. Number 2 is counted once, as
    // profile, although an atom uses it too, so the classes hold 1, 1 and 2 (numbers 3 and 4).
    st.Pat.Glb_Code(1, 1) = 1;     // zero: global
    st.PP.Prof_Code(1, 1, 1) = 2;  // scale: profile
    st.PP.Prof_Code(1, 12, 1) = 3; // preferred orientation: intensity
    st.Ph.Nat(1) = 1;
    st.At.Atom_Code(1, 1) = 4; // x: intensity
    st.At.Atom_Code(1, 2) = 2; // shares the scale's number
    const std::string t = a.run(4);
    EXPECT_TRUE(Has(t, " =>             Number of global  refined parameters:      1\n"));
    EXPECT_TRUE(Has(t, "                Number of profile refined parameters:      1\n"));
    EXPECT_TRUE(Has(t, "    Number of intensity-affecting refined parameters:      2\n"));
    EXPECT_TRUE(Has(t, "  -> The parameter:    2 appears   2 times\n"));
    EXPECT_TRUE(Has(t, " => WARNING!!!  Parameter:    2 -> correlation of distinct kind\n"));
    EXPECT_TRUE(Has(t, " => Please, check carefully what are you doing!\n"));
}

TEST(RefinementAnalysis, SameSeedSameExpectedValues) {
    // Each call builds and destroys its own fixture, so the second run starts from the same state;
    // equal texts then show that the draw carries nothing over from one run to the next.
    auto once = [] {
        Analysis_Run a;
        a.st->PP.Final_SumIobs(1, 1) = 1.0f;
        a.reflections({{11.0f, 1}});
        return a.run(2);
    };
    const std::string t1 = once(), t2 = once();
    EXPECT_EQ(t1, t2);
    EXPECT_TRUE(Has(t1, "  Expected Rp (background uncorrected): ")) << t1;
}

TEST(RefinementAnalysis, EmptyPatternPrintsZerosNeverNaN) {
    Analysis_Run a(2);
    auto& st = *a.st;
    Empty_Pattern(st);
    const std::string t = a.run(0);
    // Asterisks are what Fortran-style output prints when a number overflows its field. The search
    // sees substrings, so an ordinary word containing "inf" or "nan" in the listing would also
    // fail here.
    for (const char* bad : {"NaN", "nan", "Infinity", "inf", "***"})
        EXPECT_FALSE(Has(t, bad)) << bad << "\n" << t;
    EXPECT_TRUE(Has(t, "    2theta(degrees)/T.O.F(microsecs)/Energy(KeV) =>          0.000         0.000\n"));
    // The observed value is the Rp set by the fixture; only the expected one, whose divisor is
    // gone, falls to 0.
    EXPECT_TRUE(Has(t, "  Expected Rp (background uncorrected):     0.00 Observed->     5.00\n"));
    EXPECT_TRUE(Has(t, "       1       0.00   0.0000   0.0000  0.00000  0.00000  0.000\n")) << t;
    EXPECT_EQ(st.PP.Final_SumIobs(2, 1), 0.0f);
    const std::string rpa = a.text(2);
    EXPECT_TRUE(Has(rpa, "SCOR1  ")) << rpa;
    EXPECT_FALSE(Has(rpa, "SCOR2")); // integrated data: no line
}

TEST(RefinementAnalysis, TagLinesOfPhasesFromTen) {
    // Ten phases take the tag from one digit to two. The name grows while the two blanks after it
    // stay, and phase 9 gets its line without having any reflection.
    Analysis_Run a(10);
    a.st->Ctl.JCIL = 1;
    a.st->PP.Final_SumIobs(10, 1) = 1.0f;
    a.reflections({{11.0f, 10}});
    // Called for what it writes to unit 2; the returned listing is not needed.
    a.run(0);
    const std::string rpa = a.text(2);
    EXPECT_TRUE(Has(rpa, "SCOR9  ")) << rpa;
    EXPECT_TRUE(Has(rpa, "SCOR10  ")) << rpa;
}

} // namespace

namespace {

// The whole block of an empty pattern byte for byte as gfortran writes it (tools/final_analysis_golden.f90).
TEST(RefinementAnalysis, EmptyPatternBlockAsGfortranWritesIt) {
    Analysis_Run a(2);
    auto& st = *a.st;
    Empty_Pattern(st);
    const std::string sum = a.run(0);
    const std::string golden = Test_Support::File_Text(std::string(TESSERA_SOURCE_DIR) +
                                                       "/refine/final/tests/data/final_analysis_golden.txt");
    // The golden file holds both outputs: the text of unit 8 before the marker line and that of
    // unit 2 after its three characters.
    const std::size_t cut = golden.find("==\n");
    // Must stop the test here: with no marker, npos + 3 would wrap round to 2 and the comparisons
    // below would use meaningless pieces.
    ASSERT_NE(cut, std::string::npos);
    EXPECT_EQ(sum, golden.substr(0, cut));
    EXPECT_EQ(a.text(2), golden.substr(cut + 3));
}

} // namespace
