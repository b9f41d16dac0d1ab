// The 3D view: the picture drawn into the off-screen bitmap (discs by depth and class, the first cell's
// axes, the chosen cells' wireframes), the rotation read back from the axes, the mouse handlers and the
// field-change dispatch of the modeless dialogs. The arithmetic is the core's (orbika/view_3d.hpp).
#include <algorithm>
#include <cmath>

#include "gk/application.hpp"
#include "gk/graphics.hpp"
#include "orbika/recip_frame.hpp"
#include "orbika/view_3d.hpp"
#include "program.hpp"

namespace orbika {
namespace {

// Radius of a 3D point's disc in pixels: it grows with the point's class (its intensity), as the 2D
// view's discs do, the strongest a thirtieth of the picture's smaller side, the weakest still a dot.
double Disc_Radius(int cls) {
    const double largest = std::max(3.0, std::min(gk::target_width(), gk::target_height()) / 30.0);
    return std::max(1.5, largest * cls / Orbika::N_Point_Classes);
}

int Cell_Count(const Orbika_State& s) { return std::clamp(s.n_cells, 0, 3); }

Orbika::View_Geometry Geometry(Orbika_State& s) {
    Orbika::View_Geometry g{&s.points_3d, &s.cell_axes, Cell_Count(s), s.cell_active};
    // without a cell no axes carry the view's rotation: it is kept by hand
    if (g.n_cells == 0) g.rotation = &s.rot_matrix;
    return g;
}

// The 2D search: the first plane point within 5 graphics units of (gx, gy), its indices in the layer shown.
bool Point_Under(const Orbika_State& s, double gx, double gy, std::array<int, 3>& hkl) {
    const int n = std::min(std::clamp(s.plane.refl_calc.Count, 0, static_cast<int>(s.plane.refl_calc.Reflections.size())),
                           static_cast<int>(s.plane.plane_points.size()));
    for (int i = 0; i < n; ++i) {
        const Vec3& p = s.plane.plane_points[static_cast<std::size_t>(i)];
        const double x = p[0] * s.plot_scale, y = p[1] * s.plot_scale;
        if (std::fabs(gx - x) <= 5.0 && std::fabs(gy - y) <= 5.0) {
            hkl = Point_Indices(s, i);
            return true;
        }
    }
    return false;
}

void Start_Drag(Orbika_State& s, const gk::Message& m) {
    gk::message_enable(gk::Mouse_Up, true);
    s.dragging = true;
    s.drag_gx = m.x;
    s.drag_gy = m.y;
    s.drag_px = m.gx;
    s.drag_py = m.gy;
}

void End_Drag(Orbika_State& s) {
    gk::message_enable(gk::Mouse_Up, false);
    s.dragging = false;
}

// The fields whose handler changes the first cell (the dynamic cell's group, sliders and fine boxes).
bool Field_Changes_Cell(int f) { return (f >= 1050 && f <= 1062) || (f >= 1507 && f <= 1512); }

} // namespace

void Get_Rotmat(Orbika_State& s) {
    // with no cell placed the axes are zero; the rotation kept by the mouse handler stays
    if (Cell_Count(s) > 0) s.rot_matrix = Orbika::Rotation_Of_Axes(s.cell_axes.axes[0], s.cell_axes.cart_to_hkl);
}

void Place_First_Cell(Orbika_State& s) {
    Orbika::Cell_Axes placed;
    Orbika::Recip_Cell_3D(std::span<const Cell_Type>(s.cells.data(), 1), placed);
    s.cell_axes.cart_to_hkl = placed.cart_to_hkl;
    // into the orientation on show, so that the rotation read back stays the same
    for (int j = 0; j < 4; ++j) {
        Vec3 v{};
        for (int i = 0; i < 3; ++i)
            for (int m = 0; m < 3; ++m) v[i] += s.rot_matrix[i][m] * placed.axes[0][static_cast<std::size_t>(j)][m];
        s.cell_axes.axes[0][static_cast<std::size_t>(j)] = v;
        Vec3 w = v;
        for (float& x : w) x *= s.zoom_3d;
        s.cell_axes.axes_rot[0][static_cast<std::size_t>(j)] = w;
    }
}

void Get_Rotcell(Orbika_State& s) {
    s.rot_matrix_cell = Orbika::Rotation_Of_Axes(s.cell_axes.axes_rot[0], s.cell_axes.cart_to_hkl);
}

void Plot_System_3D(Orbika_State& s, int n) {
    const auto& axes = s.cell_axes.axes_rot[static_cast<std::size_t>(n - 1)];
    const auto o = Orbika::Project(Vec3{0, 0, 0}, s.shift_x, s.shift_y, s.plot_scale);
    for (int k = 0; k < 3; ++k) {
        gk::colour_rgb(s.cell_colours[static_cast<std::size_t>(3 * (n - 1) + k)]);
        const auto e = Orbika::Project(axes[static_cast<std::size_t>(k + 1)], s.shift_x, s.shift_y, s.plot_scale);
        gk::move_to(o[0], o[1]);
        gk::line_to(e[0], e[1]);
    }
    Get_Rotcell(s);
}

void Plot_Reccell_3D(Orbika_State& s, int n) {
    const std::size_t c = static_cast<std::size_t>(n - 1);
    Orbika::Cell_Ranges ranges;
    for (int i = 0; i < 3; ++i) ranges[static_cast<std::size_t>(i)] = s.cell_ranges[c][static_cast<std::size_t>(i)];
    int family = -1;
    for (const Orbika::Wire_Line& w : Orbika::Wireframe_Lines(s.cell_axes.axes_rot[c], ranges)) {
        if (w.family != family) {
            family = w.family;
            gk::colour_rgb(s.cell_colours[3 * c + static_cast<std::size_t>(family)]);
        }
        const auto a = Orbika::Project(w.from, s.shift_x, s.shift_y, s.plot_scale);
        const auto b = Orbika::Project(w.to, s.shift_x, s.shift_y, s.plot_scale);
        gk::move_to(a[0], a[1]);
        gk::line_to(b[0], b[1]);
    }
}

void Draw_3D_Picture(Orbika_State& s) {
    gk::graphics_clear(0);
    // the target takes the units of the scale, so that one graphics unit stays one pixel of the window
    const Scale_Result r =
        Scale_Limits(s.plot_x_range, s.plot_y_range, gk::target_width(), gk::target_height(), s.d_min);
    if (!r.drawable || !(s.plot_scale > 0.0) || !std::isfinite(s.plot_scale)) return;
    gk::graphics_units(r.units[0], r.units[1], r.units[2], r.units[3]);
    gk::fill_style(gk::Fill_Solid);
    if (s.show_observed) {
        for (const Orbika::Disc& d : Orbika::Point_Discs(s.points_3d, s.d_min, s.shift_x, s.shift_y, s.plot_scale)) {
            gk::colour_rgb(s.intensity_colours[static_cast<std::size_t>(d.cls - 1)]);
            gk::circle(d.x, d.y, Disc_Radius(d.cls));
        }
    }
    gk::fill_style(gk::Fill_Outline);
    for (int n = 1; n <= Cell_Count(s); ++n) {
        if (n == 1) Plot_System_3D(s, 1);
        if (s.show_cells[static_cast<std::size_t>(n - 1)]) Plot_Reccell_3D(s, n);
    }
}

void Evento_Mousebutdown(Orbika_State& s) {
    const gk::Message& m = s.message;
    if (m.value1 == 1) {
        if (s.view_3d) Start_Drag(s, m);
        if (s.view_2d) {
            if (s.child_window >= 0 && m.win == s.child_window) {
                gk::message_enable(gk::Mouse_Up, true);
                s.dragging = true;
                s.drag_gx = m.x;
                s.drag_gy = m.y;
            }
            s.hkl_clicked = {0, 0, 0};
            Point_Under(s, m.x, m.y, s.hkl_clicked);
        }
    } else if (m.value1 == 3) {
        if (s.view_3d) Start_Drag(s, m);
        if (s.view_2d) Plot_Contour(s, s.hkl_clicked);
    }
}

void Evento_Mousebutup(Orbika_State& s) {
    if (s.view_3d) End_Drag(s);
    else if (s.view_2d && s.child_window >= 0 && s.message.win == s.child_window) End_Drag(s);
}

void Evento_Mousemove(Orbika_State& s) {
    const gk::Message& m = s.message;
    if (s.view_3d) {
        if (!s.dragging || m.win != 0) return;
        const int dx = m.gx - s.drag_px, dy = m.gy - s.drag_py;
        const Orbika::Step_Angles a = Orbika::Drag_Angles(dx, dy, gk::client_width(0), gk::client_height(0));
        const Orbika::Rotation_Targets t = Orbika::Targets_Of_Key_State(m.value2);
        Orbika::View_Geometry g = Geometry(s);
        if (a.valid && s.show_observed) {
            if (s.mode_rotate_xy) {
                if (dx != 0) Orbika::Turn(g, Orbika::Turn_Axis::Y, a.h, t);
                if (dy != 0) Orbika::Turn(g, Orbika::Turn_Axis::X, a.v, t);
            }
            if (s.mode_rotate_z && dx != 0) Orbika::Turn(g, Orbika::Turn_Axis::Z, a.h, t);
        }
        if (s.mode_translate && s.plot_scale > 0.0 && std::isfinite(s.plot_scale)) {
            const double sx = s.shift_x + (m.x - s.drag_gx) / s.plot_scale;
            const double sy = s.shift_y + (m.y - s.drag_gy) / s.plot_scale;
            if (std::isfinite(sx) && std::isfinite(sy)) {
                s.shift_x = static_cast<float>(sx);
                s.shift_y = static_cast<float>(sy);
            }
        }
        if (s.mode_zoom && s.show_observed) {
            const float f = Orbika::Zoom_Factor(dy);
            Orbika::Apply_Zoom(s.points_3d, s.cell_axes, f);
            s.zoom_3d *= f;
        }
        Draw_Plot_3D(s);
        s.drag_px = m.gx;
        s.drag_py = m.gy;
        s.drag_gx = m.x;
        s.drag_gy = m.y;
    } else if (s.view_2d) {
        if (Point_Under(s, m.x, m.y, s.hkl_cursor)) Write_Hkl_Statusbar(s.hkl_cursor);
        if (!s.dragging) return;
        const double dgx = m.x - s.drag_gx, dgy = m.y - s.drag_gy;
        s.surface_view[1] = std::fmod(s.surface_view[1] + (dgx > 0 ? 2.0f : -2.0f), 360.0f);
        s.surface_view[0] = std::clamp(s.surface_view[0] + (dgy > 0 ? 2.0f : -2.0f), 0.0f, 45.0f);
        s.drag_gx = m.x;
        s.drag_gy = m.y;
        Plot_Contour(s, s.hkl_cursor, 1);
    }
}

void Evento_Fieldchanged(Orbika_State& s) {
    const gk::Message& m = s.message;
    if (m.value1 != m.value2) return;
    Run_Field_Handler(s, m.value1);
    // the active view only: the 3D picture when it has its bitmap, the plane after a cell change in 2D
    if (s.view_3d && s.bitmap_3d > 0) Draw_Plot_3D(s);
    else if (s.view_2d && Field_Changes_Cell(m.value1)) Redo_Plot_2D(s);
}

} // namespace orbika
