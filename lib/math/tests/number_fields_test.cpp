// The checked number field: what reads whole and finite, what is refused, and the message naming the place.
#include <gtest/gtest.h>

#include <string>

#include "math/error_states.hpp"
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

TEST(NumberField, MessageNamesFileLineAndText) {
    EXPECT_EQ(Number_Field_Error("lsmo.tsl", 12, "abc", "the occupancy of La1"),
              "lsmo.tsl, line 12: \"abc\" is not a number (the occupancy of La1)");
    EXPECT_EQ(Number_Field_Error("a.cif", 0, std::string("1\0" "2\t", 4)), "a.cif: \"1\\02\\t\" is not a number");
    EXPECT_EQ(Number_Field_Error("", 3, "1.2.3"), "line 3: \"1.2.3\" is not a number");
    EXPECT_EQ(Number_Field_Error("", 3, "-1e39"), "line 3: \"-1e39\" is beyond single precision");
    EXPECT_EQ(Number_Field_Error("", 3, "NaN"), "line 3: \"NaN\" is not a number");
}
