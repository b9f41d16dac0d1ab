// quintaro [file [width height]]: the plotting program. The main window's handler is the file side's
// commands, the plot's mouse, the HKL generator and the Quick View until the main window's own handler
// joins them.
#include "plot/plot_tools_window.hpp"
#include "plot/quick_view_window.hpp"
#include "plot/quintaro_window.hpp"

int main(int argc, char** argv) {
    using namespace quintaro::window;
    quintaro::Quick_View_State quick_view;
    Window_Handlers handlers;
    handlers.root = [&quick_view](quintaro::Quintaro_State& s, const gk::Message& m) {
        if (Plot_Mouse(s, m)) return true;
        if (m.type == gk::Menu_Select && m.value1 == cmd::HKL_Gen) {
            Open_HKLGen(s);
            return true;
        }
        if (m.type == gk::Menu_Select && View_Commands(s, m.value1)) return true;
        if (m.type == gk::Menu_Select && m.value1 == cmd::Quick_View) {
            Open_QuickView_Window(s, quick_view);
            return true;
        }
        return File_Commands(s, m);
    };
    handlers.quick_view = [&quick_view](quintaro::Quintaro_State& s, const gk::Message& m) {
        return ihand_winqvprf(s, quick_view, m);
    };
    handlers.clipboard = Ihand_ClipBoard;
    handlers.hkl_gen = Ihand_HKLGen;
    return Run(argc, argv, handlers);
}
