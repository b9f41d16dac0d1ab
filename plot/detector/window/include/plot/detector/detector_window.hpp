// The windows of Quintaro's 2D-detector viewer on the GUI layer: the 2D window (graphics pane with its
// four-part status bar and toolbar 30107, the numor panel dialog 165 beside it, the progress dialog
// 166, the UB dialog 181), the cross-section and 3D surface windows, and the 3D model window of the
// plotted profiles (menu 30002, dialogs 123, 130, 131, 132). Each window runs its own loop and returns
// when it is closed. The computations are plot_detector's.
#pragma once

#include "math/suite_version.hpp"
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
#include "plot/menu_commands.hpp"
#include "plot/quintaro_state.hpp"

namespace quintaro::detector::window {

// Command and control numbers the windows use.
namespace id {
inline constexpr int Open_2D = 40169, Open_3D = cmd::OpenGL_Model;
inline constexpr int Toolbar = 30107, Model_Menu = 30002;
inline constexpr int Contour_Plot = 40189, Omega_Scan = 40190, Cross_Section = 40181, Plot_3D = 40182,
                     Linear = 40183, Root = 40184, Log = 40185, Rect_Select = 40186, Line_Select = 40187;
inline constexpr int Panel = 165, Progress = 166, UB_Dialog = 181;
// The default and the cancelling button of every dialog
inline constexpr int Button_OK = 1, Button_Cancel = 2;
// The numor panel 165
inline constexpr int Lbl_Instrument = 1001;
inline constexpr int Lst_Instrument = 1577;
inline constexpr int Chk_Load_Settings = 1656;
inline constexpr int Fld_Settings_File = 1657;
inline constexpr int Button_Settings_File = 1658;
inline constexpr int Lbl_Data_Directory = 1002;
inline constexpr int Fld_Data_Directory = 1579;
inline constexpr int Button_Data_Directory = 1578;
inline constexpr int Fld_Numor_Initial = 1580;
inline constexpr int Fld_Numor_Final = 1581;
inline constexpr int Spn_Read_From = 1582;
inline constexpr int Spn_Read_To = 1583;
inline constexpr int Button_Read = 1584;
inline constexpr int Fld_Read_Status = 1592;
inline constexpr int Fld_Search_Numor = 1620;
inline constexpr int Lst_Search_Year = 1626;
inline constexpr int Lst_Search_Cycle = 1627;
inline constexpr int Button_Search = 1628;
inline constexpr int Fld_Display_Numor = 1585;
inline constexpr int Button_First_Numor = 2023;
inline constexpr int Button_Previous_Numor = 2017;
inline constexpr int Button_Next_Numor = 2019;
inline constexpr int Button_Last_Numor = 2021;
inline constexpr int Fld_Frame = 1586;
inline constexpr int Button_First_Frame = 2022;
inline constexpr int Button_Previous_Frame = 2016;
inline constexpr int Button_Next_Frame = 2018;
inline constexpr int Button_Last_Frame = 2020;
inline constexpr int Button_Largest_Frame = 2024;
inline constexpr int Fld_Header = 1587;
inline constexpr int Fld_Title = 1588;
inline constexpr int Fld_Reflection = 1641;
inline constexpr int Fld_Angles = 1589;
inline constexpr int Fld_Frame_Count = 1596;
inline constexpr int Fld_Wavelength = 1591;
inline constexpr int Fld_Scan_Type = 1590;
inline constexpr int Lst_Space = 1648;
inline constexpr int Rad_H_View = 1649;
inline constexpr int Rad_K_View = 1650;
inline constexpr int Rad_L_View = 1651;
inline constexpr int Button_Accept_View = 1652;
inline constexpr int Button_Projection = 1653;
inline constexpr int Button_Read_UB = 1654;
inline constexpr int Button_Preferences = 1597;
// The progress dialog 166 and the UB dialog 181
inline constexpr int Bar_Progress = 1595;
inline constexpr int Lbl_Progress_0 = 1003;
inline constexpr int Lbl_Progress_50 = 1004;
inline constexpr int Lbl_Progress_100 = 1005;
inline constexpr int Lbl_UB = 1008;
inline constexpr int Lbl_UB_Columns = 1031;
inline constexpr int Fld_UB = 1655;
// The 3D model's dialogs: scaling 131, information 132, observer 123 and light 130
inline constexpr int Scale_Dialog = 131;
inline constexpr int Info_Dialog = 132;
inline constexpr int View_Dialog = 123;
inline constexpr int Light_Dialog = 130;
inline constexpr int Grp_Scale = 1100;
inline constexpr int Fld_Scale_X = 1308;
inline constexpr int Fld_Scale_Y = 1309;
inline constexpr int Fld_Scale_Z = 1310;
inline constexpr int Lbl_Scale_Range = 1101;
inline constexpr int Fld_Vertices = 1246;
inline constexpr int Fld_Facets = 1261;
inline constexpr int Fld_Max_Vertices = 1312;
inline constexpr int Fld_Max_Facets = 1313;
inline constexpr int Trk_View_Elevation = 1263;
inline constexpr int Trk_View_Rotation = 1265;
inline constexpr int Trk_View_Distance = 1262;
inline constexpr int Grp_View_Position = 1102;
inline constexpr int Fld_View_X = 1268;
inline constexpr int Fld_View_Y = 1269;
inline constexpr int Fld_View_Z = 1270;
inline constexpr int Pic_View = 1311;
inline constexpr int Trk_Light_Elevation = 1258;
inline constexpr int Trk_Light_Rotation = 1259;
inline constexpr int Grp_Light_Position = 1103;
inline constexpr int Fld_Light_X = 1271;
inline constexpr int Fld_Light_Y = 1272;
inline constexpr int Fld_Light_Z = 1293;
inline constexpr int Pic_Light = 1045;
inline constexpr int Button_Close_Control = 1257;
// The main window's About dialog 103, which the model's Help menu shows
inline constexpr int About_Dialog = 103;
inline constexpr int Fld_About_Program = 1230;
inline constexpr int Fld_About_Version = 1231;
// Menu 30002 of the 3D model
inline constexpr int Save_As = 40032;
inline constexpr int Save_W3D = 40223;
inline constexpr int Print_Model = 40039;
inline constexpr int Exit_Model = 40041;
inline constexpr int Render_Wireframe = 40050;
inline constexpr int Render_Hidden_Lines = 40051;
inline constexpr int Render_Solid = 40052;
inline constexpr int Render_Flat = 40053;
inline constexpr int Render_Gouraud = 40054;
inline constexpr int Render_Phong = 40055;
inline constexpr int Light_Position = 40046;
inline constexpr int View_Position = 40047;
inline constexpr int Scale_Factor = 40062;
inline constexpr int Low_Pass_Filter = 40061;
inline constexpr int Model_Colour = 40063;
inline constexpr int Edge_Colour = 40048;
inline constexpr int Play_High = 40040;
inline constexpr int Play_Medium = 40060;
inline constexpr int Play_Low = 40071;
inline constexpr int Clockwise = 40073;
inline constexpr int Anti_Clockwise = 40074;
inline constexpr int Stop_Animation = 40059;
inline constexpr int Web_Site = 40065;
inline constexpr int Info_Model = 40078;
inline constexpr int About_Model = 40066;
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
    std::array<std::string, 3> program_title{"Quintaro-2006", "Version: " TESSERA_SUITE_VERSION, "June 2013"};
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
