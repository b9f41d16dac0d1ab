// The console Fourier program: fourier [command file [listing]].
#include <string>
#include <vector>

#include "fourier/fourier_driver.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Fourier::Fourier_State st;
    return Fourier::Run_Fourier(st, args);
}
