// scalora: single-crystal data reduction into the refinement program's intensity file.
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "math/guarded_main.hpp"
#include "math/program_options.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: scalora [job]\n"
    "Single-crystal data reduction: sorts the reflections, rejects the systematic absences and averages the\n"
    "equivalents; without an argument it asks its questions.\n"
    "Reads job.scl and the reflection file it names; writes <code>.int, <code>.out and <code>.rej.\n"
    "Exit status: 0 at the normal end, 1 after a stop (its message names the file, line and field).\n"
    "Manual: docs/programs/scalora.md\n";

} // namespace
#include "scalora/scalora.hpp"

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"scalora", Usage}, std::cout, std::cerr); s >= 0)
        return s;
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
