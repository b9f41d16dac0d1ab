// gk_demo_forms [output file] [--quit]: the forms demo (offscreen with QT_QPA_PLATFORM=offscreen).
#include <string>
#include <string_view>

#include "forms_core.hpp"

#include "gk/application.hpp"
#include "gk/events.hpp"

// Each argument other than --quit replaces the output file, so the last one wins; --quit queues
// Exit before run opens its window, so the loop finds it waiting.
int main(int argc, char** argv) {
    gk::init(argc, argv);
    std::string out = "gk_demo_forms.out";
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--quit") gk::post_message({gk::Menu_Select, 0, gk_demo_forms::Cmd_Exit});
        else out = argv[i];
    }
    const int status = gk_demo_forms::run(out, TESSERA_GK_DEMO_DIR);
    gk::shutdown();
    return status;
}
