// The MINPACK port on problems with known answers.
#include <gtest/gtest.h>

#include "lsq/minpack.hpp"

using namespace TSML_Optimization_LSQ;

TEST(Minpack, RosenbrockConverges) {
    std::vector<float> x{-1.2f, 1.0f}, f(2);
    std::vector<int> ipvt(2);
    Tessera::Matrix<float> j(2, 2);
    int info = 0;
    auto fcn = [](int, int, std::span<const float> x, std::span<float> f, Tessera::MatrixView<float> fj, int& iflag) {
        if (iflag == 1) {
            f[0] = 10.0f * (x[1] - x[0] * x[0]);
            f[1] = 1.0f - x[0];
        } else if (iflag == 2) {
            fj(0, 0) = -20.0f * x[0];
            fj(0, 1) = 10.0f;
            fj(1, 0) = -1.0f;
            fj(1, 1) = 0.0f;
        }
    };
    lmder1<float>(fcn, 2, 2, x, f, Tessera::col_major(j.data.data(), 2, 2), 1.0E-5f, info, ipvt);
    EXPECT_NEAR(x[0], 1.0f, 1e-5f);
    EXPECT_NEAR(x[1], 1.0f, 1e-5f);
    EXPECT_GT(info, 0);
}
