// Operator sets by key: the same group built from its symbol and from its listed operators in any
// order, a listed subset held by its group and a foreign operator not, and the few listed operators
// that generate the rest.
#include "symmetry/operator_sets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symmetry/construction.hpp"

using namespace TSML_Symmetry;

namespace {

SpaceGroup_Type from_texts(const std::vector<std::string>& t) {
    SpaceGroup_Type g;
    Set_SpaceGroup("", g, std::span<const std::string>(t), int(t.size()), "GEN");
    return g;
}

std::vector<std::string> texts_of(const SpaceGroup_Type& g) {
    std::vector<std::string> t;
    for (const auto& x : g.Op_Texts) t.push_back(x.trimmed());
    return t;
}

} // namespace

TEST(OperatorSets, GroupsFromSymbolAndFromListedOperatorsAgree) {
    for (const char* symbol : {"F d -3 m", "P 63/m m c", "I a -3 d", "R -3 c", "P 21/c", "C m c m", "P 1"}) {
        SpaceGroup_Type g;
        Set_SpaceGroup(symbol, g);
        ASSERT_FALSE(Err_Symmetry.Err_Flag) << symbol;
        std::vector<std::string> t = texts_of(g);
        std::reverse(t.begin(), t.end());
        const SpaceGroup_Type h = from_texts(t);
        EXPECT_TRUE(Same_Operator_Set(g, h)) << symbol;
        const auto keys = Operator_Keys(g);
        ASSERT_TRUE(keys.has_value());
        EXPECT_EQ(int(keys->size()), g.Multiplicity) << symbol;
    }
    SpaceGroup_Type a, b;
    Set_SpaceGroup("P 21/c", a);
    Set_SpaceGroup("P 21/n", b);
    EXPECT_FALSE(Same_Operator_Set(a, b));
}

TEST(OperatorSets, ListedOperatorsHeldByTheNamedGroup) {
    SpaceGroup_Type fm3m;
    Set_SpaceGroup("F m -3 m", fm3m);
    std::vector<Sym_Oper_Type> subset(fm3m.Ops.begin() + 40, fm3m.Ops.begin() + 44);
    // Whole-cell translations do not matter.
    subset[1].Translation[0] += 1.0f;
    int missing = 7;
    EXPECT_TRUE(Holds_Operators(fm3m, subset, &missing));
    EXPECT_EQ(missing, -1);
    subset.push_back({Identity_Rotation, {0.25f, 0, 0}});
    EXPECT_FALSE(Holds_Operators(fm3m, subset, &missing));
    EXPECT_EQ(missing, 4);
}

TEST(OperatorSets, GeneratingSubsetOfALongList) {
    SpaceGroup_Type fd3m;
    Set_SpaceGroup("F d -3 m", fd3m);
    const std::vector<int> chosen = Generating_Subset(fd3m.Ops);
    ASSERT_FALSE(chosen.empty());
    EXPECT_LE(chosen.size(), 8u);
    std::vector<std::string> t;
    for (int i : chosen) t.push_back(fd3m.Op_Texts[std::size_t(i)].trimmed());
    EXPECT_TRUE(Same_Operator_Set(fd3m, from_texts(t)));

    // Repeats and whole-cell copies add nothing; a list that closes past 192 operators gives none.
    std::vector<Sym_Oper_Type> twice{fd3m.Ops[5], fd3m.Ops[5], {fd3m.Ops[5].Rotation, {1, 0, 0}}};
    twice[2].Translation = fd3m.Ops[5].Translation;
    twice[2].Translation[1] += 1.0f;
    EXPECT_EQ(Generating_Subset(twice), std::vector<int>{0});
    const std::vector<Sym_Oper_Type> too_many{
        {Identity_Rotation, {1.0f / 12, 0, 0}}, {Identity_Rotation, {0, 1.0f / 12, 0}}, {Identity_Rotation, {0, 0, 0.5f}}};
    EXPECT_TRUE(Generating_Subset(too_many).empty());
}
