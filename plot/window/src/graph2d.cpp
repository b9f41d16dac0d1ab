// The 2D profile plot through the layer's presentation graphics; the layer records every command, which
// is what the tests read.
#include "plot/graph2d.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gk/application.hpp"
#include "gk/graphics.hpp"
#include "gk/plots.hpp"
#include "math/fixed_text.hpp"
#include "plot/plot_ranges.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {

// Marker choice of a style row: 1 "-none-", 2.. the layer's symbols 221..227.
int marker_code(int type) { return type <= 1 ? 0 : 221 + std::clamp(type - 2, 0, 6); }

// Natural logarithm with a floor: anything at or below 1 gives 0, so zero and negative intensities
// stay drawable. An intensity of 100 gives about 4.6 and one of 0.5 gives 0.
double log_y(double y) { return y > 1.0 ? std::log(y) : 0.0; }

// Turns the preference numbers, which count from 1, into the layer's. Fonts 1 to 3 become 101 to
// 103 and styles 1 to 4 become 0 to 3; values outside are clamped, so font 5 is drawn as 103.
void font_size(int font, int style, int size) {
    gk::text_font(100 + std::clamp(font, 1, 3), std::clamp(style - 1, 0, 3), Pref_Char_Width(size),
                  Pref_Char_Height(size));
}

// Position 1 means "not drawn" and is filtered out by the callers, so anything other than 2 or 4
// can fall through to centred.
const char* justify_letter(int pos) { return pos == 2 ? "L" : pos == 4 ? "R" : "C"; }
const char* justify_y(int pos) { return pos == 2 ? "TL" : pos == 4 ? "BL" : "CL"; }

// Both ends of a region count as inside. The count is clamped to the array size, so a bad nexcl
// can't run past excl_min and excl_max.
bool in_excluded(const Plot_Profile_Type& info, float x) {
    const int n = std::clamp(info.nexcl, 0, Max_Excluded);
    for (int k = 0; k < n; ++k)
        if (x >= info.excl_min[k] && x <= info.excl_max[k]) return true;
    return false;
}

// Number of usable points: the declared count, limited by the x values actually held, with a
// negative count taken as 0. Other columns may be shorter, which column() makes up for.
std::size_t points_of(const Diffraction_Pattern& d) {
    return std::min(static_cast<std::size_t>(std::max(d.npts, 0)), d.x.size());
}

// Returns exactly n values, so that each y column pairs with its x column. Missing entries stay 0:
// with n = 5 and three stored values the last two are 0.
std::vector<double> column(const std::vector<float>& v, std::size_t n, bool log) {
    std::vector<double> out(n, 0.0);
    for (std::size_t i = 0; i < n && i < v.size(); ++i) out[i] = log ? log_y(v[i]) : v[i];
    return out;
}

} // namespace

// Maps a code to one of 19 colours, repeating every 20 codes. Code 26 gives 6, which is cyan; code
// 20 gives remainder 0 and, like any negative result, is raised to 1, which is green. The index
// therefore stays within 0 to 18.
int Code_Colour(int code) {
    static constexpr std::array<std::array<int, 3>, 19> table = {{{0, 255, 0},     {255, 0, 0},    {0, 0, 255},
                                                                  {255, 255, 0},   {255, 0, 255},  {0, 255, 255},
                                                                  {0, 0, 0},       {31, 131, 184}, {0, 0, 191},
                                                                  {234, 234, 0},   {255, 62, 62},  {255, 0, 0},
                                                                  {249, 87, 9},    {206, 86, 0},   {28, 209, 67},
                                                                  {179, 21, 0},    {7, 178, 1},    {41, 130, 0},
                                                                  {75, 46, 10}}};
    int c = code % 20;
    if (c < 1) c = 1;
    const auto& t = table[static_cast<std::size_t>(c - 1)];
    return gk::rgb(t[0], t[1], t[2]);
}

// Draws the whole plot in painter's order: background, profiles, title, axes and labels,
// refinement overlays, border, legend. Later steps cover earlier ones, so their order is part of
// the result. The limits are in data units, and a width or height of 0 or less takes the size of
// the window.
void plot_graph2d(Quintaro_State& s, int n, float xmin, float xmax, float ymin, float ymax, std::string_view scale,
                  int width, int height, int window) {
    const bool log = scale == "log";
    const auto& p = s.prefs;
    // The request is limited to the profiles in the store, so the loops below can index 1 to n
    // freely.
    n = std::clamp(n, 0, s.store.nperfiles());
    if (s.store.prf_loaded) {
        // With a refinement profile loaded its index must lie in 1 to n. The check comes before
        // any drawing, so a fault leaves the old bitmap in place.
        if (s.store.prf_active < 1) throw Quintaro_Fault("Fault /lquin_graphics/plot_graph2d/034");
        if (s.store.prf_active > n) throw Quintaro_Fault("Fault /lquin_graphics/plot_graph2d/035");
    }
    double y1 = ymin, y2 = ymax;
    // On a log scale y1 and y2 are in logarithmic units from here on, matching the values column()
    // produces with its log flag.
    if (log) std::tie(y1, y2) = Log_Y_Limits(ymin, ymax);

    // 1. A fresh bitmap of the window's size as the target.
    if (window >= 0) {
        if (width <= 0) width = gk::client_width(window);
        if (height <= 0) height = gk::client_height(window);
    }
    // A window with no client area would ask for an empty bitmap, so each side is at least 1.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (window != Into_Target) {
        // The state owns one plot bitmap. The old one is released before its handle is
        // overwritten, otherwise it would be lost. For Into_Target the block is skipped and
        // drawing goes to whatever target the caller selected.
        if (s.limits.PlotBitmap != 0) gk::bitmap_destroy(s.limits.PlotBitmap);
        s.limits.PlotBitmap = gk::bitmap_create(width, height);
        gk::graphics_select_bitmap(s.limits.PlotBitmap);
    }

    // 2. Frame, background and plot area.
    s.limits.FrameXmin = xmin;
    s.limits.FrameXmax = xmax;
    // The frame stores the limits as plotted, so on a log scale these are logarithms and not
    // intensities.
    s.limits.FrameYmin = static_cast<float>(y1);
    s.limits.FrameYmax = static_cast<float>(y2);
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, WinUnitsX, WinUnitsY);
    gk::graphics_clear(p.g2d_back_color);
    gk::fill_style(gk::Fill_Solid);
    gk::colour_rgb(p.g2d_fore_color);
    // Painted after the clear: the background colour remains in the margins and the foreground
    // colour fills the plot area.
    gk::rectangle(PlotAreaX1 * WinUnitsX, PlotAreaY1 * WinUnitsY, PlotAreaX2 * WinUnitsX, PlotAreaY2 * WinUnitsY);
    gk::plot_new(gk::Plot_Kind::Line, 1);
    gk::plot_area(PlotAreaX1, PlotAreaY1, PlotAreaX2, PlotAreaY2);
    gk::plot_units(xmin, y1, xmax, y2);

    // 3. The profiles.
    for (int i = 1; i <= n; ++i) {
        const auto& e = s.store[i];
        // A hidden profile is skipped without renumbering, so the others keep their style rows.
        if (!e.shown) continue;
        const auto& d = e.data;
        const std::size_t np = points_of(d);
        if (np == 0) continue;
        // There are twelve style rows, used in turn: profile 13 looks like profile 1.
        const auto& r = p.profile_style[static_cast<std::size_t>((i - 1) % 12)];
        const bool mono = Tessera::trim(e.info.kind) == "MONO";
        gk::character_size(Pref_Char_Width(r.marker_size), Pref_Char_Height(r.marker_size));
        const std::vector<double> x = column(d.x, np, false);
        const std::vector<double> y = column(d.y, np, log);
        const int mk = marker_code(r.marker_type);
        if (mk != 0) {
            gk::plot_style(1, {r.line_style, mk, r.line_color, r.marker_color, 1});
            gk::plot_scatter(x, y);
        }
        // A MONO profile gets error bars from sigma in place of a connecting line.
        if (mono) {
            gk::plot_style(1, {0, 0, r.line_color, r.line_color, 1});
            gk::plot_error_bars(x, column(d.y, np, false), column(d.sigma, np, false));
        }
        // A negative line style means no line, which leaves the markers alone.
        if (r.line_style >= 0 && !mono) {
            gk::plot_style(1, {r.line_style, 0, r.line_color, r.marker_color, std::max(r.line_pitch, 1)});
            gk::plot_line(x, y);
        }
        if (e.has_calc && !d.ycalc.empty()) {
            gk::character_size(0.008, 0.010);
            gk::plot_style(1, {p.ycalc_style.line_style, 0, p.ycalc_style.color, p.ycalc_style.color,
                               std::max(p.ycalc_style.pitch, 1)});
            gk::plot_line(x, column(d.ycalc, np, log));
        }
        if (p.show_excl) {
            for (int k = 0; k < std::clamp(e.info.nexcl, 0, Max_Excluded); ++k) {
                const float a = e.info.excl_min[k], b = e.info.excl_max[k];
                // Skips a region that is reversed, outside the visible x range or outside the
                // data. The comparison with the first and last x assumes that the points are in
                // ascending order.
                if (a > b || a >= xmax || b <= xmin || a > d.x[np - 1] || b < d.x[0]) continue;
                // Finds the first and last point inside the region. For x = 10, 11, 12, 13, 14 and
                // a region from 10.5 to 13 this gives j1 = 1 and j2 = 3. The backward search stops
                // at j1 at the latest.
                std::size_t j1 = 0;
                while (j1 < np && !(d.x[j1] >= a && d.x[j1] <= b)) ++j1;
                if (j1 == np) continue;
                std::size_t j2 = np - 1;
                while (j2 > j1 && !(d.x[j2] >= a && d.x[j2] <= b)) --j2;
                // A single point can't form a line, so at least two are required.
                if (j2 - j1 < 1) continue;
                // The end iterator is exclusive, hence j2 + 1. The same points are drawn again
                // over the normal curve in the exclusion colour.
                const std::vector<double> xs(x.begin() + static_cast<long>(j1), x.begin() + static_cast<long>(j2 + 1));
                const std::vector<double> ys(y.begin() + static_cast<long>(j1), y.begin() + static_cast<long>(j2 + 1));
                if (mk != 0) {
                    gk::plot_style(1, {-1, mk, p.excl_color, p.excl_color, 1});
                    gk::plot_scatter(xs, ys);
                }
                if (r.line_style >= 0 && !mono) {
                    gk::plot_style(1, {r.line_style, 0, p.excl_color, p.excl_color, std::max(r.line_pitch, 1)});
                    gk::plot_line(xs, ys);
                }
            }
        }
    }

    // 4. Title.
    gk::line_width(1);
    if (p.g2d_title_text.position != 1 && n > 0) {
        std::string title;
        // Two or more profiles use the common title. For one profile the preference title counts
        // if it has at least five characters after trimming; otherwise the profile's own title is
        // taken.
        if (n >= 2) {
            title = Tessera::trim(p.g2d_title_multi);
        } else if (Tessera::trim(p.g2d_title_single).size() >= 5) {
            title = Tessera::trim(p.g2d_title_single);
        } else {
            title = Tessera::trim(std::string(s.store[n].data.title.trimmed()).substr(0, 180));
            // Cell data at the end of a title is cut off: "Alumina CELL: 4.76" becomes "Alumina".
            if (const auto at = title.find("CELL:"); at != std::string::npos) title = Tessera::trim(title.substr(0, at));
        }
        gk::colour_rgb(p.g2d_title_text.color);
        font_size(p.g2d_title_text.font, p.g2d_title_text.style, p.g2d_title_text.size);
        gk::plot_title(title, justify_letter(p.g2d_title_text.position));
    }
    // 5.-7. Scales; the y numbers below zero covered for a refinement profile.
    gk::colour_rgb(p.g2d_scaley_text.color);
    font_size(p.g2d_scaley_text.font, p.g2d_scaley_text.style, p.g2d_scaley_text.size);
    gk::plot_y_axis("TN", xmin);
    if (s.store.prf_loaded && p.hide_negative && y1 < 0 && y2 > y1) {
        // Height of y = 0 in window units. With a plot area from 0.1 to 0.9 and y from -200 to 800
        // it lies at 0.1 + 0.8 * 0.2 = 0.26 of the height.
        const double gy = (PlotAreaY1 + (PlotAreaY2 - PlotAreaY1) * (0 - y1) / (y2 - y1)) * WinUnitsY;
        if (gy > PlotAreaY1 * WinUnitsY) {
            gk::fill_style(gk::Fill_Solid);
            gk::colour_rgb(p.g2d_back_color);
            // Covers the left margin up to 0.9 of that height, 0.234 in the example, so the number
            // at zero itself stays visible. It has to follow the y axis, whose numbers it paints
            // over.
            gk::rectangle(0, 0.9 * PlotAreaY1 * WinUnitsY, PlotAreaX1 * WinUnitsX, 0.9 * gy);
        }
    }
    gk::colour_rgb(p.g2d_scalex_text.color);
    font_size(p.g2d_scalex_text.font, p.g2d_scalex_text.style, p.g2d_scalex_text.size);
    gk::plot_x_axis("TN", y1);
    // 8.-9. Labels.
    if (p.g2d_labely_text.position != 1) {
        if (n > 0 && !s.store.prf_loaded) {
            const std::string legend = Tessera::trim(s.store[1].data.legend_y.trimmed());
            // The legend of the first profile replaces the stored axis title and remains in the
            // state for later plots; an empty legend keeps the earlier title.
            if (!legend.empty()) s.YAxisTitle = legend;
        }
        gk::colour_rgb(p.g2d_labely_text.color);
        font_size(p.g2d_labely_text.font, p.g2d_labely_text.style, p.g2d_labely_text.size);
        gk::plot_y_label(Tessera::trim(s.YAxisTitle), justify_y(p.g2d_labely_text.position));
    }
    if (p.g2d_labelx_text.position != 1) {
        gk::colour_rgb(p.g2d_labelx_text.color);
        font_size(p.g2d_labelx_text.font, p.g2d_labelx_text.style, p.g2d_labelx_text.size);
        gk::plot_x_label(Tessera::trim(s.XAxisTitle), justify_letter(p.g2d_labelx_text.position));
    }

    // 10. The refinement profile's overlays, always on the stored intensities.
    if (s.store.prf_loaded) {
        // The overlays belong to the active profile alone, and its shown flag is not consulted
        // here.
        const auto& e = s.store[s.store.prf_active];
        const auto& d = e.data;
        const auto& rf = s.rietveld;
        const std::size_t np = points_of(d);
        const bool mono = Tessera::trim(e.info.kind) == "MONO";
        const std::vector<double> x = column(d.x, np, false);
        bool magnetic = false;
        if (e.info.ref_label)
            for (const auto& l : *e.info.ref_label) magnetic = magnetic || l.find("Mag.") != std::string::npos;
        const auto& yc = p.ycalc_style;
        const auto& yd = p.ydif_style;
        if (s.ShowYcalc && np > 0) {
            if (!mono) {
                gk::character_size(0.008, 0.010);
                gk::plot_style(1, {yc.line_style, 0, yc.color, yc.color, std::max(yc.pitch, 1)});
                gk::plot_line(x, column(d.ycalc, np, false));
            } else {
                gk::character_size(Pref_Char_Width(yc.marker_size), Pref_Char_Height(yc.marker_size));
                gk::plot_style(1, {yc.line_style, marker_code(yc.marker_style), yc.color, yc.color, 1});
                gk::plot_scatter(x, column(d.ycalc, np, false));
            }
        }
        if (s.ShowYdiff && np > 0) {
            std::vector<double> dif(np, rf.TickBase);
            for (std::size_t i = 0; i < np; ++i) {
                const double yo = i < d.y.size() ? d.y[i] : 0.0, ycal = i < d.ycalc.size() ? d.ycalc[i] : 0.0;
                const bool flat = !mono && in_excluded(e.info, d.x[i]);
                // The difference curve is shifted to TickBase to sit clear of the data. With 120
                // observed, 100 calculated and a base of -50 the point lies at -30. Inside an
                // excluded region it is flattened to the base, -50, except for MONO data.
                dif[i] = (flat ? 0.0 : yo - ycal) + rf.TickBase;
            }
            if (!mono) {
                gk::character_size(0.008, 0.010);
                gk::plot_style(1, {yd.line_style, 0, yd.color, yd.color, std::max(yd.pitch, 1)});
                gk::plot_line(x, dif);
            } else {
                gk::character_size(Pref_Char_Width(yd.marker_size), Pref_Char_Height(yd.marker_size));
                gk::plot_style(1, {-1, marker_code(yd.marker_style), yd.color, yd.color, 1});
                gk::plot_scatter(x, dif);
            }
        }
        if (s.ShowBackground && np > 0) {
            gk::character_size(Pref_Char_Width(yd.marker_size), Pref_Char_Height(yd.marker_size));
            gk::plot_style(1, {yd.line_style, marker_code(yd.marker_style), yd.color, yd.color, 1});
            gk::plot_scatter(x, column(d.bgr, np, false));
        }
        gk::graphics_area(PlotAreaX1, PlotAreaY1, PlotAreaX2, PlotAreaY2);
        // Plain lines now take data units, so the ticks can be placed directly by reflection
        // position and TickBase.
        gk::graphics_units(xmin, y1, xmax, y2);
        gk::colour_rgb(p.refl_color);
        gk::line_width(std::max(p.refl_pitch, 1));
        if (s.ShowReflexions && rf.NPhasesPRF > 0 && e.info.ref_pos && e.info.ref_phase) {
            // Searching for "ixel" matches both "Pixel" and "pixel"; an x axis in pixels turns the
            // colouring by code off.
            const bool distances = d.scattering_variable.trimmed() == "Distance" &&
                                   s.XAxisTitle.find("ixel") == std::string::npos;
            const auto& pos = *e.info.ref_pos;
            const auto& ph = *e.info.ref_phase;
            // The shortest of the two arrays and the declared count limits the loop, and a
            // negative count gives no ticks.
            const std::size_t nref = std::min({pos.size(), ph.size(), static_cast<std::size_t>(std::max(e.info.nref, 0))});
            for (std::size_t m = 0; m < nref; ++m) {
                const int k = ph[m];
                // Phases count from 1. A reflection whose phase has no tick row is left out;
                // TickBottom is read with the same index and must be as long as TickTop.
                if (k < 1 || k > static_cast<int>(rf.TickTop.size())) continue;
                int colour = p.refl_color;
                if (distances) {
                    // A reflection without a code is treated as code 1, green.
                    colour = Code_Colour(e.info.ref_code && m < e.info.ref_code->size() ? (*e.info.ref_code)[m] : 1);
                } else if (magnetic && e.info.ref_label && m < e.info.ref_label->size()) {
                    const std::string& l = (*e.info.ref_label)[m];
                    // The longer text is tested first because it contains "Mag." as well. Combined
                    // reflections become red, purely magnetic ones blue, and the rest keep the
                    // preference colour.
                    if (l.find("Nuc.+Mag.") != std::string::npos)
                        colour = gk::rgb(255, 0, 0);
                    else if (l.find("Mag.") != std::string::npos)
                        colour = gk::rgb(0, 0, 255);
                }
                gk::colour_rgb(colour);
                gk::line(pos[m], rf.TickBase + rf.TickTop[static_cast<std::size_t>(k - 1)], pos[m],
                         rf.TickBase + rf.TickBottom[static_cast<std::size_t>(k - 1)]);
            }
        }
    }

    // 11.-13. Whole window, the centring guide and the border.
    gk::graphics_area(0, 0, 1, 1);
    // Back to window units, since the tick step left the layer in data units and everything below
    // is placed on the window.
    gk::graphics_units(0, 0, WinUnitsX, WinUnitsY);
    gk::line_width(1);
    if (s.limits.ViewTargetCentre) {
        gk::fill_style(gk::Fill_Outline);
        gk::colour_rgb(gk::rgb(0, 0, 0));
        // The two lines cross at (600, 400), which is also the centre of both rectangles: (500 +
        // 700) / 2 = 600 and (320 + 480) / 2 = 400.
        gk::line(600, PlotAreaY1 * WinUnitsY, 600, PlotAreaY2 * WinUnitsY);
        gk::line(PlotAreaX1 * WinUnitsX, 400, PlotAreaX2 * WinUnitsX, 400);
        gk::rectangle(500, 320, 700, 480);
        gk::rectangle(400, 240, 800, 560);
    }
    gk::fill_style(gk::Fill_Outline);
    gk::line_width(2);
    gk::colour_rgb(gk::rgb(0, 0, 0));
    // The border is drawn late so that curves and ticks reaching the edge don't cover it.
    gk::rectangle(PlotAreaX1 * WinUnitsX, PlotAreaY1 * WinUnitsY, PlotAreaX2 * WinUnitsX, PlotAreaY2 * WinUnitsY);
    gk::line_width(1);

    // 14. Legend of every profile, shown or not.
    if (p.g2d_legend.position != 1 && n <= 32) {
        // The legend position picks the left edge as a share of the width: 0.18 for position 2,
        // 0.87 for 4 and 0.70 for the others.
        const double lx = (p.g2d_legend.position == 2 ? 0.18 : p.g2d_legend.position == 4 ? 0.87 : 0.70) * WinUnitsX;
        font_size(p.g2d_legend.font, p.g2d_legend.style, p.g2d_legend.size);
        for (int m = 1; m <= n; ++m) {
            const auto& r = p.profile_style[static_cast<std::size_t>((m - 1) % 12)];
            gk::plot_style(1, {0, 224, r.line_color, r.marker_color, 1});
            gk::colour_rgb(r.line_color);
            // Each entry lies 0.02 of the height below the last. The first is at 0.80 and the 32nd
            // at 0.18, which is the lowest the limit on n allows.
            gk::plot_key(1, lx, (0.8 - 0.02 * (m - 1)) * WinUnitsY, Tessera::trim(s.store[m].info.file_name));
        }
    }

    // 15. One copy to the window.
    if (window >= 0) {
        // The window receives the finished picture in one step, so the drawing is not seen as it
        // builds up. The bitmap is then selected again and stays the drawing target.
        gk::bitmap_put(s.limits.PlotBitmap, window, 0, 0);
        gk::graphics_select_bitmap(s.limits.PlotBitmap);
    }
}

} // namespace quintaro::window
