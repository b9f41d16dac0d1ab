// The script player: plays one step each time the program waits (or peeks) with nothing queued, so
// the program's own loop paces the run and no step sleeps. Actions go through the paths a person's
// input takes; the first failure ends the run with status 2 naming the script line.
#include <QtWidgets>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/grids.hpp"
#include "gk/help.hpp"
#include "gk/menus.hpp"
#include "gk/message_windows.hpp"
#include "gk/test_hooks.hpp"
#include "gk/testing.hpp"
#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "math/units.hpp"
#include "player_hooks.hpp"

namespace gk::testing {

namespace {

namespace G = gk::detail;
namespace fs = std::filesystem;

// Runs a parsed script against the live program. Each call of step() plays one step through a
// Words cursor, logs it and arms a deadline, and a detached watchdog thread ends the process when
// that deadline passes. Message boxes are prepared for ahead: a step queues an expectation or an
// answer, box_answer() takes it from the front when the box comes, and check_armed() fails on what
// was left over. All this state sits in the one Player that pl() returns. After the last step a
// close request goes to window 0, and a handler run at exit checks that the script was played
// through.
long long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What a step asks of a message box that has not come yet. armed_at is the index of the step that
// queued it, for check_armed to compare with the last action; line lets a later failure name that
// step.
struct Box_Expectation {
    int line = 0;
    std::size_t armed_at = 0;
    std::string title, text;
    bool containing = false;
};

// The button to press in a coming box. Answers are queued apart from expectations, so a box may
// meet either or both; each queue is used from the front.
struct Box_Answer {
    int line = 0;
    std::size_t armed_at = 0;
    int button = 1;
};

// Two threads use this. The watchdog reads the script path, the options and the log path, which
// are set before it starts, and the atomics, which change during the run. Anything else it is to
// read while the program runs must be atomic too or come under a lock.
struct Player {
    bool on = false;
    Script script;
    Player_Options o;
    std::size_t next = 0;        // the step to play next
    std::size_t last_action = 0; // steps played up to the last one that acts on the program
    bool close_sent = false;
    bool waited = false;         // the program has waited for a message once
    int current_line = 0;
    std::deque<Box_Expectation> boxes;
    std::deque<Box_Answer> answers;
    std::vector<int> chooser_lines; // lines of the chooser answers given, in order
    std::string log_path;        // "" standard error
    std::mutex log_mutex;
    long long wait_since = 0;    // a wait step not yet satisfied: when it was first tried
    // The watchdog: a deadline (ms of the steady clock) by which the program must wait again.
    std::atomic<long long> deadline{0};
    std::atomic<int> deadline_line{0};
    std::atomic<bool> deadline_is_end{false};
};

Player& pl() {
    static Player* p = new Player; // outlives static destructors: the watchdog may still look at it
    return *p;
}

// A line added to the log as it is played, through the output layer (a reader of the log sees every
// line up to the step in play). A log that cannot be written fails the run: its record would be lost.
void log_line(const std::string& text, bool failing = false) {
    Player& p = pl();
    std::lock_guard<std::mutex> lock(p.log_mutex);
    // Without a log file the lines go to standard error, and no write failure is looked for.
    if (p.log_path.empty()) {
        std::cerr << text << '\n';
        return;
    }
    if (std::string why; !Tessera::append_to_file(p.log_path, text + '\n', why)) {
        std::cerr << "gk: cannot write the script log " << p.log_path << ": " << why << '\n' << text << '\n';
        std::cerr.flush();
        // A caller that is already failing gets control back, so that it can finish its own output
        // before it ends the process.
        if (!failing) std::_Exit(Failure_Status);
    }
}

// Ends the process from wherever it is called. _Exit runs neither exit handlers nor destructors,
// so the handler set in start_player is not entered again; for the same reason the units and the C
// streams have to be flushed here by hand.
[[noreturn]] void fail_at(int line, const std::string& what) {
    Player& p = pl();
    const std::string text = p.script.path + ":" + std::to_string(line) + ": FAIL: " + what;
    log_line(text, true);
    // Without a log file log_line has already put the text on standard error.
    if (!p.log_path.empty()) std::cerr << text << '\n';
    std::cerr.flush();
    Tessera::flush_all_units();
    std::fflush(nullptr);
    std::_Exit(Failure_Status);
}

// The deadline is stored last and the watchdog reads it first, so once it sees the new deadline
// the line and the kind that belong to it are in place. 2.5 seconds become a deadline 2500 ms from
// now.
void arm(double seconds, int line, bool end) {
    Player& p = pl();
    p.deadline_line = line;
    p.deadline_is_end = end;
    p.deadline = now_ms() + static_cast<long long>(seconds * 1000);
}

// Looks at the deadline every 20 ms from a thread of its own, so it can end the process even when
// the program's thread is caught in a loop. A deadline of 0 means disarmed: step() sets it while
// it works, and the exit handler sets it for good.
void watchdog() {
    Player& p = pl();
    while (true) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const long long d = p.deadline.load();
        if (d == 0 || now_ms() <= d) continue;
        const int line = p.deadline_line.load();
        const std::string what =
            p.deadline_is_end.load()
                ? "the program did not end within " + std::to_string(p.o.end_timeout_s) +
                      " s of the close request to window 0"
                : "the program did not wait again within " + std::to_string(p.o.step_timeout_s) + " s of this step";
        const std::string text = p.script.path + ":" + std::to_string(line) + ": FAIL: " + what;
        // Called only with a log file: without one log_line would write to standard error itself
        // and the text would appear twice.
        if (!p.log_path.empty()) log_line(text, true);
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(nullptr);
        std::_Exit(Failure_Status);
    }
}

// ---- words of a step ----

struct Words {
    const Step& s;
    // Reading starts behind the step's name and each read moves on by one word, so the reads must
    // come in the order of the step's form. The number readers throw on a word that does not
    // convert; the parser's check of the form is what prevents that.
    std::size_t i = 1;
    const std::string& word() { return s.words[i++]; }
    int number() { return std::stoi(s.words[i++]); }
    long long integer() { return std::stoll(s.words[i++]); }
    double real() { return std::stod(s.words[i++]); }
    bool more() const { return i < s.words.size(); }
    // A quoted word is never a keyword: in expect text 1 2 "containing" the last word is the text
    // to compare, not the option.
    bool peek(const char* w) const { return more() && !s.quoted[i] && s.words[i] == w; }
    bool take(const char* w) {
        if (!peek(w)) return false;
        ++i;
        return true;
    }
};

// Blames the step in current_line. Code that finds a fault belonging to another step sets
// current_line first or calls fail_at with that step's line.
[[noreturn]] void fail(const std::string& what) { fail_at(pl().current_line, what); }

// ---- what the program declared ----

G::Dialog& dialog_of(int n, bool must_be_shown) {
    auto it = G::st().dialogs.find(n);
    if (it == G::st().dialogs.end()) fail("dialog " + std::to_string(n) + " is not loaded");
    G::Dialog& d = *it->second;
    // An embedded dialog passes here whatever its own shown flag says.
    if (must_be_shown && !d.shown && !d.embedded) fail("dialog " + std::to_string(n) + " is not shown");
    return d;
}

G::Field& field_of(int dn, int fn, bool must_be_shown = false) {
    G::Dialog& d = dialog_of(dn, must_be_shown);
    auto it = d.fields.find(fn);
    if (it == d.fields.end()) fail("dialog " + std::to_string(dn) + " has no control " + std::to_string(fn));
    return it->second;
}

// While a modal dialog runs, a person reaches only it (and what it opened since).
void check_not_blocked(int dialog, const std::string& what) {
    // 0 stands for no modal dialog, and then nothing is blocked. Window steps pass -1 in place of
    // a dialog number, so that a running modal dialog blocks them.
    int top = 0;
    for (const auto& [n, d] : G::st().dialogs)
        if (d->modal_running) top = n;
    if (top == 0 || top == dialog) return;
    // A dialog shown from the modal one (its child) stays reachable.
    for (int p = dialog; p != 0;) {
        auto it = G::st().dialogs.find(p);
        if (it == G::st().dialogs.end()) break;
        if (it->second->parent == top) return;
        // Climbs from parent to parent until the modal dialog or the top is reached. A dialog
        // entered as its own parent would hold the loop for ever, so it ends the climb.
        p = it->second->parent == p ? 0 : it->second->parent;
    }
    fail(what + " is blocked by modal dialog " + std::to_string(top));
}

// A control a person can act on: declared, shown, enabled and not behind a modal dialog.
G::Field& live_field(int dn, int fn) {
    check_not_blocked(dn, "dialog " + std::to_string(dn));
    G::Field& f = field_of(dn, fn, true);
    // Both the recorded state and the widget are asked: in Qt a widget also counts as disabled
    // when one of its parents is, which the control's own state need not show.
    if (f.state == gk::Disabled || f.state == gk::Hidden || !f.w->isEnabled())
        fail("control " + std::to_string(fn) + " of dialog " + std::to_string(dn) + " is " +
             (f.state == gk::Hidden ? "hidden" : "disabled"));
    return f;
}

G::Window& window_of(int n) {
    auto it = G::st().windows.find(n);
    if (it == G::st().windows.end()) fail("window " + std::to_string(n) + " is not open");
    return it->second;
}

QAction& command_of(int wn, int cmd) {
    G::Window& w = window_of(wn);
    auto it = w.actions.find(cmd);
    if (it == w.actions.end()) fail("window " + std::to_string(wn) + " has no command " + std::to_string(cmd));
    return *it->second;
}

// Reads through the layer's own calls on dialog d, leaving the current dialog and the error state.
template <class F> auto read_in(int dn, F f) {
    // The getters are given only a control number and work on the current dialog, so that is
    // switched for the call. read_error is cleared first, so the second value of the pair tells of
    // this read alone. f has to return a value.
    G::State& s = G::st();
    const int saved = s.current_dialog;
    const bool err = s.read_error;
    s.current_dialog = dn;
    s.read_error = false;
    auto v = f();
    const bool bad = s.read_error;
    s.current_dialog = saved;
    s.read_error = err;
    return std::make_pair(v, bad);
}

std::string field_name(int dn, int fn) { return "control " + std::to_string(fn) + " of dialog " + std::to_string(dn); }

// Takes off blanks and line ends but no tabs. Both sides of a comparison go through it, so the
// padding of a field does not count as a difference.
std::string rtrim(std::string t) {
    while (!t.empty() && (t.back() == ' ' || t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
}

// Drops a carriage return only in front of a line feed; one that stands alone stays, so
// "a\r\nb\rc" becomes "a\nb\rc".
std::string unix_lines(std::string t) {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (!(t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')) out += t[i];
    return out;
}

// A text on one line of the log: line breaks written as \r and \n, long texts cut.
std::string quote(const std::string& t) {
    // The cut at 200 is made before the line breaks are written out, so the result can be longer
    // than that.
    std::string s;
    for (char c : t.size() > 200 ? t.substr(0, 200) : t) {
        if (c == '\r') s += "\\r";
        else if (c == '\n') s += "\\n";
        else s += c;
    }
    return "\"" + s + (t.size() > 200 ? "..." : "") + "\"";
}

// Expected files and golden images are looked up from the script's folder: with the folder
// tests/ui, "../gold/a.png" becomes tests/gold/a.png. Paths of files the program writes do not
// come through here and are relative to the working directory.
std::string from_script(const std::string& rel) {
    if (!rel.empty() && rel.front() == '/') return rel;
    return (fs::path(pl().script.folder) / rel).lexically_normal().string();
}

// The whole of a regular file; a named pipe would wait for a writer, /dev/zero never end.
std::string read_all(const std::string& path, bool* ok, std::string* why = nullptr) {
    std::string text, reason;
    *ok = Tessera::read_input_file(path, text, reason);
    if (why != nullptr) *why = std::move(reason);
    return text;
}

// RRGGBB as the layer packs colours: R + 256 G + 65536 B.
int packed(const std::string& hex) {
    // The red and blue bytes change places while green stays where it is: FF8000 gives 255 + 256 *
    // 128 = 33023.
    const unsigned long v = std::stoul(hex, nullptr, 16);
    return static_cast<int>(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
}

// The way back from packed(), for the failure texts: 33023 gives FF8000. A negative value stands
// for a colour that was not set. The buffer needs seven bytes, six digits and the closing null.
std::string hex_of(int packed_colour) {
    if (packed_colour < 0) return "the default";
    char b[8];
    std::snprintf(b, sizeof b, "%02X%02X%02X", packed_colour & 0xFF, (packed_colour >> 8) & 0xFF,
                  (packed_colour >> 16) & 0xFF);
    return b;
}

// A cell of grid control g of dialog d that the grid holds.
void check_cell(int dn, int g, int col, int row) {
    G::Field& f = field_of(dn, g);
    if (f.res.kind != gk::Control_Kind::Grid) fail(field_name(dn, g) + " is no grid");
    const auto [info, bad] = read_in(dn, [&] { return gk::grid_info(g); });
    // Columns and rows count from 1. The size is asked of the grid at this moment, since the
    // number of rows can differ from one step to the next.
    if (col < 1 || row < 1 || col > info.columns || row > info.rows)
        fail("grid " + std::to_string(g) + " of dialog " + std::to_string(dn) + " has no cell (" + std::to_string(col) +
             ", " + std::to_string(row) + "): it has " + std::to_string(info.columns) + " columns and " +
             std::to_string(info.rows) + " rows");
}

void cell_step(Words& a) {
    const std::string kind = a.word();
    const int dn = a.number(), g = a.number(), col = a.number(), row = a.number();
    // Called for its checks alone: it ends the run when the grid is disabled, hidden or behind a
    // modal dialog.
    live_field(dn, g);
    check_cell(dn, g, col, row);
    if (kind == "check") {
        const int want = a.number() != 0;
        const auto [have, bad] = read_in(dn, [&] { return gk::grid_get_check(g, col, row); });
        // A click is sent only when the cell is not yet in the wanted state, so a step that asks
        // for what is already there does nothing to the program.
        if (have != want) gk::grid_user_click_check(dn, g, col, row);
        return;
    }
    // The cell is entered before its value is put in; the check box branch above has returned and
    // does not come this way.
    gk::grid_user_enter(dn, g, col, row);
    if (kind == "text") {
        const std::string text = a.word();
        // The lambda returns 0 only because read_in stores and hands back a result.
        read_in(dn, [&] { gk::grid_put_string(g, col, row, text); return 0; });
    } else {
        const int index = a.number();
        read_in(dn, [&] { gk::grid_put_option(g, col, row, index); return 0; });
    }
}

void expect_cell(Words& a, const std::string& kind) {
    const int dn = a.number(), g = a.number(), col = a.number(), row = a.number();
    check_cell(dn, g, col, row);
    const std::string cell = "cell (" + std::to_string(col) + ", " + std::to_string(row) + ") of grid " +
                             std::to_string(g) + " of dialog " + std::to_string(dn);
    if (kind == "cell") {
        const std::string want = a.word();
        const auto [have, bad] = read_in(dn, [&] { return gk::grid_get_string(g, col, row); });
        // Blanks and line ends at the end of either text do not count.
        if (rtrim(have) != rtrim(want)) fail(cell + " holds " + quote(have) + ", expected " + quote(want));
    } else if (kind == "cell-state") {
        const long long want = a.integer();
        const auto [have, bad] = read_in(dn, [&] { return gk::grid_cell_state_of(g, col, row); });
        if (have != want) fail(cell + " is in state " + std::to_string(have) + ", expected " + std::to_string(want));
    } else {
        const bool back = kind == "cell-background";
        const std::string want = a.word();
        const auto [have, bad] = read_in(dn, [&] {
            return back ? gk::grid_cell_background(g, col, row) : gk::grid_cell_foreground(g, col, row);
        });
        // The wanted colour is brought into the packed form for the comparison, and the one found
        // is turned back into RRGGBB for the message.
        if (have != packed(want))
            fail(cell + " has the " + (back ? "background " : "text colour ") + hex_of(have) + ", expected " + want);
    }
}

// ---- actions ----

// The buttons a script holds down between its mouse down and up steps.
Qt::MouseButtons held_buttons;

// Sends one mouse event straight to the window's drawing area, its canvas or else its GL area.
// Positions come in user units unless pixels is set, and one outside the area fails the step
// instead of being moved to the edge.
void send_mouse(G::Window& w, int type, double x, double y, bool pixels, int button, Qt::KeyboardModifiers mods) {
    QWidget* c = w.canvas != nullptr ? w.canvas : gk::detail::gl_drawing_area(w.number);
    if (c == nullptr) fail("window " + std::to_string(w.number) + " has no drawing area");
    QPointF p(x, y);
    if (!pixels) {
        const auto& u = w.units;
        // The conversion divides by both extents, so a window whose units have no width or no
        // height is refused here.
        if (u[2] == u[0] || u[3] == u[1]) fail("window " + std::to_string(w.number) + " has no user units");
        // User units grow upwards and pixels downwards, so y is taken from the lower edge. With
        // units 0 to 10 both ways on an area of 200 x 100, the point (2.5, 7.5) lands at x = 0.25
        // * 200 = 50 and y = 100 - 0.75 * 100 = 25.
        p = QPointF((x - u[0]) / (u[2] - u[0]) * c->width(), c->height() - (y - u[1]) / (u[3] - u[1]) * c->height());
    }
    if (p.x() < 0 || p.y() < 0 || p.x() > c->width() || p.y() > c->height())
        fail("position lies outside the drawing area of window " + std::to_string(w.number));
    const Qt::MouseButton b = button == 2 ? Qt::MiddleButton : button == 3 ? Qt::RightButton : Qt::LeftButton;
    const QPointF global = c->mapToGlobal(p);
    if (type == gk::Mouse_Move) {
        QMouseEvent e(QEvent::MouseMove, p, global, Qt::NoButton, held_buttons, mods);
        QCoreApplication::sendEvent(c, &e);
    } else {
        // Qt wants the set of buttons as it is after the event: a press includes its own button, a
        // release no longer does. The set lives on between steps, so the moves between a down and
        // an up arrive as a drag.
        if (type == gk::Mouse_Down) held_buttons |= b;
        else held_buttons &= ~Qt::MouseButtons(b);
        QMouseEvent e(type == gk::Mouse_Down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, p, global, b,
                      held_buttons, mods);
        QCoreApplication::sendEvent(c, &e);
    }
}

// Sets a control to a value after checking that the control is of the kind the step names.
// live_field comes first, so a control that a person could not reach fails before its kind is
// looked at.
void set_step(Words& a) {
    const std::string kind = a.word();
    const int dn = a.number(), fn = a.number();
    G::Field& f = live_field(dn, fn);
    using K = gk::Control_Kind;
    if (kind == "radio") {
        if (f.res.kind != K::Radio) fail(field_name(dn, fn) + " is no radio button");
        gk::hooks::choose_radio(dn, fn);
        return;
    }
    if (kind == "real") {
        if (f.res.kind != K::Real) fail(field_name(dn, fn) + " is no real field");
        // The word is typed as it is spelled in the script, not as a number printed again, so the
        // field receives "1.50" and not a rounded form.
        gk::hooks::type_into(dn, fn, a.s.words[a.i]);
        return;
    }
    // Read only now, because the radio form has no value and the real form no integer; both have
    // returned above.
    const long long v = a.integer();
    if (kind == "integer") {
        // A spinner is given its value, while a plain integer field has the digits typed into it.
        if (f.res.kind == K::Spinner) gk::hooks::set_value(dn, fn, v);
        else if (f.res.kind == K::Integer) gk::hooks::type_into(dn, fn, std::to_string(v));
        else fail(field_name(dn, fn) + " is no integer field");
    } else if (kind == "check") {
        if (f.res.kind != K::Check_Box) fail(field_name(dn, fn) + " is no check box");
        gk::hooks::set_value(dn, fn, v);
    } else if (kind == "list" || kind == "combo") {
        if (f.res.kind != K::Option_List && f.res.kind != K::Combo) fail(field_name(dn, fn) + " is no list");
        // The items shown now: a program may fill a list at run time.
        long long items = static_cast<long long>(f.res.items.size());
        if (auto* l = qobject_cast<QListWidget*>(f.w)) items = l->count();
        else if (auto* c = qobject_cast<QComboBox*>(f.w)) items = c->count();
        // Items count from 1. When the widget is neither a list nor a combo box, the number of
        // items in the resource is the limit.
        if (v < 1 || v > items)
            fail("item " + std::to_string(v) + " out of range of " + field_name(dn, fn));
        gk::hooks::set_value(dn, fn, v);
    } else if (kind == "trackbar") {
        if (f.res.kind != K::Track_Bar) fail(field_name(dn, fn) + " is no track bar");
        gk::hooks::set_value(dn, fn, v);
    } else if (kind == "tab") {
        auto* t = qobject_cast<QTabWidget*>(f.w);
        if (t == nullptr) fail(field_name(dn, fn) + " is no tab control");
        int index = -1;
        // The step names a tab by the number of its page, not by its place. With the pages 210 and
        // 220 the value 220 gives index 1, and 1 itself would be refused.
        for (std::size_t k = 0; k < f.res.pages.size(); ++k)
            if (f.res.pages[k] == v) index = static_cast<int>(k);
        if (index < 0) fail(field_name(dn, fn) + " has no page " + std::to_string(v));
        gk::hooks::focus(dn, fn);
        t->setCurrentIndex(index);
    }
}

// Compares something the program shows with what the script wants and fails on a difference. Each
// kind that names no single control returns from its own block; the kinds left over all begin with
// a dialog and a control number, which are read once further down.
void expect_step(Words& a) {
    const std::string kind = a.word();
    if (kind == "box") {
        // Nothing is compared yet, as the box is still to come. The expectation is queued and
        // box_answer checks it.
        Box_Expectation b;
        b.line = pl().current_line;
        b.armed_at = pl().next;
        b.title = a.word();
        b.containing = a.take("containing");
        b.text = a.word();
        pl().boxes.push_back(b);
        return;
    }
    if (kind == "dialogs") {
        // every dialog of the program opens inside the screen with its buttons in view
        const std::vector<std::string> faults = G::dialogs_that_do_not_fit();
        if (!faults.empty()) {
            std::string all;
            for (const auto& f : faults) all += "\n  " + f;
            fail(std::to_string(faults.size()) + " dialog(s) do not fit the screen:" + all);
        }
        const QRect g = QGuiApplication::primaryScreen()->availableGeometry();
        log_line(pl().script.path + ":" + std::to_string(pl().current_line) + ": every dialog fits " +
                 std::to_string(g.width()) + "x" + std::to_string(g.height()));
        return;
    }
    if (kind == "info") {
        const bool containing = a.take("containing");
        const std::string want = a.word();
        // A closed window is a failure of its own, even when the wanted text is empty.
        if (!TSML_Message_Windows::Info_Window_Open) fail("the Info Window is not open");
        const std::string have = unix_lines(TSML_Message_Windows::Info_Window_Text());
        // With containing, the text is searched for as written; without it, trailing blanks and
        // line ends are ignored on both sides.
        if (containing ? have.find(want) == std::string::npos : rtrim(have) != rtrim(want))
            fail("the Info Window holds " + quote(have) + ", expected " + (containing ? "a text containing " : "") +
                 quote(want));
        return;
    }
    if (kind == "folder") {
        // every file below both folders by its relative path: the same names and the same bytes
        const std::string path = a.word();
        a.take("same");
        const std::string expected = from_script(a.word());
        // Lists the files below a folder by their path from it, sorted because the binary searches
        // below need that order. Subfolders are not listed themselves, so an empty one makes no
        // difference.
        const auto files = [](const std::string& root) {
            std::vector<std::string> names;
            std::error_code ec;
            if (!fs::is_directory(root, ec)) fail("folder " + root + " does not exist");
            for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
                 it.increment(ec))
                if (!it->is_directory()) names.push_back(fs::relative(it->path(), root).generic_string());
            std::sort(names.begin(), names.end());
            return names;
        };
        // The first folder is taken as written, the second from the script's folder.
        const std::vector<std::string> have = files(path), want = files(expected);
        for (const std::string& n : want)
            if (!std::binary_search(have.begin(), have.end(), n)) fail("folder " + path + " lost " + n);
        for (const std::string& n : have)
            if (!std::binary_search(want.begin(), want.end(), n)) fail("folder " + path + " holds " + n + ", which " + expected + " does not");
        // Past the two searches both lists hold the same names, so going through one of them
        // compares every file.
        for (const std::string& n : want) {
            bool ok_h = false, ok_w = false;
            if (read_all((fs::path(path) / n).string(), &ok_h) != read_all((fs::path(expected) / n).string(), &ok_w) ||
                !ok_h || !ok_w)
                fail("file " + n + " of folder " + path + " differs from the one of " + expected);
        }
        return;
    }
    if (kind == "file") {
        const std::string path = a.word();
        // take moves past "exists" while peek leaves "missing" in place, so that the next line can
        // read from it which of the two was written.
        if (a.take("exists") || a.peek("missing")) {
            const bool want = !a.take("missing");
            if (fs::exists(path) != want) fail("file " + path + (want ? " does not exist" : " exists"));
            return;
        }
        a.take("same");
        const std::string expected = from_script(a.word());
        bool ok = false;
        std::string why;
        const std::string have = read_all(path, &ok, &why);
        if (!ok)
            fail(Tessera::file_kind(path) == Tessera::File_Kind::Missing ? "file " + path + " does not exist"
                                                                          : "file " + path + " cannot be read: " + why);
        const std::string want = read_all(expected, &ok, &why);
        if (!ok) fail("expected file " + expected + " cannot be read: " + why);
        // The contents are compared whole, byte by byte; the lines are split only to give the
        // failure a place.
        if (have != want) {
            std::istringstream h(have), w(want);
            std::string hl, wl;
            int n = 0;
            // Stops at the first line that differs, counted from 1. A file that ends early shows
            // "(end of file)" against the other's line. When only the last line break differs, no
            // line does, and the loop stops because both have ended.
            while (true) {
                ++n;
                const bool hg = static_cast<bool>(std::getline(h, hl));
                const bool wg = static_cast<bool>(std::getline(w, wl));
                if (!hg) hl = "(end of file)";
                if (!wg) wl = "(end of file)";
                if (hl != wl || (!hg && !wg)) break;
            }
            fail("file " + path + " differs from " + expected + " at line " + std::to_string(n) + ": " + quote(hl) +
                 ", expected " + quote(wl));
        }
        return;
    }
    if (kind == "menu") {
        const int cmd = a.number();
        const std::string what = a.word();
        const int wn = a.take("window") ? a.number() : 0;
        const QAction& item = command_of(wn, cmd);
        const bool checked = item.isChecked(), enabled = item.isEnabled();
        const bool ok = what == "checked" ? checked : what == "unchecked" ? !checked : what == "enabled" ? enabled : !enabled;
        if (!ok)
            fail("command " + std::to_string(cmd) + " is " + (checked ? "checked" : "unchecked") + " and " +
                 (enabled ? "enabled" : "disabled") + ", expected " + what);
        return;
    }
    if (kind == "status") {
        const int part = a.number();
        const bool containing = a.take("containing");
        const std::string want = a.word();
        const int wn = a.take("window") ? a.number() : 0;
        G::Window& w = window_of(wn);
        // Parts of the status bar count from 1.
        if (part < 1 || part > static_cast<int>(w.status_parts.size()))
            fail("window " + std::to_string(wn) + " has no status-bar part " + std::to_string(part));
        const std::string have = gk::status_text_of(wn, part);
        // Here and for window titles and help pages an exact comparison counts trailing blanks
        // too.
        if (containing ? have.find(want) == std::string::npos : have != want)
            fail("status-bar part " + std::to_string(part) + " holds " + quote(have) + ", expected " +
                 (containing ? "a text containing " : "") + quote(want));
        return;
    }
    if (kind == "dialog") {
        const int dn = a.number();
        const bool want = a.word() == "shown";
        if (gk::dialog_visible(dn) != want)
            fail("dialog " + std::to_string(dn) + (want ? " is not shown" : " is still shown"));
        return;
    }
    if (kind == "help") {
        // the page the help viewer shows, a manual that was found
        const bool containing = a.take("containing");
        const std::string want = a.word();
        // A closed viewer counts as showing an empty page, and the failure text then says
        // "nothing".
        const std::string have = gk::help_visible() ? gk::help_page() : std::string();
        if (containing ? have.find(want) == std::string::npos : have != want)
            fail("the help viewer shows " + (have.empty() ? std::string("nothing") : quote(have)) + ", expected " +
                 (containing ? "a page containing " : "") + quote(want));
        return;
    }
    if (kind == "title") {
        const bool containing = a.take("containing");
        const std::string want = a.word();
        const int wn = a.take("window") ? a.number() : 0;
        window_of(wn);
        const std::string have = gk::window_title_of(wn);
        if (containing ? have.find(want) == std::string::npos : have != want)
            fail("the title of window " + std::to_string(wn) + " is " + quote(have) + ", expected " +
                 (containing ? "a text containing " : "") + quote(want));
        return;
    }
    if (kind == "cell" || kind == "cell-state" || kind == "cell-colour" || kind == "cell-background") {
        expect_cell(a, kind);
        return;
    }
    const int dn = a.number(), fn = a.number();
    G::Field& f = field_of(dn, fn);
    (void)f;
    const std::string name = field_name(dn, fn);
    if (kind == "text") {
        const bool containing = a.take("containing");
        const std::string want = a.word();
        const auto [have, bad] = read_in(dn, [&] { return gk::get_string(fn); });
        if (containing ? have.find(want) == std::string::npos : rtrim(have) != rtrim(want))
            fail(name + " holds " + quote(rtrim(have)) + ", expected " + (containing ? "a text containing " : "") +
                 quote(want));
        return;
    }
    if (kind == "real") {
        const double want = a.real();
        // Without a tolerance of its own the step allows a millionth of the wanted value, but
        // never less than 1e-6: 2500 may be off by 0.0025, 0.5 by 0.000001.
        const double tol = a.take("tolerance") ? a.real() : 1e-6 * std::max(1.0, std::fabs(want));
        const auto [have, bad] = read_in(dn, [&] { return gk::get_real(fn); });
        if (bad) fail(name + " holds no real number");
        // Written as a negated comparison so that NaN, which compares false with everything, fails
        // as well.
        if (!(std::fabs(have - want) <= tol))
            fail(name + " holds " + std::to_string(have) + ", expected " + a.s.words[3] + " within " + std::to_string(tol));
        return;
    }
    if (kind == "state") {
        const std::string want = a.word();
        // Indexed by the state's number, so the order of the names must follow the values that
        // field_state_of returns; a number outside 0 to 3 is shown as "?".
        static const char* names[] = {"disabled", "enabled", "readonly", "hidden"};
        const auto [have, bad] = read_in(dn, [&] { return gk::field_state_of(fn); });
        if (have < 0 || have > 3 || want != names[have])
            fail(name + " is " + (have >= 0 && have <= 3 ? names[have] : "?") + ", expected " + want);
        return;
    }
    const long long want = a.integer();
    // The result type is written out so that all the getters may share one lambda. The forms let
    // only six kinds get this far, so what remains at the end is tab.
    const auto [have, bad] = read_in(dn, [&]() -> long long {
        if (kind == "integer") return gk::get_integer(fn);
        if (kind == "check") return gk::get_check(fn);
        if (kind == "radio") return gk::get_radio(fn);
        if (kind == "selection") return gk::get_selection(fn);
        if (kind == "trackbar") return gk::get_trackbar(fn);
        return gk::get_tab(fn);
    });
    // Comes before the comparison: after a failed read the value means nothing, even if it
    // happened to equal the wanted one.
    if (bad) fail(name + " holds no integer");
    if (have != want) fail(name + " holds " + std::to_string(have) + ", expected " + std::to_string(want));
}

// Handles the three steps on pictures: snapshot writes one, probe looks at one place in one, and
// compare holds one against a golden image. None of them counts as an action, so boxes armed
// earlier may still be waiting.
void picture_step(Words& a, const std::string& head) {
    Player& p = pl();
    if (head == "snapshot") {
        const bool dialog = a.word() == "dialog";
        const int n = a.number();
        const std::string path = a.word();
        // A dialog has to be shown or embedded for its picture; a window only has to be open.
        if (dialog) dialog_of(n, true);
        else window_of(n);
        if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path());
        if (!gk::hooks::snapshot(n, dialog, path)) fail("cannot write the snapshot " + path);
        return;
    }
    if (head == "probe") {
        const std::string path = a.word();
        const int x = a.number(), y = a.number();
        // Here the colour stays in the order RRGGBB and is not put through packed(); probe gets it
        // that way.
        const auto rgb = static_cast<std::uint32_t>(std::stoul(a.word(), nullptr, 16));
        const int tol = a.take("tolerance") ? a.number() : 8;
        std::string why;
        const auto im = load_png(path, &why);
        if (!im) fail(why);
        why = probe(*im, x, y, rgb, tol);
        if (!why.empty()) fail(path + ": " + why);
        return;
    }
    const std::string actual = a.word();
    const std::string golden = from_script(a.word());
    Compare_Options o;
    // Relies on the parser having matched the form: a word that none of the branches takes would
    // not be passed, and the loop would not end. A new option therefore needs a branch here as
    // well as a place in step_forms. Each mask adds one more rectangle.
    while (a.more()) {
        if (a.take("threshold")) o.threshold = a.number();
        else if (a.take("share")) o.max_share = a.real();
        else if (a.take("mean")) o.max_mean = a.real();
        else if (a.take("mask")) {
            Rect r;
            r.x = a.number();
            r.y = a.number();
            r.width = a.number();
            r.height = a.number();
            o.masks.push_back(r);
        }
    }
    if (p.o.update_golden) {
        std::string why;
        // The new picture is loaded first, so one that cannot be read ends the step before the
        // golden image is overwritten.
        if (!load_png(actual, &why)) fail(why);
        if (fs::path(golden).has_parent_path()) fs::create_directories(fs::path(golden).parent_path());
        std::error_code ec;
        fs::copy_file(actual, golden, fs::copy_options::overwrite_existing, ec);
        if (ec) fail("cannot write the golden image " + golden + ": " + ec.message());
        log_line(p.script.path + ":" + std::to_string(p.current_line) + ": golden image " + golden +
                 " written (GK_UPDATE_GOLDEN=1)");
        return;
    }
    if (!fs::exists(golden))
        fail("golden image " + golden + " is missing; run with GK_UPDATE_GOLDEN=1 to create it");
    fs::path diff = fs::path(actual);
    // The difference image is named after the actual picture and goes beside it: out/a.png gives
    // out/a.diff.png.
    diff.replace_extension(".diff.png");
    const Compare_Result r = compare_images(actual, golden, o, diff.string());
    if (!r.passed) fail(actual + " against " + golden + ": " + r.message);
    char b[160];
    std::snprintf(b, sizeof b, ": %lld of %lld pixels differ (share %.5f, mean %.3f)", r.differing, r.compared,
                  r.share, r.mean);
    log_line(p.script.path + ":" + std::to_string(p.current_line) + b);
}

// A wait step: true when what it waits for is shown (or it failed).
bool wait_step(Words& a) {
    const bool dialog = a.word() == "dialog";
    const int n = a.number();
    // The count is tested before window_of, which would end the run for a window that is not open
    // yet.
    const bool shown = dialog ? gk::dialog_visible(n) : G::st().windows.count(n) != 0 && window_of(n).w->isVisible();
    if (shown) return true;
    // Only a running timer can still bring it up.
    Player& p = pl();
    // The program is already waiting with nothing queued, so without a timer the step fails at
    // once instead of running into its time-out.
    if (G::st().timers.empty()) fail(std::string(dialog ? "dialog " : "window ") + std::to_string(n) + " is not shown");
    // Remembers the first try; step() sets it back to 0 once the step has succeeded. Later tries
    // measure from here, because step() arms a new deadline after each try and the watchdog alone
    // would not limit the whole wait.
    if (p.wait_since == 0) p.wait_since = now_ms();
    if (now_ms() - p.wait_since > static_cast<long long>(p.o.step_timeout_s * 1000))
        fail(std::string(dialog ? "dialog " : "window ") + std::to_string(n) + " was not shown within the time-out");
    return false;
}

// Plays step s; false when it must be tried again at the next wait.
bool play(const Step& s) {
    // Sends a step to its handler by its first word. Steps that prepare, check or wait return
    // before last_action is set; everything below that line acts on the program and counts as an
    // action.
    Player& p = pl();
    Words a{s};
    const std::string& head = s.words.front();
    if (head == "answer") {
        const std::string kind = a.word();
        if (kind == "box") {
            // Stored with the step's index as well as its line, so that check_armed can tell
            // whether an action has come after it.
            p.answers.push_back({s.line, p.next, a.number()});
            return true;
        }
        gk::Chooser_Answer c;
        if (a.take("cancel")) c.confirm = false;
        else if (kind == "colour") c.rgb = packed(a.word());
        else
            while (a.more()) c.paths.push_back(a.word());
        gk::answer_next_chooser(c);
        // Kept in step with the answers handed to the chooser, so that check_armed can find the
        // line of one that was not used.
        p.chooser_lines.push_back(s.line);
        return true;
    }
    if (head == "expect") {
        expect_step(a);
        return true;
    }
    if (head == "snapshot" || head == "compare" || head == "probe") {
        picture_step(a, head);
        return true;
    }
    if (head == "wait") return wait_step(a);
    // Marks the step now in play, so at the next wait everything armed before it must have been
    // used.
    p.last_action = p.next;
    if (head == "command") {
        const int cmd = a.number();
        const int wn = a.take("window") ? a.number() : 0;
        if (!command_of(wn, cmd).isEnabled()) fail("command " + std::to_string(cmd) + " is disabled");
        check_not_blocked(-1, "window " + std::to_string(wn));
        gk::hooks::command(wn, cmd);
    } else if (head == "key") {
        // the command a window's shortcut sends, as the key would
        const QKeySequence key(QString::fromStdString(a.word()));
        const int wn = a.take("window") ? a.number() : 0;
        int cmd = 0;
        for (const auto& [c, action] : window_of(wn).actions)
            if (action->shortcut() == key && !key.isEmpty()) cmd = c;
        // 0 means that no command of the window has this shortcut. An empty key sequence is kept
        // out of both searches, since it would equal the shortcut of any action that has none.
        if (cmd == 0 && !key.isEmpty()) {
            // a window of the layer's own (a text editor) has actions that send no command: triggered
            for (QAction* action : window_of(wn).w->findChildren<QAction*>())
                if (action->shortcut() == key && action->isEnabled()) {
                    check_not_blocked(-1, "window " + std::to_string(wn));
                    action->trigger();
                    return true;
                }
        }
        if (cmd == 0) fail("window " + std::to_string(wn) + " has no shortcut " + key.toString().toStdString());
        // A disabled command fails the step even though its shortcut was found, just as in the
        // command step.
        if (!command_of(wn, cmd).isEnabled()) fail("command " + std::to_string(cmd) + " is disabled");
        check_not_blocked(-1, "window " + std::to_string(wn));
        gk::hooks::command(wn, cmd);
    } else if (head == "press") {
        const int dn = a.number(), b = a.number();
        G::Field& f = live_field(dn, b);
        // QAbstractButton is the base of push buttons, check boxes and radio buttons, so all of
        // these can be pressed.
        if (qobject_cast<QAbstractButton*>(f.w) == nullptr) fail(field_name(dn, b) + " is no button");
        gk::hooks::press(dn, b);
    } else if (head == "type") {
        const int dn = a.number(), fn = a.number();
        G::Field& f = live_field(dn, fn);
        const auto* text = qobject_cast<QPlainTextEdit*>(f.w);
        // A multi-line field counts as one to type into only while it is not read-only.
        if (qobject_cast<QLineEdit*>(f.w) == nullptr && qobject_cast<QSpinBox*>(f.w) == nullptr &&
            qobject_cast<QComboBox*>(f.w) == nullptr && (text == nullptr || text->isReadOnly()))
            fail(field_name(dn, fn) + " takes no typing");
        gk::hooks::type_into(dn, fn, a.word());
    } else if (head == "set") {
        set_step(a);
    } else if (head == "cell") {
        cell_step(a);
    } else if (head == "mouse") {
        const std::string kind = a.word();
        const int wn = a.number();
        const double x = a.real(), y = a.real();
        const bool pixels = a.take("pixels");
        const int button = a.take("button") ? a.number() : 1;
        Qt::KeyboardModifiers mods;
        if (a.take("ctrl")) mods |= Qt::ControlModifier;
        if (a.take("shift")) mods |= Qt::ShiftModifier;
        send_mouse(window_of(wn), kind == "down" ? gk::Mouse_Down : kind == "up" ? gk::Mouse_Up : gk::Mouse_Move, x,
                   y, pixels, button, mods);
    } else if (head == "arrow") {
        const int dn = a.number(), fn = a.number();
        // The field itself is not needed here; the call is made because it fails for a control
        // that cannot be reached.
        live_field(dn, fn);
        const bool up = a.word() == "up";
        const int clicks = a.more() ? a.number() : 1;
        // The direction goes into the sign: three clicks down are passed as -3.
        gk::hooks::step_spinner(dn, fn, up ? clicks : -clicks);
    } else if (head == "wheel" && a.take("field")) {
        // To the control itself, where the pointer's notches arrive once its inner parts passed them on.
        const int dn = a.number(), fn = a.number();
        const bool up = a.word() == "up";
        const int turns = a.more() ? a.number() : 1;
        G::Field& f = live_field(dn, fn);
        const QPointF c(f.w->width() / 2.0, f.w->height() / 2.0);
        // Each notch is an event of its own, as from a real wheel. 120 is Qt's angle for one
        // notch, 15 degrees in eighths of a degree, positive for up.
        for (int k = 0; k < turns; ++k) {
            QWheelEvent e(c, f.w->mapToGlobal(c), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(f.w, &e);
        }
    } else if (head == "wheel") {
        const int wn = a.number();
        const bool up = a.word() == "up";
        const int turns = a.more() ? a.number() : 1;
        G::Window& w = window_of(wn);
        QWidget* area = w.canvas != nullptr ? w.canvas : gk::detail::gl_drawing_area(wn);
        if (area == nullptr) fail("window " + std::to_string(wn) + " has no drawing area");
        const QPointF c(area->width() / 2.0, area->height() / 2.0);
        for (int k = 0; k < turns; ++k) {
            QWheelEvent e(c, area->mapToGlobal(c), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(area, &e);
        }
    } else if (head == "close") {
        // Steps over the word "window", which the form requires.
        a.word();
        const int wn = a.number();
        // Goes through QWidget::close, so the window's own handling of a close takes place. The
        // request at the end of the script is queued as a message instead.
        window_of(wn).w->close();
    } else if (head == "timer") {
        const int id = a.number();
        if (G::st().timers.count(id) == 0) fail("timer " + std::to_string(id) + " is not running");
        // Queues the message of an expired timer at once, without waiting for its interval. The
        // timer must be running, since otherwise the program would get a message it could not have
        // received.
        gk::Message m;
        m.type = gk::Timer_Expired;
        m.win = G::st().current_window;
        m.value1 = id;
        G::enqueue(m);
    }
    return true;
}

// Answers and box expectations armed before the last action must have been used by it.
void check_armed(bool at_end) {
    Player& p = pl();
    // At a wait, only what was armed before the last action is overdue. A box expected at step 4
    // with an action at step 5 is missing once the program waits again, as 4 < 5; one armed at
    // step 6 may still come. At the end whatever is left is overdue.
    for (const Box_Expectation& b : p.boxes)
        if (at_end || b.armed_at < p.last_action) fail_at(b.line, "the expected box \"" + b.title + "\" never came");
    for (const Box_Answer& b : p.answers)
        if (at_end || b.armed_at < p.last_action)
            fail_at(b.line, "no box came for the answer " + std::to_string(b.button));
    if (at_end) {
        const int left = gk::pending_chooser_answers();
        if (left > 0 && left <= static_cast<int>(p.chooser_lines.size()))
            fail_at(p.chooser_lines[p.chooser_lines.size() - static_cast<std::size_t>(left)],
                    "no chooser came for this answer");
    }
}

} // namespace

namespace player {

bool active() { return pl().on; }
void fail(const std::string& what) { testing::fail(what); }

// Called when the program waits with nothing queued; false means that no player is on. What the
// last action left behind is checked first, then one step is played. The deadline is off in the
// meantime and armed again before the return, so it measures the program's time and not the
// player's.
bool step() {
    Player& p = pl();
    if (!p.on) return false;
    p.waited = true;
    p.deadline = 0;
    check_armed(false);
    if (p.next >= p.script.steps.size()) {
        const int last = p.script.steps.empty() ? 0 : p.script.steps.back().line;
        // The first wait after the last step sends the close request. A second one means that the
        // program handled the request and went on, which fails the run.
        if (p.close_sent) fail_at(last, "the program waits again after the close request to window 0");
        p.current_line = last;
        p.close_sent = true;
        log_line(p.script.path + ": end of script: close request to window 0");
        gk::Message m;
        m.type = gk::Close_Request;
        m.win = 0;
        G::enqueue(m);
        arm(p.o.end_timeout_s, last, true);
        return true;
    }
    const Step& s = p.script.steps[p.next];
    p.current_line = s.line;
    // The step stays next and is tried again at the following wait. wait_since is left alone, so
    // the time already spent counts.
    if (!play(s)) {
        arm(p.o.step_timeout_s, s.line, false);
        return true;
    }
    p.wait_since = 0;
    ++p.next;
    // Logged only after the step has succeeded, as a failure never returns from play. next has
    // moved on already, so the line is taken from s.
    log_line(p.script.path + ":" + std::to_string(s.line) + ": ok: " + s.text);
    arm(p.o.step_timeout_s, s.line, false);
    return true;
}

// Gives the button for the box now on screen, which last_box describes. An expectation is checked
// first and then an answer is taken. A box with an answer but no expectation passes whatever it
// says; a box with neither fails the run.
int box_answer() {
    Player& p = pl();
    const gk::Box_Record& box = gk::last_box();
    // A box of the start-up, before the program first waits: the script's leading box steps are its.
    if (!p.waited && p.boxes.empty() && p.answers.empty())
        while (p.next < p.script.steps.size()) {
            const Step& s = p.script.steps[p.next];
            if (s.words.size() < 2 || s.words[1] != "box" || (s.words[0] != "expect" && s.words[0] != "answer")) break;
            p.current_line = s.line;
            log_line(p.script.path + ":" + std::to_string(s.line) + ": ok: " + s.text);
            // These steps only queue something, so playing them here does nothing to the program.
            // next must move on only after play, because the queued entry keeps it as its index.
            play(s);
            ++p.next;
        }
    bool expected = false;
    if (!p.boxes.empty()) {
        const Box_Expectation b = p.boxes.front();
        p.boxes.pop_front();
        // The failures below then name the line that expected the box, not the step whose action
        // brought it up.
        p.current_line = b.line;
        if (box.title != b.title) fail("a box titled \"" + box.title + "\" came, expected \"" + b.title + "\"");
        const std::string text = rtrim(box.text);
        if (b.containing ? text.find(b.text) == std::string::npos : text != rtrim(b.text))
            fail("box \"" + box.title + "\" says " + quote(text) + ", expected " +
                 (b.containing ? "a text containing " : "") + quote(b.text));
        expected = true;
    }
    if (!p.answers.empty()) {
        const int k = p.answers.front().button;
        p.answers.pop_front();
        return k;
    }
    // An expected box with nothing but OK leaves no choice, so it needs no answer step; with other
    // buttons the script has to say which one.
    if (expected && box.buttons == gk::Box_Buttons::Ok) return 1;
    fail("unexpected message box \"" + box.title + "\": " + quote(box.text));
}

// Plays the steps that belong to a modal dialog from inside its own loop. It takes over only when
// the next step waits for exactly this dialog; otherwise it returns false and has played nothing.
// The form of the wait step guarantees the three words read here.
bool serve_modal(gk::detail::Dialog& d) {
    Player& p = pl();
    if (!p.on || p.next >= p.script.steps.size()) return false;
    const Step& s = p.script.steps[p.next];
    if (s.words[0] != "wait" || s.words[1] != "dialog" || std::stoi(s.words[2]) != d.res.number) return false;
    const int number = d.res.number;
    // Looked up afresh on each turn by number, since a step may close the dialog and take it out
    // of the table; a reference kept across the steps could then lead nowhere.
    auto open = [number] {
        auto it = G::st().dialogs.find(number);
        return it != G::st().dialogs.end() && it->second->modal_running;
    };
    while (open()) {
        // With no steps left nothing more would close the dialog, so the run fails here and names
        // the last line.
        if (p.next >= p.script.steps.size())
            fail_at(p.script.steps.back().line, "modal dialog " + std::to_string(number) + " is still open at the end");
        // The return value is not needed: a step that has to be tried again stays next, and the
        // events processed below give its dialog the chance to appear.
        step();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

} // namespace player

bool player_active() { return pl().on; }

// Puts the script in place, switches the hooks on and starts the watchdog. The order matters:
// path, options and script have to be set before the thread that reads them starts, and nothing is
// timed until step() arms the first deadline.
void start_player(Script script, const Player_Options& options) {
    Player& p = pl();
    p.script = std::move(script);
    p.o = options;
    p.next = 0;
    p.on = true;
    // The log's first line at once: a log that cannot be written stops the run before it starts.
    p.log_path = options.log_path;
    log_line(p.script.path + ": " + std::to_string(p.script.steps.size()) + " steps");
    gk::hooks::enable(true);
    // Anything reported that no step provided for fails the run at the step in play.
    gk::hooks::set_unexpected_handler([](std::string_view title, std::string_view text) {
        fail("unexpected \"" + std::string(title) + "\": " + std::string(text));
    });
    std::thread(watchdog).detach();
    // The unit registry is made before the handler is registered, so that it is destroyed after the
    // handler ran: a failure found at exit flushes the units, and a destroyed map would never end.
    Tessera::flush_all_units();
    std::atexit([] {
        Player& q = pl();
        if (!q.on) return;
        // Stops the watchdog, so that a slow exit is not taken for a program that hangs.
        q.deadline = 0;
        // Catches a program that ends by itself too early. fail_at leaves through _Exit, so its
        // status replaces the one the program was ending with.
        if (q.next < q.script.steps.size())
            fail_at(q.script.steps[q.next].line, "the program ended before this step was played");
        if (!q.close_sent && !q.script.steps.empty())
            fail_at(q.script.steps.back().line, "the program ended before the close request to window 0");
        // With at_end set, boxes, answers and chooser answers still waiting are failures, however
        // late they were armed.
        check_armed(true);
    });
}

// Does nothing and returns false unless GK_SCRIPT names a script. A script that cannot be read or
// parsed ends the process here, before any step is played.
bool start_player_from_environment() {
    const char* path = std::getenv("GK_SCRIPT");
    if (path == nullptr || *path == '\0') return false;
    std::string error;
    auto script = parse_script(path, &error);
    if (!script) {
        std::cerr << "gk: " << error << '\n';
        std::_Exit(Failure_Status);
    }
    Player_Options o;
    // A variable that is unset, empty, not a number, zero or negative gives the fallback. Only the
    // beginning has to be a number, so "5s" counts as 5.
    auto seconds = [](const char* name, double fallback) {
        const char* v = std::getenv(name);
        if (v == nullptr || *v == '\0') return fallback;
        char* end = nullptr;
        const double s = std::strtod(v, &end);
        return end != v && s > 0 ? s : fallback;
    };
    o.step_timeout_s = seconds("GK_STEP_TIMEOUT", 10);
    o.end_timeout_s = seconds("GK_END_TIMEOUT", 10);
    if (const char* l = std::getenv("GK_SCRIPT_LOG")) o.log_path = l;
    // Only the value "1" switches this on; "yes" or "true" leave the golden images untouched.
    if (const char* u = std::getenv("GK_UPDATE_GOLDEN")) o.update_golden = std::string_view(u) == "1";
    start_player(std::move(*script), o);
    return true;
}

} // namespace gk::testing
