// gk_demo_plot [pattern file] [--quit]: the plotting demo (offscreen with QT_QPA_PLATFORM=offscreen).
#include <string>
#include <string_view>

#include "plot_core.hpp"

#include "gk/application.hpp"
#include "gk/events.hpp"

// Queues any scripted exit and picks the pattern file before handing control to run(), whose
// result becomes the exit status.
int main(int argc, char** argv) {
    gk::init(argc, argv);
    std::string file = TESSERA_GK_PLOT_DATA;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--quit") {
            gk::Message m;
            m.type = gk::Menu_Select;
            m.value1 = gk_demo_plot::Cmd_Exit;
            // Posted before run() is entered, so the exit command is already waiting when its loop
            // starts.
            gk::post_message(m);
        } else {
            // With several names the last one wins.
            file = argv[i];
        }
    }
    const int status = gk_demo_plot::run(file);
    gk::shutdown();
    return status;
}
