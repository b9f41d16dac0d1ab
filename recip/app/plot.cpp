// The frame of every drawing in the main window (blank screen and logo, the scale that makes one plotting
// unit one pixel, the info text) and the 2D plane plot built from its layers, in their drawing order.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "cell/crystal_cell.hpp"
#include "gk/graphics.hpp"
#include "math/checked.hpp"
#include "math/fortran_format.hpp"
#include "program.hpp"
#include "reflections/hkl_tests.hpp"

namespace orbika {
namespace {

// Draws the 2D plane plot and sets the scale it relies on. Set_Scale_Limits has to run before
// Draw_Plot: it stores ranges, plot_scale and plot_drawable in the state and sets units in which
// one unit is one pixel. The layers then multiply reciprocal lengths by plot_scale, while texts
// and axis arrows switch to units from 0 to 1 and put the former ones back. Layers also share the
// fill style: those that fill return it to outline, which the later ones expect.
constexpr int Blue = 16711680;
constexpr double Huge = 3.4028235e38;

using TSML_Crystal_Metrics::Metric_Product;

int Count_Of(const TSML_Hkl_Tools::Hkl_Sf_List_Type& list) {
    // The stated count is not trusted beyond the stored reflections; Points_Of further limits it
    // to the shorter of the two parallel lists.
    return std::clamp(list.Count, 0, static_cast<int>(list.Reflections.size()));
}
int Points_Of(const Orbika_State& s) {
    return std::min(Count_Of(s.plane.refl_calc), static_cast<int>(s.plane.plane_points.size()));
}

std::string Left(std::string t) {
    const std::size_t b = t.find_first_not_of(' ');
    t = b == std::string::npos ? std::string() : t.substr(b);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// Remembers the units when constructed and restores them on leaving the scope, early returns
// included. It has to be declared before the units are changed.
struct Saved_Units {
    gk::Box u = gk::current_units();
    ~Saved_Units() { gk::graphics_units(u.x1, u.y1, u.x2, u.y2); }
};

// Key of two or three indices for the look-up of plane points.
long long Key(int a, int b, int c) {
    // Each index keeps its low 21 bits, and three of them fill 63 bits, so the key is never
    // negative. Negative indices wrap: -1 becomes 2097151, and the values from -2^20 to 2^20 - 1
    // stay distinct.
    auto part = [](int v) { return static_cast<long long>(static_cast<unsigned>(v) & 0x1FFFFFu); };
    return (part(a) << 42) | (part(b) << 21) | part(c);
}

} // namespace

void Init_Display() {
    gk::graphics_clear(0);
    gk::palette_define(0, 0);
    // Leaves area and units running from 0 to 1, the fractions in which Write_Logo_Orbika places
    // its lines.
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, 1, 1);
    gk::area_clear(0);
}

void Write_Logo_Orbika() {
    gk::graphics_clear(0);
    gk::colour_name("Yellow");
    gk::text_justify(1);
    gk::text_font(103, 1, 0.04, 0.06);
    gk::text(0.5, 0.65, "Orbika");
    gk::text_font(101, 1, 0.015, 0.03);
    gk::text(0.5, 0.30, std::string("Version ") + Version_Text);
    gk::text_font(101, 0, 0.015, 0.03);
}

Scale_Result Scale_Limits(std::array<double, 2> x_range, std::array<double, 2> y_range, double w, double h,
                          float d_min) {
    Scale_Result r;
    // a range without extent (no point, or one) shows the resolution sphere instead of an infinite scale
    const double reach = d_min > 0.0f && std::isfinite(1.0 / d_min) ? 1.0 / d_min : 1.0;
    // The negated comparison catches equal ends, reversed ones and the empty range that
    // Set_Scale_Limits hands over. With d_min 0.8 the replacement is -1.25 to 1.25; without a
    // usable d_min it is -1 to 1.
    for (auto* range : {&x_range, &y_range})
        if (!std::isfinite((*range)[0]) || !std::isfinite((*range)[1]) || !((*range)[1] > (*range)[0]))
            *range = {-reach, reach};
    r.x_range = x_range;
    r.y_range = y_range;
    if (!(w >= 1.0) || !(h >= 1.0)) return r; // an empty drawing area draws nothing
    const double dx = x_range[1] - x_range[0], dy = y_range[1] - y_range[0];
    // One scale serves both axes, so angles are kept, and 0.9 leaves a margin. For ranges of -1 to
    // 1 in 800 by 600 pixels it is min(360, 270) = 270.
    r.scale = std::min(0.9 * w / dx, 0.9 * h / dy);
    if (!std::isfinite(r.scale) || !(r.scale > 0.0)) return r;
    // The margins fill up the rest of the area. In the same example they are 130 and 30, so the
    // units run from -400 to 400 and from -300 to 300, exactly one per pixel.
    const double mx = 0.5 * (w - dx * r.scale), my = 0.5 * (h - dy * r.scale);
    r.units = {x_range[0] * r.scale - mx, y_range[0] * r.scale - my, x_range[1] * r.scale + mx,
               y_range[1] * r.scale + my};
    r.drawable = std::all_of(r.units.begin(), r.units.end(), [](double v) { return std::isfinite(v); });
    return r;
}

void Set_Scale_Limits(Orbika_State& s) {
    s.plot_scale = 1.0;
    const double W = gk::target_width(), H = gk::target_height();
    auto extent = [](auto&& values, int n, std::array<double, 2>& range) {
        // Starts reversed so that the first value replaces both ends. With no values it stays
        // reversed, and Scale_Limits recognises that.
        range = {Huge, -Huge};
        for (int i = 0; i < n; ++i) {
            range[0] = std::min(range[0], static_cast<double>(values(i)));
            range[1] = std::max(range[1], static_cast<double>(values(i)));
        }
    };
    if (s.view_2d) {
        const int n = Points_Of(s);
        extent([&](int i) { return s.plane.plane_points[static_cast<std::size_t>(i)][0]; }, n, s.plot_x_range);
        extent([&](int i) { return s.plane.plane_points[static_cast<std::size_t>(i)][1]; }, n, s.plot_y_range);
    } else if (s.view_3d) {
        if (s.have_ed_planes && s.d_min > 0.0f) {
            // With planes the range is the resolution sphere itself and does not depend on which
            // points are present.
            s.plot_x_range = s.plot_y_range = {-1.0 / s.d_min, 1.0 / s.d_min};
        } else {
            const auto& p = s.points_3d.points;
            const int n = static_cast<int>(p.size());
            extent([&](int i) { return p[static_cast<std::size_t>(i)].x; }, n, s.plot_x_range);
            extent([&](int i) { return p[static_cast<std::size_t>(i)].y; }, n, s.plot_y_range);
            for (auto* r : {&s.plot_x_range, &s.plot_y_range}) {
                if (n < 1) continue;
                // Widens the range to the larger end on both sides, which keeps the origin in the
                // middle: -2 to 5 becomes -5 to 5, and -7 to 3 becomes -7 to 7.
                if (std::fabs((*r)[0]) < std::fabs((*r)[1])) (*r)[0] = -(*r)[1];
                else (*r)[1] = -(*r)[0];
            }
        }
    }
    const Scale_Result r = Scale_Limits(s.plot_x_range, s.plot_y_range, W, H, s.d_min);
    s.plot_x_range = r.x_range;
    s.plot_y_range = r.y_range;
    s.plot_scale = r.scale;
    s.plot_drawable = r.drawable;
    // When nothing can be drawn the former units stay, and Draw_Plot stops after clearing.
    if (r.drawable) gk::graphics_units(r.units[0], r.units[1], r.units[2], r.units[3]);
}

// Gives the full indices of a plane point for the absence test. In views 1 to 3 the component
// across the layer comes from the layer number: view 2 with layer 3 turns (1, 0, 4) into (1, 3,
// 4). Other views use the indices as listed.
std::array<int, 3> Point_Indices(const Orbika_State& s, int i) {
    const auto& h = s.plane.refl_calc.Reflections[static_cast<std::size_t>(i)].Hkl;
    std::array<int, 3> v{h[0], h[1], h[2]};
    if (s.view_dir >= 1 && s.view_dir <= 3)
        v[static_cast<std::size_t>(s.view_dir - 1)] = s.layers.layer[static_cast<std::size_t>(s.view_dir - 1)];
    return v;
}

// Sorts a value into classes 1 to 18 by rounding. With lo 0 and step 10, 47 gives 4.7 and class 5,
// while 3 rounds to 0 and is raised to class 1. When all values are equal the step is 0 and
// everything falls into class 1.
int Intensity_Class(float value, float lo, float step) {
    const double q = (static_cast<double>(value) - lo) / step;
    if (!(step > 0.0f) || !std::isfinite(q)) return 1;
    return std::clamp(Tessera::nint32(q), 1, 18);
}

void Plot_Reccell_Grid(Orbika_State& s, const Vec3& u1, const Vec3& u2, float d_min) {
    const Mat3& G = s.cells[0].GR;
    const double a = std::sqrt(Metric_Product(u1, u1, G)), b = std::sqrt(Metric_Product(u2, u2, G));
    // Steps along each vector until the resolution limit 1/d_min: with length 0.1 and d_min 1
    // there are 10, and one more is added below. A zero length or zero d_min gives no finite
    // number and ends in the return.
    const double n1 = 1.0 / (d_min * a), n2 = 1.0 / (d_min * b);
    // a grid of more than a few thousand lines a side is no grid a window can show
    if (!std::isfinite(n1) || !std::isfinite(n2) || n1 > 2000.0 || n2 > 2000.0 || !(a > 0.0) || !(b > 0.0)) return;
    const int N1 = Tessera::nint32(n1) + 1, N2 = Tessera::nint32(n2) + 1;
    const double cos_g = Metric_Product(u1, u2, G) / (a * b);
    // Rounding can push the square slightly above 1 for nearly parallel vectors, and the root
    // below would then be NaN.
    const double c2 = std::min(1.0, cos_g * cos_g);
    const double sin_g = std::sqrt(1.0 - c2);
    // The first vector lies along x and the second at its true angle above it; a cosine of 0.5
    // puts the second's end at half its length in x.
    const double e1x = a, e1y = 0.0, e2x = b * cos_g, e2y = b * sin_g;
    const double sc = s.plot_scale;
    gk::colour_rgb(s.colour_grid);
    gk::line_type(0);
    gk::line_width(1);
    for (int i = -N1; i <= N1; ++i) {
        for (int j = -N2; j <= N2; ++j) {
            const double px = i * e1x + j * e2x, py = i * e1y + j * e2y;
            gk::colour_rgb(i == 0 && j == 0 ? Blue : s.colour_grid);
            // Each node draws only its edges towards higher i and j, so no edge is drawn twice and
            // none leaves the last row. The two that start at the origin are blue and mark the
            // cell.
            if (i < N1) gk::line(px * sc, py * sc, (px + e1x) * sc, (py + e1y) * sc);
            if (j < N2) gk::line(px * sc, py * sc, (px + e2x) * sc, (py + e2y) * sc);
        }
    }
}

double Dot_Radius_Of(const Orbika_State& s) {
    const double w = gk::target_width(), h = gk::target_height();
    // Follows the smaller side of the window: 1000 by 800 pixels gives 4.8.
    double r = std::max(1.5, 0.006 * std::min(w, h));
    // Neighbours stay apart: at most a third of the closest spacing (of the first few hundred points).
    const int n = std::min(Points_Of(s), 300);
    double closest = Huge;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const Vec3& a = s.plane.plane_points[static_cast<std::size_t>(i)];
            const Vec3& b = s.plane.plane_points[static_cast<std::size_t>(j)];
            const double d = std::hypot(static_cast<double>(a[0] - b[0]), static_cast<double>(a[1] - b[1]));
            // Coinciding points are left out, as a spacing of zero would shrink every dot to the
            // lower limit.
            if (d > 0) closest = std::min(closest, d);
        }
    // With the closest points 6 pixels apart the radius drops to 2; it is never cut below 1,
    // however dense the plane.
    if (closest < Huge && s.plot_scale > 0) r = std::min(r, std::max(1.0, closest * s.plot_scale / 3));
    return r;
}

void Plot_Rechkl_Plane(Orbika_State& s) {
    gk::colour_rgb(s.colour_hkl);
    gk::fill_style(gk::Fill_Solid);
    const int n = Points_Of(s);
    const double sc = s.plot_scale, radius = Dot_Radius_Of(s);
    for (int i = 0; i < n; ++i) {
        // Absent reflections are left to Plot_Rechklabs_Plane, which makes the opposite choice
        // with the same test.
        if (TSML_Hkl_Tools::Refl_Is_Absent(Point_Indices(s, i), s.spg)) continue;
        const Vec3& p = s.plane.plane_points[static_cast<std::size_t>(i)];
        gk::circle(p[0] * sc, p[1] * sc, radius);
    }
    // Back to outline, since the absence and resolution circles drawn later do not set a fill
    // style themselves.
    gk::fill_style(gk::Fill_Outline);
    gk::colour_rgb(Blue);
    gk::marker(0.0, 0.0, 2); // a plus sign
}

// Draws the observed reflections of the plane as filled circles whose size and colour follow
// F_Calc for mode 1, observed minus calculated for mode 2, and F_Obs otherwise. Mode 2 overwrites
// Aux_2 of the observed list on each call.
void Plot_Intensity_Circles(Orbika_State& s, int mode) {
    const int m = Count_Of(s.refl_obs);
    if (m <= 0) return;
    auto& obs = s.refl_obs.Reflections;
    if (mode == 2)
        for (int t = 0; t < m; ++t) obs[static_cast<std::size_t>(t)].Aux_2 = obs[static_cast<std::size_t>(t)].F_Obs - obs[static_cast<std::size_t>(t)].F_Calc;
    auto value = [&](int t) {
        const auto& r = obs[static_cast<std::size_t>(t)];
        return mode == 1 ? r.F_Calc : mode == 2 ? r.Aux_2 : r.F_Obs;
    };
    // The extremes are taken over the whole observed list, not just this layer, so a class means
    // the same value in every layer.
    float lo = value(0), hi = value(0);
    for (int t = 1; t < m; ++t) {
        lo = std::min(lo, value(t));
        hi = std::max(hi, value(t));
    }
    const float step = std::fabs(hi - lo) / 18.0f;
    std::array<double, 18> radius{};
    // The radius grows linearly with the class: class 18 gets half of max_radius, class 9 a
    // quarter.
    for (int k = 1; k <= 18; ++k) radius[static_cast<std::size_t>(k - 1)] = 0.5 * s.plane.max_radius * k * 0.055555556f;
    if (s.view_dir < 1 || s.view_dir > 4) return;
    // the plane points by their indices (the component of the layer left out), in list order
    const int n = Points_Of(s);
    // Position of the index that is constant in the layer, or -1 in view 4, where all three
    // indices take part in the key.
    const int skip = s.view_dir <= 3 ? s.view_dir - 1 : -1;
    auto key = [&](const TSML_Hkl_Tools::Hkl3& h) {
        return Key(skip == 0 ? 0 : h[0], skip == 1 ? 0 : h[1], skip == 2 ? 0 : h[2]);
    };
    std::unordered_map<long long, std::vector<int>> points;
    points.reserve(static_cast<std::size_t>(n));
    // Several plane points can share a key, so each entry holds a list and every match gets its
    // circle.
    for (int i = 0; i < n; ++i) points[key(s.plane.refl_calc.Reflections[static_cast<std::size_t>(i)].Hkl)].push_back(i);
    gk::fill_style(gk::Fill_Solid);
    const int layer = skip >= 0 ? s.layers.layer[static_cast<std::size_t>(skip)] : 0;
    const double sc = s.plot_scale;
    for (int t = 0; t < m; ++t) {
        const auto& h = obs[static_cast<std::size_t>(t)].Hkl;
        // The key leaves this index out, so a reflection from another layer would otherwise land
        // on a point of this one.
        if (skip >= 0 && h[static_cast<std::size_t>(skip)] != layer) continue;
        const auto it = points.find(key(h));
        if (it == points.end()) continue;
        const int k = Intensity_Class(value(t), lo, step);
        for (int i : it->second) {
            const auto& listed = s.plane.refl_calc.Reflections[static_cast<std::size_t>(i)].Hkl;
            bool same = true; // the key could only collide for indices beyond 2^20
            for (int c = 0; c < 3; ++c)
                if (c != skip && listed[static_cast<std::size_t>(c)] != h[static_cast<std::size_t>(c)]) same = false;
            if (!same) continue;
            const Vec3& p = s.plane.plane_points[static_cast<std::size_t>(i)];
            gk::colour_rgb(s.intensity_colours[static_cast<std::size_t>(k - 1)]);
            gk::circle(p[0] * sc, p[1] * sc, radius[static_cast<std::size_t>(k - 1)] * sc);
        }
    }
    gk::fill_style(gk::Fill_Outline);
}

void Plot_Rechklabs_Plane(Orbika_State& s) {
    gk::colour_rgb(s.colour_absent);
    const int n = Points_Of(s);
    const double sc = s.plot_scale;
    for (int i = 0; i < n; ++i) {
        // Points whose S lies below d_min are passed over before the absence test.
        if (s.plane.refl_calc.Reflections[static_cast<std::size_t>(i)].S < s.d_min) continue;
        if (!TSML_Hkl_Tools::Refl_Is_Absent(Point_Indices(s, i), s.spg)) continue;
        const Vec3& p = s.plane.plane_points[static_cast<std::size_t>(i)];
        gk::circle(p[0] * sc, p[1] * sc, 0.5 * 0.3 * s.plane.max_radius * sc);
    }
}

void Plot_Resolution_Circles(Orbika_State& s) {
    const int circles = std::clamp(s.n_res_circles, 0, static_cast<int>(s.res_circles.size()));
    for (int c = 0; c < circles; ++c) {
        const Res_Circle& rc = s.res_circles[static_cast<std::size_t>(c)];
        // A d smaller than d_min would lie outside the resolution limit, and a d of zero or less
        // has no circle. With d 2 and scale 270 the radius is 135 pixels.
        if (rc.d < s.d_min || !(rc.d > 0.0f)) continue;
        gk::colour_rgb(rc.colour);
        // the plane goes through the origin in reciprocal lengths: the circle of d is at 1/d, whether or
        // not a node lies on it
        const double r = 1.0 / rc.d;
        gk::circle(0.0, 0.0, r * s.plot_scale);
    }
}

// Draws the two axes of the plane in the lower left corner, the first horizontal and the second at
// the angle given by the reciprocal metric. Arrow lengths are fixed and do not show the ratio of
// the axes.
void Plot_System(Orbika_State& s) {
    Saved_Units saved;
    gk::graphics_units(0, 0, 1, 1);
    gk::colour_name("White");
    gk::text_justify(0);
    gk::text_font(101, 3, 0.008, 0.02);
    const double ox = 0.02, oy = 0.02;
    Vec3 v1{0, 0, 0}, v2{0, 0, 0};
    std::string l1, l2;
    switch (s.view_dir) {
    case 1: v1[1] = 1; v2[2] = 1; l1 = "b*"; l2 = "c*"; break;
    case 2: v1[2] = 1; v2[0] = 1; l1 = "c*"; l2 = "a*"; break;
    case 3: v1[0] = 1; v2[1] = 1; l1 = "a*"; l2 = "b*"; break;
    case 4: {
        auto label = [](const Vec3i& v) {
            std::string t = Tessera::fmt_I(v[0], 4) + Tessera::fmt_I(v[1], 4) + Tessera::fmt_I(v[2], 4);
            while (!t.empty() && t.back() == ' ') t.pop_back();
            return t;
        };
        for (int i = 0; i < 3; ++i) {
            v1[i] = float(s.zone.Vec1[i]);
            v2[i] = float(s.zone.Vec2[i]);
        }
        l1 = label(s.zone.Vec1);
        l2 = label(s.zone.Vec2);
        break;
    }
    default:
        gk::text_font(101, 0, 0.013333, 0.033333);
        return;
    }
    const Mat3& G = s.cells[0].GR;
    const double n1 = std::sqrt(Metric_Product(v1, v1, G)), n2 = std::sqrt(Metric_Product(v2, v2, G));
    double c = Metric_Product(v1, v2, G) / (n1 * n2);
    // A zero vector makes the quotient undefined; the axes are then drawn at a right angle. The
    // clamp below keeps rounding from making the root's argument negative.
    if (!std::isfinite(c)) c = 0.0;
    c = std::clamp(c, -1.0, 1.0);
    const double sn = std::sqrt(1.0 - c * c);
    const double t1x = ox + 0.06, t1y = oy;
    gk::arrow(ox, oy, t1x, t1y, 1, 0.015);
    gk::text(t1x + 0.01, t1y, l1);
    // For a cosine of 0.5 the tip is at 0.02 + 0.04 = 0.06 across and about 0.089 up.
    const double t2x = ox + 0.08 * c, t2y = oy + 0.08 * sn;
    gk::arrow(ox, oy, t2x, t2y, 1, 0.015);
    if (s.view_dir == 4) gk::text(t2x, t2y, l2);
    else gk::text(t2x + 0.01, t2y, l2);
    gk::text_font(101, 0, 0.013333, 0.033333);
}

// Layer 2 in view 3 gives "L= 2", and the axis (1, 1, 0) in view 4 gives "View [uvw]= 1   1   0".
// Any other view returns the stored text, so Draw_Plot can assign the result back without losing
// it.
std::string Info_Text(const Orbika_State& s) {
    if (s.view_dir >= 1 && s.view_dir <= 3) {
        static const char* prefix[3] = {"H= ", "K= ", "L= "};
        return prefix[s.view_dir - 1] +
               Left(Tessera::fmt_I(s.layers.layer[static_cast<std::size_t>(s.view_dir - 1)], 4));
    }
    if (s.view_dir == 4)
        return "View [uvw]= " + Left(Tessera::fmt_I(s.zone.Axis[0], 4) + Tessera::fmt_I(s.zone.Axis[1], 4) +
                                     Tessera::fmt_I(s.zone.Axis[2], 4));
    return s.info_text;
}

void Write_Info_Inplot(const std::string& text) {
    Saved_Units saved;
    gk::graphics_units(0, 0, 1, 1);
    gk::text_justify(2);
    gk::text_font(101, 1, 0.01, 0.03);
    gk::colour_name("Yellow");
    gk::text(0.95, 0.95, text);
    gk::text_font(101, 0, 0.013333, 0.033333);
}

void Draw_Plot(Orbika_State& s) {
    // the area is the whole target, so clearing it also starts the target's recording afresh
    gk::graphics_clear(gk::palette_colour(0));
    if (!s.plot_drawable) return;
    // The grid comes first so that dots and circles lie over its lines; axes and text come last
    // and stay on top.
    if (s.show_recip_cell) Plot_Reccell_Grid(s, s.plane_vectors[0], s.plane_vectors[1], s.d_min);
    Plot_Rechkl_Plane(s);
    if (s.show_observed) Plot_Intensity_Circles(s, s.intensity_mode);
    if (s.show_absences) Plot_Rechklabs_Plane(s);
    if (s.show_res_circles) Plot_Resolution_Circles(s);
    Plot_System(s);
    s.info_text = Info_Text(s);
    std::string t = s.info_text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    Write_Info_Inplot(t);
}

} // namespace orbika
