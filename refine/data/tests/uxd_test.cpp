// UXD pattern files: the worked heading and data cases, separators, CPS scaling, the counts stored
// exactly, and files read back against xylib's xyconv (tests/data/uxd, tools/uxd_files/make_uxd.py).
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reader_fixture.hpp"

namespace {

using data_tests::Reader_Run;
using data_tests::read_xy;
using data_tests::Xy;

const std::string Uxd_Stop = " Error on Socabim UXD Intensity file, check your Ins parameter!";
const std::string Head = "_STEPTIME=1.0\n_STEPSIZE=0.02\n_STEPCOUNT=3\n_START=10.0\n";

TEST(Uxd, WorkedCases) {
    {
        Reader_Run r;
        r.data(1, "blank", ".uxd", Head + "_COUNTS\n100 200\n300\n", 9);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_EQ(r.st->Pat.NPTS(1), 3);
        EXPECT_FLOAT_EQ(r.y(3), 300.0f);
        EXPECT_FLOAT_EQ(r.var(2), 200.0f);
        EXPECT_FLOAT_EQ(r.txv(3), 10.04f);
        EXPECT_FLOAT_EQ(r.st->Pat.THMAX(1), 10.04f);
        const auto out = r.listing();
        EXPECT_NE(std::find(out.begin(), out.end(),
                            " => Reading intensity in a UXD file, the heading of the file is written below:"),
                  out.end());
        EXPECT_NE(std::find(out.begin(), out.end(), "    _COUNTS"), out.end());
    }
    {
        // A "=" on the section line: one more line is skipped first.
        Reader_Run r;
        r.data(1, "semi", ".uxd", "_STEPTIME=2.0\n_STEPSIZE=0.02\n_START=10.0\n_2THETACPS=\nskip\n10.00;5\n10.02;7\n10.04;9\n",
               9);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_EQ(r.st->Pat.NPTS(1), 3);
        EXPECT_FLOAT_EQ(r.y(1), 10.0f);
        EXPECT_FLOAT_EQ(r.y(3), 18.0f);
    }
    {
        Reader_Run r;
        r.data(1, "cps", ".uxd", "_STEPTIME=2.0\n_STEPSIZE=0.02\n_START=10.0\n_CPS\n5 7 9\n", 9);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        // Count rates are counts per step time, with or without the angle column: 5 cps over 2 s is 10
        // counts of variance 10 (read as 5 counts of variance 5, the weights were twice too large).
        EXPECT_FLOAT_EQ(r.y(1), 10.0f);
        EXPECT_FLOAT_EQ(r.var(3), 18.0f);
    }
    {
        // No step time: counted for one second.
        Reader_Run r;
        r.data(1, "notime", ".uxd", "_STEPSIZE=0.02\n_START=10.0\n_2THETACPS\n10.00 5\n10.02 7\n", 9);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_FLOAT_EQ(r.y(2), 7.0f);
    }
    {
        // Separator mode with one separator and no 2-theta column: both fields are counts.
        Reader_Run r;
        r.data(1, "comma", ".uxd", "_STEPSIZE=0.02\n_START=10.0\n_COUNTS\n1,2\n3,4\n", 9);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_EQ(r.st->Pat.NPTS(1), 4);
        EXPECT_FLOAT_EQ(r.y(4), 4.0f);
    }
    {
        // Blank lines that end the file, or the heading of a next range, end the data; 2THETA with a blank
        // gives the start.
        Reader_Run r;
        r.data(1, "tail", ".uxd",
               "; comment TSAMP 295.0\n_2THETA=99\n2THETA = 11.0\n_STEPSIZE=0.5\n_COUNTS\n1 2 3\n4 5\n\n; range 2\n"
               "_COUNTS\n6 7\n",
               9);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_EQ(r.st->Pat.NPTS(1), 5);
        EXPECT_FLOAT_EQ(r.y(5), 5.0f);
        EXPECT_FLOAT_EQ(r.st->Pat.THMIN(1), 11.0f);
        EXPECT_FLOAT_EQ(r.st->Pat.TSAMP(1), 295.0f);
        EXPECT_FLOAT_EQ(r.var(1), 1.0f);
    }
}

// Data that cannot be the scan stop the run on the line that shows it: a blank line or an unreadable
// value in the middle (the points after it would be lost), a count below zero, fewer or more counts
// than _STEPCOUNT announces, a scan without any count above zero.
TEST(Uxd, DamagedDataStopOnTheirLine) {
    struct Case {
        const char* data;
        const char* what;
    };
    const Case cases[] = {
        {"_COUNTS\n100 200\n\n300\n", "Blank line among the intensities in data file {}, line 7"},
        {"_COUNTS\n100 200\n3x0\n", "Unreadable intensity in data file {}, line 7"},
        {"_COUNTS\n100 -50\n300\n", "Negative count in data file {}, line 6"},
        {"_COUNTS\n100 200\n", "The heading announces 3 points (_STEPCOUNT), the data hold 2 in data file {}"},
        {"_COUNTS\n100 200\n300 400\n", "The heading announces 3 points (_STEPCOUNT), the data hold 4 in data file {}"},
        {"_COUNTS\n0 0 0\n", "No count above zero in data file {}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        Reader_Run r;
        r.data(1, "bad", ".uxd", Head + c.data, 9);
        EXPECT_NE(r.stop_of(1), "");
        EXPECT_TRUE(r.said(c.what, "bad.uxd")) << r.all_messages();
    }
}

TEST(Uxd, RefusedFiles) {
    {
        Reader_Run r;
        r.data(1, "noeq", ".uxd", "_START 10.0\n_COUNTS\n1 2\n", 9);
        EXPECT_EQ(r.stop_of(1), Uxd_Stop);
        EXPECT_NE(r.all_messages().find("Unreadable value of a heading line in data file " + r.dir.file("noeq.uxd") +
                                        ", line 1"),
                  std::string::npos);
    }
    {
        Reader_Run r;
        r.data(1, "nodata", ".uxd", Head, 9);
        EXPECT_EQ(r.stop_of(1), Uxd_Stop);
    }
    {
        Reader_Run r(70000);
        r.data(1, "many", ".uxd", "_STEPCOUNT=80000\n_COUNTS\n1 2\n", 9);
        EXPECT_EQ(r.stop_of(1), " Too many points");
        EXPECT_EQ(r.st->Pat.Data_Line_Count, 1);
    }
    {
        // More counts than the column holds, with no step count announced.
        Reader_Run r(10);
        r.data(1, "long", ".uxd", "_STEPSIZE=0.1\n_COUNTS\n1 2 3 4 5 6 7 8 9 10 11 12\n", 9);
        EXPECT_EQ(r.stop_of(1), " Too many points");
    }
}

TEST(Uxd, AgreesWithXyconv) {
    for (const std::string name : {"counts", "tab"}) {
        SCOPED_TRACE(name);
        const std::string base = std::string(TESSERA_TEST_DATA) + "/uxd/" + name;
        std::ifstream f(base + ".uxd", std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        Reader_Run r;
        r.data(1, name, ".uxd", text.str(), 9);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        const Xy ref = read_xy(base + ".xy");
        ASSERT_EQ(r.st->Pat.NPTS(1), static_cast<int>(ref.x.size()));
        for (std::size_t i = 0; i < ref.x.size(); ++i) {
            ASSERT_NEAR(r.txv(static_cast<int>(i) + 1), ref.x[i], 1e-4) << i;
            ASSERT_EQ(r.y(static_cast<int>(i) + 1), ref.y[i]) << i;
        }
    }
}

} // namespace
