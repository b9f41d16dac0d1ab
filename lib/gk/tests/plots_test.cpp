// Presentation graphics on the recording: the commands of each kind for a small data set, flat data,
// contours (a ramp split at its level, missing values, a single row, constant values), gridding, and
// the demo's chart page drawn without an error.
#include "gk_fixture.hpp"

#include "gk/graphics.hpp"
#include "gk/hardcopy.hpp"
#include "gk/plots.hpp"
#include "plot_core.hpp"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

using namespace gk_test;

class Plots : public Layer {
protected:
    void SetUp() override {
        Layer::SetUp();
        gk::graphics_reset();
        bitmap_ = gk::bitmap_create(1200, 800);
        gk::graphics_select_bitmap(bitmap_);
        gk::graphics_area(0, 0, 1, 1);
        gk::graphics_units(0, 0, 1200, 800);
        gk::plot_new(gk::Plot_Kind::Line, 2);
        gk::plot_area(0.25, 0.25, 0.75, 0.75);
        gk::plot_units(0, 0, 10, 100);
    }
    void TearDown() override {
        gk::graphics_reset();
        Layer::TearDown();
    }
    // The listing without its area and style lines, from command k on.
    static std::vector<std::string> commands(std::size_t from = 0) {
        std::vector<std::string> out;
        const auto l = gk::recording_listing();
        for (const auto& s : l)
            if (s.rfind("area ", 0) != 0 && s.rfind("style ", 0) != 0) out.push_back(s);
        return std::vector<std::string>(out.begin() + static_cast<long>(std::min(from, out.size())), out.end());
    }
    static QImage image_of(int bitmap) {
        const std::string f = scratch("plots_probe.png");
        EXPECT_TRUE(gk::bitmap_save(bitmap, f));
        return QImage(QString::fromStdString(f));
    }
    // Three rows over x 0..10 and y 0..100 whose height is x.
    static gk::Grid ramp_grid() {
        gk::Grid g{11, 3, 0, 10, 0, 100, {}};
        for (int iy = 0; iy < 3; ++iy)
            for (int ix = 0; ix < 11; ++ix) g.z.push_back(ix);
        return g;
    }
    int bitmap_ = 0;
};

TEST_F(Plots, EachKindRecordsItsCommandsForASmallSet) {
    // Checked by hand: the data in plot units over the area 0.25-0.75; caps 0.25 % of the x span.
    const double x[3] = {1, 2, 3}, y[3] = {10, 40, 20}, s[3] = {2, 4, 1};
    gk::plot_style(1, {0, 221, gk::rgb(255, 0, 0), gk::rgb(0, 0, 255), 2});
    gk::plot_line(x, y, 1);
    gk::plot_scatter(x, y, 1);
    gk::plot_error_bars(x, y, s, 1);
    const std::vector<std::string> want = {
        "polyline 3: (1,10) (2,40) (3,20)",
        "marker 4 (1,10)",
        "marker 4 (2,40)",
        "marker 4 (3,20)",
        "polyline 6: (0.975,8) (1.025,8) (1,8) (1,12) (0.975,12) (1.025,12)",
        "polyline 6: (1.975,36) (2.025,36) (2,36) (2,44) (1.975,44) (2.025,44)",
        "polyline 6: (2.975,19) (3.025,19) (3,19) (3,21) (2.975,21) (3.025,21)",
    };
    EXPECT_EQ(commands(), want);
    // Line and markers in their own colours, the line in its width; the plain pen comes back.
    const auto l = gk::recording_listing();
    EXPECT_EQ(l[0], "area 0.25 0.25 0.75 0.75 units 0 0 10 100");
    EXPECT_EQ(l[1].substr(0, 45), "style colour 255,0,0 fill 0 type 0 width 2 xo");
    EXPECT_EQ(l[3].substr(0, 45), "style colour 0,0,255 fill 0 type 0 width 1 xo");
    EXPECT_EQ(gk::current_area().x2, 1);
    EXPECT_EQ(gk::current_units().x2, 1200);
    EXPECT_EQ(gk::current_colour(), 0);
    EXPECT_FALSE(gk::graphics_error());
}

TEST_F(Plots, HistogramAndPieShareTheSetsColours) {
    const double x[2] = {2, 5}, y[2] = {30, 60};
    gk::plot_style(1, {0, 0, gk::rgb(0, 128, 0), 0, 1});
    gk::plot_histogram(x, y, 1);
    // Bars 0.8 of the spacing (3) over two sets: width 1.2, from 0.4 of the spacing left of the centre.
    const std::vector<std::string> want = {"rectangle (0.8,0) (2,30)", "rectangle (0.8,0) (2,30)",
                                           "rectangle (3.8,0) (5,60)", "rectangle (3.8,0) (5,60)"};
    EXPECT_EQ(commands(), want);
    const double v[2] = {1, 3};
    gk::plot_pie(v);
    const auto c = commands(4);
    ASSERT_EQ(c.size(), 4u); // slice, outline, slice, outline
    EXPECT_EQ(c[0].rfind("polygon ", 0), 0u);
    EXPECT_EQ(c[2].rfind("polygon ", 0), 0u);
    EXPECT_FALSE(gk::graphics_error());
}

TEST_F(Plots, FlatDataKeepASpanAndAxesShow) {
    gk::plot_units(3, 5, 3, 5);
    const gk::Box u = gk::plot_current_units();
    EXPECT_LT(u.x1, 3);
    EXPECT_GT(u.x2, 3);
    EXPECT_LT(u.y1, 5);
    EXPECT_GT(u.y2, 5);
    gk::plot_x_axis("TN");
    gk::plot_y_axis("TN");
    int texts = 0;
    for (const auto& s : commands()) texts += s.rfind("text ", 0) == 0;
    EXPECT_GE(texts, 4);
    const gk::Ticks t = gk::nice_ticks(5, 5);
    EXPECT_GT(t.count, 1);
    struct Case {
        double lo, hi;
        double first, step;
        int count;
    };
    for (const Case& c : {Case{0, 10, 0, 2, 6}, Case{-3.3, 7.1, -2, 2, 5}, Case{20, 45, 20, 5, 6}, Case{0.001, 0.0042, 0.001, 0.0005, 7}}) {
        const gk::Ticks k = gk::nice_ticks(c.lo, c.hi, 6);
        EXPECT_NEAR(k.first, c.first, 1e-12) << c.lo << " " << c.hi;
        EXPECT_NEAR(k.step, c.step, 1e-12) << c.lo << " " << c.hi;
        EXPECT_EQ(k.count, c.count) << c.lo << " " << c.hi;
    }
    EXPECT_FALSE(gk::graphics_error());
}

// The x axis's numbers never run into each other: wide numbers (a TOF axis 3000..19500 on a narrow
// pane, where eight ticks gave "100001200014000") take fewer ticks; narrow ones keep theirs.
TEST_F(Plots, XAxisNumbersKeepApart) {
    struct Case {
        int width;
        double x1, x2;
        int at_least; // numbers shown
    };
    for (const Case& c : {Case{320, 3000, 19500, 2}, Case{600, 3000, 19500, 4}, Case{1200, 0, 10, 6}}) {
        const int b = gk::bitmap_create(c.width, 240);
        gk::graphics_select_bitmap(b);
        gk::graphics_area(0, 0, 1, 1);
        gk::graphics_units(0, 0, 1, 1);
        gk::plot_new(gk::Plot_Kind::Line, 1);
        gk::plot_area(0.15, 0.15, 0.85, 0.85);
        gk::plot_units(c.x1, 0, c.x2, 1);
        gk::text_font(101, 0, 0.006, 0.044);
        gk::plot_x_axis("TN");
        std::vector<std::pair<double, std::string>> numbers;
        for (const auto& l : gk::recording_listing()) {
            if (l.rfind("text (", 0) != 0) continue;
            double x = 0, y = 0;
            ASSERT_EQ(std::sscanf(l.c_str(), "text (%lf,%lf)", &x, &y), 2) << l;
            const std::size_t q = l.find('"');
            numbers.emplace_back(x, l.substr(q + 1, l.size() - q - 2));
        }
        EXPECT_GE(int(numbers.size()), c.at_least) << c.width;
        for (std::size_t k = 1; k < numbers.size(); ++k) {
            const double gap = (numbers[k].first - numbers[k - 1].first) / (c.x2 - c.x1) * 0.7;
            const double need = 0.5 * (gk::text_width(numbers[k].second) + gk::text_width(numbers[k - 1].second));
            EXPECT_GT(gap, need) << c.width << ": \"" << numbers[k - 1].second << "\" and \"" << numbers[k].second << "\"";
        }
        gk::bitmap_destroy(b);
    }
    gk::graphics_select_bitmap(bitmap_);
    EXPECT_FALSE(gk::graphics_error()) << gk::graphics_error_text();
}

TEST_F(Plots, FilledContourOfARampSplitsAtItsLevel) {
    const gk::Grid g = ramp_grid();
    const double levels[1] = {4.5};
    const int colours[2] = {gk::rgb(255, 0, 0), gk::rgb(0, 0, 255)};
    gk::plot_contour_fill(g, levels, colours);
    const QImage img = image_of(bitmap_);
    // x = 4.5 lies at pixel 300 + 600 * 0.45 = 570.
    EXPECT_EQ(img.pixelColor(560, 400), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(580, 400), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(310, 210), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(890, 590), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(100, 100), QColor(255, 255, 255)); // outside the plot area
    // Whole-band cells of a row join into one rectangle: two runs a row, one cut cell between them.
    int polygons = 0;
    for (const auto& s : commands()) polygons += s.rfind("polygon ", 0) == 0;
    EXPECT_LE(polygons, 2 * 2 + 2 * 2 * 2);
    EXPECT_FALSE(gk::graphics_error());
}

TEST_F(Plots, SurfaceBandsFollowTheFacetsHeights) {
    // A ramp in x from 0 to 10 over z units 0..10 in two bands: low facets red, high facets blue.
    const gk::Grid g = ramp_grid();
    gk::plot_units_z(0, 10);
    const int bands[2] = {gk::rgb(255, 0, 0), gk::rgb(0, 0, 255)};
    gk::plot_surface(g, 30, 30, bands);
    EXPECT_FALSE(gk::graphics_error()) << gk::graphics_error_text();
    const QImage img = image_of(bitmap_);
    int reds = 0, blues = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) {
            const QColor c = img.pixelColor(x, y);
            reds += c.red() > 60 && c.green() == 0 && c.blue() == 0;
            blues += c.blue() > 60 && c.green() == 0 && c.red() == 0;
        }
    EXPECT_GT(reds, 100);
    EXPECT_GT(blues, 100);
}

TEST_F(Plots, AwkwardGridsGiveNoContourOrOneLevel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int colours[3] = {gk::rgb(255, 0, 0), gk::rgb(0, 255, 0), gk::rgb(0, 0, 255)};
    struct Case {
        const char* name;
        gk::Grid grid;
        std::size_t levels_wanted;
    };
    gk::Grid missing{3, 3, 0, 10, 0, 100, {1, 2, 3, nan, nan, nan, 4, 5, 6}};
    gk::Grid row{4, 1, 0, 10, 0, 100, {1, 2, 3, 4}};
    gk::Grid flat{3, 3, 0, 10, 0, 100, std::vector<double>(9, 7.0)};
    gk::Grid all_missing{2, 2, 0, 10, 0, 100, {nan, nan, nan, nan}};
    for (const Case& c : {Case{"missing row", missing, 2}, Case{"single row", row, 2}, Case{"constant", flat, 1},
                          Case{"all missing", all_missing, 0}}) {
        const auto lv = gk::contour_levels(c.grid, 2);
        EXPECT_EQ(lv.size(), c.levels_wanted) << c.name;
        const std::size_t before = gk::recording_size();
        if (!lv.empty()) {
            gk::plot_contour_fill(c.grid, lv, colours);
            gk::plot_contour_gradient(c.grid, lv, colours);
            gk::plot_contour_lines(c.grid, lv);
        }
        if (c.grid.ny == 1) EXPECT_EQ(gk::recording_size(), before) << c.name;
    }
    // A constant grid fills its area in the one band.
    gk::graphics_clear(gk::rgb(255, 255, 255));
    const double one[1] = {7.0};
    gk::plot_contour_fill(flat, one, colours);
    EXPECT_EQ(image_of(bitmap_).pixelColor(600, 400), QColor(0, 255, 0));
    // A grid whose values do not match its size is refused.
    gk::graphics_error_clear();
    gk::Grid bad{3, 3, 0, 1, 0, 1, {1, 2}};
    gk::plot_contour_fill(bad, one, colours);
    EXPECT_TRUE(gk::graphics_error());
    gk::graphics_error_clear();
}

TEST_F(Plots, GriddingNeedsThreeDistinctPointsAndHitsItsSamples) {
    gk::Grid g;
    const double x2[4] = {0, 0, 1, 1}, y2[4] = {0, 0, 1, 1}, z2[4] = {1, 1, 2, 2};
    EXPECT_FALSE(gk::grid_scattered(x2, y2, z2, 10, 10, g));
    EXPECT_TRUE(gk::graphics_error());
    gk::graphics_error_clear();
    const double x[4] = {0, 1, 0, 1}, y[4] = {0, 0, 1, 1}, z[4] = {1, 2, 3, 4};
    ASSERT_TRUE(gk::grid_scattered(x, y, z, 3, 3, g));
    EXPECT_DOUBLE_EQ(g.at(0, 0), 1);
    EXPECT_DOUBLE_EQ(g.at(2, 0), 2);
    EXPECT_DOUBLE_EQ(g.at(0, 2), 3);
    EXPECT_DOUBLE_EQ(g.at(2, 2), 4);
    EXPECT_NEAR(g.at(1, 1), 2.5, 1e-12); // the centre, equally far from all four
    EXPECT_FALSE(gk::grid_scattered(x, y, z, 1, 3, g));
    gk::graphics_error_clear();
}

TEST_F(Plots, NonFinitePointsAreLeftOutWithTheErrorState) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double x[5] = {1, 2, nan, 4, 5}, y[5] = {10, 20, 30, 40, std::numeric_limits<double>::infinity()};
    gk::plot_line(x, y, 1);
    EXPECT_TRUE(gk::graphics_error());
    const std::vector<std::string> want = {"polyline 2: (1,10) (2,20)"};
    EXPECT_EQ(commands(), want);
    gk::graphics_error_clear();
    gk::plot_scatter(std::span<const double>{}, std::span<const double>{}, 1); // empty: nothing, no error
    EXPECT_EQ(commands().size(), 1u);
    EXPECT_FALSE(gk::graphics_error());
    gk::plot_style(3, {}); // no such set
    EXPECT_TRUE(gk::graphics_error());
    gk::graphics_error_clear();
}

TEST_F(Plots, ChartPageAndSurfaceDrawWithoutErrors) {
    gk_demo_plot::draw_charts();
    EXPECT_FALSE(gk::graphics_error()) << gk::graphics_error_text();
    ASSERT_TRUE(gk::bitmap_save(bitmap_, snapshot_path("plot_demo_charts.png")));
    const QImage img(QString::fromStdString(snapshot_path("plot_demo_charts.png")));
    EXPECT_EQ(img.size(), QSize(1200, 800));
    // The saved presentation state comes back as it was.
    gk::plot_units(1, 2, 3, 4);
    const gk::Plot_State s = gk::plot_save();
    gk::plot_units(5, 6, 7, 8);
    gk::plot_restore(s);
    EXPECT_EQ(gk::plot_current_units(), (gk::Box{1, 2, 3, 4}));
}

} // namespace

namespace {

struct Extent {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    bool empty() const { return x2 < 0; }
    bool meets(const Extent& o) const { return !empty() && !o.empty() && x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
};

// Where pixels of mostly one primary colour lie (0 red, 1 green, 2 blue), anti-aliased edges included.
Extent extent_of(const QImage& img, int which) {
    Extent e;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const int v[3] = {c.red(), c.green(), c.blue()};
            if (v[which] - v[(which + 1) % 3] < 60 || v[which] - v[(which + 2) % 3] < 60) continue;
            e.x1 = std::min(e.x1, x);
            e.y1 = std::min(e.y1, y);
            e.x2 = std::max(e.x2, x);
            e.y2 = std::max(e.y2, y);
        }
    return e;
}

} // namespace

// A y label beside numbers of five digits, and a title longer than the area, at the sizes a user gives
// the window: the label never covers the numbers (it goes above the area when the margin is too
// narrow) and the title stays within the area's width, whole or cut short as drawn.
TEST_F(Plots, YLabelClearsTheNumbersAndTheTitleKeepsToTheArea) {
    struct Case {
        int w, h;
        const char* label;
        bool beside; // the label stays left of the numbers
    };
    const Case cases[] = {{800, 500, "Intensity (arb. units)", false}, {1200, 800, "Intensity (arb. units)", false},
                          {1500, 1000, "Intensity (arb. units)", false}, {1600, 1000, "Cps", true},
                          {800, 500, "I", true}};
    const std::string title = "PbSO4 at D1A, 2theta scan " + std::string(120, 'x') + " end";
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.label;
        gk::graphics_reset();
        const int b = gk::bitmap_create(c.w, c.h);
        gk::graphics_select_bitmap(b);
        gk::graphics_area(0, 0, 1, 1);
        gk::graphics_units(0, 0, 1200, 800);
        gk::graphics_clear(gk::rgb(255, 255, 255));
        gk::plot_new(gk::Plot_Kind::Line, 1);
        gk::plot_area(0.15, 0.15, 0.85, 0.85);
        gk::plot_units(10, -2000, 150, 25000);
        gk::text_font(101, 0, 0.015, 0.03);
        gk::colour_rgb(gk::rgb(0, 0, 255));
        gk::plot_y_axis("TN");
        gk::colour_rgb(gk::rgb(255, 0, 0));
        gk::plot_y_label(c.label, "CL");
        gk::colour_rgb(gk::rgb(0, 160, 0));
        gk::plot_title(title, "C");
        const QImage img = image_of(b);
        const Extent numbers = extent_of(img, 2), label = extent_of(img, 0), head = extent_of(img, 1);
        ASSERT_FALSE(numbers.empty() || label.empty() || head.empty()) << what;
        EXPECT_FALSE(label.meets(numbers)) << what;
        EXPECT_GT(label.x1, 0) << what;
        EXPECT_EQ(label.x2 < 0.15 * c.w, c.beside) << what << ": label ends at " << label.x2;
        EXPECT_GE(head.x1, 0.15 * c.w - 1) << what;
        EXPECT_LE(head.x2, 0.85 * c.w + 1) << what;
        EXPECT_GT(head.y1, 0) << what;
        // The recording keeps the title whole; only the picture fits it.
        bool whole = false;
        for (const auto& l : gk::recording_listing())
            whole = whole || (l.rfind("text ", 0) == 0 && l.find(title) != std::string::npos);
        EXPECT_TRUE(whole) << what;
        // An exported picture fits it the same way.
        const std::string svg = scratch("title_fit.svg");
        ASSERT_TRUE(gk::export_picture(gk::Driver_SVG, svg)) << what;
        std::ifstream in(svg);
        const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(doc.find(std::string(120, 'x')), std::string::npos) << what;
        EXPECT_NE(doc.find("PbSO4 at D1A"), std::string::npos) << what;
        EXPECT_FALSE(gk::graphics_error()) << what;
    }
}
