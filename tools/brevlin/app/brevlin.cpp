// brevlin: control-file templates from magnetic CIF files; it always ends with the finishing prompt.
#include <iostream>
#include <string>
#include <vector>

#include "brevlin/brevlin.hpp"
#include "math/guarded_main.hpp"
#include "math/program_options.hpp"

namespace {

// Handles the standard options first; otherwise it passes the command line, less the program name,
// to Run_Brevlin and gives the resulting status to the finishing prompt. The prompt comes after
// guarded_main has returned, so the messages of the run precede it.
constexpr std::string_view Usage =
    "Usage: brevlin x.mcif | x | list.buf\n"
    "Writes the control-file template x.pcr (one pattern, one magnetic phase) from each magnetic CIF file, with\n"
    "the wavelength, range and resolution of inst_pcr.inf when the working folder has it.\n"
    "Exit status: 0 when every file read, 1 when one did not (it gets no template).\n"
    "Manual: docs/programs/brevlin.md\n";

} // namespace
#include "press_enter.hpp"

int main(int argc, char** argv) {
    // A result of zero or more ends the program here, before any template work and without the
    // prompt.
    if (const int s = Tessera::standard_options(argc, argv, {"brevlin", Usage}, std::cout, std::cerr); s >= 0)
        return s;
    const int status = Tessera::guarded_main(std::cout, " => ERROR: ", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        return Brevlin::Run_Brevlin(args, std::cout);
    });
    TSML_Console::Press_Enter_To_Finish(status);
}
