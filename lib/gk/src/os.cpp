// Operating-system services on std::filesystem and POSIX; none of them needs Qt.
#include "gk/os.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace gk::os {

namespace fs = std::filesystem;

namespace {

// The argument list lives in a function-local static, so it is built on first use and can be
// reached before set_arguments has run.
std::vector<std::string>& args() {
    static std::vector<std::string> a;
    return a;
}

fs::path p_of(std::string_view s) { return fs::path(std::string(s)); }

// The cast to unsigned char comes first because std::tolower is undefined for negative values,
// which bytes above 127 are where char is signed.
char fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

} // namespace

int system_kind() { return System_Linux; }
char path_separator() { return '/'; }

std::string variable(std::string_view name) {
    const char* v = std::getenv(std::string(name).c_str());
    return v != nullptr ? std::string(v) : std::string();
}
// Tells a variable that is set but empty from one that is not set; variable() returns an empty
// string for both.
bool variable_set(std::string_view name) { return std::getenv(std::string(name).c_str()) != nullptr; }

std::string current_folder() {
    std::error_code ec;
    return fs::current_path(ec).string();
}

bool change_folder(std::string_view folder) {
    std::error_code ec;
    fs::current_path(p_of(folder), ec);
    return !ec;
}

// The result comes from looking at the folder afterwards, so a folder that already exists counts
// as success.
bool make_folder(std::string_view folder) {
    std::error_code ec;
    fs::create_directories(p_of(folder), ec);
    return fs::is_directory(p_of(folder), ec);
}

// Iterative matching with one back-track point: linear in practice, no recursion on long names.
bool pattern_match(std::string_view pattern, std::string_view name) {
    // star holds the last '*' seen and mark the name position it was tried from. With "*.txt" and
    // "a.b.txt", the first '.' matches, 'b' against 't' fails, and the search resumes at star + 1
    // with mark moved on one, until the second '.' lets ".txt" match to the end.
    std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> list_folder(std::string_view folder, std::string_view pattern, Entry_Kind kind) {
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path dir = folder.empty() ? fs::current_path(ec) : p_of(folder);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const bool is_dir = it->is_directory(ec);
        if ((kind == Entry_Kind::Files && is_dir) || (kind == Entry_Kind::Folders && !is_dir)) continue;
        std::string name = it->path().filename().string();
        if (pattern_match(pattern.empty() ? "*" : pattern, name)) out.push_back(std::move(name));
    }
    // A directory iterator gives no fixed order, so sorting makes the result repeatable. The names
    // carry no folder part.
    std::sort(out.begin(), out.end());
    return out;
}

int count_folder(std::string_view folder, std::string_view pattern, Entry_Kind kind) {
    return static_cast<int>(list_folder(folder, pattern, kind).size());
}

bool copy_file(std::string_view from, std::string_view to) {
    std::error_code ec;
    fs::copy_file(p_of(from), p_of(to), fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool delete_file(std::string_view path) {
    std::error_code ec;
    // is_regular_file follows links, so the second test lets through a link that dangles or points
    // at a folder; remove then deletes the link itself. A real folder is refused, though
    // fs::remove would delete an empty one.
    if (!fs::is_regular_file(p_of(path), ec) && !fs::is_symlink(p_of(path), ec)) return false;
    return fs::remove(p_of(path), ec) && !ec;
}

bool file_exists(std::string_view path) {
    std::error_code ec;
    return fs::exists(p_of(path), ec);
}

long long file_size(std::string_view path) {
    std::error_code ec;
    const auto n = fs::file_size(p_of(path), ec);
    return ec ? -1 : static_cast<long long>(n);
}

File_Stamp file_stamp(std::string_view path) {
    // stat's own clock (the Unix epoch), so that stamps taken by other readers of the file compare
    File_Stamp s;
    struct stat sb {};
    if (::stat(std::string(path).c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return s;
    s.exists = true;
    s.size = static_cast<long long>(sb.st_size);
    s.modified_ns = static_cast<long long>(sb.st_mtim.tv_sec) * 1000000000LL + sb.st_mtim.tv_nsec;
    return s;
}

File_Change file_changed(std::string_view path, File_Stamp& last) {
    const File_Stamp now = file_stamp(path);
    // The comparison must come before last is overwritten. A missing file reports Missing on each
    // call, even when the stamp is unchanged.
    const bool same = now == last;
    last = now;
    if (!now.exists) return File_Change::Missing;
    return same ? File_Change::Unchanged : File_Change::Changed;
}

void set_arguments(int argc, char** argv) {
    args().clear();
    for (int i = 0; i < argc && argv != nullptr; ++i)
        if (argv[i] != nullptr) args().emplace_back(argv[i]);
}

// Entry 0 is the program's own name and is not counted, so argument() accepts 0 up to and
// including this count.
int argument_count() { return args().empty() ? 0 : static_cast<int>(args().size()) - 1; }

std::string argument(int index) {
    if (index < 0 || index >= static_cast<int>(args().size())) return {};
    return args()[static_cast<std::size_t>(index)];
}

std::string program_folder() {
    std::error_code ec;
    // The kernel's link to the running executable does not depend on the current folder or on how
    // the program was started.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

} // namespace gk::os
