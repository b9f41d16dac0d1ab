// gk_demo_gl [scene file] [--quit]: the OpenGL demo (needs a display with GL; elsewhere the field shows
// a placeholder). --quit opens everything and leaves at once.
#include <string_view>

#include "gl_core.hpp"

#include "gk/application.hpp"
#include "gk/events.hpp"

int main(int argc, char** argv) {
    gk::init(argc, argv);
    gk_demo_gl::Options o;
    o.scene_path = TESSERA_GK_DEMO_DIR "/gl_scene.txt";
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--quit") {
            gk::Message m;
            m.type = gk::Menu_Select;
            m.value1 = gk_demo_gl::Cmd_Exit;
            gk::post_message(m);
        } else {
            o.scene_path = argv[i];
        }
    }
    const int status = gk_demo_gl::run(o);
    gk::shutdown();
    return status;
}
