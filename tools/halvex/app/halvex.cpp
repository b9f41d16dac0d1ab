// halvex: a control file from a CIF file or from a buffer list of structure files.
#include <iostream>
#include <string>
#include <vector>

#include "halvex/halvex.hpp"
#include "math/guarded_main.hpp"
#include "math/program_options.hpp"

namespace {

// Answers the standard options first, where a result of 0 or more ends the program with that
// status, and otherwise hands the arguments to Run_Halvex under a guard.
constexpr std::string_view Usage =
    "Usage: halvex file.cif [Res [file.irf]]\n"
    "       halvex file.tsl | file.ins | file.res [Res [file.irf]]\n"
    "       halvex phases.buf [Res [file.irf]]\n"
    "Writes one control file (file.pcr, phases.pcr) for a constant-wavelength powder pattern, one phase per\n"
    "structure file (CIF, TSL, SHELX .ins/.res; a control file's phase through a .buf list). Res is the\n"
    "resolution-function number (an integer, 0 for none) and file.irf the resolution file.\n"
    "Exit status: 0 when every structure read, 1 otherwise (no control file when none read).\n"
    "Manual: docs/programs/halvex.md\n";

} // namespace
#include "press_enter.hpp"

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"halvex", Usage}, std::cout, std::cerr); s >= 0)
        return s;
    Halvex::Run_Outcome r;
    // The lambda stores the whole outcome, so the prompt flag survives beside the status. If
    // Run_Halvex throws, r is never assigned and the flag stays false.
    r.status = Tessera::guarded_main(std::cerr, " => ERROR: ", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        r = Halvex::Run_Halvex(args, std::cout, std::cerr);
        return r.status;
    });
    // Flushed first, so that the messages are out before the program may stop at the prompt.
    std::cout << std::flush;
    if (r.prompt) TSML_Console::Press_Enter_To_Finish(r.status);
    return r.status;
}
