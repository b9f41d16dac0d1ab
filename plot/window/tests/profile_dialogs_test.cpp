// The profile tools' dialogs and the preferences dialog on the GUI layer (offscreen, test hooks on): what
// a user's clicks and typed values do to the profiles and the preferences.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/grids.hpp"
#include "gk/menus.hpp"
#include "gk/test_hooks.hpp"
#include "plot/plot_ranges.hpp"
#include "plot/preferences.hpp"
#include "plot/profile_dialogs.hpp"
#include "plot/profile_store.hpp"
#include "plot/profile_tools.hpp"
#include "plot/quintaro_window.hpp"

namespace quintaro::window {
namespace {

namespace hooks = gk::hooks;

// Plays a user's clicks and typing through the profile tools and the preferences dialog, then
// checks the store, the limits and the preferences in s. Handlers are queued before the call that
// opens a dialog, and steps wrapped in then run later, once the dialog has dealt with the earlier
// ones. Error messages are collected in a list instead of being shown, and teardown fails a test
// in which the layer raised a report.
class Tools_Dialogs : public ::testing::Test {
protected:
    Quintaro_State s;
    std::vector<std::string> errors;
    void SetUp() override {
        gk::init();
        hooks::enable(true);
        gk::install_resources(Quintaro_Resources());
        reports_ = gk::report_count();
        // Captures the fixture, which owns both s and the list, so the callback cannot outlive
        // what it writes to.
        s.dialogs.error_message = [this](std::string_view t) { errors.emplace_back(t); };
        s.plot_mode = "multi";
    }
    void TearDown() override {
        EXPECT_EQ(gk::report_count(), reports_) << gk::Err_GK.message();
        hooks::enable(false);
        gk::shutdown();
    }
    // Gives every profile the same three points, with y equal to x, so that the expected numbers
    // can be worked out by hand. The allocation flags and extents are filled in too, because the
    // arrays are set directly and nothing derives them here.
    void add(std::string name, std::string kind = "DATA", float t = 0) {
        std::string msg;
        Profile_Entry* e = Append_Profile(s.store, msg);
        e->info.file_name = std::move(name);
        e->info.kind = std::move(kind);
        e->data.npts = 3;
        e->data.x = {10, 20, 30};
        e->data.y = {10, 20, 30};
        e->data.x_allocated = e->data.y_allocated = true;
        e->data.xmin = 10, e->data.xmax = 30, e->data.ymin = 10, e->data.ymax = 30;
        e->data.t_sample = t;
        // Reads the name back from the entry, since the parameter has been moved from by now.
        e->data.title = "title " + e->info.file_name;
    }
    int reports_ = 0;
};

// Compared with an empty list rather than asked whether it is empty, so that a failure prints the
// problems found.
TEST_F(Tools_Dialogs, ResourcesAreSound) { EXPECT_EQ(gk::check_resources(Quintaro_Resources()), std::vector<std::string>{}); }

TEST_F(Tools_Dialogs, InsertAndAdministerExcludedRegions) {
    for (const char* n : {"a.dat", "b.dat", "pbso4.prf"}) add(n);
    hooks::on_show(121, [] {
        EXPECT_EQ(gk::get_string(1225), "     10.00");
        EXPECT_EQ(gk::get_string(1224), "     20.00");
        EXPECT_EQ(gk::grid_row_label_of(1228, 2), "   2");
        // Column 3, row 2: the tick for b.dat.
        gk::grid_user_click_check(121, 1228, 3, 2);
        hooks::press(121, 1);
    });
    std::string msg;
    // The bounds are passed in descending order, as from a drag to the left; the fields above and
    // the stored region have them ascending, 10 to 20.
    EXPECT_EQ(Dialog_Insert_Excluded_Region(s, 20, 10, msg), 0);
    ASSERT_EQ(s.store[2].info.nexcl, 1);
    EXPECT_EQ(s.store[2].info.excl_min[0], 10.0f);
    EXPECT_EQ(s.store[1].info.nexcl, 0);
    // From the menu: 0 and 0, OK refused; Cancel says so.
    hooks::on_show(121, [] {
        // All rows are selected first, so the refusal can come only from the equal bounds 0 and 0
        // and not from an empty choice.
        hooks::press(121, 1332);
        hooks::press(121, 1);
    });
    EXPECT_EQ(Dialog_Insert_Excluded_Region(s, 0, 0, msg), -1);
    EXPECT_EQ(msg, "ERROR: minimal X value >= maximal X value");
    hooks::on_show(121, [] { hooks::press(121, 2); });
    EXPECT_EQ(Dialog_Insert_Excluded_Region(s, 0, 0, msg), -1);
    EXPECT_EQ(msg, "Cancelled");

    // Administration: the tree, one region deleted after the confirmation, "Delete all" declined.
    s.store[2].info.nexcl = 2;
    s.store[2].info.excl_min[1] = 25, s.store[2].info.excl_max[1] = 26;
    hooks::on_show(110, [] {
        gk::dialog_select(110);
        int item = 0;
        // Tree handles are not known in advance, so the first nineteen are searched for the text
        // of the region 10 to 20.
        for (int h = 1; h < 20 && !item; ++h)
            if (gk::tree_text(1319, h) == "( 1)     10.0000 /     20.0000") item = h;
        ASSERT_NE(item, 0);
        gk::tree_select(1319, item);
        // The answer has to be queued before the button is pressed, because the box opens while
        // the press is being handled. Answer 1 confirms and answer 2, used below, declines.
        hooks::answer_next_box(1);
        hooks::press(110, 1322);
        hooks::then([] {
            hooks::answer_next_box(2);
            hooks::press(110, 1323);
        });
        hooks::then([] { hooks::press(110, 1); });
    });
    Dialog_Admin_Excluded_Regions(s);
    ASSERT_EQ(s.store[2].info.nexcl, 1);
    // The remaining region 25 to 26 has moved down to element 0, so an index kept from before a
    // deletion is no longer valid.
    EXPECT_EQ(s.store[2].info.excl_min[0], 25.0f);
    EXPECT_EQ(gk::last_box().title, "Confirmation....");
    EXPECT_EQ(gk::last_box().text, "Do you want to delete ALL excluded regions\nof ALL profiles?");
}

TEST_F(Tools_Dialogs, ScalingOffsetShiftAndNormalise) {
    add("a.dat");
    add("b.prf", "PRF");
    add("c.dat");
    // Scaling X typed: reference 10, present 20, new 22; "Select all" skips the PRF row.
    hooks::on_show(154, [] {
        hooks::set_value(154, 1417, 0);
        // The three value fields open for typing once 1417 has switched manual mode off, so they
        // are filled one step later.
        hooks::then([] {
            gk::dialog_select(154);
            EXPECT_EQ(gk::field_state_of(1418), 1);
            hooks::press(154, 1332);
            hooks::type_into(154, 1418, "10");
            hooks::type_into(154, 1419, "20");
            hooks::type_into(154, 1420, "22");
            hooks::press(154, 1);
        });
    });
    // Starts with the opposite of the expected value, which shows that the dialog writes it.
    bool manual = true;
    std::string msg;
    ASSERT_EQ(Dialog_Scaling(s, 'X', manual, msg), 0) << msg;
    EXPECT_FALSE(manual);
    // The factor is (22 - 10) / (20 - 10) = 1.2 about the reference 10: 10 stays, 20 becomes 22
    // and 30 becomes 10 + 1.2 * 20 = 34.
    EXPECT_EQ(s.store[1].data.x, (std::vector<float>{10, 22, 34}));
    EXPECT_EQ(s.store[2].data.x, (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(s.store[3].data.x, (std::vector<float>{10, 22, 34}));
    // One flag per profile and not a list of numbers; element 0 belongs to store[1].
    EXPECT_EQ(s.profile_tools.PivotProfiles, (std::vector<int>{1, 0, 1}));
    // Manual (the default) with one row: status 0, nothing changed; only the PRF row: refused.
    hooks::on_show(152, [] {
        gk::grid_user_click_check(152, 1412, 3, 1);
        hooks::press(152, 1);
    });
    ASSERT_EQ(Dialog_Scaling(s, 'Y', manual, msg), 0);
    EXPECT_TRUE(manual);
    EXPECT_EQ(s.store[1].data.y[1], 20.0f);
    hooks::on_show(152, [] { hooks::press(152, 1); });
    EXPECT_EQ(Dialog_Scaling(s, 'Y', manual, msg), -1);
    // The axis letter passed in goes into the message.
    EXPECT_EQ(msg, "No files have been selected for scaling Y. Operation cancelled");

    // Offset typed: (0.1, 100) on profile 3 only.
    hooks::on_show(105, [] {
        hooks::set_value(105, 1343, 0);
        hooks::then([] {
            gk::grid_user_click_check(105, 1340, 3, 3);
            hooks::type_into(105, 1341, "0.1");
            hooks::type_into(105, 1342, "100");
            hooks::press(105, 1);
        });
    });
    ASSERT_EQ(Dialog_Offset_Align(s, manual, msg), 0);
    EXPECT_FLOAT_EQ(s.store[3].data.x[0], 10.1f);
    // The extents move with the data: 30 + 100 = 130. Code that changes y has to update ymax as
    // well.
    EXPECT_FLOAT_EQ(s.store[3].data.ymax, 130.0f);
    EXPECT_EQ(s.store[1].data.x[0], 10.0f);

    // Shift is refused with a refinement profile; then (0.5, 100) cascades.
    s.store.prf_loaded = true;
    EXPECT_EQ(Dialog_Shift_Profiles(s, msg), -1);
    EXPECT_EQ(msg, "Profile PRF in memory. Operation not permitted");
    s.store.prf_loaded = false;
    hooks::on_modal(143, [] {
        hooks::type_into(143, 1334, "0.5");
        hooks::type_into(143, 1335, "100");
        hooks::press(143, 1);
    });
    ASSERT_EQ(Dialog_Shift_Profiles(s, msg), 0);
    // Profile 2 is one step away from the first, so it gets the shift once: 10 + 0.5 and 10 + 100.
    EXPECT_EQ(s.store[2].data.x[0], 10.5f);
    EXPECT_EQ(s.store[2].data.y[0], 110.0f);
    hooks::on_modal(143, [] {
        // The dialog shows the last x shift when it is opened again.
        EXPECT_EQ(gk::get_real(1336), 0.5);
        hooks::press(143, 2);
    });
    EXPECT_EQ(Dialog_Shift_Profiles(s, msg), -1);
    EXPECT_EQ(msg, "Cancelled");

    // Normalisation: monitors 1000 and 3000 propose 2000.
    s.store.uniform_profiles = true;
    s.store[1].data.monitor = 1000;
    s.store[2].data.monitor = 3000;
    s.store[3].data.monitor = 2000;
    hooks::on_modal(146, [] {
        EXPECT_NEAR(gk::get_real(1345), 2000.0, 1e-3);
        hooks::press(146, 1);
    });
    ASSERT_EQ(Dialog_Normalize_Monitor(s, msg), 0);
    // The counts are scaled by target over monitor: 10 * 2000 / 1000 = 20.
    EXPECT_EQ(s.store[1].data.y[0], 20.0f);
}

TEST_F(Tools_Dialogs, DeleteSortShowAndFocus) {
    for (int p = 1; p <= 5; ++p) add("p" + std::to_string(p));
    // One hidden profile, to show that the flag travels with its profile when others are deleted
    // or sorted.
    s.store[3].shown = false;
    std::string question;
    s.dialogs.ask_yes_no = [&](std::string_view text, std::string_view title) {
        question = std::string(title) + ":" + std::string(text);
        return true;
    };
    hooks::on_show(138, [] {
        gk::grid_user_click_check(138, 1220, 2, 2);
        gk::grid_user_click_check(138, 1220, 2, 4);
        hooks::press(138, 1);
    });
    Dialog_Delete_Profiles(s);
    // The question lists the chosen names in store order, one to a line, before anything is
    // removed.
    EXPECT_EQ(question, "Warning:The following profiles will be delete:\r\rp2\rp4\r\rAre you sure?");
    ASSERT_EQ(s.store.nperfiles(), 3);
    EXPECT_EQ(s.store[2].info.file_name, "p3");
    // p3 has moved from place 3 to place 2 and is still hidden.
    EXPECT_FALSE(s.store[2].shown);
    EXPECT_TRUE(s.store[3].shown);

    // Custom 3, 1, 2; the column shows 1, 2, 3 again after Apply.
    hooks::on_show(142, [] {
        gk::dialog_select(142);
        EXPECT_EQ(gk::field_state_of(1020), 0);
        // Rows 1, 2 and 3 get 3, 1 and 2. The number is the place a row moves to, not the row to
        // fetch: p1 goes third, p3 first and p5 second, which gives p3, p5, p1.
        for (int row = 1; row <= 3; ++row) gk::grid_put_real(1290, 4, row, row == 1 ? 3.0 : row - 1.0);
        hooks::choose_radio(142, 1023);
        hooks::press(142, 1320);
        hooks::then([] {
            gk::dialog_select(142);
            EXPECT_EQ(gk::grid_get_real(1290, 4, 1), 1.0);
            // OK after Apply must not sort a second time; with the column back at 1, 2, 3 the
            // order stays.
            hooks::press(142, 1);
        });
    });
    Dialog_Sort_Profiles(s);
    EXPECT_EQ(s.store[1].info.file_name, "p3");
    EXPECT_EQ(s.store[2].info.file_name, "p5");
    EXPECT_EQ(s.store[3].info.file_name, "p1");

    // "Deselect all" takes effect at once, before any Apply.
    hooks::on_show(119, [] {
        hooks::press(119, 1408);
        // Button 2 closes the window and does not bring back the flags changed before it.
        hooks::then([] { hooks::press(119, 2); });
    });
    ShowProfile_Config(s);
    for (int p = 1; p <= 3; ++p) EXPECT_FALSE(s.store[p].shown);
    hooks::on_show(119, [] {
        gk::grid_user_click_check(119, 1033, 3, 2);
        // Here button 1 applies and leaves the window open, so a further step has to close it.
        hooks::press(119, 1);
        hooks::then([] { hooks::press(119, 2); });
    });
    ShowProfile_Config(s);
    EXPECT_TRUE(s.store[2].shown);
    EXPECT_FALSE(s.store[1].shown);

    std::string msg;
    hooks::on_modal(193, [] {
        hooks::type_into(193, 1716, "30");
        hooks::type_into(193, 1717, "12");
        hooks::type_into(193, 1715, "100");
        hooks::press(193, 1);
    });
    EXPECT_EQ(Dialog_Focus(s, msg), 0);
    // The limits are stored as typed; 30 and 12 are not put in ascending order.
    EXPECT_EQ(s.limits.Xmin, 30.0f);
    EXPECT_EQ(s.limits.Xmax, 12.0f);
}

TEST_F(Tools_Dialogs, SpectralLinesValidateBeforeStoring) {
    add("a.dat");
    // The first wavelength decides which element is preselected; this one is recognised as Cu.
    s.store[1].data.instrument_constants = {1.5406f, 1.5444f, 0};
    hooks::on_show(191, [] {
        gk::dialog_select(191);
        EXPECT_EQ(gk::get_selection_text(1712), "Cu");
        EXPECT_EQ(gk::grid_get_string(1713, 1, 3), " 1.39220");
        EXPECT_EQ(gk::grid_get_string(1713, 1, 4), " 1.47630");
        // A zero makes OK refuse the whole table. The dialog stays open afterwards, which is why
        // the next step can still choose another element.
        gk::grid_put_string(1713, 1, 3, "0");
        hooks::press(191, 1);
        hooks::then([] {
            hooks::set_value(191, 1712, 5); // "Mo"
        });
        hooks::then([] {
            gk::dialog_select(191);
            EXPECT_EQ(gk::grid_get_string(1713, 1, 1), " 0.70932");
            EXPECT_EQ(gk::grid_cell_state_of(1713, 1, 4), 2);
            hooks::press(191, 2);
        });
    });
    Dialog_Spectral_Lines(s);
    EXPECT_EQ(errors, std::vector<std::string>{"One or more values were zeros!"});
    // Neither the wavelengths nor k_beta were changed, so the values are checked before the first
    // one is stored.
    EXPECT_EQ(s.store[1].data.instrument_constants[0], 1.5406f);
    EXPECT_EQ(s.store[1].data.k_beta, 0.0f);
    hooks::on_show(191, [] {
        gk::dialog_select(191);
        gk::grid_put_string(1713, 1, 3, "1.3922");
        hooks::press(191, 1);
    });
    Dialog_Spectral_Lines(s);
    EXPECT_EQ(s.store[1].data.k_beta, 1.3922f);
    // OK stores the values of the table, so the profile's 1.5406 is replaced by 1.54059 although
    // that row was not edited.
    EXPECT_EQ(s.store[1].data.instrument_constants[0], 1.54059f);
    s.store[1].data.instrument_constants[0] = 1.56f;
    hooks::on_show(191, [] {
        gk::dialog_select(191);
        // 1.56 fits no element in the list: the selection falls back to the first entry and the
        // wavelength cell stays blank.
        EXPECT_EQ(gk::get_selection(1712), 1);
        EXPECT_EQ(gk::grid_get_string(1713, 1, 1), "");
        hooks::press(191, 2);
    });
    Dialog_Spectral_Lines(s);
}

TEST_F(Tools_Dialogs, PlayingTicksOnTimerMessages) {
    for (const char* n : {"a", "b", "c"}) add(n);
    s.store[2].shown = false;
    std::vector<std::string> seen;
    // Stands in for the drawing and notes which profiles were visible at that moment, one digit
    // per profile.
    s.window.plot_redraw = [&](Quintaro_State& st) {
        std::string t;
        for (int i = 1; i <= 3; ++i) t += st.store[i].shown ? '1' : '0';
        seen.push_back(t);
    };
    hooks::on_show(147, [] {
        hooks::press(147, 1348);
        hooks::then([] {
            gk::dialog_select(147);
            EXPECT_EQ(gk::field_state_of(1354), 0);
            // Ticks are posted by hand, so the test does not wait for a real timer.
            for (int k = 0; k < 3; ++k) hooks::post(gk::Timer_Expired, 147, 1);
        });
        hooks::then([] {
            hooks::set_value(147, 1347, 2);
            hooks::set_value(147, 1353, 0);
        });
        hooks::then([] {
            for (int k = 0; k < 3; ++k) hooks::post(gk::Timer_Expired, 147, 1);
        });
        hooks::then([] {
            gk::dialog_select(147);
            // The start button is active again although no stop was pressed: with 1353 off,
            // playing ended by itself after the last profile.
            EXPECT_EQ(gk::field_state_of(1348), 1);
            hooks::press(147, 1351);
        });
    });
    Dialog_Playing(s);
    // Seven redraws for six ticks. The profiles appear one at a time, go round again after the
    // third, and the hidden profile 2 takes its turn too.
    EXPECT_EQ(seen, (std::vector<std::string>{"100", "010", "001", "100", "010", "001", "001"}));
    EXPECT_FALSE(s.store[2].shown);
    EXPECT_TRUE(s.store[3].shown);
}

TEST_F(Tools_Dialogs, PreferencesWorkingCopyApplyAndLocalFile) {
    add("a.dat");
    Set_Default_Preferences(s);
    s.plot_mode = "none";
    const int back = s.prefs.g2d_back_color;
    hooks::on_show(115, [] {
        hooks::then([] {
            gk::dialog_select(115);
            // The tab's value is the number of the page in front: 118 with no plot, 112 in the 3D
            // view and 125 in the 2D-detector mode.
            EXPECT_EQ(gk::get_tab(1075), 118);
            gk::answer_next_chooser({true, {}, 255});
            hooks::press(111, 1059);
        });
        hooks::then([] { hooks::press(115, 2); });
    });
    Dialog_Preferences(s);
    // Shows that the colour chooser really opened and took its answer; without it, the unchanged
    // colour below would prove nothing.
    EXPECT_EQ(gk::pending_chooser_answers(), 0);
    EXPECT_EQ(s.prefs.g2d_back_color, back);

    // Graphic 3D with the profile tabs off; a granularity of 10 opens as 8; Palette A and Apply.
    s.plot_mode = "graph3d";
    s.prefs.cont_granularity = 10;
    s.prefs.cont_levels = 80;
    // A narrowed window, left in place so that the later Apply in the multi view can be seen to
    // restore the full extent.
    s.limits.Xmin = 15;
    hooks::on_show(115, [] {
        hooks::then([] {
            gk::dialog_select(115);
            EXPECT_EQ(gk::get_tab(1075), 112);
            gk::dialog_select(125);
            EXPECT_EQ(gk::get_selection(1442), 2);
            // 80 levels are shown as 50, so the field is brought into its range when the page
            // opens.
            EXPECT_EQ(gk::get_integer(1484), 50);
            EXPECT_EQ(gk::field_state_of(1472), 0);
            hooks::press(125, 1506);
        });
        hooks::then([] {
            hooks::set_value(116, 1189, 7); // "DotDotDash"
            hooks::press(115, 1);
        });
        hooks::then([] { hooks::press(115, 2); });
    });
    Dialog_Preferences(s);
    EXPECT_EQ(s.prefs.cont_granularity, 8);
    EXPECT_EQ(s.prefs.cont_level_color[0], Rgb(255, 255, 192));
    // The style goes to every row. The list position is not the stored number: entry 7 is kept as
    // line style 4.
    for (const auto& r : s.prefs.profile_style) EXPECT_EQ(r.line_style, 4);

    // "Same color" for markers: rows whose marker follows the line (row 1 too) keep their colour.
    s.plot_mode = "multi";
    // The one row whose marker does not follow its line, and so the one that the common colour may
    // change.
    s.prefs.profile_style[1].match_color = false;
    hooks::on_show(115, [] {
        hooks::then([] {
            gk::answer_next_chooser({true, {}, 4242});
            hooks::press(116, 1192);
        });
        // Applied a step later, so that the chosen colour has reached the working copy first.
        hooks::then([] { hooks::press(115, 1); });
        hooks::then([] { hooks::press(115, 2); });
    });
    Dialog_Preferences(s);
    EXPECT_EQ(gk::pending_chooser_answers(), 0);
    EXPECT_EQ(s.prefs.profile_style[1].marker_color, 4242);
    EXPECT_EQ(s.prefs.profile_style[0].marker_color, s.prefs.profile_style[0].line_color);
    EXPECT_TRUE(s.prefs.profile_style[0].match_color);
    EXPECT_EQ(s.limits.Xmin, 10.0f); // the full x extent again

    // Save local, change, load local: the saved values come back.
    const auto cwd = std::filesystem::current_path();
    // The process number keeps test runs that overlap apart. The local file goes to the current
    // folder, so the test moves there and has to move back before it removes the folder.
    const auto dir = std::filesystem::temp_directory_path() / ("quintaro_prefs_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    const Preferences saved = s.prefs;
    hooks::on_show(115, [this] {
        hooks::press(115, 1321);
        hooks::then([this] {
            // Changed behind the dialog's back, so the old value can return only through the load.
            // No Apply follows, so loading writes straight to s.prefs.
            s.prefs.cont_level_color[0] = 7;
            hooks::press(115, 1393);
        });
        hooks::then([] { hooks::press(115, 2); });
    });
    Dialog_Preferences(s);
    EXPECT_EQ(s.prefs.cont_level_color[0], saved.cont_level_color[0]);
    EXPECT_TRUE(errors.empty());
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace quintaro::window

namespace quintaro::window {
namespace {

// The mouse modes through the layer's messages: a band dragged right to left on one profile, panning.
TEST_F(Tools_Dialogs, MouseBandAndPanning) {
    gk::Window_Options w;
    w.menu = 30001;
    w.status_parts = {45, 15, 15, 15, 10};
    gk::window_open(w);
    add("a.dat");
    s.plot_mode = "single";
    // With these limits 10 pixels make one unit on either axis, and x 0 lies at pixel 180.
    s.limits.FrameXmin = s.limits.Xmin = 0, s.limits.FrameXmax = s.limits.Xmax = 84;
    s.limits.FrameYmin = s.limits.Ymin = 0, s.limits.FrameYmax = s.limits.Ymax = 56;
    // The button travels in value1; moves are sent with 0 there.
    auto msg = [](int type, int button, double x, double y) {
        gk::Message m;
        m.type = type;
        m.value1 = button;
        m.x = x, m.y = y;
        return m;
    };
    bool running = true;
    ASSERT_TRUE(Profile_Commands(s, msg(gk::Menu_Select, cmd::Select_Excluded, 0, 0), running));
    EXPECT_EQ(s.MoveMode, 2);
    EXPECT_TRUE(Profile_Mouse(s, msg(gk::Mouse_Down, 1, 600, 400)));
    Profile_Mouse(s, msg(gk::Mouse_Move, 0, 400, 400));
    Profile_Mouse(s, msg(gk::Mouse_Up, 1, 400, 400));
    EXPECT_EQ(s.MoveMode, 0);
    ASSERT_EQ(s.store[1].info.nexcl, 1);
    EXPECT_NEAR(s.store[1].info.excl_min[0], 22.0f, 1e-3); // (400 - 180) / 10
    // (600 - 180) / 10 = 42. The drag ran from 42 down to 22, and the region is stored with its
    // ends in ascending order.
    EXPECT_NEAR(s.store[1].info.excl_max[0], 42.0f, 1e-3);
    // The band ended the mode, so the next press is not taken and false leaves it to other
    // handlers.
    EXPECT_FALSE(Profile_Mouse(s, msg(gk::Mouse_Down, 1, 600, 400)));
    s.MoveMode = 1;
    Profile_Mouse(s, msg(gk::Mouse_Down, 1, 600, 400));
    Profile_Mouse(s, msg(gk::Mouse_Move, 0, 580, 400));
    EXPECT_NEAR(s.limits.Xmin, 1.0f, 1e-3);
    // Button 3 ends panning; the left button merely starts a drag and leaves the mode on.
    Profile_Mouse(s, msg(gk::Mouse_Down, 3, 600, 400));
    EXPECT_EQ(s.MoveMode, 0);

    // Scaling Y by the mouse: the reference click, the drag from y 20 to 40, declined then accepted.
    s.limits.Xmin = 0, s.limits.Xmax = 84;
    s.profile_tools.PivotProfiles = {1};
    // Declined first: y has to stay at 20, so that the accepted round starts from the same data.
    // The mode is set again in both rounds because the end of a drag clears it.
    for (int answer : {2, 1}) {
        s.MoveMode = 4;
        Profile_Mouse(s, msg(gk::Mouse_Move, 0, 500, 320));
        // The first click fixes the reference at y (320 - 120) / 10 = 20. The second press begins
        // the drag, which ends at (520 - 120) / 10 = 40.
        Profile_Mouse(s, msg(gk::Mouse_Down, 1, 500, 320));
        Profile_Mouse(s, msg(gk::Mouse_Up, 1, 500, 320));
        ASSERT_TRUE(s.profile_tools.PivotSet);
        Profile_Mouse(s, msg(gk::Mouse_Down, 1, 500, 320));
        Profile_Mouse(s, msg(gk::Mouse_Move, 0, 500, 520));
        // Queued before the button is released, since the confirmation opens during that message.
        hooks::answer_next_box(answer);
        Profile_Mouse(s, msg(gk::Mouse_Up, 1, 500, 520));
        EXPECT_EQ(s.MoveMode, 0);
        EXPECT_EQ(gk::last_box().title, "Confirmation");
        EXPECT_FLOAT_EQ(s.store[1].data.y[1], answer == 2 ? 20.0f : 40.0f); // factor 40 / 20
    }
}

} // namespace
} // namespace quintaro::window

namespace quintaro::window {
namespace {

// The Environment page acts at once: a chooser's result, the internal-editor box; a file that cannot be
// written is reported and changes nothing.
TEST_F(Tools_Dialogs, EnvironmentPageAndFailedSave) {
    Set_Default_Preferences(s);
    s.plot_mode = "none";
    s.prefs.use_internal_editor = true;
    const auto cwd = std::filesystem::current_path();
    const auto dir = std::filesystem::temp_directory_path() / ("quintaro_env_" + std::to_string(::getpid()));
    // A folder with the settings file's name makes the write fail without any change of access
    // rights.
    std::filesystem::create_directories(dir / s.config.settings_name); // a folder where the file should go
    std::filesystem::current_path(dir);
    hooks::on_show(115, [this] {
        hooks::then([this] {
            gk::dialog_select(118);
            // These fields belong to an external editor, so they are greyed while the internal one
            // is in use; 1233 opens once 1236 is cleared.
            EXPECT_EQ(gk::field_state_of(1233), 0);
            EXPECT_EQ(gk::field_state_of(1238), 0);
            gk::answer_next_chooser({true, {"/usr/bin/env"}, 0});
            hooks::press(118, 1388);
        });
        hooks::then([this] {
            EXPECT_EQ(gk::last_chooser().title, "Select web navigator program");
            // Already in s.prefs with no Apply pressed, and still there after the dialog is closed
            // with button 2.
            EXPECT_EQ(s.prefs.pdf_reader, "/usr/bin/env");
            gk::dialog_select(118);
            EXPECT_EQ(gk::get_string(1387), "/usr/bin/env");
            hooks::set_value(118, 1236, 0);
        });
        hooks::then([this] {
            gk::dialog_select(118);
            EXPECT_EQ(gk::field_state_of(1233), 1);
            EXPECT_FALSE(s.prefs.use_internal_editor);
            hooks::press(115, 1321);
        });
        hooks::then([] { hooks::press(115, 2); });
    });
    Dialog_Preferences(s);
    EXPECT_EQ(errors, std::vector<std::string>{"Trouble saving preferences! Check file!"});
    EXPECT_EQ(s.prefs.pdf_reader, "/usr/bin/env");
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace quintaro::window

namespace quintaro::window {
namespace {

// The Tools and Profiles commands through the handler: spectral lines, Copy profile, a contour Apply.
TEST_F(Tools_Dialogs, ToolCommandsAndContourApply) {
    gk::Window_Options w;
    // The menu has to exist, because the commands below are judged by its enabled and checked
    // items.
    w.menu = 30001;
    w.status_parts = {45, 15, 15, 15, 10};
    gk::window_open(w);
    add("a.dat");
    s.store[1].data.instrument_constants = {1.5406f, 1.5444f, 0};
    auto command = [&](int c) {
        gk::Message m;
        m.type = gk::Menu_Select;
        m.value1 = c;
        bool running = true;
        EXPECT_TRUE(Profile_Commands(s, m, running));
    };
    // Enabling opens the wavelength dialog. Closing it with button 2 does not call the command
    // off: the lines are on afterwards.
    hooks::on_show(191, [] { hooks::press(191, 2); });
    command(cmd::Spectral_Enable);
    EXPECT_TRUE(s.profile_tools.SpectralLinesOn);
    EXPECT_FALSE(gk::menu_enabled(cmd::Spectral_Enable));
    EXPECT_TRUE(gk::menu_enabled(cmd::K_Beta));
    command(cmd::K_Beta);
    EXPECT_EQ(s.profile_tools.ShowKbeta, 1);
    EXPECT_TRUE(gk::menu_checked(cmd::K_Beta));
    // The parent menu carries a check mark as long as one of its lines is shown, so both marks
    // have to be updated together.
    EXPECT_TRUE(gk::menu_checked(menu_id::Spectral_Lines));
    command(cmd::Spectral_Disable);
    EXPECT_FALSE(gk::menu_checked(menu_id::Spectral_Lines));
    // Disabling also clears the choice of lines, so that none is left switched on behind a greyed
    // item.
    EXPECT_EQ(s.profile_tools.ShowKbeta, 0);
    EXPECT_FALSE(gk::menu_enabled(cmd::K_Beta));

    command(cmd::Copy_Profile);
    ASSERT_EQ(s.store.nperfiles(), 2);
    // The title is trimmed first because it may come back padded with blanks.
    EXPECT_EQ(s.store[2].data.title.trimmed(), "Copy of a.dat");
    EXPECT_EQ(s.store[2].info.kind, "COPY");

    // In the 2D-detector window's mode Apply changes the variables and draws nothing.
    s.plot_mode = "graph_2dcontour";
    s.limits.Xmin = 15;
    // The commands above have left their own calls in the list, which would spoil the search for
    // "Plot_Redraw".
    s.calls_made.clear();
    hooks::on_show(115, [] {
        hooks::then([] {
            gk::dialog_select(115);
            EXPECT_EQ(gk::get_tab(1075), 125);
            hooks::set_value(125, 1442, 1);
            hooks::press(115, 1);
        });
        hooks::then([] { hooks::press(115, 2); });
    });
    Dialog_Preferences(s);
    EXPECT_EQ(s.prefs.cont_granularity, 4);
    EXPECT_EQ(s.limits.Xmin, 15.0f);
    EXPECT_TRUE(std::find(s.calls_made.begin(), s.calls_made.end(), "Plot_Redraw") == s.calls_made.end());
}

// More than 300 profiles: the insert dialog says that only the first 300 can be chosen.
TEST_F(Tools_Dialogs, InsertDialogNamesTheRowLimit) {
    // One more than the grid holds, the smallest number that brings up the notice.
    for (int p = 1; p <= 301; ++p) add("p" + std::to_string(p));
    hooks::on_show(121, [] {
        gk::dialog_select(121);
        EXPECT_EQ(gk::get_string(1229), "Only the first 300 profiles can be chosen here");
        EXPECT_EQ(gk::grid_row_count(1228), 300);
        hooks::press(121, 2);
    });
    std::string msg;
    EXPECT_EQ(Dialog_Insert_Excluded_Region(s, 1, 2, msg), -1);
}

} // namespace
} // namespace quintaro::window

namespace quintaro::window {
namespace {

// No profile loaded (possible only by calling the dialogs directly), one profile played and sorted.
TEST_F(Tools_Dialogs, EmptyStoreAndOneProfile) {
    std::string msg;
    bool manual = false;
    // No handler is queued for this call or the next one: with an empty store both have to return
    // by themselves.
    Dialog_Delete_Profiles(s);
    Dialog_Playing(s);
    hooks::on_show(154, [] { hooks::press(154, 1); });
    EXPECT_EQ(Dialog_Scaling(s, 'X', manual, msg), -1);
    EXPECT_EQ(msg, "No files have been selected for scaling X. Operation cancelled");
    hooks::on_show(105, [] { hooks::press(105, 1); });
    EXPECT_EQ(Dialog_Offset_Align(s, manual, msg), -1);
    hooks::on_show(119, [] {
        hooks::press(119, 1043);
        hooks::then([] { hooks::press(119, 2); });
    });
    ShowProfile_Config(s);
    hooks::on_show(191, [] { hooks::press(191, 1); });
    Dialog_Spectral_Lines(s);
    hooks::on_show(110, [] {
        // Agreeing to delete all regions with no profile in the store must do nothing and raise no
        // error.
        hooks::answer_next_box(1);
        hooks::press(110, 1323);
        hooks::then([] { hooks::press(110, 1); });
    });
    Dialog_Admin_Excluded_Regions(s);
    EXPECT_EQ(s.store.nperfiles(), 0);

    add("only.dat");
    // Apply and then OK with a single row: the smallest sort must leave the profile in place.
    hooks::on_show(142, [] {
        hooks::press(142, 1320);
        hooks::then([] { hooks::press(142, 1); });
    });
    Dialog_Sort_Profiles(s);
    hooks::on_show(147, [] {
        hooks::press(147, 1354);
        hooks::then([] { hooks::press(147, 1351); });
    });
    Dialog_Playing(s);
    EXPECT_EQ(s.store.nperfiles(), 1);
    EXPECT_TRUE(s.store[1].shown);
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace quintaro::window

namespace quintaro::window {
namespace {

// Apply in the contour modes builds the grid again over the new x range; a failure keeps the old grid
// with its limits. An open Quick View is drawn again on every Apply.
TEST_F(Tools_Dialogs, ContourApplyRebuildsTheGridAndRedrawsTheQuickView) {
    // add() is not used here, since the grid needs more points and a different height per profile:
    // x from 10 to 21, with peaks of 21, 31, 41 and 51.
    for (int p = 1; p <= 4; ++p) {
        std::string msg;
        Profile_Entry* e = Append_Profile(s.store, msg);
        e->info.file_name = "p" + std::to_string(p);
        e->info.kind = "DATA";
        auto& d = e->data;
        d.npts = 12;
        for (int i = 0; i < 12; ++i) d.x.push_back(10.0f + float(i)), d.y.push_back(float(p * 10 + i));
        d.x_allocated = d.y_allocated = true;
        d.xmin = 10, d.xmax = 21, d.ymin = float(p * 10), d.ymax = float(p * 10 + 11);
    }
    s.Xspace = "2theta";
    int quick_views = 0;
    s.window.quick_view_redraw = [&](Quintaro_State&) { ++quick_views; };
    // One round of Apply and close. The call list is cleared first, so that a redraw found
    // afterwards belongs to this round.
    auto apply_once = [&] {
        hooks::on_show(115, [] {
            hooks::then([] { hooks::press(115, 1); });
            hooks::then([] { hooks::press(115, 2); });
        });
        s.calls_made.clear();
        Dialog_Preferences(s);
    };
    const std::pair<const char*, bool> modes[] = {{"graph2dcontour", false}, {"graph2dcontour_log", true}};
    for (const auto& [mode, log] : modes) {
        SCOPED_TRACE(mode);
        s.plot_mode = mode;
        // Emptied so that the second mode cannot pass on the grid left by the first.
        s.tools.grid = {};
        // A narrow window which Apply has to widen to the data's 10 to 21 before it builds the
        // grid.
        s.limits.Xmin = 12, s.limits.Xmax = 15;
        s.limits.FirstPlotProfile = 1, s.limits.LastPlotProfile = 4;
        apply_once();
        EXPECT_EQ(s.limits.Xmin, 10.0f);
        EXPECT_EQ(s.limits.Xmax, 21.0f);
        ASSERT_EQ(s.tools.grid.ny(), 4);
        // built over the whole new range, not the old window 12..15
        EXPECT_LT(s.tools.grid.GridX.front(), 12.0f);
        EXPECT_GT(s.tools.grid.GridX.back(), 15.0f);
        // the top of profile 4 near 50 counts, or its logarithm
        const float top = *std::max_element(s.tools.grid.GridZ.begin(), s.tools.grid.GridZ.end());
        if (log) EXPECT_LT(top, 10.0f);
        else EXPECT_GT(top, 45.0f);
        EXPECT_NE(std::find(s.calls_made.begin(), s.calls_made.end(), "Plot_Redraw"), s.calls_made.end());
    }
    // One redraw of the Quick View for each of the two modes.
    EXPECT_EQ(quick_views, 2);
    EXPECT_TRUE(errors.empty());

    // Profile 4 one point short: the grid of the last Apply and the window it was built for stay.
    const auto grid = s.tools.grid.GridZ;
    // The count and both arrays are shortened together, so profile 4 stays valid in itself and
    // differs from the others in size alone.
    s.store[4].data.npts = 11;
    s.store[4].data.x.pop_back(), s.store[4].data.y.pop_back();
    s.limits.Xmin = 12, s.limits.Xmax = 15;
    apply_once();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "ERROR: X Size mismatch data");
    // Apply widens the limits before building, so a failed build has to put 12 and 15 back;
    // otherwise they would not match the grid that is kept.
    EXPECT_EQ(s.limits.Xmin, 12.0f);
    EXPECT_EQ(s.limits.Xmax, 15.0f);
    EXPECT_EQ(s.tools.grid.GridZ, grid);
    // The Quick View is redrawn even though the grid could not be built, so it does not depend on
    // that result.
    EXPECT_EQ(quick_views, 3);
}

} // namespace
} // namespace quintaro::window
