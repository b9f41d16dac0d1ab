// The main window's 2D profile plot: the shown profiles in their style rows, calculated curves, excluded
// regions, title, scales, labels, the refinement profile's calculated, difference and background curves
// and reflection ticks, the centring guide, the border and the legend. Composed in an off-screen bitmap
// and copied to the main window in one step.
#pragma once

#include <string>
#include <string_view>

#include "plot/quintaro_state.hpp"

namespace quintaro::window {

// Plot-area fractions and whole-window units of the main plot.
inline constexpr double PlotAreaX1 = 0.15, PlotAreaY1 = 0.15, PlotAreaX2 = 0.85, PlotAreaY2 = 0.85;
inline constexpr double WinUnitsX = 1200, WinUnitsY = 800;

// Character width and height (fractions of the area) of a size preference in thousandths.
inline double Pref_Char_Width(int n) { return n / 1000.0; }
inline double Pref_Char_Height(int n) { return n / 500.0; }

// The window argument that draws into the selected target (a hardcopy page) instead of a new bitmap.
inline constexpr int Into_Target = -2;

// Draws profiles 1..n over the window xmin..xmax, ymin..ymax (data values); scale "log" draws ln(y) and
// maps the y limits itself. width and height give the bitmap's size (0: the main window's client area);
// window is the layer's window the bitmap is copied to (negative: none, the bitmap stays selected).
void plot_graph2d(Quintaro_State& s, int n, float xmin, float xmax, float ymin, float ymax,
                  std::string_view scale = "", int width = 0, int height = 0, int window = 0);

// The main window drawn again for the plot mode with the present limits; in "calculation" the overlay
// of CalcMode over the 2D plot. Modes whose plots are not built draw nothing.
void Plot_Redraw_Window(Quintaro_State& s, int width = 0, int height = 0, int window = 0);

// The overlays of the calculations in the limits x1..x2, y1..y2 (left, right, bottom, top), drawn into
// the selected target; each ends with the whole window and its units selected.
void Draw_Peak_Marks(const Quintaro_State& s, double x1, double x2, double y1, double y2);
void Draw_Background_Points(const Quintaro_State& s, double x1, double x2, double y1, double y2);
// The profile fitting's overlay: the range's lower point and, with both ends, the background points and
// the fitting peaks with their drops to the background line and their half-height widths.
void Plot_Fit_Marks(const Quintaro_State& s, double x1, double x2, double y1, double y2);
// One background-point marker of radius r at (x, y), in the current area and units.
void Draw_Point_Marker(double x, double y, double r);

// The start screen of mode "none": caption, description lines and version on the cleared window.
void Plot_Empty(Quintaro_State& s, int width = 0, int height = 0, int window = 0);
// Caption and version (each at most 30 characters), joined by one blank.
std::string Signature_Text(const Quintaro_State& s);
// The signature, small and blue, in the lower-right corner of the selected target.
void Draw_Signature(const Quintaro_State& s);

// Writes the present plot with the signature to a file through a layer driver (gk/hardcopy.hpp): false,
// with "Incorrect Filename " or the layer's message (naming the file and the reason) in the error box,
// when the name is blank or the file cannot be written; no partly written file is left.
bool Export_Plot(Quintaro_State& s, int driver, std::string_view file);

// "Print...": the plot with its signature to the file chosen in the layer's options step, suggested as
// "filename.ps" (PostScript, or PDF when the name ends in ".pdf"); a blank choice gives "Incorrect Filename".
bool Print_Plot(Quintaro_State& s);

// The colour of a reflection tick of code c in a pair-distance pattern.
int Code_Colour(int code);

} // namespace quintaro::window
