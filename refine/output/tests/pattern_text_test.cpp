// The fast fixed-point field of the pattern writers gives the Fortran formatter's bytes: random values
// of every magnitude and sign, exact ties, values that round to zero, and overflowing fields.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "../src/pattern_text.hpp"
#include "math/fortran_format.hpp"

namespace {

TEST(FastField, SameBytesAsTheFormatter) {
    std::mt19937_64 g(12345);
    std::uniform_real_distribution<double> mant(-1.0, 1.0);
    std::uniform_int_distribution<int> expo(-6, 9), width(1, 16), dec(0, 6);
    int checked = 0;
    for (int k = 0; k < 400000; ++k) {
        const float v = float(mant(g) * std::pow(10.0, expo(g)));
        const int w = width(g), d = std::min(dec(g), std::max(0, w - 1));
        ASSERT_EQ(refine::pattern_text::fast_F(v, w, d), Tessera::fmt_F(v, w, d)) << v << " F" << w << "." << d;
        ++checked;
    }
    for (double v : {0.0, -0.0, 0.5, -0.5, 12.5, 13.5, 2.25, -2.25, 0.001, -0.001, -0.004, 0.125, 99999.5, 1e14, -1e14,
                     1e16, 1234567.0, 0.05, -0.05, 1.0e-30, double(INFINITY), -double(INFINITY), double(NAN)})
        for (int w : {1, 2, 3, 4, 5, 7, 8, 12, 14})
            for (int d : {0, 1, 2, 3, 4})
                EXPECT_EQ(refine::pattern_text::fast_F(v, w, d), Tessera::fmt_F(v, w, d)) << v << " F" << w << "." << d;
    EXPECT_EQ(checked, 400000);
}

} // namespace
