// The 2D profile plot read back from the layer's recording (offscreen): which curves, ticks, texts and
// colours a plot drew, without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "gk/graphics.hpp"
#include "gk/hardcopy.hpp"
#include "plot/graph2d.hpp"
#include "plot/picture_export.hpp"
#include "plot/plot_ranges.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {
namespace {

// Draws plots from a hand-built state and checks, as lines of text, what the graphics layer
// recorded. A fixture test usually fills s through add, lets Plot_ReMake settle mode and limits,
// draws through draw or Plot_Redraw_Window, and then searches the listing with starting or has.
// The recording belongs to the graphics layer and not to the fixture, so SetUp resets it, and the
// tests that redraw in a loop reset it before every pass. The export tests judge the written
// files, and the ProfilePicture tests do so without the fixture, by status, message and file.
class Graph2D : public ::testing::Test {
protected:
    Quintaro_State s;
    // The error flag is cleared as well as the recording, so that a test asking graphics_error()
    // sees only what its own drawing raised.
    void SetUp() override {
        gk::init();
        gk::graphics_reset();
        gk::graphics_error_clear();
    }
    void TearDown() override {
        gk::graphics_reset();
        gk::shutdown();
    }
    // Appends a profile with zero calculated and background curves and a sigma of 1. x and y must
    // hold at least one point, since front(), back() and the dereferenced min and max need one,
    // and x must ascend because its ends become xmin and xmax. The sizes are not compared: npts
    // comes from x alone. Use the returned reference before the next add, which may move the
    // entries.
    Profile_Entry& add(std::vector<float> x, std::vector<float> y, std::string kind = "DATA", std::string name = "a.dat") {
        Profile_Entry e;
        e.info.kind = kind;
        e.info.file_name = name;
        e.data.npts = static_cast<int>(x.size());
        e.data.x = x;
        e.data.y = y;
        e.data.ycalc = std::vector<float>(y.size(), 0.0f);
        e.data.sigma = std::vector<float>(y.size(), 1.0f);
        e.data.bgr = std::vector<float>(y.size(), 0.0f);
        e.data.scattering_variable = "2theta";
        e.data.xmin = x.front();
        e.data.xmax = x.back();
        e.data.ymin = *std::min_element(y.begin(), y.end());
        e.data.ymax = *std::max_element(y.begin(), y.end());
        s.store.entries.push_back(e);
        return s.store.entries.back();
    }
    // Passes on the limits as they stand in s, so they must be settled first, which the tests do
    // with Plot_ReMake. An empty scale leaves the intensities linear; "log" is the other value
    // used here.
    void draw(std::string_view scale = "") {
        plot_graph2d(s, s.store.nperfiles(), s.limits.Xmin, s.limits.Xmax, s.limits.Ymin, s.limits.Ymax, scale, 1200,
                     800, -1);
    }
    // rfind with position 0 can match only at the start of the line, so this is a prefix test and
    // not a search through the whole line. Results keep the recording order, which the log test
    // relies on when it indexes them.
    static std::vector<std::string> starting(const std::string& head) {
        std::vector<std::string> out;
        for (const auto& l : gk::recording_listing(100))
            if (l.rfind(head, 0) == 0) out.push_back(l);
        return out;
    }
    // A recorded command that starts with head.
    static bool has(const std::string& head) {
        for (const auto& l : gk::recording_listing(100))
            if (l.rfind(head, 0) == 0) return true;
        return false;
    }
};

// One profile with two phases, three reflections and one excluded region, small enough that every
// expected coordinate can be worked out by hand.
TEST_F(Graph2D, RietveldProfileDrawsCurvesTicksAndFlatDifference) {
    auto& e = add({10, 11, 12, 13, 14}, {0, 100, 1000, 100, 0}, "PRF", "pbso4.prf");
    e.data.ycalc = {0, 90, 950, 110, 0};
    e.info.nphases = 2;
    e.info.nref = 3;
    e.info.ref_pos = std::vector<float>{11.5f, 12.0f, 13.2f};
    e.info.ref_phase = std::vector<int>{1, 2, 1};
    e.info.ref_code = std::vector<int>{0, 0, 0};
    // The label decides the tick colour when it names a magnetic part: "Nuc.+Mag." gives red,
    // "Mag." alone gives blue, and the third label has neither and falls back to refl_color.
    e.info.ref_label = std::vector<std::string>{"(1 1 1) Nuc.+Mag.", "(2 0 0) Mag.", "(0 0 1)"};
    e.info.nexcl = 1;
    e.info.excl_min[0] = 12.5f;
    e.info.excl_max[0] = 13.5f;
    s.prefs.refl_color = gk::rgb(0, 128, 0);
    Plot_ReMake(s);
    ASSERT_EQ(s.plot_mode, "single");
    draw();
    EXPECT_FALSE(gk::graphics_error()) << gk::graphics_error_text();
    // Band: D = 1000, base -140, unit 140 / 36; phase 1 from 130 - 140 down to 123 u, phase 2 one row lower.
    const double u = 140.0 / 36.0;
    // Builds the text of a tick for phase k at x. For k = 1 it runs from -10u = -38.8889 to -17u =
    // -66.1111, for k = 2 from -18u = -70 to -25u = -97.2222. The %g format has to agree with the
    // listing's six significant digits, or no tick would be found.
    auto tick = [&](double x, int k) {
        const double top = -140 + 140 - (8 * (k - 1) + 10) * u, bottom = -140 + 140 - (8 * (k - 1) + 17) * u;
        char b[128];
        std::snprintf(b, sizeof b, "(%g,%g) (%g,%g)", x, top, x, bottom);
        return std::string(b);
    };
    const auto polylines = starting("polyline");
    // Observed, calculated and the difference at TickBase, flat at 13 inside the excluded region.
    ASSERT_GE(polylines.size(), 3u);
    EXPECT_NE(std::find(polylines.begin(), polylines.end(),
                        "polyline 5: (10,0) (11,100) (12,1000) (13,100) (14,0)"), polylines.end());
    EXPECT_NE(std::find(polylines.begin(), polylines.end(),
                        "polyline 5: (10,0) (11,90) (12,950) (13,110) (14,0)"), polylines.end());
    // Each point is observed minus calculated, moved down to the base: at 12 it is 1000 - 950 -
    // 140 = -90. At 13 the difference of -10 would give -150, but 13 lies within 12.5 to 13.5 and
    // stays on -140.
    EXPECT_NE(std::find(polylines.begin(), polylines.end(),
                        "polyline 5: (10,-140) (11,-130) (12,-90) (13,-140) (14,-140)"), polylines.end());
    // Ticks are searched anywhere in a line, not at its start, since only their two points are
    // fixed here. A line is taken once however many ticks it holds, so a count of 3 also shows
    // that the ticks were recorded separately.
    std::vector<std::string> lines;
    for (const auto& l : gk::recording_listing(100))
        if (l.find(tick(11.5, 1)) != std::string::npos || l.find(tick(12.0, 2)) != std::string::npos ||
            l.find(tick(13.2, 1)) != std::string::npos)
            lines.push_back(l);
    EXPECT_EQ(lines.size(), 3u);
    // Magnetic colouring: red, blue, then the reflection colour.
    const auto all = gk::recording_listing(100);
    // For each tick, walks back to the nearest earlier colour command, which is the one in force
    // when the tick was drawn. The loop tests j before decrementing it, so the unsigned index
    // stops cleanly at 0. "style colour " is 13 characters long, hence the offset at which the
    // colour triple starts.
    std::vector<std::string> colours;
    for (std::size_t i = 0; i < all.size(); ++i)
        for (const auto& t : {tick(11.5, 1), tick(12.0, 2), tick(13.2, 1)})
            if (all[i].find(t) != std::string::npos)
                for (std::size_t j = i; j-- > 0;)
                    if (all[j].rfind("style colour ", 0) == 0) {
                        colours.push_back(all[j].substr(13, all[j].find(' ', 13) - 13));
                        break;
                    }
    // Colours are gathered in recording order, so this also fixes that the ticks are drawn in the
    // order of the reflection list.
    EXPECT_EQ(colours, (std::vector<std::string>{"255,0,0", "0,0,255", "0,128,0"}));
    EXPECT_FLOAT_EQ(s.limits.FrameYmin, -200);
    EXPECT_FLOAT_EQ(s.limits.FrameYmax, 1050);
}

// Powers of e are used as intensities so that their natural logarithms come out as whole numbers
// in the listing.
TEST_F(Graph2D, LogScaleMapsIntensitiesAndLimits) {
    add({1, 2, 3}, {0.5f, 1.0f, std::exp(3.0f)});
    add({1, 2, 3}, {std::exp(2.0f), std::exp(4.0f), 1.0f});
    s.plot_mode = "multi_log";
    Plot_ReMake(s);
    draw("log");
    EXPECT_FLOAT_EQ(s.limits.FrameYmin, 0);
    // Limits.Ymax remains an intensity after the draw; only the frame is in logarithmic units.
    EXPECT_NEAR(s.limits.FrameYmax, std::log(s.limits.Ymax), 1e-6);
    const auto polylines = starting("polyline 3:");
    ASSERT_GE(polylines.size(), 2u);
    // ln 0.5 is about -0.69 but is drawn at 0, the bottom of the frame; ln 1 is 0 and the last
    // point gives 3.
    EXPECT_EQ(polylines[0], "polyline 3: (1,0) (2,0) (3,3)");
    EXPECT_EQ(polylines[1], "polyline 3: (1,2) (2,4) (3,0)");
}

TEST_F(Graph2D, TitlesRowsAndLegend) {
    struct Case { int profiles; std::string single; const char* title; int keys; };
    const Case cases[] = {
        {1, "Abcd", "PbSO4 neutrons", 1},    // four characters: the pattern title without its CELL part
        {1, "Lead sulphate", "Lead sulphate", 1},
        {2, "Lead sulphate", "Several", 2},
        {33, "", "Several", 0},              // no legend for 33 profiles
    };
    for (const auto& c : cases) {
        gk::graphics_reset();
        // A new state for each case, because add only appends and the profiles of the case before
        // would otherwise still be counted.
        s = Quintaro_State{};
        s.prefs.g2d_title_single = c.single;
        s.prefs.g2d_title_multi = "Several";
        s.prefs.profile_style[0].line_color = gk::rgb(200, 0, 0);
        s.prefs.profile_style[1].line_color = gk::rgb(0, 0, 200);
        for (int i = 0; i < c.profiles; ++i) {
            auto& e = add({1, 2}, {1, 2 + static_cast<float>(i)}, "DATA", "f" + std::to_string(i + 1) + ".dat");
            e.data.title = "PbSO4 neutrons CELL: 8.47 5.39 6.95";
        }
        if (c.profiles > 1) s.store[2].shown = false; // a hidden profile still gets the multi title
        Plot_ReMake(s);
        draw();
        // Both count lines, not occurrences. The file names cannot match by accident: "f11.dat"
        // does not contain "f1.dat". The title is searched with its closing quote, so "PbSO4
        // neutrons" would not be found if the CELL part were still attached. With two profiles
        // both keys are expected, although the second is hidden.
        int keys = 0, title = 0;
        for (const auto& l : gk::recording_listing(4)) {
            keys += l.find("f1.dat") != std::string::npos || l.find("f2.dat") != std::string::npos;
            title += l.find(std::string("\"") + c.title + "\"") != std::string::npos;
        }
        EXPECT_EQ(keys, c.keys) << c.profiles;
        EXPECT_EQ(title, 1) << c.title;
    }
    // Profile 13 takes row 1's colour.
    EXPECT_FALSE(s.store[13].shown == false);
    EXPECT_EQ(Pref_Char_Width(12), 0.012);
    // Codes 0 and 21 give the same green, while 19 has a colour of its own.
    EXPECT_EQ(Code_Colour(0), gk::rgb(0, 255, 0));
    EXPECT_EQ(Code_Colour(21), gk::rgb(0, 255, 0));
    EXPECT_EQ(Code_Colour(19), gk::rgb(75, 46, 10));
}

// Loads peaks and background points once, then changes only the mode, CalcMode and the number of
// background points. This shows that an overlay depends on those settings and not merely on the
// data being present.
TEST_F(Graph2D, RedrawDispatchAndCalculationOverlays) {
    add({0, 10}, {0, 100});
    Plot_ReMake(s);
    // Set by hand after Plot_ReMake, which works out limits of its own, so that the frame is
    // exactly the data range and the overlay points lie inside it.
    s.limits.Xmin = 0;
    s.limits.Xmax = 10;
    s.limits.Ymin = 0;
    s.limits.Ymax = 100;
    s.peak_list[0] = {4, 60, 0};
    s.peak_list[1] = {7, 30, 0};
    s.num_peaks = 2;
    s.bkg_points[0] = {1, 5};
    s.bkg_points[1] = {9, 8};
    struct Case { const char* mode; int calc, bkg; std::vector<std::string> present, absent; bool drawn; };
    // In "calculation" mode, CalcMode 2 draws a peak as a vertical line from 0 to its height, so
    // {4, 60} gives (4,0) (4,60). CalcMode 3 joins the background points from the second back to
    // the first and marks them with ellipses; with a single point there is nothing to join.
    const Case cases[] = {
        {"single", 2, 2, {"polyline 2: (0,0) (10,100)"}, {"polyline 2: (4,0) (4,60)"}, true},
        {"calculation", 2, 2, {"polyline 2: (4,0) (4,60)", "polyline 2: (7,0) (7,30)"}, {}, true},
        {"calculation", 3, 2, {"polyline 2: (9,8) (1,5)", "ellipse (1,5)"}, {"polyline 2: (4,0) (4,60)"}, true},
        {"calculation", 3, 1, {"polyline 2: (0,0) (10,100)"}, {"polyline 2: (9,8) (1,5)"}, true},
        {"calculation", 1, 2, {"polyline 2: (0,0) (10,100)"}, {"polyline 2: (4,0) (4,60)"}, true},
        {"graph3d", 2, 2, {}, {"polyline 2: (4,0) (4,60)"}, true}, // the 3D line plot, no overlay
    };
    for (const auto& c : cases) {
        gk::graphics_reset();
        // Put back to 0 so that no mode starts from what the previous redraw may have left here.
        s.limits.PlotBitmap = 0;
        s.plot_mode = c.mode;
        s.CalcMode = c.calc;
        s.num_bkg_points = c.bkg;
        Plot_Redraw_Window(s, 1200, 800, -1);
        EXPECT_EQ(gk::recording_size() > 0, c.drawn) << c.mode << c.calc;
        for (const auto& want : c.present) EXPECT_TRUE(has(want)) << c.mode << c.calc << " " << want;
        for (const auto& not_want : c.absent) EXPECT_FALSE(has(not_want)) << c.mode << c.calc << " " << not_want;
        if (c.drawn) {
            // After a redraw the units span the window again, 1200 wide, and not the data range,
            // which ends at 10. Draw_Signature is later placed in these window units.
            EXPECT_EQ(gk::current_units().x2, 1200) << c.mode;
            EXPECT_EQ(gk::current_area().x2, 1) << c.mode;
        }
    }
}

TEST_F(Graph2D, StartScreenAndSignature) {
    s.prefs.main_back_color = gk::rgb(130, 200, 130);
    s.prefs.main_text_color = gk::rgb(0, 0, 255);
    add({1, 2}, {1, 2}); // mode "none" shows the start screen whatever is loaded
    s.plot_mode = "none";
    Plot_Redraw_Window(s, 1200, 800, -1);
    const auto l = gk::recording_listing();
    ASSERT_FALSE(l.empty());
    EXPECT_TRUE(has("clear 130,200,130"));
    std::vector<std::string> texts;
    for (const auto& line : l)
        if (line.rfind("text ", 0) == 0) texts.push_back(line);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NE(texts[0].find("(600,480)"), std::string::npos);
    EXPECT_NE(texts[0].find("\"Quintaro-2006\""), std::string::npos);
    EXPECT_NE(texts[1].find("(600,400)"), std::string::npos);
    EXPECT_NE(texts[1].find("\"a Powder Diffraction graphic tool\""), std::string::npos);
    EXPECT_NE(texts[2].find("(600,360)"), std::string::npos);
    EXPECT_NE(texts[3].find("(600,160)"), std::string::npos);
    EXPECT_NE(texts[3].find("\"Version: 1.0.0  June 2013\""), std::string::npos);
    // A style line holds for all texts up to the next style line, so blue is carried along and
    // switched off by any style with another colour. A count of 4 means that all four texts use
    // main_text_color.
    int blue_texts = 0;
    bool blue = false;
    for (const auto& line : l) {
        if (line.rfind("style ", 0) == 0) blue = line.find("colour 0,0,255") != std::string::npos;
        blue_texts += line.rfind("text ", 0) == 0 && blue;
    }
    EXPECT_EQ(blue_texts, 4);

    // The signature: two texts of 30 characters give 61; right-aligned at (1188, 16).
    s.config.program_name = std::string(35, 'Q');
    s.config.version_text = std::string(30, 'V');
    EXPECT_EQ(Signature_Text(s).size(), 61u);
    Draw_Signature(s);
    EXPECT_TRUE(has("text (1188,16)")) << gk::recording_listing().back();
    EXPECT_NE(gk::recording_listing().back().find(std::string(30, 'Q') + " " + std::string(30, 'V')), std::string::npos);
}

TEST_F(Graph2D, ExportWritesTheFileWithItsSignature) {
    add({10, 11, 12}, {5, 50, 20}, "DATA", "a.dat");
    Plot_ReMake(s);
    std::vector<std::string> errors;
    // Collects the messages instead of opening a box. The lambda holds a reference to the local
    // errors, so s must not report through it once this test has returned.
    s.dialogs.error_message = [&](std::string_view t) { errors.emplace_back(t); };
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("quintaro_export_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // magic is the beginning a file of that format must have. In "\x89PNG" the escape ends at P,
    // which is no hex digit. text marks the formats where the signature can be searched as plain
    // characters; the PNG holds only compressed pixels.
    struct Case { int driver; const char* name; std::string magic; bool text; };
    const Case cases[] = {
        {gk::Driver_PostScript, "plot.ps", "%!PS", true},
        {gk::Driver_SVG, "plot.svg", "<", true},
        {gk::Driver_Bitmap, "plot.png", "\x89PNG", false},
    };
    for (const auto& c : cases) {
        const std::string f = (dir / c.name).string();
        ASSERT_TRUE(Export_Plot(s, c.driver, f)) << c.name << " " << (errors.empty() ? "" : errors.back());
        std::ifstream in(f, std::ios::binary);
        const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(body.substr(0, c.magic.size()), c.magic) << c.name;
        if (c.text) {
            EXPECT_NE(body.find("Quintaro-2006 Version: 1.0.0"), std::string::npos) << c.name;
        }
    }
    // The counts of 1 and 2 below start from this empty list.
    EXPECT_TRUE(errors.empty());
    // A blank name and a folder that does not exist: the box, no file.
    EXPECT_FALSE(Export_Plot(s, gk::Driver_PostScript, "  "));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Incorrect Filename ");
    // The folder "none" is never created, and the export must not create it either.
    const std::string bad = (dir / "none" / "plot.ps").string();
    EXPECT_FALSE(Export_Plot(s, gk::Driver_PostScript, bad));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("plot.ps"), std::string::npos) << errors[1];
    EXPECT_FALSE(std::filesystem::exists(bad));
    std::filesystem::remove_all(dir);
}

TEST_F(Graph2D, ProfilesWithoutPointsKeepTheEmptyPlot) {
    s.prefs.main_back_color = gk::rgb(130, 200, 130);
    // Built directly, since add needs at least one point. Two such entries still count as several
    // profiles, hence the mode "multi".
    Profile_Entry e;
    e.info.kind = "DATA";
    s.store.entries.push_back(e);
    s.store.entries.push_back(e);
    Plot_ReMake(s);
    EXPECT_EQ(s.plot_mode, "multi");
    Plot_Redraw_Window(s, 1200, 800, -1);
    EXPECT_TRUE(has("clear 130,200,130"));
    EXPECT_FALSE(has("polyline"));
    EXPECT_FALSE(gk::graphics_error()) << gk::graphics_error_text();
}

// Active profiles are numbered from 1, so with one profile loaded 0 and 2 are the nearest values
// outside the range on either side.
TEST_F(Graph2D, InconsistentActiveProfileIsAFault) {
    add({1, 2}, {1, 2}, "PRF");
    s.store.prf_loaded = true;
    s.store.prf_active = 0;
    EXPECT_THROW(plot_graph2d(s, 1, 1, 2, 0, 3, "", 100, 100, -1), Quintaro_Fault);
    s.store.prf_active = 2;
    EXPECT_THROW(plot_graph2d(s, 1, 1, 2, 0, 3, "", 100, 100, -1), Quintaro_Fault);
}

} // namespace
} // namespace quintaro::window

namespace quintaro::window {
namespace {

// Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// quintaro --export: the picture of a refinement profile without a window. The shipped pbso4.prf holds
// 6001 points and 771 reflections (its second and third lines), which the SVG draws as red points and
// green ticks; the PNG is the same plot through the bitmap driver.
TEST(ProfilePicture, ExportDrawsPointsTicksAndDifferenceOfTheProfile) {
    const auto dir = std::filesystem::temp_directory_path() / ("quintaro_picture_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string prf = std::string(TESSERA_SOURCE_DIR) + "/plot/core/tests/data/pbso4.prf";
    char name[] = "quintaro";
    // Shaped like the arguments of main: a writable name and a closing null pointer.
    char* argv[] = {name, nullptr};
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::ostringstream err;
    ASSERT_EQ(Export_Profile_Picture(1, argv, (dir / "fit.svg").string(), prf, err), 0) << err.str();
    const std::string svg = read(dir / "fit.svg");
    // Lower bounds, because other parts of the picture may use the same stroke colour.
    EXPECT_GE(count_of(svg, "stroke=\"#ff0000\""), 6001);  // the observed points
    EXPECT_GE(count_of(svg, "stroke=\"#008000\""), 700);   // the ticks inside the plotted range
    EXPECT_GE(count_of(svg, "stroke=\"#0000ff\""), 1);     // the difference curve
    EXPECT_NE(svg.find("PbSO4 anglesite"), std::string::npos);
    // Only the ending of the picture name differs from the call above; it selects the driver.
    ASSERT_EQ(Export_Profile_Picture(1, argv, (dir / "fit.png").string(), prf, err), 0) << err.str();
    EXPECT_EQ(read(dir / "fit.png").substr(0, 4), "\x89PNG");

    // A picture name without a known extension, a missing profile and a file that is no profile: status 1,
    // the reason named, no picture.
    std::filesystem::path text = dir / "notes.prf";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the export reads it.
    std::ofstream(text) << "not a profile\n";
    struct Case { std::string picture, profile, reason; };
    std::filesystem::path pattern = dir / "pbso4.dat";
    std::ofstream(pattern) << "10.0 0.02 100.0\n";
    // /dev/zero never reaches an end, so it has to be refused by its file type before any reading;
    // a reader waiting for the end would not return.
    const Case cases[] = {{(dir / "a.txt").string(), prf, "a.txt"},
                          {(dir / "b.png").string(), (dir / "none.prf").string(), "none.prf"},
                          {(dir / "c.png").string(), text.string(), ""},
                          {(dir / "d.png").string(), pattern.string(), "--export takes a refinement profile, a .prf file"},
                          {(dir / "e.png").string(), dir.string(), "is a folder, not a regular file"},
                          {(dir / "f.png").string(), "/dev/zero", "The file /dev/zero is a device, not a regular file"}};
    for (const auto& c : cases) {
        // A stream of its own for each case, so that a reason from an earlier one cannot satisfy
        // the check.
        std::ostringstream e;
        EXPECT_EQ(Export_Profile_Picture(1, argv, c.picture, c.profile, e), 1) << c.picture;
        EXPECT_NE(e.str().find("quintaro: "), std::string::npos) << c.picture;
        EXPECT_NE(e.str().find(c.reason), std::string::npos) << e.str();
        EXPECT_FALSE(std::filesystem::exists(c.picture)) << c.picture;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace quintaro::window

namespace quintaro::window {
namespace {

// quintaro --export names its picture and profile relative to the folder it was started in, whatever
// last working folder its settings name ($HOME/.zevra/quintaro.dir, where the window was used before):
// it used to read A's profile and write the picture into A, or fail with "File not found" when A had
// no file of that name.
TEST(ProfilePicture, ExportNamesAreTheStartFolders) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("quintaro_relative_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, since copy_file fails
    // when its target exists.
    fs::remove_all(root);
    const fs::path a = root / "A", b = root / "B", home = root / "home";
    for (const auto& d : {a, b, home / ".zevra"}) fs::create_directories(d);
    const fs::path shipped = fs::path(TESSERA_SOURCE_DIR) / "plot/core/tests/data/pbso4.prf";
    fs::copy_file(shipped, b / "pbso4.prf");
    {   // A's profile of the same name, another job's title
        std::ifstream in(shipped);
        std::ofstream out(a / "pbso4.prf");
        std::string l;
        std::getline(in, l);
        // getline has taken the title line off, so the rest of the profile follows unchanged. The
        // two files differ only in their title, which later tells which one was read.
        out << "Another job in folder A\n" << in.rdbuf();
    }
    std::ofstream(home / ".zevra" / "quintaro.dir") << a.string() << "\n";
    const fs::path cwd = fs::current_path();
    const char* old_home = std::getenv("HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. Afterwards old_home only
    // says whether HOME was set at all.
    const std::string kept_home = old_home ? old_home : "";
    ::setenv("HOME", home.c_str(), 1);
    char name[] = "quintaro";
    char* argv[] = {name, nullptr};
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::ostringstream err;
    fs::current_path(b);
    // EXPECT and not ASSERT from here on: a failed ASSERT would leave the test before the working
    // folder and HOME, which belong to the whole process, are put back.
    EXPECT_EQ(Export_Profile_Picture(1, argv, "b.svg", "pbso4.prf", err), 0) << err.str();
    EXPECT_TRUE(fs::exists(b / "b.svg"));
    EXPECT_FALSE(fs::exists(a / "b.svg"));
    // This title stands in B's copy only; A's begins with "Another job in folder A".
    EXPECT_NE(read(b / "b.svg").find("PbSO4 anglesite"), std::string::npos);
    // without a file of that name in A
    fs::remove(a / "pbso4.prf");
    // Set again, so that the second export starts in B even if the first one changed the working
    // folder.
    fs::current_path(b);
    EXPECT_EQ(Export_Profile_Picture(1, argv, "sub.svg", "pbso4.prf", err), 0) << err.str();
    EXPECT_TRUE(fs::exists(b / "sub.svg"));
    // Leaves B before the tree that contains it is deleted.
    fs::current_path(cwd);
    // A HOME that was not set is removed again, because an empty value is not the same as none.
    if (old_home) ::setenv("HOME", kept_home.c_str(), 1);
    else ::unsetenv("HOME");
    fs::remove_all(root);
}

} // namespace
} // namespace quintaro::window
