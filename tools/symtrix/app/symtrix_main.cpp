// symtrix: the space-group calculator.
#include "gk/application.hpp"
#include "symtrix_window.hpp"

#include <iostream>
#include <string_view>

#include "math/program_options.hpp"

namespace {

// Handles the standard command-line options first, then refuses to start with status 1 when there
// is no display, and otherwise runs the calculator window between gk::init and gk::shutdown and
// returns its status.
constexpr std::string_view Usage =
    "Usage: symtrix\n"
    "The space-group calculator: a group from its symbol, Hall symbol, number or generators, its operators,\n"
    "special positions, extinctions and orbits. It writes no file.\n"
    "Exit status: 0 when the window closes normally.\n"
    "Manual: docs/programs/symtrix.md\n";

// Every other word starting with '-' is the window layer's (-platform, -style, ...) or the program's.
bool own_option(std::string_view) { return true; }

} // namespace

int main(int argc, char** argv) {
    // Zero or more ends the program with that status, before any display is looked for; a negative
    // value lets the window start.
    if (const int s = Tessera::standard_options(argc, argv, {"symtrix", Usage, own_option}, std::cout, std::cerr); s >= 0)
        return s;
    if (!gk::display_available()) {
        std::cerr << gk::no_display_message("symtrix");
        return 1;
    }
    gk::init(argc, argv);
    const int status = Symtrix::Run_Symtrix();
    gk::shutdown();
    return status;
}
