// The constant-wavelength start dialog's steps without the window: opening (preconditions, rebuilt
// background line, grid contents), bulk buttons, .irf take-over and OK (set-up, vector and names).
#include <gtest/gtest.h>

#include "plot/fit/cw_start.hpp"

using namespace quintaro;
using namespace quintaro::fit;

namespace {
void markers(Quintaro_State& st, int n) {
    st.num_peaks = n;
    for (int k = 0; k < n; ++k) st.peak_list[k] = {20.0f + k, 100.0f, 10.0f + k};
}
} // namespace

TEST(CwStart, OpeningRebuildsTheLineAndFillsTheGrids) {
    Quintaro_State st;
    Peak_Fit_Session se;
    CW_Start_Grids g;
    std::string msg;
    EXPECT_FALSE(CW_Start_Open(se, st, g, msg));
    EXPECT_EQ(msg, "ERROR: The background line is not yet selected!");
    st.num_bkg_points = 2;
    EXPECT_FALSE(CW_Start_Open(se, st, g, msg));
    EXPECT_EQ(msg, "ERROR: No peak has been selected!");
    markers(st, 7);
    se.setup.Ang_init = 15, se.setup.Bac_init = 5, se.setup.Ang_fin = 35, se.setup.Bac_fin = 6;
    se.setup.Peak.assign(7, Peak_Rec{});
    for (auto& p : se.setup.Peak) p.Intens = 100, p.Width = 0.2f;
    ASSERT_TRUE(CW_Start_Open(se, st, g, msg)) << msg;
    // The range start, markers 1, 3 and 5 (position, background under the peak), the range end.
    ASSERT_EQ(se.setup.Nbac, 5);
    const float xs[5] = {15, 20, 22, 24, 35}, ys[5] = {5, 10, 12, 14, 6};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(*g.background[i].pos, xs[i]);
        EXPECT_FLOAT_EQ(*g.background[i].val, ys[i]);
    }
    EXPECT_NEAR(*g.peaks[0].intens, 32.128933f, 1e-4f);
    // Three peaks: five rows, two locked; a loaded peak file shows intensities as stored.
    markers(st, 3);
    se.Pik_Loaded = true;
    ASSERT_TRUE(CW_Start_Open(se, st, g, msg));
    EXPECT_EQ(g.peaks.size(), 5u);
    EXPECT_FALSE(g.peaks[2].locked);
    EXPECT_TRUE(g.peaks[3].locked && g.peaks[4].locked);
    EXPECT_FLOAT_EQ(*g.peaks[0].intens, 100.0f);
    EXPECT_EQ(se.setup.Nbac, 5); // a line of three or more points is kept
    EXPECT_FLOAT_EQ(se.setup.Ang_fin, 35.0f);
}

TEST(CwStart, OkBuildsTheVector) {
    Quintaro_State st;
    st.num_bkg_points = 12;
    for (int i = 0; i < 12; ++i) st.bkg_points[i] = {10.0f + i, 50.0f};
    markers(st, 5);
    Peak_Fit_Session se;
    se.setup.Peak.assign(5, Peak_Rec{});
    for (int k = 0; k < 5; ++k) se.setup.Peak[k].Pos = 20.0f + k;
    CW_Start_Grids g;
    std::string msg;
    ASSERT_TRUE(CW_Start_Open(se, st, g, msg));
    g.peaks[1].use = false;
    g.peaks[3].use = false;
    g.wave = {1.5406f, 1.5406f, 0.5f};
    CW_Start_Button(g, 1719, 12, 5);
    CW_Start_Button(g, 1727, 12, 5);
    std::vector<std::string> m;
    EXPECT_FALSE(CW_Start_OK(se, g, m));
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(se.setup.Jobt, 0);
    const auto& v = se.vector;
    EXPECT_EQ(v.param_count, 9 + 12 + 12);
    EXPECT_EQ(v.names[9].str().substr(0, 12), "background_1");
    EXPECT_EQ(v.names[20].trimmed(), "background_12");
    EXPECT_EQ(v.names[21].trimmed(), "Bragg_Pos_1");
    EXPECT_EQ(v.names[32].trimmed(), "Shf_EtaPV_3");
    EXPECT_EQ(v.names[33].trimmed(), "");
    EXPECT_EQ(v.codes[9], 0);  // the background fixed by 1719
    EXPECT_EQ(v.codes[21], 1); // positions varied by 1727
    EXPECT_FLOAT_EQ(v.values[25], 22.0f); // the second used peak is record 3
    // Different wavelengths make a doublet; an unreadable cell: the peak is dropped, a V cell closes.
    g.wave = {1.5406f, 1.5444f, 0.5f};
    g.peaks[2].intens.reset();
    g.plot_peaks = false;
    se.setup.Plot_Peaks = true;
    m.clear();
    EXPECT_FALSE(CW_Start_OK(se, g, m));
    EXPECT_EQ(se.setup.Jobt, 1);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], " Error in the Peak parameters on line: 3   !");
    EXPECT_EQ(se.setup.Peak[2].Use, 0);
    EXPECT_FALSE(se.setup.Plot_Peaks);
    g.profile[1].reset();
    m.clear();
    EXPECT_TRUE(CW_Start_OK(se, g, m));
    EXPECT_EQ(m.back(), " Errors in the Profiles parameters!");
}

TEST(CwStart, IrfTakeOver) {
    CW_Start_Grids g;
    g.profile = {1, 2, 3, 4, 5, 6};
    g.asym = {0.1f, 0.2f};
    Irf_Fit_Data d;
    d.wave_given = 1;
    d.wave = {1.1f, 1.2f, 0.4f};
    CW_Start_Import_Irf(g, d);
    EXPECT_FLOAT_EQ(*g.wave[1], 1.2f);
    EXPECT_FLOAT_EQ(*g.asym[0], 0.1f); // no ASYM line: kept
    d.table6_given = 1;
    d.table6 = {{0.01f, -0.02f, 0.03f, 0.004f, 0.5f, 0.06f}};
    CW_Start_Import_Irf(g, d);
    EXPECT_FLOAT_EQ(*g.profile[3], 0.06f); // Z from the sixth number
    EXPECT_FLOAT_EQ(*g.profile[4], 0.5f);  // Eta0 from the fifth
    EXPECT_FLOAT_EQ(*g.profile[5], 0.004f); // X from the fourth
}
