// Conventional cell from the two-fold axes of Niggli cells: the centring found for every Bravais
// lattice of the reduction table (python3-cctbx) and the failure paths of each family.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "cell/conventional_cell.hpp"
#include "cell/niggli.hpp"

using namespace TSML_Crystal_Metrics;

namespace {
// Runs cells through Niggli_From_Parameters, Twofold_Axes_Search and Get_Conventional_Cell, then
// checks the flag, message, transformation and cell that come out. The order is fixed: the search
// reads the reduced cell, and the last step reads the axis list. axes_of bundles the first two
// steps for tests of a single cell, while the table test spells them out because it also needs the
// reduced volume. Failures are provoked by an axis count set by hand or by a tolerance of zero.
Twofold_Axes_Type axes_of(const Cell_Parameters& p0) {
    Cell_Parameters p = p0;
    Cell_Type reduced;
    Niggli_From_Parameters(p, nullptr, &reduced);
    Twofold_Axes_Type tf;
    Twofold_Axes_Search(reduced, 3.0f, tf);
    return tf;
}
} // namespace

TEST(ConventionalCell, LatticeOfEveryBravaisType) {
    // Message expected from the lattice name of the table; C-type centring may come out as A, B or C.
    const std::map<std::string, std::string> expected{
        {"cP", "Cubic, Primitive cell"},        {"cI", "Cubic, I-centred cell"},
        {"cF", "Cubic, F-centred cell"},        {"tP", "Tetragonal, Primitive cell"},
        {"tI", "Tetragonal, I-centred cell"},   {"oP", "Orthorhombic, Primitive cell"},
        {"oC", "Orthorhombic, ?-centred cell"}, {"oI", "Orthorhombic, I-centred cell"},
        {"oF", "Orthorhombic, F-centred cell"}, {"hP", "Hexagonal, Primitive cell"},
        {"hR", "Rhombohedral, "},               {"mP", "Monoclinic, primitive cell"},
        {"mC", "Monoclinic, ?-centred cell"},
    };
    // Lattice points per conventional cell, used both as the expected determinant and as the
    // volume ratio. R counts 3 because the rhombohedral lattice is described on hexagonal axes.
    const std::map<std::string, int> centring{{"P", 1}, {"I", 2}, {"F", 4}, {"C", 2}, {"R", 3}};
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/reduction_cctbx.txt");
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string name, letter;
        Cell_Parameters p{}, q{};
        int axes = 0;
        s >> name;
        for (float& x : p) s >> x;
        // The second six numbers are not compared here; reading them moves the stream on to the
        // axis count and the centring letter.
        for (float& x : q) s >> x;
        s >> axes >> letter;
        // Triclinic rows have no entry in the expected map, so at() would throw for them. Such a
        // lattice has no two-fold axes, and a count of 0 is tested below as a failure.
        if (name == "aP") continue;
        SCOPED_TRACE(line);
        Cell_Type reduced;
        Cell_Parameters pr = p;
        Niggli_From_Parameters(pr, nullptr, &reduced);
        Twofold_Axes_Type tf;
        Twofold_Axes_Search(reduced, 3.0f, tf);
        Cell_Type conv;
        Mat3i tr{};
        std::string msg(60, ' ');
        bool ok = false;
        Get_Conventional_Cell(tf, conv, tr, msg, ok);
        ASSERT_TRUE(ok) << msg;
        std::string want = expected.at(name);
        std::string got = Tessera::trim(msg);
        const auto q_mark = want.find('?');
        if (q_mark != std::string::npos) {
            // Guards the index before it is used. For oC the mark is at position 14, so got[14]
            // must be A, B or C and is then copied into want for the comparison.
            ASSERT_GT(got.size(), q_mark);
            EXPECT_NE(std::string("ABC").find(got[q_mark]), std::string::npos) << got;
            want[q_mark] = got[q_mark];
        }
        // Only the expected prefix is compared, which leaves obverse or reverse open for hR.
        EXPECT_EQ(got.substr(0, want.size()), want);
        // The conventional cell holds det(trans) lattice points of the reduced one.
        EXPECT_EQ(std::abs(TSML_Math3D::Determinant_I3(tr)), centring.at(letter));
        EXPECT_NEAR(conv.Volume, reduced.Volume * centring.at(letter), 1e-3f * conv.Volume);
        if (name[0] == 'c' || name[0] == 't' || name[0] == 'o') {
            for (float a : conv.Angles) EXPECT_NEAR(a, 90.0f, 0.01f);
        }
        if (name[0] == 'm') {
            EXPECT_GE(conv.Angles[1], 90.0f);
        }
        ++n;
    }
    // Catches an unreadable table too: the loop would then not run at all and n would stay 0.
    EXPECT_EQ(n, 39);
}

TEST(ConventionalCell, WrongAxisCountLeavesCellAlone) {
    for (int count : {0, 2}) {
        Twofold_Axes_Type tf;
        tf.Axis_Count = count;
        Cell_Type cell;
        // A marker value, to show that a failed call leaves the cell alone although it still sets
        // tr to the identity.
        cell.Volume = 123.0f;
        Mat3i tr{};
        // The x filling shows that the message overwrites the whole string, padded with blanks to
        // its existing length.
        std::string msg(40, 'x');
        bool ok = true;
        Get_Conventional_Cell(tf, cell, tr, msg, ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(msg, Tessera::fixed("Wrong number of two-fold axes! " + std::string(count == 0 ? "  0" : "  2"), 40));
        EXPECT_EQ(cell.Volume, 123.0f);
        EXPECT_EQ(tr, (Mat3i{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
    }
}

// A hexagonal metric has seven two-fold axes, one along c and six across it. Unlike the
// wrong-count failure, this one leaves the caller's message as it was, so ok is what tells the
// caller.
TEST(ConventionalCell, HexagonalWithoutEqualPairKeepsMessage) {
    Twofold_Axes_Type tf = axes_of({3, 3, 5, 90, 90, 120});
    ASSERT_EQ(tf.Axis_Count, 7);
    Cell_Type cell;
    Mat3i tr{};
    std::string msg = "previous";
    bool ok = true;
    Get_Conventional_Cell(tf, cell, tr, msg, ok, 0.0f); // no two lengths differ by less than 0
    EXPECT_FALSE(ok);
    EXPECT_EQ(msg, "previous");
}

TEST(ConventionalCell, RhombohedralSettings) {
    // Primitive rhombohedral cell: three axes not mutually perpendicular, determinant 3.
    Twofold_Axes_Type tf = axes_of({3.2426f, 3.2426f, 3.2426f, 73.9361f, 73.9361f, 73.9361f});
    ASSERT_EQ(tf.Axis_Count, 3);
    Cell_Type cell;
    Mat3i tr{};
    std::string msg;
    bool ok = false;
    Get_Conventional_Cell(tf, cell, tr, msg, ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(msg == "Rhombohedral, obverse setting cell" || msg == "Rhombohedral, reverse setting cell") << msg;
    EXPECT_EQ(TSML_Math3D::Determinant_I3(tr), 3);
    EXPECT_NEAR(cell.Angles[2], 120.0f, 0.01f);
    // From the rhombohedral edge and angle: a = 2 * 3.2426 * sin(36.968) = 3.9, and c = 3.2426 *
    // sqrt(3 * (1 + 2 cos 73.9361)) = 7.0.
    EXPECT_NEAR(cell.Lengths[0], 3.9f, 1e-3f);
    EXPECT_NEAR(cell.Lengths[2], 7.0f, 1e-3f);
    // obverse: 2a + b + c of the new axes is a lattice translation (-h + k + l = 3n) of the old cell
    const bool obverse = msg.find("obverse") != std::string::npos;
    // Rows of tr are the new axes in the old basis. With a = (1,-1,0), b = (0,1,-1), c = (1,1,1),
    // w is (3,0,0); a third of it is a lattice point, so the setting is obverse.
    const Vec3i w{2 * tr[0][0] + tr[1][0] + tr[2][0], 2 * tr[0][1] + tr[1][1] + tr[2][1],
                  2 * tr[0][2] + tr[1][2] + tr[2][2]};
    EXPECT_EQ(obverse, w[0] % 3 == 0 && w[1] % 3 == 0 && w[2] % 3 == 0);
}

TEST(ConventionalCell, TetragonalWithoutDiagonalPair) {
    Twofold_Axes_Type tf = axes_of({3.2f, 3.2f, 5.1f, 90, 90, 90});
    ASSERT_EQ(tf.Axis_Count, 5);
    // Lowered after the search, so the five axes stay in the list and just the choice of the a-b
    // pair fails.
    tf.Angle_Tol = 0.0f; // no pair within 0 of 45 degrees
    Cell_Type cell;
    Mat3i tr{};
    std::string msg(30, ' ');
    bool ok = true;
    Get_Conventional_Cell(tf, cell, tr, msg, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Tessera::trim(msg), "Basis vectors a-b not found!");
}
