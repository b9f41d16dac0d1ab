// Change to a non-conventional setting: operator sets against cctbx (sgtbx change_of_basis_op, Debian
// python3-cctbx; the new basis "a-b,a+b,c" and the origin shifts "x,y-1/4,z-1/4", "x-1/8,y,z"), texts,
// centres and refusals.
#include <gtest/gtest.h>

#include <set>

#include "symmetry/construction.hpp"
#include "symmetry/nonconventional_setting.hpp"
#include "symmetry/spacegroup_storage.hpp"

namespace {

using namespace TSML_Symmetry;

constexpr Mat3f Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// EXPECT reports a failed build but does not stop, so the caller still receives the record.
SpaceGroup_Type build(std::string_view s) {
    SpaceGroup_Type g;
    Set_SpaceGroup(s, g);
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << s << Err_Symmetry.message();
    return g;
}

// The operators as a set, so that their order does not matter in a comparison. A set also hides
// repeats, which is why the multiplicity is checked separately.
std::set<std::string> texts(const NonConv_SpaceGroup_Type& g) {
    std::set<std::string> s;
    for (const auto& t : g.Op_Texts) s.insert(t.trimmed());
    return s;
}

// With no change of axes or origin the operators must come back in the same order, not merely as
// the same set, while the symbols and the setting text are written anew.
TEST(NonConvSetting, IdentityKeepsTheGroup) {
    const SpaceGroup_Type g = build("P 1 21/c 1");
    NonConv_SpaceGroup_Type n;
    Setting_Change_NonConv(Identity, {0, 0, 0}, g, n);
    ASSERT_FALSE(Err_Symmetry.Err_Flag);
    // Fatal, because the loop below indexes four operator texts.
    ASSERT_EQ(n.Multiplicity, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(n.Op_Texts[std::size_t(i)], g.Op_Texts[std::size_t(i)].view());
    EXPECT_EQ(n.HM_Symbol.trimmed(), "P121/c1");
    EXPECT_EQ(n.Hall_Symbol.trimmed(), "From:" + g.Hall_Symbol.trimmed());
    EXPECT_EQ(n.Setting_Type.trimmed(), "a'=a, b'=b, c'=c  -> Origin: (0,0,0) det:   1.00");
    // 2 goes with a centre at the origin; the shifted cases further down expect 0 for a centre
    // elsewhere.
    EXPECT_EQ(n.Centric_Code, 2);
    EXPECT_EQ(n.Centre_Text.trimmed(), "Centric, -1 at (0,0,0)");
    EXPECT_EQ(n.Gen_Hall_Symbol.trimmed(), "-P 2(0,1/2,0)");
    EXPECT_EQ(n.Number, 14);
    // Integral rotations copy back into a conventional record with the same operators.
    SpaceGroup_Type back;
    Copy_SpaceGroup(n, back);
    ASSERT_FALSE(Err_Symmetry.Err_Flag);
    EXPECT_TRUE(Equal_SpaceGroups(back, g));
}

// The rows (1,-1,0) and (1,1,0) have determinant 2, so the cell doubles and 4 operators become 8.
// The old axis a is now half of a'+b', which gives "x+1/2,y+1/2,z". An origin shift o adds (R-1)o
// to a translation: for the inversion and o = (0,1/4,1/4) that is (0,-1/2,-1/2), folded into the
// cell as "-x,-y+1/2,-z+1/2".
TEST(NonConvSetting, LargerCellAndShiftedOriginAgreeWithCctbx) {
    struct Case {
        const char* group;
        Mat3f m;
        Vec3f origin;
        int lattice;
        int centric;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"P 1 21/c 1", {{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, 2, 2,
         {"-x+1/2,-y+1/2,-z", "-x,-y,-z", "-y+1/4,-x+3/4,-z+1/2", "-y+3/4,-x+1/4,-z+1/2", "x+1/2,y+1/2,z", "x,y,z",
          "y+1/4,x+3/4,z+1/2", "y+3/4,x+1/4,z+1/2"}},
        {"P 1 21/c 1", Identity, {0, 0.25f, 0.25f}, 1, 0, {"-x,-y+1/2,-z+1/2", "-x,y+1/2,-z", "x,-y,z+1/2", "x,y,z"}},
        {"C 1 2/c 1", Identity, {0.125f, 0, 0}, 2, 0,
         {"-x+1/4,-y+1/2,-z", "-x+1/4,y+1/2,-z+1/2", "-x+3/4,-y,-z", "-x+3/4,y,-z+1/2", "x+1/2,-y+1/2,z+1/2",
          "x+1/2,y+1/2,z", "x,-y,z+1/2", "x,y,z"}},
    };
    for (const Case& c : cases) {
        const SpaceGroup_Type g = build(c.group);
        NonConv_SpaceGroup_Type n;
        Setting_Change_NonConv(c.m, c.origin, g, n);
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << c.group << Err_Symmetry.message();
        EXPECT_EQ(texts(n), c.expected) << c.group;
        // Catches a repeated operator, which the set comparison above would not show.
        EXPECT_EQ(n.Multiplicity, static_cast<int>(c.expected.size()));
        EXPECT_EQ(n.Lattice_Count, c.lattice);
        EXPECT_EQ(n.Centric_Code, c.centric) << c.group;
    }
    // The C cell of the doubled P 21/c, and its operators written by columns with "it".
    const SpaceGroup_Type g = build("P 1 21/c 1");
    NonConv_SpaceGroup_Type rows, cols;
    Setting_Change_NonConv({{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, g, rows);
    // The matrix is the transpose of the one above; with "it" its columns are the new axes, so
    // both calls describe the same cell.
    Setting_Change_NonConv({{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, g, cols, "it");
    EXPECT_EQ(rows.Lattice_Letter.view(), "C");
    EXPECT_EQ(rows.Lattice_Symbol.view(), "mC");
    EXPECT_EQ(rows.Bravais_Text.trimmed(), Bravais_Texts[3]);
    EXPECT_EQ(rows.HM_Symbol.trimmed(), "From:P 1 21/c 1");
    EXPECT_EQ(texts(rows), texts(cols));
    // The centre off the new origin goes into the generator list.
    NonConv_SpaceGroup_Type shifted;
    Setting_Change_NonConv(Identity, {0, 0.25f, 0.25f}, g, shifted);
    // The centre lies at half the translation of its inversion: (0,1/2,1/2) gives (0,1/4,1/4).
    EXPECT_EQ(shifted.Centre_Text.trimmed(), "Centric, -1 at (0,1/4,1/4)");
    EXPECT_NE(shifted.Gen_Hall_Symbol.trimmed().find("-1(0,1/4,1/4)"), std::string::npos)
        << shifted.Gen_Hall_Symbol.trimmed();
}

TEST(NonConvSetting, Refusals) {
    const SpaceGroup_Type g = build("P 1 21/c 1");
    NonConv_SpaceGroup_Type n;
    // The record is filled beforehand to show that a refusal resets it instead of leaving old
    // contents.
    n.Number = 5;
    n.Ops.resize(3);
    // Two equal rows make the determinant 0, so the matrix has no inverse.
    Setting_Change_NonConv({{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, {0, 0, 0}, g, n);
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(Err_Symmetry.message(), "Inversion Matrix Failed on: Setting_Change_NonConv");
    EXPECT_EQ(n.Number, 0);
    // The reset record counts one lattice point, not zero.
    EXPECT_EQ(n.Lattice_Count, 1);
    EXPECT_TRUE(n.Ops.empty());
    // A cell 1000 times larger holds more lattice points than a record can.
    Setting_Change_NonConv({{{10, 0, 0}, {0, 10, 0}, {0, 0, 10}}}, {0, 0, 0}, g, n);
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    // The flag was already set by the first refusal; the new message shows that this call failed
    // for its own reason.
    EXPECT_EQ(Err_Symmetry.message(), " Too many lattice centring vectors (more than 191)");
    EXPECT_TRUE(n.Ops.empty());
}

} // namespace
