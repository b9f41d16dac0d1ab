// fetchel: powder patterns and information files from the numors of a local data tree.
#include <iostream>
#include <string>
#include <vector>

#include "fetchel/program_run.hpp"
#include "press_enter.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    TSML_Console::Press_Enter_To_Finish(Fetchel::Run_Fetchel(args, std::cout));
}
