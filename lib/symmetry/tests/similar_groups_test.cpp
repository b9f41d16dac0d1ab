// Similar space groups: the conventional group of the symmetry kept in a new cell.
#include <gtest/gtest.h>

#include <set>

#include "symmetry/construction.hpp"
#include "symmetry/similar_groups.hpp"

namespace {

using namespace TSML_Symmetry;

constexpr Mat3f Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

SpaceGroup_Type build(std::string_view s) {
    SpaceGroup_Type g;
    Set_SpaceGroup(s, g);
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << s << Err_Symmetry.message();
    return g;
}

std::set<std::string> texts(const SpaceGroup_Type& g) {
    std::set<std::string> s;
    for (int i = 0; i < g.Multiplicity; ++i) s.insert(g.Op_Texts[std::size_t(i)].trimmed());
    return s;
}

TEST(SimilarGroups, IdentityGivesTheSameGroup) {
    for (const char* s : {"P 1 21/c 1", "P b c a", "P 43 21 2", "I a -3 d"}) {
        const SpaceGroup_Type g = build(s);
        SpaceGroup_Type n;
        similar_SG(Identity, {0, 0, 0}, g, n);
        EXPECT_EQ(n.Number, g.Number) << s << " " << Err_Symmetry.message();
        EXPECT_EQ(texts(n), texts(g)) << s;
        EXPECT_EQ(n.Setting_Type.trimmed().rfind("a'=a, b'=b, c'=c", 0), 0u) << n.Setting_Type.trimmed();
        EXPECT_NE(n.HM_Symbol.trimmed().rfind("From(", 0), 0u) << n.HM_Symbol.trimmed();
    }
}

TEST(SimilarGroups, LatticeArgumentAndOriginShift) {
    const SpaceGroup_Type g = build("P 1 21/c 1");
    SpaceGroup_Type n;
    similar_SG(Identity, {0, 0, 0}, g, n, std::nullopt, "C");
    ASSERT_FALSE(Err_Symmetry.Err_Flag) << Err_Symmetry.message();
    EXPECT_EQ(n.Lattice_Letter.view(), "C");
    EXPECT_EQ(n.Number, 15);
    EXPECT_TRUE(texts(n).count("x+1/2,y+1/2,z"));

    // Monoclinic translations other than 0 and 1/2 are not kept: with the origin at (1/8,0,0) the
    // screw axis gets 3/4 in x and only the inversion (moved off the lattice) can remain.
    similar_SG(Identity, {0.125f, 0, 0}, g, n);
    for (const auto& op : n.Ops)
        for (float t : op.Translation) EXPECT_TRUE(t == 0.0f || t == 0.5f || t == 0.25f || t == 0.75f);
    EXPECT_LE(n.Multiplicity, 4);
}

TEST(SimilarGroups, SingularMatrix) {
    const SpaceGroup_Type g = build("P 1 21/c 1");
    SpaceGroup_Type n = g;
    similar_SG({{{1, 0, 0}, {2, 0, 0}, {0, 0, 1}}}, {0, 0, 0}, g, n);
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(Err_Symmetry.message(), "Inversion Matrix Failed on: similar_SG");
    EXPECT_EQ(n.Multiplicity, 0);
    EXPECT_TRUE(n.Ops.empty());
    // A cell far too large for the record's lattice points.
    similar_SG({{{8, 0, 0}, {0, 8, 0}, {0, 0, 8}}}, {0, 0, 0}, g, n);
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(Err_Symmetry.message(), " Too many lattice centring vectors (more than 191)");
}

TEST(SimilarGroups, DoubledCellIsCentred) {
    // P 2/m in the cell a-b, a+b, c: the new lattice is C and the twofold along b no longer fits the
    // monoclinic axes, so only the lattice and the inversion remain.
    const SpaceGroup_Type g = build("P 1 2/m 1");
    SpaceGroup_Type n;
    similar_SG({{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, g, n);
    EXPECT_EQ(n.Lattice_Letter.view(), "C");
    EXPECT_EQ(n.Lattice_Count, 2);
    EXPECT_EQ(n.Centric_Code, 2);
}

} // namespace
