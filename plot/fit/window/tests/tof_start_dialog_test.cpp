// Dialog 178 through the layer's hooks: an unreadable Sig_0 keeps the dialog open with its message, a
// corrected cell starts the fit; the coefficient rule at OK.
#include <gtest/gtest.h>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/dialogs.hpp"
#include "gk/grids.hpp"
#include "gk/test_hooks.hpp"
#include "plot/fit/tof_start_dialog.hpp"

using namespace quintaro;
using namespace quintaro::fit;

// Runs one dialog through two attempts at OK. The first meets text in a numeric cell, raises a box
// and leaves the dialog up; the queued second step repairs the cell and presses OK again, which
// ends the call with false.
TEST(Dialog178, UndefinedProfileValueKeepsItOpen) {
    gk::init();
    gk::hooks::enable(true);
    gk::Resources r;
    r.dialogs = TOF_Start_Dialog_Resources();
    gk::install_resources(r);
    Quintaro_State st;
    st.num_bkg_points = 2;
    st.bkg_points[0] = {5000.0f, 10.0f}, st.bkg_points[1] = {15000.0f, 12.0f};
    st.num_peaks = 1;
    Peak_Fit_Session se;
    se.setup.Peak.assign(1, Peak_Rec{});
    se.setup.Peak[0].Pos = 7000.0f;
    se.setup.d2tof = 9.5f;
    gk::hooks::on_show(178, [] {
        gk::grid_clear_cell(1053, 9, 1);
        gk::grid_put_string(1053, 9, 1, "abc");
        // Queued before the press, because the box comes up while OK is being handled and needs
        // its answer ready.
        gk::hooks::answer_next_box(1);
        gk::hooks::press(178, 1);
        gk::hooks::then([] {
            gk::grid_put_real(1053, 9, 1, 2.0);
            gk::hooks::press(178, 1);
        });
    });
    EXPECT_FALSE(Dialog_TOF_Fit_Start(se, st));
    EXPECT_EQ(gk::last_box().text, "Profiles values were undefined! Please check it!");
    // The repaired cell ends up in Glb[4], which shows that the second OK read the grid again.
    EXPECT_FLOAT_EQ(se.setup.Glb[4], 2.0f);
    // The 9.5 set above does not survive OK; the start replaces it with 6000.
    EXPECT_FLOAT_EQ(se.setup.d2tof, 6000.0f);
    // 14 in all: 6 leading parameters, 2 background points and 6 for the single peak.
    EXPECT_EQ(se.vector.param_count, 6 + 2 + 6);
    EXPECT_EQ(gk::hooks::pending_answers(), 0);
    gk::hooks::enable(false);
    gk::shutdown();
}
