// Connectivity search, Cartesian to Z-matrix specifics, single-atom operations, reference atoms and
// the frame of a Cartesian molecule.
#include <gtest/gtest.h>

#include "cell/crystal_cell.hpp"
#include "molecule_fixtures.hpp"
#include "molecules/molecule_conversions.hpp"

using namespace molecule_test;

namespace {

std::vector<Int3> Conn(const Molecule_Type& m) { return m.Atom_Conn; }

// Labels in stored order. The fixture numbers its atoms A1, A2 and so on, so the list shows
// directly how an operation has permuted them.
std::vector<std::string> Labels(const Molecule_Type& m) {
    std::vector<std::string> l;
    for (const auto& t : m.Atom_Label) l.push_back(t.trimmed());
    return l;
}

} // namespace

TEST(Connectivity, Cases) {
    struct Case {
        const char* what;
        std::vector<Vec3> x;
        std::vector<Int3> want;
        std::vector<std::string> order;
    };
    // The numbers in want are positions after renumbering, not the original ones. In the second
    // case atoms 1 and 2 are 3.4 apart, too far for a bond, and atom 3 lies between them. The
    // order becomes A1, A3, A2, and the last entry {2, 1, 0} says that A2 hangs on position 2,
    // which is now A3.
    const Case cases[] = {
        {"chain, 1-3 exactly at the longest bond", {{0, 0, 0}, {1.5f, 0, 0}, {3, 0, 0}},
         {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}, {"A1", "A2", "A3"}},
        {"bonds 1-3 and 3-2 only: renumbered", {{0, 0, 0}, {3.4f, 0, 0}, {1.7f, 0.3f, 0}},
         {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}, {"A1", "A3", "A2"}},
        {"line 2 A apart, chain 1 3 4 2 5", {{0, 0, 0}, {6, 0, 0}, {2, 0, 0}, {4, 0, 0}, {8, 0, 0}},
         {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 3}, {3, 2, 1}}, {"A1", "A3", "A4", "A5", "A2"}},
        {"three atoms on atom 1", {{0, 0, 0}, {1.1f, 0, 0}, {0, 1.0f, 0}, {0, 0, 1.05f}},
         {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 2, 3}}, {"A1", "A2", "A3", "A4"}},
        // Atom 2 is bonded to nothing: it follows the bonded atoms so that none is lost.
        {"an unbonded atom", {{0, 0, 0}, {20, 0, 0}, {1.5f, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}},
         {"A1", "A3", "A2"}},
        {"one atom", {{1, 2, 3}}, {{0, 0, 0}}, {"A1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // In the case with three atoms on atom 1, atoms 2 and 3 are about 1.49 apart, which is
        // within the bond limits for carbon. Only their species, set below, keeps them from being
        // bonded to each other.
        Molecule_Type m = Make_Molecule('C', c.x);
        // Hydrogen atoms on atom 1 are bonded to it only.
        if (std::string(c.what) == "three atoms on atom 1")
            for (int k = 1; k < 4; ++k) m.Atom_Species[static_cast<std::size_t>(k)] = "H";
        // Cleared for each case so that the flag checked below can come only from this call.
        Reset_Molecule_Error();
        ASSERT_TRUE(Connectivity(m));
        EXPECT_EQ(Conn(m), c.want);
        EXPECT_EQ(Labels(m), c.order);
        EXPECT_FALSE(Err_Molecule.Err_Flag);
    }
}

TEST(Connectivity, LimitsHydrogenAndFailure) {
    // Two hydrogen atoms are never bonded; H-C is; " H" counts as hydrogen, "h" does not.
    struct Case {
        const char* s1;
        const char* s2;
        float d;
        bool bonded;
    };
    // Both C-C limits are inclusive: 0.6 and 3.0 are bonds, 0.599 and 3.001 are not. The H-H pair
    // is refused although 0.74 lies well inside that range.
    const Case cases[] = {{"H", "H", 0.74f, false}, {"H", "C", 1.09f, true}, {" H", "H", 0.74f, false},
                          {"h", "H", 0.74f, true},  {"C", "C", 0.6f, true},  {"C", "C", 0.599f, false},
                          {"C", "C", 3.0f, true},   {"C", "C", 3.001f, false}};
    for (const auto& c : cases) {
        // Atom 3 is bonded to atom 1: when 1-2 is no bond, atom 2 has no bonded atom before it and
        // the atoms are renumbered.
        Molecule_Type m = Make_Molecule('C', {{0, 0, 0}, {c.d, 0, 0}, {0, 0, -1.5f}});
        m.Atom_Species[0] = c.s1;
        m.Atom_Species[1] = c.s2;
        ASSERT_TRUE(Connectivity(m));
        EXPECT_EQ(m.Atom_Label[1].trimmed() == "A2", c.bonded) << c.s1 << "-" << c.s2 << " " << c.d;
    }
    Molecule_Type f = Make_Molecule('F', {{0, 0, 0}, {1, 0, 0}});
    // Kept to show that a refused molecule comes back with its connectivity as it was, not half
    // rebuilt.
    const auto before = f.Atom_Conn;
    EXPECT_FALSE(Connectivity(f));
    EXPECT_EQ(Err_Molecule.message(), "Error in Connectivity: the input molecule is not in Cartesian coordinates");
    EXPECT_EQ(f.Atom_Conn, before);
}

TEST(CartesianToZmatrix, PlacedMoleculeNeedsItsFirstAtomAtTheOriginWithoutCell) {
    // The tolerance for an atom at the origin lies between these two offsets. On the accepted side
    // the conversion needs no cell and leaves Centre alone.
    for (const auto& [x, ok] : {std::pair<float, bool>{0.003f, true}, {0.004f, false}}) {
        Molecule_Type m = Make_Molecule('C', {{x, 0, 0}, {1.5f, 0, 0}, {1.5f, 1.4f, 0}, {3, 1.4f, 0.5f}});
        m.In_Crystal = true;
        m.Centre = {0.1f, 0.2f, 0.3f};
        Reset_Molecule_Error();
        EXPECT_EQ(Cartesian_to_Zmatrix(m), ok);
        if (ok) {
            EXPECT_EQ(m.Centre, (Vec3{0.1f, 0.2f, 0.3f}));
        } else {
            // The expected text ends in a blank, so the raw Err_Text is compared over exactly this
            // length and whatever follows is ignored.
            const std::string text =
                "Error in Cartesian_to_Zmatrix: First atom not at the origin => a cell has to be provided ";
            EXPECT_EQ(Err_Molecule.Err_Text.str().substr(0, text.size()), text);
            EXPECT_EQ(m.Coordinates_Type, 'C');
            EXPECT_TRUE(m.Connectivity_Set); // the connectivity built on the way stays
        }
    }
}

TEST(CartesianToZmatrix, RefusesBrokenConnectivityAndFewAtoms) {
    Molecule_Type m = Ethanol();
    m.Connectivity_Set = true;
    // From the fourth atom on, an entry needs three references, so the zero in the middle makes
    // this one unusable.
    m.Atom_Conn[4] = {2, 0, 3};
    // The output starts as a filled molecule, so finding it emptied proves that the failure
    // cleared it.
    Molecule_Type out = Ethanol();
    EXPECT_FALSE(Cartesian_to_Zmatrix(m, &out));
    EXPECT_EQ(Err_Molecule.message(), "Error in Cartesian_to_Zmatrix: the connectivity is wrong for atom: A5");
    Expect_Emptied(out);
    // 12 does not name an atom placed before the fifth one. The message is the same as for a
    // missing reference.
    m.Atom_Conn[4] = {2, 1, 12};
    EXPECT_FALSE(Cartesian_to_Zmatrix(m));
    EXPECT_EQ(Err_Molecule.message(), "Error in Cartesian_to_Zmatrix: the connectivity is wrong for atom: A5");
    EXPECT_EQ(m.Coordinates_Type, 'C');
    Molecule_Type two = Make_Molecule('C', {{0, 0, 0}, {1, 0, 0}});
    EXPECT_FALSE(Cartesian_to_Zmatrix(two));
    EXPECT_EQ(Err_Molecule.message(), "Error in Cartesian_to_Zmatrix: You need at least three atoms");
    Molecule_Type line = Make_Molecule('C', {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // The first atom sits at the origin, so the lack of a cell is not what stops this conversion:
    // three atoms on one line define no plane.
    line.In_Crystal = true;
    EXPECT_FALSE(Cartesian_to_Zmatrix(line));
    EXPECT_EQ(Err_Molecule.message(), "Error in Cartesian_to_Zmatrix: degenerate reference atoms");
}

TEST(CartesianToZmatrix, OutputKeepsCartesianButTakesConnectivity) {
    Molecule_Type m = Ethanol();
    Molecule_Type out;
    // With an output record the input keeps its coordinates but still takes the connectivity.
    // Building it can renumber atoms, so both records must end up with the same entries.
    ASSERT_TRUE(Cartesian_to_Zmatrix(m, &out));
    EXPECT_EQ(m.Coordinates_Type, 'C');
    EXPECT_TRUE(m.Connectivity_Set);
    EXPECT_EQ(out.Coordinates_Type, 'Z');
    EXPECT_EQ(out.Atom_Conn, m.Atom_Conn);
    // A planar trans chain: +180, never -180.
    Molecule_Type trans = Make_Molecule('C', {{0, 0, 0}, {1.5f, 0, 0}, {2, 1.4f, 0}, {3.5f, 1.4f, 0}},
                                        {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}});
    // Marking the connectivity as set makes the conversion use the entries given above instead of
    // searching for bonds.
    trans.Connectivity_Set = true;
    ASSERT_TRUE(Cartesian_to_Zmatrix(trans));
    EXPECT_EQ(trans.Atom_Coord[3][2], 180.0f);
}

// The two single-atom conversions must undo each other. The triple holds a distance, an angle and
// a torsion, both in degrees. Negative torsions check that the sign survives, and 0 and 180 are
// the planar cases; 180 coming back as -180 would fail the tolerance.
TEST(SingleAtom, PlaceAndMeasureAgain) {
    const Vec3 a{0, 0, 0}, b{1.5f, 0, 0}, c{2.0f, 1.4f, 0.3f};
    for (float phi : {30.0f, 60.0f, 120.0f, -60.0f, -150.0f, 180.0f, 0.0f}) {
        Vec3 p{}, z{};
        ASSERT_TRUE(Atom_Zmatrix_to_Cartesian({1.2f, 110, phi}, p, a, b, c));
        ASSERT_TRUE(Atom_Cartesian_to_Zmatrix(z, p, a, b, c));
        EXPECT_NEAR(z[0], 1.2f, 1e-5f);
        EXPECT_NEAR(z[1], 110.0f, 1e-3f);
        EXPECT_NEAR(z[2], phi, 1e-3f);
    }
    // The nines make the zeros below meaningful: a failed conversion clears its result. Each call
    // has a different degenerate geometry: two equal reference atoms, an atom lying on its own
    // reference, and a third reference at {3, 0, 0} on the line through a and b.
    Vec3 p{9, 9, 9}, z{9, 9, 9};
    EXPECT_FALSE(Atom_Zmatrix_to_Cartesian({1.2f, 110, 30}, p, a, a, c));
    EXPECT_EQ(p, (Vec3{0, 0, 0}));
    EXPECT_FALSE(Atom_Cartesian_to_Zmatrix(z, a, a, b, c));
    EXPECT_FALSE(Atom_Zmatrix_to_Cartesian({1.2f, 110, 30}, p, a, b, Vec3{3, 0, 0}));
    EXPECT_EQ(z, (Vec3{0, 0, 0}));
}

TEST(FixReference, MovesAtomsAndRenumbersConnectivity) {
    Molecule_Type m = Make_Molecule('Z', {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}},
                                    {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {4, 3, 1}});
    m.Connectivity_Set = true;
    Molecule_Type out;
    // The arguments are old atom numbers for the origin, the X axis and the XY plane. Atoms are
    // swapped, not shifted: 4 changes places with 1, 2 stays, and 5 changes places with 3. Old
    // numbers 1 to 5 thus become 4, 2, 5, 1, 3.
    ASSERT_TRUE(Fix_Reference(m, &out, 4, 2, 5));
    EXPECT_EQ(Labels(out), (std::vector<std::string>{"A4", "A2", "A5", "A1", "A3"}));
    // Each entry names the same atom as before: A4 -> (A3, A2, A1) = (5, 2, 4) now.
    EXPECT_EQ(out.Atom_Conn[0], (Int3{5, 2, 4}));
    // A5 referred to (4, 3, 1), which the same mapping turns into (1, 5, 4).
    EXPECT_EQ(out.Atom_Conn[2], (Int3{1, 5, 4}));
    // The row of A1 moves with it, and its zeros stay zero because they stand for no reference.
    EXPECT_EQ(out.Atom_Conn[3], (Int3{0, 0, 0}));
    EXPECT_EQ(out.Atom_Aux_List_A[0][3], 10); // per-atom arrays travel with their atom
    EXPECT_EQ(Labels(m)[0], "A1");
    // The call above wrote to out, so m still has its original order. With the flag off, rows move
    // with their atoms but the numbers in them are not translated.
    m.Connectivity_Set = false;
    ASSERT_TRUE(Fix_Reference(m, nullptr, 2, 1, 3));
    EXPECT_EQ(Labels(m), (std::vector<std::string>{"A2", "A1", "A3", "A4", "A5"}));
    EXPECT_EQ(m.Atom_Conn[0], (Int3{1, 0, 0})); // values unchanged without connectivity
}

TEST(FixReference, Failures) {
    struct Case {
        int o, x, y;
        const char* message;
    };
    const Case cases[] = {{2, 2, 3, "The atom defining origin and X axis is the same"},
                          {3, 2, 3, "The atom defining the Plane XY is equal to the origin or that define the X axis"},
                          {1, 2, 7, "Error in Fix_Reference: reference atom index out of range"},
                          {0, 2, 3, "Error in Fix_Reference: reference atom index out of range"}};
    for (const auto& c : cases) {
        Molecule_Type m = Make_Molecule('C', {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
        Molecule_Type out = Ethanol();
        // A message left from earlier must be replaced by the one for this failure.
        Err_Molecule.set("stale");
        EXPECT_FALSE(Fix_Reference(m, &out, c.o, c.x, c.y));
        EXPECT_EQ(Err_Molecule.message(), c.message);
        Expect_Emptied(out);
        EXPECT_EQ(Labels(m)[0], "A1");
    }
    Molecule_Type none;
    Init_Molecule(none);
    Molecule_Type out;
    EXPECT_FALSE(Fix_Reference(none, &out));
    EXPECT_EQ(Err_Molecule.message(), "Error in Fix_Reference: The optional variable was not dimensioned!");
    // Having no atoms is an error only when an output record is passed; in place there is nothing
    // to move and the call succeeds.
    EXPECT_TRUE(Fix_Reference(none));
}

TEST(FixOrientCartesian, Cases) {
    Mat3 axes{};
    Molecule_Type m = Make_Molecule('F', {{1, 1, 1}, {3, 1, 1}, {1, 4, 1}, {2, 2, 2}});
    // Atom 1 moves to the origin, and the other two references already lie along x and y from it.
    // The result is a pure shift, {3, 1, 1} becoming {2, 0, 0}, and the axes are the identity.
    ASSERT_TRUE(Fix_Orient_Cartesian(m, nullptr, 1, 2, 3, &axes));
    Expect_Vec(m.Atom_Coord[0], {0, 0, 0});
    Expect_Vec(m.Atom_Coord[1], {2, 0, 0});
    Expect_Vec(m.Atom_Coord[2], {0, 3, 0});
    Expect_Vec(m.Atom_Coord[3], {1, 1, 1});
    EXPECT_EQ(m.Coordinates_Type, 'F'); // the letter is not looked at
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(axes[i][j], i == j ? 1.0f : 0.0f, 1e-6f);

    // The third atom lies at {0, -4, 0} from the origin atom. The y axis turns towards it, so its
    // new y is +4, and z flips as well to keep the axes right-handed. The axes are the columns of
    // the matrix.
    Molecule_Type below = Make_Molecule('C', {{1, 1, 1}, {3, 1, 1}, {1, -3, 1}});
    ASSERT_TRUE(Fix_Orient_Cartesian(below, nullptr, 1, 2, 3, &axes));
    Expect_Vec(below.Atom_Coord[2], {0, 4, 0});
    Expect_Vec({axes[0][1], axes[1][1], axes[2][1]}, {0, -1, 0});
    Expect_Vec({axes[0][2], axes[1][2], axes[2][2]}, {0, 0, -1});

    Molecule_Type r = Make_Molecule('C', {{1, 0, 0}, {0, 2, 0}, {0, 0, 0}});
    const Molecule_Type before = r;
    Molecule_Type out;
    // The three numbers refer to the order before any atom moves: A1 is still found as the X atom
    // although A3 takes the first place from it.
    ASSERT_TRUE(Fix_Orient_Cartesian(r, &out, 3, 1, 2));
    EXPECT_EQ(Labels(out), (std::vector<std::string>{"A3", "A1", "A2"}));
    Expect_Vec(out.Atom_Coord[1], {1, 0, 0});
    Expect_Vec(out.Atom_Coord[2], {0, 2, 0});
    EXPECT_EQ(r.Atom_Coord, before.Atom_Coord);

    Molecule_Type line = Make_Molecule('C', {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    // A marker value, since a failure must leave the caller's axes as they were rather than zero
    // them.
    Mat3 untouched{};
    untouched[0][0] = 7.0f;
    EXPECT_FALSE(Fix_Orient_Cartesian(line, nullptr, 1, 2, 3, &untouched));
    EXPECT_EQ(Err_Molecule.message(), "Error in Fix_Orient_Cartesian: degenerate reference atoms");
    EXPECT_EQ(untouched[0][0], 7.0f);
    EXPECT_FALSE(Fix_Orient_Cartesian(line, nullptr, 1, 1, 3));
    EXPECT_EQ(Err_Molecule.message(), "The atom defining origin and X axis is the same");
}
