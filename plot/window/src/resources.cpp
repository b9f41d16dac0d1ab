// Menu 30001 (the entries this share serves) and the dialogs of the file side.
#include <array>

#include <map>

#include "plot/detector/detector_window.hpp"
#include "plot/fit/cw_start_dialog.hpp"
#include "plot/fit/detection_dialogs.hpp"
#include "plot/fit/tof_start_dialog.hpp"
#include "plot/generic_window.hpp"
#include "plot/launch_window.hpp"
#include "plot/main_menu.hpp"
#include "plot/plot_modes.hpp"
#include "plot/plot_ranges.hpp"
#include "plot/plot_tools_window.hpp"
#include "plot/profile_dialogs.hpp"
#include "plot/quick_view_window.hpp"
#include "plot/quintaro_window.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {

// Builds one menu entry. Only entries passed with checkable set to true can carry a check mark;
// the default is a plain command.
gk::Menu_Item item(std::string text, int command, bool checkable = false) {
    gk::Menu_Item m = gk::make_menu_item(std::move(text), command);
    m.checkable = checkable;
    return m;
}
// A popup made this way has no command number set here; the sub lambda in Quintaro_Resources is
// for those that need one.
gk::Menu_Item popup(std::string text, std::vector<gk::Menu_Item> items) { return gk::make_popup(std::move(text), std::move(items)); }
gk::Menu_Item separator() { return gk::make_separator(); }
gk::Control control(int number, gk::Control_Kind kind, std::string text = "") {
    return gk::make_control(number, kind, std::move(text));
}
// Builds a field for a real number with a Fortran-style format such as "(f10.4)". The text plays
// two parts: in a dialog it is the starting value, in a grid row template it is the column's
// heading. The default of four decimals matches the f10.4 format.
gk::Control real(int number, std::string format, std::string text = "0.0000") {
    gk::Control c = control(number, gk::Control_Kind::Real, std::move(text));
    c.format = std::move(format);
    return c;
}
// Returns a new pair on every call, so each dialog gets its own copies. Dialogs append it last,
// which puts OK and Cancel after their fields.
std::vector<gk::Control> ok_cancel() {
    return {control(Button_OK, gk::Control_Kind::Default_Button, "OK"),
            control(Button_Cancel, gk::Control_Kind::Push_Button, "Cancel")};
}

} // namespace

// Collects the program's menus, toolbars, strings and dialogs in one object and returns it by
// value. The main menu, the mode toolbars and the file dialogs are built here; the Add_ functions
// at the end then put their parts into the same object. Nothing is shown or loaded by this
// function. Resources are tied together by number only, so a number used in a toolbar, string or
// grid has to match the one in its menu or dialog.
gk::Resources Quintaro_Resources() {
    using K = gk::Control_Kind;
    gk::Resources r;
    gk::Menu_Resource menu;
    menu.number = cmd::Menu_Main;
    // A popup with a number of its own, so that the whole submenu can be addressed like a command,
    // for instance to enable or disable it.
    auto sub = [](std::string text, int number, std::vector<gk::Menu_Item> items) {
        gk::Menu_Item p = popup(std::move(text), std::move(items));
        p.command = number;
        return p;
    };
    // The File entries are kept in a separate vector because the recent-file entries and Exit are
    // appended in code after this fixed part.
    std::vector<gk::Menu_Item> file = {
        item("Open Pattern file (*.dat)", cmd::Open_Pattern),
        item("Open Rietveld/Profile file (*.prf)", cmd::Open_Profile),
        item("Open Buffer file (*.buf)", cmd::Open_Buffer),
        item("Open Raw Data file (QLX: rm1, rm4)", cmd::Open_Raw_Data),
        sub("Numors", cmd::Numors,
            {item("Open Numor File (QNF)", cmd::Open_Numor),
             item("Open QNF Instrument + Numors", cmd::Open_Instrument_Numors),
             item("View Header Numor...", cmd::View_Numor_Header)}),
        separator(),
        popup("Export profile", {item("Free Format File (.dat)", cmd::Export_Dat),
                                 item("XY / XYS Data File (.xys)", cmd::Export_Xys)}),
        item("Save Buffer file...", cmd::Save_Buffer),
        item("Save Graphic into file...", cmd::Save_Graphic),
        separator(),
        item("Quick View PRF", cmd::Quick_View),
        item("Quintaro 2D", detector::window::id::Open_2D),
        item("Quintaro Generic Graphs", gen_cmd::Generic_Graphs),
        separator(),
        item("Print...", cmd::Print),
        separator(),
        item("Reset", cmd::Reset),
        separator()};
    // One placeholder for each number in menu_id::Recent; the first reads "1. <Empty>" and carries
    // Recent[0]. The length of that array alone sets how many there are, so enlarging it needs no
    // change here.
    for (std::size_t k = 0; k < menu_id::Recent.size(); ++k)
        file.push_back(item(std::to_string(k + 1) + ". <Empty>", menu_id::Recent[k]));
    file.push_back(separator());
    file.push_back(item("E&xit", cmd::Exit));
    // Applies to the entry just pushed; anything added between these two lines would get the help
    // text instead of Exit.
    file.back().help = "Exit Linquintaro";
    // Takes the entry by value and hands it back with its help text set, so it can wrap an item or
    // a submenu right inside the nested lists below.
    auto help = [](gk::Menu_Item i, std::string text) {
        i.help = std::move(text);
        return i;
    };
    // The File vector is copied into its popup at this point, so its recent entries and Exit must
    // already be there; later changes to file would not reach the menu. The entries given a third
    // argument of true, such as the X space units and the spectral lines, can be checked. Submenus
    // made with sub carry their own number, those made with popup do not.
    menu.items = {
        popup("&File", file),
        popup("Profiles", {item("Shift", cmd::Shift), item("Offset/Align", cmd::Offset_Align),
                           item("Scaling X", cmd::Scaling_X), item("Scaling Y", cmd::Scaling_Y),
                           item("Focus Profile", cmd::Focus), item("Normalize(Monitor)", cmd::Normalize),
                           item("Copy profile", cmd::Copy_Profile), item("Show", cmd::Show),
                           item("Sorting", cmd::Sorting), item("Delete", cmd::Delete)}),
        popup("Plot",
              {item("Focus", cmd::Focus_Y_Range), item("View target at centre", menu_id::View_Target, true),
               separator(), item("Graph 2D", cmd::Graph_2D), item("Graph 2D (Log-Scale)", cmd::Graph_2D_Log),
               item("Graph 3D", cmd::Graph_3D), item("Graph 2D Contour", cmd::Graph_Contour),
               item("Graph 2D Contour (Log-Scale)", cmd::Graph_Contour_Log),
               item("Graph 3D Surface", cmd::Graph_3D_Surface),
               item("OpenGL 3D model", detector::window::id::Open_3D)}),
        popup("Options", {item("Select excluded regions", cmd::Select_Excluded),
                          item("Insert excluded regions", cmd::Insert_Excluded),
                          item("Admin excluded regions", cmd::Admin_Excluded), item("Playing", cmd::Playing),
                          separator(), item("Preferences...", cmd::Preferences)}),
        popup("X space", {item("2theta", menu_id::TwoTheta, true), item("Time (TOF)", menu_id::Tof, true),
                          item("d-space", menu_id::D_Space, true), item("Q-space", menu_id::Q_Space, true),
                          item("s-space", menu_id::S_Space, true), separator(),
                          item("Change wavelength", menu_id::Change_Lambda),
                          item("Change ddt1/dtt2", menu_id::Change_Dtt)}),
        popup(
            "Calculations",
            {item("Summation", menu_id::Summation), item("Average", menu_id::Average),
             item("Difference", menu_id::Difference),
             item("Multiply Y / Shift X / Normalize", cmd::Multiply_Shift_Normalize),
             item("Apply Eff. Corr.", cmd::Efficiency_Correction),
             sub("Smoothing", cmd::Smoothing,
                 {item("Fourier filtering", cmd::Fourier_Filtering),
                  item("Polynomial filtering", cmd::Polynomial_Filtering)}),
             separator(),
             sub("Profile fitting", menu_id::Profile_Fitting,
                 {item("Enable", cmd::Fitting_Enable), item("Disabled", cmd::Fitting_Disable),
                  item("Auto detection", menu_id::Fit_Auto, true), item("Edit PIK-file", cmd::Edit_Pik_File),
                  item("Load PIK/NEW file", cmd::Load_Pik_File), item("Clear all", cmd::Fitting_Clear_All),
                  item("Start/Repeat Refinement", cmd::Start_Refinement)}),
             sub("Peak detection", menu_id::Peak_Detection,
                 {item("Enable", cmd::Peaks_Enable), item("Disabled", cmd::Peaks_Disable),
                  item("Auto detection", cmd::Peaks_Auto_Detection),
                  item("Satellites detection", cmd::Satellites_Detection),
                  item("Clear all", cmd::Peaks_Clear_All), item("Insert peak", cmd::Insert_Peak),
                  item("Delete peak", cmd::Delete_Peak),
                  sub("Save peaks", cmd::Save_Peaks,
                      {item("Free Format", cmd::Peaks_Free_Format),
                       item("Dicvol Format", cmd::Peaks_Dicvol_Format),
                       item("Ito Format", cmd::Peaks_Ito_Format),
                       item("Lattrek Format", cmd::Peaks_Lattrek_Format),
                       item("Treor Format", cmd::Peaks_Treor_Format)})}),
             sub("Background", menu_id::Background,
                 {item("Enable", cmd::Background_Enable), item("Disabled", cmd::Background_Disable),
                  item("Auto detection", cmd::Background_Auto_Detection),
                  item("Clear all", cmd::Background_Clear_All),
                  item("Insert point", cmd::Insert_Background_Point),
                  item("Delete point", cmd::Delete_Background_Point),
                  item("Save background", cmd::Save_Background)})}),
        popup("Tools",
              {item("Crystalographic Calc", cmd::Crystal_Calc), item("HKL Gen", menu_id::Hkl_Gen),
               help(sub("Spectral Lines", menu_id::Spectral_Lines,
                        {help(item("Enable", cmd::Spectral_Enable), "Enable Spectral lines"),
                         help(item("Disabled", cmd::Spectral_Disable), "Disabled spectral lines"),
                         help(item("K-alpha1", cmd::K_Alpha1, true), "K-alpha1"),
                         help(item("K-alpha2", cmd::K_Alpha2, true), "K-alpha2"),
                         help(item("K-beta", cmd::K_Beta, true), "K-beta"),
                         help(item("L-alpha1 (W)", cmd::L_Alpha1, true), "L-alpha1 (W)"),
                         help(item("Settings", cmd::Spectral_Settings), "Settings for Spectral lines")}),
                    "Spectral lines")}),
        popup("Ext. Applications",
              {item("Open Cmd window", cmd::Console_Window), item("Explorer", cmd::Explorer),
               item("Text editor", cmd::Text_Editor), separator(),
               item("Prepare a TSL file for Nubrest", cmd::Prepare_Nubrest_Tsl),
               item("Run Nubrest", cmd::Run_Nubrest), item("Run Corvalin", cmd::Run_Corvalin),
               item("Run Orvex", cmd::Run_Orvex), item("Run GKovalent", cmd::Run_Gkovalent),
               item("Run Modalist", cmd::Run_Modalist), item("Run Mistrale", cmd::Run_Mistrale),
               item("Run Prismel", cmd::Run_Prismel), separator(), item("Run Dicvol", cmd::Run_Dicvol),
               item("Run Ito", cmd::Run_Ito), item("Run Lattrek", cmd::Run_Lattrek),
               item("Run Treor", cmd::Run_Treor), item("Run Fetchel", cmd::Run_Fetchel)}),
        // the manuals that ship, in the help viewer (the commands' documents of old are not shipped)
        popup("Help", {item("Quintaro manual", cmd::Quintaro_News), item("Corvalin manual", cmd::Corvalin_Manual_Html),
                       item("Prismel manual", cmd::Prismel_Guide),
                       item("Quintaro-2006/Corvalin Web Site", cmd::Web_Site),
                       item("Download Quintaro-2006", cmd::Download_Quintaro),
                       item("Download Corvalin Suite", cmd::Download_Suite), separator(),
                       help(item("About", cmd::About), "About Quintaro-2006")})};
    // The menu is copied into the result, so changes to it after this line would be lost.
    r.menus.push_back(menu);

    // Toolbars of the modes (0 a separator) and their tips.
    // The buttons' short texts: the menu's "Enable" and "Disabled" say nothing on a toolbar.
    static const std::map<int, const char*> short_texts = {{cmd::Exit, "Exit"},
                                                           {cmd::Open_Pattern, "Open"},
                                                           {cmd::Open_Profile, "PRF file"},
                                                           {cmd::Reset, "Reset"},
                                                           {cmd::Focus_Y_Range, "Focus"},
                                                           {detector::window::id::Open_3D, "3D model"},
                                                           {cmd::Graph_2D, "2D"},
                                                           {cmd::Graph_3D, "3D"},
                                                           {cmd::Graph_Contour, "Contour"},
                                                           {cmd::Save_Graphic, "Save plot"},
                                                           {cmd::Fitting_Enable, "Fit on"},
                                                           {cmd::Peaks_Enable, "Peaks on"},
                                                           {cmd::Peaks_Disable, "Peaks off"},
                                                           {cmd::Fitting_Disable, "Fit off"},
                                                           {cmd::Edit_Pcr, "Edit PCR"},
                                                           {menu_id::Shift_Graphically, "Shift"},
                                                           {cmd::Left, "Left"},
                                                           {cmd::Text_Editor, "Editor"},
                                                           {cmd::Run_Prismel, "Prismel"},
                                                           {cmd::Right, "Right"},
                                                           {cmd::Select_Excluded, "Excluded"},
                                                           {cmd::Run_Orbika, "Orbika"},
                                                           {menu_id::Normal_Mouse, "Shift"},
                                                           {cmd::All_Right, "Right"},
                                                           {cmd::Run_Orvex, "Orvex"},
                                                           {cmd::Up, "Up"},
                                                           {cmd::Down, "Down"},
                                                           {cmd::Print, "Print"},
                                                           {cmd::Graph_3D_Surface, "Surface"},
                                                           {cmd::Console_Window, "Console"},
                                                           {cmd::Run_Gkovalent, "Kovalent"},
                                                           {cmd::Web_Site, "Home page"},
                                                           {cmd::Explorer, "Files"},
                                                           {cmd::All_Left, "All left"},
                                                           {cmd::Run_Mistrale, "Mistrale"},
                                                           {cmd::Run_Corvalin, "Corvalin"},
                                                           {cmd::Contract, "Contract"},
                                                           {cmd::Expand, "Expand"},
                                                           {cmd::Background_Enable, "Bkg on"},
                                                           {cmd::Background_Disable, "Bkg off"},
                                                           {cmd::Crystal_Calc, "Calculator"},
                                                           {cmd::Run_Modalist, "Modalist"},
                                                           {cmd::Run_Calculator, "Calculator"},
                                                           {cmd::View_Cif, "CIF"},
                                                           {gen_cmd::View_Sequential, "Sequential results"},
                                                           {cmd::Run_Sequential, "Sequential"},
                                                           {cmd::Run_Dicvol, "DicVol"},
                                                           {cmd::Graph_Contour_Log, "Contour log"}};
    // Builds a toolbar from a list of command numbers and adds it to the result. A button gets its
    // short text from the table above; a command without an entry, like the 0 of a separator,
    // keeps an empty text. The list {Print, 0} thus gives a button "Print" followed by a
    // separator. Buttons appear in the order of the list.
    auto toolbar = [&](int number, std::vector<int> commands) {
        gk::Toolbar_Resource tb;
        tb.number = number;
        for (int c : commands) {
            gk::Toolbar_Button b{c, {}};
            if (auto it = short_texts.find(c); it != short_texts.end()) b.text = it->second;
            tb.buttons.push_back(b);
        }
        r.toolbars.push_back(tb);
    };
    // Home page, Reset and Exit stay in the menus only: the bars then fit an 800-pixel window.
    const std::vector<int> tools = {cmd::Edit_Pcr,
                                    cmd::Run_Orvex,
                                    cmd::Run_Gkovalent,
                                    cmd::Run_Mistrale,
                                    cmd::Run_Modalist,
                                    cmd::Run_Corvalin,
                                    cmd::Open_Profile,
                                    cmd::Run_Prismel,
                                    cmd::Run_Orbika,
                                    cmd::Run_Sequential,
                                    gen_cmd::View_Sequential,
                                    0,
                                    cmd::Run_Dicvol,
                                    0,
                                    cmd::Crystal_Calc,
                                    cmd::Console_Window,
                                    cmd::Explorer,
                                    cmd::Text_Editor};
    // The bar shown without a plot: open, save and print, then the shared tools. The trailing 0
    // separates the two parts, because the tools list does not begin with a separator itself. That
    // makes 5 entries of its own and 18 shared ones.
    std::vector<int> none = {cmd::Open_Pattern, cmd::Save_Graphic, 0, cmd::Print, 0};
    none.insert(none.end(), tools.begin(), tools.end());
    toolbar(Toolbar_None, none);
    // The bar for a single plot adds the on and off pairs for fitting, peaks and background, and
    // the excluded regions. Its own 16 entries again end in a separator before the shared tools
    // follow, 34 entries in all.
    std::vector<int> single = {cmd::Open_Pattern,
                               cmd::Save_Graphic,
                               0,
                               cmd::Print,
                               0,
                               cmd::Fitting_Enable,
                               cmd::Fitting_Disable,
                               0,
                               cmd::Peaks_Enable,
                               cmd::Peaks_Disable,
                               0,
                               cmd::Background_Enable,
                               cmd::Background_Disable,
                               0,
                               cmd::Select_Excluded,
                               0};
    single.insert(single.end(), tools.begin(), tools.end());
    toolbar(Toolbar_Single, single);
    // This bar is written out in full because its tail is not quite the shared list: View_Cif
    // stands where tools has Run_Orbika, and Run_Calculator where it has Crystal_Calc. A change to
    // tools that should show here as well has to be made a second time.
    toolbar(Toolbar_Multi, {cmd::Open_Pattern,
                            cmd::Save_Graphic,
                            0,
                            cmd::Print,
                            0,
                            cmd::Graph_2D,
                            cmd::Graph_Contour_Log,
                            cmd::Graph_Contour,
                            cmd::Graph_3D,
                            cmd::Graph_3D_Surface,
                            detector::window::id::Open_3D,
                            0,
                            cmd::Select_Excluded,
                            0,
                            cmd::Edit_Pcr,
                            cmd::Run_Orvex,
                            cmd::Run_Gkovalent,
                            cmd::Run_Mistrale,
                            cmd::Run_Modalist,
                            cmd::Run_Corvalin,
                            cmd::Open_Profile,
                            cmd::Run_Prismel,
                            cmd::View_Cif,
                            cmd::Run_Sequential,
                            gen_cmd::View_Sequential,
                            0,
                            cmd::Run_Dicvol,
                            0,
                            cmd::Run_Calculator,
                            cmd::Console_Window,
                            cmd::Explorer,
                            cmd::Text_Editor});
    // A bar for moving and scaling the plot. It holds no file commands or external programs, and
    // takes two of its commands from menu_id instead of cmd.
    toolbar(Toolbar_2D,
            {cmd::All_Left, cmd::Left, cmd::Right, cmd::All_Right, 0, cmd::Up, cmd::Down, 0, cmd::Contract,
             cmd::Expand, 0, menu_id::Normal_Mouse, menu_id::Shift_Graphically, 0, cmd::Focus_Y_Range});
    // Longer texts for the toolbar commands, keyed by the same numbers as the short ones but kept
    // apart: the short text goes on the button, this one into the string table. A new button
    // therefore needs an entry in both tables to have both texts.
    const std::map<int, const char*> tips = {
        {cmd::Exit, "Exit Program"},
        {cmd::Open_Pattern, "Open Data File"},
        {cmd::Open_Profile, "Select a PRF file"},
        {cmd::Reset, "Reset program"},
        {cmd::Focus_Y_Range, "Focus option"},
        {detector::window::id::Open_3D, "OpenGL 3D model"},
        {cmd::Graph_2D, "Graphic 2D"},
        {cmd::Graph_3D, "Graphic 3D"},
        {cmd::Graph_Contour, "Graphic 2D contour"},
        {cmd::Save_Graphic, "Save Plot to File"},
        {cmd::Fitting_Enable, "Profile fitting enabled"},
        {cmd::Peaks_Enable, "Peak detection enabled"},
        {cmd::Peaks_Disable, "Peak detection disabled"},
        {cmd::Fitting_Disable, "Profile fitting disabled"},
        {cmd::Edit_Pcr, "Edit a PCR file"},
        {menu_id::Shift_Graphically, "Shift all profiles graphically"},
        {cmd::Left, "Left"},
        {cmd::Text_Editor, "Text editor"},
        {cmd::Run_Prismel, "Run Prismel"},
        {cmd::Right, "Right"},
        {cmd::Select_Excluded, "Set a excluded region"},
        {cmd::All_Right, "Right"},
        {cmd::Run_Orvex, "Launch PCR editor"},
        {cmd::Up, "Go Up"},
        {cmd::Down, "Go Down"},
        {cmd::Print, "Print Plot"},
        {cmd::Graph_3D_Surface, "Graphic 3D Surface"},
        {cmd::Console_Window, "Open a console window"},
        {cmd::Run_Gkovalent, "Run Kovalent"},
        {cmd::Web_Site, "Go Quintaro-2006 home page"},
        {menu_id::Normal_Mouse, "Normal mouse"},
        {cmd::Explorer, "Windows explorer"},
        {cmd::All_Left, "All left"},
        {cmd::Run_Mistrale, "Run Mistrale"},
        {cmd::Run_Corvalin, "Run Corvalin"},
        {cmd::Contract, "Contract graph"},
        {cmd::Expand, "Expand graph"},
        {cmd::Background_Enable, "Background detection enabled"},
        {cmd::Background_Disable, "Background detection disabled"},
        {cmd::Run_Modalist, "Run  Modalist"},
        {cmd::Run_Calculator, "Run Crystallographic Calculator"},
        {cmd::View_Cif, "View CIF file"},
        {gen_cmd::View_Sequential, "View result of sequential refinements"},
        {cmd::Run_Sequential, "Run Corvalin sequential refinement"},
        {cmd::Run_Dicvol, "Run DicVol"},
        {cmd::Graph_Contour_Log, "Graphic 2D contour (Log-Scale)"}};
    // Assignment by index replaces a string already stored under the number, whereas the merge of
    // the detector strings further down keeps the earlier one.
    for (const auto& [number, text] : tips) r.strings[number] = text;

    // Dialog 103 "About" and dialog 122, the format of a graphics export.
    gk::Dialog_Resource d103;
    // The program and version fields are created empty here, so their contents have to be filled
    // in when the dialog is used.
    d103.number = Dlg_About;
    d103.caption = "About Quintaro-2006";
    d103.controls = {control(Pic_About, K::Picture), control(Fld_About_Program, K::Read_Only),
                     control(Fld_About_Version, K::Read_Only),
                     control(Lbl_About_Suite, K::Label, "Plotting program of the Corvalin suite"),
                     control(Button_OK, K::Default_Button, "OK")};
    // The widths are set by position in the list above: 1 is the program field and 2 the version
    // field. Reordering the controls would move the widths to others.
    d103.controls[1].width = 30;
    d103.controls[2].width = 60;
    r.dialogs.push_back(d103);
    gk::Dialog_Resource d122;
    d122.number = Dlg_Export_Format;
    d122.caption = "Select Graphic Format File";
    // The group box comes first; the radio buttons name it as their frame.
    d122.controls.push_back(control(Grp_Export_Format, K::Group_Box, "Format to export"));
    // The choices come from Export_Formats, so a format added there gets its button here without
    // further work.
    for (const auto& f : Export_Formats()) {
        auto c = control(f.radio, K::Radio, f.text);
        c.frame = Grp_Export_Format;
        // The shared group number makes the buttons exclude one another.
        c.group = 1;
        // PostScript is the choice preselected when the dialog opens; the comparison leaves the
        // other buttons unchecked.
        c.checked = f.radio == Rad_Export_PostScript;
        d122.controls.push_back(c);
    }
    for (auto& c : ok_cancel()) d122.controls.push_back(c);
    r.dialogs.push_back(d122);

    // Dialog 104: the format of the data files, one radio group; the n-th button gives code n.
    gk::Dialog_Resource d104;
    d104.number = Dlg_Data_Format;
    d104.caption = "Format of the data file";
    d104.controls.push_back(control(Grp_Data_Format, K::Group_Box, "Format of data file:"));
    // The order matters, since a button's place stands for its code. The Inst. numbers in the
    // texts are no guide to it: the second button reads Inst. 3 and the ninth Inst. 10. Sorting
    // the list by those numbers, or inserting a button in the middle, would shift the codes of
    // those after it. The fixed size of 14 has to grow along with the list.
    const std::array<std::pair<int, const char*>, 14> buttons = {
        {{Rad_Free_Format, "Free Format (Inst. 0)"},
         {Rad_Format_RK2, "RK2, RL3 (Inst. 3)"},
         {Rad_Format_NLS, "NLS (Inst. 4)"},
         {Rad_Format_RM2, "RM2, NewRK2, RL3 (Inst. 5)"},
         {Rad_Format_RK3, "RK3, RM1, RM3 (Inst. 6)"},
         {Rad_Format_RK1, "Old: RK1 (Inst. 1)"},
         {Rad_Format_DMC, "DMC, HRPT (Inst. 8)"},
         {Rad_Format_Socabim, "SOCABIM (Inst. 9)"},
         {Rad_Format_Xysigma, "XYSIGMA (Inst. 10)"},
         {Rad_Format_Gsas_CW, "GSAS (CW)"},
         {Rad_Format_Gsas_Tof, "GSAS (TOF)  (Inst. 12)"},
         {Rad_Format_Panalytical, "PANALYTICAL (Inst. 13)"},
         {Rad_Format_Variable_Time, "Variable Time (Inst. 11)"},
         {Rad_Format_Isis, "ISIS (Inst. 14)"}}};
    // Adding the buttons in array order keeps their position equal to the code.
    for (const auto& [number, text] : buttons) {
        auto c = control(number, K::Radio, text);
        c.frame = Grp_Data_Format;
        c.group = 1;
        // Free format, the first entry, is preselected, so the group never starts without a
        // choice.
        c.checked = number == Rad_Free_Format;
        d104.controls.push_back(c);
    }
    for (auto& c : ok_cancel()) d104.controls.push_back(c);
    r.dialogs.push_back(d104);

    // Asks for the wavelength of one file, whose name stands in a read-only field. Lbl_File,
    // Lbl_Second and Fld_Constant_File occur again in the next dialog with other labels, so these
    // numbers identify a control only within its own dialog.
    gk::Dialog_Resource d124;
    d124.number = Dlg_Set_Lambda;
    d124.caption = "Set lambda to...";
    d124.controls = {control(Lbl_File, K::Label, "Filename :"), control(Fld_Constant_File, K::Read_Only),
                     control(Lbl_Second, K::Label, "Lambda :"), real(Fld_Lambda, "(f10.4)")};
    // The limits 0 to 50 belong to the wavelength field, which is the last control only until OK
    // and Cancel are added; this line has to stay before that loop.
    d124.controls.back().rmin = 0, d124.controls.back().rmax = 50;
    for (auto& c : ok_cancel()) d124.controls.push_back(c);
    r.dialogs.push_back(d124);

    // The counterpart for time-of-flight data, with two constants instead of one wavelength. Its
    // fields get no limits here.
    gk::Dialog_Resource d134;
    d134.number = Dlg_Set_Dtt;
    d134.caption = "Set dtt1/dtt2 to...";
    d134.controls = {control(Lbl_File, K::Label, "Filename :"), control(Fld_Constant_File, K::Read_Only),
                     control(Lbl_Dtt1, K::Label, "dtt1 :"),     real(Fld_Dtt1, "(f10.4)"),
                     control(Lbl_Second, K::Label, "dtt2 :"),   real(Fld_Dtt2, "(f10.4)")};
    for (auto& c : ok_cancel()) d134.controls.push_back(c);
    r.dialogs.push_back(d134);

    // Dialogs 129 and 135: one grid row per profile (row templates 102 and 133).
    auto row_template = [&](int number, const char* c2, const char* c3) {
        gk::Dialog_Resource t;
        t.number = number;
        // Rows are limited to the number of profiles the program can hold, one row for each.
        t.row_limit = Max_Profiles;
        auto name = control(1, K::Read_Only, "Filename");
        name.width = 40;
        t.controls = {name, real(2, "(f10.4)", c2), real(3, "(f10.4)", c3)};
        return t;
    };
    // The grids below refer to these two templates by number, so Row_Lambda and Row_Dtt must stay
    // the same in both places.
    r.dialogs.push_back(row_template(Row_Lambda, "Lambda 1", "Lambda 2"));
    r.dialogs.push_back(row_template(Row_Dtt, "dtt1", "dtt2"));
    // Builds a dialog around such a grid. The grid comes first, then the fields for a common
    // value, the "Set all" button that goes with them, and OK and Cancel. Both conversion dialogs
    // share this layout and differ only in numbers, caption and fields.
    auto grid_dialog = [&](int number, const char* caption, int grid, int templ, std::vector<gk::Control> fields) {
        gk::Dialog_Resource d;
        d.number = number;
        d.caption = caption;
        auto g = control(grid, K::Grid);
        // Ties the grid to its row layout; the template itself contains no reference to the grid.
        g.grid_template = templ;
        d.controls.push_back(g);
        for (auto& f : fields) d.controls.push_back(f);
        d.controls.push_back(control(Button_Set_All, K::Push_Button, "Set all"));
        for (auto& c : ok_cancel()) d.controls.push_back(c);
        return d;
    };
    // A single common field is offered here, although each row of the grid has two wavelength
    // columns.
    r.dialogs.push_back(
        grid_dialog(Dlg_Convert_Lambda, "Convert Xspace", Grid_Lambdas, Row_Lambda,
                    {control(Lbl_File, K::Label, "Set wavelength"), real(Fld_All_Lambda, "(f12.4)")}));
    // Two common fields, one for each column. The first has two decimals, so its starting text is
    // given as "0.00" to match; the second keeps the default with four.
    r.dialogs.push_back(
        grid_dialog(Dlg_Convert_Tof, "Convert Xspace from TOF", Grid_Dtts, Row_Dtt,
                    {control(Lbl_File, K::Label, "dtt1"), real(Fld_All_Dtt1, "(f8.2)", "0.00"),
                     control(Lbl_Second, K::Label, "dtt2"), real(Fld_All_Dtt2, "(f8.4)")}));
    // From here on the parts built elsewhere are added to the same object; they are appended, so
    // what was collected above stays in place.
    Add_Operation_Dialogs(r);
    // The three functions have the same signature, so one loop can call them through pointers.
    // Each returns a list of dialogs, which are moved into the result instead of being copied.
    // Another function of this kind only needs its name in the braces.
    for (auto* dialogs : {&fit::Detection_Dialog_Resources, &fit::CW_Start_Dialog_Resources, &fit::TOF_Start_Dialog_Resources})
        for (auto& d : (*dialogs)()) r.dialogs.push_back(std::move(d));
    Add_Profile_Dialogs(r);
    Add_Preferences_Dialogs(r);
    Add_Plot_Tools_Resources(r);
    // Brings in the quick view's toolbar, its button strings and the progress dialog used while a
    // directory is scanned.
    Add_Quick_View_Resources(r);
    {   // the 2D-detector and 3D model windows' dialogs, toolbar and menu
        // The detector part returns a complete object of its own, which is merged kind by kind.
        // Dialogs, toolbars and menus are appended; a kind of resource not named in this block
        // would be left behind.
        gk::Resources d = detector::window::Detector_Resources();
        r.dialogs.insert(r.dialogs.end(), d.dialogs.begin(), d.dialogs.end());
        r.toolbars.insert(r.toolbars.end(), d.toolbars.begin(), d.toolbars.end());
        r.menus.insert(r.menus.end(), d.menus.begin(), d.menus.end());
        // Insert keeps an existing entry, so where both sides use the same number, the string set
        // earlier in this function wins.
        r.strings.insert(d.strings.begin(), d.strings.end());
    }
    Add_Generic_Resources(r);
    Add_Run_Dialogs(r);
    Add_PDF_Dialog(r);
    return r;
}

} // namespace quintaro::window
