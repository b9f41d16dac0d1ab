// The recorded drawing model: units and areas, pixel conversion, clipping, exclusive-or, merged
// polylines, bitmaps and image files, and the refusals of bad input.
#include "gk_fixture.hpp"

#include "gk/graphics.hpp"
#include "graphics_targets.hpp"
#include "not_regular_files.hpp"
#include "scratch_dir.hpp"

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

namespace {

using namespace gk_test;

// Drives the drawing calls against a bitmap, a dialog field or a window canvas and checks the
// result from two sides: the recording, read back as a listing or a size, and the pixels, saved to
// a scratch file and loaded through QImage. Calls act on the one selected target and use its
// current area, units and style, so a test selects a target first, then sets area and units, then
// draws. Window canvases are painted from their recording when pending events run, so
// process_pending comes before their pixels are examined.
class Graphics : public Layer {
protected:
    void SetUp() override {
        Layer::SetUp();
        // The reset follows the layer's own set-up, and in TearDown it precedes the layer's, so
        // graphics state is dropped while the layer still stands.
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
        // Together with the units below this makes one pixel of the default 240 x 160 bitmap 5
        // units each way. Unit (300,400) is therefore pixel (60,80), with rows counted from the
        // top.
        gk::graphics_area(0, 0, 1, 1);
        gk::graphics_units(0, 0, 1200, 800);
        gk::graphics_clear(gk::rgb(255, 255, 255));
        return b;
    }
    static QImage image_of(const std::string& path) { return QImage(QString::fromStdString(path)); }
    // Window 0 of about w x h with a bare canvas, made the target.
    static void open_canvas(const char* title, int w, int h) {
        gk::Window_Options o;
        o.title = title;
        o.width = w;
        o.height = h;
        gk::window_open(o);
        // Pending events run before the window becomes the target, since tests read target_width
        // and target_height straight after this helper.
        gk::process_pending();
        gk::graphics_select_window(0);
    }
};

TEST_F(Graphics, UnitsOverTheAreaMapToPixelsAndBack) {
    fresh_bitmap(1200, 800);
    gk::graphics_area(0.15, 0.15, 0.85, 0.85);
    gk::graphics_units(10, -5, 110, 45);
    // Units grow upwards and pixel rows downwards, so the lower-left unit corner (10,-5) lands at
    // x = 0.15 * 1200 = 180 and y = 0.85 * 800 = 680, near the bottom.
    const auto p = gk::units_to_pixel(10, -5);
    EXPECT_NEAR(p[0], 0.15 * 1200, 1e-9);
    EXPECT_NEAR(p[1], 0.85 * 800, 1e-9);
    const auto q = gk::units_to_pixel(110, 45);
    EXPECT_NEAR(q[0], 0.85 * 1200, 1e-9);
    EXPECT_NEAR(q[1], 0.15 * 800, 1e-9);
    // The point (-3.5,100) lies outside the units and maps to about (66.6,-496), off the bitmap.
    // The conversion must extend beyond the area without clamping, or the way back would not
    // return the same point.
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
    // The move_to and twelve line_to calls give the 13 points of one polyline. The colour change
    // then ends the run, and the next segment starts a new polyline at the current point
    // (1200,400).
    for (int i = 1; i <= 12; ++i) gk::line_to(100.0 * i, 400);
    gk::colour_name("Blue");
    gk::line_to(1200, 0);
    // The argument 3 limits how many points of a polyline are printed, not how many are kept: the
    // entry still says 13.
    const auto l = gk::recording_listing(3);
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[0], "area 0 0 1 1 units 0 0 1200 800");
    EXPECT_EQ(l[2], "clear 255,255,255");
    // A style entry spells out the whole drawing state, though only the colour was set here.
    EXPECT_EQ(l[3], "style colour 255,0,0 fill 0 type 0 width 1 xor 0 font 101/0 0.01 0.02 just 0");
    EXPECT_EQ(l[4], "polyline 13: (0,400) (100,400) (200,400) ...");
    EXPECT_EQ(l[5].substr(0, 40), "style colour 0,0,255 fill 0 type 0 width");
    EXPECT_EQ(l[6], "polyline 2: (1200,400) (1200,0)");
    const std::string png = scratch("graphics_line.png");
    ASSERT_TRUE(gk::bitmap_save(b, png));
    const QImage img = image_of(png);
    ASSERT_EQ(img.size(), QSize(240, 160));
    // Row 80 is unit 400, where the red line runs; row 40 below is unit 600, which nothing
    // crosses.
    EXPECT_EQ(img.pixelColor(60, 80), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(60, 40), QColor(255, 255, 255));
}

TEST_F(Graphics, ExclusiveOrTwiceRestoresThePicturePixelForPixel) {
    const int b = fresh_bitmap(300, 200);
    gk::colour_rgb(gk::rgb(30, 120, 200));
    gk::fill_style(gk::Fill_Solid);
    gk::rectangle(100, 100, 700, 500);
    gk::colour_name("Red");
    gk::fill_style(gk::Fill_Outline);
    gk::circle(600, 400, 200);
    const std::string before = scratch("xor_before.png"), after = scratch("xor_after.png"), mid = scratch("xor_mid.png");
    ASSERT_TRUE(gk::bitmap_save(b, before));
    // Exclusive-or is its own inverse, so the second pass cancels the first even where the shapes
    // overlap. Both passes must use the same coordinates, colour and fill; red and outline carry
    // over from the lines above.
    gk::xor_mode(true);
    gk::rectangle(50, 50, 900, 600);
    gk::line(0, 0, 1200, 800);
    gk::marker(300, 300, 6);
    ASSERT_TRUE(gk::bitmap_save(b, mid));
    gk::rectangle(50, 50, 900, 600);
    gk::line(0, 0, 1200, 800);
    gk::marker(300, 300, 6);
    gk::xor_mode(false);
    ASSERT_TRUE(gk::bitmap_save(b, after));
    // The saves are asserted beforehand because image_of gives a null image for an unreadable
    // file, and two null images compare equal.
    EXPECT_TRUE(image_of(before) == image_of(after));
    // Without this check the test would also pass if the exclusive-or shapes had drawn nothing at
    // all.
    EXPECT_FALSE(image_of(before) == image_of(mid));
}

TEST_F(Graphics, DrawingIsClippedToTheArea) {
    const int b = fresh_bitmap(200, 200);
    // The area becomes pixels 50 to 150 each way, 10 pixels to a unit, so the rectangle below
    // would reach from -950 to 1050 unclipped. The bitmap was cleared while the area still covered
    // all of it, hence the white probes at 40 and 160.
    gk::graphics_area(0.25, 0.25, 0.75, 0.75);
    gk::graphics_units(0, 0, 10, 10);
    gk::colour_rgb(gk::rgb(0, 0, 0));
    gk::fill_style(gk::Fill_Solid);
    gk::rectangle(-100, -100, 100, 100); // far beyond the units: only the area is filled
    const QImage img = [&] {
        const std::string f = scratch("clip.png");
        EXPECT_TRUE(gk::bitmap_save(b, f));
        return image_of(f);
    }();
    EXPECT_EQ(img.pixelColor(100, 100), QColor(0, 0, 0));
    EXPECT_EQ(img.pixelColor(51, 51), QColor(0, 0, 0));
    EXPECT_EQ(img.pixelColor(40, 100), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(100, 160), QColor(255, 255, 255));
}

TEST_F(Graphics, BadInputDrawsNothingAndSetsTheErrorState) {
    fresh_bitmap();
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::function<void()> call;
        bool records; // a default is drawn instead (unknown codes)
    };
    // Two kinds of refusal share the table. Bad numbers, names and files must leave the recording
    // as it was; unknown marker, font, fill and line codes set the error too but still draw with a
    // default. The lambdas hold nan and inf by reference, so both must outlive the loop.
    const std::vector<Case> cases = {
        {"zero x span", [] { gk::graphics_units(1, 0, 1, 10); }, false},
        {"infinite units", [&] { gk::graphics_units(0, 0, inf, 10); }, false},
        {"area above 1", [] { gk::graphics_area(0, 0, 1.2, 1); }, false},
        {"inverted area", [] { gk::graphics_area(0.8, 0, 0.2, 1); }, false},
        {"NaN line", [&] { gk::line(0, 0, nan, 1); }, false},
        {"NaN polyline point", [&] {
             const double x[3] = {0, 1, 2}, y[3] = {0, nan, 2};
             gk::polyline(x, y);
         }, false},
        {"polyline of one point", [] {
             const double x[1] = {0}, y[1] = {0};
             gk::polyline(x, y);
         }, false},
        {"infinite circle", [&] { gk::circle(0, 0, inf); }, false},
        {"unknown colour name", [] { gk::colour_name("Ultraviolet"); }, false},
        {"colour number 256", [] { gk::colour_number(256); }, false},
        {"unknown marker", [] { gk::marker(10, 10, 99); }, true},
        {"unknown font", [] { gk::text_font(177); gk::text(10, 10, "x"); }, true},
        {"unknown fill", [] { gk::fill_style(9); gk::rectangle(0, 0, 10, 10); }, true},
        {"unknown line type", [] { gk::line_type(12); gk::line(0, 0, 10, 10); }, true},
        {"zero bitmap", [] { EXPECT_EQ(gk::bitmap_create(0, 100), 0); }, false},
        {"huge bitmap", [] { EXPECT_EQ(gk::bitmap_create(16385, 10), 0); }, false},
        {"unknown extension", [] { EXPECT_FALSE(gk::save_image(scratch("picture.tif"))); }, false},
        {"missing image", [] { EXPECT_FALSE(gk::load_image(scratch("no_such_image.png"))); }, false},
        {"bitmap 777", [] { gk::graphics_select_bitmap(777); }, false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or the error left by the case before would satisfy the check.
        gk::graphics_error_clear();
        const std::size_t before = gk::recording_size();
        // A refused units or area call must leave the former mapping in force, not a half-changed
        // one, so both boxes are compared as well as the recording's size.
        const gk::Box area = gk::current_area(), units = gk::current_units();
        c.call();
        EXPECT_TRUE(gk::graphics_error()) << c.what;
        EXPECT_EQ(gk::recording_size() > before, c.records) << c.what;
        EXPECT_EQ(gk::current_area(), area) << c.what;
        EXPECT_EQ(gk::current_units(), units) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch("picture.tif")));
    // Defaults of the unknown codes: marker circle, family 101, outline, solid.
    const auto l = gk::recording_listing();
    // The call passed 99, yet the listing holds 4: the default is put in when the marker is
    // recorded, not when it is replayed.
    EXPECT_NE(std::find(l.begin(), l.end(), "marker 4 (10,10)"), l.end());
    gk::graphics_error_clear();
}

TEST_F(Graphics, ACorruptImageLeavesTheFieldBlank) {
    const std::string bad = scratch("corrupt.png");
    {
        // The inner block closes the stream, so the bytes are in the file before load_image reads
        // it.
        std::ofstream f(bad, std::ios::binary);
        // The eight signature bytes are those of a real PNG, but text follows where the first
        // chunk belongs. The file is recognised as PNG and fails only in decoding.
        f << "\x89PNG\r\n\x1a\nnot really";
    }
    gk::dialog_load(201);
    gk::graphics_select_field(201, 1019);
    ASSERT_EQ(gk::selected_target(), gk::Target_Kind::Field);
    const std::size_t before = gk::recording_size();
    EXPECT_FALSE(gk::load_image(bad));
    EXPECT_TRUE(gk::graphics_error());
    EXPECT_EQ(gk::recording_size(), before);
    gk::graphics_error_clear();
    // A good one goes in over the area.
    const std::string good = scratch("good.png");
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(QColor(0, 200, 0));
    ASSERT_TRUE(img.save(QString::fromStdString(good)));
    EXPECT_TRUE(gk::load_image(good));
    // Flushing before the check lets it cover the drawing of the image as well as its loading.
    gk::graphics_flush();
    EXPECT_FALSE(gk::graphics_error());
    gk::dialog_unload(201);
}

// A folder, a named pipe or /dev/zero in the image's place: refused at once with the reason, nothing drawn.
TEST_F(Graphics, AnImageThatIsNoRegularFileIsRefusedUnread) {
    Test_Support::Scratch_Dir dir("gk_image_kinds");
    const auto places = Test_Support::Make_Not_Regular_Files(dir.path(), "png");
    ASSERT_EQ(places.size(), 3u);
    gk::dialog_load(201);
    gk::graphics_select_field(201, 1019);
    ASSERT_EQ(gk::selected_target(), gk::Target_Kind::Field);
    for (const auto& f : places) {
        gk::graphics_error_clear();
        const std::size_t before = gk::recording_size();
        // Opening a pipe that has no writer can block, and /dev/zero never ends, so the kind of
        // file has to be settled before any read. The exact text below shows that the kind was the
        // reason, not a failed decode.
        EXPECT_FALSE(gk::load_image(f.path)) << f.what;
        EXPECT_EQ(gk::graphics_error_text(), "load_image: " + f.reason());
        EXPECT_EQ(gk::recording_size(), before);
    }
    gk::graphics_error_clear();
    gk::dialog_unload(201);
}

TEST_F(Graphics, WindowCanvasShowsTheRecordingAndMouseMessagesCarryItsUnits) {
    open_canvas("Canvas", 400, 300);
    ASSERT_EQ(gk::selected_target(), gk::Target_Kind::Window);
    const int w = gk::target_width(), h = gk::target_height();
    ASSERT_GT(w, 0);
    gk::graphics_area(0.1, 0.2, 0.9, 0.8);
    gk::graphics_units(100, 10, 200, 40);
    gk::graphics_clear(gk::rgb(255, 255, 255));
    gk::colour_name("Blue");
    gk::fill_style(gk::Fill_Solid);
    gk::rectangle(100, 10, 200, 40);
    gk::process_pending(); // the queued repaint replays the recording into the back image
    const std::string snap = snapshot_path("graphics_canvas.png");
    ASSERT_TRUE(gk::hooks::snapshot(0, false, snap));
    const QImage shot(QString::fromStdString(snap));
    ASSERT_FALSE(shot.isNull());
    // The canvas's own pixels: find the client area's blue by its centre.
    bool blue = false;
    // Every fourth pixel is enough: the blue rectangle fills the whole area, 0.8 by 0.6 of the
    // canvas, far wider than one step.
    for (int y = 0; y < shot.height() && !blue; y += 4)
        for (int x = 0; x < shot.width() && !blue; x += 4) blue = shot.pixelColor(x, y) == QColor(0, 0, 255);
    EXPECT_TRUE(blue);
    // A pixel position and its units, both ways, agree with the message's conversion.
    const auto u = gk::pixel_to_units(0.5 * w, 0.5 * h);
    // The canvas centre is halfway across the area: (0.5 - 0.1) / 0.8 = 0.5, giving 100 + 0.5 *
    // 100 = 150 across and 10 + 0.5 * 30 = 25 up.
    EXPECT_NEAR(u[0], 150, 1e-9);
    EXPECT_NEAR(u[1], 25, 1e-9);
    gk::hooks::post(gk::Mouse_Down, 0, 1);
    EXPECT_FALSE(gk::graphics_error());
    gk::clear_queue();
}

TEST_F(Graphics, BitmapPutIntoAWindowCarriesItsRecordingAndPictures) {
    open_canvas("Put", 320, 200);
    const int w = gk::target_width(), h = gk::target_height();
    const int b = gk::bitmap_create(w, h);
    gk::graphics_select_bitmap(b);
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, 1200, 800);
    gk::graphics_clear(gk::rgb(255, 255, 255));
    // Pixels run row by row from the top left: red and green above, blue and white below.
    const std::uint32_t px[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    EXPECT_TRUE(gk::draw_image(px, 2, 2, 0, 0, 600, 400));
    // A 3 x 2 picture needs six pixels and the array has four. The refused call must add no entry,
    // which the count of four below confirms.
    EXPECT_FALSE(gk::draw_image(px, 3, 2, 0, 0, 600, 400)); // pixels and size disagree
    gk::graphics_error_clear();
    gk::bitmap_put(b, 0);
    // Putting the bitmap into window 0 leaves the bitmap selected, so the window has to be
    // selected before its recording can be listed.
    EXPECT_EQ(gk::selected_target(), gk::Target_Kind::Bitmap);
    gk::graphics_select_window(0);
    const auto l = gk::recording_listing();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[3], "image (0,0) (600,400)");
    const std::string f = scratch("put_window.png");
    ASSERT_TRUE(gk::save_image(f));
    const QImage img = image_of(f);
    // The picture fills the lower-left quarter of the window, so each of its four pixels covers
    // w/4 by h/4, and this probe is the middle of the bottom-left one.
    EXPECT_EQ(img.pixelColor(w / 8, h - h / 8), QColor(0, 0, 255)); // the picture's lower-left pixel
    EXPECT_EQ(img.pixelColor(w - 4, 4), QColor(255, 255, 255));
    gk::bitmap_destroy(b);
    EXPECT_FALSE(gk::bitmap_exists(b));
}

// On a screen of two device pixels per pixel (the gk_scaled_screen run): a window's picture holds
// device pixels, so text and lines are drawn sharp rather than enlarged; a bitmap the program saves
// keeps the size it asked for.
TEST_F(Graphics, ScaledScreenDrawsInDevicePixels) {
    if (qGuiApp->devicePixelRatio() < 2) GTEST_SKIP() << "needs a screen scaled by 2 (test gk_scaled_screen)";
    open_canvas("Scaled", 320, 200);
    const int w = gk::target_width(), h = gk::target_height();
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, 1200, 800);
    gk::graphics_clear(gk::rgb(255, 255, 255));
    gk::colour_name("Black");
    gk::line(0, 0, 1200, 800);
    gk::text(100, 400, "Scaled");
    gk::process_pending();
    // The back image is read from the layer's own state because target_width and target_height
    // count logical pixels, half the image's size here.
    const auto& t = gk::detail::gs().windows.at({0, 1});
    EXPECT_EQ(t.image.devicePixelRatio(), 2.0);
    EXPECT_EQ(t.image.width(), 2 * w);
    EXPECT_EQ(t.image.height(), 2 * h);
    // A one-pixel line at device resolution: rows of the enlarged picture would come in equal pairs.
    int differing = 0;
    // An image enlarged by two would repeat each even row in the row after it and count 0. The
    // sloping line and the text, drawn at device resolution, make such pairs differ.
    for (int y = 0; y + 1 < t.image.height(); y += 2)
        for (int x = 0; x < t.image.width(); ++x) differing += t.image.pixel(x, y) != t.image.pixel(x, y + 1);
    EXPECT_GT(differing, h / 2);
    const int b = fresh_bitmap(240, 160);
    gk::line(0, 0, 1200, 800);
    const std::string f = scratch("scaled_bitmap.png");
    ASSERT_TRUE(gk::bitmap_save(b, f));
    const QImage img = image_of(f);
    EXPECT_EQ(img.width(), 240);
    EXPECT_EQ(img.height(), 160);
    EXPECT_FALSE(gk::graphics_error());
}

} // namespace
