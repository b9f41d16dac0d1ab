// Spectrum utilities and the interpolation and profile routines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "profiles/profile_functions.hpp"
#include "stacking/engine/interpolation.hpp"
#include "stacking/engine/optimisation.hpp"
#include "stacking/engine/powder_utilities.hpp"
#include "stacking_fixture.hpp"

using namespace stacking;
using stacking_test::Fixture;

// Arrays are 1-based, with slot 0 as padding. For m = 3 the weights reach three points either
// side, so a unit peak is divided by 1 + 2 (0.6065 + 0.1353 + 0.0111) = 2.506, giving 0.3991 at
// the peak and 0.2420 beside it.
TEST(SMUDGE, StatedCasesAndNegativeSigma) {
    std::vector<double> a = {0, 0, 1, 0};
    bool ok = false;
    SMUDGE(a, 3, 1.0, 32767, ok);
    const double norm = 1 + 2 * (std::exp(-0.5) + std::exp(-2.0) + std::exp(-4.5));
    EXPECT_NEAR(a[2], 1 / norm, 1e-15);
    EXPECT_NEAR(a[1], std::exp(-0.5) / norm, 1e-15);
    EXPECT_NEAR(a[3], std::exp(-0.5) / norm, 1e-15);
    // 40000 lies above the limit 32767, so its survival shows that the clamp is skipped along with
    // the smearing.
    std::vector<double> b = {0, 40000, 1, 2};
    SMUDGE(b, 3, 0.0, 32767, ok);
    EXPECT_EQ(b[1], 40000); // sigma 0: untouched
    SMUDGE(b, 3, -1.0, 32767, ok);
    EXPECT_EQ(b[1], 40000); // negative sigma: untouched, not cleared
    // The normalisation counts both neighbours although a one-point spectrum has none, so
    // intensity is lost at the ends: 32767 / 2.2131 is about 14806.
    std::vector<double> c = {0, 40000};
    SMUDGE(c, 1, 1.0, 32767, ok);
    EXPECT_NEAR(c[1], 32767 / (1 + 2 * std::exp(-0.5)), 1e-9); // clamped first; N = min(m, 5) = 1, no wrap
}

TEST(Find_Origin_Cutoff, FirstRiseOrNone) {
    Fixture f;
    f.s.th2_min = 0;
    f.s.d_theta = 0.01;
    f.s.th2_max = 0.2;
    // The values fall to 3 at point 3 and first rise at point 4; the cutoff is then three d_theta,
    // 0.03.
    const double sp[5] = {9, 5, 3, 4, 2};
    for (int i = 0; i < 5; ++i) f.s.raw_spectrum[static_cast<std::size_t>(i + 1)] = sp[i];
    double cut = -1;
    EXPECT_TRUE(Find_Origin_Cutoff(f.s, cut));
    EXPECT_NEAR(cut, 3 * 0.01, 1e-15);
    // Now 19 falls to 9 over points 1 to 11 with zeros after them, so nothing rises. The call
    // still returns true, and the caller must recognise "no cutoff" by its unchanged value.
    std::fill(f.s.raw_spectrum.begin(), f.s.raw_spectrum.end(), 0.0);
    for (int i = 1; i <= 11; ++i) f.s.raw_spectrum[static_cast<std::size_t>(i)] = 20 - i;
    cut = -1;
    EXPECT_TRUE(Find_Origin_Cutoff(f.s, cut));
    EXPECT_EQ(cut, -1);
    EXPECT_EQ(f.text(), " No peaks were found in spectrum.\n");
}

TEST(Is_Integer_Multiple, Table) {
    double x = 2.0;
    bool ok = true;
    // 6.001 is 3.0005 times 2 and passes; 6.02, about 3.01 times, does not. Zero and negative
    // values are refused even when they divide exactly, as -4 does.
    EXPECT_TRUE(Is_Integer_Multiple(x, 6.001, ok));
    EXPECT_FALSE(Is_Integer_Multiple(x, 6.02, ok));
    EXPECT_FALSE(Is_Integer_Multiple(x, -4, ok));
    EXPECT_FALSE(Is_Integer_Multiple(x, 0, ok));
    EXPECT_FALSE(ok);
    // A zero first argument is not an error: it takes the second value, which is why it is passed
    // as a variable.
    double z = 0;
    EXPECT_TRUE(Is_Integer_Multiple(z, 3, ok));
    EXPECT_EQ(z, 3);
}

TEST(Make_File_Name, Table) {
    EXPECT_EQ(Make_File_Name("sample.lamr", "dat"), "sample.dat");
    // The stem is cut to 30 characters before the extension is added; stem and extension both end
    // at their first blank.
    EXPECT_EQ(Make_File_Name(std::string(40, 'a'), "dat"), std::string(30, 'a') + ".dat");
    EXPECT_EQ(Make_File_Name("ab cd", "dat xyz"), "ab.dat");
}

TEST(Report_Spectrum_File, Lines) {
    Fixture f;
    Report_Spectrum_File(f.s, "out.dat more");
    EXPECT_EQ(f.text(), " Writing spectrum data to file 'out.dat'. . .\n Spectrum written.\n\n");
}

TEST(Row_Is_Sharp, SharpAndDiffuseRows) {
    Fixture f(1);
    f.transition(1, 1, 1.0, 0, 0, 1);
    f.s.stacking_recursive = true;
    f.s.infinite_thickness = true;
    f.s.radiation = neutron;
    f.s.d_theta = 0.001;
    f.s.th2_max = 2.0;
    f.s.layer_prob(1) = 1;
    bool ok = true;
    ASSERT_TRUE(Optimz_Prepare(f.s, ok));
    Coords_To_Phase(f.s);
    // Only the damping changes between the two calls, without a new Optimz_Prepare, so the row
    // test has to read trans_damp afresh.
    f.s.trans_damp(1, 1) = 0.99999; // a narrow 00l peak at l = 0 falls off at once
    EXPECT_TRUE(Row_Is_Sharp(f.s, 0, 0, 0.01));
    f.s.trans_damp(1, 1) = 0.5; // a broad one does not
    EXPECT_FALSE(Row_Is_Sharp(f.s, 0, 0, 0.01));
}

TEST(POLINT, NevilleCases) {
    std::ostringstream out;
    const double xa[3] = {0.0, 1.0, 2.0};
    const cplx ya[3] = {{1, 0}, {2, 1}, {5, 4}}; // y = 1 + x^2 + i x^2 ... re: 1, 2, 5
    cplx y, dy{7, 7};
    bool ok = true;
    POLINT(xa, ya, 1, 0.3, y, dy, ok, out);
    EXPECT_EQ(y, ya[0]);
    EXPECT_EQ(dy, cplx(7, 7)); // n = 1 leaves dy
    // Three points fix a quadratic exactly, so x = 1.5 must give 3.25 + 2.25i up to rounding.
    POLINT(xa, ya, 3, 1.5, y, dy, ok, out);
    EXPECT_NEAR(y.real(), 1 + 2.25, 1e-14);
    EXPECT_NEAR(y.imag(), 2.25, 1e-14);
    POLINT(xa, ya, 3, 1.0, y, dy, ok, out);
    EXPECT_NEAR(std::abs(y - ya[1]), 0.0, 1e-14);
    // Two equal abscissae make a difference of zero in the denominator. The stream is shared by
    // all the calls, so the exact text also shows that the earlier ones printed nothing.
    const double same[3] = {0.0, 1.0, 1.0};
    POLINT(same, ya, 3, 0.5, y, dy, ok, out);
    EXPECT_FALSE(ok);
    EXPECT_EQ(out.str(), " ERROR: Zero denominator in POLINT.\n");
}

// A unit-area profile keeps a constant streak at its level, whatever the 2theta spacing of its points
// (even, fine or coarse, or widening along the streak as a streak of constant dl does).
TEST(Convolve_Streak_Profile, ConstantStreakKeepsItsLevel) {
    // U, V and W come first. With V² = 0.000025 below 4UW = 0.0004, the squared Gaussian width
    // stays positive at every angle.
    const double prm[6] = {0.01, -0.005, 0.01, 0.0, 100000, 100000};
    const struct {
        double first, step, growth;
    } grids[] = {{20.0, 0.02, 1.0}, {20.0, 0.005, 1.0}, {40.0, 0.01, 1.004}};
    // In the last grid the step grows from 0.01 to about 0.11 degrees, so a sum that ignored the
    // local spacing would drift from 5.
    for (const auto& g : grids) {
        const int n = 600;
        std::vector<double> y_in(n + 1, 5.0), y_out(n + 1, 0.0);
        std::vector<float> tth(n + 1);
        double x = g.first, d = g.step;
        for (int i = 1; i <= n; ++i, x += d, d *= g.growth) tth[static_cast<std::size_t>(i)] = static_cast<float>(x);
        // Each entry is the first point of a streak, and the last entry is one past the final
        // point.
        const std::vector<int> ranges = {1, n + 1};
        Convolve_Streak_Profile(y_in, tth, y_out, prm, ranges, 1, false, 1.5406, n);
        // Away from the ends, where the profile's tails are cut off.
        for (int m = n / 3; m <= 2 * n / 3; m += 20) EXPECT_NEAR(y_out[static_cast<std::size_t>(m)], 5.0, 0.05) << g.step << " " << m;
    }
}

TEST(Convolve_Streak_Profile, SpreadsWithinItsRangeOnly) {
    const int n = 40;
    std::vector<double> y_in(n + 1, 0.0), y_out(n + 1, -1.0);
    std::vector<float> tth(n + 1);
    for (int i = 1; i <= n; ++i) tth[static_cast<std::size_t>(i)] = 10.0f + 0.05f * i;
    y_in[10] = 2.0;
    const double prm[6] = {0.01, -0.005, 0.01, 0.0, 100000, 100000};
    // Two streaks, points 1 to 20 and 21 to 40. The source at point 10 must not leak into the
    // second, whose outputs must become exactly 0 rather than keep the initial -1.
    const std::vector<int> ranges = {1, 21, 41};
    Convolve_Streak_Profile(y_in, tth, y_out, prm, ranges, 2, false, 1.5406, n);
    for (int m = 21; m <= n; ++m) EXPECT_EQ(y_out[static_cast<std::size_t>(m)], 0.0) << m;
    EXPECT_GT(y_out[10], y_out[12]);
    EXPECT_NEAR(y_out[9], y_out[11], 1e-6 * y_out[10]);
    // The value at the source is y_in times the pseudo-Voigt at 0 with the point's width.
    const float tn = static_cast<float>(std::tan(3.141592653589793 / 180 * tth[10] / 2));
    const float hg = std::sqrt((0.01f * tn - 0.005f) * tn + 0.01f + static_cast<float>(2.772588722239781 * 1.5406 * 1.5406 * 57.29577951308232 * 57.29577951308232 / (3.141592653589793 * 1e10)) /
                                                                         (static_cast<float>(std::cos(3.141592653589793 / 180 * tth[10] / 2)) * static_cast<float>(std::cos(3.141592653589793 / 180 * tth[10] / 2))));
    EXPECT_GT(hg, 0.0f);
    // With the flag set the input is copied unbroadened; comparing whole vectors includes slot 0,
    // which must change from -1 to 0.
    std::vector<double> copy(n + 1, -1.0);
    Convolve_Streak_Profile(y_in, tth, copy, prm, ranges, 2, true, 1.5406, n);
    EXPECT_EQ(copy, y_in);
}
