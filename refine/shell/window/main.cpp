// wcrvk: the windowed refinement program.
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "shell_window.hpp"

int main(int argc, char** argv) {
    gk::init(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    refine::Shell_Program program;
    const int status = refine::Shell_Main(args, program);
    gk::shutdown();
    return status;
}
