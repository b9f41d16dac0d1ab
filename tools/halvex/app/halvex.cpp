// halvex: a control file from a CIF file or from a buffer list of structure files.
#include <iostream>
#include <string>
#include <vector>

#include "halvex/halvex.hpp"
#include "math/guarded_main.hpp"
#include "press_enter.hpp"

int main(int argc, char** argv) {
    Halvex::Run_Outcome r;
    r.status = Tessera::guarded_main(std::cout, " => ERROR: ", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        r = Halvex::Run_Halvex(args, std::cout);
        return r.status;
    });
    std::cout << std::flush;
    if (r.prompt) TSML_Console::Press_Enter_To_Finish(r.status);
    return r.status;
}
