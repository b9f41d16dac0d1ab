// The layer's private state: the Qt objects behind window, dialog and field numbers, the queue and the
// switches. Only the layer's sources and tests include this header (and with it Qt).
#pragma once

#include <QtWidgets>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/resources.hpp"

namespace gk::detail {

struct Field {
    Control res;
    QWidget* w = nullptr;         // owned by the dialog's body
    int state = Enabled;
    QPalette palette;             // the default, restored by colour -1
    std::map<int, QTreeWidgetItem*> tree_items;
    int next_tree_item = 1;
};

struct Dialog {
    Dialog_Resource res;
    std::unique_ptr<QDialog> top; // the dialog's own frame when shown by itself
    QWidget* body = nullptr;      // the controls; child of top, of a window or of a tab page
    std::map<int, Field> fields;
    std::map<int, std::vector<int>> radio_groups; // group -> members in declared order
    Show_Mode mode = Show_Mode::Semi_Modeless;
    bool shown = false;
    int parent = 0;               // the dialog current when this one was shown
    int host_window = -1;         // window whose client area it is
    bool embedded = false;        // a tab page or a client area: no frame of its own
    int focus_field = 0;          // the field that holds the layer's focus
    bool modal_running = false;
    int exit_button = 0;
};

struct Window {
    int number = 0;
    std::unique_ptr<QMainWindow> w;
    QWidget* canvas = nullptr;    // the client area when no dialog is
    std::map<int, QAction*> actions; // command -> action of the menu or a toolbar
    std::vector<std::pair<int, QToolBar*>> toolbars;
    std::vector<QLabel*> status_parts;
    QPlainTextEdit* text = nullptr; // text windows
    int text_lines = 0;
    QString pending;              // appended lines not yet in the document
    int pending_lines = 0;
    QSplitter* splitter = nullptr;
    bool expose_pending = false, resize_pending = false;
    std::array<double, 4> units{0, 0, 1, 1};
    int client_dialog = 0;
    std::string caption, file;    // the title is the file's name, then the caption
    std::vector<int> pane_dialogs; // dialogs placed into panes of the split
};

// (outside State: clang takes a nested record's member initialisers as unparsed while State is
// incomplete, and then std::optional<Stoppable_Run>::emplace() as not viable)
struct Stoppable_Run {
    int window = 0;                // the run's own window (0: none)
    QWidget* frame = nullptr;      // that window with its Stop button: it takes input during the wait
    bool stop_pressed = false;
    std::vector<int> closes;       // windows whose close was asked during the wait
};

struct State {
    QApplication* app = nullptr;  // made once per process and kept
    bool running = false;
    Resources resources;
    std::map<int, Window> windows;
    std::map<int, std::unique_ptr<Dialog>> dialogs;
    int current_window = 0;
    int current_dialog = 0;
    std::deque<Message> queue;
    Message last;
    std::array<bool, 16> enabled{};
    // A button's release that came while releases were off, after its press was queued: a program
    // that asks for releases on a press gets it then, however fast the click was.
    std::optional<Message> held_release;
    std::map<int, std::unique_ptr<QTimer>> timers;
    int result = 0;
    bool read_error = false;
    int reports = 0;
    std::set<std::string> reported;
    int suppress = 0;             // programmatic puts send no messages
    bool cursor_overridden = false;
    // A stoppable run the layer waits for (command.cpp): the windows' closes and its Stop button land
    // here and the wait answers them.
    std::optional<Stoppable_Run> run;
};

State& st();
// A misuse: sets Err_GK and writes the text once to standard error.
void report(const std::string& text);
void enqueue(Message m);
// value2 of a move: 1 Ctrl, 2 Shift, 4 left, 8 middle, 16 right button.
int move_key_state(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
Dialog* dialog(int number, const char* call);      // reports when not loaded
Field* field(int number, const char* call);        // in the current dialog
Window* window(int number, const char* call);
void note_focus(Dialog& d, int field);
// The layer's own help window: its close box closes it, whatever the program's loop does.
bool is_help_window(int number);
// A Field_Changed message of the field now (none while a box or a modal dialog runs its own loop).
void report_field_change(int dialog, int field);
void on_button(Dialog& d, int button);
QString to_qt(std::string_view text);
std::string from_qt(const QString& text);
// Control characters other than CR and LF become blanks; CR LF and lone CR become line breaks.
QString display_text(std::string_view text);
void build_dialog(Dialog& d);
// A control that came to draw (a GL area) takes its frames' spare height from here on.
void let_grow(QWidget* w);
// Room a window manager's title bar and borders take around a dialog it frames.
inline const QSize Frame_Allowance{16, 40};
// Opens every dialog of the resource table that can show by itself, as it would open on the primary
// screen, and says of each that is larger than the screen or hides a button of its row; the dialogs
// not loaded before are unloaded again.
std::vector<std::string> dialogs_that_do_not_fit();
// Strict number reading of fields and cells (Fortran's D exponent accepted); the width of a
// format's first edit, for the asterisks of a refused one.
bool parse_real(const QString& text, double& v);
bool parse_integer(const QString& text, long long& v);
int format_width(std::string_view format);
// The text a real field or cell shows under its format; a value that a plain Fw.d would show off by
// more than 0.5 % (0.000123 under f12.5) gets the fewest more decimals, up to six, that show it, so
// that what is read on the screen is the value held. Empty when the format is refused.
std::string shown_real(double value, std::string_view format);
// Moves a text window's pending lines into its document.
void flush_text(Window& w);
// The table behind a grid control, built from its row template (grids.cpp).
QWidget* make_grid(int dialog, const Control& grid, QWidget* parent);
void place_client_dialog(Window& w, int dialog);
// An editor with unsaved changes asks Save / Discard / Cancel before its close request is passed on:
// false when the window stays (Cancel, or a save that failed).
bool editor_may_close(int window);
// The back image behind a window canvas (application.cpp); null when w is no canvas.
QImage* canvas_back(QWidget* w);
bool modal_hooks_serve(Dialog& d); // true when a hook action served the dialog
[[noreturn]] void unexpected(std::string_view title, std::string_view text);
bool hooks_on();
bool run_script_step(); // false when no step is left
// The GL field of a window that takes the mouse itself (a dialog's field 1001...), nullptr when none.
QWidget* gl_drawing_area(int window);

// RAII guard for programmatic changes.
struct Quiet {
    QSignalBlocker blocker;
    explicit Quiet(QObject* o) : blocker(o) { ++st().suppress; }
    ~Quiet() { --st().suppress; }
};

} // namespace gk::detail
