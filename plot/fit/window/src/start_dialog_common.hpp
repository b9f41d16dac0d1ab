#pragma once
// The controls and grid access both start dialogs are built from.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gk/boxes.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "plot/fit/cw_start.hpp"
#include "plot/fit/resolution_file.hpp"
#include "plot/fit/start_dialog_controls.hpp"

namespace quintaro::fit::start_dialog {

using K = gk::Control_Kind;

inline gk::Control real(int n, const char* text, const char* format) {
    gk::Control c = gk::make_control(n, K::Real, text);
    c.format = format;
    return c;
}
inline gk::Control check(int n) { return gk::make_control(n, K::Check_Box, ""); }
inline gk::Control grid(int n, int templ, int rows, int frame) {
    gk::Control c = gk::make_control(n, K::Grid, "", frame);
    c.grid_template = templ;
    c.grid_rows = rows;
    return c;
}
// Values each followed by its refine box, in columns 1, 3, 5 ...
inline std::vector<gk::Control> refined_values(const std::vector<const char*>& names, const char* format) {
    std::vector<gk::Control> c;
    for (int j = 0; j < static_cast<int>(names.size()); ++j)
        c.push_back(real(2 * j + 1, names[std::size_t(j)], format)), c.push_back(check(2 * j + 2));
    return c;
}
inline gk::Control cycles_spinner(int n) {
    gk::Control c = gk::make_control(n, K::Spinner);
    c.imin = 0, c.imax = 1000;
    return c;
}
// The push buttons of a start dialog, then its OK and Cancel after the `boxes`.
inline void add_buttons(gk::Dialog_Resource& d, const std::vector<std::pair<int, const char*>>& buttons,
                        const std::vector<gk::Control>& boxes) {
    for (const auto& [n, t] : buttons) d.controls.push_back(gk::make_control(n, K::Push_Button, t));
    d.controls.insert(d.controls.end(), boxes.begin(), boxes.end());
    d.controls.push_back(gk::make_control(Button_OK, K::Default_Button, "OK/Start Refinement"));
    d.controls.push_back(gk::make_control(Button_Cancel, K::Push_Button, "Cancel"));
}
inline gk::Dialog_Resource row_template(int number, std::vector<gk::Control> columns, int limit) {
    gk::Dialog_Resource t;
    t.number = number;
    t.controls = std::move(columns);
    t.row_limit = limit;
    return t;
}

inline void error_box(std::string_view t) { gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Stop, 1, t, "Error Message"); }

// An unreadable cell comes back empty.
inline Cell cell(int g, int col, int row) {
    gk::dialog_error_clear();
    double v = gk::grid_get_real(g, col, row);
    if (gk::dialog_error()) {
        gk::dialog_error_clear();
        return std::nullopt;
    }
    return static_cast<float>(v);
}
inline void put(int g, int col, int row, const Cell& c) {
    if (c) gk::grid_put_real(g, col, row, *c);
    else gk::grid_clear_cell(g, col, row);
}

// Background grids: position, value, refine box.
template <class Row> void show_background(int g, const std::vector<Row>& rows) {
    gk::grid_rows(g, static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        int r = static_cast<int>(i + 1);
        put(g, 1, r, rows[i].pos);
        put(g, 2, r, rows[i].val);
        gk::grid_put_check(g, 3, r, rows[i].flag ? 1 : 0);
    }
}
template <class Row> void read_background(int g, std::vector<Row>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        int r = static_cast<int>(i + 1);
        rows[i] = {cell(g, 1, r), cell(g, 2, r), gk::grid_get_check(g, 3, r) != 0};
    }
}

enum class Irf_Pick { Cancelled, Read, Failed };

// The "Load IRF file" button: the chosen name goes to the read-only field, the file into d.
inline Irf_Pick pick_irf(int dialog, int field, Irf_Fit_Data& d) {
    std::string name = ".";
    int ok = gk::file_chooser(0, "Instrumental Resolution Files|*.irf|", "Quintaro: TOF Fitting Procedure", name);
    gk::dialog_select(dialog);
    if (ok == 0) {
        gk::put_string(field, " ");
        return Irf_Pick::Cancelled;
    }
    gk::put_string(field, name);
    std::string why;
    if (name.empty()) return Irf_Pick::Failed;
    if (Read_Resolution_File(name, d, why) == 0) return Irf_Pick::Read;
    error_box(why);
    return Irf_Pick::Failed;
}

// The loop of a start dialog, loaded and its grids shown: Cancel and the close box leave it (true: no
// fit). Any other button reads the grids back first; OK then asks `on_ok` (nullopt keeps the dialog
// open, else its answer), "Load IRF file" reads a file into `import` with its name in `irf_field`, the
// rest go to `on_button`; the grids are shown again after both.
template <class Grids, class Show, class Read, class Ok, class Import, class Button>
bool run_start_dialog(int dialog, int irf_field, Grids& g, Show show, Read read, Ok on_ok, Import import, Button on_button) {
    gk::dialog_show(dialog, gk::Show_Mode::Semi_Modeless);
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != dialog) continue;
        if (m.type == gk::Close_Request) {
            gk::dialog_unload(dialog);
            return true;
        }
        if (m.type != gk::Push_Button) continue;
        gk::dialog_select(dialog);
        const int id = m.value1;
        if (id == Button_Cancel) {
            gk::dialog_unload(dialog);
            return true;
        }
        read(g);
        if (id == Button_OK) {
            const std::optional<bool> done = on_ok();
            if (!done) continue;
            gk::dialog_unload(dialog);
            return *done;
        }
        if (id == Button_Load_Irf) {
            Irf_Fit_Data d;
            const Irf_Pick pick = pick_irf(dialog, irf_field, d);
            if (pick == Irf_Pick::Cancelled) continue;
            if (pick == Irf_Pick::Read) import(g, d);
        } else {
            on_button(g, id);
        }
        show(g);
    }
}

} // namespace quintaro::fit::start_dialog
