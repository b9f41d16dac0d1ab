// LU decomposition, inversion and determinants: the stated cases, in-place use on a block of a
// larger array, an independent reference (numpy), and the blocked elimination against the
// plain right-looking one bit for bit.
#include "math/lu.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "math/error_states.hpp"

using namespace TSML_Maths;
using Tessera::row_major;
using Tessera::col_major;

namespace {
// The right-looking elimination written out plainly (row-major n x n).
void plain_lu(std::vector<float>& a, int n, float& parity, bool& singular, std::vector<int>& rec) {
    // Row i, column j of the flat array is a[i * n + j]; the factors overwrite the input, with the
    // multipliers below the diagonal and the upper factor on and above it.
    auto A = [&](int i, int j) -> float& { return a[i * n + j]; };
    singular = false;
    parity = 1;
    rec.assign(n, 0);
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        // s[i] becomes the largest magnitude in row i. A row at or below 1e-7 ends the routine
        // before any element is changed, leaving parity at 1 and rec all zeros.
        s[i] = 0;
        for (int k = 0; k < n; ++k) s[i] = std::max(s[i], std::fabs(A(i, k)));
        if (s[i] <= 1e-7f) { singular = true; return; }
    }
    // With reciprocals, s[i] * |A(i, j)| compares candidates relative to the size of their own
    // row, so a row multiplied by a large constant gains no advantage in the pivot search.
    for (auto& v : s) v = 1 / v;
    for (int j = 0; j < n; ++j) {
        int p = j;
        // The comparison is strict, so on a tie the upper row stays the pivot. The other
        // elimination has to break ties the same way or the row records differ.
        for (int i = j + 1; i < n; ++i)
            if (s[i] * std::fabs(A(i, j)) > s[p] * std::fabs(A(p, j))) p = i;
        if (p != j) {
            for (int k = 0; k < n; ++k) std::swap(A(p, k), A(j, k));
            parity = -parity;
            // The row displaced from j now sits at p and takes its scale along. s[j] needs no
            // update, because later searches start below row j.
            s[p] = s[j];
        }
        // Records count rows from 1, so a column without an exchange stores j + 1.
        rec[j] = p + 1;
        // The tiny pivot is replaced so that the divisions below stay finite; the elimination
        // carries on to the last column with the flag set.
        if (std::fabs(A(j, j)) <= 1e-7f) { A(j, j) = 1e-7f; singular = true; }
        for (int i = j + 1; i < n; ++i) A(i, j) /= A(j, j);
        // The trailing block is updated at once, one product at a time and in order of j. Float
        // results depend on that order, which makes this loop the reference for the bitwise
        // comparisons.
        for (int i = j + 1; i < n; ++i)
            for (int k = j + 1; k < n; ++k) A(i, k) = A(i, k) - A(i, j) * A(j, k);
    }
}
} // namespace

TEST(LU, ExchangeMatrix) {
    float a[4] = {0, 1, 1, 0};
    float parity = 0;
    bool singular = true;
    std::vector<int> rec(2);
    // Both rows have scale 1 and column 1 offers 0 against 1, so row 2 moves up: parity turns to
    // -1 and the first record is 2. The second column keeps row 2, hence {2, 2} and an identity as
    // the factored form.
    LU_Decomposition(row_major(a, 2, 2), parity, singular, rec);
    EXPECT_EQ(parity, -1.0f);
    EXPECT_FALSE(singular);
    EXPECT_EQ(rec, (std::vector<int>{2, 2}));
    EXPECT_EQ(std::vector<float>(a, a + 4), (std::vector<float>{1, 0, 0, 1}));
    float b[4] = {0, 1, 1, 0}, inv[4];
    Invert_Matrix(row_major<const float>(b, 2, 2), row_major(inv, 2, 2), singular);
    EXPECT_FALSE(singular);
    EXPECT_EQ(std::vector<float>(inv, inv + 4), (std::vector<float>{0, 1, 1, 0}));
    float det = 0;
    Matrix_Determinant(row_major<const float>(b, 2, 2), 2, det);
    // The factored diagonal is 1 and 1, so the sign comes from the parity of the one exchange.
    EXPECT_EQ(det, -1.0f);
}

TEST(LU, SingularCases) {
    bool singular = false;
    // proportional rows: tie keeps row 1, last pivot replaced by +1e-7
    float a[4] = {1, 2, 2, 4}, out[4];
    // The scaled candidates are 1/2 and 2/4, a tie. Row 2 then gets multiplier 2 and a last pivot
    // of 4 - 2 * 2 = 0.
    Invert_Matrix(row_major<const float>(a, 2, 2), row_major(out, 2, 2), singular);
    EXPECT_TRUE(singular);
    // For a singular matrix the output holds the factored form, not an inverse: multiplier 2 at
    // the lower left and the replaced pivot at the lower right.
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{1, 2, 2, 1.0E-7f}));
    float det = 5;
    Matrix_Determinant(row_major<const float>(a, 2, 2), 2, det);
    // The replaced pivot would give a product of 1e-7; a singular matrix has to report exactly 0
    // instead.
    EXPECT_EQ(det, 0.0f);
    // a row at or below 1e-7: untouched, parity +1, record 1..n
    float d[4] = {1.0E-8f, 0, 0, 1};
    float parity = 0;
    // The 9s make it visible that the records are written even when the decomposition stops early.
    std::vector<int> rec(2, 9);
    LU_Decomposition(row_major(d, 2, 2), parity, singular, rec);
    EXPECT_TRUE(singular);
    EXPECT_EQ(parity, 1.0f);
    EXPECT_EQ(rec, (std::vector<int>{1, 2}));
    EXPECT_EQ(d[0], 1.0E-8f);
    Invert_Matrix(row_major<const float>(d, 2, 2), row_major(out, 2, 2), singular, rec);
    EXPECT_TRUE(singular);
    EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(d, d + 4));
    // a negative near-zero pivot is replaced by +1e-7, not -1e-7
    float c[4] = {1, 1, 1, 0.99999994f};
    // Both scales are 1 and the tie keeps row 1, so the last pivot is 0.99999994 - 1, about -6e-8,
    // whose magnitude lies below 1e-7.
    LU_Decomposition(row_major(c, 2, 2), parity, singular);
    EXPECT_TRUE(singular);
    EXPECT_EQ(c[3], 1.0E-7f);
    // determinant 1e-40 is not above 1e-36
    std::vector<float> small(64, 0.0f);
    // Step 9 walks the diagonal of the 8 x 8 array. Each pivot of 1e-5 passes the 1e-7 test, so
    // only the determinant can make this matrix singular.
    for (int i = 0; i < 8; ++i) small[i * 9] = 1.0E-5f;
    std::vector<float> sout(64);
    Invert_Matrix(row_major<const float>(small.data(), 8, 8), row_major(sout.data(), 8, 8), singular);
    EXPECT_TRUE(singular);
    // A diagonal matrix is its own factored form, so the output equals the input.
    EXPECT_EQ(sout, small);
}

TEST(LU, RegularSmallCases) {
    bool singular = true;
    // Counterpart of the singular cases: the pivots of 1e-6 exceed 1e-7 and the determinant of
    // 1e-12 exceeds 1e-36, so a true inverse is due.
    float a[4] = {1.0E-6f, 0, 0, 1.0E-6f}, out[4];
    Invert_Matrix(row_major<const float>(a, 2, 2), row_major(out, 2, 2), singular);
    EXPECT_FALSE(singular);
    EXPECT_FLOAT_EQ(out[0], 1.0E6f);
    EXPECT_FLOAT_EQ(out[3], 1.0E6f);
    std::vector<float> id(25, 0.0f);
    for (int i = 0; i < 5; ++i) id[i * 6] = 1;
    // Starting from 7 rather than 0 shows that the off-diagonal zeros are really written.
    std::vector<float> idinv(25, 7.0f);
    Invert_Matrix(row_major<const float>(id.data(), 5, 5), row_major(idinv.data(), 5, 5), singular);
    EXPECT_EQ(idinv, id);
    float det = 0;
    Matrix_Determinant(row_major<const float>(id.data(), 5, 5), 5, det);
    EXPECT_EQ(det, 1.0f);
    float d23[4] = {2, 0, 0, 3};
    Matrix_Determinant(row_major<const float>(d23, 2, 2), 2, det);
    // The comparison is exact and the expected value goes through float logarithms, so a routine
    // that multiplied the pivots to a plain 6 could fail here.
    EXPECT_EQ(det, std::exp(std::log(2.0f) + std::log(3.0f)));
    std::complex<float> z[1] = {{0, 2}};
    Matrix_Determinant(row_major<const std::complex<float>>(z, 1, 1), 1, det);
    // For complex input the real result is the squared modulus: |2i|^2 = 4, with no sign or phase
    // left.
    EXPECT_FLOAT_EQ(det, 4.0f);
    std::complex<float> z2[4] = {{1, 2}, {0.5f, -1}, {0, 2}, {3, 0.25f}};
    Matrix_Determinant(row_major<const std::complex<float>>(z2, 2, 2), 2, det);
    // By hand: (1+2i)(3+0.25i) - (0.5-i)(2i) = 0.5 + 5.25i, and 0.25 + 27.5625 = 27.8125.
    EXPECT_NEAR(det, 27.81250000000002, 2e-5); // numpy: |det|^2
    // order 0: determinant 1, inverse only clears the output
    Matrix_Determinant(row_major<const float>(d23, 2, 2), 0, det);
    EXPECT_EQ(det, 1.0f);
    float empty_in[1] = {5}, empty_out[1] = {5};
    Invert_Matrix(row_major<const float>(empty_in, 0, 0), row_major(empty_out, 1, 1), singular);
    EXPECT_FALSE(singular);
    EXPECT_EQ(empty_out[0], 0.0f);
}

TEST(LU, InverseAgainstNumpyInPlaceOnABlock) {
    // numpy 1.24 numpy.linalg.inv / det in float64
    const double A[6][6] = {{4, -2, 1, 0, 3, 1}, {2, 5, -1, 2, 0, 1}, {1, 0, 6, -3, 1, 2},
                            {0, 2, -1, 7, 2, -1}, {3, 1, 0, 2, 8, 1}, {1, -1, 2, 0, 1, 5}};
    const double Ainv[6][6] = {
        {0.27529638216894875, 0.12109016142438425, -0.0075681350890240175, -0.011592808084343129, -0.091867535762719277, -0.06019510914738177},
        {-0.11422196946498098, 0.14886915438120651, 0.053195677851174593, -0.034122227569010018, 0.050352158887090416, -0.045102585414935031},
        {0.01815477492453739, -0.032853580646572469, 0.18955334879041078, 0.10538518745351938, -0.051664552255129267, -0.041471630430027551},
        {0.052539481167155185, -0.025197952666345856, 0.0015748720416466147, 0.17004243405223324, -0.067588258454000613, 0.041427883984426268},
        {-0.093792379369176282, -0.061594995406623207, 0.0038496872129139513, -0.028785161205652051, 0.16811759044577629, -0.0098429502602913541},
        {-0.06640710442276565, 0.031016229931318084, -0.064438514370707384, -0.040902926637210735, 0.015486241742858398, 0.22157574697055862}};
    // the 6 x 6 block of a 9 x 8 column-major array, inverted in place; the rest stays untouched
    std::vector<float> big(72, -3.0f);
    // The step between columns is 9, so blk(i, j) is big[j * 9 + i] and the block covers the first
    // six rows of the first six columns.
    auto blk = col_major(big.data(), 6, 6, 9);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) blk(i, j) = float(A[i][j]);
    bool singular = true;
    // Input and output are the same view, so the routine must not read an element of the matrix
    // after overwriting it with a result.
    Invert_Matrix(blk, blk, singular);
    EXPECT_FALSE(singular);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_NEAR(blk(i, j), Ainv[i][j], 2e-7) << i << j;
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 9; ++i)
            if (i >= 6 || j >= 6) {
                // Rows 6 to 8 and columns 6 and 7 must still hold the fill value; a routine that
                // ignored the column step would write into them.
                EXPECT_EQ(big[j * 9 + i], -3.0f);
            }
    // The same matrix in double precision, held to 1e-15 instead of 2e-7, which would expose a
    // detour through float.
    std::vector<double> dA(36), dInv(36);
    for (int i = 0; i < 36; ++i) dA[i] = A[i / 6][i % 6];
    Invert_Matrix(row_major<const double>(dA.data(), 6, 6), row_major(dInv.data(), 6, 6), singular);
    for (int i = 0; i < 36; ++i) EXPECT_NEAR(dInv[i], Ainv[i / 6][i % 6], 1e-15);
    float det = 0;
    std::vector<float> fA(dA.begin(), dA.end());
    Matrix_Determinant(row_major<const float>(fA.data(), 6, 6), 6, det);
    // Neighbouring floats near 22859 are about 0.002 apart, so the tolerance allows some ten
    // rounding steps.
    EXPECT_NEAR(det, 22859.000000000004, 0.02);
}

TEST(LU, BlockedEliminationMatchesThePlainOneBitForBit) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int n : {1, 31, 33, 100}) {
        std::vector<float> a(n * n);
        for (auto& v : a) v = u(gen);
        // Doubling is exact in binary floating point, so rows 20 and 50 stay exactly proportional
        // until one cancels the other to zero. Both versions must then replace the same pivot and
        // go on identically.
        if (n == 100)
            for (int k = 0; k < n; ++k) a[50 * n + k] = a[20 * n + k] * 2; // a singular pivot on the way
        // Both eliminations overwrite their input, so the reference needs its own copy taken
        // first.
        std::vector<float> ref = a;
        std::vector<int> rec_ref, rec(n);
        float p_ref, p;
        bool s_ref, s;
        plain_lu(ref, n, p_ref, s_ref, rec_ref);
        LU_Decomposition(row_major(a.data(), n, n), p, s, rec);
        EXPECT_EQ(a, ref) << n;
        EXPECT_EQ(rec, rec_ref);
        EXPECT_EQ(p, p_ref);
        EXPECT_EQ(s, s_ref);
    }
}

TEST(LU, InverseMatchesThePlainColumnSolveBitForBit) {
    std::mt19937 gen(8);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int n : {3, 70, 130}) {
        std::vector<float> a(n * n);
        for (auto& v : a) v = u(gen);
        // The raised diagonal keeps the random matrices regular; the solve below divides by the
        // pivots and would mean nothing with a replaced one.
        for (int i = 0; i < n; ++i) a[i * n + i] += 4;
        std::vector<float> w = a, got(n * n);
        std::vector<int> rec;
        float parity;
        bool singular;
        plain_lu(w, n, parity, singular, rec);
        ASSERT_FALSE(singular);
        Invert_Matrix(row_major<const float>(a.data(), n, n), row_major(got.data(), n, n), singular);
        ASSERT_FALSE(singular);
        for (int j = 0; j < n; ++j) { // column j, forward with the first non-zero skip, then back
            std::vector<float> b(n, 0.0f);
            b[j] = 1;
            // f is the first row with a non-zero right-hand side, -1 until one is found. Solution
            // entries above it are zero, so the sums can start there.
            int f = -1;
            for (int i = 0; i < n; ++i) {
                // The row exchanges are replayed during the forward pass: t takes the entry that
                // row i receives and b[m] keeps the displaced one. The - 1 undoes the counting
                // from 1.
                const int m = rec[i] - 1;
                float t = b[m];
                b[m] = b[i];
                if (f >= 0) {
                    // The products are summed first and subtracted once. Subtracting them one by
                    // one would round differently and break the exact comparison.
                    float sum = 0;
                    for (int k = f; k < i; ++k) sum += w[i * n + k] * b[k];
                    t = t - sum;
                } else if (t != 0) {
                    f = i;
                }
                b[i] = t;
            }
            // Back substitution uses the upper factor including its diagonal; the forward pass had
            // no division because the lower factor has an implied unit diagonal.
            for (int i = n - 1; i >= 0; --i) {
                float sum = 0;
                for (int k = i + 1; k < n; ++k) sum += w[i * n + k] * b[k];
                b[i] = (b[i] - sum) / w[i * n + i];
            }
            for (int i = 0; i < n; ++i) ASSERT_EQ(got[i * n + j], b[i]) << n << " " << i << " " << j;
        }
    }
}

TEST(LU, SizeErrorsWriteNothing) {
    // The error state is shared by the whole program, so it is cleared before each case; otherwise
    // a flag from an earlier one would satisfy the check.
    Reset_Math_Error();
    float a[6] = {1, 2, 3, 4, 5, 6}, out[4] = {9, 9, 9, 9};
    bool singular = false;
    Invert_Matrix(row_major<const float>(a, 3, 2), row_major(out, 2, 2), singular); // 3 rows, 2 columns
    EXPECT_TRUE(singular);
    EXPECT_TRUE(Err_Maths.Err_Flag);
    EXPECT_EQ(out[0], 9.0f);
    Reset_Math_Error();
    // The row step of 3 selects the block 1 2 / 4 5, which is regular, so the one-row output is
    // the only thing to object to.
    Invert_Matrix(row_major<const float>(a, 2, 2, 3), row_major(out, 1, 2), singular); // output too small
    EXPECT_TRUE(Err_Maths.Err_Flag);
    EXPECT_EQ(out[0], 9.0f);
    Reset_Math_Error();
    std::vector<int> rec(1);
    float parity;
    LU_Decomposition(row_major(a, 2, 2, 3), parity, singular, rec);
    EXPECT_TRUE(Err_Maths.Err_Flag);
    // An elimination that had run would show here: 4/5 beats 1/2, so the exchange would bring 4
    // into a[0].
    EXPECT_EQ(a[0], 1.0f);
    Reset_Math_Error();
    float det = 1;
    // Order 3 exceeds the 2 x 2 view. det starts at 1 so that the 0 is seen to be written.
    Matrix_Determinant(row_major<const float>(a, 2, 2, 3), 3, det);
    EXPECT_EQ(det, 0.0f);
    EXPECT_TRUE(Err_Maths.Err_Flag);
    Reset_Math_Error();
    // the regular path leaves no error and writes zeros outside the n x n block
    float id[4] = {1, 0, 0, 1}, wide[9];
    Invert_Matrix(row_major<const float>(id, 2, 2), row_major(wide, 3, 3), singular);
    EXPECT_FALSE(Err_Maths.Err_Flag);
    EXPECT_EQ(std::vector<float>(wide, wide + 9), (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 0}));
}
