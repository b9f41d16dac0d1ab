// Rotation kinds, crystal systems, symbol tables, and point groups and Laue classes of the reduced
// operator sets of every tabulated setting (cctbx), in any order and with either inversion partner.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "data_rows.hpp"
#include "symmetry/operator_texts.hpp"
#include "symmetry/point_groups.hpp"
#include "symmetry/reference_tables.hpp"

using namespace TSML_Symmetry;

namespace {

Rot3 rot(std::string_view s) {
    Rot3 r{};
    Xyz_to_Op(s, 1, r, nullptr, false);
    return r;
}
// The translation is kept here because the round trip through Op_to_Xyz at the end has to
// reproduce it.
Sym_Oper_Type oper(std::string_view s) {
    Sym_Oper_Type o;
    Xyz_to_Op(s, 1, o.Rotation, o.Translation);
    return o;
}
std::vector<Rot3> rots(std::initializer_list<const char*> texts) {
    std::vector<Rot3> v;
    for (const char* t : texts) v.push_back(rot(t));
    return v;
}
// The argument is a copy, so the caller's matrix is unchanged. Negating all nine entries
// multiplies the rotation by the inversion; in three dimensions this also flips the sign of the
// determinant.
Rot3 neg(Rot3 r) {
    for (auto& row : r)
        for (int& e : row) e = -e;
    return r;
}

// One row of the data file. The operators are the reduced set: when the centric code is not 1, the
// inversion partners are implied and not listed, so the code must travel with the list.
struct Setting {
    std::string hall, hm;
    int centric = 1;
    std::vector<Sym_Oper_Type> ops;
    std::string pg, laue;
};

std::vector<Setting> load_settings() {
    std::vector<Setting> out;
    for (const std::vector<std::string>& f :
         tessera_test::Table_Rows(TESSERA_TEST_DATA "/core_point_groups_cctbx.txt", '|')) {
        std::string item;
        // The initialiser follows the declaration order of the members, with an empty list in the
        // place of the operators, which come from the fourth column below. A row that is too short
        // makes at() throw.
        Setting s{f.at(0), f.at(1), std::stoi(f.at(2)), {}, f.at(4), f.at(5)};
        std::stringstream os(f.at(3));
        while (std::getline(os, item, ';')) s.ops.push_back(oper(item));
        out.push_back(std::move(s));
    }
    return out;
}

struct Symbols {
    std::string laue, pg;
};
// Takes the blank padding off the five-character results, so that an undetermined group shows up
// as two empty strings.
Symbols classify(const std::vector<Sym_Oper_Type>& ops, int centric, bool hexagonal) {
    Tessera::FixedText<5> l, p;
    Point_Group_From_Ops(ops, centric, hexagonal, l, p);
    return {l.trimmed(), p.trimmed()};
}

} // namespace

TEST(RotationKind, TraceAndDeterminantTable) {
    struct Case {
        const char* text;
        int kind;
    };
    // Determinant and trace decide the kind. For determinant 1, traces 3, 2, 1, 0 and -1 mean 1,
    // 6, 4, 3 and 2; for determinant -1 both trace and kind change sign, so x,y,-z with trace 1 is
    // -2. Other determinants give 0. The shear x+y,y,z has trace 3 and therefore counts as 1,
    // although it is not the identity.
    const Case cases[] = {{"x,y,z", 1},      {"-x,-y,-z", -1},   {"x,y,-z", -2},  {"-y,x-y,z", 3},
                          {"x-y,x,z", 6},    {"-y,x,z", 4},      {"-x,-y,z", 2},  {"y,-x,-z", -4},
                          {"y,-x+y,-z", -3}, {"-x+y,-x,-z", -6}, {"2x,2y,2z", 0}, {"x,x,z", 0},
                          {"-x,y,z", -2},    {"x+y,y,z", 1},     {"-y,-x,-z", 2}, {"z,x,y", 3}};
    for (const Case& c : cases) EXPECT_EQ(Rotation_Kind(rot(c.text)), c.kind) << c.text;
    // The trace would be 4000000000, beyond a 32-bit int, and the zero last row makes the
    // determinant 0. The answer must still be 0.
    Rot3 huge{};
    huge[0][0] = 2000000000;
    huge[1][1] = 2000000000;
    EXPECT_EQ(Rotation_Kind(huge), 0);
}

TEST(CrystalSystem, OfRotationSets) {
    struct Case {
        std::vector<Rot3> r;
        int code;
        char letter;
    };
    // The lists hold proper rotations without inversion partners. Codes run from 1 for triclinic
    // to 7 for cubic, and trigonal and hexagonal share the letter h, so the code is needed to tell
    // them apart. An empty list counts as triclinic.
    const std::vector<Case> cases{
        {rots({"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "z,x,y", "z,-x,-y", "-z,-x,y", "-z,x,-y", "y,z,x",
               "-y,z,-x", "y,-z,-x", "-y,-z,x"}),
         7, 'c'},
        {rots({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-x,-y,z", "y,-x+y,z", "x-y,x,z", "y,x,-z", "x-y,-y,-z",
               "-x,-x+y,-z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}),
         6, 'h'},
        {rots({"x,y,z", "-y,x-y,z", "-x+y,-x,z"}), 5, 'h'},
        {rots({"x,y,z", "-x,-y,z", "-y,x,z", "y,-x,z", "-x,y,-z", "x,-y,-z", "y,x,-z", "-y,-x,-z"}), 4, 't'},
        {rots({"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z"}), 3, 'o'},
        {rots({"x,y,z", "-x,y,-z"}), 2, 'm'},
        {rots({"x,y,z"}), 1, 'a'},
        {rots({"x,y,z", "-x,-y,-z", "-x,y,-z", "x,-y,z"}), 1, 'a'}, // a full centric list doubles the counts
        {{}, 1, 'a'},
    };
    for (const Case& c : cases) {
        int code = -9;
        char letter = '?';
        // The error state is shared by all tests in the program, so a flag left by an earlier one
        // would spoil the check below.
        Reset_Symmetry_Error();
        Crystal_System_Of_Rotations(int(c.r.size()), c.r, code, letter);
        EXPECT_FALSE(Err_Symmetry.Err_Flag);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(letter, c.letter);
    }
    // A diagonal of 3, 1, 1 has trace 5 and determinant 3, which fits no crystallographic
    // rotation. On failure the code and the letter keep the values they had before the call.
    Rot3 trace5 = Identity_Rotation;
    trace5[0][0] = 3;
    int code = -9;
    char letter = '?';
    Crystal_System_Of_Rotations(2, std::vector<Rot3>{Identity_Rotation, trace5}, code, letter);
    EXPECT_EQ(Err_Symmetry.message(), " Axes rotation wrong");
    EXPECT_EQ(code, -9);
    EXPECT_EQ(letter, '?');
}

TEST(CrystalSystem, OfTextsStopsAtTheFirstBadText) {
    int code = 0;
    char letter = ' ';
    const std::vector<std::string> t{"x,y,z", "-y,x-y,z", "-x+y,-x,z"};
    Crystal_System_Of_Texts(3, t, code, letter);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(letter, 'h');
    // The second text has two fields instead of three. The call reports it and leaves the code at
    // -9, so no system is derived from the part that could be read.
    const std::vector<std::string> bad{"x,y,z", "-x,-y", "-x,y,-z"};
    code = -9;
    Crystal_System_Of_Texts(3, bad, code, letter);
    EXPECT_EQ(Err_Symmetry.message(), " Blank operator field");
    EXPECT_EQ(code, -9);
}

TEST(PointGroupTables, SymbolsAndNumbers) {
    EXPECT_EQ(Laue_Class_Table.size(), 16u);
    EXPECT_EQ(Point_Group_Table.size(), 41u);
    EXPECT_STREQ(Laue_Class_Table[8], "-3m1");
    EXPECT_STREQ(Laue_Class_Table[14], "m3");
    EXPECT_STREQ(Laue_Class_Table[15], "m3m");
    EXPECT_STREQ(Point_Group_Table[7], "m2m");
    EXPECT_STREQ(Point_Group_Table[16], "-4m2");
    EXPECT_STREQ(Point_Group_Table[40], "m3m");
    // Numbers count from 1 while the arrays count from 0. The last Laue rows, m3 and m3m, are
    // alternative spellings: they sit at 15 and 16 but are looked up as 13 and 14. Among the point
    // groups, 40 and 41 likewise become 36 and 39.
    EXPECT_EQ(Laue_Number_From_Symbol("m3m"), 14);
    EXPECT_EQ(Point_Group_Number_From_Symbol("m3m"), 39);
    EXPECT_EQ(Laue_Number_From_Symbol(" 4/mmm"), 5);
    EXPECT_EQ(Point_Group_Number_From_Symbol(" 4/mmm"), 18);
    // Five characters are compared after leading blanks are dropped, so the tail XYZ has no
    // effect. Case does matter, and a shortened symbol such as -3m does not match -3m1.
    EXPECT_EQ(Laue_Number_From_Symbol("4/mmmXYZ"), 5);
    EXPECT_EQ(Laue_Number_From_Symbol("6/MMM"), 0);
    EXPECT_EQ(Laue_Number_From_Symbol("-3m"), 0);
    EXPECT_EQ(Laue_Number_From_Symbol("-3m1"), 9);
    EXPECT_EQ(Point_Group_Number_From_Symbol("m3"), 36);
    EXPECT_EQ(Point_Group_Number_From_Symbol("-4m2"), 17);
    EXPECT_EQ(Point_Group_Number_From_Symbol("m2m"), 8);
    // The string's own length sets the width of the answer: five characters come back as m3m with
    // two blanks, while an empty string receives just the symbol. A number out of range leaves the
    // text as it was.
    std::string s = "keep ";
    Laue_Symbol_From_Number(0, s);
    EXPECT_EQ(Err_Symmetry.message(), " Laue Number Incorrect");
    Laue_Symbol_From_Number(17, s);
    EXPECT_EQ(s, "keep ");
    Laue_Symbol_From_Number(16, s);
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(s, "m3m  ");
    Point_Group_Symbol_From_Number(42, s);
    EXPECT_EQ(Err_Symmetry.message(), " Point Group Number Incorrect");
    std::string t;
    Point_Group_Symbol_From_Number(41, t);
    EXPECT_EQ(t, "m3m");
    for (int k = 1; k <= 16; ++k) {
        // Emptying t inside the call makes the symbol arrive without padding, whatever the
        // previous round left in it.
        Laue_Symbol_From_Number(k, t = "");
        const int back = Laue_Number_From_Symbol(t);
        EXPECT_EQ(back, k == 15 ? 13 : k == 16 ? 14 : k) << t;
    }
    for (int k = 1; k <= 41; ++k) {
        Point_Group_Symbol_From_Number(k, t = "");
        EXPECT_EQ(Point_Group_Number_From_Symbol(t), k == 40 ? 36 : k == 41 ? 39 : k) << t;
    }
}

TEST(PointGroupFromOps, EveryTabulatedSettingInAnyOrderAndWithEitherPartner) {
    const std::vector<Setting> settings = load_settings();
    ASSERT_EQ(settings.size(), 530u);
    for (const Setting& s : settings) {
        std::vector<Rot3> r;
        for (const auto& o : s.ops) r.push_back(o.Rotation);
        // The axes are judged once from the listed rotations, and the same flag serves the
        // reversed and negated lists too, so those runs vary nothing but the operators.
        const bool hexagonal = Has_Hexagonal_Columns(int(r.size()), r);
        const Symbols a = classify(s.ops, s.centric, hexagonal);
        EXPECT_EQ(a.pg, s.pg) << s.hall << " / " << s.hm;
        EXPECT_EQ(a.laue, s.laue) << s.hall << " / " << s.hm;
        // Reversal puts the identity last, which shows that the result does not rest on the
        // identity coming first or on which axis is met first.
        std::vector<Sym_Oper_Type> reversed(s.ops.rbegin(), s.ops.rend());
        const Symbols b = classify(reversed, s.centric, hexagonal);
        EXPECT_EQ(b.pg, s.pg) << "reversed " << s.hall;
        EXPECT_EQ(b.laue, s.laue) << "reversed " << s.hall;
        // In a centric group R and -R are both present, so the reduced set may list either of
        // them. Without the inversion, negating operators would give a different set, so such
        // groups are left out.
        if (s.centric != 1) {
            std::vector<Sym_Oper_Type> partners = s.ops;
            // Starts at 1 so that the identity stays in the list as it is.
            for (std::size_t k = 1; k < partners.size(); ++k)
                partners[k].Rotation = neg(partners[k].Rotation);
            const Symbols c = classify(partners, s.centric, hexagonal);
            EXPECT_EQ(c.pg, s.pg) << "partners " << s.hall;
            EXPECT_EQ(c.laue, s.laue) << "partners " << s.hall;
        }
        int code = 0;
        char letter = ' ';
        Crystal_System_Of_Rotations(int(r.size()), r, code, letter);
        // Zero would mean that the symbol expected by the data file is missing from the library's
        // Laue table.
        const int number_code = Laue_Number_From_Symbol(s.laue);
        EXPECT_GT(number_code, 0) << s.laue;
    }
}

TEST(PointGroupFromOps, RecordFormAndFailures) {
    SpaceGroup_Type g;
    Tessera::FixedText<5> l = "xxxxx", p = "xxxxx";
    // An empty record raises the error and also blanks both texts, so the x characters put there
    // beforehand must be gone.
    Point_Group_From_Ops(g, l, p);
    EXPECT_EQ(Err_Symmetry.message(), " No symmetry operators are given");
    EXPECT_TRUE(l.blank() && p.blank());

    const char* o432[] = {"x,y,z",    "-x,-y,z",  "-x,y,-z", "x,-y,-z", "z,x,y",   "z,-x,-y",
                          "-z,-x,y",  "-z,x,-y",  "y,z,x",   "-y,z,-x", "y,-z,-x", "-y,-z,x",
                          "y,x,-z",   "-y,-x,-z", "y,-x,z",  "-y,x,z",  "x,z,-y",  "-x,z,y",
                          "-x,-z,-y", "x,-z,y",   "z,y,-x",  "z,-y,x",  "-z,y,x",  "-z,-y,-x"};
    for (const char* t : o432) g.Ops.push_back(oper(t));
    g.Reduced_Op_Count = 24;
    // The list holds just the 24 proper rotations of 432. Code 2 supplies the inversion and turns
    // the result into m-3m; code 1 leaves the same list as 432.
    g.Centric_Code = 2;
    Point_Group_From_Ops(g, l, p);
    EXPECT_EQ(p.trimmed(), "m-3m");
    EXPECT_EQ(l.trimmed(), "m-3m");
    g.Centric_Code = 1;
    Point_Group_From_Ops(g, l, p);
    EXPECT_EQ(p.trimmed(), "432");
    // Only the first Reduced_Op_Count operators count.
    g.Reduced_Op_Count = 1;
    // All 24 operators are still in the record, so a count taken from the vector's size would give
    // 432 here and not 1.
    Point_Group_From_Ops(g, l, p);
    EXPECT_EQ(p.trimmed(), "1");

    // No crystallographic point group has five operators. Such a list gives blank symbols without
    // raising the error, unlike the matrix below, whose determinant of 2 makes its kind
    // undetermined.
    const std::vector<Sym_Oper_Type> five(5, oper("x,y,z"));
    const Symbols e = classify(five, 1, false);
    EXPECT_TRUE(e.pg.empty() && e.laue.empty());
    EXPECT_FALSE(Err_Symmetry.Err_Flag);

    std::vector<Sym_Oper_Type> bad{oper("x,y,z"), {{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}}};
    classify(bad, 1, false);
    EXPECT_EQ(Err_Symmetry.message(), " Rotation Not Determined");
}

TEST(PointGroupFromOps, TrigonalOnHexagonalAxes) {
    // The first two-fold does not decide: 321 and 312 are told apart by every two-fold of the list.
    const std::vector<Sym_Oper_Type> p312{oper("x,y,z"),    oper("-y,x-y,z"),  oper("-x+y,-x,z"),
                                          oper("-y,-x,-z"), oper("-x+y,y,-z"), oper("x,x-y,-z")};
    // The twofold -y,-x,-z leaves (1,-1,0) in place, while y,x,-z in the other list leaves (1,1,0)
    // in place. That difference in direction separates 312 from 321, and with it -31m from -3m1.
    Symbols a = classify(p312, 1, true);
    EXPECT_EQ(a.pg, "312");
    EXPECT_EQ(a.laue, "-31m");
    const std::vector<Sym_Oper_Type> p321{oper("x,y,z"),  oper("-y,x-y,z"),  oper("-x+y,-x,z"),
                                          oper("y,x,-z"), oper("x-y,-y,-z"), oper("-x,-x+y,-z")};
    a = classify(p321, 1, true);
    // On hexagonal axes 321 is reported under the short symbol 32, while 312 keeps its full form.
    EXPECT_EQ(a.pg, "32");
    EXPECT_EQ(a.laue, "-3m1");
    // Centric with the two-folds (not the mirrors) in the reduced set.
    a = classify(p321, 2, true);
    EXPECT_EQ(a.pg, "-3m");
    EXPECT_EQ(a.laue, "-3m1");
    a = classify(p312, 2, true);
    EXPECT_EQ(a.pg, "-31m");
    // Rhombohedral axes.
    const std::vector<Sym_Oper_Type> r3{oper("x,y,z"), oper("z,x,y"), oper("y,z,x")};
    // The flag for hexagonal axes is false here, so the Laue class comes back as -3 R, the name
    // for rhombohedral axes.
    a = classify(r3, 2, false);
    EXPECT_EQ(a.pg, "-3");
    EXPECT_EQ(a.laue, "-3 R");
}

TEST(OperatorTexts, WriteTheTextsCctbxWrites) {
    // The fixture's operator texts are cctbx's as_xyz(); reading and writing them gives them back.
    std::ifstream in(TESSERA_TEST_DATA "/core_point_groups_cctbx.txt");
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string item;
        while (std::getline(ss, item, '|')) f.push_back(item);
        std::stringstream os(f.at(3));
        while (std::getline(os, item, ';')) {
            const Sym_Oper_Type o = oper(item);
            // The comparison is by characters, so signs, the order of terms and the form of the
            // translation must all match, not just the operator's value.
            EXPECT_EQ(Op_to_Xyz(o.Rotation, o.Translation), item) << f[0];
            ++checked;
        }
    }
    // A lower bound is enough to show that the file was opened and its operators were really read;
    // an unreadable file would otherwise pass with nothing checked.
    EXPECT_GT(checked, 3000);
}
