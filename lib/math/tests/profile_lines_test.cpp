// The profile-file lines every .prf writer makes: the decimals from the largest value and the smallest
// sigma, values written as they are (a large one widens its field, never a power of ten taken off), the
// reflection line's layout and the tick offset's bound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "math/profile_lines.hpp"

TEST(ProfileLines, DecimalsFromTheLargestValueAndTheSmallestSigma) {
    const struct {
        float y_max, variance;
        int decimals;
    } cases[] = {{99.9f, 0.0f, 4},   {100.0f, 0.0f, 3}, {9999.0f, 0.0f, 2}, {1.0e5f, 0.0f, 0}, {1.3e7f, 0.0f, 0},
                 {1.3e7f, 100.0f, 1}, {128.0f, 1.0e-6f, 5}, {0.02f, 1.0e-12f, 8}, {1.0f, 1.0e-30f, 9}, {1.0e4f, 49.0f, 2}};
    for (const auto& c : cases) EXPECT_EQ(Tessera::Profile_Decimals(c.y_max, c.variance), c.decimals) << c.y_max << " " << c.variance;
    const std::vector<float> v{4.0f, 0.0f, -1.0f, NAN, 2.5f};
    EXPECT_EQ(Tessera::Smallest_Variance(v), 2.5f);
    EXPECT_EQ(Tessera::Smallest_Variance(std::vector<float>{0.0f}), 0.0f);
}

TEST(ProfileLines, PointAndReflectionLines) {
    std::string l;
    Tessera::Append_Profile_Point(l, 20.0f, {104.0f, 98.45f, -3204904.75f, -5.5f}, 2);
    EXPECT_EQ(l, "     20.0000\t  104.00\t   98.45\t-3204904.75\t   -5.50");
    l.clear();
    Tessera::Append_Profile_Point(l, 1.5f, {0.00113f, 0.0f, -0.25f, 0.00002f}, 6);
    EXPECT_EQ(l, "      1.5000\t0.001130\t0.000000\t-.250000\t0.000020");
    l.clear();
    Tessera::Append_Profile_Reflection(l, 26.5f, true, -12, {1, 0, -2}, 0, 1);
    EXPECT_EQ(l, "     26.5000\t        \t        \t        \t        \t     -12\t(  1  0 -2)\t  0  1");
    l.clear();
    Tessera::Append_Profile_Reflection(l, 26.5f, false, 0, {1, 1, 0}, 1, 1);
    EXPECT_EQ(l, "     26.5000\t       0\t(  1  1  0)\t  1  1");
    EXPECT_EQ(Tessera::Profile_Tick_Step(1600.0f), 100);
    EXPECT_EQ(Tessera::Profile_Tick_Step(1.0e12f), 1000000);
    EXPECT_EQ(Tessera::Profile_Tick_Step(NAN), 0);
}
