// Common subgroup of several space groups given in one setting.
#include "symmetry/common_subgroup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "symmetry/construction.hpp"

using namespace TSML_Symmetry;

namespace {

SpaceGroup_Type build(std::string_view text) {
    SpaceGroup_Type g;
    Set_SpaceGroup(text, g);
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << text << ": " << Err_Symmetry.message();
    return g;
}

std::set<std::string> texts(const SpaceGroup_Type& g) {
    std::set<std::string> s;
    for (int i = 0; i < g.Multiplicity; ++i) s.insert(g.Op_Texts[static_cast<std::size_t>(i)].trimmed());
    return s;
}

} // namespace

TEST(CommonSubgroup, GroupsInOneSetting) {
    SpaceGroup_Type result;
    // P 1 2/m 1 and P 2 2 2 share x,y,z and -x,y,-z
    std::vector<SpaceGroup_Type> list{build("10"), build("16")};
    Get_Common_Subgroup(list, result);
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << Err_Symmetry.message();
    EXPECT_EQ(texts(result), (std::set<std::string>{"x,y,z", "-x,y,-z"}));
    EXPECT_EQ(result.Number, 3);

    // one group gives itself; a group with one of its subgroups gives the subgroup
    list = {build("221")};
    Get_Common_Subgroup(list, result);
    EXPECT_EQ(result.Number, 221);
    EXPECT_EQ(texts(result), texts(list[0]));
    list = {build("221"), build("P 4 3 2"), build("P m -3")};
    Get_Common_Subgroup(list, result);
    EXPECT_EQ(result.Number, 195);
    EXPECT_EQ(result.Multiplicity, 12);

    // P 1 anywhere in the list gives P 1
    list = {build("47"), build("1"), build("16")};
    Get_Common_Subgroup(list, result);
    EXPECT_EQ(result.Multiplicity, 1);
    EXPECT_EQ(texts(result), (std::set<std::string>{"x,y,z"}));
}

TEST(CommonSubgroup, EmptyList) {
    SpaceGroup_Type result = build("47");
    Get_Common_Subgroup({}, result);
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(Err_Symmetry.message(), " No space groups given");
    EXPECT_EQ(result.Multiplicity, 0);
    EXPECT_TRUE(result.Ops.empty());
    EXPECT_TRUE(result.HM_Symbol.blank());
}
