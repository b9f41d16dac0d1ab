// The cell step after a cycle: direct cell and sigmas from the refined metric coefficients against a
// numpy propagation, the volume record, snapping of angles, hexagonal recording, and a cell that
// cannot be built keeping the previous one.
#include <cmath>

#include <gtest/gtest.h>

#include "listing_fixture.hpp"
#include "refine/cycle/shift_repairs.hpp"
#include "refine/listing/cycle_listing.hpp"

namespace {

using listing_tests::Listing_Run;

// Metric coefficients A..F of a cell (double precision, then single as the engine holds them).
std::array<float, 6> coefficients(double a, double b, double c, double al, double be, double ga) {
    const double d = M_PI / 180.0;
    const double g[3][3] = {{a * a, a * b * std::cos(ga * d), a * c * std::cos(be * d)},
                            {a * b * std::cos(ga * d), b * b, b * c * std::cos(al * d)},
                            {a * c * std::cos(be * d), b * c * std::cos(al * d), c * c}};
    const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) - g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                       g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    auto inv = [&](int i, int j) {
        const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
        return (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
    };
    return {float(inv(0, 0)), float(inv(1, 1)), float(inv(2, 2)), float(2 * inv(1, 2)), float(2 * inv(0, 2)),
            float(2 * inv(0, 1))};
}

// Phase 1 of pattern 1 with the given coefficients, codes of slots 6..11 and previous cell.
void phase_cell(refine::Engine_State& st, const std::array<float, 6>& q, const std::array<int, 6>& codes,
                const std::array<float, 6>& previous, int laue) {
    for (int i = 0; i < 6; ++i) {
        st.PP.Prof_Par(1, 6 + i, 1) = q[static_cast<std::size_t>(i)];
        st.PP.Prof_Code(1, 6 + i, 1) = codes[static_cast<std::size_t>(i)];
        st.PP.Prof_Mult(1, 6 + i, 1) = 1.0f;
        st.PP.Phase_Cell(1, i + 1, 1) = previous[static_cast<std::size_t>(i)];
    }
    st.Ph.LAUE_CLASS(1) = laue;
    TSML_Crystal_Metrics::Set_Cell({previous[0], previous[1], previous[2]}, {previous[3], previous[4], previous[5]},
                                   st.Ph.Phase_Metrics(1), "A");
}

// The cell step of the shift step on phase 1 of pattern 1, with the listed cell, sigmas and shifts.
bool update(refine::Engine_State& st, refine::Shift_Record& R, const float (&before)[6], float scale_sigma,
            float (&cell)[6], float (&sigma)[6], float (&shift)[6]) {
    const bool built = refine::Rebuild_Phase_Cell(st, R, 1, 1, before, scale_sigma);
    const refine::Cycle_Cell& c = R.cell(1, 1);
    for (int i = 0; i < 6; ++i) {
        cell[i] = c.value[i];
        sigma[i] = c.sigma[i];
        shift[i] = c.shift[i];
    }
    return built;
}

TEST(CellUpdate, MonoclinicCellSigmasAndVolumeAgreeWithNumpy) {
    Listing_Run r;
    auto& st = *r.st;
    // Values of tools/cycle_listing/cell_sigma_reference.py (numpy): coefficients, covariance of the
    // refined A, B, C, E, and the cell, sigmas, volume and variance they give.
    const std::array<float, 6> q{0.0400381722f, 0.0260145683f, 0.0195419937f, 0.0f, 0.0111533888f, 0.0f};
    const float V[4][4] = {{3.99999998e-12f, 5.99999976e-13f, 1.99999996e-13f, 1.80000004e-12f},
                           {5.99999976e-13f, 2.2500001e-12f, 0.0f, 0.0f},
                           {1.99999996e-13f, 0.0f, 9.99999996e-13f, -7.49999997e-13f},
                           {1.80000004e-12f, 0.0f, -7.49999997e-13f, 9.0000004e-12f}};
    const double cell_ref[6] = {5.09999994, 6.19999998, 7.29999996, 90.0, 101.499999, 90.0};
    const double sig_ref[6] = {0.000128945658, 0.000178746003, 0.000228749425, 0.0, 0.0031530906, 0.0};
    const double vol_ref = 226.192096, var_ref = 0.000140940137;

    phase_cell(st, q, {1, 2, 3, 0, 4, 0}, {5.1f, 6.2f, 7.3f, 90.0f, 101.5f, 90.0f}, 2);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) st.Dyn.RJAC(i + 1, j + 1) = V[i][j];
    float before[6], cell[6], sigma[6], shift[6];
    for (int i = 0; i < 6; ++i) before[i] = q[static_cast<std::size_t>(i)];
    refine::Shift_Record R(st, 1);
    const auto started = st.Ph.Phase_Metrics(1);
    ASSERT_TRUE(update(st, R, before, 0.5f, cell, sigma, shift));
    // The sections listed before the profile block read the cell the cycle started from.
    EXPECT_EQ(R.metrics_before(st, 1), started);
    EXPECT_FLOAT_EQ(R.phase_cell_before(st, 1, 5, 1), 101.5f);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(cell[i], cell_ref[i], 2e-6 * cell_ref[i]) << i;
        EXPECT_NEAR(sigma[i], sig_ref[i], 1e-3 * sig_ref[i] + 1e-9) << i;
        EXPECT_NEAR(shift[i], 0.0, 2e-5 * cell_ref[i]) << i;
    }
    EXPECT_NEAR(st.PP.Cell_Volume(1, 1, 1), vol_ref, 1e-6 * vol_ref);
    EXPECT_NEAR(st.PP.Cell_Volume(2, 1, 1), var_ref, 2e-3 * var_ref);
    EXPECT_FLOAT_EQ(st.PP.Cell_Volume(3, 1, 1), 0.25f); // the scale's variance
    // Recorded whatever the recorded table says: a, b, c and beta.
    EXPECT_FLOAT_EQ(st.Dyn.VALX(1), cell[0]);
    EXPECT_FLOAT_EQ(st.Dyn.SVALX(4), sigma[4]);
    EXPECT_FLOAT_EQ(st.Dyn.VALX(4), cell[4]);
    // The record is rebuilt with the new cell and its sigmas.
    const auto& m = st.Ph.Phase_Metrics(1);
    EXPECT_FLOAT_EQ(m.Lengths[2], cell[2]);
    EXPECT_FLOAT_EQ(m.Angles_Sigma[1], sigma[4]);
    EXPECT_NEAR(m.Volume, vol_ref, 1e-5 * vol_ref);
    EXPECT_FLOAT_EQ(st.PP.Phase_Cell(1, 5, 1), cell[4]);
}

TEST(CellUpdate, AnglesNearNinetyAndOneTwentyAreSnapped) {
    struct Case {
        const char* what;
        std::array<float, 6> q;
        int laue;
        std::array<int, 6> codes;
    };
    const Case cases[] = {
        {"cubic, gamma 1E-5 degrees off 90", coefficients(4.0, 4.0, 4.0, 90.0, 90.0, 90.00001), 13, {1, 1, 1, 0, 0, 0}},
        {"hexagonal axes", coefficients(3.2, 3.2, 5.2, 90.0, 90.0, 119.99999), 10, {1, 1, 2, 0, 0, 3}},
    };
    for (const auto& c : cases) {
        Listing_Run r;
        auto& st = *r.st;
        phase_cell(st, c.q, c.codes, {1, 1, 1, 90, 90, 90}, c.laue);
        st.Dyn.RJAC(1, 1) = 1.0e-12f;
        st.Dyn.RJAC(2, 2) = 4.0e-12f;
        st.Dyn.RJAC(3, 3) = 1.0e-12f;
        float before[6]{}, cell[6], sigma[6], shift[6];
        refine::Shift_Record R(st, 1);
        ASSERT_TRUE(update(st, R, before, 0.0f, cell, sigma, shift)) << c.what;
        EXPECT_EQ(cell[3], 90.0f) << c.what;
        EXPECT_EQ(cell[4], 90.0f) << c.what;
        EXPECT_EQ(cell[5], c.laue == 10 ? 120.0f : 90.0f) << c.what;
        if (c.laue == 10) {
            // Hexagonal axes record a and c only and keep no angle sigmas.
            EXPECT_FLOAT_EQ(st.Dyn.VALX(1), cell[0]);
            EXPECT_FLOAT_EQ(st.Dyn.VALX(2), cell[2]);
            EXPECT_EQ(st.Dyn.VALX(3), 0.0f);
            EXPECT_EQ(sigma[5], 0.0f);
            EXPECT_EQ(st.Ph.Phase_Metrics(1).Angles_Sigma[2], 0.0f);
        }
    }
}

TEST(CellUpdate, CellThatCannotBeBuiltKeepsThePreviousOne) {
    Listing_Run r;
    auto& st = *r.st;
    // All three angles 130 degrees: a metric with an inverse but no cell.
    const auto bad = coefficients(1.0, 1.0, 1.0, 130.0, 130.0, 130.0);
    const auto good = coefficients(5.0, 6.0, 7.0, 90.0, 95.0, 90.0);
    phase_cell(st, bad, {1, 2, 3, 0, 4, 0}, {5.0f, 6.0f, 7.0f, 90.0f, 95.0f, 90.0f}, 2);
    const auto kept = st.Ph.Phase_Metrics(1);
    float before[6], cell[6], sigma[6], shift[6];
    for (int i = 0; i < 6; ++i) before[i] = good[static_cast<std::size_t>(i)];
    refine::Shift_Record R(st, 1);
    EXPECT_FALSE(update(st, R, before, 0.0f, cell, sigma, shift));
    EXPECT_TRUE(TSML_Crystal_Metrics::Err_Cell.Err_Flag);
    EXPECT_EQ(st.Ph.Phase_Metrics(1), kept);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(st.PP.Prof_Par(1, 6 + i, 1), before[i]) << i; // back to the coefficients before the shift
        EXPECT_EQ(shift[i], 0.0f);
    }
    EXPECT_EQ(st.PP.Phase_Cell(1, 5, 1), 95.0f);
    EXPECT_EQ(cell[4], 95.0f);
    const std::string warning = " => Bad cell parameters for phase 1 in pattern 1: previous cell kept";
    EXPECT_TRUE(r.cap.lines.empty()); // the warning waits for the listing's profile block
    refine::Put_Shift_Notes(st, R, refine::Note_Place::Phase_Cell, 1, 1);
    EXPECT_EQ(r.cap.lines, std::vector<std::string>{warning});
    EXPECT_EQ(r.out(), std::vector<std::string>{warning});
}

} // namespace
