// The tolerance tests that take their tolerance: they answer by it whatever Global_Tolerance holds.
#include <gtest/gtest.h>

#include <array>
#include <complex>

#include "math/tolerance.hpp"

namespace {

using namespace TSML_Maths;

// Runs the overloads that take a tolerance argument while the global tolerance is first far below
// and then far above the arguments. Where one value is asked about twice, the two arguments lie on
// either side of its deviation. Reading the global instead would therefore break the TRUE answers
// at 1.0E-5 and the FALSE ones at 0.5. No fixture restores the default here, so the test does it
// after the loop.
TEST(ExplicitTolerance, IgnoresTheThreadsTolerance) {
    const std::array<float, 3> a{1.0f, 2.0f, 3.0f}, b{1.001f, 2.0f, 3.0f}, c{2.0f, 4.0f, 6.002f};
    const std::array<int, 3> ia{1, 2, 3}, ib{2, 4, 6};
    const std::array<float, 4> m{1.0f, 0.0f, 0.0f, 1.0005f}, m1{1.0f, 0.0f, 0.0f, 1.0f};
    const auto mv = Tessera::row_major(m.data(), 2, 2), m1v = Tessera::row_major(m1.data(), 2, 2);
    for (float global : {1.0E-5f, 0.5f}) {
        Set_Tolerance(global);
        EXPECT_TRUE(Is_Negligible(0.004f, 0.005f));
        EXPECT_FALSE(Is_Negligible(0.004f, 0.001f));
        EXPECT_TRUE(Is_Negligible(std::complex<float>(0.003f, 0.004f), 0.0051f));
        EXPECT_FALSE(Is_Negligible(std::complex<float>(0.003f, 0.004f), 0.0049f));
        EXPECT_TRUE(Is_Integral(2.0004f, 0.001f));
        EXPECT_FALSE(Is_Integral(2.0004f, 0.0001f));
        EXPECT_TRUE(Is_Integral(std::span<const float>(b), 0.002f));
        EXPECT_FALSE(Is_Integral(std::span<const float>(b), 0.0005f));
        EXPECT_TRUE(Is_Integral(Tessera::MatrixView<const float>(mv), 0.001f));
        EXPECT_FALSE(Is_Integral(Tessera::MatrixView<const float>(mv), 0.0001f));
        EXPECT_TRUE(Equal_Vector(a, b, 3, 0.002f));
        EXPECT_FALSE(Equal_Vector(a, b, 3, 0.0005f));
        EXPECT_TRUE(Equal_Matrix(mv, m1v, 2, 0.001f));
        EXPECT_FALSE(Equal_Matrix(mv, m1v, 2, 0.0001f));
        // c is 2a but for 0.002 in its last element, which 0.003 lets pass and 0.0005 does not.
        EXPECT_TRUE(Is_Collinear(a, c, 3, 0.003f));
        EXPECT_FALSE(Is_Collinear(a, c, 3, 0.0005f));
        EXPECT_TRUE(Is_Collinear(ia, ib, 3, 1.0E-5f));
    }
    Set_Default_Tolerance();
}

} // namespace
