// What a build refuses among operator lists: translations off the 1/12 grid (which the closure would
// move to the nearest twelfth) and lists whose closure passes 192 operators (one corrupted operator of
// the 192 listed for F d -3 m), each with a message naming the operator or the fault.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "symmetry/closure.hpp"
#include "symmetry/construction.hpp"

using namespace TSML_Symmetry;

namespace {

std::vector<std::string> texts_of(const SpaceGroup_Type& g) {
    std::vector<std::string> t;
    for (const auto& x : g.Op_Texts) t.push_back(x.trimmed());
    return t;
}

void build(const std::vector<std::string>& ops, SpaceGroup_Type& g, std::string_view mode) {
    Set_SpaceGroup("", g, std::span<const std::string>(ops), int(ops.size()), mode);
}

} // namespace

TEST(ClosureLimits, TranslationsOffTheTwelfthsGridAreRefusedByName) {
    struct Case {
        std::vector<std::string> ops;
        const char* refused;
    };
    const std::vector<Case> cases{
        {{"x+0.4,y,z"}, "x+0.4,y,z"},
        {{"-x,-y,z", "x+1/30,y,z"}, "x+1/30,y,z"},
        {{"-x,y+1/2,-z", "-x+0.1,-y,-z"}, "-x+0.1,-y,-z"},
        {{"x,y,z+1/8", "-y,x,z"}, "x,y,z+1/8"},
    };
    for (const Case& c : cases)
        for (const char* mode : {"GEN", "FIX"}) {
            SpaceGroup_Type g;
            build(c.ops, g, mode);
            EXPECT_TRUE(Err_Symmetry.Err_Flag) << mode << ' ' << c.refused;
            EXPECT_EQ(Err_Symmetry.message(), std::string(" Operator translation not a multiple of 1/12: ") + c.refused);
            EXPECT_EQ(g.Multiplicity, 0);
        }
    // Thirds written as decimals stay on the grid (within 0.001), as do the usual fractions.
    SpaceGroup_Type g;
    build({"-y,x-y,z+0.3333", "x-y,-y,-z+0.667"}, g, "GEN");
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << Err_Symmetry.message();
    EXPECT_EQ(g.Multiplicity, 6);

    // The closure itself refuses such a translation too, naming the operator.
    std::vector<Rot3> rot(Max_Closure_Table, Identity_Rotation);
    std::vector<Vec3f> tra(Max_Closure_Table);
    tra[0] = {0.4f, 0, 0};
    int system, centric, lattice, count = 1, generators;
    char letter;
    Tessera::FixedText<2> symbol;
    Vec3f centre;
    Group_Closure(system, centric, lattice, count, rot, tra, symbol, centre, generators, letter);
    EXPECT_EQ(Err_Symmetry.message(), " Operator translation not a multiple of 1/12: x+2/5,y,z");
}

TEST(ClosureLimits, ACorruptedOperatorOfALongListIsAnErrorFoundFast) {
    SpaceGroup_Type fd3m;
    Set_SpaceGroup("F d -3 m", fd3m);
    ASSERT_EQ(fd3m.Multiplicity, 192);
    const std::vector<std::string> listed = texts_of(fd3m);
    ASSERT_EQ(listed[77], "y+1/4,z+1/4,-x");

    // Each replacement is an operator of no space group together with the others: "3/4++x" reads as
    // x+3/4 (a group of 1,536 operators before), a third where a quarter belongs gives more still.
    for (const char* bad : {"1/4-z,3/4++x,1/2+y", "1/4-z,3/4+x,1/2++y", "-z+1/4,x+3/4,y+1/3"}) {
        std::vector<std::string> ops = listed;
        ops[77] = bad;
        SpaceGroup_Type g;
        const auto start = std::chrono::steady_clock::now();
        build(ops, g, "GEN");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(Err_Symmetry.Err_Flag) << bad;
        EXPECT_EQ(Err_Symmetry.message(), " Generators give a group of more than 192 operators") << bad;
        EXPECT_EQ(g.Multiplicity, 0) << bad;
        // Generous for a sanitizer build: the closure stops once past 192 operators.
        EXPECT_LT(seconds, 0.5) << bad;
    }

    // The intact list builds the group, in any order.
    SpaceGroup_Type g;
    build(listed, g, "GEN");
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << Err_Symmetry.message();
    EXPECT_EQ(g.Multiplicity, 192);
    std::vector<std::string> reversed(listed.rbegin(), listed.rend());
    build(reversed, g, "GEN");
    EXPECT_EQ(g.Multiplicity, 192);

    // A lattice of 8 points with the 48 rotations of m-3m: 384 operators, more than a record holds.
    build({"x+1/2,y,z", "x,y+1/2,z", "x,y,z+1/2", "-y,x,z", "-x,-y,-z", "y,z,x"}, g, "GEN");
    EXPECT_EQ(Err_Symmetry.message(), " Generators give a group of more than 192 operators");
}
