// The integrated-intensity file: every data layout the reader takes (single-crystal F^2 and F, flipping
// ratios with and without UB matrix and nuclear structure factors, TOF single crystal, powder peak
// clusters, the propagation-vector layout), the header rules, storage from the top with phases
// stacked, the capacity test before each store, the refusals of bad lines, and the files the program
// writes for this reader read back to the written values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "integrated_fixture.hpp"
#include "math/trigonometry.hpp"
#include "reflections/hkl_tests.hpp"
#include "refine/sfac/extinction.hpp"

namespace {

using int_test::Job;

const std::string Mono = "PbSO4 test\n"
                         "(3i4,2f14.4,i5,3f8.2)\n"
                         "! Lambda itypd ipow\n"
                         "  0.7107 0 0 0 0 0 1 0\n"
                         "   1   0   1      100.0000        2.0000    1    0.10    0.20    0.30\n"
                         "# a comment inside the data\n"
                         "   0   2   0      400.0000        0.0000    2    0.00    0.00    0.00  extra text\n"
                         "   2   0   0       50.0000       10.0000   30    0.00    0.00    0.00\n";

TEST(Integrated_File, Single_Crystal_Intensities) {
    Job j;
    j.st->Ph.Ext_Model(1) = 2; // Becker-Coppens, Gaussian mosaic
    j.read(Mono);
    auto& D = j.st->Dyn;
    auto& PP = j.st->PP;
    ASSERT_EQ(PP.Nref_Total(1, 1), 3);
    const int a = j.slot(1), b = j.slot(2), c = j.slot(3);
    EXPECT_EQ(a, 400);
    EXPECT_EQ(j.hkl(a), (std::array<int, 3>{1, 0, 1}));
    EXPECT_FLOAT_EQ(D.FOBS(a, 1), 100.0f);
    EXPECT_FLOAT_EQ(D.SIGM(b, 1), 2.0f);          // sigma 0 floored to 2 in the plain layout
    EXPECT_EQ(D.ICOD(c, 1), 0);                   // code 30 is outside 1..24
    EXPECT_EQ(Tessera::trim_both(D.extraSXinfo(b, 1).text), "extra text");
    EXPECT_EQ(D.IREFS(a, 1), refine::Reflection_Code(1, 0, 1, 1, 1));
    // Ext-Model 2: the Becker-Coppens Gaussian terms from the geometry (the header's Ext 1 agrees).
    const float s = D.REFS(a, 4, 1), sl = s * 0.7107f;
    EXPECT_NEAR(s, TSML_Hkl_Tools::Vec_Sin_Theta_Lambda({1, 0, 1}, j.st->Ph.Phase_Metrics(1)), 1e-7);
    const float c2 = 1.0f - 2.0f * sl * sl;
    EXPECT_FLOAT_EQ(D.REFS(a, 2, 1), refine::BC_Gauss_A(c2));
    EXPECT_FLOAT_EQ(D.REFS(a, 3, 1), refine::BC_Gauss_B(c2));
    const float v = j.st->Ph.Phase_Metrics(1).Volume;
    EXPECT_NEAR(D.REFS(a, 1, 1), 2000.0f * 0.7107f * 0.7107f * 0.7107f / (std::sin(2 * std::asin(sl)) * v * v), 1e-9);
    // Sums over the observed reflections (the third has code 0).
    EXPECT_EQ(PP.Nobs_Int(1, 1), 2);
    EXPECT_FLOAT_EQ(PP.SumF2(1, 1), 500.0f);
    EXPECT_FLOAT_EQ(PP.SumF(1, 1), 30.0f);
    EXPECT_FLOAT_EQ(PP.Sig2_Mean(1, 1), (4.0f + 4.0f) / 2.0f);
    EXPECT_FLOAT_EQ(PP.Int_Lambda(1, 1), 0.7107f);
}

// The header's items and the format extension, case by case: the phase's extinction model, not the
// header's Ext, picks the Becker-Coppens form; a header asking for another is said and not used.
TEST(Integrated_File, Header_Rules) {
    struct Case {
        std::string header, format;
        int model = 0;    // the phase's Ext-Model
        int ext_code = 0; // expected Becker-Coppens kind in REFS 2 (0: W2 kept, 1 Gaussian, 2 Lorentzian)
        std::string warned;
    };
    const Case cases[] = {
        {"0.7107 0 0 0 0 0 -1 0", "(3i4,2f14.4,i5,3f8.2)", 0, 0, ""},
        {"0.7107 0 0 0 0 0 7 0", "(3i4,2f14.4,i5,3f8.2)", 0, 0, ""},
        {"0.7107 0 0 0 0 0 2 0", "(3i4,2f14.4,i5,3f8.2)", 0, 0, ""},
        {"0.7107 0 0 0 0 0 2 0", "(3i4,2f14.4,i5,3f8.2)", 3, 2, ""},
        {"0.7107 0 0 0 0 0 1 0", "(3i4,2f14.4,i5,3f8.2)", 3, 2,
         " => The header's Ext  1 is not used: the phase's extinction model  3 sets the form of the Becker-Coppens terms"},
        {"0.7107 0 0", "(3i4,2f14.4,i5,3f8.2)", 2, 1, ""}, // crvk's own header: no Ext item
        {"0.7107 0 0", "(3i4,2f14.4,i5)", 0, 0, " WARNING: The format has been changed accordingly to: (3i4,2f14.4,i5,3f8.0)"},
    };
    for (const auto& c : cases) {
        Job j;
        j.st->Ph.Ext_Model(1) = c.model;
        // A second reflection: a file of one is refused.
        j.read("t\nnot a format\n" + c.format + "\n" + c.header + "\n   1   1   1      100.0000        2.0000    1    0.10    0.20    0.30\n"
               "   2   0   0       10.0000        1.0000    1\n");
        const int a = j.slot(1);
        ASSERT_EQ(j.st->PP.Nref_Total(1, 1), 2) << c.header;
        const float s = j.st->Dyn.REFS(a, 4, 1) * 0.7107f;
        if (!c.warned.empty()) EXPECT_TRUE(j.said(c.warned)) << c.header << " model " << c.model;
        if (c.ext_code == 2) {
            EXPECT_FLOAT_EQ(j.st->Dyn.REFS(a, 2, 1), refine::BC_Lorentz_A(1 - 2 * s * s)) << c.header;
        } else if (c.ext_code == 1) {
            EXPECT_FLOAT_EQ(j.st->Dyn.REFS(a, 2, 1), refine::BC_Gauss_A(1 - 2 * s * s)) << c.header;
        } else {
            EXPECT_FLOAT_EQ(j.st->Dyn.REFS(a, 2, 1), 0.2f) << c.header; // columns after the format read as 0.20
        }
    }
}

// A sigma of 0 takes the default sigma; beside sigmas of their own (a damaged or unmeasured value) that
// is said, with the count and the first line, and a file without any sigma is refused.
TEST(Integrated_File, Zero_Sigma_Beside_Sigmas_Is_Said) {
    Job j;
    j.read("t\n(3i4,2f14.4,i5)\n0.7107 0 0\n   1   1   1      100.0000       17.2000    1\n"
           "   2   0   0       10.0000        0.0000    1\n   0   2   0       12.0000        0.0000    1\n"
           "   0   0   2       30.0000        3.1000    1\n");
    ASSERT_EQ(j.st->PP.Nref_Total(1, 1), 4);
    EXPECT_FLOAT_EQ(j.st->Dyn.SIGM(j.slot(2), 1), 2.0f);
    EXPECT_FLOAT_EQ(j.st->Dyn.SIGM(j.slot(1), 1), 17.2f);
    EXPECT_TRUE(j.said(" => Sigma 0 for 2 reflections of test.int (the first at line 5): each takes the default sigma 2.0000"));
    // Every sigma given: nothing said.
    Job k;
    k.read("t\n(3i4,2f14.4,i5)\n0.7107 0 0\n   1   1   1      100.0000       17.2000    1\n"
           "   2   0   0       10.0000        1.0000    1\n");
    EXPECT_FALSE(k.said("Sigma 0"));
}

TEST(Integrated_File, F_Data_Become_F2) {
    Job j;
    j.read("t\n(3i4,2f14.4,i5,3f8.2)\n0.7107 1 0\n"
           "   1   0   1       10.0000        0.5000    1\n"
           "   0   2   0       -3.0000        1.0000    1\n"
           "   2   0   0        1.0000        1.0000    1\n"
           "   0   0   2        0.0000        1.0000    1\n");
    auto& D = j.st->Dyn;
    // sigma(F^2) is the standard deviation of the square of a normal F (mean F, deviation sigma):
    // sqrt(4 F^2 sigma^2 + 2 sigma^4), sqrt(2) for F = 0 (chi-square of one degree of freedom), never 0.
    EXPECT_FLOAT_EQ(D.FOBS(j.slot(1), 1), 100.0f);
    EXPECT_FLOAT_EQ(D.SIGM(j.slot(1), 1), std::sqrt(100.125f));
    EXPECT_FLOAT_EQ(D.FOBS(j.slot(4), 1), 0.0f);
    EXPECT_FLOAT_EQ(D.SIGM(j.slot(4), 1), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(D.FOBS(j.slot(2), 1), -3.0f); // a negative F stays as it is
    EXPECT_FLOAT_EQ(D.SIGM(j.slot(2), 1), 1.0f);
    // F = 1 +- 1: F^2 = 1 < 0 * 2 is false with Rmub 0, so it stays; with Rmub 3 it is excluded.
    EXPECT_FLOAT_EQ(j.st->PP.SumF2(1, 1), 101.0f);
    Job k;
    k.st->PP.Rmub(1, 1) = 3.0f;
    k.read("t\n(3i4,2f14.4,i5,3f8.2)\n0.7107 1 0\n   1   0   1       10.0000        0.5000    1\n"
           "   2   0   0        1.0000        1.0000    1\n");
    EXPECT_EQ(k.st->Dyn.ICOD(k.slot(2), 1), 0);
    EXPECT_FLOAT_EQ(k.st->PP.SumF(1, 1), 10.0f); // F sums of the first pass
}

TEST(Integrated_File, Flipping_Ratios) {
    // Without UB: GAM is W1, then W2..W4 the correction terms; Polarp 0 becomes 1.
    Job j;
    j.st->Ph.Jbt(1) = 10;
    // The second reflection, of code 0, stays out of the sums.
    j.read("t\n(3i4,2f10.4,i4,5f8.4)\n 1.2 2 1 0 0.9\n   1   0   1    1.2000    0.0100   1  0.5000  0.1000  0.2000  0.3000  0.0000\n"
           "   2   0   0    1.1000    0.0100   0  0.5000\n");
    auto& D = j.st->Dyn;
    const int a = j.slot(1);
    EXPECT_EQ(j.st->PP.iPow(1, 1), 0);
    EXPECT_FLOAT_EQ(j.st->Pat.Polarp, 1.0f);
    EXPECT_FLOAT_EQ(j.st->Pat.Polarm, 0.9f);
    EXPECT_FLOAT_EQ(D.GAM(a, 1), 0.5f);
    EXPECT_FLOAT_EQ(D.REFS(a, 1, 1), 0.1f);
    EXPECT_FLOAT_EQ(D.REFS(a, 3, 1), 0.3f);
    EXPECT_NEAR(j.st->PP.SumF2(1, 1), 0.2f, 1e-6);      // |R - 1|
    EXPECT_NEAR(j.st->PP.SumFlip(1, 1), 1.2f, 1e-6);
    // With a UB matrix mapping (0 0 1) on z: GAM = 0; read_strf puts W1, W2 in columns 5, 6.
    Job u;
    u.st->Ph.Jbt(1) = 10;
    u.read("t\n(3i4,2f10.4,i4,6f8.4)\n 1.2 2 0 1 1 1 0 1\n1 0 0\n0 1 0\n0 0 1\n"
           "   0   0   2    1.2000    0.0100   1  0.7000  0.8000  0.1000  0.2000  0.3000  0.0000\n"
           "   2   0   0    1.1000    0.0100   0  0.5000\n");
    const int b = u.slot(1);
    EXPECT_FLOAT_EQ(u.st->Dyn.GAM(b, 1), 0.0f);
    EXPECT_FLOAT_EQ(u.st->Dyn.REFS(b, 5, 1), 0.7f);
    EXPECT_FLOAT_EQ(u.st->Dyn.REFS(b, 6, 1), 0.8f);
    EXPECT_FLOAT_EQ(u.st->Dyn.REFS(b, 1, 1), 0.1f);
    EXPECT_NE(u.st->Ph.UB_Given(1), 0);
    EXPECT_EQ(u.st->Rec.Int_Work.Read_Strf, 1);
}

TEST(Integrated_File, Tof_Single_Crystal_And_Powder_Clusters) {
    Job t;
    t.st->PP.Jtyp(1, 1) = -1;
    t.st->Ph.Ext_Model(1) = 3;
    t.read("t\n(3i4,2f14.4,i5,4f8.3)\n1.0 0 0\n   1   0   1      100.0000        2.0000    1   1.500  90.000   0.800   0.100\n"
           "   2   0   0      100.0000        2.0000    0   1.500  90.000   0.800   0.100\n");
    const int a = t.slot(1);
    auto& D = t.st->Dyn;
    const float v = t.st->Ph.Phase_Metrics(1).Volume;
    EXPECT_FLOAT_EQ(D.REFS(a, 5, 1), 1.5f);
    EXPECT_FLOAT_EQ(D.REFS(a, 6, 1), 0.8f);
    EXPECT_NEAR(D.REFS(a, 1, 1), 0.1f * 1000 * std::pow(1.5f, 4) / (v * v) / 0.5f, 1e-8);
    EXPECT_FLOAT_EQ(D.REFS(a, 2, 1), refine::BC_Lorentz_A(0.0f));
    EXPECT_FLOAT_EQ(D.REFS(a, 3, 1), refine::BC_Lorentz_B(TSML_Maths::Cos_Deg(90.0f)));
    EXPECT_FLOAT_EQ(refine::BC_Lorentz_B(0.0f), 0.0f); // c = 0 takes the second branch

    // X-ray peak clusters: code 0 becomes 1, the multiplicity of mmm, the LP-absorption factor.
    Job p;
    p.read("t\n(3i4,2f14.4,i5,3f8.2)\n1.5406 0 2 0.0\n0 0 0\n   1   1   1      100.0000        2.0000    0\n"
           "   2   0   0      100.0000        2.0000    0\n");
    const int b = p.slot(1);
    EXPECT_EQ(p.st->Dyn.ICOD(b, 1), 1);
    EXPECT_EQ(p.st->Dyn.MLT(b, 1), 8);
    const float s2 = std::pow(p.st->Dyn.REFS(b, 4, 1) * 1.5406f, 2.0f);
    EXPECT_NEAR(p.st->Dyn.REFS(b, 1, 1), 8 * refine::Powder_LP_Absorption(0, 0, 0, 0, s2, std::sqrt(1 - s2)), 1e-4);
    // With muR, k and cos2m 0 the factor is the Lorentz factor alone times (1 + 0).
    EXPECT_NEAR(refine::Powder_LP_Absorption(0, 1.0f, 0.0f, 0.0f, 0.25f, std::sqrt(0.75f)),
                (1 + 0.25f) / (2 * 0.25f * std::sqrt(0.75f)), 1e-5);
}

TEST(Integrated_File, Propagation_Vector_Layout) {
    Job j;
    j.st->Ph.Nvk(1) = 1;
    j.st->Ph.Prop_Vec(1, 1, 3) = 0.5f;
    j.read("t\n(4i4,2f14.4,i5,3f8.2)\n0.7107 0 0\n1\n1 0.0 0.0 0.5\n"
           "   1   0   1   0      100.0000        0.0000    1\n"
           "   1   0   1   1       20.0000        1.0000    1\n");
    auto& D = j.st->Dyn;
    EXPECT_EQ(D.IHKL(j.slot(2), 1), 1);
    EXPECT_FLOAT_EQ(D.SIGM(j.slot(1), 1), 2.0f); // the plain layout's default, not a weight of a million
    EXPECT_NEAR(D.REFS(j.slot(2), 4, 1),
                TSML_Hkl_Tools::Vec_Sin_Theta_Lambda({1, 0, 1.5f}, j.st->Ph.Phase_Metrics(1)), 1e-7);
    EXPECT_EQ(j.st->PP.Nref_Fund(1, 1), 1);
    EXPECT_EQ(j.st->PP.Nref_Sat(1, 1), 1);
    // A count that differs from Nvk stops the run.
    Job k;
    k.st->Ph.Nvk(1) = 1;
    EXPECT_THROW(k.read("t\n(4i4,2f14.4,i5)\n0.7107 0 0\n2\n"), refine::Fatal_Stop);
    EXPECT_TRUE(k.said("Wrong number of k-vectors"));
}

TEST(Integrated_File, Phases_Stack_From_The_Top_And_Phase_Nine_Is_Negative) {
    Job j(400, 500, 12, 9);
    j.read(Mono, 1);
    j.read(Mono, 9);
    EXPECT_EQ(j.slot(1, 9), 400 - 3);
    EXPECT_EQ(j.st->Dyn.IREFS(j.slot(1, 9), 1), -j.st->Dyn.IREFS(j.slot(1, 1), 1));
}

// Bad input: each is refused with a message, nothing is stored past the arrays.
TEST(Integrated_File, Bad_Input) {
    const std::string head = "t\n(3i4,2f14.4,i5,3f8.2)\n0.7107 0 0\n";
    {   // Capacity: four slots and a full bottom block of 2 leave room for two reflections.
        Job j(4, 500);
        j.st->PP.Phase_Nref(1, 1) = 2;
        const std::string r = "      10.0000        1.0000    1\n";
        EXPECT_THROW(j.read(head + "   1   0   1" + r + "   0   2   0" + r + "   2   0   0" + r), refine::Fatal_Stop);
        EXPECT_TRUE(j.said(" Too many reflections, more than :"));
        EXPECT_EQ(j.st->Dyn.IREFS(2, 1), 0); // the ordinary block is untouched
    }
    {   // Indices beyond the packed code stop the run naming the line.
        Job j;
        EXPECT_THROW(j.read(head + " 200   0   1       10.0000        1.0000    1\n"), refine::Fatal_Stop);
        EXPECT_TRUE(j.said(" => Error in the intensity file, line 4"));
    }
    {   // Blank lines and the 0 0 0 line that end the list are no fault.
        Job j;
        j.read(head + "   1   0   1       10.0000        1.0000    1\n   2   0   0       10.0000        1.0000    1\n\n\n");
        EXPECT_EQ(j.st->PP.Nref_Total(1, 1), 2);
        Job k;
        k.read(head + "   1   0   1       10.0000        1.0000    1\n   2   0   0       10.0000        1.0000    1\n"
                      "   0   0   0\n   0   2   0       10.0000        1.0000    1\n");
        EXPECT_EQ(k.st->PP.Nref_Total(1, 1), 2);
    }
    // A line that cannot be a reflection stops the run naming the file and the line: none is dropped.
    const std::string good = "   1   0   1       10.0000        1.0000    1\n";
    const std::string last = "   2   0   0       10.0000        1.0000    1\n";
    const struct {
        const char* name;
        std::string data;
        std::string said;
    } refused[] = {
        {"blank line", good + "\n" + last, " => Blank line among the reflections in test.int, line 5"},
        {"unreadable line", good + "   x   y   z\n" + last, " => Unreadable reflection line (format (3i4,2f14.4,i5,3f8.2)) in test.int, line 5"},
        {"tab in the columns", good + "   0\t2   0       10.0000        1.0000    1\n" + last,
         " => Unreadable reflection line (format (3i4,2f14.4,i5,3f8.2)) in test.int, line 5 (the line holds a tab)"},
        {"NaN", good + "   0   2   0           NaN        1.0000    1\n" + last,
         " => Value that is not a finite number in test.int, line 5"},
        {"infinite sigma", good + "   0   2   0       10.0000      Infinity    1\n" + last,
         " => Value that is not a finite number in test.int, line 5"},
        {"absurd ratio", good + "   0   2   0        1.0E30        1.0000    1\n" + last, " => Value of 1E15 or more in test.int, line 5"},
        {"negative sigma", good + "   0   2   0       10.0000       -1.0000    1\n" + last, " => Negative sigma in test.int, line 5"},
        {"line cut short", good + "   0   2   0       10.00", " => the line ends before its sigma field (cut short) in test.int, line 5"},
        {"line without F2", good + "   0   2   0\n" + last,
         " => the line ends before its sigma field (cut short) in test.int, line 5"},
        {"no sigma at all", "   1   0   1       10.0000        0.0000    1\n   2   0   0       10.0000        0.0000    1\n",
         " => No sigma above zero in test.int"},
        {"one reflection", good, " => One reflection alone in test.int"},
        {"no intensity above zero", "   1   0   1        0.0000        1.0000    1\n   2   0   0        0.0000        1.0000    1\n",
         " => No intensity above zero in test.int"},
        {"nothing read", "\n", " Zero reflections!!"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        Job j;
        EXPECT_THROW(j.read(head + c.data), refine::Fatal_Stop);
        EXPECT_TRUE(j.said(c.said));
    }
    {   // A sigma that ends before its field does, with no code after it, is the sigma the line gives.
        Job j;
        j.read(head + good + "   0   2   0       10.0000  3.0\n" + last);
        EXPECT_EQ(j.st->PP.Nref_Total(1, 1), 3);
    }
    {   // A file without a format line, and an empty one: the message names the file.
        Job j;
        EXPECT_THROW(j.read("title only\n"), refine::Fatal_Stop);
        EXPECT_TRUE(j.said("Error reading the format item in the integrated intensity file test.int"));
        Job k;
        EXPECT_THROW(k.read(""), refine::Fatal_Stop);
        EXPECT_TRUE(k.said("integrated intensity file test.int: the file is empty"));
    }
    // A header item that does not read as its kind, or a kind of data outside its list, stops the run
    // naming the line; so does a header line missing, which leaves a reflection line in its place.
    const struct {
        std::string header;
        std::string said;
    } headers[] = {
        {"NaN 0 0", "Item Lambda ('NaN') that is not a finite real number in the header line of test.int, line 3"},
        {"1e39 0 0", "Item Lambda ('1e39') that is not a finite real number in the header line of test.int, line 3"},
        {"x 0 0", "Item Lambda ('x') that is not a finite real number in the header line of test.int, line 3"},
        {"0.7107 x 0", "Item Itypdata ('x') that is not an integer in the header line of test.int, line 3"},
        {"0.7107 0 9", "iPow 9 (0, 1, 2 or -2) in the header line of test.int, line 3"},
        {"0.7107 3 0", "Itypdata 3 (0, 1 or 2) in the header line of test.int, line 3"},
        {"   1   0   1       10.0000        1.0000    1  0.9935  1.0000",
         "Item Ext ('0.9935') that is not an integer in the header line of test.int, line 3"},
    };
    for (const auto& c : headers) {
        SCOPED_TRACE(c.header);
        Job j;
        EXPECT_THROW(j.read("t\n(3i4,2f14.4,i5,3f8.2)\n" + c.header + "\n" + good + last), refine::Fatal_Stop);
        EXPECT_TRUE(j.said(" => " + c.said));
    }
}

// The UB rows of a flipping-ratio file: each value read by the rule of the reflection lines (D
// exponents too), and a value that does not read or is not finite stops the run naming the row's line,
// as the header does. (Such a value, and all after it on its row, were taken as 0 in silence.)
TEST(Integrated_File, Unreadable_UB_Row_Stops_On_Its_Line) {
    const std::string head = "t\n(3i4,2f10.4,i4,6f8.4)\n 1.2 2 0 1 1 1 0 1\n";
    const std::string refl = "   0   0   2    1.2000    0.0100   1  0.7000  0.8000  0.1000  0.2000  0.3000  0.0000\n"
                             "   2   0   0    1.1000    0.0100   0  0.5000\n";
    auto ub = [&](const std::string& rows) {
        Job j;
        j.st->Ph.Jbt(1) = 10;
        j.read(head + rows + refl);
        std::array<float, 9> m{};
        for (int i = 1; i <= 9; ++i) m[std::size_t(i - 1)] = j.st->Ph.UB_matrix(i, 1);
        return m;
    };
    const auto plain = ub("0.25 0 0\n0 0.25 0\n0 0 0.5\n");
    EXPECT_EQ(ub("2.5D-1 +0 .0E+00\n0. 0.25d0 0\n0 0 5.E-1\n"), plain);
    EXPECT_FLOAT_EQ(plain[0], 0.25f);
    EXPECT_FLOAT_EQ(plain[8], 0.5f);
    const struct {
        std::string rows;
        std::string said;
    } refused[] = {
        {"0.25 0 0x\n0 0.25 0\n0 0 0.5\n", "Unreadable row 1 of the UB matrix in test.int, line 4: 0.25 0 0x"},
        {"0.25 0 0\n0 1e39 0\n0 0 0.5\n", "Unreadable row 2 of the UB matrix in test.int, line 5: 0 1e39 0"},
        {"0.25 0 0\n0 0.25 0\n0 0 NaN\n", "Unreadable row 3 of the UB matrix in test.int, line 6: 0 0 NaN"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.said);
        Job j;
        j.st->Ph.Jbt(1) = 10;
        EXPECT_THROW(j.read(head + c.rows + refl), refine::Fatal_Stop);
        EXPECT_TRUE(j.said(" => " + c.said));
    }
}

// Files the program writes for its own reader: the data lines follow the declared format, widened
// where a value would not fit, and read back to the written values.
TEST(Integrated_File, Writer_Round_Trip) {
    std::vector<refine::Int_File_Row> rows = {
        {{1, 0, 1, 123.456f, 0.1f, 1, 0.9876f, 1.0f}, {}},
        {{0, 2, 0, 12345678.9f, 0.1f, 1, 0.5f, 0.25f}, {}}, // F^2 >= 10^7 in f13.4 still fits
        {{2, 0, 0, 5.0f, 0.1f, 3, 1234.5f, 0.5f}, {}},      // 1234.5 does not fit f8.4
    };
    const auto lines = refine::Int_File_Lines("Round trip", "(3i4,2f13.4,i3,4f8.4)",
                                              {"!  Lambda  Itypdata  iPow ", "  0.7107       0       0"}, rows);
    EXPECT_EQ(lines[1], "(3i4,2f13.4,i3,f9.4,3f8.4)");
    for (const auto& l : lines) EXPECT_EQ(l.find('*'), std::string::npos) << l;
    Job j;
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    j.read(text);
    ASSERT_EQ(j.st->PP.Nref_Total(1, 1), 3);
    for (int i = 0; i < 3; ++i) {
        const int s = j.slot(i + 1);
        EXPECT_EQ(j.hkl(s)[0], int(rows[std::size_t(i)].values[0].i));
        EXPECT_NEAR(j.st->Dyn.FOBS(s, 1), rows[std::size_t(i)].values[3].r, 1e-3 * std::fabs(rows[std::size_t(i)].values[3].r));
        EXPECT_FLOAT_EQ(j.st->Dyn.SIGM(s, 1), 0.1f);
        EXPECT_EQ(j.st->Dyn.ICOD(s, 1), int(rows[std::size_t(i)].values[5].i));
    }
    // Values that fit keep the declared format byte for byte.
    const auto same = refine::Int_File_Lines("t", "(3i4,2f13.4,i3,4f8.4)", {}, {rows[0]});
    EXPECT_EQ(same[1], "(3i4,2f13.4,i3,4f8.4)");
    EXPECT_EQ(same[2], "   1   0   1     123.4560       0.1000  1  0.9876  1.0000");
}

} // namespace
