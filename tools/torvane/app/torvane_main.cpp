// torvane: the magnetic symmetry calculator.
#include "gk/application.hpp"
#include "torvane_window.hpp"

int main(int argc, char** argv) {
    gk::init(argc, argv);
    const int status = Torvane::Run_Torvane();
    gk::shutdown();
    return status;
}
