// The reader's entry and shared tail: the table of format codes, the data file read from its start by
// each pattern, the point reduction, the largest count, the cleared profile, the point check.
#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "reader_fixture.hpp"

namespace {

using data_tests::Reader_Run;

const std::string Two_Points = "c\nc\nc\nc\nc\nc\n10.00 5\n10.02 6\n";

TEST(PatternReader, FormatTable) {
    struct Row {
        int code;
        const char* stop; // "" when the code reads
    };
    // Six comment lines and two points: only the X, Y, sigma layout reads them; every other layout
    // refuses them with its own stop, and the data file is closed.
    const char* common = " Error on Intensity file, check your Ins parameter!";
    const char* invalid = " Invalid Ins parameter";
    const Row rows[] = {
        {-1, invalid}, {-2, invalid}, {-3, invalid}, {-5, invalid}, {15, invalid},
        {0, common},   {1, common},   {2, common},   {3, common},   {4, common},
        {-4, common},  {5, common},   {6, common},   {7, common},   {8, common},
        {9, " Error on Socabim UXD Intensity file, check your Ins parameter!"},
        {10, ""},      {11, common},  {-11, common},
        {12, " => Error in the input GSAS-file: BANK not found!"},
        {13, common},  {14, common},  {-14, common},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        Reader_Run r;
        r.data(1, "PBSO4", ".XRA", Two_Points, row.code);
        EXPECT_EQ(r.stop_of(1), row.stop);
        EXPECT_EQ(refine::Known_Data_Format(row.code), std::string(row.stop) != invalid);
        EXPECT_FALSE(Tessera::unit_connected(refine::Data_Unit));
    }
}

// A data file that cannot be read stops the run naming the file and the reason.
TEST(PatternReader, FileThatCannotBeReadStopsNamingItAndWhy) {
    struct Case {
        const char* what;
        const char* ext;
        std::string why; // after "The file <path>"
    };
    const Case cases[] = {
        {"missing", "", " does not exist"},
        {"a folder", ".d", " is a folder, not a regular file"},
        {"a named pipe", ".fifo", " is a named pipe, not a regular file"},
        {"a device", ".dev", " is a device, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reader_Run r;
        const std::string path = r.dir.file("absent") + (std::string(c.ext).empty() ? ".dat" : c.ext);
        if (std::string(c.ext) == ".d") std::filesystem::create_directory(path);
        if (std::string(c.ext) == ".fifo") ::mkfifo(path.c_str(), 0644);
        if (std::string(c.ext) == ".dev") std::filesystem::create_symlink("/dev/zero", path);
        r.use(1, "absent", c.ext, 10);
        EXPECT_EQ(r.stop_of(1), " ==> Error opening the data file of pattern  1: The file " + path + c.why);
        EXPECT_EQ(r.st->Run.Run_Error_Flag, -1);
        EXPECT_EQ(r.st->Pat.Dat_Ext(1).trimmed(), std::string(c.ext).empty() ? ".dat" : c.ext);
    }
}

// Fills pattern k's columns as a format routine would, then runs the tail.
void fill(Reader_Run& r, int k, int npts, float thmin, float step) {
    auto& p = r.st->Pat;
    p.NPTS(k) = npts;
    p.THMIN(k) = thmin;
    p.STEP(k) = step;
    p.THMAX(k) = thmin + (npts - 1) * step;
    for (int i = 1; i <= npts; ++i) {
        r.st->Dyn.TXV(i, k) = thmin + (i - 1) * step;
        r.st->Dyn.Y(i, k) = static_cast<float>(i);
        r.st->Dyn.VAR(i, k) = static_cast<float>(10 * i);
        r.st->Dyn.IWW(i, k) = i;
        r.st->Dyn.YC(i, k) = 3.0f;
    }
}

TEST(PatternReader, PointReduction) {
    Reader_Run r(1100);
    fill(r, 1, 1000, 10.0f, 0.02f);
    r.st->Pat.Ste(1) = 3;
    refine::Pattern_Data_Tail(*r.st, 1);
    const auto& p = r.st->Pat;
    // every third point of the file, its first (10.00) and its last (29.98) included
    EXPECT_EQ(p.NPTS(1), 334);
    EXPECT_FLOAT_EQ(p.STEP(1), 0.06f);
    EXPECT_NEAR(p.THMAX(1), 29.98f, 1e-4);
    for (int j = 1; j <= 334; ++j) {
        EXPECT_FLOAT_EQ(r.y(j), 1.0f + 3 * (j - 1));
        EXPECT_EQ(r.st->Dyn.IWW(j, 1), 1 + 3 * (j - 1));
    }
    EXPECT_NEAR(r.txv(334), 29.98f, 1e-4);
    // Points dropped by the reduction are no counts of the pattern.
    EXPECT_FLOAT_EQ(p.Ymax(1), 1000.0f);
    EXPECT_TRUE(std::all_of(&r.st->Dyn.YC(1, 1), &r.st->Dyn.YC(1, 1) + 1100, [](float v) { return v == 0.0f; }));

    // 7 points by 2 are points 1, 3, 5, 7: none is lost at the end; 8 points by 2 the same four
    for (int npts : {7, 8}) {
        Reader_Run s;
        fill(s, 1, npts, 1.0f, 1.0f);
        s.st->Pat.Ste(1) = 2;
        refine::Pattern_Data_Tail(*s.st, 1);
        EXPECT_EQ(s.st->Pat.NPTS(1), 4) << npts;
        EXPECT_FLOAT_EQ(s.y(4), 7.0f) << npts;
        EXPECT_FLOAT_EQ(s.txv(5), 9.0f) << npts; // the extension after point 4 (abscissa 7)
    }
}

TEST(PatternReader, ReductionToOnePointStops) {
    Reader_Run r;
    fill(r, 1, 2, 1.0f, 1.0f);
    r.st->Pat.Ste(1) = 2;
    try {
        refine::Pattern_Data_Tail(*r.st, 1);
        FAIL();
    } catch (const refine::Fatal_Stop& e) {
        EXPECT_EQ(std::string(e.what()), " Error on Intensity file, check your Ins parameter!");
    }
    EXPECT_NE(r.all_messages().find("Fewer than two points left after the point reduction by 2"), std::string::npos);
}

TEST(PatternReader, LargestCountOverThePointsOnly) {
    Reader_Run r;
    fill(r, 1, 5, 1.0f, 1.0f);
    r.st->Dyn.Y(6, 1) = 1.0e6f; // padding beyond the points
    refine::Pattern_Data_Tail(*r.st, 1);
    EXPECT_FLOAT_EQ(r.st->Pat.Ymax(1), 5.0f);
}

// Two patterns of one file in a layout of one scan each: each reads the file from its start (it used
// to read on from where the first stopped, the end of the file). Files of banks, read on bank by bank,
// are in the GSAS and ISIS tests.
TEST(PatternReader, EachPatternReadsItsOneScanFileFromTheStart) {
    Reader_Run r(400, 3);
    r.data(1, "shared", ".dat", Two_Points, 10);
    r.use(2, "shared", ".dat", 10);
    r.use(3, "other", "", 10);
    ASSERT_EQ(r.stop_of(1), "");
    EXPECT_FALSE(r.st->Pat.Keep_Data_File);
    EXPECT_FALSE(Tessera::unit_connected(refine::Data_Unit));
    ASSERT_EQ(r.stop_of(2), "") << r.all_messages();
    EXPECT_EQ(r.st->Pat.NPTS(2), 2);
    EXPECT_FLOAT_EQ(r.st->Dyn.TXV(1, 2), 10.0f);
    EXPECT_FLOAT_EQ(r.st->Dyn.Y(2, 2), 6.0f);
    const auto l = r.listing();
    EXPECT_EQ(std::count(l.begin(), l.end(), " => Reading Intensity data  =>>"), 2);
    EXPECT_FALSE(Tessera::unit_connected(refine::Data_Unit));
}

TEST(PatternReader, BlankExtensionOfTheNextPatternReopens) {
    Reader_Run r(400, 2);
    r.data(1, "twice", ".dat", Two_Points, 10);
    r.use(1, "twice", "", 10);
    r.use(2, "twice", "", 10);
    ASSERT_EQ(r.stop_of(1), "");
    EXPECT_EQ(r.st->Pat.Dat_Ext(1).trimmed(), ".dat");
    EXPECT_FALSE(r.st->Pat.Keep_Data_File);
    ASSERT_EQ(r.stop_of(2), "") << r.all_messages(); // opened again, from its start
    EXPECT_EQ(r.st->Pat.NPTS(2), 2);
    EXPECT_FALSE(Tessera::unit_connected(refine::Data_Unit)); // the last pattern closes its file
}

TEST(PatternReader, SharedPointCheck) {
    Reader_Run r(20);
    EXPECT_NO_THROW(refine::Check_Point_Count(*r.st, 20));
    EXPECT_THROW(refine::Check_Point_Count(*r.st, 21), refine::Fatal_Stop);
    EXPECT_EQ(r.cap.lines.back(), " =>  Too many points");
}

// A column filled to the last row: the abscissa after it must not land in the next pattern's column.
TEST(PatternReader, FullColumnNeverWritesIntoTheNextPattern) {
    Reader_Run r(10, 2);
    fill(r, 1, 10, 1.0f, 1.0f);
    r.st->Dyn.TXV(1, 2) = 42.0f;
    // The abscissa after the last point of a full column lands in the guard row of its own pattern.
    ASSERT_EQ(r.st->Dyn.TXV.extent(1), 11);
    refine::Pattern_Data_Tail(*r.st, 1);
    EXPECT_FLOAT_EQ(r.st->Dyn.TXV(11, 1), 11.0f);
    EXPECT_FLOAT_EQ(r.st->Dyn.TXV(1, 2), 42.0f);
}

} // namespace

namespace {

// What every layout shares: a byte-order mark before the first line is skipped; a pattern without a
// count above zero, or a 2theta scan beyond 0-180 degrees, is refused naming the file; a tab in a
// line of fixed columns is named in the stop.
TEST(PatternReader, SharedRulesOfEveryLayout) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string gsas_zero = "zero counts\nBANK 1 4 1 CONST 1000 2 0 0 STD\n       0       0       0       0\n";
    const struct {
        const char* name;
        std::string text;
        int ins;
        std::string report; // "" when the file reads
    } cases[] = {
        {"mark before a range line", bom + "10.0 0.5 11.0\n5 6 7\n", 0, ""},
        {"mark before a heading", bom + "XYDATA\nc\nc\nc\nc\nc\n10 5\n11 6\n", 10, ""},
        {"free scan of zeros", "10.0 0.5 11.0\n0 0 0\n", 0, "No count above zero in data file %"},
        {"GSAS counts of zeros", gsas_zero, 12, "No count above zero in data file %"},
        {"range beyond 180", "170.0 5.0 190.0\n5 6 7 8 9\n", 0, "2theta 185.000 outside 0 to 180 degrees in data file %, point 4"},
        {"range below 0", "-1.0 0.5 0.0\n5 6 7\n", 0, "2theta -1.00000 outside 0 to 180 degrees in data file %, point 1"},
        {"tab in GSAS columns", "t\nBANK 1 4 1 CONST 1000 2 0 0 STD\n       1\t      2       3       4\n", 12,
         "in data file %, line 3 (the line holds a tab)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reader_Run r;
        r.data(1, "f", ".dat", c.text, c.ins);
        const std::string stop = r.stop_of(1);
        if (c.report.empty()) {
            EXPECT_EQ(stop, "") << r.all_messages();
            EXPECT_GE(r.st->Pat.NPTS(1), 2);
            continue;
        }
        EXPECT_NE(stop, "");
        std::string report = c.report;
        report.replace(report.find('%'), 1, r.dir.file("f.dat"));
        EXPECT_NE(r.all_messages().find(report), std::string::npos) << r.all_messages();
    }
}

} // namespace
