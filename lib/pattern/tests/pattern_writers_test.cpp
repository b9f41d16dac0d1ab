// The three writers: their lines, ranges and exclusions, the failures, and the round trips through the
// readers of the same formats.
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>

#include "file_text.hpp"
#include "math/fortran_format.hpp"
#include "pattern/buffer_files.hpp"
#include "pattern/free_format_files.hpp"
#include "pattern/pattern_writers.hpp"
#include "pattern/read_by_mode.hpp"
#include "pattern/xysigma_files.hpp"
#include "scratch_dir.hpp"

using namespace TSML_Diffraction_Patterns;
using Test_Support::File_Text;
using Test_Support::Text_Lines;

namespace {
// Tests write the same name here more than once, so the writers must replace a file that already
// exists.
const Test_Support::Scratch_Dir scratch("pattern_writers");

// Makes a pattern whose output can be worked out by hand: abscissas x0 + i x step and intensities
// 100, 101, 102 and so on. The sigma array holds variances, set equal to the counts, so a writer
// that prints standard deviations must give square roots. At least one point is needed, since the
// last one is read for xmax.
Diffraction_Pattern ramp(int n, float x0 = 10.0f, float step = 0.02f) {
    Diffraction_Pattern p;
    Alloc_Pattern_Arrays(p, n);
    p.title = "ramp pattern";
    p.radiation = "xrays_cw";
    p.scattering_variable = "2theta";
    p.instrument = " 10  - XYSIGMA";
    p.instrument_constants = {1.54056f, 1.54439f, 0.5f};
    p.step = step;
    p.constant_step = true;
    p.monitor = 1000.0f;
    for (int i = 0; i < n; ++i) {
        p.x[i] = x0 + i * step;
        p.y[i] = 100.0f + i;
        p.sigma[i] = 100.0f + i;
    }
    p.xmin = p.x[0];
    p.xmax = p.x[n - 1];
    // Comes after the loop because the limits depend on y; a test that changes a count and relies
    // on them must call this again.
    Set_Intensity_Limits(p);
    return p;
}
} // namespace

TEST(PatternWriters, XydataLines) {
    const auto p = ramp(3);
    const std::string f = scratch.file("a.xy");
    Write_Pattern_File(f, p);
    ASSERT_FALSE(Err_Pattern.Err_Flag);
    const auto lines = Text_Lines(File_Text(f));
    // Nine heading lines come before the data. The last column is the square root of the stored
    // variance, 10.04988 for 101.
    const std::vector<std::string> expect{
        "XYDATA",
        "TITLE ramp pattern",
        "COND: xrays_cw-2theta- 10  - XYSIGMA",
        "FILE: " + f + "   Wavelengths:   1.54056  1.54439  0.50000",
        "TEMP     0.000     0.000",
        "INTER   1.0000  1.0000  2 0.02000 <- internal multipliers for X, Y-Sigma, Interpol, StepIn",
        "! MONITOR & N POINTS      1000.00       3",
        "! Scatt. Var., Profile Intensity, Standard Deviation ",
        "!        2theta                      Y          Sigma ",
        "      10.00000     100.00000      10.00000",
        "      10.02000     101.00000      10.04988",
        "      10.04000     102.00000      10.09950",
    };
    EXPECT_EQ(lines, expect);
}

TEST(PatternWriters, XydataFileLineByScatteringVariable) {
    auto p = ramp(3);
    const std::string f = scratch.file("b.xy");
    p.scattering_variable = "tof";
    // With five decimals 7000.5 needs ten characters and the field has nine, so it is printed as
    // asterisks, in the Fortran way, while -2.25000 fits. The third constant is not printed for a
    // time of flight.
    p.instrument_constants = {7000.5f, -2.25f, 0.0f};
    Write_Pattern_File(f, p);
    EXPECT_EQ(Text_Lines(File_Text(f))[3], "FILE: " + f + "   TOF Dtt1, Dtt2: ********* -2.25000");
    p.scattering_variable = "Energy";
    Write_Pattern_File(f, p);
    EXPECT_EQ(Text_Lines(File_Text(f))[3], "FILE: " + f);
}

TEST(PatternWriters, XydataRangeAndExclusions) {
    struct Case {
        std::vector<int> excluded; // 1-based points
        std::optional<float> from, to;
        int data_lines;
        std::string list; // the exclusion line's list, or "absent"
    };
    // Excluded points leave the data but stay in the list, so the first case writes 100 - 2 = 98
    // lines. The third range runs from index 9 to index 49, which is 41 points; point 70 lies
    // outside it and is still listed. The extra 0.001 on the upper limit allows for
    // single-precision rounding and is far below the step of 0.02, so it lets in no further point.
    const Case cases[] = {
        {{5, 17}, {}, {}, 98, "     5    17"},
        {{}, {}, {}, 100, ""},
        {{70}, 10.0f + 9 * 0.02f, 10.0f + 49 * 0.02f + 0.001f, 41, "    70"},
        {{}, 1000.0f, -5.0f, 100, ""}, // limits outside the pattern: the whole of it
    };
    const auto p = ramp(100);
    for (const auto& c : cases) {
        std::array<bool, 100> ex{};
        for (int i : c.excluded) ex[static_cast<std::size_t>(i - 1)] = true;
        Write_Pattern_Options opt;
        opt.excluded = std::span<const bool>(ex);
        opt.x_from = c.from;
        opt.x_to = c.to;
        const std::string f = scratch.file("ex.xy");
        Write_Pattern_File(f, p, opt);
        const auto lines = Text_Lines(File_Text(f));
        // Giving an exclusion array adds a tenth heading line even when it marks no point. The
        // size is asserted before the lines are indexed.
        ASSERT_EQ(lines.size(), 10u + static_cast<std::size_t>(c.data_lines));
        EXPECT_EQ(lines[6], "! MONITOR & N POINTS      1000.00" + Tessera::fmt_I(c.data_lines, 8));
        EXPECT_EQ(lines[8], "! Excluded points (absent in the file):" + c.list);
    }
    // An exclusion array shorter than the pattern: the points beyond it are kept.
    {
        std::array<bool, 10> few{};
        few[9] = true;
        Write_Pattern_Options o;
        o.excluded = std::span<const bool>(few);
        const std::string g = scratch.file("few.xy");
        Write_Pattern_File(g, p, o);
        EXPECT_EQ(Text_Lines(File_Text(g)).size(), 10u + 99u);
        // The free-format writer stores replaced intensities in the pattern it is given, so it
        // gets a copy and p keeps the original neighbours.
        auto q = p;
        Write_Pattern_Free_Format(g, q, o);
        EXPECT_EQ(q.y[9], (p.y[8] + p.y[10]) * 0.5f);
    }
    // Far more exclusions than the line holds: it is cut at 256 characters.
    std::array<bool, 100> all{};
    all.fill(true);
    Write_Pattern_Options opt;
    opt.excluded = std::span<const bool>(all);
    const std::string f = scratch.file("all.xy");
    Write_Pattern_File(f, p, opt);
    const auto lines = Text_Lines(File_Text(f));
    // The 256 characters limit the list, not the whole line: at 6 per number 42 entries take 252,
    // and the 4 that remain would hold just the leading blanks of 43. The first 39 are the label.
    EXPECT_EQ(lines[8].size(), 39u + 252u); // 42 whole entries, the cut 43rd is blanks
    EXPECT_EQ(lines.size(), 10u);
}

TEST(PatternWriters, XydataReadsBack) {
    auto p = ramp(50);
    p.t_sample = 295.25f;
    p.t_setting = 300.0f;
    const std::string f = scratch.file("back.xy");
    Write_Pattern_File(f, p);
    Diffraction_Pattern q;
    Read_Pattern_File(f, q, "XYSIGMA");
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    ASSERT_EQ(q.npts, 50);
    EXPECT_TRUE(q.constant_step);
    EXPECT_EQ(q.title.trimmed(), " ramp pattern"); // the text right after the keyword
    EXPECT_EQ(q.t_sample, 295.25f);
    EXPECT_NEAR(q.step, 0.02f, 1e-6f);
    for (int i = 0; i < 50; ++i) {
        EXPECT_NEAR(q.x[i], p.x[i], 5e-6f);
        EXPECT_EQ(q.y[i], p.y[i]);
        // The file rounds standard deviations to five decimals. An error of 0.000005 in a value
        // near 12 becomes about 0.00012 once squared, well inside this tolerance.
        EXPECT_NEAR(q.sigma[i], p.sigma[i], 1e-3f);
    }
}

TEST(PatternWriters, FreeFormatLinesAndRounding) {
    auto p = ramp(25);
    // Halves are rounded away from zero, 12.5 to 13 and -0.5 to -1. The third value has nine
    // digits for eight columns and becomes asterisks.
    p.y[0] = 12.5f;
    p.y[1] = -0.5f;
    p.y[2] = 123456789.0f;
    const std::string f = scratch.file("a.dat");
    Write_Pattern_Free_Format(f, p);
    ASSERT_FALSE(Err_Pattern.Err_Flag);
    const auto lines = Text_Lines(File_Text(f));
    // Ten values go on a line, so after the heading 25 points make lines of 10, 10 and 5 values.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "      10.000000       0.020000      10.480000  ramp pattern");
    EXPECT_EQ(lines[1].substr(0, 24), "      13      -1********");
    EXPECT_EQ(lines[1].size(), 80u);
    EXPECT_EQ(lines[3].size(), 40u);

    Write_Pattern_Options opt;
    // Both limits are points of the pattern and both are kept: indices 4 to 13 fill one line of
    // ten. The heading then gives the ends of this range, not those of the pattern.
    opt.x_from = p.x[4];
    opt.x_to = p.x[13];
    Write_Pattern_Free_Format(f, p, opt);
    const auto part = Text_Lines(File_Text(f));
    ASSERT_EQ(part.size(), 2u);
    EXPECT_EQ(part[0].substr(0, 45), "      10.080000       0.020000      10.260000");
    EXPECT_EQ(part[1], "     104     105     106     107     108     109     110     111     112     113");
}

TEST(PatternWriters, ExcludedPointsTakeTheirNeighboursMean) {
    for (int which : {0, 1}) {
        // Built anew for each writer, because both change the intensities of the pattern they are
        // given. Point 8 starts at 107, so the mean 20 of its neighbours 10 and 30 cannot be
        // mistaken for its own value.
        auto p = ramp(20);
        p.y[6] = 10.0f;
        p.y[8] = 30.0f;
        std::array<bool, 20> ex{};
        ex[7] = true;  // point 8
        ex[0] = true;  // point 1: the first of the range stays
        ex[19] = true; // point 20: the last stays
        Write_Pattern_Options opt;
        opt.excluded = std::span<const bool>(ex);
        const std::string f = scratch.file("ex.dat");
        if (which == 0) Write_Pattern_Free_Format(f, p, opt);
        else Write_Pattern_Instrm(f, p, opt);
        EXPECT_EQ(p.y[7], 20.0f);
        EXPECT_EQ(p.y[0], 100.0f);
        EXPECT_EQ(p.y[19], 119.0f);
        // The mean must reach the file too, right-aligned in eight columns without decimals or in
        // fourteen with two.
        EXPECT_NE(File_Text(f).find(which == 0 ? "      20" : "         20.00"), std::string::npos);
    }
}

TEST(PatternWriters, FreeFormatReadsBack) {
    auto p = ramp(30);
    const std::string f = scratch.file("back.dat");
    Write_Pattern_Free_Format(f, p);
    Diffraction_Pattern q;
    Read_Pattern_File(f, q);
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    EXPECT_EQ(q.npts, 30);
    EXPECT_EQ(q.title.trimmed(), " ramp pattern"); // two characters after the last abscissa
    EXPECT_EQ(q.y, p.y);
    EXPECT_NEAR(q.xmax, p.xmax, 1e-5f);
}

TEST(PatternWriters, MonitorBlockLinesAndTheCountWarning) {
    auto p = ramp(10);
    p.norm_monitor = 5.0f;
    // As a float this is 1999999991808, the number in the warning line. With two decimals it takes
    // 16 characters, more than the 14 of a field, so the fourth field, from column 3 x 14 = 42, is
    // filled with asterisks.
    p.y[3] = 2.0e12f;
    Set_Intensity_Limits(p);
    const std::string f = scratch.file("m.dat");
    Write_Pattern_Options opt;
    opt.with_sigma = true;
    Write_Pattern_Instrm(f, p, opt);
    // The flag is raised although the file is written to its end: here it warns of a field that
    // overflowed, not of a missing file.
    EXPECT_TRUE(Err_Pattern.Err_Flag);
    EXPECT_EQ(Err_Pattern.message(), " Too high counts ... format error in the file: " + f + " at writing!");
    const auto lines = Text_Lines(File_Text(f));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "ramp pattern");
    EXPECT_EQ(lines[1], "xrays_cw 2theta, Wavelength (angstroms):    1.54056");
    EXPECT_EQ(lines[2], "! Npoints TSample  TSetting Variance    Norm-Monitor           Monitor");
    EXPECT_EQ(lines[3], "!  Warning! Maximum number of counts above the allowed format  1999999991808.0");
    EXPECT_EQ(lines[4], "    10      0.000     0.000    1               5.0            1000.0");
    EXPECT_EQ(lines[5], "    10.00000     0.02000    10.18000");
    EXPECT_EQ(lines[6].substr(42, 14), "**************");
    // Eight values go on a line, so ten points leave two, 2 x 14 = 28 characters. The standard
    // deviations start on a new line with the square root of 100.
    EXPECT_EQ(lines[7].size(), 28u);
    EXPECT_EQ(lines[8].substr(0, 14), "         10.00");
}

// Every file writer of the module on a folder that is missing, a folder in the target's place and an
// older file that no byte can replace (a file-size limit of 0, which holds for root too): the named
// error each time, the folder left as it was, the older file whole and no temporary beside it.
TEST(PatternWriters, FailedWritesAreNamedAndLeaveTheOlderFileWhole) {
    const std::vector<std::string> paths = {"a.dat", "b.dat"};
    // Gives the writers one signature so that the same checks run on each. Two of them change the
    // pattern they get and need a named local one. The buffer lambda refers to paths, which must
    // outlive this list.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> writers = {
        {"xysigma", [](const std::string& f) { Write_Pattern_File(f, ramp(3)); }},
        {"instrm", [](const std::string& f) { auto p = ramp(3); Write_Pattern_Instrm(f, p); }},
        {"free", [](const std::string& f) { auto p = ramp(3); Write_Pattern_Free_Format(f, p); }},
        {"buffer", [&](const std::string& f) { Write_Buffer_File(f, paths); }},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        const Test_Support::Scratch_Dir dir(std::string("pattern_writers_fail_") + name);
        const std::string missing = dir.file("no/such/out.dat");
        write(missing);
        EXPECT_TRUE(Err_Pattern.Err_Flag);
        EXPECT_EQ(Err_Pattern.message(), " Error opening the file: " + missing + " for writing!");
        EXPECT_FALSE(std::filesystem::exists(dir.file("no")));

        const std::string folder = dir.file("folder.dat");
        std::filesystem::create_directory(folder);
        write(folder);
        EXPECT_EQ(Err_Pattern.message(), " Error writing the file: " + folder);
        EXPECT_TRUE(std::filesystem::is_directory(folder));

        const std::string older = dir.file("older.dat");
        std::ofstream(older) << "the older file\n";
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        // Writing past the file-size limit raises SIGXFSZ, which by default ends the process. With
        // the signal ignored the write fails with an error that the writer can report.
        const auto signal_before = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = before;
        // Lowers the soft limit alone; while the hard one stays, the process can raise the limit
        // again without special rights.
        none.rlim_cur = 0;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
        write(older);
        // Restored before the checks because the limit holds for the whole process: it would also
        // stop a test log sent to a file and the last write below.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, signal_before);
        EXPECT_EQ(Err_Pattern.message(), " Error writing the file: " + older);
        EXPECT_EQ(File_Text(older), "the older file\n");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2); // folder.dat, older.dat

        write(older); // and with room the new file replaces it
        EXPECT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
        EXPECT_NE(File_Text(older), "the older file\n");
    }
}

TEST(PatternWriters, UnwritableFile) {
    auto p = ramp(3);
    const std::string f = scratch.file("no/such/dir/x.xy");
    // The trailing blanks are dropped from the name, as the message shows.
    Write_Pattern_File(f + "   ", p);
    EXPECT_EQ(Err_Pattern.message(), " Error opening the file: " + f + " for writing!");
    // On Linux this device opens normally but refuses data as if the disk were full, so the
    // failure appears at writing or flushing and gets the other message.
    Write_Pattern_Free_Format("/dev/full", p);
    EXPECT_EQ(Err_Pattern.message(), " Error writing the file: /dev/full");
}
