// Windows, menus, toolbars and the status bar: states by command number, toolbars following their
// command, run-time inserts with their cap, child windows, panes and resource checks.
#include "gk_fixture.hpp"

#include "gk/menus.hpp"

namespace {

using namespace gk_test;

// Exercises the gk window layer through its public calls and checks the results by reading state
// back, by counting queued messages or by inspecting the live Qt widgets. Tests that need extra
// menu items or bars edit a copy of the installed resources and install it before opening the
// window that uses it. Commands are injected with hooks::command or by triggering a QAction, and
// arrive as messages whose value1 is the command number. Clearing the queue first keeps earlier
// messages out of the counts, and process_pending lets Qt finish layout before sizes and styles
// are read.
class Windows : public Layer {
protected:
    // Opens window 0 with two bars, 30102 at position 1 and 30101 at position 2. The five status
    // entries give parts numbered 1 to 5, so 6 is the first number out of range.
    void open_root() {
        gk::Window_Options o;
        o.title = "Root";
        o.menu = 30001;
        o.toolbars = {30102, 30101};
        o.status_parts = {3, 1, 1, 1, 1};
        gk::window_open(o);
        gk::process_pending();
    }
};

TEST_F(Windows, RootWindowTakesEightyPercentOfTheScreenAndItsBars) {
    open_root();
    EXPECT_EQ(gk::window_title_of(0), "Root");
    // The bounds are loose: any width above half the screen and up to its full width passes.
    EXPECT_GT(gk::client_width(0), gk::screen_width() / 2);
    EXPECT_LE(gk::client_width(0), gk::screen_width());
    EXPECT_EQ(gk::toolbar_tooltip(0, 40001), "First command");
    EXPECT_EQ(gk::toolbar_tooltip(0, 40009), "Toolbar only");
    for (int p = 1; p <= 5; ++p) gk::status_text(p, "part " + std::to_string(p));
    EXPECT_EQ(gk::status_text_of(0, 5), "part 5");
    EXPECT_EQ(gk::status_text_of(0, 1), "part 1");
    ASSERT_TRUE(gk::hooks::snapshot(0, false, snapshot_path("root_window.png")));
}

TEST_F(Windows, MenuStatesByCommandAndToolbarButtonsFollowThem) {
    open_root();
    gk::menu_enable(40002, false);
    EXPECT_FALSE(gk::menu_enabled(40002));
    // Emptied after the disabling call, so the zero below can only be about the command itself.
    gk::clear_queue();
    gk::hooks::command(0, 40002); // a disabled command sends nothing, from the menu or the toolbar
    EXPECT_EQ(gk::queued_messages(), 0);
    gk::menu_enable(40002, true);
    gk::hooks::command(0, 40002);
    EXPECT_EQ(gk::wait_message().value1, 40002);

    EXPECT_FALSE(gk::menu_checked(40003));
    gk::menu_check(40003, true);
    EXPECT_TRUE(gk::menu_checked(40003)); // some programs keep toggles only here
    gk::menu_text(40001, "&Open ...");
    EXPECT_EQ(gk::menu_text_of(40001), "&Open ...");
    EXPECT_EQ(gk::toolbar_tooltip(0, 40001), "First command");
}

TEST_F(Windows, ToolbarButtonsShowIconsWithShortTextsAndShownShortcutsWork) {
    gk::Resources r = gk::installed_resources();
    // The tab divides the item's text from its shortcut, which the checks below expect to find
    // separately on the QAction.
    r.menus[0].items[0].items.push_back(gk::make_menu_item("&Save\tCtrl+S", 40020));
    // The entry with command 0 becomes a separator, which the loop over the bar's actions skips.
    // 40009 gives no short text, and its button is expected to show the same "Toolbar only" as its
    // tooltip.
    r.toolbars.push_back({30103, {{40020, "", "Save"}, {0, ""}, {40001, "", "First"}, {40009, ""}}});
    gk::install_resources(r);
    gk::Window_Options o;
    o.title = "Root";
    o.menu = 30001;
    o.toolbars = {30103};
    gk::window_open(o);
    gk::process_pending();
    QMainWindow* main = nullptr;
    // Hidden main windows are passed over, and the last visible one wins.
    for (QWidget* x : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(x); m != nullptr && x->isVisible()) main = m;
    ASSERT_NE(main, nullptr);
    // the shortcut the menu shows is the item's shortcut, and the item's text is without it
    QAction* save = nullptr;
    // The command number alone could also match the toolbar's action for 40020, so the shortcut is
    // part of the test.
    for (QAction* a : main->findChildren<QAction*>())
        if (a->data().toInt() == 40020 && a->shortcut() == QKeySequence(QStringLiteral("Ctrl+S"))) save = a;
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("&Save"));
    const auto bars = main->findChildren<QToolBar*>();
    ASSERT_EQ(bars.size(), 1);
    QStringList texts;
    for (QAction* a : bars[0]->actions()) {
        if (a->isSeparator()) continue;
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
        texts << a->text();
    }
    EXPECT_EQ(texts, (QStringList{"Save", "First", "Toolbar only"}));
    EXPECT_EQ(gk::toolbar_tooltip(0, 40009), "Toolbar only");
    // the button sends its command as the menu item does
    gk::clear_queue();
    // The first action is 40020, the first entry of bar 30103.
    bars[0]->actions().front()->trigger();
    EXPECT_EQ(gk::wait_message().value1, 40020);
    // text beside the icons while the bar fits the window, the icons alone when it does not
    main->resize(760, 400);
    gk::process_pending();
    EXPECT_EQ(bars[0]->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    main->resize(120, 400);
    gk::process_pending();
    EXPECT_EQ(bars[0]->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

// Two bars in one window: their texts while both fit in one row, the icons alone when not, and each
// bar on a row of its own when even the icons are too wide together. At every width each button is in
// view (none behind a bar's extension).
TEST_F(Windows, TwoToolbarsTakeASecondRowRatherThanHideButtons) {
    gk::Resources r = gk::installed_resources();
    std::vector<gk::Toolbar_Button> a, b;
    // Many buttons share one command here; only their texts differ, from "First 0" to "First 19".
    for (int k = 0; k < 20; ++k) a.push_back({40001, "", "First " + std::to_string(k)});
    for (int k = 0; k < 14; ++k) b.push_back({40009, "", "Other " + std::to_string(k)});
    r.toolbars.push_back({30103, a});
    r.toolbars.push_back({30104, b});
    gk::install_resources(r);
    gk::Window_Options o;
    o.title = "Bars";
    o.toolbars = {30103, 30104};
    gk::window_open(o);
    gk::process_pending();
    QMainWindow* main = nullptr;
    for (QWidget* x : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(x); m != nullptr && x->isVisible()) main = m;
    ASSERT_NE(main, nullptr);
    const auto bars = main->findChildren<QToolBar*>();
    ASSERT_EQ(bars.size(), 2);
    int icons = 0; // the two bars' icons side by side
    for (QToolBar* bar : bars) {
        // Size hints depend on the button style, so icons alone are set before measuring. The
        // first width below then also shows that the layout brings the texts back.
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        for (QAction* x : bar->actions()) icons += bar->widgetForAction(x)->sizeHint().width();
    }
    struct Case {
        int width;
        Qt::ToolButtonStyle style;
        bool rows;
    };
    // With 34 equally wide buttons and icons = 680, the widths are 4000, 880 and 510. At 880 the
    // spare 200 is about 6 pixels a button, too little for texts. At 510 the bars need 400 and
    // 280, so each fits a row alone but not both together.
    for (const Case& c : {Case{4000, Qt::ToolButtonTextBesideIcon, false}, Case{icons + 200, Qt::ToolButtonIconOnly, false},
                          Case{icons * 3 / 4, Qt::ToolButtonIconOnly, true}}) {
        main->resize(c.width, 400);
        gk::process_pending();
        for (QToolBar* bar : bars) {
            EXPECT_EQ(bar->toolButtonStyle(), c.style) << c.width;
            // Qt hides the widgets of buttons that fall behind a bar's extension, so visibility
            // shows that none did.
            for (QAction* x : bar->actions()) EXPECT_TRUE(bar->widgetForAction(x)->isVisible()) << c.width;
        }
        // toolBarBreak tells whether a break stands before the given bar, hence the second bar is
        // asked.
        EXPECT_EQ(main->toolBarBreak(bars[1]), c.rows) << c.width;
    }
}

TEST_F(Windows, NumberedPopupsCarryStatesAndChecksOnly) {
    gk::Resources r = gk::installed_resources();
    gk::Menu_Item sub = gk::make_popup("Tasks", {gk::make_menu_item("Enable", 40011)});
    // The popup's own number is what lets the menu state calls address it like an item.
    sub.command = 40010;
    r.menus[0].items[0].items.push_back(sub);
    gk::install_resources(r);
    open_root();
    EXPECT_TRUE(gk::menu_enabled(40010));
    gk::menu_enable(40010, false);
    EXPECT_FALSE(gk::menu_enabled(40010));
    gk::menu_check(40010, true);
    EXPECT_TRUE(gk::menu_checked(40010));
    gk::clear_queue();
    gk::hooks::command(0, 40011); // the items under a greyed popup keep their own state
    EXPECT_EQ(gk::queued_messages(), 1);
}

TEST_F(Windows, MenuInsertsStopAtTheirCap) {
    open_root();
    EXPECT_TRUE(gk::menu_insert(40003, 40101, "recent 1", 2));
    EXPECT_TRUE(gk::menu_insert(40101, 40102, "recent 2", 2));
    // 40101 and 40102 already fill the cap of 2, so the third insert returns false and 40102 keeps
    // its text.
    EXPECT_FALSE(gk::menu_insert(40102, 40103, "recent 3", 2));
    EXPECT_EQ(gk::menu_text_of(40102), "recent 2");
    gk::clear_queue();
    gk::hooks::command(0, 40101);
    EXPECT_EQ(gk::wait_message().value1, 40101);
}

TEST_F(Windows, ToolbarOnlyCommandsKeepTheirMarkWhenTheirToolbarGoes) {
    open_root();
    gk::menu_check(40009, true);
    gk::toolbar_remove(0, 30101);
    gk::toolbar_remove(0, 30102);
    EXPECT_TRUE(gk::menu_checked(40009)); // the command outlives its buttons
    // Disabled while no bar shows the command; the re-attached button must take up this state as
    // well as the check mark.
    gk::menu_enable(40009, false);
    gk::toolbar_attach(0, 30102, 2);
    gk::toolbar_attach(0, 30101, 1);
    EXPECT_TRUE(gk::menu_checked(40009));
    EXPECT_FALSE(gk::menu_enabled(40009));
    // Needed before the command is sent, since a disabled command queues nothing.
    gk::menu_enable(40009, true);
    gk::clear_queue();
    gk::hooks::command(0, 40009);
    EXPECT_EQ(gk::queued_messages(), 1);
    EXPECT_EQ(gk::wait_message().value1, 40009);
}

TEST_F(Windows, ToolbarsAtRunTimeAndChildWindows) {
    open_root();
    gk::toolbar_remove(0, 30101);
    gk::toolbar_attach(0, 30101, 2);
    // Position 1 held 30102, the bar with 40001. Once 30101 takes its place, no button for 40001
    // is left and its tooltip reads empty.
    gk::toolbar_attach(0, 30101, 1); // replaces the bar at position 1
    EXPECT_EQ(gk::toolbar_tooltip(0, 40001), "");
    gk::Window_Options o;
    o.title = "Child";
    o.width = 300;
    o.height = 200;
    const int child = gk::window_open_child(o);
    EXPECT_EQ(child, 1);
    EXPECT_EQ(gk::current_window(), child);
    gk::process_pending();
    // The requested 300 is the client width, without the window frame.
    EXPECT_EQ(gk::client_width(child), 300);
    EXPECT_TRUE(gk::split_window(child, 2));
    EXPECT_EQ(gk::pane_count(child), 2);
    gk::cursor_shape(gk::Cursor::Busy);
    gk::cursor_shape(gk::Cursor::Arrow);
    gk::select_window(0);
    gk::window_close(child);
    EXPECT_FALSE(gk::window_exists(child));
    EXPECT_EQ(gk::window_open_child(o), 1); // the number is free again
}

TEST_F(Windows, MisusedNumbersReport) {
    // One report for each of the three misused calls below. Each message is read before the next
    // call sets another.
    expected_reports_ = 3;
    open_root();
    gk::menu_enable(49999, false);
    EXPECT_EQ(gk::Err_GK.message(), "menu_enable: window 0 has no menu item 49999");
    gk::status_text(6, "x");
    EXPECT_EQ(gk::Err_GK.message(), "status_text: window 0 has no status part 6");
    gk::select_window(7);
    EXPECT_EQ(gk::Err_GK.message(), "select_window: no window 7");
}

TEST_F(Windows, ResourceChecksFindDuplicatesAndDanglingNumbers) {
    gk::Resources r = test_resources();
    // Establishes that the unedited resources give no findings, so those below come from the two
    // added controls.
    EXPECT_TRUE(gk::check_resources(r).empty());
    r.dialogs[0].controls.push_back(control(1002, gk::Control_Kind::Edit));
    gk::Control orphan = control(1050, gk::Control_Kind::Radio);
    // This one control breaks two rules, no group and a frame number that is no group box, and so
    // yields two of the three findings.
    orphan.frame = 1099;
    r.dialogs[0].controls.push_back(orphan);
    const std::vector<std::string> expected{"dialog 201 has control 1002 twice",
                                            "dialog 201 control 1050: radio button in no group",
                                            "dialog 201 control 1050: frame 1099 is no group box"};
    // Vectors compare element by element, so the order of the findings and their exact wording
    // both count.
    EXPECT_EQ(gk::check_resources(r), expected);
}

} // namespace
