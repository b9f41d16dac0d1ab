// quintaro [file [width height]]: the plotting program. The main window's handler is the file side's
// commands until the main window's own handler joins it.
#include "plot/quintaro_window.hpp"

int main(int argc, char** argv) {
    quintaro::window::Window_Handlers handlers;
    handlers.root = quintaro::window::File_Commands;
    return quintaro::window::Run(argc, argv, handlers);
}
