// The time-of-flight start dialog's steps without the window: Sig-1 from fresh peaks, the opening
// defaults, the coefficient rule, the .irf order, the names and an unreadable global value.
#include <gtest/gtest.h>

#include "plot/fit/tof_start.hpp"

using namespace quintaro;
using namespace quintaro::fit;

TEST(TofStart, OpeningAndOk) {
    Quintaro_State st;
    st.num_bkg_points = 10;
    for (int i = 0; i < 10; ++i) st.bkg_points[i] = {10000.0f + 1000.0f * i * 10 / 9, 5.0f};
    st.num_peaks = 3;
    Peak_Fit_Session se;
    se.setup.Peak.assign(3, Peak_Rec{});
    const float widths[3] = {20, 30, 40};
    for (int j = 0; j < 3; ++j) se.setup.Peak[j].Width = widths[j], se.setup.Peak[j].Flags[2] = 1;
    se.setup.Glb[0] = 0.5f;
    se.Peaks_New = true;
    TOF_Start_Grids g;
    std::string msg;
    ASSERT_TRUE(TOF_Start_Open(se, st, g, msg)) << msg;
    EXPECT_FALSE(se.Peaks_New);
    EXPECT_NEAR(se.setup.Ang_fin, 20000.0f, 1e-2f);
    EXPECT_NEAR(*g.global[3], 5.410106f, 1e-4f); // 0.18033688 x 90 / 3
    EXPECT_TRUE(g.global_flag[3]);
    EXPECT_FLOAT_EQ(*g.global[0], 0.5f);
    EXPECT_FLOAT_EQ(*g.global[1], 0.3f);
    EXPECT_FLOAT_EQ(*g.peaks[1].v[2], 0.0f);
    EXPECT_FALSE(g.peaks[1].flags[2]);
    EXPECT_FLOAT_EQ(*g.d2tof, 5000.0f);
    // A second opening derives nothing.
    se.setup.Glb[3] = 1.0f;
    ASSERT_TRUE(TOF_Start_Open(se, st, g, msg));
    EXPECT_FLOAT_EQ(*g.global[3], 1.0f);
    // The coefficient rule.
    struct Case { Cell in; float out; };
    const Case cases[] = {{0.0f, 6000.0f}, {9.5f, 6000.0f}, {10.0f, 10.0f}, {std::nullopt, 6000.0f}};
    for (const Case& c : cases) {
        g.d2tof = c.in;
        std::vector<std::string> m;
        EXPECT_EQ(TOF_Start_OK(se, g, m), 0);
        EXPECT_FLOAT_EQ(se.setup.d2tof, c.out);
    }
    // Names: 10 background points and 3 used peaks.
    EXPECT_EQ(se.vector.param_count, 6 + 10 + 18);
    EXPECT_EQ(se.vector.names[6].trimmed(), "background_1");
    EXPECT_EQ(se.vector.names[16].trimmed(), "TOF___Pos_1");
    EXPECT_EQ(se.vector.names[33].trimmed(), "Shf___Eta_3");
    // An unreadable Sig-0 keeps the dialog open.
    g.global[4].reset();
    std::vector<std::string> m;
    EXPECT_EQ(TOF_Start_OK(se, g, m), 1);
    EXPECT_EQ(m.back(), "Profiles values were undefined! Please check it!");
    // Irf: SIGMA, then ALFBE and ALFBT (the latter wins).
    Irf_Fit_Data d;
    d.sigma_given = d.alfbe_given = d.alfbt_given = 1;
    d.sigma = {1, 2, 3};
    d.alfbe = {0, 0.02f, 0.9f, 0};
    d.alfbt = {0, 0.04f, 0.8f, 0};
    TOF_Start_Import_Irf(g, d);
    EXPECT_FLOAT_EQ(*g.global[4], 3.0f);
    EXPECT_FLOAT_EQ(*g.global[0], 0.8f);
    EXPECT_FLOAT_EQ(*g.global[1], 0.04f);
    // Fix All Parameters: background and peak boxes, not the global ones.
    TOF_Start_Button(g, 1725, 10, 3);
    EXPECT_FALSE(g.background[0].flag);
    EXPECT_FALSE(g.peaks[0].flags[0]);
    EXPECT_TRUE(g.global_flag[3]);
}
