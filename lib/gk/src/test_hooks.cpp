// The test hooks: scripted input through the same paths a user's actions take (focus, text, clicks),
// scripted answers for boxes and modal dialogs, and PNG snapshots.
#include "gk_state.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "gk/test_hooks.hpp"
#include "math/units.hpp"
#include "player_hooks.hpp"

namespace gk {

namespace {

// Keeps one process-wide record of scripted box answers, dialog actions and steps, and plays input
// into the real widgets. The hooks functions append to the queues; next_box_answer,
// run_script_step and modal_hooks_serve take entries from the front, one per call. An active
// testing player takes precedence for box answers and steps, and for modal dialogs it serves only
// where no action is queued. The input functions find their control or window in the shared state
// and act through Qt, so the widget's own signals follow.
struct Hooks {
    bool on = false;
    std::deque<int> answers;
    std::map<int, std::deque<std::function<void()>>> modal, shown;
    std::function<void(std::string_view, std::string_view)> unexpected;
    std::deque<std::function<void()>> steps;
};

// The record is built on first use, so it does not depend on the order in which static objects are
// initialised. The queues have no lock.
Hooks& hk() {
    static Hooks h;
    return h;
}

// Reports a missing dialog or control under the name in `call` and returns null, so callers must
// test the result. The pointer refers to the dialog's own entry and is good only while that entry
// exists.
detail::Field* hook_field(int dialog, int field, const char* call) {
    if (!dialog_loaded(dialog)) {
        detail::report(std::string("hooks::") + call + ": dialog " + std::to_string(dialog) + " is not loaded");
        return nullptr;
    }
    detail::Dialog& d = *detail::st().dialogs[dialog];
    auto it = d.fields.find(field);
    if (it == d.fields.end()) {
        detail::report(std::string("hooks::") + call + ": dialog " + std::to_string(dialog) + " has no control " +
                       std::to_string(field));
        return nullptr;
    }
    return &it->second;
}

} // namespace

int next_box_answer() {
    if (testing::player::active()) return testing::player::box_answer();
    Hooks& h = hk();
    // An empty queue is no error here: the caller gets 0.
    if (h.answers.empty()) return 0;
    const int a = h.answers.front();
    h.answers.pop_front();
    return a;
}

namespace detail {

bool hooks_on() { return hk().on; }

bool run_script_step() {
    if (testing::player::active()) return testing::player::step();
    Hooks& h = hk();
    if (!h.on || h.steps.empty()) return false;
    // Taken off the queue before it runs, so a step may append further steps, clear the queue or
    // cause a nested call without being run twice.
    std::function<void()> step = std::move(h.steps.front());
    h.steps.pop_front();
    step();
    return true;
}

bool modal_hooks_serve(Dialog& d) {
    Hooks& h = hk();
    // Modal and other dialogs have separate queues, so one dialog number can have actions waiting
    // in both.
    auto& actions = d.mode == Show_Mode::Modal ? h.modal : h.shown;
    auto it = actions.find(d.res.number);
    if (it == actions.end() || it->second.empty())
        return d.mode == Show_Mode::Modal && testing::player::serve_modal(d);
    // Removed before the call, because the action may register more actions or switch the hooks
    // off, which clears these maps; the iterator is not used afterwards.
    std::function<void()> action = std::move(it->second.front());
    it->second.pop_front();
    action();
    return true;
}

void unexpected(std::string_view title, std::string_view text) {
    // The handler can record the event but cannot prevent the exit: when it returns, the process
    // still ends with status 3.
    if (hk().unexpected) hk().unexpected(title, text);
    std::cerr << "gk: unexpected under the test hooks: \"" << title << "\": " << text << std::endl;
    // _Exit runs no destructors or atexit handlers and need not flush open streams, so units and C
    // streams are flushed by hand first.
    Tessera::flush_all_units();
    std::fflush(nullptr);
    std::_Exit(3);
}

} // namespace detail

namespace hooks {

void enable(bool on) {
    Hooks& h = hk();
    h.on = on;
    // Switching off drops everything still queued, while the handler for unexpected boxes stays
    // set. Switching on keeps what was queued before.
    if (!on) {
        h.answers.clear();
        h.modal.clear();
        h.shown.clear();
        h.steps.clear();
    }
}
bool enabled() { return hk().on; }

void post(int type, int win, int value1, int value2) {
    Message m;
    m.type = type;
    m.win = win;
    m.value1 = value1;
    m.value2 = value2;
    detail::enqueue(m);
}

void focus(int dialog, int field) {
    detail::Field* f = hook_field(dialog, field, "focus");
    if (f == nullptr) return;
    // The focus change is noted directly as well, since Qt's setFocus takes effect only once the
    // widget's window is active.
    detail::note_focus(*detail::st().dialogs[dialog], field);
    f->w->setFocus(Qt::OtherFocusReason);
}

void type_into(int dialog, int field, std::string_view text) {
    detail::Field* f = hook_field(dialog, field, "type_into");
    if (f == nullptr) return;
    // Focus moves first, as it would for a user. The text then replaces the whole content and is
    // not inserted at the cursor.
    focus(dialog, field);
    if (auto* e = qobject_cast<QLineEdit*>(f->w)) {
        e->setText(detail::to_qt(text));
    } else if (auto* s = qobject_cast<QSpinBox*>(f->w)) {
        // Goes through the spin box's inner line edit and not setValue, so the characters arrive
        // as typed text.
        s->findChild<QLineEdit*>()->setText(detail::to_qt(text));
    } else if (auto* c = qobject_cast<QComboBox*>(f->w)) {
        // In a combo box that is not editable this selects the entry with the same text; without a
        // match the selection stays.
        c->setCurrentText(detail::to_qt(text));
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(f->w); t != nullptr && !t->isReadOnly()) {
        // CR LF and lone CR break lines as put_string takes them.
        QString q = detail::to_qt(text);
        // The pair must go first: replacing lone CRs before it would turn one CR LF into two line
        // breaks.
        q.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        t->setPlainText(q);
    } else {
        detail::report("hooks::type_into: control " + std::to_string(field) + " of dialog " + std::to_string(dialog) +
                       " takes no typing");
    }
}

void press(int dialog, int button) {
    detail::Field* f = hook_field(dialog, button, "press");
    if (f == nullptr) return;
    auto* b = qobject_cast<QAbstractButton*>(f->w);
    if (b == nullptr) {
        detail::report("hooks::press: control " + std::to_string(button) + " of dialog " + std::to_string(dialog) +
                       " is no button");
        return;
    }
    focus(dialog, button);
    // click() emits the same signals as a mouse click and does nothing on a disabled button.
    b->click();
}

void set_value(int dialog, int field, long long value) {
    detail::Field* f = hook_field(dialog, field, "set_value");
    if (f == nullptr) return;
    focus(dialog, field);
    const int v = static_cast<int>(value);
    // Combo box and list positions count from 1 here and from 0 in Qt: value 3 selects row 2, and
    // 0 gives -1, no selection. Check boxes and radio buttons take any non-zero value as set.
    if (auto* c = qobject_cast<QCheckBox*>(f->w)) c->setChecked(value != 0);
    else if (auto* s = qobject_cast<QSpinBox*>(f->w)) s->setValue(v);
    else if (auto* t = qobject_cast<QSlider*>(f->w)) t->setValue(v);
    else if (auto* cb = qobject_cast<QComboBox*>(f->w)) cb->setCurrentIndex(v - 1);
    else if (auto* l = qobject_cast<QListWidget*>(f->w)) l->setCurrentRow(v - 1);
    else if (auto* r = qobject_cast<QRadioButton*>(f->w)) r->setChecked(value != 0);
    else
        detail::report("hooks::set_value: control " + std::to_string(field) + " of dialog " + std::to_string(dialog) +
                       " takes no value");
}

void choose_radio(int dialog, int field) { set_value(dialog, field, 1); }

void step_spinner(int dialog, int field, int steps) {
    detail::Field* f = hook_field(dialog, field, "step_spinner");
    if (f == nullptr) return;
    auto* s = qobject_cast<QSpinBox*>(f->w);
    // A spin box shown without arrows is refused too, since a user would have nothing to click.
    if (s == nullptr || s->buttonSymbols() == QAbstractSpinBox::NoButtons) {
        detail::report("hooks::step_spinner: control " + std::to_string(field) + " of dialog " + std::to_string(dialog) +
                       " has no arrows");
        return;
    }
    // Single steps, so that each one can signal its own value change; -3 makes three steps down, 0
    // makes none.
    for (int k = 0; k < std::abs(steps); ++k) s->stepBy(steps > 0 ? 1 : -1);
}

void close_by_user(int window) {
    auto it = detail::st().windows.find(window);
    if (it == detail::st().windows.end() || !it->second.w) {
        detail::report("hooks::close_by_user: no window " + std::to_string(window));
        return;
    }
    // close() sends a close event, so the window's own handling runs and may refuse it.
    it->second.w->close();
}

// Unlike the neighbouring functions it reports nothing: false says that the window or its stop
// action was not found.
bool press_run_stop(int window) {
    auto it = detail::st().windows.find(window);
    if (it == detail::st().windows.end() || !it->second.w) return false;
    auto* stop = it->second.w->findChild<QAction*>(QStringLiteral("gk_run_stop"));
    if (stop == nullptr) return false;
    stop->trigger();
    return true;
}

void command(int window, int command) {
    auto it = detail::st().windows.find(window);
    if (it == detail::st().windows.end()) {
        detail::report("hooks::command: no window " + std::to_string(window));
        return;
    }
    auto a = it->second.actions.find(command);
    if (a == it->second.actions.end()) {
        detail::report("hooks::command: window " + std::to_string(window) + " has no command " +
                       std::to_string(command));
        return;
    }
    // A disabled command is passed over silently, as a greyed menu entry would be; only an unknown
    // one is reported.
    if (a->second->isEnabled()) a->second->trigger();
}

void answer_next_box(int button) { hk().answers.push_back(button); }
void on_modal(int dialog, std::function<void()> action) { hk().modal[dialog].push_back(std::move(action)); }
void then(std::function<void()> step) { hk().steps.push_back(std::move(step)); }
void on_show(int dialog, std::function<void()> action) { hk().shown[dialog].push_back(std::move(action)); }
// Sums all four queues: one answer, two modal actions and one step give 4. Zero at the end of a
// test shows that the whole script was used.
int pending_answers() {
    int n = static_cast<int>(hk().answers.size());
    for (auto& [d, q] : hk().modal) n += static_cast<int>(q.size());
    for (auto& [d, q] : hk().shown) n += static_cast<int>(q.size());
    n += static_cast<int>(hk().steps.size());
    return n;
}


bool snapshot(int number, bool dialog, std::string_view png_path) {
    QWidget* w = nullptr;
    if (dialog) {
        auto it = detail::st().dialogs.find(number);
        if (it != detail::st().dialogs.end())
            w = it->second->top ? static_cast<QWidget*>(it->second->top.get()) : it->second->body;
    } else {
        auto it = detail::st().windows.find(number);
        if (it != detail::st().windows.end()) w = it->second.w.get();
    }
    if (w == nullptr) {
        detail::report(std::string("hooks::snapshot: no ") + (dialog ? "dialog " : "window ") + std::to_string(number));
        return false;
    }
    // Lets pending layout and paint events run first, so the picture shows the current state.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return w->grab().save(detail::to_qt(png_path), "PNG");
}

void set_unexpected_handler(std::function<void(std::string_view, std::string_view)> handler) {
    hk().unexpected = std::move(handler);
}

} // namespace hooks

} // namespace gk
