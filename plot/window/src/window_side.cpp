// The file side's dialogs and window calls on the GUI layer.
#include <cmath>
#include <set>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/menus.hpp"
#include "gk/resources.hpp"
#include "plot/graph2d.hpp"
#include "plot/launch_window.hpp"
#include "plot/plot_tools_window.hpp"
#include "plot/quintaro_window.hpp"
#include "plot/window_calls.hpp"
#include "plot/xspace.hpp"

namespace quintaro::window {

namespace {

constexpr const char* Data_Filter =
    "Input Data File |*.dat;*.xy;*.xys;*.xye;*.gr;*.uxd;*.sub;*.udf;*.csv;*.xrdml;*.bac;*.gsa;*.gss;*.sim|";

int format_dialog() {
    if (!gk::dialog_load(Dlg_Data_Format)) return 0;
    gk::dialog_show(Dlg_Data_Format, gk::Show_Mode::Modal);
    const int button = gk::dialog_result();
    gk::dialog_select(Dlg_Data_Format);
    const int code = gk::get_radio(Rad_Free_Format);
    gk::dialog_unload(Dlg_Data_Format);
    return button == Button_Cancel ? 0 : (code >= 1 && code <= 14 ? code : -1);
}

// Dialogs 124 and 134: the constants are read back whichever button closed them.
bool constant_dialog(int dialog, std::string_view file, float& c1, float* c2) {
    if (!gk::dialog_load(dialog)) return false;
    gk::put_string(Fld_Constant_File, file);
    gk::put_real(dialog == Dlg_Set_Lambda ? Fld_Lambda : Fld_Dtt1, c1);
    if (c2) gk::put_real(Fld_Dtt2, *c2);
    gk::dialog_show(dialog, gk::Show_Mode::Modal);
    const int button = gk::dialog_result();
    gk::dialog_select(dialog);
    c1 = static_cast<float>(gk::get_real(dialog == Dlg_Set_Lambda ? Fld_Lambda : Fld_Dtt1));
    if (c2) *c2 = static_cast<float>(gk::get_real(Fld_Dtt2));
    gk::dialog_unload(dialog);
    return button == Button_OK;
}

// Dialogs 129 and 135, served by their own loop until OK or Cancel.
bool grid_dialog(int dialog, std::vector<Constant_Row>& rows) {
    const bool tof = dialog == Dlg_Convert_Tof;
    const int grid = tof ? Grid_Dtts : Grid_Lambdas;
    if (!gk::dialog_load(dialog)) return false;
    gk::grid_rows(grid, static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i + 1);
        gk::grid_put_string(grid, 1, row, rows[i].file_name);
        gk::grid_put_real(grid, 2, row, rows[i].c1);
        gk::grid_put_real(grid, 3, row, rows[i].c2);
    }
    gk::dialog_show(dialog, gk::Show_Mode::Semi_Modeless);
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != dialog) continue;
        if (m.type == gk::Close_Request) break;
        if (m.type != gk::Push_Button) continue;
        gk::dialog_select(dialog);
        if (m.value1 == Button_Set_All) {
            const int n = gk::grid_row_count(grid);
            const double v1 = gk::get_real(tof ? Fld_All_Dtt1 : Fld_All_Lambda);
            const double v2 = tof ? gk::get_real(Fld_All_Dtt2) : 0.0;
            for (int row = 1; row <= n; ++row) {
                gk::grid_put_real(grid, 2, row, v1);
                if (tof) gk::grid_put_real(grid, 3, row, v2);
            }
        } else if (m.value1 == Button_OK) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                rows[i].c1 = static_cast<float>(gk::grid_get_real(grid, 2, static_cast<int>(i + 1)));
                rows[i].c2 = static_cast<float>(gk::grid_get_real(grid, 3, static_cast<int>(i + 1)));
            }
            gk::dialog_unload(dialog);
            return true;
        } else if (m.value1 == Button_Cancel) {
            break;
        }
    }
    gk::dialog_unload(dialog);
    return false;
}

// Under the script player a step runs at each wait or peek of the program. During start-up, before the
// event loop runs, one peek before each box lets a script arm its expectation of that box; a message the
// peek takes goes back to the queue in its order.
bool starting = false;
void pace() {
    if (!starting) return;
    std::vector<gk::Message> taken;
    for (gk::Message m = gk::peek_message(); m.type != gk::Nothing_Pending; m = gk::peek_message()) taken.push_back(m);
    for (const auto& m : taken) gk::post_message(m);
}

void status(const Quintaro_State& s) {
    gk::select_window(0);
    const int n = s.store.nperfiles();
    gk::status_text(2, std::to_string(n) + (n == 1 ? " profile" : " profiles"));
    // the title names the profile shown (the first of several)
    gk::window_file(0, n < 1 ? std::string()
                             : s.store[1].info.file_name + (n > 1 ? " + " + std::to_string(n - 1) + " more" : std::string()));
    // The empty window shows no scattering variable or axis.
    const bool none = s.plot_mode == "none";
    gk::status_text(3, none ? std::string() : s.Xspace);
    gk::status_text(4, none ? std::string() : s.XAxisTitle);
    gk::status_text(5, s.plot_mode);
}

} // namespace

void Starting_Up(bool on) { starting = on; }

namespace {
// The command numbers of menu 30001 as built so far: the file side also keeps states of items that
// later menus bring, which the layer would report as unknown.
void collect(const std::vector<gk::Menu_Item>& items, std::set<int>& out) {
    for (const auto& i : items) {
        if (i.command != 0) out.insert(i.command);
        collect(i.items, out);
    }
}
bool known_menu_item(int id) {
    static const std::set<int> known = [] {
        std::set<int> out;
        for (const auto& m : Quintaro_Resources().menus) collect(m.items, out);
        return out;
    }();
    return known.count(id) != 0;
}
// Toolbar-only commands exist in the window once their toolbar was attached.
bool known(const Quintaro_State& s, int id) { return known_menu_item(id) || s.toolbar_commands.count(id) != 0; }

void apply_menu(const Quintaro_State& s) {
    gk::select_window(0);
    for (const auto& [id, state] : s.menu) {
        if (!known(s, id)) continue;
        if (gk::menu_checked(id) != state.checked) gk::menu_check(id, state.checked);
        gk::menu_enable(id, state.enabled);
    }
}

// The main window drawn for the mode, its limits (data values; the log plot maps them itself).
void draw_2d(Quintaro_State& s) { Plot_Redraw_Window(s, 0, 0, 0); }
} // namespace

void Apply_Mode(Quintaro_State& s) {
    gk::select_window(0);
    if (s.toolbars != s.toolbars_attached) {
        // Both bars again, in order, so the second always follows the first.
        for (int bar : s.toolbars_attached)
            if (bar != 0) gk::toolbar_remove(0, bar);
        for (std::size_t k = 0; k < 2; ++k) {
            const int bar = s.toolbars[k];
            if (bar == 0) continue;
            gk::toolbar_attach(0, bar, static_cast<int>(k) + 1);
            for (const auto& tb : gk::installed_resources().toolbars)
                if (tb.number == bar)
                    for (const auto& b : tb.buttons)
                        if (b.command != 0) s.toolbar_commands.insert(b.command);
        }
        s.toolbars_attached = s.toolbars;
    }
    gk::message_enable(gk::Mouse_Down, s.mouse_down_on);
    gk::message_enable(gk::Mouse_Move, s.mouse_move_on);
    gk::message_enable(gk::Mouse_Up, s.mouse_up_on);
    gk::cursor_shape(s.cursor == 6 ? gk::Cursor::Move : gk::Cursor::Arrow);
    gk::status_text(5, s.plot_mode);
    apply_menu(s);
}

void Install_Window_Side(Quintaro_State& s) {
    auto& d = s.dialogs;
    d.error_message = [](std::string_view text) {
        pace();
        gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Stop, 1, text, "Error Message");
    };
    d.information = [](std::string_view text, std::string_view title) {
        pace();
        gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Information, 1, text, title);
    };
    d.ask_yes_no = [](std::string_view text, std::string_view title) {
        return gk::message_box(gk::Box_Buttons::Yes_No, gk::Box_Icon::Exclamation, 2, text, title) == 1;
    };
    d.select_data_files = []() -> std::optional<File_Selection> {
        std::string name;
        gk::File_Choice choice;
        const int options = gk::Open_File | gk::Multiple_Files | gk::Change_Folder;
        if (gk::file_chooser(options, Data_Filter, "Select data files to open", name, &choice) != 1) return std::nullopt;
        return File_Selection{choice.folder, choice.names};
    };
    d.choose_format = [] { return format_dialog(); };
    d.set_lambda = [](std::string_view file, float& lambda) {
        return constant_dialog(Dlg_Set_Lambda, file, lambda, nullptr);
    };
    d.set_dtt = [](std::string_view file, float& c1, float& c2) {
        return constant_dialog(Dlg_Set_Dtt, file, c1, &c2);
    };
    d.change_lambda = [](std::vector<Constant_Row>& rows) { return grid_dialog(Dlg_Convert_Lambda, rows); };
    d.change_dtt = [](std::vector<Constant_Row>& rows) { return grid_dialog(Dlg_Convert_Tof, rows); };
    Install_Operation_Dialogs(s);
    Install_Launch_Dialogs(s);

    auto& w = s.window;
    w.plot_remake = [](Quintaro_State& st) {
        apply_menu(st);
        draw_2d(st);
        status(st);
    };
    w.plot_redraw = [](Quintaro_State& st) {
        draw_2d(st);
        status(st);
    };
    w.set_mode_none = [](Quintaro_State& st) {
        apply_menu(st);
        draw_2d(st);
        status(st);
    };
    w.clear_profiles = [](Quintaro_State&) {
        if (gk::dialog_loaded(Dlg_HKL_Gen)) gk::dialog_unload(Dlg_HKL_Gen);
    };
    w.update_recent_menu = [](Quintaro_State& st) {
        const auto items = Recent_Menu_Items(st);
        for (std::size_t k = 0; k < items.size(); ++k) {
            // "&" marks a menu shortcut: one in a file name is doubled to show as itself
            std::string text;
            for (char c : items[k].first) text += c == '&' ? std::string("&&") : std::string(1, c);
            gk::menu_text(menu_id::Recent[k], text);
            gk::menu_enable(menu_id::Recent[k], items[k].second);
        }
    };
    w.menu_changed = [](Quintaro_State& st) { apply_menu(st); };
    w.mode_switched = [](Quintaro_State& st) { Apply_Mode(st); };
    w.clear_profiles = [](Quintaro_State& st) {
        gk::select_window(0);
        gk::status_text(3, "");
        gk::status_text(4, "");
        apply_menu(st);
    };
}

} // namespace quintaro::window
