// absencer: space groups from the systematic absences of a reflection list.
#include <string>
#include <vector>

#include "absencer_window.hpp"
#include "gk/application.hpp"

#include <iostream>
#include <string_view>

#include "math/program_options.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: absencer [job]\n"
    "The space groups that agree with the systematic absences of a reflection list; 'absencer job' starts\n"
    "from job.tsl. Run writes <code>.spg.\n"
    "Exit status: 0 when the window closes normally, 1 when the job named at the start does not read (a\n"
    "keyword value that is not a number) or there is no display. A run with too few good reflections says\n"
    "so in a box and the window stays.\n"
    "Manual: docs/programs/absencer.md\n";

// Every other word starting with '-' is the window layer's (-platform, -style, ...) or the program's.
bool own_option(std::string_view) { return true; }

} // namespace

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"absencer", Usage, own_option}, std::cout, std::cerr); s >= 0)
        return s;
    if (!gk::display_available()) {
        std::cerr << gk::no_display_message("absencer");
        return 1;
    }
    gk::init(argc, argv);
    const int status = Absencer::Run_Absencer(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    gk::shutdown();
    return status;
}
