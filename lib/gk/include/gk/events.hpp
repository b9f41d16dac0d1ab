// The one message queue of all windows and dialogs. Qt's signals and events only append to it; the
// program takes messages with wait or peek and dispatches them itself, so nested loops are safe.
#pragma once

namespace gk {

// The kit's message codes.
enum Message_Type : int {
    Nothing_Pending = -1, // peek only
    No_Message = 0,
    Key_Down = 1,
    Menu_Select = 2,     // menu or toolbar command in value1
    Push_Button = 3,     // button number in value1
    Mouse_Down = 4,      // value1 button 1-3, wheel 4 (up) and 5 (down)
    Mouse_Up = 5,
    Mouse_Move = 6,
    Expose = 7,
    Resize = 8,
    Close_Request = 9,
    Field_Changed = 10,  // value1 field left, value2 field entered
    Tab_Changed = 11,    // value1 tab control, value2 page in front
    Timer_Expired = 13,  // value1 timer identifier
};

struct Message {
    int type = No_Message;
    int win = 0;          // window number, or the dialog number for dialog messages
    int value1 = 0, value2 = 0;
    int cell_left_col = 0, cell_left_row = 0;    // grids
    int cell_entered_col = 0, cell_entered_row = 0;
    double x = 0, y = 0;  // position in the window's user units
    int gx = 0, gy = 0;   // position in pixels
    int dialog = 0;       // the dialog a message came from (0: a window's own)
};

// Blocks until a message is queued (pumping Qt meanwhile).
Message wait_message();
// The next message, or type -1 when none is pending.
Message peek_message();
// The record of the last message taken by wait or peek.
const Message& last_message();
// Whether a close request of the window is queued; it is taken out of the queue (the other messages
// stay in order). For a program busy in its own work, which looks between its steps.
bool take_close_request(int window);
// Delivery per type; mouse up, mouse move, field change and tab change start off. Types switched off
// are dropped where they arise.
void message_enable(int type, bool on);
bool message_enabled(int type);
// Appends a message (also what the test hooks use).
void post_message(const Message& message);
int queued_messages();
void clear_queue();

// Repeating timers by identifier; a running one restarts with the new period; stopping an idle one is
// no error.
void timer_start(int id, int period_ms);
void timer_stop(int id);
// Waits units x 10 ms while the windows stay live; messages arriving meanwhile stay queued.
void timed_wait(int units);

// The user units of a window's client area: (x0, y0) at the bottom left, (x1, y1) at the top right.
void set_user_units(int window, double x0, double y0, double x1, double y1);

} // namespace gk
