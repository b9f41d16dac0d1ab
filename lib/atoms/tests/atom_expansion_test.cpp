// Expansion of atom lists to the cell, equivalent positions with their listing, and the cell contents
// record, on groups built from their operators in the record's order.
#include <gtest/gtest.h>

#include <sstream>

#include "atoms/atom_expansion.hpp"
#include "atoms/atom_positions.hpp"
#include "atoms/cell_contents.hpp"
#include "test_groups.hpp"

using namespace TSML_Atoms;
using namespace atoms_test;

namespace {
Atom_List_Type one_atom(const std::string& label, Vec3 x, float occ = 1.0f, int mult = 7) {
    Atom_List_Type list;
    Allocate_Atom_List(1, list);
    list.Atoms[0].Label = label;
    list.Atoms[0].Chem_Symbol = "Fe";
    list.Atoms[0].X = x;
    list.Atoms[0].Occ = occ;
    list.Atoms[0].Mult = mult;
    list.Atoms[0].Biso = 0.7f;
    return list;
}
} // namespace

TEST(ExpandAtomList, ImagesLabelsAndMergedOccupancies) {
    // General position of P 21/c, primitive operators: four images.
    Atom_List_Type out;
    Expand_Atom_List_P1(group_P21c(), one_atom("L", {0.1f, 0.2f, 0.3f}), out, false);
    ASSERT_EQ(out.N_Atoms, 4);
    const char* labels[] = {"L", "L_2", "L_3", "L_4"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out.Atoms[i].Label.trimmed(), labels[i]);
        EXPECT_EQ(out.Atoms[i].Mult, i == 0 ? 7 : 1);
        EXPECT_EQ(out.Atoms[i].Biso, 0.7f);
    }
    EXPECT_NEAR(out.Atoms[1].X[1], 0.7f, 1e-6f); // -x, y+1/2, -z+1/2 folded
    EXPECT_NEAR(out.Atoms[1].X[0], 0.9f, 1e-6f);

    // Origin of P -1: one image holding both shares of the occupancy.
    Expand_Atom_List_P1(group_P_1(), one_atom("O1", {0, 0, 0}, 0.5f), out, true);
    ASSERT_EQ(out.N_Atoms, 1);
    EXPECT_EQ(out.Atoms[0].Label.trimmed(), "O1");
    EXPECT_FLOAT_EQ(out.Atoms[0].Occ, 1.0f);

    // C 2/m: the centred images only in the conventional cell.
    Expand_Atom_List_P1(group_C2m(), one_atom("C", {0.1f, 0.2f, 0.3f}), out, false);
    EXPECT_EQ(out.N_Atoms, 4);
    Expand_Atom_List_P1(group_C2m(), one_atom("C", {0.1f, 0.2f, 0.3f}), out, true);
    EXPECT_EQ(out.N_Atoms, 8);

    // P 1: folded positions only; an inactive atom contributes nothing.
    Atom_List_Type two = one_atom("A", {-0.25f, 1.5f, 0.5f});
    two.Atoms.push_back(two.Atoms[0]);
    two.Atoms[1].Active = false;
    two.N_Atoms = 2;
    Expand_Atom_List_P1(group_P1(), two, out, true);
    ASSERT_EQ(out.N_Atoms, 1);
    EXPECT_EQ(out.Atoms[0].X, (Vec3{0.75f, 0.5f, 0.5f}));
}

TEST(ExpandAtomList, AHairOffAFaceAndLongLabels) {
    Atom_List_Type out;
    // x = 1E-6 and its inverse 0.999999 are one site across the face: one atom with both shares.
    Expand_Atom_List_P1(group_P_1(), one_atom("O", {1.0e-6f, 0, 0}, 0.5f), out, true);
    ASSERT_EQ(out.N_Atoms, 1);
    EXPECT_FLOAT_EQ(out.Atoms[0].Occ, 1.0f);
    // A hair off the inversion centre of P 21/c: the two sites of 2a, as cctbx's site multiplicity
    // of (0, 0, 0) in P 1 21/c 1 gives.
    Expand_Atom_List_P1(group_P21c(), one_atom("Ti", {1.0e-6f, 1.0e-6f, 0}, 0.5f), out, true);
    ASSERT_EQ(out.N_Atoms, 2);
    for (const auto& a : out.Atoms) EXPECT_FLOAT_EQ(a.Occ, 1.0f);
    Expand_Atom_List_P1(group_P21c(), one_atom("ABCDEFGHIJKLMNOPQRS", {0.1f, 0.2f, 0.3f}), out, true);
    ASSERT_EQ(out.N_Atoms, 4);
    EXPECT_EQ(out.Atoms[1].Label.str(), "ABCDEFGHIJKLMNOPQRS_");
    EXPECT_EQ(out.Atoms[2].Label.str(), "ABCDEFGHIJKLMNOPQRS_");
    // Expansion in place.
    Atom_List_Type same = one_atom("L", {0.1f, 0.2f, 0.3f});
    Expand_Atom_List_P1(group_P21c(), same, same, true);
    EXPECT_EQ(same.N_Atoms, 4);
}

TEST(EquivalentPositions, PositionsLabelsAndListing) {
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({5, 6, 7}, {90, 90, 90}, cell);
    Atom_List_Type list;
    Allocate_Atom_List(2, list);
    list.Atoms[0].Label = "Fe1";
    list.Atoms[0].X = {0.1f, 0.2f, 0.3f};
    list.Atoms[1].Label = "O";
    list.Atoms[1].X = {0, 0, 0};
    list.Atoms[1].Active = false; // treated like the others
    Atom_Positions_List_Type pos;
    std::ostringstream out;
    Write_Equiv_Atom_Positions(group_P21c(), cell, list, pos, &out);
    ASSERT_EQ(pos.N_Atoms, 2);
    ASSERT_EQ(pos.Atoms[0].N_Pos, 4);
    EXPECT_EQ(pos.Atoms[0].Labels[0].trimmed(), "Fe1_1");
    EXPECT_EQ(pos.Atoms[0].Labels[3].trimmed(), "Fe1_4");
    ASSERT_EQ(pos.Atoms[1].N_Pos, 2);
    EXPECT_EQ(pos.Atoms[1].X[1], (Vec3{0, 0.5f, 0.5f}));
    const std::string s = out.str();
    const std::string head = "\n     LIST OF ATOMS INSIDE THE CONVENTIONAL UNIT CELL \n"
                             "     =============================================== \n\n";
    EXPECT_EQ(s.substr(0, head.size()), head);
    EXPECT_NE(s.find("\n => Equivalent positions of atom: Fe1                 \n"
                     "                                    x         y         z          Xc        Yc        Zc\n"
                     "       Fe1_1                    0.10000   0.20000   0.30000     0.50000   1.20000   2.10000\n"),
              std::string::npos)
        << s;
    EXPECT_EQ(s.substr(s.size() - 3), "\n\n\n");

    // Without a unit nothing is written and the list is still built; 0.0001 and 0.9999 are one position
    // across the face, 0.002 and 0.998 two.
    Atom_List_Type edge;
    Allocate_Atom_List(1, edge);
    edge.Atoms[0].Label = "E";
    edge.Atoms[0].X = {0.0001f, 0, 0};
    Write_Equiv_Atom_Positions(group_P_1(), cell, edge, pos);
    EXPECT_EQ(pos.Atoms[0].N_Pos, 1);
    edge.Atoms[0].X = {0.002f, 0, 0};
    Write_Equiv_Atom_Positions(group_P_1(), cell, edge, pos);
    EXPECT_EQ(pos.Atoms[0].N_Pos, 2);
}

TEST(CellContents, AllocationAndConversions) {
    Cell_Contents_Type cc;
    Allocate_Cell_Contents(5, 2, 3.0f, cc);
    EXPECT_EQ(cc.N_Atoms, 10);
    EXPECT_EQ(cc.Neigh_Capacity, 15);
    EXPECT_EQ(cc.Neigh_Index.size(), 150u);
    EXPECT_EQ(cc.N_Dist, 0);
    Allocate_Cell_Contents(2, 2, 1.0f, cc); // other sizes: reallocated
    EXPECT_EQ(cc.Labels.size(), 4u);
    EXPECT_EQ(cc.Neigh_Capacity, 4);

    cc.Labels[0] = "O1_2";
    cc.X[0] = {0.5f, 0.25f, 0.125f};
    cc.Free_Var[0][9] = 4.0f;
    cc.Charge[0] = -2.0f;
    cc.N_Atoms = 1;
    Atom_List_Type list; // grows to the count
    Cell_Contents_To_Atom_List(cc, list);
    ASSERT_EQ(list.N_Atoms, 1);
    EXPECT_EQ(list.Atoms[0].Chem_Symbol.str(), "O1");
    EXPECT_EQ(list.Atoms[0].Occ, 1.0f);
    EXPECT_EQ(list.Atoms[0].Var[9], 4.0f);
    EXPECT_EQ(list.Atoms[0].Charge, -2.0f);

    Allocate_Atom_List(6, list);
    list.Atoms[5].Label = "Zn";
    list.Atoms[5].Var[0] = 1.5f;
    Atom_List_To_Cell_Contents(list, cc);
    EXPECT_EQ(cc.N_Atoms, 6);
    EXPECT_EQ(cc.Labels[5].trimmed(), "Zn");
    EXPECT_EQ(cc.Free_Var[5][0], 1.5f);
    Free_Cell_Contents(cc);
    EXPECT_EQ(cc.N_Atoms, 6);
    EXPECT_TRUE(cc.Labels.empty());
}

TEST(CellContents, FillWithEquivalentPositions) {
    Atom_List_Type list;
    Allocate_Atom_List(1, list);
    list.Atoms[0].Label = "Mn12";
    list.Atoms[0].X = {1.1f, 0.2f, 0.3f};
    list.Atoms[0].Moment = 4.0f;
    Cell_Contents_Type cc; // empty: grows as needed
    std::ostringstream out;
    Fill_Cell_Contents(out, true, true, group_C2m(), list, cc);
    // Images a centring vector apart are one position, even in the conventional cell.
    ASSERT_EQ(cc.N_Atoms, 4);
    EXPECT_EQ(list.Atoms[0].Mult, 4);
    EXPECT_EQ(cc.X[0], (Vec3{1.1f, 0.2f, 0.3f})); // the first position is not folded
    EXPECT_EQ(cc.Labels[3].trimmed(), "Mn12_4");
    EXPECT_NE(out.str().find("\n => Equivalent positions of atom: Mn12 \n"
                             "       Mn12_     1.10000   0.20000   0.30000   M =  4.000 Q =  0.000\n"),
              std::string::npos)
        << out.str();
    list.Atoms[0].X = {0.1f, 0.2f, 0.3f};
    Fill_Cell_Contents(out, false, true, group_P21c(), list, cc);
    EXPECT_EQ(cc.N_Atoms, 4);
    list.Atoms[0].X = {0, 0, 0};
    Fill_Cell_Contents(out, false, true, group_P21c(), list, cc);
    EXPECT_EQ(cc.N_Atoms, 2);
    EXPECT_EQ(list.Atoms[0].Mult, 2);

    std::ostringstream empty_out;
    Atom_List_Type none;
    Fill_Cell_Contents(empty_out, true, false, group_C2m(), none, cc);
    EXPECT_EQ(cc.N_Atoms, 0);
    EXPECT_EQ(empty_out.str(), "\n     LIST OF ATOMS CONTAINED IN A PRIMITIVE CELL \n     =========================================== \n\n\n\n");
}

TEST(CellContents, LabelPairs) {
    EXPECT_EQ(Label_Pair_Text("O1_2", "Fe12345_1"), "O1  Fe12");
    EXPECT_EQ(Label_Pair_Text("Oxygen", "C"), "OxygC   ");
    struct Row {
        const char *l1, *l2, *pair;
        bool match;
    };
    const Row rows[] = {
        {"O_1", "Fe1_2", "O1  Fe1 ", true}, {"Fe1_2", "O_1", "O1  Fe1 ", true}, {"O1", "Fe1_2", "O1  Fe1 ", false},
        {"_3", "Fe1_2", "Zn  Fe1 ", true},  {"N_1", "Fe1_2", "O1  Fe1 ", false},
    };
    for (const auto& r : rows) EXPECT_EQ(Labels_Match_Pair(r.l1, r.l2, r.pair), r.match) << r.l1 << " " << r.l2;
}
