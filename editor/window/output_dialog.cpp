// The output-options dialog (326) with its general (108) and pattern (327) pages on the GUI layer, and
// their resource tables. The phase page (328) keeps the phases' output items as they are.
#include "dialogs.hpp"
#include "dialog_kit.hpp"
#include "resource_kit.hpp"

#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/message_windows.hpp"
#include "orvex/output_form.hpp"

namespace orvex::window {

namespace W = TSML_Message_Windows;

namespace {

using gk::Control;
using K = gk::Control_Kind;
using namespace kit;

struct Grid_Page {
    int grid, page, tab_control;
};
constexpr Grid_Page Grids[] = {{1514, 332, 1551}, {1515, 340, 1551}, {1516, 335, 1551}, {1517, 156, 1552},
                               {1518, 288, 1552}, {1519, 157, 1552}, {1520, 141, 1552}, {1521, 155, 1552},
                               {1525, 315, 1552}, {1526, 352, 1552}};

template <std::size_t R> void put_ticks(int grid, const std::array<Pattern_Ticks, R>& g, int n) {
    for (std::size_t r = 0; r < R; ++r)
        for (int p = 1; p <= n; ++p) gk::grid_put_check(grid, p, int(r) + 1, g[r][std::size_t(p - 1)] ? 1 : 0);
}
void put_ticks(int grid, const Pattern_Ticks& g, int n) { put_ticks(grid, std::array<Pattern_Ticks, 1>{g}, n); }

void unused_columns(int grid, int n) {
    for (int p = n + 1; p <= Output_Max_Patterns; ++p) {
        gk::grid_column_label(grid, p, "-");
        gk::grid_column_state(grid, p, gk::Read_Only_State);
    }
}

void put_limits(int grid, const Output_Form& f, const Pattern_Ticks& ticks) {
    const int n = f.patterns;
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
        for (int c = 2; c <= 3; ++c) {
            gk::grid_put_real(grid, c, p, f.limits[std::size_t(p - 1)][std::size_t(c - 2)], "(f10.3)");
            gk::grid_cell_state(grid, c, p, on ? gk::Enabled : gk::Read_Only_State);
        }
    }
}

void put_pages(const Output_Form& f) {
    const int n = f.patterns;
    gk::dialog_select(332);
    gk::put_check(1031, f.sho ? 1 : 0);
    if (f.mat_item >= 1) gk::put_selection(1032, f.mat_item);
    put_ticks(1514, f.g1514, n);
    unused_columns(1514, n);
    gk::dialog_select(340);
    put_ticks(1515, f.g1515, n);
    for (int p = 1; p <= n; ++p)
        if (!f.g1515_enabled[std::size_t(p - 1)]) {
            gk::grid_clear_cell(1515, p, 1);
            gk::grid_column_state(1515, p, gk::Read_Only_State);
        }
    unused_columns(1515, n);
    gk::dialog_select(335);
    put_ticks(1516, f.g1516, n);
    unused_columns(1516, n);
    gk::dialog_select(156);
    put_ticks(1517, f.g1517, n);
    unused_columns(1517, n);
    gk::dialog_select(288);
    put_ticks(1518, f.g1518, n);
    unused_columns(1518, n);
    gk::dialog_select(157);
    gk::grid_row_label(1519, 1, f.label_1519_row1);
    put_ticks(1519, f.g1519, n);
    unused_columns(1519, n);
    gk::dialog_select(141);
    put_ticks(1520, f.g1520, n);
    unused_columns(1520, n);
    gk::dialog_select(155);
    put_ticks(1521, f.g1521, n);
    unused_columns(1521, n);
    gk::dialog_select(315);
    put_limits(1525, f, f.g1525);
    gk::dialog_select(352);
    put_limits(1526, f, f.g1526);
    gk::dialog_select(327);
    gk::tab_state(1552, 315, f.tab315);
    gk::dialog_select(326);
}

void read_limits(Output_Form& f) {
    for (int p = 1; p <= f.patterns; ++p) {
        const std::size_t k = std::size_t(p - 1);
        const int grid = f.g1526[k] ? 1526 : f.g1525[k] ? 1525 : 0;
        if (grid == 0) continue;
        gk::dialog_select(grid == 1526 ? 352 : 315);
        for (int c = 2; c <= 3; ++c)
            if (auto v = cell_of(grid, c, p)) f.limits[k][std::size_t(c - 2)] = *v;
    }
}

// The grid's boxes against the form: each changed box is a click of the page's rules. True when one was.
bool sync_grid(Output_Form& f, const Grid_Page& g) {
    gk::dialog_select(g.page);
    const int n = f.patterns;
    bool any = false;
    if (g.grid == 1525 || g.grid == 1526) {
        read_limits(f);
        gk::dialog_select(g.page);
        const Pattern_Ticks& t = g.grid == 1525 ? f.g1525 : f.g1526;
        for (int p = 1; p <= n; ++p) {
            const bool now = gk::grid_get_check(g.grid, 1, p) != 0;
            if (now != t[std::size_t(p - 1)]) {
                Output_Cell_Clicked(f, g.grid, 1, p, now);
                any = true;
                break; // 1525 moves every row with the first change
            }
        }
        return any;
    }
    const int rows = gk::grid_row_count(g.grid);
    for (int r = 1; r <= rows; ++r)
        for (int p = 1; p <= n; ++p) {
            bool was = false;
            switch (g.grid) {
            case 1514: was = r <= 6 && f.g1514[std::size_t(r - 1)][std::size_t(p - 1)]; break;
            case 1515: was = f.g1515[std::size_t(p - 1)]; break;
            case 1516: was = f.g1516[std::size_t(p - 1)]; break;
            case 1517: was = r <= 2 && f.g1517[std::size_t(r - 1)][std::size_t(p - 1)]; break;
            case 1518: was = r <= 4 && f.g1518[std::size_t(r - 1)][std::size_t(p - 1)]; break;
            case 1519: was = r <= 5 && f.g1519[std::size_t(r - 1)][std::size_t(p - 1)]; break;
            case 1520: was = r <= 5 && f.g1520[std::size_t(r - 1)][std::size_t(p - 1)]; break;
            case 1521: was = r <= 2 && f.g1521[std::size_t(r - 1)][std::size_t(p - 1)]; break;
            default: break;
            }
            const bool now = gk::grid_get_check(g.grid, p, r) != 0;
            if (now != was) {
                Output_Cell_Clicked(f, g.grid, r, p, now);
                any = true;
            }
        }
    return any;
}

} // namespace

void Output_Options_Dialog(Editor& e) {
    auto& st = *e.session.st;
    Output_Form f = Fill_Output(st);
    gk::dialog_load(326);
    gk::put_selection(1016, f.pcr_item);
    state(1299, f.classic_enabled);
    gk::put_check(1299, f.classic ? 1 : 0);
    gk::put_check(1019, f.rpa_summary ? 1 : 0);
    gk::put_check(1020, f.rpa_cif ? 1 : 0);
    gk::put_check(1018, f.sym ? 1 : 0);
    put_pages(f);
    gk::dialog_show(326, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.type == gk::Field_Changed) {
            // The frame's boxes against the form, as the grids below.
            gk::dialog_select(326);
            for (int box : {1019, 1020, 1018, 1299}) {
                const bool now = gk::get_check(box) != 0;
                const bool was = box == 1019 ? f.rpa_summary : box == 1020 ? f.rpa_cif : box == 1018 ? f.sym : f.classic;
                if (now == was) continue;
                Output_Box_Changed(f, box, now);
                gk::put_check(1019, f.rpa_summary ? 1 : 0);
                gk::put_check(1020, f.rpa_cif ? 1 : 0);
                gk::dialog_select(327);
                gk::tab_state(1552, 315, f.tab315);
                gk::dialog_select(326);
            }
            // A click that the layer reports as a move between cells still ticked a box: every cell of the
            // grids left and entered is compared with the form.
            bool any = false;
            for (int field : {m.value1, m.value2})
                for (const Grid_Page& g : Grids)
                    if (g.grid == field) any = sync_grid(f, g) || any;
            if (any) put_pages(f);
            gk::dialog_select(326);
            continue;
        }
        if (m.type != gk::Push_Button || m.win != 326) continue;
        if (m.value1 == 2) break;
        if (m.value1 == 9) {
            e.help("dialog_output.htm");
            continue;
        }
        if (m.value1 == 1) {
            gk::dialog_select(326);
            f.pcr_item = gk::get_selection(1016) == 2 ? 2 : 1;
            gk::dialog_select(332);
            f.sho = gk::get_check(1031) != 0;
            f.mat_item = gk::get_selection(1032);
            read_limits(f);
            if (closes(Apply_Output(f, st))) break;
        }
    }
    gk::dialog_unload(326);
}

void Add_Output_Resources(gk::Resources& r) {
    Control tabs = c(1550, K::Tab);
    tabs.pages = {108, 327, 328};
    r.dialogs.push_back(dialog(
        326, "Output Information",
        {c(1079, K::Group_Box, "PCR Input File"), c(1007, K::Label, "PCR Update:", 1079),
         combo(1016, {"Overwrite PCR File", "Create CODFIL.NEW"}, 1079),
         c(1299, K::Check_Box, "Classical Output Format for a Single Pattern in PCR File", 1079),
         c(1087, K::Group_Box, "Output Files"), c(1019, K::Check_Box, "Summary of refined parameters (RPA)", 1087),
         c(1020, K::Check_Box, "Crystallographic Information File (CIF)", 1087),
         c(1018, K::Check_Box, "List of Symmetry operators on file (SYM)", 1087), tabs, ok(), cancel(), help()}));
    Control general = c(1551, K::Tab);
    general.pages = {332, 340, 335};
    r.dialogs.push_back(dialog(108, "General Output Information", {general}));
    Control patterns = c(1552, K::Tab);
    patterns.pages = {156, 288, 157, 141, 155, 315, 352};
    r.dialogs.push_back(dialog(327, "Patterns Output Information", {patterns}));
    r.dialogs.push_back(dialog(328, "Phases Output Information",
                               {c(1001, K::Label, "The phases' output options are kept as the file gives them")}));
    auto ticks = [](int number, int rows) {
        std::vector<Control> cs;
        for (int p = 1; p <= Output_Max_Patterns; ++p) cs.push_back(c(p, K::Check_Box, std::to_string(p)));
        gk::Dialog_Resource d = dialog(number, "", std::move(cs));
        d.row_limit = rows;
        return d;
    };
    auto page = [](int number, const char* caption, std::vector<Control> cs) { return dialog(number, caption, std::move(cs)); };
    r.dialogs.push_back(page(332, "Output Information File (OUT)",
                             {c(1031, K::Check_Box, "Only Information from the last cycle is printed"),
                              c(1026, K::Label, "Correlation Matrix Ouput:"),
                              combo(1032, {"None", "Correlation Matrix", "Diagonal L.S. Matrix (every cycle)"}),
                              c(1011, K::Label, "Patterns"), grid(1514, 3141, 6)}));
    r.dialogs.push_back(page(340, "Simulated Diffraction File (SIM)", {grid(1515, 3151, 1)}));
    r.dialogs.push_back(page(335, "Summary Parameters File (SUM)", {grid(1516, 3161, 1)}));
    r.dialogs.push_back(page(156, "Background File (BAC)", {grid(1517, 3171, 2)}));
    r.dialogs.push_back(page(288, "Structure Factors File (FOU)", {grid(1518, 3181, 4)}));
    r.dialogs.push_back(page(157, "Reflections File (HKL)", {grid(1519, 3191, 5)}));
    r.dialogs.push_back(page(141, "Refinement Profile File (PRF)", {grid(1520, 3201, 5)}));
    r.dialogs.push_back(page(155, "Calculated Profile File (SUB)", {grid(1521, 3211, 2)}));
    r.dialogs.push_back(page(315, "List Reflections File (SAV)", {grid(1525, 3251, 4)}));
    r.dialogs.push_back(page(352, "Refinement Plot on Screen", {grid(1526, 3261, 4)}));
    for (auto [t, rows] : {std::pair{3141, 6}, {3151, 1}, {3161, 1}, {3171, 2}, {3181, 4}, {3191, 5}, {3201, 5}, {3211, 2}})
        r.dialogs.push_back(ticks(t, rows));
    for (int t : {3251, 3261}) {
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
