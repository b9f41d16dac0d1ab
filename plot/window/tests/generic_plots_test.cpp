// The generic graph read from its files and drawn, checked in the layer's recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "gk/dialogs.hpp"
#include "gk/graphics.hpp"
#include "gk/grids.hpp"
#include "gk/resources.hpp"
#include "gk/test_hooks.hpp"
#include "plot/generic_window.hpp"
#include "plot/quintaro_window.hpp"
#include "plot/scripted_dialogs.hpp"
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "plot/generic_graph.hpp"
#include "plot/generic_plots.hpp"

namespace quintaro::window {
namespace {

// A newline at the very end adds no empty last line: "a\nb\n" gives two lines, as does "a\nb".
// Blank lines in between are kept.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Every test draws into a bitmap of its own and then inspects the text listing of the recorded
// drawing calls, so no pixels are compared. Number formatting in the expected strings has to match
// the listing exactly, for example 149 and not 149.0.
class Generic_Plots : public ::testing::Test {
protected:
    Quintaro_State s;
    void SetUp() override {
        gk::init();
        gk::graphics_reset();
        // Starts with no error pending, so a later check of graphics_error() speaks only of the
        // test's own drawing.
        gk::graphics_error_clear();
        int b = gk::bitmap_create(1000, 600);
        gk::graphics_select_bitmap(b);
    }
    void TearDown() override {
        gk::graphics_reset();
        gk::shutdown();
    }
    // A failed ASSERT in a helper leaves only the helper, and the test body goes on. The reader's
    // own message is caught in e so that the failure shows why the text was refused.
    void read(const std::string& text) {
        std::string e;
        ASSERT_EQ(Read_GDF_Lines(s.generic, split(text), "t.gdf", [&](std::string_view t) { e = t; }), 0) << e;
    }
    // Matches by prefix and keeps the order of drawing, which the tests rely on when they index
    // the result. The head "polyline 6" therefore picks the six-point lines whatever their
    // coordinates are.
    static std::vector<std::string> starting(const std::string& head) {
        std::vector<std::string> out;
        for (const auto& l : gk::recording_listing(100))
            if (l.rfind(head, 0) == 0) out.push_back(l);
        return out;
    }
    static void dump() {
        for (const auto& l : gk::recording_listing(100)) std::printf("%s\n", l.c_str());
    }
};

// Points (x, y) of a recorded "polygon n: (x,y) ..." or "polyline" line.
std::vector<std::pair<double, double>> points_of(const std::string& line) {
    std::vector<std::pair<double, double>> out;
    // Each opening bracket is tried in turn, and one that does not start a pair of numbers is
    // passed over. "polygon 2: (1,2) (3,4)" gives (1,2) and (3,4).
    for (std::size_t p = line.find('('); p != std::string::npos; p = line.find('(', p + 1)) {
        double x = 0, y = 0;
        if (std::sscanf(line.c_str() + p, "(%lf,%lf)", &x, &y) == 2) out.emplace_back(x, y);
    }
    return out;
}
// Compares the whole line, unlike starting(), so a polyline with one more point or another last
// digit does not count.
bool has(const std::vector<std::string>& v, const std::string& l) { return std::find(v.begin(), v.end(), l) != v.end(); }

TEST_F(Generic_Plots, TwoCurveExampleDrawsItsPointsBarsMarkersAndKey) {
    // Style rows count from 0, so row 1 belongs to the second curve, Sample B, the one that asks
    // for markers.
    s.prefs.profile_style[1].marker_type = 3;
    // The y limits come from both curves together: the lowest value is 149.0 in Sample B and the
    // highest 150.9 in Sample A. With the largest error of 0.2 they become 148.8 and 151.1,
    // although Sample B has no errors itself.
    read("TITLE Cell volume\nN_PLOTS 2\nLEGEND_X T (K)\nLEGEND_Y V\nPLOT_TYPE polyline\n{/ Sample A\nN_POINTS 3\n"
         "10.0 150.2 0.1\n20.0 150.4 0.1\n30.0 150.9 0.2\nerrbar\nlegend\n/}\n{/ Sample B\nmarker\nN_POINTS 2\n"
         "10.0 149.0\n30.0 149.6\n/}\n");
    Redraw_Generic_Plot(s);
    EXPECT_FALSE(gk::graphics_error()) << gk::graphics_error_text();
    // The y range widened by the largest error, 0.2, on both sides.
    EXPECT_FALSE(starting("area 0.15 0.15 0.85 0.85 units 10 148.8 30 151.1").empty());
    // An error bar is a single six-point polyline: the lower cap, the stem, then the upper cap.
    // For the point (30, 150.9) with error 0.2 the stem runs from 150.7 to 151.1, and each cap
    // reaches 0.05 to either side of x = 30.
    const auto lines = starting("polyline");
    EXPECT_TRUE(has(lines, "polyline 3: (10,150.2) (20,150.4) (30,150.9)"));
    // Bars of the third value (one su) on each side: they reach the range's edge.
    EXPECT_TRUE(has(lines, "polyline 6: (29.95,150.7) (30.05,150.7) (30,150.7) (30,151.1) (29.95,151.1) (30.05,151.1)"));
    // The marker keyword adds symbols to the curve and does not replace its line, so Sample B must
    // show both.
    EXPECT_TRUE(has(lines, "polyline 2: (10,149) (30,149.6)"));
    const auto markers = starting("marker");
    ASSERT_GE(markers.size(), 2u); // the two points, then the key's sample
    EXPECT_NE(markers[0].find(" (10,149)"), std::string::npos) << markers[0];
    EXPECT_NE(markers[1].find(" (30,149.6)"), std::string::npos) << markers[1];
    const auto texts = starting("text");
    // The position in front of each text is left unchecked; only the quoted string has to occur
    // somewhere.
    for (const std::string t : {"\"Cell volume\"", "\"T (K)\"", "\"V\"", "\"Sample A\"", "\"Sample B\""})
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& l) { return l.find(t) != std::string::npos; })) << t;
}

TEST_F(Generic_Plots, ScatterWithErrorBarsHasNoLineAndAFlatRangeFallsBackToZeroToOne) {
    // Both points have x = 5, so the x range has no width and 0 to 1 is used instead. In y, 1 -
    // 0.4 and 3 + 0.4 give 0.6 to 3.4. The points are still recorded at x = 5, outside that x
    // range.
    read("N_PLOTS 1\n{/ a\nN_POINTS 2\n5 1 0.4\n5 3 0.4\nscatter\nerrbar\n/}\n");
    Redraw_Generic_Plot(s);
    EXPECT_FALSE(starting("area 0.15 0.15 0.85 0.85 units 0 0.6 1 3.4").empty());
    // No such line may exist, so the loop body is the failure itself and prints the line it found.
    for (const auto& l : starting("polyline 2: (5,1) (5,3)")) ADD_FAILURE() << l;
    EXPECT_EQ(starting("marker").size(), 2u);
    const auto bars = starting("polyline 6");
    // One bar for each point, in file order: the first stands at y = 1 with error 0.4 and spans
    // 0.6 to 1.4.
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_NE(bars[0].find("(5,0.6) (5,1.4)"), std::string::npos) << bars[0];
}

TEST_F(Generic_Plots, HistogramCountsTheRowsBeyondAShortCurve) {
    // The two curves differ in length, 6 points against 2, to show that the bar count follows the
    // longer one. Both axes start at 0 although the smallest x is 5 and the smallest y is 1.
    read("PLOT_TYPE histogram\nN_PLOTS 2\n{/ long\nN_POINTS 6\n5 1\n6 2\n7 3\n8 2\n9 1\n10 4\n/}\n"
         "{/ short\nN_POINTS 2\n5 2\n6 1\n/}\n");
    Redraw_Generic_Plot(s);
    EXPECT_FALSE(gk::graphics_error()) << gk::graphics_error_text();
    EXPECT_FALSE(starting("area 0.15 0.15 0.85 0.85 units 0 0 10 4").empty());
    // Every set has as many bars as the longest curve.
    const auto bars = starting("rectangle");
    ASSERT_FALSE(bars.empty());
    // Two sets of 6 bars make 12, each recorded twice, so with the frame there are 25 rectangles:
    // (25 - 1) / 2 = 12.
    EXPECT_EQ((bars.size() - 1) / 2, 12u); // the frame, then each bar filled and outlined
}

TEST_F(Generic_Plots, PieOfOneOneAndTwoDrawsQuarterQuarterAndHalfFromNinetyDegrees) {
    // The values 1, 1 and 2 add up to 4, which gives shares of 25%, 25% and 50%. The third column
    // holds the slice's label here, not an error.
    read("PLOT_TYPE piechart\nN_PLOTS 1\n{/ c\nN_POINTS 3\n1 1 a\n2 1 b\n3 2 c\nlegend\n/}\n");
    Redraw_Generic_Plot(s);
    EXPECT_FALSE(gk::graphics_error()) << gk::graphics_error_text();
    const auto slices = starting("polygon");
    ASSERT_EQ(slices.size(), 3u);
    const auto first = points_of(slices[0]);
    ASSERT_GE(first.size(), 3u);
    // Each slice polygon starts at the centre, and its rim points follow.
    const double cx = first[0].first, cy = first[0].second;
    // The radii in x and y can differ, so each is measured where the rim crosses its axis. The
    // first slice starts at the top, which gives ry; the second starts a quarter turn later at the
    // right, which gives rx. Dividing by them in angle() turns the ellipse back into a circle.
    const double rx = std::fabs(points_of(slices[1])[1].first - cx), ry = std::fabs(first[1].second - cy);
    auto angle = [&](std::pair<double, double> p) { return std::atan2((p.second - cy) / ry, (p.first - cx) / rx) * 180 / M_PI; };
    std::vector<double> sweeps;
    for (const auto& l : slices) {
        const auto p = points_of(l);
        double a0 = angle(p[1]), a1 = angle(p.back());
        // Slices run clockwise, so the sweep is the start angle minus the end angle. atan2 stays
        // within -180 to 180, and the wrap by 360 corrects a slice that crosses that limit: the
        // third goes from -90 to 90, so -180 becomes 180.
        double sw = a0 - a1;
        if (sw <= 0) sw += 360;
        sweeps.push_back(sw);
    }
    EXPECT_NEAR(angle(first[1]), 90, 1e-6);
    EXPECT_NEAR(sweeps[0], 90, 1e-3);
    EXPECT_NEAR(sweeps[1], 90, 1e-3);
    EXPECT_NEAR(sweeps[2], 180, 1e-3);
    // The key holds the slice labels with their shares.
    const auto texts = starting("text");
    for (const std::string t : {"\"a 25%\"", "\"b 25%\"", "\"c 50%\""})
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& l) { return l.find(t) != std::string::npos; })) << t;
}

TEST_F(Generic_Plots, PolarScalesEveryCurveByTheLargestRadius) {
    // Each row holds a radius and an angle in degrees. The largest radius over both curves is 2,
    // so the first point lands at (1,0) and the second, with radius 1 at 90 degrees, at (0,0.5).
    read("PLOT_TYPE polar\nN_PLOTS 2\n{/ a\nN_POINTS 1\n2 0\n/}\n{/ b\nN_POINTS 1\n1 90\n/}\n");
    Redraw_Generic_Plot(s);
    const auto m = starting("marker");
    ASSERT_EQ(m.size(), 2u);
    EXPECT_NE(m[0].find("(1,0)"), std::string::npos) << m[0];
    // Compared as numbers, because the cosine of 90 degrees need not come out as an exact 0 in the
    // listing.
    const auto p = points_of(m[1]);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NEAR(p[0].first, 0, 1e-6);
    EXPECT_NEAR(p[0].second, 0.5, 1e-6);
}

TEST_F(Generic_Plots, SeventeenCurvesReuseTheStyleRowsAndUnknownTypesDrawNothing) {
    // Twelve style rows get distinct reds of 10 * k + 5, from 5 to 115. Curve 13 starts again at
    // row 0 with red 5, and curve 17 takes row 4 with red 45.
    for (int k = 0; k < 12; ++k) s.prefs.profile_style[static_cast<std::size_t>(k)].line_color = gk::rgb(10 * k + 5, 0, 0);
    std::string text = "N_PLOTS 17\n";
    // Curve k is a flat line at y = k, so its recorded polyline identifies it.
    for (int k = 1; k <= 17; ++k) text += "{/ c\nN_POINTS 2\n0 " + std::to_string(k) + "\n1 " + std::to_string(k) + "\n/}\n";
    read(text);
    Redraw_Generic_Plot(s);
    const auto all = gk::recording_listing(100);
    // Finds the curve's polyline and walks back to the nearest colour setting before it, the one
    // in force when the line was drawn. The colour is cut out between the 13 characters of the
    // prefix and the next blank; "none" means that no such line or colour was found.
    auto colour_of = [&](int k) {
        const std::string line = "polyline 2: (0," + std::to_string(k) + ") (1," + std::to_string(k) + ")";
        for (std::size_t i = all.size(); i-- > 0;) // the last: the x axis may draw the same line
            if (all[i] == line)
                for (std::size_t j = i; j-- > 0;)
                    if (all[j].rfind("style colour ", 0) == 0) return all[j].substr(13, all[j].find(' ', 13) - 13);
        return std::string("none");
    };
    EXPECT_EQ(colour_of(1), "5,0,0");
    EXPECT_EQ(colour_of(12), "115,0,0");
    EXPECT_EQ(colour_of(13), "5,0,0");
    EXPECT_EQ(colour_of(17), "45,0,0");

    gk::graphics_clear(0);
    // Counted after the clear, so only what the redraw adds can change it. The name "pie" is not
    // the "piechart" that the reader's files use, and it must draw nothing at all.
    const std::size_t before = gk::recording_size();
    s.generic.GenPlotType = "pie";
    Redraw_Generic_Plot(s);
    EXPECT_EQ(gk::recording_size(), before);
}

TEST_F(Generic_Plots, TitleScreenShowsCaptionModeAndVersion) {
    Draw_Generic_Empty(s);
    const auto texts = starting("text");
    // An exact count, so any further text on the title screen fails the test. The three are then
    // compared in drawing order.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "text (0.5,0.6) \"Quintaro-2006\"");
    EXPECT_EQ(texts[1], "text (0.5,0.5) \"Generic Graphics Mode\"");
    EXPECT_EQ(texts[2], "text (0.5,0.2) \"Version: 1.0.0  June 2013\"");
}


// The window's commands with the file side's scripted choosers, drawing into a bitmap.
class Generic_Window : public Generic_Plots {
protected:
    Scripted_Dialogs sd;
    std::filesystem::path dir;
    void SetUp() override {
        // The base set-up comes first because it initialises the layer that receives the
        // resources.
        Generic_Plots::SetUp();
        gk::install_resources(Quintaro_Resources());
        sd.Install(s);
        // The process number keeps test runs at the same time out of each other's folder. Removing
        // the folder first clears what an earlier process with the same number may have left.
        dir = std::filesystem::temp_directory_path() / ("quintaro_generic_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        // The dot in the folder name is there for the export test, which must not take it for the
        // start of an extension.
        std::filesystem::create_directories(dir / "a.b");
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        Generic_Plots::TearDown();
    }
    std::string write(const std::string& name, const std::string& text) {
        const auto p = (dir / name).string();
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before its path is used. An existing file is replaced, which the Reload steps
        // rely on.
        std::ofstream(p) << text;
        return p;
    }
};

TEST_F(Generic_Window, OpenReadsByExtensionAndExportWritesPostScriptInTheChosenFolder) {
    // The extension is in capitals while the chooser's filter names *.gdf, so this also checks
    // that case does not matter.
    const auto gdf = write("curve.GDF", "N_PLOTS 1\n{/ a\nN_POINTS 2\n1 2\n3 4\n/}\n");
    sd.files.push_back(gdf);
    EXPECT_EQ(Ihand_WinGeneric(s, gen_cmd::Open), 0) << (sd.errors().empty() ? "" : sd.errors()[0]);
    ASSERT_EQ(sd.file_requests.size(), 1u);
    EXPECT_EQ(sd.file_requests[0].filter, "Generic Data Files|*.gdf;*.seq|");
    EXPECT_EQ(sd.file_requests[0].title, "Generic Data Files");
    EXPECT_TRUE(has(starting("polyline"), "polyline 2: (1,2) (3,4)"));
    EXPECT_EQ(s.generic.GenFileName, gdf);

    // Both names must end as result.ps in a.b: the first gets the extension added, the second has
    // .eps replaced. The file is removed after each round so that the second cannot pass on the
    // first one's output.
    for (const std::string name : {"a.b/result", "a.b/result.eps"}) {
        sd.files.push_back((dir / name).string());
        EXPECT_EQ(Ihand_WinGeneric(s, gen_cmd::Export_Ps), 0);
        EXPECT_TRUE(std::filesystem::exists(dir / "a.b/result.ps")) << name;
        std::filesystem::remove(dir / "a.b/result.ps");
    }
    EXPECT_EQ(sd.file_requests.back().filter, "Graphic Plot File|*.ps; *.emf|");
    EXPECT_EQ(sd.file_requests.back().title, "Export Graphics Files");

    // The extension alone decides here: the file is refused with 1 and an error message.
    sd.files.push_back(write("notes.txt", "N_PLOTS 1\n"));
    EXPECT_EQ(Ihand_WinGeneric(s, gen_cmd::Open), 1);
    EXPECT_EQ(sd.errors().back(), "Incompatible format for Graphics representation!");
    // A failed reading leaves the name, so Reload retries the same file.
    write("curve.GDF", "N_PLOTS 1\n");
    // The header announces one curve but no block follows, so the reading fails and the graph is
    // left with no curves.
    sd.files.push_back(gdf);
    EXPECT_EQ(Ihand_WinGeneric(s, gen_cmd::Open), 1);
    EXPECT_EQ(s.generic.GenNPlots, 0);
    // No name is queued for the chooser this time, so Reload has to find the repaired file through
    // the name it kept.
    write("curve.GDF", "N_PLOTS 1\n{/ a\nN_POINTS 1\n5 6\n/}\n");
    EXPECT_EQ(Ihand_WinGeneric(s, gen_cmd::Reload), 0);
    EXPECT_EQ(s.generic.GenNPlots, 1);
    EXPECT_EQ(Ihand_WinGeneric(s, gen_cmd::Close), 0);
    EXPECT_TRUE(s.generic.GenFileName.empty());
    EXPECT_FALSE(starting("text (0.5,0.5) \"Generic Graphics Mode\"").empty());
    // An unknown number counts as handled and returns 0, while Exit returns -1, apart from the 1
    // of a failed command.
    EXPECT_EQ(Ihand_WinGeneric(s, 12345), 0);
    EXPECT_EQ(Ihand_WinGeneric(s, gen_cmd::Exit), -1);
}

TEST_F(Generic_Window, SequentialFileThroughDialog175) {
    std::string text;
    // Builds two refinement blocks whose values depend on b, so a mix-up shows: PARVAL is 100 and
    // 200, the cell volume 311 and 312, the scale 1.1 and 1.2.
    for (int b = 1; b <= 2; ++b)
        text += "NEW_REFINEMENT       run" + std::to_string(b) + "\nNUMPAR     1\nN_PATT     1\nNPHASE     1\nPARVAL     " +
                std::to_string(b) + "    " + std::to_string(100 * b) + ".0000     1\nGLOBAL_CHI_2       " + std::to_string(b) +
                ".5\n     1         R_Bragg(%):     4.0         0.5\n     1   Unit_Cell_Volume:     31" + std::to_string(b) +
                ".0        0.02\n     1    Weight_Fraction:     100.0         0.0\n     1      Scale_ph1_pat1     1." +
                std::to_string(b) + "        0.001\n";
    sd.files.push_back(write("run.seq", text));
    gk::hooks::enable(true);
    std::vector<std::string> names;
    // Registered before the Open command, which shows the dialog and waits for it. The button
    // press comes last, after the names are read and the boxes ticked.
    gk::hooks::on_show(175, [&] {
        gk::dialog_select(175);
        for (int i = 1; i <= gk::grid_row_count(1634); ++i) names.push_back(gk::grid_get_string(1634, 2, i));
        // Column and row follow the grid number. Row 4 is Unit_Cell_Volume, ticked in column 1 to
        // be plotted and in column 3 for its error bars; row 6 is Scale_ph1_pat1, plotted without
        // them.
        gk::grid_put_check(1634, 1, 4, 1);
        gk::grid_put_check(1634, 3, 4, 1);
        gk::grid_put_check(1634, 1, 6, 1);
        gk::hooks::press(175, 1);
    });
    EXPECT_EQ(Ihand_WinGeneric(s, gen_cmd::Open), 0) << (sd.errors().empty() ? "" : sd.errors()[0]);
    gk::hooks::enable(false);
    EXPECT_EQ(names, (std::vector<std::string>{"Temperature/File Order", "Global Chi**2", "R_Bragg(%)", "Unit_Cell_Volume",
                                               "Weight_Fraction", "Scale_ph1_pat1"}));
    // The two ticked rows become two curves. In x() and y() the point comes first and the curve
    // second, both from 1, so y(1, 2) is the first scale value, 1.1; GenErrBar counts curves from
    // 0.
    ASSERT_EQ(s.generic.GenNPlots, 2);
    EXPECT_EQ(s.generic.GenTitle, "run1");
    EXPECT_FLOAT_EQ(s.generic.x(2, 1), 200.0f);
    EXPECT_FLOAT_EQ(s.generic.y(2, 1), 312.0f);
    EXPECT_TRUE(s.generic.GenErrBar[0]);
    EXPECT_FLOAT_EQ(s.generic.y(1, 2), 1.1f);
    EXPECT_TRUE(has(starting("polyline"), "polyline 2: (100,311) (200,312)"));
}

TEST_F(Generic_Window, MainLoopOpensAtOnceAndEndsWithExit) {
    // Queued before the main loop starts, because the loop asks for a file at once.
    sd.files.push_back(write("c.gdf", "TITLE loop\nN_PLOTS 1\n{/ a\nN_POINTS 2\n1 2\n3 4\n/}\n"));
    gk::hooks::enable(true);
    std::string title;
    // This step has to be set up beforehand, since Generic_Graphics_Main returns only after Exit.
    // The title is read inside it because the window no longer exists afterwards.
    gk::hooks::then([&] {
        title = gk::window_title_of(s.generic.GenWindow);
        gk::hooks::command(s.generic.GenWindow, gen_cmd::Exit);
    });
    Generic_Graphics_Main(s, true);
    gk::hooks::enable(false);
    EXPECT_EQ(title, "Generic Graphics on Quintaro");
    EXPECT_EQ(s.generic.GenWindow, -1);
    EXPECT_EQ(s.generic.GenNPlots, 0); // Exit frees the graph
    EXPECT_EQ(sd.file_requests.size(), 1u);
}

// Preferences: the main preferences dialog; what it applies shows in the graph drawn again, on a white
// background, in this window.
TEST_F(Generic_Window, PreferencesApplyToTheGraphOfThisWindow) {
    gk::Window_Options main_window;
    main_window.menu = 30001;
    gk::window_open(main_window);
    gk::Window_Options o;
    o.menu = 30004;
    s.generic.GenWindow = gk::window_open_child(o);
    ASSERT_GE(s.generic.GenWindow, 0);
    read("TITLE Cell volume\nN_PLOTS 1\n{/ a\nN_POINTS 2\n1 2\n3 4\n/}\n");
    // Black to begin with, so that white at the end can only come from the preferences command.
    gk::palette_define(0, gk::rgb(0, 0, 0));
    gk::hooks::enable(true);
    // Two steps are queued when the dialog appears. The first puts 17 into field 1088 of dialog
    // 111 and presses button 1 of dialog 115; the second presses button 2. The 17 checked below
    // shows that the later button does not undo what was applied.
    gk::hooks::on_show(115, [] {
        gk::hooks::then([] {
            gk::hooks::set_value(111, 1088, 17);
            gk::hooks::press(115, 1);
        });
        gk::hooks::then([] { gk::hooks::press(115, 2); });
    });
    EXPECT_EQ(Ihand_WinGeneric(s, gen_cmd::Preferences), 0);
    gk::hooks::enable(false);
    EXPECT_EQ(s.prefs.g2d_title_text.size, 17);
    EXPECT_EQ(gk::palette_colour(0), gk::rgb(255, 255, 255));
    EXPECT_FALSE(gk::dialog_loaded(115));
    // the window is the drawing target again and holds the graph
    const auto texts = starting("text");
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& l) { return l.find("Cell volume") != std::string::npos; }));
}

} // namespace
} // namespace quintaro::window
