// absencer: space groups from the systematic absences of a reflection list.
#include <string>
#include <vector>

#include "absencer_window.hpp"
#include "gk/application.hpp"

int main(int argc, char** argv) {
    gk::init(argc, argv);
    const int status = Absencer::Run_Absencer(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    gk::shutdown();
    return status;
}
