// The resource tables of the 2D-detector window and the 3D model window.
#include <algorithm>

#include "plot/detector/detector_window.hpp"

namespace quintaro::detector::window {

namespace {

using gk::Control_Kind;
using gk::make_control;

// The limits go into the integer pair imin and imax, as in integer() and trackbar(). For the two
// read spinners they are just the widest range: show_listing narrows it to the first and last
// numor once a directory with numors has been scanned.
gk::Control spinner(int n, const char* text, long long lo, long long hi) {
    auto c = make_control(n, Control_Kind::Spinner, text);
    c.imin = lo, c.imax = hi;
    return c;
}
// Without explicit limits the field takes 0 to 2147483647, the largest 32-bit signed value, so the
// static_cast to int after gk::get_integer loses nothing for a value within them. A caller that
// needs a tighter range passes both limits, as the search field does.
gk::Control integer(int n, const char* text, long long lo = 0, long long hi = 2147483647) {
    auto c = make_control(n, Control_Kind::Integer, text);
    c.imin = lo, c.imax = hi;
    return c;
}
// The list is taken by value and moved into the control, so a caller may pass a temporary or keep
// its own copy. Item order is part of the contract with the window code, which works with
// positions counted from 1 rather than with the texts.
gk::Control combo(int n, std::vector<std::string> items) {
    auto c = make_control(n, Control_Kind::Combo);
    c.items = std::move(items);
    return c;
}
// Every button made here lands in group 1, so all radio buttons of one dialog built with it form a
// single choice. The caller has to pass on = true for exactly one of them; nothing here checks
// that.
gk::Control radio(int n, const char* text, bool on) {
    auto c = make_control(n, Control_Kind::Radio, text);
    c.group = 1;
    c.checked = on;
    return c;
}
// The format is a Fortran edit descriptor: "(f10.5)" is ten characters wide with five decimals,
// "(f4.2)" four wide with two. The default limits of plus and minus 1e30 amount to no practical
// limit, and they go into rmin and rmax, not into the integer pair.
gk::Control real(int n, const char* text, const char* format, double lo = -1e30, double hi = 1e30) {
    auto c = make_control(n, Control_Kind::Real, text);
    c.format = format;
    c.rmin = lo, c.rmax = hi;
    return c;
}
gk::Control trackbar(int n, const char* text, int lo, int hi) {
    auto c = make_control(n, Control_Kind::Track_Bar, text);
    c.imin = lo, c.imax = hi;
    return c;
}

// Controls are appended in the order they are listed and are later addressed by number, not by
// position. The number id::Panel ties the result to Win2D_Main, which loads the dialog by it, and
// to Ensure_Detector_Resources, which looks it up to see whether the resources are installed.
gk::Dialog_Resource numor_panel() {
    gk::Dialog_Resource d;
    d.number = id::Panel;
    d.caption = "Numor_Panel";
    std::vector<std::string> instruments;
    // The combo items keep the order of Instrument_List. Win2D_Field_Change hands the selected
    // position, not the text, to Select_Instrument, so sorting or filtering the items here would
    // shift which instrument a choice stands for.
    for (const auto& e : Instrument_List) instruments.emplace_back(e.list_text);
    auto& c = d.controls;
    c.push_back(make_control(id::Lbl_Instrument, Control_Kind::Label, "Instrument"));
    c.push_back(combo(id::Lst_Instrument, instruments));
    auto load = make_control(id::Chk_Load_Settings, Control_Kind::Check_Box, "Load instrument settings");
    c.push_back(load);
    c.push_back(make_control(id::Fld_Settings_File, Control_Kind::Read_Only, ""));
    c.push_back(make_control(id::Button_Settings_File, Control_Kind::Push_Button, "..."));
    c.push_back(make_control(id::Lbl_Data_Directory, Control_Kind::Label, "Data directory"));
    c.push_back(make_control(id::Fld_Data_Directory, Control_Kind::Edit, ""));
    c.push_back(make_control(id::Button_Data_Directory, Control_Kind::Push_Button, "..."));
    c.push_back(integer(id::Fld_Numor_Initial, "Numor initial:"));
    c.push_back(integer(id::Fld_Numor_Final, "Numor final:"));
    c.push_back(spinner(id::Spn_Read_From, "Read Numors from:", 0, 2147483647));
    c.push_back(spinner(id::Spn_Read_To, "to:", 0, 2147483647));
    c.push_back(make_control(id::Button_Read, Control_Kind::Push_Button, "Read"));
    c.push_back(make_control(id::Fld_Read_Status, Control_Kind::Read_Only, ""));
    c.push_back(integer(id::Fld_Search_Numor, "Numor:", 0, 999999));
    c.push_back(combo(id::Lst_Search_Year, {"----"}));
    // Positions 1 to 7 equal the cycle numbers, and Search_Button uses the position directly as
    // the cycle. The eighth item "---" means no cycle and is the one selected at start, so a new
    // item in front of it would break both uses.
    c.push_back(combo(id::Lst_Search_Cycle, {"1", "2", "3", "4", "5", "6", "7", "---"}));
    c.push_back(make_control(id::Button_Search, Control_Kind::Push_Button, "Search"));
    c.push_back(integer(id::Fld_Display_Numor, "Display Numor", 0, 2147483647));
    c.push_back(make_control(id::Button_First_Numor, Control_Kind::Push_Button, "|<"));
    c.push_back(make_control(id::Button_Previous_Numor, Control_Kind::Push_Button, "<|"));
    c.push_back(make_control(id::Button_Next_Numor, Control_Kind::Push_Button, "|>"));
    c.push_back(make_control(id::Button_Last_Numor, Control_Kind::Push_Button, ">|"));
    c.push_back(integer(id::Fld_Frame, "Frame", 0, 2147483647));
    c.push_back(make_control(id::Button_First_Frame, Control_Kind::Push_Button, "<<"));
    c.push_back(make_control(id::Button_Previous_Frame, Control_Kind::Push_Button, "<"));
    c.push_back(make_control(id::Button_Next_Frame, Control_Kind::Push_Button, ">"));
    c.push_back(make_control(id::Button_Last_Frame, Control_Kind::Push_Button, ">>"));
    c.push_back(make_control(id::Button_Largest_Frame, Control_Kind::Push_Button, "^"));
    c.push_back(make_control(id::Fld_Header, Control_Kind::Read_Only, "Header:"));
    c.push_back(make_control(id::Fld_Title, Control_Kind::Read_Only, "Title:"));
    c.push_back(make_control(id::Fld_Reflection, Control_Kind::Read_Only, "Reflection:"));
    c.push_back(make_control(id::Fld_Angles, Control_Kind::Read_Only, "Angles:"));
    c.push_back(integer(id::Fld_Frame_Count, "N. Frames:"));
    c.push_back(real(id::Fld_Wavelength, "Wavelength:", "(f10.5)"));
    c.push_back(make_control(id::Fld_Scan_Type, Control_Kind::Read_Only, "Scan Type:"));
    // Win2D_Field_Change tests the position: 1 is detector space and 2 is reciprocal space.
    // Swapping the two texts would swap their meaning without any compile error.
    c.push_back(combo(id::Lst_Space, {"Detector Space", "Reciprocal Space"}));
    // The three views share one group and L-View starts checked, so there is a valid choice from
    // the beginning. The handlers of Accept View and Projection ask gk::get_radio about Rad_H_View
    // alone, which makes H-View the button that stands for the group.
    c.push_back(radio(id::Rad_H_View, "H-View", false));
    c.push_back(radio(id::Rad_K_View, "K-View", false));
    c.push_back(radio(id::Rad_L_View, "L-View", true));
    c.push_back(make_control(id::Button_Accept_View, Control_Kind::Push_Button, "Accept View"));
    c.push_back(make_control(id::Button_Projection, Control_Kind::Push_Button, "Projection"));
    c.push_back(make_control(id::Button_Read_UB, Control_Kind::Push_Button, "Read UB-matrix"));
    c.push_back(make_control(id::Button_Preferences, Control_Kind::Push_Button, "Preferences"));
    // The widening runs after the list is complete and finds the six long text fields by number,
    // so inserting or moving controls above does not disturb it. The loop variable has to be a
    // reference, since a copy would take the new width and be thrown away.
    for (auto& x : c)
        if (x.number == id::Fld_Settings_File || x.number == id::Fld_Data_Directory ||
            x.number == id::Fld_Header || x.number == id::Fld_Title || x.number == id::Fld_Reflection ||
            x.number == id::Fld_Angles)
            x.width = 40;
    return d;
}

// Read_Button loads this dialog before a read and unloads it afterwards. It also replaces the
// bar's range of 0 to 100 by 1 to the number of listed files, so the three percent labels mark the
// share of the bar and not the values put into it.
gk::Dialog_Resource progress_dialog() {
    gk::Dialog_Resource d;
    d.number = id::Progress;
    d.caption = "Reading Numors...";
    auto bar = make_control(id::Bar_Progress, Control_Kind::Progress_Bar);
    bar.imin = 0, bar.imax = 100;
    d.controls = {bar, make_control(id::Lbl_Progress_0, Control_Kind::Label, "0%"),
                  make_control(id::Lbl_Progress_50, Control_Kind::Label, "50%"),
                  make_control(id::Lbl_Progress_100, Control_Kind::Label, "100%")};
    return d;
}

gk::Dialog_Resource ub_dialog() {
    gk::Dialog_Resource d;
    d.number = id::UB_Dialog;
    d.caption = "Reading UB-Matrix";
    // The edit field is built apart from the list because its line count and width have no
    // argument in make_control. Three lines give one for each row of the 3 x 3 matrix, and
    // Read_UB_Text later splits the text at line ends.
    auto f = make_control(id::Fld_UB, Control_Kind::Edit_Text, "");
    f.lines = 3;
    f.width = 44;
    d.controls = {
        make_control(id::Lbl_UB, Control_Kind::Label,
                     "Busing-Levy UB-matrix (you may paste the matrix from an editor)"),
        make_control(
            id::Lbl_UB_Columns, Control_Kind::Label,
            "The components of a*, b* and c* with respect to Cartesian axes are the columns of the matrix"),
        f, make_control(id::Button_OK, Control_Kind::Default_Button, "OK"),
        make_control(id::Button_Cancel, Control_Kind::Push_Button, "Cancel")};
    return d;
}

// Control numbers are unique within a dialog, not across them: Button_OK occurs in the scale, info
// and UB dialogs, and Button_Close_Control in both the view and the light dialog. A handler
// therefore has to test the window of the message as well as the button, as Read_UB_Dialog does.
std::vector<gk::Dialog_Resource> model_dialogs() {
    gk::Dialog_Resource scale;
    scale.number = id::Scale_Dialog;
    scale.caption = "Scaling model 3D";
    scale.controls = {make_control(id::Grp_Scale, Control_Kind::Group_Box, "Scaling factor to model 3D"),
                      real(id::Fld_Scale_X, "X Axis (Right/Left)", "(f4.2)", 0.0, 100.0),
                      real(id::Fld_Scale_Y, "Y Axis (Up/Down)", "(f4.2)", 0.0, 100.0),
                      real(id::Fld_Scale_Z, "Z Axis (Front/Back)", "(f4.2)", 0.0, 100.0),
                      make_control(id::Lbl_Scale_Range, Control_Kind::Label, "0.2-5.0"),
                      make_control(id::Button_OK, Control_Kind::Default_Button, "OK"),
                      make_control(id::Button_Cancel, Control_Kind::Push_Button, "Cancel")};
    // real() has no argument for the enclosing box, so the frame is set afterwards by position:
    // index 0 is the group box and 1 to 3 are the X, Y and Z fields. A control inserted before
    // them shifts these indices.
    for (int k = 1; k <= 3; ++k) scale.controls[static_cast<std::size_t>(k)].frame = id::Grp_Scale;
    gk::Dialog_Resource info;
    info.number = id::Info_Dialog;
    info.caption = "Info model";
    info.controls = {integer(id::Fld_Vertices, "Vertices :"), integer(id::Fld_Facets, "Facets :"),
                     integer(id::Fld_Max_Vertices, "Max. Vertices :"),
                     integer(id::Fld_Max_Facets, "Max. Facets :"),
                     make_control(id::Button_OK, Control_Kind::Default_Button, "OK")};
    gk::Dialog_Resource view;
    view.number = id::View_Dialog;
    view.caption = "Linquintaro 3D Obs. Control";
    // Elevation stops at 89 degrees on either side, one short of looking straight up or down,
    // while rotation covers the full circle with -180 and 180 as the same direction. The three
    // position fields are read-only and name their group box in the make_control call.
    view.controls = {trackbar(id::Trk_View_Elevation, "Ang. Elevation", -89, 89),
                     trackbar(id::Trk_View_Rotation, "Ang. Rotation", -180, 180),
                     trackbar(id::Trk_View_Distance, "Distance", 2, 30),
                     make_control(id::Grp_View_Position, Control_Kind::Group_Box, "Pos. Obs."),
                     make_control(id::Fld_View_X, Control_Kind::Read_Only, "X", id::Grp_View_Position),
                     make_control(id::Fld_View_Y, Control_Kind::Read_Only, "Y", id::Grp_View_Position),
                     make_control(id::Fld_View_Z, Control_Kind::Read_Only, "Z", id::Grp_View_Position),
                     make_control(id::Pic_View, Control_Kind::Picture),
                     make_control(id::Button_Close_Control, Control_Kind::Push_Button, "Close Obs. Control")};
    gk::Dialog_Resource light;
    light.number = id::Light_Dialog;
    light.caption = "Linquintaro 3D Light Control";
    // Laid out like the view dialog, but without a distance bar: the light is set by its two
    // angles alone.
    light.controls = {
        trackbar(id::Trk_Light_Elevation, "Ang. Elevation", -89, 89),
        trackbar(id::Trk_Light_Rotation, "Ang. Rotation", -180, 180),
        make_control(id::Grp_Light_Position, Control_Kind::Group_Box, "Light position"),
        make_control(id::Fld_Light_X, Control_Kind::Read_Only, "X", id::Grp_Light_Position),
        make_control(id::Fld_Light_Y, Control_Kind::Read_Only, "Y", id::Grp_Light_Position),
        make_control(id::Fld_Light_Z, Control_Kind::Read_Only, "Z", id::Grp_Light_Position),
        make_control(id::Pic_Light, Control_Kind::Picture),
        make_control(id::Button_Close_Control, Control_Kind::Push_Button, "Close Light Control")};
    return {scale, info, view, light};
}

gk::Menu_Resource model_menu() {
    using gk::make_menu_item;
    using gk::make_popup;
    gk::Menu_Resource m;
    m.number = id::Model_Menu;
    // A shorthand for the six entries of the Render popup, which are the ones in this menu that
    // can carry a check mark. The item is built as usual and then flagged, because make_menu_item
    // is called with just the text and the command number.
    auto checkable = [](const char* t, int c) {
        auto i = make_menu_item(t, c);
        i.checkable = true;
        return i;
    };
    m.items = {
        make_popup("&File", {make_menu_item("Save as...", id::Save_As),
                             make_menu_item("Save as W3D file", id::Save_W3D),
                             make_menu_item("Print...(low quality)", id::Print_Model), gk::make_separator(),
                             make_menu_item("Exit 3D OpenGL Model", id::Exit_Model)}),
        make_popup("&Render", {checkable("Wireframe", id::Render_Wireframe),
                               checkable("Wireframe / Hidden lines", id::Render_Hidden_Lines),
                               checkable("Solid / unlit", id::Render_Solid),
                               checkable("Lit / Flat shading", id::Render_Flat),
                               checkable("Lit / Gouraud shading", id::Render_Gouraud),
                               checkable("Lit / Phong shading", id::Render_Phong)}),
        make_popup("&Controls", {make_menu_item("Light position", id::Light_Position),
                                 make_menu_item("View position", id::View_Position),
                                 make_menu_item("Scale factor", id::Scale_Factor),
                                 make_menu_item("LowPass Filter", id::Low_Pass_Filter),
                                 make_menu_item("Color of model material", id::Model_Colour),
                                 make_menu_item("Color of edge lines", id::Edge_Colour)}),
        make_popup("&Animate",
                   {make_popup("Play", {make_menu_item("High", id::Play_High),
                                        make_menu_item("Medium", id::Play_Medium),
                                        make_menu_item("Low", id::Play_Low)}),
                    make_popup("Direction", {make_menu_item("Clockwise", id::Clockwise),
                                             make_menu_item("Anti Clockwise", id::Anti_Clockwise)}),
                    make_menu_item("Stop", id::Stop_Animation)}),
        make_popup("&Help", {make_menu_item("Quintaro-2006 Web Site", id::Web_Site),
                             make_menu_item("Info model", id::Info_Model),
                             make_menu_item("About...", id::About_Model)}),
    };
    return m;
}

} // namespace

// Builds a fresh set of values on every call and installs nothing itself;
// Ensure_Detector_Resources does the merging.
gk::Resources Detector_Resources() {
    gk::Resources r;
    r.dialogs = {numor_panel(), progress_dialog(), ub_dialog()};
    // The vector returned by model_dialogs is a temporary, but the range-based loop keeps it alive
    // until the loop ends, so the reference d stays valid while each dialog is copied into the
    // list.
    for (auto& d : model_dialogs()) r.dialogs.push_back(d);
    gk::Toolbar_Resource t;
    t.number = id::Toolbar;
    // Entries with number 0 carry no command and divide the bar into four groups: kind of display,
    // extra window, intensity scale and selection tool. The nine other numbers are the cases that
    // Win2D_Command handles, except for the two selection tools, which have no case of their own
    // there.
    t.buttons = {{id::Contour_Plot, ""}, {id::Omega_Scan, ""}, {0, ""},      {id::Cross_Section, ""}, {id::Plot_3D, ""},
                 {0, ""},               {id::Linear, ""},     {id::Root, ""}, {id::Log, ""},           {0, ""},
                 {id::Rect_Select, ""}, {id::Line_Select, ""}};
    r.toolbars.push_back(t);
    r.menus.push_back(model_menu());
    // Keyed by the same command numbers as the toolbar buttons, one text for each of the nine. A
    // new button needs an entry here too if it is to have a text.
    r.strings = {{id::Contour_Plot, "Contour Plot"},
                 {id::Omega_Scan, "Omega Scan"},
                 {id::Cross_Section, "Cross Section Plot"},
                 {id::Plot_3D, "3D Plot"},
                 {id::Linear, "Linear intensity scale"},
                 {id::Root, "Root square intensity scale"},
                 {id::Log, "Logarithimic intensity scale"},
                 {id::Rect_Select, "rectangle select"},
                 {id::Line_Select, "line select"}};
    return r;
}

// May be called any number of times, and Win2D_Main does so at each opening of the window. It
// starts from the set already installed and appends to it, so the resources of other windows stay
// in the set that is handed back to install_resources.
void Ensure_Detector_Resources() {
    // The numor panel stands for the whole set: if it is found, everything else was installed with
    // it. Without this exit a second opening would append every dialog, toolbar and menu once
    // more.
    if (gk::find_dialog_resource(id::Panel) != nullptr) return;
    gk::Resources all = gk::installed_resources();
    gk::Resources mine = Detector_Resources();
    for (auto& d : mine.dialogs) all.dialogs.push_back(d);
    for (auto& t : mine.toolbars) all.toolbars.push_back(t);
    for (auto& m : mine.menus) all.menus.push_back(m);
    // The lists above are simply appended to, while emplace leaves an existing entry alone: a text
    // already installed under the same number wins over the one from this window.
    for (auto& [k, v] : mine.strings) all.strings.emplace(k, v);
    gk::install_resources(all);
}

} // namespace quintaro::detector::window
