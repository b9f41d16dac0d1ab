// GSAS pattern files: the round-robin PbSO4 file against its X, Y, sigma conversion, the data types
// and binnings, banks read in sequence, and the refused forms (FXYE, SLOG, short BANK lines, records
// that end early).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "reader_fixture.hpp"

namespace {

using data_tests::Reader_Run;
using data_tests::slurp;

// The closing slash is needed, since the tests append bare file names. The folder comes from a
// macro of the build, so the test does not depend on the directory it is run from.
const std::string Example = std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/";

// Reads the same pattern twice, as GSAS data (format code 12) and as a three-column X, Y, sigma
// file (code 10), and compares the two states point by point.
TEST(Gsas, RoundRobinFileEqualsItsConversion) {
    // The first argument is the number of points a run can hold. It has to reach at least 6001
    // here, because a longer bank is refused with " Too many points".
    Reader_Run g(7000), x(7000);
    g.data(1, "PBSO4", ".XRA", slurp(Example + "PBSO4.XRA"), 12);
    x.data(1, "pbso4", ".dat", slurp(Example + "pbso4.dat"), 10);
    // stop_of does the reading and returns the stop text, empty when the pattern was read. It has
    // to come before the checks on Pat, and as an assertion it keeps the loop below from running
    // over points that were not read.
    ASSERT_EQ(g.stop_of(1), "") << g.all_messages();
    ASSERT_EQ(x.stop_of(1), "") << x.all_messages();
    const auto& p = g.st->Pat;
    ASSERT_EQ(p.NPTS(1), 6001);
    ASSERT_EQ(x.st->Pat.NPTS(1), 6001);
    EXPECT_EQ(p.Const_Step(1), 1);
    // For an angle pattern the BANK coefficients are hundredths of a degree: 1000 gives 10.0, 2.5
    // gives 0.025, and the last of 6001 points lies at 10 + 6000 * 0.025 = 160.
    EXPECT_FLOAT_EQ(p.THMIN(1), 10.0f);
    EXPECT_FLOAT_EQ(p.STEP(1), 0.025f);
    EXPECT_FLOAT_EQ(p.THMAX(1), 160.0f);
    EXPECT_FLOAT_EQ(p.Cnorm(1), 1.0f);
    EXPECT_FLOAT_EQ(p.Ymax(1), x.st->Pat.Ymax(1));
    // The conversion prints 2-theta with 3 decimals and sigma with 6.
    for (int i = 1; i <= 6001; ++i) {
        // Half a unit of the third decimal is 5e-4. The loop asserts rather than expects, so a
        // wrong scale stops at its first point instead of printing thousands of failures.
        ASSERT_NEAR(g.txv(i), x.txv(i), 5e-4) << i;
        ASSERT_EQ(g.y(i), x.y(i)) << i;
        // var holds sigma squared. A sigma rounded at the sixth decimal is off by up to 5e-7,
        // which moves its square by about 1e-6 * sigma; the relative and the absolute term
        // together cover that for small and large sigmas alike.
        ASSERT_NEAR(g.var(i), x.var(i), 2e-6 * x.var(i) + 1e-5) << i;
        ASSERT_EQ(g.st->Dyn.IWW(i, 1), 1) << i;
    }
    const auto out = g.listing();
    // Compares whole lines, so the column widths and blanks of the listing are tested along with
    // the values.
    const auto has = [&](const std::string& line) { return std::find(out.begin(), out.end(), line) != out.end(); };
    EXPECT_TRUE(has(" => Heading of GSAS file:"));
    EXPECT_TRUE(has("    BANK 1  6001  601 CONST 1000 2.5 0 0 STD"));
    // The word BANK itself is not counted: 1, 6001, 601, CONST, four coefficients and STD make 9.
    EXPECT_TRUE(has(" => Number of items read in BANK line:  9"));
    EXPECT_TRUE(has(" -> IBANK,NCHAN,NREC:     1 6001  601"));
    EXPECT_TRUE(has(" -> BINTYP          : CONST"));
    EXPECT_TRUE(has(" -> COEFFS          :       1000.000         2.500         0.000         0.000"));
    EXPECT_TRUE(has(" -> DATTYP          : STD"));
}

// Ten 8-column STD fields a line: counter count in 2 columns, intensity in 6.
std::string std_records(const std::vector<std::pair<int, int>>& pts) {
    // A first member of 0 stands for a blank counter count, not for a printed 0: {0, 1234} becomes
    // "    1234" and {3, 90} becomes " 3    90".
    std::string s;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // Eight columns and the terminator fit with room to spare as long as counts stay within 2
        // digits and intensities within 6. A wider number would also shift the fields after it, so
        // the test data must keep to these widths.
        char f[16];
        if (pts[i].first == 0)
            std::snprintf(f, sizeof f, "  %6d", pts[i].second);
        else
            std::snprintf(f, sizeof f, "%2d%6d", pts[i].first, pts[i].second);
        s += f;
        // The two conditions share one newline, so a list of exactly ten points ends in a single
        // line break and no empty record follows it.
        if (i % 10 == 9 || i + 1 == pts.size()) s += "\n";
    }
    return s;
}

// A pair of standard data whose count is blank lost its count: refused on its line, not read as 0.
TEST(Gsas, StandardDataWithABlankCountIsRefusedOnItsLine) {
    // Three ways to lose the second intensity: both columns blank, a counter count of 1 with a
    // blank intensity behind it, and a line that ends after the first pair.
    for (const std::string rec : {" 1    10        \n", " 1    10 1      \n", " 1    10\n"}) {
        SCOPED_TRACE(rec);
        Reader_Run r;
        r.data(1, "blank", ".gsa", "t\nBANK 1 2 1 CONST 1000 5 0 0\n" + rec, 12);
        EXPECT_EQ(r.stop_of(1), " Error on Intensity file, check your Ins parameter!") << r.all_messages();
        EXPECT_NE(r.all_messages().find("Count missing at point 2 in data file " + r.dir.file("blank.gsa") + ", line 3"),
                  std::string::npos)
            << r.all_messages();
    }
}

// The BANK line is written with CONS and without a data type. Both are accepted, and the type then
// counts as STD.
TEST(Gsas, StandardDataCountsAsReadAndCounterCounts) {
    Reader_Run r;
    r.data(1, "std", ".gsa",
           "title\nBANK 1 12 2 CONS 1000 5 0 0\n" +
               std_records({{0, 0}, {3, 90}, {0, 1234}, {2, 0}, {1, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10},
                            {0, 11}, {0, 12}}),
           12);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    const auto& p = r.st->Pat;
    EXPECT_EQ(p.NPTS(1), 12);
    EXPECT_FLOAT_EQ(p.THMIN(1), 10.0f);
    EXPECT_FLOAT_EQ(p.STEP(1), 0.05f);
    // Point 12 lies at 10 + 11 * 0.05 = 10.55; one more step is stored behind the last point
    // although NPTS stays 12.
    EXPECT_FLOAT_EQ(r.txv(12), 10.55f);
    EXPECT_FLOAT_EQ(r.txv(13), 10.6f); // the extension abscissa
    // A zero intensity stays, without a variance of its own (filled at the set-up); a counter count of 0
    // counts as 1.
    EXPECT_FLOAT_EQ(r.y(1), 0.0f);
    EXPECT_FLOAT_EQ(r.var(1), 0.0f);
    EXPECT_EQ(r.st->Dyn.IWW(2, 1), 3);
    // The variance of a standard point is the intensity over its counter count, 90 / 3 = 30. Point
    // 3 has a blank count, taken as 1, and so keeps its full 1234.
    EXPECT_FLOAT_EQ(r.var(2), 30.0f);
    EXPECT_FLOAT_EQ(r.var(3), 1234.0f);
    EXPECT_FLOAT_EQ(r.y(4), 0.0f);
    EXPECT_FLOAT_EQ(r.var(4), 0.0f);
    // The counter count is kept even where the intensity is 0 and no variance can be formed from
    // it.
    EXPECT_EQ(r.st->Dyn.IWW(4, 1), 2);
    const auto out = r.listing();
    EXPECT_NE(std::find(out.begin(), out.end(), " => Number of items read in BANK line:  8"), out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), " -> DATTYP          : STD"), out.end());
}

// Three patterns take the three banks of one file. They must be read in the order 1, 2, 3, because
// a later pattern goes on from where the one before it stopped.
TEST(Gsas, BanksOfOneFileInSequenceAndTheTimeOfFlightForms) {
    // Bank 1: ESD, bank 2: ALT with RALF binning, bank 3: STD time of flight (8-column intensities).
    std::string text = "two banks\nBANK 1 5 1 CONST 2000 4 0 0 ESD\n";
    // ESD data are pairs of 8 columns, intensity then sigma. Five pairs fill the 80 columns of the
    // single record that the BANK line announces.
    for (int i = 1; i <= 5; ++i) {
        char f[24];
        std::snprintf(f, sizeof f, "%8d%8d", 100 * i, 10 * i);
        text += f;
    }
    text += "\nBANK 2 5 2 RALF 32000 64 32000 0.0001 ALT\n";
    // Divided by 32 these are 1000, 1002, 1006, 1012 and 1020. The fifth time only closes the
    // fourth bin, so the five channels give four points.
    const int tof[5] = {32000, 32064, 32192, 32384, 32640}; // bins of 2, 4, 6, 8 (divided by 32)
    for (int i = 0; i < 5; ++i) {
        char f[32];
        // A triplet takes 8 + 7 + 5 columns. The sigma is written as ".0005" without a leading
        // zero to stay within its 5 columns.
        std::snprintf(f, sizeof f, "%8d%7.4f.0005", tof[i], 0.002 * (i + 1));
        text += f;
        // Four triplets of 20 columns fill a record, so the fifth has to start a new line.
        if (i == 3) text += "\n";
    }
    text += "\nBANK 3 3 1 CONST 5000 10 0 0 STD\n     100     200       0\n";
    Reader_Run r(100, 3);
    r.data(1, "banks", ".gsa", text, 12);
    // Names the file already written for pattern 1 instead of writing another, which is what makes
    // the patterns share it.
    r.use(2, "banks", ".gsa", 12);
    r.use(3, "banks", ".gsa", 12);
    // Job has to be set before the bank is read, since it decides the scale of the coefficients:
    // bank 3 keeps 5000 and 10 as written, while bank 1, an angle pattern, has 2000 and 4 divided
    // by 100.
    r.st->Pat.Job(2) = -1; // the banks of times of flight
    r.st->Pat.Job(3) = -1;
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    const auto& p = r.st->Pat;
    // The file stays open here because pattern 2 reads on from it. After pattern 3 the same flag
    // must be down, as no further pattern wants the file.
    EXPECT_TRUE(p.Keep_Data_File);
    EXPECT_EQ(p.NPTS(1), 5);
    EXPECT_FLOAT_EQ(p.THMIN(1), 20.0f);
    EXPECT_FLOAT_EQ(p.STEP(1), 0.04f);
    EXPECT_FLOAT_EQ(r.y(3), 300.0f);
    EXPECT_FLOAT_EQ(r.var(3), 900.0f);
    // Cnorm is the mean of variance over intensity. Point i gives (10i)^2 / (100i) = i, so the
    // mean of 1 to 5 is 3.
    EXPECT_FLOAT_EQ(p.Cnorm(1), (1.0f + 2.0f + 3.0f + 4.0f + 5.0f) / 5.0f);

    ASSERT_EQ(r.stop_of(2), "") << r.all_messages();
    EXPECT_EQ(p.Const_Step(2), 0);
    EXPECT_EQ(p.NPTS(2), 4);
    EXPECT_FLOAT_EQ(p.THMIN(2), 1000.0f);
    // With bins of changing width STEP holds the first width, 1002 - 1000 = 2, and Const_Step is
    // 0.
    EXPECT_FLOAT_EQ(p.STEP(2), 2.0f);
    EXPECT_FLOAT_EQ(r.txv(1, 2), 1000.0f);
    EXPECT_FLOAT_EQ(r.txv(4, 2), 1012.0f);
    // The range ends at the start of the last bin, 1012, not at its closing edge 1020.
    EXPECT_FLOAT_EQ(p.THMAX(2), 1012.0f);
    // RALF intensities are scaled by 1000 and divided by the width of their own bin. The data rise
    // in step with the widths, so the first and the last point both come to 1.
    EXPECT_FLOAT_EQ(r.y(1, 2), 1000.0f * 0.002f / 2.0f);
    EXPECT_FLOAT_EQ(r.y(4, 2), 1000.0f * 0.008f / 8.0f);
    // Sigma is scaled like the intensity before it is squared: 1000 * 0.0005 / 4 = 0.125, hence a
    // variance of 0.015625.
    EXPECT_FLOAT_EQ(r.var(2, 2), (1000.0f * 0.0005f / 4.0f) * (1000.0f * 0.0005f / 4.0f));

    ASSERT_EQ(r.stop_of(3), "") << r.all_messages();
    EXPECT_FALSE(p.Keep_Data_File);
    EXPECT_EQ(p.NPTS(3), 3);
    EXPECT_FLOAT_EQ(p.THMIN(3), 5000.0f);
    EXPECT_FLOAT_EQ(p.STEP(3), 10.0f);
    EXPECT_FLOAT_EQ(r.y(2, 3), 200.0f);
    EXPECT_FLOAT_EQ(r.y(3, 3), 0.0f);
    EXPECT_FLOAT_EQ(r.var(3, 3), 0.0f);
}

// The bank covers 1000 to 1040 in steps of 10. Limits of 1005 and 1030 leave 1010, 1020 and 1030,
// so a point that lies on the upper limit is kept.
TEST(Gsas, ResolutionRangeKeepsThePointsWithinIt) {
    Reader_Run r;
    r.data(1, "tof", ".gsa", "t\nBANK 1 5 1 CONST 1000 10 0 0 STD\n       1       2       3       4       5\n", 12);
    r.st->Pat.Job(1) = -1;
    r.st->Pat.Irf_Tof_Low(1) = 1005.0f;
    r.st->Pat.Irf_Tof_High(1) = 1030.0f;
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    EXPECT_EQ(r.st->Pat.NPTS(1), 3);
    EXPECT_FLOAT_EQ(r.st->Pat.THMIN(1), 1010.0f);
    EXPECT_FLOAT_EQ(r.st->Pat.THMAX(1), 1030.0f);
    // The kept points move down to index 1, intensities together with the range: the first one
    // left is the file's second, with intensity 2.
    EXPECT_FLOAT_EQ(r.y(1), 2.0f);

    // With one limit 0 no point is removed.
    Reader_Run a;
    a.data(1, "tof0", ".gsa", "t\nBANK 1 5 1 CONST 1000 10 0 0 STD\n       1       2       3       4       5\n", 12);
    a.st->Pat.Job(1) = -1;
    // Only the upper limit is set. The point at 1040 lies above it and still stays, because the
    // range counts only when both limits are given.
    a.st->Pat.Irf_Tof_High(1) = 1030.0f;
    ASSERT_EQ(a.stop_of(1), "") << a.all_messages();
    EXPECT_EQ(a.st->Pat.NPTS(1), 5);
}

TEST(Gsas, AltTripletsOfConstantBinning) {
    // 4(F8.0,F7.4,F5.4): times of flight divided by 32, start and step as written.
    Reader_Run r;
    r.data(1, "altc", ".gsa",
           "t\nBANK 1 3 1 CONST 1000 2 0 0 ALT\n   32000 0.0020.0005   32064 0.0040.0010   32128 0.0060.0020\n", 12);
    r.st->Pat.Job(1) = -1;
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    const auto& p = r.st->Pat;
    EXPECT_EQ(p.Const_Step(1), 1);
    EXPECT_EQ(p.NPTS(1), 3);
    EXPECT_FLOAT_EQ(p.THMIN(1), 1000.0f);
    EXPECT_FLOAT_EQ(p.STEP(1), 2.0f);
    EXPECT_FLOAT_EQ(r.txv(3), 1004.0f);
    EXPECT_FLOAT_EQ(p.THMAX(1), 1004.0f);
    // Unlike the RALF form, constant binning keeps the intensity as written, without the factor
    // 1000 and without a division by the bin width.
    EXPECT_FLOAT_EQ(r.y(2), 0.004f);
    EXPECT_FLOAT_EQ(r.var(2), 1.0e-6f);
    // Again the mean of variance over intensity, with the sigmas 0.0005, 0.001 and 0.002 squared
    // to 0.25e-6, 1e-6 and 4e-6.
    EXPECT_FLOAT_EQ(p.Cnorm(1), (0.25e-6f / 0.002f + 1.0e-6f / 0.004f + 4.0e-6f / 0.006f) / 3.0f);
}

// A count or sigma that is no finite number is refused with the file and its line, in every layout
// (the points are not dropped: the reflections around them would show NaN).
TEST(Gsas, NonFiniteValuesAreRefusedOnTheirLine) {
    // The bad value stands in the second point of its record, so a check of the first point alone
    // would not find it. The cases cover intensity and sigma, and NaN as well as infinity.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"ESD count", "t\nBANK 1 2 1 CONST 1000 5 0 0 ESD\n     10.      1.     NaN      1.\n"},
        {"ESD sigma", "t\nBANK 1 2 1 CONST 1000 5 0 0 ESD\n     10.      1.     20.     inf\n"},
        {"STD count", "t\nBANK 1 2 1 CONST 1000 5 0 0\n 1    10 1   NaN\n"},
        {"ALT", "t\nBANK 1 2 1 CONST 1000 2 0 0 ALT\n   32000 0.0020.0005   32064    NaN0.0010\n"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        Reader_Run r;
        r.data(1, "nan", ".gsa", text, 12);
        EXPECT_EQ(r.stop_of(1), " Error on Intensity file, check your Ins parameter!") << r.all_messages();
        EXPECT_NE(r.all_messages().find("not a finite number"), std::string::npos) << r.all_messages();
        EXPECT_NE(r.all_messages().find(r.dir.file("nan.gsa") + ", line 3"), std::string::npos) << r.all_messages();
    }
}

TEST(Gsas, RefusedFormsNameTheFileAndTheBankLine) {
    struct Case {
        const char* name;
        std::string text;
        const char* stop;
        const char* bank; // the BANK line the report quotes ("" when it names none)
    };
    const std::string data8 = "     100     200     300\n";
    // The data type decides which binnings are allowed, so SLOG appears once for each of STD, ESD
    // and ALT with a stop text of its own. The short line lacks the last two coefficients.
    const Case cases[] = {
        {"fxye", "t\nBANK 1 3 3 CONS 1000 5 0 0 FXYE\n  10.0 100 10\n  10.05 200 14\n  10.1 300 17\n",
         " => Only DATTYP=STD, ESD or ALT is allowed", "BANK 1 3 3 CONS 1000 5 0 0 FXYE"},
        {"slog", "t\nBANK 1 3 1 SLOG 1000 5000 0.001 0 STD\n" + data8,
         " => Only BINTYP=CONST is allowed for standard data", "BANK 1 3 1 SLOG 1000 5000 0.001 0 STD"},
        {"slog_esd", "t\nBANK 1 3 1 SLOG 1000 5000 0.001 0 ESD\n" + data8,
         " => Only BINTYP=CONST is allowed for ESD data", "BANK 1 3 1 SLOG 1000 5000 0.001 0 ESD"},
        {"alt", "t\nBANK 1 3 1 SLOG 1000 5000 0.001 0 ALT\n" + data8,
         " => Only BINTYP=RALF or CONST is allowed for ALT data", "BANK 1 3 1 SLOG 1000 5000 0.001 0 ALT"},
        {"short", "t\nBANK 1 3 1 CONST 1000 5\n" + data8, " => Error in the input GSAS-file: BANK line incomplete",
         "BANK 1 3 1 CONST 1000 5"},
        {"eighth", "1\n2\n3\n4\n5\n6\n7\nBANK 1 3 1 CONST 1000 5 0 0\n" + data8,
         " => Error in the input GSAS-file: BANK not found!", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reader_Run r;
        r.data(1, c.name, ".gsa", c.text, 12);
        EXPECT_EQ(r.stop_of(1), c.stop);
        EXPECT_NE(r.all_messages().find(r.dir.file(std::string(c.name) + ".gsa") + ", line "), std::string::npos)
            << r.all_messages();
        // The colon before and the line break after the text make sure that the whole line is
        // quoted, not just a part of it.
        EXPECT_NE(r.all_messages().find(std::string(": ") + c.bank + "\n"), std::string::npos) << r.all_messages();
        // A refused file must not stay connected to its unit, or a later reading would meet a unit
        // in use.
        EXPECT_FALSE(Tessera::unit_connected(refine::Data_Unit));
    }
    // A BANK line in the seventh line is still found.
    Reader_Run r;
    r.data(1, "seventh", ".gsa", "1\n2\n3\n4\n5\n6\nBANK 1 3 1 CONST 1000 5 0 0\n" + std_records({{0, 1}, {0, 2}, {0, 3}}), 12);
    EXPECT_EQ(r.stop_of(1), "") << r.all_messages();
}

TEST(Gsas, RecordsEndingEarlyAreTheCommonExit) {
    const char* common = " Error on Intensity file, check your Ins parameter!"; // the stop text trimmed
    {
        // 12 channels, records for 10, then the next bank.
        Reader_Run r;
        r.data(1, "early", ".gsa",
               "t\nBANK 1 12 2 CONST 1000 5 0 0\n" + std_records({{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6},
                                                                     {0, 7}, {0, 8}, {0, 9}, {0, 10}}) +
                   "BANK 2 3 1 CONST 1000 5 0 0\n" + std_records({{0, 1}, {0, 2}, {0, 3}}),
               12);
        EXPECT_EQ(r.stop_of(1), common);
        EXPECT_NE(r.all_messages().find("Records end after 10 of 12 GSAS data items in data file " +
                                        r.dir.file("early.gsa") + ", line 4"),
                  std::string::npos)
            << r.all_messages();
    }
    {
        Reader_Run r;
        r.data(1, "eof", ".gsa", "t\nBANK 1 12 2 CONST 1000 5 0 0\n" + std_records({{0, 1}, {0, 2}}), 12);
        EXPECT_EQ(r.stop_of(1), common);
    }
    {
        // A tab in a record of fixed columns is named, on whichever record of the bank it stands.
        Reader_Run r;
        r.data(1, "tab", ".gsa",
               "t\nBANK 1 12 2 CONST 1000 5 0 0\n       1\t      2       3       4       5       6       7       8"
               "       9      10\n      11      12\n",
               12);
        EXPECT_EQ(r.stop_of(1), common);
        EXPECT_NE(r.all_messages().find("(the line holds a tab) in data file " + r.dir.file("tab.gsa") + ", line 3"),
                  std::string::npos)
            << r.all_messages();
    }
    {
        // A record after the bank's last item, before the next BANK line: a point that would be passed over.
        Reader_Run r(100, 2);
        r.data(1, "kept", ".gsa", "t\nBANK 1 2 1 CONST 1000 5 0 0\n" + std_records({{0, 1}, {0, 2}}) + "junk\n", 12);
        r.use(2, "kept", ".gsa", 12);
        // The refusal comes while pattern 1 is being read, not when pattern 2 asks for its bank.
        EXPECT_EQ(r.stop_of(1), common);
        EXPECT_NE(r.all_messages().find("Record after the last of the 2 GSAS data items in data file " +
                                        r.dir.file("kept.gsa") + ", line 4"),
                  std::string::npos)
            << r.all_messages();
    }
    {
        // A kept file that has no bank left.
        Reader_Run r(100, 2);
        r.data(1, "ends", ".gsa", "t\nBANK 1 2 1 CONST 1000 5 0 0\n" + std_records({{0, 1}, {0, 2}}), 12);
        r.use(2, "ends", ".gsa", 12);
        // The first pattern has to succeed, otherwise the stop of the second would say nothing
        // about the missing bank.
        ASSERT_EQ(r.stop_of(1), "");
        EXPECT_EQ(r.stop_of(2), " => Error in the input GSAS-file: BANK not found!");
    }
    {
        // More channels than the column: refused before anything is stored.
        Reader_Run r(50);
        // No records follow the BANK line, so a check made only after reading data would end in
        // the common stop instead of this one.
        r.data(1, "big", ".gsa", "t\nBANK 1 51 6 CONST 1000 5 0 0\n", 12);
        EXPECT_EQ(r.stop_of(1), " Too many points");
        EXPECT_NE(r.all_messages().find(" => Program can handle   50 points,    51 points were input"),
                  std::string::npos);
    }
}

} // namespace
