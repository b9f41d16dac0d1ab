// The fitters' resolution-file reading: each kind of file through the refinement program's reader on the
// grammar of its title's ireso, keywords in any case, and the refusals naming the file, line and value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "plot/fit/resolution_file.hpp"
#include "not_regular_files.hpp"
#include "scratch_dir.hpp"

using namespace quintaro::fit;

namespace {
std::string write(const Test_Support::Scratch_Dir& d, const std::string& name, const std::string& text) {
    std::ofstream f(d.file(name), std::ios::binary);
    f << text;
    return d.file(name);
}
} // namespace

// Each kind of file on the grammar of its ireso, as the refinement program reads it.
TEST(ResolutionFile, ItemsAndTables) {
    Test_Support::Scratch_Dir dir("plot_fit_irf");
    Irf_Fit_Data d;
    std::string msg;
    // Constant wavelength: keywords in any case, then the shape lines.
    const std::string cw = "Instrument file  ireso 1\n! a comment\n# another\n\n"
                           "wave 1.540599 1.544390 0.5\nASYM 0.02 0.01\nJOBT NEUT\nGEOM SYNC 12.5\n"
                           "PROF 7 0.1 0.2 0.3\nTHRG 10 0.02 120\n"
                           "20.0 0.1 0.2 0.3 0.4 0.5\n21.0 0.1 0.2 0.3 0.4 0.5\n";
    ASSERT_EQ(Read_Resolution_File(write(dir, "a.irf", cw), d, msg), 0) << msg;
    EXPECT_EQ(d.ireso, 1);
    EXPECT_EQ(d.wave_given, 1);
    EXPECT_FLOAT_EQ(d.wave[1], 1.544390f);
    EXPECT_EQ(d.asym_given, 1);
    EXPECT_FLOAT_EQ(d.asym[1], 0.01f);
    EXPECT_EQ(d.job_type, 3);
    EXPECT_EQ(d.geometry, 3);
    EXPECT_FLOAT_EQ(d.geom_param, 12.5f);
    EXPECT_EQ(d.prof_given, 1);
    EXPECT_EQ(d.prof_code, 7);
    EXPECT_EQ(d.thrg_given, 1);
    EXPECT_EQ(d.nrows6, 2);
    EXPECT_EQ(d.table6_given, 1);
    EXPECT_FLOAT_EQ(d.table6[1][0], 21.0f);
    // Time of flight.
    const std::string tof = "TOF bank ireso 5\nJOBT TOFC\nTWOTH 145\nTOFRG 1000 5 20000\nD2TOF 6000.5 -1.25\n"
                            "SIGMA 1.0, 2.0, 3.0\nGAMMA 0 1.5 0\nALFBE 0 0.03 0.5 0.001\nEND\n";
    ASSERT_EQ(Read_Resolution_File(write(dir, "t.irf", tof), d, msg), 0) << msg;
    EXPECT_EQ(d.job_type, 6);
    EXPECT_EQ(d.tofrg_given, 1);
    EXPECT_FLOAT_EQ(d.range[2], 20000.0f);
    EXPECT_EQ(d.d2tof_given, 1);
    EXPECT_FLOAT_EQ(d.d2tof[1], -1.25f);
    EXPECT_EQ(d.sigma_given, 1);
    EXPECT_FLOAT_EQ(d.sigma[2], 3.0f);
    EXPECT_FLOAT_EQ(d.gamma[1], 1.5f);
    EXPECT_FLOAT_EQ(d.alfbe[3], 0.001f);
    EXPECT_FLOAT_EQ(d.twoth, 145.0f);
    // A table of widths: its count, then the rows (free format).
    std::string table = "Widths ireso 4\n70\n";
    for (int i = 0; i < 70; ++i) table += std::to_string(10 + i) + " 0.05 0.01\n";
    ASSERT_EQ(Read_Resolution_File(write(dir, "w.irf", table), d, msg), 0) << msg;
    EXPECT_EQ(d.npoints, 70);
    EXPECT_EQ(d.table3.size(), 70u);
    EXPECT_FLOAT_EQ(d.table3[69][0], 79.0f);
    // A name without an extension of its own gets .irf, also in a folder with a dot.
    std::filesystem::create_directories(dir.file("x.d"));
    write(dir, "x.d/inst.irf", cw);
    ASSERT_EQ(Read_Resolution_File(dir.file("x.d/inst"), d, msg), 0) << msg;
    EXPECT_EQ(d.ireso, 1);
}

TEST(ResolutionFile, TitleAndJobWords) {
    Test_Support::Scratch_Dir dir("plot_fit_irf_title");
    struct Case { std::string title; int ireso; std::string job; int job_type; };
    const Case cases[] = {{"no word", 0, "XRC", 2}, {"IRESO 6", 0, "NEUC", 4}, {"a ireso=8", 0, "XR", 1},
                          {"x ireso 6", 6, "TOF", 5}, {"y ireso 4 5", 0, "xrc", 2}, {"z ireso 3e9", 0, "XRAY", 1},
                          {"w ireso 1", 1, "NONE", 0}, {"v ireso 2 old file", 2, "NEUT", 3}};
    for (const Case& c : cases) {
        Irf_Fit_Data d;
        std::string msg;
        ASSERT_EQ(Read_Resolution_File(write(dir, "t.irf", c.title + "\nJOBT " + c.job + "\n"), d, msg), 0) << msg;
        EXPECT_EQ(d.ireso, c.ireso) << c.title;
        EXPECT_EQ(d.job_type, c.job_type) << c.job;
        EXPECT_EQ(d.jobt_given, c.job_type != 0 ? 1 : 0);
    }
}

// A line the refinement program refuses is refused here, naming the file, the line and the value: no
// start value taken from a damaged line, none dropped with it.
TEST(ResolutionFile, DamagedLinesAreRefused) {
    Test_Support::Scratch_Dir dir("plot_fit_irf_damaged");
    struct Case { std::string text, where; };
    const Case cases[] = {{"t ireso 1\nWAVE 2.52O0 2.52 0\n", ", line 2: \"2.52O0\" is not a number"},
                          {"t ireso 1\nWAVE nan 2.52 0\n", ", line 2: \"nan\" is not a number"},
                          {"t ireso 1\nWAVE 1e39 2.52 0\n", ", line 2: \"1e39\" is beyond single precision"},
                          {"t ireso 1\nWAVE 2,52 2.52 0\n", ", line 2: a fourth number (0) where 3 are read"},
                          {"t ireso 1\nWAVE 2.5200\n", ", line 2: 1 of the 3 numbers"},
                          {"t ireso 1\nPROF 5e11 0.1 0.2 0.3\n", ", line 2: \""},
                          {"t ireso 5\nSIGMA 1 2 nan\n", ", line 2: \"nan\" is not a number"},
                          {"t ireso 4\n3e12\n", ", line 2: \"3e12\" is not a count"},
                          {"t ireso 2x\nWAVE 2.52 2.52 0\n", ", line 1: \"2x\" is not a number (the kind after ireso)"}};
    for (const Case& c : cases) {
        Irf_Fit_Data d;
        std::string msg;
        const std::string path = write(dir, "d.irf", c.text);
        EXPECT_EQ(Read_Resolution_File(path, d, msg), 1) << c.text;
        EXPECT_NE(msg.find(path + c.where), std::string::npos) << msg;
        EXPECT_EQ(d.wave_given + d.prof_given + d.sigma_given + d.npoints, 0) << c.text;
    }
}

TEST(ResolutionFile, Refusals) {
    Test_Support::Scratch_Dir dir("plot_fit_irf_bad");
    Irf_Fit_Data d;
    d.ireso = 9;
    std::string msg;
    EXPECT_EQ(Read_Resolution_File(dir.file("missing"), d, msg), 1);
    EXPECT_EQ(msg, "Error when openning the IRF File: " + dir.file("missing") + ".irf");
    EXPECT_EQ(d.ireso, 0);
    EXPECT_EQ(Read_Resolution_File(write(dir, "e.irf", ""), d, msg), 1);
    EXPECT_EQ(msg, "Error reading IRF File: " + dir.file("e.irf"));
    EXPECT_EQ(Read_Resolution_File(write(dir, "o.irf", "only a title\n"), d, msg), 0);
    EXPECT_EQ(d.wave_given + d.table6_given + d.jobt_given, 0);
}

// A folder, a named pipe or /dev/zero in the resolution file's place: refused at once with the reason.
TEST(ResolutionFile, NoRegularFileIsRefusedUnread) {
    Test_Support::Scratch_Dir dir("plot_fit_irf_kinds");
    const auto places = Test_Support::Make_Not_Regular_Files(dir.path(), "irf");
    ASSERT_EQ(places.size(), 3u);
    for (const auto& f : places) {
        Irf_Fit_Data d;
        d.ireso = 9;
        std::string msg;
        EXPECT_EQ(Read_Resolution_File(f.path, d, msg), 1) << f.what;
        EXPECT_EQ(msg, "Error when openning the IRF File: " + f.path + "\r" + f.reason());
        EXPECT_EQ(d.ireso, 0);
    }
}
