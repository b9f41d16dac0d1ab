// The application and its windows: start-up and shut-down, the root window 0 and numbered child
// windows with their menus, toolbars and status bars, panes, the current window and the cursor.
// Every call on a number the program did not open or declare does nothing and sets Err_GK.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "math/error_state.hpp"

namespace gk {

// The layer's error state: misuse of a number or of a field kind. Each such text also goes once to
// standard error; report_count() counts them (the tests require zero).
inline thread_local Tessera::Error_State Err_GK;
int report_count();

// Whether Qt finds a screen to start on: a platform without a display server (QT_QPA_PLATFORM offscreen,
// vnc, ...), or DISPLAY or WAYLAND_DISPLAY set. Where not, Qt would abort; a program checks first and
// ends with no_display_message() on err, which names its console counterpart when it has one.
bool display_available();
std::string no_display_message(std::string_view program, std::string_view console_program = {});

// Starts Qt (once) and installs the windowed message routines as the back end of TSML_Messages.
// argv may be empty; the platform then comes from QT_QPA_PLATFORM.
void init(int argc = 0, char** argv = nullptr);
// Closes every window and dialog, restores the console message routines; init may follow again.
void shutdown();
bool running();

int screen_width();
int screen_height();

struct Window_Options {
    std::string title;
    int width = 0, height = 0; // 0: 80 % of the screen
    int x = -1, y = -1;        // -1: centred
    int menu = 0;              // menu resource, 0 none
    std::vector<int> toolbars; // zero to two toolbar resources
    std::vector<int> status_parts; // relative widths of the status-bar parts; empty: no status bar
    int client_dialog = 0;     // a dialog as the whole client area (it is loaded when not yet)
    bool show = true;
};

// WindowOpen: the root window, number 0 (once; a second call retitles and resizes it).
void window_open(const Window_Options& options);
// WindowOpenChild: a child window; its number (1, 2, ...), or -1.
int window_open_child(const Window_Options& options);
// WindowCloseChild; closing window 0 closes everything but keeps the layer running.
void window_close(int window);
bool window_exists(int window);
void select_window(int window);
int current_window();
void window_title(int window, std::string_view title);
// The file a window shows: its name (folders left out) goes before the caption in the title; "" none.
void window_file(int window, std::string_view path);
std::string window_title_of(int window);
int client_width(int window);
int client_height(int window);
void window_resize(int window, int width, int height);
// A window whose client is a dialog takes the dialog's natural size, as far as the screen has room.
void window_fit_client(int window);

// Toolbars at run time: attach (or replace the one at position 1 or 2), remove.
void toolbar_attach(int window, int toolbar, int position = 1);
void toolbar_remove(int window, int toolbar);
// The tooltip shown for a toolbar button (the string table's text), "" when the window has none.
std::string toolbar_tooltip(int window, int command);

// Status bar: the text of part k (1-based) of the current window.
void status_text(int part, std::string_view text);
std::string status_text_of(int window, int part);

// Splits the client area of a window into n panes side by side (vertical false) or stacked, each
// with a handle to drag; their input comes as the window's messages. False on a bad count.
bool split_window(int window, int panes, bool vertical = false);
int pane_count(int window);

// A child window holding a read-only scrolling text; appended lines stay in order (each append is
// O(1)). The window's number, or -1.
int text_window_open(const Window_Options& options);
void text_window_append(int window, std::string_view line);
// The text held, each line ended by CR LF.
std::string text_window_text(int window);

enum class Cursor { Arrow = 0, Busy = 1, Move = 2 };
void cursor_shape(Cursor shape);

// Lets Qt run queued work once (layouts, paints) without waiting.
void process_pending();

} // namespace gk
