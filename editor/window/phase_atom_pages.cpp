// Bindings and resources of the atom pages of crystal-and-magnetic (185), magnetic (178), user-model
// (183) and rigid-body phases (167), and of the further-parameters page (172).
#include "dialogs.hpp"
#include "dialog_kit.hpp"
#include "page_loop.hpp"
#include "phase_page_resources.hpp"
#include "resource_kit.hpp"

#include <algorithm>

#include "orvex/atoms_form.hpp"
#include "orvex/further_form.hpp"
#include "orvex/hkl_shift_form.hpp"
#include "orvex/microstructure_form.hpp"
#include "orvex/modes_atoms_form.hpp"
#include "orvex/modulated_atoms_form.hpp"
#include "orvex/magnetic_atoms_form.hpp"
#include "orvex/rigid_body_form.hpp"

namespace orvex::window {

namespace {

using gk::Control;
using K = gk::Control_Kind;
using namespace kit;

std::string trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return s.substr(b);
}

Control edit(int number, int width, std::string caption) {
    Control x = c(number, K::Edit, std::move(caption));
    x.width = width;
    return x;
}
Control integer(int number, std::string caption, long long lo = -999, long long hi = 999) {
    Control x = c(number, K::Integer, std::move(caption));
    x.imin = lo;
    x.imax = hi;
    return x;
}
void add_pairs(std::vector<Control>& cols, const std::vector<std::string>& names, const char* format) {
    for (const auto& n : names) {
        cols.push_back(real(static_cast<int>(cols.size()) + 1, format, 0, n));
        cols.push_back(c(static_cast<int>(cols.size()) + 1, K::Check_Box, "Ref"));
    }
}
std::vector<Control> pair_columns(const std::vector<std::string>& names) {
    std::vector<Control> cols;
    add_pairs(cols, names, "(f10.5)");
    return cols;
}
gk::Dialog_Resource row_template(int number, std::vector<Control> cols, int rows) {
    return dialog(number, "", std::move(cols), rows);
}
// The thermal-factor kind of an atom row.
template <std::size_t N> Control thermal_kind(int number, const std::array<const char*, N>& options) {
    Control x = c(number, K::Option_List, "Therm. Fact.");
    x.items = {options.begin(), options.end()};
    return x;
}
// The columns of a grid of betas or form factors: six shared, eight of form factors alone.
std::vector<std::string> aniso_captions() {
    std::vector<std::string> v = {"B11/F1", "B22/F2", "B33/F3", "B12/F4", "B13/F5", "B23/F6"};
    for (int k = 7; k <= 14; ++k) v.push_back("F" + std::to_string(k));
    return v;
}
// A grid of rules n1 H + n2 K + n3 L = n4 N + n5 with the value each carries.
std::vector<Control> rule_columns(const char* name, const char* format) {
    std::vector<Control> v;
    for (int i = 1; i <= 5; ++i) v.push_back(integer(i, "n" + std::to_string(i), -99, 99));
    add_pairs(v, {name}, format);
    return v;
}

void get_pair(int grid, int col, int row, Field_Row& f) {
    f.value = cell_of(grid, col, row);
    f.ticked = gk::grid_get_check(grid, col + 1, row) != 0;
}

// ---- magnetic family -------------------------------------------------------------------------------

struct Page_Grids {
    int dialog, atoms, magnetic, other; // other: 1364 (185), 1272 (178), 0 (183)
    bool mag_vek;                       // columns 3 and 4 of the atom grid
};

Page_Grids grids_of(Magnetic_Page p) {
    switch (p) {
    case Magnetic_Page::Crystal_Magnetic: return {185, 1362, 1363, 1364, true};
    case Magnetic_Page::Magnetic: return {178, 1357, 1358, 1272, true};
    case Magnetic_Page::User_Magnetic: break;
    }
    return {183, 1360, 1440, 0, false};
}

struct Pair_Cell {
    int grid, col, row, atom, slot;
};

// Every value pair the page shows, with the atom and slot it belongs to.
std::vector<Pair_Cell> pair_cells(const Magnetic_Atoms_Form& f) {
    const Page_Grids g = grids_of(f.page);
    std::vector<Pair_Cell> v;
    const int first = g.mag_vek ? 5 : 3;
    for (int i = 1; i <= f.count; ++i)
        for (int k = 1; k <= 5; ++k) v.push_back({g.atoms, first + 2 * (k - 1), i, i, k});
    if (f.page == Magnetic_Page::Crystal_Magnetic) {
        const auto mag = Magnetic_Grid_Atoms(f);
        for (int r = 1; r <= static_cast<int>(mag.size()); ++r)
            for (int k = 1; k <= 7; ++k) v.push_back({g.magnetic, 2 * k - 1, r, mag[std::size_t(r - 1)], 5 + k});
        const auto an = Aniso_Grid_Atoms(f);
        for (int r = 1; r <= static_cast<int>(an.size()); ++r) {
            const int atom = an[std::size_t(r - 1)];
            const auto slots = Aniso_Row_Slots(f.atoms[std::size_t(atom - 1)]);
            for (int k = 1; k <= static_cast<int>(slots.size()); ++k) v.push_back({g.other, 2 * k - 1, r, atom, slots[std::size_t(k - 1)]});
        }
    } else if (f.page == Magnetic_Page::Magnetic) {
        for (int i = 1; i <= f.count; ++i) {
            if (f.basis_functions) {
                for (int k = 1; k <= 6; ++k) v.push_back({g.other, 2 * k - 1, i, i, 5 + k});
                for (int k = 7; k <= 9; ++k) v.push_back({g.other, 2 * k - 1, i, i, 6 + k});
                v.push_back({g.other, 19, i, i, 12});
            } else {
                for (int k = 1; k <= 7; ++k) v.push_back({g.magnetic, 2 * k - 1, i, i, 5 + k});
                for (int k = 1; k <= 3; ++k) v.push_back({g.other, 2 * k - 1, i, i, 12 + k});
            }
        }
    } else {
        for (int i = 1; i <= f.count; ++i)
            for (int k = 1; k <= 5; ++k) v.push_back({g.magnetic, 2 * k - 1, i, i, 5 + k});
    }
    return v;
}

void show_magnetic(const Magnetic_Atoms_Form& f) {
    const Page_Grids g = grids_of(f.page);
    gk::put_integer(1356, f.count);
    gk::grid_rows(g.atoms, f.count);
    for (int i = 1; i <= f.count; ++i) {
        const auto& a = f.atoms[std::size_t(i - 1)];
        gk::grid_row_label(g.atoms, i, Atom_Row_Caption(i));
        gk::grid_put_string(g.atoms, 1, i, a.label);
        gk::grid_put_string(g.atoms, 2, i, a.typ);
        if (g.mag_vek) {
            gk::grid_put_integer(g.atoms, 3, i, a.mag);
            gk::grid_put_integer(g.atoms, 4, i, a.vek);
        }
        if (f.page == Magnetic_Page::Crystal_Magnetic) {
            if (a.n_type >= 0 && a.n_type <= 5) gk::grid_put_option(g.atoms, 15, i, a.n_type + 1);
            gk::grid_put_integer(g.atoms, 16, i, a.spc);
        }
    }
    state(g.atoms, f.count > 0);
    for (int k = 0; k < 6; ++k)
        if (!f.magnetic_captions[std::size_t(k)].empty()) gk::grid_column_label(g.magnetic, 2 * k + 1, f.magnetic_captions[std::size_t(k)]);
    if (f.page == Magnetic_Page::Crystal_Magnetic) {
        const auto mag = Magnetic_Grid_Atoms(f);
        gk::grid_rows(g.magnetic, static_cast<int>(mag.size()));
        for (int r = 1; r <= static_cast<int>(mag.size()); ++r) gk::grid_row_label(g.magnetic, r, Lower_Row_Caption(mag[std::size_t(r - 1)]));
        state(g.magnetic, !mag.empty());
        const auto an = Aniso_Grid_Atoms(f);
        const Aniso_Layout l = Aniso_Grid_Layout(f);
        gk::grid_columns(g.other, l.columns);
        for (int k = 0; k < static_cast<int>(l.captions.size()); ++k) gk::grid_column_label(g.other, 2 * k + 1, l.captions[std::size_t(k)]);
        gk::grid_rows(g.other, static_cast<int>(an.size()));
        for (int r = 1; r <= static_cast<int>(an.size()); ++r) {
            gk::grid_row_label(g.other, r, Lower_Row_Caption(an[std::size_t(r - 1)]));
            for (int col = 1; col <= l.columns; ++col) {
                gk::grid_clear_cell(g.other, col, r);
                gk::grid_cell_state(g.other, col, r, gk::Enabled);
            }
            if (l.last_pair_read_only)
                for (int col : {13, 14}) gk::grid_cell_state(g.other, col, r, gk::Read_Only_State);
            // A beta row of a mixed grid leaves F7-F14 read-only.
            if (Aniso_Row_Slots(f.atoms[std::size_t(an[std::size_t(r - 1)] - 1)]).size() == 6)
                for (int col = 13; col <= l.columns; ++col) gk::grid_cell_state(g.other, col, r, gk::Read_Only_State);
        }
        state(g.other, !an.empty());
    } else {
        gk::grid_rows(g.magnetic, f.count);
        if (g.other) gk::grid_rows(g.other, f.count);
        for (int i = 1; i <= f.count; ++i) {
            gk::grid_row_label(g.magnetic, i, Atom_Row_Caption(i));
            if (g.other) gk::grid_row_label(g.other, i, Atom_Row_Caption(i));
        }
        state(g.magnetic, f.count > 0 && !(f.page == Magnetic_Page::Magnetic && f.basis_functions));
        if (g.other) {
            state(g.other, f.count > 0);
            if (f.page == Magnetic_Page::Magnetic) {
                gk::put_string(1397, f.basis_functions ? "Basis Functions Coefficients" : "Other Parameters");
                gk::put_string(1406, f.basis_functions ? " " : "Magnetic Parameters");
                const char* names[] = {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "MPhase"};
                const char* betas[] = {"B11", "B22", "B33"};
                for (int k = 0; k < 10; ++k) {
                    const bool used = f.basis_functions || k < 3;
                    gk::grid_column_label(g.other, 2 * k + 1, f.basis_functions ? names[k] : (k < 3 ? betas[k] : " "));
                    gk::grid_column_state(g.other, 2 * k + 1, used ? gk::Enabled : gk::Read_Only_State);
                    gk::grid_column_state(g.other, 2 * k + 2, used ? gk::Enabled : gk::Read_Only_State);
                }
            }
        }
    }
    for (const auto& p : pair_cells(f))
        put_pair(p.grid, p.col, p.row, f.atoms[std::size_t(p.atom - 1)].slots[std::size_t(p.slot - 1)], "(f10.5)");
}

// The grids back into the form: the lower grids by the types they were shown with, then the atom grid.
void read_magnetic(Magnetic_Atoms_Form& f) {
    const Page_Grids g = grids_of(f.page);
    for (const auto& p : pair_cells(f)) {
        if (p.row > gk::grid_row_count(p.grid)) continue;
        get_pair(p.grid, p.col, p.row, f.atoms[std::size_t(p.atom - 1)].slots[std::size_t(p.slot - 1)]);
    }
    for (int i = 1; i <= f.count && i <= gk::grid_row_count(g.atoms); ++i) {
        auto& a = f.atoms[std::size_t(i - 1)];
        a.label = trim(gk::grid_get_string(g.atoms, 1, i));
        a.typ = trim(gk::grid_get_string(g.atoms, 2, i));
        if (g.mag_vek) {
            a.mag = static_cast<int>(gk::grid_get_integer(g.atoms, 3, i));
            a.vek = static_cast<int>(gk::grid_get_integer(g.atoms, 4, i));
        }
        if (f.page == Magnetic_Page::Crystal_Magnetic) {
            const int option = gk::grid_get_option(g.atoms, 15, i);
            if (option >= 1) a.n_type = option - 1;
            a.spc = static_cast<int>(gk::grid_get_integer(g.atoms, 16, i));
        }
    }
}

void magnetic_page(Editor& e, int q, Magnetic_Page page) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Magnetic_Atoms_Form f = Fill_Magnetic_Atoms(st, q, page);
    const Page_Grids g = grids_of(page);
    gk::dialog_load(g.dialog);
    gk::dialog_title(f.title);
    gk::field_colour(1356, -1, 65535);
    show_magnetic(f);
    run_page(
        e, parent, g.dialog, f.help_page,
        [&](const gk::Message& m) {
            if (m.value1 == 1356 || m.value2 == 1356) {
                read_magnetic(f);
                Magnetic_Atoms_Count_Changed(f, static_cast<int>(gk::get_integer(1356)));
                show_magnetic(f);
            } else if (m.value2 == g.atoms && page == Magnetic_Page::Crystal_Magnetic && m.cell_entered_col == 15) {
                read_magnetic(f);
                show_magnetic(f);
            } else if (m.value2 == g.atoms || m.value2 == g.magnetic || (g.other && m.value2 == g.other)) {
                refine_clicked(m, m.value2, "(f10.5)");
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == 1343 || m.value1 == 1269 || m.value1 == 1509 || m.value1 == 1510) {
                read_magnetic(f);
                if (m.value1 == 1343) Magnetic_Fix_All(f);
                if (m.value1 == 1269) Magnetic_Refine_Positions(f);
                if (m.value1 == 1509) Magnetic_Refine_Biso(f);
                if (m.value1 == 1510 && page == Magnetic_Page::Crystal_Magnetic) Magnetic_Refine_Aniso(f);
                show_magnetic(f);
            }
        },
        [&] {
            read_magnetic(f);
            return closes(Apply_Magnetic_Atoms(f, st));
        });
}

// ---- rigid bodies ----------------------------------------------------------------------------------

void show_rigid(const Rigid_Body_Form& f) {
    const int nf = static_cast<int>(f.free_atoms.size()), nb = static_cast<int>(f.blocks.size());
    gk::put_integer(1411, nf);
    gk::grid_rows(1361, nf);
    for (int i = 1; i <= nf; ++i) {
        const auto& a = f.free_atoms[std::size_t(i - 1)];
        gk::grid_row_label(1361, i, Atom_Row_Caption(i));
        gk::grid_put_string(1361, 1, i, a.label);
        gk::grid_put_string(1361, 2, i, a.typ);
        for (int k = 0; k < 5; ++k) put_pair(1361, 3 + 2 * k, i, a.pairs[std::size_t(k)], "(f10.5)");
    }
    state(1361, nf > 0);
    gk::put_integer(1409, nb);
    gk::grid_rows(1407, nb);
    for (int j = 1; j <= nb; ++j) {
        const auto& b = f.blocks[std::size_t(j - 1)];
        gk::grid_row_label(1407, j, Rigid_Block_Caption(j));
        gk::grid_put_string(1407, 1, j, b.name);
        gk::grid_put_integer(1407, 2, j, static_cast<long long>(b.members.size()));
        for (int k = 0; k < 6; ++k) put_pair(1407, 3 + 2 * k, j, b.record[std::size_t(k)], "(f10.5)");
    }
    state(1407, nb > 0);
    const auto rows = Rigid_Member_Rows(f);
    gk::grid_rows(1408, static_cast<int>(rows.size()));
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
        const auto [j, m] = rows[std::size_t(r - 1)];
        const auto& mem = f.blocks[std::size_t(j - 1)].members[std::size_t(m - 1)];
        gk::grid_row_label(1408, r, Rigid_Block_Caption(j));
        gk::grid_put_string(1408, 1, r, mem.typ);
        for (int k = 0; k < 5; ++k) put_pair(1408, 2 + 2 * k, r, mem.pairs[std::size_t(k)], "(f10.5)");
    }
    state(1408, !rows.empty());
    // Z matrix: distance, bond angle and torsion in the same columns, then N1-N3; the first atom of a
    // block refers to none.
    const char* spherical[3] = {"R", "Theta", "Phi"};
    const char* zmatrix[3] = {"Distance", "Angle", "Torsion"};
    for (int k = 0; k < 3; ++k) gk::grid_column_label(1408, 2 + 2 * k, f.z_matrix ? zmatrix[k] : spherical[k]);
    gk::grid_columns(1408, f.z_matrix ? 14 : 11);
    if (f.z_matrix)
        for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
            const auto [j, m] = rows[std::size_t(r - 1)];
            const auto& mem = f.blocks[std::size_t(j - 1)].members[std::size_t(m - 1)];
            for (int k = 0; k < 3; ++k) {
                gk::grid_put_integer(1408, 12 + k, r, m == 1 ? 0 : mem.conn[std::size_t(k)]);
                gk::grid_cell_state(1408, 12 + k, r, m == 1 ? gk::Read_Only_State : gk::Enabled);
            }
        }
    state(1311, f.z_matrix_enabled);
}

void read_rigid(Rigid_Body_Form& f) {
    const auto rows = Rigid_Member_Rows(f);
    for (int r = 1; r <= static_cast<int>(rows.size()) && r <= gk::grid_row_count(1408); ++r) {
        const auto [j, m] = rows[std::size_t(r - 1)];
        auto& mem = f.blocks[std::size_t(j - 1)].members[std::size_t(m - 1)];
        mem.typ = trim(gk::grid_get_string(1408, 1, r));
        for (int k = 0; k < 5; ++k) get_pair(1408, 2 + 2 * k, r, mem.pairs[std::size_t(k)]);
        if (f.z_matrix && m > 1)
            for (int k = 0; k < 3; ++k) {
                // An unreadable cell stays as it was and is refused on OK only when out of range.
                gk::dialog_error_clear();
                const long long v = gk::grid_get_integer(1408, 12 + k, r);
                if (!gk::dialog_error()) mem.conn[std::size_t(k)] = static_cast<int>(std::clamp(v, -1LL, 100000LL));
            }
    }
    for (int j = 1; j <= static_cast<int>(f.blocks.size()) && j <= gk::grid_row_count(1407); ++j) {
        auto& b = f.blocks[std::size_t(j - 1)];
        b.name = trim(gk::grid_get_string(1407, 1, j));
        for (int k = 0; k < 6; ++k) get_pair(1407, 3 + 2 * k, j, b.record[std::size_t(k)]);
    }
    for (int i = 1; i <= static_cast<int>(f.free_atoms.size()) && i <= gk::grid_row_count(1361); ++i) {
        auto& a = f.free_atoms[std::size_t(i - 1)];
        a.label = trim(gk::grid_get_string(1361, 1, i));
        a.typ = trim(gk::grid_get_string(1361, 2, i));
        for (int k = 0; k < 5; ++k) get_pair(1361, 3 + 2 * k, i, a.pairs[std::size_t(k)]);
    }
}

// The counts of the spinners and of the blocks' "N. Atoms" cells.
void read_rigid_counts(Rigid_Body_Form& f) {
    Rigid_Free_Count_Changed(f, static_cast<int>(gk::get_integer(1411)));
    Rigid_Block_Count_Changed(f, static_cast<int>(gk::get_integer(1409)));
    for (int j = 1; j <= static_cast<int>(f.blocks.size()) && j <= gk::grid_row_count(1407); ++j) {
        gk::dialog_error_clear();
        const long long n = gk::grid_get_integer(1407, 2, j);
        const int count = gk::dialog_error() ? 0 : static_cast<int>(n);
        Rigid_Members_Changed(f, j, count);
    }
}

} // namespace

void Atoms_Crystal_Magnetic_Dialog(Editor& e, int phase) { magnetic_page(e, phase, Magnetic_Page::Crystal_Magnetic); }
void Atoms_Magnetic_Dialog(Editor& e, int phase) { magnetic_page(e, phase, Magnetic_Page::Magnetic); }
void Atoms_User_Magnetic_Dialog(Editor& e, int phase) { magnetic_page(e, phase, Magnetic_Page::User_Magnetic); }

void Atoms_Rigid_Body_Dialog(Editor& e, int q) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Rigid_Body_Form f = Fill_Rigid_Body(st, q);
    for (const auto& w : f.warnings) TSML_Message_Windows::Information_Message(w);
    gk::dialog_load(167);
    gk::dialog_title(f.title);
    gk::field_colour(1411, -1, 65535);
    gk::field_colour(1409, -1, 65535);
    // The box shows how the file holds the blocks; afterwards only the user sets it.
    gk::put_check(1311, f.z_matrix ? 1 : 0);
    show_rigid(f);
    run_page(
        e, parent, 167, "dialog_refphaatm3.htm",
        [&](const gk::Message& m) {
            const int k = m.value2 != 0 ? m.value2 : m.value1;
            if (m.value1 == 1411 || m.value1 == 1409 || k == 1411 || k == 1409 || (k == 1407 && m.cell_entered_col == 2)) {
                read_rigid(f);
                read_rigid_counts(f);
                show_rigid(f);
            } else if (k == 1311) {
                read_rigid(f);
                read_rigid_counts(f);
                Rigid_Z_Matrix_Changed(f, gk::get_check(1311) != 0);
                show_rigid(f);
            } else if (k == 1361 || k == 1407) {
                refine_clicked(m, k, "(f10.5)");
            } else if (k == 1408 && m.cell_left_col == m.cell_entered_col && m.cell_left_row == m.cell_entered_row &&
                       m.cell_entered_col >= 3 && m.cell_entered_col <= 11 && m.cell_entered_col % 2 == 1) {
                // The member grid's boxes follow their values in the odd columns.
                static float toggle_code = 0.0f;
                const int col = m.cell_entered_col, row = m.cell_entered_row;
                const std::string s = Toggle_State(gk::grid_get_check(1408, col, row) != 0, toggle_code);
                if (const auto v = cell_of(1408, col - 1, row)) {
                    gk::grid_cell_colour(1408, col - 1, row, State_Colour(s), -1);
                    gk::grid_put_real(1408, col - 1, row, *v, "(f10.5)");
                }
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == 1343 || m.value1 == 1269 || m.value1 == 1509) {
                read_rigid(f);
                if (m.value1 == 1343) Rigid_Fix_All(f);
                if (m.value1 == 1269) Rigid_Refine_Positions(f);
                if (m.value1 == 1509) Rigid_Refine_Biso(f);
                show_rigid(f);
            }
        },
        [&] {
            read_rigid(f);
            return closes(Apply_Rigid_Body(f, st));
        });
}

// ---- further parameters ----------------------------------------------------------------------------

void Further_Parameters_Dialog(Editor& e, int q, int n) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Further_Form f = Fill_Further_Parameters(st, q, n);
    gk::dialog_load(172);
    gk::dialog_title(f.title);
    gk::field_colour(1274, -1, 65535);
    auto show = [&] {
        gk::put_integer(1274, f.count);
        gk::grid_rows(1350, f.count);
        for (int i = 1; i <= f.count; ++i) {
            const auto& r = f.rows[std::size_t(i - 1)];
            gk::grid_row_label(1350, i, Further_Row_Caption(i));
            gk::grid_put_string(1350, 1, i, r.name);
            put_pair(1350, 2, i, r.value, "(f10.4)");
        }
        state(1350, f.grid_enabled);
    };
    auto read = [&] {
        for (int i = 1; i <= f.count && i <= gk::grid_row_count(1350); ++i) {
            auto& r = f.rows[std::size_t(i - 1)];
            r.name = trim(gk::grid_get_string(1350, 1, i));
            get_pair(1350, 2, i, r.value);
        }
    };
    show();
    run_page(
        e, parent, 172, "dialog_refphapatfurther.htm",
        [&](const gk::Message& m) {
            if (m.value1 == 1274 || m.value2 == 1274) {
                read();
                Further_Count_Changed(f, static_cast<int>(gk::get_integer(1274)));
                show();
            } else if (m.value2 == 1350) {
                refine_clicked(m, 1350, "(f10.4)", 3);
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == 1342 || m.value1 == 1343) {
                read();
                Further_Refine_All(f, m.value1 == 1342);
                show();
            }
        },
        [&] {
            read();
            return closes(Apply_Further_Parameters(f, st));
        });
}

// ---- symmetry modes --------------------------------------------------------------------------------

namespace {

void show_modes(const Modes_Atoms_Form& f) {
    const auto& a = f.atoms;
    gk::put_integer(1356, a.count);
    gk::grid_rows(1028, a.count);
    for (int i = 1; i <= a.count; ++i) {
        const auto& r = a.atoms[std::size_t(i - 1)];
        gk::grid_row_label(1028, i, Atom_Row_Caption(i));
        gk::grid_put_string(1028, 1, i, r.label);
        gk::grid_put_string(1028, 2, i, r.typ);
        for (int k = 0; k < 5; ++k) put_pair(1028, 3 + 2 * k, i, r.pairs[std::size_t(k)], "(f10.5)");
        if (r.option != 0) gk::grid_put_option(1028, 13, i, r.option);
        gk::grid_put_integer(1028, 14, i, r.spc);
        // The B of an anisotropic atom is not refined on its own.
        const int s = r.option == 2 ? gk::Read_Only_State : gk::Enabled;
        gk::grid_cell_state(1028, 9, i, s);
        gk::grid_cell_state(1028, 10, i, s);
    }
    gk::grid_column_state(1028, 14, a.species_editable ? gk::Enabled : gk::Read_Only_State);
    state(1028, a.count > 0);
    const auto lower = Lower_Grid_Atoms(a);
    int forms = 0;
    for (int i : lower) forms += a.atoms[std::size_t(i - 1)].option == 3 ? 1 : 0;
    const int columns = forms == 0 ? 14 : 28;
    gk::grid_columns(1064, columns);
    const char* betas[6] = {"B11", "B22", "B33", "B12", "B13", "B23"};
    for (int k = 1; k <= columns / 2; ++k) {
        std::string cap = forms == 0 ? (k <= 6 ? betas[k - 1] : " ")
                          : forms == static_cast<int>(lower.size()) || k > 6 ? "F" + std::to_string(k)
                                                                                : std::string(betas[k - 1]) + "/F" + std::to_string(k);
        gk::grid_column_label(1064, 2 * k - 1, cap);
    }
    gk::grid_rows(1064, static_cast<int>(lower.size()));
    for (int r = 1; r <= static_cast<int>(lower.size()); ++r) {
        const auto& at = a.atoms[std::size_t(lower[std::size_t(r - 1)] - 1)];
        gk::grid_row_label(1064, r, Atom_Row_Caption(lower[std::size_t(r - 1)]));
        const int pairs = at.option == 3 ? 14 : 6;
        for (int k = 0; k < columns / 2; ++k) {
            const int col = 2 * k + 1;
            if (k < pairs) {
                put_pair(1064, col, r, at.option == 3 ? at.factors[std::size_t(k)] : at.betas[std::size_t(k)], "(f10.5)");
                gk::grid_cell_state(1064, col, r, gk::Enabled);
                gk::grid_cell_state(1064, col + 1, r, gk::Enabled);
            } else {
                gk::grid_clear_cell(1064, col, r);
                gk::grid_cell_state(1064, col, r, gk::Read_Only_State);
                gk::grid_cell_state(1064, col + 1, r, gk::Read_Only_State);
            }
        }
    }
    state(1064, !lower.empty());
    gk::put_integer(1062, f.vector_count);
    gk::grid_rows(1065, f.vector_count);
    for (int j = 1; j <= f.vector_count; ++j) {
        const auto& v = f.vectors[std::size_t(j - 1)];
        gk::grid_row_label(1065, j, Vector_Row_Caption(j));
        if (v.nm) gk::grid_put_integer(1065, 1, j, *v.nm);
        else gk::grid_clear_cell(1065, 1, j);
        gk::grid_put_string(1065, 2, j, v.atm);
        gk::grid_put_string(1065, 3, j, v.irrep);
        for (int k = 0; k < 3; ++k) {
            if (v.v[std::size_t(k)]) gk::grid_put_real(1065, 4 + k, j, *v.v[std::size_t(k)], "(f11.6)");
            else gk::grid_clear_cell(1065, 4 + k, j);
        }
        if (v.coeff) gk::grid_put_real(1065, 7, j, *v.coeff, "(f11.6)");
        else gk::grid_clear_cell(1065, 7, j);
    }
    state(1065, f.vector_count > 0);
    gk::put_integer(1061, f.amplitude_count);
    gk::grid_rows(1066, f.amplitude_count);
    for (int k = 1; k <= f.amplitude_count; ++k) {
        const auto& m = f.amplitudes[std::size_t(k - 1)];
        gk::grid_row_label(1066, k, Mode_Row_Caption(k));
        gk::grid_put_string(1066, 1, k, m.label);
        put_pair(1066, 2, k, m.value, "(f11.6)");
        if (m.flag) gk::grid_put_integer(1066, 4, k, *m.flag);
    }
    state(1066, f.amplitude_count > 0);
}

std::optional<int> int_cell(int grid, int col, int row) {
    gk::dialog_error_clear();
    const long long v = gk::grid_get_integer(grid, col, row);
    if (gk::dialog_error()) return std::nullopt;
    return static_cast<int>(v);
}

void read_modes(Modes_Atoms_Form& f) {
    auto& a = f.atoms;
    const auto lower = Lower_Grid_Atoms(a);
    for (int r = 1; r <= static_cast<int>(lower.size()) && r <= gk::grid_row_count(1064); ++r) {
        auto& at = a.atoms[std::size_t(lower[std::size_t(r - 1)] - 1)];
        if (at.option == 3)
            for (int k = 0; k < 14; ++k) get_pair(1064, 2 * k + 1, r, at.factors[std::size_t(k)]);
        else
            for (int k = 0; k < 6; ++k) get_pair(1064, 2 * k + 1, r, at.betas[std::size_t(k)]);
    }
    for (int i = 1; i <= a.count && i <= gk::grid_row_count(1028); ++i) {
        auto& r = a.atoms[std::size_t(i - 1)];
        r.label = trim(gk::grid_get_string(1028, 1, i));
        r.typ = trim(gk::grid_get_string(1028, 2, i));
        for (int k = 0; k < 5; ++k) get_pair(1028, 3 + 2 * k, i, r.pairs[std::size_t(k)]);
        const int option = gk::grid_get_option(1028, 13, i);
        if (option >= 1) r.option = option;
        if (a.species_editable) r.spc = static_cast<int>(gk::grid_get_integer(1028, 14, i));
    }
    for (int j = 1; j <= f.vector_count && j <= gk::grid_row_count(1065); ++j) {
        auto& v = f.vectors[std::size_t(j - 1)];
        v.nm = int_cell(1065, 1, j);
        v.atm = trim(gk::grid_get_string(1065, 2, j));
        v.irrep = trim(gk::grid_get_string(1065, 3, j));
        for (int k = 0; k < 3; ++k) v.v[std::size_t(k)] = cell_of(1065, 4 + k, j);
        v.coeff = cell_of(1065, 7, j);
    }
    for (int k = 1; k <= f.amplitude_count && k <= gk::grid_row_count(1066); ++k) {
        auto& m = f.amplitudes[std::size_t(k - 1)];
        m.label = trim(gk::grid_get_string(1066, 1, k));
        get_pair(1066, 2, k, m.value);
        m.flag = int_cell(1066, 4, k);
    }
}

} // namespace

void Atoms_Modes_Dialog(Editor& e, int q) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Modes_Atoms_Form f = Fill_Modes_Atoms(st, q);
    gk::dialog_load(115);
    gk::dialog_title(f.title);
    gk::field_colour(1356, -1, 65535);
    show_modes(f);
    run_page(
        e, parent, 115, "",
        [&](const gk::Message& m) {
            const int k = m.value2 != 0 ? m.value2 : m.value1;
            if (m.value1 == 1356 || k == 1356 || m.value1 == 1062 || k == 1062 || m.value1 == 1061 || k == 1061 ||
                (k == 1028 && m.cell_entered_col == 13)) {
                read_modes(f);
                Crystal_Atoms_Count_Changed(f.atoms, static_cast<int>(gk::get_integer(1356)));
                Modes_Vector_Count_Changed(f, static_cast<int>(gk::get_integer(1062)));
                Modes_Amplitude_Count_Changed(f, static_cast<int>(gk::get_integer(1061)));
                show_modes(f);
            } else if (k == 1028 || k == 1064 || k == 1066) {
                refine_clicked(m, k, k == 1066 ? "(f11.6)" : "(f10.5)");
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == 1509 || m.value1 == 1510 || m.value1 == 1343 || m.value1 == 1060 || m.value1 == 1063) {
                read_modes(f);
                if (m.value1 == 1509) Crystal_Refine_Biso(f.atoms);
                if (m.value1 == 1510) Crystal_Refine_Aniso(f.atoms, true);
                if (m.value1 == 1343) Crystal_Fix_All(f.atoms);
                if (m.value1 == 1060 || m.value1 == 1063) Modes_Amplitudes_All(f, m.value1 == 1060);
                show_modes(f);
            }
        },
        [&] {
            read_modes(f);
            return closes(Apply_Modes_Atoms(f, st));
        });
}

// ---- hkl shifts ------------------------------------------------------------------------------------

namespace {

// A row of a rules grid: n1 .. n5, then the pair of the value the rule carries.
void put_rule(int grid, int row, const std::array<std::optional<int>, 5>& n, const Field_Row& value, const char* format) {
    for (int i = 0; i < 5; ++i) {
        if (n[std::size_t(i)]) gk::grid_put_integer(grid, i + 1, row, *n[std::size_t(i)]);
        else gk::grid_clear_cell(grid, i + 1, row);
    }
    put_pair(grid, 6, row, value, format);
}

void get_rule(int grid, int row, std::array<std::optional<int>, 5>& n, Field_Row& value) {
    for (int i = 0; i < 5; ++i) n[std::size_t(i)] = int_cell(grid, i + 1, row);
    get_pair(grid, 6, row, value);
}

void show_shifts(const Hkl_Shift_Form& f) {
    gk::dialog_select(199);
    gk::put_check(1386, f.in_use ? 1 : 0);
    for (int k = 0; k < 3; ++k) put_pair(1259, 2 * k + 1, 1, f.shifts[std::size_t(k)], "(f10.5)");
    state(1259, f.in_use);
    gk::set_tab(1204, f.tab);
    state(1204, f.in_use && f.tabs_enabled);
    gk::dialog_select(130);
    state(1260, f.in_use && f.tabs_enabled);
    for (int k = 0; k < 3; ++k) {
        if (f.axis[std::size_t(k)]) gk::grid_put_real(1260, k + 1, 1, *f.axis[std::size_t(k)], "(f8.4)");
        else gk::grid_clear_cell(1260, k + 1, 1);
    }
    gk::dialog_select(207);
    state(1277, f.in_use);
    for (int r = 1; r <= 10; ++r) put_rule(1277, r, f.rules[std::size_t(r - 1)].n, f.rules[std::size_t(r - 1)].shift, "(f12.5)");
    gk::dialog_select(261);
    state(1284, f.in_use);
    state(1412, f.in_use);
    gk::put_selection(1284, f.laue_option);
    const auto cols = Hkl_Shift_Columns(f);
    const int n = 2 * static_cast<int>(cols.size()) + (f.laue_option >= 14 ? 2 : 0);
    gk::grid_columns(1412, n);
    for (int k = 0; k < static_cast<int>(cols.size()); ++k) {
        gk::grid_column_label(1412, 2 * k + 1, cols[std::size_t(k)].name);
        gk::grid_column_state(1412, 2 * k + 1, gk::Enabled);
        gk::grid_column_state(1412, 2 * k + 2, gk::Enabled);
        put_pair(1412, 2 * k + 1, 1, f.general.at(cols[std::size_t(k)].name), "(f12.5)");
    }
    if (f.laue_option >= 14) {
        const int col = 2 * static_cast<int>(cols.size()) + 1;
        gk::grid_column_label(1412, col, " ");
        gk::grid_clear_cell(1412, col, 1);
        gk::grid_column_state(1412, col, gk::Read_Only_State);
        gk::grid_column_state(1412, col + 1, gk::Read_Only_State);
    }
    gk::dialog_select(199);
}

void read_shifts(Hkl_Shift_Form& f) {
    gk::dialog_select(199);
    for (int k = 0; k < 3; ++k) get_pair(1259, 2 * k + 1, 1, f.shifts[std::size_t(k)]);
    f.in_use = gk::get_check(1386) != 0;
    f.tab = gk::get_tab(1204);
    gk::dialog_select(130);
    for (int k = 0; k < 3; ++k) f.axis[std::size_t(k)] = cell_of(1260, k + 1, 1);
    gk::dialog_select(207);
    for (int r = 1; r <= 10; ++r) get_rule(1277, r, f.rules[std::size_t(r - 1)].n, f.rules[std::size_t(r - 1)].shift);
    gk::dialog_select(261);
    const auto cols = Hkl_Shift_Columns(f);
    for (int k = 0; k < static_cast<int>(cols.size()); ++k) get_pair(1412, 2 * k + 1, 1, f.general[cols[std::size_t(k)].name]);
    gk::dialog_select(199);
}

} // namespace

void Hkl_Shifts_Dialog(Editor& e, int q, int n) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Hkl_Shift_Form f = Fill_Hkl_Shifts(st, q, n);
    gk::dialog_load(199);
    gk::dialog_title(f.title);
    show_shifts(f);
    gk::dialog_show(199, gk::Show_Mode::Semi_Modeless);
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != 199 && m.win != 130 && m.win != 207 && m.win != 261) continue;
        gk::dialog_select(m.win);
        if (m.type == gk::Tab_Changed) {
            read_shifts(f);
            continue;
        }
        if (m.type == gk::Field_Changed) {
            const int k = m.value2 != 0 ? m.value2 : m.value1;
            if (m.value1 == 1386 || k == 1386) {
                read_shifts(f);
                Hkl_Shift_In_Use(f, f.in_use);
                show_shifts(f);
            } else if (m.value1 == 1284 || k == 1284) {
                gk::dialog_select(261);
                const int option = gk::get_selection(1284);
                read_shifts(f);
                Hkl_Shift_Laue_Chosen(f, st, option);
                show_shifts(f);
            } else if (k == 1259 || k == 1412) {
                refine_clicked(m, k, "(f12.5)");
            } else if (k == 1277) {
                refine_clicked(m, k, "(f12.5)", 7);
            }
            gk::dialog_select(199);
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == Button_Help) e.help(f.help_page);
        if (m.value1 == Button_Cancel) break;
        if (m.value1 == 1342 || m.value1 == 1343) {
            read_shifts(f);
            Hkl_Shift_All(f, m.value1 == 1342);
            show_shifts(f);
        }
        if (m.value1 == Button_OK) {
            read_shifts(f);
            if (closes(Apply_Hkl_Shifts(f, st))) break;
        }
    }
    gk::dialog_unload(199);
    gk::dialog_select(parent);
}

// ---- size and strain -------------------------------------------------------------------------------

namespace {

void put_cells(int grid, const std::array<Cell_Value, 3>& v, const char* format) {
    for (int k = 0; k < 3; ++k) {
        if (v[std::size_t(k)]) gk::grid_put_real(grid, k + 1, 1, *v[std::size_t(k)], format);
        else gk::grid_clear_cell(grid, k + 1, 1);
    }
}

void put_class(int grid, const std::vector<Coefficient_Column>& cols, const std::map<std::string, Field_Row>& values) {
    gk::grid_columns(grid, std::max(2, 2 * static_cast<int>(cols.size())));
    for (int k = 0; k < static_cast<int>(cols.size()); ++k) {
        gk::grid_column_label(grid, 2 * k + 1, cols[std::size_t(k)].name);
        const auto it = values.find(cols[std::size_t(k)].name);
        if (it != values.end()) put_pair(grid, 2 * k + 1, 1, it->second, "(f14.5)");
    }
}

void show_micro(const Microstructure_Form& f) {
    gk::dialog_select(198);
    gk::put_selection(1413, f.str_option);
    gk::dialog_select(210);
    for (int k = 0; k < 3; ++k) put_pair(1385, 2 * k + 1, 1, f.str123[std::size_t(k)], "(f10.5)");
    state(1414, f.xi_enabled);
    if (f.xi_enabled) put_pair(1414, 1, 1, f.xi, "(f14.5)");
    gk::put_selection(1310, f.strain_option);
    for (int page : {169, 244, 269}) gk::tab_state(1410, page, false);
    const int strain_page = f.strain_option == 2 ? 169 : f.strain_option == 3 ? 244 : f.strain_option == 4 ? 269 : 169;
    if (f.strain_option != 1) gk::tab_state(1410, strain_page, true);
    gk::set_tab(1410, strain_page);
    gk::dialog_select(169);
    put_cells(1247, f.axial, "(f8.4)");
    state(1247, f.strain_option == 2);
    gk::dialog_select(244);
    const int general = General_Strain_Count(f);
    gk::grid_columns(1398, 2 * general);
    for (int k = 0; k < general; ++k) {
        gk::grid_column_label(1398, 2 * k + 1, general == 5 ? "Str" + std::to_string(k + 4) : "Str" + std::to_string(k + 1));
        put_pair(1398, 2 * k + 1, 1, f.general[std::size_t(k)], "(f14.5)");
    }
    gk::dialog_select(269);
    gk::put_selection(1392, f.quartic_option);
    put_class(1402, Quartic_Columns(f), f.quartic);
    gk::dialog_select(134);
    gk::put_selection(1255, f.size_option);
    for (int page : {205, 265, 280, 286}) gk::tab_state(1290, page, false);
    const int size_page = f.size_option == 2 ? 205 : f.size_option == 3 ? 265 : f.size_option == 4 ? 280 : 205;
    if (f.size_option != 1) gk::tab_state(1290, size_page, true);
    if (f.general_size_enabled) gk::tab_state(1290, 286, true);
    gk::set_tab(1290, size_page);
    gk::dialog_select(205);
    put_cells(1294, f.platelet, "(f14.5)");
    state(1294, f.size_option == 2);
    gk::dialog_select(265);
    for (int r = 1; r <= 9; ++r) put_rule(1387, r, f.rules[std::size_t(r - 1)].n, f.rules[std::size_t(r - 1)].size, "(f14.5)");
    gk::dialog_select(280);
    gk::put_selection(1393, f.harmonic_option);
    put_class(1391, Harmonic_Columns(f), f.harmonic);
    gk::dialog_select(286);
    for (int k = 0; k < 6; ++k) put_pair(1394, 2 * k + 1, 1, f.general_size[std::size_t(k)], "(f14.5)");
    gk::dialog_select(198);
}

void read_micro(Microstructure_Form& f) {
    gk::dialog_select(198);
    if (const int o = gk::get_selection(1413); o >= 1) Microstructure_Str_Chosen(f, o);
    gk::dialog_select(210);
    for (int k = 0; k < 3; ++k) get_pair(1385, 2 * k + 1, 1, f.str123[std::size_t(k)]);
    if (f.xi_enabled) get_pair(1414, 1, 1, f.xi);
    f.strain_option = std::max(1, gk::get_selection(1310));
    gk::dialog_select(169);
    for (int k = 0; k < 3; ++k) f.axial[std::size_t(k)] = cell_of(1247, k + 1, 1);
    gk::dialog_select(244);
    for (int k = 0; k < General_Strain_Count(f) && 2 * k + 1 <= gk::grid_info(1398).columns; ++k)
        get_pair(1398, 2 * k + 1, 1, f.general[std::size_t(k)]);
    gk::dialog_select(269);
    const auto q = Quartic_Columns(f);
    for (int k = 0; k < static_cast<int>(q.size()); ++k) get_pair(1402, 2 * k + 1, 1, f.quartic[q[std::size_t(k)].name]);
    gk::dialog_select(134);
    f.size_option = std::max(1, gk::get_selection(1255));
    gk::dialog_select(205);
    for (int k = 0; k < 3; ++k) f.platelet[std::size_t(k)] = cell_of(1294, k + 1, 1);
    gk::dialog_select(265);
    for (int r = 1; r <= 9; ++r) get_rule(1387, r, f.rules[std::size_t(r - 1)].n, f.rules[std::size_t(r - 1)].size);
    gk::dialog_select(280);
    const auto h = Harmonic_Columns(f);
    for (int k = 0; k < static_cast<int>(h.size()); ++k) get_pair(1391, 2 * k + 1, 1, f.harmonic[h[std::size_t(k)].name]);
    gk::dialog_select(286);
    for (int k = 0; k < 6; ++k) get_pair(1394, 2 * k + 1, 1, f.general_size[std::size_t(k)]);
    gk::dialog_select(198);
}

} // namespace

void Microstructure_Dialog(Editor& e, int q, int n) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Microstructure_Form f = Fill_Microstructure(st, q, n);
    gk::dialog_load(198);
    gk::dialog_title(f.title);
    show_micro(f);
    // Unloading 198 takes its pages, and the pages of 210 and 134, with it.
    run_pages(
        e, parent, 198, {198, 210, 134, 169, 244, 269, 205, 265, 280, 286}, true, f.help_page,
        [&](const gk::Message& m) {
            const int k = m.value2 != 0 ? m.value2 : m.value1;
            const bool combo = k == 1413 || k == 1310 || k == 1392 || k == 1255 || k == 1393 || m.value1 == 1413 ||
                               m.value1 == 1310 || m.value1 == 1392 || m.value1 == 1255 || m.value1 == 1393;
            if (combo) {
                gk::dialog_select(269);
                const int quartic = gk::get_selection(1392);
                gk::dialog_select(280);
                const int harmonic = gk::get_selection(1393);
                read_micro(f);
                if (quartic >= 1) Microstructure_Quartic_Chosen(f, st, quartic);
                if (harmonic >= 1) Microstructure_Harmonic_Chosen(f, st, harmonic);
                show_micro(f);
            } else if (k == 1387) {
                refine_clicked(m, k, "(f12.5)", 7);
            } else if (k == 1385 || k == 1414 || k == 1398 || k == 1402 || k == 1391 || k == 1394) {
                refine_clicked(m, k, "(f12.5)");
            }
            gk::dialog_select(198);
        },
        [&](const gk::Message& m) {
            if (m.value1 == 1342 || m.value1 == 1343) {
                read_micro(f);
                Microstructure_All(f, gk::get_tab(1208) == 210, m.value1 == 1342);
                show_micro(f);
            }
        },
        [&] {
            read_micro(f);
            return closes(Apply_Microstructure(f, st));
        });
}

// ---- modulated structures --------------------------------------------------------------------------

namespace {

void show_modulated(const Modulated_Atoms_Form& f) {
    gk::put_integer(1356, f.count);
    gk::grid_rows(1365, f.count);
    for (int i = 1; i <= f.count; ++i) {
        const auto& a = f.atoms[std::size_t(i - 1)];
        gk::grid_row_label(1365, i, Atom_Row_Caption(i));
        gk::grid_put_string(1365, 1, i, a.label);
        gk::grid_put_string(1365, 2, i, a.typ);
        gk::grid_put_integer(1365, 3, i, a.mag);
        gk::grid_put_integer(1365, 4, i, a.vek);
        for (int k = 0; k < 5; ++k) put_pair(1365, 5 + 2 * k, i, a.slots[std::size_t(k)], "(f10.5)");
        if (a.n_type >= 0 && a.n_type <= 5) gk::grid_put_option(1365, 15, i, a.n_type + 1);
        if (a.nki) gk::grid_put_integer(1365, 16, i, *a.nki);
    }
    state(1365, f.count > 0);
    for (int k = 0; k < 6; ++k) gk::grid_column_label(1366, 2 * k + 1, f.magnetic_captions[std::size_t(k)]);
    const auto mag = Modulated_Magnetic_Atoms(f);
    gk::grid_rows(1366, static_cast<int>(mag.size()));
    for (int r = 1; r <= static_cast<int>(mag.size()); ++r) {
        const auto& a = f.atoms[std::size_t(mag[std::size_t(r - 1)] - 1)];
        gk::grid_row_label(1366, r, Lower_Row_Caption(mag[std::size_t(r - 1)]));
        for (int k = 0; k < 7; ++k) put_pair(1366, 2 * k + 1, r, a.slots[std::size_t(5 + k)], "(f10.5)");
    }
    state(1366, !mag.empty());
    const auto an = Modulated_Aniso_Atoms(f);
    gk::grid_columns(1367, 14);
    const char* betas[6] = {"B11", "B22", "B33", "B12", "B13", "B23"};
    for (int k = 0; k < 6; ++k) gk::grid_column_label(1367, 2 * k + 1, betas[k]);
    gk::grid_column_label(1367, 13, " ");
    gk::grid_column_state(1367, 13, gk::Read_Only_State);
    gk::grid_column_state(1367, 14, gk::Read_Only_State);
    gk::grid_rows(1367, static_cast<int>(an.size()));
    for (int r = 1; r <= static_cast<int>(an.size()); ++r) {
        const auto& a = f.atoms[std::size_t(an[std::size_t(r - 1)] - 1)];
        gk::grid_row_label(1367, r, Lower_Row_Caption(an[std::size_t(r - 1)]));
        for (int k = 0; k < 6; ++k) put_pair(1367, 2 * k + 1, r, a.slots[std::size_t(12 + k)], "(f10.5)");
    }
    state(1367, !an.empty());
    const auto waves = Modulated_Wave_Rows(f);
    gk::grid_rows(1368, static_cast<int>(waves.size()));
    for (int r = 1; r <= static_cast<int>(waves.size()); ++r) {
        const auto [i, w] = waves[std::size_t(r - 1)];
        const auto& a = f.atoms[std::size_t(i - 1)];
        gk::grid_row_label(1368, r, Atom_Row_Caption(i));
        for (int k = 0; k < 7; ++k) put_pair(1368, 2 * k + 1, r, a.slots[std::size_t(7 * w + 11 + k)], "(f10.5)");
        if (a.dep[std::size_t(w - 1)]) gk::grid_put_integer(1368, 15, r, *a.dep[std::size_t(w - 1)]);
        if (a.dvek[std::size_t(w - 1)]) gk::grid_put_integer(1368, 16, r, *a.dvek[std::size_t(w - 1)]);
    }
    state(1368, !waves.empty());
}

void read_modulated(Modulated_Atoms_Form& f) {
    const auto mag = Modulated_Magnetic_Atoms(f);
    for (int r = 1; r <= static_cast<int>(mag.size()) && r <= gk::grid_row_count(1366); ++r) {
        auto& a = f.atoms[std::size_t(mag[std::size_t(r - 1)] - 1)];
        for (int k = 0; k < 7; ++k) get_pair(1366, 2 * k + 1, r, a.slots[std::size_t(5 + k)]);
    }
    const auto an = Modulated_Aniso_Atoms(f);
    for (int r = 1; r <= static_cast<int>(an.size()) && r <= gk::grid_row_count(1367); ++r) {
        auto& a = f.atoms[std::size_t(an[std::size_t(r - 1)] - 1)];
        for (int k = 0; k < 6; ++k) get_pair(1367, 2 * k + 1, r, a.slots[std::size_t(12 + k)]);
    }
    const auto waves = Modulated_Wave_Rows(f);
    for (int r = 1; r <= static_cast<int>(waves.size()) && r <= gk::grid_row_count(1368); ++r) {
        const auto [i, w] = waves[std::size_t(r - 1)];
        auto& a = f.atoms[std::size_t(i - 1)];
        for (int k = 0; k < 7; ++k) get_pair(1368, 2 * k + 1, r, a.slots[std::size_t(7 * w + 11 + k)]);
        a.dep[std::size_t(w - 1)] = int_cell(1368, 15, r);
        a.dvek[std::size_t(w - 1)] = int_cell(1368, 16, r);
    }
    for (int i = 1; i <= f.count && i <= gk::grid_row_count(1365); ++i) {
        auto& a = f.atoms[std::size_t(i - 1)];
        a.label = trim(gk::grid_get_string(1365, 1, i));
        a.typ = trim(gk::grid_get_string(1365, 2, i));
        a.mag = static_cast<int>(gk::grid_get_integer(1365, 3, i));
        a.vek = static_cast<int>(gk::grid_get_integer(1365, 4, i));
        for (int k = 0; k < 5; ++k) get_pair(1365, 5 + 2 * k, i, a.slots[std::size_t(k)]);
        const int option = gk::grid_get_option(1365, 15, i);
        if (option >= 1) a.n_type = option - 1;
        a.nki = int_cell(1365, 16, i);
    }
}

} // namespace

void Atoms_Modulated_Dialog(Editor& e, int q) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Modulated_Atoms_Form f = Fill_Modulated_Atoms(st, q);
    gk::dialog_load(189);
    gk::dialog_title(f.title);
    gk::field_colour(1356, -1, 65535);
    show_modulated(f);
    run_page(
        e, parent, 189, f.help_page,
        [&](const gk::Message& m) {
            if (m.value1 == 1356 || m.value2 == 1356) {
                read_modulated(f);
                Modulated_Count_Changed(f, static_cast<int>(gk::get_integer(1356)));
                show_modulated(f);
            } else if (m.value2 == 1365 && (m.cell_entered_col == 15 || m.cell_entered_col == 16)) {
                read_modulated(f);
                show_modulated(f);
            } else if (m.value2 == 1365 || m.value2 == 1366 || m.value2 == 1367 || m.value2 == 1368) {
                refine_clicked(m, m.value2, "(f10.5)");
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == 1343 || m.value1 == 1269 || m.value1 == 1509 || m.value1 == 1510) {
                read_modulated(f);
                if (m.value1 == 1343) Modulated_Fix_All(f);
                if (m.value1 == 1269) Modulated_Refine_Positions(f);
                if (m.value1 == 1509) Modulated_Refine_Biso(f);
                if (m.value1 == 1510) Modulated_Refine_Aniso(f);
                show_modulated(f);
            }
        },
        [&] {
            read_modulated(f);
            return closes(Apply_Modulated_Atoms(f, st));
        });
}

void Add_Phase_Page_Resources(gk::Resources& r) {
    auto buttons = [](bool aniso) {
        std::vector<Control> b = {c(1343, K::Push_Button, "Fix All"), c(1269, K::Push_Button, "Refine Positions"),
                                  c(1509, K::Push_Button, "Refine B_iso")};
        if (aniso) b.push_back(c(1510, K::Push_Button, "Refine B_aniso"));
        b.push_back(ok());
        b.push_back(cancel());
        b.push_back(help());
        return b;
    };
    auto with = [](std::vector<Control> a, const std::vector<Control>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto atom_columns = [](bool mag_vek) {
        std::vector<Control> cols = {edit(1, 6, "Label"), edit(2, 4, mag_vek ? "Ntyp" : "NTyp")};
        if (mag_vek) {
            cols.push_back(integer(3, "Mag. Rot."));
            cols.push_back(integer(4, "Prog. Vec."));
        }
        add_pairs(cols, {"X", "Y", "Z", "B", "Occ"}, "(f10.5)");
        return cols;
    };
    // 185: crystal and magnetic phases.
    {
        std::vector<Control> cols = atom_columns(true);
        cols.push_back(thermal_kind(15, Crystal_Magnetic_Options));
        cols.push_back(integer(16, "Species", 0, 99));
        r.dialogs.push_back(dialog(185, "Atoms Information",
                                   with({c(1007, K::Label, "Number of Atoms:"), spinner(1356, 0, 500),
                                         c(1015, K::Group_Box, "List of Atoms"), grid(1362, 2362), grid(1363, 2363),
                                         grid(1364, 2364)},
                                        buttons(true))));
        r.dialogs.push_back(row_template(2362, std::move(cols), 500));
        r.dialogs.push_back(row_template(2363, pair_columns({"RX/RM", "RY/RPHI", "RZ/RTHET", "IX/IM", "IY/IPHI", "IZ/ITHE", "MPhase"}), 500));
        r.dialogs.push_back(row_template(2364, pair_columns(aniso_captions()), 500));
    }
    // 178: magnetic phases.
    r.dialogs.push_back(dialog(178, "Atoms Information",
                               with({c(1007, K::Label, "Number of Atoms:"), spinner(1356, 0, 500),
                                     c(1015, K::Group_Box, "List of Atoms"), grid(1357, 2357),
                                     c(1406, K::Label, "Magnetic Parameters"), grid(1358, 2358),
                                     c(1397, K::Label, "Other Parameters"), grid(1272, 2272)},
                                    buttons(false))));
    r.dialogs.push_back(row_template(2357, atom_columns(true), 500));
    r.dialogs.push_back(row_template(2358, pair_columns({"Rx", "Ry", "Rz", "Ix", "Iy", "Iz", "MPhase"}), 500));
    r.dialogs.push_back(row_template(2272, pair_columns({"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "MPhase"}), 500));
    // 183: user magnetic models.
    r.dialogs.push_back(dialog(183, "Atoms Information",
                               with({c(1007, K::Label, "Number of Atoms:"), spinner(1356, 0, 500),
                                     c(1015, K::Group_Box, "List of Atoms"), grid(1360, 2360), grid(1440, 2440)},
                                    buttons(false))));
    r.dialogs.push_back(row_template(2360, atom_columns(false), 500));
    r.dialogs.push_back(row_template(2440, pair_columns({"Moment", "Beta", "Phase", "Cone (Phi)", "Cone (Theta)"}), 500));
    // 167: rigid-body phases. The member grid's boxes stand after their values.
    {
        std::vector<Control> blocks = {edit(1, 2, "Name"), integer(2, "N. Atoms", 0, 500)};
        add_pairs(blocks, {"X", "Y", "Z", "Theta", "Phi", "Chi"}, "(f10.5)");
        std::vector<Control> members = {edit(1, 4, "Type")};
        add_pairs(members, {"R", "Theta", "Phi", "B", "Occ"}, "(f10.5)");
        // The connectivity of a Z-matrix, shown with that layout only.
        for (int k = 1; k <= 3; ++k) members.push_back(integer(11 + k, "N" + std::to_string(k), 0, 500));
        r.dialogs.push_back(dialog(167, "Atoms Information",
                                   with({c(1015, K::Group_Box, "Free Atoms"), c(1007, K::Label, "Number of free Atoms:"),
                                         spinner(1411, 0, 500), grid(1361, 2361), c(1050, K::Group_Box, "Rigid Block Definition"),
                                         c(1011, K::Label, "Number of rigid blocks:"), spinner(1409, 0, 500), grid(1407, 2407),
                                         c(1010, K::Label, "Internal Coordinates"),
                                         c(1311, K::Check_Box, "Z Matrix Representation"), grid(1408, 2408)},
                                        buttons(false))));
        r.dialogs.push_back(row_template(2361, atom_columns(false), 500));
        r.dialogs.push_back(row_template(2407, std::move(blocks), 500));
        r.dialogs.push_back(row_template(2408, std::move(members), 500));
    }
    // 189: modulated structures.
    {
        std::vector<Control> cols = atom_columns(true);
        cols.push_back(thermal_kind(15, Crystal_Magnetic_Options));
        cols.push_back(integer(16, "Ndvk", 0, 6));
        std::vector<Control> waves = pair_columns({"Dx", "Dy", "Dz", "Dxi", "Dyi", "Dzi", "DPhas"});
        waves.push_back(integer(15, "Dep", 0, 100));
        waves.push_back(integer(16, "Dvek", 0, 100));
        r.dialogs.push_back(dialog(189, "Atoms Information",
                                   with({c(1007, K::Label, "Number of Atoms:"), spinner(1356, 0, 500),
                                         c(1015, K::Group_Box, "List of Atoms"), grid(1365, 2365), grid(1366, 2366),
                                         grid(1367, 2367), grid(1368, 2368)},
                                        buttons(true))));
        r.dialogs.push_back(row_template(2365, std::move(cols), 500));
        r.dialogs.push_back(row_template(2366, pair_columns({"RX/RM", "RY/RPHI", "RZ/RTHET", "IX/IM", "IY/IPHI", "IZ/ITHET", "MPhase"}), 500));
        r.dialogs.push_back(row_template(2367, pair_columns(aniso_captions()), 500));
        r.dialogs.push_back(row_template(2368, std::move(waves), 500));
    }
    // 172: further parameters.
    {
        std::vector<Control> cols = {edit(1, 14, "Name")};
        add_pairs(cols, {"Coefficients"}, "(f10.4)");
        r.dialogs.push_back(dialog(172, "Rigid Body Parameters",
                                   {c(1001, K::Label, "Number of Parameters:"), spinner(1274, 0, 100), grid(1350, 2350),
                                    c(1342, K::Push_Button, "Refine All"), c(1343, K::Push_Button, "Fix All"), ok(),
                                    cancel(), help()}));
        r.dialogs.push_back(row_template(2350, std::move(cols), 100));
    }
    // 115: symmetry-mode phases.
    {
        std::vector<Control> cols = atom_columns(false);
        cols.push_back(thermal_kind(13, Thermal_Options));
        cols.push_back(integer(14, "Species", 0, 16));
        Control vx = real(4, "(f11.6)", 0, "Vx"), vy = real(5, "(f11.6)", 0, "Vy"), vz = real(6, "(f11.6)", 0, "Vz");
        std::vector<Control> vectors = {integer(1, "Mode Number", 0, 9999), edit(2, 6, "Atom Label"), edit(3, 12, "Irrep Label"),
                                        vx, vy, vz, real(7, "(f11.6)", 0, "Coefficient")};
        std::vector<Control> amps = {edit(1, 14, "Label Amplitude")};
        add_pairs(amps, {"Amplitude"}, "(f11.6)");
        amps.push_back(integer(4, "PRX Output", 0, 2));
        r.dialogs.push_back(dialog(115, "Atoms information (Symmetry Modes)",
                                   {c(1015, K::Group_Box, "List of Atoms"), c(1007, K::Label, "Number of Atoms:"),
                                    spinner(1356, 0, 500), grid(1028, 2028),
                                    c(1352, K::Label, "Anisotropic Thermal Factors / Form Factors"), grid(1064, 2064),
                                    c(1509, K::Push_Button, "Refine B_iso"), c(1510, K::Push_Button, "Refine B_aniso"),
                                    c(1343, K::Push_Button, "Fix All"), c(1079, K::Group_Box, "Symmetry Modes Information"),
                                    c(1012, K::Label, "Number of Polarisation Vectors"), spinner(1062, 0, 500), grid(1065, 2065),
                                    c(1011, K::Label, "Number of Symmetry Modes"), spinner(1061, 0, 500), grid(1066, 2066),
                                    c(1060, K::Push_Button, "Refine Mode Amplitudes"), c(1063, K::Push_Button, "Fix All"),
                                    ok(), cancel()}));
        r.dialogs.push_back(row_template(2028, std::move(cols), 500));
        r.dialogs.push_back(row_template(2064, pair_columns(aniso_captions()), 500));
        r.dialogs.push_back(row_template(2065, std::move(vectors), 500));
        r.dialogs.push_back(row_template(2066, std::move(amps), 500));
    }
    // 199: hkl shifts, with its three tab pages.
    {
        std::vector<Control> axis = {real(1, "(f8.4)", 0, "Sh1"), real(2, "(f8.4)", 0, "Sh2"), real(3, "(f8.4)", 0, "Sh3")};
        std::vector<std::string> general;
        for (const auto& col : Shift_Laue_Columns(101)) general.push_back(col.name);
        Control tabs = c(1204, K::Tab);
        tabs.pages = {130, 207, 261};
        r.dialogs.push_back(dialog(199, "Shift Parameters",
                                   {c(1386, K::Check_Box, "Shift Parameters in use"),
                                    c(1015, K::Group_Box, "hkl-dependent shift parameters"), grid(1259, 2259, 1), tabs,
                                    c(1342, K::Push_Button, "Refine All"), c(1343, K::Push_Button, "Fix All"), ok(), cancel(),
                                    help()}));
        r.dialogs.push_back(dialog(130, "Shift Axis Vector", {grid(1260, 2260, 1)}));
        r.dialogs.push_back(dialog(207, "Rules for Shifts on Bragg Pos.",
                                   {grid(1277, 2277, 10), c(1010, K::Label, "n1 H+ n2 K+ n3 L=n4 N + n5")}));
        Control laue = combo(1284, {Shift_Laue_Classes.begin(), Shift_Laue_Classes.end()});
        r.dialogs.push_back(dialog(261, "General Shift Formulation",
                                   {c(1027, K::Label, "Laue Class:"), laue, grid(1412, 2412, 1)}));
        r.dialogs.push_back(row_template(2259, pair_columns({"Shf1", "Shf2", "Shf3"}), 1));
        r.dialogs.push_back(row_template(2260, std::move(axis), 1));
        r.dialogs.push_back(row_template(2277, rule_columns("Shift", "(f12.5)"), 10));
        r.dialogs.push_back(row_template(2412, pair_columns(general), 1));
    }
    // 198: size and strain, its two pages and their sub-pages.
    {
        auto tab = [](int number, std::vector<int> pages) {
            Control t = c(number, K::Tab);
            t.pages = std::move(pages);
            return t;
        };
        std::vector<std::string> str_names, quartic, harmonic;
        for (int k = 1; k <= 12; ++k) str_names.push_back("Str" + std::to_string(k));
        for (const auto& col : Strain_Quartic_Columns(1)) quartic.push_back(col.name);
        for (const auto& col : Size_Harmonic_Columns(15)) harmonic.push_back(col.name);
        r.dialogs.push_back(dialog(198, "Anisotropic Microestructure Information",
                                   {c(1007, K::Label, "Model:"),
                                    combo(1413, {"Strain/Size parameters according to selected models", "General Strain formulation",
                                                 "General Size formulation",
                                                 "General Size and Strain formulation (Quadratic form)",
                                                 "General Size and Strain formulation"}),
                                    tab(1208, {210, 134}), c(1342, K::Push_Button, "Refine All"),
                                    c(1343, K::Push_Button, "Fix All"), ok(), cancel(), help()}));
        r.dialogs.push_back(dialog(210, "Strain",
                                   {c(1012, K::Label, "Anisotropic strain parameters"), grid(1385, 2385, 1),
                                    c(1011, K::Label, "Lorentzian strain mixing coefficient"), grid(1414, 2414, 1),
                                    c(1010, K::Label, "Model:"),
                                    combo(1310, {"None", "Axial Vector", "Additional Strain Parameters",
                                                 "Broadening Model (Quartic form)"}),
                                    tab(1410, {169, 244, 269})}));
        r.dialogs.push_back(dialog(169, "Axial Vector", {grid(1247, 2247, 1)}));
        r.dialogs.push_back(dialog(244, "Additional Parameters", {grid(1398, 2398, 1)}));
        r.dialogs.push_back(dialog(269, "Broadening model (Quartic form)",
                                   {c(1027, K::Label, "Laue class:"),
                                    combo(1392, {Quartic_Strain_Classes.begin(), Quartic_Strain_Classes.end()}),
                                    grid(1402, 2402, 1)}));
        r.dialogs.push_back(dialog(134, "Size",
                                   {c(1010, K::Label, "Model:"),
                                    combo(1255, {"None", "Platelets Vector Size", "Rules for Broadening on reflections",
                                                 "Anisotropic Lorentzian size broadening (Spherical Harmonic)"}),
                                    tab(1290, {205, 265, 280, 286})}));
        r.dialogs.push_back(dialog(205, "Platelets Vector", {grid(1294, 2294, 1)}));
        r.dialogs.push_back(dialog(265, "Broadening rules on reflections",
                                   {grid(1387, 2387, 9), c(1010, K::Label, "n1 H + n2 K + n3 L = n4 N + n5")}));
        r.dialogs.push_back(dialog(280, "Broadening Size (SH)",
                                   {c(1024, K::Label, "Laue class:"),
                                    combo(1393, {Harmonic_Size_Classes.begin(), Harmonic_Size_Classes.end()}),
                                    grid(1391, 2391, 1)}));
        r.dialogs.push_back(dialog(286, "Generalized Size Parameters", {grid(1394, 2394, 1)}));
        r.dialogs.push_back(row_template(2385, pair_columns({"Str1", "Str2", "Str3"}), 1));
        r.dialogs.push_back(row_template(2414, pair_columns({"XI"}), 1));
        r.dialogs.push_back(row_template(2247, {real(1, "(f8.4)", 0, "Ax1"), real(2, "(f8.4)", 0, "Ax2"), real(3, "(f8.4)", 0, "Ax3")}, 1));
        r.dialogs.push_back(row_template(2398, pair_columns(str_names), 1));
        r.dialogs.push_back(row_template(2402, pair_columns(quartic), 1));
        r.dialogs.push_back(row_template(2294, {real(1, "(f14.5)", 0, "V1"), real(2, "(f14.5)", 0, "V2"), real(3, "(f14.5)", 0, "V3")}, 1));
        r.dialogs.push_back(row_template(2387, rule_columns("Sz", "(f14.5)"), 9));
        r.dialogs.push_back(row_template(2391, pair_columns(harmonic), 1));
        r.dialogs.push_back(row_template(2394, pair_columns({"Sz1", "Sz2", "Sz3", "Sz4", "Sz5", "Sz6"}), 1));
    }
}

} // namespace orvex::window
