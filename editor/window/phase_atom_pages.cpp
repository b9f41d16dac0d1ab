// Bindings and resources of the atom pages of crystal-and-magnetic (185), magnetic (178), user-model
// (183) and rigid-body phases (167), and of the further-parameters page (172).
#include "dialogs.hpp"
#include "dialog_kit.hpp"
#include "page_loop.hpp"
#include "phase_page_resources.hpp"
#include "resource_kit.hpp"

#include <algorithm>

#include "orvex/atom_page_resources.hpp"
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

// Strips spaces only, so tabs and other blanks stay. The back is cut first: a string of nothing
// but spaces is empty before the front scan begins, b stays 0 and substr(0) gives an empty string.
// The readers below pass every label, type and name cell through here, so padded cell text such as
// "Fe1   " is stored as "Fe1".
std::string trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    // With b equal to the size, substr(b) still returns an empty string and does not throw, so
    // blank input needs no separate test.
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return s.substr(b);
}

// A text column whose width is set after c() has built the control; callers pass 6 for an atom
// label and 4 for a type, for example.
Control edit(int number, int width, std::string caption) {
    Control x = c(number, K::Edit, std::move(caption));
    x.width = width;
    return x;
}
// The default range of -999 to 999 serves the "Mag. Rot." and "Prog. Vec." columns. Counts,
// species and indices pass their own limits.
Control integer(int number, std::string caption, long long lo = -999, long long hi = 999) {
    Control x = c(number, K::Integer, std::move(caption));
    x.imin = lo;
    x.imax = hi;
    return x;
}
// Appends a value column and its "Ref" box for each name. Numbers continue from the columns
// already in the list, so a box always stands one to the right of its value: after a label and a
// type the first value gets 3 and its box 4, the next value 5 and its box 6. get_pair relies on
// this, and columns added later must carry on from cols.size() + 1.
void add_pairs(std::vector<Control>& cols, const std::vector<std::string>& names, const char* format) {
    for (const auto& n : names) {
        cols.push_back(real(static_cast<int>(cols.size()) + 1, format, 0, n));
        cols.push_back(c(static_cast<int>(cols.size()) + 1, K::Check_Box, "Ref"));
    }
}
// Starts from an empty list, so the k-th name (from 1) has its value in column 2k-1 and its box in
// column 2k. The lower grids are addressed by that formula. The format here belongs to the
// template; the show functions pass their own format to put_pair when they write a value.
std::vector<Control> pair_columns(const std::vector<std::string>& names) {
    std::vector<Control> cols;
    add_pairs(cols, names, "(f10.5)");
    return cols;
}
// A grid's columns are themselves a dialog resource without a title, and rows is the largest
// number of rows it provides. The number must be the one given to grid() in the dialog that holds
// the grid.
gk::Dialog_Resource row_template(int number, std::vector<Control> cols, int rows) {
    return dialog(number, "", std::move(cols), rows);
}
// The thermal-factor kind of an atom row.
template <std::size_t N> Control thermal_kind(int number, const std::array<const char*, N>& options) {
    // The choices are numbered from 1 in the order of the array. Pages that store the kind from 0
    // add 1 when they show it and subtract 1 when they read it.
    Control x = c(number, K::Option_List, "Therm. Fact.");
    x.items = {options.begin(), options.end()};
    return x;
}
// The columns of a grid of betas or form factors: six shared, eight of form factors alone.
std::vector<std::string> aniso_captions() {
    std::vector<std::string> v = {"B11/F1", "B22/F2", "B33/F3", "B12/F4", "B13/F5", "B23/F6"};
    // Six shared names and F7 to F14 make 14 names, which pair_columns turns into 28 columns. The
    // show functions cut the grid down when fewer are needed.
    for (int k = 7; k <= 14; ++k) v.push_back("F" + std::to_string(k));
    return v;
}
// A grid of rules n1 H + n2 K + n3 L = n4 N + n5 with the value each carries.
std::vector<Control> rule_columns(const char* name, const char* format) {
    std::vector<Control> v;
    // The five integers take columns 1 to 5, so add_pairs puts the value in column 6 and its box
    // in column 7. put_rule and get_rule use 6, and the click handlers of the rule grids pass 7 to
    // refine_clicked.
    for (int i = 1; i <= 5; ++i) v.push_back(integer(i, "n" + std::to_string(i), -99, 99));
    add_pairs(v, {name}, format);
    return v;
}

// The col argument is the value's column; the box is read from col + 1. An empty value cell leaves
// f.value without a value, while the tick is still taken over.
void get_pair(int grid, int col, int row, Field_Row& f) {
    f.value = cell_of(grid, col, row);
    f.ticked = gk::grid_get_check(grid, col + 1, row) != 0;
}

// ---- magnetic family -------------------------------------------------------------------------------

struct Page_Grids {
    // A zero in other means the page has no third grid, so it must be tested before it is used as
    // a grid number.
    int dialog, atoms, magnetic, other; // other: 1364 (185), 1272 (178), 0 (183)
    bool mag_vek;                       // columns 3 and 4 of the atom grid
};

// Ties each page to its dialog and grids, so the show and read functions need no numbers of their
// own. User_Magnetic breaks out of the switch to the last return, which also gives the function a
// result on every path.
Page_Grids grids_of(Magnetic_Page p) {
    switch (p) {
    case Magnetic_Page::Crystal_Magnetic:
        return {Dlg_Atoms_Crystal_Magnetic, Grid_Cm_Atoms, Grid_Cm_Magnetic, Grid_Cm_Aniso, true};
    case Magnetic_Page::Magnetic:
        return {Dlg_Atoms_Magnetic, Grid_Mag_Atoms, Grid_Mag_Moments, Grid_Mag_Other, true};
    case Magnetic_Page::User_Magnetic: break;
    }
    return {Dlg_Atoms_User_Magnetic, Grid_User_Atoms, Grid_User_Model, 0, false};
}

// Joins one value cell to one place in the form. Here col is the value's column, and row, atom and
// slot all count from 1, so users subtract 1 before they index the form's vectors.
struct Pair_Cell {
    int grid, col, row, atom, slot;
};

// Every value pair the page shows, with the atom and slot it belongs to.
std::vector<Pair_Cell> pair_cells(const Magnetic_Atoms_Form& f) {
    // show_magnetic and read_magnetic both walk this list, so a value is read back into the slot
    // it was shown from. A change to the layout belongs here and in the row templates, not in the
    // two walkers.
    const Page_Grids g = grids_of(f.page);
    std::vector<Pair_Cell> v;
    // The value pairs start after label and type, and after the mag and vek columns where the page
    // has them. With those, the pairs for slots 1 to 5 begin in columns 5, 7, 9, 11 and 13;
    // without them in 3, 5, 7, 9 and 11.
    const int first = g.mag_vek ? 5 : 3;
    for (int i = 1; i <= f.count; ++i)
        for (int k = 1; k <= 5; ++k) v.push_back({g.atoms, first + 2 * (k - 1), i, i, k});
    if (f.page == Magnetic_Page::Crystal_Magnetic) {
        // The lower grids of this page list a selection of atoms, so row r is not atom r. If the
        // list holds atoms 2 and 5, row 2 of the grid maps to atom 5. The seven pairs of a row
        // fill slots 6 to 12.
        const auto mag = Magnetic_Grid_Atoms(f);
        for (int r = 1; r <= static_cast<int>(mag.size()); ++r)
            for (int k = 1; k <= 7; ++k) v.push_back({g.magnetic, 2 * k - 1, r, mag[std::size_t(r - 1)], 5 + k});
        const auto an = Aniso_Grid_Atoms(f);
        for (int r = 1; r <= static_cast<int>(an.size()); ++r) {
            const int atom = an[std::size_t(r - 1)];
            // The slots of a row depend on its atom, so rows of one grid can differ in length.
            // Columns past the end of a shorter row get no entry here and are therefore neither
            // filled nor read.
            const auto slots = Aniso_Row_Slots(f.atoms[std::size_t(atom - 1)]);
            for (int k = 1; k <= static_cast<int>(slots.size()); ++k) v.push_back({g.other, 2 * k - 1, r, atom, slots[std::size_t(k - 1)]});
        }
    } else if (f.page == Magnetic_Page::Magnetic) {
        for (int i = 1; i <= f.count; ++i) {
            if (f.basis_functions) {
                // With basis functions the whole set sits in the other grid: C1 to C6 in slots 6
                // to 11, C7 to C9 in slots 13 to 15, and the phase in column 19 from slot 12. The
                // jump past 12 keeps the phase in the same slot as in the layout without basis
                // functions.
                for (int k = 1; k <= 6; ++k) v.push_back({g.other, 2 * k - 1, i, i, 5 + k});
                for (int k = 7; k <= 9; ++k) v.push_back({g.other, 2 * k - 1, i, i, 6 + k});
                v.push_back({g.other, 19, i, i, 12});
            } else {
                // Without basis functions the moments grid carries slots 6 to 12 and the first
                // three pairs of the other grid carry slots 13 to 15. Both layouts thus use slots
                // 6 to 15, and the setting decides only where they are shown.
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

// Draws the whole page from the form. Row and column counts are set before any cell is written,
// and the value pairs come last, once all the grids have the shape that pair_cells expects.
void show_magnetic(const Magnetic_Atoms_Form& f) {
    const Page_Grids g = grids_of(f.page);
    gk::put_integer(Spin_Atm_Count, f.count);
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
            // n_type counts from 0 and the option list from 1, so type 2 selects option 3. A type
            // outside 0 to 5 makes no selection here and stays in the form until the user picks
            // one, because the reader ignores an option below 1.
            if (a.n_type >= 0 && a.n_type <= 5) gk::grid_put_option(g.atoms, 15, i, a.n_type + 1);
            gk::grid_put_integer(g.atoms, 16, i, a.spc);
        }
    }
    state(g.atoms, f.count > 0);
    // An empty caption leaves the label already on the column in place. The loop covers six pairs;
    // the seventh, the phase, keeps its caption from the template.
    for (int k = 0; k < 6; ++k)
        if (!f.magnetic_captions[std::size_t(k)].empty()) gk::grid_column_label(g.magnetic, 2 * k + 1, f.magnetic_captions[std::size_t(k)]);
    if (f.page == Magnetic_Page::Crystal_Magnetic) {
        const auto mag = Magnetic_Grid_Atoms(f);
        gk::grid_rows(g.magnetic, static_cast<int>(mag.size()));
        for (int r = 1; r <= static_cast<int>(mag.size()); ++r) gk::grid_row_label(g.magnetic, r, Lower_Row_Caption(mag[std::size_t(r - 1)]));
        state(g.magnetic, !mag.empty());
        const auto an = Aniso_Grid_Atoms(f);
        const Aniso_Layout l = Aniso_Grid_Layout(f);
        // The number of columns follows the atoms now in the grid, so it is set before the
        // captions and the cell states that refer to those columns.
        gk::grid_columns(g.other, l.columns);
        for (int k = 0; k < static_cast<int>(l.captions.size()); ++k) gk::grid_column_label(g.other, 2 * k + 1, l.captions[std::size_t(k)]);
        gk::grid_rows(g.other, static_cast<int>(an.size()));
        for (int r = 1; r <= static_cast<int>(an.size()); ++r) {
            gk::grid_row_label(g.other, r, Lower_Row_Caption(an[std::size_t(r - 1)]));
            // After a change of type or count a row may belong to another atom than before. Each
            // cell is therefore emptied and enabled again before the read-only ones are marked,
            // and put_pair fills the values in at the end.
            for (int col = 1; col <= l.columns; ++col) {
                gk::grid_clear_cell(g.other, col, r);
                gk::grid_cell_state(g.other, col, r, gk::Enabled);
            }
            // Columns 13 and 14 are the seventh value and its box, since pair k stands in columns
            // 2k-1 and 2k.
            if (l.last_pair_read_only)
                for (int col : {13, 14}) gk::grid_cell_state(g.other, col, r, gk::Read_Only_State);
            // A beta row of a mixed grid leaves F7-F14 read-only.
            if (Aniso_Row_Slots(f.atoms[std::size_t(an[std::size_t(r - 1)] - 1)]).size() == 6)
                for (int col = 13; col <= l.columns; ++col) gk::grid_cell_state(g.other, col, r, gk::Read_Only_State);
        }
        state(g.other, !an.empty());
    } else {
        // On the other two pages the lower grids have one row for every atom, so row i is atom i
        // and the labels use the same caption as the atom grid.
        gk::grid_rows(g.magnetic, f.count);
        if (g.other) gk::grid_rows(g.other, f.count);
        for (int i = 1; i <= f.count; ++i) {
            gk::grid_row_label(g.magnetic, i, Atom_Row_Caption(i));
            if (g.other) gk::grid_row_label(g.other, i, Atom_Row_Caption(i));
        }
        // With basis functions the moments are not entered, as pair_cells then places every lower
        // value in the other grid. The moments grid is switched off and its heading blanked below.
        state(g.magnetic, f.count > 0 && !(f.page == Magnetic_Page::Magnetic && f.basis_functions));
        if (g.other) {
            state(g.other, f.count > 0);
            if (f.page == Magnetic_Page::Magnetic) {
                gk::put_string(Lbl_Mag_Other,
                               f.basis_functions ? "Basis Functions Coefficients" : "Other Parameters");
                gk::put_string(Lbl_Mag_Moments, f.basis_functions ? " " : "Magnetic Parameters");
                const char* names[] = {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "MPhase"};
                const char* betas[] = {"B11", "B22", "B33"};
                for (int k = 0; k < 10; ++k) {
                    // The template has ten pairs. Without basis functions the first three serve as
                    // B11, B22 and B33, and pairs 4 to 10, which are columns 7 to 20, get blank
                    // captions and become read-only.
                    const bool used = f.basis_functions || k < 3;
                    gk::grid_column_label(g.other, 2 * k + 1, f.basis_functions ? names[k] : (k < 3 ? betas[k] : " "));
                    gk::grid_column_state(g.other, 2 * k + 1, used ? gk::Enabled : gk::Read_Only_State);
                    gk::grid_column_state(g.other, 2 * k + 2, used ? gk::Enabled : gk::Read_Only_State);
                }
            }
        }
    }
    // Runs after the rows, columns and states are settled, because the list names cells by the
    // layout just drawn.
    for (const auto& p : pair_cells(f))
        put_pair(p.grid, p.col, p.row, f.atoms[std::size_t(p.atom - 1)].slots[std::size_t(p.slot - 1)], "(f10.5)");
}

// The grids back into the form: the lower grids by the types they were shown with, then the atom grid.
kit::Integer_Cells read_magnetic(Magnetic_Atoms_Form& f) {
    // Gathers the integer cells as they are read. The OK handler asks it whether all of them could
    // be read; the count, type and button handlers drop the result and go on with the form as it
    // stands.
    kit::Integer_Cells ints;
    const Page_Grids g = grids_of(f.page);
    // pair_cells is worked out from the form as it was last shown, so this loop must run before
    // the atom grid is read. Taking over a new n_type first could give the lower grids another
    // list of atoms or slots than the one on screen, and values would land in the wrong atom.
    for (const auto& p : pair_cells(f)) {
        if (p.row > gk::grid_row_count(p.grid)) continue;
        get_pair(p.grid, p.col, p.row, f.atoms[std::size_t(p.atom - 1)].slots[std::size_t(p.slot - 1)]);
    }
    // Bounded by the form and by the rows the grid really has, so neither side is indexed past its
    // end.
    for (int i = 1; i <= f.count && i <= gk::grid_row_count(g.atoms); ++i) {
        auto& a = f.atoms[std::size_t(i - 1)];
        a.label = trim(gk::grid_get_string(g.atoms, 1, i));
        a.typ = trim(gk::grid_get_string(g.atoms, 2, i));
        if (g.mag_vek) {
            ints.get(g.atoms, 3, i, a.mag, "Mag. Rot.");
            ints.get(g.atoms, 4, i, a.vek, "Prog. Vec.");
        }
        if (f.page == Magnetic_Page::Crystal_Magnetic) {
            // An option below 1 means nothing is selected and the stored type is kept. Otherwise
            // option 3 gives type 2, the reverse of the shift made when the page was shown.
            const int option = gk::grid_get_option(g.atoms, 15, i);
            if (option >= 1) a.n_type = option - 1;
            ints.get(g.atoms, 16, i, a.spc, "Species");
        }
        // Closes the row for the integer check, with the row's caption and label, and so comes
        // after the last ints.get of the row.
        ints.end_row(Atom_Row_Caption(i), a.label);
    }
    return ints;
}

// One routine drives the three magnetic pages; the page value selects the grids and the form's
// layout. The form f is a working copy between st and the screen: the handlers read the screen
// into it, change it and show it again, and st receives it when OK applies it. The handlers
// capture f and g by reference, so they must run while this function is still active.
void magnetic_page(Editor& e, int q, Magnetic_Page page) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Magnetic_Atoms_Form f = Fill_Magnetic_Atoms(st, q, page);
    const Page_Grids g = grids_of(page);
    gk::dialog_load(g.dialog);
    gk::dialog_title(f.title);
    gk::field_colour(Spin_Atm_Count, -1, 65535);
    show_magnetic(f);
    run_page(
        e, parent, g.dialog, f.help_page,
        [&](const gk::Message& m) {
            // The spinner's number is looked for in both message values.
            if (m.value1 == Spin_Atm_Count || m.value2 == Spin_Atm_Count) {
                // The cells are read with the old count, so what the user has just typed survives
                // the redraw. If the user declines to lose filled rows, the handler returns before
                // the count of the form changes.
                read_magnetic(f);
                if (!kit::may_lower_count(Spin_Atm_Count, f.count, f.atoms)) return;
                Magnetic_Atoms_Count_Changed(f, static_cast<int>(gk::get_integer(Spin_Atm_Count)));
                show_magnetic(f);
            } else if (m.value2 == g.atoms && page == Magnetic_Page::Crystal_Magnetic && m.cell_entered_col == 15) {
                // The thermal kind in column 15 decides which lower grid an atom appears in and
                // with how many values, so the page is read by the old layout and then drawn by
                // the new one.
                read_magnetic(f);
                show_magnetic(f);
            } else if (m.value2 == g.atoms || m.value2 == g.magnetic || (g.other && m.value2 == g.other)) {
                refine_clicked(m, m.value2, "(f10.5)");
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == Button_Fix_All || m.value1 == Button_Refine_Positions ||
                m.value1 == Button_Refine_Biso || m.value1 == Button_Refine_Aniso) {
                // Reading first keeps edits that have not yet reached the form; without it
                // show_magnetic would write the older values over them.
                read_magnetic(f);
                if (m.value1 == Button_Fix_All) Magnetic_Fix_All(f);
                if (m.value1 == Button_Refine_Positions) Magnetic_Refine_Positions(f);
                if (m.value1 == Button_Refine_Biso) Magnetic_Refine_Biso(f);
                // Matches the dialog resources: of the three magnetic pages, only the crystal and
                // magnetic one is given the "Refine B_aniso" button.
                if (m.value1 == Button_Refine_Aniso && page == Magnetic_Page::Crystal_Magnetic)
                    Magnetic_Refine_Aniso(f);
                show_magnetic(f);
            }
        },
        [&] {
            // An integer cell that could not be read ends OK here, before Apply_Magnetic_Atoms is
            // called, so st is not changed from a page that was only partly understood.
            if (!read_magnetic(f).all_read(Atom_Cells_Message)) return false;
            return closes(Apply_Magnetic_Atoms(f, st));
        });
}

// ---- rigid bodies ----------------------------------------------------------------------------------

void show_rigid(const Rigid_Body_Form& f) {
    // Draws three grids from one form: the free atoms, the blocks, and the members of all the
    // blocks in a single list. The free atoms and the blocks have their first value in column 3,
    // the members in column 2, because a member row has a type but no label or count.
    const int nf = static_cast<int>(f.free_atoms.size()), nb = static_cast<int>(f.blocks.size());
    gk::put_integer(Spin_Rigid_Free, nf);
    gk::grid_rows(Grid_Rigid_Free, nf);
    for (int i = 1; i <= nf; ++i) {
        const auto& a = f.free_atoms[std::size_t(i - 1)];
        gk::grid_row_label(Grid_Rigid_Free, i, Atom_Row_Caption(i));
        gk::grid_put_string(Grid_Rigid_Free, 1, i, a.label);
        gk::grid_put_string(Grid_Rigid_Free, 2, i, a.typ);
        for (int k = 0; k < 5; ++k)
            put_pair(Grid_Rigid_Free, 3 + 2 * k, i, a.pairs[std::size_t(k)], "(f10.5)");
    }
    state(Grid_Rigid_Free, nf > 0);
    gk::put_integer(Spin_Rigid_Blocks, nb);
    gk::grid_rows(Grid_Rigid_Blocks, nb);
    for (int j = 1; j <= nb; ++j) {
        const auto& b = f.blocks[std::size_t(j - 1)];
        gk::grid_row_label(Grid_Rigid_Blocks, j, Rigid_Block_Caption(j));
        gk::grid_put_string(Grid_Rigid_Blocks, 1, j, b.name);
        // This cell shows the size of the member list. The user changes that size by editing the
        // cell, which read_rigid_counts later turns into a new list length.
        gk::grid_put_integer(Grid_Rigid_Blocks, 2, j, static_cast<long long>(b.members.size()));
        for (int k = 0; k < 6; ++k)
            put_pair(Grid_Rigid_Blocks, 3 + 2 * k, j, b.record[std::size_t(k)], "(f10.5)");
    }
    state(Grid_Rigid_Blocks, nb > 0);
    // Gives a pair (block, member) for each grid row, both counted from 1. With blocks of 2 and 3
    // members, the fourth row would be member 2 of block 2 if the rows run block by block.
    const auto rows = Rigid_Member_Rows(f);
    gk::grid_rows(Grid_Rigid_Members, static_cast<int>(rows.size()));
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
        const auto [j, m] = rows[std::size_t(r - 1)];
        const auto& mem = f.blocks[std::size_t(j - 1)].members[std::size_t(m - 1)];
        gk::grid_row_label(Grid_Rigid_Members, r, Rigid_Block_Caption(j));
        gk::grid_put_string(Grid_Rigid_Members, 1, r, mem.typ);
        for (int k = 0; k < 5; ++k)
            put_pair(Grid_Rigid_Members, 2 + 2 * k, r, mem.pairs[std::size_t(k)], "(f10.5)");
    }
    state(Grid_Rigid_Members, !rows.empty());
    // Z matrix: distance, bond angle and torsion in the same columns, then N1-N3; the first atom of a
    // block refers to none.
    const char* spherical[3] = {"R", "Theta", "Phi"};
    const char* zmatrix[3] = {"Distance", "Angle", "Torsion"};
    for (int k = 0; k < 3; ++k)
        gk::grid_column_label(Grid_Rigid_Members, 2 + 2 * k, f.z_matrix ? zmatrix[k] : spherical[k]);
    // The type and five pairs fill columns 1 to 11, and N1 to N3 take 12 to 14. The count is set
    // before the loop below because that loop writes to columns 12 to 14.
    gk::grid_columns(Grid_Rigid_Members, f.z_matrix ? 14 : 11);
    if (f.z_matrix)
        for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
            const auto [j, m] = rows[std::size_t(r - 1)];
            const auto& mem = f.blocks[std::size_t(j - 1)].members[std::size_t(m - 1)];
            for (int k = 0; k < 3; ++k) {
                // The first member shows 0 in locked cells whatever its conn holds. The reader
                // skips these cells too, so the stored values of that atom are kept.
                gk::grid_put_integer(Grid_Rigid_Members, 12 + k, r, m == 1 ? 0 : mem.conn[std::size_t(k)]);
                gk::grid_cell_state(Grid_Rigid_Members, 12 + k, r,
                                    m == 1 ? gk::Read_Only_State : gk::Enabled);
            }
        }
    state(Chk_Rigid_Z_Matrix, f.z_matrix_enabled);
}

void read_rigid(Rigid_Body_Form& f) {
    // The rows are listed from the member counts in the form, not from the "N. Atoms" cells, which
    // may already hold a new number. The grid on screen still has the old rows, so its cells must
    // be read by the old counts; the new ones are applied afterwards.
    const auto rows = Rigid_Member_Rows(f);
    for (int r = 1; r <= static_cast<int>(rows.size()) && r <= gk::grid_row_count(Grid_Rigid_Members); ++r) {
        const auto [j, m] = rows[std::size_t(r - 1)];
        auto& mem = f.blocks[std::size_t(j - 1)].members[std::size_t(m - 1)];
        mem.typ = trim(gk::grid_get_string(Grid_Rigid_Members, 1, r));
        for (int k = 0; k < 5; ++k) get_pair(Grid_Rigid_Members, 2 + 2 * k, r, mem.pairs[std::size_t(k)]);
        if (f.z_matrix && m > 1)
            for (int k = 0; k < 3; ++k) {
                // An unreadable cell stays as it was and is refused on OK only when out of range.
                gk::dialog_error_clear();
                const long long v = gk::grid_get_integer(Grid_Rigid_Members, 12 + k, r);
                // The limits keep the cast to int from overflowing and still leave a bad entry
                // recognisable: -7 becomes -1 and 2000000 becomes 100000, both outside the 0 to
                // 500 that the columns N1 to N3 allow.
                if (!gk::dialog_error()) mem.conn[std::size_t(k)] = static_cast<int>(std::clamp(v, -1LL, 100000LL));
            }
    }
    for (int j = 1; j <= static_cast<int>(f.blocks.size()) && j <= gk::grid_row_count(Grid_Rigid_Blocks);
         ++j) {
        auto& b = f.blocks[std::size_t(j - 1)];
        b.name = trim(gk::grid_get_string(Grid_Rigid_Blocks, 1, j));
        for (int k = 0; k < 6; ++k) get_pair(Grid_Rigid_Blocks, 3 + 2 * k, j, b.record[std::size_t(k)]);
    }
    for (int i = 1; i <= static_cast<int>(f.free_atoms.size()) && i <= gk::grid_row_count(Grid_Rigid_Free);
         ++i) {
        auto& a = f.free_atoms[std::size_t(i - 1)];
        a.label = trim(gk::grid_get_string(Grid_Rigid_Free, 1, i));
        a.typ = trim(gk::grid_get_string(Grid_Rigid_Free, 2, i));
        for (int k = 0; k < 5; ++k) get_pair(Grid_Rigid_Free, 3 + 2 * k, i, a.pairs[std::size_t(k)]);
    }
}

// The counts of the spinners and of the blocks' "N. Atoms" cells.
void read_rigid_counts(Rigid_Body_Form& f) {
    // Meant to be run on a copy of the form, since it drops rows without asking. The number of
    // blocks is settled before the loop, so the loop sees the new list; blocks just added have no
    // grid row yet and are passed over by the second bound.
    Rigid_Free_Count_Changed(f, static_cast<int>(gk::get_integer(Spin_Rigid_Free)));
    Rigid_Block_Count_Changed(f, static_cast<int>(gk::get_integer(Spin_Rigid_Blocks)));
    for (int j = 1; j <= static_cast<int>(f.blocks.size()) && j <= gk::grid_row_count(Grid_Rigid_Blocks);
         ++j) {
        gk::dialog_error_clear();
        const long long n = gk::grid_get_integer(Grid_Rigid_Blocks, 2, j);
        // A cell that cannot be read counts as 0 members. If the block had filled members,
        // may_lower_rigid then asks before they go.
        const int count = gk::dialog_error() ? 0 : static_cast<int>(n);
        Rigid_Members_Changed(f, j, count);
    }
}

// Counts of free atoms, blocks or a block's members lowered below rows that hold entries ask first
// (the first lowered of them); No keeps the form as shown.
bool may_lower_rigid(const Rigid_Body_Form& was, const Rigid_Body_Form& next) {
    auto ask = [](std::size_t shown, std::size_t count, std::vector<std::string> dropped, const std::string& what) {
        return gk::confirm_fewer_rows(static_cast<int>(shown), static_cast<int>(count), dropped, what, "Orvex");
    };
    // held_rows is given the new and the old count and a function that names row i, counted from
    // 0. An empty name marks a row with nothing in it, so blank free atoms are not reported as
    // held.
    const auto free_held = held_rows(static_cast<int>(next.free_atoms.size()), static_cast<int>(was.free_atoms.size()),
                                     [&](int i) { return trim(was.free_atoms[std::size_t(i)].label); });
    if (!ask(was.free_atoms.size(), next.free_atoms.size(), free_held, "free atoms")) return false;
    const auto blocks_held = held_rows(static_cast<int>(next.blocks.size()), static_cast<int>(was.blocks.size()), [&](int i) {
        const auto& b = was.blocks[std::size_t(i)];
        // A block is listed by its name or, without one, by its position if it has members: the
        // third block appears as "block 3". A block with neither name nor members counts as empty.
        return !trim(b.name).empty() ? trim(b.name) : b.members.empty() ? std::string() : "block " + std::to_string(i + 1);
    });
    if (!ask(was.blocks.size(), next.blocks.size(), blocks_held, "rigid blocks")) return false;
    // Runs over the blocks present in both forms. Blocks that are dropped altogether were dealt
    // with by the question before, and new ones have nothing to lose.
    for (std::size_t j = 0; j < next.blocks.size() && j < was.blocks.size(); ++j) {
        const auto& b = was.blocks[j];
        const auto members = held_rows(static_cast<int>(next.blocks[j].members.size()), static_cast<int>(b.members.size()),
                                       [&](int i) {
                                           const auto& m = b.members[std::size_t(i)];
                                           // A member is held when it has a type or any value
                                           // other than zero. A missing value counts as 0.0, so a
                                           // row just added with empty or zero cells can be
                                           // removed without being listed.
                                           const bool held = !trim(m.typ).empty() ||
                                                             std::any_of(m.pairs.begin(), m.pairs.end(), [](const Field_Row& r) {
                                                                 return r.value.value_or(0.0f) != 0.0f;
                                                             });
                                           return held ? Rigid_Member_Label(trim(b.name), i + 1) : std::string();
                                       });
        const std::string block = trim(b.name).empty() ? "block " + std::to_string(j + 1) : "block " + trim(b.name);
        if (!ask(b.members.size(), next.blocks[j].members.size(), members, "atoms of " + block))
            return false;
    }
    return true;
}

} // namespace

// The three entry points differ only in the page they pass on. The value selects the grids, the
// slot layout and whether B_aniso can be refined.
void Atoms_Crystal_Magnetic_Dialog(Editor& e, int phase) { magnetic_page(e, phase, Magnetic_Page::Crystal_Magnetic); }
void Atoms_Magnetic_Dialog(Editor& e, int phase) { magnetic_page(e, phase, Magnetic_Page::Magnetic); }
void Atoms_User_Magnetic_Dialog(Editor& e, int phase) { magnetic_page(e, phase, Magnetic_Page::User_Magnetic); }

void Atoms_Rigid_Body_Dialog(Editor& e, int q) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Rigid_Body_Form f = Fill_Rigid_Body(st, q);
    // The warnings raised while the form was filled are shown before the dialog is loaded, so the
    // user reads them ahead of the page they concern.
    for (const auto& w : f.warnings) TSML_Message_Windows::Information_Message(w);
    gk::dialog_load(Dlg_Atoms_Rigid);
    gk::dialog_title(f.title);
    gk::field_colour(Spin_Rigid_Free, -1, 65535);
    gk::field_colour(Spin_Rigid_Blocks, -1, 65535);
    // The box shows how the file holds the blocks; afterwards only the user sets it.
    gk::put_check(Chk_Rigid_Z_Matrix, f.z_matrix ? 1 : 0);
    show_rigid(f);
    // The new counts are tried on a copy. f takes the copy over when the user accepts every loss;
    // otherwise it stays as it was, and the show_rigid call that follows puts the old counts back
    // on the screen.
    auto follow_counts = [&] {
        Rigid_Body_Form next = f;
        read_rigid_counts(next);
        if (may_lower_rigid(f, next)) f = std::move(next);
    };
    run_page(
        e, parent, Dlg_Atoms_Rigid, "dialog_refphaatm3.htm",
        [&](const gk::Message& m) {
            // The control concerned is taken from value2, or from value1 when value2 is 0. The
            // spinners are compared with both.
            const int k = m.value2 != 0 ? m.value2 : m.value1;
            if (m.value1 == Spin_Rigid_Free || m.value1 == Spin_Rigid_Blocks || k == Spin_Rigid_Free ||
                k == Spin_Rigid_Blocks || (k == Grid_Rigid_Blocks && m.cell_entered_col == 2)) {
                // The order matters: read_rigid saves the cells by the old row layout,
                // follow_counts then changes the lists, and show_rigid draws the new layout. With
                // the counts changed first, the member rows would be matched to the wrong blocks.
                read_rigid(f);
                follow_counts();
                show_rigid(f);
            } else if (k == Chk_Rigid_Z_Matrix) {
                // f.z_matrix still has its old value here, so N1 to N3 are read just when they
                // were on the screen. The form is converted after that, and the redraw changes the
                // captions and the number of columns.
                read_rigid(f);
                follow_counts();
                Rigid_Z_Matrix_Changed(f, gk::get_check(Chk_Rigid_Z_Matrix) != 0);
                show_rigid(f);
            } else if (k == Grid_Rigid_Free || k == Grid_Rigid_Blocks) {
                refine_clicked(m, k, "(f10.5)");
            } else if (k == Grid_Rigid_Members && m.cell_left_col == m.cell_entered_col &&
                       m.cell_left_row == m.cell_entered_row && m.cell_entered_col >= 3 &&
                       m.cell_entered_col <= 11 && m.cell_entered_col % 2 == 1) {
                // The member grid's boxes follow their values in the odd columns.
                static float toggle_code = 0.0f;
                const int col = m.cell_entered_col, row = m.cell_entered_row;
                const std::string s =
                    Toggle_State(gk::grid_get_check(Grid_Rigid_Members, col, row) != 0, toggle_code);
                // The value is one column to the left of its box. An empty value cell gets neither
                // a colour nor a number, so a tick there does not create a value.
                if (const auto v = cell_of(Grid_Rigid_Members, col - 1, row)) {
                    gk::grid_cell_colour(Grid_Rigid_Members, col - 1, row, State_Colour(s), -1);
                    gk::grid_put_real(Grid_Rigid_Members, col - 1, row, *v, "(f10.5)");
                }
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == Button_Fix_All || m.value1 == Button_Refine_Positions ||
                m.value1 == Button_Refine_Biso) {
                // The typed values go into the form first, so the buttons change the refinement of
                // what is on screen and the redraw does not bring older numbers back.
                read_rigid(f);
                if (m.value1 == Button_Fix_All) Rigid_Fix_All(f);
                if (m.value1 == Button_Refine_Positions) Rigid_Refine_Positions(f);
                if (m.value1 == Button_Refine_Biso) Rigid_Refine_Biso(f);
                show_rigid(f);
            }
        },
        [&] {
            // There is no check of integer cells here: read_rigid keeps the old connectivity for a
            // cell it cannot read, and limits the others so that a bad number can still be refused
            // when the form is applied.
            read_rigid(f);
            return closes(Apply_Rigid_Body(f, st));
        });
}

// ---- further parameters ----------------------------------------------------------------------------

void Further_Parameters_Dialog(Editor& e, int q, int n) {
    // Works like the atom pages with one small grid: the name in column 1, the value in column 2
    // and its box in column 3. The lambdas show and read are the two directions between the form
    // and the screen and both use f by reference.
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Further_Form f = Fill_Further_Parameters(st, q, n);
    gk::dialog_load(Dlg_Further);
    gk::dialog_title(f.title);
    gk::field_colour(Spin_Further_Count, -1, 65535);
    auto show = [&] {
        gk::put_integer(Spin_Further_Count, f.count);
        gk::grid_rows(Grid_Further, f.count);
        for (int i = 1; i <= f.count; ++i) {
            const auto& r = f.rows[std::size_t(i - 1)];
            gk::grid_row_label(Grid_Further, i, Further_Row_Caption(i));
            gk::grid_put_string(Grid_Further, 1, i, r.name);
            put_pair(Grid_Further, 2, i, r.value, "(f10.4)");
        }
        state(Grid_Further, f.grid_enabled);
    };
    auto read = [&] {
        for (int i = 1; i <= f.count && i <= gk::grid_row_count(Grid_Further); ++i) {
            auto& r = f.rows[std::size_t(i - 1)];
            r.name = trim(gk::grid_get_string(Grid_Further, 1, i));
            get_pair(Grid_Further, 2, i, r.value);
        }
    };
    show();
    run_page(
        e, parent, Dlg_Further, "dialog_refphapatfurther.htm",
        [&](const gk::Message& m) {
            if (m.value1 == Spin_Further_Count || m.value2 == Spin_Further_Count) {
                read();
                // The question compares the spinner with f.count, so it has to come before
                // Further_Count_Changed. A row is listed by its name or, without one, by its
                // caption if it has a value; a row with neither returns an empty string and counts
                // as unused. Declining returns with the form's count unchanged.
                if (!may_lower_rows(Spin_Further_Count, f.count, static_cast<int>(f.rows.size()), "parameters",
                                    [&](int i) {
                                        const auto& r = f.rows[std::size_t(i)];
                                        return !r.name.empty() ? r.name
                                               : r.value.value ? Further_Row_Caption(i + 1)
                                                               : std::string();
                                    }))
                    return;
                Further_Count_Changed(f, static_cast<int>(gk::get_integer(Spin_Further_Count)));
                show();
            } else if (m.value2 == Grid_Further) {
                // The box is in column 3 because just one text column precedes the pair, so its
                // position is passed explicitly.
                refine_clicked(m, Grid_Further, "(f10.4)", 3);
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == Button_Refine_All || m.value1 == Button_Fix_All) {
                read();
                // One call serves both buttons: true for Refine All and false for Fix All.
                Further_Refine_All(f, m.value1 == Button_Refine_All);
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
    // The atoms are held in a form of their own inside f, with the polarisation vectors and the
    // mode amplitudes beside it. The atom list therefore goes to the Crystal_ routines, while the
    // vectors and amplitudes go to the Modes_ routines.
    const auto& a = f.atoms;
    gk::put_integer(Spin_Atm_Count, a.count);
    gk::grid_rows(Grid_Modes_Atoms, a.count);
    for (int i = 1; i <= a.count; ++i) {
        const auto& r = a.atoms[std::size_t(i - 1)];
        gk::grid_row_label(Grid_Modes_Atoms, i, Atom_Row_Caption(i));
        gk::grid_put_string(Grid_Modes_Atoms, 1, i, r.label);
        gk::grid_put_string(Grid_Modes_Atoms, 2, i, r.typ);
        for (int k = 0; k < 5; ++k)
            put_pair(Grid_Modes_Atoms, 3 + 2 * k, i, r.pairs[std::size_t(k)], "(f10.5)");
        // Here the option is stored as the list counts it, from 1, so it is written without the
        // shift used for n_type on the magnetic pages. Zero stands for no choice and nothing is
        // selected.
        if (r.option != 0) gk::grid_put_option(Grid_Modes_Atoms, 13, i, r.option);
        gk::grid_put_integer(Grid_Modes_Atoms, 14, i, r.spc);
        kit::biso_pair_state(Grid_Modes_Atoms, i, r.option);
    }
    // The species column can be locked, and read_modes takes it over only when it is editable, so
    // a locked column leaves the stored numbers alone.
    gk::grid_column_state(Grid_Modes_Atoms, 14, a.species_editable ? gk::Enabled : gk::Read_Only_State);
    state(Grid_Modes_Atoms, a.count > 0);
    const auto lower = Lower_Grid_Atoms(a);
    // Counts the rows of the lower grid that hold form factors, which is option 3. One such row is
    // enough to widen the grid from 7 pairs (14 columns) to 14 pairs (28 columns).
    int forms = 0;
    for (int i : lower) forms += a.atoms[std::size_t(i - 1)].option == 3 ? 1 : 0;
    const int columns = forms == 0 ? 14 : 28;
    gk::grid_columns(Grid_Modes_Aniso, columns);
    const char* betas[6] = {"B11", "B22", "B33", "B12", "B13", "B23"};
    for (int k = 1; k <= columns / 2; ++k) {
        // The caption follows the mix of rows. For column 1 it is "B11" when no row has form
        // factors, "F1" when all have them and "B11/F1" when both kinds are present. From the
        // seventh pair on it is blank without form factors and "F7" and so on with them.
        std::string cap = forms == 0 ? (k <= 6 ? betas[k - 1] : " ")
                          : forms == static_cast<int>(lower.size()) || k > 6 ? "F" + std::to_string(k)
                                                                                : std::string(betas[k - 1]) + "/F" + std::to_string(k);
        gk::grid_column_label(Grid_Modes_Aniso, 2 * k - 1, cap);
    }
    gk::grid_rows(Grid_Modes_Aniso, static_cast<int>(lower.size()));
    for (int r = 1; r <= static_cast<int>(lower.size()); ++r) {
        const auto& at = a.atoms[std::size_t(lower[std::size_t(r - 1)] - 1)];
        gk::grid_row_label(Grid_Modes_Aniso, r, Atom_Row_Caption(lower[std::size_t(r - 1)]));
        // A row of form factors uses 14 pairs and any other row 6. In a grid of 14 columns the
        // seventh pair is therefore blank and locked for all rows, and in one of 28 columns a row
        // of betas has pairs 7 to 14 locked.
        const int pairs = at.option == 3 ? 14 : 6;
        for (int k = 0; k < columns / 2; ++k) {
            const int col = 2 * k + 1;
            if (k < pairs) {
                put_pair(Grid_Modes_Aniso, col, r,
                         at.option == 3 ? at.factors[std::size_t(k)] : at.betas[std::size_t(k)], "(f10.5)");
                // The states are set again on every redraw, since the row may have belonged to an
                // atom of the other kind, with these cells locked, the last time.
                gk::grid_cell_state(Grid_Modes_Aniso, col, r, gk::Enabled);
                gk::grid_cell_state(Grid_Modes_Aniso, col + 1, r, gk::Enabled);
            } else {
                gk::grid_clear_cell(Grid_Modes_Aniso, col, r);
                gk::grid_cell_state(Grid_Modes_Aniso, col, r, gk::Read_Only_State);
                gk::grid_cell_state(Grid_Modes_Aniso, col + 1, r, gk::Read_Only_State);
            }
        }
    }
    state(Grid_Modes_Aniso, !lower.empty());
    gk::put_integer(Spin_Modes_Vectors, f.vector_count);
    gk::grid_rows(Grid_Modes_Vectors, f.vector_count);
    for (int j = 1; j <= f.vector_count; ++j) {
        const auto& v = f.vectors[std::size_t(j - 1)];
        gk::grid_row_label(Grid_Modes_Vectors, j, Vector_Row_Caption(j));
        // An absent number is shown as an empty cell and not as 0, and int_cell gives such a cell
        // back as absent when reading it raises an error. The components and the coefficient below
        // follow the same rule.
        if (v.nm) gk::grid_put_integer(Grid_Modes_Vectors, 1, j, *v.nm);
        else gk::grid_clear_cell(Grid_Modes_Vectors, 1, j);
        gk::grid_put_string(Grid_Modes_Vectors, 2, j, v.atm);
        gk::grid_put_string(Grid_Modes_Vectors, 3, j, v.irrep);
        for (int k = 0; k < 3; ++k) {
            if (v.v[std::size_t(k)])
                gk::grid_put_real(Grid_Modes_Vectors, 4 + k, j, *v.v[std::size_t(k)], "(f11.6)");
            else gk::grid_clear_cell(Grid_Modes_Vectors, 4 + k, j);
        }
        if (v.coeff) gk::grid_put_real(Grid_Modes_Vectors, 7, j, *v.coeff, "(f11.6)");
        else gk::grid_clear_cell(Grid_Modes_Vectors, 7, j);
    }
    state(Grid_Modes_Vectors, f.vector_count > 0);
    gk::put_integer(Spin_Modes_Amplitudes, f.amplitude_count);
    gk::grid_rows(Grid_Modes_Amplitudes, f.amplitude_count);
    for (int k = 1; k <= f.amplitude_count; ++k) {
        const auto& m = f.amplitudes[std::size_t(k - 1)];
        gk::grid_row_label(Grid_Modes_Amplitudes, k, Mode_Row_Caption(k));
        gk::grid_put_string(Grid_Modes_Amplitudes, 1, k, m.label);
        put_pair(Grid_Modes_Amplitudes, 2, k, m.value, "(f11.6)");
        if (m.flag) gk::grid_put_integer(Grid_Modes_Amplitudes, 4, k, *m.flag);
    }
    state(Grid_Modes_Amplitudes, f.amplitude_count > 0);
}

// Reads an integer that may be missing. The error flag is cleared first, so a failure left by an
// earlier cell is not taken for this one; a cell that raises the error itself comes back as
// nullopt.
std::optional<int> int_cell(int grid, int col, int row) {
    gk::dialog_error_clear();
    const long long v = gk::grid_get_integer(grid, col, row);
    if (gk::dialog_error()) return std::nullopt;
    return static_cast<int>(v);
}

kit::Integer_Cells read_modes(Modes_Atoms_Form& f) {
    kit::Integer_Cells ints;
    auto& a = f.atoms;
    // The lower grid is read first, while the options in the form still say which atoms it shows
    // and whether a row holds betas or form factors. The atom loop further down may replace
    // r.option, after which the rows would no longer match the screen.
    const auto lower = Lower_Grid_Atoms(a);
    for (int r = 1; r <= static_cast<int>(lower.size()) && r <= gk::grid_row_count(Grid_Modes_Aniso); ++r) {
        auto& at = a.atoms[std::size_t(lower[std::size_t(r - 1)] - 1)];
        if (at.option == 3)
            for (int k = 0; k < 14; ++k) get_pair(Grid_Modes_Aniso, 2 * k + 1, r, at.factors[std::size_t(k)]);
        else
            for (int k = 0; k < 6; ++k) get_pair(Grid_Modes_Aniso, 2 * k + 1, r, at.betas[std::size_t(k)]);
    }
    for (int i = 1; i <= a.count && i <= gk::grid_row_count(Grid_Modes_Atoms); ++i) {
        auto& r = a.atoms[std::size_t(i - 1)];
        r.label = trim(gk::grid_get_string(Grid_Modes_Atoms, 1, i));
        r.typ = trim(gk::grid_get_string(Grid_Modes_Atoms, 2, i));
        for (int k = 0; k < 5; ++k) get_pair(Grid_Modes_Atoms, 3 + 2 * k, i, r.pairs[std::size_t(k)]);
        const int option = gk::grid_get_option(Grid_Modes_Atoms, 13, i);
        // Taken over unshifted, as it was shown. An option below 1 means no selection and keeps
        // the old one.
        if (option >= 1) r.option = option;
        if (a.species_editable) ints.get(Grid_Modes_Atoms, 14, i, r.spc, "Species");
        ints.end_row(Atom_Row_Caption(i), r.label);
    }
    for (int j = 1; j <= f.vector_count && j <= gk::grid_row_count(Grid_Modes_Vectors); ++j) {
        auto& v = f.vectors[std::size_t(j - 1)];
        // Goes through int_cell and not through ints, so a mode number that cannot be read becomes
        // an absent one and does not stop OK in the way the species cells do.
        v.nm = int_cell(Grid_Modes_Vectors, 1, j);
        v.atm = trim(gk::grid_get_string(Grid_Modes_Vectors, 2, j));
        v.irrep = trim(gk::grid_get_string(Grid_Modes_Vectors, 3, j));
        for (int k = 0; k < 3; ++k) v.v[std::size_t(k)] = cell_of(Grid_Modes_Vectors, 4 + k, j);
        v.coeff = cell_of(Grid_Modes_Vectors, 7, j);
    }
    for (int k = 1; k <= f.amplitude_count && k <= gk::grid_row_count(Grid_Modes_Amplitudes); ++k) {
        auto& m = f.amplitudes[std::size_t(k - 1)];
        m.label = trim(gk::grid_get_string(Grid_Modes_Amplitudes, 1, k));
        get_pair(Grid_Modes_Amplitudes, 2, k, m.value);
        m.flag = int_cell(Grid_Modes_Amplitudes, 4, k);
    }
    return ints;
}

} // namespace

void Atoms_Modes_Dialog(Editor& e, int q) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Modes_Atoms_Form f = Fill_Modes_Atoms(st, q);
    gk::dialog_load(Dlg_Atoms_Modes);
    gk::dialog_title(f.title);
    gk::field_colour(Spin_Atm_Count, -1, 65535);
    show_modes(f);
    run_page(
        e, parent, Dlg_Atoms_Modes, "",
        [&](const gk::Message& m) {
            const int k = m.value2 != 0 ? m.value2 : m.value1;
            // Changes to the atom kind in column 13 come here too, because the kind decides the
            // rows, the captions and the width of the lower grid.
            if (m.value1 == Spin_Atm_Count || k == Spin_Atm_Count || m.value1 == Spin_Modes_Vectors ||
                k == Spin_Modes_Vectors || m.value1 == Spin_Modes_Amplitudes || k == Spin_Modes_Amplitudes ||
                (k == Grid_Modes_Atoms && m.cell_entered_col == 13)) {
                read_modes(f);
                // All three counts are checked before any of them is applied, so a single refusal
                // leaves atoms, vectors and amplitudes together as they were.
                if (!kit::may_lower_count(Spin_Atm_Count, f.atoms.count, f.atoms.atoms)) return;
                if (!may_lower_rows(Spin_Modes_Vectors, f.vector_count, static_cast<int>(f.vectors.size()),
                                    "mode vectors", [&](int i) {
                                        const auto& v = f.vectors[std::size_t(i)];
                                        // One filled field is enough for a vector to count as
                                        // held. A number of 0 counts as well, because the test is
                                        // whether the field has a value and not what the value is.
                                        const bool held = v.nm || !v.atm.empty() || !v.irrep.empty() || v.coeff ||
                                                          std::any_of(v.v.begin(), v.v.end(), [](const Cell_Value& c) { return c.has_value(); });
                                        return held ? Vector_Row_Caption(i + 1) : std::string();
                                    }) ||
                    !may_lower_rows(Spin_Modes_Amplitudes, f.amplitude_count, static_cast<int>(f.amplitudes.size()),
                                    "mode amplitudes", [&](int i) {
                                        const auto& a = f.amplitudes[std::size_t(i)];
                                        return trim(a.label);
                                    }))
                    return;
                Crystal_Atoms_Count_Changed(f.atoms, static_cast<int>(gk::get_integer(Spin_Atm_Count)));
                Modes_Vector_Count_Changed(f, static_cast<int>(gk::get_integer(Spin_Modes_Vectors)));
                Modes_Amplitude_Count_Changed(f, static_cast<int>(gk::get_integer(Spin_Modes_Amplitudes)));
                show_modes(f);
            } else if (k == Grid_Modes_Atoms || k == Grid_Modes_Aniso || k == Grid_Modes_Amplitudes) {
                // The amplitudes are shown with six decimals and the atom values with five, so the
                // format must fit the grid that was clicked or the value would be rewritten with
                // the wrong number of digits.
                refine_clicked(m, k, k == Grid_Modes_Amplitudes ? "(f11.6)" : "(f10.5)");
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == Button_Refine_Biso || m.value1 == Button_Refine_Aniso ||
                m.value1 == Button_Fix_All || m.value1 == Button_Modes_Refine_Amplitudes ||
                m.value1 == Button_Modes_Fix_Amplitudes) {
                read_modes(f);
                // The atom buttons change f.atoms alone and the two amplitude buttons change the
                // modes alone. The dialog has two buttons captioned "Fix All", one for each of
                // these parts, told apart by their numbers.
                if (m.value1 == Button_Refine_Biso) Crystal_Refine_Biso(f.atoms);
                if (m.value1 == Button_Refine_Aniso) Crystal_Refine_Aniso(f.atoms, true);
                if (m.value1 == Button_Fix_All) Crystal_Fix_All(f.atoms);
                if (m.value1 == Button_Modes_Refine_Amplitudes || m.value1 == Button_Modes_Fix_Amplitudes)
                    Modes_Amplitudes_All(f, m.value1 == Button_Modes_Refine_Amplitudes);
                show_modes(f);
            }
        },
        [&] {
            // As on the magnetic pages, an unreadable integer in the atom grid stops OK before the
            // form is applied to st.
            if (!read_modes(f).all_read(Atom_Cells_Message)) return false;
            return closes(Apply_Modes_Atoms(f, st));
        });
}

// ---- hkl shifts ------------------------------------------------------------------------------------

namespace {

// A row of a rules grid: n1 .. n5, then the pair of the value the rule carries.
void put_rule(int grid, int row, const std::array<std::optional<int>, 5>& n, const Field_Row& value, const char* format) {
    // The coefficients are indexed from 0 and the columns from 1. An absent coefficient empties
    // its cell, which keeps it apart from a coefficient of 0.
    for (int i = 0; i < 5; ++i) {
        if (n[std::size_t(i)]) gk::grid_put_integer(grid, i + 1, row, *n[std::size_t(i)]);
        else gk::grid_clear_cell(grid, i + 1, row);
    }
    put_pair(grid, 6, row, value, format);
}

// The reverse of put_rule: columns 1 to 5 into n, with unreadable cells as absent, then the pair
// from columns 6 and 7. The two must change together.
void get_rule(int grid, int row, std::array<std::optional<int>, 5>& n, Field_Row& value) {
    for (int i = 0; i < 5; ++i) n[std::size_t(i)] = int_cell(grid, i + 1, row);
    get_pair(grid, 6, row, value);
}

void show_shifts(const Hkl_Shift_Form& f) {
    // The dialog's fields are spread over the main window and three tab pages, and each window is
    // selected before its fields are touched. The function ends with the main window selected
    // again, which its callers count on.
    gk::dialog_select(Dlg_Hkl_Shifts);
    gk::put_check(Chk_Hkl_In_Use, f.in_use ? 1 : 0);
    for (int k = 0; k < 3; ++k) put_pair(Grid_Hkl_Shifts, 2 * k + 1, 1, f.shifts[std::size_t(k)], "(f10.5)");
    state(Grid_Hkl_Shifts, f.in_use);
    gk::set_tab(Tab_Hkl, f.tab);
    // The tab needs both the use switch and f.tabs_enabled, and so does the axis grid below. The
    // rules and the general formulation depend on the use switch only.
    state(Tab_Hkl, f.in_use && f.tabs_enabled);
    gk::dialog_select(Page_Hkl_Axis);
    state(Grid_Hkl_Axis, f.in_use && f.tabs_enabled);
    for (int k = 0; k < 3; ++k) {
        if (f.axis[std::size_t(k)])
            gk::grid_put_real(Grid_Hkl_Axis, k + 1, 1, *f.axis[std::size_t(k)], "(f8.4)");
        else gk::grid_clear_cell(Grid_Hkl_Axis, k + 1, 1);
    }
    gk::dialog_select(Page_Hkl_Rules);
    state(Grid_Hkl_Rules, f.in_use);
    // Ten is the number of rows in the rules grid and its template; the reader uses the same
    // bound.
    for (int r = 1; r <= 10; ++r)
        put_rule(Grid_Hkl_Rules, r, f.rules[std::size_t(r - 1)].n, f.rules[std::size_t(r - 1)].shift,
                 "(f12.5)");
    gk::dialog_select(Page_Hkl_General);
    state(Cmb_Hkl_Laue, f.in_use);
    state(Grid_Hkl_General, f.in_use);
    gk::put_selection(Cmb_Hkl_Laue, f.laue_option);
    const auto cols = Hkl_Shift_Columns(f);
    // Two columns are needed for each coefficient, plus an extra blank pair for Laue options from
    // 14 on. Three coefficients then give 8 columns, of which 7 and 8 are blank and locked.
    const int n = 2 * static_cast<int>(cols.size()) + (f.laue_option >= 14 ? 2 : 0);
    gk::grid_columns(Grid_Hkl_General, n);
    for (int k = 0; k < static_cast<int>(cols.size()); ++k) {
        gk::grid_column_label(Grid_Hkl_General, 2 * k + 1, cols[std::size_t(k)].name);
        gk::grid_column_state(Grid_Hkl_General, 2 * k + 1, gk::Enabled);
        gk::grid_column_state(Grid_Hkl_General, 2 * k + 2, gk::Enabled);
        // The lookup with at() throws if the name is missing, so the form must hold an entry for
        // every column of its present class before it is shown.
        put_pair(Grid_Hkl_General, 2 * k + 1, 1, f.general.at(cols[std::size_t(k)].name), "(f12.5)");
    }
    if (f.laue_option >= 14) {
        const int col = 2 * static_cast<int>(cols.size()) + 1;
        gk::grid_column_label(Grid_Hkl_General, col, " ");
        gk::grid_clear_cell(Grid_Hkl_General, col, 1);
        gk::grid_column_state(Grid_Hkl_General, col, gk::Read_Only_State);
        gk::grid_column_state(Grid_Hkl_General, col + 1, gk::Read_Only_State);
    }
    gk::dialog_select(Dlg_Hkl_Shifts);
}

void read_shifts(Hkl_Shift_Form& f) {
    // Mirrors show_shifts window by window and also ends on the main window. It takes over the use
    // switch and the open tab, but not the Laue class.
    gk::dialog_select(Dlg_Hkl_Shifts);
    for (int k = 0; k < 3; ++k) get_pair(Grid_Hkl_Shifts, 2 * k + 1, 1, f.shifts[std::size_t(k)]);
    f.in_use = gk::get_check(Chk_Hkl_In_Use) != 0;
    f.tab = gk::get_tab(Tab_Hkl);
    gk::dialog_select(Page_Hkl_Axis);
    for (int k = 0; k < 3; ++k) f.axis[std::size_t(k)] = cell_of(Grid_Hkl_Axis, k + 1, 1);
    gk::dialog_select(Page_Hkl_Rules);
    for (int r = 1; r <= 10; ++r)
        get_rule(Grid_Hkl_Rules, r, f.rules[std::size_t(r - 1)].n, f.rules[std::size_t(r - 1)].shift);
    gk::dialog_select(Page_Hkl_General);
    // The columns follow f.laue_option, still the class the grid was drawn with. The new choice is
    // passed separately to Hkl_Shift_Laue_Chosen after this read; taking it over here would file
    // the old numbers under the names of the new class.
    const auto cols = Hkl_Shift_Columns(f);
    for (int k = 0; k < static_cast<int>(cols.size()); ++k)
        get_pair(Grid_Hkl_General, 2 * k + 1, 1, f.general[cols[std::size_t(k)].name]);
    gk::dialog_select(Dlg_Hkl_Shifts);
}

} // namespace

void Hkl_Shifts_Dialog(Editor& e, int q, int n) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    // This dialog runs its own message loop because its messages can come from four windows, the
    // dialog and its three pages. The form is again the working copy, and st gets it through
    // Apply_Hkl_Shifts on OK.
    Hkl_Shift_Form f = Fill_Hkl_Shifts(st, q, n);
    gk::dialog_load(Dlg_Hkl_Shifts);
    gk::dialog_title(f.title);
    show_shifts(f);
    gk::dialog_show(Dlg_Hkl_Shifts, gk::Show_Mode::Semi_Modeless);
    // Declared outside the loop, so it lives until the function returns and covers every message
    // the loop waits for.
    Notifications on;
    while (true) {
        const gk::Message m = gk::wait_message();
        if (m.win != Dlg_Hkl_Shifts && m.win != Page_Hkl_Axis && m.win != Page_Hkl_Rules &&
            m.win != Page_Hkl_General)
            continue;
        // The fields named in a message belong to the window that sent it, so that window is
        // selected before a cell is read or coloured.
        gk::dialog_select(m.win);
        if (m.type == gk::Tab_Changed) {
            // Keeps f.tab up to date. Otherwise the next show_shifts would call set_tab with the
            // page that was open earlier and move the user away from the present one.
            read_shifts(f);
            continue;
        }
        if (m.type == gk::Field_Changed) {
            const int k = m.value2 != 0 ? m.value2 : m.value1;
            if (m.value1 == Chk_Hkl_In_Use || k == Chk_Hkl_In_Use) {
                // read_shifts has already put the new state of the box into f.in_use; the call
                // after it lets the form react, and the redraw enables or disables the grids and
                // the tab.
                read_shifts(f);
                Hkl_Shift_In_Use(f, f.in_use);
                show_shifts(f);
            } else if (m.value1 == Cmb_Hkl_Laue || k == Cmb_Hkl_Laue) {
                // The class list is on the general page, so that page is selected before the
                // choice is fetched. The grid is then read under the old class, the form changes
                // to the new one, and the redraw sets the columns.
                gk::dialog_select(Page_Hkl_General);
                const int option = gk::get_selection(Cmb_Hkl_Laue);
                read_shifts(f);
                Hkl_Shift_Laue_Chosen(f, st, option);
                show_shifts(f);
            } else if (k == Grid_Hkl_Shifts || k == Grid_Hkl_General) {
                refine_clicked(m, k, "(f12.5)");
            } else if (k == Grid_Hkl_Rules) {
                // In a rule row the box stands in column 7, after five integers and the value.
                refine_clicked(m, k, "(f12.5)", 7);
            }
            gk::dialog_select(Dlg_Hkl_Shifts);
            continue;
        }
        if (m.type != gk::Push_Button) continue;
        if (m.value1 == Button_Help) e.help(f.help_page);
        // Leaves without reading the fields or applying the form, so edits made in the dialog are
        // dropped.
        if (m.value1 == Button_Cancel) break;
        if (m.value1 == Button_Refine_All || m.value1 == Button_Fix_All) {
            read_shifts(f);
            Hkl_Shift_All(f, m.value1 == Button_Refine_All);
            show_shifts(f);
        }
        if (m.value1 == Button_OK) {
            read_shifts(f);
            // The loop ends when the result of applying the form allows the dialog to close.
            // Otherwise it goes on with the dialog open and the entries still in the form.
            if (closes(Apply_Hkl_Shifts(f, st))) break;
        }
    }
    // The dialog is unloaded before the caller's window is selected again, so the caller finds its
    // own window current when this returns.
    gk::dialog_unload(Dlg_Hkl_Shifts);
    gk::dialog_select(parent);
}

// ---- size and strain -------------------------------------------------------------------------------

namespace {

// For vectors of three plain numbers without boxes, so the values stand in columns 1, 2 and 3 and
// not in every second column. An absent component empties its cell.
void put_cells(int grid, const std::array<Cell_Value, 3>& v, const char* format) {
    for (int k = 0; k < 3; ++k) {
        if (v[std::size_t(k)]) gk::grid_put_real(grid, k + 1, 1, *v[std::size_t(k)], format);
        else gk::grid_clear_cell(grid, k + 1, 1);
    }
}

void put_class(int grid, const std::vector<Coefficient_Column>& cols, const std::map<std::string, Field_Row>& values) {
    // A class without coefficients still gets one pair, so the grid is not asked for zero columns.
    // Seven coefficients give 14 columns.
    gk::grid_columns(grid, std::max(2, 2 * static_cast<int>(cols.size())));
    for (int k = 0; k < static_cast<int>(cols.size()); ++k) {
        gk::grid_column_label(grid, 2 * k + 1, cols[std::size_t(k)].name);
        // Values are found by coefficient name and not by position, because the list of names
        // changes with the class. A name without an entry leaves its cell as it is.
        const auto it = values.find(cols[std::size_t(k)].name);
        if (it != values.end()) put_pair(grid, 2 * k + 1, 1, it->second, "(f14.5)");
    }
}

void show_micro(const Microstructure_Form& f) {
    // Goes through the main window and its nested pages, selecting each before it writes, and
    // returns to the main window. The tab between strain and size is not set here, so a redraw
    // leaves the user on the same side.
    gk::dialog_select(Dlg_Microstructure);
    gk::put_selection(Cmb_Micro_Model, f.str_option);
    gk::dialog_select(Page_Strain);
    for (int k = 0; k < 3; ++k) put_pair(Grid_Strain_Str, 2 * k + 1, 1, f.str123[std::size_t(k)], "(f10.5)");
    state(Grid_Strain_Xi, f.xi_enabled);
    if (f.xi_enabled) put_pair(Grid_Strain_Xi, 1, 1, f.xi, "(f14.5)");
    gk::put_selection(Cmb_Strain_Model, f.strain_option);
    // All strain pages are switched off before the chosen one is switched on, so the page of an
    // earlier model does not stay open. This has to happen while Page_Strain is selected, the
    // window that holds the tab.
    for (int page : {Page_Strain_Axial, Page_Strain_General, Page_Strain_Quartic})
        gk::tab_state(Tab_Strain, page, false);
    // Options 2, 3 and 4 have a page each. Option 1, no model, falls back to the axial page so
    // that the tab has something to show, but the page is not switched on and its grid is disabled
    // further down.
    const int strain_page = f.strain_option == 2   ? Page_Strain_Axial
                            : f.strain_option == 3 ? Page_Strain_General
                            : f.strain_option == 4 ? Page_Strain_Quartic
                                                   : Page_Strain_Axial;
    if (f.strain_option != 1) gk::tab_state(Tab_Strain, strain_page, true);
    gk::set_tab(Tab_Strain, strain_page);
    gk::dialog_select(Page_Strain_Axial);
    put_cells(Grid_Strain_Axial, f.axial, "(f8.4)");
    state(Grid_Strain_Axial, f.strain_option == 2);
    gk::dialog_select(Page_Strain_General);
    const int general = General_Strain_Count(f);
    gk::grid_columns(Grid_Strain_General, 2 * general);
    for (int k = 0; k < general; ++k) {
        gk::grid_column_label(Grid_Strain_General, 2 * k + 1,
                              general == 5 ? "Str" + std::to_string(k + 4) : "Str" + std::to_string(k + 1));
        put_pair(Grid_Strain_General, 2 * k + 1, 1, f.general[std::size_t(k)], "(f14.5)");
    }
    gk::dialog_select(Page_Strain_Quartic);
    gk::put_selection(Cmb_Strain_Quartic, f.quartic_option);
    put_class(Grid_Strain_Quartic, Quartic_Columns(f), f.quartic);
    gk::dialog_select(Page_Size);
    gk::put_selection(Cmb_Size_Model, f.size_option);
    for (int page : {Page_Size_Platelet, Page_Size_Rules, Page_Size_Harmonic, Page_Size_General})
        gk::tab_state(Tab_Size, page, false);
    // The size side follows the same scheme as the strain side: option 1 shows the platelet page
    // without switching it on.
    const int size_page = f.size_option == 2   ? Page_Size_Platelet
                          : f.size_option == 3 ? Page_Size_Rules
                          : f.size_option == 4 ? Page_Size_Harmonic
                                               : Page_Size_Platelet;
    if (f.size_option != 1) gk::tab_state(Tab_Size, size_page, true);
    // The general size page depends on its own flag and not on the size model, so it can be open
    // beside the page of the chosen model.
    if (f.general_size_enabled) gk::tab_state(Tab_Size, Page_Size_General, true);
    gk::set_tab(Tab_Size, size_page);
    gk::dialog_select(Page_Size_Platelet);
    put_cells(Grid_Size_Platelet, f.platelet, "(f14.5)");
    state(Grid_Size_Platelet, f.size_option == 2);
    gk::dialog_select(Page_Size_Rules);
    for (int r = 1; r <= 9; ++r)
        put_rule(Grid_Size_Rules, r, f.rules[std::size_t(r - 1)].n, f.rules[std::size_t(r - 1)].size,
                 "(f14.5)");
    gk::dialog_select(Page_Size_Harmonic);
    gk::put_selection(Cmb_Size_Harmonic, f.harmonic_option);
    put_class(Grid_Size_Harmonic, Harmonic_Columns(f), f.harmonic);
    gk::dialog_select(Page_Size_General);
    for (int k = 0; k < 6; ++k)
        put_pair(Grid_Size_General, 2 * k + 1, 1, f.general_size[std::size_t(k)], "(f14.5)");
    gk::dialog_select(Dlg_Microstructure);
}

// Mirrors show_micro page by page. The quartic and harmonic classes are not taken over here, as
// their grids must be read by the class they were drawn with; the combo handler applies new
// choices afterwards.
void read_micro(Microstructure_Form& f) {
    gk::dialog_select(Dlg_Microstructure);
    // An option below 1 means no selection and leaves the model as it is.
    if (const int o = gk::get_selection(Cmb_Micro_Model); o >= 1) Microstructure_Str_Chosen(f, o);
    gk::dialog_select(Page_Strain);
    for (int k = 0; k < 3; ++k) get_pair(Grid_Strain_Str, 2 * k + 1, 1, f.str123[std::size_t(k)]);
    if (f.xi_enabled) get_pair(Grid_Strain_Xi, 1, 1, f.xi);
    // No selection reads as 0 and is raised to 1, the entry "None".
    f.strain_option = std::max(1, gk::get_selection(Cmb_Strain_Model));
    gk::dialog_select(Page_Strain_Axial);
    for (int k = 0; k < 3; ++k) f.axial[std::size_t(k)] = cell_of(Grid_Strain_Axial, k + 1, 1);
    gk::dialog_select(Page_Strain_General);
    // The model taken over above can change how many coefficients the form wants while the grid
    // still has its old width, so both limits apply. If the form wants 6 and the grid has 10
    // columns, k stops after 4, since 2 * 5 + 1 = 11 lies beyond the grid.
    for (int k = 0; k < General_Strain_Count(f) && 2 * k + 1 <= gk::grid_info(Grid_Strain_General).columns;
         ++k)
        get_pair(Grid_Strain_General, 2 * k + 1, 1, f.general[std::size_t(k)]);
    gk::dialog_select(Page_Strain_Quartic);
    // The names come from the class still held in the form, so every value is filed under the
    // caption the user saw. Indexing the map adds an entry for a name that has none yet.
    const auto q = Quartic_Columns(f);
    for (int k = 0; k < static_cast<int>(q.size()); ++k)
        get_pair(Grid_Strain_Quartic, 2 * k + 1, 1, f.quartic[q[std::size_t(k)].name]);
    gk::dialog_select(Page_Size);
    f.size_option = std::max(1, gk::get_selection(Cmb_Size_Model));
    gk::dialog_select(Page_Size_Platelet);
    for (int k = 0; k < 3; ++k) f.platelet[std::size_t(k)] = cell_of(Grid_Size_Platelet, k + 1, 1);
    gk::dialog_select(Page_Size_Rules);
    for (int r = 1; r <= 9; ++r)
        get_rule(Grid_Size_Rules, r, f.rules[std::size_t(r - 1)].n, f.rules[std::size_t(r - 1)].size);
    gk::dialog_select(Page_Size_Harmonic);
    const auto h = Harmonic_Columns(f);
    for (int k = 0; k < static_cast<int>(h.size()); ++k)
        get_pair(Grid_Size_Harmonic, 2 * k + 1, 1, f.harmonic[h[std::size_t(k)].name]);
    gk::dialog_select(Page_Size_General);
    for (int k = 0; k < 6; ++k) get_pair(Grid_Size_General, 2 * k + 1, 1, f.general_size[std::size_t(k)]);
    gk::dialog_select(Dlg_Microstructure);
}

} // namespace

void Microstructure_Dialog(Editor& e, int q, int n) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Microstructure_Form f = Fill_Microstructure(st, q, n);
    gk::dialog_load(Dlg_Microstructure);
    gk::dialog_title(f.title);
    show_micro(f);
    // Unloading 198 takes its pages, and the pages of 210 and 134, with it.
    run_pages(
        e, parent, Dlg_Microstructure,
        {Dlg_Microstructure, Page_Strain, Page_Size, Page_Strain_Axial, Page_Strain_General,
         Page_Strain_Quartic, Page_Size_Platelet, Page_Size_Rules, Page_Size_Harmonic, Page_Size_General},
        true, f.help_page,
        [&](const gk::Message& m) {
            const int k = m.value2 != 0 ? m.value2 : m.value1;
            // The lists may be named in either message value, so both are compared. All five can
            // change which pages or columns apply and share one path.
            const bool combo = k == Cmb_Micro_Model || k == Cmb_Strain_Model || k == Cmb_Strain_Quartic ||
                               k == Cmb_Size_Model || k == Cmb_Size_Harmonic || m.value1 == Cmb_Micro_Model ||
                               m.value1 == Cmb_Strain_Model || m.value1 == Cmb_Strain_Quartic ||
                               m.value1 == Cmb_Size_Model || m.value1 == Cmb_Size_Harmonic;
            if (combo) {
                // Both class choices are fetched before read_micro, each from its own page, and
                // applied after it. The grids are thus read with the old names, and the redraw
                // then sets the columns for the new class.
                gk::dialog_select(Page_Strain_Quartic);
                const int quartic = gk::get_selection(Cmb_Strain_Quartic);
                gk::dialog_select(Page_Size_Harmonic);
                const int harmonic = gk::get_selection(Cmb_Size_Harmonic);
                read_micro(f);
                if (quartic >= 1) Microstructure_Quartic_Chosen(f, st, quartic);
                if (harmonic >= 1) Microstructure_Harmonic_Chosen(f, st, harmonic);
                show_micro(f);
            } else if (k == Grid_Size_Rules) {
                refine_clicked(m, k, "(f12.5)", 7);
            } else if (k == Grid_Strain_Str || k == Grid_Strain_Xi || k == Grid_Strain_General ||
                       k == Grid_Strain_Quartic || k == Grid_Size_Harmonic || k == Grid_Size_General) {
                // The axial and platelet grids are left out because their columns are plain
                // numbers without boxes.
                refine_clicked(m, k, "(f12.5)");
            }
            // Restores the main window after the page selections above, so the next message starts
            // from a known window.
            gk::dialog_select(Dlg_Microstructure);
        },
        [&](const gk::Message& m) {
            if (m.value1 == Button_Refine_All || m.value1 == Button_Fix_All) {
                read_micro(f);
                // The button acts on the side that is open, strain or size. Tab_Micro belongs to
                // the main window, which read_micro has just selected again, so the tab must be
                // asked after that call.
                Microstructure_All(f, gk::get_tab(Tab_Micro) == Page_Strain, m.value1 == Button_Refine_All);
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
    // The values of an atom lie in one row of slots, indexed from 0 here: 0 to 4 for the atom
    // grid, 5 to 11 for the magnetic grid, 12 to 17 for the anisotropic grid, then 7 for each
    // wave. The show and read functions must use the same offsets.
    gk::put_integer(Spin_Atm_Count, f.count);
    gk::grid_rows(Grid_Modul_Atoms, f.count);
    for (int i = 1; i <= f.count; ++i) {
        const auto& a = f.atoms[std::size_t(i - 1)];
        gk::grid_row_label(Grid_Modul_Atoms, i, Atom_Row_Caption(i));
        gk::grid_put_string(Grid_Modul_Atoms, 1, i, a.label);
        gk::grid_put_string(Grid_Modul_Atoms, 2, i, a.typ);
        gk::grid_put_integer(Grid_Modul_Atoms, 3, i, a.mag);
        gk::grid_put_integer(Grid_Modul_Atoms, 4, i, a.vek);
        for (int k = 0; k < 5; ++k)
            put_pair(Grid_Modul_Atoms, 5 + 2 * k, i, a.slots[std::size_t(k)], "(f10.5)");
        if (a.n_type >= 0 && a.n_type <= 5) gk::grid_put_option(Grid_Modul_Atoms, 15, i, a.n_type + 1);
        if (a.nki) gk::grid_put_integer(Grid_Modul_Atoms, 16, i, *a.nki);
    }
    state(Grid_Modul_Atoms, f.count > 0);
    for (int k = 0; k < 6; ++k)
        gk::grid_column_label(Grid_Modul_Magnetic, 2 * k + 1, f.magnetic_captions[std::size_t(k)]);
    const auto mag = Modulated_Magnetic_Atoms(f);
    gk::grid_rows(Grid_Modul_Magnetic, static_cast<int>(mag.size()));
    for (int r = 1; r <= static_cast<int>(mag.size()); ++r) {
        const auto& a = f.atoms[std::size_t(mag[std::size_t(r - 1)] - 1)];
        gk::grid_row_label(Grid_Modul_Magnetic, r, Lower_Row_Caption(mag[std::size_t(r - 1)]));
        for (int k = 0; k < 7; ++k)
            put_pair(Grid_Modul_Magnetic, 2 * k + 1, r, a.slots[std::size_t(5 + k)], "(f10.5)");
    }
    state(Grid_Modul_Magnetic, !mag.empty());
    const auto an = Modulated_Aniso_Atoms(f);
    // The template has 28 columns and captions shared with form factors. This page keeps 14 of
    // them, names the first six pairs as betas, and blanks and locks the seventh.
    gk::grid_columns(Grid_Modul_Aniso, 14);
    const char* betas[6] = {"B11", "B22", "B33", "B12", "B13", "B23"};
    for (int k = 0; k < 6; ++k) gk::grid_column_label(Grid_Modul_Aniso, 2 * k + 1, betas[k]);
    gk::grid_column_label(Grid_Modul_Aniso, 13, " ");
    gk::grid_column_state(Grid_Modul_Aniso, 13, gk::Read_Only_State);
    gk::grid_column_state(Grid_Modul_Aniso, 14, gk::Read_Only_State);
    gk::grid_rows(Grid_Modul_Aniso, static_cast<int>(an.size()));
    for (int r = 1; r <= static_cast<int>(an.size()); ++r) {
        const auto& a = f.atoms[std::size_t(an[std::size_t(r - 1)] - 1)];
        gk::grid_row_label(Grid_Modul_Aniso, r, Lower_Row_Caption(an[std::size_t(r - 1)]));
        for (int k = 0; k < 6; ++k)
            put_pair(Grid_Modul_Aniso, 2 * k + 1, r, a.slots[std::size_t(12 + k)], "(f10.5)");
    }
    state(Grid_Modul_Aniso, !an.empty());
    // Each row is a pair of atom and wave, both counted from 1, so an atom with several waves
    // takes several rows that carry the same atom caption.
    const auto waves = Modulated_Wave_Rows(f);
    gk::grid_rows(Grid_Modul_Waves, static_cast<int>(waves.size()));
    for (int r = 1; r <= static_cast<int>(waves.size()); ++r) {
        const auto [i, w] = waves[std::size_t(r - 1)];
        const auto& a = f.atoms[std::size_t(i - 1)];
        gk::grid_row_label(Grid_Modul_Waves, r, Atom_Row_Caption(i));
        for (int k = 0; k < 7; ++k)
            put_pair(Grid_Modul_Waves, 2 * k + 1, r, a.slots[std::size_t(7 * w + 11 + k)], "(f10.5)");
        if (a.dep[std::size_t(w - 1)])
            gk::grid_put_integer(Grid_Modul_Waves, 15, r, *a.dep[std::size_t(w - 1)]);
        if (a.dvek[std::size_t(w - 1)])
            gk::grid_put_integer(Grid_Modul_Waves, 16, r, *a.dvek[std::size_t(w - 1)]);
    }
    state(Grid_Modul_Waves, !waves.empty());
}

kit::Integer_Cells read_modulated(Modulated_Atoms_Form& f) {
    kit::Integer_Cells ints;
    // The three lower grids are read before the atom grid, as their rows are derived from the atom
    // data last shown. New values from columns 15 and 16 of the atom grid could otherwise change
    // which atom or wave a row stands for.
    const auto mag = Modulated_Magnetic_Atoms(f);
    for (int r = 1; r <= static_cast<int>(mag.size()) && r <= gk::grid_row_count(Grid_Modul_Magnetic); ++r) {
        auto& a = f.atoms[std::size_t(mag[std::size_t(r - 1)] - 1)];
        for (int k = 0; k < 7; ++k) get_pair(Grid_Modul_Magnetic, 2 * k + 1, r, a.slots[std::size_t(5 + k)]);
    }
    const auto an = Modulated_Aniso_Atoms(f);
    for (int r = 1; r <= static_cast<int>(an.size()) && r <= gk::grid_row_count(Grid_Modul_Aniso); ++r) {
        auto& a = f.atoms[std::size_t(an[std::size_t(r - 1)] - 1)];
        for (int k = 0; k < 6; ++k) get_pair(Grid_Modul_Aniso, 2 * k + 1, r, a.slots[std::size_t(12 + k)]);
    }
    const auto waves = Modulated_Wave_Rows(f);
    for (int r = 1; r <= static_cast<int>(waves.size()) && r <= gk::grid_row_count(Grid_Modul_Waves); ++r) {
        const auto [i, w] = waves[std::size_t(r - 1)];
        auto& a = f.atoms[std::size_t(i - 1)];
        for (int k = 0; k < 7; ++k)
            get_pair(Grid_Modul_Waves, 2 * k + 1, r, a.slots[std::size_t(7 * w + 11 + k)]);
        // The two integers of a wave are kept per atom and wave, with w counted from 1. A cell
        // that cannot be read becomes absent and is not reported by the integer check on OK.
        a.dep[std::size_t(w - 1)] = int_cell(Grid_Modul_Waves, 15, r);
        a.dvek[std::size_t(w - 1)] = int_cell(Grid_Modul_Waves, 16, r);
    }
    for (int i = 1; i <= f.count && i <= gk::grid_row_count(Grid_Modul_Atoms); ++i) {
        auto& a = f.atoms[std::size_t(i - 1)];
        a.label = trim(gk::grid_get_string(Grid_Modul_Atoms, 1, i));
        a.typ = trim(gk::grid_get_string(Grid_Modul_Atoms, 2, i));
        ints.get(Grid_Modul_Atoms, 3, i, a.mag, "Mag. Rot.");
        ints.get(Grid_Modul_Atoms, 4, i, a.vek, "Prog. Vec.");
        ints.end_row(Atom_Row_Caption(i), a.label);
        for (int k = 0; k < 5; ++k) get_pair(Grid_Modul_Atoms, 5 + 2 * k, i, a.slots[std::size_t(k)]);
        const int option = gk::grid_get_option(Grid_Modul_Atoms, 15, i);
        if (option >= 1) a.n_type = option - 1;
        // Read as an integer that may be missing, so an unreadable cell clears the number, while
        // the mag and vek cells above go through ints and can stop OK.
        a.nki = int_cell(Grid_Modul_Atoms, 16, i);
    }
    return ints;
}

} // namespace

void Atoms_Modulated_Dialog(Editor& e, int q) {
    auto& st = *e.session.st;
    const int parent = gk::current_dialog();
    Modulated_Atoms_Form f = Fill_Modulated_Atoms(st, q);
    gk::dialog_load(Dlg_Atoms_Modulated);
    gk::dialog_title(f.title);
    gk::field_colour(Spin_Atm_Count, -1, 65535);
    show_modulated(f);
    run_page(
        e, parent, Dlg_Atoms_Modulated, f.help_page,
        [&](const gk::Message& m) {
            if (m.value1 == Spin_Atm_Count || m.value2 == Spin_Atm_Count) {
                // Same order as on the other atom pages: save the cells under the old count, ask
                // about filled rows that would go, then change the count and redraw.
                read_modulated(f);
                if (!kit::may_lower_count(Spin_Atm_Count, f.count, f.atoms)) return;
                Modulated_Count_Changed(f, static_cast<int>(gk::get_integer(Spin_Atm_Count)));
                show_modulated(f);
            } else if (m.value2 == Grid_Modul_Atoms &&
                       (m.cell_entered_col == 15 || m.cell_entered_col == 16)) {
                // Columns 15 and 16 have their own branch because a change there calls for new
                // lower grids. It must come before the general branch for the same grid, which
                // handles the boxes.
                read_modulated(f);
                show_modulated(f);
            } else if (m.value2 == Grid_Modul_Atoms || m.value2 == Grid_Modul_Magnetic ||
                       m.value2 == Grid_Modul_Aniso || m.value2 == Grid_Modul_Waves) {
                refine_clicked(m, m.value2, "(f10.5)");
            }
        },
        [&](const gk::Message& m) {
            if (m.value1 == Button_Fix_All || m.value1 == Button_Refine_Positions ||
                m.value1 == Button_Refine_Biso || m.value1 == Button_Refine_Aniso) {
                read_modulated(f);
                if (m.value1 == Button_Fix_All) Modulated_Fix_All(f);
                if (m.value1 == Button_Refine_Positions) Modulated_Refine_Positions(f);
                if (m.value1 == Button_Refine_Biso) Modulated_Refine_Biso(f);
                if (m.value1 == Button_Refine_Aniso) Modulated_Refine_Aniso(f);
                show_modulated(f);
            }
        },
        [&] {
            // The check covers the integer cells gathered in ints. If one of them failed, the
            // handler returns false and st is not written.
            if (!read_modulated(f).all_read(Atom_Cells_Message)) return false;
            return closes(Apply_Modulated_Atoms(f, st));
        });
}

// Adds the dialogs and the row templates of their grids to r. The column numbers given here are
// the ones the show and read functions above use as literals, and the row limits match the
// spinners' upper limits, so a change to a template has to be carried through to those functions.
void Add_Phase_Page_Resources(gk::Resources& r) {
    auto buttons = [](bool aniso) {
        std::vector<Control> b = {c(Button_Fix_All, K::Push_Button, "Fix All"),
                                  c(Button_Refine_Positions, K::Push_Button, "Refine Positions"),
                                  c(Button_Refine_Biso, K::Push_Button, "Refine B_iso")};
        // Added for the pages whose handlers answer it: crystal and magnetic phases, and modulated
        // structures.
        if (aniso) b.push_back(c(Button_Refine_Aniso, K::Push_Button, "Refine B_aniso"));
        b.push_back(ok());
        b.push_back(cancel());
        b.push_back(help());
        return b;
    };
    // Takes the first list by value and appends the second, so the controls of a page come first
    // and its buttons last.
    auto with = [](std::vector<Control> a, const std::vector<Control>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto atom_columns = [](bool mag_vek) {
        // Without the two integers the pairs fill columns 3 to 12, with them columns 5 to 14.
        // Columns that a page adds afterwards therefore start at 13 or at 15.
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
        // The number must follow the 14 columns already present. The handler of this page looks
        // for changes of the atom kind in column 15.
        cols.push_back(thermal_kind(15, Crystal_Magnetic_Options));
        cols.push_back(integer(16, "Species", 0, 99));
        r.dialogs.push_back(
            dialog(Dlg_Atoms_Crystal_Magnetic, "Atoms Information",
                   with({c(1007, K::Label, "Number of Atoms:"), count_spinner(Spin_Atm_Count, 0, 500),
                         c(Grp_Atm_List, K::Group_Box, "List of Atoms"), grid(Grid_Cm_Atoms, Row_Cm_Atoms),
                         grid(Grid_Cm_Magnetic, Row_Cm_Magnetic), grid(Grid_Cm_Aniso, Row_Cm_Aniso)},
                        buttons(true))));
        r.dialogs.push_back(row_template(Row_Cm_Atoms, std::move(cols), 500));
        r.dialogs.push_back(row_template(
            Row_Cm_Magnetic,
            pair_columns({"RX/RM", "RY/RPHI", "RZ/RTHET", "IX/IM", "IY/IPHI", "IZ/ITHE", "MPhase"}), 500));
        // Provides the widest case, 14 pairs; show_magnetic reduces the columns to what the listed
        // atoms need.
        r.dialogs.push_back(row_template(Row_Cm_Aniso, pair_columns(aniso_captions()), 500));
    }
    // 178: magnetic phases.
    r.dialogs.push_back(dialog(
        Dlg_Atoms_Magnetic, "Atoms Information",
        with({c(1007, K::Label, "Number of Atoms:"), count_spinner(Spin_Atm_Count, 0, 500),
              c(Grp_Atm_List, K::Group_Box, "List of Atoms"), grid(Grid_Mag_Atoms, Row_Mag_Atoms),
              c(Lbl_Mag_Moments, K::Label, "Magnetic Parameters"), grid(Grid_Mag_Moments, Row_Mag_Moments),
              c(Lbl_Mag_Other, K::Label, "Other Parameters"), grid(Grid_Mag_Other, Row_Mag_Other)},
             buttons(false))));
    r.dialogs.push_back(row_template(Row_Mag_Atoms, atom_columns(true), 500));
    r.dialogs.push_back(
        row_template(Row_Mag_Moments, pair_columns({"Rx", "Ry", "Rz", "Ix", "Iy", "Iz", "MPhase"}), 500));
    // Ten pairs, with the phase in columns 19 and 20. These captions are the ones for basis
    // functions; show_magnetic replaces them when the page holds other parameters.
    r.dialogs.push_back(row_template(
        Row_Mag_Other, pair_columns({"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "MPhase"}), 500));
    // 183: user magnetic models.
    r.dialogs.push_back(
        dialog(Dlg_Atoms_User_Magnetic, "Atoms Information",
               with({c(1007, K::Label, "Number of Atoms:"), count_spinner(Spin_Atm_Count, 0, 500),
                     c(Grp_Atm_List, K::Group_Box, "List of Atoms"), grid(Grid_User_Atoms, Row_User_Atoms),
                     grid(Grid_User_Model, Row_User_Model)},
                    buttons(false))));
    r.dialogs.push_back(row_template(Row_User_Atoms, atom_columns(false), 500));
    r.dialogs.push_back(row_template(
        Row_User_Model, pair_columns({"Moment", "Beta", "Phase", "Cone (Phi)", "Cone (Theta)"}), 500));
    // 167: rigid-body phases. The member grid's boxes stand after their values.
    {
        // The member count in column 2 is an editable cell, and the handler treats a change there
        // like a change of a spinner. The six pairs take columns 3 to 14.
        std::vector<Control> blocks = {edit(1, 2, "Name"), integer(2, "N. Atoms", 0, 500)};
        add_pairs(blocks, {"X", "Y", "Z", "Theta", "Phi", "Chi"}, "(f10.5)");
        std::vector<Control> members = {edit(1, 4, "Type")};
        // With one text column in front, the values fall in the even columns 2 to 10 and the boxes
        // in the odd columns 3 to 11, the reverse of the other two grids on this page.
        add_pairs(members, {"R", "Theta", "Phi", "B", "Occ"}, "(f10.5)");
        // The connectivity of a Z-matrix, shown with that layout only.
        for (int k = 1; k <= 3; ++k) members.push_back(integer(11 + k, "N" + std::to_string(k), 0, 500));
        r.dialogs.push_back(dialog(
            Dlg_Atoms_Rigid, "Atoms Information",
            with({c(Grp_Rigid_Free, K::Group_Box, "Free Atoms"), c(1007, K::Label, "Number of free Atoms:"),
                  count_spinner(Spin_Rigid_Free, 0, 500), grid(Grid_Rigid_Free, Row_Rigid_Free),
                  c(Grp_Rigid_Blocks, K::Group_Box, "Rigid Block Definition"),
                  c(1011, K::Label, "Number of rigid blocks:"), count_spinner(Spin_Rigid_Blocks, 0, 500),
                  grid(Grid_Rigid_Blocks, Row_Rigid_Blocks), c(1010, K::Label, "Internal Coordinates"),
                  c(Chk_Rigid_Z_Matrix, K::Check_Box, "Z Matrix Representation"),
                  grid(Grid_Rigid_Members, Row_Rigid_Members)},
                 buttons(false))));
        r.dialogs.push_back(row_template(Row_Rigid_Free, atom_columns(false), 500));
        r.dialogs.push_back(row_template(Row_Rigid_Blocks, std::move(blocks), 500));
        r.dialogs.push_back(row_template(Row_Rigid_Members, std::move(members), 500));
    }
    // 189: modulated structures.
    {
        std::vector<Control> cols = atom_columns(true);
        cols.push_back(thermal_kind(15, Crystal_Magnetic_Options));
        cols.push_back(integer(16, "Ndvk", 0, 6));
        // Seven pairs fill columns 1 to 14, so the two integers of a wave follow in 15 and 16.
        std::vector<Control> waves = pair_columns({"Dx", "Dy", "Dz", "Dxi", "Dyi", "Dzi", "DPhas"});
        waves.push_back(integer(15, "Dep", 0, 100));
        waves.push_back(integer(16, "Dvek", 0, 100));
        r.dialogs.push_back(dialog(
            Dlg_Atoms_Modulated, "Atoms Information",
            with({c(1007, K::Label, "Number of Atoms:"), count_spinner(Spin_Atm_Count, 0, 500),
                  c(Grp_Atm_List, K::Group_Box, "List of Atoms"), grid(Grid_Modul_Atoms, Row_Modul_Atoms),
                  grid(Grid_Modul_Magnetic, Row_Modul_Magnetic), grid(Grid_Modul_Aniso, Row_Modul_Aniso),
                  grid(Grid_Modul_Waves, Row_Modul_Waves)},
                 buttons(true))));
        r.dialogs.push_back(row_template(Row_Modul_Atoms, std::move(cols), 500));
        r.dialogs.push_back(row_template(
            Row_Modul_Magnetic,
            pair_columns({"RX/RM", "RY/RPHI", "RZ/RTHET", "IX/IM", "IY/IPHI", "IZ/ITHET", "MPhase"}), 500));
        r.dialogs.push_back(row_template(Row_Modul_Aniso, pair_columns(aniso_captions()), 500));
        r.dialogs.push_back(row_template(Row_Modul_Waves, std::move(waves), 500));
    }
    // 172: further parameters.
    {
        std::vector<Control> cols = {edit(1, 14, "Name")};
        add_pairs(cols, {"Coefficients"}, "(f10.4)");
        r.dialogs.push_back(
            dialog(Dlg_Further, "Rigid Body Parameters",
                   {c(1001, K::Label, "Number of Parameters:"), count_spinner(Spin_Further_Count, 0, 100),
                    grid(Grid_Further, Row_Further), c(Button_Refine_All, K::Push_Button, "Refine All"),
                    c(Button_Fix_All, K::Push_Button, "Fix All"), ok(), cancel(), help()}));
        r.dialogs.push_back(row_template(Row_Further, std::move(cols), 100));
    }
    // 115: symmetry-mode phases.
    {
        std::vector<Control> cols = atom_columns(false);
        // Placed in column 13, as this page has no mag and vek columns and the pairs end at 12.
        cols.push_back(thermal_kind(13, Thermal_Options));
        cols.push_back(integer(14, "Species", 0, 16));
        // Plain numbers without boxes, so the components and the coefficient are in adjacent
        // columns 4 to 7 and are read one by one and not as pairs.
        Control vx = real(4, "(f11.6)", 0, "Vx"), vy = real(5, "(f11.6)", 0, "Vy"), vz = real(6, "(f11.6)", 0, "Vz");
        std::vector<Control> vectors = {integer(1, "Mode Number", 0, 9999), edit(2, 6, "Atom Label"), edit(3, 12, "Irrep Label"),
                                        vx, vy, vz, real(7, "(f11.6)", 0, "Coefficient")};
        std::vector<Control> amps = {edit(1, 14, "Label Amplitude")};
        // The label is in column 1, the amplitude in column 2 and its box in column 3, which
        // leaves column 4 for the output flag.
        add_pairs(amps, {"Amplitude"}, "(f11.6)");
        // -1: the reader's default (the line names no flags), kept as read
        amps.push_back(integer(4, "PRX Output", -1, 2));
        r.dialogs.push_back(
            dialog(Dlg_Atoms_Modes, "Atoms information (Symmetry Modes)",
                   {c(Grp_Atm_List, K::Group_Box, "List of Atoms"),
                    c(1007, K::Label, "Number of Atoms:"),
                    count_spinner(Spin_Atm_Count, 0, 500),
                    grid(Grid_Modes_Atoms, Row_Modes_Atoms),
                    c(1352, K::Label, "Anisotropic Thermal Factors / Form Factors"),
                    grid(Grid_Modes_Aniso, Row_Modes_Aniso),
                    c(Button_Refine_Biso, K::Push_Button, "Refine B_iso"),
                    c(Button_Refine_Aniso, K::Push_Button, "Refine B_aniso"),
                    c(Button_Fix_All, K::Push_Button, "Fix All"),
                    c(Grp_Modes_Information, K::Group_Box, "Symmetry Modes Information"),
                    c(1012, K::Label, "Number of Polarisation Vectors"),
                    count_spinner(Spin_Modes_Vectors, 0, 500),
                    grid(Grid_Modes_Vectors, Row_Modes_Vectors),
                    c(1011, K::Label, "Number of Symmetry Modes"),
                    count_spinner(Spin_Modes_Amplitudes, 0, 500),
                    grid(Grid_Modes_Amplitudes, Row_Modes_Amplitudes),
                    c(Button_Modes_Refine_Amplitudes, K::Push_Button, "Refine Mode Amplitudes"),
                    c(Button_Modes_Fix_Amplitudes, K::Push_Button, "Fix All"),
                    ok(),
                    cancel()}));
        r.dialogs.push_back(row_template(Row_Modes_Atoms, std::move(cols), 500));
        r.dialogs.push_back(row_template(Row_Modes_Aniso, pair_columns(aniso_captions()), 500));
        r.dialogs.push_back(row_template(Row_Modes_Vectors, std::move(vectors), 500));
        r.dialogs.push_back(row_template(Row_Modes_Amplitudes, std::move(amps), 500));
    }
    // 199: hkl shifts, with its three tab pages.
    {
        std::vector<Control> axis = {real(1, "(f8.4)", 0, "Sh1"), real(2, "(f8.4)", 0, "Sh2"), real(3, "(f8.4)", 0, "Sh3")};
        std::vector<std::string> general;
        // These names only shape the template; show_shifts sets the number of columns and their
        // captions for the class in the form each time it draws the page.
        for (const auto& col : Shift_Laue_Columns(101)) general.push_back(col.name);
        Control tabs = c(Tab_Hkl, K::Tab);
        // The numbers are those of the page dialogs added below. The message loop of the dialog
        // accepts messages from these same three pages.
        tabs.pages = {Page_Hkl_Axis, Page_Hkl_Rules, Page_Hkl_General};
        r.dialogs.push_back(dialog(Dlg_Hkl_Shifts, "Shift Parameters",
                                   {c(Chk_Hkl_In_Use, K::Check_Box, "Shift Parameters in use"),
                                    c(Grp_Hkl_Shifts, K::Group_Box, "hkl-dependent shift parameters"),
                                    grid(Grid_Hkl_Shifts, Row_Hkl_Shifts, 1), tabs,
                                    c(Button_Refine_All, K::Push_Button, "Refine All"),
                                    c(Button_Fix_All, K::Push_Button, "Fix All"), ok(), cancel(), help()}));
        r.dialogs.push_back(
            dialog(Page_Hkl_Axis, "Shift Axis Vector", {grid(Grid_Hkl_Axis, Row_Hkl_Axis, 1)}));
        r.dialogs.push_back(dialog(
            Page_Hkl_Rules, "Rules for Shifts on Bragg Pos.",
            {grid(Grid_Hkl_Rules, Row_Hkl_Rules, 10), c(1010, K::Label, "n1 H+ n2 K+ n3 L=n4 N + n5")}));
        // The position in this list, counted from 1, is the Laue option that the form stores and
        // that show_shifts tests.
        Control laue = combo(Cmb_Hkl_Laue, {Shift_Laue_Classes.begin(), Shift_Laue_Classes.end()});
        r.dialogs.push_back(
            dialog(Page_Hkl_General, "General Shift Formulation",
                   {c(1027, K::Label, "Laue Class:"), laue, grid(Grid_Hkl_General, Row_Hkl_General, 1)}));
        r.dialogs.push_back(row_template(Row_Hkl_Shifts, pair_columns({"Shf1", "Shf2", "Shf3"}), 1));
        r.dialogs.push_back(row_template(Row_Hkl_Axis, std::move(axis), 1));
        r.dialogs.push_back(row_template(Row_Hkl_Rules, rule_columns("Shift", "(f12.5)"), 10));
        r.dialogs.push_back(row_template(Row_Hkl_General, pair_columns(general), 1));
    }
    // 198: size and strain, its two pages and their sub-pages.
    {
        auto tab = [](int number, std::vector<int> pages) {
            Control t = c(number, K::Tab);
            t.pages = std::move(pages);
            return t;
        };
        std::vector<std::string> str_names, quartic, harmonic;
        // Twelve names make room for 24 columns, from which show_micro takes as many as
        // General_Strain_Count asks for.
        for (int k = 1; k <= 12; ++k) str_names.push_back("Str" + std::to_string(k));
        for (const auto& col : Strain_Quartic_Columns(1)) quartic.push_back(col.name);
        for (const auto& col : Size_Harmonic_Columns(15)) harmonic.push_back(col.name);
        r.dialogs.push_back(dialog(
            Dlg_Microstructure, "Anisotropic Microestructure Information",
            {c(1007, K::Label, "Model:"),
             combo(Cmb_Micro_Model,
                   {"Strain/Size parameters according to selected models", "General Strain formulation",
                    "General Size formulation", "General Size and Strain formulation (Quadratic form)",
                    "General Size and Strain formulation"}),
             tab(Tab_Micro, {Page_Strain, Page_Size}), c(Button_Refine_All, K::Push_Button, "Refine All"),
             c(Button_Fix_All, K::Push_Button, "Fix All"), ok(), cancel(), help()}));
        // The order of the entries in the model list is part of the logic: the second, third and
        // fourth select the axial, general and quartic pages by number in show_micro. Inserting an
        // entry would shift that choice.
        r.dialogs.push_back(dialog(
            Page_Strain, "Strain",
            {c(1012, K::Label, "Anisotropic strain parameters"), grid(Grid_Strain_Str, Row_Strain_Str, 1),
             c(1011, K::Label, "Lorentzian strain mixing coefficient"),
             grid(Grid_Strain_Xi, Row_Strain_Xi, 1), c(1010, K::Label, "Model:"),
             combo(Cmb_Strain_Model, {"None", "Axial Vector", "Additional Strain Parameters",
                                      "Broadening Model (Quartic form)"}),
             tab(Tab_Strain, {Page_Strain_Axial, Page_Strain_General, Page_Strain_Quartic})}));
        r.dialogs.push_back(
            dialog(Page_Strain_Axial, "Axial Vector", {grid(Grid_Strain_Axial, Row_Strain_Axial, 1)}));
        r.dialogs.push_back(dialog(Page_Strain_General, "Additional Parameters",
                                   {grid(Grid_Strain_General, Row_Strain_General, 1)}));
        r.dialogs.push_back(
            dialog(Page_Strain_Quartic, "Broadening model (Quartic form)",
                   {c(1027, K::Label, "Laue class:"),
                    combo(Cmb_Strain_Quartic, {Quartic_Strain_Classes.begin(), Quartic_Strain_Classes.end()}),
                    grid(Grid_Strain_Quartic, Row_Strain_Quartic, 1)}));
        // Here too the entries are known by position: 2 opens the platelet page, 3 the rules and 4
        // the harmonics. The fourth page of the tab has no entry of its own, because a separate
        // flag in the form opens it.
        r.dialogs.push_back(dialog(
            Page_Size, "Size",
            {c(1010, K::Label, "Model:"),
             combo(Cmb_Size_Model, {"None", "Platelets Vector Size", "Rules for Broadening on reflections",
                                    "Anisotropic Lorentzian size broadening (Spherical Harmonic)"}),
             tab(Tab_Size, {Page_Size_Platelet, Page_Size_Rules, Page_Size_Harmonic, Page_Size_General})}));
        r.dialogs.push_back(
            dialog(Page_Size_Platelet, "Platelets Vector", {grid(Grid_Size_Platelet, Row_Size_Platelet, 1)}));
        r.dialogs.push_back(dialog(
            Page_Size_Rules, "Broadening rules on reflections",
            {grid(Grid_Size_Rules, Row_Size_Rules, 9), c(1010, K::Label, "n1 H + n2 K + n3 L = n4 N + n5")}));
        r.dialogs.push_back(
            dialog(Page_Size_Harmonic, "Broadening Size (SH)",
                   {c(1024, K::Label, "Laue class:"),
                    combo(Cmb_Size_Harmonic, {Harmonic_Size_Classes.begin(), Harmonic_Size_Classes.end()}),
                    grid(Grid_Size_Harmonic, Row_Size_Harmonic, 1)}));
        r.dialogs.push_back(dialog(Page_Size_General, "Generalized Size Parameters",
                                   {grid(Grid_Size_General, Row_Size_General, 1)}));
        r.dialogs.push_back(row_template(Row_Strain_Str, pair_columns({"Str1", "Str2", "Str3"}), 1));
        r.dialogs.push_back(row_template(Row_Strain_Xi, pair_columns({"XI"}), 1));
        r.dialogs.push_back(row_template(
            Row_Strain_Axial,
            {real(1, "(f8.4)", 0, "Ax1"), real(2, "(f8.4)", 0, "Ax2"), real(3, "(f8.4)", 0, "Ax3")}, 1));
        r.dialogs.push_back(row_template(Row_Strain_General, pair_columns(str_names), 1));
        r.dialogs.push_back(row_template(Row_Strain_Quartic, pair_columns(quartic), 1));
        r.dialogs.push_back(row_template(
            Row_Size_Platelet,
            {real(1, "(f14.5)", 0, "V1"), real(2, "(f14.5)", 0, "V2"), real(3, "(f14.5)", 0, "V3")}, 1));
        // Nine rows, the bound used when the size rules are shown and read; the shift rules above
        // have ten.
        r.dialogs.push_back(row_template(Row_Size_Rules, rule_columns("Sz", "(f14.5)"), 9));
        r.dialogs.push_back(row_template(Row_Size_Harmonic, pair_columns(harmonic), 1));
        r.dialogs.push_back(
            row_template(Row_Size_General, pair_columns({"Sz1", "Sz2", "Sz3", "Sz4", "Sz5", "Sz6"}), 1));
    }
}

} // namespace orvex::window
