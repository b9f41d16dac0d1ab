// Multi-bank time-of-flight files: banks of one file read in turn with the file's fac_y, RALF bins
// turned into intensities per unit time of flight, against numpy's reading of the same text
// (tests/data/isis, tools/isis_files/make_isis.py); and the short and zero cases.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reader_fixture.hpp"

namespace {

using data_tests::Reader_Run;
using data_tests::slurp;

const std::string Data = std::string(TESSERA_TEST_DATA) + "/isis/";
const std::string Common = " Error on Intensity file, check your Ins parameter!";

std::vector<std::vector<double>> table(const std::string& path) {
    std::vector<std::vector<double>> rows;
    std::ifstream f(path);
    for (std::string line; std::getline(f, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::vector<double> r(3);
        s >> r[0] >> r[1] >> r[2];
        rows.push_back(r);
    }
    return rows;
}

// tol: relative, of the intensities (twice it for the variances).
void expect_bank(Reader_Run& r, int k, const std::string& ref_file, double tol = 2e-6) {
    const auto ref = table(Data + ref_file);
    ASSERT_EQ(r.st->Pat.NPTS(k), static_cast<int>(ref.size()));
    for (std::size_t i = 0; i < ref.size(); ++i) {
        const int j = static_cast<int>(i) + 1;
        ASSERT_NEAR(r.txv(j, k), ref[i][0], 1e-3) << i;
        ASSERT_NEAR(r.y(j, k), ref[i][1], tol * ref[i][1]) << i;
        ASSERT_NEAR(r.var(j, k), ref[i][2], std::max(2e-5, 2 * tol) * ref[i][2]) << i;
    }
}

TEST(Isis, BanksOfOneFileAgreeWithNumpy) {
    Reader_Run r(400, 2);
    r.data(1, "banks", ".dat", slurp(Data + "banks.dat"), 14);
    r.use(2, "banks", ".dat", -14);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    EXPECT_TRUE(r.st->Pat.Keep_Data_File);
    ASSERT_EQ(r.stop_of(2), "") << r.all_messages();
    expect_bank(r, 1, "banks_1.txt");
    expect_bank(r, 2, "banks_2.txt");
    const auto& p = r.st->Pat;
    EXPECT_FLOAT_EQ(p.TSAMP(1), 12.5f);
    EXPECT_EQ(p.Run_Number(1), 81234);
    EXPECT_EQ(p.Const_Step(1), 0);
    EXPECT_FLOAT_EQ(p.THMIN(1), 5000.0f);
    EXPECT_FLOAT_EQ(p.STEP(1), 4.0f);
    EXPECT_GE(r.st->Dyn.IWW(10, 1), 1);
    const auto out = r.listing();
    EXPECT_NE(std::find(out.begin(), out.end(), " -> Temperature read in Kelvin:   12.50"), out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), " -> COMMENT: fac_y  100.0"), out.end());
    // 100 sqrt(N / sum y^2/var) of each bank, numpy on banks_1.txt and banks_2.txt.
    EXPECT_NE(std::find(out.begin(), out.end(), "    Maximum R-expected:      81.7317"), out.end());
    EXPECT_NE(std::find(out.begin(), out.end(), "    Maximum R-expected:      22.8630"), out.end());
}

TEST(Isis, RalfBinsAndTheModeOfTheNextFile) {
    Reader_Run r(400, 2);
    r.data(1, "ralf", ".dat", slurp(Data + "ralf.dat"), 14);
    r.data(2, "plain", ".dat", "title\nBANK 1\n1000 1 0.1\n1010 2 0.1\n1020 3 0.1\n", 14);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    // Bin widths of 1.5 from 32-bit times of flight near 3000: a few 1e-4 relative.
    expect_bank(r, 1, "ralf_1.txt", 5e-4);
    // The step is the mean over the points kept.
    const auto& p = r.st->Pat;
    EXPECT_FLOAT_EQ(p.STEP(1), (r.txv(199) - r.txv(1)) / 198.0f);
    // A file without RALF banks read after one with them is read as it is.
    ASSERT_EQ(r.stop_of(2), "") << r.all_messages();
    EXPECT_EQ(p.NPTS(2), 3);
    EXPECT_FLOAT_EQ(r.y(2, 2), 2000.0f);
}

TEST(Isis, BanksEndedByALineOfZerosOrBlankLines) {
    // The next pattern's bank starts at its BANK line whatever ended the bank before it.
    Reader_Run r(400, 3);
    r.data(1, "ends", ".dat",
           "t\nfac_y 1\nBANK 1\n1000 1 1\n1010 2 1\n0 0 0\nBANK 2\n2000 3 1\n2010 4 1\n\n\nBANK 3\n3000 5 1\n3010 6 1\n",
           14);
    r.use(2, "ends", ".dat", -14);
    r.use(3, "ends", ".dat", -14);
    for (int k = 1; k <= 3; ++k) {
        ASSERT_EQ(r.stop_of(k), "") << k << r.all_messages();
        EXPECT_EQ(r.st->Pat.NPTS(k), 2);
        EXPECT_FLOAT_EQ(r.txv(1, k), 1000.0f * static_cast<float>(k));
        EXPECT_FLOAT_EQ(r.y(2, k), static_cast<float>(2 * k));
    }
}

TEST(Isis, ShortZeroAndRangeCases) {
    {
        // Without standard deviations: the variance is the intensity, with a warning.
        Reader_Run r;
        r.data(1, "novar", ".dat", "t\nBANK 1\n1000 1\n1010 2\n1020 3\n0 0 0\n\n", 14);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_EQ(r.st->Pat.NPTS(1), 3); // the line of zeros ends the bank
        EXPECT_FLOAT_EQ(r.var(3), 3000.0f);
        const auto out = r.listing();
        EXPECT_NE(std::find(out.begin(), out.end(),
                            "    Warning! Problem reading variances! => Variance assumed to be equal to Intensity "),
                  out.end());
        // A point after it would be dropped: the run stops on its line.
        Reader_Run a;
        a.data(1, "after", ".dat", "t\nBANK 1\n1000 1\n1010 2\n1020 3\n0 0 0\n1030 4\n", 14);
        EXPECT_NE(a.stop_of(1), "");
        EXPECT_TRUE(a.said("Data after the line 0 0 0 that ends the bank in data file {}, line 7", "after.dat"))
            << a.all_messages();
    }
    {
        // A zero or negative count stays as read, its sigma its variance; a sigma of 0 stays 0 (filled at
        // the set-up), where a constant in counts would weigh a scaled pattern wrongly.
        Reader_Run r;
        r.data(1, "zero", ".dat", "t\nBANK 1\n1000 5 1\n1010 0 3\n1020 -4 0\n1030 4 1\n", 14);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_FLOAT_EQ(r.y(2), 0.0f);
        EXPECT_FLOAT_EQ(r.var(2), 9.0e6f); // (fac_y sigma)^2, fac_y 1000 by default
        EXPECT_FLOAT_EQ(r.y(3), -4000.0f);
        EXPECT_FLOAT_EQ(r.var(3), 0.0f);
    }
    {
        Reader_Run r;
        r.data(1, "range", ".dat", "t\nBANK 1\n1000 1 1\n1010 2 1\n1020 3 1\n1030 4 1\n", 14);
        r.st->Pat.Irf_Tof_Low(1) = 1005.0f;
        r.st->Pat.Irf_Tof_High(1) = 1025.0f;
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_EQ(r.st->Pat.NPTS(1), 2);
        EXPECT_FLOAT_EQ(r.st->Pat.THMIN(1), 1010.0f);
    }
    const struct {
        const char* name;
        std::string text;
        std::string stop;
    } bad[] = {
        {"one", "t\nBANK 1\n1000 1 1\n", Common},
        {"empty", "t\nBANK 1\nBANK 2\n1000 1 1\n1010 1 1\n", Common},
        {"ralfzero", "t\nBANK 1 RALF\n1000 1 1\n1000 2 1\n1020 3 1\n", Common},
        {"noheader", "t\nno bank\n", Common},
        {"facy", "t\nfac_y  many\nBANK 1\n1000 1 1\n1010 2 1\n", Common},
        {"count lost", "t\nBANK 1\n1000 1 1\n1010\n1020 3 1\n", Common},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        Reader_Run r;
        r.data(1, c.name, ".dat", c.text, 14);
        EXPECT_EQ(r.stop_of(1), c.stop) << r.all_messages();
    }
    {
        Reader_Run r(4);
        r.data(1, "long", ".dat", "t\nBANK 1\n1 1 1\n2 1 1\n3 1 1\n4 1 1\n5 1 1\n6 1 1\n", 14);
        EXPECT_EQ(r.stop_of(1), " Too many points");
    }
}

} // namespace
