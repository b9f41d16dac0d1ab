// The console Fourier program: fourier [command file [listing]].
#include <string>
#include <vector>

#include <iostream>

#include "fourier/fourier_driver.hpp"
#include "math/guarded_main.hpp"

int main(int argc, char** argv) {
    return Tessera::guarded_main(std::cout, " => Message Error: ", [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        Fourier::Fourier_State st;
        return Fourier::Run_Fourier(st, args);
    });
}
