// The main window's mode switches and handler on the layer (offscreen, test hooks on): the menu states
// of every mode against the table, the toolbars, the mouse messages and pane 5, the panning and zooming
// commands, the detection commands on profile 1 and the export of the plot.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/graphics.hpp"
#include "gk/menus.hpp"
#include "gk/test_hooks.hpp"
#include "gk/model3d.hpp"
#include "plot/detector/detector_window.hpp"
#include "plot/fit/peak_fit_setup.hpp"
#include "plot/graph2d.hpp"
#include "plot/plot_modes.hpp"
#include "plot/plot_ranges.hpp"
#include "plot/quintaro_window.hpp"
#include "plot/window_calls.hpp"
#include "scratch_dir.hpp"

namespace quintaro::window {
namespace {

namespace hooks = gk::hooks;

class Main_Window : public ::testing::Test {
protected:
    Quintaro_State s;
    void SetUp() override {
        gk::init();
        hooks::enable(true);
        gk::install_resources(Quintaro_Resources());
        gk::Window_Options w;
        w.title = "quintaro";
        w.width = 600;
        w.height = 400;
        w.menu = 30001;
        w.status_parts = {45, 15, 15, 15, 10};
        gk::window_open(w);
        gk::select_window(0);
        reports_ = gk::report_count();
        Install_Window_Side(s);
        Install_Fit_Side(s);
        Clear_Profiles(s);
        Set_Mode_None(s);
    }
    void TearDown() override {
        EXPECT_EQ(gk::report_count(), reports_) << gk::Err_GK.message();
        hooks::enable(false);
        gk::shutdown();
    }
    // A 2theta pattern of Gaussian peaks (height 1000, FWHM 0.15) on a flat background of 50.
    void add_pattern(std::vector<float> peaks, std::string name = "gen.dat", float x0 = 10, float x1 = 60) {
        Profile_Entry e;
        e.info.kind = "DATA";
        e.info.file_name = name;
        const float step = 0.02f;
        const int n = static_cast<int>(std::lround((x1 - x0) / step)) + 1;
        for (int i = 0; i < n; ++i) {
            const float x = x0 + step * static_cast<float>(i);
            float y = 50;
            for (float p : peaks) y += 1000.0f * std::exp(-4.0f * std::log(2.0f) * (x - p) * (x - p) / (0.15f * 0.15f));
            e.data.x.push_back(x);
            e.data.y.push_back(y);
        }
        e.data.npts = n;
        e.data.ycalc.assign(n, 0.0f);
        e.data.sigma.assign(n, 1.0f);
        e.data.bgr.assign(n, 0.0f);
        e.data.scattering_variable = "2theta";
        e.data.xmin = x0;
        e.data.xmax = e.data.x.back();
        e.data.ymin = 50;
        e.data.ymax = 1050;
        e.data.instrument_constants = {1.540599f, 1.540599f, 0.5f};
        s.store.entries.push_back(e);
    }
    bool command(int c) {
        gk::Message m;
        m.type = gk::Menu_Select;
        m.value1 = c;
        return Ihand_WinRoot(s, m);
    }
    // Every row of the column against the layer's states; blank cells keep what the test saw before.
    void expect_column(Mode_Column column, const char* mode) {
        const auto k = static_cast<std::size_t>(column);
        gk::select_window(0);
        for (const auto& row : Menu_State_Table()) {
            if (row.states[k] == ' ') continue;
            for (int id : row.commands) {
                bool want = row.states[k] == 'E';
                for (int r : menu_id::Recent)
                    if (id == r) want = false; // every recent entry is empty here
                if (id == 40105 || id == 40113)
                    if (s.toolbar_commands.count(id) == 0) continue; // not in the window before its toolbar
                EXPECT_EQ(gk::menu_enabled(id), want) << mode << ": command " << id;
            }
        }
        EXPECT_EQ(gk::status_text_of(0, 5), mode);
    }
    int reports_ = 0;
};

TEST_F(Main_Window, EveryModeSwitchSetsItsColumnToolbarsAndMouse) {
    expect_column(Mode_Column::N, "none");
    EXPECT_EQ(s.plot_mode, "none");
    EXPECT_EQ(s.Xspace, "----");
    EXPECT_FALSE(gk::message_enabled(gk::Mouse_Down));
    EXPECT_FALSE(gk::message_enabled(gk::Mouse_Move));
    EXPECT_EQ(gk::toolbar_tooltip(0, 40104), "Edit a PCR file"); // 30101
    EXPECT_EQ(gk::toolbar_tooltip(0, 40095), "");
    EXPECT_EQ(gk::toolbar_tooltip(0, 40133), "");

    struct Case { void (*run)(Quintaro_State&); Mode_Column column; const char* mode; int only_in_first; bool second; };
    const Case cases[] = {
        {[](Quintaro_State& st) { Set_Mode_Single(st); }, Mode_Column::S, "single", 40095, true},
        {[](Quintaro_State& st) { Set_Mode_Multi(st); }, Mode_Column::M, "multi", 40027, true},
        {[](Quintaro_State& st) { Set_Mode_Multi(st, Scale::Log); }, Mode_Column::M, "multi_log", 40027, true},
        {Set_Mode_Graph2dContour, Mode_Column::C, "graph2dcontour", 40031, false},
        {Set_Mode_Graph2dContour_Log, Mode_Column::CL, "graph2dcontour_log", 40031, false},
        {Set_Mode_Graph3d, Mode_Column::G, "graph3d", 40028, false},
        {Set_Mode_Graph3dSurf, Mode_Column::GS, "graph3dsurf", 40125, false},
        {[](Quintaro_State& st) { Set_Mode_None(st); }, Mode_Column::N, "none", 40104, false},
    };
    for (const auto& c : cases) {
        s.MoveMode = 3;
        c.run(s);
        expect_column(c.column, c.mode);
        EXPECT_EQ(s.MoveMode, 0) << c.mode;
        EXPECT_NE(gk::toolbar_tooltip(0, c.only_in_first), "") << c.mode;
        EXPECT_EQ(gk::toolbar_tooltip(0, 40133) == "All left", c.second) << c.mode; // 30104
        const bool mouse = std::string(c.mode) != "none";
        EXPECT_EQ(gk::message_enabled(gk::Mouse_Down), mouse) << c.mode;
        EXPECT_EQ(gk::message_enabled(gk::Mouse_Move), mouse) << c.mode;
        EXPECT_FALSE(gk::message_enabled(gk::Mouse_Up)) << c.mode;
    }
    // The mode toolbars in order: 30103 holds the graph buttons, 30102 the detection buttons.
    Set_Mode_Multi(s);
    EXPECT_EQ(s.toolbars_attached, (std::array<int, 2>{Toolbar_Multi, Toolbar_2D}));
    EXPECT_EQ(gk::toolbar_tooltip(0, 40095), "");
    Set_Mode_Multi(s, Scale::Log);
    EXPECT_EQ(s.toolbars_attached, (std::array<int, 2>{Toolbar_Multi, Toolbar_2D}));
    EXPECT_EQ(s.plot_mode, "multi_log");
}

TEST_F(Main_Window, CalcModeEnablesTheTaskCommands) {
    struct Case { const char* from; int k; bool prf; std::vector<int> on, off; int checked; };
    const Case cases[] = {
        {"single", 1, false, {40099, 40194, 40146, 40150, 40225, 40224}, {40095, 40096, 40092}, 40024},
        {"single", 2, false, {40097, 40092, 40147, 40093, 40094, 40008}, {40180, 40159, 40099}, 40091},
        {"single", 2, true, {40180}, {40159}, 40091},
        {"single", 3, false, {40139, 40159, 40148, 40144, 40145, 40002}, {40092}, 40120},
        {"multi", 3, false, {40139, 40148}, {40159}, 40120},
        // Column K then greys the graphical shift, "HKL Gen" and the spectral lines again.
        {"single", 0, false, {40091, 40096, 40120, 40138, 40095}, {40099, 40097, 40139, 40105, 40154, 40215}, 0},
    };
    for (const auto& c : cases) {
        if (std::string(c.from) == "single")
            Set_Mode_Single(s);
        else
            Set_Mode_Multi(s);
        s.store.prf_loaded = c.prf;
        Set_Calc_Mode(s, c.k);
        gk::select_window(0);
        EXPECT_EQ(s.plot_mode, "calculation");
        EXPECT_EQ(gk::status_text_of(0, 5), "calculation");
        for (int id : c.on) EXPECT_TRUE(gk::menu_enabled(id)) << c.from << " k " << c.k << ": " << id;
        for (int id : c.off) EXPECT_FALSE(gk::menu_enabled(id)) << c.from << " k " << c.k << ": " << id;
        for (int id : {40024, 40091, 40120}) EXPECT_EQ(gk::menu_checked(id), id == c.checked) << c.k << ": " << id;
        // Column K: the 2D commands stay, the graph commands go.
        EXPECT_TRUE(gk::menu_enabled(40021));
        EXPECT_FALSE(gk::menu_enabled(40027));
        EXPECT_FALSE(gk::menu_enabled(40014));
    }
    s.store.prf_loaded = false;
}

TEST_F(Main_Window, PanningZoomingAndViewTarget) {
    add_pattern({20, 30, 45});
    Plot_ReMake(s);
    ASSERT_EQ(s.plot_mode, "single");
    auto& l = s.limits;
    const float x0 = l.Xmin, x1 = l.Xmax, y0 = l.Ymin, y1 = l.Ymax;
    EXPECT_FLOAT_EQ(x0, 10.0f);
    EXPECT_FLOAT_EQ(x1, 60.0f);
    command(40137); // expand: 5 % in from each side
    EXPECT_FLOAT_EQ(l.Xmin, 12.5f);
    EXPECT_FLOAT_EQ(l.Xmax, 57.5f);
    command(40136); // contract by 5 % of the new width
    EXPECT_FLOAT_EQ(l.Xmin, 12.5f - 2.25f);
    EXPECT_FLOAT_EQ(l.Xmax, 57.5f + 2.25f);
    command(40137);
    command(40106); // left by a tenth of the width
    const float w = l.Xmax - l.Xmin;
    const float left = l.Xmin;
    command(40109);
    EXPECT_NEAR(l.Xmin, left + 0.1f * w, 1e-4);
    command(40133);
    EXPECT_FLOAT_EQ(l.Xmin, l.XminAll);
    EXPECT_NEAR(l.Xmax - l.Xmin, w, 1e-4);
    command(40116);
    EXPECT_FLOAT_EQ(l.Xmax, l.XmaxAll);
    EXPECT_NEAR(l.Xmax - l.Xmin, w, 1e-4);
    command(40119);
    EXPECT_NEAR(l.Ymin, y0 + 0.05f * (y1 - y0), 1e-3);
    EXPECT_NEAR(l.Ymax, y1 + 0.05f * (y1 - y0), 1e-3);
    command(40118);
    EXPECT_NEAR(l.Ymin, y0, 1e-3);
    // "Focus" on a window holding the 30 degree peak only.
    l.Xmin = 25;
    l.Xmax = 35;
    command(40021);
    float lo = 1e30f, hi = -1e30f;
    for (int i = 0; i < s.store[1].data.npts; ++i) {
        const float x = s.store[1].data.x[i];
        if (x > 25 && x < 35) lo = std::min(lo, s.store[1].data.y[i]), hi = std::max(hi, s.store[1].data.y[i]);
    }
    EXPECT_FLOAT_EQ(l.Ymax, hi + 0.05f * (hi - lo));
    EXPECT_FLOAT_EQ(l.Ymin, lo - 0.05f * (hi - lo));
    // 40111 twice: unchecked and off.
    command(menu_id::View_Target);
    EXPECT_TRUE(l.ViewTargetCentre);
    EXPECT_TRUE(gk::menu_checked(menu_id::View_Target));
    command(menu_id::View_Target);
    EXPECT_FALSE(l.ViewTargetCentre);
    EXPECT_FALSE(gk::menu_checked(menu_id::View_Target));
    // The graphical shift and back.
    command(menu_id::Shift_Graphically);
    EXPECT_EQ(s.MoveMode, 1);
    EXPECT_TRUE(gk::menu_enabled(menu_id::Normal_Mouse));
    EXPECT_FALSE(gk::menu_enabled(menu_id::Shift_Graphically));
    command(menu_id::Normal_Mouse);
    EXPECT_EQ(s.MoveMode, 0);
    EXPECT_FALSE(gk::menu_enabled(menu_id::Normal_Mouse));
    // Reset: mode none, no profile, panes 3 and 4 blank.
    command(40019);
    EXPECT_EQ(s.plot_mode, "none");
    EXPECT_EQ(s.store.nperfiles(), 0);
    EXPECT_EQ(s.Xspace, "----");
    EXPECT_EQ(gk::status_text_of(0, 3), "");
    EXPECT_EQ(gk::status_text_of(0, 4), "");
}

TEST_F(Main_Window, InternalFaultsAndCommandsWithoutAction) {
    int quiet = 0;
    for (int c = 40002; c <= 40227; ++c) quiet += Command_Without_Action(c) ? 1 : 0;
    EXPECT_EQ(quiet, 92);
    EXPECT_TRUE(command(39000));
    EXPECT_TRUE(command(40300));
    // A pan outside the 2D modes, an unknown MoveMode: programming faults with their texts.
    Set_Mode_Graph3d(s);
    try {
        command(40118);
        ADD_FAILURE() << "no fault";
    } catch (const Quintaro_Fault& f) {
        EXPECT_STREQ(f.what(), "/Fault: /lquin_win_root/ihand_winroot/035 Op. not permited");
    }
    EXPECT_THROW(command(40106), Quintaro_Fault);
    EXPECT_THROW(command(40021), Quintaro_Fault);
    Set_Mode_Single(s);
    s.MoveMode = 9;
    gk::Message m;
    m.type = gk::Mouse_Down;
    m.value1 = 1;
    EXPECT_THROW(Ihand_WinRoot(s, m), Quintaro_Fault);
    // In mode none the mouse does nothing, whatever MoveMode holds.
    Set_Mode_None(s);
    s.MoveMode = 9;
    EXPECT_TRUE(Ihand_WinRoot(s, m));
}

TEST_F(Main_Window, DetectionCommandsOnProfileOne) {
    Test_Support::Scratch_Folder_Current here("quintaro_main_detection");
    add_pattern({20, 30, 45});
    Plot_ReMake(s);
    command(40096);
    EXPECT_EQ(s.CalcMode, 2);
    EXPECT_EQ(gk::status_text_of(0, 1), "Peaks allocation: ");
    for (int k = 0; k < 2; ++k) hooks::on_modal(148, [] { hooks::press(148, 1); });
    command(40092);
    EXPECT_TRUE(s.PeaksShown);
    ASSERT_EQ(s.num_peaks, 3);
    const std::array<float, 3> found = {20, 30, 45};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(s.peak_list[k].x, found[k], 0.02);
    EXPECT_TRUE(std::filesystem::exists("peak.aps"));
    command(40094);
    EXPECT_TRUE(s.DeletePeakOn);
    EXPECT_FALSE(s.InsertPeakOn);
    command(40147);
    EXPECT_EQ(s.num_peaks, 0);
    EXPECT_FALSE(s.PeaksShown);
    command(40097);
    EXPECT_EQ(s.plot_mode, "single");
    EXPECT_EQ(s.CalcMode, 0);

    command(40138);
    EXPECT_EQ(s.CalcMode, 3);
    for (int k = 0; k < 2; ++k) hooks::on_modal(149, [] { hooks::press(149, 1); });
    command(40159);
    EXPECT_GE(s.num_bkg_points, 2);
    const int found_bkg = s.num_bkg_points;
    command(40148);
    EXPECT_EQ(s.num_bkg_points, 0);
    command(40139);
    EXPECT_EQ(s.plot_mode, "single");

    // Profile fitting prepared from the detected peaks and background: its auto-detection item checked,
    // then unchecked by "Disabled".
    command(40096);
    command(40092);
    command(40138);
    command(40159);
    EXPECT_EQ(s.num_bkg_points, found_bkg);
    command(40095);
    command(menu_id::Fit_Auto);
    EXPECT_TRUE(gk::menu_checked(menu_id::Fit_Auto));
    EXPECT_TRUE(s.FitPrepared);
    EXPECT_TRUE(s.PeaksShown);
    EXPECT_EQ(gk::status_text_of(0, 1), "Insert or delete peaks can be done before fitting procedure");
    EXPECT_EQ(fit::Used_Peaks(s.fit->setup), 3);
    command(40099);
    EXPECT_FALSE(gk::menu_checked(menu_id::Fit_Auto));
    EXPECT_EQ(gk::status_text_of(0, 1), "");

    // Profile fitting: enable, clear all (one profile stays), and a fit of data it cannot fit.
    add_pattern({30}, "second.dat");
    command(40095);
    EXPECT_EQ(s.CalcMode, 1);
    EXPECT_TRUE(gk::menu_checked(40024));
    command(40146);
    EXPECT_EQ(s.store.nperfiles(), 1);
    EXPECT_TRUE(s.FitResetPending);
    s.store[1].data.scattering_variable = "energy";
    hooks::answer_next_box(1);
    command(40150);
    EXPECT_EQ(hooks::pending_answers(), 0);
    EXPECT_NE(gk::last_box().text.find("Fitting procedure is not available"), std::string::npos);
    command(40099);
    EXPECT_EQ(s.plot_mode, "single");
    EXPECT_FALSE(s.store.prf_loaded);
}

TEST_F(Main_Window, ExportFormatDialog) {
    Test_Support::Scratch_Folder_Current here("quintaro_main_export");
    add_pattern({30});
    Plot_ReMake(s);
    hooks::on_modal(122, [] {
        gk::dialog_select(122);
        EXPECT_EQ(gk::field_state_of(1285), 0); // the metafile only on Windows
        hooks::choose_radio(122, 1021);
        hooks::press(122, 1);
    });
    gk::answer_next_chooser({true, {(here.path() / "plot.svg").string()}, 0});
    command(40044);
    EXPECT_EQ(gk::last_chooser().title, "Exporting Graphics");
    ASSERT_TRUE(std::filesystem::exists("plot.svg"));
    std::ifstream in("plot.svg");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("Quintaro-2006 Version: 1.0.0"), std::string::npos);
    // Cancel in the format dialog ends the export: no file dialog follows.
    hooks::on_modal(122, [] { hooks::press(122, 2); });
    command(40044);
    EXPECT_EQ(gk::pending_chooser_answers(), 0);
}

} // namespace
} // namespace quintaro::window

namespace quintaro::window {
namespace {

std::vector<std::string> recorded(const std::string& head) {
    std::vector<std::string> out;
    for (const auto& l : gk::recording_listing(100))
        if (l.rfind(head, 0) == 0) out.push_back(l);
    return out;
}

TEST_F(Main_Window, FittingOverlayAndItsEnds) {
    add_pattern({30}, "gen.dat", 28, 32);
    Plot_ReMake(s);
    s.limits.Xmin = 28, s.limits.Xmax = 32, s.limits.Ymin = 0, s.limits.Ymax = 1100;
    auto& se = *s.fit;
    se.setup.Ang_init = 28.5f, se.setup.Bac_init = 50;
    se.setup.Ang_fin = 31.5f, se.setup.Bac_fin = 80;
    s.bkg_points[0] = {28.5f, 50};
    s.bkg_points[1] = {31.5f, 80};
    s.num_bkg_points = 2;
    fit::Peak_Rec p;
    p.Pos = 30, p.Intens = 1050, p.Use = 1, p.Fwhm_Set = true, p.Shift_Alpha = 29.925f, p.Shift_Beta = 550;
    fit::Peak_Rec unused = p;
    unused.Use = 0;
    fit::Peak_Rec later = p;
    later.Pos = 31;
    se.setup.Peak = {p, unused, later}; // a record out of use ends the list
    Set_Calc_Mode(s, 1);
    struct Case { bool ends; float fin; int ellipses; bool drop; };
    // Markers are pairs of ellipses: the lower end; then 2 background points, the peak and its two
    // half-height points. Equal ends draw the markers without the drop to the background line.
    const Case cases[] = {{false, 31.5f, 0, false}, {true, 31.5f, 2 * (1 + 2 + 3), true}, {true, 28.5f, 2 * (1 + 2 + 3), false}};
    for (const auto& c : cases) {
        se.ends_defined = c.ends;
        se.setup.Ang_fin = c.fin;
        gk::graphics_reset();
        s.limits.PlotBitmap = 0;
        Plot_Redraw_Window(s, 1200, 800, -1);
        EXPECT_EQ(static_cast<int>(recorded("ellipse").size()), c.ellipses) << c.ends << c.fin;
        EXPECT_EQ(!recorded("polyline 2: (30,1050) (30,65)").empty(), c.drop) << c.ends << c.fin;
        EXPECT_EQ(!recorded("polyline 2: (29.925,550) (30.075,550)").empty(), c.ends) << c.ends << c.fin;
    }
    // A finished fit draws the plot alone.
    s.FitDone = true;
    gk::graphics_reset();
    s.limits.PlotBitmap = 0;
    Plot_Redraw_Window(s, 1200, 800, -1);
    EXPECT_TRUE(recorded("ellipse").empty());
}

// The File menu shows each entry as it is named: an "&" in a folder is no shortcut mark.
TEST_F(Main_Window, RecentEntriesShowTheirNames) {
    s.recent_files = {"/data/R&D/c.dat", "/data/a.dat", "-", "-", "-"};
    Update_Recent_Menu(s);
    EXPECT_EQ(gk::menu_text_of(menu_id::Recent[0]), "1. /data/R&&D/c.dat");
    EXPECT_EQ(gk::menu_text_of(menu_id::Recent[1]), "2. /data/a.dat");
    EXPECT_TRUE(gk::menu_enabled(menu_id::Recent[1]));
    EXPECT_EQ(gk::menu_text_of(menu_id::Recent[2]), "3. <Empty>");
    EXPECT_FALSE(gk::menu_enabled(menu_id::Recent[2]));
}

TEST_F(Main_Window, ExitWritesTheDirectoryFileAndEnds) {
    Test_Support::Scratch_Folder_Current here("quintaro_main_exit");
    std::filesystem::create_directories("home");
    s.config.home = (here.path() / "home").string();
    s.config.startup_directory = here.path().string();
    s.recent_files[0] = "/data/a.dat";
    EXPECT_FALSE(command(40005));
    std::ifstream in(here.path() / "home" / ".zevra" / "quintaro.dir");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, std::filesystem::current_path().string());
    // the recent list beside it, in the settings folder, not in the start folder
    EXPECT_TRUE(std::filesystem::exists(here.path() / "home" / ".zevra" / "quintaro.mlf"));
    EXPECT_FALSE(std::filesystem::exists(here.path() / "quintaro.mlf"));
    // A close request is the same exit; no HOME writes nothing at the root.
    s.config.home.clear();
    gk::Message m;
    m.type = gk::Close_Request;
    EXPECT_FALSE(Ihand_WinRoot(s, m));
    EXPECT_FALSE(std::filesystem::exists(here.path() / "quintaro.mlf"));
}

TEST_F(Main_Window, SmoothingAndCancelledOpenersStillReplot) {
    add_pattern({30});
    Plot_ReMake(s);
    // The smoothing dialog with a new profile: two profiles, so the window goes to "multi".
    s.dialogs.smoothing = [](bool, bool) {
        Smoothing_Choice c;
        c.new_profile = true;
        return std::optional<Smoothing_Choice>(c);
    };
    command(40090);
    EXPECT_EQ(s.store.nperfiles(), 2);
    EXPECT_EQ(s.plot_mode, "multi");
    s.calls_made.clear();
    gk::answer_next_chooser({false, {}, 0});
    command(40157);
    EXPECT_EQ(gk::last_chooser().title, "Select RawData file to open");
    EXPECT_NE(std::find(s.calls_made.begin(), s.calls_made.end(), "Plot_ReMake"), s.calls_made.end());
    // The numor commands set the numor directory once, to the current one.
    s.dialogs.select_files = [](std::string_view, std::string_view) { return std::optional<File_Selection>(); };
    command(40210);
    EXPECT_TRUE(s.numor_dir_ready);
    EXPECT_EQ(s.config.numor_work_dir, std::filesystem::current_path().string() + "/");
}

TEST_F(Main_Window, RebuildFromEveryModeGoesOn) {
    add_pattern({30});
    add_pattern({31}, "b.dat");
    Plot_ReMake(s);
    ASSERT_EQ(s.plot_mode, "multi");
    for (auto to : {Set_Mode_Graph3d, Set_Mode_Graph2dContour_Log}) {
        to(s);
        Plot_ReMake(s); // a recent file or an x-space conversion in this mode
        EXPECT_EQ(s.plot_mode, "multi");
        EXPECT_EQ(s.toolbars_attached, (std::array<int, 2>{Toolbar_Multi, Toolbar_2D}));
        expect_column(Mode_Column::M, "multi");
    }
    Set_Mode_Multi(s, Scale::Log);
    Plot_ReMake(s);
    EXPECT_EQ(s.plot_mode, "multi_log");
    EXPECT_FLOAT_EQ(s.limits.Ymin, 1.0f);
    // From a calculation with one profile: the task closed, "single", no markers left.
    s.store.entries.resize(1);
    s.store[1].info.kind = "PRF";
    Set_Calc_Mode(s, 2);
    s.num_peaks = 4;
    Plot_ReMake(s);
    EXPECT_EQ(s.plot_mode, "single");
    EXPECT_EQ(s.CalcMode, 0);
    EXPECT_EQ(s.num_peaks, 0);
    EXPECT_TRUE(s.store.prf_loaded);
    gk::select_window(0);
    for (int id : {40024, 40095, 40099, 40154, 40215}) EXPECT_FALSE(gk::menu_enabled(id)) << id;
    EXPECT_TRUE(gk::menu_enabled(40091));
}

TEST_F(Main_Window, ResourcesHoldTheToolbarsAndEveryTip) {
    const gk::Resources r = Quintaro_Resources();
    EXPECT_TRUE(gk::check_resources(r).empty());
    struct Count { int number, buttons, separators; };
    for (const auto& c : {Count{30101, 19, 4}, Count{30102, 26, 8}, Count{30103, 26, 6}, Count{30104, 11, 4}}) {
        int buttons = 0, separators = 0;
        for (const auto& tb : r.toolbars)
            if (tb.number == c.number)
                for (const auto& b : tb.buttons) (b.command == 0 ? separators : buttons) += 1;
        EXPECT_EQ(buttons, c.buttons) << c.number;
        EXPECT_EQ(separators, c.separators) << c.number;
    }
    // Every button has its tip but two without action.
    for (const auto& tb : r.toolbars)
        for (const auto& b : tb.buttons)
            if (b.command != 0 && b.command != 40112 && b.command != 40140)
                EXPECT_FALSE(gk::resource_string(b.command).empty()) << b.command;
    EXPECT_EQ(gk::resource_string(40142), "Run  Modalist");
    EXPECT_EQ(gk::resource_string(40116), "Right");
}

TEST_F(Main_Window, AboutDialog) {
    hooks::on_modal(103, [] {
        gk::dialog_select(103);
        EXPECT_EQ(gk::get_string(1230), "Quintaro-2006");
        EXPECT_EQ(gk::get_string(1231), "Version: 1.0.0 June 2013");
        hooks::press(103, 1);
    });
    command(40018);
}

// The OpenGL 3D model over the plotted profiles' grid: the window opens on the grid the contour view
// would draw (log when the last view was), and the main window's mode comes back when it closes; a
// series the grid refuses gives the "ERROR: " box and no window.
TEST_F(Main_Window, OpenGLModelOpensOnTheProfilesGrid) {
    struct Case {
        const char* name;
        int profiles;
        bool log;
        bool short_last; // the last profile has fewer points
        std::string error;
    };
    const std::vector<Case> cases = {
        {"five profiles", 5, false, false, ""},
        {"log scale", 5, true, false, ""},
        {"three profiles", 3, false, false, "ERROR: Data points along Y < 4"},
        {"unequal profiles", 5, false, true, "ERROR: X Size mismatch data"},
    };
    auto& model = detector::window::Model3D();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear_Profiles(s);
        for (int k = 1; k <= c.profiles; ++k) add_pattern({20.0f + k, 40}, "p" + std::to_string(k) + ".dat");
        if (c.short_last) {
            auto& d = s.store[c.profiles].data;
            d.npts -= 10;
            d.x.resize(std::size_t(d.npts));
            d.y.resize(std::size_t(d.npts));
        }
        s.Xspace = "2theta";
        Plot_ReMake(s);
        ASSERT_EQ(s.plot_mode, "multi");
        s.LogScale = c.log;
        model.window = -1;
        if (!c.error.empty()) {
            hooks::answer_next_box(1);
            EXPECT_TRUE(command(40022));
            EXPECT_EQ(hooks::pending_answers(), 0);
            EXPECT_EQ(gk::last_box().text, c.error);
            EXPECT_EQ(model.window, -1);
            continue;
        }
        int facets = 0, window = -1;
        float highest = 0;
        hooks::then([&] {
            window = model.window;
            facets = gk::model3d::count(model.store, 2);
            for (float z : s.tools.grid.GridZ) highest = std::max(highest, z);
            EXPECT_EQ(s.tools.grid.ny(), c.profiles);
            hooks::command(model.window, 40041);
        });
        EXPECT_TRUE(command(40022));
        EXPECT_GT(window, 0);
        // (nx - 1)(nprof - 1) surface facets at least
        EXPECT_GE(facets, (s.tools.grid.nx() - 1) * (c.profiles - 1));
        if (c.log) EXPECT_LT(highest, 7.0f); // ln(1050)
        else EXPECT_GT(highest, 1000.0f);
        EXPECT_EQ(s.plot_mode, "multi");
        EXPECT_EQ(gk::status_text_of(0, 5), "multi");
    }
}

} // namespace
} // namespace quintaro::window
