// The free-format reader's header rules (titles, text-line limit, range and BANK lines, keywords), its
// intensities in any layout and its failures.
#include <gtest/gtest.h>

#include <sstream>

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
    EXPECT_EQ(Err_Pattern.message(), " Error on Intensity file, Number of Comment lines was exceeded ( > 7) !");
    EXPECT_EQ(Err_Pattern_Place.line, 8);
}

TEST(FreeFormatFiles, RangeChecks) {
    struct Case {
        std::string range;
        std::string message;
    };
    const Case cases[] = {
        {"5.0 0.1 5.9", " Error in Intensity file, Problems reading 2Theta_ini, Step, 2Theta_end !"},
        {"5.0 0.1 6.0", ""},
        {"5.0 0.0 6.0", " Error in Intensity file, Step value was zero!"},
        {"6.0 0.1 5.0", " Error in Intensity file, Problems reading 2Theta_ini, Step, 2Theta_end !"},
        {"0 1e-5 18000", " Error in Intensity file, Number of points too large!"},
        {"0 2e-6 1e30", " Error in Intensity file, Number of points too large!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        read_text("t\n" + c.range + "\n" + counts(20));
        EXPECT_EQ(Err_Pattern.message(), c.message);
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

TEST(FreeFormatFiles, Failures) {
    struct Case {
        std::string text;
        std::string message;
        int line;
    };
    const Case cases[] = {
        {"title only\n", " End of file *.dat", 1},
        {"t\n1 1 20\n1 2 3\n", " Error in Intensity file, Number of intensities values is wrong!!", 3},
        {"t\n1 1 20\n1 2 x 4\n", " Error in Intensity file, Number of intensities values is wrong!!", 3},
        // a slash ends its line's values, as in the engine's reader: the file is short by the rest of the line
        {"t\n1 1 20\n" + counts(10) + "1 2 / 3 4 5 6 7 8\n1 2\n", " Error in Intensity file, Number of intensities values is wrong!!", 6},
        {"t\n1 1 20\n1 2 1.5e 4\n", " Error in Intensity file, Number of intensities values is wrong!!", 3},
        {"t\n1 1 20\n1 2\n3, Infinity\n" + counts(20), " Error in Intensity file: non-finite value at line 4", 4},
        {"t\n1 1 20\n1 2\n3 4 1e60\n" + counts(20), " Error in Intensity file: non-finite value at line 4", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        read_text(c.text);
        EXPECT_EQ(Err_Pattern.message(), c.message);
        EXPECT_EQ(Err_Pattern_Place.line, c.line);
    }
}
