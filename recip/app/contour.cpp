// The intensity contour window: the measured intensities around a picked lattice point, as a contour
// map or a shaded surface, in a child window of 400 x 400 pixels drawn with the layer's presentation
// graphics.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "gk/application.hpp"
#include "gk/graphics.hpp"
#include "gk/plots.hpp"
#include "math/fortran_format.hpp"
#include "orbika/contour_points.hpp"
#include "program.hpp"

namespace orbika {
namespace {

std::string Left(std::string t) {
    const std::size_t b = t.find_first_not_of(' ');
    t = b == std::string::npos ? std::string() : t.substr(b);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

} // namespace

std::string Contour_Title(const std::array<int, 3>& hkl) {
    std::string t = Left(Tessera::fmt_I(hkl[0], 5));
    for (int i = 1; i < 3; ++i) t += "  " + Left(Tessera::fmt_I(hkl[static_cast<std::size_t>(i)], 5));
    return "HKL " + t.substr(0, 20);
}

void Plot_Contour(Orbika_State& s, const std::array<int, 3>& hkl, int mode) {
    if (s.child_window < 0 || !gk::window_exists(s.child_window)) {
        gk::Window_Options o;
        o.width = o.height = 400;
        o.title = Contour_Title(hkl);
        s.child_window = gk::window_open_child(o);
        if (s.child_window <= 0) {
            s.child_window = -1;
            return;
        }
    }
    gk::select_window(s.child_window);
    gk::graphics_select_window(s.child_window);
    gk::graphics_clear(0);
    gk::window_title(s.child_window, Contour_Title(hkl));
    const Orbika::Contour_Points c = Orbika::Select_Contour_Points(s.refl_intensities, s.n_obs_refl, s.view_dir, hkl);
    if (c.candidates > Orbika::Contour_Point_Cap)
        (s.console ? *s.console : std::cout)
            << " only the first " << Orbika::Contour_Point_Cap << " of " << c.candidates
            << " measured points around (" << hkl[0] << " " << hkl[1] << " " << hkl[2] << ") are shown\n";
    const int n = static_cast<int>(c.x.size());
    if (n < 3) return; // the title over an empty plot
    const auto [x1, x2] = std::minmax_element(c.x.begin(), c.x.end());
    const auto [y1, y2] = std::minmax_element(c.y.begin(), c.y.end());
    const auto [z1, z2] = std::minmax_element(c.z.begin(), c.z.end());
    gk::Grid grid;
    if (!(*x2 > *x1) || !(*y2 > *y1) || !gk::grid_scattered(c.x, c.y, c.z, 50, 50, grid)) {
        gk::graphics_error_clear(); // points on one line grid to nothing: an empty plot
        return;
    }
    const bool surface = mode == 1;
    gk::plot_new(gk::Plot_Kind::Surface, surface ? 7 : 10);
    // contour sets 1 and 2 in blue and green; the surface's bands red, yellow, green, blue, cyan, magenta, white
    static const int bands[7] = {255, 65535, 65280, 16711680, 16776960, 16711935, 16777215};
    std::vector<int> colours;
    if (surface) {
        for (int k = 0; k < 7; ++k) {
            gk::Set_Style st;
            st.line_colour = st.marker_colour = bands[k];
            gk::plot_style(k + 1, st);
        }
    } else {
        gk::Set_Style st;
        st.line_colour = 16711680;
        gk::plot_style(1, st);
        st.line_colour = 65280;
        gk::plot_style(2, st);
    }
    gk::plot_area(0.05, 0.05, 0.95, 0.95);
    gk::plot_units(*x1, *y1, *x2, *y2);
    gk::plot_units_z(*z1, *z2 > *z1 ? *z2 : *z1 + 1.0);
    if (surface) {
        gk::plot_surface(grid, s.surface_view[1], s.surface_view[0], std::span<const int>(bands));
    } else {
        const std::vector<double> levels = gk::contour_levels(grid, 10);
        for (std::size_t k = 0; k <= levels.size(); ++k)
            colours.push_back(gk::plot_style_of(static_cast<int>(std::min<std::size_t>(k, 9)) + 1).line_colour);
        gk::plot_contour_fill(grid, levels, colours);
        gk::colour_rgb(16777215);
        gk::plot_contour_lines(grid, levels);
    }
}

} // namespace orbika
