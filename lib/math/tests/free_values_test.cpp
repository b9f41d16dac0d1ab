// The lines of free-format and X,Y,sigma files as every reader of them takes them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "math/free_values.hpp"
#include "math/xysigma_points.hpp"

namespace {

struct Line_Case {
    const char* line;
    int n;                    // values asked for
    int got;                  // count stored, -1 refused
    std::vector<float> values; // the finite values stored
};

} // namespace

TEST(FreeFormatValues, OneLineByTheRuleOfEveryReader) {
    const Line_Case cases[] = {
        {"1 2,3\t4\r", 10, 4, {1, 2, 3, 4}},
        {"1 2 3 / 4 5", 10, 3, {1, 2, 3}}, // a slash ends the line's values
        {"1 2 3/4 5", 10, 3, {1, 2, 3}},
        {"/ 1 2", 10, 0, {}},
        {"3*2.5 1", 10, 4, {2.5f, 2.5f, 2.5f, 1}},
        {"3*2.5 1", 2, 2, {2.5f, 2.5f}},   // no more than asked
        {"1.5D2 +2 .5 5.", 10, 4, {150, 2, 0.5f, 5}},
        {"0.18820", 1, 1, {0.18820f}},     // the nearest float
        {"1 2 1.5e 4", 10, -1, {}},        // cut after its exponent letter
        {"1 2 1.92E+", 10, -1, {}},
        {"1 3O 4", 10, -1, {}},
        {"1 1.2.3", 10, -1, {}},
        {"0*5", 10, -1, {}},
        {"*5", 10, -1, {}},
        {"", 10, 0, {}},
    };
    for (const auto& c : cases) {
        std::vector<float> out(static_cast<std::size_t>(c.n), -7.0f);
        const int got = TSML_Text_Tools::Free_Format_Values(c.line, out.data(), c.n);
        EXPECT_EQ(got, c.got) << c.line;
        if (got < 0) continue;
        EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + got), c.values) << c.line;
    }
    // Values no count can have are refused apart from words that are no number, with their place, for
    // the reader to name on its line; none is stored.
    for (const auto& [line, at] : std::vector<std::pair<const char*, int>>{
             {"nan 1 2", 0}, {"1 -Infinity 2", 1}, {"1 2 1e39", 2}, {"1 2*-inf", 1}, {"INF", 0}}) {
        float v[3] = {7, 7, 7};
        int place = -1;
        EXPECT_EQ(TSML_Text_Tools::Free_Format_Values(line, v, 3, &place), -2) << line;
        EXPECT_EQ(place, at) << line;
        for (int k = at; k < 3; ++k) EXPECT_EQ(v[k], 7.0f) << line;
    }
    float w[3];
    EXPECT_EQ(TSML_Text_Tools::Free_Format_Values("1 1.5-2 nan", w, 3), -1); // the first fault found
}

TEST(XYSigmaLines, FaultsEveryReaderRefuses) {
    EXPECT_EQ(TSML_Maths::XYSigma_Line_Fault("    50.0000"), "Point without its count");
    EXPECT_EQ(TSML_Maths::XYSigma_Line_Fault("50.0 12 ! the count"), "");
    EXPECT_EQ(TSML_Maths::XYSigma_Line_Fault("50.0 ! 12"), "Point without its count");
    const float before = 60.025f;
    EXPECT_EQ(TSML_Maths::Abscissa_Order_Fault(&before, 60.0f), "Abscissa not increasing (60.0000 after 60.0250)");
    EXPECT_EQ(TSML_Maths::Abscissa_Order_Fault(&before, 60.025f), "Abscissa not increasing (60.0250 after 60.0250)");
    EXPECT_EQ(TSML_Maths::Abscissa_Order_Fault(&before, 60.05f), "");
    EXPECT_EQ(TSML_Maths::Abscissa_Order_Fault(nullptr, 1.0f), "");
}
