// The GL field under a virtual X server with Mesa's software renderer: probe pixels of a lit sphere,
// frames drawn outside any paint callback and kept over an expose, bitmaps of other sizes, 3D text, and
// on a screen scaled by two (the gk_gl_scaled_screen run) a frame of device pixels.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include "gk/application.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/gl.hpp"
#include "gk/model3d.hpp"
#include "gk/resources.hpp"
#include "gk_state.hpp"

namespace {

struct Rgb {
    int r, g, b;
};
Rgb rgb(std::uint32_t p) { return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)}; }

class GL_Field : public ::testing::Test {
protected:
    void SetUp() override {
        gk::init();
        gk::Resources r;
        gk::Dialog_Resource d;
        d.number = 101;
        d.caption = "View";
        gk::Control field;
        field.number = 1001;
        field.kind = gk::Control_Kind::Picture;
        d.controls.push_back(field);
        r.dialogs.push_back(d);
        gk::install_resources(r);
        gk::Window_Options o;
        o.title = "GL";
        o.width = 400;
        o.height = 300;
        o.client_dialog = 101;
        gk::window_open(o);
        gk::dialog_select(101);
        gk::process_pending();
        gk::Err_GK.reset();
    }
    void TearDown() override {
        gk::gl::release();
        gk::shutdown();
    }
};

// A red lit sphere on grey with a blue line across the top, in an orthographic square view.
void sphere_scene(int w, int h) {
    glViewport(0, 0, w, h);
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double a = static_cast<double>(w) / h;
    glOrtho(-a, a, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat pos[4] = {0, 0, 50, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, pos);
    glEnable(GL_COLOR_MATERIAL);
    static unsigned list = 0;
    if (list == 0 || !glIsList(list)) {
        list = gk::gl::new_list();
        GLUquadric* q = gk::gl::new_quadric();
        glNewList(list, GL_COMPILE);
        gluSphere(q, 0.6, 32, 32);
        glEndList();
    }
    glColor3f(1, 0, 0);
    glCallList(list);
    glDisable(GL_LIGHTING);
    glColor3f(0, 0, 1);
    glLineWidth(3);
    glBegin(GL_LINES);
    glVertex3f(-a, 0.8f, 0);
    glVertex3f(a, 0.8f, 0);
    glEnd();
}

void expect_sphere(const gk::testing::Image& img) {
    ASSERT_GT(img.width, 0);
    const Rgb centre = rgb(img.at(img.width / 2, img.height / 2));
    EXPECT_GT(centre.r, 150);
    EXPECT_LT(centre.g, 40);
    EXPECT_LT(centre.b, 40);
    const Rgb corner = rgb(img.at(2, img.height - 3));
    EXPECT_NEAR(corner.r, 128, 3);
    EXPECT_NEAR(corner.g, 128, 3);
    EXPECT_NEAR(corner.b, 128, 3);
    const Rgb line = rgb(img.at(3, static_cast<int>(img.height * 0.1)));
    EXPECT_GT(line.b, 200);
    EXPECT_LT(line.r, 40);
}

TEST_F(GL_Field, ProbeFindsTheCompatibilityProfile) {
    ASSERT_TRUE(gk::gl::available());
    EXPECT_NE(gk::gl::version().find("Compatibility Profile"), std::string::npos) << gk::gl::version();
}

TEST_F(GL_Field, SphereDrawnFromTheLoopAndKeptOverAnExpose) {
    ASSERT_TRUE(gk::gl::select_field(1001));
    const int w = gk::gl::width(), h = gk::gl::height();
    ASSERT_GT(w, 50);
    ASSERT_GT(h, 50);
    sphere_scene(w, h);
    gk::gl::swap();
    expect_sphere(gk::gl::frame_image());
    // An expose repaints the finished frame; the program draws nothing in between.
    gk::process_pending();
    gk::window_resize(0, 401, 301);
    gk::window_resize(0, 400, 300);
    gk::process_pending();
    EXPECT_EQ(gk::gl::frame_image().width, w);
    expect_sphere(gk::gl::frame_image());
    // What the screen shows: the field's widget painted from the kept frame.
    QWidget* area = gk::detail::gl_drawing_area(0);
    ASSERT_NE(area, nullptr);
    const QImage shown = area->grab().toImage();
    const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_GT(centre.red(), 150);
    EXPECT_LT(centre.green(), 40);
    EXPECT_EQ(gk::report_count(), 0);
}

// Mouse messages of a GL field carry positions in pixels of its frame and the window's number; a resize
// its new size. On a scaled screen (the gk_gl_scaled_screen run) these are device pixels.
TEST_F(GL_Field, MouseInPixelsAndResizeWithItsSize) {
    ASSERT_TRUE(gk::gl::select_field(1001));
    QWidget* area = gk::detail::gl_drawing_area(0);
    ASSERT_NE(area, nullptr);
    const int r = static_cast<int>(qGuiApp->devicePixelRatio());
    EXPECT_EQ(gk::gl::pixel_ratio(), r);
    gk::message_enable(gk::Mouse_Move, true);
    gk::message_enable(gk::Resize, true);
    gk::clear_queue();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(37, 21), area->mapToGlobal(QPointF(37, 21)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 25), area->mapToGlobal(QPointF(40, 25)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &move);
    gk::Message m = gk::peek_message();
    EXPECT_EQ(m.type, gk::Mouse_Down);
    EXPECT_EQ(m.win, 0);
    EXPECT_EQ(m.dialog, 101);
    EXPECT_EQ(m.value1, 1);
    EXPECT_EQ(m.gx, 37 * r);
    EXPECT_EQ(m.gy, 21 * r);
    m = gk::peek_message();
    EXPECT_EQ(m.type, gk::Mouse_Move);
    EXPECT_EQ(m.gx, 40 * r);
    EXPECT_EQ(m.gy, 25 * r);
    gk::clear_queue();
    gk::window_resize(0, 500, 420);
    gk::process_pending();
    bool resized = false;
    for (m = gk::peek_message(); m.type != gk::Nothing_Pending; m = gk::peek_message())
        if (m.type == gk::Resize && m.dialog == 101) {
            resized = true;
            EXPECT_EQ(m.value1, r * area->width());
            EXPECT_EQ(m.value2, r * area->height());
        }
    EXPECT_TRUE(resized);
    EXPECT_EQ(gk::gl::width(), r * area->width());
}

TEST_F(GL_Field, BitmapOfAnotherSizeThanTheField) {
    ASSERT_TRUE(gk::gl::select_field(1001));
    sphere_scene(gk::gl::width(), gk::gl::height());
    gk::gl::swap();
    ASSERT_TRUE(gk::gl::select_bitmap(600, 480));
    EXPECT_EQ(gk::gl::width(), 600);
    EXPECT_EQ(gk::gl::height(), 480);
    sphere_scene(600, 480);
    const auto img = gk::gl::frame_image();
    EXPECT_EQ(img.width, 600);
    EXPECT_EQ(img.height, 480);
    expect_sphere(img);
    gk::gl::release();
    EXPECT_EQ(gk::gl::selected(), 0);
    ASSERT_TRUE(gk::gl::select_field(1001));
    EXPECT_EQ(gk::gl::selected(), 3);
}

TEST_F(GL_Field, RefusalsKeepTheLastFrame) {
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {16385, 10}, {-1, -1}}) {
        gk::Err_GK.reset();
        EXPECT_FALSE(gk::gl::select_bitmap(w, h)) << w << " x " << h;
        EXPECT_TRUE(gk::Err_GK.Err_Flag);
    }
    gk::gl::release();
    gk::Err_GK.reset();
    EXPECT_EQ(gk::gl::new_list(), 0u);
    EXPECT_TRUE(gk::Err_GK.Err_Flag);
    gk::Err_GK.reset();
    EXPECT_EQ(gk::gl::new_quadric(), nullptr);
    EXPECT_TRUE(gk::Err_GK.Err_Flag);
}

TEST_F(GL_Field, TextInThreeDimensionsInsideItsBox) {
    ASSERT_TRUE(gk::gl::select_bitmap(200, 200));
    glViewport(0, 0, 200, 200);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gk::gl::text_font(102, 0.1);
    glTranslatef(-0.5f, 0.2f, 0);
    glScalef(2, 2, 2); // the label's height becomes 0.2: 20 pixels
    glColor3f(0, 0, 0);
    gk::gl::text_3d("ABC");
    const double wid = gk::gl::text_width("ABC") * 2;
    const auto img = gk::gl::frame_image();
    // The box in pixels: x from -0.5 to -0.5 + wid, y from 0.2 to 0.4 (rows counted from the top).
    const int x0 = 50, x1 = static_cast<int>(50 + wid * 100), y0 = 60, y1 = 80;
    int inside = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            if (rgb(img.at(x, y)).r > 100) continue;
            const bool in = x >= x0 - 2 && x <= x1 + 2 && y >= y0 - 2 && y <= y1 + 2;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 60);
    EXPECT_EQ(outside, 0);
}

// On a screen of two device pixels per pixel the field's frame holds device pixels: the same picture
// as a bitmap of that size, shown pixel for pixel rather than enlarged, and the model's edges one pixel
// of the screen wide.
TEST_F(GL_Field, ScaledScreenDrawsInDevicePixels) {
    if (qGuiApp->devicePixelRatio() < 2) GTEST_SKIP() << "needs a screen scaled by 2 (test gk_gl_scaled_screen)";
    ASSERT_TRUE(gk::gl::select_field(1001));
    QWidget* area = gk::detail::gl_drawing_area(0);
    ASSERT_NE(area, nullptr);
    const int w = gk::gl::width(), h = gk::gl::height();
    EXPECT_EQ(gk::gl::pixel_ratio(), 2.0);
    EXPECT_EQ(w, 2 * area->width());
    EXPECT_EQ(h, 2 * area->height());
    sphere_scene(w, h);
    gk::gl::swap();
    const auto frame = gk::gl::frame_image();
    ASSERT_EQ(frame.width, w);
    ASSERT_EQ(frame.height, h);
    expect_sphere(frame);
    // An enlarged picture would repeat every row: the sphere's edge and shading make pairs differ.
    int differing = 0;
    for (int y = 0; y + 1 < h; y += 2) {
        bool same = true;
        for (int x = 0; x < w && same; ++x) same = frame.at(x, y) == frame.at(x, y + 1);
        differing += !same;
    }
    EXPECT_GT(differing, h / 5);
    // The screen shows the frame's own pixels.
    gk::process_pending();
    const QImage shown = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.width(), w);
    ASSERT_EQ(shown.height(), h);
    int moved = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) moved += (shown.pixel(x, y) | 0xFF000000u) != frame.at(x, y);
    EXPECT_EQ(moved, 0);
    // The same scene in a bitmap of the frame's size.
    ASSERT_TRUE(gk::gl::select_bitmap(w, h));
    sphere_scene(w, h);
    EXPECT_EQ(gk::gl::pixel_ratio(), 1.0);
    const auto bitmap = gk::gl::frame_image();
    ASSERT_TRUE(gk::gl::select_field(1001));
    EXPECT_EQ(bitmap.pixels, frame.pixels);

    // A model's edges (a revolved drum) are two pixels of the frame wide, against one in a bitmap.
    namespace m3 = gk::model3d;
    m3::Model_Store drum;
    m3::init(drum, 100, 100);
    const double radius[4] = {0, 1, 1, 0}, height[4] = {-1, -1, 1, 1};
    ASSERT_TRUE(m3::revolve(drum, radius, height, 12));
    m3::eye(drum, 4.0, 5.0, 18.0);
    m3::background(drum, 0xFFFFFF);
    m3::edge_colour(drum, 0x000000);
    ASSERT_TRUE(gk::gl::begin_frame());
    ASSERT_TRUE(gk::gl::render_model(drum, gk::gl::Wireframe));
    gk::gl::swap();
    const auto wide = gk::gl::frame_image();
    const auto thin = gk::gl::render_model_image(drum, gk::gl::Wireframe, wide.width, wide.height);
    ASSERT_EQ(thin.width, wide.width);
    auto dark = [](const gk::testing::Image& img) {
        int n = 0;
        for (std::uint32_t p : img.pixels) n += rgb(p).r < 128;
        return n;
    };
    EXPECT_GT(dark(thin), 200);
    EXPECT_NEAR(static_cast<double>(dark(wide)) / dark(thin), 2.0, 0.3);
    EXPECT_EQ(gk::report_count(), 0);
}

} // namespace
