// The recorded drawing model: units and areas, pixel conversion, clipping, exclusive-or, merged
// polylines, bitmaps and image files, and the refusals of bad input.
#include "gk_fixture.hpp"

#include "gk/graphics.hpp"

#include <cmath>
#include <limits>

namespace {

using namespace gk_test;

class Graphics : public Layer {
protected:
    void SetUp() override {
        Layer::SetUp();
        gk::graphics_reset();
    }
    void TearDown() override {
        gk::graphics_reset();
        Layer::TearDown();
    }
    // A bitmap of w x h as the target, whole-window units 1200 x 800, cleared white.
    int fresh_bitmap(int w = 240, int h = 160) {
        const int b = gk::bitmap_create(w, h);
        gk::graphics_select_bitmap(b);
        gk::graphics_area(0, 0, 1, 1);
        gk::graphics_units(0, 0, 1200, 800);
        gk::graphics_clear(gk::rgb(255, 255, 255));
        return b;
    }
    static QImage image_of(const std::string& path) { return QImage(QString::fromStdString(path)); }
};

TEST_F(Graphics, UnitsOverTheAreaMapToPixelsAndBack) {
    fresh_bitmap(1200, 800);
    gk::graphics_area(0.15, 0.15, 0.85, 0.85);
    gk::graphics_units(10, -5, 110, 45);
    const auto p = gk::units_to_pixel(10, -5);
    EXPECT_NEAR(p[0], 0.15 * 1200, 1e-9);
    EXPECT_NEAR(p[1], 0.85 * 800, 1e-9);
    const auto q = gk::units_to_pixel(110, 45);
    EXPECT_NEAR(q[0], 0.85 * 1200, 1e-9);
    EXPECT_NEAR(q[1], 0.15 * 800, 1e-9);
    for (auto [x, y] : {std::pair{10.0, -5.0}, {60.0, 20.0}, {-3.5, 100.0}, {110.0, 45.0}}) {
        const auto px = gk::units_to_pixel(x, y);
        const auto u = gk::pixel_to_units(px[0], px[1]);
        EXPECT_NEAR(u[0], x, 1e-9);
        EXPECT_NEAR(u[1], y, 1e-9);
    }
    EXPECT_FALSE(gk::graphics_error());
}

TEST_F(Graphics, LineToRunsJoinIntoOnePolylineAndDrawOnTheBitmap) {
    const int b = fresh_bitmap();
    gk::colour_rgb(gk::rgb(255, 0, 0));
    gk::move_to(0, 400);
    for (int i = 1; i <= 12; ++i) gk::line_to(100.0 * i, 400);
    gk::colour_name("Blue");
    gk::line_to(1200, 0);
    const auto l = gk::recording_listing(3);
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[0], "area 0 0 1 1 units 0 0 1200 800");
    EXPECT_EQ(l[2], "clear 255,255,255");
    EXPECT_EQ(l[3], "style colour 255,0,0 fill 0 type 0 width 1 xor 0 font 101/0 0.01 0.02 just 0");
    EXPECT_EQ(l[4], "polyline 13: (0,400) (100,400) (200,400) ...");
    EXPECT_EQ(l[5].substr(0, 40), "style colour 0,0,255 fill 0 type 0 width");
    EXPECT_EQ(l[6], "polyline 2: (1200,400) (1200,0)");
    const std::string png = scratch("graphics_line.png");
    ASSERT_TRUE(gk::bitmap_save(b, png));
    const QImage img = image_of(png);
    ASSERT_EQ(img.size(), QSize(240, 160));
    EXPECT_EQ(img.pixelColor(60, 80), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(60, 40), QColor(255, 255, 255));
}

} // namespace
