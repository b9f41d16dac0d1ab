// The queue: what scripted actions send, in what order, what the switches drop, timers, and the
// show modes' loops (nested semi-modeless, modeless under the main loop, modal with its exit button).
#include "gk_fixture.hpp"

#include <QElapsedTimer>

#include <vector>

namespace {

using namespace gk_test;

// Puts input into the queue through the hooks, takes the messages out again with wait_message or
// peek_message, and compares type, window and values. Opening a window or dialog can itself queue
// messages, so tests clear the queue before the part they measure, and their loops pass over
// Expose and Resize or wait for one type. A modal show runs its own loop inside the call and needs
// its handler beforehand; the other show modes return at once and leave the loop to the test. The
// Input tests further down go one layer lower and send Qt events straight to the widgets.
class Events : public Layer {};

TEST_F(Events, PeekGivesMinusOneOnAnEmptyQueueAndTheRecordFollowsEveryTake) {
    gk::window_open({});
    // The window's own events have to arrive before the queue is cleared, or they would turn up in
    // the peek that expects nothing.
    gk::process_pending();
    gk::clear_queue();
    EXPECT_EQ(gk::peek_message().type, gk::Nothing_Pending);
    // The record follows an empty take too: it holds Nothing_Pending and not the last real
    // message.
    EXPECT_EQ(gk::last_message().type, gk::Nothing_Pending);
    gk::hooks::post(gk::Menu_Select, 0, 40001);
    const gk::Message m = gk::wait_message();
    EXPECT_EQ(m.type, gk::Menu_Select);
    EXPECT_EQ(gk::last_message().value1, 40001);
}

// A program busy in its own work takes a window's close request out of the queue; the other messages
// stay, in order.
TEST_F(Events, TakeCloseRequestTakesOnlyThatWindowsClose) {
    gk::hooks::post(gk::Push_Button, 0, 7);
    gk::hooks::post(gk::Close_Request, 2);
    gk::hooks::post(gk::Close_Request, 0);
    gk::hooks::post(gk::Push_Button, 0, 8);
    // No request names window 1, so nothing is taken. Window 0 has one, which the next call
    // removes; the call after that finds none, although window 2's request is still queued.
    EXPECT_FALSE(gk::take_close_request(1));
    EXPECT_TRUE(gk::take_close_request(0));
    EXPECT_FALSE(gk::take_close_request(0));
    std::vector<std::pair<int, int>> left;
    // Window and value are folded into one number, win * 10 + value1: the close of window 2 gives
    // 20, button 7 of window 0 gives 7.
    for (gk::Message m = gk::peek_message(); m.type != -1; m = gk::peek_message()) left.emplace_back(m.type, m.win * 10 + m.value1);
    EXPECT_EQ(left, (std::vector<std::pair<int, int>>{{gk::Push_Button, 7}, {gk::Close_Request, 20}, {gk::Push_Button, 8}}));
}

TEST_F(Events, TypesSwitchedOffNeverArrive) {
    // Mouse up, mouse move, field change and tab change start off; the others start on.
    for (int t : {gk::Mouse_Up, gk::Mouse_Move, gk::Field_Changed, gk::Tab_Changed}) EXPECT_FALSE(gk::message_enabled(t)) << t;
    for (int t : {gk::Key_Down, gk::Menu_Select, gk::Push_Button, gk::Mouse_Down, gk::Expose, gk::Close_Request})
        EXPECT_TRUE(gk::message_enabled(t)) << t;
    gk::clear_queue();
    gk::hooks::post(gk::Mouse_Move, 0);
    gk::hooks::post(gk::Field_Changed, 201, 1, 2);
    // A type that is off is refused when posted and does not wait in the queue for a later switch.
    EXPECT_EQ(gk::queued_messages(), 0);
    gk::message_enable(gk::Mouse_Move, true);
    gk::hooks::post(gk::Mouse_Move, 0);
    // One Mouse_Move comes, from the post after the switch. The peek at the end of the test would
    // find a second one if the first post had been kept.
    EXPECT_EQ(gk::wait_message().type, gk::Mouse_Move);
    gk::message_enable(gk::Key_Down, false);
    gk::hooks::post(gk::Key_Down, 0, 'a');
    EXPECT_EQ(gk::peek_message().type, gk::Nothing_Pending);
}

TEST_F(Events, TypedFieldThenButtonGivesFieldChangeThenPushButton) {
    // Field changes start switched off, so without this line the typing would leave no message.
    gk::message_enable(gk::Field_Changed, true);
    ASSERT_TRUE(gk::dialog_load(202));
    gk::dialog_show(202, gk::Show_Mode::Semi_Modeless);
    gk::clear_queue();
    gk::hooks::type_into(202, 1001, "PbSO4");
    gk::hooks::press(202, 1);
    std::vector<gk::Message> got;
    while (gk::queued_messages() > 0) {
        const gk::Message m = gk::wait_message();
        // When a window is painted or sized depends on the window system, so these two types are
        // left out of the count.
        if (m.type == gk::Expose || m.type == gk::Resize) continue;
        got.push_back(m);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, gk::Field_Changed);
    EXPECT_EQ(got[0].win, 202);
    EXPECT_EQ(got[0].value1, 1001);
    // value1 is the field that was typed into and value2 is 1, the number of the button pressed
    // next.
    EXPECT_EQ(got[0].value2, 1);
    EXPECT_EQ(got[1].type, gk::Push_Button);
    EXPECT_EQ(got[1].win, 202);
    EXPECT_EQ(got[1].value1, 1);
    // Reading a field works on the selected dialog, and the value typed has to be there once the
    // messages are served.
    gk::dialog_select(202);
    EXPECT_EQ(gk::get_string(1001), "PbSO4");
}

TEST_F(Events, TrackBarMoveIsAFieldChangeWithEqualFieldsAndPutsAreSilent) {
    gk::message_enable(gk::Field_Changed, true);
    gk::dialog_load(201);
    gk::put_trackbar(1012, 3); // the program's own put sends nothing
    gk::put_check(1011, 1);
    // Field changes are on here, so an empty queue shows that the puts themselves are silent and
    // not merely filtered.
    EXPECT_EQ(gk::queued_messages(), 0);
    // set_value stands for the user's hand on the track bar and does send a message, unlike
    // put_trackbar above. No other field is involved, so value1 and value2 are both 1012.
    gk::hooks::set_value(201, 1012, 7);
    gk::Message m = gk::wait_message();
    EXPECT_EQ(m.type, gk::Field_Changed);
    EXPECT_EQ(m.value1, 1012);
    EXPECT_EQ(m.value2, 1012);
    EXPECT_EQ(gk::get_trackbar(1012), 7);
}

TEST_F(Events, TimerDeliversItsIdentifierAndRestartsWithANewPeriod) {
    gk::window_open({});
    gk::clear_queue();
    QElapsedTimer clock;
    clock.start();
    gk::timer_start(17, 30);
    gk::Message m;
    do m = gk::wait_message();
    while (m.type != gk::Timer_Expired);
    EXPECT_EQ(m.value1, 17);
    // The bound is 5 ms below the period of 30, which allows for a timer that fires slightly
    // early.
    EXPECT_GE(clock.elapsed(), 25);
    // Running: restarted with the new period. The checks hold however slow the machine is: a minute's
    // period lets nothing expire in 40 ms, and a timer that then expires came from the 5 ms restart.
    gk::timer_start(17, 60000);
    // An expiry of the old 30 ms period may already be queued and would be mistaken for one of the
    // new period.
    gk::clear_queue();
    // The wait counts in hundredths of a second: 4 is 40 ms, longer than the old period of 30 ms,
    // so a timer still running at the old pace would show itself.
    gk::timed_wait(4);
    EXPECT_NE(gk::peek_message().type, gk::Timer_Expired);
    gk::timer_start(17, 5);
    clock.restart();
    do m = gk::wait_message();
    while (m.type != gk::Timer_Expired);
    EXPECT_EQ(m.value1, 17);
    EXPECT_LT(clock.elapsed(), 60000);
    gk::timer_stop(17);
    gk::timer_stop(99); // never started: no error
    gk::timed_wait(2);  // 20 ms with the windows live
    // An expiry queued before the stop may still be there. After it is cleared, 30 ms pass, six
    // periods of 5 ms, and a stopped timer must add nothing.
    gk::clear_queue();
    gk::timed_wait(3);
    EXPECT_EQ(gk::peek_message().type == gk::Timer_Expired, false);
}

TEST_F(Events, NestedSemiModelessLoopsReturnToTheirParent) {
    gk::dialog_load(202);
    gk::dialog_show(202, gk::Show_Mode::Semi_Modeless);
    ASSERT_EQ(gk::current_dialog(), 202);
    // A handler of 202's loop opens 203 and serves it in a loop of its own.
    gk::dialog_load(203);
    gk::dialog_show(203, gk::Show_Mode::Semi_Modeless);
    EXPECT_EQ(gk::current_dialog(), 203);
    // The press is queued before the inner loop starts, because wait_message needs something that
    // can come.
    gk::hooks::press(203, 1);
    int inner = 0;
    while (true) {
        const gk::Message m = gk::wait_message();
        // The window number is tested along with the type, so that a button of the parent dialog
        // could not end the inner loop.
        if (m.type == gk::Push_Button && m.win == 203) {
            inner = m.value1;
            break;
        }
    }
    // Removing the inner dialog is what makes 202 current again; its own loop then goes on with
    // button 2.
    gk::dialog_unload(203);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(gk::current_dialog(), 202);
    gk::hooks::press(202, 2);
    gk::Message m;
    do m = gk::wait_message();
    while (m.type != gk::Push_Button);
    EXPECT_EQ(m.win, 202);
    EXPECT_EQ(m.value1, 2);
    gk::dialog_hide(202);
}

TEST_F(Events, ModelessButtonCarriesItsDialogNumberWhileTheMainLoopRuns) {
    gk::Window_Options o;
    o.menu = 30001;
    gk::window_open(o);
    gk::dialog_load(203);
    gk::dialog_show(203, gk::Show_Mode::Modeless);
    gk::hooks::command(0, 40002);
    gk::hooks::press(203, 1);
    std::vector<std::pair<int, int>> seen; // (type, win)
    while (gk::queued_messages() > 0) {
        const gk::Message m = gk::wait_message();
        // Only the two types of interest are kept. The pairs then prove both the order of the
        // actions and that the button names 203 while the menu names window 0.
        if (m.type == gk::Menu_Select || m.type == gk::Push_Button) seen.emplace_back(m.type, m.win);
    }
    const std::vector<std::pair<int, int>> expected{{gk::Menu_Select, 0}, {gk::Push_Button, 203}};
    EXPECT_EQ(seen, expected);
}

TEST_F(Events, ModalDialogReturnsItsExitButtonAndItsCloseBoxIsCancel) {
    gk::dialog_load(202);
    // The handler is registered before the show, which does not return until an exit button is
    // pressed.
    gk::hooks::on_modal(202, [] {
        gk::hooks::type_into(202, 1001, "x");
        gk::hooks::press(202, 1);
    });
    gk::dialog_show(202, gk::Show_Mode::Modal);
    EXPECT_EQ(gk::dialog_result(), 1);
    EXPECT_FALSE(gk::dialog_visible(202));
    // The dialog is hidden but still loaded, so its fields can be selected and read after it has
    // closed.
    gk::dialog_select(202);
    EXPECT_EQ(gk::get_string(1001), "x");
    // The exit button is reported by dialog_result and is not left at the head of the queue as a
    // Push_Button, where an outer loop would serve it a second time.
    EXPECT_EQ(gk::queued_messages() > 0 && gk::peek_message().type == gk::Push_Button, false);
    // The close box of a dialog shown by itself counts as its Cancel button.
    gk::dialog_show(202, gk::Show_Mode::Semi_Modeless);
    gk::clear_queue();
    ASSERT_TRUE(gk::hooks::snapshot(202, true, snapshot_path("dialog_202.png")));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Dialog 202") w->close();
    gk::Message m;
    do m = gk::wait_message();
    while (m.type != gk::Push_Button);
    EXPECT_EQ(m.win, 202);
    // 2 is the Cancel button's number, so a loop that handles Cancel handles the close box with
    // the same branch.
    EXPECT_EQ(m.value1, 2);
}

TEST_F(Events, WindowCloseBoxAsksAndClosesNothing) {
    gk::window_open({});
    gk::clear_queue();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow*>(w)) w->close();
    gk::Message m;
    do m = gk::wait_message();
    while (m.type != gk::Close_Request);
    EXPECT_EQ(m.win, 0);
    // The close box only queues a request. The window stays until the program itself closes it.
    EXPECT_TRUE(gk::window_exists(0));
}

using EventsDeath = Events;

TEST_F(EventsDeath, UnscriptedModalDialogEndsTheRunNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gk::dialog_load(203);
            gk::dialog_show(203, gk::Show_Mode::Modal);
        },
        ::testing::ExitedWithCode(3), "Dialog 203");
    // With an empty queue and nothing scripted the wait would last for ever, so the run ends with
    // code 3 and a message instead.
    EXPECT_EXIT(gk::wait_message(), ::testing::ExitedWithCode(3), "no message can come");
}

} // namespace

namespace {

using namespace gk_test;

// Sends key and mouse events to the widgets themselves, so that the translation from Qt's events
// to messages is tested too, which posting through the hooks passes by.
class Input : public Layer {
protected:
    // Finds a control by the two numbers stored on it as properties. A property that is not set
    // reads as 0, so both numbers have to be nonzero for a match to mean anything. Gives null when
    // no widget fits.
    static QWidget* widget_of(int dialog, int field) {
        for (QWidget* w : QApplication::allWidgets())
            if (w->property("gk_dialog").toInt() == dialog && w->property("gk_field").toInt() == field) return w;
        return nullptr;
    }
};

TEST_F(Input, EnterPressesTheDefaultButton) {
    gk::dialog_load(202);
    gk::dialog_show(202, gk::Show_Mode::Semi_Modeless);
    gk::clear_queue();
    QWidget* edit = widget_of(202, 1001);
    ASSERT_NE(edit, nullptr);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers at once and does not take the event over, so an event on the stack is
    // enough.
    QCoreApplication::sendEvent(edit, &enter);
    gk::Message m;
    do m = gk::wait_message();
    while (m.type != gk::Push_Button);
    EXPECT_EQ(m.win, 202);
    EXPECT_EQ(m.value1, 1);
}

TEST_F(Input, MouseAndKeysOnAWindowCarryPixelsAndUserUnits) {
    gk::Window_Options o;
    o.width = 400;
    o.height = 200;
    const int w = gk::window_open_child(o);
    // The window gets its size and its canvas is shown only when the pending events are served;
    // the search below relies on both.
    gk::process_pending();
    gk::set_user_units(w, 0, 0, 1200, 800);
    gk::message_enable(gk::Mouse_Move, true);
    gk::clear_queue();
    QWidget* canvas = nullptr;
    for (QWidget* x : QApplication::allWidgets())
        if (x->isVisible() && x->width() == gk::client_width(w) && x->height() == gk::client_height(w) &&
            x->hasMouseTracking())
            canvas = x;
    ASSERT_NE(canvas, nullptr);
    // A quarter across and half down. With units 0 to 1200 and 0 to 800 this is x = 300 and y =
    // 400. The middle height gives 400 whichever way y runs, so the direction of the axis is not
    // tested here.
    const QPointF at(canvas->width() / 4.0, canvas->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &release); // mouse up is off: dropped at the source
    // The message carries the typed text 'a' and not the key's code, which is that of the capital
    // letter.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(canvas, &key);
    std::vector<gk::Message> got;
    while (gk::queued_messages() > 0) {
        const gk::Message m = gk::wait_message();
        if (m.type != gk::Expose && m.type != gk::Resize) got.push_back(m);
    }
    // Press and key remain. The release was sent as well, so a count of three would mean that the
    // switch for Mouse_Up was ignored.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, gk::Mouse_Down);
    EXPECT_EQ(got[0].win, w);
    // The right button is number 3.
    EXPECT_EQ(got[0].value1, 3);
    // gx is in the window's pixels, while x and y are in the user units set above.
    EXPECT_EQ(got[0].gx, canvas->width() / 4);
    EXPECT_NEAR(got[0].x, 300.0, 1e-9);
    EXPECT_NEAR(got[0].y, 400.0, 1e-9);
    EXPECT_EQ(got[1].type, gk::Key_Down);
    EXPECT_EQ(got[1].value1, 'a');
}

TEST_F(Input, AQuickClickKeepsItsReleaseForTheProgramThatAsksForItOnThePress) {
    gk::Window_Options o;
    o.width = 400;
    o.height = 200;
    const int w = gk::window_open_child(o);
    gk::process_pending();
    gk::clear_queue();
    QWidget* canvas = nullptr;
    for (QWidget* x : QApplication::allWidgets())
        if (x->isVisible() && x->width() == gk::client_width(w) && x->height() == gk::client_height(w) &&
            x->hasMouseTracking())
            canvas = x;
    ASSERT_NE(canvas, nullptr);
    // Sends press and release in one go, as a fast click does: both are over before the test takes
    // the first message.
    auto click = [&](QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &release); // before the program has seen the press
    };
    auto next = [] {
        gk::Message m;
        do m = gk::wait_message();
        while (m.type == gk::Expose || m.type == gk::Resize);
        return m;
    };
    // The press served asks for releases: the one that came already follows, where it came.
    click({100, 50});
    ASSERT_EQ(next().type, gk::Mouse_Down);
    // The release was held back with its press while the type was off. Switching the type on
    // straight after taking the press brings it out, at the place of the click, gx = 100.
    gk::message_enable(gk::Mouse_Up, true);
    const gk::Message up = next();
    EXPECT_EQ(up.type, gk::Mouse_Up);
    EXPECT_EQ(up.gx, 100);
    gk::message_enable(gk::Mouse_Up, false);
    // A release left over from a press served otherwise never comes late.
    click({200, 50});
    ASSERT_EQ(next().type, gk::Mouse_Down);
    // Taking a further message ends the chance to ask for the held release. That is why the menu
    // message stands between the press and the switch, and why the peek then finds nothing.
    gk::hooks::post(gk::Menu_Select, 0, 40001);
    EXPECT_EQ(next().type, gk::Menu_Select);
    gk::message_enable(gk::Mouse_Up, true);
    EXPECT_EQ(gk::peek_message().type, gk::Nothing_Pending);
    gk::message_enable(gk::Mouse_Up, false);
}

TEST_F(Input, AMoveCarriesTheKeysAndButtonsHeld) {
    gk::Window_Options o;
    o.width = 300;
    o.height = 200;
    const int w = gk::window_open_child(o);
    gk::process_pending();
    gk::message_enable(gk::Mouse_Move, true);
    gk::clear_queue();
    QWidget* canvas = nullptr;
    for (QWidget* x : QApplication::allWidgets())
        if (x->isVisible() && x->width() == gk::client_width(w) && x->height() == gk::client_height(w) &&
            x->hasMouseTracking())
            canvas = x;
    ASSERT_NE(canvas, nullptr);
    struct Case {
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers mods;
        // A sum of bits, as the cases show: 1 Control, 2 Shift, 4 left, 8 middle, 16 right. The
        // last case is 8 + 4 + 1 + 2 = 15.
        int value2;
    } cases[] = {{Qt::LeftButton, Qt::NoModifier, 4},
                 {Qt::LeftButton, Qt::ControlModifier, 5},
                 {Qt::LeftButton, Qt::ShiftModifier, 6},
                 {Qt::NoButton, Qt::NoModifier, 0},
                 {Qt::RightButton, Qt::NoModifier, 16},
                 {Qt::MiddleButton | Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, 15}};
    for (const Case& c : cases) {
        const QPointF at(10, 10);
        // A move is caused by no button, so the first button argument is NoButton; the buttons
        // held go in the second.
        QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, c.buttons, c.mods);
        QCoreApplication::sendEvent(canvas, &move);
        gk::Message m;
        do m = gk::wait_message();
        while (m.type != gk::Mouse_Move);
        EXPECT_EQ(m.value2, c.value2);
    }
}

} // namespace
