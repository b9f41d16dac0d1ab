// The resolution-file dialog (305) on the GUI layer, with its resource tables: the form of the core is
// copied into the three pages and back; the writer and the loader are the core's.
#include "dialogs.hpp"
#include "dialog_kit.hpp"
#include "resource_kit.hpp"

#include <cmath>

#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/os.hpp"
#include "gk/message_windows.hpp"
#include "math/fortran_format.hpp"
#include "orvex/job_names.hpp"
#include "orvex/resolution_file.hpp"
#include "orvex/resolution_resources.hpp"

namespace orvex::window {

namespace W = TSML_Message_Windows;

namespace {

using gk::Control;
using K = gk::Control_Kind;
using namespace kit;

constexpr const char* Name_Message = "You need introduce the name of the IRF file";
// The filter is a description and a pattern, each ended by a bar. The .irf of the pattern is also
// what Save and Load append to the name.
constexpr const char* Irf_Filter = "Name of Instrumental Resolution File|*.irf|";
constexpr const char* Irf_Title = "Template Files for Corvalin";
// The order matters: the form stores the number of the entry, counted from 1, and not its text.
const std::vector<std::string> Jobt_Texts = {"X-Ray", "X-Ray - Pattern calculation", "Neutron",
                                             "Neutron - Pattern Calculation", "T.O.F.", "T.O.F. - Pattern Calculation"};
// cw_states tests for entries 3, 4 and 6 of this list, so putting in or moving an entry means
// changing that test too.
const std::vector<std::string> Geom_Texts = {"Bragg-Bretano (BB)", "Debye-Scherrer (DS)", "Synchroton (BB, DS)",
                                             "Flat plate PSD Geometry", "Transmission bisecting Geometry",
                                             "Transmission fixed Geometry"};

// Reads a real field, with 0 for text that can't be read and for infinities and NaN. The error
// flag is cleared first so that an earlier failure is not taken for one of this field.
float real_of(int field) {
    gk::dialog_error_clear();
    const double v = gk::get_real(field);
    return gk::dialog_error() || !std::isfinite(v) ? 0.0f : static_cast<float>(v);
}
// Fills the array from row 1 of the grid, element c from column c + 1, with 0 where cell_of gives
// no value. Elements from n on are left as they were.
template <std::size_t N> void get_row(int grid, std::array<float, N>& v, std::size_t n = N) {
    for (std::size_t c = 0; c < n; ++c) v[c] = cell_of(grid, int(c) + 1, 1).value_or(0.0f);
}
// The counterpart of get_row. When the group is off, its cells are emptied instead of showing
// numbers that are not in use, and the grid is switched off with them.
template <std::size_t N> void put_row(int grid, const std::array<float, N>& v, bool on, const char* fmt, std::size_t n = N) {
    for (std::size_t c = 0; c < n; ++c) {
        if (on) gk::grid_put_real(grid, int(c) + 1, 1, v[c], fmt);
        else gk::grid_clear_cell(grid, int(c) + 1, 1);
    }
    state(grid, on);
}
// The same rule for a single field: off means blank and disabled, not 0.
void put_value(int field, float v, bool on) {
    if (on) gk::put_real(field, v, "(f10.4)");
    else gk::put_string(field, "");
    state(field, on);
}

// Page 310's value controls from its check boxes.
void cw_states() {
    gk::dialog_select(Page_Irf_Cw);
    const bool prof = gk::get_check(Chk_Irf_Prof) != 0, geom = gk::get_check(Chk_Irf_Geom) != 0;
    state(Cmb_Irf_Jobt, gk::get_check(Chk_Irf_Jobt) != 0);
    state(Cmb_Irf_Prof, prof);
    // Profile entry 10 takes no shape values, so the grid stays off even with PROF checked.
    // put_form and get_form make the same test, and the three must agree.
    state(Grid_Irf_Shapes, prof && gk::get_selection(Cmb_Irf_Prof) != 10);
    state(Grid_Irf_Wave, gk::get_check(Chk_Irf_Wave) != 0);
    state(Grid_Irf_Asym, gk::get_check(Chk_Irf_Asym) != 0);
    state(Grid_Irf_Uvw, gk::get_check(Chk_Irf_Uvw) != 0);
    state(Fld_Irf_Cthm, gk::get_check(Chk_Irf_Cthm) != 0);
    state(Fld_Irf_Rkk, gk::get_check(Chk_Irf_Rkk) != 0);
    state(Grid_Irf_Range, gk::get_check(Chk_Irf_Thrg) != 0);
    state(Cmb_Irf_Geom, geom);
    const int g = gk::get_selection(Cmb_Irf_Geom);
    // The extra geometry value is open for entries 3, 4 and 6 alone: with GEOM checked and entry 1
    // chosen, the list is on and this field is off.
    state(Fld_Irf_Geom, geom && (g == 3 || g == 4 || g == 6));
}

// On this page a value control depends on its own check box and nothing else, so a list of pairs
// is enough.
void tof_states() {
    gk::dialog_select(Page_Irf_Tof);
    const std::pair<int, int> pairs[] = {
        {Chk_Irf_Jobt, Cmb_Irf_Jobt},    {Chk_Irf_Twoth, Fld_Irf_Twoth},  {Chk_Irf_Tofrg, Grid_Irf_Tof_Range},
        {Chk_Irf_D2tof, Grid_Irf_D2tof}, {Chk_Irf_Sigma, Grid_Irf_Sigma}, {Chk_Irf_Gamma, Grid_Irf_Gamma},
        {Chk_Irf_D2tot, Grid_Irf_D2tot}, {Chk_Irf_Alfbe, Grid_Irf_Alfbe}, {Chk_Irf_Alfbt, Grid_Irf_Alfbt}};
    for (auto [box, field] : pairs) state(field, gk::get_check(box) != 0);
}

// Opens the cells of the first n points and clears and closes the rest, so values past n are lost
// from the grid. A row holds two points, the odd one in columns 1 to 4 and the even one in 5 to 8.
void table_states(int n) {
    gk::dialog_select(Page_Irf_Table);
    state(Grid_Irf_Table, n >= 1);
    // Rounded up, so an odd count gets its half-filled last row. For n = 5 that is 3 rows: rows 1
    // and 2 are open throughout, row 3 in columns 1 to 4. For n = 0 no cell is open.
    const int rows = (n + 1) / 2;
    for (int r = 1; r <= 30; ++r)
        for (int c = 1; c <= 8; ++c) {
            const bool used = r < rows || (r == rows && (c <= 4 || n % 2 == 0));
            if (!used) gk::grid_clear_cell(Grid_Irf_Table, c, r);
            gk::grid_cell_state(Grid_Irf_Table, c, r, used ? 1 : 2);
        }
}

// Point i (0-based) of the table page named when a cell of it holds a value other than 0.
std::string table_point(int i) {
    // Index 4 is point 5, in row 3 from column 1; index 3 is point 4, in row 2 from column 5.
    const int k = i + 1, row = (k + 1) / 2, col = k % 2 == 1 ? 1 : 5;
    // The search skips the column with the point's number, which is filled in even where the
    // values are zero. A point with three zeros or blanks gives an empty name.
    for (int c = col + 1; c <= col + 3; ++c)
        if (cell_of(Grid_Irf_Table, c, row).value_or(0.0f) != 0.0f) return "point " + std::to_string(k);
    return {};
}

// Enables the one page that belongs to this IRESO and brings it to the front. A value without a
// page leaves the tabs as they are.
void pages_for(int ireso) {
    gk::dialog_select(Dlg_Resolution);
    const int page = Irf_Page(ireso);
    if (page == 0) return;
    for (int p : {Page_Irf_Cw, Page_Irf_Tof, Page_Irf_Table}) gk::tab_state(Tab_Irf_Pages, p, p == page);
    gk::set_tab(Tab_Irf_Pages, page);
}

// Writes the title, the IRESO and the one page that goes with it; the other pages keep what they
// show. It doesn't switch tabs, so Load calls pages_for before it.
void put_form(const Irf_Form& f) {
    gk::dialog_select(Dlg_Resolution);
    gk::put_string(Fld_Irf_Title, f.title);
    gk::put_integer(Spin_Irf_Ireso, f.ireso);
    switch (Irf_Page(f.ireso)) {
    case Page_Irf_Cw: {
        gk::dialog_select(Page_Irf_Cw);
        gk::put_check(Chk_Irf_Jobt, f.jobt);
        gk::put_selection(Cmb_Irf_Jobt, f.jobt_entry);
        gk::put_check(Chk_Irf_Prof, f.prof);
        // Entries count from 1, so 0 leaves the list with nothing chosen while the box is off.
        gk::put_selection(Cmb_Irf_Prof, f.prof ? f.prof_entry : 0);
        put_row(Grid_Irf_Shapes, f.shapes, f.prof && f.prof_entry != 10, "(g12.5)");
        gk::put_check(Chk_Irf_Wave, f.wave);
        put_row(Grid_Irf_Wave, f.wave_v, f.wave, "(f11.5)");
        gk::put_check(Chk_Irf_Thrg, f.thrg);
        put_row(Grid_Irf_Range, f.range, f.thrg, "(g12.4)");
        gk::put_check(Chk_Irf_Geom, f.geom);
        gk::put_selection(Cmb_Irf_Geom, f.geom ? f.geom_entry : 0);
        // The field is switched by GEOM alone at this point; cw_states at the end narrows that to
        // the geometries that take a value.
        put_value(Fld_Irf_Geom, f.geom_par, f.geom);
        gk::put_check(Chk_Irf_Cthm, f.cthm);
        put_value(Fld_Irf_Cthm, f.cthm_v, f.cthm);
        gk::put_check(Chk_Irf_Rkk, f.rkk);
        put_value(Fld_Irf_Rkk, f.rkk_v, f.rkk);
        gk::put_check(Chk_Irf_Asym, f.asym);
        put_row(Grid_Irf_Asym, f.asym_v, f.asym, "(g12.4)");
        gk::put_check(Chk_Irf_Uvw, f.uvw);
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 6; ++c) {
                const auto& v = f.uvw_cells[std::size_t(r - 1)][std::size_t(c - 1)];
                // These cells are optional one by one. An absent value is left blank, so that
                // get_form reads it back as absent and not as 0.
                if (f.uvw && v) gk::grid_put_real(Grid_Irf_Uvw, c, r, *v, "(g12.5)");
                else gk::grid_clear_cell(Grid_Irf_Uvw, c, r);
            }
        // This must come last, since it works from the check boxes and lists just written and
        // settles the states that depend on two of them.
        cw_states();
        break;
    }
    case Page_Irf_Table:
        gk::dialog_select(Page_Irf_Table);
        gk::put_integer(Spin_Irf_Points, f.points);
        // The second bound stops the loop at the most points the table can have, even if the form
        // asks for more.
        for (int k = 1; k <= f.points && k <= Irf_Max_Points; ++k) {
            const int row = (k + 1) / 2, col = k % 2 == 1 ? 1 : 5;
            // Points the form counts but has no values for are shown as zeros: with points == 5
            // and 3 entries in the table, points 4 and 5 get three zeros each.
            const auto p = k <= static_cast<int>(f.table.size()) ? f.table[std::size_t(k - 1)] : std::array<float, 3>{};
            gk::grid_put_string(Grid_Irf_Table, col, row, Tessera::fmt_I(k, 2));
            for (int c = 0; c < 3; ++c)
                gk::grid_put_real(Grid_Irf_Table, col + 1 + c, row, p[std::size_t(c)], "(f10.4)");
        }
        // Clears what a longer table shown earlier left in the cells past the new count.
        table_states(f.points);
        break;
    case Page_Irf_Tof:
        gk::dialog_select(Page_Irf_Tof);
        gk::put_check(Chk_Irf_Jobt, f.jobt);
        gk::put_selection(Cmb_Irf_Jobt, f.jobt_entry);
        gk::put_check(Chk_Irf_Twoth, f.twoth);
        put_value(Fld_Irf_Twoth, f.twoth_v, f.twoth);
        gk::put_check(Chk_Irf_Tofrg, f.tofrg);
        // f.range is shared with the THRG row of the other page; which of the two meanings it has
        // follows from the IRESO.
        put_row(Grid_Irf_Tof_Range, f.range, f.tofrg, "(g12.5)");
        gk::put_check(Chk_Irf_D2tof, f.d2tof);
        put_row(Grid_Irf_D2tof, f.d2tof_v, f.d2tof, "(g12.5)");
        gk::put_check(Chk_Irf_Sigma, f.sigma);
        put_row(Grid_Irf_Sigma, f.sigma_v, f.sigma, "(g12.5)");
        gk::put_check(Chk_Irf_Gamma, f.gamma);
        put_row(Grid_Irf_Gamma, f.gamma_v, f.gamma, "(g12.5)");
        gk::put_check(Chk_Irf_D2tot, f.d2tot);
        put_row(Grid_Irf_D2tot, f.d2tot_v, f.d2tot, "(g12.5)");
        gk::put_check(Chk_Irf_Alfbe, f.alfbe);
        put_row(Grid_Irf_Alfbe, f.alfbe_v, f.alfbe, "(g12.5)");
        gk::put_check(Chk_Irf_Alfbt, f.alfbt);
        put_row(Grid_Irf_Alfbt, f.alfbt_v, f.alfbt, "(g12.5)");
        // The states are taken from the check boxes, so they are set after all of these are
        // written.
        tof_states();
        break;
    default: break;
    }
    // The callers go on with fields of the dialog itself, so it is selected again at the end.
    gk::dialog_select(Dlg_Resolution);
}

// Builds a fresh form from the title, the IRESO and the page that belongs to it. The values of a
// group whose box is off are not read and stay at the form's defaults, whatever the cells hold.
Irf_Form get_form() {
    Irf_Form f;
    gk::dialog_select(Dlg_Resolution);
    f.title = gk::get_string(Fld_Irf_Title);
    f.ireso = static_cast<int>(gk::get_integer(Spin_Irf_Ireso));
    switch (Irf_Page(f.ireso)) {
    case Page_Irf_Cw:
        gk::dialog_select(Page_Irf_Cw);
        f.jobt = gk::get_check(Chk_Irf_Jobt) != 0;
        // The entry is read even when the box is off; f.jobt tells whether it counts.
        f.jobt_entry = gk::get_selection(Cmb_Irf_Jobt);
        f.prof = gk::get_check(Chk_Irf_Prof) != 0;
        f.prof_entry = gk::get_selection(Cmb_Irf_Prof);
        // The same condition as in cw_states: with PROF off or profile 10 chosen, the shapes are
        // left at their defaults.
        if (f.prof && f.prof_entry != 10) get_row(Grid_Irf_Shapes, f.shapes);
        f.wave = gk::get_check(Chk_Irf_Wave) != 0;
        if (f.wave) get_row(Grid_Irf_Wave, f.wave_v);
        f.thrg = gk::get_check(Chk_Irf_Thrg) != 0;
        if (f.thrg) get_row(Grid_Irf_Range, f.range);
        f.geom = gk::get_check(Chk_Irf_Geom) != 0;
        f.geom_entry = gk::get_selection(Cmb_Irf_Geom);
        if (f.geom) f.geom_par = real_of(Fld_Irf_Geom);
        f.cthm = gk::get_check(Chk_Irf_Cthm) != 0;
        if (f.cthm) f.cthm_v = real_of(Fld_Irf_Cthm);
        f.rkk = gk::get_check(Chk_Irf_Rkk) != 0;
        if (f.rkk) f.rkk_v = real_of(Fld_Irf_Rkk);
        f.asym = gk::get_check(Chk_Irf_Asym) != 0;
        if (f.asym) get_row(Grid_Irf_Asym, f.asym_v);
        f.uvw = gk::get_check(Chk_Irf_Uvw) != 0;
        // The optional of cell_of is stored as it is, without a fallback to 0, so a blank cell
        // stays apart from an entered zero.
        if (f.uvw)
            for (int r = 1; r <= 2; ++r)
                for (int c = 1; c <= 6; ++c)
                    f.uvw_cells[std::size_t(r - 1)][std::size_t(c - 1)] = cell_of(Grid_Irf_Uvw, c, r);
        break;
    case Page_Irf_Table:
        gk::dialog_select(Page_Irf_Table);
        f.points = static_cast<int>(gk::get_integer(Spin_Irf_Points));
        // The points are read in order from the left and right halves of the rows, in the layout
        // put_form writes. Point 4, for example, comes from columns 6 to 8 of row 2.
        for (int k = 1; k <= f.points; ++k) {
            const int row = (k + 1) / 2, col = k % 2 == 1 ? 1 : 5;
            f.table.push_back({cell_of(Grid_Irf_Table, col + 1, row).value_or(0.0f),
                               cell_of(Grid_Irf_Table, col + 2, row).value_or(0.0f),
                               cell_of(Grid_Irf_Table, col + 3, row).value_or(0.0f)});
        }
        break;
    case Page_Irf_Tof:
        gk::dialog_select(Page_Irf_Tof);
        f.jobt = gk::get_check(Chk_Irf_Jobt) != 0;
        f.jobt_entry = gk::get_selection(Cmb_Irf_Jobt);
        f.twoth = gk::get_check(Chk_Irf_Twoth) != 0;
        if (f.twoth) f.twoth_v = real_of(Fld_Irf_Twoth);
        f.tofrg = gk::get_check(Chk_Irf_Tofrg) != 0;
        if (f.tofrg) get_row(Grid_Irf_Tof_Range, f.range);
        f.d2tof = gk::get_check(Chk_Irf_D2tof) != 0;
        // The second value is read for IRESO 5 alone. For the others one column is taken and the
        // second element keeps its default.
        if (f.d2tof) get_row(Grid_Irf_D2tof, f.d2tof_v, f.ireso == 5 ? 2 : 1);
        f.sigma = gk::get_check(Chk_Irf_Sigma) != 0;
        if (f.sigma) get_row(Grid_Irf_Sigma, f.sigma_v);
        f.gamma = gk::get_check(Chk_Irf_Gamma) != 0;
        if (f.gamma) get_row(Grid_Irf_Gamma, f.gamma_v);
        f.d2tot = gk::get_check(Chk_Irf_D2tot) != 0;
        if (f.d2tot) get_row(Grid_Irf_D2tot, f.d2tot_v);
        f.alfbe = gk::get_check(Chk_Irf_Alfbe) != 0;
        if (f.alfbe) get_row(Grid_Irf_Alfbe, f.alfbe_v);
        f.alfbt = gk::get_check(Chk_Irf_Alfbt) != 0;
        if (f.alfbt) get_row(Grid_Irf_Alfbt, f.alfbt_v);
        break;
    default: break;
    }
    gk::dialog_select(Dlg_Resolution);
    return f;
}

// Gives the name field without blanks around it. A field of blanks alone comes back empty, which
// Save and Load turn into a message.
std::string name_field() {
    gk::dialog_select(Dlg_Resolution);
    std::string s = gk::get_string(Fld_Irf_Name);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

} // namespace

// Runs the dialog. Its fields are the working data: a form is built from them for Save and written
// to them after Load. The loop keeps the IRESO and point count last dealt with, to notice changes,
// and the file and stamp the fields came from, to guard Save.
void Resolution_File_Dialog(Editor& e) {
    gk::dialog_load(Dlg_Resolution);
    // The dialog starts on the constant-wavelength page with the other two closed, until a changed
    // IRESO or a loaded file picks another.
    gk::tab_state(Tab_Irf_Pages, Page_Irf_Tof, false);
    gk::tab_state(Tab_Irf_Pages, Page_Irf_Table, false);
    gk::set_tab(Tab_Irf_Pages, Page_Irf_Cw);
    cw_states();
    gk::dialog_select(Page_Irf_Table);
    table_states(0);
    gk::dialog_select(Dlg_Resolution);
    gk::dialog_show(Dlg_Resolution, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    // Taken from the spinner after the dialog is shown, so that only a later change switches
    // pages.
    int shown_ireso = static_cast<int>(gk::get_integer(Spin_Irf_Ireso));
    int shown_points = 0; // the points of the table page its cells hold
    // The file the fields came from, read whole, and its stamp then: Save writes over no other file
    // without asking for a name.
    std::string loaded_file;
    gk::os::File_Stamp loaded_stamp;
    while (true) {
        const gk::Message m = gk::wait_message();
        // Messages of other windows are passed over; the dialog and its three pages report
        // separately.
        if (m.win != Dlg_Resolution && m.win != Page_Irf_Cw && m.win != Page_Irf_Tof &&
            m.win != Page_Irf_Table)
            continue;
        if (m.type == gk::Field_Changed) {
            if (m.win == Dlg_Resolution) {
                gk::dialog_select(Dlg_Resolution);
                const int ireso = static_cast<int>(gk::get_integer(Spin_Irf_Ireso));
                if (ireso != shown_ireso) {
                    // Zero gets a message and leaves the tabs alone. The value is still remembered
                    // below, so the message comes once for a change to 0 and not again with the
                    // next edit.
                    if (ireso == 0) W::Error_Message_Stop("Zero value is not permitted");
                    else pages_for(ireso);
                    shown_ireso = ireso;
                }
            } else if (m.win == Page_Irf_Cw) {
                cw_states();
            } else if (m.win == Page_Irf_Tof) {
                tof_states();
            }
            // the table's count, whichever window reported the change
            gk::dialog_select(Page_Irf_Table);
            const int asked = static_cast<int>(gk::get_integer(Spin_Irf_Points));
            if (asked != shown_points) {
                // The values have to be looked at before table_states clears them. Going from 10
                // points to 7, points 8 to 10 are checked. If the answer is no, shown_points stays
                // at 10 and the cells are kept.
                if (kit::may_drop_rows(Spin_Irf_Points, shown_points, asked,
                                       kit::held_rows(asked, shown_points, table_point), "points"))
                    shown_points = asked;
                table_states(shown_points);
            }
            gk::dialog_select(Dlg_Resolution);
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        gk::dialog_select(Dlg_Resolution);
        const int b = m.value1;
        // Both ways out leave the loop without writing a file.
        if (b == Button_Irf_Exit || b == Button_Cancel) break;
        if (b == Button_Irf_Browse) {
            std::string name;
            // Leaving the chooser without a choice empties the name field.
            const bool chosen = gk::file_chooser(gk::Open_File | gk::Offer_Create, Irf_Filter, Irf_Title, name) == 1;
            gk::dialog_select(Dlg_Resolution);
            // The name is kept without its extension because Save and Load add .irf themselves.
            gk::put_string(Fld_Irf_Name, chosen ? Cut_Extension(name) : std::string());
        } else if (b == Button_Irf_Save) {
            std::string name = name_field();
            if (name.empty()) {
                W::Error_Message_Stop(Name_Message);
                continue;
            }
            const std::string target = name + ".irf";
            const gk::Save_Check check =
                gk::save_check(target, target == loaded_file ? loaded_stamp : gk::os::File_Stamp{}, Irf_Title);
            if (check == gk::Save_Check::Cancel) continue;
            // The chooser starts from the current target, and its own question covers replacing a
            // file. Leaving it without a name goes back to the dialog with nothing written.
            if (check == gk::Save_Check::Ask_Name) {
                std::string chosen = target;
                const bool ok = gk::file_chooser(gk::Save_File | gk::Ask_Replace, Irf_Filter, Irf_Title, chosen) == 1;
                gk::dialog_select(Dlg_Resolution);
                if (!ok || chosen.empty()) continue;
                name = Cut_Extension(chosen);
            }
            // The form is read only now, after the questions, and the writer gets the name without
            // extension.
            const Irf_Result r = Write_Resolution_File(get_form(), name);
            gk::dialog_select(Dlg_Resolution);
            if (!r.ok) {
                W::Error_Message_Stop(r.message);
                continue;
            }
            // The name may have come from the chooser, so the field is set to the one really used.
            // From here the fields stand for the written file, and a second Save compares against
            // the stamp taken now.
            gk::put_string(Fld_Irf_Name, name);
            loaded_file = name + ".irf";
            loaded_stamp = gk::os::file_stamp(loaded_file);
        } else if (b == Button_Irf_Load) {
            const std::string name = name_field();
            if (name.empty()) {
                W::Error_Message_Stop(Name_Message);
                continue;
            }
            // whatever the outcome, the fields shown no longer stand for a file read whole
            loaded_file.clear();
            // The stamp is taken before the file is read. If the file is changed in the meantime,
            // the stamp is the older one and Save can tell the difference.
            const gk::os::File_Stamp stamp = gk::os::file_stamp(name + ".irf");
            std::string why;
            // The IRESO is read ahead of the rest, as it decides the page and the loader is given
            // it. A non-empty reason means failure, and the fields stay as they are.
            const int ireso = Read_Irf_Ireso(name + ".irf", &why);
            if (!why.empty()) {
                W::Error_Message_Stop(why);
                continue;
            }
            // The loader starts from a form filled from the fields. Nothing is written back until
            // it succeeds, so a failed load leaves the screen unchanged.
            Irf_Form f = get_form();
            const Irf_Result r = Load_Resolution_File(name, ireso, f);
            if (!r.ok) {
                W::Error_Message_Stop(r.message);
                continue;
            }
            if (ireso != 0) pages_for(ireso);
            // Set along with the new page, so that a later change message that finds the spinner
            // at this value doesn't switch pages again.
            shown_ireso = ireso;
            put_form(f);
            loaded_file = name + ".irf";
            loaded_stamp = stamp;
            gk::dialog_select(Page_Irf_Table);
            // put_form writes the point spinner only for a table file. Reading it back gives the
            // right count in both cases, and the next event doesn't take it for a change by the
            // user.
            shown_points = static_cast<int>(gk::get_integer(Spin_Irf_Points));
            gk::dialog_select(Dlg_Resolution);
        }
    }
    gk::dialog_unload(Dlg_Resolution);
    (void)e;
}

// Registers the dialog, its three pages and the row layouts of their grids. The column order in a
// layout fixes which array element of the form a value goes to, so a reordered column would change
// what is saved.
void Add_Resolution_Resources(gk::Resources& r) {
    Control name = c(Fld_Irf_Name, K::Edit, {}, Grp_Irf_File);
    name.width = 255;
    Control title = c(Fld_Irf_Title, K::Edit, {}, Grp_Irf_General);
    title.width = 150;
    Control tabs = c(Tab_Irf_Pages, K::Tab);
    tabs.pages = {Page_Irf_Cw, Page_Irf_Tof, Page_Irf_Table};
    r.dialogs.push_back(dialog(
        Dlg_Resolution, "Visualize | Create | Modify Instrumental Resolution File",
        {c(Grp_Irf_File, K::Group_Box, "IRF File"), name,
         c(Button_Irf_Browse, K::Push_Button, "Browse", Grp_Irf_File),
         c(Button_Irf_Load, K::Push_Button, "Load", Grp_Irf_File),
         c(Button_Irf_Save, K::Push_Button, "Save", Grp_Irf_File),
         c(Grp_Irf_General, K::Group_Box, "General"), c(Lbl_Irf_Title, K::Label, "TITLE", Grp_Irf_General),
         title, c(Lbl_Irf_Ireso, K::Label, "IRESO", Grp_Irf_General),
         spinner(Spin_Irf_Ireso, -1, 6, Grp_Irf_General), c(Button_Irf_Exit, K::Push_Button, "Exit"), tabs}));
    // Columns are numbered from 1 in the order listed, and get_row and put_row pair column c + 1
    // with element c. In the sigma row, for instance, element 0 is Sig2_i and element 2 is Sig0_i.
    auto row = [](int number, std::vector<std::pair<const char*, const char*>> cols, int limit) {
        std::vector<Control> cs;
        int n = 1;
        for (auto [caption, fmt] : cols) {
            Control x = real(n++, fmt);
            x.text = caption;
            cs.push_back(x);
        }
        gk::Dialog_Resource d = dialog(number, "", std::move(cs));
        d.row_limit = limit;
        return d;
    };
    // The form stores the entry number, and entry 10 of this list is the one tested for having no
    // shapes.
    const std::vector<std::string> profiles(Irf_Profile_Texts.begin(), Irf_Profile_Texts.end());
    r.dialogs.push_back(
        dialog(Page_Irf_Cw, "X-Ray / Neutron (CW)",
               {c(Chk_Irf_Jobt, K::Check_Box, "JOBT"),    combo(Cmb_Irf_Jobt, Jobt_Texts),
                c(Chk_Irf_Prof, K::Check_Box, "PROF"),    combo(Cmb_Irf_Prof, profiles),
                grid(Grid_Irf_Shapes, Row_Irf_Shapes, 1), c(Chk_Irf_Wave, K::Check_Box, "WAVE"),
                grid(Grid_Irf_Wave, Row_Irf_Wave, 1),     c(Chk_Irf_Geom, K::Check_Box, "GEOM"),
                combo(Cmb_Irf_Geom, Geom_Texts),          real(Fld_Irf_Geom, "(g12.5)"),
                c(Chk_Irf_Cthm, K::Check_Box, "CTHM"),    real(Fld_Irf_Cthm, "(g12.5)"),
                c(Chk_Irf_Rkk, K::Check_Box, "RKK"),      real(Fld_Irf_Rkk, "(g12.5)"),
                c(Chk_Irf_Thrg, K::Check_Box, "THRG"),    grid(Grid_Irf_Range, Row_Irf_Range, 1),
                c(Chk_Irf_Asym, K::Check_Box, "ASYM"),    grid(Grid_Irf_Asym, Row_Irf_Asym, 1),
                c(Chk_Irf_Uvw, K::Check_Box, "UVW"),      grid(Grid_Irf_Uvw, Row_Irf_Uvw, 2)}));
    r.dialogs.push_back(
        row(Row_Irf_Shapes, {{"Shape_1", "(g12.5)"}, {"Shape_2", "(g12.5)"}, {"Shape_3", "(g12.5)"}}, 1));
    r.dialogs.push_back(
        row(Row_Irf_Wave, {{"Lambda1", "(f11.5)"}, {"Lambda2", "(f11.5)"}, {"Ratio", "(f11.5)"}}, 1));
    r.dialogs.push_back(
        row(Row_Irf_Range, {{"Th_min", "(f8.2)"}, {"Step", "(g12.4)"}, {"Th_max", "(f8.2)"}}, 1));
    r.dialogs.push_back(row(Row_Irf_Asym, {{"S_L", "(g12.4)"}, {"D_L", "(g12.4)"}}, 1));
    // Two rows of six columns, the same size as the loops over uvw_cells in put_form and get_form.
    r.dialogs.push_back(row(Row_Irf_Uvw, {{"U_ins", "(g12.5)"}, {"V_ins", "(g12.5)"}, {"W_ins", "(g12.5)"},
                                   {"X_ins", "(g12.5)"}, {"Y_ins", "(g12.5)"}, {"Z_ins", "(g12.5)"}},
                            2));
    // The JOBT box and list have the same numbers as on the other page, which is why the page is
    // selected before they are read or written.
    r.dialogs.push_back(
        dialog(Page_Irf_Tof, "T.O.F.",
               {c(Chk_Irf_Jobt, K::Check_Box, "JOBT"), combo(Cmb_Irf_Jobt, Jobt_Texts),
                c(Chk_Irf_Twoth, K::Check_Box, "TWOTH"), real(Fld_Irf_Twoth, "(g12.4)"),
                c(Chk_Irf_Tofrg, K::Check_Box, "TOFRG"), grid(Grid_Irf_Tof_Range, Row_Irf_Tof_Range, 1),
                c(Chk_Irf_D2tof, K::Check_Box, "D2TOF"), grid(Grid_Irf_D2tof, Row_Irf_D2tof, 1),
                c(Chk_Irf_Sigma, K::Check_Box, "SIGMA"), grid(Grid_Irf_Sigma, Row_Irf_Sigma, 1),
                c(Chk_Irf_Gamma, K::Check_Box, "GAMMA"), grid(Grid_Irf_Gamma, Row_Irf_Gamma, 1),
                c(Chk_Irf_D2tot, K::Check_Box, "D2TOT"), grid(Grid_Irf_D2tot, Row_Irf_D2tot, 1),
                c(Chk_Irf_Alfbe, K::Check_Box, "ALFBE"), grid(Grid_Irf_Alfbe, Row_Irf_Alfbe, 1),
                c(Chk_Irf_Alfbt, K::Check_Box, "ALFBT"), grid(Grid_Irf_Alfbt, Row_Irf_Alfbt, 1)}));
    const char* g = "(g12.5)";
    r.dialogs.push_back(row(Row_Irf_Tof_Range, {{"TOF_min", g}, {"Step", g}, {"TOF_max", g}}, 1));
    // Both columns are shown for any IRESO of this page, though get_form takes the second for 5
    // alone.
    r.dialogs.push_back(row(Row_Irf_D2tof, {{"Dtt1_i", g}, {"Dtt2_i", g}}, 1));
    r.dialogs.push_back(row(Row_Irf_Sigma, {{"Sig2_i", g}, {"Sig1_i", g}, {"Sig0_i", g}}, 1));
    r.dialogs.push_back(row(Row_Irf_Gamma, {{"Gamma2_i", g}, {"Gamma1_i", g}, {"Gamma0_i", g}}, 1));
    r.dialogs.push_back(
        row(Row_Irf_D2tot, {{"Dtt1t_i", g}, {"Dtt2t_i", g}, {"Xcross_i", g}, {"Width", g}}, 1));
    // Alfa and Beta alternate, so alfbe_v[1] is Beta0_i and alfbe_v[2] is Alfa1_i. The row below
    // follows the same pattern.
    r.dialogs.push_back(
        row(Row_Irf_Alfbe, {{"Alfa0_i", g}, {"Beta0_i", g}, {"Alfa1_i", g}, {"Beta1_i", g}}, 1));
    r.dialogs.push_back(
        row(Row_Irf_Alfbt, {{"Alfa0t_i", g}, {"Beta0t_i", g}, {"Alfa1t_i", g}, {"Beta1t_i", g}}, 1));
    // The limit of 60 points is 30 rows of two. It belongs with the 30 rows looped over in
    // table_states and the row limit of the layout, and they have to change together.
    r.dialogs.push_back(dialog(Page_Irf_Table, "Gaussian - Lorentzian Table",
                               {c(Lbl_Irf_Points, K::Label, "N. of Points:"), count_spinner(Spin_Irf_Points, 0, 60),
                                grid(Grid_Irf_Table, Row_Irf_Table, 30)}));
    {
        std::vector<Control> cs;
        int n = 1;
        // The counter n runs on over both halves, which gives columns 1 to 4 for the odd point and
        // 5 to 8 for the even one.
        for (int half = 0; half < 2; ++half) {
            // The point number is a text column, since put_form writes it as a formatted string
            // and not as a number.
            Control k = c(n++, K::Edit, "N");
            k.width = 3;
            cs.push_back(k);
            for (const char* cap : {"2Theta", "HG(2Th)", "HL(2Th)"}) {
                Control x = real(n++, "(f10.4)");
                x.text = cap;
                cs.push_back(x);
            }
        }
        gk::Dialog_Resource d = dialog(Row_Irf_Table, "", std::move(cs));
        d.row_limit = 30;
        r.dialogs.push_back(d);
    }
}

} // namespace orvex::window
