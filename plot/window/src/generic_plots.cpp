// The generic graph through the layer's presentation graphics, in whole-target units 0..1.
#include "plot/generic_plots.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gk/graphics.hpp"
#include "gk/plots.hpp"
#include "math/fixed_text.hpp"
#include "plot/graph2d.hpp"

namespace quintaro::window {

namespace {

// Draws the graph held in s.generic, with fonts and colours from s.prefs, onto the currently
// selected target. Redraw_Generic_Plot picks the drawing from the text in GenPlotType. A drawing
// calls start for a white page, sets the plot area and units, writes the title, then adds its axes
// and data, and key_step comes last. The layer keeps font, colour, justification and units between
// calls, so each step sets what it needs just before it draws. Curves, points and slices are
// counted from 1 and shifted by one where a vector is indexed.
int marker_code(int type) { return type <= 1 ? 0 : 221 + std::clamp(type - 2, 0, 6); }

// Preference numbers start at 1 and are clamped before use: fonts 1 to 3 become 101 to 103, styles
// 1 to 4 become 0 to 3. A font of 7 thus gives 103, and a style of 0 gives 0.
void font_size(int font, int style, int size) {
    gk::text_font(100 + std::clamp(font, 1, 3), std::clamp(style - 1, 0, 3), Pref_Char_Width(size),
                  Pref_Char_Height(size));
}
// Position 2 is left and 4 is right; every other value, 0 included, falls back to centred.
const char* justify_letter(int pos) { return pos == 2 ? "L" : pos == 4 ? "R" : "C"; }
const char* justify_y(int pos) { return pos == 2 ? "TL" : pos == 4 ? "BL" : "CL"; }

// The twelve styles repeat, so curve 13 looks like curve 1. k must be at least 1, since 0 would
// give a negative remainder and an index far outside the table.
const Profile_Style& style_row(const Quintaro_State& s, int k) {
    return s.prefs.profile_style[static_cast<std::size_t>((k - 1) % 12)];
}

// The stated number of curves is cut to the columns stored and to Gen_Max_Plots, and a negative
// one becomes 0. Loops up to this count stay inside the per-curve arrays.
int curves(const Generic_Graph& g) { return std::clamp(std::min(g.GenNPlots, g.columns), 0, Gen_Max_Plots); }
// The curve's own count is cut to the stored rows, which keeps g.at and the accessors in range. k
// must lie in 1..curves(g).
int points(const Generic_Graph& g, int k) { return std::clamp(g.GenNPoints[static_cast<std::size_t>(k - 1)], 0, g.rows); }
int longest(const Generic_Graph& g) {
    int n = 0;
    for (int k = 1; k <= curves(g); ++k) n = std::max(n, points(g, k));
    return n;
}

// Copies the first n values of curve k, widened to double, into a vector from index 0. n must not
// exceed g.rows.
std::vector<double> column(const std::vector<float>& v, const Generic_Graph& g, int k, int n, double scale = 1) {
    std::vector<double> out(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) out[static_cast<std::size_t>(i - 1)] = scale * v[g.at(i, k)];
    return out;
}

// A zero-width or empty range is drawn over 0..1.
void units_or_unit(double& lo, double& hi) {
    // The negated test also catches limits still at their inverted start values because no point
    // was scanned, for example 1e36 and -1e36.
    if (!(lo < hi)) {
        lo = 0;
        hi = 1;
    }
}

void start(gk::Plot_Kind kind, int sets) {
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, 1, 1);
    gk::graphics_clear(gk::rgb(255, 255, 255));
    // At least one data set is asked for even when the graph is empty, so an empty graph still
    // gets its page and title.
    gk::plot_new(kind, std::max(sets, 1));
}

void title_step(const Quintaro_State& s) {
    const auto& t = s.prefs.g2d_title_text;
    font_size(t.font, t.style, t.size);
    gk::colour_rgb(t.color);
    gk::plot_title(Tessera::trim(s.generic.GenTitle), justify_letter(t.position));
}

// x_axis_at is the y value at which the x axis is drawn. The callers pass their lower y limit,
// which puts the axis on the bottom edge of the frame. The frame uses the whole-target units of
// start, and its width of 2 is set back to 1 before the axes.
void labels_frame_axes(const Quintaro_State& s, double x_axis_at) {
    const auto& p = s.prefs;
    font_size(p.g2d_labelx_text.font, p.g2d_labelx_text.style, p.g2d_labelx_text.size);
    gk::colour_rgb(p.g2d_labelx_text.color);
    gk::plot_x_label(Tessera::trim(s.generic.GenLegendX), justify_letter(p.g2d_labelx_text.position));
    font_size(p.g2d_labely_text.font, p.g2d_labely_text.style, p.g2d_labely_text.size);
    gk::colour_rgb(p.g2d_labely_text.color);
    gk::plot_y_label(Tessera::trim(s.generic.GenLegendY), justify_y(p.g2d_labely_text.position));
    gk::line_width(2);
    gk::colour_rgb(gk::rgb(0, 0, 0));
    gk::fill_style(gk::Fill_Outline);
    gk::rectangle(PlotAreaX1, PlotAreaY1, PlotAreaX2, PlotAreaY2);
    gk::line_width(1);
    font_size(p.g2d_scalex_text.font, p.g2d_scalex_text.style, p.g2d_scalex_text.size);
    gk::colour_rgb(p.g2d_scalex_text.color);
    gk::plot_x_axis("NT", x_axis_at);
    font_size(p.g2d_scaley_text.font, p.g2d_scaley_text.style, p.g2d_scaley_text.size);
    gk::colour_rgb(p.g2d_scaley_text.color);
    gk::plot_y_axis("NT");
}

// The key right of the plot area, one entry per data set (percentages of the slices for a pie).
void key_step(const Quintaro_State& s, int sets, const std::vector<double>& shares = {}) {
    const auto& g = s.generic;
    // The flags work together as one switch: with none set there is no key, and with one set every
    // data set gets an entry.
    if (std::none_of(g.GenLegendOn.begin(), g.GenLegendOn.end(), [](bool b) { return b; })) return;
    const auto& k = s.prefs.g2d_legend;
    font_size(k.font, k.style, k.size);
    for (int m = 1; m <= std::min(sets, Gen_Max_Plots); ++m) {
        std::string text = Tessera::trim(g.GenLegends[static_cast<std::size_t>(m - 1)]);
        if (!shares.empty()) text += " " + std::to_string(static_cast<long>(std::lround(shares[static_cast<std::size_t>(m - 1)]))) + "%";
        // Up to ten sets the entries are 0.035 apart, the first at 0.8325. More sets share the
        // same height of 0.35, so twenty are 0.0175 apart.
        gk::plot_key(m, 0.86, 0.85 - 0.35 * (m - 0.5) / std::max(sets, 10), text);
    }
}

// A line_type of -1 is what the scatter drawings pass to get markers without a line. Without
// markers the code is 0 and the line colour fills the marker's place. A pitch below 1 is raised to
// 1.
void set_style(const Quintaro_State& s, int k, bool markers, int line_type) {
    const auto& r = style_row(s, k);
    gk::character_size(Pref_Char_Width(r.marker_size), Pref_Char_Height(r.marker_size));
    gk::plot_style(k, {line_type, markers ? marker_code(r.marker_type) : 0, r.line_color,
                       markers ? r.marker_color : r.line_color, std::max(r.line_pitch, 1)});
}

} // namespace

void Plot_Generic_XY(const Quintaro_State& s) {
    const auto& g = s.generic;
    const int n = curves(g);
    double xmin = 1.0e36, xmax = -1.0e36, ymin = 1.0e36, ymax = -1.0e36;
    for (int k = 1; k <= n; ++k)
        for (int i = 1; i <= points(g, k); ++i) {
            xmin = std::min<double>(xmin, g.x(i, k));
            xmax = std::max<double>(xmax, g.x(i, k));
            ymin = std::min<double>(ymin, g.y(i, k));
            ymax = std::max<double>(ymax, g.y(i, k));
        }
    // The y range grows by the largest error in the whole table, not curve by curve: values 2 to
    // 10 with a largest error of 1.5 give 0.5 to 11.5. The second test leaves the range of an
    // empty graph alone.
    if (std::any_of(g.GenErrBar.begin(), g.GenErrBar.end(), [](bool b) { return b; }) && ymin <= ymax) {
        double emax = 0;
        for (float e : g.GenE) emax = std::max<double>(emax, std::fabs(e));
        ymin -= emax;
        ymax += emax;
    }
    units_or_unit(xmin, xmax);
    units_or_unit(ymin, ymax);
    start(gk::Plot_Kind::Line, n);
    gk::plot_area(PlotAreaX1, PlotAreaY1, PlotAreaX2, PlotAreaY2);
    gk::plot_units(xmin, ymin, xmax, ymax);
    title_step(s);
    labels_frame_axes(s, ymin);
    for (int k = 1; k <= n; ++k) {
        const auto c = static_cast<std::size_t>(k - 1);
        const int np = points(g, k);
        const auto x = column(g.GenX, g, k, np), y = column(g.GenY, g, k, np);
        const int line_style = style_row(s, k).line_style;
        // The scatter flag wins over the marker flag. With markers, the line is drawn first and
        // the markers after it.
        if (g.GenScatter[c]) {
            set_style(s, k, true, -1);
            gk::plot_scatter(x, y, k);
        } else if (g.GenMarker[c]) {
            set_style(s, k, true, line_style);
            gk::plot_line(x, y, k);
            gk::plot_scatter(x, y, k);
        } else {
            set_style(s, k, false, line_style);
            gk::plot_line(x, y, k);
        }
        // bars of one su on each side, as the y range takes them
        if (g.GenErrBar[c]) gk::plot_error_bars(x, y, column(g.GenE, g, k, np), k);
    }
    key_step(s, n);
}

void Plot_Generic_Histogram(const Quintaro_State& s) {
    const auto& g = s.generic;
    const int n = curves(g), rows = longest(g);
    double xmin = 3.4028235e38, xmax = -3.4028235e38, ymin = 3.4028235e38, ymax = -3.4028235e38;
    // Every stored row counts, also those beyond a shorter curve's points (value 0).
    for (int k = 1; k <= n; ++k)
        for (int i = 1; i <= g.rows; ++i) {
            xmin = std::min<double>(xmin, g.x(i, k));
            xmax = std::max<double>(xmax, g.x(i, k));
            ymin = std::min<double>(ymin, g.y(i, k));
            ymax = std::max<double>(ymax, g.y(i, k));
        }
    // The bars' range includes 0 as its lower end unless values go below it: 3 to 10 gives 0 to
    // 10, and -2 to 10 stays as it is. Without curves this gives 0, and units_or_unit then sets
    // 0..1.
    double ylo = std::min(0.0, ymin);
    units_or_unit(xmin, xmax);
    units_or_unit(ylo, ymax);
    start(gk::Plot_Kind::Histogram, n);
    gk::plot_area(PlotAreaX1, PlotAreaY1, PlotAreaX2, PlotAreaY2);
    gk::plot_units(xmin, ylo, xmax, ymax);
    title_step(s);
    labels_frame_axes(s, ylo);
    for (int k = 1; k <= n; ++k) {
        gk::fill_style(gk::Fill_Solid);
        gk::plot_style(k, {0, 0, style_row(s, k).line_color, style_row(s, k).line_color, 1});
        // Every curve is passed with the length of the longest one, so a shorter curve also hands
        // over its stored rows past its own count.
        gk::plot_histogram(column(g.GenX, g, k, rows), column(g.GenY, g, k, rows), k);
    }
    key_step(s, n);
}

// x is the radius and y the angle in degrees. Radii are divided by the largest one, so the data
// fit a circle of radius 1.
void Plot_Generic_Polar(const Quintaro_State& s) {
    const auto& g = s.generic;
    const int n = curves(g), rows = longest(g);
    double rmax = -3.4028235e38;
    for (int k = 1; k <= n; ++k)
        for (int i = 1; i <= g.rows; ++i) rmax = std::max<double>(rmax, g.x(i, k));
    // Covers a graph without curves as well as radii that are all zero or negative; the division
    // by rmax below needs a positive value.
    if (rmax <= 0) rmax = 1;
    start(gk::Plot_Kind::Polar, n);
    gk::plot_area(0.1, 0.1, 0.8, 0.8);
    gk::plot_units(-1, -1, 1, 1);
    title_step(s);
    // Rings and spokes over the radius scale rmax, with the radius numbers along the x axis.
    font_size(s.prefs.g2d_scalex_text.font, s.prefs.g2d_scalex_text.style, s.prefs.g2d_scalex_text.size);
    gk::colour_rgb(s.prefs.g2d_labelx_text.color);
    // The rings are plain graphics, so the graphics area and units are made equal to the plot's
    // for them to line up with the points. They go back to the whole target after the numbers.
    gk::graphics_area(0.1, 0.1, 0.8, 0.8);
    gk::graphics_units(-1, -1, 1, 1);
    gk::fill_style(gk::Fill_Outline);
    for (int r = 1; r <= 4; ++r) gk::circle(0, 0, r / 4.0);
    // The step is 30 degrees in radians, so twelve spokes close the circle.
    for (int a = 0; a < 12; ++a) gk::line(0, 0, std::cos(a * 0.5235987756), std::sin(a * 0.5235987756));
    gk::text_justify(1);
    for (int r = 1; r <= 4; ++r) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", rmax * r / 4);
        gk::text(r / 4.0, -0.06, b);
    }
    gk::text_justify(0);
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, 1, 1);
    for (int k = 1; k <= n; ++k) {
        std::vector<double> px(static_cast<std::size_t>(rows)), py(static_cast<std::size_t>(rows));
        for (int i = 1; i <= rows; ++i) {
            // With rmax 4, a radius of 3 at 90 degrees lands at (0, 0.75).
            const double r = g.x(i, k) / rmax, a = g.y(i, k) * 0.017453292;
            px[static_cast<std::size_t>(i - 1)] = r * std::cos(a);
            py[static_cast<std::size_t>(i - 1)] = r * std::sin(a);
        }
        set_style(s, k, true, -1);
        gk::plot_scatter(px, py, k);
    }
    key_step(s, n);
}

void Plot_Generic_PieChart(const Quintaro_State& s) {
    const auto& g = s.generic;
    // Only the first curve is used, one slice per point. The test on curves comes first because
    // points must not be asked for a curve that does not exist.
    const int slices = curves(g) > 0 ? points(g, 1) : 0;
    start(gk::Plot_Kind::Pie, slices);
    gk::plot_area(0.2, 0.2, 0.8, 0.8);
    gk::plot_units(0, 0, 1, 1);
    title_step(s);
    for (int i = 1; i <= slices; ++i) {
        gk::fill_style(gk::Fill_Solid);
        gk::plot_style(i, {0, 0, style_row(s, i).line_color, style_row(s, i).line_color, 1});
    }
    // An empty pie ends here with the page and title already drawn.
    if (slices < 1) return;
    const auto values = column(g.GenY, g, 1, slices);
    gk::plot_pie(values);
    double total = 0;
    for (double v : values)
        if (v > 0) total += v;
    std::vector<double> shares;
    // Shares count positive values only: 3, 1 and -2 give 75, 25 and 0. If no value is positive,
    // every share is 0 and nothing is divided by zero.
    for (double v : values) shares.push_back(total > 0 && v > 0 ? 100 * v / total : 0);
    key_step(s, slices, shares);
}

void Redraw_Generic_Plot(const Quintaro_State& s) {
    const std::string& t = s.generic.GenPlotType;
    // Both types use one drawing, where the flags of each curve decide between line and markers. A
    // type not listed here draws nothing and leaves the target as it was.
    if (t == "polyl" || t == "scatt") Plot_Generic_XY(s);
    else if (t == "histo") Plot_Generic_Histogram(s);
    else if (t == "polar") Plot_Generic_Polar(s);
    else if (t == "piech") Plot_Generic_PieChart(s);
}

void Draw_Generic_Empty(const Quintaro_State& s) {
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, 1, 1);
    gk::graphics_clear(gk::rgb(255, 255, 255));
    gk::colour_name("Blue");
    gk::text_justify(1);
    gk::text_font(103, 1, 0.05, 0.07); // the monospaced family
    gk::text(0.5, 0.6, Tessera::trim(s.config.program_name));
    gk::text_font(103, 3, 0.02, 0.04);
    gk::text(0.5, 0.5, "Generic Graphics Mode");
    gk::text_font(103, 1, 0.015, 0.03);
    gk::text(0.5, 0.2, Tessera::trim(s.config.version_text) + "  " + Tessera::trim(s.config.build_date));
    // Leaves plain style and the default justification behind, since both would carry over into
    // later text.
    gk::text_font(103, 0, 0.015, 0.03);
    gk::text_justify(0);
}

} // namespace quintaro::window
