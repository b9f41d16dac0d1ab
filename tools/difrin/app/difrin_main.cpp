// difrin: the powder pattern of a structure, in a window.
#include "difrin_form.hpp"
#include "gk/application.hpp"

int main(int argc, char** argv) {
    gk::init(argc, argv);
    const int status = Difrin_Window::Run_Difrin();
    gk::shutdown();
    return status;
}
