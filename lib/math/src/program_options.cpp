/*
 * Handles the command-line options common to the suite's programs and prints their usage text. The
 * argc/argv form of standard_options copies the words after the program name and passes them to
 * the vector form, which answers help and version first, then refuses unknown options, then
 * surplus words. A result of 0 or 1 is an exit status after output has been written, and -1 tells
 * the caller to carry on. Usage text passes line by line through installed_manual_line, which can
 * replace a manual reference by an installed path.
 */
#include "math/program_options.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef TESSERA_VERSION
#define TESSERA_VERSION "unknown"
#endif

namespace Tessera {

namespace {

// The whole word must be consumed by strtod, so "-5" is a number and not an option, while "-5x" is
// not a number. An empty word fails because end stays at the start.
bool is_number(std::string_view w) {
    const std::string s(w);
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return end != s.c_str() && *end == '\0';
}

// The folder of the running program, from /proc/self/exe; empty when it cannot be read.
std::filesystem::path program_folder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

void write_usage(std::ostream& o, const Program_Usage& u) {
    std::string_view rest = u.text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // A final newline leaves rest empty, so it adds no blank line, and a last line without one
        // is still ended.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        o << installed_manual_line(line, program_folder()) << '\n';
    }
    o << "Options: --help shows this text, --version the version (both exit 0).\n";
}

} // namespace

std::string_view suite_version() { return TESSERA_VERSION; }

std::string installed_manual_line(std::string_view line, const std::filesystem::path& program_dir) {
    constexpr std::string_view head = "Manual: docs/";
    if (line.substr(0, head.size()) != head || program_dir.empty()) return std::string(line);
    // An installed suite keeps the pages in <prefix>/share/doc/tessera beside <prefix>/bin.
    const std::filesystem::path page =
        program_dir.parent_path() / "share" / "doc" / "tessera" / std::string(line.substr(head.size()));
    std::error_code ec;
    // The error_code form does not throw for a missing or unreadable path; the line then stays as
    // it was.
    if (!std::filesystem::is_regular_file(page, ec)) return std::string(line);
    return "Manual: " + page.lexically_normal().string();
}

int standard_options(const std::vector<std::string>& args, const Program_Usage& u, std::ostream& out,
                     std::ostream& err) {
    // This pass runs over all words before any are judged, so --help answers even beside an
    // unknown option, and a program's own -h is never reached.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            write_usage(out, u);
            out << std::flush;
            return 0;
        }
        if (a == "--version") {
            out << u.name << " (Tessera suite) " << suite_version() << '\n' << std::flush;
            return 0;
        }
    }
    for (const std::string& a : args) {
        if (a.size() < 2 || a[0] != '-' || is_number(a)) continue;
        if (u.own_option != nullptr && u.own_option(a)) continue;
        err << u.name << ": unknown option " << a << '\n';
        write_usage(err, u);
        err << std::flush;
        return 1;
    }
    int words = 0;
    for (const std::string& a : args) {
        // A lone "-" and negative numbers count as words. So does a value that stands apart from
        // its option, and max_words has to allow for it.
        if (a.size() >= 2 && a[0] == '-' && !is_number(a)) continue;
        // A negative max_words means no limit; the test comes first, so nothing is counted then.
        if (u.max_words < 0 || ++words <= u.max_words) continue;
        err << u.name << ": unexpected word " << a << " on the command line\n";
        write_usage(err, u);
        err << std::flush;
        return 1;
    }
    return -1;
}

int standard_options(int argc, const char* const* argv, const Program_Usage& u, std::ostream& out,
                     std::ostream& err) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return standard_options(args, u, out, err);
}

} // namespace Tessera
