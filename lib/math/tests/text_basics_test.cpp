// Case conversion, blank removal, set comparison, counting, substitution, cutting and the width writer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "math/error_states.hpp"
#include "math/text_basics.hpp"

using namespace TSML_Text_Tools;

TEST(TextBasics, CaseConversionTouchesOnlyAsciiLetters) {
    // The bytes e9 and c9 are an accented letter pair in Latin-1. They must pass unchanged in both
    // directions, as must the tab, the digit and the trailing blanks, so the result does not
    // depend on the locale.
    const std::string mixed = "aZ\t\xe9\xc9 1_z  ";
    EXPECT_EQ(Upper_Case(mixed), "AZ\t\xe9\xc9 1_Z  ");
    EXPECT_EQ(Lower_Case(mixed), "az\t\xe9\xc9 1_z  ");
    EXPECT_EQ(Upper_Case("    "), "    ");
    std::string v = "Fe1 o2";
    Make_Upper(v);
    EXPECT_EQ(v, "FE1 O2");
    Make_Lower(v);
    EXPECT_EQ(v, "fe1 o2");
}

TEST(TextBasics, RemoveBlanksPacksToTrimmedLength) {
    // The result is as long as the input without its trailing blanks: seven characters here, so
    // "abc" is followed by four blanks. A wholly blank input has length zero and gives an empty
    // text.
    EXPECT_EQ(Remove_Blanks(" a b  c "), "abc    ");
    EXPECT_EQ(Remove_Blanks("        "), "");
    // A tab is not a blank and stays.
    EXPECT_EQ(Remove_Blanks("a\t b"), "a\tb ");
}

TEST(TextBasics, EqualStringSetsIsOneSided) {
    const std::vector<std::string> aa = {"a ", "a "};
    const std::vector<std::string> ab = {"a ", "b "};
    // Each entry of the first list must occur in the second, but not the other way round. Both "a
    // " entries are found in ab, while "b " is missing from aa, so swapping the arguments changes
    // the answer.
    EXPECT_TRUE(Equal_String_Sets(aa, 2, ab, 2));
    EXPECT_FALSE(Equal_String_Sets(ab, 2, aa, 2));
    EXPECT_TRUE(Equal_String_Sets(aa, 0, ab, 0));
    // The counts are compared as passed, so 2 against 3 is unequal although ab holds just two
    // entries.
    EXPECT_FALSE(Equal_String_Sets(aa, 2, ab, 3));
    const std::vector<std::string> l20 = {std::string(20, ' ')}, l30 = {std::string(30, ' ')};
    // Texts of different widths differ even when both are blank.
    EXPECT_FALSE(Equal_String_Sets(l20, 1, l30, 1));
    // Counts beyond the arrays are limited to them.
    EXPECT_TRUE(Equal_String_Sets(ab, 5, ab, 5));
}

TEST(TextBasics, CountSubstringWithoutOverlap) {
    // The search goes on behind a match: after "aba" at the start just "ba" is left, so the
    // overlapping second one does not count.
    EXPECT_EQ(Count_Substring("ababa", "aba"), 1);
    // Trailing blanks of the pattern are ignored, so this counts "a" and finds four.
    EXPECT_EQ(Count_Substring("aaaa    ", "a "), 4);
    EXPECT_EQ(Count_Substring("abc", "x"), 0);
    EXPECT_EQ(Count_Substring("abc", "   "), 0); // would never end
}

TEST(TextBasics, SubstituteText) {
    std::string warning(69, 'x');
    // The x characters show that a successful call blanks the warning over its 69 characters.
    std::string t = "a+b ";
    Substitute_Text(t, "+", "-", warning);
    EXPECT_EQ(t, "a-b ");
    EXPECT_EQ(warning, std::string(69, ' '));

    // The text keeps its length of ten; what an insertion adds is taken from the trailing blanks.
    t = "xa        ";
    Substitute_Text(t, "a", "aa", warning); // new holds old: split and rebuild
    EXPECT_EQ(t, "xaa       ");
    t = "a.b.c     ";
    Substitute_Text(t, ".", "..", warning);
    EXPECT_EQ(t, "a..b..c   ");

    t = "aaab      ";
    // Traced through, "aaab" becomes "aab", then "ab", then "b", because each replacement
    // completes a new "ab" with the letter before it.
    Substitute_Text(t, "ab", "b", warning); // each pass starts again: replacements form new occurrences
    EXPECT_EQ(t, "b         ");

    t = "abc";
    Substitute_Text(t, "  ", "x", warning);
    EXPECT_EQ(t, "abc");

    // Pieces are never cut, however long, and no warning is raised.
    t = "+" + std::string(1500, 'x') + "+" + std::string(20, ' ');
    Substitute_Text(t, "+", "++", warning);
    // The text starts with two plus signs, the 1500 x fill positions 2 to 1501, and the second
    // pair follows directly behind them.
    EXPECT_EQ(t.substr(0, 3), "++x");
    EXPECT_EQ(t.substr(1501, 3), "x++");
    EXPECT_EQ(warning, std::string(69, ' '));
}

TEST(TextBasics, TextBeforeLast) {
    // When the separator is found, the result is padded to the trimmed length of the input, 16
    // here. When it is missing or blank, the trimmed input comes back without padding.
    EXPECT_EQ(Text_Before_Last("dir/sub/file.ext", "/"), "dir/sub         ");
    EXPECT_EQ(Text_Before_Last("file.ext    ", "/"), "file.ext");
    EXPECT_EQ(Text_Before_Last("a::b::c  ", "::"), "a::b   ");
    EXPECT_EQ(Text_Before_Last("abc ", "  "), "abc");
}

TEST(TextBasics, RealWidthText) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float v;
        int w;
        std::string head;
    };
    // The value 1.0e9 does not fit eight places in fixed form and switches to an exponent, and
    // infinity loses its sign. Width 2 gives three characters, and width 50 stops at the 40
    // characters of the result.
    const Case cases[] = {
        {123.4f, 8, " 123.400"},
        {-5.0f, 8, " -5.0000"},
        {1.0e9f, 8, "0.10E+10"},
        {nan, 8, "     NaN"},
        {-inf, 8, "     INF"},
        {0.0f, 6, " 0.000"},
        {0.0f, 8, " 0.00000"},
        {-0.0001f, 8, "-0.00010"},
        {1.5f, 2, " 2."},
        {1234567.0f, 12, " 1234567.000"}, // widths below 3 and of 11 and more
        {1.0e12f, 12, "0.100000E+13"},
        {42.0f, 50, " 42." + std::string(36, '0')},
    };
    for (const Case& c : cases) {
        const std::string r = Real_Width_Text(c.v, c.w);
        ASSERT_EQ(r.size(), 40u);
        EXPECT_EQ(r.substr(0, c.head.size()), c.head) << c.v << " w=" << c.w;
        // Behind the expected characters just blanks may follow, so excess digits beyond the
        // requested width would be caught here.
        EXPECT_EQ(r.find_first_not_of(' ', c.head.size()), std::string::npos) << c.v;
    }
}

TEST(TextBasics, ResetsClearTheirOwnState) {
    // Both error states are set so that the test can tell them apart: resetting the text state has
    // to leave Err_Maths raised, and it is then cleared separately at the end.
    Err_Text_Tools.set("x");
    TSML_Maths::Err_Maths.set("y");
    Reset_Text_Error();
    EXPECT_FALSE(Err_Text_Tools.Err_Flag);
    EXPECT_EQ(Err_Text_Tools.Err_Text.str(), std::string(150, ' '));
    EXPECT_TRUE(TSML_Maths::Err_Maths.Err_Flag);
    TSML_Maths::Reset_Math_Error();
}
