// Presentation graphics over the primitives. Data go into the plot area with the plot units (clipped
// to it); axes, numbers, labels, titles and keys go into the whole target with the plot units carried
// on past the area's edges, so they can sit in the margins. The plain area, units and pen come back
// after every call.
#include "gk/plots.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics_targets.hpp"

namespace gk {

using namespace detail;

namespace {

constexpr double Pi = 3.14159265358979323846;

// One set of plot settings is shared by all the plot calls, whichever target is selected. It
// starts with one style, so data set 1 can be used before plot_new.
struct Presentation {
    Plot_State s;
    // Left edge of the y axis's numbers last drawn, as a fraction of the target width: the y label
    // keeps clear of them.
    bool y_numbers = false;
    double y_numbers_left = 0;
    Presentation() { s.styles.resize(1); }
};

Presentation& ps() {
    static Presentation p;
    return p;
}

bool finite(double v) { return std::isfinite(v); }

// Puts a frame in force for one plot call and restores the plain frame and pen after it: the plot area
// with the plot units; the whole target with the plot units carried past the area's edges; or the plot
// area with units that hold the projected 3D box, square in pixels.
class Plot_Frame {
public:
    enum Mode { Area, Whole, View_3D };
    // The frame and pen are saved in the initialiser list, before the body changes them. Only the
    // global graphics state is altered; the stored plot settings are left alone, which lets
    // callers keep a reference to them while a frame is in force.
    explicit Plot_Frame(Mode mode) : frame_(gs().frame), style_(gs().style) {
        const Plot_State& p = ps().s;
        Graphics_State& g = gs();
        if (mode == Area) {
            g.frame.area = p.area;
            g.frame.units = p.units;
        } else if (mode == Whole) {
            // kx and ky are plot units per whole target. With the area at 0.2 to 0.8 and x units 0
            // to 60, kx is 100 and the whole target runs from -20 to 80, so fraction 0.2 still
            // falls on x = 0. plot_area's rule that x1 < x2 and y1 < y2 keeps the divisors above
            // zero.
            const double kx = (p.units.x2 - p.units.x1) / (p.area.x2 - p.area.x1);
            const double ky = (p.units.y2 - p.units.y1) / (p.area.y2 - p.area.y1);
            g.frame.area = {0, 0, 1, 1};
            g.frame.units = {p.units.x1 - kx * p.area.x1, p.units.y1 - ky * p.area.y1, p.units.x1 + kx * (1 - p.area.x1),
                             p.units.y1 + ky * (1 - p.area.y1)};
        } else {
            // A target without a size is treated as 1200 by 800, so that the proportions can still
            // be worked out.
            const double tw = target_width() > 0 ? target_width() : 1200, th = target_height() > 0 ? target_height() : 800;
            const double w = (p.area.x2 - p.area.x1) * tw, h = (p.area.y2 - p.area.y1) * th;
            const double half = 1.75; // the box's projection stays within this half-width
            // The longer side gets more units, so one unit covers the same number of pixels both
            // ways. For an area of 800 by 400 pixels, ux is 3.5 and uy 1.75, which makes about 114
            // pixels per unit on each axis.
            const double ux = w >= h ? half * w / h : half, uy = w >= h ? half : half * h / w;
            g.frame.area = p.area;
            g.frame.units = {-ux, -uy, ux, uy};
        }
        // Cleared on entry and again in the destructor, so that an open line from one frame is not
        // carried into another with different units.
        g.open_line = -1;
    }
    ~Plot_Frame() {
        gs().frame = frame_;
        gs().style = style_;
        gs().open_line = -1;
    }
    // A copy would restore the saved state a second time when it is destroyed, perhaps after later
    // changes to the pen.
    Plot_Frame(const Plot_Frame&) = delete;
    Plot_Frame& operator=(const Plot_Frame&) = delete;

private:
    Frame frame_;
    Style style_;
};

// Markers keep the character height of the whole target inside the smaller plot area.
void marker_size_for_area() {
    const Box& a = ps().s.area;
    gs().style.char_h = std::min(1.0, gs().style.char_h / (a.y2 - a.y1));
}

// Returns a copy. An unknown set number raises the error state but still yields the first set's
// style, so callers can go on drawing without a check of their own.
Set_Style style_of(int set, const char* call) {
    auto& v = ps().s.styles;
    if (set < 1 || set > static_cast<int>(v.size())) {
        graphics_fail(std::string(call) + ": no data set " + std::to_string(set));
        return v.empty() ? Set_Style{} : v.front();
    }
    return v[static_cast<std::size_t>(set - 1)];
}

void pen_for_line(const Set_Style& st) {
    Style& s = gs().style;
    s.colour = st.line_colour;
    // A line type of -1 means no line, and the clamp would turn it into 0, a drawn line. Callers
    // that honour -1 therefore test line_type before calling this.
    s.line_type = std::clamp(st.line_type, 0, 5);
    s.width = std::max(1, st.line_width);
    s.fill = Fill_Outline;
}

// The finite points of (x, y); the error state when any was dropped or the sizes differ.
bool finite_points(std::span<const double> x, std::span<const double> y, const char* call, std::vector<double>& fx,
                   std::vector<double>& fy) {
    // False means there is nothing to draw: the counts differ or no point is finite. When just
    // some points are dropped the error state is set, yet the result is true and the rest is
    // drawn. Pairs are kept or dropped together, so fx and fy stay the same length.
    if (x.size() != y.size()) {
        graphics_fail(std::string(call) + ": " + std::to_string(x.size()) + " x and " + std::to_string(y.size()) + " y values");
        return false;
    }
    fx.clear();
    fy.clear();
    fx.reserve(x.size());
    fy.reserve(y.size());
    bool dropped = false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (finite(x[i]) && finite(y[i])) {
            fx.push_back(x[i]);
            fy.push_back(y[i]);
        } else dropped = true;
    }
    if (dropped) graphics_fail(std::string(call) + ": points that are not finite are left out");
    return !fx.empty();
}

std::string tick_text(double v, double step) {
    char b[40];
    // Adding up steps can leave a tiny remainder where zero is meant, which would otherwise print
    // as something like 1e-17 or -0.0.
    if (std::fabs(v) < 1e-9 * step) v = 0;
    if (std::fabs(v) >= 1e7 || (v != 0 && std::fabs(v) < 1e-4)) std::snprintf(b, sizeof b, "%.3g", v);
    else {
        // The step decides the decimals, so that neighbouring numbers differ and line up. A step
        // of 0.5 gives 1 decimal, 0.01 gives 2 and 20 gives 0. The 1e-9 guards against a logarithm
        // landing just under a whole number, which would add a decimal.
        const int d = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 8);
        std::snprintf(b, sizeof b, "%.*f", d, v);
    }
    return b;
}

// Where a fraction of the target lies in the whole-target frame's units.
double ux(double fx) {
    const Box& u = gs().frame.units;
    return u.x1 + (u.x2 - u.x1) * fx;
}
double uy(double fy) {
    const Box& u = gs().frame.units;
    return u.y1 + (u.y2 - u.y1) * fy;
}

} // namespace

// ---- Plot set-up -----------------------------------------------------------------------------------

void plot_new(Plot_Kind kind, int sets) {
    if (sets < 1 || sets > 10000) {
        graphics_fail("plot_new: " + std::to_string(sets) + " data sets");
        // An impossible count is reported and replaced by 1, so the style list is never left empty
        // here; the charts that take a remainder by its size rely on that.
        sets = 1;
    }
    Plot_State& s = ps().s;
    s.kind = kind;
    // Forgets the measured numbers of the previous plot, so a y label does not keep clear of
    // numbers that belong to another axis. The area and units are kept, while the styles below are
    // all reset.
    ps().y_numbers = false;
    s.styles.assign(static_cast<std::size_t>(sets), Set_Style{});
}

void plot_area(double x1, double y1, double x2, double y2) {
    // A rejected area leaves the previous one in force. Width and height must be strictly positive
    // because the frames and the marker size divide by them.
    if (!(finite(x1) && finite(y1) && finite(x2) && finite(y2) && x1 >= 0 && y1 >= 0 && x2 <= 1 && y2 <= 1 && x1 < x2 &&
          y1 < y2)) {
        graphics_fail("plot_area: area outside 0-1 or inverted");
        return;
    }
    ps().s.area = {x1, y1, x2, y2};
}

// Limits may be given in reverse, which turns the axis round; several charts therefore take
// absolute spans or the smaller and larger limit. Limits that are not finite are refused and the
// old units stay.
void plot_units(double x1, double y1, double x2, double y2) {
    if (!(finite(x1) && finite(y1) && finite(x2) && finite(y2))) {
        graphics_fail("plot_units: a limit is not finite");
        return;
    }
    // Flat data keep a span, so that the axes still show.
    auto widen = [](double& a, double& b) {
        if (a == b) {
            // Widens by 5 % of the value: 200 to 200 becomes 190 to 210. At zero that would be
            // nothing, so at least 1e-6 is used. The scale factors divide by this span.
            const double d = std::max(std::fabs(a) * 0.05, 1e-6);
            a -= d;
            b += d;
        }
    };
    widen(x1, x2);
    widen(y1, y2);
    ps().s.units = {x1, y1, x2, y2};
}

void plot_units_z(double z1, double z2) {
    if (!finite(z1) || !finite(z2)) {
        graphics_fail("plot_units_z: a limit is not finite");
        return;
    }
    // Equal limits are spread as in plot_units, because the 3D projection divides by z2 - z1.
    if (z1 == z2) {
        const double d = std::max(std::fabs(z1) * 0.05, 1e-6);
        z1 -= d;
        z2 += d;
    }
    ps().s.z1 = z1;
    ps().s.z2 = z2;
}

Box plot_current_area() { return ps().s.area; }
Box plot_current_units() { return ps().s.units; }
// The copy holds kind, area, units, z limits and styles. The measured position of the y numbers is
// kept outside Plot_State, so neither saving nor restoring touches it.
Plot_State plot_save() { return ps().s; }
void plot_restore(const Plot_State& saved) { ps().s = saved; }

void plot_style(int set, const Set_Style& style) {
    auto& v = ps().s.styles;
    if (set < 1 || set > static_cast<int>(v.size())) {
        graphics_fail("plot_style: no data set " + std::to_string(set));
        return;
    }
    Set_Style s = style;
    // The marker is converted first and the range check applies to the converted code, while the
    // error text quotes the number the caller passed.
    s.marker = marker_code_of(s.marker);
    if (s.marker < 0 || s.marker > 12) {
        graphics_fail("plot_style: no marker code " + std::to_string(style.marker));
        // A bad marker or line type is reported and replaced, and the rest of the style is still
        // stored. Line type -1 is accepted as "no line".
        s.marker = 4;
    }
    if (s.line_type < -1 || s.line_type > 5) {
        graphics_fail("plot_style: no line type " + std::to_string(style.line_type));
        s.line_type = 0;
    }
    v[static_cast<std::size_t>(set - 1)] = s;
}

Set_Style plot_style_of(int set) { return style_of(set, "plot_style_of"); }

// ---- Data ------------------------------------------------------------------------------------------

void plot_scatter(std::span<const double> x, std::span<const double> y, int set) {
    const Set_Style st = style_of(set, "plot_scatter");
    std::vector<double> fx, fy;
    // The points are checked before the marker, so bad data are reported even for a set that draws
    // no markers.
    if (!finite_points(x, y, "plot_scatter", fx, fy) || st.marker == 0) return;
    Plot_Frame f(Plot_Frame::Area);
    marker_size_for_area();
    gs().style.colour = st.marker_colour;
    // Marker outlines use line type 0 and width 1, whatever the set's own line looks like.
    gs().style.line_type = 0;
    gs().style.width = 1;
    for (std::size_t i = 0; i < fx.size(); ++i) marker(fx[i], fy[i], st.marker);
}

void plot_line(std::span<const double> x, std::span<const double> y, int set) {
    const Set_Style st = style_of(set, "plot_line");
    if (st.line_type < 0) return;
    if (x.size() != y.size()) {
        graphics_fail("plot_line: " + std::to_string(x.size()) + " x and " + std::to_string(y.size()) + " y values");
        return;
    }
    Plot_Frame f(Plot_Frame::Area);
    pen_for_line(st);
    // Fast path: finite data go out as one polyline without being copied. A false result leads on
    // to the checks and the splitting below.
    if (x.size() >= 2 && polyline_if_finite(x, y)) return;
    if (gs().selected == nullptr) {
        graphics_fail("plot_line: no graphics target selected");
        return;
    }
    // Runs between points that are not finite, each one polyline.
    std::size_t i = 0;
    // With six points of which the fourth is not finite, points 1 to 3 make one line and 5 to 6
    // another, leaving a visible gap. A finite point alone between two gaps has no segment and is
    // not drawn. The spans are views into the caller's data, so nothing is copied.
    bool dropped = false;
    while (i < x.size()) {
        while (i < x.size() && !(finite(x[i]) && finite(y[i]))) {
            dropped = true;
            ++i;
        }
        std::size_t j = i;
        while (j < x.size() && finite(x[j]) && finite(y[j])) ++j;
        if (j - i >= 2) polyline(x.subspan(i, j - i), y.subspan(i, j - i));
        i = j;
    }
    if (dropped) graphics_fail("plot_line: points that are not finite are left out");
}

void plot_error_bars(std::span<const double> x, std::span<const double> y, std::span<const double> sigma, int set) {
    const Set_Style st = style_of(set, "plot_error_bars");
    if (x.size() != y.size() || x.size() != sigma.size()) {
        graphics_fail("plot_error_bars: the x, y and sigma counts differ");
        return;
    }
    Plot_Frame f(Plot_Frame::Area);
    pen_for_line(st);
    // Bars are drawn with line type 0 even when the set's line is dashed, since short dashed
    // strokes would be hard to read.
    gs().style.line_type = 0;
    const Box& u = ps().s.units;
    // The cap reaches 0.25 % of the x range to each side, so it keeps its size on the target
    // whatever the units are.
    const double cap = 0.0025 * (u.x2 - u.x1);
    bool dropped = false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!finite(x[i]) || !finite(y[i]) || !finite(sigma[i])) {
            dropped = true;
            continue;
        }
        // The sign of sigma is ignored, so lo is never above hi.
        const double lo = y[i] - std::fabs(sigma[i]), hi = y[i] + std::fabs(sigma[i]);
        // One stroke of six points draws the whole bar: along the lower cap, back to its middle,
        // up to the upper value, then out to one end of the upper cap and across to the other.
        const double bx[6] = {x[i] - cap, x[i] + cap, x[i], x[i], x[i] - cap, x[i] + cap};
        const double by[6] = {lo, lo, lo, hi, hi, hi};
        polyline(bx, by);
    }
    if (dropped) graphics_fail("plot_error_bars: points that are not finite are left out");
}

void plot_key(int set, double x, double y, std::string_view label) {
    const Set_Style st = style_of(set, "plot_key");
    if (!finite(x) || !finite(y)) {
        graphics_fail("plot_key: a coordinate is not finite");
        return;
    }
    // In the plain units: a sample 3 % of their width, then the text.
    const Frame keep = gs().frame;
    const Style pen = gs().style;
    // With units 100 wide the sample line is 3 long, the marker sits at 1.5 and the label starts
    // at 3.9.
    const double w = 0.03 * (keep.units.x2 - keep.units.x1);
    if (st.line_type >= 0) {
        pen_for_line(st);
        line(x, y, x + w, y);
    }
    if (st.marker > 0) {
        // Back to the caller's pen first, so that the set's line type and width do not shape the
        // marker.
        gs().style = pen;
        gs().style.colour = st.marker_colour;
        marker(x + w / 2, y, st.marker);
    }
    gs().style = pen;
    gs().style.justify = 0;
    // The text is lowered by 0.3 of a character height, so that it sits about level with the
    // sample line.
    text(x + 1.3 * w, y - 0.3 * pen.char_h * (keep.units.y2 - keep.units.y1) / (keep.area.y2 - keep.area.y1) *
                               (keep.area.y2 - keep.area.y1),
         label);
    gs().style = pen;
}

// ---- Axes, labels and titles -----------------------------------------------------------------------

Ticks nice_ticks(double lo, double hi, int wanted) {
    // The limits may come in either order. If one is not finite, the Ticks are returned as
    // constructed.
    Ticks t;
    if (!finite(lo) || !finite(hi)) return t;
    if (hi < lo) std::swap(lo, hi);
    // A span of almost nothing is widened first, as log10 of a zero step below would not be
    // finite.
    if (hi - lo < 1e-12 * std::max(1.0, std::fabs(lo))) {
        const double d = std::max(std::fabs(lo) * 0.05, 1e-6);
        lo -= d;
        hi += d;
    }
    const double raw = (hi - lo) / std::max(1, wanted);
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double r = raw / mag;
    // Rounds the raw step to 1, 2, 5 or 10 times a power of ten. For 0 to 97 with 8 wanted, raw is
    // 12.125, mag 10 and r about 1.21, so the step is 10 and ten ticks run from 0 to 90. The count
    // can thus differ from the number wanted.
    t.step = (r < 1.5 ? 1 : r < 3 ? 2 : r < 7 ? 5 : 10) * mag;
    // The small tolerance keeps a tick that lies exactly on a limit. In floating point 0.3 / 0.1
    // comes out just under 3, and a plain floor would lose the last tick.
    t.first = std::ceil(lo / t.step - 1e-9) * t.step;
    t.count = static_cast<int>(std::floor((hi - t.first) / t.step + 1e-9)) + 1;
    // A count outside 0 to 1000 is taken as a breakdown of the arithmetic, and the axis is drawn
    // without ticks.
    if (t.count < 0 || t.count > 1000) t.count = 0;
    return t;
}

void plot_x_axis(std::string_view options, double at) {
    const Plot_State& p = ps().s;
    Plot_Frame f(Plot_Frame::Whole);
    // A value that is not finite, such as NaN, asks for the axis at the y1 edge of the area.
    const double y0 = finite(at) ? at : p.units.y1;
    gs().style.fill = Fill_Outline;
    line(p.units.x1, y0, p.units.x2, y0);
    const bool ticks = options.find_first_of("Tt") != std::string_view::npos;
    const bool numbers = options.find_first_of("Nn") != std::string_view::npos;
    const double lo = std::min(p.units.x1, p.units.x2), hi = std::max(p.units.x1, p.units.x2);
    Ticks t = nice_ticks(lo, hi, 8);
    // Fewer ticks while their numbers would run into each other (wide numbers: TOF's 10000 15000 ...):
    // the widest number within 80 % of the room between two ticks.
    if (numbers && hi > lo)
        for (int wanted = 7; wanted >= 2; --wanted) {
            double widest = 0;
            for (int k = 0; k < t.count; ++k) widest = std::max(widest, text_width(tick_text(t.first + k * t.step, t.step)));
            // The room is a fraction of the target width, the measure text_width is compared in.
            // With step 10 on 0 to 100 and an area 0.6 wide it is 0.06, so numbers up to 0.048
            // wide fit.
            const double room = t.step / (hi - lo) * std::fabs(p.area.x2 - p.area.x1);
            if (widest <= 0.8 * room) break;
            const Ticks fewer = nice_ticks(lo, hi, wanted);
            // Asking for fewer ticks often rounds to the same step, so a result is taken only when
            // its step is larger. The search stops at 2 wanted, even if the numbers are still
            // wide.
            if (fewer.step > t.step) t = fewer;
        }
    // Tick and character sizes are fractions of the target height turned into y units. The span
    // keeps its sign, so with reversed units the ticks and numbers still fall below the axis.
    const double tick = 0.012 * (gs().frame.units.y2 - gs().frame.units.y1);
    gs().style.justify = 1;
    const double ch = gs().style.char_h * (gs().frame.units.y2 - gs().frame.units.y1);
    for (int k = 0; k < t.count; ++k) {
        const double v = t.first + k * t.step;
        if (ticks) line(v, y0, v, y0 - tick);
        if (numbers) text(v, y0 - tick - 1.2 * ch, tick_text(v, t.step));
    }
}

void plot_y_axis(std::string_view options, double at) {
    const Plot_State& p = ps().s;
    Plot_Frame f(Plot_Frame::Whole);
    // A value that is not finite puts the axis at the x1 edge of the area.
    const double x0 = finite(at) ? at : p.units.x1;
    gs().style.fill = Fill_Outline;
    line(x0, p.units.y1, x0, p.units.y2);
    const Ticks t = nice_ticks(std::min(p.units.y1, p.units.y2), std::max(p.units.y1, p.units.y2), 8);
    const double tick = 0.008 * (gs().frame.units.x2 - gs().frame.units.x1);
    const bool ticks = options.find_first_of("Tt") != std::string_view::npos;
    const bool numbers = options.find_first_of("Nn") != std::string_view::npos;
    gs().style.justify = 2;
    const double ch = gs().style.char_h * (gs().frame.units.y2 - gs().frame.units.y1);
    const Box& u = gs().frame.units;
    double widest = 0;
    for (int k = 0; k < t.count; ++k) {
        const double v = t.first + k * t.step;
        if (ticks) line(x0, v, x0 - tick, v);
        if (numbers) {
            const std::string n = tick_text(v, t.step);
            // The widest number is measured while drawing, because plot_y_label needs the room
            // that was really used.
            widest = std::max(widest, text_width(n));
            text(x0 - 1.6 * tick, v - 0.35 * ch, n);
        }
    }
    if (numbers && t.count > 0) {
        ps().y_numbers = true;
        // The numbers are right-justified 1.6 ticks left of the axis, so their left edge is that
        // point less the widest one. With the axis at fraction 0.15 and a widest number of 0.05,
        // it is 0.15 - 0.0128 - 0.05 = 0.0872. plot_y_label sees this only if it is called after
        // the axis.
        ps().y_numbers_left = (x0 - 1.6 * tick - u.x1) / (u.x2 - u.x1) - widest;
    }
}

namespace {

// Letters other than L and R, in either case, mean centred.
int justify_of(char c) { return c == 'L' || c == 'l' ? 0 : c == 'R' || c == 'r' ? 2 : 1; }

} // namespace

void plot_x_label(std::string_view s, std::string_view justify) {
    const Box a = ps().s.area;
    Plot_Frame f(Plot_Frame::Whole);
    const int j = justify_of(justify.empty() ? 'C' : justify[0]);
    gs().style.justify = j;
    const double fx = j == 0 ? a.x1 : j == 2 ? a.x2 : (a.x1 + a.x2) / 2;
    // The label goes below the ticks and their numbers, but not under 0.005, which keeps it on the
    // target. An area starting at 0.15 with characters of 0.03 puts it at 0.044; one starting at
    // 0.05 would give -0.056 and is held at 0.005.
    text(ux(fx), uy(std::max(0.005, a.y1 - 0.04 - 2.2 * gs().style.char_h)), s);
}

void plot_y_label(std::string_view s, std::string_view justify) {
    const Box a = ps().s.area;
    Plot_Frame f(Plot_Frame::Whole);
    // The first letter picks the height (T top, B bottom, anything else the middle) and an R as
    // the second letter picks the right side.
    char place = justify.empty() ? 'C' : justify[0];
    const bool right = justify.size() > 1 && (justify[1] == 'R' || justify[1] == 'r');
    // Horizontal text: at the top, above the axis; else beside the area at the chosen height.
    double fy = place == 'T' || place == 't' ? a.y2 + 0.6 * gs().style.char_h + 0.01
                : place == 'B' || place == 'b' ? a.y1 : (a.y1 + a.y2) / 2;
    // Beside the area on the left only when it clears the y numbers (measured as drawn); else above.
    if (!right && place != 'T' && place != 't') {
        // The label starts at 0.005 and must end 0.01 before the numbers, or before the area when
        // no numbers were measured. With the numbers' left edge at 0.0872 that leaves 0.0722.
        const double room = (ps().y_numbers ? ps().y_numbers_left : a.x1) - 0.01 - 0.005;
        if (text_width(s) > room) {
            place = 'T';
            fy = a.y2 + 0.6 * gs().style.char_h + 0.01;
        }
    }
    if (place == 'T' || place == 't') {
        gs().style.justify = right ? 2 : 0;
        text(ux(right ? a.x2 : a.x1), uy(fy), s);
    } else {
        gs().style.justify = right ? 0 : 0;
        text(ux(right ? a.x2 + 0.01 : 0.005), uy(fy), s);
    }
}

void plot_title(std::string_view s, std::string_view justify) {
    const Box a = ps().s.area;
    Plot_Frame f(Plot_Frame::Whole);
    const int j = justify_of(justify.empty() ? 'C' : justify[0]);
    gs().style.justify = j;
    const double fx = j == 0 ? a.x1 : j == 2 ? a.x2 : (a.x1 + a.x2) / 2;
    // The title stands above the area but is held below the target's top edge. This text call has
    // to stay the last thing recorded before the lines below, since they set the width limit on
    // the most recent command.
    text(ux(fx), uy(std::min(0.995 - 0.8 * gs().style.char_h, a.y2 + 0.06 + 0.3 * gs().style.char_h)), s);
    // The title keeps within the area's width at the size it is shown at (the recording keeps it whole):
    // a smaller font first, then cut short.
    if (Recording* r = selected_recording(); r != nullptr && !r->cmds.empty() && r->cmds.back().op == Op::Text)
        r->cmds.back().a[2] = a.x2 - a.x1;
}

// ---- Charts ----------------------------------------------------------------------------------------

void plot_histogram(std::span<const double> x, std::span<const double> y, int set) {
    const Set_Style st = style_of(set, "plot_histogram");
    std::vector<double> fx, fy;
    if (!finite_points(x, y, "plot_histogram", fx, fy)) return;
    const Plot_State& p = ps().s;
    const int nsets = static_cast<int>(p.styles.size());
    // Starts from an equal share of the axis, then shrinks to the smallest gap between
    // neighbouring points, so that bars of close points do not overlap. Neighbours are taken in
    // the order given, and a repeated x brings the width down to zero.
    double spacing = (p.units.x2 - p.units.x1) / std::max<std::size_t>(1, fx.size());
    for (std::size_t i = 1; i < fx.size(); ++i) spacing = std::min(spacing, std::fabs(fx[i] - fx[i - 1]));
    const double w = 0.8 * spacing / nsets;
    // Bars stand on zero, or on the nearest limit when zero is out of range: units -10 to 10 give
    // 0, 5 to 20 give 5 and -20 to -5 give -5.
    const double base = std::max(std::min(p.units.y1, p.units.y2), std::min(0.0, std::max(p.units.y1, p.units.y2)));
    Plot_Frame f(Plot_Frame::Area);
    // An outline pen would leave the bars empty, so it becomes solid; other fills chosen by the
    // caller are kept.
    const int fill = gs().style.fill == Fill_Outline ? Fill_Solid : gs().style.fill;
    for (std::size_t i = 0; i < fx.size(); ++i) {
        // The sets share 80 % of the spacing side by side. With spacing 10 and two sets each bar
        // is 4 wide: set 1 runs from x - 4 to x and set 2 from x to x + 4.
        const double x0 = fx[i] - 0.4 * spacing + (set - 1) * w;
        gs().style.colour = st.line_colour;
        gs().style.fill = fill;
        rectangle(x0, base, x0 + w, fy[i]);
        // The outline is drawn after the fill, so that the fill does not cover it.
        gs().style.colour = 0;
        gs().style.fill = Fill_Outline;
        rectangle(x0, base, x0 + w, fy[i]);
    }
}

void plot_polar(std::span<const double> angle_deg, std::span<const double> radius, int set) {
    const Set_Style st = style_of(set, "plot_polar");
    std::vector<double> fa, fr;
    if (!finite_points(angle_deg, radius, "plot_polar", fa, fr)) return;
    const Plot_State& p = ps().s;
    const double cx = (p.units.x1 + p.units.x2) / 2, cy = (p.units.y1 + p.units.y2) / 2;
    // The radius is half the shorter side in plot units, which keeps the outer ring inside the
    // area.
    const double scale = std::min(std::fabs(p.units.x2 - p.units.x1), std::fabs(p.units.y2 - p.units.y1)) / 2;
    double rmax = 0;
    for (double r : fr) rmax = std::max(rmax, std::fabs(r));
    // When all radii are zero this avoids dividing by zero, and the points fall on the centre.
    if (rmax <= 0) rmax = 1;
    Plot_Frame f(Plot_Frame::Area);
    // Rings and spokes.
    gs().style.colour = rgb(160, 160, 160);
    gs().style.fill = Fill_Outline;
    gs().style.line_type = 0;
    gs().style.width = 1;
    // Four rings at quarters of the radius and a spoke every 30 degrees go in first, so the data
    // are drawn over them.
    for (int k = 1; k <= 4; ++k) circle(cx, cy, scale * k / 4);
    for (int k = 0; k < 12; ++k)
        line(cx, cy, cx + scale * std::cos(k * Pi / 6), cy + scale * std::sin(k * Pi / 6));
    std::vector<double> px, py;
    for (std::size_t i = 0; i < fa.size(); ++i) {
        // Radii are relative to the largest in this call, which lands on the outer ring, so two
        // sets plotted separately each get their own scale. With a largest radius of 10 and scale
        // 50, radius 5 at 90 degrees is 25 above the centre. A negative radius points the opposite
        // way.
        px.push_back(cx + scale * fr[i] / rmax * std::cos(fa[i] * Pi / 180));
        py.push_back(cy + scale * fr[i] / rmax * std::sin(fa[i] * Pi / 180));
    }
    if (st.line_type >= 0 && px.size() >= 2) {
        pen_for_line(st);
        polyline(px, py);
    }
    if (st.marker > 0) {
        // Done after the grid and line, within the frame that restores the character height
        // afterwards.
        marker_size_for_area();
        gs().style.colour = st.marker_colour;
        for (std::size_t i = 0; i < px.size(); ++i) marker(px[i], py[i], st.marker);
    }
}

void plot_pie(std::span<const double> values, std::span<const std::string> labels) {
    double total = 0;
    for (double v : values)
        if (finite(v) && v > 0) total += v;
    // Values that are negative, zero or not finite take no part, either in this total or in the
    // slices, so the slices drawn add up to the full circle.
    if (total <= 0) {
        graphics_fail("plot_pie: no positive value");
        return;
    }
    const Plot_State& p = ps().s;
    const double cx = (p.units.x1 + p.units.x2) / 2, cy = (p.units.y1 + p.units.y2) / 2;
    const double rx = 0.4 * std::fabs(p.units.x2 - p.units.x1);
    const double ry = 0.4 * std::fabs(p.units.y2 - p.units.y1);
    const double r = std::min(rx, ry);
    // A round pie on the target: radii in each axis's units for the same pixels.
    const Box a = p.area;
    const double tw = target_width() > 0 ? target_width() : 1200, th = target_height() > 0 ? target_height() : 800;
    const double px_per_x = (a.x2 - a.x1) * tw / std::fabs(p.units.x2 - p.units.x1);
    const double px_per_y = (a.y2 - a.y1) * th / std::fabs(p.units.y2 - p.units.y1);
    // The radius is settled in pixels and then turned back into each axis's units. With units 0 to
    // 100 both ways on an area of 600 by 400 pixels, r is 40, which is 240 pixels across but
    // limited to 160 by the height; rxu is then about 26.7 and ryu 40.
    const double rpx = std::min(r * px_per_x, 0.4 * (a.y2 - a.y1) * th);
    const double rxu = rpx / px_per_x, ryu = rpx / px_per_y;
    Plot_Frame f(Plot_Frame::Area);
    // Slices start at the top and run clockwise, since angles are subtracted from 90 degrees.
    double a0 = 90;
    std::size_t k = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!finite(values[i]) || values[i] <= 0) continue;
        const double sweep = 360 * values[i] / total;
        std::vector<double> xs{cx}, ys{cy};
        // About one arc point per 3 degrees: a quarter slice gets 30 pieces, and a thin one at
        // least 2.
        const int n = std::max(2, static_cast<int>(sweep / 3));
        for (int j = 0; j <= n; ++j) {
            const double t = (a0 - sweep * j / n) * Pi / 180;
            xs.push_back(cx + rxu * std::cos(t));
            ys.push_back(cy + ryu * std::sin(t));
        }
        // k counts slices drawn, so skipped values use up no style, while labels are looked up by
        // the original index i. Styles repeat when there are more slices than sets.
        const auto& st = p.styles[k % p.styles.size()];
        gs().style.colour = st.line_colour;
        gs().style.fill = Fill_Solid;
        polygon(xs, ys);
        gs().style.colour = 0;
        gs().style.fill = Fill_Outline;
        gs().style.line_type = 0;
        // The list begins at the centre; adding it again closes the outline along the second
        // straight edge.
        xs.push_back(cx);
        ys.push_back(cy);
        polyline(xs, ys);
        if (i < labels.size()) {
            const double mid = (a0 - sweep / 2) * Pi / 180;
            // Text on the right half starts at its anchor and on the left half ends there, so
            // labels grow away from the pie.
            gs().style.justify = std::cos(mid) >= 0 ? 0 : 2;
            // The size is scaled for the smaller area around the text call and scaled back after
            // it, so that it does not grow from slice to slice.
            gs().style.char_h = std::min(1.0, gs().style.char_h / (a.y2 - a.y1));
            text(cx + 1.08 * rxu * std::cos(mid), cy + 1.08 * ryu * std::sin(mid), labels[i]);
            gs().style.char_h *= (a.y2 - a.y1);
        }
        a0 -= sweep;
        ++k;
    }
}

// ---- Gridding and contours -------------------------------------------------------------------------

bool grid_scattered(std::span<const double> x, std::span<const double> y, std::span<const double> z, int nx, int ny,
                    Grid& out) {
    if (x.size() != y.size() || x.size() != z.size() || nx < 2 || ny < 2 || nx > 4096 || ny > 4096) {
        graphics_fail("grid_scattered: point counts differ or the mesh is below 2 x 2");
        return false;
    }
    std::vector<std::array<double, 3>> p;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (finite(x[i]) && finite(y[i]) && finite(z[i])) p.push_back({x[i], y[i], z[i]});
    std::vector<std::array<double, 3>> distinct = p;
    // Sorting puts points with equal x and y next to each other, as std::unique needs. This list
    // serves the count alone; the gridding uses p, with its repeated points.
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end(),
                               [](const auto& a, const auto& b) { return a[0] == b[0] && a[1] == b[1]; }),
                   distinct.end());
    if (distinct.size() < 3) {
        graphics_fail("grid_scattered: fewer than three distinct points");
        return false;
    }
    // From here out is overwritten, so a false result further down leaves it partly filled. Use it
    // only after true.
    out = Grid{};
    out.nx = nx;
    out.ny = ny;
    out.x1 = out.x2 = p[0][0];
    out.y1 = out.y2 = p[0][1];
    for (const auto& q : p) {
        out.x1 = std::min(out.x1, q[0]);
        out.x2 = std::max(out.x2, q[0]);
        out.y1 = std::min(out.y1, q[1]);
        out.y2 = std::max(out.y2, q[1]);
    }
    // A zero extent in x or y would make sx or sy a division by zero.
    if (out.x1 == out.x2 || out.y1 == out.y2) {
        graphics_fail("grid_scattered: the points lie on one line");
        return false;
    }
    out.z.resize(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    // Distances are measured in fractions of each range, so an axis with large numbers does not
    // outweigh the other.
    const double sx = 1 / (out.x2 - out.x1), sy = 1 / (out.y2 - out.y1);
    for (int iy = 0; iy < ny; ++iy)
        for (int ix = 0; ix < nx; ++ix) {
            const double gx = out.x1 + (out.x2 - out.x1) * ix / (nx - 1), gy = out.y1 + (out.y2 - out.y1) * iy / (ny - 1);
            double wsum = 0, zsum = 0;
            bool exact = false;
            for (const auto& q : p) {
                const double dx = (q[0] - gx) * sx, dy = (q[1] - gy) * sy, d2 = dx * dx + dy * dy;
                // A mesh point lying on a data point takes its value directly, because the weight
                // would divide by zero. If several points share the place, the first in the
                // caller's order wins.
                if (d2 < 1e-24) {
                    zsum = q[2];
                    wsum = 1;
                    exact = true;
                    break;
                }
                // A point at distance 0.1 weighs 16 times as much as one at 0.2. The result is a
                // weighted mean of the data, so it stays between their lowest and highest z.
                const double w = 1 / (d2 * d2); // inverse distance to the fourth power: little overshoot
                wsum += w;
                zsum += w * q[2];
            }
            // Rows of constant y follow one another with ix running fastest. Each mesh point
            // visits every data point, so the time grows with nx * ny * points.
            out.z[static_cast<std::size_t>(iy) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(ix)] =
                exact ? zsum : zsum / wsum;
        }
    return true;
}

std::vector<double> contour_levels(const Grid& g, int count) {
    double lo = INFINITY, hi = -INFINITY;
    for (double v : g.z)
        if (finite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    if (!finite(lo)) return {};
    // A flat grid, or a request for one level or fewer, gives the single lowest value.
    if (hi == lo || count <= 1) return {lo};
    std::vector<double> l;
    // Levels sit in the middle of equal slices: 0 to 10 with 5 levels gives 1, 3, 5, 7 and 9. They
    // keep away from the extremes, where a contour would shrink to a point.
    for (int k = 0; k < count; ++k) l.push_back(lo + (hi - lo) * (k + 0.5) / count);
    return l;
}

namespace {

bool grid_ok(const Grid& g, const char* call) {
    if (g.nx < 2 || g.ny < 2 || g.z.size() != static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny) ||
        !finite(g.x1) || !finite(g.x2) || !finite(g.y1) || !finite(g.y2)) {
        // A consistent grid with a single row or column is turned down without an error, while a
        // mismatch is reported. After true, callers may divide by nx - 1 and ny - 1.
        if (!(g.nx >= 1 && g.ny >= 1 && g.z.size() == static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny)))
            graphics_fail(std::string(call) + ": the grid's size and values do not match");
        return false; // a single row or column has no cell to contour
    }
    return true;
}

// n levels make n + 1 bands, and a value equal to a level belongs to the band above it. With
// levels 1, 3, 5 the value 0.5 is in band 0, 1 in band 1 and 6 in band 3. The levels must be
// sorted.
int band_of(double v, std::span<const double> levels) {
    return static_cast<int>(std::upper_bound(levels.begin(), levels.end(), v) - levels.begin());
}

// Clips a polygon (x, y, z per vertex) to z >= lo (keep_above) or z < hi.
void clip_z(std::vector<std::array<double, 3>>& poly, double c, bool keep_above) {
    std::vector<std::array<double, 3>> r;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % n];
        // A vertex exactly at c counts as inside for both directions, so the bands on either side
        // of a level share the edge and leave no gap.
        const bool ia = keep_above ? a[2] >= c : a[2] <= c;
        const bool ib = keep_above ? b[2] >= c : b[2] <= c;
        if (ia) r.push_back(a);
        if (ia != ib) {
            // Reached only when the two ends lie on different sides, so their z values differ and
            // the division is defined. From z = 2 to 6 with c = 3, t is 0.25.
            const double t = (c - a[2]) / (b[2] - a[2]);
            // The new vertex gets c itself as its height rather than an interpolated one, so
            // rounding cannot move it off the level in a later clip.
            r.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), c});
        }
    }
    poly = std::move(r);
}

} // namespace

void plot_contour_fill(const Grid& g, std::span<const double> levels, std::span<const int> colours) {
    if (!grid_ok(g, "plot_contour_fill")) return;
    if (levels.empty() || colours.empty()) {
        graphics_fail("plot_contour_fill: no levels or no colours");
        return;
    }
    // band_of searches by halves and would give meaningless bands on unsorted levels.
    if (!std::is_sorted(levels.begin(), levels.end())) {
        graphics_fail("plot_contour_fill: levels not in increasing order");
        return;
    }
    // If there are fewer colours than bands, the last colour serves the remaining upper ones.
    auto colour_of_band = [&](int b) { return colours[static_cast<std::size_t>(std::min<int>(b, static_cast<int>(colours.size()) - 1))]; };
    Plot_Frame f(Plot_Frame::Area);
    gs().style.fill = Fill_Solid;
    const double dx = (g.x2 - g.x1) / (g.nx - 1), dy = (g.y2 - g.y1) / (g.ny - 1);
    std::vector<std::array<double, 3>> poly;
    std::vector<double> px, py;
    auto fill_poly = [&](int colour) {
        if (poly.size() < 3) return;
        px.clear();
        py.clear();
        for (const auto& q : poly) {
            px.push_back(q[0]);
            py.push_back(q[1]);
        }
        gs().style.colour = colour;
        polygon(px, py);
    };
    for (int iy = 0; iy + 1 < g.ny; ++iy) {
        // Neighbouring cells in the same band are gathered into one rectangle per run, which
        // greatly cuts the number of polygons on smooth data. A run_band of -1 means no run is
        // open.
        int run_band = -1, run_start = 0;
        auto end_run = [&](int ix_end) {
            if (run_band < 0) return;
            const double x0 = g.x1 + dx * run_start, x1 = g.x1 + dx * ix_end;
            const double y0 = g.y1 + dy * iy, y1 = y0 + dy;
            poly = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
            fill_poly(colour_of_band(run_band));
            run_band = -1;
        };
        for (int ix = 0; ix + 1 < g.nx; ++ix) {
            const double z00 = g.at(ix, iy), z10 = g.at(ix + 1, iy), z01 = g.at(ix, iy + 1), z11 = g.at(ix + 1, iy + 1);
            if (!finite(z00) || !finite(z10) || !finite(z01) || !finite(z11)) {
                // A cell with a missing corner is left blank, so the run must stop at its left
                // edge.
                end_run(ix);
                continue;
            }
            const int b00 = band_of(z00, levels), b10 = band_of(z10, levels), b01 = band_of(z01, levels),
                      b11 = band_of(z11, levels);
            if (b00 == b10 && b00 == b01 && b00 == b11) {
                // A cell wholly in one band joins the row's run of such cells.
                if (run_band != b00) {
                    end_run(ix);
                    run_band = b00;
                    run_start = ix;
                }
                continue;
            }
            end_run(ix);
            const double x0 = g.x1 + dx * ix, y0 = g.y1 + dy * iy;
            const std::array<double, 3> c00{x0, y0, z00}, c10{x0 + dx, y0, z10}, c01{x0, y0 + dy, z01},
                c11{x0 + dx, y0 + dy, z11};
            // Four corners need not lie in one plane, but three do, so within a triangle the
            // height is linear and the clipped edges are exact straight lines. The split runs
            // along the diagonal from c00 to c11.
            for (const auto& tri : {std::array{c00, c10, c11}, std::array{c00, c11, c01}}) {
                const int blo = std::min({band_of(tri[0][2], levels), band_of(tri[1][2], levels), band_of(tri[2][2], levels)});
                const int bhi = std::max({band_of(tri[0][2], levels), band_of(tri[1][2], levels), band_of(tri[2][2], levels)});
                // Each band the triangle touches is cut from a fresh copy. Band b lies between
                // levels b - 1 and b; the lowest has no lower cut and the highest no upper one.
                // With levels 1 and 3, corners at 0, 2 and 4 give three pieces.
                for (int b = blo; b <= bhi; ++b) {
                    poly.assign(tri.begin(), tri.end());
                    if (b > 0) clip_z(poly, levels[static_cast<std::size_t>(b - 1)], true);
                    if (b < static_cast<int>(levels.size()) && poly.size() >= 3)
                        clip_z(poly, levels[static_cast<std::size_t>(b)], false);
                    fill_poly(colour_of_band(b));
                }
            }
        }
        // Closes a run that reaches the right edge; otherwise it would be lost when the row ends.
        end_run(g.nx - 1);
    }
}

void plot_contour_gradient(const Grid& g, std::span<const double> levels, std::span<const int> colours) {
    if (!grid_ok(g, "plot_contour_gradient")) return;
    if (levels.empty() || colours.size() < levels.size()) {
        graphics_fail("plot_contour_gradient: fewer colours than levels");
        return;
    }
    auto mix = [&](double v) {
        // Values at or beyond the end levels take the end colours, so the search below finds a
        // level on both sides. It expects the levels in increasing order.
        if (levels.size() == 1 || v <= levels.front()) return colours[0];
        if (v >= levels.back()) return colours[levels.size() - 1];
        const std::size_t k = static_cast<std::size_t>(std::upper_bound(levels.begin(), levels.end(), v) - levels.begin());
        // With levels 1 and 5 the value 2 gives t = 0.25, so a red part going from 100 to 200
        // becomes 125. Each colour part is mixed separately.
        const double t = (v - levels[k - 1]) / (levels[k] - levels[k - 1]);
        const int a = colours[k - 1], b = colours[k];
        auto lerp = [t](int p, int q) { return static_cast<int>(std::lround(p + t * (q - p))); };
        return rgb(lerp(red_of(a), red_of(b)), lerp(green_of(a), green_of(b)), lerp(blue_of(a), blue_of(b)));
    };
    Plot_Frame f(Plot_Frame::Area);
    gs().style.fill = Fill_Solid;
    const double dx = (g.x2 - g.x1) / (g.nx - 1), dy = (g.y2 - g.y1) / (g.ny - 1);
    for (int iy = 0; iy + 1 < g.ny; ++iy) {
        int run_colour = -1, run_start = 0;
        auto end_run = [&](int ix_end) {
            if (run_colour < 0) return;
            gs().style.colour = run_colour;
            rectangle(g.x1 + dx * run_start, g.y1 + dy * iy, g.x1 + dx * ix_end, g.y1 + dy * (iy + 1));
            run_colour = -1;
        };
        for (int ix = 0; ix + 1 < g.nx; ++ix) {
            // One colour per cell, from the mean of its corners. A single corner that is not
            // finite makes the mean so too, and one test covers all four.
            const double m = (g.at(ix, iy) + g.at(ix + 1, iy) + g.at(ix, iy + 1) + g.at(ix + 1, iy + 1)) / 4;
            if (!finite(m)) {
                end_run(ix);
                continue;
            }
            const int c = mix(m);
            // Cells join a run when their mixed colours are identical, so flat stretches become
            // one rectangle.
            if (c != run_colour) {
                end_run(ix);
                run_colour = c;
                run_start = ix;
            }
        }
        end_run(g.nx - 1);
    }
}

void plot_contour_lines(const Grid& g, std::span<const double> levels) {
    if (!grid_ok(g, "plot_contour_lines")) return;
    Plot_Frame f(Plot_Frame::Area);
    gs().style.fill = Fill_Outline;
    const double dx = (g.x2 - g.x1) / (g.nx - 1), dy = (g.y2 - g.y1) / (g.ny - 1);
    for (double c : levels) {
        if (!finite(c)) continue;
        for (int iy = 0; iy + 1 < g.ny; ++iy)
            for (int ix = 0; ix + 1 < g.nx; ++ix) {
                const double z[4] = {g.at(ix, iy), g.at(ix + 1, iy), g.at(ix + 1, iy + 1), g.at(ix, iy + 1)};
                if (!finite(z[0]) || !finite(z[1]) || !finite(z[2]) || !finite(z[3])) continue;
                // Corners go round the cell, and edge e joins corner e to the next one, so
                // consecutive edges share a corner.
                const double cx[4] = {0, 1, 1, 0}, cy[4] = {0, 0, 1, 1};
                double ex[4], ey[4];
                int n = 0;
                for (int e = 0; e < 4; ++e) {
                    const int a = e, b = (e + 1) % 4;
                    // A corner exactly at c counts as above, which makes the number of crossed
                    // edges 0, 2 or 4 and rules out equal ends in the division. Going from z = 2
                    // to 6 with c = 3, the crossing is a quarter of the way along.
                    if ((z[a] < c) != (z[b] < c)) {
                        const double t = (c - z[a]) / (z[b] - z[a]);
                        ex[n] = g.x1 + dx * (ix + cx[a] + t * (cx[b] - cx[a]));
                        ey[n] = g.y1 + dy * (iy + cy[a] + t * (cy[b] - cy[a]));
                        ++n;
                    }
                }
                if (n >= 2) line(ex[0], ey[0], ex[1], ey[1]);
                // Four crossings mean a saddle, with high corners opposite each other. They are
                // paired in edge order, the first two and the last two, without testing the cell's
                // middle.
                if (n == 4) line(ex[2], ey[2], ex[3], ey[3]);
            }
    }
}

// ---- 3D --------------------------------------------------------------------------------------------

namespace {

struct View3D {
    double ct, st, ce, se;
    double xs, xo, ys, yo, zs, zo; // to the unit box (x, y in -1..1, z in -0.8..0.8)
    View3D(double rotation, double elevation) {
        const Plot_State& p = ps().s;
        ct = std::cos(rotation * Pi / 180);
        st = std::sin(rotation * Pi / 180);
        ce = std::cos(elevation * Pi / 180);
        se = std::sin(elevation * Pi / 180);
        // x limits of 0 and 10 give xs = 0.2 and xo = -1, so x = 10 lands on 1. The limits must
        // differ, which plot_units and plot_units_z see to.
        xs = 2 / (p.units.x2 - p.units.x1);
        xo = -1 - p.units.x1 * xs;
        ys = 2 / (p.units.y2 - p.units.y1);
        yo = -1 - p.units.y1 * ys;
        zs = 1.6 / (p.z2 - p.z1);
        zo = -0.8 - p.z1 * zs;
    }
    // Screen position (in the 3D frame's units) and depth (larger: farther).
    std::array<double, 3> project(double x, double y, double z) const {
        const double u = x * xs + xo, v = y * ys + yo, w = z * zs + zo;
        // First a turn about the vertical axis, then a tilt by the elevation. At elevation 0 the
        // screen height is w alone, a view from the side; at 90 it is yr, a view from straight
        // above.
        const double xr = u * ct + v * st, yr = -u * st + v * ct;
        return {xr, w * ce + yr * se, yr * ce - w * se};
    }
};

// The angles of the latest 3D plot are kept so that plot_3d_axes can draw axes that fit it without
// being told them again. The defaults apply until a 3D plot has been drawn.
struct Last_View {
    double rotation = 30, elevation = 22;
};
Last_View& last_view() {
    static Last_View v;
    return v;
}

void box_edges(const View3D& v) {
    const Plot_State& p = ps().s;
    const double xs[2] = {p.units.x1, p.units.x2}, ys[2] = {p.units.y1, p.units.y2}, zs[2] = {p.z1, p.z2};
    gs().style.colour = rgb(96, 96, 96);
    gs().style.fill = Fill_Outline;
    gs().style.line_type = 0;
    gs().style.width = 1;
    // Each pass draws one edge along x, one along y and one along z, so the four passes give the
    // box's twelve edges.
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) {
            const auto p0 = v.project(xs[0], ys[a], zs[b]), p1 = v.project(xs[1], ys[a], zs[b]);
            line(p0[0], p0[1], p1[0], p1[1]);
            const auto q0 = v.project(xs[a], ys[0], zs[b]), q1 = v.project(xs[a], ys[1], zs[b]);
            line(q0[0], q0[1], q1[0], q1[1]);
            const auto r0 = v.project(xs[a], ys[b], zs[0]), r1 = v.project(xs[a], ys[b], zs[1]);
            line(r0[0], r0[1], r1[0], r1[1]);
        }
}

} // namespace

void plot_3d_lines(std::span<const double> x, std::span<const std::vector<double>> z_rows, std::span<const double> y_rows,
                   double rotation, double elevation) {
    if (z_rows.size() != y_rows.size() || !finite(rotation) || !finite(elevation)) {
        graphics_fail("plot_3d_lines: the rows and their depths differ in count");
        return;
    }
    last_view() = {rotation, elevation};
    const View3D v(rotation, elevation);
    Plot_Frame f(Plot_Frame::View_3D);
    box_edges(v);
    const auto& styles = ps().s.styles;
    // Farthest row first, so that nearer rows are drawn over it.
    std::vector<std::size_t> order(z_rows.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Each row has a single y, so the depth difference between two rows is the same at every x
        // and z; comparing one point per row is enough.
        return v.project(x.empty() ? 0 : x[0], y_rows[a], ps().s.z1)[2] > v.project(x.empty() ? 0 : x[0], y_rows[b], ps().s.z1)[2];
    });
    std::vector<double> px, py;
    for (std::size_t k : order) {
        const auto& z = z_rows[k];
        // A row of the wrong length is reported and skipped, and the others are still drawn.
        if (z.size() != x.size()) {
            graphics_fail("plot_3d_lines: a row's length differs from x's");
            continue;
        }
        px.clear();
        py.clear();
        for (std::size_t i = 0; i < x.size(); ++i) {
            // Missing points are passed over and the line joins their neighbours, unlike
            // plot_line, which leaves a gap.
            if (!finite(x[i]) || !finite(z[i])) continue;
            // Heights beyond the z limits are flattened onto the box's floor or top.
            const auto q = v.project(x[i], y_rows[k], std::clamp(z[i], ps().s.z1, ps().s.z2));
            px.push_back(q[0]);
            py.push_back(q[1]);
        }
        if (px.size() < 2) continue;
        // The style follows the row's own index, not its drawing order, so a row keeps its colour
        // when the view is turned.
        pen_for_line(styles[k % styles.size()]);
        polyline(px, py);
    }
}

namespace {

// The facets in painter's order, each filled in the colour its mean height picks, shaded.
template <class Colour_Of>
void draw_surface(const Grid& g, double rotation, double elevation, Colour_Of colour_of) {
    if (!grid_ok(g, "plot_surface") || !finite(rotation) || !finite(elevation)) return;
    last_view() = {rotation, elevation};
    const View3D v(rotation, elevation);
    Plot_Frame f(Plot_Frame::View_3D);
    struct Facet {
        double depth;
        std::array<std::array<double, 3>, 4> p;
        double shade;
        double height;
    };
    std::vector<Facet> facets;
    facets.reserve(static_cast<std::size_t>(g.nx - 1) * static_cast<std::size_t>(g.ny - 1));
    const double dx = (g.x2 - g.x1) / (g.nx - 1), dy = (g.y2 - g.y1) / (g.ny - 1);
    for (int iy = 0; iy + 1 < g.ny; ++iy)
        for (int ix = 0; ix + 1 < g.nx; ++ix) {
            const double z[4] = {g.at(ix, iy), g.at(ix + 1, iy), g.at(ix + 1, iy + 1), g.at(ix, iy + 1)};
            if (!finite(z[0]) || !finite(z[1]) || !finite(z[2]) || !finite(z[3])) continue;
            const double xs[4] = {g.x1 + dx * ix, g.x1 + dx * (ix + 1), g.x1 + dx * (ix + 1), g.x1 + dx * ix};
            const double ys[4] = {g.y1 + dy * iy, g.y1 + dy * iy, g.y1 + dy * (iy + 1), g.y1 + dy * (iy + 1)};
            Facet fc{};
            for (int k = 0; k < 4; ++k) {
                // Clamped heights serve the drawn position alone; shading and colour below use the
                // grid's own values.
                const double zc = std::clamp(z[k], ps().s.z1, ps().s.z2);
                fc.p[static_cast<std::size_t>(k)] = v.project(xs[k], ys[k], zc);
                // The mean depth of the four corners stands for the whole facet in the sort.
                fc.depth += fc.p[static_cast<std::size_t>(k)][2] / 4;
            }
            // Lambert shading of the cell's normal (in the unit box) lit from above the viewer.
            const double gx = ((z[1] - z[0]) + (z[2] - z[3])) / 2 * v.zs / (dx * v.xs);
            const double gy = ((z[3] - z[0]) + (z[2] - z[1])) / 2 * v.zs / (dy * v.ys);
            const double nz = 1 / std::sqrt(gx * gx + gy * gy + 1);
            // A level cell keeps its full colour, a slope of 1 along both axes gives about 0.73,
            // and a very steep one approaches 0.35, so no facet goes black.
            fc.shade = 0.35 + 0.65 * std::fabs(nz);
            fc.height = (z[0] + z[1] + z[2] + z[3]) / 4;
            facets.push_back(fc);
        }
    // Farthest facets first, so nearer ones paint over them. The box is drawn before the facets so
    // that the surface hides the edges behind it.
    std::sort(facets.begin(), facets.end(), [](const Facet& a, const Facet& b) { return a.depth > b.depth; });
    box_edges(v);
    double px[4], py[4];
    for (const Facet& fc : facets) {
        for (int k = 0; k < 4; ++k) {
            px[k] = fc.p[static_cast<std::size_t>(k)][0];
            py[k] = fc.p[static_cast<std::size_t>(k)][1];
        }
        const int colour = colour_of(fc.height);
        auto sh = [&](int c) { return std::clamp(static_cast<int>(std::lround(c * fc.shade)), 0, 255); };
        gs().style.colour = rgb(sh(red_of(colour)), sh(green_of(colour)), sh(blue_of(colour)));
        gs().style.fill = Fill_Solid;
        polygon(px, py);
        // The facet's border has half the brightness of its fill, which makes the mesh visible.
        gs().style.colour = rgb(sh(red_of(colour)) / 2, sh(green_of(colour)) / 2, sh(blue_of(colour)) / 2);
        gs().style.fill = Fill_Outline;
        const double cx[5] = {px[0], px[1], px[2], px[3], px[0]}, cy[5] = {py[0], py[1], py[2], py[3], py[0]};
        polyline(cx, cy);
    }
}

} // namespace

void plot_surface(const Grid& g, double rotation, double elevation, int colour) {
    draw_surface(g, rotation, elevation, [colour](double) { return colour; });
}

void plot_surface(const Grid& g, double rotation, double elevation, std::span<const int> bands) {
    if (bands.empty()) {
        // Without bands the single-colour form is used, with its default colour.
        plot_surface(g, rotation, elevation);
        return;
    }
    const double z1 = ps().s.z1, z2 = ps().s.z2;
    const double n = static_cast<double>(bands.size());
    draw_surface(g, rotation, elevation, [&](double h) {
        const double t = z2 > z1 ? (std::clamp(h, z1, z2) - z1) / (z2 - z1) : 0.0;
        // With z limits 0 to 10 and 4 bands, a height of 5 picks band 2. A height at the top gives
        // 4, which the minimum brings back to the last band, 3.
        return bands[std::min(bands.size() - 1, static_cast<std::size_t>(t * n))];
    });
}

void plot_3d_axes(std::string_view x_title, std::string_view y_title, std::string_view z_title) {
    // Uses the angles of the last 3D plot, so call this after the surface or the lines that it
    // belongs to.
    const Last_View lv = last_view();
    const View3D v(lv.rotation, lv.elevation);
    const Plot_State& p = ps().s;
    Plot_Frame f(Plot_Frame::View_3D);
    // Text sized as a fraction of the whole target, inside the smaller plot area.
    marker_size_for_area();
    const double ch = gs().style.char_h * (gs().frame.units.y2 - gs().frame.units.y1);
    auto axis = [&](int which, std::string_view title) {
        // All three axes start at the corner of the lower limits, and b differs from a in just the
        // coordinate being drawn.
        double a[3] = {p.units.x1, p.units.y1, p.z1}, b[3] = {a[0], a[1], a[2]};
        const double hi[3] = {p.units.x2, p.units.y2, p.z2};
        b[which] = hi[which];
        const auto pa = v.project(a[0], a[1], a[2]), pb = v.project(b[0], b[1], b[2]);
        line(pa[0], pa[1], pb[0], pb[1]);
        const Ticks t = nice_ticks(a[which], hi[which], 5);
        gs().style.justify = which == 2 ? 2 : 1;
        for (int k = 0; k < t.count; ++k) {
            double c[3] = {a[0], a[1], a[2]};
            c[which] = t.first + k * t.step;
            const auto q = v.project(c[0], c[1], c[2]);
            // Numbers on the z axis stand to its left, right-justified; those on x and y hang
            // below, centred.
            text(q[0] - (which == 2 ? 0.6 * ch : 0), q[1] - (which == 2 ? 0.3 * ch : 1.3 * ch), tick_text(c[which], t.step));
        }
        gs().style.justify = 1;
        // Titles go beside the axis's midpoint, far enough out to clear the numbers: 4 character
        // heights to the left for z and 2.6 below for x and y.
        text((pa[0] + pb[0]) / 2 - (which == 2 ? 4 * ch : 0), (pa[1] + pb[1]) / 2 - (which == 2 ? 0 : 2.6 * ch), title);
    };
    axis(0, x_title);
    axis(1, y_title);
    axis(2, z_title);
}

} // namespace gk
