// The MINPACK port on problems with known outcomes (the oracle tests set it beside the Fortran library).
#include <gtest/gtest.h>

#include <cmath>

#include "lsq/minpack.hpp"

using namespace TSML_Optimization_LSQ;

namespace {
// iflag selects the work: 1 fills the two residuals, 2 fills their derivatives, and any other
// value leaves both outputs alone, which the progress test below relies on. Both residuals vanish
// at (1, 1).
void rosenbrock(int, int, std::span<const float> x, std::span<float> f, Tessera::MatrixView<float> fj, int& iflag) {
    if (iflag == 1) {
        f[0] = 10.0f * (x[1] - x[0] * x[0]);
        f[1] = 1.0f - x[0];
    } else if (iflag == 2) {
        // Row is the residual and column the parameter, so at the start x[0] = -1.2 this entry is
        // 24.
        fj(0, 0) = -20.0f * x[0];
        fj(0, 1) = 10.0f;
        fj(1, 0) = -1.0f;
        fj(1, 1) = 0.0f;
    }
}
} // namespace

TEST(Minpack, RosenbrockWithBothJacobians) {
    std::vector<float> x{-1.2f, 1.0f}, f(2);
    std::vector<int> ipvt(2);
    Tessera::Matrix<float> j(2, 2);
    int info = 0;
    lmder1<float>(&rosenbrock, 2, 2, x, f, Tessera::col_major(j.data.data(), 2, 2), 1.0E-5f, info, ipvt);
    EXPECT_NEAR(x[0], 1.0f, 1e-5f);
    EXPECT_NEAR(x[1], 1.0f, 1e-5f);
    EXPECT_GE(info, 1);
    EXPECT_LE(info, 4);

    // A fresh start vector is needed because the first fit has overwritten x with its solution.
    std::vector<float> y{-1.2f, 1.0f};
    auto residuals = [](int, int, std::span<const float> x, std::span<float> f, int&) {
        f[0] = 10.0f * (x[1] - x[0] * x[0]);
        f[1] = 1.0f - x[0];
    };
    lmdif1<float>(residuals, 2, 2, y, f, 1.0E-5f, info, ipvt);
    EXPECT_NEAR(y[0], 1.0f, 1e-4f);
    EXPECT_GE(info, 1);
    EXPECT_LE(info, 4);
}

TEST(Minpack, ImproperInputAndStops) {
    std::vector<float> x{-1.2f, 1.0f}, f(2);
    std::vector<int> ipvt(2);
    Tessera::Matrix<float> j(2, 2);
    const auto fj = Tessera::col_major(j.data.data(), 2, 2);
    int info = 9, nfev = 9, njev = 9;
    // Each case spoils one input: no parameters, fewer residuals than parameters, no evaluations
    // allowed, a negative tolerance, a zero step factor. The counters start at 9, so the zeros
    // expected below must have been written by lmder.
    struct Case {
        int m, n, maxfev;
        float tol, factor;
    } cases[] = {{2, 0, 10, 1e-5f, 100.0f}, {1, 2, 10, 1e-5f, 100.0f}, {2, 2, 0, 1e-5f, 100.0f},
                 {2, 2, 10, -1.0f, 100.0f}, {2, 2, 10, 1e-5f, 0.0f}};
    for (const Case& c : cases) {
        lmder<float>(&rosenbrock, c.m, c.n, x, f, fj, c.tol, c.tol, 0.0f, c.maxfev, 1, c.factor, 0, info, nfev, njev,
                     ipvt);
        EXPECT_EQ(info, 0);
        EXPECT_EQ(nfev, 0);
        EXPECT_FLOAT_EQ(x[0], -1.2f);
    }
    // A model that stops at its second Jacobian: info is its iflag, the last accepted point stays.
    int calls = 0;
    auto stopping = [&](int m, int n, std::span<const float> xx, std::span<float> ff, Tessera::MatrixView<float> jj,
                        int& iflag) {
        // The short-circuit makes calls count Jacobian requests only. The first is answered
        // normally, so a step can be accepted before the second one stops the fit with a negative
        // iflag.
        if (iflag == 2 && ++calls == 2) {
            iflag = -3;
            return;
        }
        rosenbrock(m, n, xx, ff, jj, iflag);
    };
    lmder<float>(stopping, 2, 2, x, f, fj, 1e-5f, 1e-5f, 0.0f, 100, 1, 100.0f, 0, info, nfev, njev, ipvt);
    EXPECT_EQ(info, -3);
    EXPECT_EQ(njev, 2);
    // Having left -1.2 shows that the step taken before the stop was kept.
    EXPECT_NE(x[0], -1.2f);
}

TEST(Minpack, ProgressCallsEveryNprintIterations) {
    std::vector<float> x{-1.2f, 1.0f}, f(2);
    std::vector<int> ipvt(2);
    Tessera::Matrix<float> j(2, 2);
    int info = 0, nfev = 0, njev = 0, progress = 0;
    auto counting = [&](int m, int n, std::span<const float> xx, std::span<float> ff, Tessera::MatrixView<float> jj,
                        int& iflag) {
        // Progress calls arrive with iflag 0, and forwarding them to rosenbrock changes nothing.
        if (iflag == 0) ++progress;
        rosenbrock(m, n, xx, ff, jj, iflag);
    };
    // The 2 after the step factor is the print interval. Each iteration takes one Jacobian, so
    // njev = 5 means reports at iterations 1, 3 and 5 plus the final one: (5 + 1) / 2 + 1 = 4.
    lmder<float>(counting, 2, 2, x, f, Tessera::col_major(j.data.data(), 2, 2), 1e-5f, 1e-5f, 0.0f, 100, 1, 100.0f, 2,
                 info, nfev, njev, ipvt);
    // Iterations 1, 3, 5, ... and once at the end.
    EXPECT_EQ(progress, (njev + 1) / 2 + 1);
}
