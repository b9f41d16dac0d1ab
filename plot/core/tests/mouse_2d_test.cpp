#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/mouse_2d.hpp"
#include "test_support.hpp"

namespace quintaro {
namespace {

// What the window was asked to do, one line per call.
struct Recorder {
    std::vector<std::string> log;
    std::array<std::string, 6> panes;
    std::string clipboard;
    Mouse_Calls calls() {
        Mouse_Calls c;
        c.status = [this](int p, std::string_view t) { panes[std::size_t(p)] = std::string(t); };
        c.release_messages = [this](bool on) { log.push_back(on ? "release on" : "release off"); };
        c.xor_mode = [this](bool on) { log.push_back(on ? "xor on" : "xor off"); };
        c.rubber_rect = [this](float a, float b, float x, float y, int) {
            log.push_back("rect " + std::to_string(int(a)) + " " + std::to_string(int(b)) + " " + std::to_string(int(x)) +
                          " " + std::to_string(int(y)));
        };
        c.spectral_line = [this](float x, std::string_view col) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "line %.4f %s", x, std::string(col).c_str());
            log.emplace_back(buf);
        };
        c.refresh = [this] { log.push_back("refresh"); };
        c.graph2d = [this](int n, float, float, float, float, bool lg) {
            log.push_back("graph2d " + std::to_string(n) + (lg ? " log" : ""));
        };
        c.redraw = [this] { log.push_back("redraw"); };
        c.remake = [this] { log.push_back("remake"); };
        c.highlight_prf = [this](const Search_Result& r) { log.push_back("highlight prf " + std::to_string(r.count)); };
        c.highlight_hkl = [this](const Search_Result& r) { log.push_back("highlight hkl " + std::to_string(r.count)); };
        c.info_box = [this](const std::vector<std::string>& l, int w, float, float) {
            log.push_back("box " + std::to_string(l.size()) + " " + std::to_string(w));
        };
        c.clipboard_show = [this] { log.push_back("clipboard"); };
        c.clipboard_get = [this]() -> std::optional<std::string> { return clipboard; };
        c.clipboard_put = [this](std::string_view t) { clipboard = t; };
        c.error_message = [this](std::string_view t) { log.push_back("error " + std::string(t)); };
        c.fit_click = [this](float, float, bool skip) { log.push_back(skip ? "fit tof" : "fit 2theta"); };
        c.contour = [this](float, float, int a, int b) {
            log.push_back("contour " + std::to_string(a) + " " + std::to_string(b));
        };
        c.graph3d = [this] { log.push_back("graph3d"); };
        return c;
    }
};

// Graphics units of a data point over frame 0..100 by 0..1000 (plot area 180..1020 by 120..680).
float GX(float x) { return 1200.0f * (0.15f + 0.7f * x / 100.0f); }
float GY(float y) { return 800.0f * (0.15f + 0.7f * y / 1000.0f); }

Quintaro_State plot_state(std::string mode = "single") {
    Quintaro_State s;
    std::vector<float> x;
    for (int i = 0; i <= 100; ++i) x.push_back(float(i));
    s.store.entries.push_back(testing::Make_Entry(x, "2theta", "a.dat"));
    s.plot_mode = std::move(mode);
    auto& l = s.limits;
    l.Xmin = l.FrameXmin = 0, l.Xmax = l.FrameXmax = 100;
    l.Ymin = l.FrameYmin = 0, l.Ymax = l.FrameYmax = 1000;
    l.XminAll = 0, l.XmaxAll = 100, l.YminAll = 10, l.YmaxAll = 1010;
    return s;
}

// A refinement profile with reflections at the given positions in one phase whose tick row is 0..10.
void add_reflections(Quintaro_State& s, const std::vector<float>& pos) {
    auto& info = s.store[1].info;
    info.nref = int(pos.size());
    info.ref_pos = pos;
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < pos.size(); ++i) labels.push_back("(" + std::to_string(i + 1) + " 0 0)   ");
    info.ref_label = labels;
    s.store.prf_active = 1;
    s.store.prf_loaded = true;
    s.prefs.refl_live_mode = true;
    s.rietveld.NPhasesPRF = 1;
    s.rietveld.TickBase = 0;
    s.rietveld.TickTop = {10};
    s.rietveld.TickBottom = {0};
}

TEST(Mouse2D, ReadOutAndFrameEdges) {
    auto s = plot_state();
    Recorder r;
    const auto c = r.calls();
    MouseMovement_Default(s, {Msg_Motion, 0, GX(50.25f), GY(500)}, c);
    EXPECT_TRUE(s.tools.mouse.InPlotArea);
    EXPECT_EQ(r.panes[2], " N= 51");
    EXPECT_EQ(r.panes[3], " X= 50.2500");
    EXPECT_EQ(r.panes[4], " Y= 500.0");
    // Exactly on the frame counts as inside; past it does not.
    MouseMovement_Default(s, {Msg_Motion, 0, GX(100), GY(1000)}, c);
    EXPECT_EQ(r.panes[2], " N= 101");
    MouseMovement_Default(s, {Msg_Motion, 0, GX(101), GY(500)}, c);
    EXPECT_FALSE(s.tools.mouse.InPlotArea);
    EXPECT_EQ(r.panes[3], " ");
    // A frame of no width has no inside.
    s.limits.FrameXmax = s.limits.FrameXmin;
    MouseMovement_Default(s, {Msg_Motion, 0, GX(0), GY(500)}, c);
    EXPECT_FALSE(s.tools.mouse.InPlotArea);
}

TEST(Mouse2D, DragZoomsAndRubberBandIsUndone) {
    auto s = plot_state("multi_log");
    s.limits.FrameYmin = 0, s.limits.FrameYmax = std::log(1000.0f);
    Recorder r;
    const auto c = r.calls();
    // A release without a press and a middle press change nothing.
    MouseMovement_Default(s, {Msg_Release, Btn_Left, GX(10), GY(10)}, c);
    MouseMovement_Default(s, {Msg_Press, Btn_Middle, GX(10), GY(10)}, c);
    EXPECT_TRUE(r.log.empty());
    MouseMovement_Default(s, {Msg_Press, Btn_Left, GX(20), GY(100)}, c);
    MouseMovement_Default(s, {Msg_Motion, 0, GX(30), GY(200)}, c);
    // A right press during the drag does not end it (outside "calculation" it rebuilds the plot).
    MouseMovement_Default(s, {Msg_Press, Btn_Right, GX(30), GY(200)}, c);
    EXPECT_EQ(s.tools.mouse.RubberState, 1);
    MouseMovement_Default(s, {Msg_Motion, 0, GX(40), GY(300)}, c);
    MouseMovement_Default(s, {Msg_Release, Btn_Left, GX(40), GY(300)}, c);
    EXPECT_EQ(s.tools.mouse.RubberState, 0);
    // Every xor rectangle is drawn an even number of times.
    std::map<std::string, int> rects;
    bool xor_on = false;
    for (const auto& l : r.log) {
        if (l == "xor on") xor_on = true;
        if (l == "xor off") xor_on = false;
        if (xor_on && l.rfind("rect", 0) == 0) ++rects[l];
    }
    for (const auto& [k, n] : rects) EXPECT_EQ(n % 2, 0) << k;
    EXPECT_NEAR(s.limits.Xmin, 20, 1e-3);
    EXPECT_NEAR(s.limits.Xmax, 40, 1e-3);
    // The log frame: y back to data values.
    EXPECT_NEAR(s.limits.Ymin, std::exp(0.1f * std::log(1000.0f)), 1e-2);
    EXPECT_EQ(r.log.back(), "graph2d 1 log");
    EXPECT_NE(std::find(r.log.begin(), r.log.end(), "remake"), r.log.end());
}

TEST(Mouse2D, NarrowDragIsAClickAndRightPressInCalculation) {
    auto s = plot_state("calculation");
    s.CalcMode = 3;
    s.tools.mouse.InsertBackOn = true;
    Recorder r;
    const auto c = r.calls();
    MouseMovement_Default(s, {Msg_Motion, 0, GX(50), GY(500)}, c);
    MouseMovement_Default(s, {Msg_Press, Btn_Left, GX(50), GY(500)}, c);
    MouseMovement_Default(s, {Msg_Release, Btn_Left, GX(50.001f), GY(900)}, c); // tall but narrow
    EXPECT_EQ(s.num_bkg_points, 1);
    EXPECT_NEAR(s.bkg_points[0].x, 50, 1e-3);
    EXPECT_NEAR(s.bkg_points[0].y, 500, 1e-2);
    EXPECT_EQ(r.log.back(), "redraw");
    // A click after a motion outside the frame does nothing.
    MouseMovement_Default(s, {Msg_Motion, 0, GX(120), GY(500)}, c);
    MouseMovement_Default(s, {Msg_Press, Btn_Left, GX(60), GY(500)}, c);
    MouseMovement_Default(s, {Msg_Release, Btn_Left, GX(60), GY(500)}, c);
    EXPECT_EQ(s.num_bkg_points, 1);
    MouseMovement_Default(s, {Msg_Press, Btn_Right, GX(60), GY(500)}, c);
    EXPECT_EQ(s.limits.Xmin, 0);
    EXPECT_EQ(s.limits.Xmax, 100);
    EXPECT_NEAR(s.limits.Ymin, 10 - 50, 1e-3);
    EXPECT_NEAR(s.limits.Ymax, 1010 + 50, 1e-3);
    // The fitting click follows profile 1's scattering variable.
    s.CalcMode = 1;
    MouseMovement_Default(s, {Msg_Motion, 0, GX(50), GY(500)}, c);
    MouseMovement_Default(s, {Msg_Press, Btn_Left, GX(50), GY(500)}, c);
    MouseMovement_Default(s, {Msg_Release, Btn_Left, GX(50), GY(500)}, c);
    EXPECT_EQ(r.log[r.log.size() - 2], "fit 2theta");
    s.store[1].data.scattering_variable = "TOF";
    MouseMovement_Default(s, {Msg_Press, Btn_Left, GX(50), GY(500)}, c);
    MouseMovement_Default(s, {Msg_Release, Btn_Left, GX(50), GY(500)}, c);
    EXPECT_EQ(r.log[r.log.size() - 2], "fit tof");
}

TEST(Mouse2D, SpectralLinesFollowTheDragAndNeverZoom) {
    auto s = plot_state();
    s.tools.mouse.SpectralLinesOn = true;
    s.tools.mouse.ShowKalpha2 = 1;
    s.tools.mouse.ShowKbeta = 1;
    s.store[1].data.instrument_constants = {1.5406f, 1.5444f, 0.5f};
    s.store[1].data.k_beta = 1.39222f;
    Recorder r;
    const auto c = r.calls();
    MouseMovement_Default(s, {Msg_Press, Btn_Left, GX(40), GY(500)}, c);
    MouseMovement_Default(s, {Msg_Motion, 0, GX(60), GY(500)}, c);
    MouseMovement_Default(s, {Msg_Motion, 0, GX(130), GY(500)}, c); // outside: the lines stay
    MouseMovement_Default(s, {Msg_Release, Btn_Left, GX(60), GY(500)}, c);
    EXPECT_EQ(s.limits.Xmin, 0);
    EXPECT_EQ(s.limits.Xmax, 100);
    // Bragg's law for the two other lines at 2theta = 60 (numpy: 2 degrees(arcsin(l / 1.5406 sin(radians(30))))).
    const double ka2 = 2 * std::asin(1.5444 / 1.5406 * 0.5) * 180 / M_PI, kb = 2 * std::asin(1.39222 / 1.5406 * 0.5) * 180 / M_PI;
    EXPECT_NEAR(Spectral_Line_Position(60, 1.5406f, 1.5444f), ka2, 1e-4);
    EXPECT_NEAR(Spectral_Line_Position(60, 1.5406f, 1.39222f), kb, 1e-4);
    std::map<std::string, int> lines;
    for (const auto& l : r.log)
        if (l.rfind("line", 0) == 0) ++lines[l];
    EXPECT_EQ(lines.size(), 6u); // three lines at 40 and three at 60
    for (const auto& [k, n] : lines) EXPECT_EQ(n, 2) << k;
    EXPECT_EQ(r.log.front(), "release on");
}

TEST(Mouse2D, PointedPattern) {
    auto s = plot_state("multi");
    std::vector<float> x;
    for (int i = 0; i <= 50; ++i) x.push_back(float(i));
    s.store.entries.push_back(testing::Make_Entry(x, "2theta", "b.dat"));
    s.store[2].data.y.assign(51, 300.0f);
    // Profile 1 has y = 10 j: at x = 20 (j = 21) it is 210; profile 2 is 300.
    EXPECT_EQ(Find_Pointed_Pattern(s, 20, 280), 2);
    EXPECT_EQ(Find_Pointed_Pattern(s, 20, 220), 1);
    EXPECT_EQ(Find_Pointed_Pattern(s, 20, 255), 1); // a tie: the lower number
    EXPECT_EQ(Find_Pointed_Pattern(s, 80, 300), 1); // only profile 1 reaches x = 80
    EXPECT_EQ(Find_Pointed_Pattern(s, 200, 300), 0);
    Recorder r;
    const auto c = r.calls();
    MouseMovement_Default(s, {Msg_Press, Btn_Left, GX(20), GY(280)}, c);
    MouseMovement_Default(s, {Msg_Release, Btn_Left, GX(20), GY(280)}, c);
    EXPECT_EQ(r.panes[2], "Pointed Pattern 2");
    MouseMovement_Default(s, {Msg_Press, Btn_Left, GX(100), GY(280)}, c);
    s.store[1].data.x.back() = 99; // no profile reaches the pointer
    MouseMovement_Default(s, {Msg_Release, Btn_Left, GX(100), GY(280)}, c);
    EXPECT_EQ(r.panes[2], " ");
}

TEST(ReflectionSearch, ToleranceBandCapAndChanges) {
    auto s = plot_state();
    std::vector<float> pos;
    for (int i = 0; i < 30; ++i) pos.push_back(50.0f + 0.01f * float(i)); // 30 within the tolerance of 2
    pos.push_back(48.0f);                                               // exactly 0.02 of the width away
    pos.push_back(70.0f);
    add_reflections(s, pos);
    Reflection_Search saved;
    auto r = Search_PRF_Refl(s, saved, 50.0f, 5.0f);
    EXPECT_EQ(r.count, 28);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.found[27], 28);
    // The band's edges are inside, beyond them nothing is found.
    EXPECT_EQ(Search_PRF_Refl(s, saved, 50.0f, 10.0f).count, 28);
    EXPECT_FALSE(Search_PRF_Refl(s, saved, 50.0f, 0.0f).changed); // same set
    auto off = Search_PRF_Refl(s, saved, 50.0f, 10.5f);
    EXPECT_EQ(off.count, 0);
    EXPECT_TRUE(off.cleared);
    EXPECT_FALSE(Search_PRF_Refl(s, saved, 50.0f, 11.0f).cleared); // nothing shown: nothing to clear
    // The strict bound: 48 is not found from 50 (tolerance exactly 2), 70 is alone.
    r = Search_PRF_Refl(s, saved, 70.0f, 5.0f);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.found[0], 32);
    // Fewer entries with the first in common: no change.
    s.store[1].info.ref_pos = std::vector<float>{10.0f, 10.5f, 30.0f};
    s.store[1].info.nref = 3;
    Reflection_Search two;
    EXPECT_TRUE(Search_PRF_Refl(s, two, 10.2f, 5.0f).changed);
    EXPECT_EQ(two.saved_count, 2);
    EXPECT_FALSE(Search_PRF_Refl(s, two, 8.6f, 5.0f).changed); // finds 1 only
    // An inactive or out-of-range profile finds nothing.
    s.store.prf_active = 5;
    EXPECT_EQ(Search_PRF_Refl(s, two, 10.2f, 5.0f).count, 0);
}

TEST(ReflectionSearch, GeneratorBarsAndTheDispatcher) {
    auto s = plot_state();
    auto& g = s.tools.hkl;
    g.HKLGenOpen = true;
    g.HKLGenRefl = {{30.0f, 400.0f, " 1 0 0"}, {30.5f, 100.0f, " 0 1 0"}, {32.0f, 900.0f, " 1 1 0"}};
    g.HKLGenCount = 3;
    Reflection_Search saved;
    auto r = Search_HKLGen_Refl(s, saved, 30.2f, 50.0f);
    EXPECT_EQ(r.count, 2);
    r = Search_HKLGen_Refl(s, saved, 30.2f, 200.0f); // above the second bar's top
    EXPECT_EQ(r.count, 1);
    EXPECT_FALSE(r.changed); // the first entry is the same: the longer list's labels stay
    EXPECT_EQ(Search_HKLGen_Refl(s, saved, 31.0f, 200.0f).count, 0); // tolerance 1: 32 is exactly 1 away

    Recorder rec;
    const auto c = rec.calls();
    MouseMovement_Default(s, {Msg_Motion, 0, GX(30.2f), GY(50)}, c);
    ASSERT_GE(rec.log.size(), 3u);
    EXPECT_EQ(rec.log[rec.log.size() - 3], "refresh");
    EXPECT_EQ(rec.log[rec.log.size() - 2], "highlight hkl 2");
    EXPECT_EQ(rec.log.back(), "box 2 14");
    const auto n = rec.log.size();
    MouseMovement_Default(s, {Msg_Motion, 0, GX(30.25f), GY(60)}, c); // same set: nothing drawn
    EXPECT_EQ(rec.log.size(), n);
    MouseMovement_Default(s, {Msg_Motion, 0, GX(60), GY(60)}, c); // off: one refresh
    EXPECT_EQ(rec.log.size(), n + 1);
    EXPECT_EQ(rec.log.back(), "refresh");
}

TEST(ReflectionSearch, ClickListsIntoTheClipboardNewestOnTop) {
    auto s = plot_state();
    add_reflections(s, {20.0f, 20.5f, 60.0f});
    Recorder r;
    const auto c = r.calls();
    MouseMovement_Default(s, {Msg_Motion, 0, GX(20.2f), GY(5)}, c);
    EXPECT_EQ(r.log.back(), "box 2 7");
    MouseMovement_Default(s, {Msg_Press, Btn_Left, GX(20.2f), GY(5)}, c);
    MouseMovement_Default(s, {Msg_Release, Btn_Left, GX(20.2f), GY(5)}, c);
    EXPECT_EQ(r.clipboard, "2)       20.5(2 0 0)\r\n1)         20(1 0 0)\r\n---------\r\n");
    MouseMovement_Default(s, {Msg_Motion, 0, GX(60), GY(5)}, c);
    MouseMovement_Default(s, {Msg_Press, Btn_Left, GX(60), GY(5)}, c);
    MouseMovement_Default(s, {Msg_Release, Btn_Left, GX(60), GY(5)}, c);
    EXPECT_EQ(r.clipboard, "1)         60(3 0 0)\r\n---------\r\n2)       20.5(2 0 0)\r\n1)         20(1 0 0)\r\n---------\r\n");
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "clipboard"), 1);
}

TEST(CalculationClicks, BackgroundPoints) {
    auto s = plot_state("calculation");
    Recorder r;
    const auto c = r.calls();
    Edit_Background_Point(s, 5, 5, true, true, c); // both armed: nothing
    EXPECT_EQ(s.num_bkg_points, 0);
    for (int i = 0; i < 299; ++i) Edit_Background_Point(s, float(300 - i), 1, true, false, c);
    Edit_Background_Point(s, 0.5f, 2, true, false, c);
    EXPECT_EQ(s.num_bkg_points, 300);
    EXPECT_EQ(s.bkg_points[0].x, 0.5f);
    EXPECT_EQ(s.bkg_points[0].y, 2.0f);
    EXPECT_TRUE(std::is_sorted(s.bkg_points.begin(), s.bkg_points.end(), [](auto& a, auto& b) { return a.x < b.x; }));
    Edit_Background_Point(s, 7, 2, true, false, c);
    EXPECT_EQ(r.log.back(), "error The limit number of background points has been attained!");
    EXPECT_EQ(s.num_bkg_points, 300);
    // Deletion within a hundredth of the window in x (1) and y (10), strictly.
    Edit_Background_Point(s, 2.5f, 11.0f, false, true, c);
    EXPECT_EQ(r.log.back(), "error No background point found in this position for removing");
    Edit_Background_Point(s, 2.5f, 9.0f, false, true, c); // finds x = 2 first in list order
    EXPECT_EQ(s.num_bkg_points, 299);
    EXPECT_EQ(s.bkg_points[1].x, 3.0f);
}

TEST(CalculationClicks, PeaksAndTheirThirdValue) {
    auto s = plot_state("calculation");
    Recorder r;
    const auto c = r.calls();
    Edit_Peak_Point(s, 50, 100, true, false, c);
    EXPECT_EQ(s.peak_list[0].background, 0.0f); // an empty list: no neighbours
    s.peak_list[0].background = 10;
    Edit_Peak_Point(s, 70, 100, true, false, c); // at or beyond the last: the last's value
    EXPECT_EQ(s.peak_list[1].background, 10.0f);
    s.peak_list[1].background = 30;
    Edit_Peak_Point(s, 60, 100, true, false, c); // between: the mean
    EXPECT_EQ(s.peak_list[1].x, 60.0f);
    EXPECT_EQ(s.peak_list[1].background, 20.0f);
    Edit_Peak_Point(s, 10, 100, true, false, c); // below the first: entries 1 and 2
    EXPECT_EQ(s.peak_list[0].background, 15.0f);
    // Deletion looks at x only (tolerance 1, strict).
    Edit_Peak_Point(s, 61, 900, false, true, c);
    EXPECT_EQ(r.log.back(), "error No peaks found in this position for removing");
    Edit_Peak_Point(s, 60.5f, 900, false, true, c);
    EXPECT_EQ(s.num_peaks, 3);
    EXPECT_EQ(s.peak_list[2].x, 70.0f);
    s.num_peaks = 300;
    Edit_Peak_Point(s, 5, 5, true, false, c);
    EXPECT_EQ(r.log.back(), "error The limit number of peaks has been attained!");
    EXPECT_EQ(s.num_peaks, 300);
}

TEST(RegionPoints, PointsOfAnExcludedRegion) {
    auto s = plot_state();
    auto& e = s.store[1];
    e.info.nexcl = 2;
    e.info.excl_min[0] = 9.5f, e.info.excl_max[0] = 12.0f;
    e.info.excl_min[1] = 30.2f, e.info.excl_max[1] = 30.8f; // holds no point
    std::vector<float> x{-1}, y{-1};
    EXPECT_EQ(Extract_Region_Points(e.data, e.info, 1, 0, 100, x, y), 0);
    EXPECT_EQ(x, (std::vector<float>{10, 11, 12}));
    EXPECT_EQ(y, (std::vector<float>{110, 120, 130}));
    e.info.excl_min[1] = 29.5f; // a single point: refused, the arrays kept
    EXPECT_EQ(Extract_Region_Points(e.data, e.info, 2, 0, 100, x, y), -1);
    EXPECT_EQ(x.size(), 3u);
    EXPECT_EQ(Extract_Region_Points(e.data, e.info, 1, 12.0f, 100, x, y), -1); // lo at the region's end
    EXPECT_EQ(Extract_Region_Points(e.data, e.info, 3, 0, 100, x, y), -1);
}

} // namespace
} // namespace quintaro
