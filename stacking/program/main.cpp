// lamellor: diffraction of layer stackings with faults; one job per input file.
#include <iostream>
#include <string>
#include <vector>

#include "math/guarded_main.hpp"
#include "stacking/program/lamellor_run.hpp"

int main(int argc, char** argv) {
    return Tessera::guarded_main(std::cout, " => ERROR: ", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        return lamellor::Run_Lamellor(args, std::cin, std::cout);
    });
}
