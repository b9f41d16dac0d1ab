// Magnetic space-group listing and the reference-table line of one operator. The expected listings
// (tests/data/svc2_magnetic_info_*.txt) were written from the listing rules by a separate script;
// the numbers of BNS 12.63 are those of spglib's magnetic data base (UNI 70).
#include "symmetry/magnetic_listing.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "symmetry/operator_texts.hpp"
#include "symmetry/spacegroup.hpp"

using namespace TSML_Symmetry;
using TSML_Mag_Structures::Mag_Oper_Type;
using TSML_Mag_Structures::Magnetic_Space_Group_Type;

namespace {

std::string read_file(const std::string& name) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An operator of the record: its text, the operator and the moment part theta det(R) R, or the given one.
void add_op(Magnetic_Space_Group_Type& g, const char* text, float phase, const Rot3* moment = nullptr) {
    Sym_Oper_Type op;
    Xyz_to_Op(text, 1, op.Rotation, op.Translation);
    EXPECT_FALSE(Err_Symmetry.Err_Flag) << text;
    Mag_Oper_Type m;
    const auto& r = op.Rotation;
    const int det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                    r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) m.moment_rot[i][j] = static_cast<int>(phase) * det * r[i][j];
    if (moment) m.moment_rot = *moment;
    m.phase = phase;
    g.op_texts.emplace_back(text);
    g.ops.push_back(op);
    g.mag_ops.push_back(m);
    g.multiplicity = static_cast<int>(g.ops.size());
}

Magnetic_Space_Group_Type bns_12_63() {
    Magnetic_Space_Group_Type g;
    g.shubnikov_number = 70;
    g.bns_number = "12.63";
    g.og_number = "12.6.71";
    g.bns_symbol = "C_c2/m";
    g.og_symbol = "C_2c2/m";
    g.magnetic_type = 4;
    g.parent_number = 12;
    g.parent_symbol = "C 2/m";
    g.point_group_symbol = "2/m1'";
    g.transform_from_parent = "a,b,2c;0,0,0";
    g.transform_to_standard = "a,b,c;0,0,0";
    g.transform_from_standard = "a,b,c;0,0,0";
    g.crystal_system = "Monoclinic";
    g.lattice_type = "C_c";
    g.lattice_symbol = "mC";
    g.num_centring = 2;
    g.centring_vectors = {{0, 0, 0}, {0.5f, 0.5f, 0}};
    g.num_anticentring = 2;
    g.anticentring_vectors = {{0, 0, 0.5f}, {0.5f, 0.5f, 0.5f}};
    g.centrosymmetry = TSML_Mag_Structures::Centro_Text_At_Origin;
    g.centred = 2;
    g.num_reduced_ops = 4;
    g.num_generators = 2;
    for (const char* t : {"x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z"}) add_op(g, t, 1.0f);
    for (const char* t : {"x,y,z+1/2", "-x,y,-z+1/2", "-x,-y,-z+1/2", "x,-y,z+1/2"}) add_op(g, t, -1.0f);
    return g;
}

} // namespace

TEST(MagneticListing, CentredGroupWithAntiTranslations) {
    const Magnetic_Space_Group_Type g = bns_12_63();
    std::ostringstream reduced, full;
    Write_Magnetic_SpaceGroup_Info(g, reduced);
    EXPECT_EQ(reduced.str(), read_file("svc2_magnetic_info_reduced.txt"));
    Write_Magnetic_SpaceGroup_Info(g, full, true);
    EXPECT_EQ(full.str(), read_file("svc2_magnetic_info_full.txt"));
}

TEST(MagneticListing, PrimitiveGroupCentreOffOrigin) {
    Magnetic_Space_Group_Type g;
    g.shubnikov_number = 5;
    g.bns_number = "2.7";
    g.og_number = "2.3.5";
    g.bns_symbol = "P_s-1";
    g.og_symbol = "P_2s-1";
    g.magnetic_type = 4;
    g.parent_number = 2;
    g.parent_symbol = "P -1";
    g.point_group_symbol = "-11'";
    g.transform_from_parent = "a,b,2c;0,0,0";
    g.transform_to_standard = "a,b,c;0,0,0";
    g.transform_from_standard = "a,b,c;0,0,0";
    g.crystal_system = "Triclinic";
    g.lattice_type = "P_s";
    g.lattice_symbol = "aP";
    g.num_centring = 1;
    g.centring_vectors = {{0, 0, 0}};
    g.num_anticentring = 3; // two work lines, the second with its left half only
    g.anticentring_vectors = {{0, 0, 0.5f}, {0.5f, 0, 0}, {0, 0.5f, 0.5f}};
    g.centrosymmetry = TSML_Mag_Structures::Centro_Text_Off_Origin;
    g.centred = 1;
    g.centre_at = {0.25f, 0, 0};
    g.num_reduced_ops = 2;
    add_op(g, "x,y,z", 1.0f);
    // primed, but its moment matrix is det(R) R: the sign text follows the matrices, the prime the phase
    const Rot3 id = Identity_Rotation;
    add_op(g, "-x+1/2,-y,-z", -1.0f, &id);
    std::ostringstream out;
    Write_Magnetic_SpaceGroup_Info(g, out, true);
    EXPECT_EQ(out.str(), read_file("svc2_magnetic_info_primitive.txt"));

    // counts beyond the arrays held are not followed
    g.num_reduced_ops = 5;
    g.multiplicity = 9;
    std::ostringstream clipped;
    Write_Magnetic_SpaceGroup_Info(g, clipped);
    EXPECT_NE(clipped.str().find(" => SYMM(  2)"), std::string::npos);
    EXPECT_EQ(clipped.str().find(" => SYMM(  3)"), std::string::npos);
}

TEST(MagneticListing, SeitzOperatorLines) {
    std::ostringstream out;
    Write_Seitz_Op_Line(out, 3, Inversion_Rotation, {0.5f, 0, -0.25f}, 0.25f, true, false);
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(out.str(), "   3 ::  -1 :: h25 :: -x+1/2,-y,-z-1/4 :: {-x,-y,-z| 1/2  0 -1/4}\n"
                         "      ( 3): (-Mx,-My,-Mz) MPhas:       0.2500\n");

    out.str("");
    const Rot3 three{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
    Write_Seitz_Op_Line(out, 12, three, {0, 0, 1.0f / 3}, -1.0f, true, true);
    EXPECT_EQ(out.str(), "  12 ::  3+ ( 0, 0, z) ::  h3 :: -y,x-y,z+1/3 :: {  -y, x-y, z|  0   0  1/3}\n"
                         "      (12): (   -My, Mx-My, Mz) MPhas:      -1.0000\n");

    // a cubic three-fold is not in the hexagonal table: the error, and the line without its reference fields
    out.str("");
    const Rot3 cubic_three{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};
    Write_Seitz_Op_Line(out, 1, cubic_three, {0, 0, 0}, 0.0f, false, true);
    EXPECT_TRUE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(Err_Symmetry.message(),
              " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P 6/m m m");
    EXPECT_EQ(out.str(), "   1 ::  ::  :: z,x,y :: \n");

    // the flagless form follows the group built last
    const bool saved = Work_State.Work_Hexagonal;
    Work_State.Work_Hexagonal = false;
    out.str("");
    Write_Seitz_Op_Line(out, 1, cubic_three, {0, 0, 0}, 0.0f, false);
    EXPECT_FALSE(Err_Symmetry.Err_Flag);
    EXPECT_EQ(out.str().substr(0, 8), "   1 :: ");
    Work_State.Work_Hexagonal = saved;
}
