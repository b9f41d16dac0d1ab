// Dialog 170 through the layer's hooks: the set-up shown, a bulk button and a typed cell taken over at
// OK into the vector, the .IPC choice and "Save Calculated Pattern" shown disabled, and Cancel.
#include <gtest/gtest.h>

#include "gk/application.hpp"
#include "gk/dialogs.hpp"
#include "gk/grids.hpp"
#include "gk/test_hooks.hpp"
#include "plot/fit/cw_start_dialog.hpp"

using namespace quintaro;
using namespace quintaro::fit;

namespace {
// Each test scripts its input first and then calls Dialog_CWL_Fit_Start, which runs the script
// while the dialog is up. The fixture gives it three background points and two peaks, and the
// session and state are fresh for each test, so values taken over at OK do not leak into the next
// one.
class Dialog170 : public ::testing::Test {
protected:
    void SetUp() override {
        gk::init();
        gk::hooks::enable(true);
        gk::Resources r;
        r.dialogs = CW_Start_Dialog_Resources();
        gk::install_resources(r);
        st.num_bkg_points = 3;
        st.bkg_points[0] = {20.0f, 100.0f}, st.bkg_points[1] = {25.0f, 110.0f}, st.bkg_points[2] = {30.0f, 90.0f};
        st.num_peaks = 2;
        se.setup.Peak.assign(2, Peak_Rec{});
        se.setup.Peak[0].Pos = 22.0f, se.setup.Peak[1].Pos = 27.0f;
        se.Pik_Loaded = true;
    }
    void TearDown() override {
        // Checked while the hooks are still on: a scripted answer left over means an expected box
        // never came up.
        EXPECT_EQ(gk::hooks::pending_answers(), 0);
        gk::hooks::enable(false);
        gk::shutdown();
    }
    Quintaro_State st;
    Peak_Fit_Session se;
};
} // namespace

TEST_F(Dialog170, OkTakesTheGrids) {
    int ipc_state = -1, save_state = -1, rows = 0;
    float shown = 0;
    // Only registered here and run inside the call below; it writes to the locals by reference, so
    // they must outlive that call.
    gk::hooks::on_show(170, [&] {
        ipc_state = gk::field_state_of(1623);
        save_state = gk::field_state_of(1737);
        rows = gk::grid_row_count(1625);
        shown = static_cast<float>(gk::grid_get_real(1625, 2, 2));
        gk::grid_put_real(1614, 2, 1, 1.5444);
        gk::hooks::press(170, 1719);
        // OK is queued as a later step, so the bulk button's press comes before the grids are
        // read.
        gk::hooks::then([] { gk::hooks::press(170, 1); });
    });
    EXPECT_FALSE(Dialog_CWL_Fit_Start(se, st));
    EXPECT_EQ(ipc_state, gk::Disabled);
    EXPECT_EQ(save_state, gk::Disabled);
    EXPECT_EQ(rows, 5);
    EXPECT_FLOAT_EQ(shown, 27.0f);
    EXPECT_EQ(se.setup.Jobt, 1);
    // 20 parameters in all: 9 leading ones, one for each of the 3 background points, and 8 for the
    // two peaks. Index 9 is therefore the first background point and index 12 the first peak
    // parameter.
    EXPECT_EQ(se.vector.param_count, 9 + 3 + 8);
    EXPECT_EQ(se.vector.codes[9], 0); // "Fix all backg. points"
    EXPECT_EQ(se.vector.names[12].trimmed(), "Bragg_Pos_1");
}

// The result is inverted from what one may expect: true means cancelled, false means the fit goes
// ahead.
TEST_F(Dialog170, CancelStartsNothing) {
    gk::hooks::on_show(170, [] { gk::hooks::press(170, 2); });
    EXPECT_TRUE(Dialog_CWL_Fit_Start(se, st));
}
