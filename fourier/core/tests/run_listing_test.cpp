// The peak table's layout, the sections a plain run writes, and a search that finds nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "fourier/peak_search.hpp"
#include "fourier/run_listing.hpp"
#include "fourier_fixture.hpp"

using namespace Fourier;

// Compares the peak table and the run listing with exact lines and columns. The first two tests
// fill a Fourier_State by hand, both the peak array and the found count, and call Write_Peak_List
// on a string stream. The last two write input files through a fourier_test::Job, run it and read
// the output files back, so they also cover the command reader and the peak search.
TEST(RunListing, PeakLabelsEndUnderTheHeader) {
    Fourier_State st;
    st.PEAKS.assign(12345, Peak_Entry{0.5f, 0.25f, 0.0f, 0.5f, -1.25f});
    st.Num_Peaks_Found = 12345;
    std::ostringstream out;
    Write_Peak_List(st, out);
    const auto lines = Test_Support::Text_Lines(out.str());
    // Four lines precede the rows (count, blank, column heads, blank), so Pk_n stands in lines[n +
    // 3]: Pk_10 in lines[13].
    ASSERT_EQ(lines.size(), 4u + 12345u);
    EXPECT_EQ(lines[0], "       Number of Peaks = 12345");
    EXPECT_EQ(lines[2], "       Peak    x/a       y/b       z/c      Occ             Density");
    EXPECT_EQ(lines[4], "       Pk_1    0.5000    0.2500    0.0000    0.5000         -1.2500");
    EXPECT_EQ(lines[13].substr(0, 11), "      Pk_10");
    EXPECT_EQ(lines.back().substr(0, 11), "   Pk_12345");
    EXPECT_EQ(lines[2].find("Peak"), 7u);
    // Density has seven letters and so ends at 67, where the rows end too: 11 for the label, four
    // columns of 10 and 16 for the density.
    EXPECT_EQ(lines[2].find("Density"), 60u);
}

// A Patterson's densities reach 1e8 and more: the density never runs into the occupancy, never turns to
// stars, and the list reads by blank-separated columns.
TEST(RunListing, LargeDensitiesKeepTheirColumn) {
    Fourier_State st;
    // Floats near 1e8 are 8 apart and 106290000 is a multiple of 8, so its text below is exact.
    // -3.5e12 falls between two floats, so it is checked only by reading it back within a relative
    // 1e-6.
    st.PEAKS = {Peak_Entry{0.5f, 0.0f, 0.25f, 0.25f, 70862.6719f}, Peak_Entry{0.0f, 0.0f, 0.0f, 0.125f, 1.0629e8f},
                Peak_Entry{0.0f, 0.0f, 0.0f, 0.125f, -3.5e12f}};
    st.Num_Peaks_Found = 3;
    std::ostringstream out;
    Write_Peak_List(st, out);
    const auto lines = Test_Support::Text_Lines(out.str());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], "       Pk_1    0.5000    0.0000    0.2500    0.2500      70862.6719");
    EXPECT_EQ(lines[5], "       Pk_2    0.0000    0.0000    0.0000    0.1250  106290000.0000");
    for (std::size_t i = 4; i < 7; ++i) {
        std::istringstream w(lines[i]);
        std::string label;
        double v[5];
        w >> label >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];
        EXPECT_FALSE(w.fail()) << lines[i];
        EXPECT_NEAR(v[4], double(st.PEAKS[i - 4][4]), 1e-6 * std::fabs(double(st.PEAKS[i - 4][4]))) << lines[i];
        EXPECT_EQ(lines[i].size(), 67u) << lines[i];
        EXPECT_EQ(lines[i].find('*'), std::string::npos) << lines[i];
    }
}

TEST(RunListing, APlainRunWritesTheFourSectionsAndTheAtoms) {
    fourier_test::Job job("plain");
    job.copy_data("acentric.fou");
    job.write("p.inp", fourier_test::acentric_commands(""));
    ASSERT_EQ(job.run({"p"}), 0);
    const std::string listing = job.text("p.fout");
    int sections = 0;
    for (std::size_t at = listing.find(" !----     "); at != std::string::npos; at = listing.find(" !----     ", at + 1))
        ++sections;
    EXPECT_EQ(sections, 5); // Files, Cell, Space Group, FFT, Atoms
    EXPECT_NE(listing.find("       Input Data:  p.inp\n"), std::string::npos);
    EXPECT_EQ(listing.find("Peaks Data"), std::string::npos);
    EXPECT_NE(listing.find("                           H max =    7     H min =    0     \n"), std::string::npos)
        << listing;
}

TEST(RunListing, ASearchOfAFlatMapFindsNoPeak) {
    fourier_test::Job job("flat");
    job.write("f.fou", "1 0 0 0 0 0\n");
    job.write("f.inp", "cell 5 5 5 90 90 90\nspgr P 1\nfour fobs\nfile fou f.fou\nscan 5\n");
    ASSERT_EQ(job.run({"f"}), 0) << job.text("f.fout");
    // The count is right-aligned in five places, and the column heads are written even when no row
    // follows.
    EXPECT_EQ(job.text("f.pks"), "       Number of Peaks =     0\n \n       Peak    x/a       y/b       z/c      Occ             Density\n \n");
    EXPECT_EQ(job.text("f.fout").find("Scan Peaks Information"), std::string::npos);
}
