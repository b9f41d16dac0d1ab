// The state of the plot's mouse and of the tools drawn over the plot: the HKL generator's list and cell,
// the intensity grid of several profiles, the live reflection searches, the rubber band and the
// calculation-mode switches of the mouse. Plain records; the functions are in hkl_generator.hpp,
// intensity_grid.hpp and mouse_2d.hpp.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "cell/crystal_cell.hpp"

namespace quintaro {

struct HKLGen_Record {
    float position = 0; // in the present x space
    float height = 0;   // profile 1's intensity there: the top of the drawn bar
    std::string label;  // " h k l"
};

// Cell parameters in field order: a, b, c, alpha, beta, gamma.
enum HKLGen_Param { Par_A = 0, Par_B, Par_C, Par_Alpha, Par_Beta, Par_Gamma };
// Field states of the layer: 0 disabled, 1 enabled, 2 read-only.
inline constexpr int Field_Disabled = 0, Field_Enabled = 1, Field_Read_Only = 2;

struct HKLGen_State {
    std::vector<HKLGen_Record> HKLGenRefl;
    int HKLGenCount = 0;
    std::string HKLGenSymbol = "P b m n";
    std::string HKLGenSystem; // crystal system of the symbol's group, blank until one was set
    std::array<float, 6> HKLGenCell{5, 5, 5, 90, 90, 90};
    TSML_Crystal_Metrics::Cell_Type HKLGenCellRec;
    bool HKLGenOpen = false;
    // The window's track bars: value at the centre and divisor of each.
    std::array<float, 6> HKLGenRefCell{5, 5, 5, 90, 90, 90};
    std::array<float, 6> HKLGenStepDiv{200, 200, 200, 200, 200, 200};
    std::array<bool, 6> HKLGenFine{};
};

// Profiles of one series on a common x grid: GridZ(i, j) = z[(i - 1) + nx (j - 1)], i along x, j along the
// profiles.
struct Intensity_Grid {
    std::vector<float> GridX, GridY, GridZ;
    std::string GridYLabel;
    int nx() const { return int(GridX.size()); }
    int ny() const { return int(GridY.size()); }
    float z(int i, int j) const { return GridZ[std::size_t(i - 1) + GridX.size() * std::size_t(j - 1)]; }
};

inline constexpr int Max_Found_Reflections = 28;

// One live reflection search: what it found last and whether labels of it are on screen.
struct Reflection_Search {
    std::array<int, Max_Found_Reflections> saved{}; // reflection numbers (1-based), zeros beyond the count
    int saved_count = 0;
    bool shown = false;
    bool differed = false;
};

// The result of one search on a motion message.
struct Search_Result {
    bool changed = false, cleared = false;
    int count = 0;
    std::array<int, Max_Found_Reflections> found{};
};

// The mouse of the 2D plot between messages.
struct Mouse_2D_State {
    bool InPlotArea = false;
    int RubberState = 0;
    float start_gx = 0, start_gy = 0, end_gx = 0, end_gy = 0; // rubber start and end, graphics units
    bool release_enabled = false;
    std::string n_text, x_text, y_text, pointed_text;
    Reflection_Search prf, hkl;
    // Spectral-line markers that follow a drag (0/1 switches as the dialog stores them).
    bool SpectralLinesOn = false;
    int ShowKalpha1 = 1, ShowKalpha2 = 0, ShowKbeta = 0, ShowLalpha1 = 0;
    // Calculation-mode clicks armed by the menu.
    bool InsertPeakOn = false, DeletePeakOn = false, InsertBackOn = false, DeleteBackOn = false;
    bool ClipBoardOpen = false;
    std::string clipboard; // text of the clipboard dialog's field
};

// The contour and 3D views' mouse: the contour rubber band and the rotation drag.
struct Mouse_View_State {
    int RubberState = 0;
    float start_gx = 0, start_gy = 0, end_gx = 0, end_gy = 0;
    float last_gx = 0, last_gy = 0;
    bool InPlotArea = false;
    bool dragging = false; // the 3D views
    // What the contour plot last drew: its x limits and profile range.
    float FrameXmin = 0, FrameXmax = 0;
    int FrameFirstProfile = 1, FrameLastProfile = 0;
};

// Everything of the plot tools in one member of the program state.
struct Plot_Tools {
    HKLGen_State hkl;
    Intensity_Grid grid;
    Mouse_2D_State mouse;
    Mouse_View_State view;
    float Rotation3D = 0, Elevation3D = 22.0f;
};

} // namespace quintaro
