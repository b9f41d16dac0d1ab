// orvex [control file]: the control-file editor.
#include "gk/application.hpp"
#include "orvex_window.hpp"

#include <iostream>
#include <string_view>

#include "math/output_file.hpp"
#include "math/program_options.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: orvex [job.pcr]\n"
    "The control-file editor: the patterns, phases, atoms and refinement codes of a .pcr in dialogs; Save\n"
    "writes the control file.\n"
    "Exit status: 0 when the window closes normally, 130 or 143 when stopped by SIGINT or SIGTERM.\n"
    "Manual: docs/programs/orvex.md\n";

// Every other word starting with '-' is the window layer's (-platform, -style, ...) or the program's.
bool own_option(std::string_view) { return true; }

} // namespace

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"orvex", Usage, own_option}, std::cout, std::cerr); s >= 0)
        return s;
    if (!gk::display_available()) {
        std::cerr << gk::no_display_message("orvex");
        return 1;
    }
    // A stop by SIGINT or SIGTERM as crvk's: the temporaries of a save removed, the files as they were,
    // "interrupted", status 130 or 143.
    Tessera::stop_on_interrupt();
    gk::init(argc, argv);
    const int status = orvex::window::Editor_Main(argc, argv);
    gk::shutdown();
    return status;
}
