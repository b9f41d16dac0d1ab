// Kovalent: distances, bond-valence sums and maps of one structure.
#include <iostream>

#include "kovalent/kovalent_run.hpp"
#include "math/guarded_main.hpp"

int main(int argc, char** argv) {
    return Tessera::guarded_main(std::cout, " => ERROR: ", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() > 1) args.resize(1);
        return kovalent::Run_Kovalent(args, std::cin, std::cout);
    });
}
