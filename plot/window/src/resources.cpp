// Menu 30001 (the entries this share serves) and the dialogs of the file side.
#include <array>

#include "plot/generic_window.hpp"
#include "plot/launch_window.hpp"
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
    std::vector<gk::Menu_Item> file = {item("Open Pattern file (*.dat)", cmd::Open_Pattern),
                                       item("Open Rietveld/Profile file (*.prf)", cmd::Open_Profile),
                                       item("Open Buffer file (*.buf)", cmd::Open_Buffer), separator(),
                                       item("Print...", cmd::Print), separator(),
                                       item("Reset", cmd::Reset), separator()};
    for (std::size_t k = 0; k < menu_id::Recent.size(); ++k)
        file.push_back(item(std::to_string(k + 1) + ". <Empty>", menu_id::Recent[k]));
    file.push_back(separator());
    file.push_back(item("E&xit", cmd::Exit));
    menu.items = {popup("&File", file),
                  popup("X space", {item("2theta", menu_id::TwoTheta, true), item("Time (TOF)", menu_id::Tof, true),
                                    item("d-space", menu_id::D_Space, true), item("Q-space", menu_id::Q_Space, true),
                                    item("s-space", menu_id::S_Space, true), separator(),
                                    item("Change wavelength", menu_id::Change_Lambda),
                                    item("Change ddt1/dtt2", menu_id::Change_Dtt)}),
                  popup("Calculations", {item("Summation", menu_id::Summation), item("Average", menu_id::Average),
                                         item("Difference", menu_id::Difference)})};
    menu.items[0].items.back().help = "Exit Linquintaro";
    r.menus.push_back(menu);
    r.strings[cmd::Exit] = "Exit Program";
    r.strings[cmd::Open_Pattern] = "Open Data File";
    r.strings[cmd::Open_Profile] = "Select a PRF file";

    // Dialog 104: the format of the data files, one radio group; the n-th button gives code n.
    gk::Dialog_Resource d104;
    d104.number = 104;
    d104.caption = "Format of the data file";
    d104.controls.push_back(control(1001, K::Group_Box, "Format of data file:"));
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
        c.frame = 1001;
        c.group = 1;
        c.checked = number == 1002;
        d104.controls.push_back(c);
    }
    for (auto& c : ok_cancel()) d104.controls.push_back(c);
    r.dialogs.push_back(d104);

    gk::Dialog_Resource d124;
    d124.number = 124;
    d124.caption = "Set lambda to...";
    d124.controls = {control(1008, K::Label, "Filename :"), control(1315, K::Read_Only), control(1031, K::Label, "Lambda :"),
                     real(1314, "(f10.4)")};
    d124.controls.back().rmin = 0, d124.controls.back().rmax = 50;
    for (auto& c : ok_cancel()) d124.controls.push_back(c);
    r.dialogs.push_back(d124);

    gk::Dialog_Resource d134;
    d134.number = 134;
    d134.caption = "Set dtt1/dtt2 to...";
    d134.controls = {control(1008, K::Label, "Filename :"), control(1315, K::Read_Only), control(1010, K::Label, "dtt1 :"),
                     real(1316, "(f10.4)"), control(1031, K::Label, "dtt2 :"), real(1317, "(f10.4)")};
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
    r.dialogs.push_back(row_template(102, "Lambda 1", "Lambda 2"));
    r.dialogs.push_back(row_template(133, "dtt1", "dtt2"));
    auto grid_dialog = [&](int number, const char* caption, int grid, int templ, std::vector<gk::Control> fields) {
        gk::Dialog_Resource d;
        d.number = number;
        d.caption = caption;
        auto g = control(grid, K::Grid);
        g.grid_template = templ;
        d.controls.push_back(g);
        for (auto& f : fields) d.controls.push_back(f);
        d.controls.push_back(control(1328, K::Push_Button, "Set all"));
        for (auto& c : ok_cancel()) d.controls.push_back(c);
        return d;
    };
    r.dialogs.push_back(grid_dialog(129, "Convert Xspace", 1305, 102,
                                    {control(1008, K::Label, "Set wavelength"), real(1327, "(f12.4)")}));
    r.dialogs.push_back(grid_dialog(135, "Convert Xspace from TOF", 1318, 133,
                                    {control(1008, K::Label, "dtt1"), real(1306, "(f8.2)", "0.00"),
                                     control(1031, K::Label, "dtt2"), real(1307, "(f8.4)")}));
    Add_Operation_Dialogs(r);
    Add_Generic_Resources(r);
    Add_Run_Dialogs(r);
    Add_PDF_Dialog(r);
    return r;
}

} // namespace quintaro::window
