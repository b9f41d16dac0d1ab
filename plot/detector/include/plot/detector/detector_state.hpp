// The computations of Quintaro's 2D-detector viewer, without Qt: the frame store (directory listing,
// reading a range, stepping, the frame of the largest count), the instrument table, the image builder
// (frame, projection, reciprocal-space cut and projection, intensity scales), the reciprocal-space grid,
// the cross section and the omega scan, and the read-out texts. The windows only call these.
// Every pixel of a frame is reached through Pixel_Index: p = (row - 1) NX + column.
// Error state: none of its own; functions return a status and a message text, and the numor module's
// Err_Numors is cleared after its message has been taken.
#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numors/numor_records.hpp"

namespace quintaro::detector {

using Mat3f = std::array<std::array<float, 3>, 3>;

// Pixel number (1-based) of image row and column of a detector nx pixels wide.
inline long long Pixel_Index(int row, int column, int nx) {
    return static_cast<long long>(row - 1) * nx + column;
}

// ---- Instruments ----------------------------------------------------------------------------------

// One item of the instrument list: the text shown, the name passed to the numor module, the key of the
// built-in geometry (kept apart from the name: "RK7new" reads as RK7 but has its own detector).
struct Instrument_Item {
    const char* list_text;
    const char* name;
    const char* geometry_key;
    int nx;
    int ny;
    bool selected;
};
inline constexpr std::array<Instrument_Item, 8> Instrument_List{{
    {"*** Select Instrument ***", "", "", 0, 0, false},
    {"RK3", "RK3", "RK3", 3200, 128, true},
    {"RK7", "RK7", "RK7", 32, 32, true},
    {"RK7new", "RK7", "RK7new", 128, 128, true},
    {"RK8", "RK8", "RK8", 32, 32, true},
    {"RL2", "RL2", "RL2", 640, 256, true},
    {"RL6", "RL6", "RL6", 0, 0, false},
    {"2D_MATRIX", "2DMatrix", "2DMatrix", 0, 0, false},
}};

struct Builtin_Geometry {
    float distance;
    float pitch_h;
    float pitch_v;
    int pixels_h;
    int pixels_v;
    int kind;
};
// The built-in detector of a geometry key (exact, case as listed; any other key the RK7 row).
Builtin_Geometry Builtin_Detector(std::string_view key);

// ---- State ----------------------------------------------------------------------------------------

struct Directory_Listing {
    std::string directory;               // with a final "/"
    std::vector<std::string> names;      // sorted by name
    std::vector<int> numors;             // the name as a whole number, -1 when it is not one
    int first = 0;                       // "Numor initial": smallest positive number (2147483647: none)
    int last = 0;                        // "Numor final": largest number of all entries
    bool any_numor = false;              // at least one positive number
    int default_from = 0, default_to = 0;
};

struct Detector_State {
    // detector selection
    std::string Instrument_Name;         // passed to the numor module
    std::string Geometry_Key;            // selects the built-in geometry
    int Detector_NX = 0, Detector_NY = 0;
    bool Instrument_Selected = false;
    bool Load_Instrument_Settings = false;

    // frame store
    Directory_Listing Listing;
    std::vector<TSML_Numors::Numor_SXTAL_Type> Numor_List;
    int Numor_Count = 0, Numor_From = 0, Numor_To = 0;
    int Current_Numor = 0, Current_Numor_Index = 0;
    int Current_Frame = 1, Slice_Count = 0;
    bool Numors_Loaded = false;
    bool Projection_Mode = false;
    bool View_H = false, View_K = false, View_L = true;

    // display
    int Display_Mode = 0;                // 0 image, 1 omega scan
    int Intensity_Scale = 0;             // 0 linear, 1 logarithmic, 2 square root
    bool Recip_Space_Mode = false;

    // image: Image_Z(a, b) = Image_Z[(a - 1) + Image_NX (b - 1)], column index first
    std::vector<float> Image_X, Image_Y, Image_Z;
    int Image_NX = 0, Image_NY = 0;
    std::array<float, 4> Image_Limits{1.0f, 0.0f, 1.0f, 0.0f};
    long long Image_Points = 0;
    std::string Image_Title;

    // reciprocal-space grid: Recip_Grid(i, j, k) with i fastest
    std::array<float, 3> Grid_Min{}, Grid_Max{}, Grid_Step{};
    std::array<int, 3> Grid_Divisions{};
    std::vector<float> Grid_Axis_H, Grid_Axis_K, Grid_Axis_L;
    std::vector<float> Recip_Grid;

    // profiles
    std::array<std::array<float, 2>, 50> Section_Points{};
    std::array<float, 59> Section_Values{};
    std::vector<float> Omega_Values;

    // user orientation
    Mat3f User_UB{};
    bool User_UB_Set = false;

    const TSML_Numors::Numor_SXTAL_Type* current() const {
        return Current_Numor_Index >= 1 && Current_Numor_Index <= static_cast<int>(Numor_List.size())
                   ? &Numor_List[static_cast<std::size_t>(Current_Numor_Index - 1)]
                   : nullptr;
    }
    float& image(int a, int b) { return Image_Z[static_cast<std::size_t>(a - 1) + static_cast<std::size_t>(Image_NX) * (b - 1)]; }
    float image(int a, int b) const {
        return Image_Z[static_cast<std::size_t>(a - 1) + static_cast<std::size_t>(Image_NX) * (b - 1)];
    }
    std::size_t grid_at(int i, int j, int k) const {
        return static_cast<std::size_t>(i - 1) +
               static_cast<std::size_t>(Grid_Divisions[0]) *
                   (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(Grid_Divisions[1]) * (k - 1));
    }
};

// A status with the message the window shows ("" when there is none).
struct Outcome {
    bool ok = true;
    std::string message;
};

// ---- Instrument selection -------------------------------------------------------------------------

// List item 1..8 into the selection; then Alloc_Detector_Image. Items outside 1..8 act as item 1.
void Select_Instrument(Detector_State& s, int item);
// With Load_Instrument_Settings the name and size of the current instrument definition; then the image
// arrays shaped for the detector (kept when it has no pixels).
void Alloc_Detector_Image(Detector_State& s);

// ---- Frame store ----------------------------------------------------------------------------------

// Lists a directory (a missing or unreadable one lists nothing). keep_range false also gives the default
// range: the first numor and the numor of the entry at position count / 2.
Directory_Listing Scan_Data_Directory(const std::string& directory);

// Reads every listed file whose number lies in from..to, one record per file found. Refusals
// ("No Numors for allocating are present!!!", "Pixels by Frame is zero!!!") change nothing. A reader
// error, or a numor holding fewer pixels than the detector, stops the walk with its message: the numors
// read before it stay. progress(k, n) follows every file. On success the first numor read is current
// with the frame of its largest count.
Outcome Read_Numor_Range(Detector_State& s, int from, int to,
                         const std::function<void(int, int)>& progress = {});

// Position (1-based) of a loaded numor, 0 when not loaded.
int Find_Loaded_Numor(const Detector_State& s, int numor);
// Makes a loaded numor current: index, frame 1, Slice_Count its frames. False when it is not loaded.
bool Make_Current(Detector_State& s, int numor);
// Frame of the first largest count of the current numor (1 without counts).
int Frame_Of_Largest_Count(const Detector_State& s);
// Cell (i, j, k) of the largest grid value, storage order, first largest; (1, 1, 1) for an empty grid.
std::array<int, 3> Cell_Of_Largest_Value(const Detector_State& s);

enum class Numor_Step { First, Previous, Next, Last };
// Moves to the nearest loaded numor in the direction of travel (first: up from Numor_From; last: down
// from Numor_To); none: "Searched Numor is not loaded in the list, change the range and re-start
// reading!" and nothing changes. The new numor shows the frame of its largest count.
Outcome Step_Numor(Detector_State& s, Numor_Step step);
// Enabled states of first, previous, next, last: a loaded numor lies below / above the current one.
std::array<bool, 4> Numor_Buttons(const Detector_State& s);

enum class Frame_Step { First, Previous, Next, Last, Largest };
void Step_Frame(Detector_State& s, Frame_Step step);
// Enabled states of "<<", "<", ">", ">>" for the current frame.
std::array<bool, 4> Frame_Buttons(const Detector_State& s);

// "Accept View" with radio answer 1 (H), 2 (K), 3 (L); other answers keep the flags.
void Accept_View(Detector_State& s, int radio);
// "Projection": toggles; in reciprocal space the radio answer sets the view first.
void Toggle_Projection(Detector_State& s, int radio);
// Slices along the view axis of the grid.
int View_Slice_Count(const Detector_State& s);

// Space list: 1 detector space, 2 reciprocal space (builds the grid when numors are loaded).
void Choose_Space(Detector_State& s, int item, std::ostream& listing);

// ---- Numor and frame read-out ---------------------------------------------------------------------

// The four angles of the frame in display order gamma, omega, chi, phi (4F12.4 text by Angles_Text).
std::array<float, 4> Frame_Angles(const TSML_Numors::Numor_SXTAL_Type& n, int frame);
std::string Angles_Text(const std::array<float, 4>& a);
// " => Q-scan: (...) --> (...)" or " ===> hkl: (   h   k   l)".
std::string Reflection_Text(const TSML_Numors::Numor_SXTAL_Type& n);

struct Numor_Panel {
    std::string header, title, reflection, angles, scan_type;
    int frames = 0;
    float wavelength = 0.0f;
};
Numor_Panel Numor_Info(const Detector_State& s);
// The orientation (user matrix when set) and the detector geometry of the selection handed to the
// geometry module. A singular matrix keeps the previous orientation and returns the module's message.
Outcome Apply_Numor_Geometry(const Detector_State& s);

// The UB text of dialog 181 (rows joined by line_end, each 3F14.6) and its reading: the matrix is taken
// only whole, otherwise " Error reading the UB-Matrix" and User_UB stays.
std::string Format_UB_Text(const Mat3f& ub, std::string_view line_end);
Outcome Read_UB_Text(Detector_State& s, std::string_view text, std::string_view line_end);
// The text the dialog opens with: the user matrix, else the current numor's, else empty.
std::string Initial_UB_Text(const Detector_State& s, std::string_view line_end);

// ---- Image --------------------------------------------------------------------------------------

// Rebuilds Image_Z (and in reciprocal space its axes) for the current mode, sets the title and applies
// the intensity scale. A numor with fewer pixels than the detector gives a zero image and false.
bool Build_Image(Detector_State& s);
void Extract_Recip_Map(Detector_State& s);
void Apply_Intensity_Scale(std::vector<float>& z, int scale);
std::string Detector_Title(int numor, int frame, bool projection);

// The block of the image a part of it selects: columns i1..i2, rows j1..j2 (1-based, within the image).
struct Index_Window {
    int i1 = 1, i2 = 1, j1 = 1, j2 = 1;
};
Index_Window Image_Index_Window(const Detector_State& s, float x_low, float x_high, float y_low, float y_high);
// Custom contour levels z low + k (z high - z low) / n, k = 1..n; one level when the range is empty.
std::vector<float> Custom_Levels(float z_low, float z_high, int n);
std::vector<std::string> Key_Labels(int n);
// "# Levels" clamped to 4..20 and down to a multiple of 4; granularity to 3..50.
int Clamp_Level_Count(int n);
int Clamp_Granularity(int g);
// The preferences' title places: a justification index 1..4 cut from "NLCR" (1 none), a y-title
// position 1..10 cut from "--TVTRT9CVCRC9BVBRB9" (1 none; the place, then the writing direction). An
// index outside gives the first code.
std::string Justify_Code(int index);
std::string Y_Title_Code(int index);
// The two image axes of the view: first x, then y.
std::pair<const std::vector<float>*, const std::vector<float>*> View_Axes(const Detector_State& s);

// ---- Pointer read-out and selection ---------------------------------------------------------------

// (h, k, l) of the image point under (x, y); nullopt when no numor is loaded or the geometry cannot serve.
std::optional<std::array<float, 3>> Point_Hkl(const Detector_State& s, float x, float y);
// The four status-bar texts under the pointer (inside the plot).
std::array<std::string, 4> Readout_Texts(const Detector_State& s, float x, float y);
std::array<std::string, 4> Omega_Readout_Texts(const Detector_State& s, float x, float y);
// The box of a drag from (x0, y0) to (x, y) within the plot limits.
std::array<float, 4> Drag_Box(const Detector_State& s, const std::array<float, 4>& plot_limits, float x0, float y0,
                              float x, float y);
// The whole image as a box (the right button's unzoom).
std::array<float, 4> Whole_Image_Box(const Detector_State& s);

// ---- Sections and omega scans ---------------------------------------------------------------------

// The 50 points of the line; false (points untouched) for a line shorter than 1E-4: "Section line too short".
Outcome Set_Section_Line(Detector_State& s, float x0, float y0, float x1, float y1);
// Section_Values(1..50) by bilinear interpolation of the image; points outside the image give 0.
void Compute_Section_Profile(Detector_State& s);
// Omega_Values: total counts of every frame of the current numor on the intensity scale.
void Compute_Omega_Scan(Detector_State& s);
// Plot ranges of the cross section (x low, x high, y low, y high): widened when of zero width.
std::array<float, 4> Section_Plot_Range(const Detector_State& s);
std::array<float, 4> Omega_Plot_Range(const Detector_State& s);

// ---- Reciprocal-space grid -----------------------------------------------------------------------

// Builds the grid of the current numor with the current orientation and detector geometry, listing the
// settings on `listing`. False (grid emptied) when no numor is current, the numor holds fewer pixels than
// the detector or the geometry cannot serve.
inline constexpr long long Max_Grid_Cells = 1LL << 27;
bool Build_Recip_Grid(Detector_State& s, std::ostream& listing);
// Interior cells below 0.001 take the mean of their six face neighbours (one pass).
void Fill_Empty_Cells(Detector_State& s);

} // namespace quintaro::detector
