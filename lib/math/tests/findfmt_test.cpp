// FindFMT: formats built for data lines, the error codes with their message lines and carets, the
// line counting over comment and blank lines, and the formats applied by the formatted reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "math/error_states.hpp"
#include "math/findfmt.hpp"
#include "math/fortran_read.hpp"
#include "math/units.hpp"
#include "scratch_dir.hpp"

using namespace TSML_Text_Tools;

namespace {

std::string message(int i) {
    return FindFMT_Status.Mess_Lines[static_cast<std::size_t>(i)].trimmed();
}

// FindFMT on a given line (unit 0): the format built, trimmed.
std::string format_of(std::string line, const std::string& templ, std::size_t capacity = 512) {
    Init_FindFMT();
    line.resize(std::max<std::size_t>(line.size(), 80), ' ');
    std::string fmt(capacity, ' ');
    FindFMT(0, line, templ, fmt);
    return Tessera::trim(fmt);
}

std::string temp_file(const std::string& name, const std::string& content) {
    const std::string path =
        Test_Support::Scratch_File("findfmt_" + name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

} // namespace

TEST(FindFMT, MessageTable) {
    ASSERT_EQ(FindFMT_Error_Texts.size(), 15u);
    for (std::string_view t : FindFMT_Error_Texts) {
        EXPECT_LE(t.size(), 48u);
        EXPECT_EQ(t.substr(0, 9), "FindFMT: ");
    }
    EXPECT_EQ(FindFMT_Error_Texts[1], "FindFMT: End of file !");
    EXPECT_EQ(FindFMT_Error_Texts[7], "FindFMT: invalid character in an integer field !");
    EXPECT_EQ(FindFMT_Error_Texts[14], "FindFMT: incomplete number !");
}

TEST(FindFMT, FormatsOfGoodLines) {
    struct Case {
        const char* line;
        const char* templ;
        const char* format;
    };
    const Case cases[] = {
        {"1 2 3", "III", "(i1,i2,i2)"},
        {"1 2 3", "IIII", "(i1,i2,i2,i1)"},
        {"12-3", "II", "(i2,i2)"},
        {"1.5E-3 7", "FI", "(f6.0,i2)"},
        {"1.5e-3 7", "fi", "(f6.0,i2)"},
        {"5  -", "II", "(i1,i3)"},
        {"Fe1   0.125  -3", "4FI", "(a3,f8.0,i4)"},
        {"Fe1 Fe2", "33", "(a3,tr1,a3)"},
        {"  Fe1", "3", "(tr2,a3)"},
        {"5  \t7", "III", "(i1,i2,i2)"},
        {"5", "I3F", "(i1,tr1,a3,f1.0)"},
        {"Fe1", "AI", "(a3,i1)"},
        {"", "3I", "(a3,i1)"},
        {"1.0D+2 -.5e1", "FF", "(f6.0,f6.0)"},
        {"abcdefghijklmnopq rest", "E", "(a14)"},
        {"x 1 2 trailing words", "1II", "(a1,i2,i2)"},
        {"5\t\t7", "II", "(i1,i1)"}, // the second tab ends a field of one blank
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_of(c.line, c.templ), c.format) << c.line << " | " << c.templ;
        EXPECT_EQ(FindFMT_Status.Err_Code, 0) << c.line;
        EXPECT_EQ(FindFMT_Status.Mess_Count, 0) << c.line;
    }
    EXPECT_EQ(format_of(std::string(104, ' ') + "7", "I"), "(i105)");

    std::string line = "5  \t7";
    std::string fmt(40, ' ');
    FindFMT(0, line, "III", fmt);
    EXPECT_EQ(line, "5   7"); // the separating tab became a blank
}

TEST(FindFMT, FieldErrorsAndTheirReports) {
    struct Case {
        const char* line;
        const char* templ;
        int code;
        int column; // of the caret; 0 when there is no caret line
    };
    const Case cases[] = {
        {"1.5E-3 7", "II", 3, 2}, {"+ 5", "I", 12, 2},  {"12x", "I", 7, 3},   {"ABC 5", "2I", 10, 3},
        {"AB 5", "1I", 7, 2},     {"1E5", "I", 5, 2},   {"E5", "I", 5, 1},    {"E5", "F", 11, 1},
        {"1..2", "F", 4, 3},      {"1EE2", "F", 4, 3},  {"1E+-2", "F", 4, 4}, {"1E-E", "F", 11, 4},
        {"1E- 2", "F", 12, 4},    {"-\t5", "I", 12, 2}, {"1 2", "IX", 6, 1},  {"1 2", "I I", 6, 1},
        {"ab \tx", "22", 8, 4},   {"\t5", "I", 8, 1},   {"12", "FX", 6, 3},   {"1 2", "0", 6, 0},
    };
    for (const Case& c : cases) {
        format_of(c.line, c.templ);
        EXPECT_EQ(FindFMT_Status.Err_Code, c.code) << c.line << " | " << c.templ;
        const int expected_lines = c.column > 0 ? 4 : 3;
        ASSERT_EQ(FindFMT_Status.Mess_Count, expected_lines) << c.line;
        EXPECT_EQ(message(0), " " + std::string(FindFMT_Error_Texts[static_cast<std::size_t>(c.code + 2)]))
            << c.line;
        EXPECT_EQ(message(1), " '" + Tessera::trim(c.line) + "'");
        const std::string caret =
            c.column == 1 ? "  ^----" : " " + std::string(static_cast<std::size_t>(c.column), '-') + "^";
        if (c.column > 0) {
            EXPECT_EQ(message(2), caret) << c.line;
        }
        EXPECT_EQ(message(expected_lines - 1), " => Please check your input file at line:      1 !");
    }
    // 12x: the caret stands under the x.
    format_of("12x", "I");
    EXPECT_EQ(message(2), " ---^");
    EXPECT_EQ(message(1), " '12x'");

    // After an error the format holds the items built so far, without its closing parenthesis.
    EXPECT_EQ(format_of("7 12x", "II"), "(i1,");
}

TEST(FindFMT, SilentAndSpecialCodes) {
    // A blank given line has nothing to show for a numeric field.
    format_of("", "I");
    EXPECT_EQ(FindFMT_Status.Err_Code, 8);
    EXPECT_EQ(FindFMT_Status.Mess_Count, 0);

    // A blank template reads no line but counts one.
    Init_FindFMT(7);
    std::string line = "1 2";
    std::string fmt(20, ' ');
    FindFMT(0, line, "   ", fmt);
    EXPECT_EQ(FindFMT_Status.Err_Code, 1);
    EXPECT_EQ(FindFMT_Status.Line_Count, 8);
    ASSERT_EQ(FindFMT_Status.Mess_Count, 3);
    EXPECT_EQ(message(0), " FindFMT: empty format descriptor (0 field) !");
    EXPECT_EQ(message(2), " => Please check your input file at line:      8 !");

    // A format too short for its items.
    EXPECT_EQ(format_of("1 2 3", "III", 8), "(i1,i2,");
    EXPECT_EQ(FindFMT_Status.Err_Code, 9);
    EXPECT_EQ(message(0), " FindFMT: format string length exceeded !");
    EXPECT_EQ(message(2), " ------^"); // c is past the line end
    format_of("1", "I", 1);
    EXPECT_EQ(FindFMT_Status.Err_Code, 9);

    // A long data line is echoed without quotes and the caret moves one column left.
    std::string long_line(140, '1');
    long_line[135] = 'x';
    format_of(long_line, "I");
    EXPECT_EQ(FindFMT_Status.Err_Code, 7);
    EXPECT_EQ(message(1), " " + long_line.substr(0, 131));
    EXPECT_EQ(message(2), " " + std::string(131, '-'));
}

TEST(FindFMT, ReadsDataLinesFromAUnit) {
    const std::string path = temp_file("lines.txt", "! a comment\r\n"
                                                    "\n"
                                                    "   # another\n"
                                                    "  Fe1  0.125 -3\r\n"
                                                    "\t7\n"
                                                    "   \n");
    const std::string echo_path = temp_file("echo.txt", "");
    ASSERT_EQ(Tessera::open_unit(41, path, Tessera::Unit_Action::Read), 0);
    ASSERT_EQ(Tessera::open_unit(42, echo_path, Tessera::Unit_Action::Stream), 0);
    Init_FindFMT();
    std::string line(10, ' '); // shorter than the record: the whole record is kept
    std::string fmt(64, ' ');
    FindFMT(41, line, "4fi", fmt, 42);
    EXPECT_EQ(FindFMT_Status.Err_Code, 0);
    EXPECT_EQ(FindFMT_Status.Line_Count, 4);
    EXPECT_EQ(Tessera::trim(fmt), "(a3,f7.0,i3)");
    EXPECT_EQ(line, "Fe1  0.125 -3  ");

    int label_ok = 0;
    std::string label(4, ' ');
    float x = 0;
    int n = 0;
    const Tessera::Read_Target targets[] = {&label, &x, &n};
    EXPECT_TRUE(Tessera::read_format(line, fmt, targets).ok());
    EXPECT_EQ(label, "Fe1 ");
    EXPECT_EQ(x, 0.125f);
    EXPECT_EQ(n, -3);
    label_ok = 1;
    EXPECT_EQ(label_ok, 1);

    // A line that starts with a tab: code 8, now with a report that shows where.
    FindFMT(41, line, "I", fmt, 42);
    EXPECT_EQ(FindFMT_Status.Err_Code, 8);
    ASSERT_EQ(FindFMT_Status.Mess_Count, 4);
    EXPECT_EQ(message(2), "  ^----");
    EXPECT_EQ(message(3), " => Please check your input file at line:      5 !");

    // End of file after the trailing blank line: the end-of-file line goes after the lines in use.
    FindFMT(41, line, "I", fmt);
    EXPECT_EQ(FindFMT_Status.Err_Code, -1);
    EXPECT_EQ(FindFMT_Status.Line_Count, 7);
    ASSERT_EQ(FindFMT_Status.Mess_Count, 5);
    EXPECT_EQ(message(4), " => Non FATAL End of file !,  logical unit:   41");
    // Calling on never writes past the five lines.
    FindFMT(41, line, "I", fmt);
    EXPECT_EQ(FindFMT_Status.Mess_Count, 5);
    EXPECT_EQ(message(4), " => Non FATAL End of file !,  logical unit:   41");
    Tessera::close_unit(41);
    Tessera::close_unit(42);

    // Every line read was echoed, comments and blank lines too.
    std::ifstream echo(echo_path);
    std::vector<std::string> echoed;
    for (std::string r; std::getline(echo, r);) echoed.push_back(r);
    EXPECT_EQ(echoed, (std::vector<std::string>{"! a comment", "", "# another", "Fe1  0.125 -3", "\t7"}));
}

TEST(FindFMT, ReadFailureAndCounters) {
    ASSERT_EQ(Tessera::open_unit(43, ::testing::TempDir(), Tessera::Unit_Action::Read), 0);
    Init_FindFMT(10);
    Add_FindFMT_Lines(2);
    std::string line(20, ' ');
    std::string fmt(20, ' ');
    FindFMT(43, line, "I", fmt);
    EXPECT_EQ(FindFMT_Status.Err_Code, -101);
    ASSERT_EQ(FindFMT_Status.Mess_Count, 3);
    EXPECT_EQ(message(0), " FindFMT: the data line cannot be read, status:   1");
    EXPECT_EQ(message(2), " => Please check your input file at line:     13 !");
    Tessera::close_unit(43);

    Init_FindFMT();
    EXPECT_EQ(FindFMT_Status.Line_Count, 0);
    EXPECT_EQ(FindFMT_Status.Mess_Count, 0);
    EXPECT_EQ(FindFMT_Status.Err_Code, -101); // the code is the caller's to clear
    EXPECT_TRUE(FindFMT_Status.Mess_Lines[0].blank());

    FindFMT_Status.Mess_Count = 9; // callers write the record themselves
    FindFMT_Status.add_message("x");
    EXPECT_EQ(FindFMT_Status.Mess_Count, 5);
    EXPECT_EQ(message(4), "x");
}

// The status holds one module error state: set with the reason of every failing call, end of file and
// the silent code included, and reset by the next call.
TEST(FindFMT, ErrorStateFollowsEachCall) {
    struct Case {
        const char* line;
        const char* templ;
        int code;
        const char* reason;
    };
    const Case cases[] = {
        {"1.5E-3 7", "II", 3, "FindFMT: integer field found real !"},
        {"", "I", 8, "FindFMT: 0 character in current field !"},
        {"1 2", "   ", 1, "FindFMT: empty format descriptor (0 field) !"},
        {"1 2 3", "III", 0, ""},
    };
    for (const Case& c : cases) {
        format_of(c.line, c.templ);
        ASSERT_EQ(FindFMT_Status.Err_Code, c.code) << c.line;
        EXPECT_EQ(FindFMT_Status.Err.Err_Flag, c.code != 0) << c.line;
        EXPECT_EQ(FindFMT_Status.Err.message(), c.reason) << c.line;
        EXPECT_EQ(FindFMT_Reason(c.code), c.reason);
    }
    EXPECT_EQ(FindFMT_Reason(-1), "FindFMT: End of file !");
    EXPECT_EQ(FindFMT_Reason(-107), "FindFMT: the data line cannot be read, status:   7");
    EXPECT_EQ(FindFMT_Reason(13), "");

    const std::string path = temp_file("err_state.txt", "! only a comment\n");
    ASSERT_EQ(Tessera::open_unit(44, path, Tessera::Unit_Action::Read), 0);
    Init_FindFMT();
    std::string line(20, ' ');
    std::string fmt(20, ' ');
    FindFMT(44, line, "I", fmt);
    Tessera::close_unit(44);
    std::filesystem::remove(path);
    EXPECT_EQ(FindFMT_Status.Err_Code, -1);
    EXPECT_TRUE(FindFMT_Status.Err.Err_Flag);
    EXPECT_EQ(FindFMT_Status.Err.message(), "FindFMT: End of file !");
}

TEST(FindFMT, FormatsReadTheValuesOfTheirLines) {
    // Integers into int, reals into float, texts into strings, as the template says.
    struct Case {
        std::string line;
        const char* templ;
        std::vector<double> numbers;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"1 2 3", "IIII", {1, 2, 3, 0}, {}},
        {"12-3", "II", {12, -3}, {}},
        {"1.5E-3 7", "FI", {0.0015f, 7}, {}},
        {"-2.5d1  +4 8", "FFI", {-25, 4, 8}, {}},
        {"5  \t7", "III", {5, 0, 7}, {}},
        {"3", "IFI", {3, 0, 0}, {}},
        {"Fe1   0.125  -3", "4FI", {0.125f, -3}, {"Fe1 "}},
        {"Fe1 Fe2 O", "3343", {}, {"Fe1", "Fe2", "O   ", "   "}},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        line.resize(80, ' ');
        std::string fmt(80, ' ');
        Init_FindFMT();
        FindFMT(0, line, c.templ, fmt);
        ASSERT_EQ(FindFMT_Status.Err_Code, 0) << c.line;
        std::vector<int> ints(8);
        std::vector<float> reals(8);
        std::vector<std::string> texts(8);
        std::vector<Tessera::Read_Target> targets;
        std::size_t k = 0, t = 0;
        for (const char* d = c.templ; *d; ++d, ++k) {
            if (*d == 'I')
                targets.push_back(&ints[k]);
            else if (*d == 'F')
                targets.push_back(&reals[k]);
            else {
                texts[t].assign(static_cast<std::size_t>(*d - '0'), ' ');
                targets.push_back(&texts[t++]);
            }
        }
        const Tessera::Read_Status rs = Tessera::read_format(line, fmt, targets);
        EXPECT_TRUE(rs.ok()) << c.line << " " << fmt << " " << rs.message;
        std::size_t n = 0;
        for (std::size_t i = 0; c.templ[i]; ++i) {
            if (c.templ[i] == 'I') {
                EXPECT_EQ(ints[i], c.numbers[n++]) << c.line << " item " << i;
            } else if (c.templ[i] == 'F') {
                EXPECT_EQ(reals[i], static_cast<float>(c.numbers[n++])) << c.line << " item " << i;
            }
        }
        for (std::size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(texts[i], c.texts[i]) << c.line;
    }
}

TEST(FindFMT, RecordWidthOfAColumnFormat) {
    struct Case {
        const char* format;
        int width;
        bool error;
    };
    const Case cases[] = {
        {"(3i4,2F14.4,i5,4f8.2)", 77, false},
        {"(2x,3f10.2)", 32, false},
        {" ( I5 , 1X, 2 e12.5 ) ", 30, false},
        {"(i5,x)", 5, true}, // a bare X has no count to read
        {"(i5)", 5, false},
        {"(2x, 3f10, i 4)", 36, false},
        {"(3i4,a10)", 0, true},    // an item without F, I, G, E or X ends with 0
        {"(2(i4,f8.2))", 0, true}, // nested groups cannot be read
        {"(i4,1pe12.4)", 4, true}, // nor a scale factor: the partial sum stays
        {"()", 0, true},
        {"", 0, true},
    };
    for (const Case& c : cases) {
        Reset_Text_Error();
        int n = -1;
        NumCol_from_NumFmt(c.format, n);
        EXPECT_EQ(n, c.width) << c.format;
        EXPECT_EQ(Err_Text_Tools.Err_Flag, c.error) << c.format;
        if (c.error) {
            EXPECT_EQ(Err_Text_Tools.message(),
                      "Illegal format string passed to subroutine:  NumCol_from_NumFmt");
        }
    }
}
