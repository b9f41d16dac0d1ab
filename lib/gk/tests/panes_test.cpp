// A window split into a message pane and a drawing pane: lines reach the first pane in order, the
// second takes graphics and reports its own size, and the first refuses to be drawn on.
#include "gk_fixture.hpp"
#include "gk_state.hpp"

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

// A dialog in the first pane of a split child window: its fields and buttons speak as the dialog,
// the second pane still draws and takes the window's mouse, and the dialog goes with the window.
TEST_F(Panes, DialogInAPaneBesideTheDrawingPane) {
    gk::Window_Options o;
    o.title = "Dialog pane";
    o.width = 900;
    o.height = 500;
    const int w = gk::window_open_child(o);
    ASSERT_GT(w, 0);
    ASSERT_TRUE(gk::split_window(w, 2));
    ASSERT_TRUE(gk::split_pane_dialog(w, 1, 202));
    EXPECT_TRUE(gk::dialog_loaded(202));
    EXPECT_EQ(gk::current_dialog(), 202);
    gk::process_pending();
    EXPECT_GT(gk::pane_width(w, 1), 20);
    EXPECT_LT(gk::pane_width(w, 1), gk::pane_width(w, 2)); // the dialog keeps its own width

    gk::message_enable(gk::Field_Changed, true);
    gk::clear_queue();
    gk::hooks::type_into(202, 1001, "RK7");
    gk::hooks::press(202, 1);
    std::vector<gk::Message> got;
    while (gk::queued_messages() > 0) {
        const gk::Message m = gk::wait_message();
        if (m.type != gk::Expose && m.type != gk::Resize) got.push_back(m);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, gk::Field_Changed);
    EXPECT_EQ(got[0].win, 202);
    EXPECT_EQ(got[1].type, gk::Push_Button);
    EXPECT_EQ(got[1].win, 202);
    EXPECT_EQ(got[1].value1, 1);
    gk::dialog_select(202);
    EXPECT_EQ(gk::get_string(1001), "RK7");
    EXPECT_TRUE(gk::dialog_loaded(202)); // a button of a pane dialog does not close it

    gk::graphics_select_window(w, 2);
    EXPECT_FALSE(gk::graphics_error());
    EXPECT_EQ(gk::target_width(), gk::pane_width(w, 2));
    gk::graphics_select_window(w, 1); // the dialog's pane is no canvas
    EXPECT_TRUE(gk::graphics_error());
    gk::graphics_error_clear();
    // the window's mouse and script input go to the drawing pane
    auto& win = gk::detail::st().windows[w];
    EXPECT_EQ(win.canvas, win.splitter->widget(1));

    // refused: a pane that is not there, a window that is not split, a dialog already placed
    EXPECT_FALSE(gk::split_pane_dialog(w, 3, 203));
    EXPECT_FALSE(gk::split_pane_dialog(w, 2, 202));
    const int plain = gk::window_open_child(o);
    EXPECT_FALSE(gk::split_pane_dialog(plain, 1, 203));
    expected_reports_ = 3;
    gk::window_close(plain);

    gk::window_close(w);
    EXPECT_FALSE(gk::dialog_loaded(202));
    EXPECT_EQ(gk::current_dialog() == 202, false);
}

// Unloading the pane's dialog first leaves an empty pane; the window then closes as any other.
TEST_F(Panes, PaneDialogUnloadedBeforeItsWindow) {
    gk::Window_Options o;
    o.width = 600;
    o.height = 400;
    const int w = gk::window_open_child(o);
    ASSERT_TRUE(gk::split_window(w, 2));
    ASSERT_TRUE(gk::split_pane_dialog(w, 2, 203));
    gk::dialog_unload(203);
    EXPECT_FALSE(gk::dialog_loaded(203));
    ASSERT_TRUE(gk::split_pane_dialog(w, 1, 202)); // now no pane is a canvas
    EXPECT_EQ(gk::detail::st().windows[w].canvas, nullptr);
    gk::graphics_select_window(w, 2);
    EXPECT_TRUE(gk::graphics_error());
    gk::graphics_error_clear();
    gk::window_close(w);
    EXPECT_FALSE(gk::dialog_loaded(202));
    // loaded again, the dialog shows by itself
    ASSERT_TRUE(gk::dialog_load(203));
    gk::dialog_show(203, gk::Show_Mode::Semi_Modeless);
    EXPECT_TRUE(gk::dialog_loaded(203));
    gk::dialog_unload(203);
}

// A window's client dialog with a text area placed beside its fields over all their rows (a column
// hint with a row span): the text area takes the window's height, the fields beside it keep theirs.
TEST_F(Panes, TextBesideTheFieldsTakesTheClientHeight) {
    using K = gk::Control_Kind;
    auto ctl = [](int n, K k, std::string t, int frame = 0) {
        gk::Control c;
        c.number = n;
        c.kind = k;
        c.text = std::move(t);
        c.frame = frame;
        return c;
    };
    gk::Resources r = gk::installed_resources();
    gk::Control box = ctl(1033, K::Group_Box, "Output");
    box.row = 0;
    box.column = 2;
    box.row_span = 4;
    gk::Control text = ctl(1034, K::Text, {}, 1033);
    text.lines = 6;
    r.dialogs.push_back({610, "", {ctl(1001, K::Label, "Group:"), ctl(1002, K::Edit, {}), ctl(1010, K::Group_Box, "Info"),
                                   ctl(1011, K::Label, "Number:", 1010), ctl(1012, K::Edit, {}, 1010), box, text}});
    gk::install_resources(r);
    gk_test::open_client_window("Client", 900, 700, 610);
    auto& d = *gk::detail::st().dialogs.at(610);
    QWidget* out = d.fields.at(1034).w;
    QWidget* edit = d.fields.at(1002).w;
    ASSERT_NE(out, nullptr);
    EXPECT_GT(out->height(), 0.7 * d.body->height()) << out->height() << " of " << d.body->height();
    EXPECT_LT(edit->height(), 3 * edit->sizeHint().height());
    // The rows beside it stay together at the top: the spare height is below them.
    EXPECT_LT(d.fields.at(1010).w->mapTo(d.body, QPoint(0, 0)).y(), 0.3 * d.body->height());
    EXPECT_GT(out->mapTo(d.body, QPoint(0, 0)).x(), edit->mapTo(d.body, QPoint(edit->width(), 0)).x());
}

// A window opened too small for its client dialog grows to the dialog's size: no scroll bar, every
// field in view.
TEST_F(Panes, FitClientShowsTheWholeDialog) {
    using K = gk::Control_Kind;
    gk::Resources r;
    gk::Control text;
    text.number = 1034;
    text.kind = K::Text;
    text.width = 80;
    text.lines = 12;
    gk::Control edit;
    edit.number = 1002;
    edit.kind = K::Edit;
    r.dialogs.push_back({611, "", {edit, text}});
    gk::install_resources(r);
    gk_test::open_client_window("Fit", 200, 120, 611);
    auto* area = qobject_cast<QScrollArea*>(gk::detail::st().windows.at(0).w->centralWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible());
    gk::window_fit_client(0);
    gk::process_pending();
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_GE(area->viewport()->width(), area->widget()->sizeHint().width());
}

} // namespace
