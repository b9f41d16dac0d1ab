// gModalist: the windowed front end of Modalist.
#include <filesystem>
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "gmodalist_window.hpp"

#include <iostream>
#include <string_view>

#include "math/program_options.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: gModalist [job.smb]\n"
    "Modalist's windowed front end: one dialog for a job; writes job.smb, runs modalist and shows its .mdl\n"
    "and .cv files.\n"
    "Exit status: 0 when the window closes normally.\n"
    "Manual: docs/programs/modalist.md\n";

// Every other word starting with '-' is the window layer's (-platform, -style, ...) or the program's.
bool own_option(std::string_view) { return true; }

} // namespace

int main(int argc, char** argv) {
    // A result of 0 or more is the exit status and ends the program here; only a negative one goes
    // on. The test stands before the display check, so an option answered here needs no display.
    if (const int s = Tessera::standard_options(argc, argv, {"gModalist", Usage, own_option}, std::cout, std::cerr); s >= 0)
        return s;
    if (!gk::display_available()) {
        std::cerr << gk::no_display_message("gModalist", "modalist");
        return 1;
    }
    gk::init(argc, argv);
    std::error_code ec;
    // With the error code given, a failed lookup does not throw but yields an empty path, so own
    // is then empty, which Find_Modalist takes as no folder to search.
    const std::string own = std::filesystem::canonical("/proc/self/exe", ec).parent_path().string();
    const int status = gModalist::Run_GModalist(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), own);
    gk::shutdown();
    return status;
}
