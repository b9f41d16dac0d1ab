// quintaro [file [width height]]: the plotting program. The main window's handler is the file side's
// commands until the main window's own handler joins it.
#include "plot/profile_dialogs.hpp"
#include "plot/quintaro_window.hpp"

int main(int argc, char** argv) {
    quintaro::window::Window_Handlers handlers;
    handlers.root = [](quintaro::Quintaro_State& s, const gk::Message& m) {
        bool running = true;
        if (quintaro::window::Profile_Commands(s, m, running) || quintaro::window::Profile_Mouse(s, m)) return running;
        return quintaro::window::File_Commands(s, m);
    };
    return quintaro::window::Run(argc, argv, handlers);
}
