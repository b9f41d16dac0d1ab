// quintaro [file [width height]]: the plotting program. The main window's handler is the file side's
// commands, the plot's mouse and the HKL generator until the main window's own handler joins them.
#include "plot/plot_tools_window.hpp"
#include "plot/quintaro_window.hpp"

int main(int argc, char** argv) {
    using namespace quintaro::window;
    Window_Handlers handlers;
    handlers.root = [](quintaro::Quintaro_State& s, const gk::Message& m) {
        if (Plot_Mouse(s, m)) return true;
        if (m.type == gk::Menu_Select && m.value1 == cmd::HKL_Gen) {
            Open_HKLGen(s);
            return true;
        }
        return File_Commands(s, m);
    };
    handlers.clipboard = Ihand_ClipBoard;
    handlers.hkl_gen = Ihand_HKLGen;
    return Run(argc, argv, handlers);
}
