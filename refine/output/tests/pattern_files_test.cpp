// The .bac file in its three kinds (integer blocks on a constant step, two columns otherwise, XYDATA),
// its round trip through the engine's background-file reader, the .sim file and its counting noise,
// and the raw-count re-read of data format -11 with its bad-input cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "math/fortran_format.hpp"
#include "math/units.hpp"

#include "pattern_fixture.hpp"
#include "refine/data/data_file.hpp"
#include "refine/data/step_scan.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/output/pattern_files.hpp"
#include "refine/host/run_files.hpp"
#include "refine/setup/background_curve.hpp"
#include "refine/state/messages.hpp"

namespace {

using namespace pattern_tests;
using refine::Background_File_Lines;

// Kind 2 asks for the background and kind 3 for the difference Y - YC - BK. The two zero shifts
// are added, 0.1 + 0.05, and taken off both ends of the range: 10.0 becomes 9.85 and 15.5 becomes
// 15.35, while the step stays 0.5.
TEST(BackgroundFile, ConstantStepWritesZeroCorrectedHeadAndRoundedCountsTenToARecord) {
    auto st = Make_State(1, 1);
    Points(*st, 1, 12, 10.0f, 0.5f);
    st->Pat.Glb_Par(1, 1) = 0.1f;
    st->Pat.Zero_i(1) = 0.05f;
    auto& D = st->Dyn;
    for (int i = 1; i <= 12; ++i) {
        // With Y equal to BK and YC at 0 each difference starts as 0, so the two points changed
        // below are the ones that give a nonzero difference.
        D.BK(i, 1) = 100.0f + float(i) + 0.5f; // kept as they are, halves too
        D.Y(i, 1) = D.BK(i, 1);
        D.YC(i, 1) = 0.0f;
    }
    // Differences of -2.5 and 2.5 are written as they are.
    D.Y(1, 1) = D.BK(1, 1) - 2.5f;
    D.Y(2, 1) = D.BK(2, 1) + 2.5f;
    D.BK(3, 1) = 200000000.0f; // in the same field, no asterisks
    D.Y(3, 1) = D.BK(3, 1);

    const auto bg = Background_File_Lines(*st, 1, 2);
    // One head and two records: values go eight to a record in fields of 15 characters, so 12
    // points split into 8 and 4.
    ASSERT_EQ(bg.size(), 3u);
    // The head is three numbers of 16 characters (48), a label of 17, then a name field of 512.
    // The substr offsets here and below rest on these widths.
    EXPECT_EQ(bg[0].substr(0, 48 + 17), "        9.850000        0.500000       15.350000  Background of: ");
    EXPECT_EQ(bg[0].size(), 48u + 17u + 512u); // the whole data-file field
    EXPECT_EQ(bg[1], "   1.015000E+02   1.025000E+02   2.000000E+08   1.045000E+02   1.055000E+02   1.065000E+02"
                     "   1.075000E+02   1.085000E+02");
    EXPECT_EQ(bg[2], "   1.095000E+02   1.105000E+02   1.115000E+02   1.125000E+02");

    const auto df = Background_File_Lines(*st, 1, 3);
    ASSERT_EQ(df.size(), 3u);
    EXPECT_EQ(df[0].substr(48, 17), "  Difference of: ");
    // The difference head carries the job code right after the label, at 48 + 17 = 65.
    EXPECT_EQ(df[0].substr(65, 3), "job");
    EXPECT_EQ(df[1].substr(0, 30), "  -2.500000E+00   2.500000E+00");

    // Kinds outside 2 to 4 give no lines at all, not even a head; 1 and 5 are the neighbours on
    // each side.
    EXPECT_TRUE(Background_File_Lines(*st, 1, 1).empty());
    EXPECT_TRUE(Background_File_Lines(*st, 1, 5).empty());
}

TEST(BackgroundFile, VaryingStepWritesTwoColumnsAndXydataCarriesSigma) {
    auto st = Make_State(1, 1);
    Points(*st, 1, 3, 20.0f, 1.0f);
    // Has to follow Points, which sets Const_Step to 1.
    st->Pat.Const_Step(1) = 0;
    st->Pat.Glb_Par(1, 1) = -0.02f;
    st->Pat.TSAMP(1) = 10.5f;
    auto& D = st->Dyn;
    // Worked through, Y - YC - BK gives 0, 10 and -10, and adding the background back gives the
    // 200, 210 and 190 of the XYDATA form.
    const float y[] = {210.0f, 260.0f, 190.0f}, yc[] = {10.0f, 50.0f, 0.0f}, b[] = {200.0f, 200.0f, 200.0f};
    for (int i = 1; i <= 3; ++i) {
        D.Y(i, 1) = y[i - 1];
        D.YC(i, 1) = yc[i - 1];
        D.BK(i, 1) = b[i - 1];
        D.VAR(i, 1) = y[i - 1];
    }
    const auto bg = Background_File_Lines(*st, 1, 2);
    ASSERT_EQ(bg.size(), 4u);
    EXPECT_EQ(bg[0].substr(0, 18), "!  Background of: ");
    EXPECT_EQ(bg[1], "       20.0200   2.000000E+02");
    const auto df = Background_File_Lines(*st, 1, 3);
    EXPECT_EQ(df[0].substr(0, 31), "!  Difference pattern for : job");
    EXPECT_EQ(df[2], "       21.0200   1.000000E+01");
    EXPECT_EQ(df[3], "       22.0200  -1.000000E+01");

    // The name is padded to 512 characters, 3 for the job code and 509 blanks. The sigmas are
    // sqrt(210) = 14.49138, sqrt(260) = 16.12452 and sqrt(190) = 13.78405, so they follow the
    // observed counts held in VAR and not the intensity beside them.
    const std::string expected =
        "XYDATA\n"
        "Zero-corrected difference pattern + background of:job" + std::string(509, ' ') + "\n"
        "INTER   1.0  1.0  0      1.000000\n"
        "TEMP       10.5000\n"
        "2Theta/TOF/E(KeV)     Intensity         Sigma\n"
        "---------------------------------------------\n"
        "          20.0200   2.000000E+02   1.449138E+01\n"
        "          21.0200   2.100000E+02   1.612452E+01\n"
        "          22.0200   1.900000E+02   1.378405E+01\n";
    EXPECT_EQ(Joined(Background_File_Lines(*st, 1, 4)), expected);
}

// The .bac file is read back by the engine's own background reader point for point, on both layouts and
// on every scale of the counts (a normalised background of 0.17 is no 0).
TEST(BackgroundFile, ReadsBackThroughTheBackgroundFileReader) {
    // Both layouts are crossed with four scales. At 1.0e-5 the values lie near 0.003, where a
    // format with fixed decimals or whole counts would lose the digits that the comparison at the
    // end needs.
    for (const int constant : {1, 0})
    for (const float scale : {1.0f, 1.0e-3f, 1.0e-5f, 3.0e4f}) {
        SCOPED_TRACE(std::to_string(constant) + " " + std::to_string(scale));
        Scratch_Dir dir("bac" + std::to_string(constant));
        auto st = Make_State(1, 1);
        Points(*st, 1, 25, 10.0f, 0.02f);
        st->Pat.Const_Step(1) = constant;
        // Uneven values that differ from point to point, so a shifted or swapped record shows up.
        // For i = 1 at scale 1 on a constant step: 37 + 250 - 0.37 = 286.63.
        for (int i = 1; i <= 25; ++i)
            st->Dyn.BK(i, 1) = scale * (float(i * 37 % 101) + 250.0f + (constant ? 0.0f : 0.25f) - float(i % 3) * 0.37f);
        // The values are copied first, because the same state is cleared and then filled again by
        // the reader.
        std::vector<float> want;
        for (int i = 1; i <= 25; ++i) want.push_back(st->Dyn.BK(i, 1));
        refine::Run_Files files;
        refine::Open_Run_File(*st, files, -12, 1, 1);
        ASSERT_EQ(st->Run.Run_Error_Flag, 0);
        refine::Write_Background_Difference_File(*st, 1, 2);
        // The unit is closed before the reader opens the file, so that it finds all the records
        // there.
        Tessera::close_unit(refine::Run_Unit::Background);
        // Clearing the array proves that the values compared below come from the file and not from
        // the earlier fill.
        for (int i = 1; i <= 25; ++i) st->Dyn.BK(i, 1) = 0.0f;
        st->Pat.Nba(1) = 1;
        st->Pat.Nba_Sign(1) = 1;
        refine::Setup_Context cx(files);
        refine::Initial_Background(*st, cx, 1);
        // The tolerance is relative, so it is as strict at 1.0e-5 as at 3.0e4. A mantissa with six
        // decimals is off by at most 5e-7 of the value, which leaves room for the float
        // conversion.
        for (int i = 1; i <= 25; ++i) // seven significant digits
            EXPECT_NEAR(st->Dyn.BK(i, 1), want[std::size_t(i - 1)], 1.0e-6 * std::fabs(want[std::size_t(i - 1)])) << i;
    }
}

// A shorter file written on the name of a longer one leaves nothing of the old one.
TEST(BackgroundFile, RewriteOnTheSameNameTruncates) {
    Scratch_Dir dir("trunc");
    auto st = Make_State(1, 1);
    Points(*st, 1, 30, 10.0f, 0.1f);
    refine::Run_Files files;
    // The long file comes first: 30 points make a head and four records (8, 8, 8, 6), 3 points a
    // head and one record. Both passes open the same job.bac.
    for (int n : {30, 3}) {
        st->Pat.NPTS(1) = n;
        refine::Open_Run_File(*st, files, -12, 1, 1);
        refine::Write_Background_Difference_File(*st, 1, 2);
        Tessera::close_unit(refine::Run_Unit::Background);
    }
    const std::string text = Read_File("job.bac");
    // Two line ends are the head and the single record of the second pass; leftovers of the
    // five-line file would raise the count.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

// The zero shift of 0.3 leaves the range at 5.0 to 5.0 + 9 x 0.25 = 7.25. Only the four letters
// COMM go from the title; the two blanks behind them stay, after the two that separate it from the
// numbers.
TEST(SimulatedPattern, HeadIsNotZeroCorrectedAndTitleLosesComm) {
    auto st = Make_State(1, 1);
    Points(*st, 1, 10, 5.0f, 0.25f);
    st->Pat.Glb_Par(1, 1) = 0.3f;
    st->Ctl.TITLE = "COMM  simulated PbSO4";
    // All values end in a half, which pins the rounding: 10.5 gives 11 and 20.5 gives 21, where
    // rounding halves to even would give 10 and 20. Eight counts of ten characters fill a record,
    // so ten points need two.
    for (int i = 1; i <= 10; ++i) st->Dyn.Y(i, 1) = float(i) * 10.0f + 0.5f;
    const auto lines = refine::Simulated_Pattern_Lines(*st, 1);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "        5.000000        0.250000        7.250000    simulated PbSO4");
    EXPECT_EQ(lines[1], "        11        21        31        41        51        61        71        81");
    EXPECT_EQ(lines[2], "        91       101");
}

// The .sim file reads back as a free-format step scan (data format 0): same range, same counts.
TEST(SimulatedPattern, ReadsBackAsAFreeFormatStepScan) {
    Scratch_Dir dir("sim");
    auto st = Make_State(1, 1);
    Points(*st, 1, 21, 12.5f, 0.025f);
    // Whole counts from 1037 to 1777 lose nothing in the integer fields, which is why the
    // comparison at the end can be exact.
    for (int i = 1; i <= 21; ++i) st->Dyn.Y(i, 1) = float(1000 + 37 * i);
    std::ofstream f("job.sim");
    for (const auto& l : refine::Simulated_Pattern_Lines(*st, 1)) f << l << "\n";
    // Closing flushes the stream, so the file is complete before it is opened for reading.
    f.close();
    // A second state without a call to Points: its range, step and number of points can only come
    // from the file.
    auto back = Make_State(1, 1);
    ASSERT_TRUE(refine::Open_Data_File(*back, 1, "job.sim"));
    refine::Read_Free_Scan_Data(*back, 1);
    refine::Close_Data_File();
    ASSERT_EQ(back->Pat.NPTS(1), 21);
    EXPECT_FLOAT_EQ(back->Pat.THMIN(1), 12.5f);
    EXPECT_FLOAT_EQ(back->Pat.STEP(1), 0.025f);
    for (int i = 1; i <= 21; ++i) EXPECT_EQ(back->Dyn.Y(i, 1), st->Dyn.Y(i, 1)) << i;
}

// 10^5 points of mean 50: the noise has mean 0 and variance 50 within three standard errors, the draws
// repeat with the run's seed, and negative means draw 0.
TEST(SimulatedPattern, PoissonNoiseHasTheMeanAndVarianceOfTheCounts) {
    constexpr int n = 100000;
    // The default of 400 points in Make_State is too small here, so the arrays are sized for n.
    auto st = Make_State(1, 1, n, 10);
    Points(*st, 1, n, 1.0f, 0.001f);
    for (int i = 1; i <= n; ++i) st->Dyn.Y(i, 1) = 50.0f;
    refine::Draw_Simulated_Counts(*st, 1);
    double s = 0, s2 = 0;
    for (int i = 1; i <= n; ++i) {
        const double e = st->Dyn.Y(i, 1) - 50.0;
        s += e;
        s2 += e * e;
    }
    const double mean = s / n, var = s2 / n - mean * mean;
    // For a Poisson mean of 50 the standard error of the mean is sqrt(50 / 100000) = 0.022, so the
    // limit is about 0.067; that of the variance is near 50 x sqrt(2 / n) = 0.22, with a limit of
    // about 0.67.
    EXPECT_LT(std::fabs(mean), 3.0 * std::sqrt(50.0 / n));
    EXPECT_LT(std::fabs(var - 50.0), 3.0 * 50.0 * std::sqrt(2.0 / n));
    std::vector<float> first(&st->Dyn.Y(1, 1), &st->Dyn.Y(1, 1) + 100);
    // The draw replaced the means in Y by counts, so they are set again before the second draw.
    // Point 7 gets the negative mean.
    for (int i = 1; i <= n; ++i) st->Dyn.Y(i, 1) = i == 7 ? -5.0f : 50.0f;
    refine::Draw_Simulated_Counts(*st, 1);
    EXPECT_EQ(st->Dyn.Y(7, 1), 0.0f);
    // Only the points before 7 are compared, since a different mean there may use up a different
    // share of the random sequence and change the draws after it.
    for (int i = 1; i < 7; ++i) EXPECT_EQ(st->Dyn.Y(i, 1), first[std::size_t(i - 1)]) << i;
}

// Builds the records of a raw-count file: four head lines, the range at index 4, then pairs of a
// normalisation and a count, five to a record of 5 x (6 + 10) = 80 characters.
std::vector<std::string> Raw_File(float start, float step, float end, const std::vector<std::pair<int, int>>& pairs) {
    std::vector<std::string> r{"title", "2", "3", "4", Tessera::fmt_F(start, 10, 3) + Tessera::fmt_F(step, 10, 3) +
                                                          Tessera::fmt_F(end, 10, 3)};
    std::string line;
    int k = 0;
    for (auto [a, b] : pairs) {
        line += Tessera::fmt_F(a, 6, 0) + Tessera::fmt_F(b, 10, 0);
        if (++k == 5) {
            r.push_back(line);
            line.clear();
            k = 0;
        }
    }
    // A last record with fewer than five pairs is still written; without this, six pairs would
    // lose the sixth.
    if (k) r.push_back(line);
    return r;
}

// The count of each pair goes to Y and its first number to VAR. YC is scaled by that number over
// the mean of them all, here (1 + 2 + 3 + 1 + 2 + 3) / 6 = 2.
TEST(RawCounts, ReplaceObservedAndVarianceAndRescaleTheCalculatedProfile) {
    auto st = Make_State(1, 1);
    Points(*st, 1, 6, 10.0f, 1.0f);
    for (int i = 1; i <= 6; ++i) st->Dyn.YC(i, 1) = 100.0f;
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    const int got = refine::Reread_Raw_Counts(*st, 1, Raw_File(10, 1, 15, {{1, 10}, {2, 20}, {3, 30}, {1, 40}, {2, 50}, {3, 60}}),
                                              "raw.dat");
    EXPECT_EQ(got, 6);
    EXPECT_TRUE(cap.lines.empty());
    EXPECT_EQ(st->Dyn.Y(4, 1), 40.0f);
    EXPECT_EQ(st->Dyn.VAR(3, 1), 3.0f);
    EXPECT_FLOAT_EQ(st->Dyn.YC(1, 1), 50.0f);  // 100 x 1 / 2
    EXPECT_FLOAT_EQ(st->Dyn.YC(3, 1), 150.0f); // 100 x 3 / 2
}

// Each case gives the number of points that the read must return and, where one is due, a piece of
// the message. A file and pattern of different lengths are read up to the shorter one, and a
// missing or unusable range reads nothing.
TEST(RawCounts, BadInputIsNamedAndNothingOverruns) {
    struct Case {
        const char* what;
        std::vector<std::string> recs;
        int npts, got;
        const char* message; // a piece of a message line; none: no message
    };
    const std::vector<Case> cases = {
        {"more points in the file than in the pattern",
         Raw_File(10, 1, 19, std::vector<std::pair<int, int>>(10, {2, 7})), 4, 4, "holds 10 points, the pattern 4: the first 4"},
        {"fewer points", Raw_File(10, 1, 11, {{2, 7}, {2, 8}}), 4, 2, "holds 2 points, the pattern 4: the first 2"},
        {"no range line", {"a", "b", "c"}, 4, 0, "no start, step and end in raw.dat"},
        {"zero step", Raw_File(10, 0, 11, {{2, 7}}), 4, 0, "no start, step and end"},
        {"zero normalisation", Raw_File(10, 1, 13, {{0, 7}, {0, 8}, {0, 9}, {0, 1}}), 4, 4, "not rescaled"},
        {"a bad record ends the read without a message", [] {
             auto r = Raw_File(10, 1, 16, {{2, 7}, {2, 8}, {2, 9}, {2, 1}, {2, 2}, {2, 3}, {2, 4}});
             // Indices 0 to 4 are the head and the range and 5 holds the first five pairs, so this
             // spoils the record of points 6 and 7 and the read returns 5.
             r[6] = "  xx  yy";
             return r;
         }(), 7, 5, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto st = Make_State(1, 1);
        Points(*st, 1, c.npts, 10.0f, 1.0f);
        refine::Capture_Messages cap;
        st->Msg = cap.iface();
        EXPECT_EQ(refine::Reread_Raw_Counts(*st, 1, c.recs, "raw.dat"), c.got);
        // A null message means silence is required, so any line at all fails the case.
        if (!c.message) {
            EXPECT_TRUE(cap.lines.empty());
            continue;
        }
        bool found = false;
        for (const auto& l : cap.lines) found = found || l.find(c.message) != std::string::npos;
        EXPECT_TRUE(found);
    }
}

// The writer's own open of the data file: a missing file is named and nothing changes.
TEST(RawCounts, MissingDataFileIsNamed) {
    Scratch_Dir dir("raw_missing");
    auto st = Make_State(1, 1);
    Points(*st, 1, 3, 10.0f, 1.0f);
    st->Dyn.YC(2, 1) = 7.0f;
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    // The fixture names the data file data1 and the scratch folder is empty, so the open of
    // data1.dat has to fail.
    refine::Reread_Pattern_Data(*st, 1);
    ASSERT_EQ(cap.lines.size(), 1u);
    EXPECT_NE(cap.lines[0].find("data1.dat"), std::string::npos);
    EXPECT_EQ(st->Dyn.YC(2, 1), 7.0f);
    // Present, it is read.
    std::ofstream("data1.dat") << "t\n2\n3\n4\n  10.0  1.0  12.0\n     2     100     2     200     2     300\n";
    // The capture still holds the message of the failed read, which would hide whether the second
    // read is silent.
    cap.lines.clear();
    refine::Reread_Pattern_Data(*st, 1);
    EXPECT_TRUE(cap.lines.empty());
    EXPECT_EQ(st->Dyn.Y(3, 1), 300.0f);
}

} // namespace
