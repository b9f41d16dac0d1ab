// Plot_Redraw's dispatch on the plot mode and the overlays of the calculations.
#include <algorithm>

#include "gk/application.hpp"
#include "gk/graphics.hpp"
#include "gk/hardcopy.hpp"
#include "math/fixed_text.hpp"
#include "plot/fit/peak_fit_setup.hpp"
#include "plot/graph2d.hpp"
#include "plot/plot_tools_window.hpp"
#include "plot/window_calls.hpp"

namespace quintaro::window {

namespace {
// The four steps of every plot in world units: plot area and units, draw, whole window back.
template <class F> void in_plot_units(double x1, double x2, double y1, double y2, F draw) {
    gk::graphics_area(PlotAreaX1, PlotAreaY1, PlotAreaX2, PlotAreaY2);
    gk::graphics_units(x1, y1, x2, y2);
    // A return inside the caller's lambda leaves only the lambda, so the whole-window area and
    // units are still restored.
    draw();
    gk::graphics_area(0, 0, 1, 1);
    gk::graphics_units(0, 0, WinUnitsX, WinUnitsY);
}
} // namespace

// Draws each listed peak as a vertical line from the lower plot edge up to its intensity. The
// count is clamped to the list size, and an empty list draws nothing.
void Draw_Peak_Marks(const Quintaro_State& s, double x1, double x2, double y1, double y2) {
    const int n = std::clamp(s.num_peaks, 0, Max_Points_List);
    if (n == 0) return;
    in_plot_units(x1, x2, y1, y2, [&] {
        gk::colour_rgb(gk::rgb(0, 0, 0));
        gk::line_width(2);
        for (int k = 0; k < n; ++k) gk::line(s.peak_list[k].x, y1, s.peak_list[k].x, s.peak_list[k].intensity);
        gk::line_width(1);
    });
}

// Draws a disc with a rim: the larger ellipse goes first and the smaller one covers all but its
// edge. It needs the caller's plot units and leaves solid fill and its own blue behind, so callers
// set their colour again before drawing lines.
void Draw_Point_Marker(double x, double y, double r) {
    gk::fill_style(gk::Fill_Solid);
    gk::colour_rgb(gk::rgb(128, 128, 0));
    gk::ellipse(x, y, 1.2 * r, 0.75);
    gk::colour_rgb(gk::rgb(0, 0, 200));
    gk::ellipse(x, y, r, 0.75);
}

void Draw_Background_Points(const Quintaro_State& s, double x1, double x2, double y1, double y2) {
    const int n = std::clamp(s.num_bkg_points, 0, Max_Points_List);
    // One point gives no line, so neither line nor marker appears until there are two.
    if (n < 2) return;
    in_plot_units(x1, x2, y1, y2, [&] {
        // The marker radius is a fixed share of the visible x range: 10 to 50 gives 0.2, and
        // zooming keeps the apparent size.
        const double r = 0.005 * (x2 - x1);
        gk::colour_rgb(gk::rgb(0, 0, 255));
        gk::line_width(2);
        for (int k = 1; k < n; ++k)
            gk::line(s.bkg_points[k].x, s.bkg_points[k].y, s.bkg_points[k - 1].x, s.bkg_points[k - 1].y);
        // Markers come in a second pass so that they lie on top of the lines.
        for (int k = 0; k < n; ++k) Draw_Point_Marker(s.bkg_points[k].x, s.bkg_points[k].y, r);
        gk::line_width(1);
    });
}

void Plot_Fit_Marks(const Quintaro_State& s, double x1, double x2, double y1, double y2) {
    if (!s.fit) return;
    const auto& se = *s.fit;
    const auto& u = se.setup;
    // The fit's two range ends come together; a slope needs two distinct ends (a peak file may give one x).
    const bool lower = se.ends_defined || se.lower_clicked, upper = se.ends_defined || se.upper_clicked;
    // Equal ends would divide by zero in the slope, so they count as not sloped.
    const bool sloped = lower && upper && u.Ang_fin != u.Ang_init;
    const double slope = sloped ? (u.Bac_fin - u.Bac_init) / (u.Ang_fin - u.Ang_init) : 0.0;
    // The background line is slope * x + b. Ends (10, 100) and (50, 300) give slope 5 and b = 50,
    // so the background at x = 30 is 200.
    const double b = u.Bac_init - slope * u.Ang_init;
    in_plot_units(x1, x2, y1, y2, [&] {
        const double r = 0.003 * (x2 - x1);
        gk::colour_rgb(gk::rgb(0, 0, 255));
        gk::fill_style(gk::Fill_Solid);
        // Marks appear as far as the range has been set: nothing without the lower end, only its
        // marker without the upper one, and the rest once both are there.
        if (!lower) return;
        Draw_Point_Marker(u.Ang_init, u.Bac_init, r);
        if (!upper) return;
        gk::colour_rgb(gk::rgb(0, 0, 0));
        gk::line_width(1);
        const int nb = std::clamp(s.num_bkg_points, 0, Max_Points_List);
        for (int k = 0; k < nb; ++k) Draw_Point_Marker(s.bkg_points[k].x, s.bkg_points[k].y, r);
        for (int k = 0; k + 1 < nb; ++k)
            gk::line(s.bkg_points[k].x, s.bkg_points[k].y, s.bkg_points[k + 1].x, s.bkg_points[k + 1].y);
        const int np = std::min<int>(static_cast<int>(u.Peak.size()), 300);
        // The first peak whose Use is not positive ends the list; later entries are not looked at.
        for (int k = 0; k < np && u.Peak[static_cast<std::size_t>(k)].Use > 0; ++k) {
            const auto& p = u.Peak[static_cast<std::size_t>(k)];
            Draw_Point_Marker(p.Pos, p.Intens, r);
            gk::colour_rgb(gk::rgb(0, 0, 255));
            gk::line_width(1);
            // Joins the peak's top to the background line below it, which exists only with two
            // distinct ends.
            if (sloped) gk::line(p.Pos, p.Intens, p.Pos, slope * p.Pos + b);
            if (p.Fwhm_Set) {
                // Shift_Alpha and Shift_Beta serve here as x and height of one width mark. The
                // other side is its mirror image about the peak: Pos 30 and xl 29.8 give xr 30.2.
                const double xl = p.Shift_Alpha, h = p.Shift_Beta, xr = 2.0 * p.Pos - xl;
                Draw_Point_Marker(xl, h, r);
                Draw_Point_Marker(xr, h, r);
                gk::colour_rgb(gk::rgb(0, 0, 255));
                gk::line(xl, h, xr, h);
            }
        }
    });
}

// Picks the drawing for the current plot mode. The plain 2D modes are done by plot_graph2d, other
// views by Plot_Redraw_Views, and calculation mode adds one overlay chosen by CalcMode.
void Plot_Redraw_Window(Quintaro_State& s, int width, int height, int window) {
    // A redraw starts from the plain drawing state, whatever an overlay left.
    gk::xor_mode(false);
    const std::string& m = s.plot_mode;
    // A reference, so the overlays below use the limits as they stand after plot_graph2d has run.
    const auto& l = s.limits;
    const int n = s.store.nperfiles();
    const bool two_d = m == "single" || m == "multi" || m == "multi_log" || m == "calculation";
    // Profiles without a finite point leave no window to draw: the empty plot stays.
    const bool empty = n == 0 || !(l.Xmin < l.Xmax) || !(l.Ymin < l.Ymax);
    if (m == "none" || (two_d && empty)) {
        Plot_Empty(s, width, height, window);
        return;
    }
    // Modes outside the 2D group draw nothing at all without data.
    if (empty) return;
    if (m == "single" || m == "multi" || m == "multi_log") {
        plot_graph2d(s, n, l.Xmin, l.Xmax, l.Ymin, l.Ymax, m == "multi_log" ? "log" : "", width, height, window);
        return;
    }
    if (Plot_Redraw_Views(s, width, height, window)) return;
    if (m != "calculation") return;
    // The overlay goes into the bitmap before the copy: the bitmap takes the window's size here.
    if (window >= 0) {
        if (width <= 0) width = gk::client_width(window);
        if (height <= 0) height = gk::client_height(window);
    }
    plot_graph2d(s, n, l.Xmin, l.Xmax, l.Ymin, l.Ymax, "", width, height, window == Into_Target ? Into_Target : -1);
    if (s.CalcMode == 1 && !s.FitDone) Plot_Fit_Marks(s, l.Xmin, l.Xmax, l.Ymin, l.Ymax);
    if (s.CalcMode == 2) Draw_Peak_Marks(s, l.Xmin, l.Xmax, l.Ymin, l.Ymax);
    if (s.CalcMode == 3) Draw_Background_Points(s, l.Xmin, l.Xmax, l.Ymin, l.Ymax);
    if (s.CalcMode == 4) Draw_HKLGen_Marks(s, l.Xmin, l.Xmax, l.Ymin, l.Ymax);
    // Copied last, so the graph and its overlay reach the window together.
    if (window >= 0) gk::bitmap_put(s.limits.PlotBitmap, window, 0, 0);
}

namespace {
// Sends the current plot to an output driver. Each failure shows its message here and returns
// false, so callers need not report it again.
bool write_plot(Quintaro_State& s, int driver, std::string_view file, std::string_view blank_text) {
    if (Tessera::trim_both(file).empty()) {
        Error_Message_Stop(s, blank_text);
        return false;
    }
    // The three steps run in this order and stop at the first failure, so output is begun only
    // with a driver selected and its options accepted.
    if (!gk::hardcopy_select(driver) || gk::hardcopy_options(file, false).empty() || !gk::hardcopy_begin()) {
        Error_Message_Stop(s, gk::graphics_error_text());
        return false;
    }
    // Width and height of 0 are passed because the target, not a window, receives the plot. The
    // signature has to be added before hardcopy_end closes the output.
    Plot_Redraw_Window(s, 0, 0, Into_Target);
    Draw_Signature(s);
    if (!gk::hardcopy_end()) {
        Error_Message_Stop(s, gk::graphics_error_text());
        return false;
    }
    return true;
}
} // namespace

bool Export_Plot(Quintaro_State& s, int driver, std::string_view file) {
    return write_plot(s, driver, file, "Incorrect Filename ");
}

bool Print_Plot(Quintaro_State& s) {
    if (s.config.os_code != "LINU" && s.config.os_code != "MACO") {
        Error_Message_Stop(s, "Error detecting the Operating System");
        return false;
    }
    if (!gk::hardcopy_select(gk::Driver_Printer)) return false;
    const std::string file = gk::hardcopy_options("filename.ps", true);
    // An empty name from the options step ends in write_plot with the filename message.
    return write_plot(s, gk::Driver_Printer, file, "Incorrect Filename");
}

} // namespace quintaro::window
