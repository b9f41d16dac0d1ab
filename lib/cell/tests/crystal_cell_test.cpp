// Tests of the crystal-cell record. Reference values for the oblique cell
// (5.1, 6.3, 7.2, 75, 100, 112) come from cctbx.uctbx (Debian python3-cctbx): metrical_matrix,
// reciprocal_parameters, reciprocal_metrical_matrix, volume, orthogonalization_matrix (frame A);
// the volume deviation from central differences of uctbx volume().
#include "cell/crystal_cell.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace TSML_Crystal_Metrics;
using TSML_Math3D::Matrix_Product;
using TSML_Math3D::Transpose;

namespace {
const Vec3 L{5.1f, 6.3f, 7.2f}, A{75.0f, 100.0f, 112.0f};

void expect_mat(const Mat3& a, const Mat3& b, float rel) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a[i][j], b[i][j], rel * (1.0f + std::abs(b[i][j]))) << "(" << i + 1 << "," << j + 1 << ")";
}
} // namespace

TEST(CrystalCell, ObliqueCellAgainstCctbx) {
    Cell_Type cell;
    Set_Cell(L, A, cell);
    ASSERT_FALSE(Err_Cell.Err_Flag);
    EXPECT_EQ(cell.Frame, 'C');
    const float tol = 2e-6f;
    expect_mat(cell.GD, {{{26.01f, -12.036109846453254f, -6.37636108392968f},
                          {-12.036109846453254f, 39.69f, 11.74003188585034f},
                          {-6.37636108392968f, 11.74003188585034f, 51.84f}}}, tol);
    expect_mat(cell.GR, {{{0.04505307185606067f, 0.012886556031045784f, 0.0026231881827005837f},
                          {0.012886556031045784f, 0.030690150833453205f, -0.005365239486575182f},
                          {0.0026231881827005837f, -0.005365239486575182f, 0.020827825572754866f}}}, tol);
    EXPECT_NEAR(cell.Rec_Lengths[0], 0.21225708905961344f, 1e-6f);
    EXPECT_NEAR(cell.Rec_Lengths[1], 0.17518604634346083f, 1e-6f);
    EXPECT_NEAR(cell.Rec_Lengths[2], 0.14431848659390406f, 1e-6f);
    EXPECT_NEAR(cell.Rec_Angles[0], 102.25194667805248f, 1e-4f);
    EXPECT_NEAR(cell.Rec_Angles[1], 85.08752748205578f, 1e-4f);
    EXPECT_NEAR(cell.Rec_Angles[2], 69.72310697504939f, 1e-4f);
    EXPECT_NEAR(cell.Volume, 206.42135287253774f, 1e-3f);
    EXPECT_FLOAT_EQ(cell.Rec_Volume, 1.0f / cell.Volume);

    // Frame C: z along c, y in the bc plane, and M^T M = GD.
    const Mat3& m = cell.Cr_Orth_cel;
    EXPECT_EQ(m[0][1], 0.0f);
    EXPECT_EQ(m[0][2], 0.0f);
    EXPECT_EQ(m[1][2], 0.0f);
    EXPECT_FLOAT_EQ(m[2][2], 7.2f);
    expect_mat(Matrix_Product(Transpose(m), m), cell.GD, 1e-5f);
    expect_mat(Matrix_Product(m, cell.Orth_Cr_cel), TSML_Math3D::Identity3, 1e-6f);
    // Busing-Levy: BL_M^T BL_M = GR, upper triangular with 1/c last.
    expect_mat(Matrix_Product(Transpose(cell.BL_M), cell.BL_M), cell.GR, 1e-5f);
    EXPECT_EQ(cell.BL_M[1][0], 0.0f);
    EXPECT_FLOAT_EQ(cell.BL_M[2][2], 1.0f / 7.2f);
    expect_mat(Matrix_Product(cell.BL_M, cell.BL_Minv), TSML_Math3D::Identity3, 1e-6f);

    // Frame A is cctbx's orthogonalisation matrix.
    Cell_Type ca;
    Set_Cell(L, A, ca, "A");
    EXPECT_EQ(ca.Frame, 'A');
    expect_mat(ca.Cr_Orth_cel, {{{5.1f, -2.360021538520246f, -1.2502668792018983f},
                                 {0.0f, 5.8412582837707605f, 1.504705783419234f},
                                 {0.0f, 0.0f, 6.929119225133555f}}}, 2e-6f);
    expect_mat(ca.Orth_Cr_cel, {{{0.19607843137254904f, 0.07922082859512879f, 0.01817638366789378f},
                                 {0.0f, 0.17119599090120372f, -0.03717638407387379f},
                                 {0.0f, 0.0f, 0.14431848659390406f}}}, 2e-6f);
    Cell_Type clower;
    Set_Cell(L, A, clower, "a");
    EXPECT_EQ(clower.Frame, 'a');
    EXPECT_EQ(clower.Cr_Orth_cel, ca.Cr_Orth_cel);
    // The Busing-Levy matrix does not depend on the frame.
    expect_mat(ca.BL_M, cell.BL_M, 1e-6f);
    // "X" builds frame C but the Busing-Levy matrix directly: the same within rounding.
    Cell_Type cx;
    Set_Cell(L, A, cx, "X");
    EXPECT_EQ(cx.Frame, 'X');
    EXPECT_EQ(cx.Cr_Orth_cel, cell.Cr_Orth_cel);
    expect_mat(cx.BL_M, cell.BL_M, 1e-6f);
    expect_mat(cx.BL_Minv, cell.BL_Minv, 1e-6f);
}

TEST(CrystalCell, OrthogonalCellAndSmallAngles) {
    Cell_Type cell;
    Set_Cell({4, 5, 6}, {90, 90, 90}, cell);
    ASSERT_FALSE(Err_Cell.Err_Flag);
    expect_mat(cell.Cr_Orth_cel, {{{4, 0, 0}, {0, 5, 0}, {0, 0, 6}}}, 1e-6f);
    expect_mat(cell.GD, {{{16, 0, 0}, {0, 25, 0}, {0, 0, 36}}}, 1e-6f);
    expect_mat(cell.BL_M, {{{0.25f, 0, 0}, {0, 0.2f, 0}, {0, 0, 1.0f / 6}}}, 1e-7f);
    for (float r : cell.Rec_Angles) EXPECT_NEAR(r, 90.0f, 1e-5f);
    EXPECT_FLOAT_EQ(cell.Volume, 120.0f);

    // Zero and negative angles are stored as 90 and the record is that of 90 degrees.
    Cell_Type c2;
    Set_Cell({4, 5, 6}, {0, -5, 90}, c2);
    EXPECT_EQ(c2.Angles, (Vec3{90, 90, 90}));
    EXPECT_EQ(c2.GD, cell.GD);
    EXPECT_EQ(c2.Cr_Orth_cel, cell.Cr_Orth_cel);
}

TEST(CrystalCell, StandardDeviations) {
    Cell_Type cell;
    cell.Lengths_Aux = {1, 2, 3};
    Set_Cell(L, A, cell, "", Vec3{0.002f, 0.003f, 0.001f}, Vec3{0.05f, 0.02f, 0.03f});
    EXPECT_EQ(cell.Lengths_Sigma, (Vec3{0.002f, 0.003f, 0.001f}));
    EXPECT_EQ(cell.Lengths_Aux, (std::array<int, 3>{1, 2, 3}));
    EXPECT_NEAR(Cell_Volume_Sigma(cell), 0.143521176225499f, 2e-5f);
    float v, s;
    Volume_With_Sigma(L, A, {0.002f, 0.003f, 0.001f}, {0.05f, 0.02f, 0.03f}, v, s);
    EXPECT_NEAR(v, 206.42135287253774f, 1e-3f);
    EXPECT_NEAR(s, 0.143521176225499f, 2e-5f);
    Volume_With_Sigma(L, A, {0, 0, 0}, {0, 0, 0}, v, s);
    EXPECT_EQ(s, 0.0f);
    // Deviations far below 1e-5 still give a volume deviation, in proportion.
    float s_small;
    Volume_With_Sigma(L, A, {2e-9f, 3e-9f, 1e-9f}, {5e-8f, 2e-8f, 3e-8f}, v, s_small);
    EXPECT_NEAR(s_small, 1e-6f * 0.143521176225499f, 2e-5f * 1e-6f);
    Cell_Type tiny;
    Set_Cell(L, A, tiny, "", Vec3{2e-9f, 3e-9f, 1e-9f}, Vec3{5e-8f, 2e-8f, 3e-8f});
    EXPECT_NEAR(Cell_Volume_Sigma(tiny), 1e-6f * 0.143521176225499f, 2e-5f * 1e-6f);

    // One triple alone is ignored, and the Aux values are cleared.
    Set_Cell(L, A, cell, "", Vec3{0.002f, 0.003f, 0.001f});
    EXPECT_EQ(cell.Lengths_Sigma, (Vec3{0, 0, 0}));
    EXPECT_EQ(cell.Angles_Sigma, (Vec3{0, 0, 0}));
    EXPECT_EQ(cell.Lengths_Aux, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Cell_Volume_Sigma(cell), 0.0f);
}

TEST(CrystalCell, BadParameters) {
    Cell_Type cell;
    Set_Cell({4, 5, 6}, {90, 90, 90}, cell);
    const Mat3 gd = cell.GD, gr = cell.GR, bl = cell.BL_M;
    struct Case {
        Vec3 l, a;
    } cases[] = {
        {{0, 5, 6}, {90, 90, 90}},      // zero length: singular matrix
        {{4, 5, 6}, {60, 60, 120}},     // angles of a flat cell
        {{4, 5, 6}, {150, 20, 100}},    // one angle larger than the sum of the others
    };
    for (const auto& c : cases) {
        Set_Cell(c.l, c.a, cell);
        EXPECT_TRUE(Err_Cell.Err_Flag);
        EXPECT_EQ(Err_Cell.Err_Text.str(), Tessera::fixed(" Bad cell parameters ", 150));
        EXPECT_EQ(cell.GD, gd);
        EXPECT_EQ(cell.GR, gr);
        EXPECT_EQ(cell.BL_M, bl);
    }
    Set_Cell({4, 5, 6}, {90, 90, 90}, cell);
    EXPECT_FALSE(Err_Cell.Err_Flag);
}

TEST(CrystalCell, CompanionOperations) {
    Vec3 rl, ra;
    float v, rv;
    Reciprocal_Cell(L, A, rl, ra, v, rv);
    EXPECT_NEAR(rl[1], 0.17518604634346083f, 1e-6f);
    EXPECT_NEAR(ra[0], 102.25194667805248f, 1e-4f);
    EXPECT_NEAR(v, 206.42135287253774f, 1e-3f);
    Mat3 gd = Metric_From_Parameters(L, A);
    EXPECT_NEAR(gd[1][2], 11.74003188585034f, 1e-5f);
    Mat3 m;
    Set_Orth_Matrix(L, A, m, "a");
    EXPECT_FLOAT_EQ(m[0][0], 5.1f);
    EXPECT_EQ(m[1][0], 0.0f);
    EXPECT_EQ(m[2][0], 0.0f);
    EXPECT_EQ(m[2][1], 0.0f);
}

// d-spacings of reflections and lengths of direct vectors through Metric_Product on the record's GR and
// GD, and through the double Reciprocal_Metric, against numpy (numpy.linalg.inv of the direct metric built from the six parameters, float64).
TEST(CrystalCell, MetricProductAgainstNumpy) {
    struct Row {
        const char* name;
        Vec3 l, ang;
        double d[4];   // of (1 0 0), (1 1 1), (2 -1 3), (0 1 -2)
        double len[2]; // of [1 1 1], [0.5 -0.25 1]
    } rows[] = {
        {"cubic", {5.431f, 5.431f, 5.431f}, {90, 90, 90}, {5.431000, 3.135589, 1.451496, 2.428817}, {9.406768, 6.221992}},
        {"hexagonal", {3.2094f, 3.2094f, 5.2108f}, {90, 90, 120}, {2.779422, 1.533625, 1.178673, 1.900841}, {6.119860, 5.626615}},
        {"monoclinic", {5.1f, 6.3f, 7.2f}, {90, 104.3f, 90}, {4.941980, 3.146418, 1.474695, 3.051831}, {9.969975, 7.193978}},
        {"triclinic", {5.1f, 6.3f, 7.2f}, {75, 100, 112}, {4.711268, 2.925277, 1.560831, 2.717006}, {10.207601, 7.182324}},
    };
    const Vec3 hkl[4] = {{1, 0, 0}, {1, 1, 1}, {2, -1, 3}, {0, 1, -2}};
    const Vec3 uvw[2] = {{1, 1, 1}, {0.5f, -0.25f, 1}};
    for (const Row& r : rows) {
        Cell_Type cell;
        Set_Cell(r.l, r.ang, cell);
        const TSML_Math3D::Mat3d gr = Reciprocal_Metric({r.l[0], r.l[1], r.l[2]}, {r.ang[0], r.ang[1], r.ang[2]});
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(1.0 / std::sqrt(Metric_Product(hkl[k], hkl[k], cell.GR)), r.d[k], 2e-6 * r.d[k])
                << r.name << " reflection " << k;
            double q = 0.0; // the double reciprocal metric, as the layer-stacking engine uses it
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) q += hkl[k][i] * gr[i][j] * hkl[k][j];
            EXPECT_NEAR(1.0 / std::sqrt(q), r.d[k], 2e-6 * r.d[k]) << r.name << " reflection " << k;
        }
        for (int k = 0; k < 2; ++k)
            EXPECT_NEAR(std::sqrt(Metric_Product(uvw[k], uvw[k], cell.GD)), r.len[k], 2e-6 * r.len[k])
                << r.name << " vector " << k;
        // The mixed product is the one of the sum: (u+v)G(u+v) = uGu + 2 uGv + vGv.
        const Vec3 s{uvw[0][0] + uvw[1][0], uvw[0][1] + uvw[1][1], uvw[0][2] + uvw[1][2]};
        EXPECT_NEAR(Metric_Product(s, s, cell.GD),
                    Metric_Product(uvw[0], uvw[0], cell.GD) + 2.0 * Metric_Product(uvw[0], uvw[1], cell.GD) +
                        Metric_Product(uvw[1], uvw[1], cell.GD),
                    1e-4)
            << r.name;
    }
}
