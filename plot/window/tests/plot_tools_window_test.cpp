// The plot tools on the layer (offscreen): the generator's bars, the highlights and the information box,
// the 3D and contour views read back from the recording, and the HKL generator's window driven through
// its handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "gk/dialogs.hpp"
#include "gk/graphics.hpp"
#include "gk/test_hooks.hpp"
#include "plot/fit/peak_fit_setup.hpp"
#include "plot/graph2d.hpp"
#include "plot/intensity_grid.hpp"
#include "plot/plot_tools_window.hpp"
#include "plot/quintaro_window.hpp"

namespace quintaro::window {
namespace {

namespace hooks = gk::hooks;

// Checks the plot tools by what they draw and by the state they leave in s. Profiles are put
// straight into the store, a drawing function or window handler is called, and the layer's
// recording is read back as text lines. The graphics state is reset before and after a test, so
// that one test's drawing cannot be found by the next.
class PlotTools : public ::testing::Test {
protected:
    Quintaro_State s;
    void SetUp() override {
        gk::init();
        hooks::enable(true);
        gk::graphics_reset();
        gk::graphics_error_clear();
        gk::install_resources(Quintaro_Resources());
    }
    void TearDown() override {
        hooks::enable(false);
        gk::graphics_reset();
        gk::shutdown();
    }
    // Needs x and y of equal length and not empty, since the ends and the extremes are read
    // without a check. The x values must ascend, because xmin and xmax are simply the first and
    // last of them.
    void add(std::vector<float> x, std::vector<float> y, float t = 0) {
        Profile_Entry e;
        e.info.kind = "DATA";
        // The name is made before the entry is stored, hence the + 1: the first profile becomes
        // p1.dat.
        e.info.file_name = "p" + std::to_string(s.store.nperfiles() + 1) + ".dat";
        e.data.npts = int(x.size());
        e.data.x = x;
        e.data.y = y;
        e.data.ycalc.assign(y.size(), 0.0f);
        e.data.sigma.assign(y.size(), 1.0f);
        e.data.bgr.assign(y.size(), 0.0f);
        e.data.scattering_variable = "2theta";
        e.data.instrument_constants = {1.5406f, 1.5444f, 0.5f};
        e.data.t_sample = t;
        e.data.xmin = x.front(), e.data.xmax = x.back();
        e.data.ymin = *std::min_element(y.begin(), y.end());
        e.data.ymax = *std::max_element(y.begin(), y.end());
        s.store.entries.push_back(e);
    }
    void pbso4_like() {
        std::vector<float> x, y;
        // 1001 points in steps of 0.09, from 10 to 10 + 0.09 * 1000 = 100. The y values run from
        // 100 to 149 and start again every 50 points, which keeps them inside the 0 to 200 limits
        // set below.
        for (int i = 0; i <= 1000; ++i) x.push_back(10.0f + 0.09f * float(i)), y.push_back(100.0f + float(i % 50));
        add(x, y);
        s.Xspace = "2theta";
        s.XAxisTitle = "2Theta (degrees)";
        auto& l = s.limits;
        // add() does not touch s.limits, so the present window and the full extent are both set
        // here, to the same range.
        l.Xmin = l.XminAll = 10, l.Xmax = l.XmaxAll = 100;
        l.Ymin = l.YminAll = 0, l.Ymax = l.YmaxAll = 200;
    }
    static std::vector<std::string> starting(const std::string& head) {
        std::vector<std::string> out;
        // rfind with position 0 matches at the start of the line alone, so the head may be cut
        // short and whatever follows it is ignored.
        for (const auto& l : gk::recording_listing(100))
            if (l.rfind(head, 0) == 0) out.push_back(l);
        return out;
    }
};

TEST_F(PlotTools, GeneratorBarsInTheCalculationView) {
    pbso4_like();
    s.plot_mode = "calculation";
    s.CalcMode = 4;
    // A reflection is given as position, bar height and label. The first is expected as a vertical
    // line from (20,0) to (20,150).
    s.tools.hkl.HKLGenRefl = {{20.0f, 150.0f, " 1 0 0"}, {30.0f, 120.0f, " 0 1 1"}};
    // The count is kept beside the list and has to be set with it.
    s.tools.hkl.HKLGenCount = 2;
    Plot_Redraw_Window(s, 1200, 800, -1);
    EXPECT_FALSE(gk::graphics_error()) << gk::graphics_error_text();
    const auto lines = starting("polyline 2: (20,0) (20,150)");
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(starting("polyline 2: (30,0) (30,120)").size(), 1u);
    // In another calculation the bars are not drawn.
    s.CalcMode = 2;
    Plot_Redraw_Window(s, 1200, 800, -1);
    // This holds only if a redraw starts a new recording; otherwise the bars of the first redraw
    // would still be listed.
    EXPECT_TRUE(starting("polyline 2: (20,0) (20,150)").empty());
}

// Clicks of the calculation view reach the program's fit session: the two range ends, then a peak.
TEST_F(PlotTools, FitClicksGoToTheSession) {
    pbso4_like();
    s.plot_mode = "calculation";
    s.CalcMode = 1;
    const Mouse_Calls c = Make_Mouse_Calls(s);
    ASSERT_TRUE(c.fit_click);
    // There is no session before this click: the first one creates s.fit and sets one range end,
    // the second at 25 completes the range, and the third at 20 becomes a peak.
    c.fit_click(15, 120, false);
    ASSERT_TRUE(s.fit);
    EXPECT_TRUE(s.fit->lower_clicked);
    EXPECT_FALSE(s.fit->ends_defined);
    c.fit_click(25, 120, false);
    EXPECT_TRUE(s.fit->ends_defined);
    c.fit_click(20, 140, false);
    ASSERT_EQ(s.fit->setup.Peak.size(), 1u);
    EXPECT_FLOAT_EQ(s.fit->setup.Peak[0].Pos, 20.0f);
}

TEST_F(PlotTools, HighlightsAndTheInformationBox) {
    pbso4_like();
    // The highlight and the box are called directly, without a window redraw, so the test has to
    // supply the surface they draw on.
    const int b = gk::bitmap_create(1200, 800);
    gk::graphics_select_bitmap(b);
    gk::graphics_clear(0xffffff);
    Search_Result none;
    Highlight_HKLGen_Refl(s, none);
    Show_Info_Box(100, 100, {}, 10);
    EXPECT_TRUE(starting("polyline").empty()); // an empty list draws nothing
    s.tools.hkl.HKLGenRefl = {{20.0f, 150.0f, " 1 0 0"}};
    s.tools.hkl.HKLGenCount = 1;
    Search_Result one;
    one.count = 1;
    // Found entries count from 1: the value 1 stands for HKLGenRefl[0].
    one.found[0] = 1;
    Highlight_HKLGen_Refl(s, one);
    EXPECT_EQ(starting("polyline 2: (20,0) (20,150)").size(), 1u);
    // A box of 30 characters at x 1000 would pass the right edge: it moves left by half the window.
    Show_Info_Box(1000, 100, {" 1 0 0", " 0 1 1"}, 30);
    const auto rects = starting("rectangle");
    ASSERT_FALSE(rects.empty());
    // 30 characters take 300 pixels and two lines take 40. From x 1000 the box would end at 1300,
    // beyond 1200, so it starts at 1000 - 600 = 400 and ends at 700.
    EXPECT_NE(rects.back().find("(400,100) (700,140)"), std::string::npos) << rects.back();
    const auto texts = starting("text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("1 0 0"), std::string::npos);
    // Both functions have to leave the units in window pixels, not in the data units the bar was
    // drawn in.
    EXPECT_EQ(gk::current_units(), (gk::Box{0, 0, 1200, 800}));
}

TEST_F(PlotTools, ContourTypeFiveAndTheThreeDViews) {
    std::vector<float> x;
    for (int i = 0; i < 40; ++i) x.push_back(10.0f + float(i));
    for (int j = 1; j <= 8; ++j) {
        std::vector<float> y;
        for (int i = 0; i < 40; ++i) y.push_back(float(j * 10 + i));
        // Eight profiles over x 10 to 49, with y from 10 to 119 in total and the temperature
        // falling from 290 to 220.
        add(x, y, 300.0f - 10.0f * float(j));
    }
    s.Xspace = "2theta";
    s.plot_mode = "graph2dcontour";
    s.prefs.cont_graph_type = 5;
    s.prefs.cont_granularity = 4;
    // Starts as true so that a call which forgets to report success is noticed.
    bool failed = true;
    std::string msg;
    Prepare_Grid_Data(s, 0, 100, 1, 8, failed, msg);
    ASSERT_FALSE(failed) << msg;
    EXPECT_EQ(s.tools.grid.GridYLabel, "Temperature");
    plot_graph2dcontour(s, 10, 49, 1, 8, 1200, 800, -1);
    EXPECT_FALSE(gk::graphics_error()) << gk::graphics_error_text();
    std::vector<std::string> texts;
    for (const auto& l : starting("text")) texts.push_back(l);
    auto has_text = [&](const std::string& t) {
        // The quotes are part of the search, so a label must match as a whole: "2" is not found
        // inside a longer label.
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& l) { return l.find("\"" + t + "\"") != std::string::npos; });
    };
    EXPECT_TRUE(has_text("1 Min"));
    EXPECT_TRUE(has_text("2"));
    EXPECT_TRUE(has_text("4 Max"));
    EXPECT_TRUE(has_text("Temperature"));
    EXPECT_EQ(s.tools.view.FrameFirstProfile, 1);
    EXPECT_EQ(s.tools.view.FrameLastProfile, 8);
    EXPECT_FALSE(starting("polygon").empty());

    s.plot_mode = "graph3d";
    s.limits.XminAll = 10, s.limits.XmaxAll = 49, s.limits.YminAll = 0, s.limits.YmaxAll = 130;
    ASSERT_TRUE(Plot_Redraw_Views(s, 1200, 800, -1));
    EXPECT_FALSE(gk::graphics_error()) << gk::graphics_error_text();
    // At least one line for each of the eight profiles; axes and frame may add more.
    EXPECT_GE(starting("polyline").size(), 8u);
    s.plot_mode = "graph3dsurf";
    ASSERT_TRUE(Plot_Redraw_Views(s, 1200, 800, -1));
    EXPECT_FALSE(gk::graphics_error()) << gk::graphics_error_text();
    EXPECT_FALSE(starting("polygon").empty());
    s.plot_mode = "single";
    // False tells the caller that the mode is not one of these views and that nothing was handled
    // here.
    EXPECT_FALSE(Plot_Redraw_Views(s, 1200, 800, -1));
}

TEST_F(PlotTools, GeneratorWindowOfACubicGroup) {
    pbso4_like();
    s.plot_mode = "single";
    hooks::on_modal(157, [] {
        EXPECT_NEAR(gk::get_real(1421), 1.5406, 1e-4);
        gk::dialog_select(157);
        EXPECT_EQ(gk::field_state_of(1422), 0);
        hooks::type_into(157, 1424, "F m -3 m");
        hooks::press(157, 1);
    });
    // Dialog 157 runs inside this call and is answered by the handler above; window 156 then stays
    // loaded, and the test feeds its messages to Ihand_HKLGen by hand.
    Open_HKLGen(s);
    auto& g = s.tools.hkl;
    ASSERT_TRUE(g.HKLGenOpen);
    EXPECT_EQ(s.plot_mode, "calculation");
    EXPECT_EQ(s.CalcMode, 4);
    EXPECT_EQ(g.HKLGenSystem, "Cubic");
    gk::dialog_select(156);
    EXPECT_EQ(gk::get_string(1439), "F m -3 m");
    // In a cubic group a alone is open to typing. The field for b gets another state, because b
    // and c take their values from a.
    EXPECT_EQ(gk::field_state_of(1423), 1);
    EXPECT_EQ(gk::field_state_of(1425), 2);
    EXPECT_EQ(gk::field_state_of(1438), 0);
    EXPECT_EQ(gk::get_string(1513), "-20%");
    gk::put_real(1423, 4.0);
    Ihand_HKLGen(s, gk::Message{gk::Push_Button, 156, 1437});
    ASSERT_GT(g.HKLGenCount, 0);
    const int first = g.HKLGenCount;
    gk::dialog_select(156);
    EXPECT_EQ(gk::field_state_of(1426), 1);
    EXPECT_EQ(gk::field_state_of(1428), 2);
    // Start (1437) and Stop (1438) exchange their states while the generator runs, and change back
    // after Stop.
    EXPECT_EQ(gk::field_state_of(1437), 0);
    EXPECT_EQ(gk::field_state_of(1438), 1);
    // a's bar to +40: a, b and c become 4.8 and follow in their fields and bars.
    gk::put_trackbar(1426, 40);
    gk::Message bar{gk::Field_Changed, 156, 1426, 1426};
    Ihand_HKLGen(s, bar);
    EXPECT_FLOAT_EQ(g.HKLGenCell[0], 4.8f);
    EXPECT_FLOAT_EQ(g.HKLGenCell[2], 4.8f);
    gk::dialog_select(156);
    EXPECT_NEAR(gk::get_real(1427), 4.8, 1e-3);
    EXPECT_EQ(gk::get_trackbar(1430), 40);
    EXPECT_GT(g.HKLGenCount, first); // a larger cell: more reflections in the window
    // Fine for a: re-centred, the fine label.
    gk::put_check(1507, 1);
    Ihand_HKLGen(s, gk::Message{gk::Field_Changed, 156, 1507, 1507});
    gk::dialog_select(156);
    EXPECT_EQ(gk::get_string(1524), "+0.4%");
    EXPECT_EQ(gk::get_trackbar(1426), 0);
    // The fine range is taken around the present value: 4.8 becomes the reference, the bar returns
    // to 0, and full travel now means 0.4%.
    EXPECT_FLOAT_EQ(g.HKLGenRefCell[0], 4.8f);
    // Stop, then Close: back to the single view.
    Ihand_HKLGen(s, gk::Message{gk::Push_Button, 156, 1438});
    gk::dialog_select(156);
    EXPECT_EQ(gk::field_state_of(1437), 1);
    EXPECT_GT(g.HKLGenCount, 0); // the list stays while the window is open
    Ihand_HKLGen(s, gk::Message{gk::Push_Button, 156, 2});
    EXPECT_FALSE(g.HKLGenOpen);
    EXPECT_FALSE(gk::dialog_loaded(156));
    EXPECT_EQ(s.plot_mode, "single");
    EXPECT_EQ(s.CalcMode, 0);
}

TEST_F(PlotTools, GeneratorDialogRefusals) {
    pbso4_like();
    std::string msg;
    hooks::on_modal(157, [] { hooks::press(157, 2); });
    EXPECT_EQ(Dialog_HKLGen(s, msg), -1);
    EXPECT_EQ(msg, "Cancelled");
    hooks::on_modal(157, [] {
        hooks::type_into(157, 1424, " ");
        hooks::press(157, 1);
    });
    EXPECT_EQ(Dialog_HKLGen(s, msg), -1);
    EXPECT_EQ(msg, "Empty SPGR field");
    // The blank is refused before anything is stored, so the symbol in place before the dialog is
    // still there.
    EXPECT_EQ(s.tools.hkl.HKLGenSymbol, "P b m n");
    // No handler is queued for the next call: the x space is expected to be refused before a
    // dialog opens.
    s.Xspace = "mono";
    EXPECT_EQ(Dialog_HKLGen(s, msg), -1);
    EXPECT_EQ(msg, "xspace not permitted for this operation");
}

TEST_F(PlotTools, ResourcesHoldEveryNamedControl) {
    const auto r = Quintaro_Resources();
    EXPECT_TRUE(gk::check_resources(r).empty());
    // Dialog numbers with the controls that have to exist in them. A control that is renumbered or
    // dropped in the resources is caught here by name.
    const std::map<int, std::vector<int>> named = {
        {128, {1264, 1266, 1267}},
        {157, {1424, 1020, 1021, 1421, 1422, 1435, 1, 2}},
        {156, {1423, 1425, 1427, 1429, 1432, 1433, 1426, 1428, 1430, 1431, 1434, 1436, 1507, 1508, 1509, 1510, 1511,
               1512, 1513, 1514, 1515, 1516, 1517, 1518, 1519, 1520, 1521, 1522, 1523, 1524, 1439, 1440, 1441, 1437,
               1438, 2}},
        {120, {1221}},
    };
    for (const auto& [dialog, controls] : named) {
        const gk::Dialog_Resource* d = nullptr;
        for (const auto& x : r.dialogs)
            if (x.number == dialog) d = &x;
        ASSERT_NE(d, nullptr) << dialog;
        for (int c : controls) EXPECT_NE(gk::find_control(*d, c), nullptr) << dialog << " " << c;
    }
    const gk::Dialog_Resource* d156 = nullptr;
    for (const auto& x : r.dialogs)
        if (x.number == 156) d156 = &x;
    const auto* bar = gk::find_control(*d156, 1426);
    // The handler's percentages rest on these ends: 40 steps stand for 20%, or for 0.4% in the
    // fine setting.
    EXPECT_EQ(bar->imin, -40);
    EXPECT_EQ(bar->imax, 40);
    EXPECT_EQ(gk::find_control(*d156, 1429)->format, "(F10.3)");
    EXPECT_EQ(gk::find_control(*d156, 1429)->rmax, 180.0);
    EXPECT_EQ(gk::find_control(*d156, 1423)->rmin, 1e-5);
    // Stays false when toolbar 30105 is absent, so one check covers both a lost toolbar and a
    // wrong number of buttons.
    bool toolbar = false;
    for (const auto& tb : r.toolbars)
        if (tb.number == 30105) toolbar = tb.buttons.size() == 8;
    EXPECT_TRUE(toolbar);
}

} // namespace
} // namespace quintaro::window
