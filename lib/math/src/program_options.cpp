#include "math/program_options.hpp"
#include "math/suite_version.hpp"

#include <cstdlib>


namespace Tessera {

namespace {

bool is_number(std::string_view w) {
    const std::string s(w);
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return end != s.c_str() && *end == '\0';
}

void write_usage(std::ostream& o, const Program_Usage& u) {
    o << u.text;
    if (!u.text.empty() && u.text.back() != '\n') o << '\n';
    o << "Options: --help shows this text, --version the version (both exit 0).\n";
}

} // namespace

std::string_view suite_version() { return TESSERA_SUITE_VERSION; }

int standard_options(const std::vector<std::string>& args, const Program_Usage& u, std::ostream& out,
                     std::ostream& err) {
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
    return -1;
}

int standard_options(int argc, const char* const* argv, const Program_Usage& u, std::ostream& out,
                     std::ostream& err) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return standard_options(args, u, out, err);
}

} // namespace Tessera
