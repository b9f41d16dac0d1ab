// Codes of one rigid molecule through its command-line reader: options, names of the centre and
// orientation parameters and their boundary conditions, site symmetry for fractional coordinates only,
// the EQUAL ties and refusals, and the molecule's parameter table against a golden file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "code_fixture.hpp"

namespace {

using namespace codes_test;
using TSML_Molecules::Molecule_Type;

// One molecule of three atoms with its own store. Type C means Cartesian and F fractional atom
// coordinates; the numbers are the same for both, so a difference in codes comes from site
// symmetry alone.
struct Mol_Job {
    Code_Parser_State s = Store(60);
    Molecule_Type m;
    const SpaceGroup_Type& g = Hall("-P 4 2 3");

    explicit Mol_Job(char type = 'C') {
        TSML_Molecules::Init_Molecule(m, 3);
        m.Coordinates_Type = type;
        const char* labels[] = {"C1", "C2", "C1234567"};
        for (int i = 0; i < 3; ++i) {
            const auto j = static_cast<std::size_t>(i);
            m.Atom_Label[j] = labels[i];
            m.Atom_Occ[j] = 1.0f;
            m.Atom_Biso[j] = 2.0f;
        }
        m.Atom_Coord[1] = {0.2f, 0.2f, 0.2f}; // x,x,x when fractional
        m.Atom_Coord[2] = {0.1f, 0.2f, 0.3f};
        m.Centre = {0.5f, 0.25f, 0.125f};
        m.Orient_Angles = {10.0f, 20.0f, 30.0f};
    }
    std::string read(std::initializer_list<std::string> l) {
        const auto f = Lines(l);
        Read_Mol_Refine_Codes(s, f, 1, f.Line_Count, m, g);
        return Code_Parser_Error.Err_Flag ? Code_Parser_Error.message() : std::string();
    }
};

TEST(MolCodes, OptionsNamesAndBoundaryConditions) {
    Mol_Job j;
    // ALL gives C1 five parameters (x, y, z, occupancy, B), then three for the centre and three
    // for the orientation. The DFIX line must pass without error or a twelfth parameter.
    EXPECT_EQ(j.read({"VARY ALL C1 0 1 0.1 1", "DFIX 1.5 C1 C2"}), "");
    const char* names[] = {"X_C1", "Y_C1", "Z_C1", "Occ_C1", "B_C1", "Xc_entre_Mol", "Yc_entre_Mol",
                           "Zc_entre_Mol", "Theta_Orient_Mol", "Phi_Orient_Mol", "Chi_Orient_Mol"};
    ASSERT_EQ(j.s.Refinable_Count, 11);
    for (int p = 1; p <= 11; ++p) EXPECT_EQ(Name(j.s, p), names[p - 1]) << p;
    EXPECT_EQ(j.s.Refinable_Bcond[5], 1); // centre: the command's condition
    EXPECT_EQ(j.s.Refinable_Bcond[8], 0); // orientation under ALL: none
    // Owner 1 is the atom C1; centre and orientation belong to the molecule and have owner 0.
    EXPECT_EQ(j.s.Refinable_Owner[0], 1);
    EXPECT_EQ(j.s.Refinable_Owner[5], 0);
    Mol_Job k;
    // CENT and ORIE register the short names, unlike ALL. The atom label in Theta_C2 selects
    // nothing of its own: the word addresses the molecule's angle, which already has code 4.
    EXPECT_EQ(k.read({"VARY CENT ORIE 0 360 1 1", "VARY Theta_C2 0 1 0 1"}), "");
    EXPECT_EQ(Name(k.s, 1), "Xc_Mol");
    EXPECT_EQ(Name(k.s, 4), "Theta_Mol");
    EXPECT_EQ(k.s.Refinable_Bcond[3], 1); // ORIE keeps the command's condition
    EXPECT_EQ(k.s.Refinable_Count, 6);    // Theta already coded
    EXPECT_EQ(k.read({"FIX ORIE"}), "");
    EXPECT_EQ(k.s.Refinable_Count, 3);
    // With 4 to 6 removed, Phi becomes parameter 4, so index 3 now describes the new entry and not
    // the old Theta.
    EXPECT_EQ(k.read({"VARY Phi_C2 0 1 0 1"}), "");
    EXPECT_EQ(k.s.Refinable_Bcond[3], 0); // by code-name: none
}

TEST(MolCodes, SiteSymmetryOnlyForFractionalCoordinates) {
    Mol_Job cart('C'), frac('F');
    EXPECT_EQ(cart.read({"VARY XYZ"}), "");
    EXPECT_EQ(cart.s.Refinable_Count, 9);
    EXPECT_EQ(frac.read({"VARY XYZ"}), "");
    // C1 at the origin of P m -3 m is fixed, C2 on x,x,x has one free coordinate, C1234567 three.
    EXPECT_EQ(frac.s.Refinable_Count, 4);
    EXPECT_EQ(frac.m.Atom_Coord_Code[0], (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(frac.m.Atom_Coord_Code[1], (std::array<int, 3>{1, 1, 1}));
}

TEST(MolCodes, EqualRelationsAndRefusals) {
    Mol_Job j;
    // Codes start as 1 to 3 for the centre, 4 for X_C1 and 5 for X_C2. Tying Yc drops 2, which
    // moves X_C1 to 3; tying X_C2 drops its parameter, leaving three. X_C1234567 had none to drop
    // but still counts as a constraint.
    EXPECT_EQ(j.read({"VARY CENT", "VARY X_C1 X_C2", "EQUAL Xc_C1 Yc_C1 -1", "EQUAL X_C1 X_C2 0.5 X_C1234567"}), "");
    EXPECT_EQ(j.m.Centre_Code[1], 1);
    EXPECT_FLOAT_EQ(j.m.Centre_Mult[1], -1.0f);
    EXPECT_EQ(j.s.Refinable_Count, 3);
    EXPECT_EQ(j.m.Atom_Coord_Code[1][0], 3);
    EXPECT_EQ(j.m.Atom_Coord_Code[2][0], 3);
    EXPECT_FLOAT_EQ(j.m.Atom_Coord_Mult[1][0], 0.5f);
    EXPECT_EQ(j.s.Constraint_Count, 3);
    std::ostringstream out;
    Write_Mol_Refinable_Table(j.s, j.m, out);
    Golden("mol_table.txt", out.str());

    struct Case {
        std::string line, message;
    };
    // Wording depends on the role of the name: Th_S_ and Th_T_ as reference have no parameter to
    // offer, while Th_L_ as target is an incompatible code-name. Zc_C1 is a valid name that is
    // simply not coded here.
    for (const Case& c : std::vector<Case>{
             {"VARY BANI", "Option not defined"},
             {"VARY B11_C1", "Option not defined"},
             {"VARY X_C12345", " Atom label not found for X_C12345"},
             {"EQUAL X_C1 X_Q9 2.0", "Incompatible relation: X_Q9"},
             {"EQUAL B11_C1 X_C2", "Incompatible Code-name for parameter name: B11_C1"},
             {"EQUAL X_C1 Bns_C2", "Incompatible Code-name for Bns_C2"},
             {"EQUAL Th_S_C1 X_C1", "No refinable parameter was selected for Th_S_C1"},
             {"EQUAL Th_T_C1 X_C1", "No refinable parameter was selected for Th_T_C1"},
             {"EQUAL X_C1 Th_L_C1", "Incompatible Code-name for Th_L_C1"},
             {"EQUAL Zc_C1 X_C1", "No refinable parameter was selected for Zc_C1"},
         }) {
        Mol_Job k;
        // X_C1 is coded first in the same read, so count 1 with no constraints means that the
        // refused line changed nothing.
        EXPECT_EQ(k.read({"VARY X_C1", c.line}), c.message) << c.line;
        EXPECT_EQ(k.s.Refinable_Count, 1) << c.line;
        EXPECT_EQ(k.s.Constraint_Count, 0) << c.line;
    }
}

} // namespace
