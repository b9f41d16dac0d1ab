// Prefix rules and number layouts of the engine's message lines, in the window's and the console's
// forms, and the digit-width edit formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refine/host/message_lines.hpp"

namespace {

using refine::Ints_Layout;
using refine::Message_Ints_Line;

// Expected texts are those of gfortran's G14.6 edit descriptor.
TEST(General_Real, FixedPointInsideTheRangeExponentOutside) {
    // The choice of form follows the rounded value, not the raw one. With six significant digits
    // 999999.4 rounds to 999999 and stays fixed, while 999999.6 rounds to 1000000 and turns to
    // exponent form. At the low end 0.1 is still fixed and 0.05 is not. Fixed texts end in four
    // blanks, the room an exponent would take, so both forms fill 14 columns.
    const std::vector<std::pair<float, std::string>> cases = {
        {1.5f, "   1.50000    "},       {12345.6f, "   12345.6    "},  {1234567.0f, "  0.123457E+07"},
        {0.05f, "  0.500000E-01"},      {250.0f, "   250.000    "},   {0.0f, "   0.00000    "},
        {-1.5f, "  -1.50000    "},      {0.1f, "  0.100000    "},   {999999.4f, "   999999.    "},
        {999999.6f, "  0.100000E+07"},  {-0.002f, " -0.200000E-02"},
    };
    for (const auto& [x, text] : cases) EXPECT_EQ(refine::General_Real_Text(x), text) << x;
}

// The mode picks what follows the text: 1 the integer, 2 the real, 3 both joined by "and". With
// modes 0 and 4 the text stands alone and the numbers passed are ignored, as the 7 in the last
// rows shows.
TEST(Message_Ints, WindowLayout) {
    struct Case {
        const char* text;
        int ival;
        float rval;
        int mode;
        const char* line;
    };
    // The prefix " =>" is joined to the text without a blank. A text with '=' in its first or
    // second column gets three blanks instead, so "=> done" becomes "   => done"; in "  =x" the
    // sign stands in the third column and the prefix stays. Trailing blanks of the text go before
    // the number is added, and the real loses the trailing blanks of its 14 columns.
    const std::vector<Case> cases = {
        {" ===================>>> CYCLE:", 5, 0.0f, 1, "    ===================>>> CYCLE:       5"},
        {"Points", 2, 1.5f, 3, " =>Points       2and    1.50000"},
        {"Scale", 0, 0.05f, 2, " =>Scale  0.500000E-01"},
        {"Scale   ", 0, 250.0f, 2, " =>Scale   250.000"},
        {"  =x", 7, 0.0f, 4, " =>  =x"},
        {"=> done", 7, 0.0f, 4, "   => done"},
        {"", 0, 0.0f, 0, " =>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Message_Ints_Line(c.text, c.ival, c.rval, c.mode, Ints_Layout::Window), c.line) << c.text;
}

// The console form differs from the window's in three ways: the prefix has a blank after the
// arrow, an arrowed text is indented by four blanks instead of three, and the real has four
// decimals. The integer keeps its eight columns. A blank text with the unlisted mode 9 leaves just
// the prefix, trailing blank included.
TEST(Message_Ints, ConsoleLayout) {
    EXPECT_EQ(Message_Ints_Line(" Number of points", 1200, 2.5f, 3, Ints_Layout::Console),
              " =>  Number of points    1200 and           2.5000");
    EXPECT_EQ(Message_Ints_Line("Cycle", 12, 0.0f, 1, Ints_Layout::Console), " => Cycle      12");
    EXPECT_EQ(Message_Ints_Line("==> Chi2", 0, 1.25f, 2, Ints_Layout::Console), "    ==> Chi2          1.2500");
    EXPECT_EQ(Message_Ints_Line("   ", 0, 0.0f, 9, Ints_Layout::Console), " => ");
}

TEST(Message_Ints, WrittenAsLaidOut) {
    refine::Capture_Messages cap;
    const auto m = cap.iface();
    // The three leading blanks must survive. Had the finished line gone through the pane's routing
    // as well, they would have been dropped.
    refine::Write_Message_Ints(m, "   word", 3, 0.0f, 1, Ints_Layout::Window);
    ASSERT_EQ(cap.lines.size(), 1u);
    EXPECT_EQ(cap.lines[0], " =>   word       3");
}

// The engine core's form (a text and its integers) writes the same line as the host's form, in the
// layout the interface carries: I8, not the I6 of a first cut, and no second routing.
TEST(Message_Ints, CoreFormInTheInterfacesLayout) {
    struct Case {
        const char* text;
        std::vector<int> values;
        const char* window;
        const char* console;
    };
    // Integers follow one another in eight columns apiece, so 50 and 7 come out as "      50
    // 7". An empty list gives the trimmed text alone, without a number field.
    const std::vector<Case> cases = {
        {"Generating reflections for pattern: ", {1}, " =>Generating reflections for pattern:       1",
         " => Generating reflections for pattern:       1"},
        {" => Reading reflections for pattern: ", {2}, "    => Reading reflections for pattern:       2",
         "     => Reading reflections for pattern:       2"},
        {" Too many reflections", {50, 7}, " => Too many reflections      50       7",
         " =>  Too many reflections      50       7"},
        {"word  ", {}, " =>word", " => word"},
    };
    for (const auto& c : cases) {
        refine::Capture_Messages cap;
        // The interface is not const here because its layout is switched between the two writes;
        // the first write relies on the captured interface starting in the window layout.
        auto m = cap.iface();
        refine::Write_Message_Ints(m, c.text, c.values);
        m.ints_layout = Ints_Layout::Console;
        refine::Write_Message_Ints(m, c.text, c.values);
        ASSERT_EQ(cap.lines.size(), 2u);
        EXPECT_EQ(cap.lines[0], c.window) << c.text;
        EXPECT_EQ(cap.lines[1], c.console) << c.text;
        // The host's form takes a single integer, so the two forms can be compared just for the
        // rows with one value.
        if (c.values.size() == 1) {
            EXPECT_EQ(cap.lines[1], Message_Ints_Line(c.text, c.values[0], 0.0f, 1, Ints_Layout::Console));
        }
    }
}

// The pane drops the leading blanks of an arrowed text; a file keeps them.
TEST(Message_Line, PaneAndFileRouting) {
    struct Case {
        const char* text;
        const char* pane;
        const char* file;
    };
    const std::vector<Case> cases = {
        {"   word", " => word", " =>    word"},
        {" => Reading control file *.PCR ...", " => Reading control file *.PCR ...",
         " => Reading control file *.PCR ..."},
        {"=x   ", "=x", "=x"},
        {"  =x", " => =x", " =>   =x"},
        {"", "", ""},
    };
    // Both writes go through the same interface and differ only in to_file, so the first captured
    // line is the pane's and the second the file's.
    for (const auto& c : cases) {
        refine::Capture_Messages cap;
        auto m = cap.iface();
        m.to_file = false;
        refine::Write_Message_Line(m, c.text);
        m.to_file = true;
        refine::Write_Message_Line(m, c.text);
        ASSERT_EQ(cap.lines.size(), 2u);
        EXPECT_EQ(cap.lines[0], c.pane) << c.text;
        // An empty text still writes a line on both routes, as the count of two requires, but its
        // file form is not compared.
        if (*c.text) {
            EXPECT_EQ(cap.lines[1], c.file) << c.text;
        }
    }
}

TEST(Int_Width_Format, DigitsOfTheNumber) {
    // The width is the count of decimal digits, so 99999999 and 10000000 both give 8. Zero and
    // negative numbers have no digit count of their own here and fall back to the widest format,
    // i9.
    const std::vector<std::tuple<int, std::string, int>> cases = {
        {0, "(a,i9)", 9},      {7, "(a,i1)", 1},        {100, "(a,i3)", 3},       {123456789, "(a,i9)", 9},
        {-5, "(a,i9)", 9},     {99999999, "(a,i8)", 8}, {10000000, "(a,i8)", 8},  {99, "(a,i2)", 2},
    };
    for (const auto& [n, format, width] : cases) {
        int w = 0;
        EXPECT_EQ(refine::Int_Width_Format(n, &w), format) << n;
        EXPECT_EQ(w, width) << n;
        EXPECT_EQ(refine::Int_Width_Format_Short(n), format) << n;
    }
}

} // namespace
