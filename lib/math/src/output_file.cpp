// Output files written whole and checked; the rename only over a regular file.
#include "math/output_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include "math/regular_file.hpp"

namespace Tessera {

namespace {

std::string reason(int e) { return e ? std::strerror(e) : "the file is incomplete"; }

bool write_all(int fd, std::string_view text, int& err) {
    const char* p = text.data();
    std::size_t left = text.size();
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
    }
    return true;
}

// The file a rename has to replace: the end of a chain of symbolic links (so that the links survive),
// followed even where it names nothing yet.
std::string rename_target(std::string_view path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p{std::string(path)};
    for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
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

// The temporary beside target with the whole of text in it, with the target's permissions (a new
// target's from the umask); its descriptor and name, or -1 with err (no temporary left).
int write_temporary(const std::string& target_in, std::string_view text, std::string& tmp, int& err) {
    namespace fs = std::filesystem;
    const fs::path target{target_in};
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    const std::string tmpl = temporary_template(dir.string(), target.filename().string());
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) {
        err = errno;
        return -1;
    }
    tmp = buf.data();
    struct stat sb {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &sb) == 0) {
        mode = sb.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = true;
    if (::fchmod(fd, mode) != 0) ok = false, err = errno;
    if (ok) ok = write_all(fd, text, err);
    if (ok) return fd;
    ::close(fd);
    ::unlink(tmp.c_str());
    return -1;
}

// The temporary's descriptor closed after its flush (flush_err: that flush's errno, or 0), and the
// temporary renamed over target; false with err, the temporary then removed.
bool replace_with_temporary(int fd, int flush_err, const std::string& tmp, const std::string& target, int& err) {
    bool ok = flush_err == 0;
    if (!ok) err = flush_err;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) ok = false, err = errno;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

int fsync_error(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

} // namespace

bool write_whole_file(std::string_view path_in, std::string_view text, std::string& why) {
    why.clear();
    const std::string path(path_in);
    int err = 0;
    if (!replace_by_rename(path)) {
        // A device or a pipe takes the bytes where it is; O_NONBLOCK keeps a pipe without reader from
        // waiting (the open fails instead).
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
    const std::string target = rename_target(path);
    std::string tmp;
    const int fd = write_temporary(target, text, tmp, err);
    if (fd < 0 || !replace_with_temporary(fd, fsync_error(fd), tmp, target, err)) {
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
    f->target_ = rename_target(f->path_);
    int err = 0;
    f->fd_ = write_temporary(f->target_, text, f->tmp_, err);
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
    const bool ok = replace_with_temporary(fd_, flush_err_, tmp_, target_, err);
    fd_ = -1;
    if (!ok) why = reason(err);
    return ok;
}

void Staged_File::abandon() {
    if (flusher_.joinable()) flusher_.join();
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tmp_.c_str());
        fd_ = -1;
    }
}

Staged_File::~Staged_File() { abandon(); }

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

} // namespace Tessera
