// SVD: stated small cases, reconstruction and orthogonality, singular values against numpy
// (numpy 1.24 numpy.linalg.svd, float64), shape and hypotenuse rules.
#include "math/svd.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/error_states.hpp"

using namespace TSML_Maths;
using Tessera::Matrix;

namespace {
// The values are given row by row, matching the storage order of Matrix. The list must not hold
// more than m * n values, since the copy has no bound of its own.
template <class T> Matrix<T> make(int m, int n, std::initializer_list<T> v) {
    Matrix<T> a(m, n);
    std::copy(v.begin(), v.end(), a.data.begin());
    return a;
}
// max |A - U diag(W) V^T| and max |U^T U - I| (U over its n columns), max |V^T V - I|
template <class T> void check_factors(const Matrix<T>& a, const Matrix<T>& u, const std::vector<T>& w,
                                      const Matrix<T>& v, double tol, bool u_orthonormal) {
    // The sizes come from a, which must be a copy taken before the decomposition, because the
    // routines overwrite their matrix argument with U.
    const int m = a.rows, n = a.cols;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0;
            // Sums are formed in double for float factors too, so the tolerance measures the error
            // of the factors and not that of this loop.
            for (int k = 0; k < n; ++k) s += double(u(i, k)) * w[k] * v(j, k);
            EXPECT_NEAR(s, a(i, j), tol) << i << "," << j;
        }
    for (int p = 0; p < n; ++p)
        for (int q = 0; q < n; ++q) {
            double vv = 0, uu = 0;
            for (int k = 0; k < n; ++k) vv += double(v(k, p)) * v(k, q);
            for (int k = 0; k < m; ++k) uu += double(u(k, p)) * u(k, q);
            // The comparison p == q converts to 1 on the diagonal and 0 elsewhere, which is the
            // identity matrix.
            EXPECT_NEAR(vv, p == q, tol);
            // With more columns than rows the columns of U cannot all be orthonormal: five vectors
            // in three dimensions are dependent. The wide case therefore passes false.
            if (u_orthonormal) {
                EXPECT_NEAR(uu, p == q, tol);
            }
        }
}
} // namespace

TEST(SVD, AgainstNumpyTallAndWide) {
    const auto a = make<double>(4, 3, {2, -1, 0.5, 1, 3, -2, 0, 1, 4, -1, 2, 1});
    auto u = a;
    std::vector<double> w(3);
    Matrix<double> v(3, 3);
    SVDcmp_dp(u.view(), w, v.view());
    ASSERT_FALSE(Err_Maths.Err_Flag);
    check_factors(a, u, w, v, 1e-13, true);
    // The singular values come in no particular order, and w[k] belongs to column k of U and V.
    // Sorting a copy leaves that pairing intact.
    auto sorted = w;
    std::sort(sorted.rbegin(), sorted.rend());
    const double ref[] = {4.6399245603878896, 3.8856152382945144, 2.3713064529585131};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sorted[k], ref[k], 1e-13);

    // 3 x 5 in single precision: at least two zero values, and the product still gives A
    const auto b = make<float>(3, 5, {1, 2, 0, -1, 3, 0, 1, 1, 2, -1, 2, 0, 1, 1, 1});
    auto ub = b;
    std::vector<float> wb(5);
    Matrix<float> vb(5, 5);
    SVDcmp_sp(ub.view(), wb, vb.view());
    ASSERT_FALSE(Err_Maths.Err_Flag);
    check_factors(b, ub, wb, vb, 2e-5, false);
    // Here wb itself is sorted, so this must stay after check_factors, which needs the values
    // paired with their columns.
    std::sort(wb.rbegin(), wb.rend());
    const double refb[] = {4.1338275766361408, 2.9931779177920146, 1.7182419850198158};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(wb[k], refb[k], 3e-6);
    EXPECT_LT(wb[3], 1e-5f);
    EXPECT_LT(wb[4], 1e-5f);
    for (float x : wb) EXPECT_GE(x, 0.0f);
}

TEST(SVD, StatedSmallCases) {
    struct Case { double a, u, w, v; };
    // The product u * w * v must give a back while w stays nonnegative, so the sign sits in u and
    // v: -1 * 2.5 * -1 = 2.5 and -1 * 2.5 * 1 = -2.5. Zero keeps both factors at 1.
    for (const Case c : {Case{2.5, -1, 2.5, -1}, Case{-2.5, -1, 2.5, 1}, Case{0, 1, 0, 1}}) {
        Matrix<double> a(1, 1), v(1, 1);
        a(0, 0) = c.a;
        std::vector<double> w(1);
        SVDcmp_dp(a.view(), w, v.view());
        EXPECT_EQ(a(0, 0), c.u);
        EXPECT_EQ(w[0], c.w);
        EXPECT_EQ(v(0, 0), c.v);
    }
    auto d = make<double>(2, 2, {3, 0, 0, 4});
    Matrix<double> v(2, 2);
    std::vector<double> w(2);
    SVDcmp_dp(d.view(), w, v.view());
    EXPECT_EQ(w, (std::vector<double>{3, 4})); // not sorted
    // U and V are both minus the identity; the signs cancel in the product, which is again the
    // diagonal matrix of 3 and 4.
    EXPECT_EQ(d.data, (std::vector<double>{-1, 0, 0, -1}));
    EXPECT_EQ(v.data, (std::vector<double>{-1, 0, 0, -1}));

    Matrix<float> z(4, 2), vz(2, 2);
    // The 9s show that the zero singular values are really written. For a zero matrix U and V
    // still get unit columns, so they remain orthonormal.
    std::vector<float> wz(2, 9);
    SVDcmp_sp(z.view(), wz, vz.view());
    EXPECT_EQ(wz, (std::vector<float>{0, 0}));
    EXPECT_EQ(vz.data, (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(z.data, (std::vector<float>{1, 0, 0, 1, 0, 0, 0, 0}));

    // The second column is twice the first, so the rank is one. The single nonzero value is then
    // the root of the sum of squares, sqrt(1 + 4 + 4 + 16 + 9 + 36) = sqrt(70) = 8.3666.
    auto r1 = make<double>(3, 2, {1, 2, 2, 4, 3, 6});
    Matrix<double> v1(2, 2);
    std::vector<double> w1(2);
    SVDcmp_dp(r1.view(), w1, v1.view());
    std::sort(w1.begin(), w1.end());
    EXPECT_NEAR(w1[1], 8.366600265340756, 1e-13);
    EXPECT_LT(w1[0], 1e-14);

    // No rows is a valid shape and not an error: the 7s must be replaced by zeros and V must
    // become the identity.
    Matrix<double> m0(0, 3), v0(3, 3);
    std::vector<double> w0(3, 7);
    SVDcmp_dp(m0.view(), w0, v0.view());
    EXPECT_FALSE(Err_Maths.Err_Flag);
    EXPECT_EQ(w0, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(v0.data, (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));

    Matrix<double> n0(3, 0), vn(0, 0);
    std::vector<double> wn;
    SVDcmp_dp(n0.view(), wn, vn.view());
    EXPECT_FALSE(Err_Maths.Err_Flag);
}

TEST(SVD, ShapeMismatchAndNonConvergence) {
    auto a = make<double>(2, 2, {1, 2, 3, 4});
    const auto keep = a;
    Matrix<double> v(2, 2), v3(2, 3);
    std::vector<double> w3(3), w2(2);
    // Two columns need two singular values, but w3 has three. The shapes must be checked before
    // any writing, since a has to come back unchanged.
    SVDcmp_dp(a.view(), w3, v.view());
    EXPECT_TRUE(Err_Maths.Err_Flag);
    // The message is held in a fixed text of 150 characters padded with blanks, while message()
    // gives it without the padding.
    EXPECT_EQ(Err_Maths.Err_Text.str().size(), 150u);
    EXPECT_EQ(Err_Maths.message(), " => Physical dimensions of arguments in SVDcmp_dp are not compatible");
    EXPECT_EQ(a.data, keep.data);
    Matrix<float> af(2, 2), vf(2, 3);
    std::vector<float> wf(2);
    // Here V is the argument that does not fit, being 2 x 3 where two columns need 2 x 2. The
    // message must name the single precision routine.
    SVDcmp_sp(af.view(), wf, vf.view());
    EXPECT_EQ(Err_Maths.message(), " => Physical dimensions of arguments in SVDcmp_sp are not compatible");
    // NaN input: no split is ever found, the pass limit ends the call
    auto bad = make<double>(2, 2, {1, NAN, 3, 4});
    SVDcmp_dp(bad.view(), w2, v.view());
    EXPECT_TRUE(Err_Maths.Err_Flag);
    EXPECT_EQ(Err_Maths.message(), " => SVDcmp_dp: convergence not reached !");
    // Err_Maths is shared by the tests in this program, so the failure provoked here is cleared
    // before the next one reads the flag.
    Reset_Math_Error();
}

TEST(SVD, HypotenuseAndOuterProduct) {
    EXPECT_EQ(Hypotenuse_dp(3, 4), 5.0);
    EXPECT_EQ(Hypotenuse_sp(-3, 4), 5.0f);
    EXPECT_EQ(Hypotenuse_dp(0, 0), 0.0);
    // Squaring 1e200 directly would overflow a double, so the result must come from a scaled form.
    // Dividing by 1e200 keeps the comparison near sqrt(2).
    EXPECT_NEAR(Hypotenuse_dp(1e200, 1e200) / 1e200, std::sqrt(2.0), 1e-15);
    EXPECT_EQ(Hypotenuse_dp(1e-310, 2e-310), 0.0);  // |a| <= |b| < tiny
    EXPECT_EQ(Hypotenuse_dp(1e-310, 0), 1e-310);    // subnormal a, b = 0
    EXPECT_EQ(Hypotenuse_sp(1e-39f, 0), 1e-39f);
    // Element (i, j) is a[i] * b[j], stored row by row: 1 * (3, 4, 5) and then 2 * (3, 4, 5).
    const auto r = Outer_Product_sp(std::vector<float>{1, 2}, std::vector<float>{3, 4, 5});
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(r.data, (std::vector<float>{3, 4, 5, 6, 8, 10}));
}
