// Two-fold axes search: counts per lattice (checked against python3-cctbx's lattice symmetry in
// the reduction table) and the order, signs and limits of the axes stored.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "cell/niggli.hpp"
#include "cell/twofold_axes.hpp"

using namespace TSML_Crystal_Metrics;

// Each table line supplies a cell, its reduced form and the expected number of two-fold axes. The
// search runs on the cell reduced here, not on the one in the table, so a reduction error can also
// show up as a wrong count.
TEST(TwofoldAxes, CountOfEveryBravaisLatticeMatchesCctbx) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/reduction_cctbx.txt");
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string name;
        Cell_Parameters p{}, q{};
        int expected = 0;
        s >> name;
        for (float& x : p) s >> x;
        for (float& x : q) s >> x;
        s >> expected;
        Cell_Type reduced;
        Niggli_From_Parameters(p, nullptr, &reduced);
        Twofold_Axes_Type tf;
        Twofold_Axes_Search(reduced, 3.0f, tf);
        EXPECT_EQ(tf.Axis_Count, expected) << name << " " << line;
        // The axes must come out in order of increasing length, with ties allowed.
        for (int k = 1; k < tf.Axis_Count; ++k) EXPECT_LE(tf.Axis_Length[k - 1], tf.Axis_Length[k]);
        ++n;
    }
    // Guards against a table that could not be opened, which would otherwise pass with no
    // comparison made.
    EXPECT_EQ(n, 42);
}

TEST(TwofoldAxes, PrimitiveCubicOrderAndSigns) {
    Cell_Type cell;
    Set_Cell({4, 4, 4}, {90, 90, 90}, cell);
    Twofold_Axes_Type tf;
    Twofold_Axes_Search(cell, 3.0f, tf);
    // A cube has nine two-fold axes: three along the edges, of length 4, and six along the face
    // diagonals, of length 4 * sqrt(2). Sorting by length puts the edges in slots 0 to 2.
    ASSERT_EQ(tf.Axis_Count, 9);
    EXPECT_FLOAT_EQ(tf.Angle_Tol, 3.0f);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(tf.Axis_Length[k], 4.0f, 1e-5f);
    for (int k = 3; k < 9; ++k) EXPECT_NEAR(tf.Axis_Length[k], 4.0f * std::sqrt(2.0f), 1e-4f);
    bool has_001 = false;
    for (int k = 0; k < 9; ++k) {
        const Vec3i d = tf.Direct_Axes[k];
        // The stored index is the absolute dot product of the direct axis and its reciprocal
        // normal, so the sign chosen for either does not affect it.
        EXPECT_EQ(tf.Index_Dot[k], std::abs(d[0] * tf.Recip_Normals[k][0] + d[1] * tf.Recip_Normals[k][1] +
                                            d[2] * tf.Recip_Normals[k][2]));
        if (d == Vec3i{0, 0, 1}) has_001 = true;
        // An axis and its opposite are the same rotation; [0,0,1] is the sign that must be kept.
        EXPECT_NE(d, (Vec3i{0, 0, -1}));
    }
    EXPECT_TRUE(has_001);
    // Slots beyond Axis_Count stay zero, so readers must stop at the count.
    for (int k = 9; k < 12; ++k) EXPECT_EQ(tf.Axis_Length[k], 0.0f);
    EXPECT_NEAR(tf.Cart_C[2], 4.0f, 1e-6f);
}

TEST(TwofoldAxes, CountsAndLimits) {
    struct Row {
        Vec3 l, a;
        float tol;
        int count;
    };
    // The tetragonal cell has one axis along c and four across it, 5 in all; the hexagonal one has
    // 1 + 6 = 7; the triclinic one has none.
    const Row rows[] = {
        {{3.2f, 3.2f, 5.1f}, {90, 90, 90}, 3.0f, 5},
        {{3, 3, 5}, {90, 90, 120}, 3.0f, 7},
        {{3.1f, 4.2f, 5.3f}, {81, 83, 77}, 3.0f, 0},
        {{4, 4, 4}, {90, 90, 90}, 60.0f, 12}, // a huge tolerance: the search stops at twelve
    };
    for (const auto& r : rows) {
        Cell_Type cell;
        Set_Cell(r.l, r.a, cell);
        Twofold_Axes_Type tf;
        Twofold_Axes_Search(cell, r.tol, tf);
        EXPECT_EQ(tf.Axis_Count, r.count);
    }
    // A default cell has no volume, so the search must end with a count of zero.
    Twofold_Axes_Type tf;
    Twofold_Axes_Search(Cell_Type{}, 3.0f, tf); // zero volume
    EXPECT_EQ(tf.Axis_Count, 0);
}
