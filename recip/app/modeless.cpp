// The modeless dialogs beside the 3D view: the electron-diffraction planes (112) and the reciprocal cells
// (106), their field-change handlers, and the push buttons of the modeless dialogs.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "gk/dialogs.hpp"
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

std::ostream& Out(const Orbika_State& s) { return s.console ? *s.console : std::cout; }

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
    for (int n = 1; n <= Cells_Of(s); ++n)
        s.show_cells[static_cast<std::size_t>(n - 1)] = gk::grid_get_check(Grid_Show_Cells, n, 1) == 1;
}

void Move_Cells_Handler(Orbika_State& s) {
    gk::dialog_select(Dlg_Recip_Cells);
    for (int n = 1; n <= Cells_Of(s); ++n)
        s.cell_active[static_cast<std::size_t>(n - 1)] = gk::grid_get_check(Grid_Move_Cells, n, 1) == 1;
}

std::string Index_Text(const Vec3i& v) {
    std::string t;
    for (int x : v) t += Tessera::fmt_I(x, 4);
    return t;
}

void Calculate_Cell(Orbika_State& s) {
    const Orbika::Finder_Result r =
        Orbika::Search_Shortest_Vectors(s.points_3d, s.have_ed_planes ? &s.ed : nullptr, s.d_min, Out(s));
    if (!r.ok) {
        Show_Error(r.message.empty() ? " Problem! The unit cell has not been determined! " : r.message);
        return;
    }
    s.cells[0] = r.cell;
    if (s.n_cells < 1) {
        s.n_cells = 1;
        Place_First_Cell(s);
        Draw_Plot_3D(s); // its axes join the picture
    }
    Write_Cell_Statusbar(s.cells[0]);
    if (!gk::dialog_loaded(Dlg_ED_Angles)) return;
    gk::dialog_select(Dlg_ED_Angles);
    const int n = Planes_Of(s);
    for (int p = 0; p < n; ++p) {
        const Orbika::ED_Plane_Type& e = s.ed.planes[static_cast<std::size_t>(p)];
        // a plane is indexed only when both basis points exist and the second is in use
        if (e.i_u1 <= 0 || e.i_u2 <= 0 || e.i_u2 > s.points_3d.count()) continue;
        if (!s.points_3d.active[static_cast<std::size_t>(e.i_u2 - 1)]) continue;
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
        gk::grid_put_string(Grid_ED_Planes, 1, i + 1, u < s.ed.labels.size() ? Trim_Right(s.ed.labels[u]) : "");
        gk::grid_put_string(Grid_ED_Planes, 2, i + 1, Ed_Basis_Text(e));
        gk::grid_put_check(Grid_ED_Planes, 3, i + 1, e.active ? 1 : 0);
        gk::grid_put_real(Grid_ED_Planes, 4, i + 1, e.ref_angle);
    }
    gk::dialog_show(Dlg_ED_Angles, gk::Show_Mode::Modeless);
    s.ed_dialog_open = true;
}

void Read_Dialog_ED_Angles(Orbika_State& s) {
    for (int i = 0; i < Planes_Of(s); ++i) {
        Orbika::ED_Plane_Type& e = s.ed.planes[static_cast<std::size_t>(i)];
        if (gk::grid_get_check(Grid_ED_Planes, 3, i + 1) != 1) {
            e.active = false;
            continue;
        }
        e.active = true;
        gk::dialog_error_clear();
        const double a = gk::grid_get_real(Grid_ED_Planes, 4, i + 1);
        // an angle that does not read keeps the old one
        if (!gk::dialog_error() && std::isfinite(a) && std::fabs(a) <= 1e6) e.ref_angle = static_cast<float>(a);
    }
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

void Read_Dialog_Recip_Cells(Orbika_State& s) {
    for (int r = 1; r <= 2 * Cells_Of(s); ++r)
        for (int j = 1; j <= 3; ++j) {
            gk::dialog_error_clear();
            const long long v = gk::grid_get_integer(Grid_Cell_Ranges, j, r);
            if (gk::dialog_error()) continue;
            s.cell_ranges[static_cast<std::size_t>((r - 1) / 2)][static_cast<std::size_t>(j - 1)]
                         [static_cast<std::size_t>((r - 1) % 2)] =
                static_cast<int>(std::clamp<long long>(v, -Orbika::Wireframe_Index_Limit, Orbika::Wireframe_Index_Limit));
        }
}

void Close_Recip_Cells(Orbika_State& s) {
    if (gk::dialog_loaded(Dlg_Recip_Cells)) gk::dialog_unload(Dlg_Recip_Cells);
    s.cells_dialog_open = false;
}

void Unload_Modeless_Dialogs(Orbika_State& s) {
    for (int d : {Dlg_ED_Angles, Dlg_Recip_Cells})
        if (gk::dialog_loaded(d)) gk::dialog_unload(d);
    s.ed_dialog_open = s.cells_dialog_open = false;
}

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
    default: break;
    }
}

void Evento_Pushbutton(Orbika_State& s) {
    const gk::Message& m = s.message;
    const int button = m.value1;
    if (button == Button_Exit || button == Button_OK || button == Button_Cancel) {
        if (m.win != Dlg_ED_Angles && m.win != Dlg_Recip_Cells) return; // no modeless dialog of ours
        if (gk::dialog_loaded(m.win)) gk::dialog_unload(m.win);
        if (m.win == Dlg_ED_Angles) s.ed_dialog_open = false;
        if (m.win == Dlg_Recip_Cells) {
            s.cells_dialog_open = false;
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
