// Cell limits in metric form: the cubic case, a run without cell limits, a later phase with limits
// after a phase without (all phases are visited), the angle slots D and F in their own places with the
// range taken as the two converted values in order.
#include <gtest/gtest.h>

#include <cmath>

#include "refine/setup/cell_internal_limits.hpp"
#include "setup_fixture.hpp"

namespace {

void cell(refine::Engine_State& st, int p, int t, std::array<float, 6> c, std::array<int, 6> codes) {
    for (int j = 0; j < 6; ++j) {
        st.PP.Phase_Cell(p, j + 1, t) = c[j];
        st.PP.Prof_Code(p, 6 + j, t) = codes[j];
    }
}

TEST(CellInternalLimits, CubicLimitsBecomeMetricLimits) {
    setup_tests::Setup_Run_Dir run;
    auto& S = *run.st;
    S.Ctl.NPHASE = 2;
    S.Ctl.NRELL = 1;
    cell(S, 1, 1, {4.05f, 4.05f, 4.05f, 90, 90, 90}, {0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(refine::Cell_Internal_Limits(S)); // no limit on a cell parameter
    S.Dyn.ILI(1) = 3;
    S.Dyn.VLM1(3) = 4.0f;
    S.Dyn.VLM2(3) = 4.1f;
    EXPECT_FALSE(refine::Cell_Internal_Limits(S));
    EXPECT_FLOAT_EQ(S.Dyn.VLM1(3), 4.0f);

    // Phase 1 without limits, phase 2 cubic with a limited.
    cell(S, 2, 1, {4.05f, 4.05f, 4.05f, 90, 90, 90}, {3, 3, 3, 0, 0, 0});
    EXPECT_TRUE(refine::Cell_Internal_Limits(S));
    EXPECT_NEAR(S.Dyn.VLM1(3), 1.0 / (4.1 * 4.1), 1e-7);
    EXPECT_NEAR(S.Dyn.VLM2(3), 0.0625, 1e-7);
    EXPECT_FLOAT_EQ(S.Rec.Cell_Limit_Store(1, 2), 4.0f);
    EXPECT_FLOAT_EQ(S.Rec.Cell_Limit_Store(2, 2), 4.1f);
    EXPECT_FLOAT_EQ(S.Rec.Cell_Limit_Store(7, 2), 90.0f); // alpha as the cell has it
}

TEST(CellInternalLimits, AngleLimitsGoToTheirOwnSlots) {
    setup_tests::Setup_Run_Dir run;
    auto& S = *run.st;
    S.Ctl.NPHASE = 1;
    S.Ctl.NRELL = 2;
    // Monoclinic-like triclinic cell: alpha (slot 9, D = 2 G*23) limited, gamma (slot 11, F = 2 G*12) limited.
    cell(S, 1, 1, {5, 6, 7, 80, 95, 100}, {0, 0, 0, 4, 0, 5});
    S.Dyn.ILI(1) = 4;
    S.Dyn.ILI(2) = 5;
    S.Dyn.VLM1(4) = 79.0f;
    S.Dyn.VLM2(4) = 81.0f;
    S.Dyn.VLM1(5) = 99.0f;
    S.Dyn.VLM2(5) = 101.0f;
    ASSERT_TRUE(refine::Cell_Internal_Limits(S));
    auto metric = [](float alpha, float gamma, int slot) {
        TSML_Crystal_Metrics::Cell_Type c;
        TSML_Crystal_Metrics::Set_Cell({5, 6, 7}, {alpha, 95, gamma}, c, "A");
        return slot == 9 ? 2.0f * c.GR[1][2] : 2.0f * c.GR[0][1];
    };
    const float d1 = metric(79, 99, 9), d2 = metric(81, 101, 9);
    const float f1 = metric(79, 99, 11), f2 = metric(81, 101, 11);
    EXPECT_FLOAT_EQ(S.Dyn.VLM1(4), std::min(d1, d2));
    EXPECT_FLOAT_EQ(S.Dyn.VLM2(4), std::max(d1, d2));
    EXPECT_FLOAT_EQ(S.Dyn.VLM1(5), std::min(f1, f2));
    EXPECT_FLOAT_EQ(S.Dyn.VLM2(5), std::max(f1, f2));
    EXPECT_LT(S.Dyn.VLM1(4), S.Dyn.VLM2(4));
}

} // namespace
