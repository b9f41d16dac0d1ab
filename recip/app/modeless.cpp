// The modeless dialogs beside the 3D view: the electron-diffraction planes (112) and the reciprocal cells
// (106), their field-change handlers, and the push buttons of the modeless dialogs.
#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/events.hpp"
#include "gk/grids.hpp"
#include "gk/menus.hpp"
#include "math/fortran_format.hpp"
#include "orbika/cell_finder.hpp"
#include "orbika/point_producers.hpp"
#include "orbika/view_3d.hpp"
#include "program.hpp"
#include "resources.hpp"

namespace orbika {
namespace {

// Keeps the modeless dialogs and the program state in step. Each dialog is filled from
// Orbika_State when it is loaded, and Run_Field_Handler later sends a changed field to the handler
// that selects the dialog and reads it back, so closing with OK has nothing left to collect. Edits
// to the diffraction planes go on to regenerate the 3D points. The resolution circles work
// differently: their dialog runs its own message loop and writes to the state only on OK. Grid
// columns and rows count from 1, the arrays behind them from 0.
std::ostream& Out(const Orbika_State& s) { return s.console ? *s.console : std::cout; }

// The clamp bounds the loops over planes and grid rows, whatever count the state reports; Cells_Of
// does the same for the three cell slots.
int Planes_Of(const Orbika_State& s) { return std::clamp(s.ed.count(), 0, Orbika::Max_ED_Planes); }
int Cells_Of(const Orbika_State& s) { return std::clamp(s.n_cells, 0, 3); }

std::string Trim_Right(std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// ---- Electron-diffraction planes ----------------------------------------------------------------------

void Ed_Grid_Handler(Orbika_State& s) {
    gk::dialog_select(Dlg_ED_Angles);
    Read_Dialog_ED_Angles(s);
}

void Check_All_Handler(Orbika_State& s) {
    gk::dialog_select(Dlg_ED_Angles);
    // Ticking this box clears the single-plane box, as Only_Plane_Handler does the other way
    // round. Unticking it leaves the ticks in the grid as they are, and the planes are just read
    // again.
    if (gk::get_check(Chk_Check_All) == 1) {
        gk::put_check(Chk_Only_Plane, 0);
        for (int i = 1; i <= Planes_Of(s); ++i) gk::grid_put_check(Grid_ED_Planes, 3, i, 1);
    }
    Read_Dialog_ED_Angles(s);
}

void Only_Plane_Handler(Orbika_State& s) {
    gk::dialog_select(Dlg_ED_Angles);
    if (gk::get_check(Chk_Only_Plane) == 1) {
        gk::put_check(Chk_Check_All, 0);
        const int n = Planes_Of(s);
        // All ticks go first, so that at most one plane remains. With 5 planes, number 3 leaves
        // only the third active, while 7 leaves none.
        for (int i = 1; i <= n; ++i) gk::grid_put_check(Grid_ED_Planes, 3, i, 0);
        const long long k = gk::get_integer(Fld_Only_Plane);
        // a number outside the planes ticks none
        if (k >= 1 && k <= n) gk::grid_put_check(Grid_ED_Planes, 3, static_cast<int>(k), 1);
    }
    Read_Dialog_ED_Angles(s);
}

// ---- Reciprocal cells ---------------------------------------------------------------------------------

void Show_Cells_Handler(Orbika_State& s) {
    gk::dialog_select(Dlg_Recip_Cells);
    // Cells run along the columns of row 1. Flags of slots beyond the present number of cells are
    // not touched.
    for (int n = 1; n <= Cells_Of(s); ++n)
        s.show_cells[static_cast<std::size_t>(n - 1)] = gk::grid_get_check(Grid_Show_Cells, n, 1) == 1;
}

void Move_Cells_Handler(Orbika_State& s) {
    gk::dialog_select(Dlg_Recip_Cells);
    for (int n = 1; n <= Cells_Of(s); ++n)
        s.cell_active[static_cast<std::size_t>(n - 1)] = gk::grid_get_check(Grid_Move_Cells, n, 1) == 1;
}

// Writes each index in a field of width 4, so (1, -1, 2) becomes "   1  -1   2" and the columns
// line up between rows.
std::string Index_Text(const Vec3i& v) {
    std::string t;
    for (int x : v) t += Tessera::fmt_I(x, 4);
    return t;
}

void Calculate_Cell(Orbika_State& s) {
    // The cell search comes first because the indices shown below are its result. On failure the
    // grid is left alone, and a default text stands in when no reason was given.
    if (std::string why; !Find_First_Cell(s, why)) {
        Show_Error(why.empty() ? " Problem! The unit cell has not been determined! " : why);
        return;
    }
    // The cell can be found without the planes dialog being open; then there is no grid to fill.
    if (!gk::dialog_loaded(Dlg_ED_Angles)) return;
    gk::dialog_select(Dlg_ED_Angles);
    const int n = Planes_Of(s);
    for (int p = 0; p < n; ++p) {
        const Orbika::ED_Plane_Type& e = s.ed.planes[static_cast<std::size_t>(p)];
        // a plane is indexed only when both basis points exist and the second is in use
        if (e.i_u1 <= 0 || e.i_u2 <= 0 || e.i_u2 > s.points_3d.count()) continue;
        // Point numbers count from 1, so the check above must come before this access: it keeps
        // i_u2 - 1 between 0 and the last point.
        if (!s.points_3d.active[static_cast<std::size_t>(e.i_u2 - 1)]) continue;
        // The list of zone axes may be shorter than that of the planes; a plane without an entry
        // shows zeros.
        const Vec3i zone = static_cast<std::size_t>(p) < s.ed.zone_axes.size() ? s.ed.zone_axes[static_cast<std::size_t>(p)]
                                                                                  : Vec3i{};
        gk::grid_put_string(Grid_ED_Planes, 5, p + 1, "(" + Index_Text(e.u1_hkl) + ")  (" + Index_Text(e.u2_hkl) + ")");
        gk::grid_put_string(Grid_ED_Planes, 6, p + 1, "[" + Index_Text(zone) + "]");
    }
}

} // namespace

std::string Ed_Basis_Text(const Orbika::ED_Plane_Type& e) {
    return Tessera::fmt_F(e.u1_mod, 8, 4) + Tessera::fmt_F(e.u2_mod, 8, 4) + Tessera::fmt_F(e.angle_u1u2, 8, 2);
}

void Dialog_ED_Angles(Orbika_State& s) {
    if (gk::dialog_loaded(Dlg_ED_Angles)) {
        // already open: brought forward
        gk::dialog_show(Dlg_ED_Angles, gk::Show_Mode::Modeless);
        return;
    }
    if (!gk::dialog_load(Dlg_ED_Angles)) return;
    gk::dialog_select(Dlg_ED_Angles);
    for (int i = 0; i < Planes_Of(s); ++i) {
        const auto u = static_cast<std::size_t>(i);
        const Orbika::ED_Plane_Type& e = s.ed.planes[u];
        // Labels may be fewer than planes, and a plane without one gets an empty cell.
        gk::grid_put_string(Grid_ED_Planes, 1, i + 1, u < s.ed.labels.size() ? Trim_Right(s.ed.labels[u]) : "");
        gk::grid_put_string(Grid_ED_Planes, 2, i + 1, Ed_Basis_Text(e));
        gk::grid_put_check(Grid_ED_Planes, 3, i + 1, e.active ? 1 : 0);
        gk::grid_put_real(Grid_ED_Planes, 4, i + 1, e.ref_angle);
    }
    gk::dialog_show(Dlg_ED_Angles, gk::Show_Mode::Modeless);
    s.ed_dialog_open = true;
}

// Takes ticks and angles from the grid, then rebuilds the 3D points from the active planes. The
// caller must have selected Dlg_ED_Angles, since nothing here does it. An unticked plane's angle
// is not read, so its stored one is still there when the plane is ticked again.
void Read_Dialog_ED_Angles(Orbika_State& s) {
    for (int i = 0; i < Planes_Of(s); ++i) {
        Orbika::ED_Plane_Type& e = s.ed.planes[static_cast<std::size_t>(i)];
        if (gk::grid_get_check(Grid_ED_Planes, 3, i + 1) != 1) {
            e.active = false;
            continue;
        }
        e.active = true;
        // Cleared for each row, so that one unreadable angle does not make the later rows keep
        // their old ones.
        gk::dialog_error_clear();
        const double a = gk::grid_get_real(Grid_ED_Planes, 4, i + 1);
        // an angle that does not read keeps the old one
        if (!gk::dialog_error() && std::isfinite(a) && std::fabs(a) <= 1e6) e.ref_angle = static_cast<float>(a);
    }
    // Must precede the generation of the points, which is given s.rot_matrix. The flag below
    // follows the result both ways, so a good run clears an earlier error.
    Get_Rotmat(s);
    const Orbika::Orbika_Status st = Orbika::Gen_Cartesian_ED(s.ed, s.d_min, s.xyz_limits, s.points_3d, Out(s), &s.rot_matrix);
    s.input_error = !st.ok;
    if (!st.ok) Show_Error(st.text());
}

void Dialog_Recip_Cells(Orbika_State& s) {
    if (gk::dialog_loaded(Dlg_Recip_Cells)) {
        gk::dialog_show(Dlg_Recip_Cells, gk::Show_Mode::Modeless);
        return;
    }
    if (!gk::dialog_load(Dlg_Recip_Cells)) return;
    gk::dialog_select(Dlg_Recip_Cells);
    for (int n = 1; n <= Cells_Of(s); ++n) {
        gk::grid_put_check(Grid_Show_Cells, n, 1, s.show_cells[static_cast<std::size_t>(n - 1)] ? 1 : 0);
        gk::grid_put_check(Grid_Move_Cells, n, 1, s.cell_active[static_cast<std::size_t>(n - 1)] ? 1 : 0);
    }
    // Two rows per cell, minimum above maximum: row 4 gives cell index (4 - 1) / 2 = 1 and bound
    // (4 - 1) % 2 = 1, the maximum of the second cell. The six rows are filled even when fewer
    // cells exist.
    for (int r = 1; r <= 6; ++r) {
        gk::grid_row_label(Grid_Cell_Ranges, r, r % 2 == 1 ? "Min" : "Max");
        for (int j = 1; j <= 3; ++j)
            gk::grid_put_integer(Grid_Cell_Ranges, j, r,
                                 s.cell_ranges[static_cast<std::size_t>((r - 1) / 2)][static_cast<std::size_t>(j - 1)]
                                              [static_cast<std::size_t>((r - 1) % 2)]);
    }
    gk::dialog_show(Dlg_Recip_Cells, gk::Show_Mode::Modeless);
    s.cells_dialog_open = true;
}

// Reads just the rows of existing cells, with the row arithmetic of Dialog_Recip_Cells. The caller
// selects the dialog.
void Read_Dialog_Recip_Cells(Orbika_State& s) {
    for (int r = 1; r <= 2 * Cells_Of(s); ++r)
        for (int j = 1; j <= 3; ++j) {
            gk::dialog_error_clear();
            const long long v = gk::grid_get_integer(Grid_Cell_Ranges, j, r);
            // An entry that does not read keeps its old bound. One that does is clamped while
            // still a long long, so a number too large for int ends at the limit instead of
            // wrapping.
            if (gk::dialog_error()) continue;
            s.cell_ranges[static_cast<std::size_t>((r - 1) / 2)][static_cast<std::size_t>(j - 1)]
                         [static_cast<std::size_t>((r - 1) % 2)] =
                static_cast<int>(std::clamp<long long>(v, -Orbika::Wireframe_Index_Limit, Orbika::Wireframe_Index_Limit));
        }
}

// Unlike the close button in Evento_Pushbutton, this leaves the display and move flags as they are
// and draws nothing.
void Close_Recip_Cells(Orbika_State& s) {
    if (gk::dialog_loaded(Dlg_Recip_Cells)) gk::dialog_unload(Dlg_Recip_Cells);
    s.cells_dialog_open = false;
}

void Unload_Modeless_Dialogs(Orbika_State& s) {
    // The dynamic cell dialog has no flag of its own in the state; whether it is open is asked of
    // the window layer.
    for (int d : {Dlg_ED_Angles, Dlg_Recip_Cells, Dlg_Dynamic_Cell})
        if (gk::dialog_loaded(d)) gk::dialog_unload(d);
    s.ed_dialog_open = s.cells_dialog_open = false;
}

// A change may be reported for a dialog that is no longer loaded, so each case checks before
// reading. The plane handlers also need s.have_ed_planes, as they regenerate points from those
// planes.
void Run_Field_Handler(Orbika_State& s, int field) {
    switch (field) {
    case Grid_Show_Cells: if (gk::dialog_loaded(Dlg_Recip_Cells)) Show_Cells_Handler(s); break;
    case Grid_Move_Cells: if (gk::dialog_loaded(Dlg_Recip_Cells)) Move_Cells_Handler(s); break;
    case Grid_Cell_Ranges:
        if (gk::dialog_loaded(Dlg_Recip_Cells)) {
            gk::dialog_select(Dlg_Recip_Cells);
            Read_Dialog_Recip_Cells(s);
        }
        break;
    case Grid_ED_Planes: if (gk::dialog_loaded(Dlg_ED_Angles) && s.have_ed_planes) Ed_Grid_Handler(s); break;
    case Chk_Check_All: if (gk::dialog_loaded(Dlg_ED_Angles) && s.have_ed_planes) Check_All_Handler(s); break;
    case Chk_Only_Plane: if (gk::dialog_loaded(Dlg_ED_Angles) && s.have_ed_planes) Only_Plane_Handler(s); break;
    default:
        // The range 1507 to 1512 covers the six numbers of Fine_Box in dynamic_cell.cpp; if those
        // change, this test has to follow.
        if (field == Fld_Dyn_Group || (field >= 1057 && field <= 1062) || (field >= 1507 && field <= 1512))
            Dynamic_Cell_Field(s, field);
        break;
    }
}

void Evento_Pushbutton(Orbika_State& s) {
    const gk::Message& m = s.message;
    const int button = m.value1;
    // Exit, OK and Cancel do the same here: changes already taken by the field handlers stay.
    // Windows other than the three modeless dialogs are ignored.
    if (button == Button_Exit || button == Button_OK || button == Button_Cancel) {
        if (m.win != Dlg_ED_Angles && m.win != Dlg_Recip_Cells && m.win != Dlg_Dynamic_Cell) return;
        if (gk::dialog_loaded(m.win)) gk::dialog_unload(m.win);
        if (m.win == Dlg_ED_Angles) s.ed_dialog_open = false;
        if (m.win == Dlg_Recip_Cells) {
            s.cells_dialog_open = false;
            // Closing the cells dialog also switches the cell display off, so menu tick and flags
            // change together. The existing cells become movable again, since the grid that could
            // free them is gone.
            gk::menu_check(Cmd_Recip_Cell, false);
            s.show_recip_cell = false;
            s.show_cells[0] = false;
            for (int n = 0; n < Cells_Of(s); ++n) s.cell_active[static_cast<std::size_t>(n)] = true;
            if (s.view_3d) Draw_Plot_3D(s);
        }
    } else if (button == Button_Calculate_Cell && m.win == Dlg_ED_Angles && s.view_3d) {
        Calculate_Cell(s);
    }
}

} // namespace orbika

namespace orbika {

// Lets the user set d_min and up to ten circles; returns 0 after OK and -1 when cancelled, closed
// or not loaded.
int Dialog_Resolution_Circles(Orbika_State& s) {
    // Colours are edited in this copy and reach the state only on OK, so Cancel drops them.
    std::array<int, 10> colours{};
    for (std::size_t k = 0; k < 10; ++k) colours[k] = s.res_circles[k].colour;
    if (!gk::dialog_load(Dlg_Res_Circles)) return -1;
    gk::dialog_select(Dlg_Res_Circles);
    gk::put_real(Fld_Circles_Dmin, static_cast<double>(s.d_min));
    for (int r = 1; r <= 5; ++r) {
        gk::grid_put_string(Grid_Circles, 1, r, Tessera::fmt_I(r, 2));
        gk::grid_put_string(Grid_Circles, 6, r, Tessera::fmt_I(r + 5, 2));
    }
    // slot k: row k of the left half, row k - 5 of the right one
    auto col_of = [](int k, int c) { return k <= 5 ? c : c + 5; };
    // Slot 7 lies in row 2 of the right half, where its tick is in column 7, its d in column 8 and
    // its colour in column 9.
    auto row_of = [](int k) { return k <= 5 ? k : k - 5; };
    const int n = std::clamp(s.n_res_circles, 0, 10);
    for (int k = 1; k <= n; ++k) {
        const Res_Circle& c = s.res_circles[static_cast<std::size_t>(k - 1)];
        gk::grid_put_check(Grid_Circles, col_of(k, 2), row_of(k), 1);
        gk::grid_put_real(Grid_Circles, col_of(k, 3), row_of(k), static_cast<double>(c.d));
        gk::grid_cell_colour(Grid_Circles, col_of(k, 4), row_of(k), -1, colours[static_cast<std::size_t>(k - 1)]);
    }
    gk::dialog_show(Dlg_Res_Circles, gk::Show_Mode::Semi_Modeless);
    int status = -1;
    // The test ends the loop if the dialog disappears without OK or Cancel; status is then still
    // -1.
    while (gk::dialog_loaded(Dlg_Res_Circles)) {
        const gk::Message m = gk::wait_message();
        if (m.win != Dlg_Res_Circles) continue;
        if (m.type == gk::Push_Button && m.value1 == Button_Cancel) {
            break;
        } else if (m.type == gk::Push_Button && m.value1 == Button_OK) {
            gk::dialog_select(Dlg_Res_Circles);
            gk::dialog_error_clear();
            const double d = gk::get_real(Fld_Circles_Dmin);
            // a resolution that does not read, or none, keeps the old one
            if (!gk::dialog_error() && std::isfinite(d) && d > 0.0 && d < 1e30) s.d_min = static_cast<float>(d);
            // Ticked slots with a readable d are packed to the front: slots 1 and 3 become entries
            // 0 and 1. Taking the colours from the local array lets each circle keep its own while
            // the entries move.
            int count = 0;
            for (int k = 1; k <= 10; ++k) {
                if (gk::grid_get_check(Grid_Circles, col_of(k, 2), row_of(k)) != 1) continue;
                gk::dialog_error_clear();
                const double dk = gk::grid_get_real(Grid_Circles, col_of(k, 3), row_of(k));
                if (gk::dialog_error() || !std::isfinite(dk)) continue;
                s.res_circles[static_cast<std::size_t>(count)] = Res_Circle{colours[static_cast<std::size_t>(k - 1)],
                                                                            static_cast<float>(dk)};
                ++count;
            }
            s.n_res_circles = count;
            status = 0;
            break;
        } else if (m.type == gk::Field_Changed && m.value1 == Grid_Circles && m.value2 == Grid_Circles &&
                   m.cell_left_col == m.cell_entered_col && m.cell_left_row == m.cell_entered_row) {
            const int c = m.cell_entered_col, r = m.cell_entered_row;
            // The row guard keeps k between 1 and 10, the range of the colour array. The condition
            // above passes only a change within one cell, not a move from one cell to another.
            if (r < 1 || r > 5) continue;
            gk::dialog_select(Dlg_Res_Circles);
            const int k = c <= 5 ? r : r + 5;
            const int colour_col = c <= 5 ? 4 : 9;
            if (c == 2 || c == 7) {
                if (gk::grid_get_check(Grid_Circles, c, r) == 1)
                    gk::grid_cell_colour(Grid_Circles, colour_col, r, -1, colours[static_cast<std::size_t>(k - 1)]);
                else
                    gk::grid_cell_colour(Grid_Circles, colour_col, r, -1, -1);
            } else if (c == 5 || c == 10) {
                // The tick is taken back at once, so the box works like a button and can be
                // pressed again for the same slot.
                gk::grid_put_check(Grid_Circles, c, r, 0);
                gk::Colour_Choice choice;
                // a cancelled chooser keeps the slot's colour
                if (gk::colour_chooser(colours[static_cast<std::size_t>(k - 1)], choice) == 1) {
                    colours[static_cast<std::size_t>(k - 1)] = choice.rgb;
                    // Selected again because the chooser was in front in the meantime.
                    gk::dialog_select(Dlg_Res_Circles);
                    gk::grid_cell_colour(Grid_Circles, colour_col, r, -1, choice.rgb);
                }
            }
        }
    }
    if (gk::dialog_loaded(Dlg_Res_Circles)) gk::dialog_unload(Dlg_Res_Circles);
    return status;
}

} // namespace orbika
