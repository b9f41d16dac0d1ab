// wcrvk: the windowed refinement program.
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "shell_window.hpp"

#include <iostream>
#include <string_view>

#include "math/output_file.hpp"
#include "math/program_options.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: wcrvk [job[.pcr] [data]]\n"
    "       wcrvk seq job data first last [Y|N x5] [counter] [-temp file]\n"
    "The windowed refinement program: the engine of crvk with a message pane and a live plot of each\n"
    "cycle; the same .out, .sum, .prf and rewritten control file.\n"
    "Exit status: 0 at the normal end, 1 after a fatal stop, 130 or 143 when stopped by SIGINT or SIGTERM.\n"
    "Manual: docs/programs/wcrvk.md\n";

// Every other word starting with '-' is the window layer's (-platform, -style, ...) or the program's.
bool own_option(std::string_view) { return true; }

} // namespace

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"wcrvk", Usage, own_option}, std::cout, std::cerr); s >= 0)
        return s;
    if (!gk::display_available()) {
        std::cerr << gk::no_display_message("wcrvk", "crvk");
        return 1;
    }
    // A stop by SIGINT or SIGTERM as crvk's: the run's temporaries removed, its result files as they
    // were, "interrupted", status 130 or 143.
    Tessera::stop_on_interrupt();
    gk::init(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    refine::Shell_Program program;
    const int status = refine::Shell_Main(args, program);
    gk::shutdown();
    return status;
}
