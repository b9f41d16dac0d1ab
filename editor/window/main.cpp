// orvex [control file]: the control-file editor.
#include "gk/application.hpp"
#include "orvex_window.hpp"

int main(int argc, char** argv) {
    gk::init(argc, argv);
    const int status = orvex::window::Editor_Main(argc, argv);
    gk::shutdown();
    return status;
}
