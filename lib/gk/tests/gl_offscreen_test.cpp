// OpenGL on a platform without it (the offscreen platform of these tests): selecting fails with the
// layer's error state and a placeholder, and every later GL service does nothing; nothing crashes.
#include "gk_fixture.hpp"

#include "gk/gl.hpp"

namespace {

// Gives a window a picture field and then walks the GL services in the order a program would use
// them: probe, select, draw, read back, release. The refused selections come first, so the calls
// after them run with no target and must answer false, 0, null or an empty image.
class No_GL : public gk_test::Layer {};

TEST_F(No_GL, SelectFailsAndLaterCallsAreInert) {
    gk::Resources r = gk_test::test_resources();
    gk::Dialog_Resource d;
    d.number = 101;
    d.controls.push_back(gk_test::control(1001, gk::Control_Kind::Picture));
    r.dialogs.push_back(d);
    gk::install_resources(r);
    gk::Window_Options o;
    o.title = "No GL";
    o.client_dialog = 101;
    gk::window_open(o);
    gk::dialog_select(101);

    EXPECT_FALSE(gk::gl::available());
    EXPECT_EQ(gk::gl::version(), "");
    gk::Err_GK.reset();
    EXPECT_FALSE(gk::gl::select_field(1001));
    EXPECT_NE(gk::Err_GK.message().find("OpenGL is not available"), std::string::npos) << gk::Err_GK.message();
    // select_field returns only a bool, so the placeholder is sought among the application's
    // widgets; its text must match in full.
    bool placeholder = false;
    for (auto* l : qApp->allWidgets())
        if (auto* q = qobject_cast<QLabel*>(l); q != nullptr && q->text() == "OpenGL is not available") placeholder = true;
    EXPECT_TRUE(placeholder);

    EXPECT_FALSE(gk::gl::select_window(0));
    EXPECT_FALSE(gk::gl::select_bitmap(64, 64));
    EXPECT_EQ(gk::gl::selected(), 0);
    EXPECT_EQ(gk::gl::width(), 0);
    EXPECT_FALSE(gk::gl::begin_frame());
    EXPECT_FALSE(gk::gl::frame_ready());
    EXPECT_EQ(gk::gl::new_list(), 0u);
    EXPECT_EQ(gk::gl::new_quadric(), nullptr);
    gk::gl::swap();
    gk::gl::text_3d("abc");
    gk::model3d::Model_Store m;
    // The store works without GL, so its init must succeed; the two refusals below then come from
    // the renderer, not from an empty model.
    ASSERT_TRUE(gk::model3d::init(m, 4, 4));
    EXPECT_FALSE(gk::gl::render_model(m, 4));
    EXPECT_EQ(gk::gl::render_model_image(m, 4, 32, 32).width, 0);
    EXPECT_EQ(gk::gl::frame_image().width, 0);
    gk::gl::release();
    gk::process_pending();
    gk::Err_GK.reset();
}

} // namespace
