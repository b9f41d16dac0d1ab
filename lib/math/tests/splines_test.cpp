// Cubic splines against scipy.interpolate.CubicSpline, the straight-line and knot properties,
// the short-table answers, and the smoothing filter's end formulas.
#include "math/splines.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace TSML_Maths;

namespace {
// The knots are unevenly spaced, so a formula that assumed equal steps would not reproduce the
// reference values.
const std::vector<float> kx = {0, 1, 2.5f, 3, 4.5f, 6};
const std::vector<float> ky = {0.5f, 2.0f, 1.0f, -0.5f, 0.25f, 3.0f};
} // namespace

TEST(Splines, AgreeWithScipyCubicSpline) {
    // scipy.interpolate.CubicSpline(x, y, bc_type=((1, 1.5), (1, -2.0))) and bc_type='natural'.
    struct Case {
        // s0 and sn are the slopes asked for at the two ends, y2 the expected second derivatives
        // at the knots and v the expected values at xv. Slopes above 1.0e30 ask for a natural end,
        // which is why 2e30 and 3e30 go with a y2 that is zero at both ends.
        float s0, sn;
        std::vector<double> y2, v;
    };
    // The knots run from 0 to 6, so -0.5 and 6.5 test the continuation of the end cubics beyond
    // the table, while 1.0 falls exactly on a knot.
    const std::vector<float> xv = {-0.5f, 0.3f, 1.0f, 2.7f, 4.0f, 5.9f, 6.5f};
    const Case cases[] = {
        {1.5f, -2.0f,
         {0.8697764820213822, -1.73955296404276, -3.4480077745383824, 4.802721088435374, 2.342079689018464,
          -8.8377065111759},
         {-0.08691690962099058, 0.9773979591836733, 2.0, 0.3879300291545184, -0.8589245221898285, 3.1570536659108086,
          0.74001187776698}},
        {2e30f, 3e30f,
         {0.0, -1.5037147102526003, -3.6542842991579985, 5.745418524021794, -0.10302129767211543, 0.0},
         {-0.3439821693907875, 1.0184190193164933, 2.0, 0.3780326894502223, -0.6240713224368496, 2.8192307522976177,
          3.9052198558142095}},
    };
    for (const auto& c : cases) {
        std::vector<float> y2(6);
        Spline_Setup(kx, ky, 6, c.s0, c.sn, y2);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(y2[i], c.y2[i], 2e-5) << i;
        for (std::size_t j = 0; j < xv.size(); ++j) {
            float yv = -99;
            // yv starts at a value no case expects, so a call that returned the result without
            // also storing it would be noticed.
            const float r = Spline_Value(kx, ky, y2, 6, xv[j], yv);
            EXPECT_EQ(r, yv);
            EXPECT_NEAR(yv, c.v[j], 1e-5) << xv[j];
        }
    }
}

TEST(Splines, StraightLineIsReproduced) {
    const std::vector<float> x = {-1, 0.5f, 2, 2.25f, 7};
    std::vector<float> y;
    // With these abscissas the values of 3 - x/2 and the chord slopes of -0.5 are exact in binary.
    // The natural setup therefore has nothing to round, and y2c can be compared with zero exactly
    // below.
    for (float v : x) y.push_back(3.0f - 0.5f * v);
    std::vector<float> y2a(5), y2b(5), y2c(5), d(5);
    Spline_Setup_Chord_Slopes(x, y, 5, y2a);
    Spline_Setup(x, y, 5, -0.5f, -0.5f, y2b);
    Spline_Setup(x, y, 5, 1.5e30f, 1.5e30f, y2c);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(y2a[i], 0.0f, 1e-6f);
        EXPECT_NEAR(y2b[i], 0.0f, 1e-6f);
        EXPECT_EQ(y2c[i], 0.0f);
    }
    // The points -3 and 10 lie outside the table from -1 to 7; with zero second derivatives the
    // continuation must still be the same line.
    for (float v : {-3.0f, 0.0f, 2.1f, 6.9f, 10.0f}) EXPECT_NEAR(Spline_Value(x, y, y2a, 5, v), 3.0f - 0.5f * v, 1e-5f);
    Spline_Derivative(x, y, 5, y2a, d);
    for (float s : d) EXPECT_NEAR(s, -0.5f, 1e-5f);
}

TEST(Splines, KnotsSlopeThresholdAndChordSlopes) {
    std::vector<float> y2(6);
    Spline_Setup(kx, ky, 6, 0.3f, 0.7f, y2);
    // A spline passes through its table whatever end slopes are imposed, so no reference values
    // are needed here.
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(Spline_Value(kx, ky, y2, 6, kx[k]), ky[k], 1e-6f) << k;

    // Exactly 1.0e30 is a real slope, not a natural end.
    Spline_Setup(kx, ky, 6, 1.0e30f, 1.0e30f, y2);
    // A natural end would have put zero here, as the second case of the scipy comparison shows, so
    // a nonzero value means that the slope was used. The threshold must stay a strict comparison.
    EXPECT_NE(y2[0], 0.0f);

    // The chord-slope setup equals Spline_Setup given the two chord slopes.
    std::vector<float> a(6), b(6);
    Spline_Setup_Chord_Slopes(kx, ky, 6, a);
    // The first chord slope is (2 - 0.5) / 1 = 1.5 and the last is (3 - 0.25) / 1.5, about 1.83.
    Spline_Setup(kx, ky, 6, (ky[1] - ky[0]) / (kx[1] - kx[0]), (ky[5] - ky[4]) / (kx[5] - kx[4]), b);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], 1e-6f);
    // Without this check the comparison above would also pass if both setups fell back to natural
    // ends.
    EXPECT_NE(a[0], 0.0f);
}

TEST(Splines, ShortTablesStayInsideTheArrays) {
    // Outputs start at 9 so that a written zero can be told from an entry left alone. One knot
    // means a constant: second derivative 0, value 5 at every x and slope 0.
    std::vector<float> x = {2}, y = {5}, y2 = {9}, d = {9};
    Spline_Setup(x, y, 1, 0, 0, y2);
    EXPECT_EQ(y2[0], 0.0f);
    y2[0] = 9;
    Spline_Setup_Chord_Slopes(x, y, 1, y2);
    EXPECT_EQ(y2[0], 0.0f);
    float yv = -1;
    Spline_Value(x, y, y2, 1, 3.0f, yv);
    EXPECT_EQ(yv, 5.0f);
    Spline_Derivative(x, y, 1, y2, d);
    EXPECT_EQ(d[0], 0.0f);
    // With no knots the value is 0, although the arrays passed in still hold an entry.
    Spline_Value(x, y, y2, 0, 3.0f, yv);
    EXPECT_EQ(yv, 0.0f);
    y2[0] = 9;
    // A count of zero must leave the output as it is, unlike a count of one, which writes a zero.
    Spline_Setup(x, y, 0, 0, 0, y2);
    EXPECT_EQ(y2[0], 9.0f);
    // A count larger than the arrays is cut to them.
    std::vector<float> y2b(6);
    // The arrays hold six entries, so 50 has to act like 6 in both the setup and the evaluation.
    // At the knot x = 1 the table value 2 must come back.
    Spline_Setup(kx, ky, 50, 2e30f, 2e30f, y2b);
    EXPECT_NEAR(Spline_Value(kx, ky, y2b, 50, 1.0f), 2.0f, 1e-6f);
}

TEST(Splines, SmoothArray) {
    std::vector<float> c(9, 4.25f);
    // The weights add up to the divisor, in the interior 2 * (10 + 5 + 1) = 32, so a constant
    // array must survive any number of passes.
    Smooth_Array(c, 9, 3);
    for (float v : c) EXPECT_FLOAT_EQ(v, 4.25f);

    std::vector<float> y = {1, 4, 2, 8, 5, 7, 3, 9, 6};
    const auto orig = y;
    std::vector<float> ys(9, -1.0f);
    // Zero passes write nothing in either form: ys keeps its -1 entries and does not receive a
    // copy of y. This differs from the short array at the end, where ys is filled.
    Smooth_Array(y, 9, 0);
    Smooth_Array(y, 9, 0, ys);
    EXPECT_EQ(y, orig);
    EXPECT_EQ(ys, std::vector<float>(9, -1.0f));

    // Two passes into ys must equal two single passes in place, which requires the second pass to
    // start from the finished result of the first. The input y has to stay untouched.
    Smooth_Array(std::span<const float>(y), 9, 2, ys);
    EXPECT_EQ(y, orig);
    std::vector<float> twice = y;
    Smooth_Array(twice, 9, 1);
    Smooth_Array(twice, 9, 1);
    EXPECT_EQ(ys, twice);

    // n = 6: three left-end and three right-end formulas, no interior points.
    const std::vector<float> c6 = {1, 2, 4, 8, 16, 32};
    std::vector<float> s6(6);
    Smooth_Array(c6, 6, 1, s6);
    // A point's own value does not enter its smoothed value; neighbours at distance 1, 2 and 3
    // weigh 10, 5 and 1. At the ends the divisor is the sum of the weights that remain: 16 here,
    // then 26 and 31. This entry is (20 + 20 + 8) / 16 = 3.
    EXPECT_FLOAT_EQ(s6[0], (10 * 2 + 5 * 4 + 8) * 0.0625f);
    EXPECT_FLOAT_EQ(s6[1], (10 * (1 + 4) + 5 * 8 + 16) / 26.0f);
    EXPECT_FLOAT_EQ(s6[2], (10 * (2 + 8) + 5 * (1 + 16) + 32) / 31.0f);
    EXPECT_FLOAT_EQ(s6[3], (10 * (16 + 4) + 5 * (32 + 2) + 1) / 31.0f);
    EXPECT_FLOAT_EQ(s6[4], (10 * (32 + 8) + 5 * 4 + 2) / 26.0f);
    EXPECT_FLOAT_EQ(s6[5], (10 * 16 + 5 * 8 + 4) * 0.0625f);
    // n = 7: one interior point with divisor 32.
    const std::vector<float> c7 = {1, 2, 4, 8, 16, 32, 64};
    std::vector<float> s7(7);
    Smooth_Array(c7, 7, 1, s7);
    // The middle entry is (200 + 170 + 65) / 32 = 13.59375; its own value 8 takes no part.
    EXPECT_FLOAT_EQ(s7[3], (10 * (4 + 16) + 5 * (2 + 32) + 1 + 64) * 0.03125f);

    // Fewer than six values: left as they are (copied when ys is given).
    std::vector<float> small = {3, 1, 2}, out(3, 0.0f);
    Smooth_Array(small, 3, 2);
    EXPECT_EQ(small, (std::vector<float>{3, 1, 2}));
    Smooth_Array(std::span<const float>(small), 3, 2, out);
    EXPECT_EQ(out, small);
}
