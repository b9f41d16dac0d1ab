// The older facility formats: old RK1 counter pairs, HRPT with and without its sigma block, NLS blocks,
// and the files that must be refused.
#include <gtest/gtest.h>

#include <cmath>

#include "pattern/facility_formats.hpp"
#include "reader_fixture.hpp"

using namespace TSML_Diffraction_Patterns;
using namespace Reader_Fixture;

namespace {

// count pairs (counters in I2, intensity in F6.0), ten to a line.
std::string rk1_pairs(const std::vector<std::pair<int, double>>& v) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) {
        s += fmt("%2d%6.0f", v[i].first, v[i].second);
        if ((i + 1) % 10 == 0 || i + 1 == v.size()) s += "\n";
    }
    return s;
}

} // namespace

TEST(OldRk1, CounterPairsGiveVariancesOfMeans) {
    std::vector<std::pair<int, double>> v(11, {1, 10.0});
    v[0] = {0, 50.0};
    v[1] = {2, 50.0};
    v[10] = {4, 80.0};
    const auto p = read_text(Read_Pattern_Old_RK1, "10.0 0.05\n10.5\n" + rk1_pairs(v));
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 11);
    EXPECT_EQ(p.title.trimmed(), " No title: data format -> old RK1");
    EXPECT_FLOAT_EQ(p.sigma[0], 50.0f);
    EXPECT_FLOAT_EQ(p.sigma[1], 25.0f);
    EXPECT_FLOAT_EQ(p.sigma[10], 20.0f);
    EXPECT_FLOAT_EQ(p.x[10], 10.0f + 10 * 0.05f);
    EXPECT_FLOAT_EQ(p.ymin, 10.0f);
    EXPECT_FLOAT_EQ(p.ymax, 80.0f);
}

TEST(FacilityFormats, RefusedFiles) {
    struct Case {
        void (*reader)(std::istream&, Diffraction_Pattern&);
        std::string text, message;
    } cases[] = {
        {Read_Pattern_Old_RK1, "10.0 0.05\n", "End of file reading range"},
        {Read_Pattern_Old_RK1, "10.0 0.05 10.5\n 1    10\n", "Count missing at point 2"}, // pairs end early
        {Read_Pattern_Old_RK1, "10.0 0.05 11.0\n" + rk1_pairs(std::vector<std::pair<int, double>>(10, {1, 5.0})),
         "End of file after 10 of 21 counter numbers and counts"},
        {Read_Pattern_Old_RK1, "10.0 0.0 10.5\n", "Zero or unreadable step of the range"},
        {Read_Pattern_Old_RK1, "10.0 -0.05 10.5\n", "Fewer than two points in the range"},
        {Read_Pattern_Old_RK1, "0 2e-6 1e3\n", " Error in Intensity file, Number of points too large!"},
        {Read_Pattern_Old_RK1, "10.0 0.05 10.1\n 1   NaN 1    10 1    10\n",
         "Value that is not a finite number among the counter numbers and counts"},
        {Read_Pattern_Old_RK1, "10.0 0.05 10.1\n 1   1O5 1    10 1    10\n", "Unreadable counter numbers and counts"},
        {Read_Pattern_Old_RK1, "10.0 0.05 10.1\n 1    10-1    10 1    10\n", "Negative counter count at point 2"},
        {Read_Pattern_Old_RK1, "10.0 0.05 11.0\n" + rk1_pairs(std::vector<std::pair<int, double>>(10, {1, 5.0})) + "\n" +
             rk1_pairs(std::vector<std::pair<int, double>>(11, {1, 5.0})), "Blank line among the counter numbers and counts"},
        {Read_Pattern_Hrpt, "", "End of file reading the title"},
        {Read_Pattern_Hrpt, "title\n", "End of file reading the second text line"},
        {Read_Pattern_Hrpt, "title\nsecond\n5.0 x 6.9\n", "Unreadable range"},
        {Read_Pattern_Hrpt, "title\nsecond\n5.0 0.1 6.8\n", "Fewer than 20 points in the range"},
        {Read_Pattern_Hrpt, "title\nsecond\n5.0 0.1 6.9\n" + std::string(8, ' ') + "  12a.0\n", "Value missing at point 1"},
        {Read_Pattern_Hrpt, "title\nsecond\n5.0 0.1 6.9\n   12a.0" + block(std::vector<double>(19, 7.0), 8, 1, 10),
         "Unreadable intensities"},
        // the intensities ending early: the end of the file, a blank line with lines after it
        {Read_Pattern_Hrpt, "title\nsecond\n5.0 0.1 6.9\n" + block(std::vector<double>(10, 7.0), 8, 1, 10),
         "End of file after 10 of 20 intensities"},
        {Read_Pattern_Hrpt, "title\nsecond\n5.0 0.1 6.9\n" + block(std::vector<double>(10, 7.0), 8, 1, 10) + "\n" +
             block(std::vector<double>(10, 7.0), 8, 1, 10), "Blank line among the intensities"},
        {Read_Pattern_Hrpt, "title\nsecond\n5.0 0.1 6.9\n" + block(std::vector<double>(20, 7.0), 8, 1, 10) +
             block(std::vector<double>(20, 2.0), 8, 1, 10) + "     1.0\n", "Data after the points that the heading announces"},
        {Read_Pattern_Nls, "title\n! comment\n", "Unreadable range line"}, // a first line not "!" is the range
        {Read_Pattern_Nls, "! title\n! comment\n", "End of file reading the range line"},
        {Read_Pattern_Nls, "! title\n1.0 0.1 1.95\n" + block(std::vector<double>(10, 1.0), 8, 1, 10),
         "End of file reading the standard deviations"},
        {Read_Pattern_Nls, "! title\n1.0 0.1 1.95\n", "End of file reading the intensities"},
        {Read_Pattern_Nls, "! title\n1.0 0.1 1.95\n\n", "Blank line among the intensities"},
        {Read_Pattern_Nls, "! title\n1.0 0.1 1.95\n" + block(std::vector<double>(10, 1.0), 8, 1, 10) + block(std::vector<double>(5, 1.0), 8, 1, 10),
         "Value missing at point 6"}, // a line of deviations cut short
        {Read_Pattern_Nls, "! title\n1.0 0.1 1.95\n     NaN" + block(std::vector<double>(9, 1.0), 8, 1, 10),
         "Value that is not a finite number among the intensities"},
        {Read_Pattern_Nls, "! title\n1.0 0.1 1.0\n", "Fewer than two points in the range"},
    };
    for (const auto& c : cases) {
        (void)read_text(c.reader, c.text);
        EXPECT_TRUE(failed()) << c.text;
        EXPECT_EQ(error_text(), c.message) << c.text;
    }
}

TEST(Hrpt, TwentyPointsWithAndWithoutSigmaBlock) {
    std::vector<double> y(20);
    for (int i = 0; i < 20; ++i) y[i] = 100.0 + i;
    y[3] = -16.0;
    const std::string head = "HRPT title line\nsecond line ignored\n5.0 0.1 6.9\n";
    auto p = read_text(Read_Pattern_Hrpt, head + block(y, 8, 1, 10));
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 20);
    EXPECT_EQ(p.title.trimmed(), "HRPT title line");
    EXPECT_FLOAT_EQ(p.sigma[0], 100.0f);
    EXPECT_FLOAT_EQ(p.sigma[3], 0.0f); // a negative count: no variance of its own: filled by Fill_Pattern_Variances
    EXPECT_FLOAT_EQ(p.x[19], 5.0f + 19 * 0.1f);

    std::vector<double> s(20, 3.0);
    p = read_text(Read_Pattern_Hrpt, head + block(y, 8, 1, 10) + block(s, 8, 2, 10));
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_FLOAT_EQ(p.sigma[0], 9.0f);
    EXPECT_FLOAT_EQ(p.sigma[19], 9.0f);

    // Deviations that end before the last point: refused, for a caller that takes no notes; read with
    // counting statistics for the rest by crvk, which notes it.
    const std::string part = head + block(y, 8, 1, 10) + block(std::vector<double>(10, 3.0), 8, 2, 10);
    (void)read_text(Read_Pattern_Hrpt, part);
    EXPECT_EQ(error_text(), "10 of the 20 points have no standard deviation");
    EXPECT_EQ(Err_Pattern_Place.line, 6); // the last line read
    Hrpt_Reading r;
    std::istringstream in(part);
    Read_Pattern_Hrpt_Reading(in, p, r);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(r.with_sigma, 10);
    EXPECT_FLOAT_EQ(p.sigma[9], 9.0f);
    EXPECT_FLOAT_EQ(p.sigma[10], 110.0f);

    // TSAMP in the title is the sample's temperature; blank lines may end the file.
    p = read_text(Read_Pattern_Hrpt, "HRPT TSAMP 4.5\nsecond\n5.0 0.1 6.9\n" + block(y, 8, 1, 10) + "\n  \n");
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_FLOAT_EQ(p.t_sample, 4.5f);
    EXPECT_FLOAT_EQ(p.sigma[0], 100.0f);
}

TEST(Nls, BlocksOfTenAndSigmaRules) {
    std::string text = "! NLS title\n! more comment\n   1.0 0.1 3.4\n";
    std::vector<double> y(25), s(25, 2.0);
    for (int i = 0; i < 25; ++i) y[i] = 10.0 * (i + 1);
    s[0] = 0.0;
    s[1] = 0.0;
    for (int b = 0; b < 25; b += 10) {
        const int n = std::min(10, 25 - b);
        text += block(std::vector<double>(y.begin() + b, y.begin() + b + n), 8, 1, 10);
        text += block(std::vector<double>(s.begin() + b, s.begin() + b + n), 8, 2, 10);
    }
    const auto p = read_text(Read_Pattern_Nls, text);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 25);
    EXPECT_EQ(p.title.trimmed(), "! NLS title");
    EXPECT_FLOAT_EQ(p.sigma[0], 0.0f); // a zero sigma stays 0, every point alike (filled after the read)
    EXPECT_FLOAT_EQ(p.sigma[1], 0.0f);
    EXPECT_FLOAT_EQ(p.sigma[2], 4.0f);
    EXPECT_FLOAT_EQ(p.y[24], 250.0f);
    EXPECT_FLOAT_EQ(p.x[24], 1.0f + 24 * 0.1f);
    EXPECT_FLOAT_EQ(p.ymax, 250.0f);

    // The deviations are read under F8.1: one written without its point has one implied decimal.
    const auto q = read_text(Read_Pattern_Nls, "! t\n1.0 0.1 1.1\n     100     200\n      13      14\n");
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_FLOAT_EQ(q.y[1], 200.0f);
    EXPECT_FLOAT_EQ(q.sigma[0], 1.3f * 1.3f);
}

// A deviation below zero would be squared into a variance that passes for a measured one: refused at its
// line. Counts below zero (background-subtracted data) are read as written, their deviations as given.
TEST(FacilityFormats, NegativeDeviationsRefusedNegativeCountsKept) {
    std::vector<double> y(20, 7.0), s(20, 2.0), s_neg = s;
    y[13] = -4.0;
    s_neg[13] = -2.0;
    const std::string hrpt = "title\nsecond\n5.0 0.1 6.9\n";
    const std::string nls = "! title\n1.0 0.1 2.9\n";
    auto nls_blocks = [](const std::vector<double>& a, const std::vector<double>& b) {
        return block({a.begin(), a.begin() + 10}, 8, 0, 10) + block({b.begin(), b.begin() + 10}, 8, 1, 10) +
               block({a.begin() + 10, a.end()}, 8, 0, 10) + block({b.begin() + 10, b.end()}, 8, 1, 10);
    };
    struct Case {
        void (*reader)(std::istream&, Diffraction_Pattern&);
        std::string text;
        int line; // 0: read
    } cases[] = {
        {Read_Pattern_Hrpt, hrpt + block(y, 8, 0, 10) + block(s, 8, 2, 10), 0},
        {Read_Pattern_Hrpt, hrpt + block(y, 8, 0, 10) + block(s_neg, 8, 2, 10), 7},
        {Read_Pattern_Nls, nls + nls_blocks(y, s), 0},
        {Read_Pattern_Nls, nls + nls_blocks(y, s_neg), 6},
    };
    for (const auto& c : cases) {
        const auto p = read_text(c.reader, c.text);
        if (c.line) {
            EXPECT_TRUE(failed()) << c.text;
            EXPECT_EQ(error_text(), "Negative sigma at point 14") << c.text;
            EXPECT_EQ(Err_Pattern_Place.line, c.line) << c.text;
            continue;
        }
        ASSERT_FALSE(failed()) << error_text();
        ASSERT_EQ(p.npts, 20);
        EXPECT_FLOAT_EQ(p.y[13], -4.0f);
        EXPECT_FLOAT_EQ(p.sigma[13], 4.0f);
        EXPECT_FLOAT_EQ(p.y[12], 7.0f);
    }
}

// Counts after the range's count are left unread, and the reading names their first line.
TEST(OldRk1, CountsAfterTheRangeAreNamed) {
    const std::vector<std::pair<int, double>> pairs(12, {1, 10.0}); // 10 on line 2, 2 on line 3
    const struct {
        double last;       // the range's last angle (11 points: 1 to 11 by 1)
        const char* after; // appended to the counts
        int line;          // the first line with counts not read, 0 none
    } cases[] = {
        {12.0, "", 0},            // the range is the file's
        {11.0, "", 3},            // the twelfth pair on the count's last line
        {12.0, "\n\n 1    10\n", 6}, // a later line
        {12.0, "end of data\n", 0},
    };
    for (const auto& c : cases) {
        std::istringstream in(fmt("1.0 1.0 %.1f\n", c.last) + rk1_pairs(pairs) + c.after);
        Diffraction_Pattern p;
        Old_Rk1_Reading r;
        Read_Pattern_Old_RK1_Reading(in, p, r);
        ASSERT_FALSE(failed()) << error_text();
        EXPECT_EQ(r.values_after_line, c.line) << c.last << " '" << c.after << "'";
    }
}
