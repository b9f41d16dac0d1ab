// quintaro [file [width height]]: the plotting program.
#include "plot/quintaro_window.hpp"

int main(int argc, char** argv) {
    quintaro::window::Window_Handlers handlers;
    handlers.root = quintaro::window::Ihand_WinRoot;
    handlers.editor = quintaro::window::Ihand_WinEditor;
    handlers.clipboard = quintaro::window::Ihand_ClipBoard;
    return quintaro::window::Run(argc, argv, handlers);
}
