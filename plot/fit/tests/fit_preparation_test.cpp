// The detection commands and the fit preparation on profile 1: cancelled dialogs, the radiation table,
// the background ends from the view, widths with the mean filled in, and an empty store.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "plot/fit/fit_preparation.hpp"
#include "current_dir.hpp"
#include "scratch_dir.hpp"

using namespace quintaro;
using namespace quintaro::fit;

namespace {

void load_two_peaks(Quintaro_State& st, const char* var) {
    Profile_Entry e;
    auto& p = e.data;
    for (int i = 0; i <= 1000; ++i) {
        float x = 20.0f + 0.02f * i;
        double y = 50;
        for (double c : {25.0, 32.0}) y += 2000 * std::exp(-4 * std::log(2) * (x - c) * (x - c) / 0.01);
        p.x.push_back(x);
        p.y.push_back(float(y));
    }
    p.npts = 1001;
    p.step = 0.02f;
    p.instrument_constants[0] = 1.2f;
    p.scattering_variable = var;
    st.store.entries.push_back(e);
}

} // namespace

TEST(FitPreparation, DetectAndPrepare) {
    Test_Support::Scratch_Dir dir("plot_fit_prep");
    Cwd cwd(dir.path());
    Quintaro_State st;
    Peak_Fit_Session se;
    Detection_Dialogs dlg;
    std::string shown;
    dlg.error_message = [&](std::string_view t) { shown = t; };
    int status = 0;
    std::string msg;
    // Nothing loaded.
    Auto_Detect_Peaks(st, se, 20, 40, dlg, status, msg);
    EXPECT_EQ(msg, "No profile loaded");
    load_two_peaks(st, "2theta");
    // Cancelled: nothing changes.
    Auto_Detect_Peaks(st, se, 20, 40, dlg, status, msg);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(msg, "Cancelled");
    EXPECT_EQ(st.num_peaks, 0);
    // The radiation of each peak type.
    struct Case { int type; float l1, l2, ratio; };
    const Case cases[] = {{1, 1.2f, 1.2f, 1.0f}, {2, 1.540599f, 1.54439f, 0.5f}, {3, 0.70926f, 0.71354f, 0.5f},
                          {4, 1.78892f, 1.79285f, 0.5f}, {7, 1.540599f, 1.540599f, 1.0f}};
    for (const Case& c : cases) {
        dlg.peaks = [&](Detection_Settings& s) { s.peak_type = c.type; return true; };
        Auto_Detect_Peaks(st, se, 20, 40, dlg, status, msg);
        EXPECT_EQ(status, 0) << msg;
        EXPECT_FLOAT_EQ(se.setup.Lambda1, c.l1);
        EXPECT_FLOAT_EQ(se.setup.Lambda2, c.l2);
        EXPECT_FLOAT_EQ(se.setup.Ratio, c.ratio);
    }
    ASSERT_EQ(st.num_peaks, 2);
    EXPECT_NEAR(st.peak_list[1].x, 32.0f, 0.01f);
    // Preparation with no background points: the view ends, heights at the points at or below them.
    ASSERT_TRUE(Prepare_Profile_Fitting(st, se, 21.005f, 45.0f, dlg));
    EXPECT_EQ(st.num_bkg_points, 2);
    EXPECT_FLOAT_EQ(se.setup.Ang_init, 21.005f);
    EXPECT_FLOAT_EQ(se.setup.Bac_init, st.store[1].data.y[50]);
    EXPECT_FLOAT_EQ(se.setup.Bac_fin, st.store[1].data.y[1000]);
    ASSERT_EQ(se.setup.Npeak, 2);
    EXPECT_TRUE(se.Peaks_New);
    EXPECT_NEAR(se.setup.Peak[0].Width, 0.1f, 0.01f);
    EXPECT_NEAR(se.setup.Peak[0].Shift_Alpha, 25.0f - se.setup.Peak[0].Width / 2, 1e-4f);
    // A marker whose width cannot be found takes the mean of the others.
    st.num_peaks = 3;
    st.peak_list[2] = {39.0f, 10.0f, 50.0f};
    ASSERT_TRUE(Prepare_Profile_Fitting(st, se, 20, 40, dlg));
    EXPECT_NEAR(se.setup.Peak[2].Width, (se.setup.Peak[0].Width + se.setup.Peak[1].Width) / 2, 1e-5f);
    // Background detection cancelled, then done.
    Auto_Detect_Background(st, se, 20, 40, dlg, status, msg);
    EXPECT_EQ(msg, "Cancelled");
    dlg.background = [](Detection_Settings&) { return true; };
    Auto_Detect_Background(st, se, 20, 40, dlg, status, msg);
    EXPECT_EQ(status, 0) << msg;
    EXPECT_GE(st.num_bkg_points, 2);
}
