// Hall symbols derived from reduced operators: the term rules, the implied axes, the lookup with its
// operator-count test, and records the table does not hold.
#include "symmetry/hall_from_generators.hpp"

#include <gtest/gtest.h>

#include "symmetry/construction.hpp"
#include "symmetry/operator_texts.hpp"

using namespace TSML_Symmetry;

namespace {

SpaceGroup_Type gen(std::vector<std::string> texts) {
    SpaceGroup_Type g;
    Set_SpaceGroup("", g, texts, int(texts.size()), "GEN");
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << Err_Symmetry.message();
    return g;
}

std::string hall_text(SpaceGroup_Type& g) {
    std::string t;
    Hall_From_Generators(g, &t);
    return t;
}

// A record holding only reduced operators, as another builder might leave it.
SpaceGroup_Type record(std::vector<std::string> texts, int centric, char letter, Vec3f centre = {0, 0, 0}) {
    SpaceGroup_Type g;
    for (const std::string& t : texts) {
        Sym_Oper_Type op;
        Xyz_to_Op(t, 1, op.Rotation, op.Translation);
        g.Ops.push_back(op);
    }
    g.Reduced_Op_Count = int(texts.size());
    g.Multiplicity = g.Reduced_Op_Count;
    g.Centric_Code = centric;
    g.Lattice_Letter = std::string(1, letter);
    g.Inversion_Centre = centre;
    return g;
}

} // namespace

TEST(Hall_From_Generators, TabulatedGroups) {
    struct Case {
        std::vector<std::string> generators;
        const char* hall;
        int number;
    };
    const Case cases[] = {
        {{"x,y,z"}, " P 1", 1},
        {{"-x,-y,-z"}, "-P 1", 2},
        {{"-x,y+1/2,-z+1/2", "-x,-y,-z"}, "-P 2ybc", 14},
        {{"-y,x,z", "x,-y,-z", "-x,-y,-z"}, "-P 4 2", 123},
        {{"x-y,x,z", "y,x,-z"}, " P 6 2", 177},
        {{"-y,x-y,z", "-y,-x,-z"}, " P 3 2", 149},
        {{"-x,-y,z", "-x,y,-z", "z,x,y"}, " P 2 2 3", 195},
        {{"x-y,x,z+1/2"}, " P 6c", 173},
        {{"-y,x-y,z+1/3"}, " P 31", 144},
        {{"x+1/2,y+1/2,z", "x+1/2,y,z+1/2", "-y+1/4,x+1/4,z+1/4", "x,-y,-z", "z,x,y", "-x+1/4,-y+1/4,-z+1/4"},
         " F 4d 2 3 -1d", 227},
        {{"-y+1/2,x+1/2,z", "-x+1/2,-y+1/2,-z"}, " P 4ab -1ab", 85},
    };
    for (const Case& c : cases) {
        SpaceGroup_Type g = gen(c.generators);
        EXPECT_EQ(hall_text(g), Tessera::fixed(c.hall, 20)) << c.hall;
        EXPECT_EQ(g.Number, c.number) << c.hall;
        EXPECT_EQ(g.Setting_Type.trimmed(), "Tabulated Setting") << c.hall;
    }
    SpaceGroup_Type p21c = gen({"-x,y+1/2,-z+1/2", "-x,-y,-z"});
    EXPECT_EQ(p21c.HM_Symbol.trimmed(), "P 1 21/c 1");
    EXPECT_EQ(p21c.Setting_Choice.trimmed(), "b1");
    // A reduced list of mirrors names the same group as the rotations.
    SpaceGroup_Type mirrors = record({"x,y,z", "y,-x,-z", "-x,y,z", "x,y,-z", "-y,x,-z", "-y,-x,z", "x,-y,z", "y,x,z"}, 2, 'P');
    EXPECT_EQ(hall_text(mirrors), Tessera::fixed("-P 4 2", 20));
    EXPECT_EQ(mirrors.Number, 123);
}

TEST(Hall_From_Generators, SymbolsTheTableDoesNotHold) {
    // A two-fold along z with a quarter translation along x: not tabulated, and its derived symbol
    // rebuilds it (cctbx, sgtbx.space_group("P 2yu"): x,y,z; -x+1/4,y,-z).
    SpaceGroup_Type u = gen({"-x+1/4,y,-z"});
    EXPECT_EQ(hall_text(u), Tessera::fixed(" P 2yu", 20));
    EXPECT_EQ(u.HM_Symbol.trimmed(), "Unknown");
    EXPECT_EQ(u.Setting_Choice.trimmed(), "Gen.");
    EXPECT_EQ(u.Setting_Type.trimmed(), "Non-standard Setting");
    // A two-fold axis along [110]: the derived " P 2\"" rebuilds it (cctbx: x,y,z; y,x,-z); the group
    // is a non-standard setting.
    SpaceGroup_Type g = record({"x,y,z", "y,x,-z"}, 1, 'P');
    g.Number = 77;
    EXPECT_EQ(hall_text(g), Tessera::fixed(" P 2\"", 20));
    EXPECT_EQ(g.HM_Symbol.trimmed(), "Unknown");
    EXPECT_EQ(g.Setting_Type.trimmed(), "Non-standard Setting");
    EXPECT_EQ(g.Number, 77);
    // Operator sets that are no group: the derived " P 3aw" and " P 2" build other groups, so none.
    SpaceGroup_Type t = record({"x,y,z", "-y+1/2,x-y,z+1/3"}, 1, 'P');
    EXPECT_EQ(hall_text(t), std::string(20, ' '));
    SpaceGroup_Type c = record({"x,y,z", "-x,-y,z", "y,z,x"}, 1, 'P');
    EXPECT_EQ(hall_text(c), std::string(20, ' '));
    EXPECT_EQ(c.Setting_Type.trimmed(), "Non-standard Setting");
}

// Groups the derivation alone named wrongly: it is built and compared, and the tabulated setting with
// the same operators is found. Numbers and symbols from cctbx (sgtbx.space_group_info of the group the
// generators expand to): 178 P 61 2 2, 155 R 3 2 :R, 160 R 3 m :R.
TEST(Hall_From_Generators, TabulatedGroupsTheDerivationMisnames) {
    struct Case {
        std::vector<std::string> generators;
        int number;
        const char* hm;
        const char* hall;
    };
    const Case cases[] = {
        {{"x-y,x,z+1/6", "x-y,-y,-z"}, 178, "P 61 2 2", " P 61 2 (0 0 -1)"},
        {{"z,x,y", "-y,-x,-z"}, 155, "R 3 2:r", " P 3* 2"},
        {{"z,x,y", "y,x,z"}, 160, "R 3 m:r", " P 3* -2"},
    };
    for (const Case& c : cases) {
        SpaceGroup_Type g = gen(c.generators);
        EXPECT_EQ(g.Number, c.number) << c.hm;
        EXPECT_EQ(g.HM_Symbol.trimmed(), c.hm);
        EXPECT_EQ(hall_text(g), Tessera::fixed(c.hall, 20)) << c.hm;
    }
}

TEST(Hall_From_Generators, ErrorInGenerators) {
    // More than 24 reduced operators: nothing changes.
    std::vector<std::string> many(25, "x,y,z");
    SpaceGroup_Type g = record(many, 1, 'P');
    g.HM_Symbol = "kept";
    std::string text = "unchanged";
    Err_Symmetry.reset();
    Hall_From_Generators(g, &text);
    EXPECT_EQ(Err_Symmetry.message(), " Error in generators");
    EXPECT_EQ(g.HM_Symbol.trimmed(), "kept");
    EXPECT_EQ(text, "unchanged");
    // Five terms: the inversion off the origin and four two-fold axes along z and x.
    SpaceGroup_Type five = record({"x,y,z", "-x,-y,z", "x,-y,-z", "x+1/2,-y,-z", "x,-y+1/2,-z"}, 0, 'P', {0.25f, 0, 0});
    five.HM_Symbol = "kept";
    Err_Symmetry.reset();
    Hall_From_Generators(five);
    EXPECT_EQ(Err_Symmetry.message(), " Error in generators");
    EXPECT_EQ(five.HM_Symbol.trimmed(), "kept");
}
