// The kind of a path from stat, and a non-blocking open checked again on the open descriptor, so that
// no reader of the library hangs on a named pipe.
#include "math/regular_file.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tessera {

namespace {

File_Kind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return File_Kind::Regular;
    if (S_ISDIR(mode)) return File_Kind::Directory;
    if (S_ISFIFO(mode)) return File_Kind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return File_Kind::Device;
    if (S_ISSOCK(mode)) return File_Kind::Socket;
    return File_Kind::Other;
}

} // namespace

File_Kind file_kind(std::string_view path) {
    if (path.empty()) return File_Kind::Missing;
    struct stat st {};
    if (::stat(std::string(path).c_str(), &st) != 0) return File_Kind::Missing;
    return kind_of(st.st_mode);
}

std::string not_regular_message(std::string_view path) {
    const char* what = nullptr;
    switch (file_kind(path)) {
    case File_Kind::Missing:
    case File_Kind::Regular: return {};
    case File_Kind::Directory: what = "a folder"; break;
    case File_Kind::Fifo: what = "a named pipe"; break;
    case File_Kind::Device: what = "a device"; break;
    case File_Kind::Socket: what = "a socket"; break;
    case File_Kind::Other: break;
    }
    const std::string head = "The file " + std::string(path) + " is ";
    return what ? head + what + ", not a regular file" : head + "not a regular file";
}

std::FILE* open_regular_file(std::string_view path, bool folder_too) {
    if (path.empty()) return nullptr;
    const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || (folder_too && S_ISDIR(st.st_mode)))) {
        ::close(fd);
        return nullptr;
    }
    // Reads of a regular file never wait anyway; the stream gets the ordinary blocking mode.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

bool read_regular_file(std::string_view path, std::string& text) {
    text.clear();
    if (path.empty()) return false;
    const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // The size stat gives first, then more for a file that grew meanwhile, up to the end.
    std::size_t used = 0;
    text.resize(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 1);
    for (;;) {
        if (used == text.size()) text.resize(2 * text.size() + 4096);
        const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break; // a read that fails ends the text there, as a stream's short read does
        used += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text.resize(used);
    return true;
}

} // namespace Tessera
