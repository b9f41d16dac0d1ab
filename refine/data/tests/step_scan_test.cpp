// Step scans with a range line (codes 0, 1, 4, 8), the heading format with monitors (5) and the
// triplet format (7): the worked cases of each layout and the mended short and zero cases.
#include <algorithm>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "reader_fixture.hpp"

namespace {

using data_tests::Reader_Run;

const std::string Common = " Error on Intensity file, check your Ins parameter!"; // stop texts come trimmed

bool listed(Reader_Run& r, const std::string& line) {
    const auto out = r.listing();
    return std::find(out.begin(), out.end(), line) != out.end();
}

// Ten F8 fields a line.
std::string f8(const std::vector<double>& v, int decimals) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) {
        char f[32];
        std::snprintf(f, sizeof f, "%8.*f", decimals, v[i]);
        s += f;
        if (i % 10 == 9 || i + 1 == v.size()) s += "\n";
    }
    return s;
}

TEST(FreeScan, CommentsRangeWithTsampAndThreeCounts) {
    Reader_Run r;
    r.st->Ctl.JCIL = 1;
    r.data(1, "c0", ".dat", "! comment\n# another\n10.0 0.5 11.0 TSAMP 295.5\n5 6 7\n", 0);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    const auto& p = r.st->Pat;
    EXPECT_EQ(p.NPTS(1), 3);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(r.y(i), 4.0f + i);
        EXPECT_FLOAT_EQ(r.var(i), 4.0f + i);
        EXPECT_FLOAT_EQ(r.txv(i), 10.0f + 0.5f * (i - 1));
    }
    EXPECT_FLOAT_EQ(p.TSAMP(1), 295.5f);
    EXPECT_FLOAT_EQ(p.THMAX(1), 11.0f);
    EXPECT_EQ(r.rpa().back(), "DATT        0   0      295.50");

    Reader_Run s;
    s.data(1, "short", ".dat", "! comment\n# another\n10.0 0.5 11.0 TSAMP 295.5\n5 6\n", 0);
    EXPECT_EQ(s.stop_of(1), Common);
}

TEST(FreeScan, PointCountsBankLineAndRangeSearch) {
    struct Case {
        const char* range;
        int npts;
    };
    for (const Case c : {Case{"10 0.05 12", 41}, Case{"10 0.03 12", 68}, Case{"10 0.5 11 TSAMP 4.5", 3}}) {
        SCOPED_TRACE(c.range);
        Reader_Run r;
        std::string text = std::string(c.range) + "\n";
        for (int i = 0; i < c.npts; ++i) text += "1 ";
        r.data(1, "n", ".dat", text + "\n", 0);
        r.st->Pat.TSAMP(1) = 7.0f;
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_EQ(r.st->Pat.NPTS(1), c.npts);
        EXPECT_FLOAT_EQ(r.st->Pat.TSAMP(1), c.npts == 3 ? 4.5f : 7.0f);
    }
    {
        // A word after TSAMP is no temperature: the run stops naming the file and the line, where it
        // once went on at 0 K.
        Reader_Run r;
        r.data(1, "n", ".dat", "title\n10 0.5 11 TSAMP warm\n1 1 1\n", 0);
        EXPECT_EQ(r.stop_of(1), " Error on Intensity file, check your Ins parameter!");
        const std::string want = "Unreadable TSAMP value in data file " + r.dir.file("n.dat") + ", line 2";
        EXPECT_NE(r.all_messages().find(want), std::string::npos) << r.all_messages();
    }
    {
        // Numbers in columns 5-41 and 47-90; a TSAMP there is not read.
        Reader_Run r(2100);
        std::string bank = "BANK 1 2001";
        bank.resize(46, ' ');
        bank += "1000.0 2.0 TSAMP 300";
        std::string text = bank + "\n";
        for (int i = 0; i < 2001; ++i) text += "3\n";
        r.data(1, "bank", ".dat", text, 0);
        r.st->Pat.Job(1) = -1; // a bank of times of flight
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        const auto& p = r.st->Pat;
        EXPECT_EQ(p.Bank_No, 1);
        EXPECT_EQ(p.NPTS(1), 2001);
        EXPECT_FLOAT_EQ(p.THMIN(1), 1000.0f);
        EXPECT_FLOAT_EQ(p.STEP(1), 2.0f);
        EXPECT_FLOAT_EQ(p.THMAX(1), 5000.0f);
        EXPECT_FLOAT_EQ(p.TSAMP(1), 0.0f);
    }
    {
        Reader_Run r;
        r.data(1, "nine", ".dat", "a\nb\nc\nd\ne\nf\ng\nh\ni\n10 1 12\n1 2 3\n", 0);
        EXPECT_EQ(r.stop_of(1), Common);
        EXPECT_NE(r.all_messages().find("No range line among eight lines in data file " + r.dir.file("nine.dat") +
                                        ", line 8"),
                  std::string::npos)
            << r.all_messages();
        Reader_Run e;
        e.data(1, "empty", ".dat", "! only a comment\n", 0);
        EXPECT_EQ(e.stop_of(1), " End of file *.DAT");
        Reader_Run z;
        z.data(1, "zero", ".dat", "10 0 12\n1 2 3\n", 0);
        EXPECT_EQ(z.stop_of(1), Common);
        Reader_Run big(50);
        big.data(1, "big", ".dat", "1 1 51\n", 0);
        EXPECT_EQ(big.stop_of(1), " Too many points");
    }
}

// The refusals of the library's reader reach the run as the engine's stops, naming the file and the line
// of the data file (counted from its first line, whatever the reader was handed).
TEST(FreeScan, RefusalsNameTheLine) {
    const struct {
        const char* text;
        const char* said;
    } cases[] = {
        {"! c\n10 0.5 12\n1 2 3\n4\n", "End of file reading intensities in data file {}, line 4"},
        {"! c\n10 0.5 12\n1 2 3\n4 5O\n", "Unreadable intensities in data file {}, line 4"},
        {"t\n10 0.5 12\n1 2 3 NaN 5\n", "Value that is not a finite number among the intensities in data file {}, line 3"},
        {"t\n10 0.O5 12\n1 2 3 4 5\n", "2Theta_ini, Step, 2Theta_end: \"0.O5\" is not a number in data file {}, line 2"},
        {"t\n12 -0.5 10\n1 2 3 4 5\n", "Step of the range below zero in data file {}, line 2"},
        {"BANK 1 x\n1 2\n", "Unreadable BANK line in data file {}, line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Reader_Run r;
        r.data(1, "d", ".dat", c.text, 0);
        EXPECT_EQ(r.stop_of(1), Common);
        EXPECT_TRUE(r.said(c.said, "d.dat")) << r.all_messages();
    }
}

TEST(CounterScan, PairsOfCounterNumberAndCount) {
    Reader_Run r;
    // Pairs: blank and 1234, 3 and 90, 0 and 0; the range over two lines.
    r.data(1, "c1", ".dat", "10.0 0.1\n10.2\n    1234 3    90   0\n", 1);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    const auto& d = r.st->Dyn;
    EXPECT_EQ(r.st->Pat.NPTS(1), 3);
    EXPECT_EQ(d.IWW(1, 1), 1);
    EXPECT_FLOAT_EQ(r.var(1), 1234.0f);
    EXPECT_EQ(d.IWW(2, 1), 3);
    EXPECT_FLOAT_EQ(r.y(2), 90.0f);
    EXPECT_FLOAT_EQ(r.var(2), 30.0f);
    EXPECT_FLOAT_EQ(r.y(3), 0.0f); // kept; its variance is filled at the set-up
    EXPECT_FLOAT_EQ(r.var(3), 0.0f);
    EXPECT_FLOAT_EQ(r.txv(3), 10.2f);
    Reader_Run s;
    s.data(1, "c1s", ".dat", "10.0 0.1 12\n    1234 3    90   0\n", 1);
    EXPECT_EQ(s.stop_of(1), Common);
}

TEST(SigmaBlocks, ZeroCountsAndDeviationsAndFullBlocks) {
    // Twenty points: exactly two blocks, and the file ends there.
    std::vector<double> y(20), s(20);
    for (int i = 0; i < 20; ++i) {
        y[i] = 100 + i;
        s[i] = 10.0;
    }
    y[0] = 0.0; // counts of 0 and below stay as read, a deviation of 0 stays 0 (filled at the set-up)
    s[0] = 0.0;
    y[4] = -30.0;
    s[4] = 0.0;
    y[7] = -2.0;
    std::string text = "! range follows\n   10.0 0.1 11.9\n";
    for (int b = 0; b < 2; ++b) {
        text += f8(std::vector<double>(y.begin() + 10 * b, y.begin() + 10 * b + 10), 0);
        text += f8(std::vector<double>(s.begin() + 10 * b, s.begin() + 10 * b + 10), 1);
    }
    Reader_Run r;
    r.data(1, "c4", ".dat", text, 4);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    EXPECT_EQ(r.st->Pat.NPTS(1), 20);
    EXPECT_FLOAT_EQ(r.y(1), 0.0f);
    EXPECT_FLOAT_EQ(r.var(1), 0.0f);
    EXPECT_FLOAT_EQ(r.y(5), -30.0f);
    EXPECT_FLOAT_EQ(r.var(5), 0.0f);
    EXPECT_FLOAT_EQ(r.y(8), -2.0f);
    EXPECT_FLOAT_EQ(r.var(8), 100.0f);
    EXPECT_FLOAT_EQ(r.var(6), 100.0f);
    // The mean variance per count over the 17 points above zero.
    double cn = 0.0;
    for (int i = 1; i < 20; ++i)
        if (i != 4 && i != 7) cn += 100.0 / (100 + i);
    EXPECT_NEAR(r.st->Pat.Cnorm(1), cn / 17.0, 1e-6);
}

TEST(TitledScan, TwentyPointsAndMissingDeviations) {
    std::vector<double> y(20, 50.0), s(20, 5.0);
    y[3] = 0.0;
    const std::string head = "title TSAMP 12.5\nsecond line\n10 0.5 19.5\n";
    {
        Reader_Run r;
        r.data(1, "c8", ".dat", head + f8(y, 0) + f8(s, 0), 8);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_EQ(r.st->Pat.NPTS(1), 20);
        EXPECT_FLOAT_EQ(r.st->Pat.TSAMP(1), 12.5f);
        EXPECT_FLOAT_EQ(r.var(1), 25.0f);
        EXPECT_FLOAT_EQ(r.st->Pat.Cnorm(1), 0.5f); // the zero count tells nothing of the ratio
        EXPECT_TRUE(listed(r, "   -> title TSAMP 12.5"));
        EXPECT_TRUE(listed(r, "   -> second line"));
    }
    {
        // The file ends after the intensities and one line of deviations: counting statistics for the rest.
        Reader_Run r;
        r.data(1, "c8s", ".dat", head + f8(y, 0) + f8(std::vector<double>(10, 5.0), 0), 8);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_FLOAT_EQ(r.var(10), 25.0f);
        EXPECT_FLOAT_EQ(r.var(11), 50.0f);
        Reader_Run n;
        n.data(1, "c8n", ".dat", head + f8(y, 0), 8);
        ASSERT_EQ(n.stop_of(1), "") << n.all_messages();
        EXPECT_FLOAT_EQ(n.var(4), 0.0f); // a zero count: filled at the set-up
        EXPECT_FLOAT_EQ(n.var(5), 50.0f);
    }
    {
        Reader_Run r;
        r.data(1, "c19", ".dat", "t\nu\n10 0.5 19\n" + f8(y, 0), 8);
        EXPECT_EQ(r.stop_of(1), Common);
        Reader_Run e;
        e.data(1, "c8e", ".dat", head + f8(std::vector<double>(10, 5.0), 0), 8);
        EXPECT_EQ(e.stop_of(1), Common); // intensities cut short
    }
}

TEST(MonitorScan, MonitorsAndDeviations) {
    const std::string head = "title\nline two\nline three\n";
    {
        Reader_Run r;
        r.data(1, "m", ".dat", head + "3 300.0 299.5 0 1000 500\n10 1 12\n4 9 0\n", 5);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_FLOAT_EQ(r.st->Pat.Cnorm(1), 2.0f);
        EXPECT_FLOAT_EQ(r.var(1), 8.0f);
        EXPECT_FLOAT_EQ(r.var(2), 18.0f);
        EXPECT_FLOAT_EQ(r.var(3), 0.0f);
        EXPECT_FLOAT_EQ(r.st->Pat.TSAMP(1), 300.0f);
        EXPECT_TRUE(listed(r, "   -> Standard deviations of Yi assumed SQRT(Yi*Cnorm/Monitor) "));
        EXPECT_TRUE(listed(r, "   -> NPTS:     3 Temperature (Sample & Regul):   300.00  299.50"));
        EXPECT_TRUE(listed(r, "   -> THMIN,STEP,THMAX,MONITs:     10.00000     1.00000    12.00000      1000.0       500.0"));
    }
    {
        Reader_Run r;
        r.data(1, "m1", ".dat", head + "! one\n! two\n3 300.0 299.5 0 1 500\n10 1 12\n4 9 0\n", 5);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_FLOAT_EQ(r.st->Pat.Cnorm(1), 1.0f);
        EXPECT_FLOAT_EQ(r.var(2), 9.0f);
        EXPECT_TRUE(listed(r, "   -> Standard deviations of Yi assumed SQRT(Yi) "));
        EXPECT_TRUE(listed(r, "   -> ! two"));
    }
    {
        Reader_Run r;
        r.data(1, "ms", ".dat", head + "3 300.0 299.5 1 1000 500\n10 1 12\n4 0.00001 9\n2 0 3\n", 5);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_FLOAT_EQ(r.y(2), 1.0e-5f); // as read
        EXPECT_FLOAT_EQ(r.var(1), 4.0f);
        EXPECT_FLOAT_EQ(r.var(2), 0.0f);
        EXPECT_FLOAT_EQ(r.var(3), 9.0f);
        EXPECT_FLOAT_EQ(r.st->Pat.Cnorm(1), 1.0f);
    }
    {
        Reader_Run r;
        r.data(1, "mshort", ".dat", head + "3 300.0 299.5 1 1000 500\n10 1 12\n4 0.00001 9\n2 0\n", 5);
        EXPECT_EQ(r.stop_of(1), Common);
    }
}

TEST(Triplets, UnequalStepsAndShortData) {
    // 5(F7.2,1X,F8.1,1X,F5.1): digits without a point take the implied decimals.
    {
        Reader_Run r;
        r.data(1, "t", ".dat", "    3  300 triplets\n   1000     1000    40   1005     2000    40   1015     3000    40\n",
               7);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        const auto& p = r.st->Pat;
        EXPECT_EQ(p.Const_Step(1), 0);
        EXPECT_NEAR(p.STEP(1), 0.05f, 1e-6);
        EXPECT_FLOAT_EQ(p.THMIN(1), 10.0f);
        EXPECT_FLOAT_EQ(p.THMAX(1), 10.15f);
        EXPECT_FLOAT_EQ(r.txv(4), 10.25f);
        EXPECT_FLOAT_EQ(r.y(2), 200.0f);
        EXPECT_FLOAT_EQ(r.var(1), 16.0f); // the third value is sigma: VAR = sigma^2, as in GSAS STD files
        EXPECT_FLOAT_EQ(p.TSAMP(1), 300.0f);
    }
}

// The triplets the first line announces, read whole: a file that ends first, a blank or unreadable line,
// a short line before the last or lines beyond the count stop the run on their line.
TEST(Triplets, DamagedFilesStopOnTheirLine) {
    auto line = [](int first, int count) {
        std::string l;
        for (int i = first; i < first + count; ++i) {
            char f[32];
            std::snprintf(f, sizeof f, "%7.2f %8.1f %5.1f", 10.0 + 0.05 * i, 100.0 + i, 4.0);
            l += f;
        }
        return l + "\n";
    };
    struct Case {
        std::string data;
        std::string what;
    };
    const Case cases[] = {
        {"    7  300 short\n" + line(0, 5), "End of file after 5 of 7 triplets in data file {}, line 2"},
        {"   10  300 blank\n" + line(0, 5) + "\n" + line(5, 5), "Blank line among the triplets in data file {}, line 3"},
        {"   10  300 letter\n" + line(0, 5) + "  10.x5" + line(5, 5).substr(7), "Unreadable triplets in data file {}, line 3"},
        {"   10  300 cut\n" + line(0, 3) + line(3, 5) + line(8, 2), "Line of 3 triplets before the last in data file {}, line 2"},
        {"    5  300 more\n" + line(0, 5) + line(5, 5), "Data after the triplets that the heading announces in data file {}, line 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        Reader_Run r;
        r.data(1, "tb", ".dat", c.data, 7);
        EXPECT_EQ(r.stop_of(1), Common);
        EXPECT_TRUE(r.said(c.what, "tb.dat")) << r.all_messages();
    }
    Reader_Run whole;
    whole.data(1, "tw", ".dat", "    7  300 whole\n" + line(0, 5) + line(5, 2) + "\n", 7);
    ASSERT_EQ(whole.stop_of(1), "") << whole.all_messages();
    EXPECT_EQ(whole.st->Pat.NPTS(1), 7);
}

// A point line or range that disagrees with the data, blank lines among fixed-column values and a scan
// without signal stop the readers of layouts 5 and 8 on the line that shows it.
TEST(StepScans, CountsThatDisagreeWithTheDataStop) {
    std::vector<double> y(20, 50.0), s(20, 5.0);
    const std::string head5 = "title\nline two\nline three\n";
    const std::string y8 = f8(y, 0), s8 = f8(s, 0);
    struct Case {
        std::string data;
        int ins;
        std::string what;
    };
    const Case cases[] = {
        {head5 + "19 300.0 299.5 1 1000 500\n10 0.5 19.5\n" + f8(y, 0) + f8(s, 0), 5,
         "The point line gives 19 points, the range 20 in data file {}, line 5"},
        {head5 + "20 300.0 299.5 1 1000 500\n10 0.5 19.5\n" + f8(y, 0) + f8(s, 0) + "5 5\n", 5,
         "Data after the standard deviations that the heading announces in data file {}, line 10"},
        {head5 + "3 300.0 299.5 0 1000 500\n10 1 12\n0 0 0\n", 5, "No count above zero in data file {}"},
        {"t TSAMP 1\nu\n10 0.5 19.5\n" + y8.substr(0, 81) + "\n" + y8.substr(81) + s8, 8,
         "Blank line among the intensities in data file {}, line 5"},
        {"t TSAMP 1\nu\n10 0.5 19.5\n" + y8.substr(0, 36) + "\n" + y8.substr(81) + s8, 8,
         "Value missing at point 5 in data file {}, line 4"},
        // A range of 20 points over 40: the last 20 intensities read as sigmas.
        {"t TSAMP 1\nu\n10 0.5 19.5\n" + f8(std::vector<double>(40, 50.0), 0) + f8(std::vector<double>(40, 5.0), 0), 8,
         "Data after the points that the heading announces in data file {}, line 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        Reader_Run r;
        r.data(1, "sb", ".dat", c.data, c.ins);
        EXPECT_NE(r.stop_of(1), "");
        EXPECT_TRUE(r.said(c.what, "sb.dat")) << r.all_messages();
    }
}

} // namespace

namespace {

// Ten pairs of counter count (2 columns) and intensity (6 columns) a line.
std::string pairs_line(int counters, int first) {
    std::string s;
    for (int i = 0; i < 10; ++i) {
        char f[16];
        std::snprintf(f, sizeof f, "%2d%6d", counters, first < 0 && i == 0 ? first : std::max(first, 0) + i);
        s += f;
    }
    return s + "\n";
}

TEST(Multidetector, CountsBeforeTheEndLineAndMonitors) {
    std::string text = "D1B scan TSAMP 1.5\n                   0.050\n   5.000\n    2000    1000\n";
    for (int l = 0; l < 50; ++l) text += pairs_line(4, 100 + 10 * l);
    text += pairs_line(0, -1000);
    Reader_Run r(600);
    r.st->Ctl.JCIL = 1;
    r.data(1, "md", ".dat", text, 6);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    const auto& p = r.st->Pat;
    EXPECT_EQ(p.NPTS(1), 490);
    EXPECT_FLOAT_EQ(p.STEP(1), 0.05f);
    EXPECT_FLOAT_EQ(p.THMIN(1), 5.0f);
    EXPECT_FLOAT_EQ(p.Cnorm(1), 2.0f);
    EXPECT_FLOAT_EQ(r.y(1), 100.0f);
    EXPECT_FLOAT_EQ(r.var(1), 50.0f);
    EXPECT_FLOAT_EQ(p.TSAMP(1), 1.5f);
    EXPECT_NEAR(p.THMAX(1), 5.0f + 489 * 0.05f, 1e-4);
    EXPECT_TRUE(listed(r, "   -> Monitors:    2000.   1000."));
    EXPECT_TRUE(listed(r, "   ->    Step:  0.050"));
    EXPECT_EQ(r.rpa().back(), "DATT        0   0        1.50");

    Reader_Run m(600);
    m.data(1, "m2", ".dat", "t\n                   0.050\n   5.000\n    2000       0\n" + pairs_line(1, 5) +
                                pairs_line(1, 5) + pairs_line(1, 5) + pairs_line(0, -1000), 6);
    ASSERT_EQ(m.stop_of(1), "") << m.all_messages();
    EXPECT_FLOAT_EQ(m.st->Pat.Cnorm(1), 1.0f);
    EXPECT_TRUE(listed(m, "   -> Monitors:    2000.   2000."));
    for (const char* step : {"                  40.000", "                   0.000", "                  -0.100"}) {
        Reader_Run b;
        b.data(1, "bad", ".dat", std::string("t\n") + step + "\n   5.000\n    2000    1000\n" + pairs_line(1, 5), 6);
        EXPECT_EQ(b.stop_of(1), Common) << step;
    }
}

} // namespace
