// The unit registry over C streams: one table from unit number to stream, with the three standard
// streams always connected on units 0, 5 and 6. The table is the process's, under one lock; reads and
// writes of a stream run outside it (the C streams lock themselves).
#include "math/units.hpp"

#include "math/regular_file.hpp"

#include <cstdio>
#include <cstdlib>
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

// The old tail of a file written over in place (Rewrite) goes when the file is closed, at the latest
// when the process exits: the file ends where the bytes that reached it end, after a failed write too,
// as a file emptied at its open would.
void cut_at_position(std::FILE* f) {
    (void)std::fflush(f);
    const int fd = ::fileno(f);
    if (const off_t at = ::lseek(fd, 0, SEEK_CUR); at >= 0) (void)::ftruncate(fd, at);
}

struct File_Closer {
    bool cut = false;
    void operator()(std::FILE* f) const {
        if (cut) cut_at_position(f);
        std::fclose(f);
    }
};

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

// A file written anew (Write) keeps its old content until its first bytes go out, and then loses it all
// but for its first byte, which those bytes replace: emptied to nothing, a file is written out by ext4 at
// its close (its guard for a file replaced by truncation), and emptying it again at the next run then
// waits to free those blocks, half a millisecond a file. A flush or a close before any byte went out
// empties it. The stream's lock keeps the writes and the emptying of one file in order.
struct Fresh_File {
    int fd = -1;
    bool full = true; // the old content is still there
};

bool empty_for_writes(Fresh_File& f) {
    if (!f.full) return true;
    if (::ftruncate(f.fd, 1) != 0 && ::ftruncate(f.fd, 0) != 0) return false;
    f.full = false;
    return true;
}

ssize_t fresh_write(void* cookie, const char* buf, std::size_t n) {
    auto& f = *static_cast<Fresh_File*>(cookie);
    if (n > 0 && !empty_for_writes(f)) return -1;
    std::size_t done = 0;
    while (done < n) { // the C library takes a short count for a failure
        const ssize_t k = ::write(f.fd, buf + done, n - done);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
        done += static_cast<std::size_t>(k);
    }
    return static_cast<ssize_t>(done);
}

// Emptied, if nothing went out; with the stream's lock held.
bool empty_if_full(Fresh_File& f) {
    if (!f.full) return true;
    f.full = false;
    return ::ftruncate(f.fd, 0) == 0;
}

int fresh_close(void* cookie) {
    auto* f = static_cast<Fresh_File*>(cookie);
    int r = empty_if_full(*f) ? 0 : -1;
    if (::close(f->fd) != 0) r = -1;
    delete f;
    return r;
}

// A file opened for writing from its start, created when missing; an existing regular file is written
// over in place (cut: cut at its close) or, anew, through a stream that empties it as above when it is
// not empty (fresh then names its state); any other kind as it is. Null with errno set.
std::FILE* open_from_start(std::string_view path, bool anew, bool& cut, Fresh_File*& fresh) {
    cut = false;
    fresh = nullptr;
    const int fd = ::open(std::string(path).c_str(), O_WRONLY | O_CREAT, 0666);
    if (fd < 0) return nullptr;
    struct stat sb {};
    const bool regular = ::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode);
    std::FILE* f = nullptr;
    if (anew && regular && sb.st_size > 0) {
        auto* c = new Fresh_File{fd};
        f = ::fopencookie(c, "w", cookie_io_functions_t{nullptr, fresh_write, nullptr, fresh_close});
        if (f) {
            fresh = c;
            return f;
        }
        delete c;
    } else if ((f = ::fdopen(fd, "wb"))) {
        cut = !anew && regular;
        return f;
    }
    const int e = errno;
    ::close(fd);
    errno = e;
    return nullptr;
}

// A flush of a file written anew: what is buffered goes out, and the file is empty at the least.
int flush_anew(std::FILE* f, Fresh_File* fresh) {
    const Stream_Hold hold(f);
    int r = std::fflush(f);
    if (fresh && !empty_if_full(*fresh)) r = EOF;
    return r;
}

struct Unit_Entry {
    std::unique_ptr<std::FILE, File_Closer> owned; // empty for the standard streams
    std::FILE* stream = nullptr;
    bool readable = false;
    bool writable = false;
    std::string path;
    bool failed = false; // a write or a flush of the file failed: its content is cut short
    Fresh_File* fresh = nullptr; // a file written anew: its stream's state
};

bool preconnected(int unit) {
    return unit == 0 || unit == 5 || unit == 6;
}

std::map<int, Unit_Entry>& registry() {
    static std::map<int, Unit_Entry> units = [] {
        std::map<int, Unit_Entry> u;
        u[0] = Unit_Entry{nullptr, stderr, false, true};
        u[5] = Unit_Entry{nullptr, stdin, true, false};
        u[6] = Unit_Entry{nullptr, stdout, false, true};
        return u;
    }();
    return units;
}

std::mutex& registry_lock() {
    static std::mutex lock;
    return lock;
}

// Files whose write, flush or close failed, in the order of their first failure (under the lock).
std::vector<std::string>& failed_files() {
    static std::vector<std::string> names;
    return names;
}

// The first failure of a file is recorded in order (under the lock).
void note_failure(Unit_Entry& e) {
    if (e.failed) return;
    e.failed = true;
    failed_files().push_back(e.path);
}

void mark_failed(int unit) {
    std::lock_guard lock(registry_lock());
    auto& r = registry();
    if (auto it = r.find(unit); it != r.end()) note_failure(it->second);
}

// What a read or write needs of an entry, copied under the lock.
struct Unit_Stream {
    std::FILE* stream = nullptr;
    bool readable = false;
    bool writable = false;
    Fresh_File* fresh = nullptr;
};

Unit_Stream find(int unit) {
    std::lock_guard lock(registry_lock());
    auto& r = registry();
    auto it = r.find(unit);
    if (it == r.end()) return {};
    return {it->second.stream, it->second.readable, it->second.writable, it->second.fresh};
}

} // namespace

int open_unit(int unit, std::string_view path, Unit_Action action) {
    if (unit < 0 || preconnected(unit)) return 1;
    // The check and the connection under one hold, so two threads never both connect a unit.
    std::lock_guard lock(registry_lock());
    auto& r = registry();
    if (r.count(unit) != 0) return 1;
    // A folder opens and fails at its first read, as the readers report it; a pipe or a device is refused.
    bool cut = false;
    Fresh_File* fresh = nullptr;
    std::FILE* f = action == Unit_Action::Read     ? open_regular_file(path, true)
                   : action == Unit_Action::Append ? std::fopen(std::string(path).c_str(), "ab")
                                                   : open_from_start(path, action == Unit_Action::Write, cut, fresh);
    if (!f) return 1;
    Unit_Entry e;
    e.owned = std::unique_ptr<std::FILE, File_Closer>(f, File_Closer{cut});
    e.stream = f;
    e.fresh = fresh;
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
    std::FILE* closing = nullptr;
    bool cut = false;
    bool failed = false, was_failed = false;
    bool writable = false;
    std::string path;
    {
        std::lock_guard lock(registry_lock());
        auto& r = registry();
        if (auto it = r.find(unit); it != r.end()) {
            cut = it->second.owned.get_deleter().cut;
            closing = it->second.owned.release();
            failed = was_failed = it->second.failed;
            writable = it->second.writable;
            path = std::move(it->second.path);
            r.erase(it);
        }
    }
    if (!closing) return 0;
    // The buffered tail reaches the file only here: a full disk shows in the flush or the close.
    if (writable) {
        const Stream_Hold hold(closing);
        if (std::fflush(closing) != 0 || std::ferror(closing)) failed = true;
    }
    if (cut) cut_at_position(closing);
    if (std::fclose(closing) != 0 && writable) failed = true;
    if (!failed) return 0;
    if (!was_failed) {
        std::lock_guard lock(registry_lock());
        failed_files().push_back(std::move(path));
    }
    return 1;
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
    const ssize_t n = ::getdelim(&buf.data, &buf.size, '\n', e.stream);
    if (std::ferror(e.stream)) {
        std::clearerr(e.stream);
        return 1;
    }
    if (n <= 0) return -1;
    std::size_t len = static_cast<std::size_t>(n);
    if (buf.data[len - 1] == '\n') --len;
    if (len > 0 && buf.data[len - 1] == '\r') --len;
    record.assign(buf.data, len);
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
    {
        const Stream_Hold hold(e.stream); // let go before the registry's lock is taken
        failed = (!record.empty() && std::fwrite(record.data(), 1, record.size(), e.stream) != record.size()) ||
                 std::fputc('\n', e.stream) == EOF || std::ferror(e.stream);
    }
    if (!failed) return 0;
    if (!preconnected(unit)) mark_failed(unit);
    return 1;
}

int write_records(int unit, std::string_view records) {
    const Unit_Stream e = find(unit);
    if (!e.stream || !e.writable) return 1;
    bool failed = false;
    {
        const Stream_Hold hold(e.stream);
        failed = (!records.empty() && std::fwrite(records.data(), 1, records.size(), e.stream) != records.size()) ||
                 std::ferror(e.stream);
    }
    if (!failed) return 0;
    if (!preconnected(unit)) mark_failed(unit);
    return 1;
}

void flush_unit(int unit) {
    if (const Unit_Stream e = find(unit); e.stream && e.writable && flush_anew(e.stream, e.fresh) != 0 && !preconnected(unit))
        mark_failed(unit);
}

void flush_all_units() {
    std::lock_guard lock(registry_lock());
    for (auto& [unit, e] : registry())
        if (e.writable && flush_anew(e.stream, e.fresh) != 0 && !preconnected(unit)) note_failure(e);
}

std::string first_write_failure() {
    flush_all_units();
    std::lock_guard lock(registry_lock());
    return failed_files().empty() ? std::string() : failed_files().front();
}

void clear_write_failures() {
    std::lock_guard lock(registry_lock());
    failed_files().clear();
    for (auto& [unit, e] : registry()) e.failed = false;
}

} // namespace Tessera
