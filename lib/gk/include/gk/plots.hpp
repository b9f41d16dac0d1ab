// Presentation graphics on top of the 2D primitives: plots of a kind with n data sets, per-set styles,
// scatter, line and error-bar plots, keys, axes with scales, labels and titles; histogram, polar and
// pie charts; 3D line plots and shaded surfaces; filled and colour-gradient contours and the gridding
// of scattered points. The plot area and units are kept apart from the plain ones and are put in force
// around each plot call, then the plain area and units come back.
#pragma once

#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gk/graphics.hpp"

namespace gk {

// The Parts' plot kinds (the kit's numbers).
enum class Plot_Kind : int { Scatter = 1, Line = 2, Histogram = 3, Polar = 4, Pie = 5, Lines_3D = 6, Contour = 7,
                             Surface = 8 };

// Per-set style. line_type -1: no line; marker 0: no markers (the Parts' symbols 221..227 accepted).
struct Set_Style {
    int line_type = 0;
    int marker = 0;
    int line_colour = 0;   // packed RGB
    int marker_colour = 0;
    int line_width = 1;
};

// IPgNewPlot: a new plot of a kind with n data sets (styles reset to black solid lines).
void plot_new(Plot_Kind kind, int sets);
// IPgArea: the plot area as fractions of the target; IPgUnits, IPgUnitsZ: its units.
void plot_area(double x1, double y1, double x2, double y2);
void plot_units(double x1, double y1, double x2, double y2);
void plot_units_z(double z1, double z2);
Box plot_current_area();
Box plot_current_units();
// The presentation state of one picture, saved and restored around another (a window drawn inside one).
struct Plot_State {
    Plot_Kind kind = Plot_Kind::Line;
    Box area{0.15, 0.15, 0.85, 0.85}, units;
    double z1 = 0, z2 = 1;
    std::vector<Set_Style> styles;
};
Plot_State plot_save();
void plot_restore(const Plot_State& saved);

void plot_style(int set, const Set_Style& style);
Set_Style plot_style_of(int set);

// Data. Points with a non-finite value are left out (error state); an empty set draws nothing.
void plot_scatter(std::span<const double> x, std::span<const double> y, int set = 1);
void plot_line(std::span<const double> x, std::span<const double> y, int set = 1);
// Vertical bars from y - sigma to y + sigma with short caps.
void plot_error_bars(std::span<const double> x, std::span<const double> y, std::span<const double> sigma,
                     int set = 1);
// A key entry of a set: its line and marker sample, then the text, at (x, y) in the plain units.
void plot_key(int set, double x, double y, std::string_view text);

// Axes. options: "T" tick marks, "N" numbers (e.g. "TN"); at: the other coordinate where the axis sits
// (NaN: the low edge of the plot units).
void plot_x_axis(std::string_view options = "TN", double at = std::numeric_limits<double>::quiet_NaN());
void plot_y_axis(std::string_view options = "TN", double at = std::numeric_limits<double>::quiet_NaN());
// Labels and title with the kit's justification codes: x and title "L", "C", "R"; y two letters, the
// first the place ("T" top, "C" centre, "B" bottom), the second "V" vertical text... here all text is
// horizontal and the second letter picks the side ("R" right of the axis, anything else left).
void plot_x_label(std::string_view text, std::string_view justify = "C");
void plot_y_label(std::string_view text, std::string_view justify = "CL");
void plot_title(std::string_view text, std::string_view justify = "C");
// Nice tick positions over [lo, hi] (a minimum span keeps flat data drawable): first, step, count.
struct Ticks {
    double first = 0, step = 1;
    int count = 0;
};
Ticks nice_ticks(double lo, double hi, int wanted = 6);

// Charts. Histogram: bars of set over x (the bars' centres); polar: angle in degrees and radius, radius
// scaled to the plot units' x span; pie: values as slices with the sets' line colours in turn.
void plot_histogram(std::span<const double> x, std::span<const double> y, int set = 1);
void plot_polar(std::span<const double> angle_deg, std::span<const double> radius, int set = 1);
void plot_pie(std::span<const double> values, std::span<const std::string> labels = {});

// A regular grid of z values, row-major (ix fastest); NaN marks a missing value.
struct Grid {
    int nx = 0, ny = 0;
    double x1 = 0, x2 = 1, y1 = 0, y2 = 1;
    std::vector<double> z;
    double at(int ix, int iy) const { return z[static_cast<std::size_t>(iy) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(ix)]; }
};
// Inverse-distance gridding of scattered points onto an nx x ny mesh over their extent; false (and the
// error state) for fewer than three distinct points or a mesh below 2 x 2.
bool grid_scattered(std::span<const double> x, std::span<const double> y, std::span<const double> z, int nx,
                    int ny, Grid& out);

// Contours over the plot units: filled bands between the levels (level k to k+1 in colours[k], below
// the first level nothing), or a colour gradient of the levels' colours. colours.size() must be
// levels.size() + 1 for filled contours (bands below, between and above).
void plot_contour_fill(const Grid& grid, std::span<const double> levels, std::span<const int> colours);
void plot_contour_gradient(const Grid& grid, std::span<const double> levels, std::span<const int> colours);
// Contour lines at the levels in the current colour.
void plot_contour_lines(const Grid& grid, std::span<const double> levels);
// Levels evenly spaced over the grid's range (one level for constant values).
std::vector<double> contour_levels(const Grid& grid, int count);

// 3D: a view of the box (plot units x, y and the z units) by rotation about the vertical axis and
// elevation above the x-y plane, both in degrees. Lines: one polyline per set along x at depth y_k.
void plot_3d_lines(std::span<const double> x, std::span<const std::vector<double>> z_rows,
                   std::span<const double> y_rows, double rotation, double elevation);
// A shaded surface of a grid (painter's order, facets lit from the viewer) with its box edges.
void plot_surface(const Grid& grid, double rotation, double elevation, int colour = rgb(80, 140, 220));
// The same with colour bands: the z units split evenly into bands.size() bands, lowest first, and each
// facet takes the band of its mean height.
void plot_surface(const Grid& grid, double rotation, double elevation, std::span<const int> bands);
// The 3D box's axes with scales (options as plot_x_axis) and titles.
void plot_3d_axes(std::string_view x_title, std::string_view y_title, std::string_view z_title);

} // namespace gk
