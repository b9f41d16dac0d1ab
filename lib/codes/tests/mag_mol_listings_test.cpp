// The parameter tables of a molecular crystal and of magnetic atoms with domains against golden files
// checked by hand (TESSERA_UPDATE_GOLDEN=1 rewrites them), with the row names the faults touched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "code_fixture.hpp"

namespace {

using namespace codes_test;

// Builds codes through the reader and through direct registration, then checks selected rows
// before the whole text. The row checks still guard the names when the golden file is being
// rewritten.
TEST(MagMolListings, MolecularCrystalTable) {
    Code_Parser_State s = Store(60);
    TSML_Molecules::Molecular_Crystal_Type c;
    TSML_Molecules::Init_Molecular_Crystal(c, 2, 3);
    c.SpaceGroup = Hall("-P 2ybc");
    c.Free_Atoms = Atoms({{"Fe1", {0.1f, 0.2f, 0.3f}}, {"O1", {0.4f, 0.15f, 0.35f}}}).Atoms;
    for (int i = 0; i < 2; ++i) {
        auto& m = c.Molecules[static_cast<std::size_t>(i)];
        TSML_Molecules::Init_Molecule(m, 2);
        // Cartesian coordinates are not restricted by site symmetry, so XYZ C2 yields three
        // parameters.
        m.Coordinates_Type = 'C';
        m.Atom_Label[0] = i == 0 ? "C1" : "C3";
        m.Atom_Label[1] = i == 0 ? "C2" : "N4";
        m.Atom_Coord = {{0.0f, 0.0f, 0.0f}, {1.4f, 0.0f, 0.0f}};
        m.Atom_Occ = {1.0f, 1.0f};
        m.Centre = {0.25f, 0.5f, 0.75f};
        m.Orient_Angles = {10.0f, 20.0f, 30.0f};
    }
    TSML_Molecules::Init_Molecule(c.Molecules[2], 0); // a molecule without atoms
    const auto f = Lines({"VARY ATOMS X_Fe1 OCC O1", "VARY MOL1 CENT XYZ C2", "VARY MOL2 ORIE", "EQUAL Xc_MOL1 Yc_MOL1 -1",
                          "EQUAL X_Fe1 X_O1 0.5", "EQUAL Xc_MOL1 Xc_MOL2"});
    Read_MolCrys_Refine_Codes(s, f, 1, f.Line_Count, c);
    ASSERT_FALSE(Code_Parser_Error.Err_Flag) << Code_Parser_Error.message();
    // Rigid-body tensors get codes only from outside the readers; their rows keep the tensor's name.
    auto& m3 = c.Molecules[2];
    // The reader leaves 10 parameters: 2 for free atoms, 6 for molecule 1 and 3 for molecule 2,
    // less the one dropped when Yc_MOL1 is tied. This one therefore gets 11 and the next 12, the
    // numbers expected in the rows. Owner -3 stands for molecule 3.
    const int t = Register_Refinable_Parameter(s, 0.01f, "T11_Mol3", {}, -3);
    // Two tensor components share one parameter, so the table has to handle a code that occurs in
    // more than one field.
    m3.T_Code[0] = m3.T_Code[1] = t;
    m3.T_Mult[0] = m3.T_Mult[1] = 1.0f;
    m3.L_Code[2] = Register_Refinable_Parameter(s, 0.02f, "L33_Mol3", {}, -3);
    m3.L_Mult[2] = 1.0f;
    std::ostringstream out;
    Write_MolCrys_Refinable_Table(s, c, out);
    const std::string text = out.str();
    EXPECT_NE(text.find("    Th_T_       11        T11_Mol3"), std::string::npos);
    EXPECT_NE(text.find("    Th_L_       12        L33_Mol3"), std::string::npos);
    // Centre x and y of molecule 1 share one parameter: both rows, the starting one included.
    EXPECT_NE(text.find("Xc_entre  Xc_entre"), std::string::npos);
    EXPECT_NE(text.find("Yc_entre  Xc_entre"), std::string::npos);
    Golden("molcrys_table.txt", text);
}

TEST(MagMolListings, MagneticTable) {
    Code_Parser_State s = Store(60);
    TSML_Atoms::Mag_Atom_List_Type atoms;
    TSML_Atoms::Allocate_Mag_Atom_List(3, atoms);
    const char* labels[] = {"Fe1", "Fe2", "Mn3"};
    for (int i = 0; i < 3; ++i) {
        auto& a = atoms.Atoms[static_cast<std::size_t>(i)];
        a.Label = labels[i];
        a.N_Vk = i + 1;
        // Values go into each atom's last set, the one the reader codes: the first for Fe1, the
        // second for Fe2.
        a.SkR[static_cast<std::size_t>(i)] = {1.5f, 2.5f, 0.0f};
        a.Basis_Coef[static_cast<std::size_t>(i)][0] = 0.75f;
    }
    atoms.Atoms[2].N_Vk = 0; // no set: no rows
    TSML_Mag_Structures::Magnetic_Domain_Set_Type d;
    d.num_domains = 2;
    d.chirality = true;
    d.labels[0] = {"dom1", "dom1c"};
    d.labels[1] = {"dom2", "dom2c"};
    d.populations[0] = {0.5f, 0.25f};
    // Atom fields take codes 1 to 6. The domain labels are then coded in storage order, dom1 as 7
    // and dom2c as 8, and dom1c shares 7 with factor 0.5.
    const auto f = Lines({"VARY Rxyz Fe1", "VARY Ix_Fe2 MagPh_Fe1 C1_Fe2 Magd dom2c dom1", "EQUAL dom1 dom1c 0.5"});
    Read_Mag_Refine_Codes(s, f, 1, f.Line_Count, atoms, d);
    ASSERT_FALSE(Code_Parser_Error.Err_Flag) << Code_Parser_Error.message();
    TSML_Mag_Structures::Magnetic_Structure_Type crystal_frame, spherical;
    // The trailing blanks are deliberate input: the frame must still be recognised, as the Rm_Fe1
    // row below requires.
    spherical.coeff_frame = "Spherical_Frame   ";
    std::ostringstream a, b;
    Write_Mag_Refinable_Table(s, atoms, d, crystal_frame, a);
    Write_Mag_Refinable_Table(s, atoms, d, spherical, b);
    EXPECT_NE(b.str().find("    Rm_Fe1"), std::string::npos);
    Golden("mag_table.txt", a.str() + "----\n" + b.str());
    std::ostringstream none;
    // The atoms and domains still carry codes, but a store without parameters must produce no
    // output at all, not even a heading.
    Write_Mag_Refinable_Table(Store(5), atoms, d, spherical, none);
    EXPECT_EQ(none.str(), "");
}

} // namespace
