// lamellor: diffraction of layer stackings with faults; one job per input file.
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "math/guarded_main.hpp"
#include "math/program_options.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: lamellor file.lamr\n"
    "       lamellor x.cif n t\n"
    "Simulates or refines the diffraction of a layer stacking with faults from file.lamr; the second form\n"
    "writes the template x.lamr from a CIF file: n layers, each a slice of thickness t along the stacking axis.\n"
    "Writes <code>n.out, .dat, .prf and <code>_new.lamr (and .prx, _lamr.cif, _lamr.vesta for PRX_CMD);\n"
    "reads data.sfc from $CORVALIN, then $HOME/.zevra, then the current folder.\n"
    "Exit status: 0 at the normal end, 1 after a stop.\n"
    "Manual: docs/programs/lamellor.md\n";

} // namespace
#include "stacking/program/lamellor_run.hpp"

int main(int argc, char** argv) {
    if (const int s = Tessera::standard_options(argc, argv, {"lamellor", Usage}, std::cout, std::cerr); s >= 0)
        return s;
    return Tessera::guarded_main(std::cout, " => ERROR: ", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        // A script or a pipe on standard input is not kept waiting at the end.
        return lamellor::Run_Lamellor(args, std::cin, std::cout, 0, ::isatty(STDIN_FILENO) != 0);
    });
}
