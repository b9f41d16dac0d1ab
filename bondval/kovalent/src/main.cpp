// Kovalent: distances, bond-valence sums and maps of one structure.
#include <iostream>

#include "kovalent/kovalent_run.hpp"
#include "math/guarded_main.hpp"
#include "math/program_options.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: kovalent [code | code.tsl | code.cif]\n"
    "Distances, angles, bond-valence sums, bond-valence maps and energy landscapes of one structure; without an\n"
    "argument it asks for the code (an empty answer ends with nothing written).\n"
    "Reads code.tsl (or code.cif); writes code.bvs and the files named from the code in the current folder.\n"
    "Exit status: 0 at the normal end, 1 after a stop in error (its message on standard error and in code.bvs).\n"
    "Manual: docs/programs/kovalent.md\n";

} // namespace

int main(int argc, char** argv) {
    // A status of 0 or more means standard_options has dealt with the call, so main returns it; a
    // negative one lets the run go on.
    if (const int s = Tessera::standard_options(argc, argv, {"kovalent", Usage}, std::cout, std::cerr); s >= 0)
        return s;
    return Tessera::guarded_main(std::cerr, " => ERROR: ", [&] {
        // argv[0] is skipped, so args is empty when nothing follows the program name. Arguments
        // after the first are then dropped without a message: "kovalent a b" runs on a alone.
        std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() > 1) args.resize(1);
        return kovalent::Run_Kovalent(args, std::cin, std::cout, std::cerr);
    });
}
