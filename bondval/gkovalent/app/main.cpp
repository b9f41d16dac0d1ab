// gKovalent: the windowed front end of Kovalent.
#include <filesystem>
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "gkovalent_window.hpp"

#include <iostream>
#include <string_view>

#include "math/program_options.hpp"

namespace {

// Hands the command line to the shared option handler, makes sure a display is there, and then
// runs the window between gk::init and gk::shutdown. Each early return comes before gk::init, so
// no shutdown is owed there. The window's status becomes the exit status.
constexpr std::string_view Usage =
    "Usage: gKovalent [job.tsl]\n"
    "Kovalent's windowed front end: the job in one dialog; Save writes job.tsl, Run saves it, runs kovalent\n"
    "and shows job.bvs.\n"
    "Exit status: 0 when the window closes normally.\n"
    "Manual: docs/programs/kovalent.md\n";

// Every other word starting with '-' is the window layer's (-platform, -style, ...) or the program's.
bool own_option(std::string_view) { return true; }

} // namespace

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"gKovalent", Usage, own_option}, std::cout, std::cerr); s >= 0)
        return s;
    if (!gk::display_available()) {
        std::cerr << gk::no_display_message("gKovalent", "kovalent");
        return 1;
    }
    gk::init(argc, argv);
    std::error_code ec;
    const std::string own = std::filesystem::canonical("/proc/self/exe", ec).parent_path().string();
    // With argc at 0 the range starts at argv itself and is empty; argv + 1 would lie past its
    // end.
    const int status = gKovalent::Run_GKovalent(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), own);
    gk::shutdown();
    return status;
}
