// Degree trigonometry: clamped inverses, the double/single widening rules and Atan2_Safe.
#include "math/trigonometry.hpp"

#include <gtest/gtest.h>

using namespace TSML_Maths;

// Pins the degree functions to exact results where it can, because the precision of each step
// shows in the last digits. The float forms are checked against values worked out in double and
// then rounded, except where the inverse tangent itself is taken in float. Atan2_Safe takes y
// before x, returns through its third argument, and answers in radians unless the last argument
// asks for degrees.
TEST(Trigonometry, ForwardFunctions) {
    EXPECT_EQ(Cos_Deg(60.0f), 0.5f);
    EXPECT_GT(Cos_Deg(90.0f), 0.0f); // cos of the double nearest pi/2, not 0
    EXPECT_EQ(Cos_Deg(90.0f), float(6.123233995736766e-17));
    EXPECT_EQ(Cos_Deg(90.0), std::cos(1.5707963267948966));
    EXPECT_GT(Tan_Deg(90.0), 1e15);
    EXPECT_EQ(Sin_Deg(30.0f), float(std::sin(30.0 * 0.017453292519943295)));
}

TEST(Trigonometry, InverseFunctionsClampOutsideTheDomain) {
    // Rounding can carry a cosine just past 1, where std::acos would give NaN.
    EXPECT_EQ(Acos_Deg(1.0000001f), 0.0f);
    EXPECT_EQ(Acos_Deg(-1.5f), 180.0f);
    EXPECT_EQ(Asin_Deg(2.0f), 90.0f);
    EXPECT_EQ(Asin_Deg(-2.0), -90.0);
    EXPECT_EQ(Acos_Deg(1.0), 0.0);
    EXPECT_EQ(Acos_Deg(0.5), 60.00000000000001);
    EXPECT_TRUE(std::isnan(Acos_Deg(std::nan(""))));
    EXPECT_EQ(Atan2_Deg(1.0, -1.0), 135.0);
    EXPECT_EQ(Atan2_Deg(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(Atan_Deg(1.0f), float(double(std::atan(1.0f)) * 57.29577951308232));
}

TEST(Trigonometry, Atan2SafeBothPrecisions) {
    double d = -1.0;
    float f = -1.0f;
    // Both arguments are negligible, so the angle is 0; the starting -1 shows that it was written.
    Atan2_Safe(5.0E-6, -5.0E-6, d);
    EXPECT_EQ(d, 0.0);
    Atan2_Safe(5.0E-6f, -5.0E-6f, f, true);
    EXPECT_EQ(f, 0.0f);
    Atan2_Safe(1.0, 0.0, d, true);
    EXPECT_EQ(d, 90.0);
    Atan2_Safe(1.0f, 0.0f, f, true);
    EXPECT_EQ(f, float(double(1.5707964f) * 57.29577951308232));
    // The negligible x counts as 0: the result is exactly -pi/2, not about 5E-6 above it.
    Atan2_Safe(-1.0, 5.0E-6, d);
    EXPECT_EQ(d, -1.5707963267948966);
    Atan2_Safe(-1.0f, 5.0E-6f, f);
    EXPECT_EQ(f, -1.5707964f);
    Atan2_Safe(0.0, -1.0, d);
    EXPECT_EQ(d, 3.141592653589793);
    Atan2_Safe(-0.0f, -1.0f, f); // -0 is not negative
    EXPECT_EQ(f, float(3.141592653589793));
    // A small negative y keeps its sign, giving -pi + 6.7E-7 rather than +pi.
    Atan2_Safe(-2.0E-6, -3.0, d);
    EXPECT_NEAR(d, -3.141592653589793, 1e-6);
    EXPECT_GT(d, -3.141592653589793);
    // |x| <= |y| branch: pi/2 - atan(|x|/|y|), then pi minus it for x < 0
    Atan2_Safe(2.0f, -1.0f, f);
    // In numbers: 1.5708 - 0.4636 = 1.1071, rounded to float, then 3.1416 - 1.1071 = 2.0344.
    EXPECT_EQ(f, float(3.141592653589793 - double(float(1.5707963267948966 - double(std::atan(0.5f))))));
    Atan2_Safe(3.0, 4.0, d, true);
    EXPECT_NEAR(d, 36.86989764584402, 1e-12);
}
