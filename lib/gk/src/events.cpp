// The message queue. Qt's signals and events append to it; wait pumps Qt until it holds a message,
// so a handler that opens a dialog and waits inside it nests loops without any callback.
#include "gk_state.hpp"

#include <algorithm>

#include "player_hooks.hpp"

namespace gk {

namespace detail {

void enqueue(Message m) {
    State& s = st();
    if (m.type == Mouse_Down) s.held_release.reset();
    if (m.type >= 0 && m.type < static_cast<int>(s.enabled.size()) && !s.enabled[static_cast<std::size_t>(m.type)]) {
        if (m.type == Mouse_Up) s.held_release = m;
        return;
    }
    s.queue.push_back(m);
}

int move_key_state(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    return (mods & Qt::ControlModifier ? 1 : 0) | (mods & Qt::ShiftModifier ? 2 : 0) |
           (buttons & Qt::LeftButton ? 4 : 0) | (buttons & Qt::MiddleButton ? 8 : 0) |
           (buttons & Qt::RightButton ? 16 : 0);
}

} // namespace detail

using namespace detail;

namespace {

Message take() {
    State& s = st();
    Message m = s.queue.front();
    s.queue.pop_front();
    // a held release belongs to the press just served; later messages make it stale
    if (m.type != Mouse_Down && m.type != Mouse_Move) s.held_release.reset();
    if (m.type == Expose || m.type == Resize) {
        auto it = s.windows.find(m.win);
        if (it != s.windows.end()) (m.type == Expose ? it->second.expose_pending : it->second.resize_pending) = false;
    }
    s.last = m;
    return m;
}

} // namespace

Message wait_message() {
    State& s = st();
    if (s.app == nullptr) {
        report("wait_message: the layer is not started");
        return {};
    }
    if (s.queue.empty()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (s.queue.empty()) {
        // Under the hooks nobody types: a wait that nothing can end is a fault of the script.
        if (hooks_on()) {
            if (run_script_step()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                continue;
            }
            if (s.timers.empty()) unexpected("wait_message", "the program waits and no message can come");
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return take();
}

Message peek_message() {
    State& s = st();
    if (s.app != nullptr && s.queue.empty()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    // A program that polls is paced by its peeks as another is by its waits.
    if (s.queue.empty() && hooks_on() && testing::player::active() && testing::player::step())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (s.queue.empty()) {
        Message m;
        m.type = Nothing_Pending;
        s.last = m;
        return m;
    }
    return take();
}

const Message& last_message() { return st().last; }

bool take_close_request(int window) {
    auto& q = st().queue;
    const auto it = std::find_if(q.begin(), q.end(), [window](const Message& m) { return m.type == Close_Request && m.win == window; });
    if (it == q.end()) return false;
    q.erase(it);
    return true;
}

void message_enable(int type, bool on) {
    State& s = st();
    if (type < 0 || type >= static_cast<int>(s.enabled.size())) {
        report("message_enable: no message type " + std::to_string(type));
        return;
    }
    s.enabled[static_cast<std::size_t>(type)] = on;
    if (type == Mouse_Up) {
        // the release of the press being served came before the program asked for it
        if (on && s.held_release) s.queue.push_back(*s.held_release);
        s.held_release.reset();
    }
}

bool message_enabled(int type) {
    const State& s = st();
    return type >= 0 && type < static_cast<int>(s.enabled.size()) && s.enabled[static_cast<std::size_t>(type)];
}

void post_message(const Message& m) { enqueue(m); }
int queued_messages() { return static_cast<int>(st().queue.size()); }
void clear_queue() { st().queue.clear(); }

void timer_start(int id, int period_ms) {
    State& s = st();
    if (s.app == nullptr) init();
    auto& t = s.timers[id];
    if (!t) {
        t = std::make_unique<QTimer>();
        QObject::connect(t.get(), &QTimer::timeout, [id]() {
            Message m;
            m.type = Timer_Expired;
            m.win = st().current_window;
            m.value1 = id;
            enqueue(m);
        });
    }
    t->start(std::max(1, period_ms));
}

void timer_stop(int id) { st().timers.erase(id); }

void timed_wait(int units) {
    if (st().app == nullptr || units <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(units * 10, &loop, &QEventLoop::quit);
    loop.exec();
}

void set_user_units(int number, double x0, double y0, double x1, double y1) {
    if (Window* w = window(number, "set_user_units")) w->units = {x0, y0, x1, y1};
}

} // namespace gk
