// The live plot of the windowed refinement program, without any window: the ranges of the plotted
// pattern and its picture (observed points, calculated and difference curves, reflection ticks,
// excluded regions, axis labels and caption) as plain data that the window replays through the GUI
// layer and the tests read directly.
#pragma once

#include <string>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace refine {

// The shown ranges and the margin 0.08 (ymax - ymin): the user units run from xmin to xmax and from
// ymin - 3 margin to ymax + margin.
struct Live_Plot_Ranges {
    float xmin = 0, xmax = 1, ymin = 0, ymax = 1, margin = 0.08f;
};

// The pattern the plot shows: the control file's plotted pattern, pattern 1 when that is none of the run's.
int Live_Plot_Pattern(const Engine_State& st);

// Ranges of pattern p: integrated data (Cry > 0 or the pattern's Int flag) from the abscissae and Y;
// profiles between the plotted limits with the excluded regions at either end cut away.
Live_Plot_Ranges Plot_Ranges(const Engine_State& st, int p);

// The user units over the plot area. A span below 1e-6 (flat or empty data, inverted x) becomes a span
// of 1 around its centre, and ranges that are not finite give 0..1, so units are always drawable.
struct Live_Plot_Units {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
};
Live_Plot_Units Plot_User_Units(const Live_Plot_Ranges& r);

// Colours as packed RGB (R + 256 G + 65536 B).
inline constexpr int Live_Red = 255, Live_Blue = 16711680, Live_Green = 32768, Live_Black = 0,
                     Live_White = 16777215;

struct Live_Curve {
    std::vector<double> x, y;
    int colour = Live_Black;
    bool markers = false; // markers at the points, else a line through them
};
struct Live_Segment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int colour = Live_Black;
};
struct Live_Box {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int colour = Live_White; // filled
};

struct Live_Picture {
    Live_Plot_Units units;
    bool empty = false;             // no points: only the axes, on units 0..1
    std::vector<Live_Curve> curves; // observed, calculated, difference, in drawing order
    std::vector<Live_Segment> lines; // the difference baseline of integrated data, reflection ticks
    std::vector<Live_Box> boxes;     // excluded regions, drawn over the curves
    double axis_y = 0;               // where the x axis crosses: ymin - 3 margin
    std::string x_label, y_label;
    std::string caption;             // at most 120 characters
};

// The caption: "Function evaluations:" for annealing, else the temperature (when above 1e-6), the cycle
// (I3) and the Chi2 in the general real form of 10 characters, then the data-file name.
std::string Live_Plot_Caption(const Engine_State& st, int p, int n);

// The picture of pattern p after cycle (or evaluation) n over the given ranges.
Live_Picture Live_Plot_Picture(const Engine_State& st, int p, const Live_Plot_Ranges& r, int n);

} // namespace refine
