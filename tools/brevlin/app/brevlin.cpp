// brevlin: control-file templates from magnetic CIF files; it always ends with the finishing prompt.
#include <iostream>
#include <string>
#include <vector>

#include "brevlin/brevlin.hpp"
#include "math/guarded_main.hpp"
#include "press_enter.hpp"

int main(int argc, char** argv) {
    const int status = Tessera::guarded_main(std::cout, " => ERROR: ", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        return Brevlin::Run_Brevlin(args, std::cout);
    });
    TSML_Console::Press_Enter_To_Finish(status);
}
