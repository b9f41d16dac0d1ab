// The frame every conversion shares (checks, output emptied, molecule untouched on failure), the
// chains through Cartesian coordinates, and round trips on ethanol.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "atoms/geometry_points.hpp"
#include "cell/crystal_cell.hpp"
#include "molecule_fixtures.hpp"
#include "molecules/molecule_conversions.hpp"

using namespace molecule_test;

namespace {

// Tests the conversions between Cartesian, fractional, spherical and Z-matrix coordinates at three
// levels. A table of all twelve whole-molecule conversions drives one shared check of error
// messages and order of checks. Further tests compare a chained conversion with its separate steps
// and check which message a failing step leaves. The round trips then take ethanol out and back,
// comparing interatomic distances where the local frame may change and fractional positions where
// the molecule is placed in the crystal. The error record Err_Molecule is global, so tests that
// examine it set or reset it first.
Cell_Type Monoclinic() {
    Cell_Type c;
    TSML_Crystal_Metrics::Set_Cell({7.1f, 8.3f, 9.4f}, {90, 104.5f, 90}, c);
    return c;
}

// One row of the conversion table: the call, the coordinate letter it accepts and the exact
// messages for a wrong letter and for an empty molecule.
struct Member {
    const char* name;
    char letter;
    // Gives conversions with and without a cell argument one signature, so a single loop can run
    // them all.
    std::function<bool(Molecule_Type&, Molecule_Type*)> call;
    const char* wrong_type;
    const char* no_atoms;
};

// Has namespace scope, so the lambdas in the table use it without a capture.
const Cell_Type cell = Monoclinic();

// The messages are compared in full, so differences in wording between rows, such as "Not atoms
// are defined" and "No atoms found", are part of what is tested. A new conversion joins the shared
// check by adding a row.
const Member members[] = {
    {"Zmatrix_to_Cartesian", 'Z', [](Molecule_Type& m, Molecule_Type* o) { return Zmatrix_to_Cartesian(m, o); },
     "Error in Zmatrix_to_Cartesian: the input molecule is not a Z-matrix",
     "Error in Zmatrix_to_Cartesian: Not atoms are defined"},
    {"Cartesian_to_Fractional", 'C',
     [](Molecule_Type& m, Molecule_Type* o) { return Cartesian_to_Fractional(m, cell, o); },
     "Error in Cartesian_to_Fractional: the input molecule is not in Cartesian coordinates",
     "Error in Cartesian_to_Fractional: No atoms are defined on molecule variable"},
    {"Cartesian_to_Spherical", 'C', [](Molecule_Type& m, Molecule_Type* o) { return Cartesian_to_Spherical(m, o); },
     "Error in Cartesian_to_Spherical: the input molecule is not in Cartesian coordinates",
     "Error in Cartesian_to_Spherical: No atoms are defined"},
    {"Zmatrix_to_Fractional", 'Z',
     [](Molecule_Type& m, Molecule_Type* o) { return Zmatrix_to_Fractional(m, cell, o); },
     "Error in Zmatrix_to_Fractional: the input molecule is not in Zmatrix coordinates",
     "Error in Zmatrix_to_Fractional: No atoms found"},
    {"Spherical_to_Fractional", 'S',
     [](Molecule_Type& m, Molecule_Type* o) { return Spherical_to_Fractional(m, cell, o); },
     "Error in Spherical_to_Fractional: the input molecule is not in Spherical coordinates",
     "Error in Spherical_to_Fractional: No atoms are defined"},
    {"Zmatrix_to_Spherical", 'Z', [](Molecule_Type& m, Molecule_Type* o) { return Zmatrix_to_Spherical(m, o); },
     "Error in Zmatrix_to_Spherical: the input molecule is not in Zmatrix coordinates",
     "Error in Zmatrix_to_Spherical: No atoms found"},
    {"Fractional_to_Spherical", 'F',
     [](Molecule_Type& m, Molecule_Type* o) { return Fractional_to_Spherical(m, cell, o); },
     "Error in Fractional_to_Spherical: the input molecule is not in Fractional coordinates",
     "Error in Fractional_to_Spherical: No atoms are defined"},
    {"Fractional_to_Zmatrix", 'F',
     [](Molecule_Type& m, Molecule_Type* o) { return Fractional_to_Zmatrix(m, cell, o); },
     "Error in Fractional_to_Zmatrix: the input molecule is not in Fractional coordinates",
     "Error in Fractional_to_Zmatrix: No atoms are defined"},
    {"Spherical_to_Cartesian", 'S', [](Molecule_Type& m, Molecule_Type* o) { return Spherical_to_Cartesian(m, o); },
     "Error in Spherical_to_Cartesian: the input molecule is not in Spherical coordinates",
     "Error in Spherical_to_Cartesian: No atoms are defined"},
    {"Fractional_to_Cartesian", 'F',
     [](Molecule_Type& m, Molecule_Type* o) { return Fractional_to_Cartesian(m, cell, o); },
     "Error in Fractional_to_Cartesian: the input molecule is not in fractional coordinates",
     "Error in Fractional_to_Cartesian: No atoms are defined"},
    {"Spherical_to_ZMatrix", 'S', [](Molecule_Type& m, Molecule_Type* o) { return Spherical_to_ZMatrix(m, o); },
     "Error in Spherical_to_ZMatrix: the input molecule is not in Spherical coordinates",
     "Error in Spherical_to_ZMatrix: No atoms are defined"},
    {"Cartesian_to_Zmatrix", 'C', [](Molecule_Type& m, Molecule_Type* o) { return Cartesian_to_Zmatrix(m, o); },
     "Error in Cartesian_to_Zmatrix: the input molecule is not in Cartesian coordinates",
     "Error in Cartesian_to_Zmatrix: Not atoms are defined"},
};

} // namespace

// For each conversion, every bad input must return false, set the error with the expected text,
// leave the input's coordinates and letter alone and empty the output.
TEST(ConversionFrame, ChecksComeInOrderAndFailuresChangeNothing) {
    for (const auto& mb : members) {
        SCOPED_TRACE(mb.name);
        // Turns 'Z' into 'z', to show that the letters are matched with case.
        const char lower = static_cast<char>(mb.letter - 'A' + 'a');
        // Picks a valid letter that this conversion does not accept.
        const char other = mb.letter == 'C' ? 'Z' : 'C';
        struct Case {
            char letter;
            int atoms;
            const char* message;
        };
        // The rows with a wrong letter and 0 atoms expect the wrong-type message, which fixes the
        // order: the coordinate type is checked before the atom count.
        const Case cases[] = {{lower, 3, mb.wrong_type}, {other, 3, mb.wrong_type}, {other, 0, mb.wrong_type},
                              {'\0', 0, mb.wrong_type},  {mb.letter, 0, mb.no_atoms}};
        for (const auto& c : cases) {
            Molecule_Type m;
            // For 0 atoms the default-constructed molecule is kept, so its letter has to be set
            // separately below.
            if (c.atoms > 0) m = Make_Molecule(c.letter, {{1, 0, 0}, {0, 1.5f, 0}, {0, 0, 1.2f}});
            m.Coordinates_Type = c.letter;
            const Molecule_Type before = m;
            // Starts as a full molecule, so that the emptying of the output can be seen.
            Molecule_Type out = Ethanol();
            Reset_Molecule_Error();
            EXPECT_FALSE(mb.call(m, &out));
            EXPECT_TRUE(Err_Molecule.Err_Flag);
            EXPECT_EQ(Err_Molecule.message(), c.message);
            EXPECT_EQ(m.Atom_Coord, before.Atom_Coord);
            EXPECT_EQ(m.Coordinates_Type, before.Coordinates_Type);
            Expect_Emptied(out);
        }
    }
}

// Runs a chain into a separate output with an old error pending, then repeats it step by step in
// place.
TEST(ConversionFrame, OutputLeavesMoleculeUntouchedAndStaleFlagStays) {
    Molecule_Type m = Ethanol();
    m.In_Crystal = true;
    m.Centre = {0.25f, 0.5f, 0.125f};
    m.Angles_Type = 'E';
    m.Orient_Angles = {12, 34, 56};
    // Brings the placed ethanol into spherical form, the starting point of the chain under test.
    ASSERT_TRUE(Cartesian_to_Spherical(m));
    // A flag left from an earlier failure neither stops a chain nor is cleared by it.
    Err_Molecule.set("earlier failure");
    const Molecule_Type before = m;
    Molecule_Type out;
    ASSERT_TRUE(Spherical_to_Fractional(m, cell, &out));
    EXPECT_TRUE(Err_Molecule.Err_Flag);
    EXPECT_EQ(Err_Molecule.message(), "earlier failure");
    EXPECT_EQ(m.Atom_Coord, before.Atom_Coord);
    EXPECT_EQ(m.Coordinates_Type, 'S');
    // The matrix worked out from the angles is recorded in the output alone; the input still has
    // only its angles.
    EXPECT_FALSE(m.Orient_Matrix_Set);
    EXPECT_EQ(out.Coordinates_Type, 'F');
    EXPECT_TRUE(out.Orient_Matrix_Set);
    EXPECT_EQ(out.N_Atoms, 9);
    EXPECT_EQ(out.Atom_Species, m.Atom_Species);
    // The chain gives what its two steps give one after the other.
    Molecule_Type stepwise = m;
    // Both routes must agree exactly, since the coordinates are compared without a tolerance.
    ASSERT_TRUE(Spherical_to_Cartesian(stepwise));
    ASSERT_TRUE(Cartesian_to_Fractional(stepwise, cell));
    EXPECT_EQ(stepwise.Atom_Coord, out.Atom_Coord);
}

// Worked by hand: radius 2 with both angles 90 is (0, 2, 0); the identity keeps it, the cell edge
// of 10 makes it (0, 0.2, 0), and the centre moves it to (0.5, 0.7, 0.5).
TEST(ChainedConversions, SphericalToFractionalExample) {
    Cell_Type cubic;
    TSML_Crystal_Metrics::Set_Cell({10, 10, 10}, {90, 90, 90}, cubic);
    Molecule_Type m = Make_Molecule('S', {{2, 90, 90}});
    m.In_Crystal = true;
    // Marks the matrix as given, so no orientation angles are needed.
    m.Orient_Matrix_Set = true;
    m.Orient_Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    m.Centre = {0.5f, 0.5f, 0.5f};
    ASSERT_TRUE(Spherical_to_Fractional(m, cubic));
    EXPECT_EQ(m.Coordinates_Type, 'F');
    Expect_Vec(m.Atom_Coord[0], {0.5f, 0.7f, 0.5f}, 1e-6f);
}

// Covers failures inside a chain, after its own input checks have passed. The input must keep its
// original letter even though an intermediate step may have succeeded.
TEST(ChainedConversions, FailedStepsWriteNothing) {
    // Not placed: the second step refuses; the Z-matrix chain keeps that step's own message.
    Molecule_Type z = Make_Molecule('Z', {{0, 0, 0}, {1.5f, 0, 0}, {1.4f, 110, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}});
    Molecule_Type out = Ethanol();
    Reset_Molecule_Error();
    EXPECT_FALSE(Zmatrix_to_Fractional(z, cell, &out));
    EXPECT_EQ(Err_Molecule.message(), "Error in Cartesian_to_Fractional: the input molecule haven't crystal information");
    EXPECT_EQ(z.Coordinates_Type, 'Z');
    Expect_Emptied(out);
    // The same failure without an output, where a half-finished chain would show in z itself.
    EXPECT_FALSE(Zmatrix_to_Fractional(z, cell));
    EXPECT_EQ(z.Coordinates_Type, 'Z');

    Molecule_Type s = Make_Molecule('S', {{1, 90, 0}});
    Reset_Molecule_Error();
    // Fails for the same lack of crystal information, but this chain reports its own message, with
    // (II) for the second step.
    EXPECT_FALSE(Spherical_to_Fractional(s, cell));
    EXPECT_EQ(Err_Molecule.message(), "Error in Spherical_to_Fractional: Intermediate procedure fail (II)!");

    // A placed fractional molecule of two atoms: the Z-matrix step refuses it.
    Molecule_Type f = Make_Molecule('F', {{0.1f, 0.2f, 0.3f}, {0.2f, 0.2f, 0.3f}});
    f.In_Crystal = true;
    Reset_Molecule_Error();
    // Two atoms are enough for the Cartesian step, but Cartesian_to_Zmatrix needs at least three.
    EXPECT_FALSE(Fractional_to_Zmatrix(f, cell));
    EXPECT_EQ(Err_Molecule.message(), "Error in Fractional_to_Zmatrix: Intermediate procedure fail (II)!");
    EXPECT_EQ(f.Coordinates_Type, 'F');

    // A Z-matrix with a broken reference fails the first step of the spherical chain.
    Molecule_Type bad = Make_Molecule('Z', {{0, 0, 0}, {1, 0, 0}, {1, 90, 0}, {1, 90, 0}},
                                      {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}});
    // Atom 4 needs three references and its third is 0, so the step to Cartesian fails and the
    // message carries (I).
    EXPECT_FALSE(Zmatrix_to_Spherical(bad));
    EXPECT_EQ(Err_Molecule.message(), "Error in Zmatrix_to_Spherical: Intermediate procedure fail (I)!");
    EXPECT_EQ(bad.Coordinates_Type, 'Z');
}

// Checks the Z-matrix against reference values, then the way back through Cartesian and spherical
// coordinates.
TEST(RoundTrips, EthanolZmatrixMatchesNumpyAndRebuildsDistances) {
    Molecule_Type m = Ethanol();
    // Keeps the references that come with the fixture, so the search is skipped and the rows can
    // be compared with Ethanol_Z one by one.
    m.Connectivity_Set = true;
    const Molecule_Type cart = m;
    Reset_Molecule_Error();
    ASSERT_TRUE(Cartesian_to_Zmatrix(m));
    // Starts at the second atom, as the first row of a Z-matrix is all zeros.
    for (int i = 1; i < 9; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_NEAR(m.Atom_Coord[i][0], Ethanol_Z[i].d, 2e-5f);
        EXPECT_NEAR(m.Atom_Coord[i][1], Ethanol_Z[i].a, 2e-3f);
        // Torsion_Angle has the opposite sign of the IUPAC torsion; 180 stays 180.
        const float want = Ethanol_Z[i].t == 180.0f ? 180.0f : -Ethanol_Z[i].t;
        // Only the fourth atom onwards has a torsion; the rows before it store 0 there.
        if (i >= 3) {
            EXPECT_NEAR(m.Atom_Coord[i][2], want, 2e-3f);
        }
    }
    ASSERT_TRUE(Zmatrix_to_Cartesian(m));
    // Distances are compared because the rebuilt molecule sits in a new frame, where the
    // coordinates themselves may differ.
    Expect_Same_Distances(m, cart);
    // The rebuilt frame: atom 1 at the origin, 2 on +x, 3 in the xy plane with y > 0.
    Expect_Vec(m.Atom_Coord[0], {0, 0, 0});
    EXPECT_NEAR(m.Atom_Coord[1][1], 0.0f, 1e-6f);
    EXPECT_NEAR(m.Atom_Coord[2][2], 0.0f, 1e-6f);
    EXPECT_GT(m.Atom_Coord[2][1], 0.0f);
    ASSERT_TRUE(Cartesian_to_Spherical(m));
    ASSERT_TRUE(Spherical_to_Cartesian(m));
    Expect_Same_Distances(m, cart);
    EXPECT_FALSE(Err_Molecule.Err_Flag);
}

// Here the references come from the search with its default limits, and the molecule returns by
// way of spherical coordinates.
TEST(RoundTrips, EthanolConnectivitySearchThenBack) {
    Molecule_Type m = Ethanol();
    const Molecule_Type cart = m;
    ASSERT_TRUE(Cartesian_to_Zmatrix(m));
    EXPECT_TRUE(m.Connectivity_Set);
    // Index i is atom i + 1, so this asks that the first reference has a lower number than the
    // atom itself: atom 5 may refer to 1 to 4.
    for (int i = 1; i < 9; ++i) EXPECT_LT(m.Atom_Conn[i][0], i + 1);
    ASSERT_TRUE(Zmatrix_to_Spherical(m));
    ASSERT_TRUE(Spherical_to_ZMatrix(m));
    ASSERT_TRUE(Zmatrix_to_Cartesian(m));
    // The atoms were already in connected order: distances match atom for atom.
    Expect_Same_Distances(m, cart);
}

// Places ethanol in the monoclinic cell and takes it from fractional through each other coordinate
// type and back. The local frame may change on the way, but orientation and centre must make up
// for it.
TEST(RoundTrips, PlacedEthanolThroughFractionalKeepsCrystalPositions) {
    Molecule_Type m = Ethanol();
    m.In_Crystal = true;
    m.Centre = {0.21f, 0.37f, 0.52f};
    m.Angles_Type = 'E';
    m.Orient_Angles = {25, 40, -65};
    ASSERT_TRUE(Cartesian_to_Fractional(m, cell));
    // Kept as the reference for all three round trips below.
    const Molecule_Type frac = m;
    // Interatomic distances through the cell equal the Cartesian ones.
    const Molecule_Type cart = Ethanol();
    // Turning and shifting a molecule keeps its distances, so the 36 pairs test the matrix and the
    // cell conversion together.
    for (int i = 0; i < 9; ++i)
        for (int j = i + 1; j < 9; ++j)
            EXPECT_NEAR(TSML_Geometry::Cell_Distance(frac.Atom_Coord[i], frac.Atom_Coord[j], cell),
                        Distance(cart.Atom_Coord[i], cart.Atom_Coord[j]), 2e-5f);
    // To Z-matrix with a new orientation and centre, and back to the same crystal positions.
    Reset_Molecule_Error();
    ASSERT_TRUE(Fractional_to_Zmatrix(m, cell));
    EXPECT_EQ(m.Coordinates_Type, 'Z');
    ASSERT_TRUE(Zmatrix_to_Fractional(m, cell));
    // A tolerance of 5e-6 in fractions is at most about 5e-5 in length along the longest edge,
    // 9.4.
    for (int i = 0; i < 9; ++i) Expect_Vec(m.Atom_Coord[i], frac.Atom_Coord[i], 5e-6f);
    // Goes on from the previous result rather than from frac, so rounding errors add up and must
    // still stay within the same tolerance.
    ASSERT_TRUE(Fractional_to_Spherical(m, cell));
    ASSERT_TRUE(Spherical_to_Fractional(m, cell));
    for (int i = 0; i < 9; ++i) Expect_Vec(m.Atom_Coord[i], frac.Atom_Coord[i], 5e-6f);
    ASSERT_TRUE(Fractional_to_Cartesian(m, cell));
    ASSERT_TRUE(Cartesian_to_Fractional(m, cell));
    for (int i = 0; i < 9; ++i) Expect_Vec(m.Atom_Coord[i], frac.Atom_Coord[i], 5e-6f);
    EXPECT_FALSE(Err_Molecule.Err_Flag);
}

// Without crystal placement there is no orientation to undo, so the conversion must give a frame
// fixed by the first three atoms.
TEST(RoundTrips, FreeFractionalMoleculeGetsItsOwnFrame) {
    Molecule_Type m = Ethanol();
    // Fractional positions of the Cartesian ethanol in the cell, not placed.
    Molecule_Type f = m;
    // Converts by hand with the Cartesian-to-fractional matrix of the cell, independently of the
    // conversions under test.
    for (auto& x : f.Atom_Coord) {
        Vec3 r{};
        for (int j = 0; j < 3; ++j)
            r[j] = cell.Orth_Cr_cel[j][0] * x[0] + cell.Orth_Cr_cel[j][1] * x[1] + cell.Orth_Cr_cel[j][2] * x[2];
        x = r;
    }
    f.Coordinates_Type = 'F';
    Err_Molecule.set("earlier failure");
    ASSERT_TRUE(Fractional_to_Cartesian(f, cell));
    EXPECT_EQ(Err_Molecule.message(), "earlier failure"); // the frame step no longer resets it
    // The shape must survive while atom 1 moves to the origin, atom 2 goes onto the x axis and
    // atom 3 into the xy plane with y > 0.
    Expect_Same_Distances(f, m);
    Expect_Vec(f.Atom_Coord[0], {0, 0, 0});
    EXPECT_NEAR(f.Atom_Coord[1][1], 0.0f, 1e-6f);
    EXPECT_NEAR(f.Atom_Coord[2][2], 0.0f, 1e-6f);
    EXPECT_GT(f.Atom_Coord[2][1], 0.0f);
    EXPECT_EQ(f.Atom_Label, m.Atom_Label);
}

// With fewer than three atoms the frame is only partly fixed, and the conversion must still
// succeed.
TEST(RoundTrips, FreeFractionalMoleculesOfOneAndTwoAtoms) {
    Molecule_Type one = Make_Molecule('F', {{0.3f, 0.4f, 0.5f}});
    ASSERT_TRUE(Fractional_to_Cartesian(one, cell));
    // A single atom becomes the origin, whatever its fractional position was.
    Expect_Vec(one.Atom_Coord[0], {0, 0, 0});
    Molecule_Type two = Make_Molecule('F', {{0.3f, 0.4f, 0.5f}, {0.4f, 0.3f, 0.6f}});
    // Taken from the fractional positions before the conversion overwrites them.
    const float d = TSML_Geometry::Cell_Distance(two.Atom_Coord[0], two.Atom_Coord[1], cell);
    ASSERT_TRUE(Fractional_to_Cartesian(two, cell));
    // Only the separation of the pair is left, and it is laid along +x.
    Expect_Vec(two.Atom_Coord[1], {d, 0, 0}, 1e-5f);
    // Coincident reference atoms: refused, molecule unchanged.
    Molecule_Type same = Make_Molecule('F', {{0.3f, 0.4f, 0.5f}, {0.3f, 0.4f, 0.5f}, {0.1f, 0.1f, 0.1f}});
    Reset_Molecule_Error();
    // Atoms 1 and 2 share a position, so there is no direction for the x axis.
    EXPECT_FALSE(Fractional_to_Cartesian(same, cell));
    EXPECT_EQ(Err_Molecule.message(), "Error in Fix_Orient_Cartesian: degenerate reference atoms");
    EXPECT_EQ(same.Coordinates_Type, 'F');
}
