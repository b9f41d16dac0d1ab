// Codes of molecular crystals through the command-line reader: the selector word, atom numbering across
// free atoms and molecules, centre and orientation names, site symmetry only for fractional molecule
// coordinates, molecule numbers read whole, the EQUAL ties and their refusals.
#include <gtest/gtest.h>

#include "code_fixture.hpp"

namespace {

using namespace codes_test;
using TSML_Molecules::Molecular_Crystal_Type;
using TSML_Molecules::Molecule_Type;

Molecule_Type Molecule(std::initializer_list<Site> atoms, char type) {
    Molecule_Type m;
    TSML_Molecules::Init_Molecule(m, static_cast<int>(atoms.size()));
    m.Coordinates_Type = type;
    int i = 0;
    for (const Site& s : atoms) {
        const auto j = static_cast<std::size_t>(i++);
        m.Atom_Label[j] = s.label;
        m.Atom_Coord[j] = s.x;
        m.Atom_Biso[j] = 1.5f;
        m.Atom_Occ[j] = 1.0f;
    }
    m.Centre = {0.1f, 0.2f, 0.3f};
    m.Orient_Angles = {10.0f, 20.0f, 30.0f};
    return m;
}

// Two free atoms (Fe1 on x,x,x, O1 general) and molecules of 3 (Cartesian) and 4 (fractional) atoms,
// in P 2 3.
struct Crystal_Job {
    Code_Parser_State s = Store(400);
    Molecular_Crystal_Type c;

    Crystal_Job() {
        TSML_Molecules::Init_Molecular_Crystal(c, 2, 2);
        c.SpaceGroup = Hall("P 2 2 3");
        const auto free_atoms = Atoms({{"Fe1", {0.2f, 0.2f, 0.2f}}, {"O1", {0.1f, 0.3f, 0.4f}}});
        c.Free_Atoms = free_atoms.Atoms;
        c.Molecules[0] = Molecule({{"C1", {0, 0, 0}}, {"C2", {1.4f, 0, 0}}, {"C3", {0, 1.4f, 0}}}, 'C');
        c.Molecules[1] = Molecule({{"N4", {0, 0, 0}}, {"C9", {0.3f, 0.3f, 0.3f}}, {"H1234567", {0.1f, 0.2f, 0.3f}},
                                   {"H123456", {0.4f, 0.2f, 0.1f}}},
                                  'F');
    }
    std::string read(std::initializer_list<std::string> l) {
        const auto f = Lines(l);
        Read_MolCrys_Refine_Codes(s, f, 1, f.Line_Count, c);
        return Code_Parser_Error.Err_Flag ? Code_Parser_Error.message() : std::string();
    }
    Molecule_Type& mol(int m) { return c.Molecules[static_cast<std::size_t>(m - 1)]; }
    bool consistent() {
        std::vector<int> carried(static_cast<std::size_t>(s.Refinable_Count) + 1, 0);
        bool ok = true;
        const auto see = [&](int code) {
            if (code < 0 || code > s.Refinable_Count) ok = false;
            else carried[static_cast<std::size_t>(code)] = 1;
        };
        for (const auto& a : c.Free_Atoms) {
            for (int k : a.X_Code) see(k);
            see(a.Biso_Code), see(a.Occ_Code);
            for (int k : a.U_Code) see(k);
        }
        for (const auto& m : c.Molecules) {
            for (int k = 0; k < 3; ++k) see(m.Centre_Code[k]), see(m.Orient_Code[k]);
            for (const auto& x : m.Atom_Coord_Code)
                for (int k : x) see(k);
            for (int k : m.Atom_Biso_Code) see(k);
            for (int k : m.Atom_Occ_Code) see(k);
        }
        for (int p = 1; p <= s.Refinable_Count; ++p) ok = ok && carried[static_cast<std::size_t>(p)];
        return ok;
    }
};

TEST(MolCrysCodes, WorkedExamples) {
    Crystal_Job j;
    EXPECT_EQ(j.read({"VARY MOL2 B_C9 0 2 0.1"}), "");
    ASSERT_EQ(j.s.Refinable_Count, 1);
    EXPECT_EQ(Name(j.s, 1), "B_C9");
    EXPECT_EQ(j.s.Refinable_Owner[0], 7);
    EXPECT_EQ(j.s.Refinable_Bounds[0], (std::array<float, 3>{0.0f, 2.0f, 0.1f}));
    EXPECT_EQ(j.mol(2).Atom_Biso_Code[1], 1);

    EXPECT_EQ(j.read({"VARY MOL CENT", "VARY MOL1 ORIE"}), "");
    const char* names[] = {"Xc_entre_Mol1", "Yc_entre_Mol1", "Zc_entre_Mol1", "Xc_entre_Mol2", "Yc_entre_Mol2",
                           "Zc_entre_Mol2", "Theta_Orient_Mol1", "Phi_Orient_Mol1", "Chi_Orient_Mol1"};
    ASSERT_EQ(j.s.Refinable_Count, 10);
    for (int p = 2; p <= 10; ++p) EXPECT_EQ(Name(j.s, p), names[p - 2]) << p;
    EXPECT_EQ(j.s.Refinable_Owner[4], -2);
    EXPECT_EQ(j.s.Refinable_Owner[7], -1);
    EXPECT_EQ(j.read({"VARY MOL1 ORIE"}), ""); // nothing new
    EXPECT_EQ(j.s.Refinable_Count, 10);
    EXPECT_EQ(j.read({"VARY ATOMS X_O1", "FIX MOL1 ORIE"}), "");
    EXPECT_EQ(j.s.Refinable_Count, 8);
    EXPECT_EQ(j.c.Free_Atoms[1].X_Code[0], 8); // 11 lowered by three
    EXPECT_EQ(j.mol(1).Orient_Code, (std::array<int, 3>{0, 0, 0}));

    const int before = j.s.Constraint_Count;
    EXPECT_EQ(j.read({"EQUAL Xc_MOL1 Xc_MOL"}), "");
    EXPECT_EQ(j.s.Constraint_Count, before + 2);
    EXPECT_EQ(j.s.Refinable_Count, 7);
    EXPECT_EQ(j.mol(2).Centre_Code[0], 2);
    EXPECT_EQ(j.mol(1).Centre_Code[0], 2);

    Crystal_Job k; // code-names of the centre with every molecule selected: the short names
    EXPECT_EQ(k.read({"VARY MOL Xc_C1"}), "");
    EXPECT_EQ(Name(k.s, 1), "Xc_Mol1");
    EXPECT_EQ(Name(k.s, 2), "Xc_Mol2");
    EXPECT_TRUE(j.consistent() && k.consistent());
}

TEST(MolCrysCodes, SiteSymmetryOnlyForFractionalMoleculeCoordinates) {
    Crystal_Job j;
    // C1 (Cartesian 0,0,0) gets three parameters; N4 (fractional 0,0,0, fixed by P 2 3) none; C9 at
    // x,x,x one parameter that y and z follow.
    EXPECT_EQ(j.read({"VARY MOL1 XYZ C1", "VARY MOL2 XYZ N4 C9"}), "");
    EXPECT_EQ(j.s.Refinable_Count, 4);
    EXPECT_EQ(j.mol(1).Atom_Coord_Code[0], (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(j.mol(2).Atom_Coord_Code[0], (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(j.mol(2).Atom_Coord_Code[1], (std::array<int, 3>{4, 4, 4}));
    EXPECT_EQ(Name(j.s, 4), "X_C9");
    // Free atoms: Fe1 on x,x,x, O1 general; ALL codes every independent field once, betas in order.
    EXPECT_EQ(j.read({"VARY ATOMS ALL"}), "");
    const auto& fe = j.c.Free_Atoms[0];
    EXPECT_EQ(fe.X_Code[1], fe.X_Code[0]);
    EXPECT_EQ(fe.U_Code[1], fe.U_Code[0]); // 11 = 22 = 33 on a threefold axis
    EXPECT_EQ(fe.U_Code[4], fe.U_Code[3]);
    EXPECT_EQ(j.s.Refinable_Count, 4 + (1 + 1 + 1 + 2) + (3 + 1 + 1 + 6));
    EXPECT_TRUE(j.consistent());
}

TEST(MolCrysCodes, NamesAndSelectorsThatIndexNothing) {
    struct Case {
        std::vector<std::string> lines;
        std::string message;
        int count;
    };
    const std::vector<Case> cases{
        {{"VARY MOL3 CENT"}, "Molecule number out of range: MOL3", 0},
        {{"VARY MOL-1 CENT"}, "Molecule number out of range: MOL-1", 0},
        {{"VARY MOL1O CENT"}, "Molecule number out of range: MOL1O", 0}, // a damaged number selects no molecule
        {{"VARY MOL1e39 CENT"}, "Molecule number out of range: MOL1e39", 0},
        {{"FIX MOLnan ORIE"}, "Molecule number out of range: MOLnan", 0},
        {{"VARY MOL CENT", "EQUAL Xc_MOL1 Xc_MOL12"}, "Molecule number out of range: Xc_MOL12", 6},
        {{"VARY MOL CENT", "EQUAL Xc_MOL1 Yc_MOLx"}, "Molecule number out of range: Yc_MOLx", 6},
        {{"VARY ATOMS CENT"}, "Option Not defined", 0},
        {{"VARY xyz"}, "Option Not defined", 0},
        {{"VARY MOL1 BANI"}, "Option Not defined", 0},
        {{"VARY MOL1 B11_C3"}, "Option Not defined", 0},
        {{"VARY MOL Th_L_C1"}, "Code-name not found for Th_L_C1", 0},
        {{"VARY MOL2 X_H12345"}, " Atom label not found for X_H12345", 0},
        {{"VARY MOL2 X_H1234567"}, "", 1},
        {{"VARY MOL CENT", "EQUAL Xc_C1 Yc_MOL1"}, "Option no valid", 6},
        {{"VARY ATOMS X_O1", "EQUAL X_O1 B11_C3"}, "Option no valid", 1},
        {{"VARY ATOMS X_O1", "EQUAL X_O1 X_Q9 2.0"}, "Incompatible option for parameter name: X_Q9", 1},
        // The rigid-body names tie nothing: as reference they are refused, as targets they fail.
        {{"VARY ATOMS X_O1", "EQUAL Th_S_C1 X_O1"}, "No refinable parameter was selected for Th_S_C1", 1},
        {{"VARY ATOMS X_O1", "EQUAL Th_L_C1 X_O1"}, "No refinable parameter was selected for Th_L_C1", 1},
        {{"VARY ATOMS X_O1", "EQUAL X_O1 Th_S_C1"}, "Option no valid", 1},
        {{"VARY ATOMS X_O1", "EQUAL Bns_O1 X_O1"}, "No refinable parameter was selected for Bns_O1", 1},
        {{"VARY MOL CENT", "EQUAL Xc_MOL1 Bns_O1"}, "Option no valid", 6},
        {{"EQUAL X_O1"}, "EQUAL keyword needs two labels: X_O1", 0},
    };
    for (const Case& cs : cases) {
        Crystal_Job j;
        File_Lines_Type f;
        f.Lines = cs.lines;
        f.Line_Count = static_cast<int>(f.Lines.size());
        Read_MolCrys_Refine_Codes(j.s, f, 1, f.Line_Count, j.c);
        EXPECT_EQ(Code_Parser_Error.Err_Flag ? Code_Parser_Error.message() : "", cs.message) << cs.lines.back();
        EXPECT_EQ(j.s.Refinable_Count, cs.count) << cs.lines.back();
        EXPECT_EQ(j.s.Constraint_Count, 0) << cs.lines.back();
        EXPECT_TRUE(j.consistent());
    }
}

TEST(MolCrysCodes, MoleculeNumbersAbove99KeepTheirDigits) {
    Code_Parser_State s = Store(400);
    Molecular_Crystal_Type c;
    TSML_Molecules::Init_Molecular_Crystal(c, 0, 123);
    c.SpaceGroup = Hall("P 1");
    for (auto& m : c.Molecules) m = Molecule({{"C1", {0, 0, 0}}}, 'C');
    const auto f = Lines({"VARY MOL123 ORIE", "VARY MOL12 CENT", "EQUAL Theta_MOL123 Theta_MOL12"});
    Read_MolCrys_Refine_Codes(s, f, 1, f.Line_Count, c);
    EXPECT_FALSE(Code_Parser_Error.Err_Flag) << Code_Parser_Error.message();
    EXPECT_EQ(Name(s, 1), "Theta_Orient_Mol123");
    EXPECT_EQ(Name(s, 4), "Xc_entre_Mol12");
    EXPECT_EQ(c.Molecules[11].Orient_Code[0], 1); // molecule 12, not 1 (the first two digits)
    EXPECT_EQ(s.Refinable_Owner[0], -123);
    // A selection handed over directly is checked against the crystal as well.
    MolCrys_Codes_By_Names(s, 6, "var", "", c, 124);
    EXPECT_EQ(Code_Parser_Error.message(), "Molecule number out of range: 124");
    MolCrys_Codes_By_Option(s, 6, "var", 1, 0, {}, c, -2);
    EXPECT_EQ(Code_Parser_Error.message(), "Molecule number out of range: -2");
    EXPECT_EQ(s.Refinable_Count, 6);
}

TEST(MolCrysCodes, EqualTargetsTakeTheirSitePartnersAlong) {
    Crystal_Job j;
    // Fe1 sits on x,x,x: its y and z follow x; tied to O1's x they must follow O1 as well.
    EXPECT_EQ(j.read({"VARY ATOMS X_O1 X_Fe1", "EQUAL X_O1 X_Fe1 0.5"}), "");
    EXPECT_EQ(j.s.Refinable_Count, 1);
    const auto& fe = j.c.Free_Atoms[0];
    EXPECT_EQ(fe.X_Code, (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(fe.X_Mult, (Vec3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(j.s.Constraint_Count, 1);
    // Bns_ targets the six betas of a free atom, each onto the same component of the reference.
    Crystal_Job k;
    EXPECT_EQ(k.read({"VARY ATOMS BANI O1", "VARY ATOMS B11_Fe1", "EQUAL B11_O1 Bns_Fe1"}), "");
    EXPECT_EQ(k.s.Refinable_Count, 6);
    EXPECT_EQ(k.c.Free_Atoms[0].U_Code, k.c.Free_Atoms[1].U_Code);
    EXPECT_EQ(k.s.Constraint_Count, 6);
    EXPECT_TRUE(j.consistent() && k.consistent());
}

} // namespace
