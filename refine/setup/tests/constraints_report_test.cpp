// The report of the soft distance, angle and moment constraints of a phase, and the operation texts it
// takes from the reference tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "refine/setup/constraints_report.hpp"
#include "refine/setup/setup_stages.hpp"
#include "setup_fixture.hpp"

using namespace refine;

namespace {

// Rotation parts of P m -3 m and P 6/m m m as python3-cctbx gives them
// (sgtbx.space_group_info(symbol).group(), op.r().as_xyz()).
const std::set<std::string> Cctbx_Cubic = {
    "-x,-y,-z", "-x,-y,z", "-x,-z,-y", "-x,-z,y", "-x,y,-z", "-x,y,z", "-x,z,-y", "-x,z,y", "-y,-x,-z", "-y,-x,z",
    "-y,-z,-x", "-y,-z,x", "-y,x,-z", "-y,x,z", "-y,z,-x", "-y,z,x", "-z,-x,-y", "-z,-x,y", "-z,-y,-x", "-z,-y,x",
    "-z,x,-y", "-z,x,y", "-z,y,-x", "-z,y,x", "x,-y,-z", "x,-y,z", "x,-z,-y", "x,-z,y", "x,y,-z", "x,y,z",
    "x,z,-y", "x,z,y", "y,-x,-z", "y,-x,z", "y,-z,-x", "y,-z,x", "y,x,-z", "y,x,z", "y,z,-x", "y,z,x",
    "z,-x,-y", "z,-x,y", "z,-y,-x", "z,-y,x", "z,x,-y", "z,x,y", "z,y,-x", "z,y,x"};
// These 24 strings are kept apart from the 48 cubic ones because the two sets overlap: "x,y,z" and
// "y,x,-z", among others, stand in both, so a merged set could not show which table lost an
// operation.
const std::set<std::string> Cctbx_Hexagonal = {
    "-x+y,-x,-z", "-x+y,-x,z", "-x+y,y,-z", "-x+y,y,z", "-x,-x+y,-z", "-x,-x+y,z", "-x,-y,-z", "-x,-y,z",
    "-y,-x,-z", "-y,-x,z", "-y,x-y,-z", "-y,x-y,z", "x,x-y,-z", "x,x-y,z", "x,y,-z", "x,y,z",
    "x-y,-y,-z", "x-y,-y,z", "x-y,x,-z", "x-y,x,z", "y,-x+y,-z", "y,-x+y,z", "y,x,-z", "y,x,z"};

// Strips the column padding and the parentheses so that a table text can be compared with the
// plain triplets above: "(  -y, x-y, z)" becomes "-y,x-y,z". The padding itself is checked by the
// literal cases further down.
std::string bare(std::string t) {
    t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == ' ' || c == '(' || c == ')'; }), t.end());
    return t;
}

} // namespace

// Every code of the two tables names a different rotation, and together they are the rotation parts of
// the two holohedries.
TEST(ConstraintsReport, OperationTablesAreTheHolohedries) {
    std::set<std::string> cubic, hexagonal;
    for (int code = -24; code <= 24; ++code) {
        // Code 0 has no operation; its text would put "undefined" into the set and break the
        // comparison.
        if (code == 0) continue;
        cubic.insert(bare(Constraint_Operation_Of(code).Rotation));
    }
    // Twelve magnitudes with both signs give 24 codes. A set drops repeats, so equality with 24
    // distinct strings also proves that no two codes share a rotation; the 48 cubic codes are
    // covered the same way.
    for (int a = 25; a <= 36; ++a)
        for (int code : {a, -a}) hexagonal.insert(bare(Constraint_Operation_Of(code).Rotation));
    EXPECT_EQ(cubic, Cctbx_Cubic);
    EXPECT_EQ(hexagonal, Cctbx_Hexagonal);

    // The sign of a code selects the inverted rotation: 26 is -y,x-y,z and -26 is y,-x+y,-z, each
    // with its own number. Codes outside both ranges, and 0, must give number 0 and a printable
    // text.
    struct Case {
        int code, itnum;
        const char* text;
    } cases[] = {{-3, 27, "( x,-y, z)"}, {26, 2, "(  -y, x-y, z)"}, {-26, 14, "(   y,-x+y,-z)"}, {1, 1, "( x, y, z)"},
                 {-36, 24, "(-x  ,-x+y, z)"}, {0, 0, "(undefined)"}, {37, 0, "(undefined)"}, {-99, 0, "(undefined)"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Constraint_Operation_Of(c.code).ITnum, c.itnum) << c.code;
        EXPECT_STREQ(Constraint_Operation_Of(c.code).Rotation, c.text) << c.code;
    }
    const float t[3] = {0.0f, 0.5f, -1.0f};
    // The rotation text is right-aligned to a fixed width, so the translations start in the same
    // column for "( x,-y, z)" and for the longer "(undefined)".
    EXPECT_EQ(Constraint_Operation_Line(-3, t), "     (27)     ( x,-y, z) + {  0.0000  0.5000 -1.0000}");
    EXPECT_EQ(Constraint_Operation_Line(99, t), "     ( 0)    (undefined) + {  0.0000  0.5000 -1.0000}");
}

// The single row of each kind belongs to phase 2, so the phase index (2) and the row index (1)
// differ and swapping them would change the output.
TEST(ConstraintsReport, DistancesAnglesAndMomentsInListingAndSummary) {
    setup_tests::Setup_Run_Dir r;
    auto& P = r.st->Ph;
    P.Dis(2) = 1;
    P.Dis_Labels(1, 2, 1) = "S";
    P.Dis_Labels(2, 2, 1) = "O1abcd";
    P.Dis_Symop(2, 1) = -3;
    P.Dis_Trans(2, 2, 1) = 0.5f;
    P.Dis_Value(2, 1) = 1.48f;
    P.Dis_Sigma(2, 1) = 0.01f;
    P.Ang(2) = 1;
    P.Ang_Labels(1, 2, 1) = "O1";
    P.Ang_Labels(2, 2, 1) = "S";
    P.Ang_Labels(3, 2, 1) = "O2";
    // The first operation belongs to the second atom and the second to the third atom; the first
    // atom has none.
    P.Ang_Symop(1, 2, 1) = 26;
    P.Ang_Symop(2, 2, 1) = 1;
    // Six translation components serve two operations: 1 to 3 go with the second atom, 4 to 6 with
    // the third. Component 6 is therefore the z shift on the last operation line.
    P.Ang_Trans(6, 2, 1) = 1.0f;
    P.Ang_Value(2, 1) = 109.5f;
    P.Ang_Sigma(2, 1) = 0.5f;
    P.Mom(2) = 1;
    P.Mom_Labels(2, 1) = "Fe";
    P.Mom_Value(2, 1) = 4.5f;
    P.Mom_Sigma(2, 1) = 0.1f;
    Report_Phase_Constraints(*r.st, r.cx, 2);
    const std::vector<std::string> listing = {
        " ",
        " => Constraints on distances for phase  2",
        " ",
        "    Distance between S and O1abcd is   1.48000 with standard error:   0.01000",
        " -> The following operation will be applied to the second atom:",
        "    ITnum  Rotation part       Associated Translation",
        "     (27)     ( x,-y, z) + {  0.0000  0.5000  0.0000}",
        " ",
        " => Constraints on angles for phase  2",
        " ",
        "    Angle between atoms O1, S and O2 is 109.50000 with standard error:   0.50000",
        " -> The following operation will be applied to the second and third atoms:",
        "    ITnum  Rotation part       Associated Translation",
        "     ( 2) (  -y, x-y, z) + {  0.0000  0.0000  0.0000}",
        "     ( 1)     ( x, y, z) + {  0.0000  0.0000  1.0000}",
        " ",
        " => Constraints on magnetic moments for phase  2",
        " ",
        "    Moment of Fe is    4.500 with standard error:  0.10000",
        " ",
    };
    EXPECT_EQ(r.listing(), listing);
    // The summary replaces the operation lines with a pointer to the listing, which moments lack
    // because they carry no operation, and keeps only the closing blank line.
    const std::vector<std::string> summary = {
        " => Constraints on distances for phase  2",
        "    Distance between S and O1abcd is   1.48000 with standard error:   0.01000",
        "    (See output file *.OUT for symmetry details)",
        " => Constraints on angles for phase  2",
        "    Angle between atoms O1, S and O2 is 109.50000 with standard error:   0.50000",
        "    (See output file *.OUT for symmetry details)",
        " => Constraints on magnetic moments for phase  2",
        "    Moment of Fe is    4.500 with standard error:  0.10000",
        " ",
    };
    EXPECT_EQ(r.summary(), summary);
}

// A phase without constraints writes nothing; one with moments only writes just that block.
TEST(ConstraintsReport, OnlyTheBlocksThatHaveRows) {
    setup_tests::Setup_Run_Dir r;
    Report_Phase_Constraints(*r.st, r.cx, 1);
    // The listing accumulates over calls, so it must be empty here for the count of five below to
    // belong to the second call alone.
    EXPECT_TRUE(r.listing().empty());
    // Value and sigma are left unset, hence the zeros expected in the moment line.
    r.st->Ph.Mom(1) = 1;
    r.st->Ph.Mom_Labels(1, 1) = "Mn1";
    Report_Phase_Constraints(*r.st, r.cx, 1);
    const auto l = r.listing();
    // Blank, heading, blank, one moment, blank. The assertion ends the test on a shorter listing,
    // before the indexing below could run past its end.
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[1], " => Constraints on magnetic moments for phase  1");
    EXPECT_EQ(l[3], "    Moment of Mn1 is    0.000 with standard error:  0.00000");
}
