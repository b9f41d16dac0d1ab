// The mouse of the main plot: the 2D plot's read-out, rubber-band zoom, spectral-line markers, clicks and
// live reflection labels; the peak, background-point and fitting-range clicks of the calculation mode;
// and the mouse of the contour and 3D views. Each routine is a function of the program state and one
// message; what it draws or shows goes through Mouse_Calls, which the window side fills.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/quintaro_state.hpp"

namespace quintaro {

inline constexpr int Msg_Press = 4, Msg_Release = 5, Msg_Motion = 6;
inline constexpr int Btn_Left = 1, Btn_Middle = 2, Btn_Right = 3;

// One mouse message: type, button (presses and releases) and the pointer in whole-window units.
struct Mouse_Message {
    int type = Msg_Motion;
    int button = 0;
    float gx = 0, gy = 0;
};

// What the mouse routines ask of the window. An unset member does nothing (clipboard_get: no text).
struct Mouse_Calls {
    std::function<void(int pane, std::string_view text)> status;
    std::function<void(bool on)> release_messages;
    std::function<void(bool on)> xor_mode;
    // Outline rectangle in whole-window units in the rubber band's colour and line style (1 or 2).
    std::function<void(float gx1, float gy1, float gx2, float gy2, int line_style)> rubber_rect;
    // Vertical line across the plot area at data x in the named colour.
    std::function<void(float x, std::string_view colour)> spectral_line;
    std::function<void()> refresh; // the last plot's bitmap copied back
    std::function<void(int n, float xmin, float xmax, float ymin, float ymax, bool log)> graph2d;
    std::function<void()> redraw;
    std::function<void()> remake;
    std::function<void(const Search_Result&)> highlight_prf, highlight_hkl;
    std::function<void(const std::vector<std::string>& labels, int width, float gx, float gy)> info_box;
    std::function<void()> clipboard_show;                 // dialog 128 loaded and shown
    std::function<std::optional<std::string>()> clipboard_get; // its field 1264
    std::function<void(std::string_view text)> clipboard_put;
    std::function<void(std::string_view text)> error_message, information;
    // The fitting click of the calculation mode (the fit side's state): skip_width in time of flight.
    std::function<void(float x, float y, bool skip_width)> fit_click;
    std::function<void(float xmin, float xmax, int first, int last)> contour;
    std::function<void()> graph3d, graph3dsurf;
};

// The read-outs' free format: seven significant digits without trailing zeros.
std::string Free_Real(float v);

// Pointer in whole-window units to data units over the frame the plot last drew (log: the data value).
bool Pointer_To_Data(const Quintaro_State& s, float gx, float gy, float& x, float& y);

// The point j of a profile with x(j) <= x < x(j+1): 1 below the first point, the count at or above the
// last, 0 for a profile without points.
int Point_Bracket(const Diffraction_Pattern& p, float x);

// 2theta of a line of the other wavelength when the reference wavelength's line is at x.
float Spectral_Line_Position(float x, float reference, float other);

// The profile whose intensity at x is nearest to y among those whose x range holds x; 0 when none.
int Find_Pointed_Pattern(const Quintaro_State& s, float x, float y);

// The live searches on a motion message, from the pointer in data units.
Search_Result Search_PRF_Refl(const Quintaro_State& s, Reflection_Search& saved, float x, float y);
Search_Result Search_HKLGen_Refl(const Quintaro_State& s, Reflection_Search& saved, float x, float y);

// The clipboard text after a list of found reflections of the active refinement profile was added on top.
std::string Clipboard_With_Reflections(const Quintaro_State& s, const Search_Result& found, std::string_view former);

// The points of a profile inside its excluded region k (1-based) when the region meets the window lo..hi:
// 0 with x and y filled (at least two points), -1 with x and y untouched.
int Extract_Region_Points(const Diffraction_Pattern& pat, const Plot_Profile_Type& prof, int k, float lo, float hi,
                          std::vector<float>& x, std::vector<float>& y);

// The calculation-mode clicks on the main window's lists (messages through calls).
void Edit_Background_Point(Quintaro_State& s, float x, float y, bool insert, bool remove, const Mouse_Calls& calls);
void Edit_Peak_Point(Quintaro_State& s, float x, float y, bool insert, bool remove, const Mouse_Calls& calls);

// The mouse handler of the 2D plot ("single", "multi", "multi_log" with MoveMode 0, and "calculation").
void MouseMovement_Default(Quintaro_State& s, const Mouse_Message& m, const Mouse_Calls& calls);

// What the contour plot records of what it drew, read by its mouse.
void Set_Contour_Frame(Quintaro_State& s, float xmin, float xmax, int first, int last);
// The mouse of the contour views and of the 3D views.
void MouseMovement_graph2dcontour(Quintaro_State& s, const Mouse_Message& m, const Mouse_Calls& calls);
void MouseMovement_graph3d(Quintaro_State& s, const Mouse_Message& m, const Mouse_Calls& calls);

} // namespace quintaro
