// Defaults, resets and releases of the magnetic records.
#include <gtest/gtest.h>

#include <memory>

#include "magnetic/magnetic_records.hpp"

using namespace TSML_Mag_Structures;

// A new record and a reset one are not the same: has_magnetic_cell starts true and becomes false,
// mxyz_notation starts false and becomes true. Code that relies on either flag has to know which
// of the two states it was handed.
TEST(MagneticRecords, SpaceGroupDefaultsThenResetThenRelease) {
    Magnetic_Space_Group_Type g;
    EXPECT_TRUE(g.has_magnetic_cell);
    EXPECT_FALSE(g.mxyz_notation);
    EXPECT_EQ(g.multiplicity, 0);
    EXPECT_TRUE(g.ops.empty());

    g.shubnikov_number = 7;
    g.bns_symbol = "P2'/m";
    g.transform_from_standard = "a,b,c;0,0,0";
    g.crystal_system = "Monoclinic";
    g.multiplicity = 2;
    g.num_kvectors = 1;
    g.ops.resize(2);
    g.mag_ops.resize(2);
    g.has_magnetic_cell = true;
    // Reset sets counts to zero but keeps the arrays, so g.multiplicity is 0 here while ops still
    // holds two entries. The size of ops must not be taken for the number of operators after this
    // call.
    Reset_Magnetic_Space_Group(g);
    EXPECT_EQ(g.shubnikov_number, 0);
    EXPECT_TRUE(g.bns_symbol.blank());
    EXPECT_TRUE(g.mxyz_notation);
    EXPECT_FALSE(g.has_magnetic_cell);
    EXPECT_EQ(g.multiplicity, 0);
    EXPECT_EQ(g.num_kvectors, 0);
    // Fields outside the reset and the arrays stay as they were.
    EXPECT_EQ(g.transform_from_standard.trimmed(), "a,b,c;0,0,0");
    EXPECT_EQ(g.crystal_system.trimmed(), "Monoclinic");
    EXPECT_EQ(g.ops.size(), 2u);

    // Release also empties the arrays and the texts that the reset kept. The two flags end with
    // their reset values, not with those of a new record.
    Release_Magnetic_Space_Group(g);
    EXPECT_TRUE(g.ops.empty());
    EXPECT_TRUE(g.mag_ops.empty());
    EXPECT_TRUE(g.transform_from_standard.blank());
    EXPECT_TRUE(g.crystal_system.blank());
    EXPECT_TRUE(g.mxyz_notation);
    EXPECT_FALSE(g.has_magnetic_cell);
}

TEST(MagneticRecords, StructureResetRestoresEveryFieldButArrays) {
    // Held on the heap because the record contains large fixed arrays: the indices used below
    // already imply at least 4 * 48 * 12 * 3 = 6912 complex values for the basis functions alone.
    auto s = std::make_unique<Magnetic_Structure_Type>();
    EXPECT_EQ(s->model_name.trimmed(), "Unnamed Model");
    EXPECT_EQ(s->coeff_frame.trimmed(), "Crystal_Frame");
    EXPECT_EQ(s->lattice.str(), "P");
    EXPECT_EQ(s->num_centring, 1);

    s->model_name = "AFM";
    s->lattice = "C";
    s->num_centring = 2;
    s->centring_vectors[1] = {0.5f, 0.5f, 0.0f};
    s->num_basis[0] = -3; // complex basis functions: a valid count
    s->basis_kind[0][2] = 1;
    // High indices in all four dimensions, so a reset that cleared just the leading part of the
    // array would be noticed. kvectors[11] does the same for the wave vectors.
    s->basis_functions[3][47][11][2] = {1.0f, -1.0f};
    s->kvectors[11] = {0.5f, 0.0f, 0.0f};
    s->centred = 2;
    s->mag_centred = 2;
    s->ops.resize(4);
    s->mag_ops.assign(4, std::vector<Mag_Oper_Type>(2));

    Reset_Magnetic_Structure(*s);
    EXPECT_EQ(s->model_name.trimmed(), "Unnamed Model");
    EXPECT_EQ(s->lattice.str(), "P");
    EXPECT_EQ(s->num_centring, 1);
    EXPECT_EQ(s->centring_vectors[1][0], 0.0f);
    EXPECT_EQ(s->num_basis[0], 0);
    EXPECT_EQ(s->basis_kind[0][2], 0);
    EXPECT_EQ(s->basis_functions[3][47][11][2], std::complex<float>(0.0f, 0.0f));
    EXPECT_EQ(s->kvectors[11][0], 0.0f);
    EXPECT_EQ(s->centred, 1);
    EXPECT_EQ(s->mag_centred, 1);
    // The operator array keeps its four entries through the reset; it takes the release below to
    // empty it.
    EXPECT_EQ(s->ops.size(), 4u);

    Release_Magnetic_Structure(*s);
    EXPECT_TRUE(s->ops.empty());
    EXPECT_TRUE(s->mag_ops.empty());
}

TEST(MagneticRecords, ShubnikovAndDomainResets) {
    auto sg = std::make_unique<Shubnikov_Group_Type>();
    EXPECT_EQ(sg->time_signs[0], 0);
    sg->shubnikov_symbol = "P2'";
    sg->space_group.Multiplicity = 2;
    sg->space_group.Ops.resize(2);
    sg->time_signs[1] = -1;
    // The release reaches into the nested space group as well, clearing its multiplicity and
    // operators along with the symbol and the time signs.
    Release_Shubnikov_Group(*sg);
    EXPECT_TRUE(sg->shubnikov_symbol.blank());
    EXPECT_EQ(sg->space_group.Multiplicity, 0);
    EXPECT_TRUE(sg->space_group.Ops.empty());
    EXPECT_EQ(sg->time_signs[1], 0);

    Magnetic_Domain_Set_Type d;
    d.num_domains = 3;
    d.chirality = true;
    d.domain_matrices[2] = TSML_Symmetry::Inversion_Rotation;
    d.populations[1] = {0.4f, 0.6f};
    d.labels[1][1] = "magdom04";
    Reset_Magnetic_Domain_Set(d);
    // The reset state is one domain, not none: the first matrix is the identity and the first
    // population is 1. Further matrices are all zero, not identity, so raising num_domains means
    // filling in the matrix too, as the Domains listing test does.
    EXPECT_EQ(d.num_domains, 1);
    EXPECT_FALSE(d.chirality);
    EXPECT_EQ(d.domain_matrices[0], TSML_Symmetry::Identity_Rotation);
    EXPECT_EQ(d.domain_matrices[2], TSML_Symmetry::Rot3{});
    EXPECT_EQ(d.populations[0][0], 1.0f);
    EXPECT_EQ(d.populations[1][1], 0.0f);
    EXPECT_TRUE(d.labels[1][1].blank());
}

TEST(MagneticRecords, ErrorStateReset) {
    // The error record is global and outlives the test, so flag and text both have to be cleared.
    Err_Mag_Structures.set("failure");
    Reset_Mag_Structures_Error();
    EXPECT_FALSE(Err_Mag_Structures.Err_Flag);
    EXPECT_TRUE(Err_Mag_Structures.Err_Text.blank());
}
