// The operation dialogs on the GUI layer (offscreen, test hooks on): what each hands back to the file
// side for the fields a user sets, and Cancel.
#include <gtest/gtest.h>

#include "gk/application.hpp"
#include "gk/dialogs.hpp"
#include "gk/grids.hpp"
#include "gk/test_hooks.hpp"
#include "plot/profile_ops.hpp"
#include "plot/quintaro_window.hpp"

namespace quintaro::window {
namespace {

namespace hooks = gk::hooks;

// Drives the operation dialogs with no user present. A test queues a handler for a dialog number,
// then makes the call that opens the dialog; the handler fills fields and presses a button, and
// the checks after the call read what came back. The dialogs are installed into the shared state
// s, so the layer and its resources have to be up first. Teardown fails a test during which the
// layer raised a report.
class Dialogs : public ::testing::Test {
protected:
    Quintaro_State s;
    void SetUp() override {
        gk::init();
        hooks::enable(true);
        gk::install_resources(Quintaro_Resources());
        // Baseline taken once the resources are in, so that teardown counts just the reports
        // raised from here on.
        reports_ = gk::report_count();
        Install_Operation_Dialogs(s);
    }
    void TearDown() override {
        EXPECT_EQ(gk::report_count(), reports_) << gk::Err_GK.message();
        hooks::enable(false);
        gk::shutdown();
    }
    int reports_ = 0;
};

TEST_F(Dialogs, SmoothingXysAndRawChoices) {
    hooks::on_show(140, [] {
        EXPECT_EQ(gk::get_string(1329), "No. points for Fourier window");
        hooks::set_value(140, 1330, 1);
        hooks::set_value(140, 1282, 12);
        hooks::choose_radio(140, 1021);
        // Deferred to a later step so that the dialog can react to the radio choice before the
        // state of 1330 is read.
        hooks::then([] {
            // "All profiles" greys the new-profile box.
            gk::dialog_select(140);
            EXPECT_EQ(gk::field_state_of(1330), 0);
            hooks::press(140, 1);
        });
    });
    auto c = s.dialogs.smoothing(true, false);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->points, 12);
    EXPECT_TRUE(c->all_profiles);
    // Greying does not clear the box: 1330 was set to 1 before the radio choice greyed it, and
    // that 1 is still handed back.
    EXPECT_TRUE(c->new_profile);
    EXPECT_FALSE(c->efficiency_file);
    hooks::on_show(140, [] { hooks::press(140, 2); });
    EXPECT_FALSE(s.dialogs.smoothing(false, true));

    hooks::on_modal(183, [] {
        EXPECT_NEAR(gk::get_real(1674), 10.0, 1e-4);
        hooks::type_into(183, 1685, "0.5");
        hooks::press(183, 1);
    });
    // The argument seeds the fields (10 shows up in 1674), and a field left alone comes back as it
    // went in, here xmax 20.
    auto w = s.dialogs.xys_window(Xys_Window{10.0f, 20.0f, 0, 0});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->xmax, 20.0f);
    EXPECT_EQ(w->a, 0.5f);

    // OK with the opening choice gives a false result, so the true one below comes from radio 1525
    // and not from OK.
    hooks::on_modal(158, [] { hooks::press(158, 1); });
    EXPECT_FALSE(s.dialogs.raw_efficiency());
    hooks::on_modal(158, [] {
        hooks::choose_radio(158, 1525);
        hooks::press(158, 1);
    });
    EXPECT_TRUE(s.dialogs.raw_efficiency());
}

TEST_F(Dialogs, ProfileChoicesLockRefinementRows) {
    const std::vector<Profile_Row> rows{{"a.dat", "DATA", 3, false}, {"b.prf", "PRF", 3, true}, {"c.dat", "DATA", 3, false}};
    hooks::on_show(141, [] {
        EXPECT_EQ(gk::get_string(1338), "Average of profiles");
        hooks::press(141, 1332);
        hooks::then([] { hooks::press(141, 1); });
    });
    auto ticks = s.dialogs.choose_profiles(1, rows);
    ASSERT_TRUE(ticks);
    // One flag per row, in row order. Button 1332 ticks rows 1 and 3 but leaves row 2, the PRF
    // row, unticked.
    EXPECT_EQ(*ticks, (std::vector<bool>{true, false, true}));
    hooks::on_show(141, [] { hooks::press(141, 2); });
    EXPECT_FALSE(s.dialogs.choose_profiles(0, rows));

    hooks::on_modal(139, [] {
        // Just the second choice is set; the 1 in the resulting pair is what the dialog opened
        // with. Both numbers count from 1.
        hooks::set_value(139, 1227, 2);
        hooks::press(139, 1);
    });
    auto ab = s.dialogs.choose_difference({"    1. a.dat", "    2. b.dat"});
    ASSERT_TRUE(ab);
    EXPECT_EQ(*ab, (std::pair<int, int>{1, 2}));
}

TEST_F(Dialogs, IndexingInputsComeBack) {
    Treor_Inputs t;
    t.title = "PbSO4";
    t.spacing = 3;
    t.wave = 1.540599f;
    hooks::on_modal(168, [] {
        EXPECT_EQ(gk::get_radio(1604), 3);
        hooks::type_into(168, 1613, "0");
        hooks::press(168, 1);
    });
    // The inputs are edited in place: t seeds the dialog and receives the result, and the return
    // value tells whether OK was pressed.
    ASSERT_TRUE(s.dialogs.treor(t));
    EXPECT_EQ(t.spacing, 3);
    EXPECT_EQ(t.fom, 0.0f);
    EXPECT_NEAR(t.wave, 1.5406f, 1e-4);
    Dicvol_Inputs d;
    d.title = "PbSO4";
    d.lines = 20;
    d.itype = 2;
    hooks::on_modal(150, [] {
        hooks::choose_radio(150, 1023);
        hooks::set_value(150, 1364, 1);
        hooks::press(150, 1);
    });
    ASSERT_TRUE(s.dialogs.dicvol(d));
    EXPECT_EQ(d.itype, 3);
    // No system was set by the test, so element 4, counted from 0, can be traced to check box
    // 1364.
    EXPECT_TRUE(d.systems[4]);
    EXPECT_EQ(d.lines, 20);
    EXPECT_NEAR(d.amax, 25.0f, 1e-4);
    Lattrek_Inputs l;
    l.title = "PbSO4 ";
    hooks::on_modal(164, [] {
        hooks::choose_radio(164, 1572);
        hooks::press(164, 1);
    });
    ASSERT_TRUE(s.dialogs.lattrek(l));
    EXPECT_EQ(l.output, 2);
    // Compares six characters, so the blank typed after the name has to survive, while further
    // padding behind it is accepted.
    EXPECT_EQ(l.title.substr(0, 6), "PbSO4 ");
}

TEST_F(Dialogs, NumorRangeAndInstrument) {
    hooks::on_show(182, [] {
        hooks::set_value(182, 1664, 2);
        hooks::type_into(182, 1659, "/data/rl3");
        hooks::type_into(182, 1661, "101");
        hooks::type_into(182, 1662, "103");
        hooks::set_value(182, 1680, 1);
        hooks::choose_radio(182, 1682);
        hooks::then([] { hooks::press(182, 1); });
    });
    auto c = s.dialogs.numor_range();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->instrument, "RL3");
    EXPECT_EQ(c->directory, "/data/rl3");
    EXPECT_EQ(c->first, 101);
    EXPECT_EQ(c->last, 103);
    EXPECT_TRUE(c->fetchel_only);
    EXPECT_TRUE(c->fetchel_file);
    EXPECT_EQ(c->adding, 2);
    // The handler leaves the file name and the monitor alone, so these two checks pin the values
    // the dialog offers by itself.
    EXPECT_EQ(c->fetchel_name, "fetchel.inp");
    EXPECT_NEAR(c->monitor, 10000.0f, 1e-3);
    hooks::on_show(182, [] { hooks::press(182, 2); });
    EXPECT_FALSE(s.dialogs.numor_range());

    // The second type of the first group lists the single-crystal instruments.
    hooks::on_show(180, [] {
        EXPECT_EQ(gk::get_selection_text(1644), "RK1");
        hooks::set_value(180, 1643, 2);
        // The choice in 1643 refills list 1644, so the new selection is read one step later. OK
        // then returns RK7 although 1644 itself was not touched.
        hooks::then([] {
            EXPECT_EQ(gk::get_selection_text(1644), "RK7");
            hooks::press(180, 1);
        });
    });
    EXPECT_EQ(s.dialogs.numor_instrument(), "RK7");
    hooks::on_show(180, [] { hooks::press(180, 2); });
    EXPECT_EQ(s.dialogs.numor_instrument(), "");
}

TEST_F(Dialogs, ShiftDialogAppliesTickedRows) {
    std::string m;
    for (int i = 0; i < 2; ++i) {
        Profile_Entry& e = s.store.entries.emplace_back();
        e.info.file_name = i == 0 ? "a.dat" : "b.dat";
        e.data.npts = 2;
        e.data.x = {1, 2};
        e.data.y = {3, 4};
    }
    hooks::on_show(159, [] {
        // The column comes before the row in this call: column 2 of row 1, the row of a.dat.
        gk::grid_user_click_check(159, 1527, 2, 1);
        hooks::type_into(159, 1531, "2");
        hooks::press(159, 1529);
        hooks::then([] { hooks::press(159, 1532); });
        hooks::then([] { hooks::press(159, 1533); });
    });
    int status = 0;
    Multiply_Shift_Profiles(s, status, m);
    EXPECT_EQ(m, "Cancelled");
    // The factor 2 turns {3, 4} into {6, 8}. The change stays although the closing message is
    // "Cancelled", so that message does not mean untouched data.
    EXPECT_EQ(s.store[1].data.y, (std::vector<float>{6, 8}));
    EXPECT_EQ(s.store[2].data.y, (std::vector<float>{3, 4}));
    // The factors count from 0 while the store counts from 1, so element 0 belongs to store[1].
    EXPECT_EQ(s.profile_ymult[0], 2.0f);
}

} // namespace
} // namespace quintaro::window
