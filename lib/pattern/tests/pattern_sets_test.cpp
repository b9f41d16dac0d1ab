// Pattern sets and ISIS multi-bank files: banks, the intensity factor, RALF bins, capacity, and the modes
// the set reader refuses.
#include <gtest/gtest.h>

#include "pattern/pattern_sets.hpp"
#include "reader_fixture.hpp"

using namespace TSML_Diffraction_Patterns;
using namespace Reader_Fixture;

namespace {

std::string isis_bank(int number, int points, double sigma, const std::string& extra = "") {
    std::string s = fmt("BANK %d%s\n", number, extra.c_str());
    for (int i = 0; i < points; ++i) s += fmt("%.1f %.3f %.3f\n", 1000.0 + 10.0 * i, 2.0 + i, sigma);
    return s;
}

} // namespace

TEST(Isis, BanksAndIntensityFactor) {
    const std::string head = "ISIS title line\n! a comment\n";
    const std::string banks = isis_bank(1, 100, 0.5) + isis_bank(2, 100, 0.5);
    std::vector<Diffraction_Pattern> ps(4);
    int count = 4;
    std::istringstream in(head + "fac_y 1\n" + banks);
    Read_Pattern_Isis(in, ps, count);
    ASSERT_FALSE(failed()) << error_text();
    ASSERT_EQ(count, 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(ps[k].npts, 100);
        EXPECT_EQ(ps[k].title.trimmed(), "ISIS title line");
        EXPECT_FLOAT_EQ(ps[k].y[0], 2.0f);
        EXPECT_FLOAT_EQ(ps[k].sigma[0], 0.25f); // (1 x 0.5) squared
        EXPECT_FLOAT_EQ(ps[k].xmin, 1000.0f);
        EXPECT_FLOAT_EQ(ps[k].xmax, 1990.0f);
        EXPECT_FLOAT_EQ(ps[k].step, 10.0f);
        EXPECT_FALSE(ps[k].constant_step);
    }

    // Without a factor line every intensity and sigma is scaled by 1000.
    count = 4;
    std::istringstream in2(head + banks);
    Read_Pattern_Isis(in2, ps, count);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_FLOAT_EQ(ps[1].y[0], 2000.0f);
    EXPECT_FLOAT_EQ(ps[1].sigma[0], 500.0f * 500.0f);

    // Sigmas all zero: the variances are the scaled intensities.
    count = 4;
    std::istringstream in3(head + "fac_y 2\n" + isis_bank(1, 10, 0.0));
    Read_Pattern_Isis(in3, ps, count);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(count, 1);
    EXPECT_FLOAT_EQ(ps[0].sigma[3], 10.0f);
}

TEST(Isis, RalfBinsAndEndOfBank) {
    std::vector<Diffraction_Pattern> ps(2);
    int count = 2;
    std::istringstream in("t\nfac_y 1\nBANK 1 RALF\n1000 50 7\n1010 60 8\n1030 0 1\n\n0 0 0\n");
    Read_Pattern_Isis(in, ps, count);
    ASSERT_FALSE(failed()) << error_text();
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ps[0].npts, 2);
    EXPECT_FLOAT_EQ(ps[0].y[0], 5.0f);
    EXPECT_FLOAT_EQ(ps[0].y[1], 3.0f);
    EXPECT_FLOAT_EQ(ps[0].sigma[0], 49.0f / 100.0f);
    EXPECT_FLOAT_EQ(ps[0].xmax, 1010.0f);
    EXPECT_FLOAT_EQ(ps[0].step, 30.0f);

    // A marker line ends the bank; what follows it up to the next BANK line is not data.
    count = 2;
    std::istringstream in2("t\nfac_y 1\nBANK 1\n1000 5 1\n1010 6 1\n0 0 0\n55 junk\nBANK 2\n2000 7 1\n2010 8 1\n");
    Read_Pattern_Isis(in2, ps, count);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ps[0].npts, 2);
    EXPECT_FLOAT_EQ(ps[1].x[0], 2000.0f);
}

TEST(Isis, RefusedFiles) {
    const std::string instr = " Error in Intensity file, check your instr parameter!";
    struct Case {
        std::string text;
        int capacity;
        std::string message;
    } cases[] = {
        {"t\n" + isis_bank(1, 3, 1) + isis_bank(2, 3, 1), 1, " Error in Intensity file, wrong number of patterns !"},
        {"t\n" + isis_bank(1, 3, 1), 0, " Error in Intensity file, wrong number of patterns !"},
        {"t\nno banks here\n", 2, instr},
        {"t\nfac_y lots\n" + isis_bank(1, 3, 1), 2, instr},
        {"t\nfac_y 1\nBANK 1\n1000 5 1\n1010 x 1\n", 2, " Error reading an ISIS profile DATA file"},
        {"t\nfac_y 1\nBANK 1\n1000 5 1\n\n1010 6 1\n", 2, " Error reading an ISIS profile DATA file"},
        {"t\nfac_y 1\nBANK 1 RALF\n1000 5 1\n1000 6 1\n", 2, " Error in Intensity file: zero channel width"},
        {"t\nfac_y 1\nBANK 1\n1000 inf 1\n", 2, " Error in Intensity file: non-finite value at line 4"},
    };
    for (const auto& c : cases) {
        std::vector<Diffraction_Pattern> ps(2);
        int count = c.capacity;
        std::istringstream in(c.text);
        Read_Pattern_Isis(in, ps, count);
        EXPECT_TRUE(failed()) << c.text;
        EXPECT_EQ(error_text(), c.message) << c.text;
    }
}

TEST(PatternSet, ModesAndFileNames) {
    Scratch_File f("bank set.txt", "ISIS title\nfac_y 1\n" + isis_bank(1, 5, 1) + isis_bank(2, 6, 1));
    std::vector<Diffraction_Pattern> ps(3);
    int count = 3;
    Read_Pattern_Set(f.path.string(), ps, count, "isis");
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(count, 2);
    for (const auto& p : ps) {
        EXPECT_EQ(p.file_name, f.path.filename().string()); // the blank in the name kept
        EXPECT_EQ(p.file_path, f.path.parent_path().string() + "/");
        EXPECT_EQ(p.instrument.trimmed(), " 14  - isis");
        EXPECT_EQ(p.radiation.trimmed(), "neutrons_tof");
        EXPECT_EQ(p.legend_x.trimmed(), "TOF (micro-seconds)");
    }
    EXPECT_EQ(ps[1].npts, 6);

    struct Case {
        std::string mode, message;
    } cases[] = {
        {"XYSIGMA", " Mode not supported for pattern sets: XYSIGMA"},
        {"gsas", " Mode not supported for pattern sets: gsas"},
        {"ISISX", "Invalid Mode"},
        {" ISIS", "Invalid Mode"},
    };
    for (const auto& c : cases) {
        count = 3;
        Read_Pattern_Set(f.path.string(), ps, count, c.mode);
        EXPECT_EQ(error_text(), c.message) << c.mode;
        EXPECT_EQ(count, 0) << c.mode;
    }
    count = 3;
    Read_Pattern_Set(f.path.string(), ps, count);
    EXPECT_FALSE(failed());
    EXPECT_EQ(count, 0);
    Read_Pattern_Set("/nonexistent/dir/x.dat", ps, count, "ISIS");
    EXPECT_EQ(error_text(), " The file /nonexistent/dir/x.dat doesn't exist");
}
