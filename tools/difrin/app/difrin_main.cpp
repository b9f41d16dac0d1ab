// difrin: the powder pattern of a structure, in a window.
#include "difrin_form.hpp"
#include "gk/application.hpp"

#include <iostream>
#include <string_view>

#include "math/program_options.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: difrin\n"
    "The powder pattern of a structure: a form of cell, group, atoms, radiation and range; writes\n"
    "<job>_difrin.dat and <job>.powder; DIFRIN_SEED fixes the random supercell.\n"
    "Exit status: 0 when the window closes normally.\n"
    "Manual: docs/programs/difrin.md\n";

// Every other word starting with '-' is the window layer's (-platform, -style, ...) or the program's.
bool own_option(std::string_view) { return true; }

} // namespace

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"difrin", Usage, own_option}, std::cout, std::cerr); s >= 0)
        return s;
    if (!gk::display_available()) {
        std::cerr << gk::no_display_message("difrin");
        return 1;
    }
    gk::init(argc, argv);
    const int status = Difrin_Window::Run_Difrin();
    gk::shutdown();
    return status;
}
