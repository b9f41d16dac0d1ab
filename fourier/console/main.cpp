// The console Fourier program: fourier [command file [listing]].
#include <string>
#include <vector>

#include <iostream>

#include "fourier/fourier_driver.hpp"
#include "math/guarded_main.hpp"
#include "math/program_options.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: fourier [job[.inp] [listing]]\n"
    "Computes a Fourier, difference or Patterson map (or reads a maximum-entropy map) from the command file\n"
    "job.inp and the reflection file it names, and searches its peaks; without an argument it asks for both names.\n"
    "Writes job.fout (listing), job.pks, job.vts, job.pdb, job.pgrid and, with 'file bin', job.bin.\n"
    "Exit status: 0 after 'Fourier Program finished OK', 1 otherwise (the message on standard error and in job.fout).\n"
    "Manual: docs/programs/fourier.md\n";

} // namespace

int main(int argc, char** argv) {
    // A result of 0 or more is an exit status that ends the program here; a negative one means
    // that no standard option settled the run, which then goes on.
    if (const int s = Tessera::standard_options(argc, argv, {"fourier", Usage}, std::cout, std::cerr); s >= 0)
        return s;
    return Tessera::guarded_main(std::cerr, " => Message Error: ", [&] {
        // Starting at argv + 1 leaves the program name out, as Run_Fourier expects; without
        // arguments the vector is empty.
        std::vector<std::string> args(argv + 1, argv + argc);
        Fourier::Fourier_State st;
        // Errors is null by default, which sends errors to the screen stream instead of standard
        // error.
        st.Errors = &std::cerr;
        return Fourier::Run_Fourier(st, args);
    });
}
