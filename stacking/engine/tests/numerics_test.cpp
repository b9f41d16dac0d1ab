// The engine's LU routines, complex vector operations and fractional part: the stated edge cases, and
// agreement with numpy.linalg.solve on the systems of peer_values.hpp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "peer_values.hpp"
#include "stacking/engine/numerics.hpp"

using namespace stacking;

// The smallest exchange, the identity, an empty system and one that is too large. Pivot rows are
// counted from 1, and d returns the determinant, here 0 * 0 - 1 * 1 = -1.
TEST(LUDCMP, EdgeCasesOfSizeAndPivoting) {
    std::ostringstream out;
    double a[4] = {0, 1, 1, 0}; // rows (0,1) and (1,0), column-major
    int index[2];
    double d = 0;
    ASSERT_TRUE(LUDCMP(a, index, 2, 2, d, out));
    // Row 1 was exchanged with row 2; the last step has only its own row left to choose.
    EXPECT_EQ(index[0], 2);
    EXPECT_EQ(index[1], 2);
    EXPECT_DOUBLE_EQ(d, -1.0);
    double b[2] = {3, 4};
    // The solution replaces b. The rows say x2 = 3 and x1 = 4, so b becomes (4, 3).
    LU_SOLVE(a, index, b, 2, 2);
    EXPECT_DOUBLE_EQ(b[0], 4.0);
    EXPECT_DOUBLE_EQ(b[1], 3.0);

    double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int i3[3];
    ASSERT_TRUE(LUDCMP(id, i3, 3, 3, d, out));
    EXPECT_DOUBLE_EQ(d, 1.0);
    EXPECT_EQ(i3[0], 1);
    EXPECT_EQ(i3[1], 2);
    EXPECT_EQ(i3[2], 3);

    // An empty system succeeds with determinant 1, the value of an empty product.
    EXPECT_TRUE(LUDCMP(id, i3, 0, 3, d, out));
    EXPECT_DOUBLE_EQ(d, 1.0);
    EXPECT_TRUE(out.str().empty());
    std::vector<double> big(101 * 101, 1.0);
    std::vector<int> ib(101);
    // The size is checked before factoring; the message is the first output of this test, which
    // makes the exact comparison possible.
    EXPECT_FALSE(LUDCMP(big.data(), ib.data(), 101, 101, d, out));
    EXPECT_DOUBLE_EQ(d, 1.0);
    EXPECT_EQ(out.str(), " Matrix too large for LUDCMP\n");
}

TEST(LUDCMP, ZeroColumnPivotsOnTheLastRowAndEqualCandidatesGoLate) {
    std::ostringstream out;
    // Column 1 all zero: pivot row 3, a(1,1) ends 1e-20.
    double a[9] = {0, 0, 0, 1, 2, 3, 4, 5, 7};
    // The rows are (0, 1, 4), (0, 2, 5) and (0, 3, 7). All candidates in column 1 are zero and
    // therefore equal, and a tie goes to the last row.
    int index[3];
    double d = 0;
    ASSERT_TRUE(LUDCMP(a, index, 3, 3, d, out));
    EXPECT_EQ(index[0], 3);
    // A zero pivot is replaced by this small value so that the later divisions by it stay defined.
    EXPECT_DOUBLE_EQ(a[0], 1.0e-20);
    // Rows (1, 0) and (1, 1): equal scaled candidates in column 1, the later row wins.
    double e[4] = {1, 1, 0, 1};
    int i2[2];
    ASSERT_TRUE(LUDCMP(e, i2, 2, 2, d, out));
    EXPECT_EQ(i2[0], 2);
}

// The scale of a zero row does not depend on an earlier call (it is 0 every time).
TEST(LUDCMP, ZeroRowScaleDoesNotCarryOverBetweenCalls) {
    std::ostringstream out;
    double d = 0;
    int index[2];
    // Builds a new zero matrix on each call, because LUDCMP overwrites its input with the factors.
    auto factor_zero_row = [&]() {
        double z[4] = {0, 0, 0, 0};
        LUDCMP(z, index, 2, 2, d, out);
        return std::pair<int, double>(index[0], d);
    };
    const auto fresh = factor_zero_row();
    double big[4] = {1e-3, 5, 2e-3, 7}; // leaves large scales behind in a stateful version
    LUDCMP(big, index, 2, 2, d, out);
    const auto after = factor_zero_row();
    // Only equality with the first result is required, so the test does not fix what a zero matrix
    // should give.
    EXPECT_EQ(fresh.first, after.first);
    EXPECT_EQ(fresh.second, after.second);
}

TEST(LU, RealAndComplexSolvesAgreeWithNumpy) {
    std::ostringstream out;
    for (const auto& c : peer::real_systems) {
        const int n = c.n;
        // The table arrays are larger than the small systems need, so only the first n * n and n
        // values are taken, packed with leading dimension n.
        std::vector<double> a(c.a.begin(), c.a.begin() + n * n), b(c.b.begin(), c.b.begin() + n);
        std::vector<int> index(static_cast<std::size_t>(n));
        double d = 0;
        ASSERT_TRUE(LUDCMP(a.data(), index.data(), n, n, d, out));
        LU_SOLVE(a.data(), index.data(), b.data(), n, n);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(b[static_cast<std::size_t>(i)], c.x[static_cast<std::size_t>(i)], 1e-10) << n;
        // The tolerance scales with the determinant, whose size varies from system to system.
        EXPECT_NEAR(d, c.det, 1e-9 * std::abs(c.det));
    }
    for (const auto& c : peer::complex_systems) {
        const int n = c.n;
        std::vector<cplx> a(static_cast<std::size_t>(n * n)), b(static_cast<std::size_t>(n)), bh(static_cast<std::size_t>(n));
        for (int q = 0; q < n * n; ++q) a[static_cast<std::size_t>(q)] = {c.a_re[static_cast<std::size_t>(q)], c.a_im[static_cast<std::size_t>(q)]};
        // Two copies of the right-hand side are needed because each solve overwrites its own.
        for (int q = 0; q < n; ++q) b[static_cast<std::size_t>(q)] = bh[static_cast<std::size_t>(q)] = {c.b_re[static_cast<std::size_t>(q)], c.b_im[static_cast<std::size_t>(q)]};
        std::vector<int> ipvt(static_cast<std::size_t>(n));
        // Preset to a value other than 0, so the check below shows that CLU_FACTOR writes it.
        int info = -1;
        CLU_FACTOR(a.data(), n, n, ipvt.data(), info);
        ASSERT_EQ(info, 0);
        EXPECT_EQ(ipvt[static_cast<std::size_t>(n - 1)], n);
        CLU_SOLVE(a.data(), n, n, ipvt.data(), b.data(), 0);
        // One factorisation serves both solves: the last argument 0 is checked against x, and 1
        // against xh.
        CLU_SOLVE(a.data(), n, n, ipvt.data(), bh.data(), 1);
        for (int q = 0; q < n; ++q) {
            EXPECT_NEAR(b[static_cast<std::size_t>(q)].real(), c.x_re[static_cast<std::size_t>(q)], 1e-10);
            EXPECT_NEAR(b[static_cast<std::size_t>(q)].imag(), c.x_im[static_cast<std::size_t>(q)], 1e-10);
            EXPECT_NEAR(bh[static_cast<std::size_t>(q)].real(), c.xh_re[static_cast<std::size_t>(q)], 1e-10);
            EXPECT_NEAR(bh[static_cast<std::size_t>(q)].imag(), c.xh_im[static_cast<std::size_t>(q)], 1e-10);
        }
    }
}

TEST(CLU_FACTOR, ZeroFirstColumnGivesInfoOne) {
    cplx a[4] = {0.0, 0.0, {1, 1}, 2.0};
    int ipvt[2], info = 0;
    CLU_FACTOR(a, 2, 2, ipvt, info);
    // A zero pivot is reported as its column counted from 1 instead of being replaced as in
    // LUDCMP. The last pivot entry is still filled in.
    EXPECT_EQ(info, 1);
    EXPECT_EQ(ipvt[1], 2);
}

TEST(ComplexVectorOps, StatedCases) {
    const cplx x[3] = {{1, 1}, {-2, 0}, {0, 2}};
    // Size is |re| + |im|, which is 2 for all three elements, so the first wins; by modulus the
    // second would. Positions count from 1, and 0 means there are no elements.
    EXPECT_EQ(C_MAX_INDEX(3, x, 1), 1);
    EXPECT_EQ(C_MAX_INDEX(0, x, 1), 0);
    EXPECT_EQ(C_MAX_INDEX(1, x, 1), 1);
    const double inf = std::numeric_limits<double>::infinity();
    const cplx bad[2] = {{inf, 0}, {std::nan(""), 1}};
    cplx y[2] = {1.0, 2.0};
    // A zero factor has to return before reading x, since 0 times infinity or not-a-number would
    // spoil y.
    C_ADD_MULT(2, 0.0, bad, 1, y, 1);
    EXPECT_EQ(y[0], cplx(1.0));
    EXPECT_EQ(y[1], cplx(2.0));
    // A negative increment walks backwards from element (1 - n) inc + 1.
    const cplx v[3] = {1.0, 2.0, 3.0};
    cplx w[3] = {0.0, 0.0, 0.0};
    // With n = 3 and increment -1 the start is (1 - 3)(-1) + 1 = 3, so w receives v reversed.
    C_ADD_MULT(3, 1.0, v, -1, w, 1);
    EXPECT_EQ(w[0], cplx(3.0));
    EXPECT_EQ(w[2], cplx(1.0));
    // One operand is conjugated, giving |1+i|^2 + |-2|^2 = 2 + 4; without that the sum would be 4
    // + 2i.
    EXPECT_EQ(C_DOT_CONJ(2, x, 1, x, 1), cplx(6.0, 0.0));
    cplx z[3] = {1.0, 1.0, 1.0};
    // Two elements at stride 2 are the first and the third; the one between must stay 1.
    C_SCALE(2, {0, 1}, z, 2);
    EXPECT_EQ(z[0], cplx(0, 1));
    EXPECT_EQ(z[1], cplx(1.0));
    EXPECT_EQ(z[2], cplx(0, 1));
}

TEST(CMAT_MUL, ProductOfLeadingBlocks) {
    // Matrices are stored with 20 rows per column, so element (1,2) is at index 20 even when only
    // a 2 by 2 block is multiplied.
    std::vector<cplx> a(400), b(400);
    a[0] = 1.0; a[20] = 2.0; a[1] = 3.0; a[21] = 4.0; // [[1,2],[3,4]]
    b[0] = {0, 1}; b[20] = 1.0; b[1] = 1.0; b[21] = 0.0; // [[i,1],[1,0]]
    // The product replaces a, so a row's old values must be read before they are overwritten. The
    // first entry is 1 * i + 2 * 1 = 2 + i.
    CMAT_MUL(a.data(), b.data(), 2);
    EXPECT_EQ(a[0], cplx(2, 1));
    EXPECT_EQ(a[20], cplx(1, 0));
    EXPECT_EQ(a[1], cplx(4, 3));
    EXPECT_EQ(a[21], cplx(3, 0));
}

TEST(FRAC_PART, Table) {
    // Negative values are brought up into the unit interval, -0.25 to 0.75, and a fraction just
    // short of 1 becomes 0.
    const std::pair<double, double> cases[] = {{2.25, 0.25}, {-0.25, 0.75}, {0.999995, 0.0}, {-0.000001, 0.0}, {3.0, 0.0}};
    for (auto [x, y] : cases) EXPECT_NEAR(FRAC_PART(x), y, 1e-12) << x;
    // The rounding to zero works only from below: a fraction just above 0 is kept.
    EXPECT_NEAR(FRAC_PART(1.000001), 1e-6, 1e-9);
}
