// The PDF program's text module: compaction, splitting with escapes, words, brackets, numbers in and out
// of texts, case outside quotes and data lines.
#include "pdf/text_utilities.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "math/fixed_text.hpp"

namespace {

using Tessera::trim;

TEST(PdfText, CompactionAndStripping) {
    std::string t = "  a\t   b" + std::string(6, ' ');
    pdf::Compact_Text(t);
    // The text keeps its length of 14; characters removed inside it come back as blanks at the
    // end.
    EXPECT_EQ(t.size(), 14u);
    EXPECT_EQ(trim(t), "a b");
    std::string c = std::string(" x\ty\x01z\x80") + "  ";
    pdf::Strip_Spaces(c);
    // Byte 0x80 must survive although it is negative where char is signed, so a signed comparison
    // with blank would wrongly drop it.
    EXPECT_EQ(trim(c), "xyz\x80");
    std::string d = "a1-b_2C ";
    pdf::Keep_Letters(d);
    EXPECT_EQ(d, "abC     ");
    std::string e = "ab\x02 cd";
    pdf::Compact_Text(e);
    // The control character vanishes without leaving a blank; the one blank kept is the real one
    // after it.
    EXPECT_EQ(trim(e), "ab cd");
}

TEST(PdfText, SplittingAtDelimiters) {
    struct Case { const char* text; const char* delims; const char* before; char sep; const char* rest; };
    const Case cases[] = {
        {"a,b,c", ",", "a", ',', "b,c"},
        {"a , b", " ,", "a", ',', "b"},
        {"a\\,b,c", ",", "a\\,b", ',', "c"},
        {"abc", ",", "abc", ' ', ""},
        {"abc,", ",", "abc", ',', ""},
        {"a\\", ",", "a\\", ' ', ""},
    };
    // Blanks next to a comma merge with it, so "a , b" reports ',' and not ' '. An escaped
    // delimiter does not split and keeps its backslash, and a text without a delimiter goes whole
    // into before with sep set to blank.
    for (const auto& c : cases) {
        std::string text = Tessera::fixed(c.text, 20), before;
        char sep = '?';
        pdf::Split_At_Delimiter(text, c.delims, before, &sep);
        EXPECT_EQ(before, c.before) << c.text;
        EXPECT_EQ(sep, c.sep) << c.text;
        EXPECT_EQ(trim(text), c.rest) << c.text;
        EXPECT_EQ(text.size(), 20u);
    }
    std::string blank(5, ' '), before = "kept";
    pdf::Split_At_Delimiter(blank, ",", before);
    // A blank text leaves before untouched, so a caller must not take its old content for a new
    // word.
    EXPECT_EQ(before, "kept");
}

TEST(PdfText, WordsAndBackslashes) {
    std::string w[3] = {std::string(8, ' '), std::string(8, ' '), std::string(8, ' ')};
    int n = 0;
    pdf::Parse_Words("(OH)2", "()", w, n);
    // The opening bracket ends an empty first word, which is counted and stored: "", "OH", "2".
    EXPECT_EQ(n, 3);
    EXPECT_EQ(trim(w[0]), "");
    EXPECT_EQ(trim(w[1]), "OH");
    EXPECT_EQ(trim(w[2]), "2");
    pdf::Parse_Words("a\\,b", ",", w, n);
    EXPECT_EQ(n, 1);
    // Unlike Split_At_Delimiter, the stored word loses the backslash of its escaped comma.
    EXPECT_EQ(trim(w[0]), "a,b");
    // Words beyond the array are counted, not stored.
    std::string one[1] = {std::string(4, ' ')};
    pdf::Parse_Words("a,b,c,d", ",", one, n);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(trim(one[0]), "a");
    std::string b = "\\\\x\\";
    pdf::Remove_Backslashes(b);
    // A doubled backslash yields one, and a single one at the end is dropped.
    EXPECT_EQ(trim(b), "\\x");
}

TEST(PdfText, MatchingBrackets) {
    std::ostringstream out;
    int m = -1;
    pdf::Match_Delimiter("a(b(c)d)", 2, m, out);
    // Positions are 1-based, and the nested pair at 4 and 6 is skipped. From a closing bracket the
    // search runs backwards.
    EXPECT_EQ(m, 8);
    pdf::Match_Delimiter("a(b(c)d)", 8, m, out);
    EXPECT_EQ(m, 2);
    pdf::Match_Delimiter("a(b(c)d)", 4, m, out);
    EXPECT_EQ(m, 6);
    pdf::Match_Delimiter("<a[b]>", 3, m, out);
    EXPECT_EQ(m, 5);
    EXPECT_EQ(out.str(), "");
    m = 99;
    pdf::Match_Delimiter("a(b", 2, m, out);
    pdf::Match_Delimiter("ab", 1, m, out);
    pdf::Match_Delimiter(")", 1, m, out);
    // A failed search leaves m as it was and reports only through the stream.
    EXPECT_EQ(m, 99);
    EXPECT_EQ(out.str(), "( has no matching delimiter\na is not a valid delimiter\n) has no matching delimiter\n");
}

TEST(PdfText, ReadingNumbers) {
    struct Case { const char* text; int status; double value; };
    const Case reals[] = {{"1.5e", 3, -1}, {"1.5e2", 0, 150}, {"  2.25 ", 0, 2.25}, {"abc", -2, -1}, {"", -2, -1}};
    for (const auto& c : reals) {
        double v = -1;
        int st = 0;
        pdf::Text_Value(c.text, v, st);
        // In this table -2 stands for any nonzero status; other values must match exactly. The
        // starting -1 shows that a failed reading does not store anything.
        if (c.status == -2) EXPECT_NE(st, 0) << c.text;
        else EXPECT_EQ(st, c.status) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // Integers are read as reals and rounded with halves away from zero, so 2.5 gives 3. 3e9
    // exceeds the 32-bit maximum 2147483647, giving status 15 with v still 7.
    const Case ints[] = {{"2.5", 0, 3}, {"-2.5", 0, -3}, {"3e9", 15, 7}, {"nan", 15, 7}, {"1.5E", 3, 7}};
    for (const auto& c : ints) {
        std::int32_t v = 7;
        int st = -9;
        pdf::Text_Value(c.text, v, st);
        EXPECT_EQ(st, c.status) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    float f = 1;
    int st = 0;
    pdf::Text_Value("1e39", f, st);
    EXPECT_EQ(st, 15);
    EXPECT_EQ(f, 1.0f);
    std::int64_t l = 0;
    pdf::Text_Value("-2.5", l, st);
    EXPECT_EQ(l, -3);
    pdf::Text_Value("1e19", l, st);
    EXPECT_EQ(st, 15);
}

TEST(PdfText, WritingNumbers) {
    // One digit stays after the point, an exponent is kept behind the trimmed digits, and a text
    // without a point is left alone, since its zeros count.
    const char* zeros[][2] = {{"1.2500", "1.25"}, {"3.000", "3.0"}, {"1.500E+02", "1.5E+02"}, {"000", "000"}, {"12", "12"}};
    for (const auto& z : zeros) {
        std::string t = Tessera::fixed(z[0], 12);
        pdf::Trim_Zeros(t);
        EXPECT_EQ(trim(t), z[1]) << z[0];
    }
    std::ostringstream out;
    pdf::Write_Named_Value(out, "n", std::int32_t{100}, "i5");
    pdf::Write_Named_Value(out, "x  ", 2.5, "f10.4");
    // The padding of the i5 field and the zeros of 2.5000 are removed, as are the blanks after the
    // name.
    EXPECT_EQ(out.str(), " n = 100\n x = 2.5\n");
    std::string t(6, ' ');
    EXPECT_TRUE(pdf::Value_Text(3.25f, t, "f8.3"));
    // The f8.3 field is wider than t, but its leading blanks go first, so 3.250 fits; its last
    // zero stays here.
    EXPECT_EQ(t, "3.250 ");
    EXPECT_FALSE(pdf::Value_Text(1.0, t, "q9"));
    EXPECT_EQ(t, "******");
}

TEST(PdfText, ShiftsInsertionsDeletions) {
    std::string t = "abcdef";
    pdf::Shift_Text(t, 2);
    EXPECT_EQ(t, "  abcd");
    pdf::Shift_Text(t, -3);
    // The shift starts from "  abcd", so moving left by 3 loses both blanks and the a.
    EXPECT_EQ(t, "bcd   ");
    pdf::Shift_Text(t, 6);
    EXPECT_EQ(t, "      ");
    std::string i = "abcdef";
    pdf::Insert_Text(i, "XY  ", 3);
    // Position 3 is 1-based; the trailing blanks of the insertion do not count, and "ef" is pushed
    // off the end.
    EXPECT_EQ(i, "abXYcd");
    std::string d = "aXbXXc  ";
    pdf::Delete_Substring(d, "X");
    EXPECT_EQ(d, "abXXc   ");
    pdf::Delete_All_Substrings(d, "X");
    EXPECT_EQ(d, "abc     ");
    // Removing padding only lets new padding in, so a blank substring must end with the text
    // unchanged instead of matching forever.
    pdf::Delete_All_Substrings(d, "  ");
    EXPECT_EQ(d, "abc     ");
}

TEST(PdfText, CaseOutsideQuotesAndDataLines) {
    EXPECT_EQ(pdf::Upper_Case_Unquoted("ab'cd'  "), "AB'cd'");
    // A quote that is never closed protects everything up to the end of the text.
    EXPECT_EQ(pdf::Upper_Case_Unquoted("a\"b c"), "A\"b c");
    EXPECT_EQ(pdf::Lower_Case_Unquoted("AB\"CD\"EF"), "ab\"CD\"ef");
    std::istringstream in("\n   ! comment\n  x = 1 ! note\n\nlast\n");
    std::string line;
    int st = 1;
    pdf::Read_Data_Line(in, line, st);
    EXPECT_EQ(st, 0);
    // Empty and comment-only lines are skipped, and a note after '!' is cut off.
    EXPECT_EQ(trim(line), "x = 1");
    pdf::Read_Data_Line(in, line, st);
    EXPECT_EQ(line, "last");
    pdf::Read_Data_Line(in, line, st);
    EXPECT_NE(st, 0);
    // At the end of the stream the status is nonzero and line keeps the last data, so callers must
    // test the status.
    EXPECT_EQ(line, "last");
    EXPECT_TRUE(pdf::Is_Letter('z') && !pdf::Is_Letter('1') && pdf::Is_Digit('0') && !pdf::Is_Digit('a'));
}

} // namespace
