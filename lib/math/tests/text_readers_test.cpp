// Coefficient, combination, matrix and transformation readers, with their messages.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "math/error_states.hpp"
#include "math/fixed_text.hpp"
#include "math/fraction_texts.hpp"
#include "math/text_readers.hpp"

using namespace TSML_Text_Tools;

namespace {
using Vec = std::array<float, 3>;
using Mat = std::array<std::array<float, 3>, 3>;
Vec combination(const char* text, const char* sym = "abc") {
    // Each call starts from a cleared error state and a vector of 9s, so a message left by an
    // earlier text or a component that was not written shows up in the comparison.
    Reset_Text_Error();
    Vec v{9, 9, 9};
    Read_Combination(text, v, sym);
    return v;
}
} // namespace

TEST(TextReaders, CoefficientValue) {
    // A blank or a bare sign stands for one, since this is what is left of a term such as "-b"
    // once its symbol is taken out.
    const std::pair<const char*, float> cases[] = {
        {"  ", 1.0f}, {"+", 1.0f},     {"-", -1.0f},    {"3/4", 0.75f},
        {"2", 2.0f},  {"-1/2", -0.5f}, {"0.25", 0.25f}, {"1.5e1", 15.0f},
    };
    for (const auto& [text, value] : cases) {
        Reset_Text_Error();
        float x = 0;
        Coefficient_Value(text, x);
        EXPECT_EQ(x, value) << text;
        EXPECT_FALSE(Err_Text_Tools.Err_Flag) << text;
    }
    float x = 0;
    Coefficient_Value("1/0", x);
    // Division by zero is not refused: it follows floating point rules and yields infinity.
    EXPECT_TRUE(std::isinf(x));
    // The second entry is the piece the message must quote, which is the offending side of the
    // fraction and not the whole text. An empty numerator is refused, although a wholly blank text
    // counts as one.
    const std::pair<const char*, const char*> bad[] = {{"x/2", "x"}, {"1/y", "y"}, {"q", "q"}, {"/2", ""}};
    for (const auto& [text, piece] : bad) {
        Reset_Text_Error();
        x = 5;
        Coefficient_Value(text, x);
        EXPECT_EQ(x, 0.0f) << text;
        // For "/2" the quoted piece is empty, and trim drops the blank left behind the colon, as
        // message() does.
        EXPECT_EQ(Err_Text_Tools.message(),
                  Tessera::trim(std::string(" The provided symbol is illegal: ") + piece))
            << text;
    }
}

TEST(TextReaders, Combinations) {
    EXPECT_EQ(combination("2a-b"), (Vec{2, -1, 0}));
    EXPECT_EQ(combination("a/2+c"), (Vec{0.5f, 0, 1}));
    EXPECT_EQ(combination("b+a"), (Vec{1, 1, 0}));
    EXPECT_EQ(combination("2a-b+1/2"), (Vec{2, -1, 0}));
    EXPECT_EQ(combination("+a+b+c"), (Vec{1, 1, 1}));
    // Blanks inside a term are ignored, so "- 3 c" is -3 times c, and a divisor may stand behind
    // the symbol: 2b/3 gives 2/3.
    EXPECT_EQ(combination("-a/2 + 2b/3 - 3 c"), (Vec{-0.5f, 2.0f / 3.0f, -3}));
    EXPECT_EQ(combination("-x+1/2", "xyz"), (Vec{-1, 0, 0}));
    EXPECT_FALSE(Err_Text_Tools.Err_Flag);
    // Any number of terms: four signs are read, not silently dropped.
    EXPECT_EQ(combination("-a+b-c+1"), (Vec{-1, 1, -1}));
    EXPECT_FALSE(Err_Text_Tools.Err_Flag);
    EXPECT_EQ(combination("\"a-b\"+c"), (Vec{0, 0, 1})); // signs inside quotes do not cut

    // A symbol that occurs twice is an error and is not summed to zero; the message quotes the
    // whole text.
    combination("a-a");
    EXPECT_EQ(Err_Text_Tools.message(), " The provided symbol is illegal: a-a");
    // What is left of a term beside its symbol is read as the coefficient. In "ba" the symbol
    // taken is a, so the remaining b is reported as no number.
    const Vec v = combination("ba");
    EXPECT_EQ(Err_Text_Tools.message(), " The provided symbol is illegal: b");
    EXPECT_EQ(v[0], 0.0f);
    combination("ad");
    EXPECT_EQ(Err_Text_Tools.message(), " The provided symbol is illegal: d");
    // A term with no symbol of the three that is no number either is a foreign symbol: refused, not
    // dropped (a+d used to read as a).
    const std::pair<const char*, const char*> foreign[] = {
        {"a+d", " The provided symbol is illegal: d"},
        {"a-b-c-d", " The provided symbol is illegal: -d"},
        {"2x+1/2", " The provided symbol is illegal: 2x"},
    };
    for (const auto& [text, message] : foreign) {
        combination(text);
        EXPECT_EQ(Err_Text_Tools.message(), message) << text;
    }
    EXPECT_EQ(combination("-a+1/2-0.25+3"), (Vec{-1, 0, 0})); // constants stay what they were: nothing
    EXPECT_FALSE(Err_Text_Tools.Err_Flag);
}

TEST(TextReaders, MatrixTexts) {
    Mat m{};
    Read_Matrix_Text("a+b,-a+b,c", m, "abc");
    EXPECT_EQ(m, (Mat{{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}));
    // The last text goes to the third row. With two texts the first and third rows are filled and
    // the second becomes zero; with one, as in the next call, just the third is filled. Rows
    // without a text are overwritten, so nothing of the previous matrix remains.
    Read_Matrix_Text("a,b", m, "abc");
    EXPECT_EQ(m, (Mat{{{1, 0, 0}, {0, 0, 0}, {0, 1, 0}}}));
    Read_Matrix_Text("z", m, "xyz");
    EXPECT_EQ(m, (Mat{{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}}));

    // What the matrix texts write reads back.
    const Mat w = {{{0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, 2}}};
    // The text must already have its length, because Matrix_Text fills it in place and pads with
    // blanks. The halves used here are exact in binary, so the round trip can be compared for
    // equality.
    std::string t(40, ' ');
    Matrix_Text(w, t, "abc");
    Read_Matrix_Text(t, m, "abc");
    EXPECT_EQ(m, w);
    EXPECT_FALSE(Err_Text_Tools.Err_Flag);
}

TEST(TextReaders, TransformTexts) {
    Mat m{};
    Vec o{};
    Read_Transform_Text("a,b,c;0,0,0", m, o);
    EXPECT_EQ(m, (Mat{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
    EXPECT_EQ(o, (Vec{0, 0, 0}));
    EXPECT_FALSE(Err_Text_Tools.Err_Flag);
    // The enclosing parentheses are dropped, and fractions are accepted in the origin part.
    Read_Transform_Text("(a-b,a+b,c;0,0,1/4)", m, o);
    EXPECT_EQ(m, (Mat{{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}));
    EXPECT_EQ(o, (Vec{0, 0, 0.25f}));
    Read_Transform_Text("-b,a,c;1/2,0,0", m, o);
    EXPECT_EQ(m, (Mat{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}));
    EXPECT_EQ(o, (Vec{0.5f, 0, 0}));
    // The part holding symbols is taken as the matrix, whichever side of the separator it stands
    // on.
    Read_Transform_Text("0,0,1/2;A,B,C", m, o); // capitals are read as symbols, the parts may be swapped
    EXPECT_EQ(m, (Mat{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
    EXPECT_EQ(o, (Vec{0, 0, 0.5f}));
    // The fourth character of the last argument is the separator, the first three are the symbols;
    // by default these are a, b, c and the semicolon.
    Read_Transform_Text("y,x,-z|1/2,1/2,0", m, o, "xyz|");
    EXPECT_EQ(m, (Mat{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}));
    EXPECT_EQ(o, (Vec{0.5f, 0.5f, 0}));

    // The 7s show that the origin keeps its previous value when the separator is missing and when
    // the origin has two entries instead of three.
    o = {7, 7, 7};
    Read_Transform_Text("a,b,c", m, o);
    EXPECT_EQ(Err_Text_Tools.message(), " No appropriate separator (;) is present in the input string:a,b,c");
    Read_Transform_Text("a,b,c;0,0", m, o);
    EXPECT_EQ(Err_Text_Tools.message(), " Bad origin setting...: 0,0");
    EXPECT_EQ(o, (Vec{7, 7, 7}));
    // The message grows on its way out: the combination reader reports the symbol, the matrix
    // reader puts its own text in front, and the transformation reader wraps both and appends the
    // origin part.
    Read_Transform_Text("a-a,b,c;0,0,0", m, o);
    EXPECT_EQ(
        Err_Text_Tools.message(),
        " Bad origing setting...:  Bad matrix setting...:  The provided symbol is illegal: a-a :: 0,0,0");
    Read_Transform_Text("a,b,c;0,q,0", m, o);
    EXPECT_EQ(Err_Text_Tools.message(),
              " Bad origing setting...:  The provided symbol is illegal: q :: 0,q,0");
}

TEST(TextReaders, SettingMatricesAgreeWithCctbx) {
    // Expected rows: python3-cctbx, sgtbx.change_of_basis_op(text).c_inv().r(), transposed.
    const std::pair<const char*, Mat> cases[] = {
        {"a-b,a+b,c", {{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}},
        {"-b,a,c", {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}},
        {"a+b,-a+b,c", {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}},
        {"b+c,a+c,a+b", {{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}}},
        {"-a/2+b/2+c/2,a/2-b/2+c/2,a/2+b/2-c/2",
         {{{-0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}}}},
        {"2a+b,-a,c", {{{2, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}},
    };
    for (const auto& [text, expected] : cases) {
        Mat m{};
        Vec o{1, 1, 1};
        // The zero origin is added because a text without a separator is refused.
        Read_Transform_Text(std::string(text) + ";0,0,0", m, o);
        EXPECT_FALSE(Err_Text_Tools.Err_Flag) << text;
        EXPECT_EQ(m, expected) << text;
        // and the matrix text writes the same setting back
        std::string t(60, ' ');
        Matrix_Text(m, t, "abc");
        // The comparison is exact, so the case texts must be in the form Matrix_Text writes: no
        // blanks, a factor of one left out, and a divisor placed behind the symbol, as in a/2.
        EXPECT_EQ(Tessera::trim(t), text);
    }
}
