// X, Y, sigma files and variable counting time files: the worked cases of the layouts, the
// resampling against scipy's natural cubic spline, a real scan, and the refusals of bad files.
#include <cmath>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "reader_fixture.hpp"

namespace {

using data_tests::Reader_Run;
using data_tests::slurp;

const std::string Six_Comments = "first line TSAMP 11.0\ncomment\nTSAMP 295.5\ncomment\ncomment\ncomment\n";

TEST(XYSigma, PointsWithoutSigmaTakeTheirIntensityAsVariance) {
    Reader_Run r;
    r.data(1, "plain", ".dat", Six_Comments + "9.96 5\n0 0 0\n\n! note\n9.98 7\n10.00 4\n10.02 0\n", 10);
    ASSERT_EQ(r.stop_of(1), "");
    const auto& p = r.st->Pat;
    EXPECT_EQ(p.NPTS(1), 4); // the three zeros dropped, blank and comment lines skipped
    EXPECT_EQ(p.Const_Step(1), 0);
    EXPECT_FLOAT_EQ(p.Cnorm(1), 1.0f);
    EXPECT_FLOAT_EQ(p.TSAMP(1), 295.5f); // line 1 is not searched for TSAMP, lines 2 to 6 are
    EXPECT_FLOAT_EQ(p.THMIN(1), 9.96f);
    EXPECT_FLOAT_EQ(p.THMAX(1), 10.02f);
    EXPECT_NEAR(p.STEP(1), 0.02f, 1e-6);
    EXPECT_FLOAT_EQ(r.var(2), 7.0f);
    EXPECT_FLOAT_EQ(r.y(4), 0.0f);   // a zero count is kept
    EXPECT_FLOAT_EQ(r.var(4), 0.0f); // no sigma in the file: VAR = Y; 0 is filled at the set-up
    EXPECT_NEAR(r.txv(5), 10.04f, 1e-5); // the abscissa after the last point continues the step
    EXPECT_FLOAT_EQ(p.Ymax(1), 7.0f);
    const auto l = r.listing();
    ASSERT_GE(l.size(), 6u);
    EXPECT_EQ(l[1], " => Reading Intensity data  =>>");
    EXPECT_EQ(l[3], " -> No recognizable heading in input data file X,Y,sigma");
    EXPECT_EQ(l[5], " -> COMMENT: first line TSAMP 11.0");
}

TEST(XYSigma, HeadingFactorsAndTemperature) {
    Reader_Run r;
    r.st->Ctl.JCIL = 1;
    r.data(1, "scaled", ".xys",
           "XYDATA\nINTER 100 2 0 0\nTEMP  12.5\ncomment\ncomment\n# free lines until two numbers\nno numbers here\n"
           "0.10 10 1\n0.11 20 2\n0.12 30 0.5\n",
           10);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    const auto& p = r.st->Pat;
    EXPECT_EQ(p.NPTS(1), 3);
    EXPECT_FLOAT_EQ(r.txv(1), 10.0f);
    EXPECT_FLOAT_EQ(r.txv(3), 12.0f);
    EXPECT_FLOAT_EQ(r.y(2), 40.0f);
    EXPECT_FLOAT_EQ(r.var(2), 16.0f); // (2 sigma)^2
    EXPECT_FLOAT_EQ(r.var(3), 1.0f);  // a variance below 1.0E-5 is not, but 1.0 is kept: (2*0.5)^2 = 1
    EXPECT_NEAR(p.Cnorm(1), (4.0f / 20 + 16.0f / 40 + 1.0f / 60) / 3, 1e-6);
    EXPECT_FLOAT_EQ(p.TSAMP(1), 12.5f);
    EXPECT_EQ(p.Run_Number(1), 1);
    EXPECT_EQ(p.Bank_No, 1);
    const auto l = r.listing();
    EXPECT_NE(std::find(l.begin(), l.end(), " -> Input X-values multiplied internally by     100.0000"), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), " -> Input Y & Sigma-values multiplied internally by       2.0000"),
              l.end());
    EXPECT_EQ(r.rpa(), std::vector<std::string>{"DATT        1   1       12.50"});
}

TEST(XYSigma, ResampledOntoTheStep) {
    Reader_Run r(1100);
    std::string text = "XYDATA\nINTER 1 1 1 0.05\nc\nc\nc\nc\n";
    for (int i = 0; i <= 999; ++i) text += std::to_string(10.0 + 0.01 * i) + " " + std::to_string(100 + i % 7) + "\n";
    r.data(1, "fine", ".dat", text, 10);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    const auto& p = r.st->Pat;
    EXPECT_EQ(p.NPTS(1), 200); // integer part of 199.8 + 1.05
    EXPECT_EQ(p.Const_Step(1), 1);
    EXPECT_FLOAT_EQ(p.STEP(1), 0.05f);
    EXPECT_NEAR(r.txv(200), 19.95f, 1e-4);
    EXPECT_NEAR(p.THMAX(1), 19.95f, 1e-4);
    for (int i = 1; i <= 200; ++i) {
        EXPECT_GE(r.y(i), 1.0f);
        EXPECT_GE(r.var(i), 1.0f);
    }
    const auto l = r.listing();
    EXPECT_NE(std::find(l.begin(), l.end(), " -> Internal interpolation for constant STEP =  0.05000"), l.end());
}

// Expected values: scipy.interpolate.CubicSpline with natural ends (tools/xysigma_spline).
TEST(XYSigma, ResamplingMatchesScipyNaturalSpline) {
    Reader_Run r;
    const std::string dir = TESSERA_TEST_DATA;
    r.data(1, "spline_points", ".xy", slurp(dir + "/spline_points.xy"), 10);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    std::ifstream f(dir + "/spline_expected.txt");
    int j = 0;
    for (std::string line; std::getline(f, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        double x, y, v;
        s >> x >> y >> v;
        ++j;
        ASSERT_LE(j, r.st->Pat.NPTS(1));
        EXPECT_NEAR(r.txv(j), x, 2e-5) << j;
        EXPECT_NEAR(r.y(j), y, 2e-5 * y + 1e-3) << j;
        EXPECT_NEAR(r.var(j), v, 2e-5 * v + 1e-3) << j;
    }
    EXPECT_EQ(j, r.st->Pat.NPTS(1));
    EXPECT_EQ(j, 146);
}

TEST(XYSigma, RoundRobinScan) {
    Reader_Run r(7000);
    r.data(1, "pbso4_xy", ".dat", slurp(std::string(TESSERA_TEST_DATA) + "/pbso4_xy.dat"), 10);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    const auto& p = r.st->Pat;
    EXPECT_EQ(p.NPTS(1), 6001);
    EXPECT_FLOAT_EQ(p.THMIN(1), 10.0f);
    EXPECT_FLOAT_EQ(p.THMAX(1), 160.0f);
    EXPECT_NEAR(p.STEP(1), 0.025f, 1e-5);
    EXPECT_FLOAT_EQ(p.Ymax(1), 15702.0f);
    EXPECT_FLOAT_EQ(r.y(1), 179.0f);
    EXPECT_NEAR(r.var(1), 179.0f, 0.01f);
    EXPECT_NEAR(p.Cnorm(1), 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(p.TSAMP(1), 295.0f);
}

struct Bad_Case {
    const char* name;
    std::string text;
    const char* stop;
    const char* report; // a message line that names the fault, the file and the line
};

TEST(XYSigma, BadFilesNameTheFileAndLine) {
    const std::string head = "XYDATA\n";
    const Bad_Case cases[] = {
        {"one point", Six_Comments + "10 5 1\n", " Error on Intensity file, check your Ins parameter!",
         "Fewer than two points read in data file %, line 7"},
        {"no points", Six_Comments, " Error on Intensity file, check your Ins parameter!",
         "Fewer than two points read in data file %, line 6"},
        {"zero step", head + "c\nINTER 1 1 1 0\nc\nc\nc\n10 5\n11 6\n",
         " Error on Intensity file, check your Ins parameter!", "Interpolation step 0.00000 not positive in data file %, line 3"},
        {"unknown code", head + "INTER 1 1 3 0.1\nc\nc\nc\nc\n10 5\n11 6\n",
         " Error on Intensity file, check your Ins parameter!", "Unknown interpolation code 3 (0, 1 or 2) in data file %, line 2"},
        {"decreasing", head + "INTER 1 1 1 0.1\nc\nc\nc\nc\n10 5\n11 6\n10.5 3\n",
         " Error on Intensity file, check your Ins parameter!",
         "Abscissae not increasing for the interpolation in data file %, line 9"},
        {"decreasing before a bad line", head + "INTER 1 1 1 0.1\nc\nc\nc\nc\n10 5\n11 6\n10.5 3\n12 x\n",
         " Error on Intensity file, check your Ins parameter!",
         "Abscissae not increasing for the interpolation in data file %, line 9"},
        {"equal abscissae", Six_Comments + "10 5\n10 6\n", " Error on Intensity file, check your Ins parameter!",
         "Abscissa not increasing (10.0000 after 10.0000) in data file %, line 8"},
        // A second scan appended (2theta going back) and a line repeated: refused on the line, not fitted.
        {"scan going back", Six_Comments + "10 5 1\n11 6 1\n12 7 1\n! re-measured\n11.5 3 1\n12.5 4 1\n",
         " Error on Intensity file, check your Ins parameter!",
         "Abscissa not increasing (11.5000 after 12.0000) in data file %, line 11"},
        {"line repeated", Six_Comments + "10 5 1\n11 6 1\n11 6 1\n12 7 1\n",
         " Error on Intensity file, check your Ins parameter!",
         "Abscissa not increasing (11.0000 after 11.0000) in data file %, line 9"},
        {"short heading", head + "c\nc\n", " Error on Intensity file, check your Ins parameter!",
         "End of file reading the heading in data file %, line 3"},
        {"no data after heading", head + "c\nc\nc\nc\nc\nwords\n",
         " Error on Intensity file, check your Ins parameter!",
         "End of file reading the lines before the data in data file %, line 7"},
        // The first point with a field that is no number, after the heading: not a comment to pass over.
        {"first x damaged", head + "c\nc\nc\nc\nc\nxyz 5 1\n11 6 1\n12 7 1\n",
         " Error on Intensity file, check your Ins parameter!", "Unreadable point in data file %, line 7"},
        {"first y damaged", head + "c\nc\nc\nc\nc\n! remark\n10 xyz 1\n11 6 1\n12 7 1\n",
         " Error on Intensity file, check your Ins parameter!", "Unreadable point in data file %, line 8"},
        {"unreadable temperature", head + "TEMP warm\nc\nc\nc\nc\n1 2\n3 4\n",
         " Error on Intensity file, check your Ins parameter!", "Unreadable temperature in data file %, line 2"},
        {"text in a point", Six_Comments + "10 5\n11 x6\n", " Program interrupted", "Data file: %, line 8"},
        {"bad interpolation field", head + "INTER 1 1 1.5 0.1\nc\nc\nc\nc\n10 5\n11 6\n", " Program interrupted",
         "Data file: %, line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reader_Run r;
        r.data(1, "bad", ".dat", c.text, 10);
        EXPECT_EQ(r.stop_of(1), c.stop);
        std::string report = c.report;
        report.replace(report.find('%'), 1, r.dir.file("bad.dat"));
        EXPECT_NE(r.all_messages().find(report), std::string::npos) << r.all_messages();
        EXPECT_FALSE(Tessera::unit_connected(refine::Data_Unit)); // the stop closed the data file
        EXPECT_FALSE(r.st->Pat.Keep_Data_File);
    }
}

// Counts and sigmas that are no finite numbers are refused on their line, whatever their spelling.
TEST(XYSigma, NonFiniteCountOrSigmaIsRefusedOnItsLine) {
    for (const std::string bad : {"11 NaN 2", "11 5 nan", "11 inf 2", "11 5 -Infinity", "11 1e39 2"}) {
        SCOPED_TRACE(bad);
        Reader_Run r;
        r.data(1, "nan", ".dat", Six_Comments + "10 5 1\n" + bad + "\n12 7 1\n", 10);
        EXPECT_NE(r.stop_of(1), "");
        EXPECT_NE(r.all_messages().find(r.dir.file("nan.dat") + ", line 8"), std::string::npos) << r.all_messages();
    }
    // An uneven but increasing step stays accepted.
    Reader_Run r;
    r.data(1, "uneven", ".dat", Six_Comments + "10 5 1\n10.5 6 1\n12 7 1\n12.01 8 1\n", 10);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    EXPECT_EQ(r.st->Pat.NPTS(1), 4);
}

// Lines a file of points cannot mean: each refused on its line, naming the file.
TEST(XYSigma, ImpossiblePointsAreRefusedOnTheirLine) {
    const struct {
        const char* name;
        std::string points;
        std::string report;
    } cases[] = {
        {"count lost", "10 5 1\n11\n12 7 1\n", "Point without its count in data file %, line 8"},
        {"count lost before a remark", "10 5 1\n11 ! gone\n12 7 1\n", "Point without its count in data file %, line 8"},
        {"first 2theta -1e30", "-1e30 5 1\n11 6 1\n", "2theta -0.100000E+31 outside 0 to 180 degrees in data file %, line 7"},
        {"first 2theta -50", "-50.0 5 1\n11 6 1\n", "2theta -50.0000 outside 0 to 180 degrees in data file %, line 7"},
        {"last 2theta 1e30", "10 5 1\n1e30 6 1\n", "2theta 0.100000E+31 outside 0 to 180 degrees in data file %, line 8"},
        {"last 2theta 180.5", "10 5 1\n180.5 6 1\n", "2theta 180.500 outside 0 to 180 degrees in data file %, line 8"},
        {"negative sigma", "10 5 1\n11 6 -2\n12 7 1\n", "Negative sigma in data file %, line 8"},
        {"no count above zero", "10 0 1\n11 0 1\n12 -3 1\n", "No count above zero in data file %: a pattern without signal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reader_Run r;
        r.data(1, "bad", ".dat", Six_Comments + c.points, 10);
        EXPECT_EQ(r.stop_of(1), " Error on Intensity file, check your Ins parameter!");
        std::string report = c.report;
        report.replace(report.find('%'), 1, r.dir.file("bad.dat"));
        EXPECT_NE(r.all_messages().find(report), std::string::npos) << r.all_messages();
    }
    // Times of flight are no angles; 0 and 180 degrees are angles.
    Reader_Run tof;
    tof.st->Pat.Uni(1) = 1;
    tof.data(1, "tof", ".dat", Six_Comments + "1000 5 1\n1010 6 1\n", 10);
    EXPECT_EQ(tof.stop_of(1), "") << tof.all_messages();
    Reader_Run ends;
    ends.data(1, "ends", ".dat", Six_Comments + "0 5 1\n90 6 1\n180 7 1\n", 10);
    EXPECT_EQ(ends.stop_of(1), "") << ends.all_messages();
}

// A zero or negative count is kept as measured (a subtracted background leaves such points) with the
// sigma its file gives; a line without a sigma field holds a count, its variance (none for 0 or below);
// a point of variance 0 among points with sigmas takes the variance of its nearest neighbours (its count
// could be on any scale), and the run says how many of each.
TEST(XYSigma, LowCountsKeptAndPointsWithoutSigmaTakeTheirNeighbours) {
    Reader_Run r;
    r.data(1, "z", ".dat",
           Six_Comments + "10 100 10\n11 0 14\n12 -20 9\n13 100 10\n14 0\n15 -30\n16 400 0\n17 2.5e-6 0.5\n", 10);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    const float y[] = {100, 0, -20, 100, 0, -30, 400, 2.5e-6f};
    const float v[] = {100, 196, 81, 100, 50.125f, 50.125f, 50.125f, 0.25f}; // (100 + 0.25) / 2
    for (int i = 1; i <= 8; ++i) {
        EXPECT_FLOAT_EQ(r.y(i), y[i - 1]) << i;
        EXPECT_FLOAT_EQ(r.var(i), v[i - 1]) << i;
    }
    // The mean ratio of variance to count over the points above zero.
    EXPECT_NEAR(r.st->Pat.Cnorm(1), (1.0 + 1.0 + 50.125 / 400 + 0.25 / 2.5e-6) / 4, 1e-2);
    const auto l = r.listing();
    for (const std::string note : {" => 2 of the 8 points of data file " + r.dir.file("z.dat") +
                                       " have no sigma: their variance is their count",
                                   " => 1 of the 8 points of data file " + r.dir.file("z.dat") +
                                       " have sigma 0: each takes the variance of its nearest neighbours"}) {
        EXPECT_NE(std::find(l.begin(), l.end(), note), l.end()) << note;
        EXPECT_NE(r.all_messages().find(note), std::string::npos) << r.all_messages();
    }
}

// Resampled values and variances as the spline gives them, not floored at 1: a straight line of small
// values with a constant sigma is met exactly by the natural spline.
TEST(XYSigma, ResampledSmallValuesKeepTheirScale) {
    Reader_Run r;
    std::string text = "XYDATA\nINTER 1 1 1 0.05\nc\nc\nc\nc\n";
    for (int i = 0; i <= 20; ++i) text += std::to_string(10.0 + 0.1 * i) + " " + std::to_string(0.002 * i - 0.01) + " 0.01\n";
    r.data(1, "small", ".dat", text, 10);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    ASSERT_EQ(r.st->Pat.NPTS(1), 41);
    for (int j = 1; j <= 41; ++j) {
        EXPECT_NEAR(r.y(j), 0.001 * (j - 1) - 0.01, 2e-6) << j;
        EXPECT_NEAR(r.var(j), 1.0e-4, 1e-8) << j;
    }
}

// Tabs separate the fields as blanks do, at the start of a line too; after the XYDATA heading as well.
TEST(XYSigma, TabsSeparateTheFields) {
    for (const std::string& head : {Six_Comments, std::string("XYDATA\nc\nc\nc\nc\nc\n")}) {
        Reader_Run r;
        r.data(1, "tabs", ".dat", head + "\t10\t5\t1\n\t11 6\t1\n12\t7 1\n", 10);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_EQ(r.st->Pat.NPTS(1), 3);
        EXPECT_FLOAT_EQ(r.txv(1), 10.0f);
        EXPECT_FLOAT_EQ(r.y(2), 6.0f);
    }
}

// Without the XYDATA heading the first six lines are comments: a file of points alone is refused, and
// points among the six are said on the screen.
TEST(XYSigma, HeadingLinesThatReadAsPoints) {
    std::string points;
    for (int i = 0; i < 10; ++i) points += std::to_string(10 + i) + " " + std::to_string(100 + i) + " 10\n";
    Reader_Run bare;
    bare.data(1, "bare", ".dat", points, 10);
    EXPECT_EQ(bare.stop_of(1), " Error on Intensity file, check your Ins parameter!");
    EXPECT_NE(bare.all_messages().find("The six lines taken as comments (a file without the XYDATA heading) read as points"),
              std::string::npos)
        << bare.all_messages();

    Reader_Run some;
    some.data(1, "some", ".dat", "2theta counts sigma\nsample 12\n" + points, 10);
    ASSERT_EQ(some.stop_of(1), "") << some.all_messages();
    EXPECT_EQ(some.st->Pat.NPTS(1), 6);
    EXPECT_NE(some.all_messages().find(" => 4 of the 6 lines taken as heading in data file " + some.dir.file("some.dat") +
                                       " read as points; they are not used"),
              std::string::npos)
        << some.all_messages();

    // A range line with words after it, as the shipped heading holds, is no point.
    Reader_Run head;
    head.data(1, "head", ".dat", "XYDATA\n10.000 0.025 159.00 CPD\nc\nc\nc\nc\n" + points, 10);
    ASSERT_EQ(head.stop_of(1), "") << head.all_messages();
    EXPECT_EQ(head.all_messages().find("read as points"), std::string::npos) << head.all_messages();
}

TEST(XYSigma, MorePointsThanTheColumnHolds) {
    Reader_Run r(5);
    r.data(1, "long", ".dat", Six_Comments + "1 1\n2 2\n3 3\n4 4\n5 5\n6 6\n! c\n7 7\n", 10);
    EXPECT_EQ(r.stop_of(1), " Too many points");
    EXPECT_NE(r.all_messages().find(" => Program can handle    5 points,     7 points were input"), std::string::npos)
        << r.all_messages();
    const auto l = r.listing();
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[l.size() - 2], " => Program can handle    5 points, ");
    EXPECT_EQ(l.back(), "                          7 points were input");
    // Counts of more than five digits keep a blank before them and are written whole.
    Reader_Run wide(70000);
    EXPECT_THROW(refine::Check_Point_Count(*wide.st, 123456789), refine::Fatal_Stop);
    EXPECT_NE(wide.all_messages().find(" => Program can handle 70000 points,  123456789 points were input"),
              std::string::npos)
        << wide.all_messages();
}

TEST(XYSigma, ResampledCountAboveTheColumnStopsBeforeStoring) {
    Reader_Run r(50);
    r.data(1, "wide", ".dat", "XYDATA\nINTER 1 1 1 0.01\nc\nc\nc\nc\n10 5\n11 6\n", 10);
    EXPECT_EQ(r.stop_of(1), " Too many points");
    EXPECT_NE(r.all_messages().find("   50 points,   101 points were input"), std::string::npos) << r.all_messages();
}

TEST(VariableTime, CountsNormalisedToTheMeanTime) {
    Reader_Run r;
    r.data(1, "vt", ".dat",
           "title TSAMP 4.2 K\nc\nc\nc\n10.0 0.5\n11.0\n"
           "     1        10     2        20     3        30\n",
           11);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    const auto& p = r.st->Pat;
    EXPECT_EQ(p.NPTS(1), 3);
    EXPECT_EQ(p.Const_Step(1), 1);
    EXPECT_FLOAT_EQ(p.Cnorm(1), 1.0f);
    EXPECT_FLOAT_EQ(p.TSAMP(1), 4.2f);
    // N counts in t seconds scaled to T = 2 s: y = N T/t, variance N (T/t)^2.
    const float var[] = {10.0f * 4.0f, 20.0f, 30.0f * 4.0f / 9.0f};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(r.y(i), 20.0f);
        EXPECT_FLOAT_EQ(r.var(i), var[i - 1]);
    }
    EXPECT_FLOAT_EQ(r.txv(3), 11.0f);
    EXPECT_FLOAT_EQ(r.txv(4), 11.5f);
    const auto l = r.listing();
    EXPECT_NE(std::find(l.begin(), l.end(), "   -> THMIN,STEP,THMAX, NPTS:    10.0000    0.5000   11.0000       3"),
              l.end());
    EXPECT_EQ(l.back(), " => Variable time data collection, Normalizing Time:     2.0000");
}

TEST(VariableTime, BadFiles) {
    const Bad_Case cases[] = {
        {"zero time", "t\nc\nc\nc\n1 1 2\n     1        10     0        20\n", " Zero time in *.DAT",
         "Counting time below 1.0E-6 at point 2"},
        {"zero step", "t\nc\nc\nc\n1 0 2\n", " Error on Intensity file, check your Ins parameter!",
         "Zero step in data file %, line 5"},
        {"one point", "t\nc\nc\nc\n1 1 1\n", " Error on Intensity file, check your Ins parameter!",
         "Fewer than two points in the range in data file %, line 5"},
        {"short counts", "t\nc\nc\nc\n1 1 10\n     1        10\n", " Error on Intensity file, check your Ins parameter!",
         "End of file reading the counts in data file %, line 6"},
        {"bad TSAMP", "t TSAMP x\nc\nc\nc\n1 1 2\n", " Error on Intensity file, check your Ins parameter!",
         "Unreadable TSAMP value in data file %, line 1"},
        {"bad range", "t\nc\nc\nc\n1 a 2\n", " Error on Intensity file, check your Ins parameter!",
         "Unreadable range in data file %, line 5"},
        {"count beyond single precision", "t\nc\nc\nc\n1 1 2\n     1        10     1      1e39\n",
         " Error on Intensity file, check your Ins parameter!", " in data file %, line 6"},
        {"a field grown by a digit", "t\nc\nc\nc\n1 1 5\n    100        10     1        20     1        30     1        40     1        50\n",
         " Error on Intensity file, check your Ins parameter!", "Text beyond column 80 in data file %, line 6"},
        {"time of 1e20", "t\nc\nc\nc\n1 1 2\n     1        10  1e20        20\n",
         " Error on Intensity file, check your Ins parameter!", "Count or time of 1E15 or more in data file %, line 6"},
        {"range short of the counts", "t\nc\nc\nc\n1 1 2\n     1        10     1        20\n     1        30\n",
         " Error on Intensity file, check your Ins parameter!",
         "Data after the counts that the heading announces in data file %, line 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reader_Run r;
        r.data(1, "vt", ".dat", c.text, 11);
        EXPECT_EQ(r.stop_of(1), c.stop);
        std::string report = c.report;
        if (auto at = report.find('%'); at != std::string::npos) report.replace(at, 1, r.dir.file("vt.dat"));
        const std::string all = r.all_messages();
        const auto l = r.listing();
        std::string listing;
        for (const auto& s : l) listing += s + "\n";
        EXPECT_TRUE(all.find(report) != std::string::npos || listing.find(report) != std::string::npos) << all << listing;
    }
}

TEST(VariableTime, RangeAboveTheColumnStopsBeforeStoring) {
    Reader_Run r(10);
    r.data(1, "vt", ".dat", "t\nc\nc\nc\n1 1 20\n", -11);
    EXPECT_EQ(r.stop_of(1), " Too many points");
}

} // namespace
