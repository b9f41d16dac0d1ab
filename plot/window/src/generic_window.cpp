// The generic graphics window, its commands and dialog 175.
#include "plot/generic_window.hpp"

#include <algorithm>
#include <filesystem>
#include <string>

#include "gk/application.hpp"
#include "gk/boxes.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/graphics.hpp"
#include "gk/grids.hpp"
#include "gk/hardcopy.hpp"
#include "gk/menus.hpp"
#include "plot/generic_plots.hpp"
#include "plot/profile_dialogs.hpp"

namespace quintaro::window {

namespace {

// Shows an error through the callback the host installed in s.dialogs. When none is set the text
// is dropped silently, so callers must still signal failure through their return value.
void error_box(const Quintaro_State& s, std::string_view text) {
    if (s.dialogs.error_message) s.dialogs.error_message(text);
}

// Wraps error_box as the callable the file readers expect. The lambda holds a reference to s, so
// it must not outlive the state; here it is passed straight into a reader call.
Generic_Error error_of(const Quintaro_State& s) {
    return [&s](std::string_view t) { error_box(s, t); };
}

// Picks the reader from the extension of GenFileName, which the caller must have set. The fresh
// flag reaches the .seq reader alone: true after a file was chosen, false on a reload. An
// extension that matches neither form gives an error box and status 1, and the graph data is not
// touched here.
int read_by_extension(Quintaro_State& s, bool fresh) {
    auto& g = s.generic;
    const std::string ext = Generic_Extension(g.GenFileName);
    if (ext == ".gdf") return Read_GDF_File(g, g.GenFileName, error_of(s));
    if (ext == ".seq") {
        // A dialog supplied in the state takes precedence over the built-in one, so column
        // selection can run without the real window.
        const Seq_Dialog dialog = g.plot_dialog ? g.plot_dialog : Seq_Dialog(Generic_Plots_Dialog);
        return Read_SEQ_File(g, g.GenFileName, fresh, dialog, error_of(s));
    }
    error_box(s, "Incompatible format for Graphics representation!");
    return 1;
}

// Sends the current graph to a file by redrawing it between hardcopy_begin and hardcopy_end, so
// the output comes from the same drawing code as the screen. An empty answer from the options call
// or a failed begin returns quietly; a failed end is reported with the layer's own text.
void hardcopy_of_graph(Quintaro_State& s, const std::string& file) {
    if (gk::hardcopy_options(file, false).empty() || !gk::hardcopy_begin()) return;
    Redraw_Generic_Plot(s);
    if (!gk::hardcopy_end()) error_box(s, gk::graphics_error_text());
}

} // namespace

// Registers the menu, toolbar, hint strings and dialog under the numbers the handlers below test.
// The gen_cmd values tie the parts together: a menu item, its button and its hint share one
// number, which Ihand_WinGeneric receives as the command.
void Add_Generic_Resources(gk::Resources& r) {
    using K = gk::Control_Kind;
    gk::Menu_Resource menu;
    menu.number = gen_cmd::Menu;
    menu.items = {gk::make_popup("&File", {gk::make_menu_item("Open ...", gen_cmd::Open),
                                           gk::make_menu_item("Close", gen_cmd::Close), gk::make_separator(),
                                           gk::make_menu_item("Print", gen_cmd::Print),
                                           gk::make_popup("Export Graphics as...",
                                                          {gk::make_menu_item("PostScript File (.ps)", gen_cmd::Export_Ps),
                                                           gk::make_menu_item("Enhanced Windows Metafile (.emf)",
                                                                              gen_cmd::Export_Emf)}),
                                           gk::make_separator(), gk::make_menu_item("Exit", gen_cmd::Exit)}),
                  gk::make_popup("Options", {gk::make_menu_item("Preferences", gen_cmd::Preferences)})};
    r.menus.push_back(menu);
    gk::Toolbar_Resource bar;
    bar.number = gen_cmd::Toolbar;
    for (int c : {gen_cmd::Open, gen_cmd::Close, gen_cmd::Reload, 0, gen_cmd::Print, 0, gen_cmd::Exit})
        bar.buttons.push_back({c, ""});
    r.toolbars.push_back(bar);
    r.strings[gen_cmd::Open] = "Open a generic graphics file";
    r.strings[gen_cmd::Close] = "Close a generic graphics file";
    r.strings[gen_cmd::Reload] = "Reload Information for plots";
    r.strings[gen_cmd::Print] = "Print the plot";
    r.strings[gen_cmd::Exit] = "Exit from generic graphics mode";

    // The two row templates fix the column numbers that Generic_Plots_Dialog uses in its grid
    // calls: 1 is the axis tick and 2 the quantity name, and the Y row adds 3 for error bar, 4 for
    // marker and 5 for legend. Renumbering a control here means changing those calls too.
    gk::Dialog_Resource xrow;
    xrow.number = X_Row;
    auto name = gk::make_control(2, K::Read_Only, "Quantity");
    name.width = 30;
    xrow.controls = {gk::make_control(1, K::Check_Box, "X"), name};
    r.dialogs.push_back(xrow);
    gk::Dialog_Resource yrow;
    yrow.number = Y_Row;
    yrow.controls = {gk::make_control(1, K::Check_Box, "Y"), name, gk::make_control(3, K::Check_Box, "E"),
                     gk::make_control(4, K::Check_Box, "M"), gk::make_control(5, K::Check_Box, "L")};
    r.dialogs.push_back(yrow);
    gk::Dialog_Resource d;
    d.number = Dlg_Generic_Plot;
    d.caption = "Generic Graphics Plots";
    // The three radio buttons share group 1, which makes them one exclusive choice.
    auto radio = [](int n, std::string t) {
        auto c = gk::make_control(n, K::Radio, std::move(t), Grp_Plot_Type);
        c.group = 1;
        return c;
    };
    auto xgrid = gk::make_control(X_Grid, K::Grid, "", Grp_X_Axis);
    xgrid.grid_template = X_Row;
    auto ygrid = gk::make_control(Y_Grid, K::Grid, "", Grp_Y_Axis);
    ygrid.grid_template = Y_Row;
    d.controls = {
        gk::make_control(Grp_Plot_Type, K::Group_Box, "Plot Type"),
        radio(Rad_PolyLine, "PolyLine"),
        radio(Rad_Histogram, "Histogram"),
        radio(Rad_Polar, "Polar"),
        gk::make_control(Lbl_Plot_Title, K::Label, "Title:"),
        gk::make_control(Fld_Plot_Title, K::Edit),
        gk::make_control(Lbl_X_Label, K::Label, "X axis:"),
        gk::make_control(Fld_X_Label, K::Edit),
        gk::make_control(Lbl_Y_Label, K::Label, "Y axis:"),
        gk::make_control(Fld_Y_Label, K::Edit),
        gk::make_control(Grp_X_Axis, K::Group_Box, "X Axis Plot"),
        xgrid,
        gk::make_control(Grp_Y_Axis, K::Group_Box, "Y Axis Plot"),
        ygrid,
        gk::make_control(Lbl_Y_Columns, K::Label, "E=Error bar (+-1 su);  M= Marker;   L=Legend", Grp_Y_Axis),
        gk::make_control(Button_OK, K::Default_Button, "OK"),
        gk::make_control(Button_Cancel, K::Push_Button, "Cancel")};
    // Index 1 is the PolyLine button, because index 0 is the group box listed before it. Inserting
    // a control ahead of it would tick the wrong entry.
    d.controls[1].checked = true;
    r.dialogs.push_back(d);
}

// Fills the dialog from g.seq and f, runs its own message loop, and copies the choices back when
// OK is pressed. Returns true for OK, and false for Cancel, a close request or a dialog that fails
// to load. The selection vectors in g.seq must already hold at least SeqNParam entries, since they
// are indexed without a check.
bool Generic_Plots_Dialog(Generic_Graph& g, Seq_Dialog_Fields& f) {
    auto& t = g.seq;
    if (!gk::dialog_load(Dlg_Generic_Plot)) return false;
    gk::put_string(Fld_Plot_Title, f.title);
    if (!f.label_x.empty()) gk::put_string(Fld_X_Label, f.label_x);
    if (!f.label_y.empty()) gk::put_string(Fld_Y_Label, f.label_y);
    // At least four rows are shown. With two parameters, rows 3 and 4 are filler and get state 2
    // in all their cells, the same state columns_3_4 uses for switched off.
    const int n = t.SeqNParam, rows = std::max(4, n);
    gk::grid_rows(X_Grid, rows);
    gk::grid_rows(Y_Grid, rows);
    const bool polyline = g.GenPlotType == "polyl";
    // Grid rows count from 1 and the vectors from 0, so row 1 reads element 0.
    auto at = [](const std::vector<int>& v, int i) { return v[static_cast<std::size_t>(i - 1)]; };
    for (int i = 1; i <= rows; ++i) {
        if (i > n) {
            for (int c = 1; c <= 2; ++c) gk::grid_cell_state(X_Grid, c, i, 2);
            for (int c = 1; c <= 5; ++c) gk::grid_cell_state(Y_Grid, c, i, 2);
            continue;
        }
        gk::grid_put_string(X_Grid, 2, i, t.SeqNames[static_cast<std::size_t>(i - 1)]);
        gk::grid_put_string(Y_Grid, 2, i, t.SeqNames[static_cast<std::size_t>(i - 1)]);
        gk::grid_put_check(X_Grid, 1, i, at(t.SeqXSel, i));
        gk::grid_put_check(Y_Grid, 1, i, at(t.SeqYSel, i));
        gk::grid_put_check(Y_Grid, 5, i, at(t.SeqLegSel, i));
        if (polyline) {
            gk::grid_put_check(Y_Grid, 3, i, at(t.SeqErrSel, i));
            gk::grid_put_check(Y_Grid, 4, i, at(t.SeqMarkSel, i));
        }
    }
    // Error bars and markers apply to the polyline type alone, so their two columns follow the
    // plot type. This runs once before the dialog appears and again whenever a type button is
    // pressed.
    auto columns_3_4 = [&](bool on) {
        for (int i = 1; i <= n; ++i)
            for (int c = 3; c <= 4; ++c) gk::grid_cell_state(Y_Grid, c, i, on ? 1 : 2);
    };
    columns_3_4(polyline);
    gk::put_radio(Rad_PolyLine);
    gk::dialog_show(Dlg_Generic_Plot, gk::Show_Mode::Semi_Modeless);
    // Field changes have to be switched on for the grid rules in the loop to work; they are
    // switched off again on the way out.
    gk::message_enable(gk::Field_Changed, true);
    bool ok = false;
    for (;;) {
        const gk::Message m = gk::wait_message();
        // Messages for other windows are discarded while the dialog is up, so an expose of the
        // graph window arriving now is not answered from this loop.
        if (m.win != Dlg_Generic_Plot) continue;
        gk::dialog_select(Dlg_Generic_Plot);
        if (m.type == gk::Close_Request || (m.type == gk::Push_Button && m.value1 == Button_Cancel)) break;
        if (m.type == gk::Push_Button && m.value1 == Button_OK) {
            ok = true;
            break;
        }
        // The range test relies on the three radio numbers being consecutive, from Rad_PolyLine to
        // Rad_Polar.
        if (m.type == gk::Push_Button && m.value1 >= Rad_PolyLine && m.value1 <= Rad_Polar)
            columns_3_4(m.value1 == Rad_PolyLine);
        if (m.type != gk::Field_Changed) continue;
        // Leaving and entering the same cell means that its tick changed, as opposed to the cursor
        // moving on. The new value is saved, the whole column cleared and the value written back,
        // so at most one quantity is the X axis, and unticking it leaves none.
        if (m.value1 == X_Grid && m.value2 == X_Grid && m.cell_left_row == m.cell_entered_row &&
            m.cell_left_col == m.cell_entered_col && m.cell_left_row >= 1 && m.cell_left_row <= n) {
            const int v = gk::grid_get_check(X_Grid, 1, m.cell_left_row);
            for (int i = 1; i <= n; ++i) gk::grid_put_check(X_Grid, 1, i, 0);
            gk::grid_put_check(X_Grid, 1, m.cell_left_row, v);
            std::fill(t.SeqXSel.begin(), t.SeqXSel.end(), 0);
        } else if (m.value1 == Y_Grid && m.value2 == Y_Grid && m.cell_left_col == 1 && m.cell_left_row >= 1 &&
                   m.cell_left_row <= n) {
            int ticked = 0;
            // The inner assignment stores 0 or 1 for the row and the sum adds that same value, so
            // one pass both refreshes SeqYSel and counts the curves.
            for (int i = 1; i <= n; ++i) ticked += t.SeqYSel[static_cast<std::size_t>(i - 1)] = gk::grid_get_check(Y_Grid, 1, i) != 0;
            if (ticked > Gen_Max_Plots) {
                gk::message_box(gk::Box_Buttons::Ok, gk::Box_Icon::Information, 1, "Maximum number of curves attained!", "Information");
                // The tick that went over the limit is taken back in both the grid and the vector,
                // which must agree; the earlier choices stay.
                gk::grid_put_check(Y_Grid, 1, m.cell_left_row, 0);
                t.SeqYSel[static_cast<std::size_t>(m.cell_left_row - 1)] = 0;
            }
        }
    }
    if (ok) {
        // The type counts from 1 at PolyLine, and an answer below 1 is raised to 1, so polyline is
        // the fallback.
        f.plot_type = std::max(1, gk::get_radio(Rad_PolyLine));
        f.title = gk::get_string(Fld_Plot_Title);
        f.label_x = gk::get_string(Fld_X_Label);
        f.label_y = gk::get_string(Fld_Y_Label);
        for (int i = 1; i <= n; ++i) {
            const auto q = static_cast<std::size_t>(i - 1);
            t.SeqXSel[q] = gk::grid_get_check(X_Grid, 1, i) != 0;
            t.SeqLegSel[q] = gk::grid_get_check(Y_Grid, 5, i) != 0;
            // For the other types the marker and error columns are switched off, so their stored
            // selections are left as they were and return with the next polyline.
            if (f.plot_type == 1) {
                t.SeqMarkSel[q] = gk::grid_get_check(Y_Grid, 4, i) != 0;
                t.SeqErrSel[q] = gk::grid_get_check(Y_Grid, 3, i) != 0;
            }
            t.SeqYSel[q] = gk::grid_get_check(Y_Grid, 1, i) != 0;
        }
    }
    gk::message_enable(gk::Field_Changed, false);
    gk::dialog_unload(Dlg_Generic_Plot);
    return ok;
}

// Asks for a file and reads it as a fresh one. Status 1 covers a missing selector, a cancelled
// choice and an empty name; in these cases GenFileName keeps its old value, so a later reload
// still finds the previous file.
int Open_Generic_File(Quintaro_State& s) {
    if (!s.dialogs.select_file) return 1;
    std::error_code ec;
    // The error_code overload keeps an unreadable working directory from throwing; the start path
    // then has an empty directory part.
    const std::string start = std::filesystem::current_path(ec).string() + s.config.path_sep + ".gdf";
    const auto chosen = s.dialogs.select_file("Generic Data Files|*.gdf;*.seq|", "Generic Data Files", start, false);
    if (!chosen || chosen->empty()) return 1;
    s.generic.GenFileName = *chosen;
    return read_by_extension(s, true);
}

// Reads the current file again with fresh false. With no file name yet it turns into an open,
// selector included.
int Reload_Generic_File(Quintaro_State& s) {
    if (s.generic.GenFileName.empty()) return Open_Generic_File(s);
    return read_by_extension(s, false);
}

// Selects the graph window if it still exists, then draws the empty page or the plot depending on
// whether there is at least one curve. Selecting first matters because other code may have left
// the drawing target elsewhere.
void Draw_Generic_Window(const Quintaro_State& s) {
    if (s.generic.GenWindow >= 0 && gk::window_exists(s.generic.GenWindow)) gk::graphics_select_window(s.generic.GenWindow);
    if (s.generic.GenNPlots < 1) Draw_Generic_Empty(s);
    else Redraw_Generic_Plot(s);
}

void Print_Generic_Plot(Quintaro_State& s) {
    // The driver in force is the one last chosen by any printing or export of the program.
    std::string file = gk::hardcopy_file();
    if (file.empty()) file = "filename.ps";
    // The name returned here replaces the proposed one, and an empty name ends the print without
    // output.
    file = gk::hardcopy_options(file, true);
    if (file.empty()) return;
    hardcopy_of_graph(s, file);
}

void Export_Generic_Plot(Quintaro_State& s, std::string_view kind) {
    if (!s.dialogs.select_file) return;
    const auto chosen = s.dialogs.select_file("Graphic Plot File|*.ps; *.emf|", "Export Graphics Files", "", true);
    // A name made of blanks alone counts as no choice, like an empty one.
    if (!chosen || chosen->find_first_not_of(' ') == std::string::npos) return;
    // The driver must be selected before the hardcopy starts, and it stays in force for later
    // prints. Any kind other than "emf" selects PostScript.
    if (!gk::hardcopy_select(kind == "emf" ? gk::Driver_Metafile : gk::Driver_PostScript)) {
        error_box(s, "Enhanced Windows Metafiles are written on Windows only");
        return;
    }
    hardcopy_of_graph(s, Generic_Export_Name(*chosen, kind == "emf" ? "emf" : "ps"));
}

// Runs one menu or toolbar command. The return value -1 tells the message loop to end, open and
// reload pass on the reader's status, and the remaining commands, unknown ones included, give 0.
int Ihand_WinGeneric(Quintaro_State& s, int command) {
    auto& g = s.generic;
    switch (command) {
    case gen_cmd::Open:
    case gen_cmd::Reload: {
        const int status = command == gen_cmd::Open ? Open_Generic_File(s) : Reload_Generic_File(s);
        // Redrawn whatever the status, so the window matches the state the read left behind.
        Draw_Generic_Window(s);
        return status;
    }
    case gen_cmd::Close:
        Close_Generic_File(g);
        Draw_Generic_Window(s);
        return 0;
    case gen_cmd::Print:
        Print_Generic_Plot(s);
        return 0;
    case gen_cmd::Export_Ps:
        Export_Generic_Plot(s, "ps");
        return 0;
    case gen_cmd::Export_Emf:
        Export_Generic_Plot(s, "emf");
        return 0;
    case gen_cmd::Preferences:
        // The text and curve styles of the graph are the program's preferences.
        Dialog_Preferences(s);
        // Colour 0 is put back to white after the dialog and before the redraw that uses it.
        gk::palette_define(0, gk::rgb(255, 255, 255));
        if (g.GenWindow >= 0 && gk::window_exists(g.GenWindow)) gk::graphics_select_window(g.GenWindow);
        Draw_Generic_Window(s);
        return 0;
    case gen_cmd::Exit: {
        // The handle is copied first because GenWindow is set to -1 before the window is closed;
        // from then on the state no longer refers to it.
        const int w = g.GenWindow;
        Close_Generic_File(g);
        g.GenWindow = -1;
        if (w >= 0 && gk::window_exists(w)) gk::window_close(w);
        return -1;
    }
    default:
        return 0;
    }
}

// Opens the graph window and serves its messages until Exit or a close request. The call blocks
// for that whole time, and it returns at once if the window can't be opened.
void Generic_Graphics_Main(Quintaro_State& s, bool open_file) {
    auto& g = s.generic;
    gk::Window_Options o;
    o.title = "Generic Graphics on Quintaro";
    o.width = 1000;
    o.height = 600;
    o.menu = gen_cmd::Menu;
    o.toolbars = {gen_cmd::Toolbar};
    g.GenWindow = gk::window_open_child(o);
    if (g.GenWindow < 0) return;
    gk::menu_enable(gen_cmd::Export_Emf, false); // metafiles are a Windows format
    Reset_Generic_Graphics(g);
    if (!open_file) Draw_Generic_Window(s);
    else if (Open_Generic_File(s) == 0) Draw_Generic_Window(s);
    for (;;) {
        const gk::Message m = gk::wait_message();
        // Messages from other windows, and those belonging to a dialog, are skipped.
        if (m.win != g.GenWindow || m.dialog != 0) continue;
        if (m.type == gk::Menu_Select) {
            if (Ihand_WinGeneric(s, m.value1) == -1) break;
        } else if (m.type == gk::Expose || m.type == gk::Resize) {
            Draw_Generic_Window(s);
        } else if (m.type == gk::Close_Request) {
            gk::window_close(g.GenWindow);
            g.GenWindow = -1;
            break;
        }
    }
    // Window 0 becomes the current one again, so later drawing does not aim at the closed child.
    if (gk::window_exists(0)) gk::select_window(0);
}

} // namespace quintaro::window
