// Listings of free atoms and molecules: texts, columns and the optional blocks.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "molecule_fixtures.hpp"
#include "molecules/molecule_listings.hpp"

using namespace molecule_test;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

bool Has_Line(const std::vector<std::string>& lines, const std::string& want) {
    for (const auto& l : lines)
        if (l == want) return true;
    return false;
}

bool Has_Prefix(const std::vector<std::string>& lines, const std::string& want) {
    for (const auto& l : lines)
        if (l.rfind(want, 0) == 0) return true;
    return false;
}

} // namespace

TEST(FreeAtomListing, HeaderAndOverlappingColumns) {
    std::vector<Atom_Type> atoms(2);
    for (auto& a : atoms) TSML_Atoms::Init_Atom(a);
    atoms[0].Label = "ABCDEFGHIJKLMNOPQRST";
    atoms[0].Chem_Symbol = "Fe";
    atoms[0].X = {0.125f, -0.5f, 1.0f};
    atoms[0].Occ = 0.5f;
    atoms[0].Biso = 1.25f;
    std::ostringstream out;
    Write_Free_Atoms_Info(atoms, 1, out);
    const auto l = Lines(out.str());
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0], " ");
    EXPECT_EQ(l[1], " => Number of Free Atoms:    1");
    EXPECT_EQ(l[3], "     Atom      Chem        x/a        y/b        z/c       Occ     Biso");
    EXPECT_EQ(l[4], "    " + std::string(68, '='));
    EXPECT_EQ(l[5], "    ABCDEFGHIJKFeNOP     0.1250    -0.5000     1.0000     0.5000     1.2500");
    std::ostringstream many;
    Write_Free_Atoms_Info(atoms, 10000, many);
    EXPECT_EQ(Lines(many.str())[1], " => Number of Free Atoms: ****");
    EXPECT_EQ(Lines(many.str()).size(), 7u); // only the atoms the array holds
}

TEST(MoleculeListing, PlacedMoleculeWithTensors) {
    Molecule_Type m = Make_Molecule('C', {{1, 2, 3}, {3, 4, 5}});
    m.Molecule_Name = "water";
    m.In_Crystal = true;
    m.Angles_Type = 'P';
    m.Orient_Angles = {90, 0, 0};
    m.Thermal_Type = "T S";
    m.T_Tensor = {1, 2, 3, 4, 5, 6};
    m.S_Tensor = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    m.Atom_Species[1] = "ZE"; // a dummy: left out of the centre
    m.Atom_Occ_Mult[0] = -2.0f;
    m.Atom_Biso_Mult[1] = 1.0e-5f; // not above the threshold
    m.Orient_Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    std::ostringstream out;
    Write_Molecule_Info(m, out);
    const auto l = Lines(out.str());
    EXPECT_EQ(l[0], "");
    EXPECT_EQ(l[2], " =>  MOLECULE of name :  water");
    EXPECT_EQ(l[3], "            Type of Molecular description: CARTESIAN COORDINATES");
    EXPECT_EQ(l[4], "                          Number of atoms:   2");
    EXPECT_EQ(l[5], "         Fractional coordinates of centre:     0.00000    0.00000    0.00000");
    EXPECT_EQ(l[7], "   Orientation POLAR angles (PHI,THE,CHI):    90.00000    0.00000    0.00000 (radians:  1.57080  0.00000  0.00000)");
    EXPECT_TRUE(Has_Line(l, "       T-tensor (T11,T22,T33,T12,T13,T23):     1.00000    2.00000    3.00000    4.00000    5.00000    6.00000"));
    EXPECT_FALSE(Has_Prefix(l, "       L-tensor"));
    EXPECT_TRUE(Has_Line(l, "     + Refinement codes     (S21,S22,S23):     4.00000    5.00000    6.00000         0.00000    0.00000    0.00000"));
    const std::string pad(28, ' ');
    EXPECT_TRUE(Has_Line(l, pad + "Atom    Type        XC          YC          ZC    N1  N2  N3      Biso        Occ "));
    EXPECT_TRUE(Has_Line(l, pad + "A1" + std::string(20, ' ') + "C   " +
                                "     1.00000     2.00000     3.00000   0   0   0     0.50000     1.00000"));
    // The refinement line of atom 1 only.
    EXPECT_TRUE(Has_Line(l, std::string(40, ' ') + "     0.00000     0.00000     0.00000" + std::string(12, ' ') +
                                "     0.00000    -2.00000"));
    int refinement_lines = 0;
    for (const auto& s : l)
        if (s.rfind(std::string(40, ' ') + "     0.00000", 0) == 0) ++refinement_lines;
    EXPECT_EQ(refinement_lines, 1);
    // Centre of the one atom summed, not halved.
    EXPECT_TRUE(Has_Line(l, "  => Geometrical centre of molecule ( water ):   1.00000   2.00000   3.00000"));
    EXPECT_TRUE(Has_Line(l, "  => Euler Matrix of molecule ( water ):"));
    EXPECT_EQ(l.back(), pad + "   0.00000   0.00000   1.00000");
}

TEST(MoleculeListing, FreeMoleculeAndOtherTypes) {
    Molecule_Type m = Make_Molecule('z', {{1.5f, 0, 0}});
    m.Angles_Type = 'E';
    std::ostringstream out;
    Write_Molecule_Info(m, out);
    const auto l = Lines(out.str());
    EXPECT_TRUE(Has_Line(l, "            Type of Molecular description: Z-MATRIX"));
    EXPECT_TRUE(Has_Line(l, std::string(28, ' ') + "Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3 "));
    EXPECT_TRUE(Has_Line(l, std::string(28, ' ') + "A1" + std::string(20, ' ') + "C   " +
                                "     1.50000     0.00000     0.00000   0   0   0"));
    EXPECT_FALSE(Has_Prefix(l, "   Orientation"));
    EXPECT_FALSE(Has_Prefix(l, "  => Geometrical centre"));

    // No atom summed (all dummies, or none at all): zeros, never a division by zero.
    Molecule_Type d = Make_Molecule('F', {{1, 2, 3}});
    d.Atom_Species[0] = "DU";
    std::ostringstream dout;
    Write_Molecule_Info(d, dout);
    EXPECT_TRUE(Has_Line(Lines(dout.str()), "  => Geometrical centre of molecule ( test ):   0.00000   0.00000   0.00000"));
    Molecule_Type big;
    Init_Molecule(big, 1000);
    std::ostringstream bout;
    Write_Molecule_Info(big, bout);
    EXPECT_TRUE(Has_Line(Lines(bout.str()), "                          Number of atoms: ***"));
    EXPECT_TRUE(Has_Line(Lines(bout.str()), "            Type of Molecular description: UNKNOWN "));
}

TEST(MolecularCrystalListing, EmptyCrystalEndsAfterTheGroupBlock) {
    Molecular_Crystal_Type c;
    Init_Molecular_Crystal(c);
    std::ostringstream out;
    Write_Molecular_Crystal_Info(c, out);
    const auto l = Lines(out.str());
    ASSERT_GE(l.size(), 5u);
    EXPECT_EQ(l[2], "      Molecular Crystal Information  ");
    EXPECT_EQ(l[3], "      ----------------------------- ");
    EXPECT_EQ(l.back(), " ");
    EXPECT_FALSE(Has_Prefix(l, " => Number of Free Atoms"));
    Init_Molecular_Crystal(c, 1, 1);
    std::ostringstream full;
    Write_Molecular_Crystal_Info(c, full);
    const auto f = Lines(full.str());
    EXPECT_TRUE(Has_Line(f, " => Number of Free Atoms:    1"));
    EXPECT_TRUE(Has_Prefix(f, " =>  MOLECULE of name :"));
}
