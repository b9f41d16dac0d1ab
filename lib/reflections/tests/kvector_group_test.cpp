// Propagation-vector groups: lattice equivalence of k and -k, the little group, the star and its
// cosets, equivalence under G(k) and the space group of G(k).
#include <gtest/gtest.h>

#include <set>

#include "hkl_fixture.hpp"
#include "reflections/kvector_group.hpp"

using namespace TSML_Kvectors;

TEST(K_Equiv_Minus_K, Lattices) {
    const Vec3f half{0.5f, 0, 0};
    for (const char* l : {"P", "A", "p", "a"}) EXPECT_TRUE(K_Equiv_Minus_K(half, l)) << l;
    for (const char* l : {"B", "C", "I", "R", "F", "Z", "", "c"}) EXPECT_FALSE(K_Equiv_Minus_K(half, l)) << l;
    EXPECT_FALSE(K_Equiv_Minus_K({1 / 3.0f, 1 / 3.0f, 0}, "R"));
    EXPECT_TRUE(K_Equiv_Minus_K({0.5f, 0.5f, 0}, "R"));
    EXPECT_TRUE(K_Equiv_Minus_K({0.5f, 0.5f, 0.5f}, "F")); // the L point: 2k = (1,1,1)
    EXPECT_TRUE(K_Equiv_Minus_K({1, 0, 0}, "i"));
    EXPECT_FALSE(K_Equiv_Minus_K({0.5f, 0, 0.5f}, "C"));
    EXPECT_TRUE(K_Equiv_Minus_K({0, 0, 0}, "F"));
    EXPECT_TRUE(K_Equiv({1.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, "P"));
    EXPECT_FALSE(K_Equiv({1.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, "I"));
    EXPECT_TRUE(K_Equiv({1.5f, 0.5f, 1}, {0.5f, 0.5f, 0}, "I"));
}

TEST(Build_Group_K, ZeroVectorInACentricGroup) {
    const SpaceGroup_Type g = hkl_test::group("P m -3 m");
    Group_K_Type gk;
    Build_Group_K({0, 0, 0}, g, gk);
    EXPECT_EQ(gk.Little_Count, 48);
    EXPECT_EQ(gk.Star_Count, 1);
    EXPECT_TRUE(gk.Minus_K_Equivalent);
    EXPECT_TRUE(gk.Minus_K_In_Star);
    for (int i = 1; i <= 48; ++i) EXPECT_EQ(gk.little_op(i), i);
    EXPECT_EQ(gk.coset(1, 1), 0);
    EXPECT_EQ(gk.coset(2, 1), 2);
    EXPECT_EQ(gk.little_op(192), 1);
}

TEST(Build_Group_K, StarAndCosets) {
    // k along a in P m -3 m: six arms, G(k) = 4mm (8 operators); every operator in exactly one coset.
    const SpaceGroup_Type g = hkl_test::group("P m -3 m");
    Group_K_Type gk;
    Build_Group_K({0.1f, 0, 0}, g, gk);
    EXPECT_EQ(gk.Little_Count, 8);
    EXPECT_EQ(gk.Star_Count, 6);
    EXPECT_FALSE(gk.Minus_K_Equivalent);
    EXPECT_TRUE(gk.Minus_K_In_Star);
    std::set<int> ops;
    for (int i = 1; i <= gk.Little_Count; ++i) ops.insert(gk.little_op(i));
    for (int j = 2; j <= gk.Star_Count; ++j) {
        EXPECT_EQ(gk.coset(1, j), gk.little_op(193 - j));
        int rows = 0;
        for (int r = 1; r <= 48 && gk.coset(r, j); ++r, ++rows) ops.insert(gk.coset(r, j));
        EXPECT_EQ(rows, 8);
    }
    EXPECT_EQ(ops.size(), 48u);
    // No extended flag: the -k coset is not filled.
    for (int i = gk.Little_Count + 1; i <= 2 * gk.Little_Count; ++i) EXPECT_EQ(gk.little_op(i), 0);
    Group_K_Type ext;
    Build_Group_K({0.1f, 0, 0}, g, ext, false); // presence counts, not the value
    std::set<int> minus;
    for (int i = ext.Little_Count + 1; i <= 2 * ext.Little_Count; ++i) minus.insert(ext.little_op(i));
    EXPECT_EQ(minus.size(), 8u);
    EXPECT_EQ(minus.count(0), 0u);
    EXPECT_EQ(minus.count(g.Reduced_Op_Count + 1), 1u); // the inversion carries k onto -k
}

TEST(Build_Group_K, AcentricFlags) {
    const SpaceGroup_Type p1 = hkl_test::group("P 1");
    struct Case {
        Vec3f k;
        bool flags;
    };
    for (const Case& c : {Case{{0, 0, 0}, true}, Case{{0.5f, 0, 0}, true}, Case{{0.1f, 0.2f, 0.3f}, false}}) {
        Group_K_Type gk;
        Build_Group_K(c.k, p1, gk);
        EXPECT_EQ(gk.Minus_K_Equivalent, c.flags);
        EXPECT_EQ(gk.Minus_K_In_Star, c.flags);
        EXPECT_EQ(gk.Little_Count, 1);
        EXPECT_EQ(gk.Star_Count, 1);
    }
}

TEST(K_Equiv_In_Gk, FriedelOnlyWithoutCentreAtOrigin) {
    Group_K_Type gk;
    EXPECT_FALSE(K_Equiv_In_Gk({1, 0, 0}, {1, 0, 0}, gk)); // never built
    Build_Group_K({0, 0, 0}, hkl_test::group("P 1"), gk);
    EXPECT_TRUE(K_Equiv_In_Gk({1, 2, 3}, {1, 2, 3}, gk));
    EXPECT_FALSE(K_Equiv_In_Gk({1, 2, 3}, {-1, -2, -3}, gk));
    EXPECT_TRUE(K_Equiv_In_Gk({1, 2, 3}, {-1, -2, -3}, gk, true));
    EXPECT_FALSE(K_Equiv_In_Gk({1, 2, 3}, {-1, -2, -3}, gk, false));
    // P 2 2 2 with k = 0: (1,2,3) reaches (-1,-2,3) but not (-1,-2,-3).
    Build_Group_K({0, 0, 0}, hkl_test::group("P 2 2 2"), gk);
    EXPECT_TRUE(K_Equiv_In_Gk({1, 2, 3}, {-1, -2, 3}, gk));
    EXPECT_TRUE(K_Equiv_In_Gk({1, 2, 3}, {-1, 2, -3}, gk, true));
    // P 2/m (centre at the origin) with k in the mirror plane: G(k) = {1, m}; -h' is never tried.
    Build_Group_K({0.3f, 0, 0.1f}, hkl_test::group("P 1 2/m 1"), gk);
    ASSERT_EQ(gk.G0.Centric_Code, 2);
    EXPECT_FALSE(K_Equiv_In_Gk({1, 2, 3}, {-1, 2, -3}, gk, true));
    EXPECT_TRUE(K_Equiv_In_Gk({1, 2, 3}, {1, -2, 3}, gk, true));
}

TEST(Group_K_To_SpaceGroup, KeepsOperatorsAfterTheInversion) {
    const SpaceGroup_Type g = hkl_test::group("P 1 2/m 1");
    Group_K_Type gk;
    Build_Group_K({0.3f, 0, 0.1f}, g, gk);
    ASSERT_EQ(gk.Little_Count, 2);
    EXPECT_GT(gk.little_op(2), g.Reduced_Op_Count + 1); // the mirror, a product with the inversion
    SpaceGroup_Type gs;
    TSML_Symmetry::Reset_Symmetry_Error();
    Group_K_To_SpaceGroup(gk, gs);
    EXPECT_FALSE(TSML_Symmetry::Err_Symmetry.Err_Flag) << TSML_Symmetry::Err_Symmetry.message();
    EXPECT_EQ(gs.Multiplicity, 2);
    // Centring generators come with the lattice: C 2/m with k = (0,0,0) gives the whole group back.
    Build_Group_K({0, 0, 0}, hkl_test::group("C 1 2/m 1"), gk);
    Group_K_To_SpaceGroup(gk, gs);
    EXPECT_EQ(gs.Multiplicity, 8);
    // P 1 with a general k: the trivial group.
    Build_Group_K({0.1f, 0.2f, 0.3f}, hkl_test::group("P -1"), gk, true);
    EXPECT_EQ(gk.little_op(2), 2);
    Group_K_To_SpaceGroup(gk, gs);
    EXPECT_EQ(gs.Multiplicity, 1);
    Group_K_To_SpaceGroup(gk, gs, true);
    EXPECT_EQ(gs.Multiplicity, 2);
}
