// orbika [file]: the reciprocal-space visualiser. Its reports stay on the terminal beside the window.
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "program.hpp"

int main(int argc, char** argv) {
    gk::init(argc, argv);
    std::vector<std::string> arguments;
    if (argc > 1) arguments.emplace_back(argv[1]);
    int status = 0;
    {
        orbika::Orbika_State s;
        status = orbika::Run(s, arguments);
    }
    gk::shutdown();
    return status;
}
