// Facility run files (codes 2 and 3) and the multi-set counting file with its dead-time correction
// (code -4): the worked cases, the data lines the points need, and the zero and unknown cases.
#include <algorithm>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "math/units.hpp"
#include "refine/data/facility.hpp"
#include "refine/data/format_support.hpp"
#include "reader_fixture.hpp"

namespace {

using data_tests::Reader_Run;

// The stop text shared by the refused files here; the particular reason, where tested, is looked
// for in the messages.
const std::string Common = " Error on Intensity file, check your Ins parameter!";

// Builds five heading lines and 40 data lines. Each data line is a 7-column value and ten 6-column
// counts, 67 characters and a newline, with counts of 100 + 10 m + i so that each can be traced to
// its place.
std::string run_file(float half_start) {
    std::string s = "12-MAR-1999\nSilicon at room temperature\n   7  12345\nline three\nline four\n";
    for (int m = 0; m < 40; ++m) {
        char f[16];
        // Only the first line carries the start; line m has 1.000 + 0.010 m there, so the second
        // has 1.010.
        std::snprintf(f, sizeof f, "%7.3f", m == 0 ? half_start : 0.001f * (1000 + 10 * m));
        s += f;
        for (int i = 0; i < 10; ++i) {
            std::snprintf(f, sizeof f, "%6d", 100 + 10 * m + i);
            s += f;
        }
        s += "\n";
    }
    return s;
}

TEST(RunFile, FourHundredCountsAtStepPointTwo) {
    Reader_Run r;
    // Turns on the DATT record that is compared further down.
    r.st->Ctl.JCIL = 1;
    Tessera::open_unit(refine::Summary_Unit, r.dir.file("job.sum"), Tessera::Unit_Action::Stream);
    r.data(1, "run", ".dat", run_file(5.0f), 2);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    // Closed before the summary is read back, so that what was written is in the file.
    Tessera::close_unit(refine::Summary_Unit);
    const auto& p = r.st->Pat;
    EXPECT_EQ(p.NPTS(1), 400);
    // The file gives half the angle: 5.0 becomes 10.0, and 399 steps of 0.2 end at 89.8.
    EXPECT_FLOAT_EQ(p.THMIN(1), 10.0f);
    EXPECT_FLOAT_EQ(p.THMAX(1), 89.8f);
    EXPECT_NEAR(r.txv(400), 89.8f, 1e-4);
    EXPECT_EQ(p.Run_Number(1), 12345);
    EXPECT_FLOAT_EQ(p.TSAMP(1), 12345.0f);
    // Line 1: the start then ten counts; later lines: the 7-column value, then nine counts.
    EXPECT_FLOAT_EQ(r.y(1), r.y(2));
    EXPECT_FLOAT_EQ(r.y(2), 101.0f);
    // Point 11 is the 7-column value of the second data line, taken as a count like the rest;
    // point 12 is that line's first 6-column count, 110. The first and last points are expected to
    // equal their neighbours.
    EXPECT_FLOAT_EQ(r.y(11), 1.01f);
    EXPECT_FLOAT_EQ(r.y(12), 110.0f);
    EXPECT_FLOAT_EQ(r.y(400), r.y(399));
    EXPECT_FLOAT_EQ(r.var(12), 110.0f);
    EXPECT_EQ(r.rpa().back(), "DATT    12345   1    12345.00");
    // The two numbers fill their fields, so run 12345 and 12345.00 stand without a blank between
    // them.
    EXPECT_EQ(Reader_Run::lines_of(r.dir.file("job.sum")).back(), " -> Numor & Tsample:  1234512345.00");
    const auto out = r.listing();
    EXPECT_NE(std::find(out.begin(), out.end(), "=> Date of experiment: " + refine::Padded("12-MAR-1999", 80)),
              out.end());

    Reader_Run s;
    std::string text = run_file(5.0f);
    // One data line is 7 + 60 + 1 = 68 characters, so 39 of the 40 lines are left.
    text.resize(text.size() - 68); // the last data line missing
    s.data(1, "short", ".dat", text, 2);
    EXPECT_EQ(s.stop_of(1), Common);
}

// Builds a run with a settable announced count, number of data lines and optional bank line, so
// that the three can be made to disagree. Each data line holds ten pairs of a 2-column counter
// number and an 8-column count.
std::string counter_run(int npts, int lines, bool bank_line) {
    std::string s = "    1\n DETECTOR 1       D1B       silicon\n  3  4567\n";
    char f[160];
    std::snprintf(f, sizeof f, "%13.0f%9.0f ", 100000.0, 2000.0);
    s += f;
    // The values differ from one another so that the test can tell where each goes: the first is
    // the start angle, the seventh the step and the last the temperature.
    const float v[10] = {10.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 0.1f, 8.0f, 9.0f, 295.5f};
    for (float x : v) {
        std::snprintf(f, sizeof f, "%8.3f ", x);
        s += f;
    }
    std::snprintf(f, sizeof f, "\n%4d run text\n", npts);
    s += f;
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < 10; ++i) {
            const int c = 10 * l + i;
            // The special cases sit in the first three points: counter 0, counter -2 and a count
            // of 0. From then on the counter is 2 and the count 100 + c.
            std::snprintf(f, sizeof f, "%2d%8d", c == 0 ? 0 : (c == 1 ? -2 : 2), c == 2 ? 0 : 100 + c);
            s += f;
        }
        s += "\n";
    }
    if (bank_line) s += "         7\n";
    return s;
}

TEST(CounterRunFile, DataLinesThePointsNeedAndTheBankAfterThem) {
    // The capacity of 2000 must exceed the 1604 points. They need 161 lines of ten, and the six
    // pairs left on the last line must not be taken for points or for the bank.
    Reader_Run r(2000);
    r.st->Ctl.JCIL = 1;
    r.data(1, "c3", ".dat", counter_run(1604, 161, true), 3);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    const auto& p = r.st->Pat;
    EXPECT_EQ(p.NPTS(1), 1604);
    EXPECT_EQ(p.Bank_No, 7);
    EXPECT_EQ(p.Run_Number(1), 4567);
    EXPECT_FLOAT_EQ(p.THMIN(1), 10.0f);
    EXPECT_FLOAT_EQ(p.STEP(1), 0.1f);
    EXPECT_FLOAT_EQ(p.TSAMP(1), 295.5f);
    EXPECT_EQ(r.st->Dyn.IWW(1, 1), 1); // counter numbers 0 and negative count as 1
    EXPECT_EQ(r.st->Dyn.IWW(2, 1), 1);
    EXPECT_FLOAT_EQ(r.y(3), 0.0f); // a zero count stays, without a variance of its own (filled at the set-up)
    EXPECT_FLOAT_EQ(r.var(3), 0.0f);
    // The fourth count, 103, was shared by 2 counters, so its variance is 51.5. The last point, c
    // = 1603, has the count 1703.
    EXPECT_FLOAT_EQ(r.var(4), 103.0f / 2.0f);
    EXPECT_FLOAT_EQ(r.y(1604), 1703.0f);
    EXPECT_EQ(r.rpa().back(),
              "DATT     4567   1      295.50   8.000   9.000   2.000   3.000   4.000   5.000   6.000 run text");
    const auto out = r.listing();
    EXPECT_NE(std::find(out.begin(), out.end(), " => Number of data lines:   161"), out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), " -> Numor & Tsample:   4567295.5000"), out.end());

    Reader_Run nb(2000);
    // Without the bank line the same data must be refused.
    nb.data(1, "c3nb", ".dat", counter_run(1604, 161, false), 3);
    EXPECT_EQ(nb.stop_of(1), Common);
    // Same file with room for only 1000 points: the announced 1604 must be refused for its size.
    Reader_Run big(1000);
    big.data(1, "c3big", ".dat", counter_run(1604, 161, true), 3);
    EXPECT_EQ(big.stop_of(1), " Too many points");
}

// A set header and its points in the OCT85 layout (count in columns 25-31, monitor in 33-39).
std::string set_of(float s1, float step, float s3, float s4, int points, float count, float monitor) {
    char f[96];
    std::snprintf(f, sizeof f, "%8.2f%8.3f%8.2f%8.1f%8.1f%8.1f\n", s1, step, s3, s4, 0.0, 0.0);
    std::string s = f;
    for (int i = 0; i < points; ++i) {
        std::snprintf(f, sizeof f, "%24s%7.0f %7.0f\n", "", count, monitor);
        s += f;
    }
    return s;
}

TEST(MultiSet, DeadTimeCorrectedPointAndSets) {
    {
        Reader_Run r(300);
        r.data(1, "m", ".dat",
               "OCT85two sets\n       2  100000.         0\n" + set_of(10, 0.1f, 20, 10, 101, 1000, 100000) +
                   set_of(20, 0.1f, 30, 10, 100, 1000, 100000),
               -4);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        const auto& p = r.st->Pat;
        // The first set has 101 points from 10 to 20. The second shares the point at 20 and brings
        // only 100, starting at 20.1, which makes 201.
        EXPECT_EQ(p.NPTS(1), 201);
        EXPECT_FLOAT_EQ(p.THMIN(1), 10.0f);
        EXPECT_FLOAT_EQ(p.THMAX(1), 30.0f);
        EXPECT_NEAR(r.txv(101), 20.0f, 1e-5);
        EXPECT_NEAR(r.txv(102), 20.1f, 1e-5);
        // r = 100, c = 1 - 2.4621E-4, m = 100000, D = 9.9975376.
        EXPECT_NEAR(r.y(1), 100.02463f, 2e-5);
        // With D as above, y = 1000 / D = 100.02463 and the variance is y / D = 10.004927, so
        // their ratio, expected in Cnorm, is 1 / D.
        EXPECT_NEAR(r.var(1), 10.004927f, 2e-6);
        EXPECT_NEAR(p.Cnorm(1), 0.10002463f, 1e-6);
    }
    {
        // AUG86: count in columns 52-61, monitor in 63-72; a corrected intensity of 0 is kept as 0.
        char f[96];
        std::string pts;
        // Three points, as the range 10.00 to 10.20 by 0.1 needs; the middle one has no counts.
        for (double c : {100.0, 0.0, 100.0}) {
            std::snprintf(f, sizeof f, "%51s%10.0f %10.0f\n", "", c, 100000.0);
            pts += f;
        }
        Reader_Run r;
        r.data(1, "a", ".dat", "AUG86one set\n       1  100000.         0\n   10.00   0.100   10.20    10.0     0.0     0.0\n" + pts, -4);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_EQ(r.st->Pat.NPTS(1), 3);
        EXPECT_FLOAT_EQ(r.y(2), 0.0f);
        EXPECT_FLOAT_EQ(r.var(2), 0.0f);
    }
    // Each case has one fault in an otherwise regular file: a code in lower case, no sets, a zero
    // monitor, a count too high for the dead-time correction, or a zero step.
    const struct {
        const char* name;
        std::string text;
        const char* report;
    } bad[] = {
        {"lower", "oct85x\n       1  100000.         0\n" + set_of(10, 0.1f, 10.2f, 10, 3, 1000, 100000),
         "Unknown date code \"oct85\""},
        {"nosets", "OCT85x\n       0  100000.         0\n", "No sets"},
        {"monitor", "OCT85x\n       1  100000.         0\n" + set_of(10, 0.1f, 10.2f, 10, 3, 1000, 0),
         "Net monitor zero at point 1"},
        {"deadtime", "OCT85x\n       1  100000.         0\n" + set_of(10, 0.1f, 10.2f, 10, 3, 9999999, 1000),
         "Dead-time factor not positive at point 1"},
        {"zerostep", "OCT85x\n       1  100000.         0\n" + set_of(10, 0.0f, 10.2f, 10, 3, 1000, 1000),
         "Zero or unreadable step of the range"},
    };
    for (const auto& c : bad) {
        // Names the case in a failure, since all of them run through the same two checks.
        SCOPED_TRACE(c.name);
        Reader_Run r;
        r.data(1, c.name, ".dat", c.text, -4);
        EXPECT_EQ(r.stop_of(1), Common);
        // The stop text is the same for all the cases, so only the report shows that the file was
        // refused for the intended reason.
        EXPECT_NE(r.all_messages().find(c.report), std::string::npos) << r.all_messages();
    }
}

} // namespace
