// Atoms information listing: the fixed columns of the rows (absolute columns overwrite the label), the
// modes, the tensor rows of each kind with and without a cell, and the ellipsoid lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "atoms/atoms_listing.hpp"
#include "cell/crystal_cell.hpp"

using namespace TSML_Atoms;

namespace {

// Blank lines are kept as empty entries, so the indices in the tests count them; the final newline
// adds no extra entry.
std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> v;
    std::istringstream in(s);
    std::string l;
    while (std::getline(in, l)) v.push_back(l);
    return v;
}

// The first atom is an ordinary row. The second strains the layout: a label filling all 20
// characters, an inactive flag, moment and charge, and an Info text with blanks on both sides.
Atom_List_Type two_atoms() {
    Atom_List_Type list;
    Allocate_Atom_List(2, list);
    Atom_Type& a = list.Atoms[0];
    a.Label = "O1";
    a.Chem_Symbol = "O";
    a.X = {0.1f, 0.2f, 0.3f};
    a.Biso = 0.5f;
    a.Occ = 1.0f;
    a.Mult = 4;
    Atom_Type& b = list.Atoms[1];
    b.Label = "ABCDEFGHIJKLMNOPQRST";
    b.Chem_Symbol = "Fe";
    b.Active = false;
    b.Moment = 2.5f;
    b.Charge = -1.0f;
    b.Mult = 12;
    b.Info = "  note  ";
    return list;
}

// Matches whole lines, blanks included, for tests where a line's content matters but not its place
// in the listing.
bool contains(const std::vector<std::string>& v, const std::string& line) {
    for (const auto& l : v)
        if (l == line) return true;
    return false;
}

} // namespace

TEST(AtomsListing, EmptyList) {
    std::ostringstream out;
    Write_Atoms_Info(Atom_List_Type{}, out);
    EXPECT_EQ(out.str(), "\n  => No atoms provided!\n\n");
}

TEST(AtomsListing, ShortRowsPlaceFieldsAtAbsoluteColumns) {
    std::ostringstream out;
    Write_Atoms_Info(two_atoms(), out, 0);
    const auto v = lines_of(out.str());
    // Six heading lines, blank ones included, and one row per atom.
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[1], "        Atoms information:");
    EXPECT_EQ(v[4], "    Atom      Chem        x/a       y/b       z/c       Biso     Occ       Mult");
    EXPECT_EQ(v[5], "    " + std::string(75, '='));
    EXPECT_EQ(v[6], "    O1         O        0.1000    0.2000    0.3000    0.5000    1.0000        4  None");
    // The label starts at index 4, the symbol is written at index 15 over "LM", and the first
    // number field at index 20 covers "QRST". Info keeps its leading blanks and loses the trailing
    // ones.
    EXPECT_EQ(v[7], "    ABCDEFGHIJKFeNOP    0.0000    0.0000    0.0000    0.0000    0.0000       12    note");
}

TEST(AtomsListing, LongRowsMarkInactiveAtoms) {
    std::ostringstream out;
    Write_Atoms_Info(two_atoms(), out, 1);
    const auto v = lines_of(out.str());
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[5], "    " + std::string(102, '='));
    EXPECT_EQ(v[6].substr(95, 1), " ");
    // Index 95 holds the activity mark: a blank for an active atom, a dash for an inactive one.
    EXPECT_EQ(v[7].substr(95, 1), "-");
    // Seven fields of width 10: three coordinates, Biso, occupancy, then moment 2.5 and charge -1,
    // which the short rows leave out.
    EXPECT_EQ(v[7].substr(20, 70),
              "    0.0000    0.0000    0.0000    0.0000    0.0000    2.5000   -1.0000");
    EXPECT_EQ(v[7].substr(96), "       12    note");
}

TEST(AtomsListing, TensorRowsByKindAndCell) {
    Atom_List_Type list;
    Allocate_Atom_List(3, list);
    // One atom for each tensor kind, all with the same numbers, so the rows differ only through
    // the kind.
    const char* kinds[] = {"u_ij", "beta", "b_ij"};
    for (int i = 0; i < 3; ++i) {
        list.Atoms[i].Label = "A" + std::to_string(i + 1);
        list.Atoms[i].Th_Type = "aniso";
        list.Atoms[i].U_Type = kinds[i];
        list.Atoms[i].U = {0.01f, 0.01f, 0.01f, 0, 0, 0};
    }
    // No cell: u_ij gets its B_ij row, beta its own row only, b_ij its U_ij row.
    std::ostringstream out;
    Write_Atoms_Info(list, out, 5);
    const auto v = lines_of(out.str());
    // Eight heading lines and five tensor rows: two for u_ij, one for beta, two for b_ij.
    ASSERT_EQ(v.size(), 4u + 4u + 5u);
    EXPECT_EQ(v[6], "    Atom       Type      T_11        T_22        T_33        T_12        T_13        T_23");
    EXPECT_EQ(v[7], "    " + std::string(85, '='));
    EXPECT_EQ(v[8], "    A1         u_ij    0.010000    0.010000    0.010000    0.000000    0.000000    0.000000");
    // B is 8 pi^2 U, here 78.9568 x 0.01 = 0.789568.
    EXPECT_EQ(v[9], "               B_ij    0.789568    0.789568    0.789568    0.000000    0.000000    0.000000");
    EXPECT_EQ(v[10].substr(0, 19), "    A2         beta");
    EXPECT_EQ(v[11].substr(0, 19), "    A3         b_ij");
    EXPECT_EQ(v[12].substr(0, 19), "               U_ij");
    // A prefix of 19 characters and six fields of width 12 make 91.
    EXPECT_EQ(v[12].size(), 91u);
}

TEST(AtomsListing, EllipsoidOfANonPositiveTensor) {
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({10, 10, 10}, {90, 90, 90}, cell);
    Atom_List_Type list;
    Allocate_Atom_List(1, list);
    Atom_Type& a = list.Atoms[0];
    a.Label = "X1";
    a.Th_Type = "aniso";
    a.U_Type = "beta";
    // The negative first component makes one eigenvalue negative, while the other two stay valid.
    a.U = {-0.001f, 0.002f, 0.003f, 0, 0, 0};
    std::ostringstream out;
    // Mode 0 prints short rows, yet passing a cell is enough to add the ellipsoid lines for an
    // anisotropic atom.
    Write_Atoms_Info(list, out, 0, &cell);
    const auto v = lines_of(out.str());
    // 2 pi^2 = 19.7392: eigenvalues 100 beta / 19.7392 along the axes, in Jacobi order.
    EXPECT_TRUE(contains(v, "               U-Eigen Value(A**2) ----       Eigen vector(Orth. syst.)     R.M.S "
                            "(Angstroms)"));
    // A negative eigenvalue has no real root, so its row carries the message in place of an R.M.S.
    // value.
    EXPECT_TRUE(contains(v, "                 -0.00507          ---     1.00000    0.00000    0.00000   -> Matrix U "
                            "non-positive definite!"))
        << out.str();
    // The last number is the root of the eigenvalue: sqrt(0.01013) = 0.10066.
    EXPECT_TRUE(contains(v, "                  0.01013          ---(    0.00000    1.00000    0.00000)       0.10066"));
    // The mean includes the negative value: (-0.005066 + 0.010132 + 0.015198) / 3 = 0.00675,
    // printed as 0.0068.
    EXPECT_TRUE(contains(v, "               Isotropic temperature factor Uequiv(A**2):   0.0068"));
    // Computed from the unrounded mean: 78.9568 x 0.0067547 = 0.5333, whereas the printed 0.0068
    // would give 0.5369.
    EXPECT_TRUE(contains(v, "               Isotropic temperature factor Bequiv(A**2):   0.5333"));
    EXPECT_TRUE(contains(v, "               U_ij   -0.005066    0.010132    0.015198    0.000000    0.000000    0.000000"));
}
