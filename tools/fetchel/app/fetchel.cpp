// fetchel: powder patterns and information files from the numors of a local data tree.
#include <iostream>
#include <string>
#include <vector>

#include "fetchel/program_run.hpp"
#include "math/guarded_main.hpp"
#include "press_enter.hpp"

int main(int argc, char** argv) {
    const int status = Tessera::guarded_main(std::cout, " => ERROR: ", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        return Fetchel::Run_Fetchel(args, std::cout);
    });
    TSML_Console::Press_Enter_To_Finish(status);
}
