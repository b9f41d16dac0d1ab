// Test hooks compiled into the layer, inert until enable() or the environment (TESSERA_GK_HOOKS=1)
// switches them on. Under the hooks a modal box or dialog that nothing answers ends the run with
// status 3 and a line naming its title and text on standard error, never a hang.
#pragma once

#include <functional>
#include <string_view>

namespace gk::hooks {

void enable(bool on);
bool enabled();

// Queues a message as if a window had sent it.
void post(int type, int win, int value1 = 0, int value2 = 0);
// Types text into field f of dialog d (giving it the focus first, as a user's click would).
void type_into(int dialog, int field, std::string_view text);
// Moves the focus to field f of dialog d (a field-change message when enabled).
void focus(int dialog, int field);
// Presses push button b of dialog d (the focus moves to it first).
void press(int dialog, int button);
// Sets a check box, radio button, spinner, track bar or list selection as a user would.
void set_value(int dialog, int field, long long value);
void choose_radio(int dialog, int field);
// Clicks the up (steps > 0) or down arrow of spinner f of dialog d |steps| times; the focus stays where
// it was, as with a mouse click on the arrow.
void step_spinner(int dialog, int field, int steps);
// Chooses a menu or toolbar command of window w.
void command(int window, int command);
// Closes window w as its close button would (the window's own close handling runs).
void close_by_user(int window);
// Presses the Stop button that a stoppable run puts into window w; false when it has none.
bool press_run_stop(int window);
// The next message box is answered with button k (answers queue in order).
void answer_next_box(int button);
// A modal dialog shown later is served by this action (it runs once the dialog is up; it presses a
// button to close it). Actions queue per dialog number.
void on_modal(int dialog, std::function<void()> action);
// A scripted step, run when the program next waits with nothing queued (steps run one per such wait,
// in order): how a script acts after a loop has taken every message so far.
void then(std::function<void()> step);
// The same for a dialog shown in any other mode: the action runs once the dialog is up.
void on_show(int dialog, std::function<void()> action);
int pending_answers();


// Saves the window (dialog false) or dialog as a PNG image; false when it cannot.
bool snapshot(int number, bool dialog, std::string_view png_path);

// What an unexpected box or dialog does under the hooks: exit(3) by default; a test may install its
// own (it must not return to the box).
void set_unexpected_handler(std::function<void(std::string_view title, std::string_view text)> handler);

} // namespace gk::hooks
