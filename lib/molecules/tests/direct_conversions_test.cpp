// Orientation matrix and the conversions that compute coordinates themselves.
#include <gtest/gtest.h>

#include "cell/crystal_cell.hpp"
#include "molecule_fixtures.hpp"
#include "molecules/molecule_conversions.hpp"

using namespace molecule_test;

namespace {

Cell_Type Cubic10() {
    Cell_Type c;
    TSML_Crystal_Metrics::Set_Cell({10, 10, 10}, {90, 90, 90}, c);
    return c;
}

} // namespace

TEST(RotationMatrix, Cases) {
    struct Case {
        char type;
        Vec3 angles;
        Mat3 want;
    };
    const Case cases[] = {
        {'P', {0, 0, 0}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {'E', {0, 0, 0}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {'P', {90, 0, 0}, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}},
        {'P', {0, 90, 0}, {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}},
        {'E', {0, 90, 0}, {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}}},
        {'P', {90, 90, 90}, {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}}},
        {'E', {90, 90, 90}, {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}}},
        {'e', {90, 90, 90}, {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}}}, // lower case is polar
        {'P', {450, -270, 810}, {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}}},
    };
    for (const auto& c : cases) {
        const Mat3 m = Molecule_Rotation_Matrix(c.type, c.angles[0], c.angles[1], c.angles[2]);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], c.want[i][j], 1e-6f) << c.type << " " << i << j;
    }
}

TEST(ZmatrixToCartesian, FirstThreeAtoms) {
    struct Case {
        int conn3;
        float a;
        Vec3 want;
        Int3 conn_want;
    };
    const Case cases[] = {{1, 109.5f, {-0.40057f, 1.13117f, 0}, {1, 2, 0}},
                          {2, 109.5f, {1.90057f, 1.13117f, 0}, {2, 1, 0}},
                          {0, 109.5f, {1.90057f, 1.13117f, 0}, {2, 1, 0}},
                          {3, 109.5f, {1.90057f, 1.13117f, 0}, {2, 1, 0}},
                          {1, -109.5f, {-0.40057f, -1.13117f, 0}, {1, 2, 0}}};
    for (const auto& c : cases) {
        Molecule_Type m = Make_Molecule('Z', {{5, 6, 7}, {1.5f, 7, 7}, {1.2f, c.a, 33}},
                                        {{4, 4, 4}, {0, 0, 0}, {c.conn3, 0, 0}});
        ASSERT_TRUE(Zmatrix_to_Cartesian(m));
        EXPECT_EQ(m.Coordinates_Type, 'C');
        Expect_Vec(m.Atom_Coord[0], {0, 0, 0});
        Expect_Vec(m.Atom_Coord[1], {1.5f, 0, 0});
        Expect_Vec(m.Atom_Coord[2], c.want);
        EXPECT_EQ(m.Atom_Conn[0], (Int3{0, 0, 0}));
        EXPECT_EQ(m.Atom_Conn[1], (Int3{1, 0, 0}));
        EXPECT_EQ(m.Atom_Conn[2], c.conn_want);
    }
}

TEST(ZmatrixToCartesian, TorsionOfFourthAtom) {
    // Atom 3 at (1, 1, 0): bonded to atom 2 at 90 degrees.
    const std::pair<float, Vec3> cases[] = {{0.0f, {0, 2, 0}},    {90.0f, {0, 0, 2}},  {180.0f, {0, -2, 0}},
                                            {-90.0f, {0, 0, -2}}, {45.0f, {0, 1.41421f, 1.41421f}},
                                            {270.0f, {0, 0, 2}}}; // not reduced: the sign of t decides
    for (const auto& [t, want] : cases) {
        Molecule_Type m = Make_Molecule('Z', {{0, 0, 0}, {1, 0, 0}, {1, 90, 0}, {2, 90, t}},
                                        {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 3}});
        ASSERT_TRUE(Zmatrix_to_Cartesian(m));
        Expect_Vec(m.Atom_Coord[2], {1, 1, 0});
        Expect_Vec(m.Atom_Coord[3], want, 1e-5f);
    }
}

TEST(ZmatrixToCartesian, RefusesBadReferencesAndLeavesMoleculeUnchanged) {
    struct Case {
        Int3 conn4;
        Vec3 atom2;
        const char* message;
    };
    const Case cases[] = {
        {{1, 2, 0}, {1, 0, 0}, "Error in Zmatrix_to_Cartesian: the connectivity is wrong for atom: A4"},
        {{1, 2, 5}, {1, 0, 0}, "Error in Zmatrix_to_Cartesian: the connectivity is wrong for atom: A4"},
        {{1, 4, 3}, {1, 0, 0}, "Error in Zmatrix_to_Cartesian: the connectivity is wrong for atom: A4"},
        {{1, 2, -1}, {1, 0, 0}, "Error in Zmatrix_to_Cartesian: the connectivity is wrong for atom: A4"},
        {{1, 2, 3}, {0, 0, 0}, "Error in Zmatrix_to_Cartesian: degenerate reference atoms for atom: A4"},
    };
    for (const auto& c : cases) {
        Molecule_Type m = Make_Molecule('Z', {{0, 0, 0}, c.atom2, {1, 180, 0}, {2, 90, 10}},
                                        {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, c.conn4});
        const Molecule_Type before = m;
        Molecule_Type out = Make_Molecule('C', {{1, 1, 1}});
        Reset_Molecule_Error();
        EXPECT_FALSE(Zmatrix_to_Cartesian(m, &out));
        EXPECT_TRUE(Err_Molecule.Err_Flag);
        EXPECT_EQ(Err_Molecule.message(), c.message);
        EXPECT_EQ(m.Atom_Coord, before.Atom_Coord);
        EXPECT_EQ(m.Coordinates_Type, 'Z');
        Expect_Emptied(out);
    }
}

TEST(ZmatrixToCartesian, OneAndTwoAtomMoleculesArePlaced) {
    Molecule_Type one = Make_Molecule('Z', {{3, 4, 5}});
    ASSERT_TRUE(Zmatrix_to_Cartesian(one));
    Expect_Vec(one.Atom_Coord[0], {0, 0, 0});
    Molecule_Type two = Make_Molecule('Z', {{3, 4, 5}, {1.5f, 7, 7}});
    ASSERT_TRUE(Zmatrix_to_Cartesian(two));
    Expect_Vec(two.Atom_Coord[1], {1.5f, 0, 0});
    EXPECT_EQ(two.Atom_Conn[1], (Int3{1, 0, 0}));
}

TEST(CartesianToFractional, OrientationCases) {
    const Cell_Type cell = Cubic10();
    struct Case {
        char type;
        Vec3 angles;
        Vec3 want;
    };
    const Case cases[] = {{'P', {0, 0, 0}, {0.6f, 0.7f, 0.8f}},  {'E', {0, 0, 0}, {0.6f, 0.7f, 0.8f}},
                          {'P', {90, 0, 0}, {0.3f, 0.6f, 0.8f}}, {'P', {0, 0, 90}, {0.3f, 0.6f, 0.8f}},
                          {'P', {0, 90, 0}, {0.8f, 0.7f, 0.4f}}, {'E', {0, 90, 0}, {0.6f, 0.8f, 0.3f}},
                          {' ', {0, 90, 0}, {0.8f, 0.7f, 0.4f}}};
    for (const auto& c : cases) {
        Molecule_Type m = Make_Molecule('C', {{1, 2, 3}});
        m.In_Crystal = true;
        m.Centre = {0.5f, 0.5f, 0.5f};
        m.Angles_Type = c.type;
        m.Orient_Angles = c.angles;
        Molecule_Type out;
        ASSERT_TRUE(Cartesian_to_Fractional(m, cell, &out));
        EXPECT_EQ(m.Coordinates_Type, 'C');
        EXPECT_FALSE(m.Orient_Matrix_Set);
        EXPECT_EQ(out.Coordinates_Type, 'F');
        EXPECT_TRUE(out.Orient_Matrix_Set);
        Expect_Vec(out.Atom_Coord[0], c.want, 1e-6f);
        EXPECT_EQ(out.Atom_Aux_List_A, m.Atom_Aux_List_A);
    }
}

TEST(CartesianToFractional, StoredMatrixIsUsedAndChecksComeInOrder) {
    const Cell_Type cell = Cubic10();
    Molecule_Type m = Make_Molecule('C', {{1, 2, 3}});
    m.In_Crystal = true;
    m.Orient_Matrix_Set = true;
    m.Orient_Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    m.Orient_Angles = {90, 0, 0}; // ignored while the flag is set
    ASSERT_TRUE(Cartesian_to_Fractional(m, cell));
    Expect_Vec(m.Atom_Coord[0], {0.1f, 0.2f, 0.3f}, 1e-6f);
    EXPECT_FALSE(Cartesian_to_Fractional(m, cell));
    EXPECT_EQ(Err_Molecule.message(), "Error in Cartesian_to_Fractional: the input molecule is not in Cartesian coordinates");

    Molecule_Type none;
    Init_Molecule(none);
    none.Coordinates_Type = 'C';
    EXPECT_FALSE(Cartesian_to_Fractional(none, cell));
    EXPECT_EQ(Err_Molecule.message(), "Error in Cartesian_to_Fractional: No atoms are defined on molecule variable");
    Molecule_Type free = Make_Molecule('C', {{1, 2, 3}});
    EXPECT_FALSE(Cartesian_to_Fractional(free, cell));
    EXPECT_EQ(Err_Molecule.message(), "Error in Cartesian_to_Fractional: the input molecule haven't crystal information");
}

TEST(CartesianToSpherical, Cases) {
    const std::pair<Vec3, Vec3> cases[] = {
        {{0, 0, 0}, {0, 0, 0}},          {{0, 0, 2}, {2, 0, 0}},           {{0, 0, -2}, {2, 180, 0}},
        {{1, 0, 0}, {1, 90, 0}},         {{0, 1, 0}, {1, 90, 90}},         {{-1, 0, 0}, {1, 90, 180}},
        {{0, -1, 0}, {1, 90, -90}},      {{3, 4, 0}, {5, 90, 53.1301f}},   {{0, 3, 4}, {5, 36.8699f, 90}},
        {{1, 1, 1}, {1.7320508f, 54.7356f, 45}}, {{1e-7f, 1e-7f, 1}, {1, 0, 0}}};
    for (const auto& [x, want] : cases) {
        Molecule_Type m = Make_Molecule('C', {x});
        m.Centre = {0.3f, 0.1f, 0.2f};
        ASSERT_TRUE(Cartesian_to_Spherical(m));
        EXPECT_EQ(m.Coordinates_Type, 'S');
        Expect_Vec(m.Atom_Coord[0], want, 1e-4f);
        // and back
        ASSERT_TRUE(Spherical_to_Cartesian(m));
        Expect_Vec(m.Atom_Coord[0], x, 1e-6f);
    }
}

TEST(SphericalToCartesian, PolesAndOrigin) {
    Molecule_Type m = Make_Molecule('S', {{0, 33, 44}, {2.5f, 0, 70}, {-1, 90, 0}});
    Molecule_Type out;
    ASSERT_TRUE(Spherical_to_Cartesian(m, &out));
    EXPECT_EQ(m.Coordinates_Type, 'S');
    EXPECT_EQ(out.Atom_Coord[0], (Vec3{0, 0, 0}));
    EXPECT_EQ(out.Atom_Coord[1], (Vec3{0, 0, 2.5f}));
    Expect_Vec(out.Atom_Coord[2], {-1, 0, 0}, 1e-6f); // a negative distance reflects the point
}
