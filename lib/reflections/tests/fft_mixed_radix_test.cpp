// Mixed-radix transforms against numpy, the scaling rules of the dimension list, and bad shapes.
#include "reflections/fft_mixed_radix.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "fft_reference.hpp"

using namespace TSML_Fft;
using cf = std::complex<float>;

TEST(FftMixedRadix, UnitaryTransformsMatchNumpy) {
    for (const char* kind : {"unitary", "unitary_inv"}) {
        const auto cases = read_fft_reference(kind);
        ASSERT_FALSE(cases.empty());
        for (const auto& c : cases) {
            const bool inv = std::string(kind) == "unitary_inv";
            const auto got = Fft_Complex(c.input, c.shape, std::span<const int>(c.dims), inv);
            EXPECT_LT(max_relative_error(got, c.expected), 1e-5)
                << kind << " shape[0] " << c.shape[0] << " rank " << c.shape.size();
            // In-place form gives the same values.
            std::vector<cf> a = c.input;
            EXPECT_EQ(Fft_Shaped(a, c.shape, std::span<const int>(c.dims), inv), 0);
            for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], got[i]);
        }
    }
}

TEST(FftMixedRadix, ForwardThenInverseRestoresInput) {
    for (int n : {48, 97, 2310}) {
        std::vector<cf> x(n);
        for (int i = 0; i < n; ++i) x[i] = cf(std::sin(0.3f * i), std::cos(1.1f * i * i));
        const auto back = Fft_Complex(Fft_Complex(x, false), true);
        const auto back2 = Fft_Complex(Fft_Complex(x, true), false);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(back[i].real(), x[i].real(), 2e-5) << n;
            EXPECT_NEAR(back[i].imag(), x[i].imag(), 2e-5) << n;
            EXPECT_NEAR(back2[i].real(), x[i].real(), 2e-5) << n;
        }
    }
}

TEST(FftMixedRadix, OnesGiveRootNAtFirstElement) {
    for (bool inv : {false, true}) {
        const std::vector<cf> ones(60, cf(1, 0));
        const auto y = Fft_Complex(ones, inv);
        EXPECT_NEAR(y[0].real(), std::sqrt(60.0f), 1e-5);
        for (int i = 1; i < 60; ++i) EXPECT_LT(std::abs(y[i]), 1e-5);
    }
}

TEST(FftMixedRadix, DimensionListRules) {
    std::vector<cf> x(3 * 4);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = cf(static_cast<float>(i) + 1, 0.5f);
    const int shape[2] = {3, 4};
    // Empty list: unchanged copy, scale 1; the argument is never changed.
    const auto same = Fft_Complex(x, shape, std::span<const int>());
    EXPECT_EQ(same, x);
    // A repeated dimension is transformed twice and scaled by 1/extent: the DFT applied twice
    // reverses the index, x(-j mod n).
    const int twice[2] = {1, 1};
    const auto rev = Fft_Complex(x, shape, std::span<const int>(twice));
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) {
            const cf e = x[(3 - r) % 3 + 3 * c];
            EXPECT_NEAR(rev[r + 3 * c].real(), e.real(), 1e-5);
            EXPECT_NEAR(rev[r + 3 * c].imag(), e.imag(), 1e-5);
        }
    // Entries beyond the number of dimensions are ignored.
    const int longer[3] = {2, 1, 7};
    const int both[2] = {2, 1};
    EXPECT_EQ(Fft_Complex(x, shape, std::span<const int>(longer)), Fft_Complex(x, shape, std::span<const int>(both)));
    // An extent of 1 is left unchanged and counts 1 in the scale.
    const int one_shape[2] = {1, 12};
    const int first[1] = {1};
    EXPECT_EQ(Fft_Complex(x, one_shape, std::span<const int>(first)), x);
}

TEST(FftMixedRadix, BadShapesAreReportedAndNothingIsTouched) {
    std::vector<cf> x(6, cf(1, 2));
    const auto original = x;
    struct Case {
        std::vector<int> shape, dims;
    };
    const Case cases[] = {{{2, 4}, {1}}, {{2, 3}, {3}}, {{2, 3}, {0}}, {{-1, 3}, {1}}, {{}, {}}};
    for (const Case& c : cases) {
        Reset_Fft_Error();
        EXPECT_EQ(Fft_Shaped(x, c.shape, std::span<const int>(c.dims)), Fft_Status_Bad_Shape);
        EXPECT_TRUE(Err_Fft.Err_Flag);
        EXPECT_FALSE(Err_Fft.message().empty());
        EXPECT_EQ(x, original);
    }
    Reset_Fft_Error();
    EXPECT_EQ(Fft_Radix(x, 6, 4, 4, false), Fft_Status_Bad_Shape);  // 4 does not divide 6
    EXPECT_EQ(Fft_Radix(x, 12, 12, 12, false), Fft_Status_Bad_Shape);  // longer than the array
    EXPECT_EQ(Fft_Radix(x, 6, 1, 1, false), 0);  // extent 1: nothing to do
    EXPECT_EQ(x, original);
    // An empty array transforms to an empty one.
    Reset_Fft_Error();
    EXPECT_TRUE(Fft_Complex(std::vector<cf>{}).empty());
    EXPECT_FALSE(Err_Fft.Err_Flag);
    const int eight[8] = {1, 1, 1, 1, 1, 1, 1, 6};
    Reset_Fft_Error();
    EXPECT_EQ(Fft_Complex(x, eight), x);
    EXPECT_TRUE(Err_Fft.Err_Flag);
    Reset_Fft_Error();
}
