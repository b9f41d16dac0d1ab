// Loading files into line arrays and the four keyword readers over them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "math/error_states.hpp"
#include "math/keyword_readers.hpp"

using namespace TSML_Text_Tools;

namespace {
const std::string keyword_file = std::string(TESSERA_TEST_DATA) + "/text_keyword_file.txt";

std::vector<std::string> load() {
    int n = 0;
    Count_File_Lines(keyword_file, n);
    std::vector<std::string> lines(static_cast<std::size_t>(n), std::string(40, ' '));
    Get_File_Lines(keyword_file, n, lines);
    return lines;
}
} // namespace

TEST(FileLines, CountAndGet) {
    int n = -1;
    Count_File_Lines(keyword_file, n);
    EXPECT_EQ(n, 10); // the blank record counts
    Count_File_Lines(keyword_file, n, "END");
    EXPECT_EQ(n, 6);
    Count_File_Lines(keyword_file, n, "  ");
    EXPECT_EQ(n, 0);

    Reset_Text_Error();
    Count_File_Lines("no/such/file.txt", n);
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(Err_Text_Tools.Err_Flag);

    std::vector<std::string> lines(12, std::string(20, '?'));
    Get_File_Lines("no/such/file.txt", 3, lines);
    EXPECT_TRUE(Err_Text_Tools.Err_Flag);
    EXPECT_EQ(Err_Text_Tools.message(), "The fileno/such/file.txt does not exist");
    EXPECT_EQ(lines[0], std::string(20, '?'));

    Get_File_Lines(keyword_file, 12, lines); // beyond the end of the file: blank lines
    EXPECT_FALSE(Err_Text_Tools.Err_Flag);
    EXPECT_EQ(lines[1], "! cell in Angstrom and degrees"); // longer than the element: not cut
    EXPECT_EQ(lines[4], "  title: spgr F D -3 M");         // kept as read, whole
    EXPECT_EQ(lines[5], std::string(20, ' '));
    EXPECT_EQ(lines[11], std::string(20, ' '));

    std::vector<std::string> three(3, std::string(20, ' '));
    Get_File_Lines(keyword_file, 10, three); // records that do not fit are not dropped silently
    EXPECT_EQ(Err_Text_Tools.message(),
              "The file" + keyword_file + " has more lines than the array holds (3)");
    EXPECT_EQ(three[2].substr(0, 4), "CELL");
    std::vector<std::string> all(10, std::string(20, ' '));
    Get_File_Lines(keyword_file, 12, all); // the file ends with the array: nothing is lost
    EXPECT_FALSE(Err_Text_Tools.Err_Flag);

    Get_File_Lines(TESSERA_TEST_DATA, 2, lines); // a directory cannot be read: not a blank file
    EXPECT_TRUE(Err_Text_Tools.Err_Flag);
    EXPECT_EQ(Err_Text_Tools.message(),
              "The file" + std::string(TESSERA_TEST_DATA) + " cannot be read at line 1");
}

TEST(KeywordReaders, FindKeyNumbers) {
    const std::vector<std::string> lines = load();
    std::array<float, 8> v;
    std::array<int, 8> iv;
    int n = 0, start = 1;
    std::string rest(30, ' ');
    Find_Key_Numbers(lines, start, 10, "cell", v, iv, n, {}, &rest);
    EXPECT_EQ(start, 3);
    ASSERT_EQ(n, 6);
    EXPECT_FLOAT_EQ(v[0], 5.4307f); // built digit by digit in single precision
    EXPECT_EQ(iv[3], 90);
    EXPECT_EQ(rest, "5.4307 5.4307 5.4307 90.0 90.0");

    start = 1;
    Find_Key_Numbers(lines, start, 10, "BOV", v, iv, n);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(n, 2);

    start = 1;
    Find_Key_Numbers(lines, start, 10, "spgr_x", v, iv, n); // "F d -3 m" is no number
    EXPECT_TRUE(Err_Text_Tools.Err_Flag);
    EXPECT_EQ(start, 1);

    start = 5; // a window that ends before it starts finds nothing
    v.fill(3.0f);
    Find_Key_Numbers(lines, start, 4, "bov", v, iv, n);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(v[0], 0.0f);

    start = 1; // the window end is limited to the lines there are
    Find_Key_Numbers(lines, start, 1000, "bov", v, iv, n, "#");
    EXPECT_EQ(start, 10);

    std::array<float, 1> one;
    std::array<int, 1> ione;
    start = 1;
    Find_Key_Numbers(lines, start, 10, "cell", one, ione, n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(Err_Text_Tools.message(), "Dimension of arrays exceeded in GETNUM");
}

TEST(KeywordReaders, FindKeyText) {
    const std::vector<std::string> lines = load();
    std::string rest(20, '?');
    int start = 1;
    // The keyword is a line's first word, whole: neither the word spgr_x that runs on (line 4) nor the
    // spgr inside the title of line 5 is the SPGR line, whose value either of them used to give.
    for (const char* key : {"spgr", "SPGR", "spg", "title:"}) {
        start = 1;
        Find_Key_Text(lines, start, 10, key, rest);
        EXPECT_EQ(start, std::string(key) == "title:" ? 5 : 1) << key;
        EXPECT_EQ(rest, std::string(key) == "title:" ? "spgr F D -3 M       " : std::string(20, ' ')) << key;
    }
    start = 1;
    Find_Key_Text(lines, start, 10, "SPGR_X", rest); // any case
    EXPECT_EQ(start, 4);
    EXPECT_EQ(rest, "F d -3 m            ");

    // "!" lines are always skipped, others only with their comment character.
    start = 1;
    Find_Key_Text(lines, start, 10, "Angstrom", rest);
    EXPECT_EQ(start, 1);
    Find_Key_Text(lines, start, 10, "atom", rest);
    EXPECT_EQ(start, 8);
    start = 9; // "# Atom O": its first word is "#", with or without the comment character
    Find_Key_Text(lines, start, 10, "atom", rest);
    EXPECT_EQ(start, 9);
    EXPECT_EQ(rest, std::string(20, ' '));
    start = 9;
    Find_Key_Text(lines, start, 10, "atom", rest, "#");
    EXPECT_EQ(start, 9);
    EXPECT_EQ(rest, std::string(20, ' '));

    std::array<float, 4> v;
    std::array<int, 4> iv;
    int n = 0;
    start = 1;
    Find_Key_Text_Numbers(lines, start, 10, "bov", rest, v, iv, n);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(iv[1], 2);
    start = 1;
    Find_Key_Text_Numbers(lines, start, 10, "spgr_x", rest, v, iv, n);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(rest.substr(0, 8), "F d -3 m");
}

TEST(KeywordReaders, FindKeyNumbersSigma) {
    const std::vector<std::string> lines = load();
    std::array<float, 6> v, s;
    int n = 0, start = 1; // the "si" of Silicon (line 1) and of "Atom Si" (line 8) are no SI line
    Find_Key_Numbers_Sigma(lines, start, 10, "si", v, s, n);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(n, 0);
    Find_Key_Numbers_Sigma(lines, start, 10, "atom", v, s, n); // "Si" is no number
    EXPECT_EQ(start, 1);
    EXPECT_EQ(n, 0);

    const std::vector<std::string> site = {"Atom Si", "  si  0.125(3) 0.125 0.125  0.5(12) ! site 8a"};
    Find_Key_Numbers_Sigma(site, start, 2, "SI", v, s, n);
    EXPECT_FALSE(Err_Text_Tools.Err_Flag);
    EXPECT_EQ(start, 2);
    ASSERT_EQ(n, 4); // the "!" comment is not read
    EXPECT_FLOAT_EQ(s[0], 0.003f);
    EXPECT_FLOAT_EQ(v[3], 0.5f);
    EXPECT_FLOAT_EQ(s[3], 1.2f);

    const std::vector<std::string> bare = {"scale", "scale 1.0(2"};
    start = 1;
    Find_Key_Numbers_Sigma(bare, start, 2, "scale", v, s, n);
    EXPECT_EQ(Err_Text_Tools.message(), "Blank line");
    EXPECT_EQ(start, 1);
    start = 2;
    Find_Key_Numbers_Sigma(bare, start, 2, "scale", v, s, n);
    EXPECT_EQ(Err_Text_Tools.message(), "Wrong format using Standard values");
    EXPECT_EQ(start, 2);
}
