// A text file loaded whole into lines: read in blocks of a buffer on the stack and cut at any line end
// as it comes (no copy of the whole file on the heap).
#include "structfiles/file_lines.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "math/regular_file.hpp"
#include "structfile_text.hpp"
#include "structfiles/structfile_error.hpp"

namespace TSML_Structure_Files {

namespace {

// The lines of a text given block by block: a byte-order mark dropped, CR LF and CR-only line ends
// alike, tabs read as blanks (every structure format is free format), a final line without its newline
// kept.
struct Line_Cutter {
    std::vector<std::string>& out;
    std::string partial;  // the start of a line the next block goes on with
    bool open = false;    // partial holds the start of a line
    bool drop_lf = false; // the last block ended with a CR: a LF opening the next one closes no line
    bool first = true;

    explicit Line_Cutter(std::vector<std::string>& lines) : out(lines) {}
    // A block, changed in place: its line ends made LF, its tabs blanks.
    void block(char* data, std::size_t n) {
        if (first) {
            first = false;
            if (n >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
                data += 3;
                n -= 3;
            }
        }
        if (n == 0) return;
        if (drop_lf && data[0] == '\n') {
            ++data;
            --n;
        }
        drop_lf = false;
        if (std::memchr(data, '\r', n) || std::memchr(data, '\t', n)) {
            std::size_t to = 0;
            for (std::size_t k = 0; k < n; ++k) {
                char c = data[k];
                if (c == '\r') {
                    if (k + 1 < n && data[k + 1] == '\n') ++k;
                    else if (k + 1 == n) drop_lf = true;
                    c = '\n';
                } else if (c == '\t') {
                    c = ' ';
                }
                data[to++] = c;
            }
            n = to;
        }
        std::size_t at = 0;
        while (at < n) {
            const void* nl = std::memchr(data + at, '\n', n - at);
            if (!nl) {
                partial.append(data + at, n - at);
                open = true;
                return;
            }
            const std::size_t len = std::size_t(static_cast<const char*>(nl) - (data + at));
            if (open) {
                partial.append(data + at, len);
                out.push_back(std::move(partial));
                partial.clear();
                open = false;
            } else {
                out.emplace_back(data + at, len);
            }
            at += len + 1;
        }
    }
    void end() {
        if (open) out.push_back(std::move(partial));
        open = false;
    }
};

// The file of that name opened for reading with its size as fstat gives it; -1 when it is no regular
// file or cannot be opened.
int open_regular(std::string_view filename, std::size_t& size) {
    const std::string_view name = detail::strip(filename);
    if (name.empty()) return -1;
    const int fd = ::open(std::string(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = st.st_size > 0 ? std::size_t(st.st_size) : 0;
    return fd;
}

// Up to want bytes into data, short reads joined; the count read (less when a read fails or the file
// ends).
std::size_t read_fully(int fd, char* data, std::size_t want) {
    std::size_t got = 0;
    while (got < want) {
        const ssize_t r = ::read(fd, data + got, want - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += std::size_t(r);
    }
    return got;
}

// All lines of the file; false when it is no regular file or cannot be opened. The size fstat gives and
// no more is read: a file that grows while it is read (a log being written) is read as it was when
// opened. A read that fails ends the text there.
bool load_lines(std::string_view filename, std::vector<std::string>& out) {
    out.clear();
    std::size_t size = 0;
    const int fd = open_regular(filename, size);
    if (fd < 0) return false;
    out.reserve(size / 40 + 1);
    Line_Cutter cut(out);
    std::array<char, 32768> buffer;
    for (std::size_t total = 0; total < size;) {
        // A block is filled whole (short reads joined), so that a byte-order mark is seen at once.
        const std::size_t want = std::min(buffer.size(), size - total);
        const std::size_t got = read_fully(fd, buffer.data(), want);
        cut.block(buffer.data(), got);
        total += got;
        if (got < want) break;
    }
    ::close(fd);
    cut.end();
    return !out.empty();
}

} // namespace

bool Load_Line_Views(std::string_view filename, std::span<char> buffer, std::string& text,
                     std::vector<std::string_view>& lines) {
    text.clear();
    lines.clear();
    std::size_t size = 0;
    const int fd = open_regular(filename, size);
    if (fd < 0) return false;
    // A small file goes to the caller's buffer (no allocation), a larger one to text.
    if (size > buffer.size()) text.resize(size);
    char* data = size > buffer.size() ? text.data() : buffer.data();
    const std::size_t got = read_fully(fd, data, size);
    ::close(fd);
    // The line ends and tabs made as the line cutter makes them: a byte-order mark dropped, CR LF and
    // CR-only ends made LF, tabs blanks.
    std::size_t from = got >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    std::size_t n = got;
    if (std::memchr(data + from, '\r', n - from) || std::memchr(data + from, '\t', n - from)) {
        std::size_t to = from;
        for (std::size_t k = from; k < n; ++k) {
            char c = data[k];
            if (c == '\r') {
                if (k + 1 < n && data[k + 1] == '\n') ++k;
                c = '\n';
            } else if (c == '\t') {
                c = ' ';
            }
            data[to++] = c;
        }
        n = to;
    }
    lines.reserve(n / 40 + 1);
    for (std::size_t at = from; at < n;) {
        const void* nl = std::memchr(data + at, '\n', n - at);
        const std::size_t end = nl ? std::size_t(static_cast<const char*>(nl) - data) : n;
        lines.emplace_back(data + at, end - at);
        at = end + 1;
    }
    return !lines.empty();
}

void Read_File_Lines(std::string_view filename, File_Lines_Type& lines) {
    Release_File_Lines(lines);
    std::vector<std::string> v;
    if (!load_lines(filename, v)) {
        const std::string name(detail::strip(filename));
        const std::string why = Tessera::input_file_problem(name); // missing, a named pipe, folder or device
        Set_Structfile_Error(why.empty() ? "The file " + name + " contains nothing" : why);
        Err_Structfile_Place.File = name;
        return;
    }
    lines.Line_Count = static_cast<int>(v.size());
    lines.Lines = std::move(v);
}

} // namespace TSML_Structure_Files
