// Initialisers, emptied state and copies of the molecule records.
#include <gtest/gtest.h>

#include "molecule_fixtures.hpp"

using namespace molecule_test;

// Construction and initialisation leave different blanks: a record that was only constructed holds
// NUL characters, while Init_Molecule writes spaces. A comparison with ' ' therefore fails on a
// record that was never initialised.
TEST(MoleculeRecords, NewRecordIsEmptiedAndInitGivesBlanks) {
    Molecule_Type fresh;
    EXPECT_EQ(fresh.Coordinates_Type, '\0');
    EXPECT_EQ(fresh.Molecule_Name.str(), std::string(80, '\0'));
    Molecule_Type m = Make_Molecule('Z', {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 1, 1}, {2, 2, 2}});
    m.In_Crystal = true;
    m.Orient_Matrix[0][0] = 1.0f;
    // Zero and a negative count must give the same emptied record. Each pass works on a fresh
    // copy, so it starts from the five filled atoms rather than from the result of the pass
    // before.
    for (int n : {0, -3}) {
        Molecule_Type c = m;
        Init_Molecule(c, n);
        EXPECT_EQ(c.N_Atoms, 0);
        EXPECT_TRUE(c.Atom_Label.empty());
        EXPECT_TRUE(c.Molecule_Name.blank());
        EXPECT_EQ(c.Coordinates_Type, ' ');
        EXPECT_EQ(c.Angles_Type, ' ');
        EXPECT_EQ(c.Thermal_Type.str(), "   ");
        EXPECT_FALSE(c.In_Crystal);
    }
    // m still holds five atoms here, so shrinking to three must also wipe the atoms that remain:
    // Atom_Coord[1] was {4, 5, 6} and has to read zero.
    Init_Molecule(m, 3);
    EXPECT_EQ(m.N_Atoms, 3);
    For_Each_Atom_Array(m, [](const auto& a) { EXPECT_EQ(a.size(), 3u); });
    EXPECT_EQ(m.Atom_Label[2].str(), std::string(20, ' '));
    EXPECT_EQ(m.Atom_Species[0].str(), "    ");
    EXPECT_EQ(m.Atom_Coord[1], (Vec3{0, 0, 0}));
    EXPECT_EQ(m.Orient_Matrix[0][0], 0.0f); // not the identity
}

TEST(MoleculeRecords, CopyIsDeep) {
    Molecule_Type a = Make_Molecule('C', {{1, 2, 3}});
    Molecule_Type b = a;
    b.Atom_Coord[0][0] = 9.0f;
    EXPECT_EQ(a.Atom_Coord[0][0], 1.0f);
    Molecule_Type empty;
    // Assigning an empty record has to drop the atom b already holds.
    b = empty;
    EXPECT_TRUE(b.Atom_Coord.empty());
}

TEST(MoleculeRecords, MolecularCrystalInitialiser) {
    Molecular_Crystal_Type c;
    Init_Molecular_Crystal(c, 2);
    EXPECT_EQ(c.N_Free_Atoms, 2);
    ASSERT_EQ(c.Free_Atoms.size(), 2u);
    EXPECT_EQ(c.Free_Atoms[1].Wyckoff.str(), ".");
    EXPECT_TRUE(c.Free_Atoms[1].Active);
    EXPECT_EQ(c.N_Molecules, 0);
    EXPECT_TRUE(c.Molecules.empty());
    // The record is reused on purpose: the two free atoms of the first call must disappear. The
    // third argument sizes Molecules, and each new entry is initialised too, hence the space
    // instead of NUL.
    Init_Molecular_Crystal(c, 0, 2);
    EXPECT_EQ(c.N_Free_Atoms, 0);
    EXPECT_TRUE(c.Free_Atoms.empty());
    ASSERT_EQ(c.Molecules.size(), 2u);
    EXPECT_EQ(c.Molecules[1].N_Atoms, 0);
    EXPECT_EQ(c.Molecules[1].Coordinates_Type, ' ');
    EXPECT_EQ(c.Cell.Cr_Orth_cel[0][0], 0.0f);
}
