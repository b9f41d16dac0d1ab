// Fraction texts in both styles, vector and matrix texts.
#include <gtest/gtest.h>

#include <array>
#include <vector>
#include <cmath>
#include <limits>
#include <string>

#include "math/fixed_text.hpp"
#include "math/checked.hpp"
#include "math/fortran_format.hpp"
#include "math/fraction_texts.hpp"
#include "math/text_basics.hpp"
#include "math/tolerance.hpp"

using namespace TSML_Text_Tools;

namespace {
// The buffer starts as question marks, so a position that Fraction_Text left unwritten would
// survive the trim and fail the comparison.
std::string wide(float x) {
    std::string t(10, '?');
    Fraction_Text(x, t);
    return Tessera::trim(t);
}
std::string narrow(float x) {
    std::string t(8, '?');
    Small_Fraction_Text(x, t);
    return Tessera::trim(t);
}
using Mat = std::array<std::array<float, 3>, 3>;
std::string matrix(const Mat& m, const char* sym = "abc") {
    std::string t(40, ' ');
    Matrix_Text(m, t, sym);
    return Tessera::trim(t);
}
} // namespace

TEST(FractionText, WideAndNarrowStyles) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Quotients are tried up to 24: 11.5 is 23/2, but 12.5 would be 25/2 and falls back to four
    // decimals. 1000 has four digits for a field of three, hence the stars after the plus; -1000
    // with its sign needs five places in a field of four.
    const std::pair<float, const char*> wide_cases[] = {
        {1.0f, "+1"},        {0.0f, "0"},           {-2.0f, "-2"},
        {0.25f, "+1/4"},     {-0.75f, "-3/4"},      {0.1f, "+1/10"},
        {0.123f, "+0.1230"}, {11.5f, "+23/2"},      {12.5f, "+12.5000"},
        {1000.0f, "+***"},   {-1000.0f, "****"},    {1.5f, "+3/2"},
        {0.5f, "+1/2"},      {-0.1234f, "-0.1234"}, {nan, "NaN"},
        {inf, "+Infinity"},  {-inf, "-Infinity"},   {1.0f / 24.0f, "+1/24"},
    };
    for (const auto& [x, text] : wide_cases) EXPECT_EQ(wide(x), text) << x;
    // Here numerator and denominator stop at 9, so 4.5 is still 9/2 while 5.5, 0.1 and 1/12 become
    // decimals. Positive decimals have three places, negative ones four.
    const std::pair<float, const char*> narrow_cases[] = {
        {0.1f, "+0.100"}, {1.0f / 12.0f, "+0.083"}, {-0.1f, "-0.1000"},
        {0.5f, "+1/2"},   {4.5f, "+9/2"},           {5.5f, "+5.500"},
        {-3.0f, "-3"},    {99.0f, "+99"},           {100.0f, "+**"},
        {nan, "NaN"},
    };
    for (const auto& [x, text] : narrow_cases) EXPECT_EQ(narrow(x), text) << x;

    // The quotient is formed in single precision, so 1/3 is found even without tolerance.
    TSML_Maths::Set_Tolerance(0.0f);
    EXPECT_EQ(wide(1.0f / 3.0f), "+1/3");
    // The tolerance stays set between calls, so it is put back for the tests that follow.
    TSML_Maths::Set_Default_Tolerance();

    // -3/4 needs four characters; the text keeps the length of the buffer and loses its end.
    std::string small(3, ' ');
    Fraction_Text(-0.75f, small);
    EXPECT_EQ(small, "-3/");
}

TEST(FractionText, VectorsAndTriplets) {
    std::string t(40, ' ');
    Vector_Fraction_Text({0.0f, 0.0f, 0.0f}, t);
    EXPECT_EQ(Tessera::trim(t), "(0,0,0)");
    Vector_Fraction_Text({1.0f, -1.0f, 0.5f}, t);
    EXPECT_EQ(Tessera::trim(t), "(1,-1,1/2)");
    Vector_Fraction_Text({0.5f, 0.0f, -0.25f}, t);
    EXPECT_EQ(Tessera::trim(t), "(1/2,0,-1/4)");
    Vector_Fraction_Text({0.123f, 1000.0f, -0.1234f}, t);
    EXPECT_EQ(Tessera::trim(t), "(0.1230,***,-0.1234)");
    Triplet_Fraction_Text({0.1f, 1.0f / 12.0f, -0.1f}, t);
    EXPECT_EQ(Tessera::trim(t), "(0.100,0.083,-0.1000)");
}

TEST(FractionText, MatrixTexts) {
    EXPECT_EQ(matrix({{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}), "a+b,-a+b,c");
    // A numerator of 1 is dropped and the denominator follows the letter: 0.5 in the first column
    // gives a/2, and 0.75 further down gives 3a/4.
    EXPECT_EQ(matrix({{{0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, 2}}}), "a/2-b/2,a/2+b/2,2c");
    EXPECT_EQ(matrix({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, "xyz"), "x,y,z");
    EXPECT_EQ(matrix({{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}}), ",b,c");
    EXPECT_EQ(matrix({{{0.75f, -2, 11.0f / 12.0f}, {-0.5f, 0.123f, -1}, {0, 0, 0}}}),
              "3a/4-2b+11c/12,-a/2+0.1230b-c,");
    // The connector follows the printed terms, not the signs of vanishing values.
    EXPECT_EQ(matrix({{{1, 0, -1}, {1, -1.0e-7f, 1}, {0, 1.0e-7f, -1}}}), "a-c,a+c,-c");
}

namespace {
// The plain search, as the texts were first made: the quick paths for short integers and multiples of
// 1/24 must give the same text for every value and tolerance.
std::string reference_text(float x, int max_k, int int_pos, int int_other, int dp_w, int dp_d, int do_w, int do_d) {
    // fmt_I and fmt_F fill a fixed width, so the blanks between the plus and the digits have to
    // go.
    auto packed = [](const std::string& s) { return Tessera::trim(Remove_Blanks(s)); };
    // Whole numbers come first, else 2 would be found below as 4/2.
    if (TSML_Maths::Is_Integral(x)) {
        const int n = Tessera::nint32(x);
        // The plus stands outside the field and a minus inside it, hence the two widths. Zero
        // takes the second and stays unsigned.
        return packed(x > 0.0f ? "+" + Tessera::fmt_I(n, int_pos) : Tessera::fmt_I(n, int_other));
    }
    if (!std::isnan(x)) {
        const float ax = std::fabs(x);
        // The smallest numerator wins, then the smallest denominator: 0.5 stops at 1/2 before 2/4
        // is reached. When the tolerance lets several quotients match, this order decides the
        // text.
        for (int k = 1; k <= max_k; ++k)
            for (int l = 2; l <= max_k; ++l)
                if (TSML_Maths::Is_Negligible(static_cast<float>(k) / static_cast<float>(l) - ax))
                    return std::string(x > 0.0f ? "+" : "-") + std::to_string(k) + "/" + std::to_string(l);
    }
    return packed(x > 0.0f ? "+" + Tessera::fmt_F(x, dp_w, dp_d) : Tessera::fmt_F(x, do_w, do_d));
}
} // namespace

TEST(FractionText, QuickPathsAgreeWithThePlainSearch) {
    // Among these are both zeros, the last values that fit each integer field and the first that
    // do not, and -3.0e9, which is outside the 32-bit range.
    std::vector<float> values{0.0f, -0.0f, 1.0e-7f, -1.0e-7f, 999.0f, 1000.0f, -999.0f, -1000.0f, 99.0f, 100.0f,
                              -99.0f, -100.0f, 2.0e9f, -3.0e9f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), 0.1f, 0.123f, 1.0f / 7.0f, 24.0f / 25.0f};
    for (int m = -30 * 24; m <= 30 * 24; ++m) {
        const float v = static_cast<float>(m) / 24.0f;
        // The shifts fall on either side of the tolerances below: 2.0e-5 is beyond 1.0e-5 but
        // within 9.0e-5, and 3.0e-3 is within 0.02 alone.
        for (float d : {0.0f, 4.0e-6f, -9.0e-6f, 2.0e-5f, -5.0e-4f, 3.0e-3f}) values.push_back(v + d);
    }
    for (int k = 1; k <= 26; ++k)
        for (int l = 2; l <= 26; ++l) values.push_back(static_cast<float>(k) / static_cast<float>(l));
    // At 0.02 neighbouring quotients overlap (1/23 and 1/24 differ by about 0.002), so a quick
    // path that picked another match would show.
    for (float tolerance : {1.0e-5f, 0.0f, 9.0e-5f, 1.0e-3f, 0.02f}) {
        TSML_Maths::Set_Tolerance(tolerance);
        for (float x : values) {
            SCOPED_TRACE(testing::Message() << "x=" << x << " tolerance=" << tolerance);
            std::string t(12, ' ');
            Fraction_Text(x, t);
            EXPECT_EQ(Tessera::trim(t), Tessera::trim(Tessera::fixed(reference_text(x, 24, 3, 4, 9, 4, 10, 4), 12)));
            std::string s(12, ' ');
            Small_Fraction_Text(x, s);
            EXPECT_EQ(Tessera::trim(s), Tessera::trim(Tessera::fixed(reference_text(x, 9, 2, 3, 7, 3, 8, 4), 12)));
        }
    }
    TSML_Maths::Set_Default_Tolerance();
}
