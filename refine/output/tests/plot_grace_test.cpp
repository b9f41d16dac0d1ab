// The .pl1/.pl2 plot files in their three layouts (tick levels, excluded regions, names, the free
// layout's copies of the counts) and the Grace project file (the fixed head, formats and spacings,
// ticks, exclusions, names, a pattern without points) rendered by gracebat when it is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "pattern_fixture.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/output/grace_file.hpp"
#include "refine/output/plot_files.hpp"
#include "refine/state/messages.hpp"

namespace {

using namespace pattern_tests;
using refine::Plot_Layout;

// Compares whole lines, blanks included, so a match also fixes the column widths.
bool has(const std::vector<std::string>& l, const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); }

// Each phase has its ticks a sixteenth of the range lower than the one before: 1000 / 16 = 62.5.
// The integer layout cuts the step to 62 first, so phase 3 is at -124 and phase 10 at 9 x -62 =
// -558; the real layout multiplies first and puts phase 3 at -125.
TEST(PlotFiles, TickLevelsOfThePhasesInTheFixedLayouts) {
    auto st = Make_State(1, 10);
    Points(*st, 1, 2, 10.0f, 0.1f);
    Reflection(*st, 1, 1, 1, 1, 1, 20.0f);
    Reflection(*st, 1, 2, 2, 0, 0, 20.0f);
    Reflection(*st, 1, 3, 0, 0, 2, 20.0f);
    Reflection(*st, 1, 10, -1, 2, 3, 20.0f); // a negative code decodes to phase 10
    // This value comes out as the last column of the fourth tick line; the others keep 0.
    st->Dyn.IHKL(4, 1) = 2;
    const auto i = refine::Plot_File_Lines(*st, 1, Plot_Layout::Integer, 4, 0.0f, 1000.0f);
    ASSERT_EQ(i.pl2.size(), 4u);
    EXPECT_EQ(i.pl2[0], "       20.0000       0 (  1  1  1)   0");
    EXPECT_EQ(i.pl2[1].substr(14, 8), "     -62");
    EXPECT_EQ(i.pl2[2].substr(14, 8), "    -124");
    EXPECT_EQ(i.pl2[3], "       20.0000    -558 ( -1  2  3)   2");
    const auto r = refine::Plot_File_Lines(*st, 1, Plot_Layout::Real, 4, 0.0f, 1000.0f);
    EXPECT_EQ(r.pl2[1].substr(14, 8), "     -62");
    EXPECT_EQ(r.pl2[2].substr(14, 8), "    -125");
}

// The difference is lowered by 250, which is 1000 / 4 here, and the background by 25, so that the
// curves do not overlap. An excluded point gets a difference of 0 and therefore lies on the
// shifted zero line at -250.
TEST(PlotFiles, FixedLayoutsShiftDifferenceAndBackground) {
    auto st = Make_State(1, 1);
    Points(*st, 1, 2, 10.0f, 1.0f);
    auto& D = st->Dyn;
    D.Y(1, 1) = 1000.7f, D.YC(1, 1) = 900.2f, D.BK(1, 1) = 100.9f;
    D.Y(2, 1) = 500.0f, D.YC(2, 1) = 600.0f, D.BK(2, 1) = 100.0f;
    st->Pat.Nex(1) = 1;
    st->Pat.LowT(1, 1) = 11.0f; // limits included: point 2 keeps its counts, loses its difference
    st->Pat.HighT(1, 1) = 12.0f;
    const auto i = refine::Plot_File_Lines(*st, 1, Plot_Layout::Integer, 0, 100.0f, 1000.7f);
    ASSERT_EQ(i.pl1.size(), 2u);
    // The integer layout drops the decimals before it subtracts: 1000 - 900 - 250 = -150, and 100
    // - 25 = 75.
    EXPECT_EQ(i.pl1[0], "       10.0000     1000      900     -150       75");
    EXPECT_EQ(i.pl1[1], "       11.0000      500      600     -250       75");
    EXPECT_TRUE(i.pl2.empty());
    const auto r = refine::Plot_File_Lines(*st, 1, Plot_Layout::Real, 0, 100.0f, 1000.0f);
    // With decimals kept, the same point gives 1000.7 - 900.2 - 250 = -149.5 and 100.9 - 25 =
    // 75.9.
    EXPECT_EQ(r.pl1[0], "       10.0000     1000.7000      900.2000     -149.5000       75.9000");
    EXPECT_EQ(r.pl1[1], "       11.0000      500.0000      600.0000     -250.0000       75.0000");
}

// Free layout, region 10.0 to 12.0 on a 0.5 step: the cleared points are written with zero counts in
// copies, the engine keeps its counts; the zero-level lines at the limits; ticks inside the region
// are left out, ticks in the limits' tenths are kept.
TEST(PlotFiles, FreeLayoutClearsRegionsOnCopiesAndSkipsTicksInside) {
    auto st = Make_State(1, 1);
    // Points at 9.0, 9.5 and so on to 13.0, so that both limits of the region fall exactly on
    // points.
    Points(*st, 1, 9, 9.0f, 0.5f);
    for (int i = 1; i <= 9; ++i) st->Dyn.Y(i, 1) = st->Dyn.YC(i, 1) = 100.0f + float(i);
    st->Pat.Nex(1) = 1;
    st->Pat.LowT(1, 1) = 10.0f;
    st->Pat.HighT(1, 1) = 12.0f;
    // 10.05 shares its tenth with the lower limit and 12.04 with the upper one, so both stay;
    // 11.03 lies well inside and goes.
    for (float t : {10.05f, 11.03f, 12.04f}) Reflection(*st, 1, 1, 1, 0, 0, t);
    const auto f = refine::Plot_File_Lines(*st, 1, Plot_Layout::Free, 3, 0.0f, 200.0f);
    ASSERT_TRUE(f.written);
    EXPECT_EQ(f.pl1[0], " 9.000000 101.0000 101.0000 0.000000");
    EXPECT_EQ(f.pl1[1], " 9.500000 102.0000 102.0000 0.000000");
    EXPECT_EQ(f.pl1[2], " 9.500000 0.000000 0.000000 0.000000"); // LowT - step falls on this point's tenth
    EXPECT_EQ(f.pl1[3], " 10.00000 0.000000 0.000000 0.000000");
    EXPECT_TRUE(has(f.pl1, " 12.50000 0.000000 0.000000 0.000000")); // HighT + step after the point at 12
    EXPECT_EQ(f.pl1.back(), " 13.00000 109.0000 109.0000 0.000000");
    // Nine points and the two added zero lines, at 10.0 - 0.5 = 9.5 and 12.0 + 0.5 = 12.5.
    EXPECT_EQ(f.pl1.size(), 11u);
    // Points 3 (x = 10.0) and 5 (x = 11.0) lie in the region and were written as 0, yet the state
    // still holds 103 and 105.
    EXPECT_EQ(st->Dyn.Y(3, 1), 103.0f); // the engine's arrays are left as they were
    EXPECT_EQ(st->Dyn.YC(5, 1), 105.0f);
    ASSERT_EQ(f.pl2.size(), 2u);
    EXPECT_EQ(f.pl2[0], " 10.05000 9.000000 0.8000000");
    EXPECT_EQ(f.pl2[1].substr(0, 9), " 12.04000");
    // No positive range: no files at all in the free layout, both files in the others.
    EXPECT_FALSE(refine::Plot_File_Lines(*st, 1, Plot_Layout::Free, 3, 200.0f, 200.0f).written);
    // The last two arguments are the smallest background and the largest count. Here they are far
    // the wrong way round, and the integer layout is written all the same.
    EXPECT_TRUE(refine::Plot_File_Lines(*st, 1, Plot_Layout::Integer, 0, 1.0e20f, 0.0f).written);
}

TEST(PlotFiles, FreeLayoutWithoutRangeWritesNothingAndSaysWhy) {
    Scratch_Dir dir("plot_none");
    auto st = Make_State(1, 1);
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    // A smallest background of 1.0e20 above a largest count of 0 leaves no range, so the call must
    // return without creating a file.
    refine::Write_Plot_Files(*st, 1, Plot_Layout::Free, 0, 1.0e20f, 0.0f);
    EXPECT_FALSE(std::filesystem::exists("job.pl1"));
    ASSERT_EQ(cap.lines.size(), 1u);
    EXPECT_NE(cap.lines[0].find("does not exceed the smallest background"), std::string::npos);
}

// Writes the last pattern of a run with one pattern and of a run with twelve, both into one
// folder; the suffix _12 keeps the second pair of files from replacing the first.
TEST(PlotFiles, FileNamesCarryThePatternOnlyInMultiPatternRuns) {
    Scratch_Dir dir("plot");
    for (int patterns : {1, 12}) {
        auto st = Make_State(patterns, 1);
        refine::Job_Code(st->Pat) = "abc";
        Points(*st, patterns, 2, 10.0f, 0.1f);
        refine::Write_Plot_Files(*st, patterns, Plot_Layout::Integer, 0, 0.0f, 10.0f);
    }
    // No reflections were passed, so this also shows that the .pl2 file is created when it has no
    // ticks.
    for (const char* n : {"abc.pl1", "abc.pl2", "abc_12.pl1", "abc_12.pl2"})
        EXPECT_TRUE(std::filesystem::exists(n)) << n;
}

// The state shared by the Grace tests: points at x = 10, 11, 12 and 13, two phases, and one
// excluded region that takes out a point and a tick. Y - YC is 100, 100, -20 and -10.
std::unique_ptr<refine::Engine_State> Grace_Pattern() {
    auto st = Make_State(1, 2);
    Points(*st, 1, 4, 10.0f, 1.0f);
    auto& D = st->Dyn;
    const float y[] = {1200.0f, 5000.0f, 800.0f, 300.0f}, yc[] = {1100.0f, 4900.0f, 820.0f, 310.0f};
    for (int i = 1; i <= 4; ++i) {
        D.Y(i, 1) = y[i - 1];
        D.YC(i, 1) = yc[i - 1];
    }
    st->Pat.Nex(1) = 1;
    st->Pat.LowT(1, 1) = 12.0f; // point 3 (x = 12) is excluded
    st->Pat.HighT(1, 1) = 12.5f;
    Reflection(*st, 1, 1, 1, 1, 1, 11.0f);
    Reflection(*st, 1, 2, 2, 0, 0, 11.5f);
    Reflection(*st, 1, 1, 2, 2, 0, 12.25f); // excluded
    return st;
}

// The head has a fixed length of 448 lines, so its lines can be checked by index. An added or
// removed head line moves each index after it, and the golden file has to change with it.
TEST(GraceFile, HeadBlocksAndData) {
    auto st = Grace_Pattern();
    st->Ctl.TITLE = "COMM Sample A";
    const auto l = refine::Grace_File_Lines(*st, 1, 3, 5000.0f, 4, Fixed_Date());
    const std::size_t head = 448;
    ASSERT_GT(l.size(), head);
    EXPECT_EQ(l[0], "# Grace project file");
    EXPECT_EQ(l[56], "@timestamp def  \"    Date: 19/12/2026  Time: 10:11:12.345\" ");
    EXPECT_EQ(l[57], "@r0 off    ");
    EXPECT_EQ(l[103], "@    world xmin       10.00000");
    EXPECT_EQ(l[104], "@    world xmax       13.00000");
    // The lower limit is the lowest shifted difference of the points kept: 300 - 310 - 5000 / 4 =
    // -1260. The excluded point 3 would have given 800 - 820 - 1250 = -1270.
    EXPECT_EQ(l[105], "@    world ymin       -1260.00");
    EXPECT_EQ(l[106], "@    world ymax        5000.00");
    // COMM is cut from the title, and the blank after it is kept.
    EXPECT_EQ(l[113], "@    title \"  Sample A \" ");
    EXPECT_EQ(l[132], "@    xaxis  label \"2Theta (degrees)\"");
    EXPECT_EQ(l[140], "@    xaxis  tick major      10");
    EXPECT_EQ(l[191], "@    yaxis  tick major    1000"); // (5000 + 1260) / 1000 rounds to 6
    EXPECT_EQ(l[head - 1], "@    s3 legend  \"Bragg Pos.\"");
    const std::vector<std::string> data(l.begin() + long(head), l.end());
    // Four sets follow: observed, calculated, shifted difference and ticks. x = 12 is absent from
    // the first three and the tick at 12.25 from the last. Phase 2 has its tick at -312, which is
    // 5000 / 16 = 312.5 without its decimals.
    const std::vector<std::string> want = {
        "@target G0.S0", "@type xy", "    10.00000    1200.000", "    11.00000    5000.000", "    13.00000     300.000",
        "@target G0.S1", "@type xy", "    10.00000    1100.000", "    11.00000    4900.000", "    13.00000     310.000",
        "@target G0.S2", "@type xy", "    10.00000   -1150.000", "    11.00000   -1150.000", "    13.00000   -1260.000",
        "@target G0.S3", "@type xy", "    11.00000         0", "    11.50000      -312"};
    EXPECT_EQ(data, want);
    // The checks above say which part is wrong; the golden file also covers the lines that they
    // leave out.
    Expect_Golden(l, "grace_small.agr");
}

TEST(GraceFile, FormatsSpacingsKindsAndNames) {
    auto st = Grace_Pattern();
    // Gives the first line with this start, or an empty string when there is none, so a missing
    // line shows up as a plain mismatch.
    const auto line_of = [](const std::vector<std::string>& l, const std::string& start) {
        for (const auto& s : l)
            if (s.rfind(start, 0) == 0) return s;
        return std::string();
    };
    // The largest count sets the decimals of y: four at 999.9, three at the 5000 used elsewhere,
    // none at 2.0e6. The field stays 12 characters wide.
    EXPECT_EQ(line_of(refine::Grace_File_Lines(*st, 1, 0, 999.9f, 4, Fixed_Date()), "    10.00000"), "    10.00000   1200.0000");
    EXPECT_EQ(line_of(refine::Grace_File_Lines(*st, 1, 0, 2.0e6f, 4, Fixed_Date()), "    10.00000"), "    10.00000       1200.");
    // Time of flight: x spacing from 500, doubled while 10 or more fit the range (20000 -> 4000).
    st->Pat.Uni(1) = 1;
    // Moves the last point so that x runs over 20000. The spacing goes 500 (40 steps), 1000 (20),
    // 2000 (10) and stops at 4000, where 5 steps fit.
    st->Dyn.TXV(4, 1) = 20010.0f;
    auto l = refine::Grace_File_Lines(*st, 1, 0, 5000.0f, 4, Fixed_Date());
    EXPECT_EQ(l[140], "@    xaxis  tick major    4000");
    EXPECT_EQ(l[132], "@    xaxis  label \"T.O.F.(micro-seconds)\"");
    EXPECT_EQ(line_of(l, "      10.000"), "      10.000    1200.000");
    st->Pat.Uni(1) = 2;
    l = refine::Grace_File_Lines(*st, 1, 0, 5000.0f, 4, Fixed_Date());
    EXPECT_EQ(l[132], "@    xaxis  label \"Energy(KeV)\"  ");
    // The x values still span 20000, but the spacing is back at 10: the doubling does not apply to
    // this kind.
    EXPECT_EQ(l[140], "@    xaxis  tick major      10");
    // Ticks: ymax 3200 gives q16 200, phase 2 at -200.
    st->Pat.Uni(1) = 0;
    l = refine::Grace_File_Lines(*st, 1, 3, 3200.0f, 4, Fixed_Date());
    // The last line is the tick of phase 2, because the reflection added after it is in the
    // excluded region.
    EXPECT_EQ(l.back(), "    11.50000      -200");
    // No points: no lines.
    EXPECT_TRUE(refine::Grace_File_Lines(*st, 1, 3, 3200.0f, 0, Fixed_Date()).empty());
    // With one pattern the name is the bare job code; otherwise the pattern number follows it
    // without padding, as in sample_3.agr.
    for (int patterns : {1, 3, 12}) {
        auto s = Make_State(patterns, 1);
        refine::Job_Code(s->Pat) = "sample";
        EXPECT_EQ(refine::Grace_File_Name(*s, patterns),
                  patterns == 1 ? "sample.agr" : "sample_" + std::to_string(patterns) + ".agr");
    }
}

TEST(GraceFile, PatternWithoutPointsWritesNoFileAndSaysWhy) {
    Scratch_Dir dir("grace_empty");
    auto st = Make_State(1, 1);
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    // Points was not called, so the pattern has no points to write.
    refine::Write_Grace_File(*st, 1);
    EXPECT_FALSE(std::filesystem::exists("job.agr"));
    ASSERT_EQ(cap.lines.size(), 1u);
    EXPECT_NE(cap.lines[0].find("no points"), std::string::npos);
}

// A file that cannot be created stops the run with its name; the files written before it stay.
TEST(GraceFile, FileThatCannotBeCreatedIsNamed) {
    Scratch_Dir dir("grace_blocked");
    auto st = Grace_Pattern();
    refine::Write_Plot_Files(*st, 1, Plot_Layout::Integer, 0, 0.0f, 10.0f);
    // A folder with the file's name makes the creation fail whatever the permissions are. It comes
    // after the plot files, which have to be on disk before the stop.
    std::filesystem::create_directory("job.agr");
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    std::string what;
    try {
        refine::Write_Grace_File(*st, 1);
    } catch (const refine::Fatal_Stop& e) {
        what = e.what();
    }
    bool named = what.find("job.agr") != std::string::npos;
    // The name may be in the exception text or in a message line; either one is enough.
    for (const auto& l : cap.lines) named = named || l.find("job.agr") != std::string::npos;
    EXPECT_TRUE(named) << what;
    EXPECT_TRUE(std::filesystem::exists("job.pl1"));
}

// The file renders with Grace's batch printer without a complaint.
TEST(GraceFile, RendersWithGracebat) {
    // Without the program the test is skipped rather than failed, since rendering is the only
    // thing it checks.
    if (std::system("command -v gracebat > /dev/null 2>&1") != 0) GTEST_SKIP() << "gracebat not installed";
    Scratch_Dir dir("gracebat");
    auto st = Grace_Pattern();
    st->Pat.Pattern_Nref_All(1) = 3;
    // Write_Grace_File takes just the state and the pattern, so the number of reflections and the
    // largest count are set in the state, where the tests above pass them as arguments.
    st->Pat.Ymax_Calc(1) = 5000.0f;
    refine::Write_Grace_File(*st, 1);
    ASSERT_TRUE(std::filesystem::exists("job.agr"));
    const int rc = std::system("gracebat job.agr -hdevice PNG -printfile job.png > gracebat.log 2>&1");
    EXPECT_EQ(rc, 0) << Read_File("gracebat.log");
    // A zero exit code is not enough, so the log is searched too; "rror" matches the word with a
    // capital or a small first letter.
    EXPECT_EQ(Read_File("gracebat.log").find("rror"), std::string::npos) << Read_File("gracebat.log");
    // The size rules out an empty or cut-off image; what the picture shows is not checked.
    EXPECT_GT(std::filesystem::file_size("job.png"), 1000u);
}

} // namespace
