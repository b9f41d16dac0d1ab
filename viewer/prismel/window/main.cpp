// prismel [structure file]: the structure viewer.
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "program.hpp"

int main(int argc, char** argv) {
    gk::init(argc, argv);
    std::vector<std::string> arguments;
    if(argc > 1) arguments.emplace_back(argv[1]); // only the first argument counts
    int status = 0;
    {
        prismel::Program p;
        status = prismel::Run(p, arguments);
    }
    gk::shutdown();
    return status;
}
