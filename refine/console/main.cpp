// crvk: the console refinement program.
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <iostream>

#include "console_main.hpp"
#include "math/guarded_main.hpp"

int main(int argc, char** argv) {
#ifndef _WIN32
    // A closed standard input reads as end of input; without this the first file the run opens would
    // take descriptor 0 and its lines would be read as answers.
    if (fcntl(0, F_GETFD) == -1) {
        const int fd = open("/dev/null", O_RDONLY);
        if (fd > 0) {
            dup2(fd, 0);
            close(fd);
        }
    }
#endif
    return Tessera::guarded_main(std::cout, " Run stopped: ", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        refine::Console_Program program;
        return refine::Console_Main(args, program);
    });
}
