// The fitters' resolution-file reader: keywords in any case, items read only whole, unkeyed lines by
// their count of numbers (growing tables), the ireso of the title, and the refusals naming the file.
#include <gtest/gtest.h>

#include <fstream>

#include "plot/fit/resolution_file.hpp"
#include "scratch_dir.hpp"

using namespace quintaro::fit;

namespace {
std::string write(const Test_Support::Scratch_Dir& d, const std::string& name, const std::string& text) {
    std::ofstream f(d.file(name), std::ios::binary);
    f << text;
    return d.file(name);
}
} // namespace

TEST(ResolutionFile, ItemsAndTables) {
    Test_Support::Scratch_Dir dir("plot_fit_irf");
    std::string text = "Instrument file  ireso 6\n"
                       "! a comment\n"
                       "# another\n"
                       "\n"
                       "wave 1.540599 1.544390 0.5\n"
                       "ASYM 0.02\n"                    // one value short: no flag
                       "JOBT NEUTRON XR\n"
                       "GEOM SYNC 12.5\n"
                       "D2TOF 6000.5 -1.25\n"
                       "SIGMA 1.0, 2.0, 3.0\n"
                       "ZD2TOF 5.0\n"                   // not a keyword, and no plain numbers: ignored
                       "  5\n"                          // one number: npoints
                       "PROF 7 0.1 0.2\n"               // three values short
                       "THRG 10 0.02 120\n";
    for (int i = 0; i < 3; ++i) text += "20.0 0.1 0.2 0.3 0.4 0.5\n";
    for (int i = 0; i < 70; ++i) text += std::to_string(10 + i) + " 0.05 0.01\n";
    text += "END\n";
    Irf_Fit_Data d;
    std::string msg;
    ASSERT_EQ(Read_Resolution_File(write(dir, "a.irf", text), d, msg), 0) << msg;
    EXPECT_EQ(d.ireso, 6);
    EXPECT_EQ(d.wave_given, 1);
    EXPECT_FLOAT_EQ(d.wave[1], 1.544390f);
    EXPECT_EQ(d.asym_given, 0);
    EXPECT_EQ(d.job_type, 3);
    EXPECT_EQ(d.geometry, 3);
    EXPECT_FLOAT_EQ(d.geom_param, 12.5f);
    EXPECT_EQ(d.d2tof_given, 1);
    EXPECT_FLOAT_EQ(d.d2tof[1], -1.25f);
    EXPECT_EQ(d.sigma_given, 1);
    EXPECT_FLOAT_EQ(d.sigma[2], 3.0f);
    EXPECT_EQ(d.npoints, 5);
    EXPECT_EQ(d.prof_given, 0);
    EXPECT_EQ(d.thrg_given, 1);
    EXPECT_EQ(d.nrows6, 3);
    EXPECT_EQ(d.table6_given, 1);
    EXPECT_EQ(d.table3.size(), 70u);
    EXPECT_FLOAT_EQ(d.table3[69][0], 79.0f);
}

TEST(ResolutionFile, TitleAndJobWords) {
    Test_Support::Scratch_Dir dir("plot_fit_irf_title");
    struct Case { std::string title; int ireso; std::string job; int job_type; };
    const Case cases[] = {{"no word", 0, "XRC", 2}, {"IRESO 6", 0, "TOF", 5}, {"a ireso=8", 0, "XR", 1},
                          {"x ireso 8", 8, "XRAY", 0}, {"y ireso 4 5", 0, "tofc", 6}, {"z ireso 3e9", 0, "XR", 1}};
    for (const Case& c : cases) {
        Irf_Fit_Data d;
        std::string msg;
        ASSERT_EQ(Read_Resolution_File(write(dir, "t.irf", c.title + "\nJOBT " + c.job + "\n"), d, msg), 0);
        EXPECT_EQ(d.ireso, c.ireso) << c.title;
        EXPECT_EQ(d.job_type, c.job_type) << c.job;
        EXPECT_EQ(d.jobt_given, c.job_type != 0 ? 1 : 0);
    }
}

TEST(ResolutionFile, NumbersBeyondAnIntAreNotTakenAsCounts) {
    Test_Support::Scratch_Dir dir("plot_fit_irf_big");
    Irf_Fit_Data d;
    std::string msg;
    ASSERT_EQ(Read_Resolution_File(write(dir, "b.irf", "title\n  7\n  3e12\nPROF 5e11 0.1 0.2 0.3\n"), d, msg), 0);
    EXPECT_EQ(d.npoints, 7);
    EXPECT_EQ(d.prof_given, 0);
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
