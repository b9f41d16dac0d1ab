// The options every console program of the suite answers before its own arguments are read: --help
// (also -h) writes the program's usage, --version the suite's version, and a word starting with '-' that
// the program does not read itself writes the usage to the error stream and ends with status 1.
// Error state: none; the texts go to the streams the caller gives.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Tessera {

// The suite's version, the same for every program ("1.0.0").
std::string_view suite_version();

// A usage line "Manual: docs/<page>" names the installed copy of the page when there is one
// (<program folder>/../share/doc/tessera/<page>); any other line, or a page not installed, as it stands.
std::string installed_manual_line(std::string_view line, const std::filesystem::path& program_dir);

struct Program_Usage {
    std::string_view name;  // the program's name, as it is started
    std::string_view text;  // a few lines: arguments, files read and written, exit status
    // A word starting with '-' that the program reads itself (crvk's -temp, fetchel's -ins, ...); null when it
    // reads none. Numbers (-0.5) are never options.
    bool (*own_option)(std::string_view word) = nullptr;
    // The most words other than options the program takes (0 for a dialogue program); more are refused
    // with the usage and status 1. -1: not counted here.
    int max_words = -1;
};

// -1 when the run goes on; else the exit status: 0 after --help or --version (on out), 1 after an unknown
// option or a word beyond max_words (named, with the usage, on err).
int standard_options(const std::vector<std::string>& args, const Program_Usage& usage, std::ostream& out,
                     std::ostream& err);
int standard_options(int argc, const char* const* argv, const Program_Usage& usage, std::ostream& out,
                     std::ostream& err);

} // namespace Tessera
