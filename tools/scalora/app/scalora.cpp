// scalora: single-crystal data reduction into the refinement program's intensity file.
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "math/guarded_main.hpp"
#include "scalora/scalora.hpp"

int main(int argc, char** argv) {
    const int status = Tessera::guarded_main(std::cout, " => ", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        return Scalora::Run_Scalora(args, std::cin, std::cout);
    });
    // The normal end waits for one line, but never on a closed or redirected input.
    if (status == 0 && ::isatty(STDIN_FILENO) != 0) {
        std::string line;
        std::getline(std::cin, line);
    }
    return status;
}
