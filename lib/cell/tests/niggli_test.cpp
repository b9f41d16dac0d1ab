// Niggli reduction against python3-cctbx's niggli_cell() on random settings of the 14 Bravais
// lattices (tests/data/reduction_cctbx.txt), and the behaviours of the entry points.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cell/niggli.hpp"
#include "cell/vector3.hpp"

using namespace TSML_Crystal_Metrics;

namespace {

// One row of the reference table. The members follow the order of the tokens on the line: lattice
// name, six input parameters, six reduced parameters, two-fold count and letter.
struct Reduction_Case {
    std::string lattice;
    Cell_Parameters input, niggli;
    int twofold = 0;
    char letter = ' ';
};

// Blank lines and lines starting with '#' are skipped. A file that cannot be opened yields an
// empty vector and no error here, so the caller has to check the number of cases.
std::vector<Reduction_Case> load_cases() {
    std::vector<Reduction_Case> cases;
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/reduction_cctbx.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Reduction_Case c;
        s >> c.lattice;
        for (float& x : c.input) s >> x;
        for (float& x : c.niggli) s >> x;
        s >> c.twofold >> c.letter;
        cases.push_back(c);
    }
    return cases;
}

// Builds the metric tensor, whose element (i,j) is the dot product of axes i and j, from lengths
// and angles in degrees. For 3, 4, 5 and right angles it is diagonal with 9, 16 and 25, up to
// rounding of the cosines.
Mat3 metric(const Cell_Parameters& p) {
    const double d = 0.017453292519943295;
    const double ca = std::cos(p[3] * d), cb = std::cos(p[4] * d), cg = std::cos(p[5] * d);
    return Mat3{{{p[0] * p[0], float(p[0] * p[1] * cg), float(p[0] * p[2] * cb)},
                 {float(p[0] * p[1] * cg), p[1] * p[1], float(p[1] * p[2] * ca)},
                 {float(p[0] * p[2] * cb), float(p[1] * p[2] * ca), p[2] * p[2]}}};
}

// T G0 T^t reproduces the reduced metric and T is unimodular with determinant +1.
void expect_transformation(const Mat3& t, const Cell_Parameters& input, const Cell_Type& reduced) {
    using namespace TSML_Math3D;
    // Determinant +1 keeps the handedness and the volume, and integer entries make the new axes
    // lattice vectors. Together they prove that both cells describe the same lattice.
    EXPECT_FLOAT_EQ(Determinant_R3(t), 1.0f);
    for (const auto& row : t)
        for (float e : row) EXPECT_EQ(e, std::round(e));
    // The rows of t are the reduced axes written in the input axes, so the metric transforms as T
    // G T^t and not as T^t G T.
    const Mat3 g = Matrix_Product(Matrix_Product(t, metric(input)), Transpose(t));
    // The tolerance follows the largest squared length: for a longest axis of 5 it is 25 * 2.0e-4
    // = 0.005.
    const float scale = std::max(reduced.GD[0][0], std::max(reduced.GD[1][1], reduced.GD[2][2]));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(g[i][j], reduced.GD[i][j], 2.0e-4f * scale) << i << "," << j;
}

} // namespace

TEST(Niggli, AgreesWithCctbxOnRandomSettings) {
    const auto cases = load_cases();
    // Without this check an unreadable table would leave the loop empty and the test would pass.
    ASSERT_EQ(cases.size(), 42u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lattice);
        // The reduction overwrites p with the reduced parameters, so it works on a copy; c.input
        // is still needed below to check the transformation.
        Cell_Parameters p = c.input;
        Cell_Type reduced;
        Mat3 t{};
        Niggli_From_Parameters(p, nullptr, &reduced, &t);
        ASSERT_FALSE(Err_Cell.Err_Flag) << Err_Cell.message();
        const double d = 0.017453292519943295;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(p[i], c.niggli[i], 2.0e-3f);
            // Angles at 90 within the tolerance may come out on either side of it (type I or II).
            EXPECT_NEAR(std::abs(std::cos(p[3 + i] * d)), std::abs(std::cos(c.niggli[3 + i] * d)), 2.0e-4);
        }
        EXPECT_NEAR(reduced.Lengths[0], p[0], 1.0e-5f);
        expect_transformation(t, c.input, reduced);
    }
}

// With three right angles, reversing two axes leaves the metric unchanged, so several matrices are
// valid and the test pins the one returned. In the second cell, reversing a and b would turn 100
// and 95 into 80 and 85, so the identity is expected.
TEST(Niggli, PreferredMatrixOfAReducedCell) {
    struct Row {
        Cell_Parameters p;
        Mat3 t;
    };
    const Row rows[] = {
        {{3, 4, 5, 90, 90, 90}, {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}},
        {{3, 4, 5, 100, 95, 92}, TSML_Math3D::Identity3},
    };
    for (const auto& r : rows) {
        Cell_Parameters p = r.p;
        Cell_Type cell;
        Mat3 t{};
        Niggli_From_Parameters(p, nullptr, &cell, &t);
        ASSERT_FALSE(Err_Cell.Err_Flag);
        EXPECT_EQ(t, r.t);
    }
}

// A cell whose second axis is b + 5a needs entries beyond the -2..2 search: the accumulated
// steps must give the matrix instead of an identity reported as success.
TEST(Niggli, TransformationBeyondTheSmallSearch) {
    // The second row makes the new axis b' = 5a + b. From a = 3 and b = 4 its squared length is
    // 225 + 16 = 241, and its product with a is 45.
    const Mat3 m{{{1, 0, 0}, {5, 1, 0}, {0, 0, 1}}};
    const Mat3 g = TSML_Math3D::Matrix_Product(TSML_Math3D::Matrix_Product(m, metric({3, 4, 5, 90, 90, 90})),
                                               TSML_Math3D::Transpose(m));
    // The first row holds the squared lengths; the second holds the products b.c, a.c and a.b, in
    // that order. Exchanging them would describe another lattice.
    Niggli_Matrix n{};
    n[0] = {g[0][0], g[1][1], g[2][2]};
    n[1] = {g[1][2], g[0][2], g[0][1]};
    // The same cell as lengths and degrees, needed by expect_transformation. The angle between a
    // and b' has cosine 45 / (3 * sqrt(241)) = 0.966, about 14.9 degrees.
    const Cell_Parameters input{std::sqrt(g[0][0]), std::sqrt(g[1][1]), std::sqrt(g[2][2]),
                                float(std::acos(g[1][2] / std::sqrt(g[1][1] * g[2][2])) * 57.29577951308232),
                                float(std::acos(g[0][2] / std::sqrt(g[0][0] * g[2][2])) * 57.29577951308232),
                                float(std::acos(g[0][1] / std::sqrt(g[0][0] * g[1][1])) * 57.29577951308232)};
    Cell_Type cell;
    Mat3 t{};
    Niggli_Cell_NiggliMat(n, nullptr, &cell, &t);
    ASSERT_FALSE(Err_Cell.Err_Flag);
    EXPECT_NEAR(cell.Lengths[0], 3.0f, 1e-4f);
    EXPECT_NEAR(cell.Lengths[1], 4.0f, 1e-4f);
    EXPECT_NEAR(cell.Lengths[2], 5.0f, 1e-4f);
    float largest = 0;
    for (const auto& row : t)
        for (float e : row) largest = std::max(largest, std::abs(e));
    // Recovering the short axis takes b = b' - 5a, so a correct matrix must contain an entry of
    // magnitude 5 or more.
    EXPECT_GE(largest, 5.0f);
    expect_transformation(t, input, cell);
}

// The cell is already reduced, so the point can be checked by hand: A/C = 9/25 and B/C = 16/25.
// The sevens in t must survive because the transformation is written only when a cell is requested
// too.
TEST(Niggli, CoreGivesThePointButNoTransformationWithoutCell) {
    Niggli_Matrix n{{{9, 16, 25}, {0, 0, 0}}};
    Niggli_Point pt{};
    Mat3 t{{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}};
    const Mat3 untouched = t;
    Niggli_Cell_NiggliMat(n, &pt, nullptr, &t);
    EXPECT_FALSE(Err_Cell.Err_Flag);
    EXPECT_EQ(t, untouched);
    EXPECT_FLOAT_EQ(pt[0], 9.0f / 25.0f);
    EXPECT_FLOAT_EQ(pt[1], 16.0f / 25.0f);
}

TEST(Niggli, SwapAndSignSteps) {
    // A = B, |xi| > |eta| + eps: the first two axes are exchanged.
    Niggli_Matrix n{{{16, 16, 25}, {-3, -1, -0.5f}}};
    Niggli_Cell_NiggliMat(n);
    // The matrix is reduced in place. Exchanging a and b also exchanges b.c with a.c, so -3 and -1
    // change places.
    EXPECT_FLOAT_EQ(n[1][0], -1.0f);
    EXPECT_FLOAT_EQ(n[1][1], -3.0f);
    // One product zero within eps: all three become non-positive.
    Niggli_Matrix z{{{9, 16, 25}, {1, 0, 1}}};
    Niggli_Cell_NiggliMat(z);
    // Reversing b alone turns b.c = 1 and a.b = 1 into -1 and leaves a.c at zero.
    EXPECT_LE(z[1][0], 0.0f);
    EXPECT_LE(z[1][2], 0.0f);
}

// Three angles close a cell only if each is smaller than the sum of the other two. Here 121
// exceeds 60 + 60 and must be refused with the arguments untouched, while 119 is accepted.
TEST(Niggli, EntryPointErrors) {
    float a = 3, b = 4, c = 5, al = 60, be = 60, ga = 121;
    Niggli_From_Scalars(a, b, c, al, be, ga);
    EXPECT_TRUE(Err_Cell.Err_Flag);
    EXPECT_EQ(Err_Cell.message(), " The provided angles cannot set a unit cell!");
    EXPECT_EQ(ga, 121.0f);
    ga = 119;
    Niggli_From_Scalars(a, b, c, al, be, ga);
    EXPECT_FALSE(Err_Cell.Err_Flag);

    // These vectors are not exactly dependent: their triple product is 5.0e-5. The test fixes that
    // so flat a cell is refused by a tolerance, not only at zero.
    Niggli_From_Vectors({1, 0, 0}, {0, 1, 0}, {0, 0, 5.0e-5f});
    EXPECT_TRUE(Err_Cell.Err_Flag);
    EXPECT_EQ(Err_Cell.message(), " The three input vectors are nor linearly independent!");

    Niggli_Matrix bad{{{0, 16, 25}, {0, 0, 0}}};
    Niggli_Cell_NiggliMat(bad);
    EXPECT_TRUE(Err_Cell.Err_Flag);
    EXPECT_EQ(Err_Cell.message(), " Niggli_Cell_NiggliMat: non-positive metric diagonal");
}

TEST(Niggli, CellAndVectorEntryPoints) {
    // fcc primitive vectors of a cube of edge 4.
    Cell_Type reduced;
    Mat3 t{};
    // Each vector has length sqrt(8) = 2.828427, and each pair has dot product 4, so the cosine is
    // 4/8 and the angles are 60 degrees.
    Niggli_From_Vectors({0, 2, 2}, {2, 0, 2}, {2, 2, 0}, nullptr, &reduced, &t);
    ASSERT_FALSE(Err_Cell.Err_Flag);
    EXPECT_NEAR(reduced.Lengths[0], 2.828427f, 1e-5f);
    EXPECT_NEAR(reduced.Angles[2], 60.0f, 1e-3f);

    Cell_Type cell;
    // This is a cube of edge 4.1 in disguise: 5.79828 is 4.1 * sqrt(2), and at 135 degrees a + b
    // has length 4.1.
    Set_Cell({5.79828f, 4.1f, 4.1f}, {90, 90, 135}, cell);
    Cell_Type out;
    // Given an output cell, the call leaves its input alone; without one it reduces the input in
    // place. The in-place call has to come last because it destroys the starting cell.
    Niggli_From_Cell(cell, nullptr, &out);
    EXPECT_NEAR(cell.Lengths[0], 5.79828f, 1e-5f);
    EXPECT_NEAR(out.Lengths[0], 4.1f, 1e-3f);
    Niggli_From_Cell(cell);
    EXPECT_NEAR(cell.Lengths[0], 4.1f, 1e-3f);

    float a = 5.79828f, b = 4.1f, c = 4.1f, al = 90, be = 90, ga = 135;
    // The scalar form keeps the same convention: a is unchanged while out receives the result, and
    // is overwritten when no output is passed.
    Niggli_From_Scalars(a, b, c, al, be, ga, nullptr, &out);
    EXPECT_EQ(a, 5.79828f);
    Niggli_From_Scalars(a, b, c, al, be, ga);
    EXPECT_NEAR(a, 4.1f, 1e-3f);

    Cell_Parameters p{5.79828f, 4.1f, 4.1f, 90, 90, 135};
    Niggli_Matrix nm{};
    // The matrix overload also returns the reduced products, so its first entry is the squared
    // shortest length, 4.1 * 4.1 = 16.81.
    Niggli_From_Parameters(p, nm);
    EXPECT_NEAR(nm[0][0], 4.1f * 4.1f, 1e-3f);
}
