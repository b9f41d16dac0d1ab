// Multiplication table of the operators of a space group.
#include "symmetry/multiplication_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "symmetry/construction.hpp"
#include "symmetry/operator_texts.hpp"

using namespace TSML_Symmetry;

namespace {

SpaceGroup_Type build(std::string_view text) {
    SpaceGroup_Type g;
    Set_SpaceGroup(text, g);
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << text << ": " << Err_Symmetry.message();
    return g;
}

// Every entry names the operator equal to the product, modulo the given centring.
void expect_products(const SpaceGroup_Type& g, const Multiplication_Table& t, bool whole_cell_only) {
    for (std::size_t a = 0; a < t.size(); ++a)
        for (std::size_t b = 0; b < t.size(); ++b) {
            const int k = t[a][b];
            ASSERT_GE(k, 1);
            const Sym_Oper_Type p = Operator_Product(g.Ops[a], g.Ops[b]);
            const Sym_Oper_Type& op = g.Ops[static_cast<std::size_t>(k - 1)];
            EXPECT_EQ(p.Rotation, op.Rotation);
            bool lattice = false;
            const std::size_t nc = whole_cell_only ? 1 : g.Centring_Vectors.size();
            for (std::size_t c = 0; c < nc && !lattice; ++c) {
                bool all = true;
                for (std::size_t i = 0; i < 3; ++i) {
                    const float d = p.Translation[i] - op.Translation[i] - g.Centring_Vectors[c][i];
                    all = all && std::abs(d - std::round(d)) < 1e-4f;
                }
                lattice = all;
            }
            EXPECT_TRUE(lattice) << a + 1 << "." << b + 1 << " -> " << k;
        }
}

} // namespace

TEST(MultiplicationTable, SmallGroups) {
    Multiplication_Table t;
    Get_Multiplication_Table(build("P -1"), t);
    EXPECT_EQ(t, (Multiplication_Table{{1, 2}, {2, 1}}));

    // P 1 21 1: (-x,y+1/2,-z)^2 has translation (0,1,0), a whole-cell translation
    SpaceGroup_Type p21 = build("4");
    Get_Multiplication_Table(p21, t);
    EXPECT_EQ(t, (Multiplication_Table{{1, 2}, {2, 1}}));
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
}

TEST(MultiplicationTable, CentredGroupBothModes) {
    const SpaceGroup_Type c2m = build("12");
    ASSERT_EQ(c2m.Multiplicity, 8);
    Multiplication_Table t;
    Get_Multiplication_Table(c2m, t);
    ASSERT_EQ(t.size(), 4u);
    expect_products(c2m, t, false);
    Get_Multiplication_Table(c2m, t, true);
    ASSERT_EQ(t.size(), 8u);
    expect_products(c2m, t, true);
    EXPECT_FALSE(Err_Symmetry.Err_Flag);

    // F m -3 m: 192 operators, a complete Latin square
    const SpaceGroup_Type fm3m = build("225");
    Get_Multiplication_Table(fm3m, t, true);
    ASSERT_EQ(t.size(), 192u);
    expect_products(fm3m, t, true);
    for (std::size_t a = 0; a < t.size(); ++a) {
        std::vector<bool> seen(193, false);
        for (int k : t[a]) seen[static_cast<std::size_t>(k)] = true;
        EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), true), 192);
    }
}

TEST(MultiplicationTable, ZLatticeUsesTheRecordsOwnCentring) {
    // a Z lattice: the translation (1/3,2/3,0) is no letter's centring
    SpaceGroup_Type z;
    const std::vector<std::string> gens{"-x,-y,z", "x+1/3,y+2/3,z"};
    Set_SpaceGroup(" ", z, std::span<const std::string>(gens), 2, "GEN");
    ASSERT_FALSE(Err_Symmetry.Err_Flag) << Err_Symmetry.message();
    ASSERT_EQ(z.Lattice_Letter.str(), "Z");
    build("P -1"); // another group built later changes the working lattice
    Multiplication_Table t;
    Get_Multiplication_Table(z, t);
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << Err_Symmetry.message();
    ASSERT_EQ(static_cast<int>(t.size()), z.Reduced_Op_Count);
    expect_products(z, t, false);
}

TEST(MultiplicationTable, Failures) {
    // an operator list that is not closed: x,y,z and -y,x,z without their square
    SpaceGroup_Type g = build("P -1");
    g.HM_Symbol = "P broken";
    g.Reduced_Op_Count = 2;
    g.Centric_Code = 1;
    Xyz_to_Op("-y,x,z", 1, g.Ops[1].Rotation, g.Ops[1].Translation);
    Multiplication_Table t;
    Reset_Symmetry_Error();
    Get_Multiplication_Table(g, t);
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(Err_Symmetry.message(), " Problems constructing the multiplication Table of the space group: P broken");
    EXPECT_EQ(t, (Multiplication_Table{{1, 2}, {2, 0}}));

    // no reduced operators: an empty table, no error
    SpaceGroup_Type empty;
    Reset_Symmetry_Error();
    Get_Multiplication_Table(empty, t);
    EXPECT_TRUE(t.empty());
    EXPECT_FALSE(Err_Symmetry.Err_Flag);

    // a record whose counts promise more operators than it holds is read only as far as it goes
    SpaceGroup_Type short_record = build("P -1");
    short_record.Reduced_Op_Count = 5;
    Get_Multiplication_Table(short_record, t);
    EXPECT_EQ(t.size(), 2u);
}
