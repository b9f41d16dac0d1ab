// The checked number field: what reads whole and finite, what is refused, and the message naming the place.
#include <gtest/gtest.h>

#include <string>

#include "math/error_states.hpp"
#include "math/fortran_read.hpp"
#include "math/number_fields.hpp"

using namespace TSML_Text_Tools;

TEST(NumberField, ReadsOnlyWholeFiniteNumbers) {
    struct Case {
        std::string text;
        bool ok;
        float value, sigma;
    };
    const Case cases[] = {
        {"0.11666667", true, 0.11666667f, 0.0f}, {"-2.5E-3", true, -0.0025f, 0.0f},
        {"5.523(12)", true, 5.523f, 0.012f},     {"3.4E38", true, 3.4e38f, 0.0f},
        {"7", true, 7.0f, 0.0f},                 {"abc", false, 0, 0},
        {"NaN", false, 0, 0},                    {"inf", false, 0, 0},
        {"1e39", false, 0, 0},                   {"-1e39", false, 0, 0},
        {"1.2.3", false, 0, 0},                  {"5.52.300", false, 0, 0},
        {"0.5abc", false, 0, 0},                 {std::string("0.5\0" "7", 5), false, 0, 0},
        {"", false, 0, 0},                       {"0.5 1", false, 0, 0},
        {"0.5!", false, 0, 0},                   {"0.5(1e39)", false, 0, 0},
        {"0.5(", false, 0, 0},                   {"?", false, 0, 0},
    };
    Reset_Text_Error(); // another test of this program may have left it set
    for (const Case& c : cases) {
        float v = -7.0f, s = -7.0f;
        EXPECT_EQ(Read_Value_Sigma_Field(c.text, v, s), c.ok) << '"' << c.text << '"';
        EXPECT_FALSE(Err_Text_Tools.Err_Flag) << c.text;
        if (c.ok) {
            EXPECT_FLOAT_EQ(v, c.value) << c.text;
            EXPECT_FLOAT_EQ(s, c.sigma) << c.text;
        } else {
            EXPECT_EQ(v, -7.0f) << c.text; // untouched
        }
    }
    float v = 0.0f;
    EXPECT_FALSE(Read_Number_Field("1.5(2)", v)); // a plain number field takes no uncertainty
    EXPECT_TRUE(Read_Number_Field("1.5", v));
    EXPECT_EQ(v, 1.5f);
}

// An index or a count: digits with an optional sign, within int, or refused with the value untouched.
TEST(NumberField, WholeNumbers) {
    const struct { const char* text; bool ok; int value; } cases[] = {
        {"0", true, 0},        {"-3", true, -3},     {"+12", true, 12},     {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},      {"2147483648", false, 0}, {"99999999999", false, 0},
        {"1.0", false, 0},     {"1e2", false, 0},    {"", false, 0},        {"-", false, 0},
        {"+-1", false, 0},     {"1O", false, 0},     {"NaN", false, 0},
    };
    for (const auto& c : cases) {
        int v = -7;
        EXPECT_EQ(Read_Integer_Field(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -7) << c.text;
    }
    int v = -7;
    EXPECT_FALSE(Read_Integer_Field(std::string_view("1\0", 2), v)); // a NUL inside the word
    EXPECT_EQ(v, -7);
}

TEST(NumberField, MessageNamesFileLineAndText) {
    EXPECT_EQ(Number_Field_Error("lsmo.tsl", 12, "abc", "the occupancy of La1"),
              "lsmo.tsl, line 12: \"abc\" is not a number (the occupancy of La1)");
    EXPECT_EQ(Number_Field_Error("a.cif", 0, std::string("1\0" "2\t", 4)), "a.cif: \"1\\02\\t\" is not a number");
    EXPECT_EQ(Number_Field_Error("", 3, "1.2.3"), "line 3: \"1.2.3\" is not a number");
    EXPECT_EQ(Number_Field_Error("", 3, "-1e39"), "line 3: \"-1e39\" is beyond single precision");
    EXPECT_EQ(Number_Field_Error("", 3, "NaN"), "line 3: \"NaN\" is not a number");
}

// A number typed wider than its field shifts the fields after it; the pieces may still read under the
// layout (blanks inside a field are ignored), so each field must hold one number and the line end where
// the layout does.
TEST(NumberField, FixedColumnsHoldOneNumberEach) {
    const Tessera::Read_Format_Plan col("(i6,3i4,2f10.2,4f8.2)");
    const std::string good = "     1   0   2   1   1147.89     34.93    0.00   10.00   20.00   30.00";
    struct Case {
        std::string line;
        bool whole;
        std::string why;
    };
    const Case cases[] = {
        {good, true, ""},
        {good.substr(0, 40), true, ""},                       // a short line: blank fields, judged elsewhere
        {good + "   ", true, ""},                             // trailing blanks
        {"    51  -2   0   1e39     35.89      3.76    0.00   10.00   20.00   30.00", true,
         "columns 19-28: \"e39     35\" is not a number"},     // "0" -> "1e39": the pieces read as 1 and e3935
        {"     1   0   2   1   1147.89     34.93    0.00   10.00   20.00   30.00.00", true,
         "text after column 70, where the layout ends: \".00\""},
        {"     1   0   2   1   1147.89     34.93    0.00   10.00   20.00   30.00.00", false, ""},
        {"     1   0   2   1   11 7.89     34.93    0.00   10.00   20.00   30.00", true,
         "columns 19-28: \"11 7.89\" is not a number"},
        {"     1   0   2   1   1.2.389     34.93    0.00   10.00   20.00   30.00", true,
         "columns 19-28: \"1.2.389\" is not a number"},
        {std::string("     1   0   2   1  1147\0" "89     34.93", 37), true,
         "columns 19-28: \"1147\\089\" is not a number"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fixed_Columns_Error(c.line, col, 10, c.whole), c.why) << c.line;
    // Positioning edits count towards the columns; text and A fields are not numbers.
    const Tessera::Read_Format_Plan skip("(a4,2x,i3,t15,f6.2)");
    EXPECT_EQ(Fixed_Columns_Error("ab c  12    x  1.50", skip, 3, true), "");
    EXPECT_EQ(Fixed_Columns_Error("ab c  12    x  1.50 7", skip, 3, true), "text after column 20, where the layout ends: \"7\"");
    EXPECT_EQ(Fixed_Columns_Error("ab c  1 2   x  1.50", skip, 3, true), "columns 7-9: \"1 2\" is not a number");
}
