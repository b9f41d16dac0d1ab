// A window split into a message pane and a drawing pane: lines reach the first pane in order, the
// second takes graphics and reports its own size, and the first refuses to be drawn on.
#include "gk_fixture.hpp"

#include "gk/graphics.hpp"
#include "gk/panes.hpp"

namespace {

using namespace gk_test;

class Panes : public Layer {};

TEST_F(Panes, MessagePaneAndDrawingPane) {
    gk::Window_Options o;
    o.title = "Panes";
    o.width = 600;
    o.height = 400;
    gk::window_open(o);
    ASSERT_TRUE(gk::split_text_and_drawing(0));
    EXPECT_EQ(gk::pane_count(0), 2);
    for (int i = 1; i <= 3000; ++i) gk::text_window_append(0, "line " + std::to_string(i));
    const std::string text = gk::text_window_text(0);
    EXPECT_EQ(text.substr(0, 14), "line 1\r\nline 2");
    EXPECT_EQ(text.substr(text.size() - 11), "line 3000\r\n");
    gk::process_pending();
    EXPECT_GT(gk::pane_width(0, 2), 100);
    EXPECT_GT(gk::pane_height(0, 2), 100);
    EXPECT_NEAR(gk::pane_width(0, 1), gk::pane_width(0, 2), 12);

    gk::graphics_select_window(0, 2);
    EXPECT_FALSE(gk::graphics_error());
    EXPECT_EQ(gk::target_width(), gk::pane_width(0, 2));
    gk::graphics_clear(gk::rgb(255, 255, 255));
    gk::graphics_select_window(0, 1); // the message pane is no canvas
    EXPECT_TRUE(gk::graphics_error());
    gk::graphics_error_clear();
    EXPECT_EQ(gk::pane_width(0, 3), 0);
}

} // namespace
