// gk_demo_core: the GUI layer's demo program (offscreen with QT_QPA_PLATFORM=offscreen).
#include "demo_core.hpp"

#include "gk/application.hpp"

int main(int argc, char** argv) {
    gk::init(argc, argv);
    gk_demo::Demo_Options o;
    if (argc > 1) o.output_path = argv[1];
    const int status = gk_demo::run(o);
    gk::shutdown();
    return status;
}
