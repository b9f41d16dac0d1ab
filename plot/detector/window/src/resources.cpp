// The resource tables of the 2D-detector window and the 3D model window.
#include <algorithm>

#include "plot/detector/detector_window.hpp"

namespace quintaro::detector::window {

namespace {

using gk::Control_Kind;
using gk::make_control;

gk::Control spinner(int n, const char* text, long long lo, long long hi) {
    auto c = make_control(n, Control_Kind::Spinner, text);
    c.imin = lo, c.imax = hi;
    return c;
}
gk::Control integer(int n, const char* text, long long lo = 0, long long hi = 2147483647) {
    auto c = make_control(n, Control_Kind::Integer, text);
    c.imin = lo, c.imax = hi;
    return c;
}
gk::Control combo(int n, std::vector<std::string> items) {
    auto c = make_control(n, Control_Kind::Combo);
    c.items = std::move(items);
    return c;
}
gk::Control radio(int n, const char* text, bool on) {
    auto c = make_control(n, Control_Kind::Radio, text);
    c.group = 1;
    c.checked = on;
    return c;
}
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

gk::Dialog_Resource numor_panel() {
    gk::Dialog_Resource d;
    d.number = id::Panel;
    d.caption = "Numor_Panel";
    std::vector<std::string> instruments;
    for (const auto& e : Instrument_List) instruments.emplace_back(e.list_text);
    auto& c = d.controls;
    c.push_back(make_control(1001, Control_Kind::Label, "Instrument"));
    c.push_back(combo(1577, instruments));
    auto load = make_control(1656, Control_Kind::Check_Box, "Load instrument settings");
    c.push_back(load);
    c.push_back(make_control(1657, Control_Kind::Read_Only, ""));
    c.push_back(make_control(1658, Control_Kind::Push_Button, "..."));
    c.push_back(make_control(1002, Control_Kind::Label, "Data directory"));
    c.push_back(make_control(1579, Control_Kind::Edit, ""));
    c.push_back(make_control(1578, Control_Kind::Push_Button, "..."));
    c.push_back(integer(1580, "Numor initial:"));
    c.push_back(integer(1581, "Numor final:"));
    c.push_back(spinner(1582, "Read Numors from:", 0, 2147483647));
    c.push_back(spinner(1583, "to:", 0, 2147483647));
    c.push_back(make_control(1584, Control_Kind::Push_Button, "Read"));
    c.push_back(make_control(1592, Control_Kind::Read_Only, ""));
    c.push_back(integer(1620, "Numor:", 0, 999999));
    c.push_back(combo(1626, {"----"}));
    c.push_back(combo(1627, {"1", "2", "3", "4", "5", "6", "7", "---"}));
    c.push_back(make_control(1628, Control_Kind::Push_Button, "Search"));
    c.push_back(integer(1585, "Display Numor", 0, 2147483647));
    c.push_back(make_control(2023, Control_Kind::Push_Button, "|<"));
    c.push_back(make_control(2017, Control_Kind::Push_Button, "<|"));
    c.push_back(make_control(2019, Control_Kind::Push_Button, "|>"));
    c.push_back(make_control(2021, Control_Kind::Push_Button, ">|"));
    c.push_back(integer(1586, "Frame", 0, 2147483647));
    c.push_back(make_control(2022, Control_Kind::Push_Button, "<<"));
    c.push_back(make_control(2016, Control_Kind::Push_Button, "<"));
    c.push_back(make_control(2018, Control_Kind::Push_Button, ">"));
    c.push_back(make_control(2020, Control_Kind::Push_Button, ">>"));
    c.push_back(make_control(2024, Control_Kind::Push_Button, "^"));
    c.push_back(make_control(1587, Control_Kind::Read_Only, "Header:"));
    c.push_back(make_control(1588, Control_Kind::Read_Only, "Title:"));
    c.push_back(make_control(1641, Control_Kind::Read_Only, "Reflection:"));
    c.push_back(make_control(1589, Control_Kind::Read_Only, "Angles:"));
    c.push_back(integer(1596, "N. Frames:"));
    c.push_back(real(1591, "Wavelength:", "(f10.5)"));
    c.push_back(make_control(1590, Control_Kind::Read_Only, "Scan Type:"));
    c.push_back(combo(1648, {"Detector Space", "Reciprocal Space"}));
    c.push_back(radio(1649, "H-View", false));
    c.push_back(radio(1650, "K-View", false));
    c.push_back(radio(1651, "L-View", true));
    c.push_back(make_control(1652, Control_Kind::Push_Button, "Accept View"));
    c.push_back(make_control(1653, Control_Kind::Push_Button, "Projection"));
    c.push_back(make_control(1654, Control_Kind::Push_Button, "Read UB-matrix"));
    c.push_back(make_control(1597, Control_Kind::Push_Button, "Preferences"));
    for (auto& x : c)
        if (x.number == 1657 || x.number == 1579 || x.number == 1587 || x.number == 1588 || x.number == 1641 ||
            x.number == 1589)
            x.width = 40;
    return d;
}

gk::Dialog_Resource progress_dialog() {
    gk::Dialog_Resource d;
    d.number = id::Progress;
    d.caption = "Reading Numors...";
    auto bar = make_control(1595, Control_Kind::Progress_Bar);
    bar.imin = 0, bar.imax = 100;
    d.controls = {bar, make_control(1003, Control_Kind::Label, "0%"), make_control(1004, Control_Kind::Label, "50%"),
                  make_control(1005, Control_Kind::Label, "100%")};
    return d;
}

gk::Dialog_Resource ub_dialog() {
    gk::Dialog_Resource d;
    d.number = id::UB_Dialog;
    d.caption = "Reading UB-Matrix";
    auto f = make_control(1655, Control_Kind::Edit_Text, "");
    f.lines = 3;
    f.width = 44;
    d.controls = {make_control(1008, Control_Kind::Label, "Busing-Levy UB-matrix (you may paste the matrix from an editor)"),
                  make_control(1031, Control_Kind::Label,
                               "The components of a*, b* and c* with respect to Cartesian axes are the columns of the matrix"),
                  f, make_control(1, Control_Kind::Default_Button, "OK"), make_control(2, Control_Kind::Push_Button, "Cancel")};
    return d;
}

std::vector<gk::Dialog_Resource> model_dialogs() {
    gk::Dialog_Resource scale;
    scale.number = 131;
    scale.caption = "Scaling model 3D";
    scale.controls = {make_control(1100, Control_Kind::Group_Box, "Scaling factor to model 3D"),
                      real(1308, "X Axis (Right/Left)", "(f4.2)", 0.0, 100.0),
                      real(1309, "Y Axis (Up/Down)", "(f4.2)", 0.0, 100.0),
                      real(1310, "Z Axis (Front/Back)", "(f4.2)", 0.0, 100.0),
                      make_control(1101, Control_Kind::Label, "0.2-5.0"),
                      make_control(1, Control_Kind::Default_Button, "OK"),
                      make_control(2, Control_Kind::Push_Button, "Cancel")};
    for (int k = 1; k <= 3; ++k) scale.controls[static_cast<std::size_t>(k)].frame = 1100;
    gk::Dialog_Resource info;
    info.number = 132;
    info.caption = "Info model";
    info.controls = {integer(1246, "Vertices :"), integer(1261, "Facets :"), integer(1312, "Max. Vertices :"),
                     integer(1313, "Max. Facets :"), make_control(1, Control_Kind::Default_Button, "OK")};
    gk::Dialog_Resource view;
    view.number = 123;
    view.caption = "Linquintaro 3D Obs. Control";
    view.controls = {trackbar(1263, "Ang. Elevation", -89, 89), trackbar(1265, "Ang. Rotation", -180, 180),
                     trackbar(1262, "Distance", 2, 30), make_control(1102, Control_Kind::Group_Box, "Pos. Obs."),
                     make_control(1268, Control_Kind::Read_Only, "X", 1102), make_control(1269, Control_Kind::Read_Only, "Y", 1102),
                     make_control(1270, Control_Kind::Read_Only, "Z", 1102), make_control(1311, Control_Kind::Picture),
                     make_control(1257, Control_Kind::Push_Button, "Close Obs. Control")};
    gk::Dialog_Resource light;
    light.number = 130;
    light.caption = "Linquintaro 3D Light Control";
    light.controls = {trackbar(1258, "Ang. Elevation", -89, 89), trackbar(1259, "Ang. Rotation", -180, 180),
                      make_control(1103, Control_Kind::Group_Box, "Light position"),
                      make_control(1271, Control_Kind::Read_Only, "X", 1103), make_control(1272, Control_Kind::Read_Only, "Y", 1103),
                      make_control(1293, Control_Kind::Read_Only, "Z", 1103), make_control(1045, Control_Kind::Picture),
                      make_control(1257, Control_Kind::Push_Button, "Close Light Control")};
    return {scale, info, view, light};
}

gk::Menu_Resource model_menu() {
    using gk::make_menu_item;
    using gk::make_popup;
    gk::Menu_Resource m;
    m.number = id::Model_Menu;
    auto checkable = [](const char* t, int c) {
        auto i = make_menu_item(t, c);
        i.checkable = true;
        return i;
    };
    m.items = {
        make_popup("&File", {make_menu_item("Save as...", 40032), make_menu_item("Save as W3D file", 40223),
                             make_menu_item("Print...(low quality)", 40039), gk::make_separator(),
                             make_menu_item("Exit 3D OpenGL Model", 40041)}),
        make_popup("&Render", {checkable("Wireframe", 40050), checkable("Wireframe / Hidden lines", 40051),
                               checkable("Solid / unlit", 40052), checkable("Lit / Flat shading", 40053),
                               checkable("Lit / Gouraud shading", 40054), checkable("Lit / Phong shading", 40055)}),
        make_popup("&Controls", {make_menu_item("Light position", 40046), make_menu_item("View position", 40047),
                                 make_menu_item("Scale factor", 40062), make_menu_item("LowPass Filter", 40061),
                                 make_menu_item("Color of model material", 40063),
                                 make_menu_item("Color of edge lines", 40048)}),
        make_popup("&Animate", {make_popup("Play", {make_menu_item("High", 40040), make_menu_item("Medium", 40060),
                                                    make_menu_item("Low", 40071)}),
                                make_popup("Direction", {make_menu_item("Clockwise", 40073),
                                                         make_menu_item("Anti Clockwise", 40074)}),
                                make_menu_item("Stop", 40059)}),
        make_popup("&Help", {make_menu_item("Quintaro-2006 Web Site", 40065), make_menu_item("Info model", 40078),
                             make_menu_item("About...", 40066)}),
    };
    return m;
}

} // namespace

gk::Resources Detector_Resources() {
    gk::Resources r;
    r.dialogs = {numor_panel(), progress_dialog(), ub_dialog()};
    for (auto& d : model_dialogs()) r.dialogs.push_back(d);
    gk::Toolbar_Resource t;
    t.number = id::Toolbar;
    t.buttons = {{id::Contour_Plot, ""}, {id::Omega_Scan, ""}, {0, ""},      {id::Cross_Section, ""}, {id::Plot_3D, ""},
                 {0, ""},               {id::Linear, ""},     {id::Root, ""}, {id::Log, ""},           {0, ""},
                 {id::Rect_Select, ""}, {id::Line_Select, ""}};
    r.toolbars.push_back(t);
    r.menus.push_back(model_menu());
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

void Ensure_Detector_Resources() {
    if (gk::find_dialog_resource(id::Panel) != nullptr) return;
    gk::Resources all = gk::installed_resources();
    gk::Resources mine = Detector_Resources();
    for (auto& d : mine.dialogs) all.dialogs.push_back(d);
    for (auto& t : mine.toolbars) all.toolbars.push_back(t);
    for (auto& m : mine.menus) all.menus.push_back(m);
    for (auto& [k, v] : mine.strings) all.strings.emplace(k, v);
    gk::install_resources(all);
}

} // namespace quintaro::detector::window
