// prismel [structure file]: the structure viewer.
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "program.hpp"

#include <iostream>
#include <string_view>

#include "math/program_options.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: prismel [file.prx | file.tsl]\n"
    "The structure viewer: cell, atoms, bonds, polyhedra and magnetic moments of a\n"
    "structure file (.prx, as crvk and lamellor write it, or .tsl).\n"
    "Exit status: 0 when the window closes normally.\n"
    "Manual: docs/programs/prismel.md\n";

// Every other word starting with '-' is the window layer's (-platform, -style, ...) or the program's.
bool own_option(std::string_view) { return true; }

} // namespace

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"prismel", Usage, own_option}, std::cout, std::cerr); s >= 0)
        return s;
    if (!gk::display_available()) {
        std::cerr << gk::no_display_message("prismel");
        return 1;
    }
    gk::init(argc, argv);
    std::vector<std::string> arguments;
    if(argc > 1) arguments.emplace_back(argv[1]); // only the first argument counts
    int status = 0;
    {
        prismel::Program p;
        status = prismel::Run(p, arguments);
    }
    gk::shutdown();
    return status;
}
