// Time-variable counting files: point counts from the limits, five pairs to a line, normalisation to
// the mean time and the refusals.
#include <gtest/gtest.h>

#include "pattern/variable_counting.hpp"
#include "reader_fixture.hpp"

using namespace TSML_Diffraction_Patterns;
using namespace Reader_Fixture;

namespace {

std::string tv_file(const std::string& limits, const std::vector<std::pair<double, double>>& pairs) {
    std::string s = "TV title\n_2 = anything 1 2 3\nxyz\n!!\n" + limits + "\n";
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        s += fmt("%6.1f%10.1f", pairs[i].first, pairs[i].second);
        if ((i + 1) % 5 == 0 || i + 1 == pairs.size()) s += "\n";
    }
    return s;
}

} // namespace

TEST(TimeVariable, NormalisedToTheMeanTime) {
    auto p = read_text(Read_Pattern_Time_Variable, tv_file("10 0.05 10.05", {{1.0, 100.0}, {3.0, 600.0}}));
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 2);
    EXPECT_EQ(p.title.trimmed(), "TV title");
    EXPECT_FLOAT_EQ(p.y[0], 200.0f);
    EXPECT_FLOAT_EQ(p.y[1], 400.0f);
    // N counts in t scaled to T = 2: variance N (T/t)^2, 400 and 266.7.
    EXPECT_FLOAT_EQ(p.sigma[0], 400.0f);
    EXPECT_FLOAT_EQ(p.sigma[1], 600.0f * 4.0f / 9.0f);

    p = read_text(Read_Pattern_Time_Variable, tv_file("10 0.05 20", std::vector<std::pair<double, double>>(201, {2.0, 50.0})));
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 201); // 40 full lines and one single pair
    EXPECT_FLOAT_EQ(p.y[200], 50.0f);
    EXPECT_FLOAT_EQ(p.x[200], 10.0f + 200 * 0.05f);

    p = read_text(Read_Pattern_Time_Variable, tv_file("10 0.05 19.97", std::vector<std::pair<double, double>>(200, {2.0, 50.0})));
    EXPECT_EQ(p.npts, 200);
}

TEST(TimeVariable, RefusedFiles) {
    const std::string instr = " Error in  Intensity file, check your instr parameter!";
    std::vector<std::pair<double, double>> pairs(3, {1.0, 10.0});
    pairs[2].first = 0.0;
    struct Case {
        std::string text, message;
    } cases[] = {
        {"title\nb\nc\n", instr},
        {tv_file("10 0.0 20", {}), instr},
        {tv_file("10 0.05 10.3", std::vector<std::pair<double, double>>(5, {1.0, 2.0})), instr}, // the second line missing
        {tv_file("10 0.05 10.1", pairs), " Zero time in *.DAT"},
        {tv_file("0 1e-5 1e3", {}), " Error in Intensity file, Number of points too large!"},
    };
    for (const auto& c : cases) {
        const auto p = read_text(Read_Pattern_Time_Variable, c.text);
        EXPECT_TRUE(failed()) << c.text;
        EXPECT_EQ(error_text(), c.message) << c.text;
        if (c.message == " Zero time in *.DAT") {
            EXPECT_FLOAT_EQ(p.x[1], 10.05f);
            EXPECT_FLOAT_EQ(p.y[1], 10.0f); // still the raw count
            EXPECT_EQ(Err_Pattern_Place.line, 6); // the line of the point
        }
    }
}
