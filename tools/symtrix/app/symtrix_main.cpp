// symtrix: the space-group calculator.
#include "gk/application.hpp"
#include "symtrix_window.hpp"

int main(int argc, char** argv) {
    gk::init(argc, argv);
    const int status = Symtrix::Run_Symtrix();
    gk::shutdown();
    return status;
}
