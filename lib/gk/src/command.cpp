// The command runner: posix_spawn from an argument vector, no shell anywhere. A program not waited
// for is started through a short-lived middle process, so it belongs to init once running and never
// stays behind as our zombie. While waiting, the windows keep painting and user input is dropped.
#include "gk_state.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "gk/boxes.hpp"
#include "gk/command.hpp"
#include "gk/os.hpp"

extern char** environ;

namespace gk {

namespace fs = std::filesystem;

std::optional<std::vector<std::string>> split_command_line(std::string_view line) {
    std::vector<std::string> out;
    std::string cur;
    bool in_word = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
            cur += '"';
            in_word = true;
            ++i;
        } else if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                cur += '"'; // "" inside quotes is one quote
                ++i;
            } else {
                quoted = !quoted;
                in_word = true;
            }
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (in_word) out.push_back(std::move(cur));
            cur.clear();
            in_word = false;
        } else {
            cur += c;
            in_word = true;
        }
    }
    if (quoted) return std::nullopt;
    if (in_word) out.push_back(std::move(cur));
    return out;
}

namespace {

bool executable(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

Run_Result refuse(std::string_view program, const std::string& reason, const Run_Options& o) {
    Run_Result r;
    r.status = Run_Status::Not_Started;
    r.message = reason;
    if (o.error_box)
        message_box(Box_Buttons::Ok, Box_Icon::Stop, 1,
                    "The program \"" + std::string(program) + "\" cannot be started:\r" + reason, "Run program");
    return r;
}

// A hidden run's log: a new file of this user made by mkstemp (mode 0600), never a name another user
// could have taken first; in /tmp (sticky) only its owner can replace it afterwards. Empty when it
// could not be made.
std::string log_path() {
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    std::string tmpl = (dir / "gk_run_XXXXXX.log").string();
    const int fd = ::mkostemps(tmpl.data(), 4, O_CLOEXEC);
    if (fd < 0) return {};
    ::close(fd);
    return tmpl;
}

// Eats what the user types or clicks while a program is waited for, except in a stoppable run's own window.
class Input_Eater : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // the run's own window takes its input (Stop, scrolling its text): Qt hands it to the window's
        // QWindow first, then to the widget under the pointer
        if (const auto& run = detail::st().run; run && run->frame != nullptr) {
            if (o == run->frame->windowHandle()) return QObject::eventFilter(o, e);
            if (o->isWidgetType()) {
                const auto* w = static_cast<QWidget*>(o);
                if (w == run->frame || run->frame->isAncestorOf(w)) return QObject::eventFilter(o, e);
            }
        }
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride: return true;
        default: return QObject::eventFilter(o, e);
        }
    }
};

// Keeps the windows painted and timers running, and drops what the user types or clicks.
void pump() {
    if (!detail::st().running || detail::st().app == nullptr) return;
    Input_Eater eater;
    QCoreApplication::instance()->installEventFilter(&eater);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&eater);
}

// The lines a program adds to its log while it runs, handed on one by one.
class Log_Follower {
public:
    Log_Follower(const std::string& path, const std::function<void(const std::string&)>& out)
        : path_(path), out_(out) {}
    ~Log_Follower() {
        if (fd_ >= 0) ::close(fd_);
    }
    Log_Follower(const Log_Follower&) = delete;
    Log_Follower& operator=(const Log_Follower&) = delete;
    void poll() {
        if (!out_) return;
        if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC); // the program creates it
        if (fd_ < 0) return;
        char buf[8192];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) partial_.append(buf, std::size_t(n));
        for (std::size_t nl; (nl = partial_.find('\n')) != std::string::npos; partial_.erase(0, nl + 1)) {
            std::string line = partial_.substr(0, nl);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out_(line);
        }
    }
    void finish() {
        poll();
        if (fd_ >= 0 && !partial_.empty()) out_(partial_);
        partial_.clear();
    }

private:
    std::string path_;
    const std::function<void(const std::string&)>& out_;
    int fd_ = -1;
    std::string partial_;
};

// A stoppable run for the time of its wait: the Stop button in its window, the closes of the windows
// collected (application.cpp) and, after the wait, those the user let go on handed to the program.
class Stoppable {
public:
    explicit Stoppable(const Run_Options& o) : on_(o.stoppable && detail::st().running) {
        if (!on_) return;
        auto& s = detail::st();
        s.run.emplace();
        s.run->window = o.stop_window;
        auto it = o.stop_window > 0 ? s.windows.find(o.stop_window) : s.windows.end();
        if (it == s.windows.end() || !it->second.w) return;
        bar_ = it->second.w->addToolBar(QStringLiteral("Run"));
        bar_->setMovable(false);
        QAction* stop = bar_->addAction(QStringLiteral("Stop"));
        stop->setObjectName(QStringLiteral("gk_run_stop"));
        QObject::connect(stop, &QAction::triggered, [] {
            if (auto& r = detail::st().run) r->stop_pressed = true;
        });
        s.run->frame = it->second.w.get();
    }
    ~Stoppable() {
        if (!on_) return;
        delete bar_.data();
        detail::st().run.reset();
        for (int w : closes_) {
            Message m;
            m.type = Close_Request;
            m.win = w;
            detail::enqueue(m);
        }
    }
    Stoppable(const Stoppable&) = delete;
    Stoppable& operator=(const Stoppable&) = delete;
    // Whether the program is to be stopped now: Stop pressed, or a close answered Yes.
    bool stop_asked(const std::string& question) {
        if (!on_) return false;
        auto& r = *detail::st().run;
        if (r.stop_pressed) {
            r.stop_pressed = false;
            return true;
        }
        if (r.closes.empty()) return false;
        const std::vector<int> asked = std::move(r.closes);
        r.closes.clear();
        if (message_box(Box_Buttons::Yes_No, Box_Icon::Question, 2, question, "Stop the run") != 1) return false;
        for (int w : asked)
            if (w != r.window && std::find(closes_.begin(), closes_.end(), w) == closes_.end()) closes_.push_back(w);
        return true;
    }

private:
    bool on_;
    QPointer<QToolBar> bar_;
    std::vector<int> closes_;
};

// Waits for pid; timeout_ms 0 waits for ever.
Run_Result wait_for(pid_t pid, int timeout_ms, Log_Follower* follow = nullptr, Stoppable* stop = nullptr,
                    const std::string& question = {}) {
    using clock = std::chrono::steady_clock;
    Run_Result r;
    r.pid = pid;
    const auto start = clock::now();
    auto pause = std::chrono::microseconds(50);
    bool terminated = false;
    clock::time_point term_at;
    int status = 0;
    while (true) {
        const pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (w < 0 && errno != EINTR) {
            r.status = Run_Status::Not_Started;
            r.message = std::strerror(errno);
            return r;
        }
        const auto now = clock::now();
        if (timeout_ms > 0 && !terminated && now - start >= std::chrono::milliseconds(timeout_ms)) {
            ::kill(pid, SIGTERM);
            terminated = true;
            term_at = now;
        }
        if (terminated && now - term_at >= std::chrono::seconds(2)) ::kill(pid, SIGKILL);
        if (follow != nullptr) follow->poll();
        pump();
        if (stop != nullptr && stop->stop_asked(question)) {
            // the program's own clean stop; a second Stop says it again
            ::kill(pid, SIGTERM);
            r.stopped = true;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(2000));
    }
    if (terminated) {
        r.status = Run_Status::Timed_Out;
        if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    } else if (WIFSIGNALED(status)) {
        r.status = Run_Status::Signalled;
        r.signal = WTERMSIG(status);
    } else {
        r.status = Run_Status::Exited;
        r.exit_code = WEXITSTATUS(status);
    }
    return r;
}

struct Spawn_Setup {
    posix_spawn_file_actions_t actions;
    Spawn_Setup() { posix_spawn_file_actions_init(&actions); }
    ~Spawn_Setup() { posix_spawn_file_actions_destroy(&actions); }
};

} // namespace

namespace {

bool inside(const fs::path& folder, const fs::path& tree) {
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(folder, ec);
    const fs::path t = fs::weakly_canonical(tree, ec);
    if (ec || t.empty()) return false;
    const auto m = std::mismatch(t.begin(), t.end(), f.begin(), f.end());
    return m.first == t.end();
}

} // namespace

std::vector<std::string> program_folders() {
    std::vector<std::string> v;
    const std::string own = os::program_folder();
    if (!own.empty()) v.push_back(own);
#ifdef TESSERA_BUILD_DIR
    // A program of a build tree finds the others where that build puts them.
    if (!own.empty() && inside(own, TESSERA_BUILD_DIR))
        for (const char* sub : {"bin", "refine/console", "corvalin", "tools"})
            v.push_back((fs::path(TESSERA_BUILD_DIR) / sub).string());
#endif
    std::string install = os::variable("CORVALIN");
    while (!install.empty() && install.back() == ' ') install.pop_back();
    if (!install.empty()) {
        v.push_back((fs::path(install) / "bin").string());
        v.push_back(install);
    }
#ifdef TESSERA_INSTALL_PREFIX
    v.push_back((fs::path(TESSERA_INSTALL_PREFIX) / "bin").string());
#endif
    return v;
}

std::string find_program(std::string_view name) {
    if (name.empty()) return {};
    const std::string n(name);
    if (n.find('/') != std::string::npos) return executable(n) ? n : std::string();
    for (const std::string& folder : program_folders())
        if (executable(fs::path(folder) / n)) return (fs::path(folder) / n).string();
    const std::string path = os::variable("PATH");
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t colon = path.find(':', start);
        if (colon == std::string::npos) colon = path.size();
        const std::string dir = path.substr(start, colon - start);
        const fs::path p = fs::path(dir.empty() ? "." : dir) / n;
        if (executable(p)) return p.string();
        start = colon + 1;
    }
    return {};
}

Run_Result run_command(std::string_view line, const Run_Options& o) {
    const auto argv = split_command_line(line);
    if (!argv) return refuse(line, "the command line has an unmatched double quote", o);
    if (argv->empty()) return refuse(line, "the command line is empty", o);
    return run_program(*argv, o);
}

std::string run_end_text(const Run_Result& r, std::string_view who) {
    std::string text;
    switch (r.status) {
    case Run_Status::Started: return {};
    case Run_Status::Not_Started: return r.message.empty() ? std::string(who) + " could not be started" : r.message;
    case Run_Status::Exited:
        if (r.exit_code == 0) return {};
        text = r.stopped ? std::string("The run was stopped")
                         : std::string(who) + " ended with exit status " + std::to_string(r.exit_code);
        break;
    case Run_Status::Signalled:
        text = r.stopped ? std::string("The run was stopped")
                         : std::string(who) + " was ended by signal " + std::to_string(r.signal);
        break;
    case Run_Status::Timed_Out: text = std::string(who) + " was ended after its time limit"; break;
    }
    // the program's last words; blank lines and a banner's rules and boxed lines left out
    constexpr std::size_t Last_Lines = 4;
    const auto words = [](std::string_view l) {
        const std::size_t b = l.find_first_not_of(' ');
        return b != std::string_view::npos && l[b] != '*' && l.substr(b, 2) != "==" && l.substr(b, 2) != "++" &&
               l.find_first_not_of(" *=-+") != std::string_view::npos;
    };
    std::vector<std::string_view> lines;
    std::string_view rest = r.output;
    while (!rest.empty()) {
        const std::size_t e = rest.find('\n');
        std::string_view line = rest.substr(0, e);
        rest = e == std::string_view::npos ? std::string_view() : rest.substr(e + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (words(line)) lines.push_back(line);
    }
    if (lines.size() > Last_Lines) lines.erase(lines.begin(), lines.end() - std::ptrdiff_t(Last_Lines));
    if (!lines.empty()) text += ":";
    for (const auto& l : lines) text += "\n" + std::string(l);
    return text;
}

Run_Result run_program(const std::vector<std::string>& argv, const Run_Options& o) {
    if (argv.empty() || argv.front().empty()) return refuse("", "the command line is empty", o);
    const std::string path = find_program(argv.front());
    if (path.empty())
        return refuse(argv.front(), "no such program beside this one, in the build's or the install folders or in PATH, or it is not executable", o);
    if (!o.folder.empty() && !fs::is_directory(o.folder))
        return refuse(argv.front(), "the working folder " + o.folder + " does not exist", o);

    std::vector<char*> cargv;
    for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    Spawn_Setup s;
    std::string log;
    if (o.hidden) {
        log = log_path();
        if (log.empty()) return refuse(argv.front(), std::string("its log cannot be made (") + std::strerror(errno) + ")", o);
        posix_spawn_file_actions_addopen(&s.actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&s.actions, 1, log.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW, 0);
        posix_spawn_file_actions_adddup2(&s.actions, 1, 2);
    }
    if (!o.folder.empty()) posix_spawn_file_actions_addchdir_np(&s.actions, o.folder.c_str());

    if (o.wait) {
        pid_t pid = 0;
        const int e = ::posix_spawn(&pid, path.c_str(), &s.actions, nullptr, cargv.data(), environ);
        if (e != 0) return refuse(argv.front(), std::strerror(e), o);
        Log_Follower follow(log, o.output);
        Stoppable stop(o);
        Run_Result r = wait_for(pid, o.timeout_ms, o.hidden ? &follow : nullptr, &stop, o.stop_question);
        if (o.hidden) {
            // the output is shown or handed back: the log would only be left behind
            if (o.output) {
                follow.finish();
            } else {
                std::ifstream in(log, std::ios::binary);
                r.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            std::error_code ec;
            fs::remove(log, ec);
        }
        return r;
    }

    // Not waited for: a middle process starts it, hands back its pid and ends at once.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return refuse(argv.front(), std::strerror(errno), o);
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return refuse(argv.front(), std::strerror(errno), o);
    }
    if (middle == 0) {
        // A hidden run's log goes when the program ends: a keeper (not our child once the middle
        // process has ended) waits for it and removes the file.
        if (o.hidden && ::fork() != 0) ::_exit(0);
        pid_t pid = 0;
        const int e = ::posix_spawn(&pid, path.c_str(), &s.actions, nullptr, cargv.data(), environ);
        const int msg[2] = {e, static_cast<int>(pid)};
        [[maybe_unused]] const ssize_t n = ::write(fds[1], msg, sizeof msg);
        ::close(fds[1]);
        if (o.hidden) {
            int status = 0;
            if (e == 0)
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            ::unlink(log.c_str());
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    int msg[2] = {EIO, 0};
    ssize_t got = 0;
    do got = ::read(fds[0], msg, sizeof msg);
    while (got < 0 && errno == EINTR);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {}
    if (got != static_cast<ssize_t>(sizeof msg) || msg[0] != 0)
        return refuse(argv.front(), std::strerror(got == static_cast<ssize_t>(sizeof msg) ? msg[0] : EIO), o);
    Run_Result r;
    r.status = Run_Status::Started;
    r.pid = msg[1];
    return r;
}

} // namespace gk
