// Subgroups from generator combinations.
#include "symmetry/subgroups.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "symmetry/construction.hpp"

using namespace TSML_Symmetry;

namespace {

SpaceGroup_Type build(std::string_view text) {
    SpaceGroup_Type g;
    Set_SpaceGroup(text, g);
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << text << ": " << Err_Symmetry.message();
    return g;
}

std::vector<std::string> halls(std::span<const SpaceGroup_Type> s, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(s[static_cast<std::size_t>(i)].Hall_Symbol.trimmed());
    return out;
}

} // namespace

TEST(Subgroups, SmallGroupsInOrder) {
    std::vector<SpaceGroup_Type> subs(20);
    int n = -1;
    Enumerate_Subgroups(build("P 1"), subs, n);
    EXPECT_EQ(halls(subs, n), (std::vector<std::string>{"P 1"}));

    // the inversion alone gives P -1 again and is dropped
    Enumerate_Subgroups(build("P -1"), subs, n);
    EXPECT_EQ(halls(subs, n), (std::vector<std::string>{"P 1", "-P 1"}));

    const SpaceGroup_Type c2m = build("12");
    Subgroup_Membership member;
    Enumerate_Subgroups(c2m, subs, n, &member);
    EXPECT_EQ(halls(subs, n), (std::vector<std::string>{"C 1", "-C 1", "C 2y", "-C 2y", "C -2y"}));
    // named as any group built from generators: number and symbol of the tabulated setting
    EXPECT_EQ(subs[3].Number, 12);
    EXPECT_EQ(subs[3].HM_Symbol.trimmed(), "C 1 2/m 1");
    EXPECT_EQ(subs[4].HM_Symbol.trimmed(), "C 1 m 1");
    for (int d = 0; d < n; ++d) {
        const SpaceGroup_Type& s = subs[static_cast<std::size_t>(d)];
        EXPECT_EQ(s.Lattice_Letter.str(), "C");
        EXPECT_TRUE(std::any_of(s.Op_Texts.begin(), s.Op_Texts.end(),
                                [](const auto& t) { return t.trimmed() == "x+1/2,y+1/2,z"; }));
    }
    // the records after the last one found stay empty
    EXPECT_EQ(subs[static_cast<std::size_t>(n)].Multiplicity, 0);
    EXPECT_TRUE(subs[static_cast<std::size_t>(n)].Ops.empty());
    ASSERT_EQ(member.size(), 8u);
    ASSERT_EQ(member[0].size(), 5u);
    // C 2: x,y,z, -x,y,-z and their centred copies (operators 1, 2, 5, 6)
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(member[i][2], i == 0 || i == 1 || i == 4 || i == 5) << i;
}

TEST(Subgroups, CapacityStopsTheSearch) {
    std::vector<SpaceGroup_Type> subs(1);
    int n = -1;
    Subgroup_Membership member;
    Enumerate_Subgroups(build("12"), subs, n, &member);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(subs[0].Hall_Symbol.trimmed(), "C 1");
    ASSERT_EQ(member.size(), 8u);
    EXPECT_TRUE(member[0][0]);
    EXPECT_TRUE(member[4][0]);
    EXPECT_FALSE(member[1][0]);

    Enumerate_Subgroups(build("12"), std::span<SpaceGroup_Type>(), n, &member);
    EXPECT_EQ(n, 0);
}

// Counts and the sum of the subgroups' orders from cctbx.sgtbx (/tmp one-off: the lattice with none,
// one or two representative operators, each with the inversion added, distinct operator sets).
TEST(Subgroups, CountsAgreeWithCctbx) {
    struct Case {
        const char* group;
        int count, order_sum;
    };
    // P 6/m m m holds the orthorhombic subgroups on hexagonal axes (mm2 with the two-fold along a, b,
    // a+2b or 2a+b).
    const Case cases[] = {{"10", 5, 11},     {"12", 5, 22},     {"47", 16, 51},    {"167", 16, 180},
                          {"191", 54, 284},  {"221", 98, 627},  {"230", 98, 1254}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        const SpaceGroup_Type g = build(c.group);
        std::vector<SpaceGroup_Type> subs(200);
        int n = -1;
        Subgroup_Membership member;
        Enumerate_Subgroups(g, subs, n, &member);
        EXPECT_EQ(n, c.count);
        int sum = 0;
        for (int d = 0; d < n; ++d) {
            const SpaceGroup_Type& s = subs[static_cast<std::size_t>(d)];
            sum += s.Multiplicity;
            // every operator of a subgroup is one of the group's, wherever it stands in either list
            int members = 0;
            for (const auto& row : member) members += row[static_cast<std::size_t>(d)] ? 1 : 0;
            EXPECT_EQ(members, s.Multiplicity) << d + 1;
        }
        EXPECT_EQ(sum, c.order_sum);
    }
}

TEST(Subgroups, FailedBuildsAreNotStored) {
    // a candidate that fails to build takes no record: the records found are all filled, the rest empty
    std::vector<SpaceGroup_Type> subs(100);
    int n = -1;
    Enumerate_Subgroups(build("191"), subs, n);
    ASSERT_GT(n, 0);
    for (int d = 0; d < n; ++d) EXPECT_GT(subs[static_cast<std::size_t>(d)].Multiplicity, 0) << d + 1;
    EXPECT_EQ(subs[static_cast<std::size_t>(n)].Multiplicity, 0);
}
