// Peak width, merging, background stripping and noisy points on small patterns whose results follow by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "file_text.hpp"
#include "pattern/pattern_operations.hpp"

using namespace TSML_Diffraction_Patterns;

namespace {
Diffraction_Pattern make(std::vector<float> x, std::vector<float> y) {
    Diffraction_Pattern p;
    Alloc_Pattern_Arrays(p, static_cast<int>(x.size()));
    p.x = x;
    p.y = y;
    p.sigma = y;
    p.xmin = x.front();
    p.xmax = x.back();
    p.step = x.size() > 1 ? x[1] - x[0] : 0.0f;
    Set_Intensity_Limits(p);
    return p;
}
Diffraction_Pattern triangle(float step = 1.0f) {
    std::vector<float> x, y;
    for (int i = 0; i <= 10; ++i) x.push_back(i * step), y.push_back(static_cast<float>(5 - std::abs(5 - i)));
    return make(x, y);
}
} // namespace

TEST(PatternOperations, PeakWidthAtHalfHeight) {
    const auto p = triangle();
    EXPECT_FLOAT_EQ(Peak_Fwhm_In_Pattern(p, 5.0f, 5.0f, 0.0f, 5.0f), 5.0f);
    EXPECT_FALSE(Err_Pattern.Err_Flag);
    EXPECT_FLOAT_EQ(Peak_Fwhm_In_Pattern(p, 5.0f, 5.0f, 0.0f), 0.0f); // a window of one point each side
    // Step 0.01: the default window is 50 points on each side, enough for the whole peak.
    EXPECT_NEAR(Peak_Fwhm_In_Pattern(triangle(0.01f), 0.05f, 5.0f, 0.0f), 0.05f, 1e-6f);
    // A peak at the first point: no point before it to cross on the left.
    const auto edge = make({0, 1, 2, 3}, {9, 5, 2, 1});
    EXPECT_EQ(Peak_Fwhm_In_Pattern(edge, 0.0f, 9.0f, 0.0f, 3.0f), -1.0f);
    EXPECT_EQ(Err_Pattern.message(), " No half-height crossing found");
    // Equal intensities at a crossing give the point's abscissa rather than a division by zero.
    const auto flat = make({0, 1, 2, 3, 4, 5, 6}, {1, 1, 4, 8, 4, 1, 1});
    EXPECT_TRUE(std::isfinite(Peak_Fwhm_In_Pattern(flat, 3.0f, 8.0f, 1.0f)));
    EXPECT_EQ(Peak_Fwhm_In_Pattern(make({1}, {5}), 1.0f, 5.0f, 0.0f), -1.0f);
}

TEST(PatternOperations, RebinOnePatternAndMixedActivity) {
    const auto p = make({10, 10.5, 11, 11.5, 12}, {2, 4, 8, 4, 2});
    Diffraction_Pattern out;
    const std::vector<Diffraction_Pattern> one{p};
    const bool on[] = {true};
    Rebin_Pattern(one, 1, on, out, 100.0f);
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    ASSERT_EQ(out.npts, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(out.x[i], p.x[i]);
        EXPECT_NEAR(out.y[i], p.y[i] * 100.0f / 8.0f, 1e-4f);
        EXPECT_EQ(out.contributions[i], 1);
    }
    EXPECT_EQ(out.monitor, 100.0f);
    EXPECT_TRUE(out.sigma_is_variance);
    EXPECT_FALSE(out.constant_step);

    // Inactive patterns are left out of the merge instead of stopping it.
    auto q = make({10, 11, 12}, {50, 50, 50});
    const std::vector<Diffraction_Pattern> two{p, q};
    const bool mixed[] = {true, false};
    Rebin_Pattern(two, 2, mixed, out);
    ASSERT_EQ(out.npts, 5);
    EXPECT_NEAR(out.y[2], 8.0f, 1e-4f);
    const bool both[] = {true, true};
    Rebin_Pattern(two, 2, both, out, 8.0f);
    EXPECT_EQ(out.contributions[1], 2);
    EXPECT_NEAR(out.y[0], (2.0f + 8.0f) / 2.0f, 1e-4f);

    out.title = "old";
    Rebin_Pattern(two, 0, both, out);
    EXPECT_FALSE(Err_Pattern.Err_Flag);
    EXPECT_EQ(out.npts, 0);
    EXPECT_TRUE(out.title.blank());
    auto fine = p;
    fine.step = 1e-6f;
    const std::vector<Diffraction_Pattern> bad{fine};
    Rebin_Pattern(bad, 1, on, out);
    EXPECT_EQ(Err_Pattern.message(), "Step size in the new Pattern was close to zero!");
}

TEST(PatternOperations, BackgroundStripping) {
    std::vector<float> x, y;
    for (int i = 0; i < 40; ++i) x.push_back(i), y.push_back(10.0f + (i == 20 ? 500.0f : 0.0f) + (i % 2));
    auto p = make(x, y);
    Background_From_Points(p, 5, 3);
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    for (int i = 0; i < 40; ++i) {
        EXPECT_GT(p.bgr[i], 9.9f) << i;
        EXPECT_LE(p.bgr[i], 11.0f) << i;
    }
    struct Case {
        float lo, hi;
        int half;
        const char* message;
    };
    const Case cases[] = {
        {5.0f, 5.0f, 3, "Lower and Upper index for Xmin and Xmax are the same"},
        {5.2f, 5.8f, 3, "No background points was determined into the range"},
        {5.5f, 30.5f, 3, "Error in total numbers of points into the defined range"},
        {0.0f, 39.0f, 0, " Half-width of the smoothing window must be at least 1"},
    };
    for (const auto& c : cases) {
        Background_From_Points(p, 2, c.half, c.lo, c.hi);
        EXPECT_EQ(Err_Pattern.message(), Tessera::trim(c.message));
    }
    Diffraction_Pattern empty;
    Background_From_Points(empty, 1, 1);
    EXPECT_EQ(Err_Pattern.message(), "No Pattern points are defined");
}

TEST(PatternOperations, NoisyPoints) {
    auto p = make({1, 2, 3, 4, 5, 6, 7, 8, 9}, {100, 120, 90, 110, 900, 105, 95, 115, 100});
    p.title = "spiky";
    int count = -1;
    std::ostringstream report;
    Find_Noisy_Points(p, count, report);
    EXPECT_EQ(count, 1);
    EXPECT_FLOAT_EQ(p.y[4], 107.5f);
    // the replaced point's variance is (110 + 105) / 4 from its neighbours' (sigma holds the variances),
    // or in standard deviations sqrt((90^2 + 95^2) / 4) for a pattern of esd
    EXPECT_FLOAT_EQ(p.sigma[4], 53.75f);
    EXPECT_EQ(p.sigma[3], 110.0f);
    auto e = make({1, 2, 3, 4, 5, 6, 7, 8, 9}, {100, 120, 90, 110, 900, 105, 95, 115, 100});
    e.sigma_is_variance = false;
    e.sigma = {10, 11, 9, 90, 30, 95, 9.5f, 10.7f, 10};
    Find_Noisy_Points(e, count);
    EXPECT_EQ(count, 1);
    EXPECT_FLOAT_EQ(e.sigma[4], static_cast<float>(std::sqrt((90.0 * 90.0 + 95.0 * 95.0) / 4.0)));
    EXPECT_EQ(p.y[0], 100.0f);
    EXPECT_EQ(p.y[8], 100.0f);
    const auto lines = Test_Support::Text_Lines(report.str());
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[0], " => Analysis of Noisy points of Pattern spiky");
    EXPECT_EQ(lines[20], "   Counts-left:     90   110 Counts:    900 (   108) Counts-right:    105    95");
    EXPECT_EQ(lines[22], " => Only one noisy point was found for this Pattern!");

    // A spike beside a zero count is never flagged; the edges are never looked at.
    auto q = make({1, 2, 3, 4, 5, 6, 7}, {900, 100, 0, 900, 100, 110, 900});
    Find_Noisy_Points(q, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(q.y[3], 900.0f);
}
