// The model descriptions by number and the per-pattern report of a phase's size, strain and shift
// models: the lines each selector gives, the condition lines with their all-zero count, the harmonic
// blocks in the order of their slots, and the Laue class line that closes the report.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refine/setup/microstructure_report.hpp"
#include "setup_fixture.hpp"

namespace {

using refine::Shift_Model_Text;
using refine::Size_Model_Text;
using refine::Strain_Model_Text;
using setup_tests::Setup_Run_Dir;

// The table samples both sides of the limits where a catalogue starts or ends: size text is there
// at -9 and gone at -10, and shift text is there at 114 and gone at 115. A changed count would
// shift the lines of the report tests below.
TEST(ModelTexts, LineCountsAndEdges) {
    struct Row {
        int model;
        std::size_t size, strain, shift;
    };
    // Lines written (blank lines included) by model number for the three catalogues.
    const Row rows[] = {{0, 0, 0, 1},  {1, 3, 3, 6},   {-1, 3, 0, 6},  {2, 1, 3, 5},    {-2, 8, 0, 8},
                        {-5, 8, 0, 8}, {-9, 8, 0, 8},  {-10, 0, 0, 8}, {-11, 0, 0, 1},  {7, 1, 4, 1},
                        {8, 1, 7, 1},  {9, 1, 6, 1},   {10, 1, 10, 1}, {11, 1, 11, 1},  {12, 1, 0, 1},
                        {14, 1, 0, 1}, {-14, 1, 0, 1}, {15, 3, 0, 1},  {17, 5, 0, 1},   {22, 3, 0, 1},
                        {23, 0, 0, 1}, {101, 0, 0, 9}, {114, 0, 0, 9}, {-102, 0, 0, 9}, {115, 0, 0, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.model);
        EXPECT_EQ(Size_Model_Text(r.model).size(), r.size);
        EXPECT_EQ(Strain_Model_Text(r.model).size(), r.strain);
        EXPECT_EQ(Shift_Model_Text(r.model).size(), r.shift);
    }
    // Models 14 and -14 on one line each; the selective model and the numbered strain models 8, 10, 11
    // end with a blank line.
    EXPECT_EQ(Size_Model_Text(14)[0],
              " => Only (HKL) with h=2n+1 or k=2m+1 and l=2n+1 are broadened by size effects");
    // The sign matters within the single-line models too: 14 and -14 describe different rules.
    EXPECT_EQ(
        Size_Model_Text(-14)[0],
        " => Only (HKL) of the same parity are free from broadening effects (Cu3Au-Antiphase Domains) ");
    EXPECT_EQ(Size_Model_Text(-5).back(), "");
    EXPECT_EQ(Size_Model_Text(-5)[6],
              "     The presence of this type of broadening is typical of antiphase domains ");
    for (int m : {8, 10, 11}) EXPECT_EQ(Strain_Model_Text(m).back(), "") << m;
    EXPECT_EQ(Strain_Model_Text(9).back(), "    -> S(4) =  h^2 k^2         /(h^2+k^2+l^2)   x   Par(4)");
    // The monoclinic harmonics named in the order they are stored and computed.
    EXPECT_EQ(Size_Model_Text(15)[2], "    Ylm's: Y00,Y20,Y22+,Y22-,Y40,Y42+,Y42-,Y44+,Y44-");
    // No model: the value in three columns, no blank line.
    EXPECT_EQ(Shift_Model_Text(7), std::vector<std::string>{" ==> Sorry, no shift model available!   7"});
    // The negative shift models from -2 to -10 share one text, as the number gives just the count
    // of conditions, while 1 and -1 share the uniaxial one.
    EXPECT_EQ(Shift_Model_Text(-10), Shift_Model_Text(-2));
    EXPECT_EQ(Shift_Model_Text(-1), Shift_Model_Text(1));
    EXPECT_EQ(Shift_Model_Text(105)[5],
              "     Shift = SUM(H+K+L=2){ D2_HKL h^H k^K l^L } + SUM(H+K+L=4){ D4_HKL h^H k^K l^L}");
}

// One phase in one pattern, with profile parameters that name their own slot: slot s holds the
// value s/100 and the code 10 s + 1. A printed 0.51000 with code 511 must come from slot 51, so
// the expected lines show which slots a block reads.
struct Micro_Report : Setup_Run_Dir {
    Micro_Report() {
        st->Ctl.NPHASE = 1;
        st->PP.Contrib(1, 1) = 1;
        for (int s = 1; s <= 100; ++s) {
            st->PP.Prof_Par(1, s, 1) = 0.01f * float(s);
            st->PP.Prof_Mult(1, s, 1) = float(10 * s + 1);
        }
        // This class is printed in the last line of the report.
        st->Ph.Phase_SpaceGroup(1).Laue_Class = "mmm";
    }
    // Reports phase 1 in pattern 1 and returns the listing. Models have to be set before the call.
    std::vector<std::string> run() {
        refine::Report_Phase_Microstructure(*st, cx, 1, 1);
        return listing();
    }
};

TEST(MicrostructureReport, SelectiveSizeAndConditionShifts) {
    Micro_Report r;
    auto& ph = r.st->Ph;
    ph.Str(1) = 1;
    // A negative number of this kind is also the count of conditions: -2 lists two for size, and
    // the -4 below lists four for shifts.
    ph.Size_Model(1) = -2;
    // The first index is the place in the condition H, K, L, n multiplier, offset; the second is
    // the condition. Places 1, 4 and 5 set to 1, 2 and 1 print as 1.00 H = 2.00 n +/- 1.00.
    ph.Size_Cond(1, 1, 1) = 1.0f;
    ph.Size_Cond(4, 1, 1) = 2.0f;
    ph.Size_Cond(5, 1, 1) = 1.0f;
    ph.Size_Cond_Aux(2, 2, 1) = -1;
    ph.Strain_Model(1) = 3; // Str 1: the Laue class of the quartic form, no strain report
    ph.ModS(1) = -4;
    // One row per condition, in the order H, K, L, n multiplier, offset. Rows 2 and 4 have H, K
    // and L at zero and count as all-zero although their multipliers are 2 and 1, which gives 4 -
    // 2 = 2 in the last check.
    const int conds[4][5] = {{1, 0, 0, 2, 1}, {0, 0, 0, 2, 0}, {0, 1, 1, 2, 0}, {0, 0, 0, 1, 0}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j) ph.Shift_Cond(j + 1, i + 1, 1) = conds[i][j];
    const auto out = r.run();
    const std::vector<std::string> head = {
        " => The -2th model for size is used",
        "",
        " =>  Broadening of Bragg reflections according to the expressions: ",
    };
    ASSERT_GE(out.size(), 11u);
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 3), head);
    const std::vector<std::string> conditions = {
        " => Size-Broadening hkl-conditions and corresponding size parameter (p=1000/D): ",
        "     1.00 H +   0.00 K +   0.00 L =   2.00 n +/-   1.00 ;    Size-param:     0.51000  Code:    "
        "511.000  Additional condition:  0  0  0",
        "     0.00 H +   0.00 K +   0.00 L =   0.00 n +/-   0.00 ;    Size-param:     0.52000  Code:    "
        "521.000  Additional condition:  0 -1  0",
        "",
        " => The -4th model for hkl-dependent Shift is used",
        "",
    };
    // The conditions start at index 10, after the model line, a blank and the 8 lines of the
    // model's text.
    EXPECT_EQ(std::vector<std::string>(out.begin() + 10, out.begin() + 16), conditions);
    const std::vector<std::string> tail = {
        "",
        " => Shift parameters:    0.38000   0.39000   0.40000",
        "              Codes :  381.00000 391.00000 401.00000",
        "",
        " => Shift conditions and shift parameters",
        "     1H +   0K +   0L =   2n +/-   1 ;    Shift-param:     0.64000  Code:    641.000",
        "     0H +   0K +   0L =   2n +/-   0 ;    Shift-param:     0.65000  Code:    651.000",
        "     0H +   1K +   1L =   2n +/-   0 ;    Shift-param:     0.66000  Code:    661.000",
        "     0H +   0K +   0L =   1n +/-   0 ;    Shift-param:     0.67000  Code:    671.000",
        "",
        " => Cell constraints according to Laue symmetry: mmm  ",
    };
    // The tail shows the slots of the shift model: 38 to 40 for its three general parameters and
    // 64 to 67 for its four conditions, while the size conditions above use 51 and 52.
    EXPECT_EQ(std::vector<std::string>(out.end() - long(tail.size()), out.end()), tail);
    // Two all-zero conditions: the cycles test the first two only.
    EXPECT_EQ(ph.N_Shift_Cond(1), 2);
}

// Each harmonic model prints its coefficients from slot 51 upwards, and the labels must stand over
// them in that same order: nine for -15, seven for 16 and five for 17. A label moved without its
// slot would put a name over another coefficient.
TEST(MicrostructureReport, HarmonicBlocksFollowTheirSlots) {
    struct Case {
        int model;
        std::vector<std::string> tail;
    };
    // For -15 the nine coefficients wrap after six, so labels, values and codes come as two groups
    // of three lines.
    const std::vector<Case> cases = {
        {-15,
         {" => Coefficients of Spherical Harmonics for anisotropic size ",
          "    broadening for a monoclinic lattice (b-unique)",
          "    Y00        Y20         Y22+       Y22-        Y40       Y42+",
          "   0.510000   0.520000   0.530000   0.540000   0.550000   0.560000",
          "   511.0000   521.0000   531.0000   541.0000   551.0000   561.0000",
          "    Y42-       Y44+        Y44-", "   0.570000   0.580000   0.590000",
          "   571.0000   581.0000   591.0000"}},
        {16,
         {" => Coefficients of Spherical Harmonics for anisotropic size ",
          "    broadening for a trigonal lattice (hexagonal setting)",
          "    Y00        Y20         Y40        Y43-        Y60       Y63       Y66+",
          "   0.510000   0.520000   0.530000   0.540000   0.550000   0.560000   0.570000",
          "   511.0000   521.0000   531.0000   541.0000   551.0000   561.0000   571.0000"}},
        {17,
         {" => Coefficients of Cubic Harmonics for anisotropic size ", "    broadening for a cubic lattice",
          "    K00        K41         K61        K62         K81 ",
          "   0.510000   0.520000   0.530000   0.540000   0.550000",
          "   511.0000   521.0000   531.0000   541.0000   551.0000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        Micro_Report r;
        r.st->Ph.Size_Model(1) = c.model;
        const auto out = r.run();
        ASSERT_GT(out.size(), c.tail.size() + 2);
        // The model number in two columns: -15 overflows them as the listing's Fortran layout does.
        EXPECT_EQ(out[0], c.model < 0 ? " => The **th model for size is used"
                                      : " => The " + std::to_string(c.model) + "th model for size is used");
        // The last two lines are the blank and the Laue class line that close the report, so the
        // block is compared just before them.
        EXPECT_EQ(std::vector<std::string>(out.end() - long(c.tail.size()) - 2, out.end() - 2), c.tail);
    }
}

TEST(MicrostructureReport, StrainOnlyForStrZeroAndAxes) {
    {
        Micro_Report r;
        r.st->Ph.Strain_Model(1) = 7;
        // The phase comes first in the axis arrays and the component second, so this is the axis 0
        // 0 1.
        r.st->Ph.Strain_Axis(1, 3) = 1.0f;
        r.st->Ph.Size_Model(1) = 1;
        r.st->Ph.Size_Axis(1, 1) = 1.0f;
        r.st->Ph.ModS(1) = -1;
        // The axis is listed as given, 0.5000, and is not scaled to unit length.
        r.st->Ph.Shift_Axis(1, 2) = 0.5f;
        const auto out = r.run();
        const std::vector<std::string> want = {
            " => The  1th model for size is used",
            "",
            " => Platelet-like size effect: Lorentzian FWHM",
            "    modeled as HL*cos(theta)=Y + e cos(Phi), Y is the isotropic part",
            "    e is the anisotropic component and Phi=[hkl]^[uvw]",
            " => Platelet(1) or Needle(-1) axis:   1.0000  0.0000  0.0000",
            "",
            " => The  7th model for strain is used",
            "",
            " => Uniaxial strain along a direction [S1,S2,S3] ",
            "    Gaussian FWHM= P.E.cos(Phi)",
            "    where E is the refined parameter and Phi=[hkl]^[S1,S2,S3]",
            "    P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)",
            " => Microstrain axis:   0.0000  0.0000  1.0000",
            "",
            "",
            " => The -1th model for hkl-dependent Shift is used",
            "",
            " => Uniaxial shifts along a direction [S1,S2,S3] ",
        };
        ASSERT_GE(out.size(), want.size());
        // The blocks must come in the order size, strain, shift, and each takes its own axis.
        EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + long(want.size())), want);
        EXPECT_EQ(out[out.size() - 4], " => Shift-cos(1) or Shift-sin(-1) axis:   0.0000  0.5000  0.0000");
    }
    {
        // Str 2: neither size nor strain; an anisotropic shift model's number overflows its I2 field.
        Micro_Report r;
        r.st->Ph.Str(1) = 2;
        // Size and strain models are set on purpose: that the listing opens with a blank and then
        // the shift model shows that Str 2 leaves both out.
        r.st->Ph.Size_Model(1) = 18;
        r.st->Ph.Strain_Model(1) = 2;
        r.st->Ph.ModS(1) = 105;
        const auto out = r.run();
        ASSERT_GE(out.size(), 3u);
        EXPECT_EQ(out[0], "");
        EXPECT_EQ(out[1], " => The **th model for hkl-dependent Shift is used");
        // The sum is the blank, the model line and another blank (3), the 9 lines of the text for
        // model 105, 4 more lines for the model, and the closing blank and Laue class line (2).
        EXPECT_EQ(out.size(), 3u + 9u + 4u + 2u);
    }
    {
        // A phase outside the pattern writes nothing.
        Micro_Report r;
        // Contrib 0 takes the phase out of the pattern, and then even the closing Laue class line
        // is left out.
        r.st->PP.Contrib(1, 1) = 0;
        EXPECT_TRUE(r.run().empty());
    }
}

} // namespace
