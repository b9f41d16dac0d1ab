// GETNUM, word cutting and splitting, and values with uncertainties, read and written.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "math/error_states.hpp"
#include "math/number_scanning.hpp"
#include "math/value_sigma.hpp"

using namespace TSML_Text_Tools;

TEST(Getnum, ReadsEveryWordAsRealAndInteger) {
    std::array<float, 5> v;
    std::array<int, 5> iv;
    int n = -1;
    v.fill(9.0f);
    GETNUM("   ", v, iv, n);
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(Err_Text_Tools.Err_Flag);
    EXPECT_EQ(v[4], 0.0f);

    GETNUM("-12.5 3 1e2", v, iv, n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(v[0], -12.5f);
    EXPECT_EQ(v[1], 3.0f);
    EXPECT_EQ(v[2], 100.0f);
    EXPECT_EQ(iv[0], -12);
    EXPECT_EQ(iv[1], 3);
    EXPECT_EQ(iv[2], 100); // the integer is the value's whole part
    EXPECT_EQ(iv[3], 0);

    struct Case {
        const char* text;
        float real;
        int integer;
    };
    const Case ok[] = {{"1.5E+3", 1500.0f, 1500}, {"1.5E-3", 0.0015f, 0},  {"2.5", 2.5f, 2},
                       {"0.1", 0.1f, 0},          {"99999999999", 1.0e11f, 2147483647},
                       {"+5", 5.0f, 5},           {"1.5D3", 1500.0f, 1500}, {"-2.5d-1", -0.25f, 0},
                       {"5.", 5.0f, 5},           {".5", 0.5f, 0},          {"0.18820", 0.18820f, 0}};
    for (const Case& c : ok) {
        GETNUM(c.text, v, iv, n);
        EXPECT_EQ(n, 1) << c.text;
        EXPECT_EQ(v[0], c.real) << c.text; // the nearest float
        EXPECT_EQ(iv[0], c.integer) << c.text;
        EXPECT_FALSE(Err_Text_Tools.Err_Flag) << c.text;
    }
}

TEST(Getnum, BadWordsStopTheScan) {
    std::array<float, 4> v;
    std::array<int, 4> iv;
    int n = 0;
    const std::string not_number = "The variable cannot be computed as a number in GETNUM";
    // A word cut after its exponent letter is no number, nor is a sign or a point alone.
    for (const char* text : {"1-2", "1,2", "1\t2", "1E5E3", "1E+-3", "1.2.3", "5.52.300", "1.2.3E2", "7.3e", "1.92E+",
                             "3.895E-", "-", ".", "E5", "nan", "0x10"}) {
        GETNUM(std::string("7 ") + text + " 8", v, iv, n);
        EXPECT_TRUE(Err_Text_Tools.Err_Flag) << text;
        EXPECT_EQ(Err_Text_Tools.message(), not_number) << text;
        EXPECT_EQ(n, 1) << text; // the 7 before it stays
        EXPECT_EQ(v[1], 0.0f);
        // the word it stopped at, for the reader's refusal
        const Non_Number_Word bad = First_Non_Number(std::string("7 ") + text + " 8");
        EXPECT_EQ(bad.place, 2) << text;
        EXPECT_EQ(bad.text, text);
    }
    EXPECT_EQ(First_Non_Number("  1 2.5 -3e2 1D-2 ").place, 0);
    EXPECT_EQ(First_Non_Number("").place, 0);
    EXPECT_EQ(First_Non_Number("1 2 0.9O").text, "0.9O");
    EXPECT_EQ(First_Non_Number("1 2 0.9O").place, 3);
}

// A value beyond single precision is no number of a user's file: the scan stops at it as at a typo, and
// First_Non_Number names it; one below the smallest float reads 0, as strtof gives it.
TEST(Getnum, ValuesBeyondSinglePrecisionStopTheScan) {
    std::array<float, 4> v;
    std::array<int, 4> iv;
    int n = 0;
    for (const char* text : {"1 1e39 2", "1 -1e40 2"}) {
        GETNUM(text, v, iv, n);
        EXPECT_TRUE(Err_Text_Tools.Err_Flag) << text;
        EXPECT_EQ(n, 1) << text;
        EXPECT_EQ(First_Non_Number(text).place, 2) << text;
    }
    GETNUM("1e-50 2", v, iv, n);
    EXPECT_FALSE(Err_Text_Tools.Err_Flag);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(v[0], 0.0f);
}

TEST(Getnum, StopsAtTheShorterArray) {
    std::array<float, 3> v;
    std::array<int, 2> iv;
    int n = 0;
    GETNUM("1 2 3 4", v, iv, n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(iv[1], 2);
    EXPECT_TRUE(Err_Text_Tools.Err_Flag);
    EXPECT_EQ(Err_Text_Tools.message(), "Dimension of arrays exceeded in GETNUM");
    EXPECT_EQ(v[2], 0.0f);
}

TEST(Words, CutFirstWord) {
    std::string t = "   ab cd";
    int rest = -1, len = -1;
    std::string word(5, '?');
    Cut_First_Word(t, &rest, &word, &len);
    EXPECT_EQ(t, "cd      ");
    EXPECT_EQ(word, "ab   ");
    EXPECT_EQ(len, 2);
    EXPECT_EQ(rest, 2);

    std::string small(1, ' ');
    Cut_First_Word(t, &rest, &small, &len); // the word output is cut, its length is not
    EXPECT_EQ(small, "c");
    EXPECT_EQ(len, 2);
    EXPECT_EQ(rest, 0);
    EXPECT_EQ(t, std::string(8, ' '));

    Cut_First_Word(t, &rest, &word, &len);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(word, "     ");
    std::string one = "x";
    Cut_First_Word(one);
    EXPECT_EQ(one, " ");
}

TEST(Words, SplitWordsWithQuotes) {
    std::vector<std::string> dire(4, std::string(6, ' '));
    int n = 0;
    Split_Words("ATOM \"Fe 1\" 0.5", dire, n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(dire[0], "ATOM  ");
    EXPECT_EQ(dire[1], "Fe 1  ");
    EXPECT_EQ(dire[2], "0.5   ");
    EXPECT_FALSE(Err_Text_Tools.Err_Flag);

    Split_Words("\"  x \"y z", dire, n); // leading blanks of a quoted item stay; a quote ends its item
    EXPECT_EQ(n, 3);
    EXPECT_EQ(dire[0], "  x   ");
    EXPECT_EQ(dire[1], "y     ");

    Split_Words("a \"b c", dire, n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(Err_Text_Tools.message(), "Non balanced quotes!");

    Split_Words("a \"\" b", dire, n);
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(Err_Text_Tools.Err_Flag);

    Split_Words("1 2 3 4 5 6", dire, n);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(dire[3], "4     ");
    EXPECT_EQ(Err_Text_Tools.message(), "Dimension of DIRE exceeded");
}

TEST(Words, CutItemTakesAQuotedNameWhole) {
    std::string_view rest = "  fou \"my struct.fou\"  plain", item;
    ASSERT_TRUE(Cut_Item(rest, item));
    EXPECT_EQ(item, "fou");
    ASSERT_TRUE(Cut_Item(rest, item));
    EXPECT_EQ(item, "my struct.fou");
    ASSERT_TRUE(Cut_Item(rest, item));
    EXPECT_EQ(item, "plain");
    ASSERT_TRUE(Cut_Item(rest, item));
    EXPECT_EQ(item, "");
    rest = "\"my struct.fou";
    EXPECT_FALSE(Cut_Item(rest, item));
    EXPECT_EQ(item, "");
}

TEST(Sigma, ScanNumbersSigma) {
    std::array<float, 4> v, s;
    int n = 0;
    Scan_Numbers_Sigma("1.234(5) 2.0 ! note 7", v, s, n);
    EXPECT_FALSE(Err_Text_Tools.Err_Flag);
    ASSERT_EQ(n, 2);
    EXPECT_FLOAT_EQ(v[0], 1.234f);
    EXPECT_FLOAT_EQ(s[0], 0.005f);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(s[1], 0.0f);

    Scan_Numbers_Sigma("12.5(13) 7(2) # c", v, s, n);
    ASSERT_EQ(n, 2);
    EXPECT_FLOAT_EQ(s[0], 1.3f);
    EXPECT_EQ(s[1], 2.0f);

    const std::pair<const char*, const char*> bad[] = {
        {"   ", "Blank line"},
        {"1.5)", "Wrong format using Standard values"},
        {"1.5(", "Wrong format using Standard values"},
        {"1)5(", "Wrong format using Standard values"},
        {"(5)", "Bad format"},
        {"1.5(x)", "Bad format"},
        {"abc", "Bad format"},
        {"1.5(2) 1e39", "Number beyond single precision"}, // never an infinity for the caller to test
        {"-3.4e39(5)", "Number beyond single precision"},
        {"1.5(2) nan", "Bad format"},
        {"1.5-2(3)", "Bad format"},
        {"1 2 3 4 5", "Dimension of arrays exceeded in Scan_Numbers_Sigma"},
    };
    for (const auto& [line, message] : bad) {
        Scan_Numbers_Sigma(line, v, s, n);
        EXPECT_TRUE(Err_Text_Tools.Err_Flag) << line;
        EXPECT_EQ(Err_Text_Tools.message(), message) << line;
    }
    EXPECT_EQ(n, 4);
    Scan_Numbers_Sigma("3.5 1.5(x)", v, s, n); // the failing word gives no value
    EXPECT_EQ(n, 1);
    EXPECT_EQ(v[1], 0.0f);
}

// The decimals of the v(s) rule: the su shown as 2..19 in units of the last digit.
TEST(Sigma, SigmaDecimals) {
    const std::pair<float, int> cases[] = {{0.0003f, 4}, {0.0012f, 4}, {0.0019f, 4}, {0.002f, 3}, {0.03f, 2},
                                           {1.9f, 1},    {2.0f, 0},    {25.0f, 0},   {0.0f, 0},    {-0.03f, 2},
                                           {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& [s, n] : cases) EXPECT_EQ(Sigma_Decimals(s), n) << s;
}

TEST(Sigma, ValueSigmaText) {
    struct Case {
        float v, s;
        std::string text;
    };
    const Case cases[] = {
        {1.2345f, 0.0012f, " 1.2345(12)"},
        {-0.5f, 0.03f, "-0.50(3)"},
        {123.4f, 25.0f, " 123(25)"},
        {5.0f, 0.0f, " 5.00000"},
        {1.2345f, -0.0012f, " 1.2345(12)"}, // a negative uncertainty counts by its size
        {2.0f, std::numeric_limits<float>::quiet_NaN(), " 2.00000"},
        {2.0f, std::numeric_limits<float>::infinity(), " 2.00000"},
        {2.0f, 3.0e20f, " 2.00000"},
        {1.0e6f, 3.0e9f, " 1000000(3000000000)"},
    };
    for (const Case& c : cases) {
        std::string t(20, 'x');
        Value_Sigma_Text(c.v, c.s, t);
        EXPECT_EQ(t, c.text + std::string(20 - c.text.size(), ' ')) << c.v << " " << c.s;
    }
    std::string t(8, ' ');
    // No room for both digits: fewer decimals, value and su rounded to them, never an empty su nor a
    // value cut short (it was " 1.234()").
    Value_Sigma_Text(1.2345f, 0.0012f, t);
    EXPECT_EQ(t, " 1.23(1)");
}
