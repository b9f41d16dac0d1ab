// quintaro [file [width height]]: the plotting program. The Quick View's record lives here, beside the
// main window's handler.
#include "plot/plot_tools_window.hpp"
#include "plot/quick_view_window.hpp"
#include "plot/quintaro_window.hpp"

int main(int argc, char** argv) {
    using namespace quintaro::window;
    quintaro::Quick_View_State quick_view;
    Window_Handlers handlers;
    handlers.root = [&quick_view](quintaro::Quintaro_State& s, const gk::Message& m) {
        if (m.type == gk::Menu_Select && m.value1 == cmd::Quick_View) {
            Open_QuickView_Window(s, quick_view);
            return true;
        }
        return Ihand_WinRoot(s, m);
    };
    handlers.quick_view = [&quick_view](quintaro::Quintaro_State& s, const gk::Message& m) {
        return ihand_winqvprf(s, quick_view, m);
    };
    handlers.quick_view_redraw = [&quick_view](quintaro::Quintaro_State& s) { Redraw_QuickView(s, quick_view); };
    handlers.editor = Ihand_WinEditor;
    handlers.clipboard = Ihand_ClipBoard;
    handlers.hkl_gen = Ihand_HKLGen;
    return Run(argc, argv, handlers);
}
