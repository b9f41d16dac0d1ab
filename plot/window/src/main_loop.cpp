// Quintaro's start-up with its window and the event loop: each message goes to the handler of its
// window in the order main window, quick view, editor, clipboard dialog 128, HKL generator 156.
#include <cstdio>
#include <filesystem>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/events.hpp"
#include "plot/detector/detector_window.hpp"
#include "plot/graph2d.hpp"
#include "plot/launch_window.hpp"
#include "plot/plot_tools_window.hpp"
#include "plot/preferences.hpp"
#include "plot/profile_openers.hpp"
#include "plot/profile_ops.hpp"
#include "plot/quintaro_window.hpp"
#include "plot/recent_files.hpp"
#include "plot/startup.hpp"
#include "plot/window_calls.hpp"
#include "plot/xspace.hpp"

namespace quintaro::window {

namespace {

// The error code starts at -1, the value tested as failure, so a conversion that leaves it
// untouched is reported. The plot is rebuilt whether or not the conversion worked.
void convert(Quintaro_State& s, std::string_view target) {
    int ierr = -1;
    std::string message;
    Convert_Xspace(s, target, ierr, message);
    if (ierr == -1) Error_Message_Stop(s, message);
    Plot_ReMake(s);
}

} // namespace

// The result follows the handler rule of Run: true keeps the event loop going, false ends it.
// False comes back from the close request and from Exit, and both write the recent files first.
bool File_Commands(Quintaro_State& s, const gk::Message& m) {
    if (m.type == gk::Close_Request) {
        Write_Recent_Files(s);
        return false;
    }
    if (m.type == gk::Resize) {
        Plot_Redraw(s);
        return true;
    }
    if (m.type != gk::Menu_Select) return true;
    const int c = m.value1;
    // The shared commands get the first look at the id; one they take reaches neither the recent
    // files nor the switch.
    if (Application_Commands(s, c)) return true;
    // The position in the menu id table is also the position in s.recent_files, so the two must
    // keep the same order and the list needs an entry for each id.
    for (std::size_t k = 0; k < menu_id::Recent.size(); ++k)
        if (c == menu_id::Recent[k]) {
            Open_Recent_File(s, s.recent_files[k]);
            Plot_ReMake(s);
            return true;
        }
    switch (c) {
    case cmd::Open_Pattern:
        Open_Data_Files(s, "");
        Plot_ReMake(s);
        break;
    case cmd::Open_Profile: {
        std::string name;
        if (gk::file_chooser(gk::Open_File, "Profile files (*.prf)|*.prf;*.drl|", "Select a PRF file", name) == 1)
            Open_Prf_File(s, name);
        Plot_ReMake(s);
        break;
    }
    case cmd::Open_Buffer:
        Load_Buffer_File(s, "");
        Plot_ReMake(s);
        break;
    case cmd::Reset:
        Clear_Profiles(s);
        Set_Mode_None(s);
        Plot_Redraw(s);
        break;
    case menu_id::TwoTheta:
    case menu_id::Tof:
        // Mixed scattering variables block the conversion to 2theta and TOF here; the d, q and s
        // spaces below go straight to convert.
        if (s.ScatVarMixed)
            Error_Message_Stop(s, std::string("Profiles with diferent scat_var were loaded.") + CR +
                                      "Unable to converter xspace to scar_var of origin.");
        else
            convert(s, c == menu_id::TwoTheta ? "2theta" : "TOF");
        break;
    case menu_id::D_Space: convert(s, "d-space"); break;
    case menu_id::Q_Space: convert(s, "q-space"); break;
    case menu_id::S_Space: convert(s, "s-space"); break;
    case menu_id::Change_Lambda: {
        int ierr = 0;
        Dialog_Change_Lambda(s, ierr);
        break;
    }
    case menu_id::Change_Dtt: {
        int ierr = 0;
        Dialog_Change_Dtt(s, ierr);
        break;
    }
    case menu_id::Summation:
    case menu_id::Average: {
        // Both results start pessimistic: an operation that returns without setting them counts as
        // failed. The exact text "Cancelled" marks a user's cancel, which shows no error box.
        bool failed = true;
        std::string message;
        Sum_Average_Profiles(s, c == menu_id::Summation ? 0 : 1, failed, message);
        if (failed && message != "Cancelled") Error_Message_Stop(s, message);
        if (c == menu_id::Average)
            Plot_Redraw(s);
        else if (!failed)
            Plot_ReMake(s);
        break;
    }
    case menu_id::Difference: {
        bool failed = true;
        std::string message;
        Difference_Profiles(s, failed, message);
        if (failed && message != "Cancelled") Error_Message_Stop(s, message);
        if (!failed) Plot_ReMake(s);
        break;
    }
    case cmd::Print: Print_Plot(s); break;
    case detector::window::id::Open_2D:
        // The link must be in place before the 2D window's main function runs, and it is emptied
        // once that function has returned.
        Link_Detector_Windows(s);
        detector::window::Win2D_Main();
        detector::window::Main_Link() = {};
        // the main window comes back empty, its profiles kept
        Update_Recent_Menu(s);
        Set_Mode_None(s);
        Plot_Redraw(s);
        break;
    case cmd::Exit:
        Write_Recent_Files(s);
        return false;
    default: break;
    }
    return true;
}

int Run(int argc, char** argv, const Window_Handlers& handlers) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const Command_Line cmd = Parse_Command_Line(args);
    gk::init(argc, argv);
    int status = 0;
    // The state is declared outside the try block so that the fault handler below can still pass
    // it to the error box.
    Quintaro_State s;
    try {
        Init_Configure(s, "LINU");
        // With the error code form a failing lookup does not throw; it gives an empty path, and
        // the start-up directory is then empty.
        std::error_code ec;
        s.config.startup_directory = std::filesystem::current_path(ec).string();
        Init_Directories(s, Process_Environment());
        // Loaded before the window opens, because its title and size come from these preferences.
        const Start_Up start = Load_Start_Preferences(s, cmd);
        gk::install_resources(Quintaro_Resources());
        gk::Window_Options w;
        w.title = start.title;
        w.width = start.width;
        w.height = start.height;
        w.menu = cmd::Menu_Main;
        // The five widths add up to 100.
        w.status_parts = {45, 15, 15, 15, 10};
        gk::window_open(w);
        gk::select_window(0);
        Install_Window_Side(s);
        Install_Fit_Side(s);
        s.window.quick_view_redraw = handlers.quick_view_redraw;
        Starting_Up(true);
        Finish_Start_Up(s, start, cmd);
        Starting_Up(false);
        // Selected again so that the start message goes to the main window, whatever the start-up
        // selected last.
        gk::select_window(0);
        if (!s.config.start_message.empty()) gk::status_text(1, s.config.start_message);
        bool running = true;
        while (running) {
            const gk::Message m = gk::wait_message();
            int current = m.win;
            // Calls a handler when the message is for its window and the handler is set. Once one
            // returns false, running blocks those after it. The calls are separate tests, not an
            // else chain, so two entries holding the same window number would both get the
            // message.
            auto hand = [&](int window, const auto& handler) {
                if (running && current == window && handler) running = handler(s, m);
            };
            hand(0, handlers.root);
            hand(s.config.quick_view_window, handlers.quick_view);
            hand(s.config.editor_window, handlers.editor);
            hand(Dlg_Text_Window, handlers.clipboard);
            hand(Dlg_HKL_Gen, handlers.hkl_gen);
        }
    } catch (const Quintaro_Fault& fault) {
        // An internal consistency stop: its text to standard error and the error box, status 2.
        std::fprintf(stderr, "%s\n", fault.what());
        // A fault can arrive before the main window is open; then the text goes to standard error
        // alone.
        if (gk::window_exists(0)) Error_Message_Stop(s, fault.what());
        status = 2;
    }
    gk::shutdown();
    return status;
}

} // namespace quintaro::window
