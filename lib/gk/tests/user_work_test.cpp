// What guards the user's work in every program: the wheel over a form, the question before an edited
// form or editor closes, the manuals' places and the start without a display.
#include "gk_fixture.hpp"

#include <cstdlib>
#include <filesystem>

#include "gk/boxes.hpp"
#include "gk/editor.hpp"
#include "gk/help.hpp"

namespace {

using namespace gk_test;
namespace fs = std::filesystem;

// Dialog 201 as the client area of a window too small for it: the form scrolls.
class User_Work : public Layer {
protected:
    void SetUp() override {
        Layer::SetUp();
        gk_test::open_client_window("Form", 260, 120, 201);
        gk::dialog_select(201);
        gk::process_pending();
    }
    template <class W> static W* widget(int field) {
        for (QWidget* w : QApplication::allWidgets())
            if (w->property("gk_dialog").toInt() == 201 && w->property("gk_field").toInt() == field)
                return qobject_cast<W*>(w);
        return nullptr;
    }
    // How far the form is scrolled: its own area's and the window's together.
    static int scrolled() {
        int v = 0;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* a = qobject_cast<QScrollArea*>(w); a != nullptr && a->window()->windowTitle() == "Form")
                v += a->verticalScrollBar()->value();
        return v;
    }
    // A notch down over the middle of the control, where the pointer's notch arrives after the inner
    // line edit has passed it on (a notch sent by hand is not passed on).
    static void notch(QWidget* w) {
        const QPointF p(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent e(p, w->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &e);
    }
    static void click(QWidget* w) {
        QWidget* at = w->childAt(w->width() / 2, w->height() / 2) != nullptr ? w->childAt(w->width() / 2, w->height() / 2) : w;
        const QPointF p(at->width() / 2.0, at->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, p, at->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(at, &press);
        w->setFocus(Qt::MouseFocusReason);
    }
};

TEST_F(User_Work, AWheelNotchOverAFieldScrollsTheFormUntilTheFieldIsClickedInto) {
    auto* spin = widget<QSpinBox>(1003);
    auto* combo = widget<QComboBox>(1013);
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(combo, nullptr);
    gk::put_integer(1003, 7);
    // the focus a dialog opens with is not a click: the notch scrolls the form
    spin->setFocus(Qt::OtherFocusReason);
    notch(spin);
    EXPECT_EQ(gk::get_integer(1003), 7);
    EXPECT_GT(scrolled(), 0);
    const int at = scrolled();
    notch(combo);
    EXPECT_EQ(gk::get_selection(1013), 1);
    EXPECT_GT(scrolled(), at);
    // clicked into, the spinner takes the notch (one step of 2 down), until the focus leaves it
    click(spin);
    notch(spin);
    EXPECT_EQ(gk::get_integer(1003), 5);
    combo->setFocus(Qt::TabFocusReason);
    notch(spin);
    EXPECT_EQ(gk::get_integer(1003), 5);
}

TEST_F(User_Work, ACountOfRowsNeverTakesTheWheel) {
    // the Integer kind (no arrows) and a spinner declared a count of rows
    gk::Resources r = test_resources();
    r.dialogs[0].controls[2].wheel = false;
    gk::window_close(0);
    if (gk::dialog_loaded(201)) gk::dialog_unload(201);
    gk::install_resources(r);
    gk::Window_Options o;
    o.client_dialog = 201;
    gk::window_open(o);
    gk::dialog_select(201);
    for (int field : {1003, 1018}) {
        auto* spin = widget<QSpinBox>(field);
        ASSERT_NE(spin, nullptr) << field;
        gk::put_integer(field, 3);
        click(spin);
        notch(spin);
        EXPECT_EQ(gk::get_integer(field), 3) << field;
    }
}

TEST_F(User_Work, AnEditedFormAsksSaveDiscardOrCancelAndAnUnchangedOneNothing) {
    const std::string saved = gk::dialog_contents(201);
    const int boxes = gk::box_count();
    EXPECT_EQ(gk::ask_to_save(201, saved, "Form"), 2);
    EXPECT_EQ(gk::box_count(), boxes);
    // every kind of change counts: a text, a check box, a grid of the form would too
    for (auto change : std::vector<std::function<void()>>{[] { gk::put_string(1002, "edited"); },
                                                         [] { gk::put_check(1011, 1); },
                                                         [] { gk::put_selection(1013, 3); }}) {
        gk::dialog_select(201);
        const std::string before = gk::dialog_contents(201);
        change();
        EXPECT_NE(gk::dialog_contents(201), before);
        for (int answer : {1, 2, 3}) {
            gk::hooks::answer_next_box(answer);
            EXPECT_EQ(gk::ask_to_save(201, before, "Form"), answer);
            EXPECT_EQ(gk::last_box().buttons, gk::Box_Buttons::Save_Discard_Cancel);
        }
    }
}

TEST_F(User_Work, AnEditorWithChangesAsksBeforeItClosesAndCancelKeepsItOpen) {
    const std::string path = scratch("user_work_editor.txt");
    {
        std::ofstream out(path, std::ios::binary);
        out << "line one\nline two\n";
    }
    const int n = gk::editor_open(path);
    ASSERT_GT(n, 0);
    gk::text_insert(n, 0, "X");
    ASSERT_TRUE(gk::editor_modified(n));
    QMainWindow* w = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(t); m != nullptr && m->centralWidget() != nullptr &&
                                                    m->centralWidget()->property("gk_window").toInt() == n)
            w = m;
    ASSERT_NE(w, nullptr);
    const auto close_requests = [] {
        int k = 0;
        for (gk::Message m = gk::peek_message(); m.type != -1; m = gk::peek_message()) k += m.type == gk::Close_Request;
        return k;
    };
    gk::hooks::answer_next_box(3); // Cancel: no close request, the file as it was
    w->close();
    EXPECT_EQ(close_requests(), 0);
    EXPECT_EQ(read_file(path), "line one\nline two\n");
    gk::hooks::answer_next_box(2); // Discard: closes, the file as it was
    w->close();
    EXPECT_EQ(close_requests(), 1);
    EXPECT_EQ(read_file(path), "line one\nline two\n");
    gk::hooks::answer_next_box(1); // Save: written, then closed
    w->close();
    EXPECT_EQ(close_requests(), 1);
    EXPECT_EQ(read_file(path), "Xline one\nline two\n");
    w->close(); // saved: no question
    EXPECT_EQ(close_requests(), 1);
    gk::window_close(n);
}

// The manuals where the build puts them (share/ beside corvalin/, which CORVALIN names) and where an
// install does (<prefix>/share, CORVALIN naming <prefix>).
TEST(Manuals, AreFoundInTheBuildsLayoutAndInAnInstalledOne) {
    const fs::path root = fs::path(TESSERA_GK_SCRATCH) / "manual_layouts";
    fs::remove_all(root);
    const fs::path build = root / "build", install = root / "prefix";
    for (const fs::path& r : {build, install}) {
        fs::create_directories(r / "share/doc/tessera/programs");
        std::ofstream(r / "share/doc/tessera/programs/demo.md") << "# demo\n";
    }
    fs::create_directories(build / "corvalin");
    const char* kept = std::getenv("CORVALIN");
    const std::string keep = kept != nullptr ? kept : "";
    for (const fs::path& corvalin : {build / "corvalin", install}) {
        ::setenv("CORVALIN", corvalin.c_str(), 1);
        const std::string page = gk::manual_page("demo");
        EXPECT_EQ(fs::path(page), fs::weakly_canonical(corvalin / (corvalin == install ? "" : "..") /
                                                       "share/doc/tessera/programs/demo.md"))
            << corvalin;
        EXPECT_EQ(gk::manual_page("no_such_program"), "");
    }
    if (kept != nullptr) ::setenv("CORVALIN", keep.c_str(), 1);
    else ::unsetenv("CORVALIN");
}

TEST(Display, IsMissingWithoutDisplayVariablesUnlessAPlatformNeedsNone) {
    const std::vector<std::string> names = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::vector<std::optional<std::string>> kept;
    for (const auto& n : names) {
        const char* v = std::getenv(n.c_str());
        kept.push_back(v != nullptr ? std::optional<std::string>(v) : std::nullopt);
    }
    struct Case {
        const char *display, *wayland, *platform;
        bool available;
    } cases[] = {{nullptr, nullptr, nullptr, false}, {":0", nullptr, nullptr, true}, {"", nullptr, nullptr, false},
                 {nullptr, "wayland-0", nullptr, true}, {nullptr, nullptr, "offscreen", true},
                 {nullptr, nullptr, "xcb", false}, {":1", nullptr, "xcb", true}};
    for (const Case& c : cases) {
        const char* v[3] = {c.display, c.wayland, c.platform};
        for (int i = 0; i < 3; ++i)
            if (v[i] != nullptr) ::setenv(names[i].c_str(), v[i], 1);
            else ::unsetenv(names[i].c_str());
        EXPECT_EQ(gk::display_available(), c.available) << (c.display ? c.display : "-") << " " << (c.platform ? c.platform : "-");
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        if (kept[i]) ::setenv(names[i].c_str(), kept[i]->c_str(), 1);
        else ::unsetenv(names[i].c_str());
    EXPECT_EQ(gk::no_display_message("gModalist", "modalist"),
              "gModalist: no display: set DISPLAY or use the console program modalist\n");
}

} // namespace
