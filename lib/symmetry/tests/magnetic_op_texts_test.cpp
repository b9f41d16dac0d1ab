// Magnetic operator texts and Seitz symbols of data-base operators.
#include "symmetry/magnetic_op_texts.hpp"

#include <gtest/gtest.h>

#include "symmetry/spacegroup.hpp"

using namespace TSML_Symmetry;

namespace {
Rot3 rows(std::array<int, 3> a, std::array<int, 3> b, std::array<int, 3> c) { return Rot3{a, b, c}; }
}

TEST(MagneticOpTexts, PositionMomentAndTimeInversion) {
    const Rot3 id = Identity_Rotation, inv = Inversion_Rotation;
    int ti = 0;
    EXPECT_EQ(Magnetic_Op_Texts(id, id, {0, 0, 0}, false, &ti), "(x,y,z;u,v,w)");
    EXPECT_EQ(ti, 1);
    EXPECT_EQ(Magnetic_Op_Texts(id, id, {0, 0, 0}, true), "x,y,z mx,my,mz +1");
    // an improper rotation keeps time inversion +1 only with M = det(R) R = -R: the inversion leaves
    // an axial moment unchanged
    EXPECT_EQ(Magnetic_Op_Texts(inv, id, {0, 0, 0}, false, &ti), "(-x,-y,-z;u,v,w)");
    EXPECT_EQ(ti, 1);
    EXPECT_EQ(Magnetic_Op_Texts(inv, inv, {0, 0, 0}, true, &ti), "-x,-y,-z -mx,-my,-mz -1");
    EXPECT_EQ(ti, -1);
    const Rot3 two_y = rows({-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    EXPECT_EQ(Magnetic_Op_Texts(two_y, rows({1, 0, 0}, {0, -1, 0}, {0, 0, 1}), {0, 0.5f, 0}, true, &ti),
              "-x,y+1/2,-z mx,-my,mz -1");
    EXPECT_EQ(ti, -1);
    EXPECT_EQ(Magnetic_Op_Texts(rows({1, 0, 0}, {0, 1, 0}, {0, 0, -1}), two_y, {0, 0.5f, 0}), "(x,y+1/2,-z;-u,v,-w)");
    // empty components are written 0: first, last and an inner one
    EXPECT_EQ(Magnetic_Op_Texts(id, Rot3{}, {0, 0, 0}), "(x,y,z;0,0,0)");
    EXPECT_EQ(Magnetic_Op_Texts(id, rows({0, 0, 0}, {0, 1, 0}, {0, 0, 0}), {0, 0, 0}, true), "x,y,z 0,my,0 -1");

    std::string text(10, '#');
    Magnetic_Op_Texts(id, id, {0, 0, 0}, text, true);
    EXPECT_EQ(text, "x,y,z mx,m");
}

TEST(MagneticOpTexts, SeitzSymbols) {
    EXPECT_EQ(Seitz_Symbol_Db_Op(1, 1, {0, 0, 0}, false), "(1|0,0,0)");
    EXPECT_EQ(Seitz_Symbol_Db_Op(25, -1, {0.5f, 0.5f, 0.5f}, false), "(-1|1/2,1/2,1/2)'");
    EXPECT_EQ(Seitz_Symbol_Db_Op(4, -1, {0, 0, 0.5f}, false), "(2z|0,0,1/2)'");
    EXPECT_EQ(Seitz_Symbol_Db_Op(2, 1, {-0.25f, 0, 0}, true), "(6z|-1/4,0,0)");
    EXPECT_EQ(Seitz_Symbol_Db_Op(48, 1, {0, 0, 0}, false), "(-4y|0,0,0)");
    EXPECT_EQ(Seitz_Symbol_Db_Op(24, 1, {0, 0, 0}, true), "(m3|0,0,0)");
    // outside the list in force: nothing
    EXPECT_EQ(Seitz_Symbol_Db_Op(25, 1, {0, 0, 0}, true), "");
    EXPECT_EQ(Seitz_Symbol_Db_Op(0, 1, {0, 0, 0}, false), "");
    EXPECT_EQ(Seitz_Symbol_Db_Op(49, 1, {0, 0, 0}, false), "");

    // the flagless form follows the group built last
    const bool saved = Work_State.Work_Hexagonal;
    Work_State.Work_Hexagonal = true;
    EXPECT_EQ(Seitz_Symbol_Db_Op(5, 1, {0, 0, 1.0f / 3}), "(3z-1|0,0,1/3)");
    Work_State.Work_Hexagonal = false;
    EXPECT_EQ(Seitz_Symbol_Db_Op(5, 1, {0, 0, 1.0f / 3}), "(3xyz-1|0,0,1/3)");
    Work_State.Work_Hexagonal = saved;

    std::string text(6, '#');
    Seitz_Symbol_Db_Op(4, -1, {0, 0, 0.5f}, text, false);
    EXPECT_EQ(text, "(2z|0,");
    Seitz_Symbol_Db_Op(99, -1, {0, 0, 0.5f}, text, false);
    EXPECT_EQ(text, "      ");
}

TEST(MagneticOpTexts, LabelTables) {
    EXPECT_EQ(Seitz_Labels_Hexagonal.size(), 24u);
    EXPECT_EQ(Seitz_Labels_Cubic.size(), 48u);
    EXPECT_STREQ(Seitz_Labels_Hexagonal[1], "6z");
    EXPECT_STREQ(Seitz_Labels_Hexagonal[4], "3z-1");
    EXPECT_STREQ(Seitz_Labels_Cubic[13], "4z");
    EXPECT_STREQ(Seitz_Labels_Cubic[47], "-4y");
    // the improper half is the proper half with the inversion: "-1" and m or - in front
    for (std::size_t i = 0; i < 24; ++i) {
        const std::string p = Seitz_Labels_Cubic[i], q = Seitz_Labels_Cubic[i + 24];
        const std::string expected = p[0] == '2' ? "m" + p.substr(1) : "-" + p;
        EXPECT_EQ(q, expected) << i;
    }
}
