// The vector applied to objects: value, shift and sigma modes, the first bad code stops, the offset of
// coordinates tied by site symmetry survives value mode, and every kind of object with codes set
// directly (magnetic atoms, domains, molecules, molecular crystals, the non-atomic list).
#include <gtest/gtest.h>

#include "code_fixture.hpp"

namespace {

using namespace codes_test;

Code_Parser_State Vector() {
    auto s = Store(4);
    for (int i = 1; i <= 3; ++i) Register_Refinable_Parameter(s, 0, "P", {}, 1);
    s.Refinable_Values = {0.5f, 2.0f, 3.0f, 0};
    s.Refinable_Shifts = {0.1f, 0.2f, 0.3f, 0};
    s.Refinable_Sigmas = {0.01f, 0.02f, 0.03f, 0};
    return s;
}

TEST(ApplyVector, ModesOnAtoms) {
    const auto s = Vector();
    auto atoms = Atoms({{"Fe1", {0.1f, 0.2f, 0.3f}}, {"O2", {0.4f, 0.5f, 0.6f}}});
    auto& a = atoms.Atoms[0];
    a.Biso_Code = 3;
    a.Biso_Mult = -1.0f;
    a.U_Code[5] = 2;
    a.U_Mult[5] = 0.5f;
    struct Case {
        const char* mode;
        float biso, u23, biso_sigma;
    } cases[] = {
        // a negative multiplier moves the value the other way; its su stays a size, |mult| sigma
        {"V", -3.0f, 1.0f, 0.03f},
        {"values", -3.0f, 1.0f, 0.03f},
        {"s", 0.5f - 0.3f, 0.003f + 0.1f, 0.03f},
        {"", 0.5f, 0.003f, 0.03f},  // an empty mode: sigmas only
        {"x", 0.5f, 0.003f, 0.03f},
    };
    for (const auto& c : cases) {
        auto copy = atoms;
        State_To_Atoms(s, copy, c.mode);
        EXPECT_FALSE(Code_Parser_Error.Err_Flag) << c.mode;
        EXPECT_FLOAT_EQ(copy.Atoms[0].Biso, c.biso) << c.mode;
        EXPECT_FLOAT_EQ(copy.Atoms[0].U[5], c.u23) << c.mode;
        EXPECT_FLOAT_EQ(copy.Atoms[0].Biso_Sigma, c.biso_sigma) << c.mode;
        EXPECT_FLOAT_EQ(copy.Atoms[0].X[0], 0.1f) << c.mode;
    }
    auto copy = atoms;
    State_To_Atoms(s, copy); // absent mode: shifts
    EXPECT_FLOAT_EQ(copy.Atoms[0].Biso, 0.2f);

    // A code above the count, or a negative one: the fields before it keep their new values.
    for (int bad : {4, -2}) {
        auto b = atoms;
        b.Atoms[1].X_Code = {1, 1, 0};
        b.Atoms[1].X_Mult = {1, 1, 0};
        b.Atoms[1].Biso_Code = bad;
        State_To_Atoms(s, b, "V");
        EXPECT_EQ(Code_Parser_Error.message(), "Number of Refinable parameters is wrong");
        EXPECT_FLOAT_EQ(b.Atoms[0].Biso, -3.0f);
        EXPECT_FLOAT_EQ(b.Atoms[1].X[0], 0.5f);
        EXPECT_FLOAT_EQ(b.Atoms[1].X[1], 0.6f); // x, x+0.1: the offset stays
        EXPECT_FLOAT_EQ(b.Atoms[1].Occ, 1.0f);
    }
    auto none = Atoms({});
    State_To_Atoms(s, none, "V");
    EXPECT_FALSE(Code_Parser_Error.Err_Flag);
}

TEST(ApplyVector, OffsetsOfTiedCoordinates) {
    // x, x+1/2, 0 with multipliers 1 1; x, -x+1/4 with 1 -1; 2x, x with 2 1 (first field the leader).
    const auto s = Vector();
    struct Case {
        Vec3 x, mult;
        std::array<int, 3> code;
        Vec3 want;
    } cases[] = {
        {{0.181f, 0.681f, 0}, {1, 1, 0}, {1, 1, 0}, {0.5f, 1.0f, 0}},
        {{0.1f, 0.15f, 0.3f}, {1, -1, 0}, {1, 1, 0}, {0.5f, -0.25f, 0.3f}},
        {{0.4f, 0.2f, 0.7f}, {2, 1, 0}, {1, 1, 0}, {1.0f, 0.5f, 0.7f}},
        {{0.1f, 0.2f, 0.3f}, {1, 0.5f, 1}, {1, 2, 1}, {0.5f, 1.0f, 0.7f}},
    };
    for (const auto& c : cases) {
        auto atoms = Atoms({{"A1", c.x}});
        atoms.Atoms[0].X_Code = c.code;
        atoms.Atoms[0].X_Mult = c.mult;
        State_To_Atoms(s, atoms, "V");
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(atoms.Atoms[0].X[i], c.want[i], 1e-6) << i;
    }
}

TEST(ApplyVector, MagneticAtomsAndDomains) {
    const auto s = Vector();
    TSML_Atoms::Mag_Atom_List_Type mag;
    mag.N_Atoms = 3;
    mag.Atoms.resize(3);
    auto& m = mag.Atoms[0];
    m.N_Vk = 2;
    m.SkR_Code[1][2] = 2;
    m.SkR_Mult[1][2] = 1;
    m.SkR_Code[0][2] = 2; // not the last set: left alone
    m.SkR_Mult[0][2] = 1;
    m.Mag_Phase_Code[1] = 1;
    m.Mag_Phase_Mult[1] = 1;
    m.Basis_Coef_Code[1][11] = 3;
    m.Basis_Coef_Mult[1][11] = 2;
    mag.Atoms[1].N_Vk = 0; // no set: skipped
    mag.Atoms[1].SkR_Code[0][0] = 9;
    TSML_Mag_Structures::Magnetic_Structure_Type st;
    TSML_Mag_Structures::Magnetic_Domain_Set_Type dom;
    dom.num_domains = 2;
    dom.pop_codes[1] = {1, 3};
    dom.pop_mult[1] = {1, 1};
    State_To_Mag_Atoms(s, mag, "v", st, dom);
    EXPECT_FALSE(Code_Parser_Error.Err_Flag);
    EXPECT_FLOAT_EQ(m.SkR[1][2], 2.0f);
    EXPECT_FLOAT_EQ(m.SkR_Sigma[1][2], 0.02f);
    EXPECT_FLOAT_EQ(m.SkR[0][2], 0.0f);
    EXPECT_FLOAT_EQ(m.Mag_Phase[1], 0.5f);
    EXPECT_FLOAT_EQ(m.Basis_Coef[1][11], 6.0f);
    EXPECT_FLOAT_EQ(dom.populations[1][0], 0.5f);
    EXPECT_FLOAT_EQ(dom.populations[1][1], 0.0f); // no chirality
    // Spherical frame: the spherical components move, the crystal ones stay; sigma mode leaves both.
    st.coeff_frame = "Spherical_Frame";
    State_To_Mag_Atoms(s, mag, "s", st, dom);
    EXPECT_FLOAT_EQ(m.SkR_Spher[1][2], 0.2f);
    EXPECT_FLOAT_EQ(m.SkR[1][2], 2.0f);
    State_To_Mag_Atoms(s, mag, "q", st, dom);
    EXPECT_FLOAT_EQ(m.SkR_Spher[1][2], 0.2f);
    mag.Atoms[2].N_Vk = 13;
    mag.Atoms[2].Label = "Mn3";
    State_To_Mag_Atoms(s, mag, "v", st, dom);
    EXPECT_EQ(Code_Parser_Error.message(), "Fourier coefficient sets out of range for magnetic atom Mn3");
}

TEST(ApplyVector, MoleculesCrystalsAndNonAtomic) {
    const auto s = Vector();
    TSML_Molecules::Molecule_Type mol;
    TSML_Molecules::Init_Molecule(mol, 0);
    mol.Centre_Code[2] = 1;
    mol.Centre_Mult[2] = 1;
    mol.S_Code[2][0] = 3;
    mol.S_Mult[2][0] = 1;
    State_To_Molecule(s, mol, "V"); // no atoms: centre and tensors still applied
    EXPECT_FLOAT_EQ(mol.Centre[2], 0.5f);
    EXPECT_FLOAT_EQ(mol.S_Tensor[2][0], 3.0f);

    TSML_Molecules::Molecular_Crystal_Type crystal;
    crystal.N_Free_Atoms = 1;
    crystal.Free_Atoms = Atoms({{"O1", {0.1f, 0.2f, 0.3f}}}).Atoms;
    crystal.Free_Atoms[0].Occ_Code = 2;
    crystal.Free_Atoms[0].Occ_Mult = 1;
    crystal.N_Molecules = 1;
    crystal.Molecules.resize(1);
    TSML_Molecules::Init_Molecule(crystal.Molecules[0], 2);
    crystal.Molecules[0].Atom_Coord[1] = {0.2f, 0.4f, 0.0f};
    crystal.Molecules[0].Atom_Coord_Code[1] = {1, 1, 0};
    crystal.Molecules[0].Atom_Coord_Mult[1] = {1, 1, 0};
    State_To_Molecular_Crystal(s, crystal, "V");
    EXPECT_FLOAT_EQ(crystal.Free_Atoms[0].Occ, 2.0f);
    EXPECT_FLOAT_EQ(crystal.Free_Atoms[0].Occ_Sigma, 0.0f); // free atoms' sigmas untouched
    EXPECT_FLOAT_EQ(crystal.Molecules[0].Atom_Coord[1][1], 0.7f);

    NonAtomic_Param_List list;
    list.Count = 5; // more than the entries: limited to them
    list.Params.resize(2);
    list.Params[1].Code = 2;
    list.Params[1].Multiplier = 1;
    State_To_NonAtomic(s, list, "v");
    EXPECT_FLOAT_EQ(list.Params[1].Value, 2.0f);
    EXPECT_FLOAT_EQ(list.Params[1].Sigma, 0.02f);
}

} // namespace
