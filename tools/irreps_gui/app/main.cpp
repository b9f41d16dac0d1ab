// gModalist: the windowed front end of Modalist.
#include <filesystem>
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "gmodalist_window.hpp"

int main(int argc, char** argv) {
    gk::init(argc, argv);
    std::error_code ec;
    const std::string own = std::filesystem::canonical("/proc/self/exe", ec).parent_path().string();
    const int status = gModalist::Run_GModalist(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), own);
    gk::shutdown();
    return status;
}
