// Output files written whole and checked; the rename only over a regular file.
#include "math/output_file.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "math/regular_file.hpp"
#include "in_place_twin.hpp"

namespace Tessera {

namespace {

std::string reason(int e) { return e ? std::strerror(e) : "the file is incomplete"; }

// The whole text at the descriptor's place; written (when given) counts the bytes that went out.
bool write_all(int fd, std::string_view text, int& err, std::size_t* written = nullptr) {
    const char* p = text.data();
    std::size_t left = text.size();
    if (written != nullptr) *written = 0;
    while (left > 0) {
        const ssize_t k = ::write(fd, p, left);
        if (k < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        if (k == 0) {
            err = ENOSPC;
            return false;
        }
        p += k;
        left -= static_cast<std::size_t>(k);
        if (written != nullptr) *written += static_cast<std::size_t>(k);
    }
    return true;
}

// A link this user made: only such a link is followed to the file a result replaces. Another user's link
// in a shared folder (a group folder, a sticky one) would send the result onto any file of this user's.
bool own_link(const std::filesystem::path& p) {
    struct stat sb {};
    return ::lstat(p.c_str(), &sb) == 0 && S_ISLNK(sb.st_mode) && sb.st_uid == ::geteuid();
}

// The file a rename has to replace: the end of a chain of this user's symbolic links (so that the links
// survive), followed even where it names nothing yet.
std::string rename_target(std::string_view path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p{std::string(path)};
    for (int hops = 0; hops < 40 && own_link(p); ++hops) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p.string();
}

} // namespace

bool replace_by_rename(std::string_view path) {
    const File_Kind k = file_kind(path);
    return k == File_Kind::Regular || k == File_Kind::Missing;
}

namespace {

// The temporary beside the target with the whole of text in it; its descriptor, or -1 with err (no
// temporary left).
int write_temporary(const std::string& path, std::string_view text, std::string& tmp, std::string& target, int& slot,
                    int& err) {
    const int fd = open_temporary_beside(path, tmp, target, slot, err);
    if (fd < 0) return -1;
    if (write_all(fd, text, err)) return fd;
    ::close(fd);
    ::unlink(tmp.c_str());
    forget_temporary(slot);
    return -1;
}

// The temporary's descriptor closed after its flush (flush_err: that flush's errno, or 0), and the
// temporary put in place; false with err, the temporary then removed.
bool replace_with_temporary(int fd, int flush_err, const std::string& tmp, const std::string& target, int slot,
                            bool keep_old, int& err) {
    bool ok = flush_err == 0;
    if (!ok) err = flush_err;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (ok) return put_in_place(tmp, target, slot, keep_old, err);
    ::unlink(tmp.c_str());
    forget_temporary(slot);
    return false;
}

// The registry of temporaries: fixed slots, so that a signal handler reads them without a lock or an
// allocation. A slot is 0 free, 1 being filled, 2 holding the name of a temporary that exists. A thread
// takes and fills a slot with SIGINT and SIGTERM blocked (Stop_Window): a stop never runs inside that
// window of its own thread, and waits for another thread's to close.
struct Temporary_Slot {
    std::atomic<int> state{0};
    char path[Max_Temporary_Path];
};
Temporary_Slot temporary_slots[Max_Temporaries];
std::atomic<bool> stopping{false};
// A commit under way holds a stop that another thread's handler takes off till the renames are over:
// 0 none, 1 a commit, 2 a stop under way. held_signal: the signal that came during the commit.
std::atomic<int> commit_state{0};
std::atomic<int> held_signal{0};

// The signals a stop handler answers: a closed terminal (SIGHUP), a reader gone (SIGPIPE) and a quit
// key (SIGQUIT) end a run as Ctrl-C and SIGTERM do.
constexpr int Stop_Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT};

void add_stop_signals(sigset_t& set) {
    for (int sig : Stop_Signals) sigaddset(&set, sig);
}

class Stop_Window {
public:
    Stop_Window() {
        sigset_t block;
        sigemptyset(&block);
        add_stop_signals(block);
        ::pthread_sigmask(SIG_BLOCK, &block, &old_);
    }
    ~Stop_Window() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    Stop_Window(const Stop_Window&) = delete;
    Stop_Window& operator=(const Stop_Window&) = delete;

private:
    sigset_t old_;
};

// A slot taken, inside a Stop_Window; -1 when all are taken. Once a stop has begun no temporary is
// made: the thread waits for the exit.
int take_slot() {
    for (int i = 0; i < Max_Temporaries; ++i) {
        int free = 0;
        Temporary_Slot& t = temporary_slots[i];
        if (!t.state.compare_exchange_strong(free, 1)) continue;
        if (stopping.load()) {
            t.state.store(0);
            for (;;) ::pause();
        }
        return i;
    }
    return -1;
}

// The name made in the slot's buffer kept in the slot.
void fill_slot(int slot, std::string_view path) {
    if (slot < 0) return;
    Temporary_Slot& t = temporary_slots[slot];
    if (path.size() >= Max_Temporary_Path) { // too long to keep: not removed by a stop
        t.state.store(0);
        return;
    }
    std::memcpy(t.path, path.data(), path.size());
    t.path[path.size()] = '\0';
    t.state.store(2);
}

// The files of the open result set, and whether one is open.
struct Pending_File {
    std::string tmp, target;
    int slot = -1;
    bool keep_old = false;
};
struct Result_Set {
    std::mutex lock;
    bool open = false;
    std::thread::id owner; // the thread of the run: another thread's files (a window's save) go at once
    bool exit_commit = false; // the commit at a normal end of the process is arranged
    std::vector<Pending_File> files;
    // The set's journal (".<job>.<process id>.commit" in the job's folder, this user's only): every
    // temporary made while the set is open, then the renames of its commit.
    std::string journal;
    int journal_fd = -1;
    int journal_slot = -1;
    // Results whose old file its owner made read-only: kept, this run's beside it (".new").
    std::vector<std::pair<std::string, std::string>> kept_read_only;
};
// Never destroyed: the units still connected at the exit are closed after every static's end.
Result_Set& result_set() {
    static Result_Set* set = new Result_Set;
    return *set;
}

void commit_at_exit() {
    std::string failed, why;
    commit_results(failed, why);
}

int fsync_error(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

// The journal's records. The header names the process that writes it (as a lock's holder record
// does); "T" records a temporary made while the set is open, "C" opens the commit, whose "R" records
// are the renames, and "E" closes it. A file is recorded with its folder's and its own device and inode
// numbers, so that the next run touches exactly the files this one made, where it made them.
constexpr std::string_view Journal_Magic = "tessera journal 1 ";

std::string journal_header(const Job_Holder& h) {
    return std::string(Journal_Magic) + std::to_string(h.pid) + " " + h.host + " " + h.pid_ns + "\n";
}

std::string absolute_path(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path a = std::filesystem::absolute(std::filesystem::path(path), ec);
    return ec ? path : a.lexically_normal().string();
}

// "<folder dev> <folder ino> <dev> <ino> " of a file and the folder it is in; empty when either is gone.
std::string identity_words(const std::string& path) {
    namespace fs = std::filesystem;
    struct stat f {}, d {};
    fs::path dir = fs::path(path).parent_path();
    if (dir.empty()) dir = ".";
    if (::lstat(path.c_str(), &f) != 0 || ::stat(dir.c_str(), &d) != 0) return {};
    char words[128];
    std::snprintf(words, sizeof words, "%llu %llu %llu %llu ", (unsigned long long)d.st_dev,
                  (unsigned long long)d.st_ino, (unsigned long long)f.st_dev, (unsigned long long)f.st_ino);
    return words;
}

// The state of a commit's target as the commit begins ("1 dev ino size seconds nanoseconds " of the file
// there, links not followed; "0 0 0 0 0 0 " for nothing there): a completion after a kill renames over
// that very file only, never over one the user has put there since.
std::string target_words(const std::string& path) {
    struct stat t {};
    char words[160];
    if (::lstat(path.c_str(), &t) != 0) return "0 0 0 0 0 0 ";
    std::snprintf(words, sizeof words, "1 %llu %llu %llu %lld %lld ", (unsigned long long)t.st_dev,
                  (unsigned long long)t.st_ino, (unsigned long long)t.st_size, (long long)t.st_mtim.tv_sec,
                  (long long)t.st_mtim.tv_nsec);
    return words;
}

// A record appended to the open journal (the set's lock held).
void journal_append(Result_Set& r, std::string_view text) {
    if (r.journal_fd < 0) return;
    int err = 0;
    if (!write_all(r.journal_fd, text, err)) { // a journal that is not whole is no journal
        ::close(r.journal_fd);
        ::unlink(r.journal.c_str());
        forget_temporary(r.journal_slot);
        r.journal_fd = r.journal_slot = -1;
        r.journal.clear();
    }
}

// A new journal of this process at path: made here (never through a link, never another's file), for
// this user only.
void open_journal(Result_Set& r, const std::string& path) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_APPEND;
    int fd = -1, slot = -1;
    {
        const Stop_Window window; // made and named at once for a stop, which removes it with the temporaries
        slot = take_slot();
        fd = ::open(path.c_str(), flags, 0600);
        if (fd < 0 && errno == EEXIST && ::unlink(path.c_str()) == 0) fd = ::open(path.c_str(), flags, 0600);
        if (fd < 0) {
            forget_temporary(slot);
            return;
        }
        fill_slot(slot, path);
    }
    r.journal = path;
    r.journal_fd = fd;
    r.journal_slot = path.size() < Max_Temporary_Path ? slot : -1;
    journal_append(r, journal_header(this_job_holder()));
}

void close_journal(Result_Set& r) {
    if (r.journal_fd < 0) return;
    ::close(r.journal_fd);
    ::unlink(r.journal.c_str());
    forget_temporary(r.journal_slot);
    r.journal_fd = r.journal_slot = -1;
    r.journal.clear();
}

std::string journal_name(std::string_view folder, std::string_view job) {
    std::string name = temporary_template(folder, job);
    name.replace(name.size() - 6, 6, "commit");
    return name;
}

// The renames of a commit in the set's journal (one made beside the first target for a set begun
// without a job); false when there is no journal to write them in.
bool journal_commit(Result_Set& r, const std::vector<Pending_File>& files) {
    if (r.journal_fd < 0) {
        const std::filesystem::path first{files.front().target};
        open_journal(r, journal_name(first.has_parent_path() ? first.parent_path().string() : std::string("."),
                                     first.filename().string()));
    }
    std::string text = "C\n";
    for (const Pending_File& f : files) {
        const std::string id = identity_words(f.tmp);
        if (id.empty()) continue;
        text += "Q " + id + target_words(f.target) + absolute_path(f.tmp);
        text.push_back('\0');
        text += absolute_path(f.target);
        text.push_back('\0');
    }
    text += "E\n";
    journal_append(r, text);
    return r.journal_fd >= 0;
}

} // namespace

bool write_whole_file(std::string_view path_in, std::string_view text, std::string& why, bool durable) {
    why.clear();
    const std::string path(path_in);
    int err = 0;
    if (!replace_by_rename(path)) {
        // A device or a pipe takes the bytes where it is (never through another user's link); O_NONBLOCK
        // keeps a pipe without reader from waiting (the open fails instead).
        if (struct stat ln {}; ::lstat(path.c_str(), &ln) == 0 && S_ISLNK(ln.st_mode) && !own_link(path)) {
            why = reason(EACCES);
            return false;
        }
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            why = reason(errno);
            return false;
        }
        struct stat sb {};
        if (::fstat(fd, &sb) == 0 && S_ISDIR(sb.st_mode)) {
            ::close(fd);
            why = "it is a folder";
            return false;
        }
        if (const int fl = ::fcntl(fd, F_GETFL); fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
        bool ok = write_all(fd, text, err);
        if (::close(fd) != 0 && ok) {
            ok = false;
            err = errno;
        }
        if (!ok) why = reason(err);
        return ok;
    }
    if (!durable && results_written_in_place) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        bool ok = fd >= 0 && write_all(fd, text, err) && ::ftruncate(fd, static_cast<off_t>(text.size())) == 0;
        if (!ok && err == 0) err = errno;
        if (fd >= 0 && ::close(fd) != 0 && ok) ok = false, err = errno;
        if (!ok) why = reason(err);
        return ok;
    }
    std::string tmp, target;
    int slot = -1;
    const int fd = write_temporary(path, text, tmp, target, slot, err);
    if (fd < 0 || !replace_with_temporary(fd, durable ? fsync_error(fd) : 0, tmp, target, slot, false, err)) {
        why = reason(err);
        return false;
    }
    return true;
}

std::unique_ptr<Staged_File> Staged_File::begin(std::string_view path, std::string_view text, std::string& why) {
    why.clear();
    std::unique_ptr<Staged_File> f(new Staged_File);
    f->path_ = std::string(path);
    f->text_ = std::string(text);
    int err = 0;
    f->fd_ = write_temporary(f->path_, text, f->tmp_, f->target_, f->slot_, err);
    if (f->fd_ < 0) {
        why = reason(err);
        return nullptr;
    }
    try {
        f->flusher_ = std::thread([g = f.get()] { g->flush_err_ = fsync_error(g->fd_); });
        // On a single core the flush would wait for the caller's time slice to end: it is given the
        // core now, for as long as it takes to send the blocks on their way.
        ::sched_yield();
    } catch (const std::system_error&) {
        f->flush_err_ = fsync_error(f->fd_);
    }
    return f;
}

bool Staged_File::finish(std::string& why) {
    why.clear();
    if (fd_ < 0) {
        why = reason(0);
        return false;
    }
    if (flusher_.joinable()) flusher_.join();
    int err = 0;
    const bool ok = replace_with_temporary(fd_, flush_err_, tmp_, target_, slot_, true, err);
    fd_ = -1;
    if (!ok) why = reason(err);
    return ok;
}

void Staged_File::settle() {
    if (flusher_.joinable()) flusher_.join();
}

void Staged_File::abandon() {
    if (flusher_.joinable()) flusher_.join();
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tmp_.c_str());
        forget_temporary(slot_);
        fd_ = -1;
    }
}

Staged_File::~Staged_File() { abandon(); }

int register_temporary(std::string_view path) {
    const Stop_Window window;
    const int slot = take_slot();
    fill_slot(slot, path);
    return path.size() < Max_Temporary_Path ? slot : -1;
}

void forget_temporary(int slot) {
    if (slot >= 0 && slot < Max_Temporaries) temporary_slots[slot].state.store(0);
}

void remove_temporaries() noexcept {
    stopping.store(true);
    for (Temporary_Slot& t : temporary_slots) {
        // Another thread inside its window runs on and fills its slot (or frees it) soon.
        while (t.state.load() == 1) {
            const timespec pause_for{0, 100000};
            ::nanosleep(&pause_for, nullptr);
        }
        if (t.state.load() == 2) (void)::unlink(t.path);
    }
}

namespace {

// Standard output and standard error are one file (a terminal, one pipe, one log): the stop message
// then goes on a line of its own.
std::atomic<bool> output_shared{false};

// The last line of that file is cut short: a log file's last byte read back; a terminal's or a pipe's
// lines reach it whole (standard output is line-buffered there), so none is.
bool last_line_partial() {
    struct stat st {};
    if (::fstat(2, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    // Standard error is open for writing only: the file read through a descriptor of its own.
    const int fd = ::open("/proc/self/fd/2", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char c = '\n';
    const bool cut = ::pread(fd, &c, 1, st.st_size - 1) == 1 && c != '\n';
    ::close(fd);
    return cut;
}

[[noreturn]] void stop_now(int sig) {
    remove_temporaries();
    static const char text[] = "\ninterrupted\n";
    const bool newline = output_shared.load() && last_line_partial();
    (void)!::write(2, newline ? text : text + 1, newline ? sizeof text - 1 : sizeof text - 2);
    ::_exit(128 + sig);
}

void interrupted(int sig) {
    int state = 0;
    if (commit_state.compare_exchange_strong(state, 2)) stop_now(sig);
    if (state == 1) { // another thread puts the results in place: it stops when they are
        held_signal.store(sig);
        return;
    }
    for (;;) ::pause(); // a stop under way in another thread ends the process
}

} // namespace

void stop_on_interrupt() {
    // One file behind both streams: standard output sends whole lines, so that a stop never lands in
    // the middle of one that a full buffer cut (a pipe's "...<Step>:  1interrupted").
    struct stat out {
    }, err{};
    if (::fstat(1, &out) == 0 && ::fstat(2, &err) == 0 && out.st_dev == err.st_dev &&
        out.st_ino == err.st_ino) {
        output_shared.store(true);
        std::fflush(stdout);
        std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    }
    struct sigaction sa {};
    sa.sa_handler = interrupted;
    sigemptyset(&sa.sa_mask);
    add_stop_signals(sa.sa_mask);
    for (int sig : Stop_Signals) {
        struct sigaction old {};
        // A program started with the signal ignored (in the background of a shell) keeps it so.
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &sa, nullptr);
    }
}

bool read_only_file(std::string_view path) {
    struct stat sb {};
    const std::string p(path);
    return ::stat(p.c_str(), &sb) == 0 && S_ISREG(sb.st_mode) &&
           ((sb.st_mode & 0222) == 0 || ::access(p.c_str(), W_OK) != 0);
}

std::vector<std::string> read_only_results_kept() {
    Result_Set& r = result_set();
    std::lock_guard hold(r.lock);
    std::vector<std::string> lines;
    for (const auto& [kept, written] : r.kept_read_only)
        lines.push_back(" => The file " + kept + " is read-only: it is left as it is, and this run's is written to " +
                        written);
    return lines;
}

int open_temporary_beside(std::string_view path, std::string& tmp, std::string& target, int& slot, int& err) {
    namespace fs = std::filesystem;
    target = rename_target(path);
    {
        // A result its owner made read-only is not replaced: this run's goes beside it.
        Result_Set& r = result_set();
        std::lock_guard hold(r.lock);
        if (r.open && r.owner == std::this_thread::get_id() && read_only_file(target)) {
            const std::string kept = target;
            target += ".new";
            if (std::find_if(r.kept_read_only.begin(), r.kept_read_only.end(),
                             [&](const auto& k) { return k.first == kept; }) == r.kept_read_only.end())
                r.kept_read_only.emplace_back(kept, target);
        }
    }
    const fs::path t{target};
    fs::path dir = t.parent_path();
    if (dir.empty()) dir = ".";
    const std::string tmpl = temporary_template(dir.string(), t.filename().string());
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = -1;
    {
        const Stop_Window window; // made and named at once for a stop
        slot = take_slot();
        fd = ::mkostemp(buf.data(), O_CLOEXEC);
        if (fd < 0) {
            err = errno;
            forget_temporary(slot);
            slot = -1;
            return -1;
        }
        tmp = buf.data();
        fill_slot(slot, tmp);
        if (tmp.size() >= Max_Temporary_Path) slot = -1;
    }
    {
        // Listed in the open set's journal, wherever it is made (a profile file beside its data), so
        // that the next run removes it after a kill.
        Result_Set& r = result_set();
        std::lock_guard hold(r.lock);
        if (const std::string id = identity_words(tmp); r.journal_fd >= 0 && !id.empty()) {
            std::string record = "T " + id + absolute_path(tmp);
            record.push_back('\0');
            journal_append(r, record);
        }
    }
    struct stat sb {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &sb) == 0) {
        mode = sb.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) == 0) return fd;
    err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    forget_temporary(slot);
    slot = -1;
    return -1;
}

void begin_results(std::string_view job) {
    if (results_written_in_place) return;
    Result_Set& r = result_set();
    std::lock_guard hold(r.lock);
    r.open = true;
    r.owner = std::this_thread::get_id();
    if (!r.exit_commit) r.exit_commit = std::atexit(commit_at_exit) == 0;
    r.kept_read_only.clear();
    close_journal(r);
    if (!job.empty()) {
        const std::filesystem::path j{std::string(job)};
        open_journal(r, journal_name(j.has_parent_path() ? j.parent_path().string() : std::string("."),
                                     j.filename().string()));
    }
}

bool put_in_place(const std::string& tmp, const std::string& target, int slot, bool keep_old, int& err) {
    Result_Set& r = result_set();
    {
        std::lock_guard hold(r.lock);
        if (r.open && r.owner == std::this_thread::get_id()) {
            // A file written twice in one set: the later one is the result.
            for (auto it = r.files.begin(); it != r.files.end(); ++it)
                if (it->target == target) {
                    ::unlink(it->tmp.c_str());
                    forget_temporary(it->slot);
                    r.files.erase(it);
                    break;
                }
            r.files.push_back(Pending_File{tmp, target, slot, keep_old});
            return true;
        }
    }
    const bool ok = std::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        err = errno;
        ::unlink(tmp.c_str());
    }
    forget_temporary(slot);
    return ok;
}

bool take_pending_result(std::string_view path, std::string& tmp, std::string& target, int& slot) {
    const std::string t = rename_target(path);
    Result_Set& r = result_set();
    std::lock_guard hold(r.lock);
    if (r.owner != std::this_thread::get_id()) return false;
    for (auto it = r.files.begin(); it != r.files.end(); ++it)
        if (it->target == t && !it->keep_old) {
            tmp = it->tmp;
            target = it->target;
            slot = it->slot;
            r.files.erase(it);
            return true;
        }
    return false;
}

std::string current_result_file(std::string_view path) {
    const std::string t = rename_target(path);
    Result_Set& r = result_set();
    std::lock_guard hold(r.lock);
    for (const Pending_File& f : r.files)
        if (f.target == t) return f.tmp;
    return std::string(path);
}

bool commit_results(std::string& failed, std::string& why) {
    failed.clear();
    why.clear();
    Result_Set& r = result_set();
    std::vector<Pending_File> files;
    {
        std::lock_guard hold(r.lock);
        r.open = false;
        files.swap(r.files);
        if (files.empty()) close_journal(r);
    }
    if (files.empty()) return true;
    // Each new file renamed over its old one, none removed first: a file that cannot be put in place
    // leaves its old one. A stop that comes meanwhile waits for the end (this thread's signals blocked,
    // another thread's handler holds it); a kill outright leaves the journal, and the next run of the
    // job renames the rest.
    const Stop_Window window;
    int state = 0;
    if (!commit_state.compare_exchange_strong(state, 1))
        for (;;) ::pause(); // a stop is under way: it removes the temporaries and ends the process
    std::stable_partition(files.begin(), files.end(), [](const Pending_File& f) { return f.keep_old; });
    {
        std::lock_guard hold(r.lock);
        if (files.size() > 1 || r.journal_fd >= 0) journal_commit(r, files);
    }
    for (std::size_t k = 0; k < files.size(); ++k) {
        const Pending_File& f = files[k];
        if (k == 0) test_stop_point("commit_start");
        if (k == 1) test_stop_point("commit");
        if (std::rename(f.tmp.c_str(), f.target.c_str()) != 0) {
            if (failed.empty()) failed = f.target, why = std::strerror(errno);
            ::unlink(f.tmp.c_str());
        }
        forget_temporary(f.slot);
    }
    {
        std::lock_guard hold(r.lock);
        close_journal(r);
    }
    commit_state.store(0);
    if (const int sig = held_signal.exchange(0); sig != 0) {
        state = 0;
        if (commit_state.compare_exchange_strong(state, 2)) stop_now(sig);
        for (;;) ::pause();
    }
    return failed.empty();
}

void discard_results() {
    Result_Set& r = result_set();
    std::lock_guard hold(r.lock);
    r.open = false;
    for (const Pending_File& f : r.files) {
        ::unlink(f.tmp.c_str());
        forget_temporary(f.slot);
    }
    r.files.clear();
    close_journal(r);
}

namespace {

// The job locks this process holds: their files' descriptors stay open, and locked, till the last of
// their holders lets go (a series holds its job's lock while each of its runs takes it again).
struct Held_Job_Lock {
    std::string path;
    int fd = -1;
    int holds = 1;
    Job_Holder previous; // the record of the one that held it before this process
};
struct Job_Locks {
    std::mutex lock;
    std::vector<Held_Job_Lock> held;
};
Job_Locks& job_locks() {
    static Job_Locks* locks = new Job_Locks; // held to the very end of the process
    return *locks;
}

} // namespace

Job_Holder this_job_holder() {
    Job_Holder h;
    h.pid = static_cast<long>(::getpid());
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) h.host = host;
    char ns[128] = {};
    if (const ssize_t n = ::readlink("/proc/self/ns/pid", ns, sizeof ns - 1); n > 0)
        h.pid_ns.assign(ns, static_cast<std::size_t>(n));
    return h;
}

namespace {

// The holder's record at the start of the lock file: its id, its host and its pid namespace, each at a
// fixed width, so that every record has the same length and the file is written over in place.
std::string holder_record(const Job_Holder& h) {
    char text[128];
    const int n = std::snprintf(text, sizeof text, "%-15ld %-64.64s %-40.40s\n", h.pid, h.host.c_str(),
                                h.pid_ns.c_str());
    return std::string(text, static_cast<std::size_t>(std::max(n, 0)));
}

// A holder record's words: a process id Linux can give, a host, a pid namespace ("pid:[<number>]");
// an empty holder when the text is not such a record.
Job_Holder parse_holder(std::string_view line) {
    Job_Holder h;
    std::vector<std::string> words;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t b = line.find_first_not_of(' ', at);
        if (b == std::string_view::npos) break;
        const std::size_t e = std::min(line.find(' ', b), line.size());
        words.emplace_back(line.substr(b, e - b));
        at = e;
    }
    if (words.size() != 3 || words[0].empty() || words[0].size() > 7 ||
        words[0].find_first_not_of("0123456789") != std::string::npos || !words[2].starts_with("pid:[") ||
        !words[2].ends_with("]"))
        return h;
    const long pid = std::strtol(words[0].c_str(), nullptr, 10);
    if (pid <= 0 || pid > 4194304) return h;
    h.pid = pid, h.host = words[1], h.pid_ns = words[2];
    return h;
}

Job_Holder read_holder(int fd) {
    char text[160] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return {};
    const std::string_view all(text, static_cast<std::size_t>(n));
    const std::size_t end = all.find('\n');
    if (end == std::string_view::npos) return {};
    return parse_holder(all.substr(0, end));
}

// A lock whose record may be believed: this user's, or in a group folder (setgid) the folder's group's.
// Anyone else's lock (a stranger's in a sticky folder) records nothing this run acts on.
bool lock_trusted(int fd, const std::string& path) {
    struct stat sb {}, dir {};
    if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) return false;
    if (sb.st_uid == ::geteuid()) return true;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    return ::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISGID) != 0 && sb.st_gid == dir.st_gid;
}

std::string seven_digits(long pid) {
    char id[24];
    std::snprintf(id, sizeof id, "%07ld", pid);
    return id;
}

// The process id of a file named ".<...>.<seven digits>.<six characters>" (0 for any other name), and
// in tail the six characters.
long named_pid(std::string_view name, std::string_view* tail = nullptr) {
    if (name.size() < 17 || name[0] != '.' || name[name.size() - 7] != '.' || name[name.size() - 15] != '.')
        return 0;
    const std::string_view digits = name.substr(name.size() - 14, 7);
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    if (tail != nullptr) *tail = name.substr(name.size() - 6);
    return std::strtol(std::string(digits).c_str(), nullptr, 10);
}

// The journals of a job in its folder: ".<job>.<id>.commit" (a set begun with the job's name) and
// ".<job>.<extension>.<id>.commit" (one made beside a set's first target).
bool journal_of(std::string_view name, std::string_view job, long& pid) {
    std::string_view tail;
    pid = named_pid(name, &tail);
    return pid > 0 && tail == "commit" && name.size() >= job.size() + 16 && name.substr(1, job.size()) == job &&
           name[job.size() + 1] == '.';
}

// A folder opened for the *at calls, and its identity.
struct Folder {
    int fd = -1;
    struct stat sb {};
    explicit Folder(const std::string& path) {
        fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 && ::fstat(fd, &sb) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~Folder() {
        if (fd >= 0) ::close(fd);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

// A staged file of a journal: its folder, its name there, and the identities recorded.
struct Journal_File {
    unsigned long long dir_dev = 0, dir_ino = 0, dev = 0, ino = 0;
    std::string path, target;
    // The target as the commit began (a Q record; an R record of an older journal knows nothing of it).
    bool target_known = false;
    int target_present = 0;
    unsigned long long t_dev = 0, t_ino = 0, t_size = 0;
    long long t_sec = 0, t_nsec = 0;
};

// The file a journal names is the very one its process made: in the folder it was made in (the same
// folder, not a link or a folder put in its place), this user's, a regular file with no other name,
// named as that process names its temporaries.
bool is_staged_file(const Folder& dir, const Journal_File& f, long pid) {
    if (dir.fd < 0 || (unsigned long long)dir.sb.st_dev != f.dir_dev || (unsigned long long)dir.sb.st_ino != f.dir_ino)
        return false;
    const std::string name = std::filesystem::path(f.path).filename().string();
    if (named_pid(name) != pid) return false;
    struct stat sb {};
    return ::fstatat(dir.fd, name.c_str(), &sb, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(sb.st_mode) &&
           sb.st_uid == ::geteuid() && sb.st_nlink == 1 && (unsigned long long)sb.st_dev == f.dev &&
           (unsigned long long)sb.st_ino == f.ino;
}

// The journal at name in dir when it is this user's own (a regular file, no other name, writable by no
// one else) and its text; false otherwise.
bool read_own_journal(const Folder& dir, const std::string& name, std::string& text) {
    const int fd = ::openat(dir.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat sb {};
    const bool own = ::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode) && sb.st_uid == ::geteuid() &&
                     sb.st_nlink == 1 && (sb.st_mode & 022) == 0 && sb.st_size <= (off_t(1) << 22);
    text.clear();
    if (own) {
        text.resize(static_cast<std::size_t>(sb.st_size));
        const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    ::close(fd);
    return own;
}

// The records of a journal's text: the temporaries made (made), and the renames of a commit whose record
// is whole (renames); false when the header is not a journal's.
bool parse_journal(const std::string& text, Job_Holder& holder, std::vector<Journal_File>& made,
                   std::vector<Journal_File>& renames) {
    const std::size_t eol = text.find('\n');
    if (!text.starts_with(Journal_Magic) || eol == std::string::npos) return false;
    holder = parse_holder(std::string_view(text).substr(Journal_Magic.size(), eol - Journal_Magic.size()));
    if (holder.pid <= 0) return false;
    std::vector<Journal_File> commit;
    bool in_commit = false;
    for (std::size_t at = eol + 1; at < text.size();) {
        const char kind = text[at];
        if (kind == 'C' || kind == 'E') {
            if (at + 1 >= text.size() || text[at + 1] != '\n') break;
            if (kind == 'E' && in_commit) renames = commit;
            in_commit = kind == 'C';
            commit.clear();
            at += 2;
            continue;
        }
        if ((kind != 'T' && kind != 'R' && kind != 'Q') || at + 1 >= text.size() || text[at + 1] != ' ') break;
        Journal_File f;
        int used = 0;
        if (std::sscanf(text.c_str() + at + 2, "%llu %llu %llu %llu %n", &f.dir_dev, &f.dir_ino, &f.dev, &f.ino,
                        &used) != 4)
            break;
        if (kind == 'Q') {
            int more = 0;
            if (std::sscanf(text.c_str() + at + 2 + used, "%d %llu %llu %llu %lld %lld %n", &f.target_present, &f.t_dev,
                            &f.t_ino, &f.t_size, &f.t_sec, &f.t_nsec, &more) != 6)
                break;
            f.target_known = true;
            used += more;
        }
        std::size_t end = text.find('\0', at + 2 + static_cast<std::size_t>(used));
        if (end == std::string::npos) break;
        f.path = text.substr(at + 2 + static_cast<std::size_t>(used), end - at - 2 - static_cast<std::size_t>(used));
        if (kind != 'T') {
            const std::size_t t_end = text.find('\0', end + 1);
            if (t_end == std::string::npos) break;
            f.target = text.substr(end + 1, t_end - end - 1);
            end = t_end;
        }
        if (!f.path.starts_with('/')) break;
        (kind == 'T' ? made : commit).push_back(std::move(f));
        at = end + 1;
    }
    return true;
}

// The folder a staged file was made in: the one its journal names, or, when that path now leads elsewhere
// or nowhere (the job's folder renamed after the kill), the folder the journal was found in, if that is
// the very folder recorded.
bool same_folder(const Folder& d, const Journal_File& f) {
    return d.fd >= 0 && (unsigned long long)d.sb.st_dev == f.dir_dev && (unsigned long long)d.sb.st_ino == f.dir_ino;
}
const Folder& staged_folder(const Folder& named, const Folder* home, const Journal_File& f) {
    return same_folder(named, f) || home == nullptr || !same_folder(*home, f) ? named : *home;
}

// A commit's rename completed: only onto the name its temporary was made for, in the same folder,
// over a regular file or nothing (never a link's end, never a folder).
bool complete_rename(const Journal_File& f, long pid, const Folder* home = nullptr) {
    namespace fs = std::filesystem;
    const fs::path tmp{f.path}, target{f.target};
    if (!target.is_absolute() || tmp.parent_path() != target.parent_path()) return false;
    const std::string name = target.filename().string();
    const std::string expected = "." + name + "." + seven_digits(pid) + ".";
    const std::string tmp_name = tmp.filename().string();
    if (name.empty() || name == "." || name == ".." || tmp_name.size() != expected.size() + 6 ||
        !tmp_name.starts_with(expected))
        return false;
    const Folder named(tmp.parent_path().string());
    const Folder& dir = staged_folder(named, home, f);
    if (!is_staged_file(dir, f, pid)) return false;
    struct stat sb {};
    if (::fstatat(dir.fd, name.c_str(), &sb, AT_SYMLINK_NOFOLLOW) == 0 ? !S_ISREG(sb.st_mode) : errno != ENOENT)
        return false;
    return ::renameat(dir.fd, tmp_name.c_str(), dir.fd, name.c_str()) == 0;
}

// The commit's target is still what it was as the commit began (or a journal that did not record it).
bool target_as_committed(const Journal_File& f, const Folder* home = nullptr) {
    if (!f.target_known) return true;
    const Folder named(std::filesystem::path(f.path).parent_path().string());
    const Folder& dir = staged_folder(named, home, f);
    struct stat t {};
    if (dir.fd < 0) return false;
    const std::string name = std::filesystem::path(f.target).filename().string();
    if (::fstatat(dir.fd, name.c_str(), &t, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT && f.target_present == 0;
    return f.target_present == 1 && (unsigned long long)t.st_dev == f.t_dev && (unsigned long long)t.st_ino == f.t_ino &&
           (unsigned long long)t.st_size == f.t_size && (long long)t.st_mtim.tv_sec == f.t_sec &&
           (long long)t.st_mtim.tv_nsec == f.t_nsec;
}

// The staged file of a commit's rename is still there: the kill came before that rename.
bool still_staged(const Journal_File& f, long pid, const Folder* home = nullptr) {
    const Folder named(std::filesystem::path(f.path).parent_path().string());
    return is_staged_file(staged_folder(named, home, f), f, pid);
}

bool remove_staged(const Journal_File& f, long pid, const Folder* home = nullptr) {
    const Folder named(std::filesystem::path(f.path).parent_path().string());
    const Folder& dir = staged_folder(named, home, f);
    return is_staged_file(dir, f, pid) &&
           ::unlinkat(dir.fd, std::filesystem::path(f.path).filename().string().c_str(), 0) == 0;
}

// The id of a live process of this job named by a journal in its folder (for a lock that records no
// holder), or 0.
long journal_holder(const std::string& lock_path) {
    namespace fs = std::filesystem;
    const fs::path lock{lock_path};
    const std::string folder = lock.parent_path().string(), job = lock.stem().string();
    const Folder dir(folder);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder.empty() ? fs::path(".") : fs::path(folder), ec)) {
        long pid = 0;
        const std::string name = e.path().filename().string();
        std::string text;
        Job_Holder h;
        std::vector<Journal_File> made, renames;
        if (journal_of(name, job, pid) && read_own_journal(dir, name, text) && parse_journal(text, h, made, renames) &&
            h.pid == pid && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            return pid;
    }
    return 0;
}

} // namespace

bool lock_job_file(std::string_view path_in, long& holder, std::string& why, Job_Holder* previous) {
    holder = 0;
    why.clear();
    if (previous != nullptr) *previous = Job_Holder{};
    if (results_written_in_place) return true;
    const std::string path(path_in);
    std::lock_guard hold(job_locks().lock);
    auto& held = job_locks().held;
    for (auto& h : held)
        if (h.path == path) {
            ++h.holds;
            if (previous != nullptr) *previous = h.previous;
            return true;
        }
    // Made with the user's umask, so that a group folder's members share it; a lock file another user
    // made without write permission for this one is locked all the same (flock needs no write), only
    // without this run's record in it.
    bool writable = true;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        const int e = errno;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) errno = e;
        writable = false;
    }
    if (fd < 0) {
        why = reason(errno);
        return false;
    }
    struct stat sb {};
    if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
        ::close(fd);
        why = "it is not a regular file";
        return false;
    }
    // The holder writes its id just after it locks: till then the file may hold an earlier holder's, of
    // a process that is gone (a busy machine may keep it from writing for a while). A holder that ends
    // meanwhile lets go, and the lock is taken after all.
    int e = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    for (int tries = 0; e == EWOULDBLOCK && tries < 5000; ++tries) {
        holder = lock_trusted(fd, path) ? read_holder(fd).pid : 0;
        if (holder == 0) holder = journal_holder(path);
        if (holder > 0 && (holder == ::getpid() || ::kill(static_cast<pid_t>(holder), 0) != 0)) holder = 0;
        if (holder > 0) break;
        const timespec pause_for{0, 1000000};
        ::nanosleep(&pause_for, nullptr);
        e = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    }
    if (e != 0) {
        if (e != EWOULDBLOCK) why = reason(e);
        ::close(fd);
        return false;
    }
    holder = 0;
    Held_Job_Lock taken{path, fd, 1, {}};
    if (lock_trusted(fd, path)) taken.previous = read_holder(fd);
    if (previous != nullptr) *previous = taken.previous;
    // Written over in place at a fixed width, never emptied: emptying a file frees its block, and the
    // next run would wait for that.
    if (writable) {
        const std::string record = holder_record(this_job_holder());
        (void)!::pwrite(fd, record.data(), record.size(), 0); // without its id the lock refuses all the same
    }
    held.push_back(std::move(taken));
    return true;
}

bool holder_is_gone(const Job_Holder& h) {
    if (h.pid <= 0 || h.host.empty() || h.pid_ns.empty()) return false;
    const Job_Holder me = this_job_holder();
    if (h.host != me.host || h.pid_ns != me.pid_ns || h.pid == me.pid) return false;
    return ::kill(static_cast<pid_t>(h.pid), 0) != 0 && errno == ESRCH;
}

std::vector<std::string> remove_stale_temporaries(std::string_view job_in, const Job_Holder& previous,
                                                  std::vector<std::string>* completed, std::vector<std::string>* kept) {
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    const fs::path job_path{std::string(job_in)};
    const std::string folder = job_path.has_parent_path() ? job_path.parent_path().string() : std::string(".");
    const std::string job = job_path.filename().string();
    const Folder dir(folder);
    if (dir.fd < 0) return removed;
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(folder), ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // The processes gone whose leftovers are removed: the lock's last holder, and those of this job's
    // journals (a lock this user could not write records no holder).
    std::vector<long> gone;
    if (holder_is_gone(previous)) gone.push_back(previous.pid);
    for (const std::string& name : names) {
        long pid = 0;
        std::string text;
        Job_Holder h;
        std::vector<Journal_File> made, renames;
        // Another user's file, a link, a file anyone else may write, a holder that may be alive: never
        // read as a journal, never removed.
        if (!journal_of(name, job, pid) || !read_own_journal(dir, name, text)) continue;
        if (text.find('\n') == std::string::npos) {
            // Killed before its header was whole: it lists nothing; gone with its process.
            if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlinkat(dir.fd, name.c_str(), 0);
            continue;
        }
        if (!parse_journal(text, h, made, renames) || h.pid != pid || !holder_is_gone(h)) continue;
        // A commit the kill cut short is completed: the files it had not renamed yet are its run's too. A
        // target changed since the commit began (the user's edit after the kill) is kept as it stands;
        // when the kill came before the first rename, none of that run's files is put in place then, so
        // that the old set stays whole.
        bool any_done = false, any_changed = false;
        std::vector<bool> pending(renames.size()), changed(renames.size());
        for (std::size_t i = 0; i < renames.size(); ++i) {
            pending[i] = still_staged(renames[i], pid, &dir);
            changed[i] = pending[i] && !target_as_committed(renames[i], &dir);
            any_done = any_done || !pending[i];
            any_changed = any_changed || changed[i];
        }
        for (std::size_t i = 0; i < renames.size(); ++i) {
            const Journal_File& f = renames[i];
            if (changed[i]) {
                if (kept != nullptr) kept->push_back(f.target);
                continue;
            }
            if (any_changed && !any_done) continue;
            if (complete_rename(f, pid, &dir) && completed != nullptr) completed->push_back(f.target);
        }
        for (const Journal_File& f : made)
            if (remove_staged(f, pid, &dir)) removed.push_back(f.path);
        ::unlinkat(dir.fd, name.c_str(), 0);
        gone.push_back(pid);
    }
    // The other temporaries of those processes beside the job: ".<name>.<id>.XXXXXX", this user's
    // regular files.
    for (const std::string& name : names) {
        std::string_view tail;
        const long pid = named_pid(name, &tail);
        struct stat sb {};
        if (pid <= 0 || tail == "commit" || std::find(gone.begin(), gone.end(), pid) == gone.end() ||
            ::fstatat(dir.fd, name.c_str(), &sb, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(sb.st_mode) ||
            sb.st_uid != ::geteuid())
            continue;
        if (::unlinkat(dir.fd, name.c_str(), 0) == 0) removed.push_back((fs::path(folder) / name).string());
    }
    return removed;
}

std::vector<std::string> begin_job_results(std::string_view job, std::vector<std::string>* completed) {
    std::vector<std::string> removed = remove_stale_temporaries(job, Job_Holder{}, completed);
    begin_results(job);
    return removed;
}

void test_stop_point(std::string_view step) {
    // TESSERA_TEST_STOP_AT=<step>:<signal>: the process signals itself there (the tests' fixed moment).
    static const std::string wanted = [] {
        const char* v = std::getenv("TESSERA_TEST_STOP_AT");
        return std::string(v != nullptr ? v : "");
    }();
    if (wanted.empty()) return;
    const std::size_t colon = wanted.rfind(':');
    if (colon == std::string::npos || std::string_view(wanted).substr(0, colon) != step) return;
    // To the process, as a stop from outside comes: any thread that does not block it may take it.
    const int sig = std::atoi(wanted.c_str() + colon + 1);
    if (sig > 0) ::kill(::getpid(), sig);
}

void unlock_job_file(std::string_view path) {
    std::lock_guard hold(job_locks().lock);
    auto& held = job_locks().held;
    for (auto it = held.begin(); it != held.end(); ++it)
        if (it->path == path) {
            if (--it->holds > 0) return;
            ::close(it->fd); // the lock goes with its descriptor
            held.erase(it);
            return;
        }
}

std::string temporary_template(std::string_view folder, std::string_view name) {
    // Seven digits hold every process id Linux gives (up to 4194304).
    char id[24];
    std::snprintf(id, sizeof id, "%07ld", static_cast<long>(::getpid()));
    namespace fs = std::filesystem;
    const fs::path dir = folder.empty() ? fs::path(".") : fs::path(std::string(folder));
    return (dir / ("." + std::string(name) + "." + id + ".XXXXXX")).string();
}

bool output_folder_exists(std::string_view path) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(std::string(path)).parent_path();
    return dir.empty() || std::filesystem::is_directory(dir, ec);
}

std::string write_error_message(std::string_view path, std::string_view why) {
    std::string m = "Error writing file: " + std::string(path);
    if (!why.empty()) m += " (" + std::string(why) + ")";
    return m;
}

std::string output_error_message(std::string_view path, std::string_view why) {
    if (!output_folder_exists(path)) return "Error opening the file: " + std::string(path);
    return write_error_message(path, why);
}

std::string open_output_problem(std::string_view path) {
    const int e = errno;
    if (!replace_by_rename(path)) return not_regular_message(path);
    return reason(e);
}

bool flush_output(std::ostream& out, std::string& why) {
    why.clear();
    errno = 0;
    out.flush();
    if (!out.fail()) return true;
    why = reason(errno);
    return false;
}

bool close_output(std::ofstream& out, std::string& why) {
    why.clear();
    errno = 0;
    out.flush();
    bool ok = !out.fail();
    int e = errno;
    if (out.is_open()) {
        out.close();
        if (out.fail() && ok) {
            ok = false;
            e = errno;
        }
    }
    if (!ok) why = reason(e);
    return ok;
}

bool append_to_file(std::string_view path, std::string_view text, std::string& why) {
    why.clear();
    const std::string name(path);
    const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = open_output_problem(path);
        return false;
    }
    struct stat before{};
    const bool regular = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    std::size_t done = 0;
    int e = 0;
    // a record cut by a full disk is taken back, when nothing else was added meanwhile
    if (!write_all(fd, text, e, &done)) {
        struct stat now{};
        if (regular && done > 0 && ::fstat(fd, &now) == 0 && now.st_size == before.st_size + off_t(done))
            if (::ftruncate(fd, before.st_size) != 0) {}
        ::close(fd);
        why = reason(e);
        return false;
    }
    if (::close(fd) != 0) {
        why = reason(errno);
        return false;
    }
    return true;
}

} // namespace Tessera
