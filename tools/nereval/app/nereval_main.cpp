// Nereval: the console menu over the magnetic space-group data base.
#include <iostream>
#include <unistd.h>

#include "math/guarded_main.hpp"
#include "math/program_options.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: nereval  (no arguments; one answer a line from standard input)\n"
    "The console menu over the magnetic space-group data base (1651 groups): operators, Wyckoff positions and\n"
    "the groups of a family, by BNS or OG symbol or number.\n"
    "Reads $CORVALIN/Docs/magnetic_data.txt (else $HOME/.zevra/Docs); writes the reports also to nereval_results.txt.\n"
    "Exit status: 0 at the end of the menu, 1 when the data base cannot be read.\n"
    "Manual: docs/programs/nereval.md\n";

} // namespace
#include "nereval/nereval.hpp"

int main(int argc, char** argv) {
    // A result of 0 or more is the exit status of a run that ends here; a negative one lets the
    // menu start.
    if (const int s = Tessera::standard_options(argc, argv, {"nereval", Usage, nullptr, 0}, std::cout, std::cerr); s >= 0)
        return s;
    std::ios::sync_with_stdio(false);
    return Tessera::guarded_main(std::cout, " => ERROR: ", [] {
        // The results name has no folder, so the file lands in the current one. Output sent to a
        // file or pipe is no terminal, so the screen-clearing sequence stays out of it.
        return Nereval::Nereval_Main(std::cin, std::cout, "nereval_results.txt", ::isatty(STDOUT_FILENO) == 1);
    });
}
