// The unit registry over C streams: one table from unit number to stream, with the three standard
// streams always connected on units 0, 5 and 6. The table is the process's, under one lock; reads and
// writes of a stream run outside it (the C streams lock themselves).
#include "math/units.hpp"

#include "math/output_file.hpp"
#include "math/regular_file.hpp"
#include "in_place_twin.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tessera {

namespace {

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void*);
extern "C" void __tsan_release(void*);
#endif

// One call's hold on a stream: the C library's own lock, which also keeps a record and its line end
// together when threads write one unit. That lock is out of the thread sanitizer's sight, so a checked
// build marks it for it.
class Stream_Hold {
public:
    explicit Stream_Hold(std::FILE* f) : f_(f) {
        ::flockfile(f_);
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(f_);
#endif
    }
    ~Stream_Hold() {
#if defined(__SANITIZE_THREAD__)
        __tsan_release(f_);
#endif
        ::funlockfile(f_);
    }
    Stream_Hold(const Stream_Hold&) = delete;
    Stream_Hold& operator=(const Stream_Hold&) = delete;

private:
    std::FILE* f_;
};

// A file of a unit: its stream and, for a result written anew through a temporary, the temporary's name,
// its target and its slot for a stop.
struct Open_File {
    std::FILE* stream = nullptr;
    std::string tmp, target;
    int slot = -1;
    bool cut = false;    // written over in place (the benchmarks' twin): cut at its end when closed
    bool failed = false; // a write or a flush failed: the file is not put in place
    int error = 0;       // the errno of the first failure, when known

    Open_File() = default;
    Open_File(const Open_File&) = delete;
    Open_File& operator=(const Open_File&) = delete;
    // Closed; the temporary of a complete file put in place, of a failed one removed. False when a
    // flush, the close or the rename failed (error then holds why, when known).
    bool close(bool flush) {
        if (!stream) return true;
        bool ok = !failed;
        if (flush) {
            const Stream_Hold hold(stream);
            errno = 0;
            if (std::fflush(stream) != 0 || std::ferror(stream)) ok = false, error = error ? error : errno;
        }
        if (cut && flush)
            if (const off_t end = ::lseek(::fileno(stream), 0, SEEK_CUR); end < 0 || ::ftruncate(::fileno(stream), end) != 0)
                ok = false, error = error ? error : errno;
        errno = 0;
        if (std::fclose(stream) != 0 && flush && ok) ok = false, error = errno;
        stream = nullptr;
        if (tmp.empty()) return ok;
        if (ok) {
            int err = 0;
            if (!Tessera::put_in_place(tmp, target, slot, false, err)) ok = false, error = err;
        } else {
            ::unlink(tmp.c_str());
            forget_temporary(slot);
        }
        tmp.clear();
        return ok;
    }
    ~Open_File() { close(true); } // unclosed at the exit: as closed
};

// A file opened for writing: a fifo, a socket or a folder is refused (a fifo would hold the writer
// until a reader comes). A result written anew goes to a temporary beside a regular (or missing) target;
// a streamed listing is emptied at its open; an appended regular file is copied to a temporary that the
// new records extend, so that it goes in place whole (its old lines and all the new ones, or as it was);
// a device takes the bytes where it is. Null with errno set.
std::unique_ptr<Open_File> open_for_writing(std::string_view path_in, Unit_Action action) {
    const std::string path(path_in);
    const File_Kind kind = file_kind(path);
    if (kind == File_Kind::Fifo || kind == File_Kind::Socket || kind == File_Kind::Directory) {
        errno = kind == File_Kind::Directory ? EISDIR : ENXIO;
        return nullptr;
    }
    auto f = std::make_unique<Open_File>();
    int fd = -1;
    const bool temporary = kind == File_Kind::Regular || kind == File_Kind::Missing;
    if (action == Unit_Action::Write && temporary && results_written_in_place) {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return nullptr;
        f->cut = true;
    } else if (action == Unit_Action::Write && temporary) {
        int err = 0;
        fd = open_temporary_beside(path, f->tmp, f->target, f->slot, err);
        if (fd < 0) {
            errno = err;
            return nullptr;
        }
    } else if (action == Unit_Action::Append && take_pending_result(path, f->tmp, f->target, f->slot)) {
        // Written anew in this result set and not yet in place: its new content is extended.
        fd = ::open(f->tmp.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) {
            const int e = errno;
            forget_temporary(f->slot);
            errno = e;
            return nullptr;
        }
    } else if (action == Unit_Action::Append && temporary && !results_written_in_place) {
        int err = 0;
        fd = open_temporary_beside(path, f->tmp, f->target, f->slot, err);
        std::string old;
        // The old content of the file the temporary replaces (a link not followed is no content).
        struct stat sb {};
        if (fd >= 0 && ::lstat(f->target.c_str(), &sb) == 0 && S_ISREG(sb.st_mode) &&
            !read_regular_file(f->target, old))
            err = errno ? errno : EIO, old.clear();
        const auto drop = [&] {
            ::close(fd);
            ::unlink(f->tmp.c_str());
            forget_temporary(f->slot);
            f->tmp.clear();
            fd = -1;
        };
        if (fd >= 0 && err != 0) drop();
        for (std::size_t at = 0; fd >= 0 && at < old.size();) {
            const ssize_t k = ::write(fd, old.data() + at, old.size() - at);
            if (k < 0 && errno == EINTR) continue;
            if (k <= 0) {
                err = k < 0 ? errno : ENOSPC;
                drop();
                break;
            }
            at += static_cast<std::size_t>(k);
        }
        if (fd < 0) {
            errno = err;
            return nullptr;
        }
    } else {
        // Written where it is: never through another user's link (a neighbour's in a shared folder).
        struct stat ln {};
        if (::lstat(path.c_str(), &ln) == 0 && S_ISLNK(ln.st_mode) && ln.st_uid != ::geteuid()) {
            errno = EACCES;
            return nullptr;
        }
        int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK;
        if (action == Unit_Action::Append) flags |= O_APPEND;
        else if (action == Unit_Action::Stream) flags |= O_TRUNC;
        fd = ::open(path.c_str(), flags, 0666);
        if (fd < 0) return nullptr;
        struct stat sb {};
        if (::fstat(fd, &sb) != 0 || S_ISFIFO(sb.st_mode) || S_ISSOCK(sb.st_mode) || S_ISDIR(sb.st_mode)) {
            ::close(fd); // put in the path's place after the check
            errno = ENXIO;
            return nullptr;
        }
        if (const int fl = ::fcntl(fd, F_GETFL); fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    }
    if (!(f->stream = ::fdopen(fd, action == Unit_Action::Append ? "ab" : "wb"))) {
        const int e = errno;
        ::close(fd);
        if (!f->tmp.empty()) {
            ::unlink(f->tmp.c_str());
            forget_temporary(f->slot);
            f->tmp.clear();
        }
        errno = e;
        return nullptr;
    }
    return f;
}

struct Read_Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct Unit_Entry {
    std::unique_ptr<std::FILE, Read_Closer> read; // a file read
    std::unique_ptr<Open_File> written;          // a file written
    std::FILE* stream = nullptr;                 // either, or a standard stream
    bool readable = false;
    bool writable = false;
    std::string path;
    bool failed = false; // a write or a flush of the file failed: its content is cut short
    bool cr_lines = false; // a lone CR ended a record of the file read: its records end at CR
};

bool preconnected(int unit) {
    return unit == 0 || unit == 5 || unit == 6;
}

std::map<int, Unit_Entry>& registry() {
    static std::map<int, Unit_Entry> units = [] {
        std::map<int, Unit_Entry> u;
        u[0] = Unit_Entry{nullptr, nullptr, stderr, false, true, {}, false};
        u[5] = Unit_Entry{nullptr, nullptr, stdin, true, false, {}, false};
        u[6] = Unit_Entry{nullptr, nullptr, stdout, false, true, {}, false};
        return u;
    }();
    return units;
}

std::mutex& registry_lock() {
    static std::mutex lock;
    return lock;
}

// Files whose write, flush or close failed, with why, in the order of their first failure (under the lock).
std::vector<std::pair<std::string, std::string>>& failed_files() {
    static std::vector<std::pair<std::string, std::string>> names;
    return names;
}

std::string reason(int e) { return e ? std::strerror(e) : std::string(); }

// The first failure of a file is recorded in order (under the lock); a file written anew is then not put
// in place.
void note_failure(Unit_Entry& e, int error) {
    if (e.failed) return;
    e.failed = true;
    if (e.written) e.written->failed = true, e.written->error = error;
    failed_files().emplace_back(e.path, reason(error));
}

void mark_failed(int unit, int error) {
    std::lock_guard lock(registry_lock());
    auto& r = registry();
    if (auto it = r.find(unit); it != r.end()) note_failure(it->second, error);
}

// What a read or write needs of an entry, copied under the lock.
struct Unit_Stream {
    std::FILE* stream = nullptr;
    bool readable = false;
    bool writable = false;
    bool cr_lines = false;
};

Unit_Stream find(int unit) {
    std::lock_guard lock(registry_lock());
    auto& r = registry();
    auto it = r.find(unit);
    if (it == r.end()) return {};
    return {it->second.stream, it->second.readable, it->second.writable, it->second.cr_lines};
}

void set_cr_lines(int unit) {
    std::lock_guard lock(registry_lock());
    auto& r = registry();
    if (auto it = r.find(unit); it != r.end()) it->second.cr_lines = true;
}

} // namespace

int open_unit(int unit, std::string_view path, Unit_Action action) {
    if (unit < 0 || preconnected(unit)) return 1;
    // The check and the connection under one hold, so two threads never both connect a unit.
    std::lock_guard lock(registry_lock());
    auto& r = registry();
    if (r.count(unit) != 0) return 1;
    // A folder opens and fails at its first read, as the readers report it; a pipe or a device is refused.
    Unit_Entry e;
    if (action == Unit_Action::Read) {
        std::FILE* f = open_regular_file(path, true);
        if (!f) return 1;
        e.read = std::unique_ptr<std::FILE, Read_Closer>(f);
        e.stream = f;
    } else {
        e.written = open_for_writing(path, action);
        if (!e.written) {
            // A file that cannot even be made is a failed write too: a writer that goes on without it
            // still fails its run at the end, naming the file and why.
            const int err = errno;
            failed_files().emplace_back(std::string(path), reason(err));
            errno = err;
            return 1;
        }
        e.stream = e.written->stream;
    }
    e.readable = action == Unit_Action::Read;
    e.writable = action != Unit_Action::Read;
    e.path = std::string(path);
    r[unit] = std::move(e);
    return 0;
}

int close_unit(int unit) {
    if (preconnected(unit)) {
        flush_unit(unit);
        return 0;
    }
    Unit_Entry closing;
    {
        std::lock_guard lock(registry_lock());
        auto& r = registry();
        if (auto it = r.find(unit); it != r.end()) {
            closing = std::move(it->second);
            r.erase(it);
        }
    }
    if (!closing.stream) return 0;
    closing.read.reset();
    // The buffered tail reaches the file only here: a full disk shows in the flush, the close or the rename.
    if (!closing.written || closing.written->close(true)) return 0;
    if (!closing.failed) {
        std::lock_guard lock(registry_lock());
        failed_files().emplace_back(std::move(closing.path), reason(closing.written->error));
    }
    return 1;
}

int close_units_written_anew() {
    std::vector<int> units;
    {
        std::lock_guard lock(registry_lock());
        for (const auto& [unit, e] : registry())
            if (e.written && !e.written->tmp.empty()) units.push_back(unit);
    }
    int r = 0;
    for (int u : units) r |= close_unit(u);
    return r;
}

bool unit_connected(int unit) {
    return find(unit).stream != nullptr;
}

int read_record(int unit, std::string& record) {
    record.clear();
    const Unit_Stream e = find(unit);
    if (!e.stream || !e.readable) return 1;
    // One getdelim per record instead of a locked getc per character; the buffer is the thread's.
    struct Line_Buffer {
        char* data = nullptr;
        std::size_t size = 0;
        ~Line_Buffer() { std::free(data); }
    };
    thread_local Line_Buffer buf;
    // A file saved with lone CRs ends its lines there. The first such CR is found inside an LF record:
    // the read steps back to just after it and the unit reads up to CRs from then on (an LF after a CR
    // is the second half of its CR LF; an LF alone still ends a line).
    const char end = e.cr_lines ? '\r' : '\n', other = e.cr_lines ? '\n' : '\r';
    const ssize_t n = ::getdelim(&buf.data, &buf.size, end, e.stream);
    if (std::ferror(e.stream)) {
        std::clearerr(e.stream);
        return 1;
    }
    if (n <= 0) return -1;
    const std::size_t got = static_cast<std::size_t>(n);
    std::size_t first = e.cr_lines && buf.data[0] == '\n' ? 1 : 0;
    std::size_t len = got;
    if (buf.data[len - 1] == end) --len;
    // CRs before the LF end the line with it (a CR LF file converted once more holds CR CR LF).
    while (!e.cr_lines && len > 0 && buf.data[len - 1] == '\r') --len;
    if (first == got) return -1; // the LF of the last CR LF
    if (const void* at = len > first ? std::memchr(buf.data + first, other, len - first) : nullptr) {
        const std::size_t cut = static_cast<std::size_t>(static_cast<const char*>(at) - buf.data);
        if (::fseeko(e.stream, -static_cast<off_t>(got - cut - 1), SEEK_CUR) == 0) {
            len = cut;
            if (!e.cr_lines) set_cr_lines(unit);
        }
    }
    record.assign(buf.data + first, len - first);
    if (buf.size > (std::size_t(1) << 20)) { // a very long record: its buffer is not kept for the thread
        std::free(buf.data);
        buf.data = nullptr;
        buf.size = 0;
    }
    return 0;
}

int write_record(int unit, std::string_view record) {
    const Unit_Stream e = find(unit);
    if (!e.stream || !e.writable) return 1;
    // A buffer flush that failed inside the write leaves the stream's error flag even when the call
    // itself reports the record taken.
    bool failed = false;
    int error = 0;
    {
        const Stream_Hold hold(e.stream); // let go before the registry's lock is taken
        errno = 0;
        failed = (!record.empty() && std::fwrite(record.data(), 1, record.size(), e.stream) != record.size()) ||
                 std::fputc('\n', e.stream) == EOF || std::ferror(e.stream);
        error = errno;
    }
    if (!failed) return 0;
    if (!preconnected(unit)) mark_failed(unit, error);
    return 1;
}

int write_records(int unit, std::string_view records) {
    const Unit_Stream e = find(unit);
    if (!e.stream || !e.writable) return 1;
    bool failed = false;
    int error = 0;
    {
        const Stream_Hold hold(e.stream);
        errno = 0;
        failed = (!records.empty() && std::fwrite(records.data(), 1, records.size(), e.stream) != records.size()) ||
                 std::ferror(e.stream);
        error = errno;
    }
    if (!failed) return 0;
    if (!preconnected(unit)) mark_failed(unit, error);
    return 1;
}

namespace {

// What is buffered sent out: 0, or the errno of a failed flush (EIO when none was given).
int flush_stream(std::FILE* f) {
    const Stream_Hold hold(f);
    errno = 0;
    if (std::fflush(f) == 0) return 0;
    return errno ? errno : EIO;
}

} // namespace

void flush_unit(int unit) {
    const Unit_Stream e = find(unit);
    if (!e.stream || !e.writable) return;
    if (const int error = flush_stream(e.stream); error != 0 && !preconnected(unit)) mark_failed(unit, error);
}

void flush_all_units() {
    std::lock_guard lock(registry_lock());
    for (auto& [unit, e] : registry())
        if (e.writable)
            if (const int error = flush_stream(e.stream); error != 0 && !preconnected(unit)) note_failure(e, error);
}

std::string first_write_failure(std::string* why) {
    flush_all_units();
    std::lock_guard lock(registry_lock());
    if (failed_files().empty()) {
        if (why) why->clear();
        return std::string();
    }
    if (why) *why = failed_files().front().second;
    return failed_files().front().first;
}

std::string write_failure_reason(std::string_view path) {
    std::lock_guard lock(registry_lock());
    for (const auto& [name, why] : failed_files())
        if (name == path) return why;
    return std::string();
}

void clear_write_failures() {
    std::lock_guard lock(registry_lock());
    failed_files().clear();
    for (auto& [unit, e] : registry()) e.failed = false;
}

} // namespace Tessera
