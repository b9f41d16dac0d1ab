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

gk::Menu_Item item(std::string text, int command, bool checkable = false) {
    gk::Menu_Item m = gk::make_menu_item(std::move(text), command);
    m.checkable = checkable;
    return m;
}
gk::Menu_Item popup(std::string text, std::vector<gk::Menu_Item> items) { return gk::make_popup(std::move(text), std::move(items)); }
gk::Menu_Item separator() { return gk::make_separator(); }
gk::Control control(int number, gk::Control_Kind kind, std::string text = "") {
    return gk::make_control(number, kind, std::move(text));
}
gk::Control real(int number, std::string format, std::string text = "0.0000") {
    gk::Control c = control(number, gk::Control_Kind::Real, std::move(text));
    c.format = std::move(format);
    return c;
}
std::vector<gk::Control> ok_cancel() {
    return {control(1, gk::Control_Kind::Default_Button, "OK"), control(2, gk::Control_Kind::Push_Button, "Cancel")};
}

} // namespace

gk::Resources Quintaro_Resources() {
    using K = gk::Control_Kind;
    gk::Resources r;
    gk::Menu_Resource menu;
    menu.number = 30001;
    auto sub = [](std::string text, int number, std::vector<gk::Menu_Item> items) {
        gk::Menu_Item p = popup(std::move(text), std::move(items));
        p.command = number;
        return p;
    };
    std::vector<gk::Menu_Item> file = {
        item("Open Pattern file (*.dat)", cmd::Open_Pattern),
        item("Open Rietveld/Profile file (*.prf)", cmd::Open_Profile),
        item("Open Buffer file (*.buf)", cmd::Open_Buffer),
        item("Open Raw Data file (QLX: rm1, rm4)", cmd::Open_Raw_Data),
        sub("Numors", 40006,
            {item("Open Numor File (QNF)", cmd::Open_Numor),
             item("Open QNF Instrument + Numors", cmd::Open_Instrument_Numors),
             item("View Header Numor...", cmd::View_Numor_Header)}),
        separator(),
        popup("Export profile", {item("Free Format File (.dat)", cmd::Export_Dat),
                                 item("XY / XYS Data File (.xys)", cmd::Export_Xys)}),
        item("Save Buffer file...", cmd::Save_Buffer),
        item("Save Graphic into file...", cmd::Save_Graphic),
        separator(),
        item("Quick View PRF", 40030),
        item("Quintaro 2D", 40169),
        item("Quintaro Generic Graphs", 40179),
        separator(),
        item("Print...", cmd::Print),
        separator(),
        item("Reset", cmd::Reset),
        separator()};
    for (std::size_t k = 0; k < menu_id::Recent.size(); ++k)
        file.push_back(item(std::to_string(k + 1) + ". <Empty>", menu_id::Recent[k]));
    file.push_back(separator());
    file.push_back(item("E&xit", cmd::Exit));
    file.back().help = "Exit Linquintaro";
    auto help = [](gk::Menu_Item i, std::string text) {
        i.help = std::move(text);
        return i;
    };
    menu.items = {
        popup("&File", file),
        popup("Profiles", {item("Shift", 40141), item("Offset/Align", 40149), item("Scaling X", 40124),
                           item("Scaling Y", 40115), item("Focus Profile", 40036),
                           item("Normalize(Monitor)", 40026), item("Copy profile", 40102),
                           item("Show", 40023), item("Sorting", 40025), item("Delete", 40037)}),
        popup("Plot",
              {item("Focus", cmd::Focus_Y_Range), item("View target at centre", menu_id::View_Target, true),
               separator(), item("Graph 2D", cmd::Graph_2D), item("Graph 2D (Log-Scale)", cmd::Graph_2D_Log),
               item("Graph 3D", 40028), item("Graph 2D Contour", 40031),
               item("Graph 2D Contour (Log-Scale)", 40227), item("Graph 3D Surface", 40125),
               item("OpenGL 3D model", 40022)}),
        popup("Options", {item("Select excluded regions", 40110), item("Insert excluded regions", 40151),
                          item("Admin excluded regions", 40034), item("Playing", 40158), separator(),
                          item("Preferences...", 40033)}),
        popup("X space", {item("2theta", menu_id::TwoTheta, true), item("Time (TOF)", menu_id::Tof, true),
                          item("d-space", menu_id::D_Space, true), item("Q-space", menu_id::Q_Space, true),
                          item("s-space", menu_id::S_Space, true), separator(),
                          item("Change wavelength", menu_id::Change_Lambda),
                          item("Change ddt1/dtt2", menu_id::Change_Dtt)}),
        popup("Calculations",
              {item("Summation", menu_id::Summation), item("Average", menu_id::Average),
               item("Difference", menu_id::Difference),
               item("Multiply Y / Shift X / Normalize", cmd::Multiply_Shift_Normalize),
               item("Apply Eff. Corr.", cmd::Efficiency_Correction),
               sub("Smoothing", 40035,
                   {item("Fourier filtering", cmd::Fourier_Filtering),
                    item("Polynomial filtering", cmd::Polynomial_Filtering)}),
               separator(),
               sub("Profile fitting", menu_id::Profile_Fitting,
                   {item("Enable", cmd::Fitting_Enable), item("Disabled", cmd::Fitting_Disable),
                    item("Auto detection", menu_id::Fit_Auto, true), item("Edit PIK-file", 40225),
                    item("Load PIK/NEW file", cmd::Load_Pik_File), item("Clear all", cmd::Fitting_Clear_All),
                    item("Start/Repeat Refinement", cmd::Start_Refinement)}),
               sub("Peak detection", menu_id::Peak_Detection,
                   {item("Enable", cmd::Peaks_Enable), item("Disabled", cmd::Peaks_Disable),
                    item("Auto detection", cmd::Peaks_Auto_Detection),
                    item("Satellites detection", cmd::Satellites_Detection),
                    item("Clear all", cmd::Peaks_Clear_All), item("Insert peak", cmd::Insert_Peak),
                    item("Delete peak", cmd::Delete_Peak),
                    sub("Save peaks", 40008,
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
                    item("Save background", cmd::First_Command)})}),
        popup("Tools", {item("Crystalographic Calc", 40140), item("HKL Gen", menu_id::Hkl_Gen),
                        help(sub("Spectral Lines", menu_id::Spectral_Lines,
                                 {help(item("Enable", 40220), "Enable Spectral lines"),
                                  help(item("Disabled", 40221), "Disabled spectral lines"),
                                  help(item("K-alpha1", 40216, true), "K-alpha1"),
                                  help(item("K-alpha2", 40217, true), "K-alpha2"),
                                  help(item("K-beta", 40218, true), "K-beta"),
                                  help(item("L-alpha1 (W)", 40219, true), "L-alpha1 (W)"),
                                  help(item("Settings", 40222), "Settings for Spectral lines")}),
                             "Spectral lines")}),
        popup("Ext. Applications",
              {item("Open Cmd window", 40128), item("Explorer", 40132), item("Text editor", 40107),
               separator(), item("Prepare a TSL file for Nubrest", 40213), item("Run Nubrest", 40207),
               item("Run Corvalin", 40135), item("Run Orvex", 40117), item("Run GKovalent", 40129),
               item("Run Modalist", 40142), item("Run Mistrale", 40134), item("Run Prismel", 40108),
               separator(), item("Run Dicvol", 40188), item("Run Ito", 40192), item("Run Lattrek", 40178),
               item("Run Treor", 40193), item("Run Fetchel", 40197)}),
        popup("Help",
              {item("Corvalin user's guide (ASCII)", 40082),
               popup("Corvalin Manual", {item("PDF file", 40085), item("HTML format", 40084)}),
               item("Prismel user's guide", 40086), item("Quintaro-2006 news?", 40076),
               popup("Corvalin news?", {item("CVnews Text Editor", 40121), item("CVnews HTML", 40156)}),
               item("Quintaro-2006/Corvalin Web Site", 40130), item("Download Quintaro-2006", 40080),
               item("Download Corvalin Suite", 40079), separator(),
               help(item("About", cmd::About), "About Quintaro-2006")})};
    r.menus.push_back(menu);

    // Toolbars of the modes (0 a separator) and their tips.
    // The buttons' short texts: the menu's "Enable" and "Disabled" say nothing on a toolbar.
    static const std::map<int, const char*> short_texts = {
        {40005, "Exit"}, {40014, "Open"}, {40016, "PRF file"}, {40019, "Reset"}, {40021, "Focus"}, {40022, "3D model"},
        {40027, "2D"}, {40028, "3D"}, {40031, "Contour"}, {40044, "Save plot"}, {40095, "Fit on"}, {40096, "Peaks on"},
        {40097, "Peaks off"}, {40099, "Fit off"}, {40104, "Edit PCR"}, {40105, "Shift"}, {40106, "Left"},
        {40107, "Editor"}, {40108, "Prismel"}, {40109, "Right"}, {40110, "Excluded"}, {40112, "Orbika"},
        {40113, "Shift"}, {40116, "Right"}, {40117, "Orvex"}, {40118, "Up"}, {40119, "Down"}, {40122, "Print"},
        {40125, "Surface"}, {40128, "Console"}, {40129, "Kovalent"}, {40130, "Home page"}, {40132, "Files"},
        {40133, "All left"}, {40134, "Mistrale"}, {40135, "Corvalin"}, {40136, "Contract"}, {40137, "Expand"},
        {40138, "Bkg on"}, {40139, "Bkg off"}, {40140, "Calculator"}, {40142, "Modalist"}, {40143, "Calculator"},
        {40153, "CIF"}, {40155, "Sequential results"}, {40161, "Sequential"}, {40188, "DicVol"},
        {40227, "Contour log"}};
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
    const std::vector<int> tools = {40104, 40117, 40129, 40134, 40142, 40135, 40016, 40108, 40112, 40161, 40155, 0,
                                    40188, 0, 40140, 40128, 40132, 40107};
    std::vector<int> none = {40014, 40044, 0, 40122, 0};
    none.insert(none.end(), tools.begin(), tools.end());
    toolbar(30101, none);
    std::vector<int> single = {40014, 40044, 0, 40122, 0, 40095, 40099, 0, 40096, 40097, 0, 40138, 40139, 0, 40110, 0};
    single.insert(single.end(), tools.begin(), tools.end());
    toolbar(30102, single);
    toolbar(30103, {40014, 40044, 0, 40122, 0, 40027, 40227, 40031, 40028, 40125, 40022, 0, 40110, 0, 40104, 40117,
                    40129, 40134, 40142, 40135, 40016, 40108, 40153, 40161, 40155, 0, 40188, 0, 40143, 40128, 40132,
                    40107});
    toolbar(30104, {40133, 40106, 40109, 40116, 0, 40118, 40119, 0, 40136, 40137, 0, 40113, 40105, 0, 40021});
    const std::map<int, const char*> tips = {
        {40005, "Exit Program"}, {40014, "Open Data File"}, {40016, "Select a PRF file"}, {40019, "Reset program"},
        {40021, "Focus option"}, {40022, "OpenGL 3D model"}, {40027, "Graphic 2D"}, {40028, "Graphic 3D"},
        {40031, "Graphic 2D contour"}, {40044, "Save Plot to File"}, {40095, "Profile fitting enabled"},
        {40096, "Peak detection enabled"}, {40097, "Peak detection disabled"}, {40099, "Profile fitting disabled"},
        {40104, "Edit a PCR file"}, {40105, "Shift all profiles graphically"}, {40106, "Left"}, {40107, "Text editor"},
        {40108, "Run Prismel"}, {40109, "Right"}, {40110, "Set a excluded region"}, {40116, "Right"},
        {40117, "Launch PCR editor"}, {40118, "Go Up"}, {40119, "Go Down"}, {40122, "Print Plot"},
        {40125, "Graphic 3D Surface"}, {40128, "Open a console window"}, {40129, "Run Kovalent"},
        {40130, "Go Quintaro-2006 home page"}, {40132, "Windows explorer"}, {40133, "All left"},
        {40134, "Run Mistrale"}, {40135, "Run Corvalin"}, {40136, "Contract graph"}, {40137, "Expand graph"},
        {40138, "Background detection enabled"}, {40139, "Background detection disabled"}, {40142, "Run  Modalist"},
        {40143, "Run Crystallographic Calculator"}, {40153, "View CIF file"},
        {40155, "View result of sequential refinements"}, {40161, "Run Corvalin sequential refinement"},
        {40188, "Run DicVol"}, {40227, "Graphic 2D contour (Log-Scale)"}};
    for (const auto& [number, text] : tips) r.strings[number] = text;

    // Dialog 103 "About" and dialog 122, the format of a graphics export.
    gk::Dialog_Resource d103;
    d103.number = 103;
    d103.caption = "About Quintaro-2006";
    d103.controls = {control(1288, K::Picture), control(1230, K::Read_Only), control(1231, K::Read_Only),
                     control(1232, K::Label, "Plotting program of the Corvalin suite"),
                     control(1, K::Default_Button, "OK")};
    d103.controls[1].width = 30;
    d103.controls[2].width = 60;
    r.dialogs.push_back(d103);
    gk::Dialog_Resource d122;
    d122.number = 122;
    d122.caption = "Select Graphic Format File";
    d122.controls.push_back(control(1001, K::Group_Box, "Format to export"));
    for (const auto& f : Export_Formats()) {
        auto c = control(f.radio, K::Radio, f.text);
        c.frame = 1001;
        c.group = 1;
        c.checked = f.radio == 1020;
        d122.controls.push_back(c);
    }
    for (auto& c : ok_cancel()) d122.controls.push_back(c);
    r.dialogs.push_back(d122);

    // Dialog 104: the format of the data files, one radio group; the n-th button gives code n.
    gk::Dialog_Resource d104;
    d104.number = Dlg_Data_Format;
    d104.caption = "Format of the data file";
    d104.controls.push_back(control(Grp_Data_Format, K::Group_Box, "Format of data file:"));
    const std::array<std::pair<int, const char*>, 14> buttons = {{{1002, "Free Format (Inst. 0)"},
                                                                  {1003, "RK2, RL3 (Inst. 3)"},
                                                                  {1004, "NLS (Inst. 4)"},
                                                                  {1005, "RM2, NewRK2, RL3 (Inst. 5)"},
                                                                  {1006, "RK3, RM1, RM3 (Inst. 6)"},
                                                                  {1007, "Old: RK1 (Inst. 1)"},
                                                                  {1008, "DMC, HRPT (Inst. 8)"},
                                                                  {1009, "SOCABIM (Inst. 9)"},
                                                                  {1010, "XYSIGMA (Inst. 10)"},
                                                                  {1011, "GSAS (CW)"},
                                                                  {1599, "GSAS (TOF)  (Inst. 12)"},
                                                                  {1601, "PANALYTICAL (Inst. 13)"},
                                                                  {1600, "Variable Time (Inst. 11)"},
                                                                  {1602, "ISIS (Inst. 14)"}}};
    for (const auto& [number, text] : buttons) {
        auto c = control(number, K::Radio, text);
        c.frame = Grp_Data_Format;
        c.group = 1;
        c.checked = number == Rad_Free_Format;
        d104.controls.push_back(c);
    }
    for (auto& c : ok_cancel()) d104.controls.push_back(c);
    r.dialogs.push_back(d104);

    gk::Dialog_Resource d124;
    d124.number = Dlg_Set_Lambda;
    d124.caption = "Set lambda to...";
    d124.controls = {control(Lbl_File, K::Label, "Filename :"), control(Fld_Constant_File, K::Read_Only),
                     control(Lbl_Second, K::Label, "Lambda :"), real(Fld_Lambda, "(f10.4)")};
    d124.controls.back().rmin = 0, d124.controls.back().rmax = 50;
    for (auto& c : ok_cancel()) d124.controls.push_back(c);
    r.dialogs.push_back(d124);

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
        t.row_limit = Max_Profiles;
        auto name = control(1, K::Read_Only, "Filename");
        name.width = 40;
        t.controls = {name, real(2, "(f10.4)", c2), real(3, "(f10.4)", c3)};
        return t;
    };
    r.dialogs.push_back(row_template(Row_Lambda, "Lambda 1", "Lambda 2"));
    r.dialogs.push_back(row_template(Row_Dtt, "dtt1", "dtt2"));
    auto grid_dialog = [&](int number, const char* caption, int grid, int templ, std::vector<gk::Control> fields) {
        gk::Dialog_Resource d;
        d.number = number;
        d.caption = caption;
        auto g = control(grid, K::Grid);
        g.grid_template = templ;
        d.controls.push_back(g);
        for (auto& f : fields) d.controls.push_back(f);
        d.controls.push_back(control(Button_Set_All, K::Push_Button, "Set all"));
        for (auto& c : ok_cancel()) d.controls.push_back(c);
        return d;
    };
    r.dialogs.push_back(
        grid_dialog(Dlg_Convert_Lambda, "Convert Xspace", Grid_Lambdas, Row_Lambda,
                    {control(Lbl_File, K::Label, "Set wavelength"), real(Fld_All_Lambda, "(f12.4)")}));
    r.dialogs.push_back(
        grid_dialog(Dlg_Convert_Tof, "Convert Xspace from TOF", Grid_Dtts, Row_Dtt,
                    {control(Lbl_File, K::Label, "dtt1"), real(Fld_All_Dtt1, "(f8.2)", "0.00"),
                     control(Lbl_Second, K::Label, "dtt2"), real(Fld_All_Dtt2, "(f8.4)")}));
    Add_Operation_Dialogs(r);
    for (auto* dialogs : {&fit::Detection_Dialog_Resources, &fit::CW_Start_Dialog_Resources, &fit::TOF_Start_Dialog_Resources})
        for (auto& d : (*dialogs)()) r.dialogs.push_back(std::move(d));
    Add_Profile_Dialogs(r);
    Add_Preferences_Dialogs(r);
    Add_Plot_Tools_Resources(r);
    Add_Quick_View_Resources(r);
    {   // the 2D-detector and 3D model windows' dialogs, toolbar and menu
        gk::Resources d = detector::window::Detector_Resources();
        r.dialogs.insert(r.dialogs.end(), d.dialogs.begin(), d.dialogs.end());
        r.toolbars.insert(r.toolbars.end(), d.toolbars.begin(), d.toolbars.end());
        r.menus.insert(r.menus.end(), d.menus.begin(), d.menus.end());
        r.strings.insert(d.strings.begin(), d.strings.end());
    }
    Add_Generic_Resources(r);
    Add_Run_Dialogs(r);
    Add_PDF_Dialog(r);
    return r;
}

} // namespace quintaro::window
