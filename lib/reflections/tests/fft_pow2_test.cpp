// Split-radix transform against numpy, its length checks, and the two profile convolutions.
#include "reflections/fft_pow2.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "fft_reference.hpp"

using namespace TSML_Fft;
using cf = std::complex<float>;

TEST(FftPow2, ForwardMatchesNumpyAndInverseRestores) {
    const auto cases = read_fft_reference("pow2");
    ASSERT_EQ(cases.size(), 3u);
    for (const auto& c : cases) {
        std::vector<cf> a = c.input;
        EXPECT_EQ(Fft_Pow2(a), 0);
        EXPECT_LT(max_relative_error(a, c.expected), 1e-5) << c.shape[0];
        EXPECT_EQ(Fft_Pow2_Copy(c.input), a);
        EXPECT_EQ(Fft_Pow2(a, "INV  "), 0);
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(a[i].real(), c.input[i].real(), 1e-5);
            EXPECT_NEAR(a[i].imag(), c.input[i].imag(), 1e-5);
        }
    }
}

TEST(FftPow2, SmallCasesAndOption) {
    std::vector<cf> two = {cf(3, 1), cf(1, -2)};
    Fft_Pow2(two);
    EXPECT_EQ(two[0], cf(4, -1));
    EXPECT_EQ(two[1], cf(2, 3));
    Fft_Pow2(two, "INV");
    EXPECT_EQ(two[0], cf(3, 1));
    EXPECT_EQ(two[1], cf(1, -2));
    // Impulse -> ones; ones -> impulse by the inverse; "inv" in lower case is the forward one.
    std::vector<cf> impulse(16, cf(0, 0));
    impulse[0] = cf(1, 0);
    for (const cf& v : Fft_Pow2_Copy(impulse)) EXPECT_EQ(v, cf(1, 0));
    const std::vector<cf> ones(16, cf(1, 0));
    const auto back = Fft_Pow2_Copy(ones, "INV");
    EXPECT_FLOAT_EQ(back[0].real(), 1.0f);
    for (int i = 1; i < 16; ++i) EXPECT_LT(std::abs(back[i]), 1e-6);
    EXPECT_FLOAT_EQ(Fft_Pow2_Copy(ones, "inv")[0].real(), 16.0f);
}

TEST(FftPow2, BadLengthsLeaveDataUnchanged) {
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{6}, std::size_t{1} << 21}) {
        std::vector<cf> a(n, cf(1, 2));
        Reset_Fft_Error();
        EXPECT_EQ(Fft_Pow2(a), 1) << n;
        EXPECT_TRUE(Err_Fft.Err_Flag);
        for (const cf& v : a) ASSERT_EQ(v, cf(1, 2));
        EXPECT_EQ(Fft_Pow2_Copy(a), a);
    }
    std::vector<cf> big(std::size_t{1} << 20, cf(0, 0));
    EXPECT_EQ(Fft_Pow2(big), 0);
    Reset_Fft_Error();
}

namespace {
// Unit-area Gaussian of standard deviation p[0].
float gauss(float x, std::span<const float> p) {
    return std::exp(-0.5f * x * x / (p[0] * p[0])) / (p[0] * 2.5066283f);
}
} // namespace

TEST(FftPow2, ConvolveProfilesOfTwoGaussians) {
    const float pf[1] = {0.3f}, pg[1] = {0.4f};
    const Sample_Interval iv{256, -4.0f, 4.0f};
    const auto r = Convolve_Profiles(gauss, pf, gauss, pg, iv);
    ASSERT_EQ(r.size(), 256u);
    const float h = 8.0f / 255.0f;
    double area = 0;
    for (float v : r) area += v;
    EXPECT_NEAR(area * h, 1.0, 1e-5);
    // Centred on the middle: the two middle points hold the largest values and, the
    // convolution being a Gaussian of sigma 0.5, match it there.
    const auto top = std::max_element(r.begin(), r.end()) - r.begin();
    EXPECT_TRUE(top == 127 || top == 128);
    EXPECT_NEAR(r[127], r[128], 1e-3 * r[128]);
    EXPECT_NEAR(r[128], gauss(0.5f * h, std::vector<float>{0.5f}), 2e-3);
}

TEST(FftPow2, ConvolutionsWithBadInput) {
    const float pf[1] = {0.3f};
    Reset_Fft_Error();
    EXPECT_EQ(Convolve_Profiles(gauss, pf, gauss, pf, {100, -1, 1}), std::vector<float>(100, 0.0f));
    EXPECT_TRUE(Err_Fft.Err_Flag);
    Reset_Fft_Error();
    EXPECT_TRUE(Convolve_Profiles(gauss, pf, gauss, pf, {-4, -1, 1}).empty());
    EXPECT_TRUE(Err_Fft.Err_Flag);
    Reset_Fft_Error();
    EXPECT_EQ(Convolve_Peaks(gauss, pf, gauss, pf, 0.0f, 64), std::vector<float>(64, 0.0f));
    EXPECT_TRUE(Err_Fft.Err_Flag);
    Reset_Fft_Error();
    EXPECT_EQ(Convolve_Peaks(gauss, {}, gauss, pf, 5.0f, 64).size(), 64u);
    EXPECT_TRUE(Err_Fft.Err_Flag);
    Reset_Fft_Error();
    // A zero profile has no area: returned unnormalised (zeros) instead of NaN.
    auto zero = [](float, std::span<const float>) { return 0.0f; };
    for (float v : Convolve_Profiles(zero, pf, gauss, pf, {64, -1, 1})) EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(Err_Fft.Err_Flag);
}

TEST(FftPow2, ConvolvePeaksGridAndResampling) {
    const float pf[1] = {0.2f}, pg[1] = {0.2f};
    const auto r64 = Convolve_Peaks(gauss, pf, gauss, pg, 10.0f, 64);
    ASSERT_EQ(r64.size(), 64u);
    double area = 0;
    for (float v : r64) area += v;
    EXPECT_NEAR(area * 4.0f / 63.0f, 1.0, 1e-4);
    // 100 points come from the 128-point grid; the last value is the last fine-grid value.
    const auto r100 = Convolve_Peaks(gauss, pf, gauss, pg, 10.0f, 100);
    const auto r128 = Convolve_Peaks(gauss, pf, gauss, pg, 10.0f, 128);
    ASSERT_EQ(r100.size(), 100u);
    EXPECT_EQ(r100.back(), r128.back());
    EXPECT_EQ(r100.front(), r128.front());
    // Interior points interpolate the fine grid.
    const float u = -2.0f + 50.0f * 4.0f / 99.0f, h = 4.0f / 127.0f;
    const int k = static_cast<int>(std::floor((u + 2.0f) / h));
    EXPECT_NEAR(r100[50], r128[k] + (u - (-2.0f + k * h)) * (r128[k + 1] - r128[k]) / h, 1e-4);
}
