// quintaro [file [width height]]: the plotting program. The Quick View's record lives here, beside the
// main window's handler.
#include <iostream>
#include <string_view>

#include "gk/application.hpp"
#include "math/output_file.hpp"
#include "math/program_options.hpp"
#include "plot/picture_export.hpp"
#include "plot/plot_tools_window.hpp"
#include "plot/quick_view_window.hpp"
#include "plot/quintaro_window.hpp"

namespace {

constexpr std::string_view Usage =
    "Usage: quintaro [file [width height]]\n"
    "       quintaro --export picture.png file.prf\n"
    "The plotting program: opens a pattern or a refinement profile (.prf) in its window, width x height\n"
    "pixels. --export writes the plot of file.prf (observed, calculated, difference, reflection ticks) to\n"
    "picture (.png, .jpg, .bmp, .svg, .ps or .pdf) without a window (no display is needed).\n"
    "Exit status: 0 at the normal end or when the picture was written, 1 otherwise, 130 or 143 when\n"
    "stopped by SIGINT or SIGTERM.\n"
    "Manual: docs/programs/quintaro.md\n";

// Qt's own options (-platform, -style, ...) pass to the window layer.
bool own_option(std::string_view w) { return w != "--export"; }

} // namespace

int main(int argc, char** argv) {
    using namespace quintaro::window;
    // A stop by SIGINT or SIGTERM as crvk's: the temporaries of a write removed, the files as they were,
    // "interrupted", status 130 or 143.
    Tessera::stop_on_interrupt();
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--export") {
            if (argc != 4 || i != 1) {
                std::cerr << "quintaro: --export needs a picture name and a profile file\n" << Usage;
                return 1;
            }
            return Export_Profile_Picture(argc, argv, argv[2], argv[3], std::cerr);
        }
    if (const int s = Tessera::standard_options(argc, argv, {"quintaro", Usage, own_option}, std::cout, std::cerr);
        s >= 0)
        return s;
    if (!gk::display_available()) {
        std::cerr << gk::no_display_message("quintaro");
        return 1;
    }
    quintaro::Quick_View_State quick_view;
    Window_Handlers handlers;
    handlers.root = [&quick_view](quintaro::Quintaro_State& s, const gk::Message& m) {
        if (m.type == gk::Menu_Select && m.value1 == quintaro::cmd::Quick_View) {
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
