// The kind of a path from stat, and a non-blocking open checked again on the open descriptor, so that
// no reader of the library hangs on a named pipe.
#include "math/regular_file.hpp"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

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
    // The size stat gives and no more: a file that grows while it is read (a log being written) is read
    // as it was when opened, and no buffer grows beyond it.
    std::size_t used = 0;
    text.resize(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0));
    while (used < text.size()) {
        const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break; // a read that fails ends the text there, as a stream's short read does
        used += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text.resize(used);
    return true;
}

std::string input_file_problem(std::string_view path) {
    const std::string name(path);
    if (file_kind(path) == File_Kind::Missing) return "The file " + name + " does not exist";
    if (std::string why = not_regular_message(path); !why.empty()) return why;
    if (::access(name.c_str(), R_OK) != 0) {
        const int e = errno;
        return "The file " + name + " cannot be read (" + std::strerror(e) + ")";
    }
    return {};
}

std::string present_file_problem(std::string_view path) {
    return file_kind(path) == File_Kind::Missing ? std::string() : input_file_problem(path);
}

bool open_input_file(std::string_view path, std::ifstream& in, std::string& why) {
    in.close();
    in.clear();
    why = input_file_problem(path);
    if (!why.empty()) {
        in.setstate(std::ios::failbit);
        return false;
    }
    // The file checked is the file read: a non-blocking open is checked on its descriptor and the stream
    // opens that descriptor again, so a named pipe put in the file's place after the check cannot hold it.
    std::FILE* f = open_regular_file(path);
    if (f) {
        const std::string self = "/proc/self/fd/" + std::to_string(::fileno(f));
        struct stat st {};
        in.open(::stat(self.c_str(), &st) == 0 ? self : std::string(path), std::ios::binary);
        std::fclose(f);
    }
    if (!f || !in) {
        in.setstate(std::ios::failbit);
        why = input_file_problem(path);
        if (why.empty()) why = "The file " + std::string(path) + " cannot be opened";
        return false;
    }
    return true;
}

bool read_input_file(std::string_view path, std::string& text, std::string& why) {
    text.clear();
    why = input_file_problem(path);
    if (!why.empty()) return false;
    if (!read_regular_file(path, text)) {
        why = "The file " + std::string(path) + " cannot be opened";
        return false;
    }
    return true;
}

void normalize_text(std::string& text, bool tabs_as_blanks) {
    std::size_t from = 0;
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) from = 3;
    // Most files hold no CR and no tab: the text before the first of them stays where it is.
    std::size_t first = text.size();
    if (const void* cr = std::memchr(text.data() + from, '\r', text.size() - from))
        first = std::size_t(static_cast<const char*>(cr) - text.data());
    if (tabs_as_blanks)
        if (const void* tab = std::memchr(text.data() + from, '\t', first - from))
            first = std::size_t(static_cast<const char*>(tab) - text.data());
    if (from == 0 && first == text.size()) return;
    if (from > 0) text.erase(0, from);
    first -= from;
    std::size_t to = first;
    for (std::size_t k = first; k < text.size(); ++k) {
        char c = text[k];
        if (c == '\r') {
            // CRs before an LF end the line with it: CR LF, and CR CR LF from a CR LF file converted again.
            std::size_t run = k;
            while (run + 1 < text.size() && text[run + 1] == '\r') ++run;
            if (run + 1 < text.size() && text[run + 1] == '\n') k = run + 1;
            c = '\n';
        } else if (c == '\t' && tabs_as_blanks) {
            c = ' ';
        }
        text[to++] = c;
    }
    text.resize(to);
}

bool read_answer_line(std::istream& in, std::string& line) {
    line.clear();
    bool any = false;
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        // No one types an answer this long: a stream without line ends (/dev/zero) is no stream of answers.
        if (line.size() >= Max_Answer_Length) {
            line.clear();
            return false;
        }
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            if (in.peek() == '\n') in.get();
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    return any;
}

std::vector<std::string> text_lines(std::string text, bool tabs_as_blanks) {
    normalize_text(text, tabs_as_blanks);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t e = text.find('\n', at);
        if (e == std::string::npos) e = text.size();
        lines.emplace_back(text, at, e - at);
        at = e + 1;
    }
    return lines;
}

bool non_finite_word(std::string_view w) {
    if (!w.empty() && (w.front() == '+' || w.front() == '-')) w.remove_prefix(1);
    if (const auto p = w.find('('); p != std::string_view::npos && !w.empty() && w.back() == ')') w = w.substr(0, p);
    std::string low(w);
    for (char& c : low) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return low == "nan" || low == "inf" || low == "infinity";
}

bool number_like_word(std::string_view w) {
    if (w.empty()) return false;
    const char c = w[0];
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || non_finite_word(w);
}

std::string_view first_non_finite_word(std::string_view line) {
    std::size_t p = 0;
    while (p < line.size()) {
        const std::size_t b = line.find_first_not_of(" \t,", p);
        if (b == std::string_view::npos) break;
        std::size_t e = line.find_first_of(" \t,", b);
        if (e == std::string_view::npos) e = line.size();
        if (non_finite_word(line.substr(b, e - b))) return line.substr(b, e - b);
        p = e;
    }
    return {};
}

std::size_t first_line_with_non_finite(const std::vector<std::string>& lines) {
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (!first_non_finite_word(lines[k]).empty()) return k + 1;
    return 0;
}

std::size_t first_line_naming(const std::vector<std::string>& lines, std::string_view word) {
    const auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    if (word.empty()) return 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string_view l = lines[k];
        std::size_t p = 0;
        for (int w = 0; w < 2; ++w) {
            const std::size_t b = l.find_first_not_of(" \t", p);
            if (b == std::string_view::npos) break;
            std::size_t e = l.find_first_of(" \t", b);
            if (e == std::string_view::npos) e = l.size();
            if (same(l.substr(b, e - b), word)) return k + 1;
            p = e;
        }
    }
    return 0;
}

std::size_t first_line_with_tab(const std::vector<std::string>& lines) {
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k].find('\t') != std::string::npos) return k + 1;
    return 0;
}

} // namespace Tessera
