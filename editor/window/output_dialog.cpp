// The output-options dialog (326) with its general (108), pattern (327) and phase (328) pages on the GUI
// layer, and their resource tables.
#include "dialogs.hpp"
#include "dialog_kit.hpp"
#include "resource_kit.hpp"

#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/message_windows.hpp"
#include "orvex/output_form.hpp"
#include "orvex/output_resources.hpp"
#include "orvex/phase_output_form.hpp"

namespace orvex::window {

namespace W = TSML_Message_Windows;

namespace {

using gk::Control;
using K = gk::Control_Kind;
using namespace kit;

// Ties a grid's number to the page that holds it. Field messages carry only the grid number, and
// sync_grid needs the page as well, because it selects that page before it reads a cell.
struct Grid_Page {
    int grid, page, tab_control;
};
// The field-change branch of Output_Options_Dialog looks up a message's field numbers here, and a
// number that is not listed is ignored. A pattern grid therefore has to be in this table for its
// clicks to reach the form.
constexpr Grid_Page Grids[] = {
    {Grid_Out_Out, Page_Out_Out, Tab_Out_General},  {Grid_Out_Sim, Page_Out_Sim, Tab_Out_General},
    {Grid_Out_Sum, Page_Out_Sum, Tab_Out_General},  {Grid_Out_Bac, Page_Out_Bac, Tab_Out_Patterns},
    {Grid_Out_Fou, Page_Out_Fou, Tab_Out_Patterns}, {Grid_Out_Hkl, Page_Out_Hkl, Tab_Out_Patterns},
    {Grid_Out_Prf, Page_Out_Prf, Tab_Out_Patterns}, {Grid_Out_Sub, Page_Out_Sub, Tab_Out_Patterns},
    {Grid_Out_Sav, Page_Out_Sav, Tab_Out_Patterns}, {Grid_Out_Plot, Page_Out_Plot, Tab_Out_Patterns}};

// Patterns run across as columns and the form's tick arrays run down as rows. The grid counts from
// 1 and the arrays from 0, so g[1][2] lands in column 3, row 2. Only the first n columns are
// written, and callers select the grid's page beforehand.
template <std::size_t R> void put_ticks(int grid, const std::array<Pattern_Ticks, R>& g, int n) {
    for (std::size_t r = 0; r < R; ++r)
        for (int p = 1; p <= n; ++p) gk::grid_put_check(grid, p, int(r) + 1, g[r][std::size_t(p - 1)] ? 1 : 0);
}
// Wraps a one-row tick set in an array of one, so the single-row grids (SIM, SUM) go through the
// same loop as the others.
void put_ticks(int grid, const Pattern_Ticks& g, int n) { put_ticks(grid, std::array<Pattern_Ticks, 1>{g}, n); }

// Each row says what its tick writes.
template <std::size_t R> void row_names(int grid, const std::array<const char*, R>& names) {
    for (std::size_t r = 0; r < R; ++r) gk::grid_row_label(grid, int(r) + 1, names[r]);
}

// The row templates define a column for each of Output_Max_Patterns patterns, whatever the job
// holds. The columns past n get a dash and are locked; with n at the maximum the loop does
// nothing. Nothing here unlocks a column again, which suffices because the number of patterns is
// fixed while the dialog is open.
void unused_columns(int grid, int n) {
    for (int p = n + 1; p <= Output_Max_Patterns; ++p) {
        gk::grid_column_label(grid, p, "-");
        gk::grid_column_state(grid, p, gk::Read_Only_State);
    }
}

// Here the patterns are the rows, unlike in the tick grids: column 1 is the tick, columns 2 and 3
// the lower and upper limit. Both the SAV and the plot grid are filled from the same f.limits,
// each with its own ticks.
void put_limits(int grid, const Output_Form& f, const Pattern_Ticks& ticks) {
    const int n = f.patterns;
    // At least four rows are shown. With two patterns, rows 3 and 4 get a blank label and three
    // locked cells, and the continue keeps them from indexing ticks and limits past the last
    // pattern.
    gk::grid_rows(grid, std::max(4, n));
    for (int p = 1; p <= std::max(4, n); ++p) {
        if (p > n) {
            gk::grid_row_label(grid, p, " ");
            for (int c = 1; c <= 3; ++c) gk::grid_cell_state(grid, c, p, gk::Read_Only_State);
            continue;
        }
        gk::grid_row_label(grid, p, "Pattern " + std::to_string(p));
        const bool on = ticks[std::size_t(p - 1)];
        gk::grid_put_check(grid, 1, p, on ? 1 : 0);
        // Column 2 maps to limits index 0 and column 3 to index 1. The limits are shown in either
        // case, but can be edited only while the pattern's tick is on.
        for (int c = 2; c <= 3; ++c) {
            gk::grid_put_real(grid, c, p, f.limits[std::size_t(p - 1)][std::size_t(c - 2)], "(f10.3)");
            gk::grid_cell_state(grid, c, p, on ? gk::Enabled : gk::Read_Only_State);
        }
    }
}

// Writes the form to the general and pattern pages, at the start and again after a grid change,
// since the rules behind one click may alter other grids. Each page is selected before its
// controls are written, and the main dialog is selected again at the end because the caller goes
// on with the frame's controls. The frame's own boxes are not written here.
void put_pages(const Output_Form& f) {
    const int n = f.patterns;
    gk::dialog_select(Page_Out_Out);
    gk::put_check(Chk_Out_Last_Cycle, f.sho ? 1 : 0);
    // A value with no entry (Mat 3) selects none, and OK keeps it.
    gk::put_selection(Cmb_Out_Correlation, f.mat_item);
    row_names(Grid_Out_Out, Output_1514_Rows);
    put_ticks(Grid_Out_Out, f.g1514, n);
    unused_columns(Grid_Out_Out, n);
    gk::dialog_select(Page_Out_Sim);
    put_ticks(Grid_Out_Sim, f.g1515, n);
    // Must follow put_ticks, which writes a 0 or 1 into every pattern's cell. For a pattern that
    // cannot have this output the box is then cleared and its column locked.
    for (int p = 1; p <= n; ++p)
        if (!f.g1515_enabled[std::size_t(p - 1)]) {
            gk::grid_clear_cell(Grid_Out_Sim, p, 1);
            gk::grid_column_state(Grid_Out_Sim, p, gk::Read_Only_State);
        }
    unused_columns(Grid_Out_Sim, n);
    gk::dialog_select(Page_Out_Sum);
    put_ticks(Grid_Out_Sum, f.g1516, n);
    unused_columns(Grid_Out_Sum, n);
    gk::dialog_select(Page_Out_Bac);
    row_names(Grid_Out_Bac, Output_1517_Rows);
    put_ticks(Grid_Out_Bac, f.g1517, n);
    unused_columns(Grid_Out_Bac, n);
    gk::dialog_select(Page_Out_Fou);
    row_names(Grid_Out_Fou, Output_1518_Rows);
    put_ticks(Grid_Out_Fou, f.g1518, n);
    unused_columns(Grid_Out_Fou, n);
    gk::dialog_select(Page_Out_Hkl);
    row_names(Grid_Out_Hkl, Output_1519_Rows);
    // Replaces the first of the fixed row names with the form's own label, so it has to come after
    // row_names.
    gk::grid_row_label(Grid_Out_Hkl, 1, f.label_1519_row1);
    put_ticks(Grid_Out_Hkl, f.g1519, n);
    unused_columns(Grid_Out_Hkl, n);
    gk::dialog_select(Page_Out_Prf);
    row_names(Grid_Out_Prf, Output_1520_Rows);
    put_ticks(Grid_Out_Prf, f.g1520, n);
    unused_columns(Grid_Out_Prf, n);
    gk::dialog_select(Page_Out_Sub);
    row_names(Grid_Out_Sub, Output_1521_Rows);
    put_ticks(Grid_Out_Sub, f.g1521, n);
    unused_columns(Grid_Out_Sub, n);
    gk::dialog_select(Page_Out_Sav);
    put_limits(Grid_Out_Sav, f, f.g1525);
    gk::dialog_select(Page_Out_Plot);
    put_limits(Grid_Out_Plot, f, f.g1526);
    gk::dialog_select(Page_Out_Patterns);
    // The SAV tab belongs to the tab control on the patterns page, so that page is selected first.
    // The form's tab315 decides whether the tab can be opened.
    gk::tab_state(Tab_Out_Patterns, Page_Out_Sav, f.tab315);
    gk::dialog_select(Dlg_Output);
}

// Takes the typed limits into the form. A pattern has one pair of limits but two grids that show
// it, so one source is picked: the plot grid if its tick is on, else the SAV grid, else none, and
// the form's values stay. The ticks consulted are the form's, not the screen's. The selected page
// changes on the way, so callers select theirs again afterwards.
void read_limits(Output_Form& f) {
    for (int p = 1; p <= f.patterns; ++p) {
        const std::size_t k = std::size_t(p - 1);
        const int grid = f.g1526[k] ? Grid_Out_Plot : f.g1525[k] ? Grid_Out_Sav : 0;
        if (grid == 0) continue;
        gk::dialog_select(grid == Grid_Out_Plot ? Page_Out_Plot : Page_Out_Sav);
        // A cell from which cell_of gets no value leaves the stored limit as it was.
        for (int c = 2; c <= 3; ++c)
            if (auto v = cell_of(grid, c, p)) f.limits[k][std::size_t(c - 2)] = *v;
    }
}

// The grid's boxes against the form: each changed box is a click of the page's rules. True when one was.
bool sync_grid(Output_Form& f, const Grid_Page& g) {
    gk::dialog_select(g.page);
    const int n = f.patterns;
    bool any = false;
    if (g.grid == Grid_Out_Sav || g.grid == Grid_Out_Plot) {
        // The limits are read before the ticks are compared, because a changed tick makes the
        // caller redraw the pages from the form, which would overwrite numbers not yet taken in. A
        // changed limit alone gives false and causes no redraw. The page is selected again since
        // read_limits may have moved to the other grid's page.
        read_limits(f);
        gk::dialog_select(g.page);
        const Pattern_Ticks& t = g.grid == Grid_Out_Sav ? f.g1525 : f.g1526;
        for (int p = 1; p <= n; ++p) {
            const bool now = gk::grid_get_check(g.grid, 1, p) != 0;
            if (now != t[std::size_t(p - 1)]) {
                // The rules take row, then column in the tick grids; here they get a fixed 1 and
                // the pattern number, although on screen the pattern is the row.
                Output_Cell_Clicked(f, g.grid, 1, p, now);
                any = true;
                break; // 1525 moves every row with the first change
            }
        }
        return any;
    }
    // The row count comes from the grid, so the cases below test r against the size of the form's
    // array before indexing it: a seventh row in the OUT grid would count as unticked rather than
    // read past g1514. SIM and SUM keep a single tick per pattern and need no such test.
    const int rows = gk::grid_row_count(g.grid);
    for (int r = 1; r <= rows; ++r)
        for (int p = 1; p <= n; ++p) {
            bool was = false;
            switch (g.grid) {
            case Grid_Out_Out: was = r <= 6 && f.g1514[std::size_t(r - 1)][std::size_t(p - 1)]; break;
            case Grid_Out_Sim: was = f.g1515[std::size_t(p - 1)]; break;
            case Grid_Out_Sum: was = f.g1516[std::size_t(p - 1)]; break;
            case Grid_Out_Bac: was = r <= 2 && f.g1517[std::size_t(r - 1)][std::size_t(p - 1)]; break;
            case Grid_Out_Fou: was = r <= 4 && f.g1518[std::size_t(r - 1)][std::size_t(p - 1)]; break;
            case Grid_Out_Hkl: was = r <= 5 && f.g1519[std::size_t(r - 1)][std::size_t(p - 1)]; break;
            case Grid_Out_Prf: was = r <= 5 && f.g1520[std::size_t(r - 1)][std::size_t(p - 1)]; break;
            case Grid_Out_Sub: was = r <= 2 && f.g1521[std::size_t(r - 1)][std::size_t(p - 1)]; break;
            default: break;
            }
            // The grid call wants column before row, while Output_Cell_Clicked below wants row
            // before pattern. For row 2, pattern 3 the first gets (3, 2) and the second (2, 3).
            const bool now = gk::grid_get_check(g.grid, p, r) != 0;
            if (now != was) {
                Output_Cell_Clicked(f, g.grid, r, p, now);
                any = true;
            }
        }
    return any;
}

// ---- page 328 ----

constexpr int Phase_Grids[] = {Grid_Out_Sch, Grid_Out_Int, Grid_Out_Dis, Grid_Out_Atm};
constexpr int Phase_Grid_Page[] = {Page_Out_Sch, Page_Out_Int, Page_Out_Dis, Page_Out_Atm};

// The phase counterpart of put_ticks: column q is phase q, taken from index q - 1 of each row.
template <std::size_t R> void put_phase_ticks(int grid, const std::array<Phase_Ticks, R>& g, int n) {
    for (std::size_t r = 0; r < R; ++r)
        for (int q = 1; q <= n; ++q) gk::grid_put_check(grid, q, int(r) + 1, g[r][std::size_t(q - 1)] ? 1 : 0);
}

// Takes the last column as an argument because the grids differ: SCH and INT have
// Output_Max_Phases columns, while the ATM grid is cut to the width that put_phase_pages gives it.
void unused_phase_columns(int grid, int n, int last) {
    for (int q = n + 1; q <= last; ++q) {
        gk::grid_column_label(grid, q, "-");
        gk::grid_column_state(grid, q, gk::Read_Only_State);
    }
}

// The distance grid: one column per cation and anion name up to the largest counts, one row a phase.
void setup_distance_grid(const Phase_Output_Form& f) {
    constexpr int g = Grid_Out_Dis;
    const int C = f.cations, A = f.anions, n = f.phases;
    // Without cations and anions six columns are left and the tolerance, column 7, is dropped.
    // Otherwise the names follow the seven fixed columns: with C = 2 and A = 1 there are 10
    // columns, 8 and 9 headed Cation and 10 headed Anion.
    gk::grid_columns(g, C + A == 0 ? 6 : 7 + C + A);
    for (int i = 1; i <= C + A; ++i) gk::grid_column_label(g, 7 + i, i <= C ? "Cation" : "Anion");
    const int rows = std::max(3, n);
    gk::grid_rows(g, rows);
    // The last column the row template defines, not the last one shown. Cell states are set up to
    // here, so columns that appear when the ion counts grow have been given a state too.
    const int last = 7 + 2 * Output_Max_Ions;
    for (int q = 1; q <= rows; ++q) {
        if (q > n) {
            gk::grid_row_label(g, q, " ");
            for (int col = 1; col <= last; ++col) gk::grid_cell_state(g, col, q, gk::Read_Only_State);
            continue;
        }
        const Distance_Output_Row& r = f.rows[std::size_t(q - 1)];
        gk::grid_row_label(g, q, "Phase " + std::to_string(q));
        gk::grid_put_check(g, 1, q, r.gc ? 1 : 0);
        gk::grid_put_real(g, 2, q, r.dist, "(f8.4)");
        gk::grid_put_real(g, 3, q, r.ang, "(f8.4)");
        gk::grid_put_check(g, 4, q, r.bvs ? 1 : 0);
        gk::grid_put_integer(g, 5, q, r.cations);
        gk::grid_put_integer(g, 6, q, r.anions);
        gk::grid_put_real(g, 7, q, r.tolerance, "(f8.3)");
        // The anions start over at index 0 after the cations: with C = 2, i = 3 is anion_names[0]
        // in column 10. An empty name clears the cell, which also removes a name left there by an
        // earlier fill.
        for (int i = 1; i <= C + A; ++i) {
            const std::string& name = i <= C ? r.cation_names[std::size_t(i - 1)] : r.anion_names[std::size_t(i - C - 1)];
            if (name.empty()) gk::grid_clear_cell(g, 7 + i, q);
            else gk::grid_put_string(g, 7 + i, q, name);
        }
        // Which cells are open depends on the phase and the column, so Distance_Cell_Editable is
        // asked for each cell again on every fill.
        for (int col = 1; col <= last; ++col)
            gk::grid_cell_state(g, col, q, Distance_Cell_Editable(f, q, col) ? gk::Enabled : gk::Read_Only_State);
    }
}

// Writes the phase form to its four pages, at the start and after each change, as put_pages does
// for the patterns. The order of selecting a page, filling it and ending on the main dialog is the
// same.
void put_phase_pages(const Phase_Output_Form& f) {
    const int n = f.phases;
    gk::dialog_select(Page_Out_Sch);
    for (int r = 1; r <= 2; ++r) gk::grid_row_label(Grid_Out_Sch, r, Output_1523_Rows[std::size_t(r - 1)]);
    put_phase_ticks(Grid_Out_Sch, f.g1523, n);
    unused_phase_columns(Grid_Out_Sch, n, Output_Max_Phases);
    gk::dialog_select(Page_Out_Int);
    gk::grid_row_label(Grid_Out_Int, 1, Output_1513_Row);
    put_phase_ticks(Grid_Out_Int, std::array<Phase_Ticks, 1>{f.g1513}, n);
    unused_phase_columns(Grid_Out_Int, n, Output_Max_Phases);
    // With no atoms in the job the DIS and ATM pages are not filled and their tabs are switched
    // off below. sync_phase_grid keeps to the same condition and never reads those two grids then.
    if (f.any_atoms) {
        gk::dialog_select(Page_Out_Dis);
        setup_distance_grid(f);
        gk::dialog_select(Page_Out_Atm);
        // The ATM grid is at least 10 columns wide: 3 phases give 10 columns with 4 to 10 dashed
        // and locked, 12 phases give 12 columns and none unused.
        const int cols = std::max(10, n);
        gk::grid_columns(Grid_Out_Atm, cols);
        for (int r = 1; r <= 3; ++r)
            gk::grid_row_label(Grid_Out_Atm, r, Output_1522_Rows[std::size_t(r - 1)]);
        put_phase_ticks(Grid_Out_Atm, f.g1522, n);
        // A phase whose ATM output is not available looks like an unused column, even though its
        // number is within n. This comes after put_phase_ticks, which writes to each phase's
        // column.
        for (int q = 1; q <= n; ++q)
            if (!f.g1522_enabled[std::size_t(q - 1)]) {
                gk::grid_column_label(Grid_Out_Atm, q, "-");
                gk::grid_column_state(Grid_Out_Atm, q, gk::Read_Only_State);
            }
        unused_phase_columns(Grid_Out_Atm, n, cols);
    }
    gk::dialog_select(Page_Out_Phases);
    gk::tab_state(Tab_Out_Phases, Page_Out_Dis, f.any_atoms);
    gk::tab_state(Tab_Out_Phases, Page_Out_Atm, f.any_atoms);
    gk::tab_state(Tab_Out_Phases, Page_Out_Int, f.tab250);
    gk::dialog_select(Dlg_Output);
}

// A phase row of the distance grid as it stands; cells that hold no value keep the form's value.
Distance_Output_Row read_distance_row(const Phase_Output_Form& f, int q) {
    // Starts from a copy of the form's row, so a cell that is not read, or gives no value,
    // compares equal later and does not count as a change.
    constexpr int g = Grid_Out_Dis;
    Distance_Output_Row r = f.rows[std::size_t(q - 1)];
    r.gc = gk::grid_get_check(g, 1, q) != 0;
    r.bvs = gk::grid_get_check(g, 4, q) != 0;
    if (auto v = cell_of(g, 2, q)) r.dist = *v;
    if (auto v = cell_of(g, 3, q)) r.ang = *v;
    // The integer read reports a missing value through the dialog error, so that is cleared first;
    // an error left by an earlier call would otherwise make a good count be ignored. The clamp
    // keeps the value well inside int: 5000 becomes 999 and -20 becomes -1, both still out of the
    // spinner's range of 0 to 99.
    for (int col : {5, 6}) {
        gk::dialog_error_clear();
        const long long v = gk::grid_get_integer(g, col, q);
        if (!gk::dialog_error()) (col == 5 ? r.cations : r.anions) = int(std::clamp(v, -1LL, 999LL));
    }
    // Column 7 is part of the grid only when there is at least one ion, see setup_distance_grid.
    if (f.cations + f.anions > 0)
        if (auto v = cell_of(g, 7, q)) r.tolerance = *v;
    // Names lose their blanks at both ends and are then cut to four characters, so "  Fe+3x "
    // becomes "Fe+3". Unlike the numbers, a blank cell is a value here and empties the name.
    for (int i = 1; i <= f.cations + f.anions; ++i) {
        std::string name = gk::grid_get_string(g, 7 + i, q);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        (i <= f.cations ? r.cation_names[std::size_t(i - 1)] : r.anion_names[std::size_t(i - f.cations - 1)]) =
            name.substr(0, 4);
    }
    return r;
}

// A phase grid's cells against the form, as sync_grid does for the other pages. True when one changed.
bool sync_phase_grid(Phase_Output_Form& f, int grid) {
    const int n = f.phases;
    bool any = false;
    if (grid == Grid_Out_Dis) {
        if (!f.any_atoms) return false;
        gk::dialog_select(Page_Out_Dis);
        // This grid is compared by whole rows: any differing tick, number or name passes the
        // complete new row to Distance_Row_Changed, which applies it to the form.
        for (int q = 1; q <= n; ++q) {
            const Distance_Output_Row r = read_distance_row(f, q);
            if (r == f.rows[std::size_t(q - 1)]) continue;
            Distance_Row_Changed(f, q, r);
            any = true;
        }
        return any;
    }
    if (grid == Grid_Out_Atm && !f.any_atoms) return false;
    gk::dialog_select(grid == Grid_Out_Sch   ? Page_Out_Sch
                      : grid == Grid_Out_Int ? Page_Out_Int
                                             : Page_Out_Atm);
    // The same row counts as in the templates of Add_Output_Resources: two for SCH, one for INT,
    // three for ATM. They also bound the index into g1523 and g1522 below.
    const int rows = grid == Grid_Out_Sch ? 2 : grid == Grid_Out_Int ? 1 : 3;
    for (int r = 1; r <= rows; ++r)
        for (int q = 1; q <= n; ++q) {
            const std::size_t k = std::size_t(q - 1);
            const bool was = grid == Grid_Out_Sch   ? f.g1523[std::size_t(r - 1)][k]
                             : grid == Grid_Out_Int ? f.g1513[k]
                                            : f.g1522[std::size_t(r - 1)][k];
            const bool now = gk::grid_get_check(grid, q, r) != 0;
            if (now == was) continue;
            Phase_Output_Clicked(f, grid, r, q, now);
            any = true;
        }
    return any;
}

} // namespace

// Edits two form models, one for the general and pattern pages and one for the phase pages. Both
// are filled from the session's state, shown, and kept in step with the screen as field changes
// arrive. The state itself is written only by the two Apply calls on OK, so Cancel simply drops
// the forms. A refused OK leaves the dialog open with the loop running.
void Output_Options_Dialog(Editor& e) {
    auto& st = *e.session.st;
    Output_Form f = Fill_Output(st);
    Phase_Output_Form pf = Fill_Phase_Output(st);
    gk::dialog_load(Dlg_Output);
    gk::put_selection(Cmb_Out_Pcr_Update, f.pcr_item);
    state(Chk_Out_Classic, f.classic_enabled);
    gk::put_check(Chk_Out_Classic, f.classic ? 1 : 0);
    gk::put_check(Chk_Out_Rpa, f.rpa_summary ? 1 : 0);
    gk::put_check(Chk_Out_Cif, f.rpa_cif ? 1 : 0);
    gk::put_check(Chk_Out_Sym, f.sym ? 1 : 0);
    put_pages(f);
    put_phase_pages(pf);
    gk::dialog_show(Dlg_Output, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.type == gk::Field_Changed) {
            // The frame's boxes against the form, as the grids below.
            gk::dialog_select(Dlg_Output);
            // The message is not asked which box was clicked; all four are compared. RPA comes
            // before CIF and both are rewritten after a change, so if the rule for one box moves
            // the other, the screen already agrees with the form when that one is compared.
            for (int box : {Chk_Out_Rpa, Chk_Out_Cif, Chk_Out_Sym, Chk_Out_Classic}) {
                const bool now = gk::get_check(box) != 0;
                const bool was = box == Chk_Out_Rpa   ? f.rpa_summary
                                 : box == Chk_Out_Cif ? f.rpa_cif
                                 : box == Chk_Out_Sym ? f.sym
                                                      : f.classic;
                if (now == was) continue;
                Output_Box_Changed(f, box, now);
                gk::put_check(Chk_Out_Rpa, f.rpa_summary ? 1 : 0);
                gk::put_check(Chk_Out_Cif, f.rpa_cif ? 1 : 0);
                // The tab state is set on the patterns page, and the main dialog must be selected
                // again before the next box of the loop is read.
                gk::dialog_select(Page_Out_Patterns);
                gk::tab_state(Tab_Out_Patterns, Page_Out_Sav, f.tab315);
                gk::dialog_select(Dlg_Output);
            }
            // A click that the layer reports as a move between cells still ticked a box: every cell of the
            // grids left and entered is compared with the form.
            bool any = false;
            // The call stands to the left of the ||. The other way round, a change found in the
            // first grid would skip the comparison of the second.
            for (int field : {m.value1, m.value2})
                for (const Grid_Page& g : Grids)
                    if (g.grid == field) any = sync_grid(f, g) || any;
            if (any) put_pages(f);
            bool phase_any = false;
            for (int field : {m.value1, m.value2})
                for (int g : Phase_Grids)
                    if (g == field) phase_any = sync_phase_grid(pf, g) || phase_any;
            if (phase_any) put_phase_pages(pf);
            gk::dialog_select(Dlg_Output);
            continue;
        }
        // Only the buttons of the main dialog count; a button message from a tab page is passed
        // over.
        if (m.type != gk::Push_Button || m.win != Dlg_Output) continue;
        if (m.value1 == Button_Cancel) break;
        if (m.value1 == Button_Help) {
            e.help("dialog_output.htm");
            continue;
        }
        if (m.value1 == Button_OK) {
            gk::dialog_select(Dlg_Output);
            // The update mode, the last-cycle box and the correlation choice are not followed
            // during field changes, so they are read from the screen here, each with its own page
            // selected.
            f.pcr_item = gk::get_selection(Cmb_Out_Pcr_Update);
            gk::dialog_select(Page_Out_Out);
            f.sho = gk::get_check(Chk_Out_Last_Cycle) != 0;
            f.mat_item = gk::get_selection(Cmb_Out_Correlation);
            // Picks up a limit typed just before OK, for which no field change need have arrived.
            read_limits(f);
            // What was typed into a phase grid without leaving its cell counts as well.
            bool phase_any = false;
            for (int g : Phase_Grids) phase_any = sync_phase_grid(pf, g) || phase_any;
            // If the forms are refused below, the dialog stays open, so the pages are redrawn
            // first to show what the rules made of the last input.
            if (phase_any) put_phase_pages(pf);
            // The phase page may refuse: it is stored first, so a refusal leaves every item as it was.
            if (!closes(Apply_Phase_Output(pf, st))) continue;
            // The loop ends only when this part is accepted too.
            if (closes(Apply_Output(f, st))) break;
        }
    }
    gk::dialog_unload(Dlg_Output);
}

// Builds the dialogs as two levels of tabs: the main dialog holds three pages, and each of those
// holds nothing but a tab control with the pages that carry the grids. A grid names a Row_ dialog
// as its template, whose control numbers serve as column numbers; that is why the code above can
// address column p or 7 + i directly.
void Add_Output_Resources(gk::Resources& r) {
    Control tabs = c(Tab_Output, K::Tab);
    tabs.pages = {Page_Out_General, Page_Out_Patterns, Page_Out_Phases};
    r.dialogs.push_back(
        dialog(Dlg_Output, "Output Information",
               {c(Grp_Out_Pcr, K::Group_Box, "PCR Input File"), c(1007, K::Label, "PCR Update:", Grp_Out_Pcr),
                combo(Cmb_Out_Pcr_Update, {"Overwrite PCR File", "Create CODFIL.NEW"}, Grp_Out_Pcr),
                c(Chk_Out_Classic, K::Check_Box, "Classical Output Format for a Single Pattern in PCR File",
                  Grp_Out_Pcr),
                c(Grp_Out_Files, K::Group_Box, "Output Files"),
                c(Chk_Out_Rpa, K::Check_Box, "Summary of refined parameters (RPA)", Grp_Out_Files),
                c(Chk_Out_Cif, K::Check_Box, "Crystallographic Information File (CIF)", Grp_Out_Files),
                c(Chk_Out_Sym, K::Check_Box, "List of Symmetry operators on file (SYM)", Grp_Out_Files), tabs,
                ok(), cancel(), help()}));
    Control general = c(Tab_Out_General, K::Tab);
    general.pages = {Page_Out_Out, Page_Out_Sim, Page_Out_Sum};
    r.dialogs.push_back(dialog(Page_Out_General, "General Output Information", {general}));
    Control patterns = c(Tab_Out_Patterns, K::Tab);
    patterns.pages = {Page_Out_Bac, Page_Out_Fou, Page_Out_Hkl, Page_Out_Prf,
                      Page_Out_Sub, Page_Out_Sav, Page_Out_Plot};
    r.dialogs.push_back(dialog(Page_Out_Patterns, "Patterns Output Information", {patterns}));
    Control phases = c(Tab_Out_Phases, K::Tab);
    phases.pages = {Page_Out_Sch, Page_Out_Int, Page_Out_Dis, Page_Out_Atm};
    r.dialogs.push_back(dialog(Page_Out_Phases, "Phases Output Information", {phases}));
    // One check box per possible pattern, numbered and captioned 1 to Output_Max_Patterns. The
    // template is the same for every job, and unused_columns dashes the surplus when the dialog is
    // filled.
    auto ticks = [](int number, int rows) {
        std::vector<Control> cs;
        for (int p = 1; p <= Output_Max_Patterns; ++p) cs.push_back(c(p, K::Check_Box, std::to_string(p)));
        gk::Dialog_Resource d = dialog(number, "", std::move(cs));
        d.row_limit = rows;
        return d;
    };
    auto page = [](int number, const char* caption, std::vector<Control> cs) { return dialog(number, caption, std::move(cs)); };
    r.dialogs.push_back(page(
        Page_Out_Out, "Output Information File (OUT)",
        {c(Chk_Out_Last_Cycle, K::Check_Box, "Only Information from the last cycle is printed"),
         c(1026, K::Label, "Correlation Matrix Ouput:"),
         combo(Cmb_Out_Correlation, {"None", "Correlation Matrix", "Diagonal L.S. Matrix (every cycle)"}),
         c(1011, K::Label, "Patterns"), grid(Grid_Out_Out, Row_Out_Out, 6)}));
    r.dialogs.push_back(
        page(Page_Out_Sim, "Simulated Diffraction File (SIM)", {grid(Grid_Out_Sim, Row_Out_Sim, 1)}));
    r.dialogs.push_back(
        page(Page_Out_Sum, "Summary Parameters File (SUM)", {grid(Grid_Out_Sum, Row_Out_Sum, 1)}));
    r.dialogs.push_back(page(Page_Out_Bac, "Background File (BAC)", {grid(Grid_Out_Bac, Row_Out_Bac, 2)}));
    r.dialogs.push_back(
        page(Page_Out_Fou, "Structure Factors File (FOU)", {grid(Grid_Out_Fou, Row_Out_Fou, 4)}));
    r.dialogs.push_back(page(Page_Out_Hkl, "Reflections File (HKL)", {grid(Grid_Out_Hkl, Row_Out_Hkl, 5)}));
    r.dialogs.push_back(
        page(Page_Out_Prf, "Refinement Profile File (PRF)", {grid(Grid_Out_Prf, Row_Out_Prf, 5)}));
    r.dialogs.push_back(
        page(Page_Out_Sub, "Calculated Profile File (SUB)", {grid(Grid_Out_Sub, Row_Out_Sub, 2)}));
    r.dialogs.push_back(
        page(Page_Out_Sav, "List Reflections File (SAV)", {grid(Grid_Out_Sav, Row_Out_Sav, 4)}));
    r.dialogs.push_back(
        page(Page_Out_Plot, "Refinement Plot on Screen", {grid(Grid_Out_Plot, Row_Out_Plot, 4)}));
    // These row counts have to agree with the grids above, with the form's arrays and with the
    // bounds tested in sync_grid, for example 6 for OUT and 4 for FOU.
    for (auto [t, rows] : {std::pair{Row_Out_Out, 6},
                           {Row_Out_Sim, 1},
                           {Row_Out_Sum, 1},
                           {Row_Out_Bac, 2},
                           {Row_Out_Fou, 4},
                           {Row_Out_Hkl, 5},
                           {Row_Out_Prf, 5},
                           {Row_Out_Sub, 2}})
        r.dialogs.push_back(ticks(t, rows));
    r.dialogs.push_back(page(Page_Out_Sch, "Graphical Format (SCH)",
                             {c(1013, K::Label, "Phases"), grid(Grid_Out_Sch, Row_Out_Sch, 2)}));
    r.dialogs.push_back(page(Page_Out_Int, "Overlapped peaks List (INT)",
                             {c(1013, K::Label, "Phases"), grid(Grid_Out_Int, Row_Out_Int, 1)}));
    r.dialogs.push_back(page(Page_Out_Dis, "Geometric Calculations (DIS)",
                             {c(1014, K::Label, "GC= Active the Geometric Calculations"),
                              c(1015, K::Label, "BVS= Active the Bond Valence Sum calculations"),
                              grid(Grid_Out_Dis, Row_Out_Dis, 3)}));
    r.dialogs.push_back(page(Page_Out_Atm, "Atoms Information File (ATM)",
                             {c(1013, K::Label, "Phases"), grid(Grid_Out_Atm, Row_Out_Atm, 3)}));
    // Like ticks, but with a column for each possible phase. The row counts passed below match
    // those used in sync_phase_grid.
    auto phase_ticks = [](int number, int rows) {
        std::vector<Control> cs;
        for (int q = 1; q <= Output_Max_Phases; ++q) cs.push_back(c(q, K::Check_Box, std::to_string(q)));
        gk::Dialog_Resource d = dialog(number, "", std::move(cs));
        d.row_limit = rows;
        return d;
    };
    r.dialogs.push_back(phase_ticks(Row_Out_Sch, 2));
    r.dialogs.push_back(phase_ticks(Row_Out_Int, 1));
    r.dialogs.push_back(phase_ticks(Row_Out_Atm, 3));
    {
        // Counts above the model's limit can be typed: OK refuses them naming the phase.
        Control cat = spinner(5, 0, 99);
        cat.text = Output_1524_Columns[4];
        Control an = spinner(6, 0, 99);
        an.text = Output_1524_Columns[5];
        // The order fixes the column numbers that setup_distance_grid and read_distance_row use: 1
        // and 4 are ticks, 2 and 3 distance and angle, 5 and 6 the ion counts, 7 the tolerance.
        std::vector<Control> cs = {c(1, K::Check_Box, Output_1524_Columns[0]), real(2, "(f8.4)", 0, Output_1524_Columns[1]),
                                   real(3, "(f8.4)", 0, Output_1524_Columns[2]), c(4, K::Check_Box, Output_1524_Columns[3]),
                                   cat, an, real(7, "(f8.3)", 0, Output_1524_Columns[6])};
        // Room for the largest number of cations and of anions. The headings are provisional: the
        // anions follow directly after the cations in use, so setup_distance_grid labels the
        // columns anew. That works because all of them are plain edit fields.
        for (int i = 1; i <= 2 * Output_Max_Ions; ++i)
            cs.push_back(c(7 + i, K::Edit, i <= Output_Max_Ions ? "Cation" : "Anion"));
        r.dialogs.push_back(dialog(Row_Out_Dis, "", std::move(cs), Output_Max_Phases));
    }
    // Column 1 is the tick, 2 and 3 the limits, in the format put_limits writes. The row limit is
    // the number of patterns because each pattern is a row in these two grids.
    for (int t : {Row_Out_Sav, Row_Out_Plot}) {
        Control lo = real(2, "(f10.3)");
        lo.text = "TH_min";
        Control hi = real(3, "(f10.3)");
        hi.text = "TH_max";
        gk::Dialog_Resource d = dialog(t, "", {c(1, K::Check_Box, ""), lo, hi});
        d.row_limit = Output_Max_Patterns;
        r.dialogs.push_back(d);
    }
}

} // namespace orvex::window
