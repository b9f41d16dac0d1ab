// torvane: the magnetic symmetry calculator.
#include "gk/application.hpp"
#include "torvane_window.hpp"

#include <iostream>
#include <string_view>

#include "math/program_options.hpp"

namespace {

// Answers the standard command-line options first, then refuses to start without a display, and
// only after both checks starts the window layer, runs the calculator's window and passes its
// result on as the exit status.
constexpr std::string_view Usage =
    "Usage: torvane\n"
    "The magnetic symmetry calculator: operators, Wyckoff positions and orbits of a magnetic space group\n"
    "(BNS or OG symbol or number); reads the magnetic data base at start.\n"
    "Exit status: 0 when the window closes normally, 1 without the data base.\n"
    "Manual: docs/programs/torvane.md\n";

// Every other word starting with '-' is the window layer's (-platform, -style, ...) or the program's.
bool own_option(std::string_view) { return true; }

} // namespace

int main(int argc, char** argv) {
    // A result of 0 or more ends the run as its exit status; a negative one lets the program go
    // on.
    if (const int s = Tessera::standard_options(argc, argv, {"torvane", Usage, own_option}, std::cout, std::cerr); s >= 0)
        return s;
    if (!gk::display_available()) {
        std::cerr << gk::no_display_message("torvane");
        return 1;
    }
    gk::init(argc, argv);
    const int status = Torvane::Run_Torvane();
    gk::shutdown();
    return status;
}
