// The windows of Quintaro's 2D-detector viewer on the GUI layer: the 2D window (graphics pane with its
// four-part status bar and toolbar 30107, the numor panel dialog 165 beside it, the progress dialog
// 166, the UB dialog 181), the cross-section and 3D surface windows, and the 3D model window of the
// plotted profiles (menu 30002, dialogs 123, 130, 131, 132). Each window runs its own loop and returns
// when it is closed. The computations are plot_detector's.
#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include "gk/model3d.hpp"
#include "gk/plots.hpp"
#include "gk/resources.hpp"
#include "plot/detector/detector_state.hpp"
#include "plot/detector/model_geometry.hpp"
#include "plot/quintaro_state.hpp"

namespace quintaro::detector::window {

// Command and control numbers the windows use.
namespace id {
inline constexpr int Open_2D = 40169, Open_3D = 40022;
inline constexpr int Toolbar = 30107, Model_Menu = 30002;
inline constexpr int Contour_Plot = 40189, Omega_Scan = 40190, Cross_Section = 40181, Plot_3D = 40182,
                     Linear = 40183, Root = 40184, Log = 40185, Rect_Select = 40186, Line_Select = 40187;
inline constexpr int Panel = 165, Progress = 166, UB_Dialog = 181;
} // namespace id

// The dialogs, toolbar, menu and tooltips of both windows.
gk::Resources Detector_Resources();
// Adds them to the installed resources when they are not there yet.
void Ensure_Detector_Resources();

// What the windows read and call of the program's main window, which fills it before it opens them;
// without a main window (the tests) the defaults serve.
struct Main_Window_Link {
    Preferences* prefs = nullptr;      // the contour preferences; the image writes back the clamped counts
    std::string* plot_mode = nullptr;  // the main window's plot-mode text
    std::function<void()> preferences; // the main window's preferences dialog
    std::array<std::string, 3> program_title{"Quintaro-2006", "Version: 0.50", "June 2013"};
};
Main_Window_Link& Main_Link();
// The preferences in use: the main window's, else the program's defaults.
Preferences& Link_Prefs();
std::string Link_Plot_Mode();

// Drawing state of one picture, restored before it is redrawn or a pointer position converted.
struct Win2D_State_Type {
    gk::Box area{0, 0, 1, 1}, units{0, 0, 1, 1}, plot_area{0, 0, 1, 1}, plot_units{0, 0, 1, 1};
    double z_low = 0, z_high = 1;
};

// The module data of the 2D window: the frame store outlives the window, the window state is set again
// at every opening.
struct Win2D_Module {
    Detector_State s;
    int window = -1, section_window = -1, surface_window = -1, bitmap = 0;
    std::array<float, 4> plot_limits{0, 1, 0, 1};
    std::array<float, 4> zoom_box{0, 1, 0, 1};
    int aux_kind = 0, select_tool = 0;
    bool image_shown = false;
    int drag_active = 0;
    std::array<double, 2> band_start{}, band_end{};
    std::array<Win2D_State_Type, 2> state{};
    std::string instrument_file;
    std::ostream* listing = nullptr;     // grid settings (standard output when null)
    std::vector<std::string> year_list;
    gk::model3d::Model_Store surface;
    std::string last_message;            // the last box's text, for the tests
};
Win2D_Module& Win2D();

// The window: opens, serves its loop, closes. The caption's texts are the link's program title.
void Win2D_Main();

// The single steps the loop runs, for the tests.
void Win2D_Command(int command);
void Win2D_Panel_Button(int button);
void Win2D_Field_Change(int field);
void Win2D_Redraw_All();
void Plot_Frame_Image(float x_low, float x_high, float y_low, float y_high);
bool Toolbar_Mark(int command);
// A left drag in the graphics pane from one point to another, in plot units.
void Drag_In_Pane(float x0, float y0, float x1, float y1);

// ---- The 3D model window ---------------------------------------------------------------------------

struct Model3D_State {
    int window = -1;
    int render_method = 4;
    float light_elevation = 45, light_rotation = 0, light_distance = 12;
    float view_elevation = 22.5f, view_rotation = -45, view_distance = 20;
    float scale_x = 1, scale_y = 1, scale_z = 1;
    std::array<float, 3> eye{-13.065629f, 7.6536694f, 13.065629f}, light{0.0f, 8.485281f, 8.485281f};
    float rotation_step = 5.0f;
    int model_colour = Packed_Colour(160, 50, 192);
    int edge_colour = 0;
    bool dragging = false;
    std::array<double, 2> last_pointer{};
    std::string save_name;
    std::string browser, web_site;       // the preferences' browser command and the program's address
    gk::model3d::Model_Store store;
};
Model3D_State& Model3D();

// Fills the layer's model store from the geometry (surface, rulers, labels, materials).
void Fill_Model_Store(const Model_Geometry& g, int edge_colour, gk::model3d::Model_Store& store);
// The window over a map of the plotted profiles; the map is smoothed in place at each opening. Its
// caption is the link's program name and version.
void Model3D_Main(Profile_Map& map, int loaded_profiles);
void Model3D_Command(Profile_Map& map, int loaded_profiles, int command);

} // namespace quintaro::detector::window
