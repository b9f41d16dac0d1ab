// Reciprocal asymmetric units: membership by class, moving into the unit, the description record.
#include <gtest/gtest.h>

#include <sstream>

#include "hkl_fixture.hpp"
#include "reflections/reciprocal_asu.hpp"

using namespace TSML_Hkl_Tools;

namespace {
// Refl_In_Asu's answer for an index outside the unit. (0,0,0) itself gives the same answer, so the
// two cannot be told apart by the result.
constexpr Hkl3 Zero{0, 0, 0};
// Replaces only the setting text. The monoclinic cases need it, because the unit depends on the
// unique axis named by a letter in that text.
SpaceGroup_Type with_setting(const char* symbol, const char* setting) {
    SpaceGroup_Type g = hkl_test::group(symbol);
    g.Setting_Choice = setting;
    return g;
}
} // namespace

TEST(Refl_In_Asu, Cases) {
    // want is not simply h or Zero: where the opposite of h is the member, that opposite is
    // returned, as (1,-2,-3) in P 1 gives (-1,2,3).
    struct Case {
        SpaceGroup_Type g;
        Hkl3 h, want;
    };
    SpaceGroup_Type by_text = hkl_test::group("P -3 1 m");
    // Without a space group number the class has to come from the record's text. The three by_text
    // groups check that this route picks the same units.
    by_text.Number = 0;
    SpaceGroup_Type by_text_4 = hkl_test::group("P 4/m m m");
    by_text_4.Number = 0;
    SpaceGroup_Type by_text_2 = hkl_test::group("P 1 1 2/m");
    by_text_2.Number = 0;
    const Case cases[] = {
        {hkl_test::group("P 1"), {1, -2, -3}, {-1, 2, 3}},
        {hkl_test::group("P 1"), {0, 0, -1}, {0, 0, 1}},
        {hkl_test::group("P 1"), {0, 0, 0}, Zero},
        {with_setting("P 1 2/m 1", "b1"), {1, -1, 2}, Zero},
        {with_setting("P 1 2/m 1", "b1"), {-1, 1, 2}, {-1, 1, 2}},
        {with_setting("P 1 2/m 1", "b1"), {-1, 0, 0}, {1, 0, 0}},
        {with_setting("P 1 1 2/m", "-c1"), {1, 0, 2}, {1, 0, 2}},
        {with_setting("P 1 1 2/m", "-c1"), {-1, 0, 2}, Zero},
        {with_setting("P 1 1 2/m", "  "), {-1, 0, 2}, {-1, 0, 2}}, // no letter: axis b
        {hkl_test::group("P 2/m 1 1"), {1, 2, 0}, {1, 2, 0}},
        {hkl_test::group("P 2/m 1 1"), {1, -2, 0}, Zero}, // its equivalent (1,2,0) is the member
        {hkl_test::group("P m -3 m"), {3, 2, 1}, {3, 2, 1}},
        {hkl_test::group("P m -3 m"), {1, 2, 3}, Zero},
        {hkl_test::group("P 6/m m m"), {2, 1, 0}, {2, 1, 0}},
        {hkl_test::group("P 6/m m m"), {1, 2, 0}, Zero},
        {hkl_test::group("P -3 m 1"), {2, 2, -1}, Zero},
        {hkl_test::group("P -3 m 1"), {2, 1, -3}, Zero}, // equivalent to (1,2,3), which is the member
        {hkl_test::group("P -3 m 1"), {1, 2, 3}, {1, 2, 3}},
        {hkl_test::group("P -3 1 m"), {2, 0, -1}, Zero},
        {hkl_test::group("P -3 1 m"), {2, 0, 1}, {2, 0, 1}},
        {by_text, {2, 0, -1}, Zero},
        {by_text, {2, 0, 1}, {2, 0, 1}},
        {by_text_4, {1, 2, 3}, Zero},
        {by_text_4, {2, 1, 3}, {2, 1, 3}},
        {by_text_2, {1, 0, 2}, {1, 0, 2}}, // "2/m" by text: axis b
        {by_text_2, {1, -1, 2}, Zero},
    };
    // Zero means only that this index is not the chosen member, not that the reflection is
    // invalid. In P m -3 m the unit needs h >= k >= l, so (3,2,1) stays while its equivalent
    // (1,2,3) gives Zero.
    for (const Case& c : cases)
        EXPECT_EQ(Refl_In_Asu(c.h, c.g), c.want) << c.g.HM_Symbol.view() << " " << c.h[0] << c.h[1] << c.h[2];
}

TEST(Refl_In_Asu, UnknownClassHoldsNothing) {
    SpaceGroup_Type g = hkl_test::group("P 1");
    g.Number = 0;
    // A text that matches no Laue class, together with Number 0, leaves nothing to choose a unit
    // by.
    g.Laue_Class = "4/mm";
    for (const Hkl3& h : {Hkl3{1, 0, 0}, Hkl3{1, 2, 3}, Hkl3{-1, -1, -1}}) EXPECT_EQ(Refl_In_Asu(h, g), Zero);
    // P 1 has the identity as its only operator, so the index comes back unchanged even though no
    // unit was found. A caller cannot take the result as proof of membership.
    EXPECT_EQ(Refl_To_Asu({1, 2, 3}, g), (Hkl3{1, 2, 3})); // the image under the last operator
}

TEST(Refl_To_Asu, EquivalentInTheUnit) {
    EXPECT_EQ(Refl_To_Asu({1, 2, 3}, hkl_test::group("P m -3 m")), (Hkl3{3, 2, 1}));
    // Refl_In_Asu gives Zero for (2,2,-1) and (2,1,-3) in this group. Moving them searches the
    // equivalents and finds the member.
    EXPECT_EQ(Refl_To_Asu({2, 2, -1}, hkl_test::group("P -3 m 1")), (Hkl3{2, 2, 1}));
    EXPECT_EQ(Refl_To_Asu({2, 1, -3}, hkl_test::group("P -3 m 1")), (Hkl3{1, 2, 3}));
    // On rhombohedral axes every equivalent of a reflection is sent to the same member.
    const SpaceGroup_Type r = hkl_test::group("R -3 m:R");
    const Hkl3 a = Refl_To_Asu({3, 1, -2}, r);
    // The result must itself be a member, so testing it again returns it unchanged.
    EXPECT_EQ(Refl_In_Asu(a, r), a);
    for (const auto& op : r.Ops) {
        // The index is a row vector multiplied from the left, h' = h R, so each new component runs
        // down a column of the rotation: e[0] = 3 R00 + 1 R10 - 2 R20.
        const Hkl3 e{3 * op.Rotation[0][0] + 1 * op.Rotation[1][0] - 2 * op.Rotation[2][0],
                     3 * op.Rotation[0][1] + 1 * op.Rotation[1][1] - 2 * op.Rotation[2][1],
                     3 * op.Rotation[0][2] + 1 * op.Rotation[1][2] - 2 * op.Rotation[2][2]};
        EXPECT_EQ(Refl_To_Asu(e, r), a);
        // The opposite index must reach the same member, since -3m contains the inversion.
        EXPECT_EQ(Refl_To_Asu({-e[0], -e[1], -e[2]}, r), a);
    }
}

TEST(Asu_Class_Tests, SymbolsAndLetters) {
    // Class symbols are matched without regard to case. A symbol of another crystal system or a
    // blank one gives Zero, even for an index that 4/mmm accepts.
    EXPECT_EQ(Asu_Tetragonal({2, 1, 3}, "4/MMM"), (Hkl3{2, 1, 3}));
    EXPECT_EQ(Asu_Tetragonal({2, 1, 3}, "6/mmm"), Zero);
    EXPECT_EQ(Asu_Tetragonal({2, 1, 3}, " "), Zero);
    // Without a letter the unique axis is b. A capital letter is accepted, and one that names no
    // axis gives Zero.
    EXPECT_EQ(Asu_Monoclinic({-1, 1, 2}), (Hkl3{-1, 1, 2}));
    EXPECT_EQ(Asu_Monoclinic({-1, 1, 2}, "B"), (Hkl3{-1, 1, 2}));
    EXPECT_EQ(Asu_Monoclinic({-1, 1, 2}, "x"), Zero);
    EXPECT_EQ(Asu_Cubic({3, 2, 1}, "m-3"), (Hkl3{3, 2, 1}));
    // m-3 has no mirror exchanging h and k, so (2,3,1) is a member of its own there. In m-3m it
    // falls to (3,2,1), because h >= k is required.
    EXPECT_EQ(Asu_Cubic({2, 3, 1}, "m-3"), (Hkl3{2, 3, 1}));
    EXPECT_EQ(Asu_Cubic({2, 3, 1}, "m-3m"), Zero);
    EXPECT_EQ(Asu_Trigonal({1, 2, 3}, "-3M"), (Hkl3{1, 2, 3}));
    EXPECT_EQ(Asu_Hexagonal({0, 1, 0}, "6/m"), (Hkl3{0, 1, 0}));
    // With all signs negative the opposite index is the member. With mixed signs, as in (1,-2,3),
    // neither the index nor its opposite has all components non-negative, hence Zero.
    EXPECT_EQ(Asu_Orthorhombic({-1, -2, -3}), (Hkl3{1, 2, 3}));
    EXPECT_EQ(Asu_Orthorhombic({1, -2, 3}), Zero);
    EXPECT_EQ(Asu_Triclinic({0, -1, 0}), (Hkl3{0, 1, 0}));
}

TEST(Write_Reciprocal_Asu, Records) {
    // The flag is shared with the other reflection routines, and the last check of this test reads
    // it.
    Reset_Refl_Error();
    std::ostringstream out;
    Write_Reciprocal_Asu(hkl_test::group("F m -3 m"), &out);
    const std::string want = " => Reciprocal Asymmetric Unit \n    [m-3m ]  " +
                             Tessera::fixed("hkl: h >=0, k >=0, l >=0 with h >=k  and k >=l", 110) + "\n";
    EXPECT_EQ(out.str(), want);
    // The heading takes 32 characters with its newline. The second line takes 4 blanks, 7 for the
    // bracketed class, 2 blanks, 110 for the padded text and a newline, 124 in all.
    EXPECT_EQ(want.size(), 32u + 124u);
    std::ostringstream mono;
    // A setting text with no axis letter is described by the conditions of axis b and raises no
    // error.
    Write_Reciprocal_Asu(with_setting("P 1 2/m 1", "?"), &mono);
    EXPECT_NE(mono.str().find("[2/m  ]  hkl: k >=0, l >=0   hk0: h >=0"), std::string::npos);
    EXPECT_FALSE(Err_Refl.Err_Flag);
}
