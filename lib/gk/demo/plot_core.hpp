// The plotting demo: a powder pattern (observed points with error bars, calculated line, difference
// curve, reflection ticks, key, titled axes) in whole-window units 1200 x 800 with the plot area
// 0.15-0.85; drag to zoom with an exclusive-or rubber band, right button resets, the wheel zooms; the
// menu exports to every driver and prints; a second page shows contour, surface and charts.
#pragma once

#include <string>
#include <vector>

#include "gk/resources.hpp"

namespace gk_demo_plot {

struct Pattern {
    std::vector<double> x, obs, calc, sigma, ticks;
    std::string title;
};
// Reads the demo's pattern file; false when it holds no points.
bool read_pattern(const std::string& path, Pattern& p);

struct View {
    double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
};
// The whole pattern's view (the Rietveld frame below the points: ticks, then the difference curve).
View full_view(const Pattern& p);
// Draws page 1 (the pattern) or page 2 (the charts) into the selected target.
void draw_pattern(const Pattern& p, const View& v);
void draw_charts();

gk::Resources plot_resources();
// Opens the window and runs the loop until Exit or the close box; the exit status.
int run(const std::string& pattern_file);

enum : int {
    Menu_Plot = 30001,
    Cmd_Export_PS = 40101,
    Cmd_Export_SVG = 40102,
    Cmd_Export_PNG = 40103,
    Cmd_Export_BMP = 40104,
    Cmd_Export_PCX = 40105,
    Cmd_Export_JPEG = 40106,
    Cmd_Export_DXF = 40107,
    Cmd_Export_CGM = 40108,
    Cmd_Export_PDF = 40109,
    Cmd_Export_Metafile = 40110,
    Cmd_Print = 40122,
    Cmd_Page = 40130,
    Cmd_Exit = 40199,
};

} // namespace gk_demo_plot
