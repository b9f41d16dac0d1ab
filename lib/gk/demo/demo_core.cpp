// The demo's resources and its loop, in the shape every windowed program keeps:
// init, open windows, loop { wait; dispatch }.
#include "demo_core.hpp"

#include <fstream>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/menus.hpp"
#include "gk/message_windows.hpp"
#include "math/fortran_format.hpp"

#ifndef TESSERA_GK_DEMO_DIR
#define TESSERA_GK_DEMO_DIR "."
#endif

namespace gk_demo {

namespace {

using gk::Control;
using K = gk::Control_Kind;

Control c(int number, K kind, std::string text = {}) {
    Control x;
    x.number = number;
    x.kind = kind;
    x.text = std::move(text);
    return x;
}

Control in_frame(Control x, int frame) {
    x.frame = frame;
    return x;
}

Control radio(int number, std::string text, int group, int frame, bool on = false) {
    Control x = c(number, K::Radio, std::move(text));
    x.group = group;
    x.frame = frame;
    x.checked = on;
    return x;
}

Control spinner(int number, long long lo, long long hi, int small, int large) {
    Control x = c(number, K::Spinner);
    x.imin = lo;
    x.imax = hi;
    x.small_step = small;
    x.large_step = large;
    return x;
}

gk::Menu_Item item(std::string text, int command, std::string help) {
    gk::Menu_Item i;
    i.text = std::move(text);
    i.command = command;
    i.help = std::move(help);
    return i;
}

gk::Menu_Item popup(std::string text, std::vector<gk::Menu_Item> items) {
    gk::Menu_Item i;
    i.text = std::move(text);
    i.items = std::move(items);
    return i;
}

gk::Dialog_Resource main_dialog() {
    gk::Dialog_Resource d;
    d.number = Dialog_Main;
    d.caption = "Demo";
    Control edit = c(1002, K::Edit);
    edit.width = 30;
    Control real = c(1006, K::Real);
    real.format = "(f8.3)";
    Control integer = c(1008, K::Integer);
    integer.imin = 0;
    integer.imax = 1000;
    Control combo = c(1017, K::Combo);
    combo.items = {"X-rays", "Neutrons", "Electrons"};
    Control list = c(1018, K::Option_List);
    list.items = {"Pattern 1", "Pattern 2", "Pattern 3"};
    list.lines = 3;
    Control track = c(1022, K::Track_Bar);
    track.imin = 0;
    track.imax = 20;
    Control tab = c(1026, K::Tab);
    tab.pages = {Dialog_Page_1, Dialog_Page_2};
    Control out = c(Field_Output, K::Text);
    out.lines = 10;
    out.width = 72;
    Control picture = c(1025, K::Picture, TESSERA_GK_DEMO_DIR "/lattice.png");
    d.controls = {c(1001, K::Label, "Title"),
                  edit,
                  c(1003, K::Label, "Count"),
                  spinner(1004, 1, 99, 1, 10),
                  c(1005, K::Label, "Cell a"),
                  real,
                  c(1007, K::Label, "Cycles"),
                  integer,
                  c(1009, K::Label, "Job"),
                  c(1010, K::Read_Only, "pbso4"),
                  c(1011, K::Group_Box, "Mouse mode"),
                  in_frame(c(1012, K::Check_Box, "Write into File: demo.txt"), 1011),
                  radio(1013, "Rotate", 1, 1011, true),
                  radio(1014, "Zoom", 1, 1011),
                  radio(1015, "Translate", 1, 1011),
                  c(1016, K::Label, "Radiation"),
                  combo,
                  c(1019, K::Label, "Smoothing"),
                  track,
                  c(1023, K::Label, "Progress"),
                  c(1024, K::Progress_Bar),
                  c(1028, K::Label, "Patterns"),
                  list,
                  picture,
                  tab,
                  c(1027, K::Tree_View),
                  out,
                  c(Button_Report, K::Push_Button, "Report"),
                  c(Button_Apply, K::Default_Button, "Apply")};
    return d;
}

gk::Dialog_Resource modal_dialog() {
    gk::Dialog_Resource d;
    d.number = Dialog_Modal;
    d.caption = "Job Title";
    Control edit = c(1002, K::Edit);
    edit.width = 30;
    d.controls = {c(1001, K::Label, "Title"),
                  edit,
                  c(1003, K::Label, "Count"),
                  spinner(1004, 1, 99, 1, 10),
                  c(1005, K::Group_Box, "Mode"),
                  radio(1006, "Pattern", 1, 1005, true),
                  radio(1007, "Single crystal", 1, 1005),
                  radio(1008, "Both", 1, 1005),
                  c(1, K::Default_Button, "OK"),
                  c(2, K::Push_Button, "Cancel")};
    return d;
}

gk::Resources resources() {
    gk::Resources r;
    gk::Menu_Resource m;
    m.number = Menu_Main;
    gk::Menu_Item toggle = item("Show &grid", Cmd_Toggle, "Switch the grid on or off");
    toggle.checkable = true;
    m.items = {popup("&File", {item("E&xit", Cmd_Exit, "Leave the demo")}),
               popup("&Messages", {item("&Information", Cmd_Information, "An information box"),
                                   item("&Warning", Cmd_Warning, "A warning box"),
                                   item("&Error", Cmd_Error, "An error box"),
                                   item("&Question", Cmd_Question, "A Yes/No question"),
                                   item("&Stop", Cmd_Stop, "A Yes/No stop question"),
                                   item("&Plain text", Cmd_Plain_Text, "A line into the Info Window"),
                                   item("&Close Info Window", Cmd_Close_Info, "Close the Info Window")}),
               popup("&Dialogs", {item("&Modal ...", Cmd_Modal, "Dialog 103, modal"),
                                  item("&Own loop ...", Cmd_Semi_Modeless, "Dialog 104, served by its own loop"),
                                  item("Mode&less ...", Cmd_Modeless, "Dialog 128, modeless"), toggle})};
    r.menus.push_back(m);
    gk::Toolbar_Resource t;
    t.number = Toolbar_Main;
    t.buttons = {{Cmd_Information, ""}, {Cmd_Warning, ""}, {0, ""}, {Cmd_Modal, ""}, {Cmd_Plain_Text, ""}};
    r.toolbars.push_back(t);
    r.strings = {{Cmd_Information, "Information"},
                 {Cmd_Warning, "Warning"},
                 {Cmd_Modal, "Job title"},
                 {Cmd_Plain_Text, "Info Window line"}};

    gk::Dialog_Resource own;
    own.number = Dialog_Own_Loop;
    own.caption = "Scale";
    Control factor = c(1002, K::Real);
    factor.format = "(f8.3)";
    own.controls = {c(1001, K::Label, "Factor"), factor, c(1, K::Default_Button, "OK"), c(2, K::Push_Button, "Cancel")};
    gk::Dialog_Resource page1;
    page1.number = Dialog_Page_1;
    page1.caption = "Pattern";
    page1.controls = {c(1001, K::Label, "File"), c(1002, K::Edit, "pbso4.dat")};
    gk::Dialog_Resource page2;
    page2.number = Dialog_Page_2;
    page2.caption = "Phase";
    page2.controls = {c(1001, K::Check_Box, "Refine the cell")};
    gk::Dialog_Resource modeless;
    modeless.number = Dialog_Modeless;
    modeless.caption = "Clipboard";
    modeless.controls = {c(1001, K::Push_Button, "Copy"), c(2, K::Push_Button, "Close")};
    r.dialogs = {main_dialog(), modal_dialog(), own, page1, page2, modeless};
    return r;
}

int info_lines = 0;
std::ofstream* listing = nullptr; // the messages' unit while run() runs

void write_values(const std::string& path, const std::string& title, long long count, int mode) {
    std::ofstream out(path);
    out << "Title: " << title << "\nCount: " << count << "\nMode: " << mode << '\n';
}

void modal_job_title(const Demo_Options& o) {
    gk::dialog_load(Dialog_Modal);
    gk::dialog_show(Dialog_Modal, gk::Show_Mode::Modal);
    if (gk::dialog_result() == 1) {
        gk::dialog_select(Dialog_Modal);
        write_values(o.output_path, gk::get_string(1002), gk::get_integer(1004), gk::get_radio(1006));
    }
    gk::dialog_select(Dialog_Main);
}

// Dialog 104 runs its own loop; the main window takes no commands meanwhile.
void own_loop_scale() {
    const int parent = gk::current_dialog();
    gk::dialog_load(Dialog_Own_Loop);
    gk::put_real(1002, 1.5);
    gk::dialog_show(Dialog_Own_Loop, gk::Show_Mode::Semi_Modeless);
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.type != gk::Push_Button || m.win != Dialog_Own_Loop) continue;
        if (m.value1 == 1) {
            gk::dialog_error_clear();
            const double f = gk::get_real(1002);
            if (gk::dialog_error()) {
                TSML_Message_Windows::Error_Message_Stop("Some fields are undefined");
                continue;
            }
            gk::select_window(0);
            gk::status_text(1, "Scale " + Tessera::fmt_F(f, 8, 3));
        }
        if (m.value1 == 1 || m.value1 == 2) break;
    }
    gk::dialog_unload(Dialog_Own_Loop);
    gk::dialog_select(parent);
}

// The main window's commands; false ends the loop.
bool command(int cmd, const Demo_Options& o) {
    namespace W = TSML_Message_Windows;
    switch (cmd) {
    case Cmd_Exit: return false;
    case Cmd_Information: W::Information_Message("The demo's information message.", listing); break;
    case Cmd_Warning: W::Warning_Message("The demo's warning message.", listing); break;
    case Cmd_Error: W::Error_Message_Stop("The demo's error message.", listing); break;
    case Cmd_Question:
        W::Question_Message("Carry on?", "Demo Question");
        gk::status_text(1, gk::dialog_result() == 1 ? "Answer: Yes" : "Answer: No");
        break;
    case Cmd_Stop:
        W::Stop_Message("Stop the demo?", "Demo Stop");
        if (gk::dialog_result() == 1) return false;
        break;
    case Cmd_Plain_Text: W::Write_Plain_Text(" => Line " + std::to_string(++info_lines) + " of the Info Window"); break;
    case Cmd_Close_Info: W::Close_Info_Window(); break;
    case Cmd_Modal: modal_job_title(o); break;
    case Cmd_Semi_Modeless: own_loop_scale(); break;
    case Cmd_Modeless:
        gk::dialog_load(Dialog_Modeless);
        gk::dialog_show(Dialog_Modeless, gk::Show_Mode::Modeless);
        gk::dialog_select(Dialog_Main);
        break;
    case Cmd_Toggle: gk::menu_check(Cmd_Toggle, !gk::menu_checked(Cmd_Toggle)); break;
    default: break;
    }
    return true;
}

void main_button(int button) {
    gk::dialog_select(Dialog_Main);
    if (button == Button_Report) {
        gk::put_string(Field_Output, report_text());
        gk::status_text(1, "Report written");
    } else if (button == Button_Apply) {
        gk::status_text(1, "Title: " + gk::get_string(1002));
        gk::put_progress(1024, static_cast<int>(gk::get_trackbar(1022) * 5));
    }
}

} // namespace

gk::Resources demo_resources() { return resources(); }

std::string report_text() {
    std::string t;
    t.reserve(65500);
    for (int n = 1;; ++n) {
        std::string line = " Line " + Tessera::fmt_I(n, 5) + ": a numbered line of the report";
        if (t.size() + line.size() + 2 > 65500) break;
        t += line;
        t += "\r\n";
    }
    t.resize(65500, ' '); // the programs' fixed-length report text, blank-padded
    return t;
}

int run(const Demo_Options& o) {
    info_lines = 0;
    std::string lst = o.listing_path;
    if (lst.empty()) {
        const std::size_t dot = o.output_path.find_last_of('.');
        const std::size_t slash = o.output_path.find_last_of('/');
        lst = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? o.output_path.substr(0, dot)
                                                                                        : o.output_path) + ".lst";
    }
    std::ofstream unit(lst);
    listing = &unit;
    struct Release {
        ~Release() { listing = nullptr; }
    } release;
    gk::install_resources(resources());
    gk::Window_Options w;
    w.title = "Tessera GUI layer demo";
    w.menu = Menu_Main;
    w.toolbars = {Toolbar_Main};
    w.status_parts = {4, 1, 1, 1, 1};
    w.client_dialog = Dialog_Main;
    w.show = o.show;
    gk::window_open(w);
    gk::dialog_select(Dialog_Main);
    gk::put_real(1006, 5.4321);
    gk::put_integer(1008, 10);
    gk::put_image(1025, TESSERA_GK_DEMO_DIR "/lattice.png");
    const int top = gk::tree_insert(1027, 0, "Phase 1: PbSO4");
    gk::tree_insert(1027, top, "Pb");
    gk::tree_insert(1027, top, "S");
    gk::tree_set_state(1027, top, 1);
    for (int p = 1; p <= 5; ++p) {
        static const char* parts[] = {"Ready", "Point", "x", "y", "Mode"};
        gk::status_text(p, parts[p - 1]);
    }
    while (true) {
        const gk::Message m = gk::wait_message();
        switch (m.type) {
        case gk::Menu_Select:
            if (!command(m.value1, o)) return 0;
            break;
        case gk::Push_Button:
            if (m.win == Dialog_Main) main_button(m.value1);
            else if (m.win == Dialog_Modeless && m.value1 == 1001) gk::status_text(1, "Copied");
            else if (m.win == Dialog_Modeless && m.value1 == 2) gk::dialog_hide(Dialog_Modeless);
            break;
        case gk::Close_Request:
            if (m.win == 0) return 0;
            if (m.win == TSML_Message_Windows::Info_Window_Handle) TSML_Message_Windows::Close_Info_Window();
            break;
        default: break;
        }
    }
}

} // namespace gk_demo
