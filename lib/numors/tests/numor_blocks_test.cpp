// The block format: counting, the block table, the numeric, text and V readers and their failures.
#include <gtest/gtest.h>

#include "numors/numor_blocks.hpp"
#include "numors/numor_records.hpp"

using namespace TSML_Numors;

namespace {

// Type letter repeated over the full 80 columns, the line that opens a block.
std::string sep(char k) { return std::string(80, k); }
// Ten right-aligned fields of 8 columns give 80 characters, hence the 81 bytes with the
// terminator. a is the number of values; b is the number of text lines between the count line and
// the data, so counts(3, 2) followed by one text line is a block cut short.
std::string counts(int a, int b = 0) {
    char buf[81];
    std::snprintf(buf, sizeof buf, "%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d", a, b, 0, 0, 0, 0, 0, 0, 0, 0);
    return buf;
}
// Right-justifies each field in 16 columns, so five fields fill a line and an empty string becomes
// a blank field. A field may not exceed 16 characters: the unsigned subtraction would wrap and the
// string constructor would throw.
std::string reals(std::initializer_list<const char*> fields) {
    std::string l;
    for (const char* f : fields) {
        std::string s(f);
        l += std::string(16 - s.size(), ' ') + s;
    }
    return l;
}
Numor_Lines lines_of(std::initializer_list<std::string> l) {
    std::string t;
    for (const auto& x : l) t += x + "\n";
    return Numor_Lines_From_Text(t);
}

TEST(NumorBlocks, RealBlocksFillTheirBufferAcrossLines) {
    struct Case {
        int n;
        Numor_Lines lines;
        std::vector<float> expect;
    };
    const std::vector<Case> cases = {
        {12, lines_of({sep('F'), counts(12), reals({"1.", "2.", "3.", "4.", "5."}), reals({"6.", "7.", "8.", "9.", "10."}),
                       reals({"11.", "12.5"})}),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12.5f}},
        {10, lines_of({sep('F'), counts(10), reals({"1.", "2.", "3.", "4.", "5."}), reals({"6.", "7.", "8.", "9.", "10."})}),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // a real without a point has eight implied decimals; blank fields read 0; trailing blank lines are not data
        {3, lines_of({sep('F'), counts(3), reals({"250000000", "", "-1.5E2"}), "", ""}), {2.5f, 0.0f, -150.0f}},
        // no data line: the buffer is allocated and zero
        {4, lines_of({sep('F'), counts(4)}), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The order matters: the block table that Block_Line reads is filled from the lines by
        // these two calls. Its arguments are the block type, the block's number from 1, and 1 for
        // the first or 2 for the last line.
        Count_Numor_Blocks(c.lines);
        Read_Numor_Header(c.lines);
        Block_Reader_F(c.lines, Block_Line(Block_F, 1, 1), Block_Line(Block_F, 1, 2));
        ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
        // Fatal on a mismatch, because the loop below indexes the buffer up to c.n.
        ASSERT_EQ(N_Block_Reals, c.n);
        for (int i = 0; i < c.n; ++i) EXPECT_FLOAT_EQ(Block_Reals[static_cast<std::size_t>(i)], c.expect[static_cast<std::size_t>(i)]);
    }
}

TEST(NumorBlocks, BrokenBlocksAreFailuresNamingTheLine) {
    struct Case {
        Numor_Lines lines;
        std::string text;
    };
    const std::vector<Case> cases = {
        {lines_of({sep('I'), "   three       0"}), " The count line of this block is not numbers (line 2)"},
        {lines_of({sep('I'), counts(3), "       1       x       3"}), " A value of this block is not a number (line 3)"},
        {lines_of({sep('I'), counts(3), "       1       2       3", "       4"}),
         " The block holds 2 data lines for 3 values (line 3)"},
        {lines_of({sep('I'), counts(3, 2), "text"}), " Impossible to read a line for this block! (line 4)"},
        {lines_of({sep('I')}), " Impossible to read the count line of this block! (line 2)"},
    };
    for (const Case& c : cases) {
        Count_Numor_Blocks(c.lines);
        Read_Numor_Header(c.lines);
        Block_Reader_I(c.lines, Block_Line(Block_I, 1, 1), Block_Line(Block_I, 1, 2));
        EXPECT_TRUE(Err_Numors.Err_Flag);
        EXPECT_EQ(Err_Numors.message(), c.text);
    }
    Numor_Lines l = lines_of({sep('I'), counts(0)});
    Block_Reader_F(l, 1, 2);
    EXPECT_EQ(Err_Numors.message(), " A bad Block F-Type has been found (line 1)");
}

TEST(NumorBlocks, TableGivesFirstAndLastLineOfEveryBlock) {
    // Lines by block: R 1 to 2, F 3 to 5, F 6 to 8, A 9 to 10, V 11 to 13.
    Numor_Lines l = lines_of({sep('R'), counts(7), sep('F'), counts(1), reals({"1."}), sep('F'), counts(1),
                              reals({"2."}), sep('A'), counts(0), sep('V'), "free text", "more"});
    Count_Numor_Blocks(l);
    // One entry per block type: the 2 stands for the two F blocks, the ones for R, A and V, and
    // types that do not occur stay 0.
    EXPECT_EQ(Block_Counts, (std::array<int, 7>{1, 1, 0, 2, 0, 0, 1}));
    Read_Numor_Header(l);
    EXPECT_EQ(Block_Line(Block_F, 1, 1), 3);
    EXPECT_EQ(Block_Line(Block_F, 1, 2), 5);
    EXPECT_EQ(Block_Line(Block_F, 2, 1), 6);
    EXPECT_EQ(Block_Line(Block_F, 2, 2), 8);
    EXPECT_EQ(Block_Line(Block_V, 1, 2), 13);
    // There is no third F block. The table answers 0, which cannot be mistaken for a line because
    // lines count from 1.
    EXPECT_EQ(Block_Line(Block_F, 3, 1), 0);
    Block_Reader_V(l, Block_Line(Block_V, 1, 1), Block_Line(Block_V, 1, 2));
    // A V block has no count line, so both lines after its separator are text. Fatal on a
    // mismatch, since Block_Text[1] is read next.
    ASSERT_EQ(N_Block_Text, 2);
    EXPECT_EQ(Tessera::trim(Block_Text[1]), "more");
    int numor = 0, third = 0;
    Block_Reader_R(l, 1, 2, numor, third);
    EXPECT_EQ(numor, 7);
}

TEST(NumorBlocks, ATextTakesItsLinesWithLineFeeds) {
    std::string eighty(80, 'x');
    Numor_Lines l = lines_of({sep('A'), counts(80), eighty});
    Count_Numor_Blocks(l);
    Read_Numor_Header(l);
    int n = 0;
    std::string text;
    // The count of 80 is met by one full line, so the text comes back without a line feed.
    Block_Reader_A(l, 1, 3, n, text);
    EXPECT_EQ(n, 80);
    EXPECT_EQ(text, eighty);
    Numor_Lines two = lines_of({sep('A'), counts(90), "first", "second"});
    // With the last argument 0 both lines come back whole, each padded to 80 columns and closed by
    // a line feed: 162 characters, although the count line says 90.
    Block_Reader_A(two, 1, 4, n, text, 0);
    EXPECT_EQ(text, "first" + std::string(75, ' ') + "\n" + "second" + std::string(74, ' ') + "\n");
}

} // namespace

namespace {

// A count line asking for more values than the whole file can hold is refused before any allocation.
TEST(NumorBlocks, HugeCountsAreRefusedBeforeAllocation) {
    // Ten million fills the 8 columns of the first count field, while the text has two lines and
    // no data at all.
    Numor_Lines l = Numor_Lines_From_Text(std::string(80, 'J') + "\n" + "10000000       0\n");
    Count_Numor_Blocks(l);
    Read_Numor_Header(l);
    Block_Reader_J(l, 1, 2);
    EXPECT_EQ(Err_Numors.message(), " The count line of this block declares more values than the file holds (line 2)");
    // Empty, unlike the F block without data lines, whose four values are allocated and zero.
    EXPECT_TRUE(Block_Ints.empty());
}

} // namespace
