// The twin-law block, its final matrices, the domain contributions and the twinned output.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "math/tolerance.hpp"
#include "scalora/scalora.hpp"
#include "scalora/twin_law.hpp"
#include "scratch_dir.hpp"
#include "symmetry/construction.hpp"

namespace {

using Scalora::Mat3;

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

Scalora::Twin_Law read(const std::string& block, std::string* screen_text = nullptr, bool ok = true) {
    Scalora::Twin_Law tw;
    const auto lines = split(block);
    std::size_t k = 0;
    std::ostringstream screen;
    EXPECT_EQ(Scalora::Read_Twin_Law(lines, k, "t.scl", tw, screen), ok) << block;
    if (screen_text) *screen_text = screen.str();
    return tw;
}

void expect_matrix(const Mat3& a, const Mat3& b, const char* what) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[i][j], b[i][j], 1e-5) << what << " " << i << j;
}

TEST(TwinLawBlock, ItemsErrorsAndEnd) {
    // read_ok is also what the reader returns: an error ends the read at its line, naming it.
    struct Case {
        const char* block;
        bool read_ok;
        int type, ndom;
        const char* message;
    } cases[] = {
        {"TWIN_nam  test law\n  TWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_mat 0 1 0 1 0 0 0 0 -1\nTWIN_end\n", true, 1,
         2, ""},
        {"TWIN_typ 2\n! comment\n# note\n\nTWIN_mat 1 0 0 0 1 0 0 0 1\n", true, 2, 1, ""},
        {"TWIN_typ 5\n", false, 0, 0, " => Message Error:  => Illegal TWIN_typ: It should be 1,2 or 3! in line 1 of t.scl\n"},
        {"TWIN_typ 1\nTWIN_typ 0\nTWIN_mat 1 0 0 0 1 0 0 0 1\n", false, 1, 0,
         " => Message Error:  => Illegal TWIN_typ: It should be 1,2 or 3! in line 2 of t.scl\n"},
        {"TWIN_typ x\n", false, 0, 0,
         " => Message Error:  => Error reading the TWIN law file, item: TWIN_typ in line 1 of t.scl\n"},
        // the lines after the error are not read
        {"TWIN_typ 1\nTWIN_mat 1 0 0 0 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_end\n", false, 1, 0,
         " => Message Error:  => Error reading the TWIN law file, item: TWIN_mat in line 2 of t.scl\n"},
        // a matrix or rotation beyond single precision reads as no number, not as an infinity
        {"TWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1e39\n", false, 1, 0,
         " => Message Error:  => Error reading the TWIN law file, item: TWIN_mat in line 2 of t.scl\n"},
        {"TWIN_typ 4\nTWIN_rot 0 0 1 1e39\n", false, 4, 1,
         " => Message Error:  => Error reading the TWIN law file, item: TWIN_rot in line 2 of t.scl\n"},
        {"TWIN_typ 1\nTWIN_ubm 1 0 0 0 1 0 0 0\n", false, 1, 0,
         " => Message Error:  => Error reading the TWIN law file, item: TWIN_ubm in line 2 of t.scl\n"},
        {"TWIN_typ 1\nTWIN_trf 1 0 0 0 nan 0 0 0 1\n", false, 1, 0,
         " => Message Error:  => Error reading the TWIN law file, item: TWIN_trf in line 2 of t.scl\n"},
        // an item in another case, a mistyped one, a keyword before TWIN_end: refused, not passed over
        {"TWIN_typ 2\ntwin_mat 1 0 0 0 1 0 0 0 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\n", false, 2, 0,
         " => Message Error:  => Not an item of the TWIN law (TWIN_end ends the block): \"twin_mat\" in line 2 of t.scl\n"},
        {"TWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_mta 1 0 0 0 1 0 0 0 1\n", false, 1, 1,
         " => Message Error:  => Not an item of the TWIN law (TWIN_end ends the block): \"TWIN_mta\" in line 3 of t.scl\n"},
        {"TWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\nHKL_T 4\n", false, 1, 1,
         " => Message Error:  => Not an item of the TWIN law (TWIN_end ends the block): \"HKL_T\" in line 3 of t.scl\n"},
        {"TWIN_typ 4\nTWIN_rot 0 0 1 90\nTWIN_end\n", true, 4, 2, ""},
    };
    for (const auto& c : cases) {
        std::string s;
        const auto tw = read(c.block, &s, c.read_ok);
        EXPECT_EQ(tw.read_ok, c.read_ok) << c.block;
        EXPECT_EQ(tw.type, c.type) << c.block;
        EXPECT_EQ(tw.ndom, c.ndom) << c.block;
        EXPECT_EQ(s, c.message) << c.block;
    }
    // Twenty-five domain lines are more than the law holds: refused with the file and line.
    std::string many = "TWIN_typ 1\n";
    for (int k = 0; k < 25; ++k) many += "TWIN_mat 1 0 0 0 1 0 0 0 1\n";
    Scalora::Twin_Law tw;
    const auto lines = split(many);
    std::size_t k = 0;
    std::ostringstream screen;
    EXPECT_FALSE(Scalora::Read_Twin_Law(lines, k, "t.scl", tw, screen));
    EXPECT_EQ(screen.str(), " => More than 24 domains in the twin law: line 26 of t.scl\n");
}

// The control file's read ends at a twin-law error: a damaged last line of the block does not leave a run
// without its law, a damaged line before others does not hand them to the keyword loop.
TEST(TwinLawBlock, AnErrorEndsTheControlFile) {
    const std::string head = "Twinned\nINPUT tw.hkl\nOUTPUT tw\nSPGR P 4/m m m\nTWIN\n  TWIN_typ 1\n";
    for (const std::string tail : {"TWIN_mat 1 0 0 0 1\n", "TWIN_mat 1 0 0 0 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_end\n",
                                   "TWIN_typ 7\nTWIN_end\nHKL_T 1\n"}) {
        std::istringstream in(head + tail);
        Scalora::Reduction_Options o;
        std::ostringstream screen;
        EXPECT_FALSE(Scalora::Read_Control_File(in, "t.scl", o, screen)) << tail;
        EXPECT_NE(screen.str().find(" in line 7 of t.scl"), std::string::npos) << screen.str();
    }
}

TEST(TwinLawReport, FinalMatricesOfTypesOneTwoAndThree) {
    std::ostringstream out, screen;
    // Type 2: P(1) the identity, P(2) = M(2) M(1)^-1, Q the inverses.
    auto tw = read("TWIN_typ 2\nTWIN_mat 2 0 0 0 1 0 0 0 1\nTWIN_mat 0 2 0 -1 0 0 0 0 1\n");
    ASSERT_TRUE(Scalora::Report_Twin_Law(tw, nullptr, out, screen));
    expect_matrix(tw.P[0], Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, "P1");
    expect_matrix(tw.P[1], Mat3{{{0, 2, 0}, {-0.5f, 0, 0}, {0, 0, 1}}}, "P2");
    expect_matrix(tw.Q[1], Mat3{{{0, -2, 0}, {0.5f, 0, 0}, {0, 0, 1}}}, "Q2");
    // The explanatory lines of type 2 are 71 characters wide, blank-padded.
    const std::string first = "         The input indices are given w.r.t. the super-lattice. It is";
    const std::size_t at = out.str().find(" => Type of the twin-law:  TWIN_typ=2 \n" + first);
    ASSERT_NE(at, std::string::npos);
    const std::size_t from = out.str().find('\n', at) + 1;
    EXPECT_EQ(out.str().substr(from, out.str().find('\n', from) - from), first + std::string(71 - first.size(), ' '));

    // Type 1: matrices as read; a singular one has a zero inverse.
    auto t1 = read("TWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_mat 1 0 0 1 0 0 0 0 1\n");
    ASSERT_TRUE(Scalora::Report_Twin_Law(t1, nullptr, out, screen));
    expect_matrix(t1.Q[1], Mat3{}, "zero inverse");

    // Type 3: directions of the axes in each domain; P(1) is the identity.
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({4, 4, 6}, {90, 90, 90}, cell);
    auto t3 = read("TWIN_typ 3\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_mat 0 1 0 -1 0 0 0 0 1\n");
    ASSERT_TRUE(Scalora::Report_Twin_Law(t3, &cell, out, screen));
    expect_matrix(t3.P[0], Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, "type 3 P1");
    // A domain turned by 90 degrees about c: (h,k,l) -> (k,-h,l) up to the turn's sense.
    EXPECT_NEAR(std::fabs(t3.P[1][0][1]), 1.0f, 1e-5);
    EXPECT_NEAR(std::fabs(t3.P[1][1][0]), 1.0f, 1e-5);

    // Type 3 without a cell, and a singular type 2 matrix, end the run.
    auto t4 = read("TWIN_typ 3\nTWIN_mat 1 0 0 0 1 0 0 0 1\n");
    std::ostringstream s4;
    EXPECT_FALSE(Scalora::Report_Twin_Law(t4, nullptr, out, s4));
    EXPECT_EQ(s4.str(), " => Message Error:  => Error: fow TWIN_typ=3, cell must be given!\n");
    auto t5 = read("TWIN_typ 2\nTWIN_mat 1 0 0 1 0 0 0 0 1\n");
    std::ostringstream s5;
    EXPECT_FALSE(Scalora::Report_Twin_Law(t5, nullptr, out, s5));
    EXPECT_EQ(s5.str(), " => Singular matrix for domain 1\n");
}

TEST(TwinLawContributions, CodesByDomain) {
    TSML_Maths::Set_Tolerance(0.01f);
    std::ostringstream out, screen;
    auto t1 = read("TWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\n");
    ASSERT_TRUE(Scalora::Report_Twin_Law(t1, nullptr, out, screen));
    // Type 2, three domains: the second halves h, the third swaps h and k.
    auto t2 = read("TWIN_typ 2\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_mat 0.5 0 0 0 1 0 0 0 1\nTWIN_mat 0 1 0 1 0 0 0 0 1\n");
    ASSERT_TRUE(Scalora::Report_Twin_Law(t2, nullptr, out, screen));
    TSML_Symmetry::SpaceGroup_Type i_group, none;
    TSML_Symmetry::Set_SpaceGroup("I 4/m m m", i_group);
    struct Case {
        const Scalora::Twin_Law* tw;
        std::array<float, 3> h;
        const TSML_Symmetry::SpaceGroup_Type* group;
        std::array<int, 3> codes;
    } cases[] = {
        {&t1, {1, 2, 3}, nullptr, {1, 0, 0}},
        {&t1, {0.5f, 0, 0}, nullptr, {0, 0, 0}},
        {&t2, {1, 2, 3}, nullptr, {1, 0, 1}},
        {&t2, {2, 1, 1}, nullptr, {1, 1, 1}},
        {&t2, {2, 1, 1}, &none, {1, 1, 1}},
        // (2,1,1) is allowed in I, (1,1,1) of domain 2 is not, (1,2,1) of domain 3 is allowed.
        {&t2, {2, 1, 1}, &i_group, {1, -1, 1}},
        // Every domain reflection absent in I (a half-integral one too) ends with -1.
        {&t2, {1, 2, 0}, &i_group, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        std::array<std::array<float, 3>, Scalora::Max_Domains> hn{};
        std::array<int, Scalora::Max_Domains> cn{};
        Scalora::Twin_Domain_Contributions(*c.tw, c.h, hn, cn, nullptr, c.group, screen);
        for (int n = 0; n < 3; ++n) EXPECT_EQ(cn[n], c.codes[n]) << c.h[0] << c.h[1] << c.h[2] << " domain " << n + 1;
    }
}

TEST(TwinLawContributions, BisectingAngles) {
    const Mat3 ub{{{0.25f, 0, 0}, {0, 0.25f, 0}, {0, 0, 0.25f}}};
    std::ostringstream screen;
    float tt, th, chi, phi;
    Scalora::Bisecting_Angles(ub, {1, 0, 0}, 1.0f, tt, th, chi, phi, 1, screen);
    EXPECT_NEAR(th, std::asin(0.125) * 180.0 / M_PI, 1e-4);
    EXPECT_NEAR(tt, 2 * th, 1e-5);
    EXPECT_NEAR(chi, 0.0f, 1e-5);
    EXPECT_NEAR(phi, 0.0f, 1e-5);
    Scalora::Bisecting_Angles(ub, {0, 1, 1}, 1.0f, tt, th, chi, phi, 2, screen);
    EXPECT_NEAR(phi, -90.0f, 1e-4);
    EXPECT_NEAR(chi, 135.0f, 1e-4);
    Scalora::Bisecting_Angles(ub, {20, 0, 0}, 1.0f, tt, th, chi, phi, 1, screen);
    EXPECT_EQ(tt, 0.0f);
    EXPECT_EQ(screen.str(), " => Message Error:  => Reciprocal vector outside resolution sphere!\n");
}

TEST(TwinLawRun, TwinnedLinesAndRejectedGroups) {
    Test_Support::Scratch_Folder_Current here("scalora_twin");
    // Type 1, domain 1 halves h and k, domain 2 is the identity; the domains' group is I 4/m m m.
    std::ofstream("tw.hkl") << "2 0 0 100 5\n1 0 0 50 5\n1 1 0 40 4\n0 1 1 30 3\n2 2 0 20 2\n";
    std::ofstream("tw.scl") << "Twinned test\nINPUT tw.hkl\nOUTPUT tw\nSPGR P 4/m m m\nCELL 4 4 6 90 90 90\nWAVE 1\n"
                               "HKL_T 1\nTWIN\nTWIN_typ 1\nTWIN_mat 0.5 0 0 0 0.5 0 0 0 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\n"
                               "TWIN_spg I 4/m m m\nTWIN_end\n";
    std::istringstream keyboard;
    std::ostringstream screen;
    ASSERT_EQ(Scalora::Run_Scalora({"tw"}, keyboard, screen), 0) << screen.str();
    std::ifstream in("tw.int");
    std::vector<std::string> l;
    for (std::string s; std::getline(in, s);) l.push_back(s);
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[2], "  1.00000   0   1");
    std::string body;
    for (std::size_t k = 3; k < l.size(); ++k) body += l[k].substr(0, 45) + "\n";
    // In key order: (0 1 1) and (1 1 0) only from domain 2; (1 0 0) rejected (both domains forbidden in I);
    // (2 0 0) domain 2; (2 2 0) from domains 1 and 2: the contribution line of 2 before the observation of 1.
    EXPECT_EQ(body, "   0   1   1       30.0000        3.0000    2\n"
                    "   1   1   0       40.0000        4.0000    2\n"
                    "   2   0   0      100.0000        5.0000    2\n"
                    "   2   2   0       -1.0000        0.0000    2\n"
                    "   1   1   0       20.0000        2.0000    1\n");
    std::ifstream rj("tw.rej");
    std::stringstream r;
    r << rj.rdbuf();
    EXPECT_NE(r.str().find("\n => LIST OF REJECTED REFLECTIONS FOR DOMAIN CONTRIBUTION:\n\n\n"
                           " => Reflection:  1.00  0.00  0.00     50.00      5.00 has been rejected for the present TWIN LAW\n"
                           "                Domain:  1    ->   0.50  0.00  0.00 Forbidden in I 4/m m m\n"
                           "                Domain:  2    ->   1.00  0.00  0.00 Forbidden in I 4/m m m\n"),
              std::string::npos)
        << r.str();
    EXPECT_NE(screen.str().find(" => Number of domain rejected reflections    :          1\n"
                                " => Average intensity of domain rejected ref.:      50.00\n"),
              std::string::npos);
}

} // namespace
