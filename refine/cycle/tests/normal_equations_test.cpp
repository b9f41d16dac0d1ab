// The solution of the normal equations: the row-scaled Gauss-Jordan inversion (against the identity
// A A^-1 = I and A x = b), the singular parameter and the singular pivot with their texts, the Mat
// listings, the linear restraints, the covariance scaling and the damping of oscillating shifts; the
// accumulation of the partial normal equations on a shared batch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "cycle_test_state.hpp"
#include "listing_capture.hpp"
#include "math/matrix_view.hpp"
#include "refine/cycle/cycle_work.hpp"
#include "refine/cycle/normal_equations.hpp"
#include "refine/cycle/parallel_chunks.hpp"
#include "refine/state/array_allocation.hpp"

namespace {

using namespace refine;

std::unique_ptr<Engine_State> state(int npar) {
    auto st = cycle_test::Small_State(4, 4, 12, 4);
    st->Ctl.MAXS = npar;
    for (int k = 1; k <= st->Dims.MaxPARAM; ++k) st->Dyn.NAMPAR(k) = "P" + std::to_string(k);
    return st;
}

// A random symmetric positive definite matrix (B^T B + n I) in column-major storage with leading dimension ld.
std::vector<float> spd(int n, int ld, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> B(std::size_t(n * n)), A(std::size_t(ld * n), 0.0f);
    for (auto& v : B) v = u(g);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double s = i == j ? n : 0.0;
            for (int k = 0; k < n; ++k) s += double(B[std::size_t(k * n + i)]) * B[std::size_t(k * n + j)];
            // Rows of very different size exercise the row scaling.
            A[std::size_t(j * ld + i)] = float(s * (1.0 + 10.0 * i) * (1.0 + 10.0 * j));
        }
    return A;
}

TEST(InvertNormalMatrix, InverseAndSolutionOfScaledMatrices) {
    for (int n : {2, 3, 7, 40}) {
        const int ld = n + 3;
        const std::vector<float> A0 = spd(n, ld, unsigned(n));
        std::vector<float> A = A0, b(static_cast<std::size_t>(n)), b0(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) b0[std::size_t(i)] = b[std::size_t(i)] = float(i + 1) * (1.0f + 10.0f * i);
        float cond = 0.0f;
        Invert_Normal_Matrix(Tessera::col_major(A.data(), n, n, ld), b.data(), n, cond);
        for (int i = 0; i < n; ++i) {
            double ax = 0.0;
            for (int j = 0; j < n; ++j) {
                double s = 0.0;
                for (int k = 0; k < n; ++k) s += double(A0[std::size_t(k * ld + i)]) * A[std::size_t(j * ld + k)];
                EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 2e-4) << n << " " << i << " " << j;
                ax += double(A0[std::size_t(j * ld + i)]) * b[std::size_t(j)];
            }
            EXPECT_NEAR(ax / b0[std::size_t(i)], 1.0, 1e-4) << n << " " << i;
        }
        EXPECT_GT(cond, 1.0f);
    }
}

// A large matrix inverted in a run, its sweeps on the run's threads: the bits of the one-thread inverse
// (every row takes the same operations whichever thread sweeps it), an odd order taking the last single
// step too; and still the inverse (checked against the matrix itself, in double).
TEST(InvertNormalMatrix, ThreadsOfARunGiveTheSameBits) {
    for (int n : {193, 256}) {
        const int ld = n + 1;
        const std::vector<float> A0 = spd(n, ld, unsigned(n));
        std::vector<float> b0(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) b0[std::size_t(i)] = float(i + 1) * (1.0f + 10.0f * i);
        std::vector<float> serial_A = A0, serial_b = b0;
        float cond = 0.0f;
        Invert_Normal_Matrix(Tessera::col_major(serial_A.data(), n, n, ld), serial_b.data(), n, cond);
        Chunk_Pool pool;
        const Pool_Scope scope(pool);
        for (const char* threads : {"2", "5", "8"}) {
            setenv("CRVK_THREADS", threads, 1);
            std::vector<float> A = A0, b = b0;
            float c = 0.0f;
            Invert_Normal_Matrix(Tessera::col_major(A.data(), n, n, ld), b.data(), n, c);
            unsetenv("CRVK_THREADS");
            EXPECT_EQ(A, serial_A) << n << " on " << threads;
            EXPECT_EQ(b, serial_b) << n << " on " << threads;
            EXPECT_EQ(c, cond);
        }
        double worst = 0.0;
        for (int i = 0; i < n; i += 17)
            for (int j = 0; j < n; ++j) {
                double s = 0.0;
                for (int k = 0; k < n; ++k) s += double(A0[std::size_t(k * ld + i)]) * serial_A[std::size_t(j * ld + k)];
                worst = std::max(worst, std::fabs(s - (i == j ? 1.0 : 0.0)));
            }
        EXPECT_LT(worst, 2e-4) << n;
    }
}

TEST(InvertNormalMatrix, OneParameterIsTheReciprocal) {
    float a = 4.0f, b = 2.0f, cond = 0.0f;
    Invert_Normal_Matrix(Tessera::col_major(&a, 1, 1, 1), &b, 1, cond);
    EXPECT_EQ(a, 0.25f);
    EXPECT_EQ(b, 0.5f);
    EXPECT_EQ(cond, 1.0f);
}

TEST(InvertNormalMatrix, SingularPivotStopsWithItsTexts) {
    auto st = state(2);
    Capture_Messages cap;
    st->Msg = cap.iface();
    cycle_test::Listing_Capture out("pivot");
    // Every diagonal element passes the diagonal test, the elimination meets a zero pivot.
    st->Dyn.RJAC(1, 1) = 1.0f, st->Dyn.RJAC(1, 2) = 1.0f, st->Dyn.RJAC(2, 2) = 1.0f;
    st->Dyn.VX(1) = 1.0f, st->Dyn.VX(2) = 1.0f;
    EXPECT_THROW(Solve_Normal_Equations(*st, 3), Fatal_Stop);
    EXPECT_TRUE(out.has(" ==> Singular matrix!!, fix some parameters!"));
    EXPECT_TRUE(cycle_test::Has_Line(cap.lines, "Singular matrix!!, fix some parameters!"));
    // The parameter that lost its pivot is named on the screen as in the listing.
    const std::string why =
        " ==> Singular matrix!!, parameter no.:   2 -> P2 is fixed by the parameters before it or has no derivative";
    EXPECT_TRUE(out.has(why));
    EXPECT_TRUE(cycle_test::Has_Line(cap.lines, why));
    float a[4] = {1, 1, 1, 1}, b[2] = {1, 1}, cond = 0;
    EXPECT_THROW(Invert_Normal_Matrix(Tessera::col_major(a, 2, 2, 2), b, 2, cond), Fatal_Stop);
}

TEST(SolveNormalEquations, FirstSingularParameterIsNamed) {
    auto st = state(4);
    Capture_Messages cap;
    st->Msg = cap.iface();
    cycle_test::Listing_Capture out("singular");
    st->Dyn.RJAC(1, 1) = 2.0f, st->Dyn.RJAC(3, 3) = 2.0f; // parameters 2 and 4 untouched
    EXPECT_FALSE(Solve_Normal_Equations(*st, 1));
    EXPECT_TRUE(out.has(" ==> Singular matrix!!, problem with parameter no.:   2 -> P2"));
    EXPECT_TRUE(cycle_test::Has_Line(cap.lines, " ==> Singular matrix!!, problem with P2 no.:   2"));
    EXPECT_FALSE(out.has("P4"));
    EXPECT_EQ(st->Dyn.RJAC(1, 1), 2.0f); // nothing inverted
}

TEST(SolveNormalEquations, NoParametersSolvesNothing) {
    auto st = state(0);
    st->Ctl.MAT = 3;
    cycle_test::Listing_Capture out("npar0");
    EXPECT_TRUE(Solve_Normal_Equations(*st, 1));
    const auto l = out.lines();
    ASSERT_EQ(l.size(), 2u); // the two headers, no rows
}

TEST(SolveNormalEquations, CovarianceScaledByChi2NeverBelowOne) {
    for (auto [chi2, factor] : {std::pair{0.5f, 1.0f}, {4.0f, 4.0f}}) {
        auto st = state(2);
        st->Rec.Chi2_Fit = chi2;
        st->Rec.Chi2_Global = 100.0f; // the Bragg-point figure scales nothing
        st->Dyn.RJAC(1, 1) = 2.0f, st->Dyn.RJAC(1, 2) = 1.0f, st->Dyn.RJAC(2, 2) = 2.0f;
        st->Dyn.VX(1) = 3.0f, st->Dyn.VX(2) = 3.0f;
        ASSERT_TRUE(Solve_Normal_Equations(*st, 1));
        EXPECT_NEAR(st->Dyn.RJAC(1, 1), factor * 2.0f / 3.0f, 1e-6);
        EXPECT_NEAR(st->Dyn.RJAC(1, 2), -factor / 3.0f, 1e-6);
        EXPECT_NEAR(st->Dyn.RJAC(2, 1), -factor / 3.0f, 1e-6);
        EXPECT_NEAR(st->Dyn.VX(1), 1.0f, 1e-6); // solution of the unscaled equations
        EXPECT_FLOAT_EQ(st->Rec.Cond_Number, 3.0f * 1.0f);
    }
}

TEST(SolveNormalEquations, DampingOfOscillatingShifts) {
    struct Case {
        float shift, prev, vx, stored;
    };
    const Case cases[] = {
        {-1.0f, 0.0f, -1.0f, -1.0f}, // first cycle: no shift before it, so no reversal: kept and stored
        {1.0f, 0.0f, 1.0f, 1.0f},
        {0.0f, 0.0f, 0.0f, 0.0f},
        {-1.0f, -3.0f, -1.0f, -1.0f},  // a negative shift after a negative one is no reversal either
        {2.0f, -2.0f, 1.0f, -2.0f},    // a reversal from below is halved as one from above
        {50.0f, 2.0f, 50.0f, 50.0f},   // same sign: never halved however large
        {-2.0f, 2.0f, -1.0f, 2.0f},    // sign change, not below 0.75 of the stored: halved
        {-1.4f, 2.0f, -1.4f, -1.4f},   // sign change but below 0.75 of the stored: kept and stored
        {-1.5f, 2.0f, -0.75f, 2.0f},   // exactly 0.75: halved
    };
    for (const Case& c : cases) {
        auto st = state(1);
        st->Dyn.RJAC(1, 1) = 1.0f;
        st->Dyn.VX(1) = c.shift;
        st->Rec.Prev_Shift(1) = c.prev;
        ASSERT_TRUE(Solve_Normal_Equations(*st, 2));
        EXPECT_FLOAT_EQ(st->Dyn.VX(1), c.vx) << c.shift << " " << c.prev;
        EXPECT_FLOAT_EQ(st->Rec.Prev_Shift(1), c.stored) << c.shift << " " << c.prev;
    }
}

TEST(LinearRestraints, TermsWeightsAndTheSum) {
    auto st = state(3);
    st->Ctl.NLIN = 2;
    st->Dyn.VALX(1) = 1.0f, st->Dyn.VALX(2) = 2.0f, st->Dyn.VALX(3) = 4.0f;
    Linear_Restraint_Type a;
    a.LR_NCOEF = 2;
    a.LR_COEF = {1.0f, -1.0f};
    a.LR_PAR = {3, 1};
    a.LR_VALUE = 2.0f; // c = 4 - 1 = 3, d = -1
    a.LR_SIGMA = 0.5f; // w = chi2 / 0.25
    Linear_Restraint_Type b; // parameters 0 and above Npar: no terms, deviation still summed
    b.LR_NCOEF = 2;
    b.LR_COEF = {1.0f, 1.0f};
    b.LR_PAR = {0, 9};
    b.LR_VALUE = 1.0f;
    b.LR_SIGMA = 1.0f;
    st->Dyn.VALX(9) = 3.0f;
    st->Rec.Linear_Restraint = {a, b};
    const float sum = Apply_Linear_Restraints(*st, 2.0f);
    const float w = 8.0f;
    EXPECT_FLOAT_EQ(st->Rec.Linear_Restraint[0].LR_CALC, 3.0f);
    EXPECT_FLOAT_EQ(st->Rec.Linear_Restraint[1].LR_CALC, 3.0f); // parameter 9 holds a value, outside Npar
    EXPECT_FLOAT_EQ(st->Dyn.VX(3), 1.0f * w * -1.0f);
    EXPECT_FLOAT_EQ(st->Dyn.VX(1), -1.0f * w * -1.0f);
    EXPECT_FLOAT_EQ(st->Dyn.RJAC(3, 3), w);
    EXPECT_FLOAT_EQ(st->Dyn.RJAC(1, 1), w);
    EXPECT_FLOAT_EQ(st->Dyn.RJAC(1, 3), -w); // upper triangle only
    EXPECT_EQ(st->Dyn.RJAC(3, 1), 0.0f);
    EXPECT_EQ(st->Dyn.VX(2), 0.0f);
    EXPECT_FLOAT_EQ(sum, w * 1.0f + 2.0f * 4.0f);
    EXPECT_FLOAT_EQ(st->Rec.Sum_Linear_Restraints, sum);
}

TEST(SolveNormalEquations, MatListings) {
    {
        auto st = state(2);
        st->Ctl.MAT = 2;
        st->Dyn.RJAC(1, 1) = 2.0f, st->Dyn.RJAC(2, 2) = 4.0f;
        cycle_test::Listing_Capture out("mat2");
        ASSERT_TRUE(Solve_Normal_Equations(*st, 7));
        const auto l = out.lines();
        ASSERT_EQ(l.size(), 3u);
        EXPECT_EQ(l[0], " => Diagonal of LSQ matrix before inversion at cycle:   7");
        EXPECT_EQ(l[1], "     1:   2.00000    ");
        EXPECT_EQ(l[2], "     2:   4.00000    ");
    }
    {
        auto st = state(2);
        st->Ctl.MAT = 3;
        Capture_Messages cap;
        st->Msg = cap.iface();
        st->Dyn.RJAC(1, 1) = 2.0f, st->Dyn.RJAC(1, 2) = 0.5f, st->Dyn.RJAC(2, 2) = 4.0f;
        st->Dyn.VX(1) = 1.0f, st->Dyn.VX(2) = -1.0f;
        cycle_test::Listing_Capture out("mat3");
        ASSERT_TRUE(Solve_Normal_Equations(*st, 1));
        const auto l = out.lines();
        ASSERT_EQ(l.size(), 6u);
        EXPECT_EQ(l[0], " => LSQ matrix and vector before applying restraints and inversion at cycle:   1");
        // g10.3 and g14.3 as gfortran writes them (F6.2 or F10.2 and four blanks).
        EXPECT_EQ(l[1], "  2.00    " " 0.500    " "      1.00    ");
        EXPECT_EQ(l[2], "  0.00    " "  4.00    " "     -1.00    ");
        EXPECT_EQ(l[3], " => LSQ matrix and vector before inversion at cycle:   1");
        EXPECT_TRUE(cycle_test::Has_Line(cap.lines, "LSQ matrix and vector before applying restraints"));
    }
}

// The partials of a pass take turns on their thread's one batch of points. A partial on the shared
// batch keeps the bits it has with a batch of its own, whatever the partials before it left there
// (more parameters, fewer, a batch not full), and both are the sums w d(k) d(j) and w r d(k) written
// out in double precision.
TEST(NormalAccumulator, PartialsTakingTurnsOnOneBatchKeepTheirOwnBits) {
    std::mt19937 g(7);
    std::uniform_real_distribution<float> u(-2.0f, 2.0f), pos(0.1f, 3.0f);
    struct Partial {
        int npar, points;
    };
    const std::vector<Partial> turns{{37, 300}, {5, 129}, {20, 77}, {37, 256}, {1, 3}};
    Normal_Batch shared;
    for (const Partial& p : turns) {
        std::vector<std::vector<float>> d(std::size_t(p.points), std::vector<float>(std::size_t(p.npar) + 1));
        std::vector<float> w(std::size_t(p.points)), r(std::size_t(p.points));
        for (int i = 0; i < p.points; ++i) {
            for (int k = 1; k <= p.npar; ++k) d[std::size_t(i)][std::size_t(k)] = u(g);
            w[std::size_t(i)] = i % 17 == 5 ? 0.0f : pos(g); // a point of no weight adds nothing
            r[std::size_t(i)] = u(g);
        }
        Normal_Accumulator own, borrowing;
        own.reset(p.npar);
        borrowing.reset(p.npar, &shared);
        for (int i = 0; i < p.points; ++i) {
            own.add(d[std::size_t(i)].data(), w[std::size_t(i)], r[std::size_t(i)]);
            borrowing.add(d[std::size_t(i)].data(), w[std::size_t(i)], r[std::size_t(i)]);
        }
        borrowing.finish();
        for (int k = 1; k <= p.npar; ++k) {
            double v = 0.0;
            for (int i = 0; i < p.points; ++i)
                v += double(w[std::size_t(i)]) * r[std::size_t(i)] * d[std::size_t(i)][std::size_t(k)];
            EXPECT_EQ(borrowing.vector(k), own.vector(k)) << p.npar << " parameters, element " << k;
            EXPECT_NEAR(own.vector(k), v, 1e-4 * (1.0 + std::fabs(v))) << p.npar << " parameters, element " << k;
            for (int j = k; j <= p.npar; ++j) {
                double m = 0.0;
                for (int i = 0; i < p.points; ++i)
                    m += double(w[std::size_t(i)]) * d[std::size_t(i)][std::size_t(k)] * d[std::size_t(i)][std::size_t(j)];
                EXPECT_EQ(borrowing.matrix(k, j), own.matrix(k, j)) << p.npar << " parameters, (" << k << ", " << j << ")";
                EXPECT_NEAR(own.matrix(k, j), m, 1e-4 * (1.0 + std::fabs(m))) << p.npar << " parameters, (" << k << ", " << j << ")";
            }
        }
    }
}

} // namespace
