// gKovalent: the windowed front end of Kovalent.
#include <filesystem>
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "gkovalent_window.hpp"

int main(int argc, char** argv) {
    gk::init(argc, argv);
    std::error_code ec;
    const std::string own = std::filesystem::canonical("/proc/self/exe", ec).parent_path().string();
    const int status = gKovalent::Run_GKovalent(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), own);
    gk::shutdown();
    return status;
}
