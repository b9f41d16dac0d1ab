// The one value(su) rule in its three layouts: the digits are those of the v(s) text in every layout.
#include <gtest/gtest.h>

#include <string>

#include "math/value_sigma.hpp"

namespace {

using TSML_Text_Tools::Su_Layout;

TEST(ValueSigma, LayoutsTakeTheDigitsOfTheRule) {
    struct Case {
        float v, s;
        Su_Layout layout;
        const char* text;
    };
    const Case cases[] = {
        // The v(s) text (CIF, TSL): the su in 2..19 units of the last decimal.
        {1.90233f, 0.02156f, {}, "1.90(2)"},
        {254.7923f, 0.0003f, {}, "254.7923(3)"},
        {12.5f, 3.0e-7f, {}, "12.5000000(3)"},
        {0.5f, 0.0f, {}, "0.50000"},
        // The text of a file another program propagates the su of (TSL): two digits of su, where the
        // 2..19 rule would give 0.45(2) and the reader 17 % too little.
        {0.4522f, 0.0242f, Su_Layout::carried(), "0.452(24)"},
        {1.90233f, 0.02156f, Su_Layout::carried(), "1.902(22)"},
        {254.7923f, 0.0003f, Su_Layout::carried(), "254.79230(30)"},
        {0.4522f, 0.0999f, Su_Layout::carried(), "0.45(10)"}, // 99.9 units are 10 of the decimal before
        {12.3f, 1.5f, Su_Layout::carried(), "12.3(15)"},
        {145.0f, 25.0f, Su_Layout::carried(), "145(25)"},
        // A value(su) field: the same digits, right-aligned; a fixed value keeps the column's decimals.
        {1.90233f, 0.02156f, Su_Layout::field(8, 3, 4), "    1.90(   2)"},
        {3.6113f, 0.0257f, Su_Layout::field(7, 4, 4), "   3.61(   3)"},
        {0.0125f, 1.2e-4f, Su_Layout::field(6, 3, 3), "0.0125(  1)"}, // a decimal less keeps the columns
        {0.25f, 0.0f, Su_Layout::field(8, 5, 4), " 0.25000(   0)"},
        {-0.0878f, 0.0012f, Su_Layout::field(8, 5, 4), " -0.0878(  12)"},
        {12.5f, 3.0e-7f, Su_Layout::field(8, 5, 4), "12.5000000(   3)"},
        // A field that cannot hold the value widens; the su is never shown as 0 nor the value as '*'.
        {12.3456f, 3.0e-7f, Su_Layout::field(8, 5, 4), "12.3456001(   3)"},
        {1234.5f, 0.9f, Su_Layout::field(8, 5, 4), "  1234.5(   9)"},
        {123456.5f, 0.0f, Su_Layout::field(8, 5, 4), " 123456.50000(   0)"},
        // Two columns Fw.d: the column's decimals while the su shows there, else those of the rule, each
        // field wider by the decimals added.
        {0.01234f, 0.00012f, Su_Layout::columns(10, 5, 10), "   0.01234   0.00012"},
        {0.01234f, 3.0e-6f, Su_Layout::columns(10, 5, 10), "   0.012340   0.000003"},
        {51.759f, 0.003f, Su_Layout::columns(7, 2, 6), "  51.759  0.003"},
        {0.1817f, 0.00144f, Su_Layout::columns(7, 2, 5), "   0.1817 0.0014"},
        {123456.78f, 0.01f, Su_Layout::columns(7, 2, 6), " 123456.78  0.01"},
    };
    for (const Case& c : cases) EXPECT_EQ(TSML_Text_Tools::Value_Sigma(c.v, c.s, c.layout), c.text) << c.v << " " << c.s;
}

} // namespace
