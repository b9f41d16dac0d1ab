// Three-dimensional power-of-two transform against numpy, its normalisation and its checks.
#include "reflections/fft_3d.hpp"

#include <gtest/gtest.h>

#include "fft_reference.hpp"

using namespace TSML_Fft;
using cf = std::complex<float>;

// Runs the in-place 3D transform on reference grids, on inputs with a known answer and on
// arguments it must refuse. The reference test goes one way, compares with the expected grid, then
// transforms back and compares with the input. Errors show both as a return value of 1 and in the
// shared Err_Fft flag, which is therefore reset before each refused shape.
TEST(Fft3D, MatchesNumpyBothDirections) {
    for (const char* kind : {"grid_minus", "grid_plus"}) {
        const auto cases = read_fft_reference(kind);
        ASSERT_FALSE(cases.empty());
        for (const auto& c : cases) {
            std::vector<cf> a = c.input;
            const int dir = std::string(kind) == "grid_minus" ? -1 : 1;
            EXPECT_EQ(Fft_3D(a, c.shape[0], c.shape[1], c.shape[2], dir), 0);
            EXPECT_LT(max_relative_error(a, c.expected), 1e-5) << kind << " " << c.shape[0] << "x"
                                                              << c.shape[1] << "x" << c.shape[2];
            // The synthesis followed by the opposite direction restores the grid.
            EXPECT_EQ(Fft_3D(a, c.shape[0], c.shape[1], c.shape[2], -dir), 0);
            double worst = 0;
            for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, double(std::abs(a[i] - c.input[i])));
            EXPECT_LT(worst, 1e-5);
        }
    }
}

TEST(Fft3D, ImpulseAndOnes) {
    std::vector<cf> g(8 * 8 * 8, cf(0, 0));
    g[0] = cf(1, 0);
    ASSERT_EQ(Fft_3D(g, 8, 8, 8, -1), 0);
    for (const cf& v : g) {
        // Direction -1 carries the whole scale, 1/(8*8*8) = 1/512; an impulse at the origin has no
        // phase, so the imaginary parts are exactly zero.
        ASSERT_FLOAT_EQ(v.real(), 1.0f / 512);
        ASSERT_EQ(v.imag(), 0.0f);
    }
    std::vector<cf> ones(8 * 16 * 8, cf(1, 0));
    ASSERT_EQ(Fft_3D(ones, 8, 16, 8, 1), 0);
    // Direction +1 is unscaled: the first element is the plain sum 8*16*8 = 1024 and the others
    // cancel.
    EXPECT_FLOAT_EQ(ones[0].real(), 1024.0f);
    for (std::size_t i = 1; i < ones.size(); ++i) ASSERT_LT(std::abs(ones[i]), 1e-3);
    // Direction 2 acts as +1.
    std::vector<cf> twos(8 * 8 * 8, cf(1, 0));
    ASSERT_EQ(Fft_3D(twos, 8, 8, 8, 2), 0);
    EXPECT_FLOAT_EQ(twos[0].real(), 512.0f);
}

TEST(Fft3D, BadExtentsAndDirectionZeroLeaveGridUntouched) {
    std::vector<cf> g(16 * 16 * 16, cf(0.5f, -1));
    const auto original = g;
    // The grid holds 4096 elements. 12 is no power of two, 2^10 cubed asks for 2^30 elements, and
    // 32*16*16 = 8192 is twice the grid.
    const int bad[][3] = {{4, 8, 8}, {8, 12, 8}, {8, 8, 1 << 21}, {1 << 10, 1 << 10, 1 << 10}, {32, 16, 16}};
    for (const auto& e : bad) {
        Reset_Fft_Error();
        EXPECT_EQ(Fft_3D(g, e[0], e[1], e[2], -1), 1);
        EXPECT_TRUE(Err_Fft.Err_Flag);
        EXPECT_EQ(g, original);
    }
    Reset_Fft_Error();
    // Direction 0 is a valid request to do nothing, hence status 0 and no flag.
    EXPECT_EQ(Fft_3D(g, 16, 16, 16, 0), 0);
    EXPECT_FALSE(Err_Fft.Err_Flag);
    EXPECT_EQ(g, original);
}
