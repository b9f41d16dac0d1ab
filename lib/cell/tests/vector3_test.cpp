// Tests of the 3D vector and matrix operations.
#include "cell/vector3.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace TSML_Math3D;

namespace {
// Reports the indices of each differing element, which a single matrix comparison would not.
void expect_mat_near(const Mat3& a, const Mat3& b, float tol) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[i][j], b[i][j], tol) << "(" << i << "," << j << ")";
}
} // namespace

TEST(Vector3, ProductsAndSkewMatrix) {
    EXPECT_EQ(Cross_Product_I({1, 0, 0}, {0, 1, 0}), (Vec3i{0, 0, 1}));
    EXPECT_EQ(Triple_Product_I({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1);
    // Exchanging two vectors reverses the sign, so this fixes the argument order.
    EXPECT_EQ(Triple_Product_I({0, 1, 0}, {1, 0, 0}, {0, 0, 1}), -1);
    EXPECT_FLOAT_EQ(Triple_Product_R({1, 2, 3}, {0, 1, 4}, {5, 6, 0}), 1.0f);

    // The sign convention is the transpose of the common one: the first row gives 3*x[1] - 2*x[2],
    // the first component of x cross v, not of v cross x.
    Mat3i s = Skew_Matrix(Vec3i{1, 2, 3});
    EXPECT_EQ(s, (Mat3i{{{0, 3, -2}, {-3, 0, 1}, {2, -1, 0}}}));
    // Skew_Matrix(v) . x = x cross v in every precision.
    Vec3d v{0.3, -1.2, 2.5}, x{1.5, 0.25, -0.75};
    Vec3d sx = Matrix_Times_Vector(Skew_Matrix(v), x), xv = Cross_Product_R(x, v);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(sx[i], xv[i]);

    using cf = std::complex<float>;
    // With one non-zero component in each vector, the third component of the cross product is just
    // a[0]*b[1]. Conjugating either factor would change -2 + 2i.
    Vector3<cf> a{cf(1, 1), cf(0, 0), cf(0, 0)}, b{cf(0, 0), cf(0, 2), cf(0, 0)};
    // No conjugation: (1+i)(2i) = -2 + 2i.
    EXPECT_EQ(Cross_Product_R(a, b)[2], cf(-2, 2));
    EXPECT_EQ(Outer_Product(a, b)[0][1], cf(-2, 2));
    // Rows follow the first argument and columns the second: element (2,1) is 3 * 5 = 15.
    EXPECT_EQ(Outer_Product(Vec3i{1, 2, 3}, Vec3i{4, 5, 6})[2][1], 15);
}

TEST(Vector3, DeterminantsAndInverses) {
    Mat3i mi{{{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}};
    EXPECT_EQ(Determinant_I3(mi), 1);
    // Huge entries wrap instead of trapping.
    EXPECT_NO_FATAL_FAILURE(Determinant_I3(Mat3i{{{2000000000, 2000000000, 0}, {-2000000000, 2000000000, 0}, {0, 0, 7}}}));

    // Expected inverse from numpy.linalg.inv; det 23 from numpy.linalg.det.
    Mat3 m{{{2, 1, 0}, {0.5f, 3, 1}, {1, 0, 4}}};
    // The entries are cofactors over the determinant 23: the first is (3*4 - 1*0) / 23 = 12/23 =
    // 0.5217.
    Mat3 expected{{{0.5217391304347826f, -0.17391304347826086f, 0.043478260869565216f},
                   {-0.043478260869565216f, 0.34782608695652173f, -0.08695652173913043f},
                   {-0.13043478260869565f, 0.04347826086956522f, 0.2391304347826087f}}};
    EXPECT_FLOAT_EQ(Determinant_R3(m), 23.0f);
    expect_mat_near(Inverse_Matrix3(m), expected, 1e-6f);
    Mat3 b{};
    // Starting at -1 shows that success writes 0 instead of leaving the flag alone.
    int ifail = -1;
    Invert_Matrix3(m, b, ifail);
    EXPECT_EQ(ifail, 0);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    expect_mat_near(b, expected, 1e-6f);
    Mat3d inv_d = Inverse_Matrix3(Mat3d{{{2, 1, 0}, {0.5, 3, 1}, {1, 0, 4}}});
    EXPECT_NEAR(inv_d[2][2], 0.2391304347826087, 1e-15);

    Invert_Matrix3(Identity3, b, ifail);
    EXPECT_EQ(ifail, 0);
    EXPECT_EQ(b, Identity3);

    // Inverse_Matrix3 has no failure argument: a zero matrix comes back as zeros, so a caller who
    // must detect singular input needs Invert_Matrix3 or a determinant check.
    EXPECT_EQ(Inverse_Matrix3(Mat3{}), Mat3{});
    EXPECT_EQ(Inverse_Matrix3(Mat3d{}), Mat3d{});
}

TEST(Vector3, InvertSingularLeavesAdjugate) {
    // det = 1.0E-21: below the 1.0E-20 limit.
    Mat3 m{{{1.0E-7f, 0, 0}, {0, 1.0E-7f, 0}, {0, 0, 1.0E-7f}}};
    Mat3 b{};
    int ifail = 0;
    Invert_Matrix3(m, b, ifail);
    EXPECT_EQ(ifail, 1);
    EXPECT_TRUE(Err_Math3D.Err_Flag);
    EXPECT_EQ(Err_Math3D.message(), "Singular Matrix: inversion imposible");
    // On failure b still holds the cofactors, here 1.0E-7 * 1.0E-7 = 1.0E-14, so b must not be
    // used as an inverse unless ifail is 0.
    EXPECT_FLOAT_EQ(b[0][0], 1.0E-14f); // undivided cofactor
    // The next call resets the state.
    Invert_Matrix3(Identity3, b, ifail);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    // Comparisons with NaN are false, so a plain "determinant below limit" test would let this
    // matrix through; it has to be reported as singular.
    Invert_Matrix3(Mat3{{{NAN, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, b, ifail);
    EXPECT_EQ(ifail, 1);
}

TEST(Vector3, RotationsAndLength) {
    // The rotations share one signature, so a table of function pointers covers them. Positive
    // angles follow the right-hand rule, in degrees: Z takes x to y, X takes y to z, Y takes z to
    // x.
    struct Case {
        Vec3 (*rot)(const Vec3&, float);
        Vec3 in;
        float angle;
        Vec3 out;
    } cases[] = {
        {Rotate_Vector_Z, {1, 0, 0}, 90, {0, 1, 0}},  {Rotate_Vector_X, {0, 1, 0}, 90, {0, 0, 1}},
        {Rotate_Vector_Y, {0, 0, 1}, 90, {1, 0, 0}},  {Rotate_Vector_Z, {1, 2, 3}, 180, {-1, -2, 3}},
        {Rotate_Vector_X, {1, 2, 3}, -90, {1, 3, -2}},
    };
    for (const auto& c : cases) {
        Vec3 r = c.rot(c.in, c.angle);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], c.out[i], 1e-6f);
    }
    Mat3 m{{{2, 0, 0}, {0, 3, 0}, {0, 0, 6}}};
    // The matrix converts to Cartesian axes and is not a metric: |M v| = sqrt(4 + 9 + 36) = 7,
    // whereas v.Mv would give sqrt(11).
    EXPECT_FLOAT_EQ(Cartesian_Length(m, {1, 1, 1}), 7.0f);
}

TEST(Vector3, PlaneFromThreePoints) {
    float a, b, c, d;
    // The plane is ax + by + cz + d = 0 with a unit normal along (p2 - p1) x (p3 - p1), so the
    // order of the points sets the sign. Here z = 2 gives c = 1 and d = -2.
    Plane_From_Three_Points({0, 0, 2}, {1, 0, 2}, {0, 1, 2}, a, b, c, d);
    EXPECT_FLOAT_EQ(a, 0);
    EXPECT_FLOAT_EQ(b, 0);
    EXPECT_FLOAT_EQ(c, 1);
    EXPECT_FLOAT_EQ(d, -2);
    Plane_From_Three_Points({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, a, b, c, d);
    EXPECT_NEAR(a, 0.57735027f, 1e-6f);
    EXPECT_NEAR(d, -0.57735027f, 1e-6f);
    // Collinear points: no plane, all zero rather than NaN.
    Plane_From_Three_Points({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, a, b, c, d);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(c, 0.0f);
    EXPECT_EQ(d, 0.0f);
}

TEST(Vector3, JacobiEigen) {
    Vec3 e{};
    Mat3 v{};
    // Eigenvalues from numpy.linalg.eigvalsh: 1.8800869, 2.39834302, 4.72157008.
    Mat3 a{{{4, 1, 0.5f}, {1, 3, 0.2f}, {0.5f, 0.2f, 2}}};
    Jacobi_Eigen3(a, e, v);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    // Eigenvalues come back unsorted. A copy is sorted for the comparison because e[k] must stay
    // paired with column k of v.
    Vec3 sorted = e;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[0], 1.8800869f, 2e-6f);
    EXPECT_NEAR(sorted[1], 2.39834302f, 2e-6f);
    EXPECT_NEAR(sorted[2], 4.72157008f, 2e-6f);
    for (int k = 0; k < 3; ++k) {
        // Eigenvectors are the columns of v, not the rows; each must satisfy a * col = e[k] * col.
        Vec3 col{v[0][k], v[1][k], v[2][k]};
        Vec3 av = Matrix_Times_Vector(a, col);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(av[i], e[k] * col[i], 1e-5f);
    }
    // The lower triangle is not read.
    Mat3 upper{{{4, 1, 0.5f}, {99, 3, 0.2f}, {-7, 42, 2}}};
    Vec3 e2{};
    Mat3 v2{};
    Jacobi_Eigen3(upper, e2, v2);
    EXPECT_EQ(e2, e);

    // Diagonal: values in diagonal order, V the identity.
    Jacobi_Eigen3(Mat3{{{3, 0, 0}, {0, 1, 0}, {0, 0, 2}}}, e, v);
    EXPECT_EQ(e, (Vec3{3, 1, 2}));
    EXPECT_EQ(v, Identity3);
    // 2 I: the 45-degree steps are taken, so V is not the identity.
    Jacobi_Eigen3(Mat3{{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}}, e, v);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    for (float x : e) EXPECT_NEAR(x, 2.0f, 1e-6f);
    // With equal eigenvalues any orthogonal basis is valid, so callers must not expect the
    // identity for a multiple of the unit matrix.
    EXPECT_NE(v, Identity3);
    // The zero matrix never converges (0/0).
    Jacobi_Eigen3(Mat3{}, e, v);
    // Callers must test the error flag before using e and v, since even a matrix as simple as zero
    // can end without a result.
    EXPECT_TRUE(Err_Math3D.Err_Flag);
    EXPECT_EQ(Err_Math3D.Err_Text.str(), Tessera::fixed(" Convergence not reached in diagonalization ", 150));
}
