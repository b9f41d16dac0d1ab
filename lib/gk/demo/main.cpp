// gk_demo_core: the GUI layer's demo program (offscreen with QT_QPA_PLATFORM=offscreen).
// gk_demo_core [output file] [--quit]: --quit opens everything and leaves at once (a smoke run).
#include <string_view>

#include "demo_core.hpp"

#include "gk/application.hpp"
#include "gk/events.hpp"

int main(int argc, char** argv) {
    gk::init(argc, argv);
    gk_demo::Demo_Options o;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--quit") {
            gk::Message m;
            m.type = gk::Menu_Select;
            m.value1 = gk_demo::Cmd_Exit;
            gk::post_message(m);
        } else {
            o.output_path = argv[i];
        }
    }
    const int status = gk_demo::run(o);
    gk::shutdown();
    return status;
}
