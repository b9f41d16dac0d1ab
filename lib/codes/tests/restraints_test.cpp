// Restraint lines: sizing, reading of DFIX, AFIX and TFIX with their sigmas and symmetry codes, the
// messages of bad lines, growth beyond what sizing counted, and the operator texts of the listing
// against python3-cctbx's operators of P 1 21/c 1 for the same codes.
#include <gtest/gtest.h>

#include <sstream>

#include "code_fixture.hpp"

namespace {

using namespace codes_test;

// Restraints store atom numbers counted from 1 in this order: C1 is 1, C2 is 2, O1 is 3 and N10 is
// 4. N10 also serves the bad lines, where N1 must not match it as a prefix.
Atom_List_Type Molecule() {
    return Atoms({{"C1", {0.1f, 0.2f, 0.3f}}, {"C2", {0.2f, 0.2f, 0.3f}}, {"O1", {0.3f, 0.1f, 0.3f}},
                  {"N10", {0.3f, 0.3f, 0.3f}}, {"C123456789AB", {0.5f, 0.5f, 0.5f}}});
}

TEST(Restraints, Sizing) {
    // The DFIX lines hold 1 + 2 = 3 pairs; the lower-case keyword after blanks counts, and the
    // bare DFIX adds nothing. Capacities are compared with "at least" because a vector may reserve
    // more than asked.
    auto s = Store(1);
    Alloc_Restraints(s, Lines({"VARY XYZ", "  dfix 1.5 C1 C2", "DFIX 1.5 0.01 C1 C2 C1 O1", "AFIX 109 C1 C2 O1",
                               "TFIX 60 0.5 C1 C2 O1 N10", "DFIX"}));
    EXPECT_TRUE(s.Restraints.In_Use);
    EXPECT_GE(s.Restraints.Distances.capacity(), 3u);
    EXPECT_GE(s.Restraints.Angles.capacity(), 1u);
    const std::vector<File_Lines_Type> blocks{Lines({"VARY XYZ"}), Lines({"DFIX 1 C1 C2", "dfix 2 C1 O1", "TFIX 1 a b c d"}),
                                              Lines({})};
    // The arrays start at 9 so that a block without restraints must be set to 0, not just skipped.
    // No atom list is passed, so labels such as a b c d are counted unchecked.
    std::vector<int> d(3, 9), a(3, 9), t(3, 9);
    Alloc_Restraints_Blocks(s, blocks, d, a, t);
    EXPECT_EQ(d, (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(a, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(t, (std::vector<int>{0, 1, 0}));
}

TEST(Restraints, ReadingAndGrowth) {
    auto atoms = Molecule();
    auto s = Store(1);
    Alloc_Restraints(s, Lines({}));  // nothing counted: the lines are stored all the same
    // Without a second number the distance gets the sigma 0.02.
    Read_Dfix_Line(s, "1.54 C1 C2", atoms);
    // One line gives two restraints, one for each pair. Labels match in either case, and the given
    // sigma 0 is stored as 0.0001.
    Read_Dfix_Line(s, "1.54 0 c1 c2_2.556 C1 O1_3", atoms);
    // Small sigmas are raised here too: 0.0005 becomes 0.001 for the angle, and 0.01 becomes 0.02
    // for the torsion below.
    Read_Afix_Line(s, "109.5 0.0005 C1 C2 O1_4.555", atoms);
    Read_Tfix_Line(s, "60 0.01 C1 C2_2 O1 N10_3.665", atoms);
    EXPECT_FALSE(Code_Parser_Error.Err_Flag) << Code_Parser_Error.message();
    // A reference to the vector itself, not to an element, so it stays valid when the vector grows
    // and shows the new size at the end of the test.
    const auto& d = s.Restraints.Distances;
    ASSERT_EQ(d.size(), 3u);
    EXPECT_FLOAT_EQ(d[0].Dobs, 1.54f);
    EXPECT_FLOAT_EQ(d[0].Sigma, 0.02f);
    EXPECT_EQ(d[0].Atoms, (std::array<int, 2>{1, 2}));
    EXPECT_TRUE(d[0].Sym_Code.blank());
    EXPECT_FLOAT_EQ(d[1].Sigma, 0.0001f);
    EXPECT_EQ(d[1].Sym_Code.trimmed(), "_2.556");
    EXPECT_EQ(d[2].Atoms, (std::array<int, 2>{1, 3}));
    // The label is stored without its symmetry suffix, which goes to the code field.
    EXPECT_EQ(d[2].Labels[1].trimmed(), "O1");
    ASSERT_EQ(s.Restraints.Angles.size(), 1u);
    EXPECT_FLOAT_EQ(s.Restraints.Angles[0].Sigma, 0.001f);
    // Index 1 belongs to the third atom: the first atom must lie in the asymmetric unit, so the
    // codes begin with the second.
    EXPECT_EQ(s.Restraints.Angles[0].Sym_Codes[1].trimmed(), "_4.555");
    ASSERT_EQ(s.Restraints.Torsions.size(), 1u);
    EXPECT_FLOAT_EQ(s.Restraints.Torsions[0].Sigma, 0.02f);
    EXPECT_EQ(s.Restraints.Torsions[0].Atoms, (std::array<int, 4>{1, 2, 3, 4}));

    // A line of 40 pairs (no word limit) is stored whole.
    std::string many = "2.0";
    for (int i = 0; i < 40; ++i) many += " C1 O1_2";
    Read_Dfix_Line(s, many, atoms);
    // The 3 restraints from before plus 40 new ones.
    EXPECT_EQ(d.size(), 43u);
}

TEST(Restraints, BadLines) {
    struct Case {
        int kind;
        const char* text;
        const char* message;
    } cases[] = {
        {1, "C1 C2", "Error in DFIX line: C1 C2"},
        {1, "1.5 0.02", "Illegal DFIX command  1.5 0.02"},
        {1, "1.5 C1_2 C2", " The first atom in DFIX command must belong to the asymmetric unit: 1.5 C1_2 C2"},
        {1, "1.5 C1 C9", "  Some atom names in1.5 C1 C9 not found in the asymmetric unit"},
        {1, "1.5 C1 C2_2.55", " Wrong symmetry code: C2_2.55"},
        {1, "1.5 C1 C2_0", " Wrong symmetry code: C2_0"},
        {1, "1.5 C1 C2_12.55612", " Wrong symmetry code: C2_12.55612"},
        {1, "1.5 C1 C2_x", " Wrong symmetry code: C2_x"},
        {2, "x C1 C2 O1", "Error in AFIX line: x C1 C2 O1"},
        {2, "109 C1 C2 O1 N10", "  Some atom names in 109 C1 C2 O1 N10 not found in the asymmetric unit"},
        {2, "109 C1_1 C2 O1", " The first atom in AFIX command must belong to the asymmetric unit: 109 C1_1 C2 O1"},
        {3, "60", "Illegal TFIX command  60"},
        {3, "60 C1 C2 O1 N10_2 C2_1 C1 O1 N10", " The first atom in TFIX must belong to the asymmetric unit: 60 C1 C2 O1 N10_2 C2_1 C1 O1 N10"},
        {3, "60 C1 C2 O1 N1", "  Some atom names in60 C1 C2 O1 N1 not found in the asymmetric unit"},
    };
    auto atoms = Molecule();
    for (const auto& c : cases) {
        // A fresh store for each case, so that the emptiness test below speaks of this line alone.
        auto s = Store(1);
        Alloc_Restraints(s, Lines({}));
        // The error state is shared by all readers and would otherwise carry the previous case's
        // message into this one.
        Reset_Code_Parser_Error();
        (c.kind == 1 ? Read_Dfix_Line : c.kind == 2 ? Read_Afix_Line : Read_Tfix_Line)(s, c.text, atoms);
        EXPECT_EQ(Code_Parser_Error.message(), c.message) << c.text;
        // A bad line stores nothing at all, even when it begins well: in the TFIX case with eight
        // atoms the first four are valid, yet they are not kept either.
        EXPECT_TRUE(s.Restraints.Distances.empty() && s.Restraints.Angles.empty() && s.Restraints.Torsions.empty())
            << c.text;
    }
    // A label made of digits stands for the sigma.
    auto digits = Atoms({{"12", {0, 0, 0}}, {"C1", {0, 0, 0}}});
    auto s = Store(1);
    Alloc_Restraints(s, Lines({}));
    Reset_Code_Parser_Error();
    // 12 is taken as the sigma, which leaves C1 without a partner. The message therefore speaks of
    // names not found although both labels exist.
    Read_Dfix_Line(s, "1.5 12 C1", digits);
    EXPECT_EQ(Code_Parser_Error.message(), "  Some atom names in1.5 12 C1 not found in the asymmetric unit");
}

TEST(Restraints, OperatorTextsAgreeWithCctbx) {
    // python3-cctbx, sgtbx.space_group("-P 2ybc"): operator 2 with (0,0,1) is -x,y+1/2,-z+3/2; 3 with
    // (1,1,0) is -x+1,-y+1,-z; 4 is x,-y-1/2,z-1/2 (the same as x,-y+1/2,z+1/2 up to a lattice vector);
    // 2 with (-1,0,-1) is -x-1,y+1/2,-z-1/2.
    const SpaceGroup_Type& g = Hall("-P 2ybc");
    auto atoms = Molecule();
    auto s = Store(1);
    Alloc_Restraints(s, Lines({}));
    // The three digits after the point are lattice shifts plus 5: 556 means (0,0,1), so -z+1/2
    // becomes -z+3/2. Without digits there is no shift.
    for (const char* code : {"_2.556", "_3.665", "_4", "_2.454", "_7"})
        Read_Dfix_Line(s, std::string("1.5 C1 O1") + code, atoms);
    // All five are stored, _7 included: the reader is not given the space group, so only the
    // listing can find that the operator does not exist.
    ASSERT_EQ(s.Restraints.Distances.size(), 5u);
    std::ostringstream out;
    Write_Refinable_Table(s, atoms, g, out);
    const std::string text = out.str();
    // Each text ends with the line break, so an operator followed by anything more on its line
    // would not match.
    for (const char* op : {"O1: -x,y+1/2,-z+3/2\n", "O1: -x+1,-y+1,-z\n", "O1: -x-1,y+1/2,-z-1/2\n",
                           "O1: _7\n"}) // an operator the group does not have is written as the code
        EXPECT_NE(text.find(op), std::string::npos) << op << '\n' << text;
    EXPECT_TRUE(text.find("O1: x,-y+1/2,z+1/2\n") != std::string::npos || text.find("O1: x,-y-1/2,z-1/2\n") != std::string::npos)
        << text;
}

} // namespace
