// Numors to a diffraction pattern: the RK5 grid against scipy, the RL3 sum against numpy with both
// normalisations, the calibrated RL3 abscissae, and the dispatcher's messages.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "numor_test_data.hpp"
#include "numors/calibration_files.hpp"
#include "numors/numors_to_pattern.hpp"
#include "numors/powder_readers.hpp"

using namespace TSML_Numors;
using Numor_Test::data;

namespace {

std::vector<Numor_Powder_Type> read_all(std::initializer_list<const char*> files, const char* inst) {
    std::vector<Numor_Powder_Type> v;
    for (const char* f : files) {
        v.emplace_back();
        Read_Powder_Numor(data(f), inst, v.back());
        EXPECT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    }
    return v;
}

void near_rel(double got, double want, const char* what, int j) {
    EXPECT_NEAR(got, want, 1e-4 * std::max(1.0, std::fabs(want))) << what << " at point " << j;
}

TEST(NumorsToPattern, TwoRK5NumorsMatchScipy) {
    auto numors = read_all({"rk5_a", "rk5_b"}, "RK5");
    bool flags[2] = {true, true};
    Diffraction_Pattern p;
    Numors_To_Pattern(numors, 2, flags, p);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    auto ref = Numor_Test::read_rows(data("rk5_pair_expected.txt"));  // scipy CubicSpline reference
    ASSERT_EQ(p.npts, static_cast<int>(ref.size()));
    int both = 0;
    for (int j = 0; j < p.npts; ++j) {
        const auto& r = ref[static_cast<std::size_t>(j)];
        EXPECT_NEAR(p.x[static_cast<std::size_t>(j)], r[0], 1e-4);
        near_rel(p.y[static_cast<std::size_t>(j)], r[1], "Y", j);
        near_rel(p.sigma[static_cast<std::size_t>(j)], r[2], "Variance", j);
        EXPECT_EQ(p.contributions[static_cast<std::size_t>(j)], static_cast<int>(r[3])) << j;
        both += p.contributions[static_cast<std::size_t>(j)] == 2;
    }
    EXPECT_GT(both, 0);
    EXPECT_FLOAT_EQ(p.xmin, 10.0f);
    EXPECT_FLOAT_EQ(p.monitor, 100000.0f);
    EXPECT_FLOAT_EQ(p.count_time, 240.0f);
    EXPECT_EQ(p.instrument.trimmed(), "RK5");
    EXPECT_EQ(p.title.trimmed(), "RK5 pair, Instr: RK5, Header:userlocal1   20-DEC-26 02:48:00  Numors added from    5001 to    5002");
}

TEST(NumorsToPattern, ThreeRL3NumorsSumAndScale) {
    auto numors = read_all({"rl3_1", "rl3_2", "rl3_3"}, "RL3");
    std::vector<char> storage(3, 1);
    std::span<const bool> flags(reinterpret_cast<const bool*>(storage.data()), 3);
    auto sum = Numor_Test::read_rows(data("rl3_sum_expected.txt"));  // numpy cell-wise sum
    struct Case {
        std::optional<float> norm;
        float factor, norm_monitor;
    };
    // summed monitor 600000, time 182 s
    for (const Case& c : {Case{std::nullopt, 1.0f, 600000.0f}, Case{300000.0f, 0.5f, 300000.0f},
                          Case{-91.0f, 0.5f, 300000.0f}}) {
        Diffraction_Pattern p;
        Pattern_Options opt;
        opt.Norm_Value = c.norm;
        Numors_To_Pattern(numors, 3, flags, p, opt);
        ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
        ASSERT_EQ(p.npts, 1600);
        EXPECT_FLOAT_EQ(p.monitor, 600000.0f);
        EXPECT_FLOAT_EQ(p.count_time, 182.0f);
        EXPECT_FLOAT_EQ(p.norm_monitor, c.norm_monitor);
        for (int i = 0; i < 1600; ++i) {
            EXPECT_FLOAT_EQ(p.y[static_cast<std::size_t>(i)], static_cast<float>(sum[static_cast<std::size_t>(i)][0]) * c.factor);
            EXPECT_FLOAT_EQ(p.sigma[static_cast<std::size_t>(i)],
                            static_cast<float>(sum[static_cast<std::size_t>(i)][0]) * c.factor * c.factor);
        }
        EXPECT_FLOAT_EQ(p.x[1599], 4.0f + 1599 * 0.1f);
    }
}

TEST(NumorsToPattern, CalibratedRL3AbscissaeAscend) {
    auto numors = read_all({"rl3_1"}, "RL3");
    Calibration_Type cal;
    Read_Calibration_File(data("cal_rl3.cal"), "RL3", cal);
    ASSERT_FALSE(Err_Numors.Err_Flag);
    bool flags[1] = {true};
    Pattern_Options opt;
    opt.Calib = &cal;
    opt.Calibrated_Positions = true;
    Diffraction_Pattern p;
    Numors_To_Pattern(numors, 1, flags, p, opt);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    for (int i = 1; i < p.npts; ++i) EXPECT_LE(p.x[static_cast<std::size_t>(i - 1)], p.x[static_cast<std::size_t>(i)]);
    EXPECT_FLOAT_EQ(p.xmin, 4.0f);
    // a zero efficiency never reaches the pattern as Inf or NaN
    for (int i = 0; i < p.npts; ++i) EXPECT_TRUE(std::isfinite(p.y[static_cast<std::size_t>(i)]));
}

TEST(NumorsToPattern, ListAndInstrumentMessages) {
    auto rk5 = read_all({"rk5_a"}, "RK5");
    auto rk3 = read_all({"000077"}, "RK3");
    Numor_Powder_Type blank;
    bool yes[1] = {true}, no[1] = {false};
    struct Case {
        std::vector<Numor_Powder_Type> list;
        int n;
        bool* flags;
        std::string text;
        std::string title;
    };
    const std::vector<Case> cases = {
        {rk5, 0, yes, " Number of Numors in the List was zero!", ""},
        {rk5, 1, no, " Number of active Numors in the List was zero!", ""},
        {{blank}, 1, yes, " The Instrument name for the first active numor was empty!", ""},
        {rk3, 1, yes, " No pattern builder for the instrument: RK3", "  Numors added from      77 to      77"},
    };
    for (const Case& c : cases) {
        Diffraction_Pattern p;
        Numors_To_Pattern(c.list, c.n, std::span<const bool>(c.flags, 1), p);
        EXPECT_TRUE(Err_Numors.Err_Flag);
        EXPECT_EQ(Err_Numors.message(), c.text);
        EXPECT_EQ(Tessera::trim(p.title.view()), c.title);
        EXPECT_EQ(p.npts, 0);
    }
    // a zero monitor is refused, not turned into Inf
    auto zero = rk5;
    zero[0].Monitor = 0.0f;
    Diffraction_Pattern p;
    Numors_To_Pattern(zero, 1, yes, p);
    EXPECT_EQ(Err_Numors.message(), " Numor 005001: monitor is zero or negative");
    // one numor: its banks leave gaps of Y 0, Variance 1
    Numors_To_Pattern(rk5, 1, yes, p);
    ASSERT_FALSE(Err_Numors.Err_Flag);
    EXPECT_EQ(p.npts, 1024);
    EXPECT_FLOAT_EQ(p.xmax, 137.875f);
    EXPECT_EQ(p.contributions[static_cast<std::size_t>((20.0 - 10.0) * 8)], 0);
    EXPECT_EQ(p.sigma[static_cast<std::size_t>((20.0 - 10.0) * 8)], 1.0f);
    Pattern_Options one;
    one.Detector_No = 3;
    Numors_To_Pattern(rk5, 1, yes, p, one);
    EXPECT_EQ(p.npts, 1024);
    EXPECT_EQ(p.contributions[0], 0);
    EXPECT_EQ(p.contributions[static_cast<std::size_t>((40.0 - 10.0) * 8)], 1);
}

TEST(NumorsToPattern, PSDAddingChecks) {
    auto numors = read_all({"rl3_1", "rl3_2"}, "RL3");
    bool flags[2] = {true, true};
    Numor_Powder_Type sum;
    numors[1].Wavelength = numors[0].Wavelength + 0.05f;
    Add_PSD_Numors(numors, 2, flags, sum);
    EXPECT_FALSE(Err_Numors.Err_Flag);
    numors[1].Wavelength = numors[0].Wavelength + 0.2f;
    numors[1].Scan_Start = numors[0].Scan_Start + 0.2f;
    Add_PSD_Numors(numors, 2, flags, sum);
    EXPECT_EQ(Err_Numors.message(), "Impossible to add the numors selected. Not all Numors have the same Wavelength!");
    numors[1].Wavelength = numors[0].Wavelength;
    Add_PSD_Numors(numors, 2, flags, sum);
    EXPECT_EQ(Err_Numors.message(), "Impossible to add the numors selected. Not all Numors have the same initial Angle!");
    Diffraction_Pattern p;
    Numors_To_Pattern(numors, 2, flags, p);
    EXPECT_EQ(Err_Numors.message(), "Impossible to add the numors selected. Not all Numors have the same initial Angle!");
    EXPECT_EQ(p.npts, 0);
}

} // namespace

namespace {

// A normalisation value of 0 would turn every count into 0, a negative one outside the
// position-sensitive builder (where it is a counting time) every count negative: refused, no points.
TEST(NumorsToPattern, NormalisationValuesThatScaleNothing) {
    auto rk5 = read_all({"rk5_a"}, "RK5");
    auto rk1 = read_all({"001234"}, "RK1");
    auto rl3 = read_all({"rl3_1"}, "RL3");
    bool yes[1] = {true};
    struct Case {
        const std::vector<Numor_Powder_Type>* list;
        float norm;
        const char* text;
    };
    const Case cases[] = {
        {&rk5, 0.0f, " Normalisation impossible: normalisation value 0.00000"},
        {&rk5, -60.0f, " Normalisation impossible: normalisation value -60.0000"},
        {&rk1, 0.0f, " Normalisation impossible: normalisation value 0.00000"},
        {&rk1, -1000.0f, " Normalisation impossible: normalisation value -1000.00"},
        {&rl3, 0.0f, " Normalisation impossible: normalisation value 0.00000"},
    };
    for (const Case& c : cases) {
        Diffraction_Pattern p;
        Pattern_Options opt;
        opt.Norm_Value = c.norm;
        Numors_To_Pattern(*c.list, 1, std::span<const bool>(yes, 1), p, opt);
        EXPECT_EQ(Err_Numors.message(), c.text) << c.norm;
        EXPECT_EQ(p.npts, 0);
    }
    // the counting time of the position-sensitive builder stays a normalisation
    Diffraction_Pattern p;
    Pattern_Options opt;
    opt.Norm_Value = -60.0f;
    Numors_To_Pattern(rl3, 1, std::span<const bool>(yes, 1), p, opt);
    EXPECT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_GT(p.npts, 0);
}

TEST(NumorsToPattern, RK1ScanOnItsFrameGrid) {
    auto numors = read_all({"001234"}, "RK1");
    bool yes[1] = {true};
    Diffraction_Pattern p;
    Numors_To_Pattern(numors, 1, yes, p);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    // detector i sits 6 degrees below detector 1; the scan runs 12.345 .. 13.245 in steps of 0.1
    EXPECT_NEAR(p.step, 0.1f, 1e-6);
    EXPECT_NEAR(p.xmin, 12.345f - 144.0f, 1e-4);  // below zero: the grid limits start far enough out
    EXPECT_NEAR(p.xmax, 13.245f, 1e-4);
    EXPECT_EQ(p.npts, 1450);
    EXPECT_NEAR(p.x[1446], 12.945f, 1e-3);  // the single-precision step drifts
    // the count of detector 1 in frame 7 (17, monitor 1007) on the first frame's monitor 1001
    EXPECT_NEAR(p.y[1446], 17.0f * 1001.0f / 1007.0f, 1e-2);
    // its variance: the count times 1001 over the numor's mean monitor (frames 1001 to 1000 + N)
    const double mean_monitor = 1000.0 + (numors[0].N_Frames + 1) / 2.0;
    EXPECT_NEAR(p.sigma[1446], p.y[1446] * 1001.0 / mean_monitor, 1e-3);
    EXPECT_EQ(p.contributions[1446], 1);
    EXPECT_FLOAT_EQ(p.monitor, 1001.0f);  // monitor of the first frame
    numors[0].Point_Params(3, 2) = numors[0].Point_Params(3, 1);
    Numors_To_Pattern(numors, 1, yes, p);
    EXPECT_EQ(Err_Numors.message(), " RK1 numor 001234: fewer than two distinct frame angles");
}

} // namespace

namespace {

// With the RK5 calibration: bank offsets move the cells, efficiencies divide the counts, and a cell of
// zero efficiency takes no part instead of putting Inf into the pattern.
TEST(NumorsToPattern, CalibratedRK5Cells) {
    auto numors = read_all({"rk5_a"}, "RK5");
    Calibration_Type cal;
    Read_Calibration_File(data("cal_rk5.cal"), "RK5", cal);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    cal.Effic(5, 1) = 0.0f;
    bool yes[1] = {true};
    Pattern_Options opt;
    opt.Calib = &cal;
    Diffraction_Pattern p;
    Numors_To_Pattern(numors, 1, yes, p, opt);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    EXPECT_NEAR(p.xmin, 10.01f, 1e-5);  // bank 1 offset 0.01
    // grid point 17 is cell 17 of bank 1, a knot of its curve: the count over its efficiency 0.9027
    const float y17 = static_cast<float>(Numor_Test::rk5_counts(10.0, 1, 17)) / 0.9027f;
    EXPECT_NEAR(p.y[16], y17, 1e-3 * y17);
    // the weight takes the efficiency of the bracketing cell, 16 for a point on knot 17 (efficiency 1.0)
    EXPECT_NEAR(p.sigma[16], y17, 1e-3 * y17);
    for (int j = 0; j < p.npts; ++j) {
        EXPECT_TRUE(std::isfinite(p.y[static_cast<std::size_t>(j)])) << j;
        EXPECT_TRUE(std::isfinite(p.sigma[static_cast<std::size_t>(j)])) << j;
    }
    // cells without their own efficiency line keep 1.0: cell 2 of bank 1 is the raw count
    EXPECT_NEAR(p.y[1], static_cast<float>(Numor_Test::rk5_counts(10.0, 1, 2)), 1e-3);
}

// PSD reordering: the cells are taken in their calibrated order but stay on the nominal grid.
TEST(NumorsToPattern, ReorderedRL3CellsStayOnTheNominalGrid) {
    auto numors = read_all({"rl3_1"}, "RL3");
    Calibration_Type cal;
    Read_Calibration_File(data("cal_rl3.cal"), "RL3", cal);
    bool yes[1] = {true};
    Pattern_Options opt;
    opt.Calib = &cal;
    opt.Reorder_Cells = true;
    Diffraction_Pattern p;
    Numors_To_Pattern(numors, 1, yes, p, opt);
    ASSERT_FALSE(Err_Numors.Err_Flag) << Err_Numors.message();
    // cells 11 and 12 are out of order in the calibration: point 11 takes cell 12 (counts over the
    // reciprocal efficiency stored, that is times the file's efficiency)
    EXPECT_NEAR(p.x[10], 4.0f + 10 * 0.1f, 1e-4);
    const int o = Cal_Position_Order[10];
    EXPECT_EQ(o, 12);
    EXPECT_NEAR(p.y[10], Numor_Test::rl3_counts(125001, 12) / cal.Effic(1, 12), 1e-2);
    // its variance: the count over the efficiency squared, not the count divided once
    EXPECT_NEAR(p.sigma[10], Numor_Test::rl3_counts(125001, 12) / std::pow(cal.Effic(1, 12), 2), 1e-2);
    EXPECT_EQ(p.y[5], 0.0f);  // cell 6 has efficiency 0: it adds nothing
}

} // namespace
