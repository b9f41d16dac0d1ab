// The main window's handler: message kinds, the command switch, the mouse routing, the exit sequence,
// the expose repaint, the export of the plot, the About dialog and the two small child handlers.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/graphics.hpp"
#include "gk/hardcopy.hpp"
#include "gk/menus.hpp"
#include "gk/message_windows.hpp"
#include "math/fixed_text.hpp"
#include "math/output_file.hpp"
#include "math/text_basics.hpp"
#include "plot/detector/detector_window.hpp"
#include "plot/fit/cw_start_dialog.hpp"
#include "plot/fit/detection_dialogs.hpp"
#include "plot/fit/fit_preparation.hpp"
#include "plot/fit/peak_fits.hpp"
#include "plot/fit/tof_start_dialog.hpp"
#include "plot/generic_window.hpp"
#include "plot/graph2d.hpp"
#include "plot/intensity_grid.hpp"
#include "plot/launch_window.hpp"
#include "plot/main_menu.hpp"
#include "plot/numor_loading.hpp"
#include "plot/plot_modes.hpp"
#include "plot/plot_ranges.hpp"
#include "plot/plot_tools_window.hpp"
#include "plot/profile_dialogs.hpp"
#include "plot/profile_files.hpp"
#include "plot/profile_ops.hpp"
#include "plot/quintaro_window.hpp"
#include "plot/raw_data.hpp"
#include "plot/recent_files.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {

// Handles the main window's messages: Ihand_WinRoot sorts them by type and passes menu commands to
// Root_Command and mouse messages to Route_Mouse. Root_Command first offers a command to
// Profile_Commands and View_Commands, then uses its own switch, and leaves what remains to
// File_Commands. Most cases change the shared Quintaro_State (limits, mode, flags, peak and
// background counts) and then redraw from it, so the change must come before the redraw. Detection
// and fitting share one Peak_Fit_Session in s.fit, made at its first use. Closing the window and
// the Exit command both run Exit_Sequence and return false.
fit::Peak_Fit_Session& session(Quintaro_State& s) {
    if (!s.fit) s.fit = std::make_shared<fit::Peak_Fit_Session>();
    return *s.fit;
}

// The text is kept in the state as well as shown. Window 0, the main window, is selected first
// because status_text names no window.
void status_help(Quintaro_State& s, std::string_view text) {
    s.status_help = text;
    gk::select_window(0);
    gk::status_text(1, text);
}

// The state's copy and the real menu are changed together. Other code reads s.menu, so a direct
// gk::menu_enable would leave the two apart.
void set_item(Quintaro_State& s, int id, bool enabled) {
    s.menu[id].enabled = enabled;
    gk::select_window(0);
    gk::menu_enable(id, enabled);
}
// Keeps the tick in both places as set_item does; the fitting commands read
// s.menu[Fit_Auto].checked back before they clear it.
void check_item(Quintaro_State& s, int id, bool checked) {
    s.menu[id].checked = checked;
    gk::select_window(0);
    gk::menu_check(id, checked);
}

// The error rule: a message other than "Cancelled" goes to the error box; true when the command goes on.
bool error_rule(Quintaro_State& s, int status, const std::string& message) {
    // Any status other than 0 gives false. The text "Cancelled" only saves the box, so callers
    // still skip their redraw or next question.
    if (status == 0) return true;
    if (Tessera::trim(message) != "Cancelled") Error_Message_Stop(s, message);
    return false;
}

// "calculation" counts as 2D here for panning and zooming, although Route_Mouse does not give it
// the MoveMode routing.
bool two_d_mode(const Quintaro_State& s) {
    const std::string& m = s.plot_mode;
    return m == "single" || m == "multi" || m == "multi_log" || m == "calculation";
}
// Panning and zooming redraw only in a 2D mode; the toolbars never offer them elsewhere.
void two_d_check(Quintaro_State& s, const char* fault) {
    if (!two_d_mode(s)) throw Quintaro_Fault(fault);
    Plot_Redraw(s);
}
// Used by Up, Down, Contract and Expand; the moves along x use the other text.
constexpr const char* Fault_Up_Down = "/Fault: /lquin_win_root/ihand_winroot/035 Op. not permited";
constexpr const char* Fault_Left_Right = "/Fault: /lquin_win_root/ihand_winroot/035 Op. not permitted";

std::optional<std::string> open_dialog(std::string_view filter, std::string_view title) {
    std::string name;
    if (gk::file_chooser(gk::Open_File | gk::Change_Folder, filter, title, name) != 1) return std::nullopt;
    return name;
}

void numor_directory(Quintaro_State& s) {
    // The folder is taken at the first numor command and kept from then on, even if the current
    // folder changes later. The separator is added only if missing: "/data" becomes "/data/",
    // while "/" stays.
    if (s.numor_dir_ready) return;
    std::error_code ec;
    std::string dir = std::filesystem::current_path(ec).string();
    if (dir.empty() || dir.back() != s.config.path_sep) dir += s.config.path_sep;
    s.config.numor_work_dir = dir;
    s.numor_dir_ready = true;
}

fit::Detection_Dialogs detection_dialogs() { return fit::Window_Detection_Dialogs(); }

// Gives the fitting code its output and questions as functions, so it needs no window calls of its
// own. The lambdas capture nothing and stay valid after this call returns.
fit::Fit_Io fit_io() {
    fit::Fit_Io io;
    io.info_window = [](std::string_view line) { TSML_Message_Windows::Write_Plain_Text(line); };
    io.information = [](std::string_view t) {
        gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Information, 1, t, "Information Message");
    };
    io.error_message = [](std::string_view t) {
        gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Stop, 1, t, "Error Message");
    };
    io.ask_yes_no = [](std::string_view t) {
        // Only result 1 counts as yes; whatever else the box returns is a no.
        return gk::message_box(gk::Box_Buttons::Yes_No, gk::Box_Icon::Question, 2, t, "Question") == 1;
    };
    return io;
}

std::string profile_path(const Plot_Profile_Type& p) {
    // An absolute file name wins over the directory. "/data" and "/data/" both give "/data/a.prf"
    // for "a.prf", and an empty directory leaves the name as it is.
    if (p.directory.empty() || (!p.file_name.empty() && p.file_name.front() == '/')) return p.file_name;
    return p.directory.back() == '/' ? p.directory + p.file_name : p.directory + "/" + p.file_name;
}

// A fit on profile 1 by its scattering variable; the fitted curve is then drawn over the profile.
void run_peak_fit(Quintaro_State& s) {
    // s.store[1] is the first profile, as the store counts from 1, so an empty store must be left
    // before it is read.
    if (s.store.nperfiles() < 1) return;
    auto& se = session(s);
    auto& e = s.store[1];
    // Blanks and capitals are removed before the comparison, so " 2Theta" chooses the same fit as
    // "2theta". "distance" shares that branch, "tof" has its own, and any other variable ends in
    // an error box.
    const std::string var = TSML_Text_Tools::Lower_Case(Tessera::trim_both(e.data.scattering_variable));
    int status = 1;
    if (var == "2theta" || var == "distance") {
        // True from the start dialog means no fit: the function ends with the plot and its flags
        // untouched.
        if (fit::Dialog_CWL_Fit_Start(se, s)) return;
        status = fit::Dravel_Main(se, profile_path(e.info), e.data, &e.info, fit_io());
    } else if (var == "tof") {
        if (fit::Dialog_TOF_Fit_Start(se, s)) return;
        status = fit::Sunmarl_Main(se, profile_path(e.info), e.data, &e.info, fit_io());
    } else {
        Error_Message_Stop(s, "Fitting procedure is not available for this type of data");
        return;
    }
    // No box is shown here for a failed fit, since the fit was given the boxes of fit_io() for its
    // own messages. The current plot stays.
    if (status != 0) return;
    // The fitted profile is shown as a refinement profile: its calculated and difference curves and a
    // tick at each fitted peak, in the layout the fit left ("Disabled" and "Clear all" end it).
    s.FitDone = true;
    s.store.prf_loaded = true;
    s.store.prf_active = 1;
    // An empty or reversed y range from the fit is not used; the limits and tick layout then stay
    // as they were.
    if (se.plot_ymin < se.plot_ymax) {
        // The range is first divided by 1.35, then 14 % of that is taken for the ticks. From -200
        // to 1150 the range is 1350, which gives 1000 and a band of 140.
        const float band = 0.14f * (se.plot_ymax - se.plot_ymin) / 1.35f;
        auto& f = s.rietveld;
        f.TickBase = se.diff_zero;
        f.TickBand = band;
        f.YminPRF = se.plot_ymin;
        // At least one phase is counted, so a plain data profile with nphases 0 still gets a tick
        // row for its fitted peaks.
        f.NPhasesPRF = std::max(e.info.nphases, 1);
        Set_Tick_Rows(f, band);
        s.limits.Ymin = se.plot_ymin;
        s.limits.Ymax = se.plot_ymax;
    }
    Plot_Redraw(s);
}

// The detection and fitting tasks left: back to "single" (the fitting tables reset).
void leave_task(Quintaro_State& s) {
    // Shared by the Disable commands of peaks and background. Disabling the fit has its own steps,
    // because it must also drop the fitted profile and close the information window.
    Set_Calc_Mode(s, 0);
    Set_Mode_Single(s);
    gk::cursor_shape(gk::Cursor::Arrow);
    status_help(s, "");
    Plot_Redraw(s);
}

// The indexing formats of the saved peaks: mode word, question, title and the program's name.
struct Peak_Format { int command; const char* mode; const char* question; const char* title; const char* program; };
// The mode word goes to Save_Peaks_File and also to Run_Indexing_Program, which compares it with
// "ItoFormat"; a changed spelling here would skip the copy to ito_inp.dat.
constexpr std::array<Peak_Format, 4> Peak_Formats = {{
    {cmd::Peaks_Dicvol_Format, "DicvolFormat", "Do you want to run DICVOL06?", "Running DICVOL06",
     "DICVOL06"},
    {cmd::Peaks_Ito_Format, "ItoFormat", "Do you want to run ITO15?", "Running ITO15", "ITO15"},
    {cmd::Peaks_Lattrek_Format, "lattrekFormat", "Do you want to run Lattrek?", "Running Lattrek", "Lattrek"},
    {cmd::Peaks_Treor_Format, "TreorFormat", "Do you want to run TREOR90?", "Running TREOR90", "TREOR90"},
}};

// The file is written before the question, so a no still leaves the saved peaks. A failed or
// cancelled save ends here without asking.
void save_peaks_and_ask(Quintaro_State& s, const Peak_Format& f) {
    int status = 0;
    std::string message, file;
    Save_Peaks_File(s, f.mode, status, message, &file);
    if (!error_rule(s, status, message)) return;
    if (Ask_Yes_No(s, f.question, f.title))
        Run_Indexing_Program(s, f.mode, file);
}

} // namespace

// The order matters: Export_Graphics uses the number of the chosen radio button, counted from 1,
// as the position in this table. Choice 2 takes formats[1], the SVG driver. A new entry needs its
// button at the same place in the dialog.
const std::array<Export_Format, 6>& Export_Formats() {
    static constexpr std::array<Export_Format, 6> formats = {{
        {Rad_Export_PostScript, "PostScript (PS)", gk::Driver_PostScript},
        {Rad_Export_Svg, "Scalable Vector Graphics (SVG)", gk::Driver_SVG},
        {Rad_Export_Bitmap, "BMP, PCX or PNG", gk::Driver_Bitmap},
        {Rad_Export_Dxf, "Autocad (DXF)", gk::Driver_DXF},
        {Rad_Export_Cgm, "Computer Graphics Metafile (CGM)", gk::Driver_CGM},
        {Rad_Export_Metafile, "Windows Metafile (XMF, EMF)", gk::Driver_Metafile},
    }};
    return formats;
}

// Tells Root_Command which numbers inside the command range to accept without doing anything.
// Root_Command asks only after Profile_Commands and View_Commands had their turn, so being listed
// here does not stop those from acting. The set is built once, at the first call.
bool Command_Without_Action(int c) {
    static const std::set<int> none = [] {
        std::set<int> out = {40003,
                             40004,
                             cmd::Numors,
                             40007,
                             cmd::Save_Peaks,
                             40011,
                             40012,
                             40013,
                             menu_id::Profile_Fitting,
                             40029,
                             40032,
                             cmd::Smoothing,
                             40039,
                             40040,
                             40041,
                             40077,
                             40078,
                             40083,
                             menu_id::Peak_Detection,
                             cmd::QV_Previous,
                             cmd::Run_Orbika,
                             cmd::QV_Close,
                             menu_id::Background,
                             cmd::QV_Hand_Over,
                             cmd::QV_Directory,
                             cmd::QV_Next,
                             cmd::Crystal_Calc,
                             cmd::Run_Calculator,
                             40152,
                             cmd::View_Cif,
                             detector::window::id::Contour_Plot,
                             detector::window::id::Omega_Scan,
                             gen_cmd::Export_Ps,
                             gen_cmd::Export_Emf,
                             40214,
                             menu_id::Spectral_Lines,
                             40223};
        // Both ends belong to each range: 40045 to 40066 adds 22 numbers.
        for (int k = 40045; k <= 40066; ++k) out.insert(k);
        for (int k = 40071; k <= 40075; ++k) out.insert(k);
        for (int k = 40164; k <= 40168; ++k) out.insert(k);
        for (int k = 40170; k <= 40176; ++k) out.insert(k);
        // This loop and the gen_cmd one go by the numeric order of the named ids, so renumbering
        // either end changes which commands are ignored.
        for (int k = detector::window::id::Cross_Section; k <= detector::window::id::Line_Select; ++k)
            out.insert(k);
        for (int k = gen_cmd::Reload; k <= gen_cmd::Preferences; ++k) out.insert(k);
        return out;
    }();
    return none.count(c) != 0;
}

// Copies the bitmap of the last redraw back into the window without calculating anything. Changed
// data or limits therefore need Plot_Redraw. Without a bitmap, or in a mode Mode_Column_Of does
// not know, nothing is drawn.
void Plot_Refresh(Quintaro_State& s) {
    Mode_Column column;
    if (s.limits.PlotBitmap == 0 || !gk::bitmap_exists(s.limits.PlotBitmap) || !Mode_Column_Of(s.plot_mode, column))
        return;
    // The calculation's overlay is part of the bitmap the last redraw made.
    gk::graphics_select_window(0);
    gk::bitmap_put(s.limits.PlotBitmap, 0, 0, 0);
}

// Asks for the format, then for the file name, and passes both to Export_Plot. Leaving either
// question ends the export with no file written.
void Export_Graphics(Quintaro_State& s) {
    if (!gk::dialog_load(Dlg_Export_Format)) return;
    gk::dialog_select(Dlg_Export_Format);
    // rfind with position 0 tests only the beginning, so any system code starting with "WIND"
    // keeps the metafile button available.
    if (s.config.os_code.rfind("WIND", 0) != 0) gk::field_state(Rad_Export_Metafile, 0);
    gk::dialog_show(Dlg_Export_Format, gk::Show_Mode::Modal);
    const int button = gk::dialog_result();
    // The button and the choice have to be read before the unload, while the dialog's controls
    // still exist.
    gk::dialog_select(Dlg_Export_Format);
    const int choice = gk::get_radio(Export_Formats()[0].radio);
    gk::dialog_unload(Dlg_Export_Format);
    // Cancel ends the export: the buttons decide only after OK.
    if (button != Button_OK || choice < 1 || choice > static_cast<int>(Export_Formats().size())) return;
    const int driver = Export_Formats()[static_cast<std::size_t>(choice - 1)].driver;
    // Only a proposal for the chooser, which overwrites it with the user's choice.
    std::string name = "filename";
    if (gk::file_chooser(gk::Save_File | gk::Ask_Replace, "Saving Graphics", "Exporting Graphics", name) != 1) return;
    Export_Plot(s, driver, name);
}

void About_Dialog(const Quintaro_State& s) {
    if (!gk::dialog_load(Dlg_About)) return;
    gk::dialog_select(Dlg_About);
    // The texts are entered before the modal show, because that returns only after the dialog was
    // closed.
    gk::put_string(Fld_About_Program, s.config.program_name);
    gk::put_string(Fld_About_Version,
                   Tessera::trim(s.config.version_text) + " " + Tessera::trim(s.config.build_date));
    gk::dialog_show(Dlg_About, gk::Show_Mode::Modal);
    gk::dialog_unload(Dlg_About);
}

// Keeps the current folder and the recent files for the next start. It does not end the program
// itself: both callers return false after it.
void Exit_Sequence(Quintaro_State& s) {
    std::error_code ec;
    const std::string current = std::filesystem::current_path(ec).string();
    // The start reads quintaro.dir from the settings folder; without HOME nothing is written.
    if (!s.config.home.empty()) {
        // A configured settings directory wins; otherwise home "/home/me" gives "/home/me/.zevra".
        // Home must be set in both cases, as the test above covers the whole block.
        const std::string dir = s.config.settings_directory.empty() ? s.config.home + "/.zevra" : s.config.settings_directory;
        // A folder that cannot be made is not reported at this point; the write that follows then
        // fails and its box names the file.
        std::filesystem::create_directories(dir, ec);
        // whole, through the checked writer: a failed write is named and leaves an older file whole
        const std::string name = dir + "/quintaro.dir";
        if (std::string why; !Tessera::write_whole_file(name, current + '\n', why, false))
            Error_Message_Stop(s, Tessera::output_error_message(name, why));
    }
    // Stands outside the test for home, so the recent files are handled on each exit.
    Write_Recent_Files(s);
}

void Route_Mouse(Quintaro_State& s, const gk::Message& m) {
    const std::string& mode = s.plot_mode;
    if (mode == "single" || mode == "multi" || mode == "multi_log") {
        // MoveMode counts only in these three modes. Root_Command sets 0 and 1: after "Shift
        // graphically" the mouse goes to Profile_Mouse until "Normal mouse" sets it back.
        switch (s.MoveMode) {
        case 0: Plot_Mouse(s, m); break; // the default read-out, zoom, peaks and background points
        case 1: // dragging the plot
        case 2: // selecting excluded regions
        case 3: // offset and alignment by mouse
        case 4: // pivot scaling of y
        case 5: Profile_Mouse(s, m); break; // pivot scaling of x
        // A value without a routine is thrown as a fault, so a new mouse mode needs its case here
        // as well.
        default: throw Quintaro_Fault("Fault: /lquin_win_root/Ihand_WinRoot/17 Unknown MoveMode ");
        }
    } else {
        // the calculation, contour and 3D views' own mouse routines
        Plot_Mouse(s, m);
    }
}

namespace {

// The plot mode set again through its switch: the model window's menus and toolbar were the last shown.
void reapply_mode(Quintaro_State& s) {
    // A separate copy, because the Set_Mode functions change s.plot_mode. Both spellings of the
    // contour mode are accepted; a mode without a branch, such as "calculation", is left alone.
    const std::string mode = Tessera::trim(s.plot_mode);
    if (mode == "single") Set_Mode_Single(s, true);
    else if (mode == "multi") Set_Mode_Multi(s);
    else if (mode == "multi_log") Set_Mode_Multi(s, Scale::Log);
    else if (mode == "graph2dcontour" || mode == "graph_2dcontour") Set_Mode_Graph2dContour(s);
    else if (mode == "graph2dcontour_log") Set_Mode_Graph2dContour_Log(s);
    else if (mode == "graph3d") Set_Mode_Graph3d(s);
    else if (mode == "graph3dsurf") Set_Mode_Graph3dSurf(s);
}

// The OpenGL 3D model of the plotted profiles' intensity grid, as the contour view builds it.
void Open_Model3D(Quintaro_State& s) {
    auto& l = s.limits;
    const int n = s.store.nperfiles();
    // Limits not set yet fall back to the whole store: first 0 and last 0 with 5 profiles give 1
    // to 5, while first 0 and last 3 give 1 to 3.
    const int first = std::max(1, l.FirstPlotProfile), last = l.LastPlotProfile >= first ? l.LastPlotProfile : n;
    // Starts as true, so the grid is used only if Prepare_Grid_Data clears it.
    bool failed = true;
    std::string message;
    Prepare_Grid_Data(s, l.Xmin, l.Xmax, first, last, failed, message, s.LogScale);
    if (failed) {
        Error_Message_Stop(s, "ERROR: " + Tessera::trim(message));
        return;
    }
    const auto& g = s.tools.grid;
    detector::Profile_Map map;
    // Points along x become np and the profiles nprof; GridX and GridY must go with them in the
    // same order, or the axes no longer match GridZ.
    map.np = g.nx();
    map.nprof = g.ny();
    map.A = g.GridZ;
    map.x = g.GridX;
    map.p = g.GridY;
    map.x_title = Tessera::trim(s.Xspace);
    map.p_title = Tessera::trim(g.GridYLabel);
    Link_Detector_Windows(s);
    // The second argument counts both ends: profiles 2 to 5 make 4.
    detector::window::Model3D_Main(map, last - first + 1);
    // The links into this state are emptied as soon as the model window returns. The main window
    // is then selected before its menus are put back, and the redraw comes last, in the restored
    // mode.
    detector::window::Main_Link() = {};
    gk::select_window(0);
    reapply_mode(s);
    Plot_Redraw(s);
}

} // namespace

// Returns whether the program goes on. If Profile_Commands took the command, its running flag is
// the answer; the commands of View_Commands, the HKL generator and the 3D model return true at
// once. The order matters, since the range test further down would swallow numbers those handlers
// expect.
bool Root_Command(Quintaro_State& s, const gk::Message& m) {
    const int c = m.value1;
    // the Profiles, Options and spectral-line commands
    if (bool running = true; Profile_Commands(s, m, running)) return running;
    // the HKL generator and the 3D and contour views
    if (c == cmd::HKL_Gen) {
        Open_HKLGen(s);
        return true;
    }
    if (View_Commands(s, c)) return true;
    if (c == detector::window::id::Open_3D) {
        Open_Model3D(s);
        return true;
    }
    // Numbers outside the range and those without an action count as handled, so an unknown menu
    // number neither throws nor ends the program.
    if (c < cmd::First_Command || c > cmd::Last_Command || Command_Without_Action(c)) return true;
    auto& l = s.limits;
    switch (c) {
    // File menu
    case cmd::Open_Raw_Data:
        if (auto name = open_dialog("Input RawData File (*.rm1,*.rm4,*.rm1o)|*.rm1;*.rm4|", "Select RawData file to open"))
            Open_Raw_Data_File(s, *name);
        // Stands outside the if, so the plot is also made again after a cancelled choice.
        Plot_ReMake(s);
        break;
    case cmd::Open_Numor:
        numor_directory(s);
        Open_Numor_Files(s);
        Plot_ReMake(s);
        break;
    case cmd::Open_Instrument_Numors:
        numor_directory(s);
        Load_Instrument_Numors(s);
        Plot_ReMake(s);
        break;
    case cmd::View_Numor_Header:
        numor_directory(s);
        View_Numor_Header(s);
        break;
    case cmd::Export_Dat:
        Export_Dat_File(s);
        break;
    case cmd::Export_Xys:
        Export_Xys_File(s);
        break;
    case cmd::Save_Buffer:
        Save_Buffer_File(s);
        break;
    case cmd::Save_Graphic:
        Export_Graphics(s);
        break;
    case cmd::About:
        About_Dialog(s);
        break;
    case cmd::Exit:
        Exit_Sequence(s);
        // Only this case of the switch returns false directly; the others break to the true below
        // or return what File_Commands says.
        return false;

    // Plot menu
    case cmd::Focus_Y_Range:
        Focus_Yrange(s);
        if (!two_d_mode(s)) throw Quintaro_Fault("Fault: lquin_win_root/ihand_win_root/017 focus no permited");
        Plot_Redraw(s);
        break;
    case menu_id::View_Target:
        // The flag is flipped first and the tick then copies it, so menu and plot agree.
        l.ViewTargetCentre = !l.ViewTargetCentre;
        check_item(s, menu_id::View_Target, l.ViewTargetCentre);
        Plot_Redraw(s);
        break;
    case cmd::Graph_2D:
        Set_Mode_Multi(s);
        // Kept beside the mode because Open_Model3D hands LogScale to Prepare_Grid_Data; the log
        // command sets it to true in the same way.
        s.LogScale = false;
        Plot_Redraw(s);
        break;
    case cmd::Graph_2D_Log:
        Set_Mode_Multi(s, Scale::Log);
        s.LogScale = true;
        Plot_Redraw(s);
        break;

    // Toolbar commands
    case menu_id::Shift_Graphically:
        s.cursor = 6;
        gk::cursor_shape(gk::Cursor::Move);
        // One of the two mouse items is enabled while the other is not, so the menu offers only
        // the change to the other state.
        set_item(s, menu_id::Normal_Mouse, true);
        set_item(s, menu_id::Shift_Graphically, false);
        s.MoveMode = 1;
        break;
    case menu_id::Normal_Mouse:
        s.cursor = 0;
        gk::cursor_shape(gk::Cursor::Arrow);
        set_item(s, menu_id::Normal_Mouse, false);
        set_item(s, menu_id::Shift_Graphically, true);
        s.MoveMode = 0;
        break;
    case cmd::All_Left:
        // Xmax must be set first, as it needs the old Xmin for the width. A view of 60 to 80 in
        // data from 10 becomes 10 to 30; in reverse order it would end at 80.
        l.Xmax = l.XminAll + (l.Xmax - l.Xmin);
        l.Xmin = l.XminAll;
        two_d_check(s, Fault_Left_Right);
        break;
    case cmd::Left:
    case cmd::Right: {
        // One step is a tenth of the visible width, negative for Left: 60 to 80 moves by 2 to 58
        // to 78.
        const float d = 0.1f * (l.Xmax - l.Xmin) * (c == cmd::Left ? -1.0f : 1.0f);
        l.Xmin += d;
        l.Xmax += d;
        two_d_check(s, Fault_Left_Right);
        break;
    }
    case cmd::All_Right:
        // Here Xmin goes first, since it needs the old Xmax. A view of 60 to 80 in data up to 150
        // becomes 130 to 150.
        l.Xmin += l.XmaxAll - l.Xmax;
        l.Xmax = l.XmaxAll;
        two_d_check(s, Fault_Left_Right);
        break;
    case cmd::Up:
    case cmd::Down: {
        // Up lowers both limits by a twentieth of the height, which lifts the curve on the screen:
        // 0 to 1000 becomes -50 to 950.
        const float h = 0.05f * (l.Ymax - l.Ymin) * (c == cmd::Up ? -1.0f : 1.0f);
        l.Ymin += h;
        l.Ymax += h;
        two_d_check(s, Fault_Up_Down);
        break;
    }
    case cmd::Contract:
    case cmd::Expand: {
        // Contract widens the range, so the curve looks narrower: 60 to 80 becomes 59 to 81.
        // Expand gives 61 to 79. The step follows the current width, so one does not exactly undo
        // the other.
        const float d = 0.05f * (l.Xmax - l.Xmin) * (c == cmd::Contract ? 1.0f : -1.0f);
        l.Xmax += d;
        l.Xmin -= d;
        two_d_check(s, Fault_Up_Down);
        break;
    }

    // Calculations menu
    case cmd::Multiply_Shift_Normalize:
    case cmd::Efficiency_Correction: {
        int status = 0;
        std::string message;
        if (c == cmd::Multiply_Shift_Normalize)
            Multiply_Shift_Profiles(s, status, message);
        else
            Efficiency_Correction(s, status, message);
        // Redraws only after status 0; after an error or a cancelled dialog the picture stays.
        if (error_rule(s, status, message)) Plot_Redraw(s);
        break;
    }
    case cmd::Fourier_Filtering:
    case cmd::Polynomial_Filtering:
        if (c == cmd::Fourier_Filtering)
            Smooth_Fourier(s);
        else
            Smooth_Polynomial(s);
        // The count is taken after the filter, so a profile it may have added is included in the
        // choice of mode.
        if (s.store.nperfiles() >= 2) Set_Mode_Multi(s);
        Plot_Redraw(s);
        break;

    // Profile fitting
    case cmd::Fitting_Enable:
        // The flag is left by "Clear all": the fitting state is reset once more when the task is
        // enabled again, and the flag is cleared so that it happens only once.
        if (s.FitResetPending) {
            Reset_Profile_Fitting(s);
            s.FitResetPending = false;
        }
        // The number selects the task: 1 fitting, 2 peaks, 3 background, and 0 leaves them.
        Set_Calc_Mode(s, 1);
        status_help(s, "Select the range for fitting procedure on two Background points");
        Plot_Redraw(s);
        break;
    case cmd::Fitting_Disable:
        if (s.menu[menu_id::Fit_Auto].checked) check_item(s, menu_id::Fit_Auto, false);
        Set_Calc_Mode(s, 0);
        Set_Mode_Single(s, true);
        // Takes back what run_peak_fit set after a good fit, so profile 1 is no longer treated as
        // a refinement profile at the redraw.
        s.FitDone = false;
        s.store.prf_loaded = false;
        TSML_Message_Windows::Close_Info_Window();
        status_help(s, "");
        Plot_Redraw(s);
        break;
    case menu_id::Fit_Auto:
        check_item(s, menu_id::Fit_Auto, true);
        status_help(s, "Insert or delete peaks can be done before fitting procedure");
        // Works on the visible x range only, so zooming beforehand limits the fit. FitPrepared
        // then keeps "Start refinement" from preparing a second time.
        fit::Prepare_Profile_Fitting(s, session(s), l.Xmin, l.Xmax, detection_dialogs());
        s.FitPrepared = s.PeaksShown = true;
        Plot_Redraw(s);
        break;
    case cmd::Load_Pik_File:
        if (auto name = open_dialog("Input PIK/NEW File (*.pik,*.new)|*.pik;*.new|", "Select PIK/NEW file to open")) {
            std::string message;
            // A file that cannot be read ends in a box without a fit. A good one counts as the
            // preparation, and the fit starts at once.
            if (!fit::Read_PIK_File(*name, session(s), &s, message)) {
                Error_Message_Stop(s, "Error Reading the PIK file!" + std::string(1, CR) + message);
                break;
            }
            s.FitPrepared = true;
            run_peak_fit(s);
        }
        break;
    case cmd::Fitting_Clear_All:
        if (s.menu[menu_id::Fit_Auto].checked) check_item(s, menu_id::Fit_Auto, false);
        // The store keeps profile 1 only: the others are released.
        if (s.store.nperfiles() > 1) s.store.entries.resize(1);
        s.store.prf_loaded = false;
        s.PeaksShown = false;
        // With no background points left, "Start refinement" cannot prepare a new fit until at
        // least two are set again.
        s.num_bkg_points = 0;
        TSML_Message_Windows::Close_Info_Window();
        Reset_Profile_Fitting(s);
        s.FitResetPending = true;
        status_help(s, "Select the range for fitting procedure on two Background points");
        Plot_Redraw(s);
        break;
    case cmd::Start_Refinement:
        // Preparing needs two background points and one peak. With fewer, or when the automatic
        // set-up or a PIK file has prepared the fit already, it goes straight to run_peak_fit.
        if (!s.FitPrepared && s.num_bkg_points >= 2 && s.num_peaks >= 1) {
            fit::Prepare_Profile_Fitting(s, session(s), l.Xmin, l.Xmax, detection_dialogs());
            s.FitPrepared = true;
        }
        run_peak_fit(s);
        break;

    // Peak detection
    case cmd::Peaks_Enable:
        // Both switches start off, so neither inserting nor deleting is active until its own
        // command is chosen.
        s.InsertPeakOn = s.DeletePeakOn = false;
        Set_Calc_Mode(s, 2);
        status_help(s, "Peaks allocation: ");
        Plot_Redraw(s);
        break;
    case cmd::Peaks_Disable:
    case cmd::Background_Disable:
        leave_task(s);
        break;
    case cmd::Peaks_Auto_Detection:
    case cmd::Satellites_Detection:
    case cmd::Background_Auto_Detection: {
        int status = 0;
        std::string message;
        if (c == cmd::Peaks_Auto_Detection)
            fit::Auto_Detect_Peaks(s, session(s), l.Xmin, l.Xmax, detection_dialogs(), status, message);
        else if (c == cmd::Satellites_Detection)
            fit::Auto_Detect_Satellites(s, session(s), l.Xmin, l.Xmax, detection_dialogs(), status, message);
        else
            fit::Auto_Detect_Background(s, session(s), l.Xmin, l.Xmax, detection_dialogs(), status, message);
        if (c == cmd::Peaks_Auto_Detection) s.PeaksShown = true;
        if (error_rule(s, status, message)) Plot_Redraw(s);
        break;
    }
    case cmd::Peaks_Clear_All:
        s.num_peaks = 0;
        s.PeaksShown = false;
        Plot_Redraw(s);
        break;
    case cmd::Insert_Peak:
    case cmd::Delete_Peak:
        // The comparisons set one flag and clear the other in the same step, so inserting and
        // deleting are never on together.
        s.InsertPeakOn = c == cmd::Insert_Peak;
        s.DeletePeakOn = c == cmd::Delete_Peak;
        s.cursor = 3;
        status_help(s, c == cmd::Insert_Peak ? "Peaks allocation: Insert peak"
                                             : "Peaks allocation: Delete peak");
        break;
    case cmd::Peaks_Free_Format: {
        int status = 0;
        std::string message;
        Save_Peaks_File(s, "FreeFormat", status, message);
        // The result is not needed: saving changes nothing in the plot, so there is no redraw to
        // skip.
        error_rule(s, status, message);
        break;
    }
    case cmd::Peaks_Dicvol_Format:
    case cmd::Peaks_Ito_Format:
    case cmd::Peaks_Lattrek_Format:
    case cmd::Peaks_Treor_Format:
        // The table supplies the mode word and the question for the chosen command; a new format
        // needs an entry there and a case label here.
        for (const auto& f : Peak_Formats)
            if (f.command == c) save_peaks_and_ask(s, f);
        break;

    // Background
    case cmd::Background_Enable:
        s.InsertBackOn = s.DeleteBackOn = false;
        Set_Calc_Mode(s, 3);
        status_help(s, "Background allocation: ");
        Plot_Redraw(s);
        break;
    case cmd::Background_Clear_All:
        s.num_bkg_points = 0;
        Plot_Redraw(s);
        break;
    case cmd::Insert_Background_Point:
    case cmd::Delete_Background_Point:
        // Works like the peak commands, with a pair of flags of its own for the background points.
        s.InsertBackOn = c == cmd::Insert_Background_Point;
        s.DeleteBackOn = c == cmd::Delete_Background_Point;
        s.cursor = 3;
        status_help(s, c == cmd::Insert_Background_Point ? "Background allocation: Insert point"
                                                         : "Background allocation: Delete point");
        break;
    case cmd::Save_Background: {
        int status = 0;
        std::string message;
        Save_Background_File(s, status, message);
        error_rule(s, status, message);
        break;
    }

    // The answer of File_Commands is handed on unchanged, so a false from it reaches the caller
    // too.
    default: return File_Commands(s, m);
    }
    return true;
}

// Message kinds without a case return true and are ignored. Quick View's menu command does not get
// this far, as main's root handler takes it first.
bool Ihand_WinRoot(Quintaro_State& s, const gk::Message& m) {
    switch (m.type) {
    case gk::Menu_Select: return Root_Command(s, m);
    case gk::Mouse_Down:
    case gk::Mouse_Up:
    case gk::Mouse_Move: Route_Mouse(s, m); return true;
    // The window's back image already holds the last copy of the plot; copying it again would ask for
    // another repaint, and so for another expose.
    case gk::Expose: return true;
    // A new size needs a full redraw; Plot_Refresh would only copy the bitmap made for the old
    // one.
    case gk::Resize: Plot_Redraw(s); return true;
    case gk::Close_Request: Exit_Sequence(s); return false;
    default: return true;
    }
}

bool Ihand_WinEditor(Quintaro_State& s, const gk::Message& m) {
    // Push button 2 closes the editor just as the window's close request does. The window is
    // tested before the close, so a second request does nothing. The return is true in every case,
    // because closing the editor does not end the program.
    const bool closing = m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == 2);
    if (closing && gk::window_exists(s.config.editor_window)) gk::window_close(s.config.editor_window);
    return true;
}

// Makes the fitting session at the start and installs the function that resets it. That function
// captures nothing and gets the state as its argument, so it does not depend on this call's s.
void Install_Fit_Side(Quintaro_State& s) {
    session(s);
    s.window.reset_profile_fitting = [](Quintaro_State& st) {
        auto& se = session(st);
        // The whole set-up goes back to its defaults first; Ncyc has to be set after that or the
        // 30 would be lost. The flags below belong to the session itself, so the new set-up does
        // not clear them.
        se.setup = fit::Peak_Fit_Setup{};
        se.setup.Ncyc = 30;
        se.ends_defined = se.lower_clicked = se.upper_clicked = false;
        se.Pik_Loaded = false;
        se.Fit_Done = false;
    };
}

} // namespace quintaro::window
