// orbika [file]: the reciprocal-space visualiser. Its reports stay on the terminal beside the window.
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "program.hpp"

#include <iostream>
#include <string_view>

#include "math/program_options.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: orbika [file.tsl]\n"
    "The reciprocal-space visualiser: electron-diffraction planes and diffractometer points in 2D and 3D,\n"
    "cells found from the points; settings in ~/.zevra/orbika.set.\n"
    "Exit status: 0 when the window closes normally.\n"
    "Manual: docs/programs/orbika.md\n";

// Every other word starting with '-' is the window layer's (-platform, -style, ...) or the program's.
bool own_option(std::string_view) { return true; }

} // namespace

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"orbika", Usage, own_option}, std::cout, std::cerr); s >= 0)
        return s;
    if (!gk::display_available()) {
        std::cerr << gk::no_display_message("orbika");
        return 1;
    }
    gk::init(argc, argv);
    std::vector<std::string> arguments;
    if (argc > 1) arguments.emplace_back(argv[1]);
    int status = 0;
    {
        orbika::Orbika_State s;
        status = orbika::Run(s, arguments);
    }
    gk::shutdown();
    return status;
}
