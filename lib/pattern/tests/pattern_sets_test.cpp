// Pattern sets and ISIS multi-bank files: banks, the intensity factor, RALF bins, capacity, and the modes
// the set reader refuses.
#include <gtest/gtest.h>

#include "pattern/pattern_sets.hpp"
#include "reader_fixture.hpp"

using namespace TSML_Diffraction_Patterns;
using namespace Reader_Fixture;

namespace {

// Builds one bank as text: the BANK line, then points 10 apart from 1000 with counts 2, 3, 4 and
// so on and one sigma throughout. With 100 points the last abscissa is 1000 + 99 x 10 = 1990.
// Every line ends in a newline, so banks can be joined with +. Text in extra follows the number
// directly and must bring its own leading blank.
std::string isis_bank(int number, int points, double sigma, const std::string& extra = "") {
    std::string s = fmt("BANK %d%s\n", number, extra.c_str());
    for (int i = 0; i < points; ++i) s += fmt("%.1f %.3f %.3f\n", 1000.0 + 10.0 * i, 2.0 + i, sigma);
    return s;
}

} // namespace

TEST(Isis, BanksAndIntensityFactor) {
    const std::string head = "ISIS title line\n! a comment\n";
    const std::string banks = isis_bank(1, 100, 0.5) + isis_bank(2, 100, 0.5);
    std::vector<Diffraction_Pattern> ps(4);
    // The count goes in as the room available in ps and comes back as the number of banks read, so
    // it is set again before each further call.
    int count = 4;
    std::istringstream in(head + "fac_y 1\n" + banks);
    Read_Pattern_Isis(in, ps, count);
    ASSERT_FALSE(failed()) << error_text();
    ASSERT_EQ(count, 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(ps[k].npts, 100);
        EXPECT_EQ(ps[k].title.trimmed(), "ISIS title line");
        EXPECT_FLOAT_EQ(ps[k].y[0], 2.0f);
        EXPECT_FLOAT_EQ(ps[k].sigma[0], 0.25f); // (1 x 0.5) squared
        EXPECT_FLOAT_EQ(ps[k].xmin, 1000.0f);
        EXPECT_FLOAT_EQ(ps[k].xmax, 1990.0f);
        EXPECT_FLOAT_EQ(ps[k].step, 10.0f);
        EXPECT_FALSE(ps[k].constant_step);
    }

    // Without a factor line every intensity and sigma is scaled by 1000.
    count = 4;
    std::istringstream in2(head + banks);
    Read_Pattern_Isis(in2, ps, count);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_FLOAT_EQ(ps[1].y[0], 2000.0f);
    EXPECT_FLOAT_EQ(ps[1].sigma[0], 500.0f * 500.0f);

    // Sigmas all zero: the variances are the scaled intensities.
    count = 4;
    std::istringstream in3(head + "fac_y 2\n" + isis_bank(1, 10, 0.0));
    Read_Pattern_Isis(in3, ps, count);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(count, 1);
    // Point 4 has the count 2 + 3 = 5, which the factor 2 makes 10; the variance is that 10
    // itself, not its square.
    EXPECT_FLOAT_EQ(ps[0].sigma[3], 10.0f);
}

TEST(Isis, RalfBinsAndEndOfBank) {
    std::vector<Diffraction_Pattern> ps(2);
    int count = 2;
    // A RALF count is the total of a bin and is divided by the width to the next abscissa: 50 /
    // (1010 - 1000) = 5 and 60 / (1030 - 1010) = 3, the sigmas likewise. The line at 1030 just
    // closes the second bin, so three lines give two points.
    std::istringstream in("t\nfac_y 1\nBANK 1 RALF\n1000 50 7\n1010 60 8\n1030 0 1\n\n0 0 0\n");
    Read_Pattern_Isis(in, ps, count);
    ASSERT_FALSE(failed()) << error_text();
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ps[0].npts, 2);
    EXPECT_FLOAT_EQ(ps[0].y[0], 5.0f);
    EXPECT_FLOAT_EQ(ps[0].y[1], 3.0f);
    EXPECT_FLOAT_EQ(ps[0].sigma[0], 49.0f / 100.0f);
    EXPECT_FLOAT_EQ(ps[0].xmax, 1010.0f);
    EXPECT_FLOAT_EQ(ps[0].step, 10.0f); // the mean over the points kept, not over the bins read

    // A line 0 0 0 ends the bank; blank and comment lines may follow it up to the next BANK line, and the
    // next bank is read with the file's fac_y and binning.
    count = 2;
    std::istringstream in2("t\nfac_y 2\nBANK 1\n1000 5 1\n1010 6 1\n0 0 0\n\n! after\nBANK 2\n2000 7 1\n2010 8 1\n");
    Read_Pattern_Isis(in2, ps, count);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ps[0].npts, 2);
    EXPECT_FLOAT_EQ(ps[1].x[0], 2000.0f);
    EXPECT_FLOAT_EQ(ps[1].y[1], 16.0f);
    EXPECT_EQ(ps[1].title.trimmed(), "t");

    // Points after it would be dropped: refused at the first, whatever it holds.
    for (const char* after : {"1020 7 1\n", "\n55 junk\n"}) {
        count = 2;
        std::istringstream in3(std::string("t\nfac_y 2\nBANK 1\n1000 5 1\n1010 6 1\n0 0 0\n") + after + "BANK 2\n2000 7 1\n");
        Read_Pattern_Isis(in3, ps, count);
        EXPECT_TRUE(failed()) << after;
        EXPECT_EQ(error_text(), "Data after the line 0 0 0 that ends the bank") << after;
        EXPECT_EQ(Err_Pattern_Place.line, after[0] == '\n' ? 8 : 7) << after;
    }

    // Below a window's lower limit the line is a line outside the window: the points after it are read.
    Isis_Reading w;
    // The abscissa of 0 0 0 lies below 999, so the line is skipped and the bank goes on to 1020.
    w.tof_low = 999.0f;
    Diffraction_Pattern q;
    std::istringstream in4("t\nfac_y 1\nBANK 1\n1000 5 1\n0 0 0\n1010 6 1\n1020 7 1\n");
    Read_Isis_Bank(in4, q, w);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(q.npts, 3);
}

TEST(Isis, OneBankAtATimeWithTheHeadingsValues) {
    // What crvk reads bank by bank: the heading's temperature, run number and fac_y, two-column lines
    // (no sigma: the variances are the intensities), a window of times of flight.
    Isis_Reading r;
    // Drops the point at 1000, so index 1 below is the point at 1020: its count 3 times fac_y 10
    // is 30, and so is its variance.
    r.tof_low = 1005.0f;
    Diffraction_Pattern p;
    std::istringstream in("Run T= 12.5 K\nInstrument: HRPD\nRun number : HRPD 4711\nTEMP2 20.0\nfac_y 10\n"
                          "BANK 1\n1000 1\n1010 2\n1020 3\n\n");
    Read_Isis_Bank(in, p, r);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 2);
    EXPECT_FLOAT_EQ(p.xmin, 1010.0f);
    EXPECT_FLOAT_EQ(p.sigma[1], 30.0f);
    EXPECT_TRUE(r.counting_variances);
    EXPECT_FLOAT_EQ(r.title_temperature, 12.5f);
    EXPECT_FLOAT_EQ(p.t_sample, 20.0f); // TEMP2 after the title's
    EXPECT_TRUE(r.run_given);
    EXPECT_EQ(r.run_number, 4711);
    EXPECT_FLOAT_EQ(r.fac_y, 10.0f);
    // Five heading lines and the BANK line that ends them. The size is asserted first because
    // back() on an empty vector is undefined.
    ASSERT_EQ(r.heading.size(), 6u);
    EXPECT_EQ(r.heading.back(), "BANK 1");
}

TEST(Isis, RefusedFiles) {
    struct Case {
        std::string text;
        int capacity;
        std::string message;
        int line;
    } cases[] = {
        {"t\n" + isis_bank(1, 3, 1) + isis_bank(2, 3, 1), 1, " Error in Intensity file, wrong number of patterns !", 0},
        {"t\n" + isis_bank(1, 3, 1), 0, " Error in Intensity file, wrong number of patterns !", 0},
        {"t\nno banks here\n", 2, "End of file reading the header (no BANK line)", 2},
        {"t\nfac_y lots\n" + isis_bank(1, 3, 1), 2, "Unreadable value after fac_y", 2},
        {"t\nfac_y 1\nBANK 1\n1000 5 1\n1010 x 1\n", 2, "Unreadable value 'x'", 5},
        {"t\nfac_y 1\nBANK 1\n1000 5 1\n1010\n1020 6 1\n", 2, "Point without its count", 5},
        {"t\nfac_y 1\nBANK 1\n1000 5 1\n\n1010 6 1\n", 2, "Blank line among the points", 5},
        {"t\nfac_y 1\nBANK 1 RALF\n1000 5 1\n1010 6 1\n\n1020 6 1\n", 2, "Blank line among the points", 6},
        {"t\nfac_y 1\nBANK 1 RALF\n1000 5 1\n1000 6 1\n", 2, "Abscissa not increasing (1000.00 after 1000.00)", 5},
        {"t\nfac_y 1\nBANK 1\n1000 5 1\n990 6 1\n", 2, "Abscissa not increasing (990.000 after 1000.00)", 5},
        {"t\nfac_y 1\nBANK 1\n1000 inf 1\n", 2, "Count or sigma that is not a finite number", 4},
        {"t\nfac_y 1\nBANK 1\n1000 5 1\n1010 6 1e39\n", 2, "Count or sigma that is not a finite number", 5},
        {"t\nfac_y 1\nBANK 1\n1000 5 1\nNaN 6 1\n", 2, "Time of flight that is not a finite number", 5},
        {"t\nfac_y 1\nBANK 1\n1000 5 1\n1010 1.5-2 1\n", 2, "Unreadable value '1.5-2'", 5},
        {"t\nfac_y 1\nBANK 1\n1000 5 1\n" + isis_bank(2, 3, 1), 2, "Fewer than two points in the bank", 4},
        {"t\nInstrument: HRPD\nRun number : HRPD x1\nBANK 1\n1000 5 1\n1010 6 1\n", 2, "Unreadable run number", 3},
    };
    for (const auto& c : cases) {
        std::vector<Diffraction_Pattern> ps(2);
        int count = c.capacity;
        std::istringstream in(c.text);
        Read_Pattern_Isis(in, ps, count);
        EXPECT_TRUE(failed()) << c.text;
        EXPECT_EQ(error_text(), c.message) << c.text;
        if (c.line > 0) EXPECT_EQ(Err_Pattern_Place.line, c.line) << c.text;
    }
}

TEST(PatternSet, ModesAndFileNames) {
    Scratch_File f("bank set.txt", "ISIS title\nfac_y 1\n" + isis_bank(1, 5, 1) + isis_bank(2, 6, 1));
    std::vector<Diffraction_Pattern> ps(3);
    int count = 3;
    Read_Pattern_Set(f.path.string(), ps, count, "isis");
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(count, 2);
    // Runs over all three elements although two banks were read: the labels are stored in the
    // spare element too.
    for (const auto& p : ps) {
        EXPECT_EQ(p.file_name, f.path.filename().string()); // the blank in the name kept
        EXPECT_EQ(p.file_path, f.path.parent_path().string() + "/");
        EXPECT_EQ(p.instrument.trimmed(), " 14  - isis");
        EXPECT_EQ(p.radiation.trimmed(), "neutrons_tof");
        EXPECT_EQ(p.legend_x.trimmed(), "TOF (micro-seconds)");
    }
    EXPECT_EQ(ps[1].npts, 6);

    struct Case {
        std::string mode, message;
    } cases[] = {
        {"XYSIGMA", " Mode not supported for pattern sets: XYSIGMA"},
        {"gsas", " Mode not supported for pattern sets: gsas"},
        {"ISISX", "Invalid Mode"},
        {" ISIS", "Invalid Mode"},
    };
    // A word that names a single-pattern format is refused by name, as typed; an unknown word, or
    // a known one after a leading blank, is just an invalid mode. The count starts at 3 in each
    // pass, so the 0 shows that a refusal resets it.
    for (const auto& c : cases) {
        count = 3;
        Read_Pattern_Set(f.path.string(), ps, count, c.mode);
        EXPECT_EQ(error_text(), c.message) << c.mode;
        EXPECT_EQ(count, 0) << c.mode;
    }
    // Without a mode word the call reads no bank but does not fail, and it clears the error left
    // by the last refused mode.
    count = 3;
    Read_Pattern_Set(f.path.string(), ps, count);
    EXPECT_FALSE(failed());
    EXPECT_EQ(count, 0);
    // The count is still 0, a capacity the ISIS reader refuses, yet the missing file is what gets
    // reported: it is looked for first.
    Read_Pattern_Set("/nonexistent/dir/x.dat", ps, count, "ISIS");
    EXPECT_EQ(error_text(), " The file /nonexistent/dir/x.dat doesn't exist");
}
