// Eigen-decomposition: stated small cases, eigenvalues against numpy (numpy 1.24
// numpy.linalg.eigvalsh, float64), eigenvector residuals and norms, errors.
#include "math/eigen.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "math/error_states.hpp"

using namespace TSML_Maths;
using Tessera::row_major;
using cf = std::complex<float>;

TEST(Eigen, SymmetricAgainstNumpy) {
    const double S[25] = {4, 1, -2, 0.5, 0, 1, 3, 0, 1, -1, -2, 0, 5, 2, 1, 0.5, 1, 2, -1, 0.25, 0, -1, 1, 0.25, 2};
    const double ref[5] = {7.0147838406421714, 4.204673466953067, 2.8867711873418034, 0.8240585949507071,
                           -1.9302870898877531};
    // only the lower triangle is read: spoil the upper one
    std::vector<float> a(S, S + 25);
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j) a[i * 5 + j] = 99;
    // E is longer than n and filled with -5, so the test can see that the surplus entries are set
    // to 0.
    std::vector<float> e(7, -5), v(25);
    Diagonalize_SYMM(row_major<const float>(a.data(), 5, 5), 5, e, row_major(v.data(), 5, 5));
    ASSERT_FALSE(Err_Maths.Err_Flag);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(e[i], ref[i], 3e-6);
    EXPECT_EQ(e[5], 0.0f);
    EXPECT_EQ(e[6], 0.0f);
    // Eigenvector k is column k of v, hence v[j * 5 + k]. The residual uses S and not a, whose
    // upper triangle was spoiled. It holds for either sign of a vector, which comparing elements
    // with stored vectors would not.
    for (int k = 0; k < 5; ++k) { // S v_k = e_k v_k, |v_k| = 1
        double norm = 0;
        for (int i = 0; i < 5; ++i) {
            double sv = 0;
            for (int j = 0; j < 5; ++j) sv += S[i * 5 + j] * v[j * 5 + k];
            EXPECT_NEAR(sv, e[k] * v[i * 5 + k], 1e-5);
            norm += double(v[i * 5 + k]) * v[i * 5 + k];
        }
        EXPECT_NEAR(norm, 1.0, 1e-6);
    }
    std::vector<double> ad(S, S + 25), ed(5), vd(25);
    Diagonalize_SYMM(row_major<const double>(ad.data(), 5, 5), 5, ed, row_major(vd.data(), 5, 5));
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(ed[i], ref[i], 1e-13);
    // Leaving out V asks for eigenvalues only, which must agree with the full solution.
    std::vector<double> enov(5);
    Diagonalize_SYMM(row_major<const double>(ad.data(), 5, 5), 5, enov);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(enov[i], ref[i], 1e-13);
}

TEST(Eigen, SymmetricStatedCases) {
    float one[1] = {2.5f}, e1[1], v1[1];
    Diagonalize_SYMM(row_major<const float>(one, 1, 1), 1, e1, row_major(v1, 1, 1));
    EXPECT_EQ(e1[0], 2.5f);
    EXPECT_EQ(v1[0], 1.0f);
    struct Case { float a[4]; float e[2]; float v[4]; };
    // Results are compared exactly. The diagonal 1, 3 comes out as 3, 1 with the unit vectors
    // exchanged. For the equal pair 2, 2 the columns are exchanged as well, since the descending
    // sort trades equal values.
    const Case cases[] = {{{1, 0, 0, 3}, {3, 1}, {0, 1, 1, 0}}, {{2, 0, 0, 2}, {2, 2}, {0, 1, 1, 0}}};
    for (const auto& c : cases) {
        float e[2], v[4];
        Diagonalize_SYMM(row_major<const float>(c.a, 2, 2), 2, e, row_major(v, 2, 2));
        EXPECT_EQ(std::vector<float>(e, e + 2), std::vector<float>(c.e, c.e + 2));
        EXPECT_EQ(std::vector<float>(v, v + 4), std::vector<float>(c.v, c.v + 4));
    }
    // order 0: E zeroed, V untouched, no error
    std::vector<float> e(3, 7), v(4, 7);
    Diagonalize_SYMM(row_major<const float>(one, 1, 1), 0, e, row_major(v.data(), 2, 2));
    EXPECT_EQ(e, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(v, (std::vector<float>{7, 7, 7, 7}));
    EXPECT_FALSE(Err_Maths.Err_Flag);
    // an exactly tridiagonal matrix with a zero off-diagonal element splits at once
    float t[9] = {1, 0, 0, 0, 4, 0, 0, 2, 5};
    float et[3];
    Diagonalize_SYMM(row_major<const float>(t, 3, 3), 3, et);
    // The lower block 4, 2, 5 has eigenvalues 4.5 +- sqrt(0.25 + 4), about 6.56 and 2.44, so the
    // separate 1 comes last.
    EXPECT_NEAR(et[0], 4.5f + std::sqrt(4.25f), 1e-5);
    EXPECT_EQ(et[2], 1.0f);
}

TEST(Eigen, Hermitian) {
    cf d[4] = {{3, 0}, {0, 0}, {0, 0}, {1, 0}};
    float e[2];
    cf v[4];
    Diagonalize_HERM(row_major<const cf>(d, 2, 2), 2, e, row_major(v, 2, 2));
    EXPECT_EQ(e[0], 3.0f);
    EXPECT_EQ(e[1], 1.0f);
    // A complex unit eigenvector is fixed only up to a phase; these checks pin the phase to i, and
    // the 1 x 1 case below expects the same.
    EXPECT_EQ(v[0], cf(0, 1));
    EXPECT_EQ(v[3], cf(0, 1));
    EXPECT_EQ(std::abs(v[1]), 0.0f);
    cf a1[1] = {{-2.5f, 0}};
    float e1[1];
    cf v1[1];
    Diagonalize_HERM(row_major<const cf>(a1, 1, 1), 1, e1, row_major(v1, 1, 1));
    EXPECT_EQ(e1[0], -2.5f);
    EXPECT_EQ(v1[0], cf(0, 1));
    // The off-diagonal elements i and -i have size 1, so the eigenvalues are 2 + 1 and 2 - 1.
    cf h2[4] = {{2, 0}, {0, 1}, {0, -1}, {2, 0}};
    Diagonalize_HERM(row_major<const cf>(h2, 2, 2), 2, e, row_major(v, 2, 2));
    EXPECT_NEAR(e[0], 3.0f, 2e-6);
    EXPECT_NEAR(e[1], 1.0f, 2e-6);

    const std::complex<double> H[9] = {{2, 0}, {1, -1}, {0, 0.5}, {1, 1}, {3, 0}, {-2, 0}, {0, -0.5}, {-2, 0}, {1, 0}};
    const double ref[3] = {4.9212492812717352, 1.4611817259629072, -0.38243100723464085};
    cf h3[9];
    // The routine gets a single-precision copy, while the residuals below use the double H, so
    // that their own arithmetic adds no noticeable error.
    for (int k = 0; k < 9; ++k) h3[k] = cf(H[k]);
    float e3[3];
    cf v3[9];
    Diagonalize_HERM(row_major<const cf>(h3, 3, 3), 3, e3, row_major(v3, 3, 3));
    ASSERT_FALSE(Err_Maths.Err_Flag);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(e3[k], ref[k], 3e-6);
        double norm = 0;
        for (int i = 0; i < 3; ++i) {
            std::complex<double> hv = 0;
            for (int j = 0; j < 3; ++j) hv += H[i * 3 + j] * std::complex<double>(v3[j * 3 + k]);
            // The residual does not depend on the phase of the vector, so no phase has to be
            // assumed here.
            EXPECT_LT(std::abs(hv - ref[k] * std::complex<double>(v3[i * 3 + k])), 1e-5);
            // std::norm is the squared magnitude, so the sum is the squared length and needs no
            // root to be compared with 1.
            norm += std::norm(std::complex<double>(v3[i * 3 + k]));
        }
        EXPECT_NEAR(norm, 1.0, 1e-6);
    }
    float e3n[3];
    Diagonalize_HERM(row_major<const cf>(h3, 3, 3), 3, e3n);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(e3n[k], ref[k], 3e-6);
}

TEST(Eigen, DimensionErrors) {
    float a[6] = {1, 2, 3, 4, 5, 6};
    std::vector<float> e(3, 7), v(9, 7);
    // The matrix has two rows for order 3. On this error E is zeroed but V is left as it was.
    Diagonalize_SYMM(row_major<const float>(a, 2, 3), 3, e, row_major(v.data(), 3, 3));
    EXPECT_TRUE(Err_Maths.Err_Flag);
    EXPECT_EQ(Err_Maths.message(), " Diagonalize_SYMM: Error in dimension of input matrix: A(m,m) with m < n");
    EXPECT_EQ(e, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(v[0], 7.0f);
    cf h[4] = {};
    Diagonalize_HERM(row_major<const cf>(h, 1, 4), 2, e);
    EXPECT_EQ(Err_Maths.message(), " Diagonalize_HERM: Error in dimension of input matrix: A(m,m) with m < n");
    // E or V smaller than n: refused, nothing written
    float s[4] = {1, 0, 0, 2};
    std::vector<float> small(1, 7);
    Diagonalize_SYMM(row_major<const float>(s, 2, 2), 2, small);
    EXPECT_TRUE(Err_Maths.Err_Flag);
    std::vector<float> e2(2);
    // E is large enough this time, so the error can only come from V, which has one row for order
    // 2.
    Diagonalize_SYMM(row_major<const float>(s, 2, 2), 2, e2, row_major(v.data(), 1, 2));
    EXPECT_TRUE(Err_Maths.Err_Flag);
    // There is no Reset_Math_Error before this call, so a successful diagonalization has to clear
    // the flag left by the failed one.
    Diagonalize_SYMM(row_major<const float>(s, 2, 2), 2, e2);
    EXPECT_FALSE(Err_Maths.Err_Flag);
}

TEST(Eigen, KernelsAndNonConvergence) {
    // TQLI2 on a matrix that is already tridiagonal, with z the identity
    std::vector<float> d{2, 2}, sub{0, 1}, z{1, 0, 0, 1};
    TQLI2(d, sub, 2, row_major(z.data(), 2, 2));
    EXPECT_FALSE(Err_Maths.Err_Flag);
    // Taking the larger and the smaller leaves the order of the kernel's results open.
    EXPECT_NEAR(std::max(d[0], d[1]), 3.0f, 1e-6);
    EXPECT_NEAR(std::min(d[0], d[1]), 1.0f, 1e-6);
    // NaN never becomes negligible: 200 sweeps, then the message
    std::vector<float> dn{1, NAN, 2}, en{0, 1, 1};
    TQLI1(dn, en, 3);
    EXPECT_TRUE(Err_Maths.Err_Flag);
    EXPECT_EQ(Err_Maths.message(), " Too many iterations in TQLI1");
    std::vector<float> q(9, 0), qd(3), qe(3);
    // Only the lower triangle carries the symmetric matrix; the zeros above it do not match and
    // must not matter.
    float m[9] = {2, 0, 0, 1, 2, 0, 0.5f, 1, 2};
    for (int k = 0; k < 9; ++k) q[k] = m[k];
    Tridiagonalize_Vec(row_major(q.data(), 3, 3), 3, qd, qe);
    EXPECT_EQ(qe[0], 0.0f);
    // Q orthogonal
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float s = 0;
            // The dot product of columns i and j of q, which the reduction has overwritten with
            // the transformation.
            for (int k = 0; k < 3; ++k) s += q[k * 3 + i] * q[k * 3 + j];
            EXPECT_NEAR(s, i == j ? 1.0f : 0.0f, 1e-6);
        }
    Reset_Math_Error();
}

namespace {
// The reduction written out plainly, 1-based on a row-major n x n array.
void plain_tred(std::vector<float>& m, int n, std::vector<float>& dv, std::vector<float>& ev, bool vec) {
    auto a = [&](int i, int j) -> float& { return m[(i - 1) * n + (j - 1)]; };
    auto d = [&](int i) -> float& { return dv[i - 1]; };
    auto e = [&](int i) -> float& { return ev[i - 1]; };
    // Works from the last row up. Step i applies a Householder reflection that clears row i except
    // for the element next to the diagonal, then updates the leading l x l block that the later
    // steps read.
    for (int i = n; i >= 2; --i) {
        int l = i - 1;
        float h = 0;
        // A single element beside the diagonal needs no reflection; h stays 0 and records that.
        if (l == 1) {
            e(i) = a(i, l);
        } else {
            float scale = 0;
            // Dividing the row by the sum of its magnitudes keeps the squares in h from
            // overflowing or vanishing.
            for (int k = 1; k <= l; ++k) scale += std::fabs(a(i, k));
            // Written as a negation so that a NaN scale also skips the reflection.
            if (!(scale > 1.0E-12f)) {
                e(i) = a(i, l);
            } else {
                for (int k = 1; k <= l; ++k) {
                    a(i, k) /= scale;
                    h += a(i, k) * a(i, k);
                }
                float f = a(i, l);
                // g takes the sign opposite to f, so f - g adds magnitudes and does not cancel.
                // Leaving scaling aside, the row (3, 4) gives h = 25, f = 4, g = -5; then h = 45
                // and the vector is (3, 9), with h half its squared length.
                float g = f >= 0 ? -std::sqrt(h) : std::sqrt(h);
                e(i) = scale * g;
                h -= f * g;
                a(i, l) = f - g;
                f = 0;
                for (int j = 1; j <= l; ++j) {
                    // Column i keeps the vector divided by h for the second pass; it lies in the
                    // upper triangle, which the reduction does not read.
                    if (vec) a(j, i) = a(i, j) / h;
                    g = 0;
                    for (int k = 1; k <= j; ++k) g += a(j, k) * a(i, k);
                    // Beyond the diagonal the element is fetched from its mirror place, so only
                    // the lower triangle is used.
                    for (int k = j + 1; k <= l; ++k) g += a(k, j) * a(i, k);
                    // The entries of e up to l are still free and serve as work space; their final
                    // values come when i reaches them.
                    e(j) = g / h;
                    f += e(j) * a(i, j);
                }
                float hh = f / (h + h);
                for (int j = 1; j <= l; ++j) {
                    f = a(i, j);
                    g = e(j) - hh * f;
                    // e(j) must be replaced before the inner loop, which reads e(k) up to and
                    // including k = j.
                    e(j) = g;
                    for (int k = 1; k <= j; ++k) a(j, k) = a(j, k) - f * e(k) - g * a(i, k);
                }
            }
        }
        // h is parked in d(i) so that the second pass knows whether row i had a reflection.
        d(i) = h;
    }
    e(1) = 0;
    if (vec) d(1) = 0;
    // The second pass goes upwards and builds the transformation in place, each step extending the
    // finished l x l block by one row and column.
    for (int i = 1; i <= n; ++i) {
        int l = i - 1;
        if (vec && std::fabs(d(i)) > 1.0E-12f) {
            for (int j = 1; j <= l; ++j) {
                float g = 0;
                for (int k = 1; k <= l; ++k) g += a(i, k) * a(k, j);
                for (int k = 1; k <= l; ++k) a(k, j) -= g * a(k, i);
            }
        }
        // The diagonal has to be saved before the next lines overwrite it with the identity.
        d(i) = a(i, i);
        if (vec) {
            a(i, i) = 1;
            for (int j = 1; j <= l; ++j) a(i, j) = a(j, i) = 0;
        }
    }
}
} // namespace

// The comparisons are exact, so the library must round as these loops do; even regrouping a sum,
// there or in plain_tred, can break the test.
TEST(Eigen, ReductionMatchesThePlainLoopsBitForBit) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> u(-1, 1);
    // Size 1 skips the reduction loop and size 2 meets only the single-element branch; 6 and 37
    // form real reflections.
    for (int n : {1, 2, 6, 37}) {
        std::vector<float> a(n * n);
        for (auto& x : a) x = u(gen);
        for (bool vec : {false, true}) {
            std::vector<float> ref = a, got = a, dr(n), er(n), dg(n), eg(n);
            plain_tred(ref, n, dr, er, vec);
            if (vec)
                Tridiagonalize_Vec(row_major(got.data(), n, n), n, dg, eg);
            else
                Tridiagonalize(row_major(got.data(), n, n), n, dg, eg);
            // The failure text joins size and flag, so 371 means n = 37 with vectors.
            EXPECT_EQ(dg, dr) << n << vec;
            EXPECT_EQ(eg, er) << n << vec;
            // Without vectors only d and e are results; what remains in the matrix is not
            // compared.
            if (vec) {
                EXPECT_EQ(got, ref) << n;
            }
            // the same on a column-major copy (strided rows)
            std::vector<float> cm(n * n), dc(n), ec(n);
            // The elements are random and not symmetric, so a layout mix-up that read the other
            // triangle would change d and e.
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) cm[j * n + i] = a[i * n + j];
            if (vec)
                Tridiagonalize_Vec(Tessera::col_major(cm.data(), n, n), n, dc, ec);
            else
                Tridiagonalize(Tessera::col_major(cm.data(), n, n), n, dc, ec);
            EXPECT_EQ(dc, dr) << n << vec;
            EXPECT_EQ(ec, er) << n << vec;
        }
    }
}
