// The free-format reader's header rules (titles, text-line limit, range and BANK lines, keywords), its
// intensities in any layout and its failures.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pattern/free_format_files.hpp"

using namespace TSML_Diffraction_Patterns;

namespace {
Diffraction_Pattern read_text(const std::string& text) {
    std::istringstream in(text);
    Diffraction_Pattern p;
    Read_Pattern_Free(in, p);
    return p;
}
std::string counts(int n, int per_line = 10) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::to_string(100 + i) + ((i + 1) % per_line == 0 ? "\n" : " ");
    return s + "\n";
}
} // namespace

TEST(FreeFormatFiles, TitleRangeAndIntensities) {
    const auto p = read_text("PbSO4 test\n10.0 0.05 80.0\n" + counts(1401, 7));
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    EXPECT_EQ(p.npts, 1401);
    EXPECT_EQ(p.xmax, 80.0f);
    EXPECT_EQ(p.title.trimmed(), "PbSO4 test");
    EXPECT_EQ(p.sigma, p.y);
    EXPECT_EQ(p.y[1400], 1500.0f);
    EXPECT_FLOAT_EQ(p.x[1400], 80.0f);
    EXPECT_EQ(p.scattering_variable.trimmed(), "2theta");
    EXPECT_FALSE(p.constant_step);
}

TEST(FreeFormatFiles, TitlesFromTheRangeLineAndComments) {
    struct Case {
        std::string header;
        std::string title;
    };
    const Case cases[] = {
        {"10 0.05 80 lead sulfate\n", "lead sulfate"},
        {"! Title: Silicon\nsecond line\n10 0.05 80 ignored\n", "Silicon"},
        {"1 0.05 5 then a word\n", "5 then a word"}, // the third word found first inside the step
        {"first text\n10 0.05 80 not taken\n", "first text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const auto p = read_text(c.header + counts(2000));
        ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
        EXPECT_EQ(p.title.trimmed(), c.title);
    }
}

TEST(FreeFormatFiles, SevenTextLinesAreTheLimit) {
    std::string seven;
    for (int i = 0; i < 7; ++i) seven += "text\n";
    read_text(seven + "10 0.1 12\n" + counts(21));
    EXPECT_FALSE(Err_Pattern.Err_Flag);
    read_text(seven + "text\n10 0.1 12\n" + counts(21));
    EXPECT_EQ(Err_Pattern.message(), "No range line among eight lines");
    EXPECT_EQ(Err_Pattern_Place.line, 8);
}

// The count is int((last - first)/step + 1.5) in single precision, two points at least; the step above 0.
TEST(FreeFormatFiles, RangeChecks) {
    struct Case {
        std::string range;
        std::string message;
        int npts;
    };
    const Case cases[] = {
        {"5.0 0.1 5.1", "", 2},
        {"5.0 0.1 5.9", "", 10},
        {"10 0.05 80", "", 1401},
        {"5.0 0.1 5.0", "Fewer than two points in the range", 0},
        {"6.0 0.1 5.0", "Fewer than two points in the range", 0},
        {"5.0 0.0 6.0", "Zero or unreadable step of the range", 0},
        {"6.0 -0.1 5.0", "Step of the range below zero", 0},
        {"0 1e-5 18000", " Error in Intensity file, Number of points too large!", 0},
        {"0 2e-6 1e30", " Error in Intensity file, Number of points too large!", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        const auto p = read_text("t\n" + c.range + "\n" + counts(1500));
        EXPECT_EQ(Err_Pattern.message(), c.message);
        if (c.message.empty()) {
            EXPECT_EQ(p.npts, c.npts);
        } else {
            EXPECT_EQ(Err_Pattern_Place.line, 2);
        }
    }
}

// The range line's three words read whole: one of them damaged stops the read naming the word and the
// line (a typo made it a title, and a later line of counts the range); text after them is the title.
TEST(FreeFormatFiles, ADamagedRangeLineIsRefused) {
    const struct { std::string range, message; } cases[] = {
        {"10.0 0.O5 80.0", "\"0.O5\" is not a number"},
        {"10.0 0.05 8O.0 Si", "\"8O.0\" is not a number"},
        {"10.0 0.05 1e39", "\"1e39\" is beyond single precision"},
        {"NaN 0.05 80.0", "\"NaN\" is not a number"},
        {"10.0 -Inf 80.0", "\"-Inf\" is not a number"},
        {"10,0 0.05 80.0", "\"10,0\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        read_text("title\n" + c.range + "\n" + counts(1401, 7));
        EXPECT_EQ(Err_Pattern.message(), " Error in Intensity file, 2Theta_ini, Step, 2Theta_end: " + c.message);
        EXPECT_EQ(Err_Pattern_Place.line, 2);
    }
    // words that are no number beside two that are: a title, as before
    const auto p = read_text("10 20 Nickel\n10.0 0.05 80.0\n" + counts(1401, 7));
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    EXPECT_EQ(p.title.trimmed(), "10 20 Nickel");
    EXPECT_EQ(p.npts, 1401);
}

TEST(FreeFormatFiles, BankLineAndKeywords) {
    const auto p = read_text("# Legend_X=Time\n# TSAMP 12.5 K\n# Scattering variable: TOF-us\nBANK 1 20" +
                             std::string(37, ' ') + "1000.0 5.0\n" + counts(20));
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    EXPECT_EQ(p.npts, 20);
    EXPECT_EQ(p.xmin, 1000.0f);
    EXPECT_EQ(p.xmax, 1095.0f);
    EXPECT_EQ(p.legend_x.trimmed(), "Time");
    EXPECT_EQ(p.t_sample, 12.5f);
    EXPECT_EQ(p.scattering_variable.trimmed(), " TOF-us"); // the text right after the colon
}

TEST(FreeFormatFiles, LongRangeIsTimeOfFlight) {
    auto p = read_text("t\n1000 10 20000\n" + counts(1901));
    EXPECT_EQ(p.scattering_variable.trimmed(), "TOF");
    p = read_text("! Scattering variable: Energy\nt\n1000 10 20000\n" + counts(1901));
    EXPECT_EQ(p.scattering_variable.trimmed(), " Energy");
}

TEST(FreeFormatFiles, IntensitiesInAnyLayout) {
    const auto p = read_text("t\n1 1 11\n1 2\n3,4, 5 -6\n7\n\n8 9 2*10\ntrailing text is not read\n");
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    const std::vector<float> expect{1, 2, 3, 4, 5, -6, 7, 8, 9, 10, 10};
    EXPECT_EQ(p.y, expect);
    EXPECT_EQ(p.sigma[4], 5.0f);
    EXPECT_EQ(p.sigma[5], 0.0f); // a negative count: no variance of its own: filled by Fill_Pattern_Variances
}

// The refusals of the intensities are the engine's words, each at the line that stopped the read.
TEST(FreeFormatFiles, Failures) {
    struct Case {
        std::string text;
        std::string message;
        int line;
    };
    const Case cases[] = {
        {"title only\n", " End of file *.dat", 1},
        {"t\n1 1 20\n1 2 3\n", "End of file reading intensities", 3},
        {"t\n1 1 20\n1 2 x 4\n", "Unreadable intensities", 3},
        // a slash ends its line's values, as in the engine's reader: the file is short by the rest of the line
        {"t\n1 1 20\n" + counts(10) + "1 2 / 3 4 5 6 7 8\n1 2\n", "End of file reading intensities", 6},
        {"t\n1 1 20\n1 2 1.5e 4\n", "Unreadable intensities", 3},
        {"t\n1 1 20\n1 2\n3, Infinity\n" + counts(20), "Value that is not a finite number among the intensities", 4},
        {"t\n1 1 20\n1 2\n3 4 1e60\n" + counts(20), "Value that is not a finite number among the intensities", 4},
        {"BANK 1 x" + std::string(37, ' ') + "1000.0 5.0\n" + counts(20), "Unreadable BANK line", 1},
        {"BANK 1 1" + std::string(37, ' ') + "1000.0 5.0\n" + counts(20), "Fewer than two points in the BANK line", 1},
        {"! TSAMP 1e39\nt\n1 1 20\n" + counts(20), "Unreadable TSAMP value", 1},
        {"t\n1 1 20 TSAMP warm\n" + counts(20), "Unreadable TSAMP value", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        read_text(c.text);
        EXPECT_EQ(Err_Pattern.message(), c.message);
        EXPECT_EQ(Err_Pattern_Place.line, c.line);
    }
}

// What a caller keeping its own records takes beside the pattern: the count and its line before any
// refusal of the points, the bank, the end of the file in the heading, and TSAMP from any heading line
// but a BANK line (a value after it that does not read stops the heading).
TEST(FreeFormatFiles, ReadingForACallerThatKeepsItsRecords) {
    struct Case {
        std::string text;
        long long announced;
        int line, bank;
        bool tsamp_given, header_ended;
        float tsamp;
    };
    const Case cases[] = {
        {"! TSAMP 4.2\nt\n10 0.05 80\n" + counts(1401), 1401, 3, 0, true, false, 4.2f},
        {"t\n10\t0.05\t80 TSAMP 300\n" + counts(1401), 1401, 2, 0, true, false, 300.0f}, // tabs are blanks
        {"BANK 3 20" + std::string(37, ' ') + "1000.0 5.0 TSAMP 300\n" + counts(20), 20, 1, 3, false, false, 0.0f},
        {"t\n10 0.05 80\n1 2\n", 1401, 2, 0, false, false, 0.0f},
        {"TSAMP 77\nt\n", 0, 0, 0, true, true, 77.0f},
        {"TSAMP nan\nt\n", 0, 0, 0, false, false, 0.0f}, // refused at line 1: no 0 K
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::istringstream in(c.text);
        Diffraction_Pattern p;
        Free_Reading r;
        Read_Pattern_Free(in, p, &r);
        EXPECT_EQ(r.announced, c.announced);
        EXPECT_EQ(r.announced_line, c.line);
        EXPECT_EQ(r.bank_line, c.bank != 0);
        EXPECT_EQ(r.bank, c.bank);
        EXPECT_EQ(r.tsamp_given, c.tsamp_given);
        EXPECT_EQ(r.header_ended, c.header_ended);
        EXPECT_EQ(p.t_sample, c.tsamp);
    }
}

// The loop every free-format read of many lines goes through: the lines it takes and where it stops.
TEST(FreeFormatFiles, ValueLines) {
    struct Case {
        std::vector<std::string> lines;
        int n;
        Free_Values_Fault fault;
        int lines_taken;
        std::vector<float> values;
    };
    const Case cases[] = {
        {{"1 2 3", "4, 5", "6 7 unread"}, 5, Free_Values_Fault::None, 2, {1, 2, 3, 4, 5}},
        {{"1 2 / 3", "", "2*4\t5"}, 5, Free_Values_Fault::None, 3, {1, 2, 4, 4, 5}},
        {{"1 2", "3"}, 4, Free_Values_Fault::File_Ended, 2, {}},
        {{"1 2", "3 O"}, 4, Free_Values_Fault::Unreadable, 2, {}},
        {{"1 2 NaN"}, 3, Free_Values_Fault::Not_Finite, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        std::size_t next = 0;
        std::vector<float> out(static_cast<std::size_t>(c.n));
        const auto fault = Read_Free_Value_Lines(
            [&](std::string& line) {
                if (next == c.lines.size()) return false;
                line = c.lines[next++];
                return true;
            },
            out.data(), c.n);
        EXPECT_EQ(fault, c.fault);
        EXPECT_EQ(static_cast<int>(next), c.lines_taken);
        if (fault == Free_Values_Fault::None) {
            EXPECT_EQ(out, c.values);
        }
    }
    EXPECT_EQ(Free_Values_Message(Free_Values_Fault::File_Ended, "intensities"), "End of file reading intensities");
}

// Numbers after the range's count are left unread, and the reading names their first line so that the
// caller can say so (a step written short announces fewer points than the file holds).
TEST(FreeFormatFiles, NumbersAfterTheCountAreNamed) {
    const struct {
        const char* after; // what follows 12 values on lines 3 and 4 ("1 2 ... 10", "11 12")
        int line;          // the first line with numbers not read, 0 none
    } cases[] = {
        {"", 0},
        {"\n\n", 0},                 // blank lines
        {" 13\n", 4},                // on the line the count ends on
        {" 2*7\n", 4},               // a repeat past the count
        {" ! a note\n", 0},          // a word that is no number
        {"\n\n14 15\n", 6},          // a later line
        {"\nEND\n16\n", 0},          // text after the data ends the search
    };
    for (const auto& c : cases) {
        std::string text = "T\n1.0 1.0 12.0\n1 2 3 4 5 6 7 8 9 10\n11 12";
        text += c.after;
        if (text.back() != '\n') text += '\n';
        std::istringstream in(text);
        Diffraction_Pattern p;
        Free_Reading r;
        Read_Pattern_Free(in, p, &r);
        ASSERT_FALSE(Err_Pattern.Err_Flag) << c.after;
        EXPECT_EQ(p.npts, 12) << c.after;
        EXPECT_EQ(r.values_after_line, c.line) << '"' << c.after << '"';
    }
}
