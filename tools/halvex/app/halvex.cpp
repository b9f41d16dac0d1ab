// halvex: a control file from a CIF file or from a buffer list of structure files.
#include <iostream>
#include <string>
#include <vector>

#include "halvex/halvex.hpp"
#include "press_enter.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const Halvex::Run_Outcome r = Halvex::Run_Halvex(args, std::cout);
    std::cout << std::flush;
    if (r.prompt) TSML_Console::Press_Enter_To_Finish(r.status);
    return r.status;
}
