// The program orbika: its one state for the whole run (owned by main), start-up, the event loop, the menu
// and toolbar commands, the 2D plane plot and the settings dialogs. Handlers read and write the state;
// the GUI layer never calls back into the program. The 3D view and the modeless dialogs come later: their
// state is here.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "cell/cell_transformations.hpp"
#include "gk/events.hpp"
#include "math/suite_version.hpp"
#include "orbika/records.hpp"
#include "orbika/settings_file.hpp"

namespace orbika {

using Orbika::Cell_Type;
using Orbika::Mat3;
using Orbika::Vec3;
using Orbika::Vec3i;

// One resolution circle: colour and d-spacing (angstrom); d = -1 marks a free slot.
struct Res_Circle {
    int colour = 0;
    float d = -1.0f;
    bool operator==(const Res_Circle&) const = default;
};

// The default tables (packed R + 256 G + 65536 B).
extern const std::array<int, 20> Intensity_Colours_Default;
extern const std::array<int, 9> Cell_Colours_Default;
extern const std::array<Res_Circle, 10> Res_Circles_Default;


inline constexpr const char* Version_Text = TESSERA_SUITE_VERSION;
inline constexpr const char* Credit_Line = "Tessera crystallographic suite";

struct Orbika_State {
    // Files and directories
    Orbika::Settings_State settings; // op_system, dir_sep, install_dir, last_dir, start_dir
    std::string arg_dir;
    std::string input_root;
    std::string input_file;
    std::string input_path; // the chosen file with its folder, as the reader is given it
    std::string hkl_file, ref_file, ang_file, eld_file;
    std::string edit_file;
    std::string export_name;
    std::string path_buffer;
    std::string title;
    bool input_error = false;

    // Crystal data
    std::array<Cell_Type, 3> cells{};
    int n_cells = 0;
    TSML_Symmetry::SpaceGroup_Type spg;
    TSML_Atoms::Atom_List_Type atoms;
    std::string laue_class;
    std::string radiation;
    float wavelength = 0.0f;
    float d_min = 1.0f;
    float d_max = 50.0f;
    float det_distance = 0.0f;
    int diff_geometry = -1;

    // Reflection and point lists
    TSML_Hkl_Tools::Hkl_Sf_List_Type refl_obs;
    Orbika::Plane_Listing plane; // refl_calc, plane_points and max_radius of the listing shown
    std::vector<Orbika::Refl_Intensity_Type> refl_intensities;
    std::vector<Orbika::Angle_Refl_Type> angle_data;
    int n_obs_refl = 0;
    Orbika::ED_Plane_Set ed; // ed_planes, ed_labels, zone_axes and the file's options
    bool have_ed_planes = false;
    bool have_angle_data = false;
    Orbika::Point_List points_3d; // points_3d, points_hkl, point_active

    // 2D view
    bool view_2d = false;
    int view_dir = 0;
    std::array<Vec3, 2> plane_vectors{};
    TSML_Crystal_Metrics::Zone_Plane_Type zone;
    Orbika::Layer_State layers; // layer and layer_limits, indexed by view_dir - 1
    int intensity_mode = 0;
    bool show_res_circles = false, show_absences = false, show_observed = false, show_recip_cell = false;
    std::array<Res_Circle, 10> res_circles = Res_Circles_Default;
    std::array<Res_Circle, 10> res_circles_default = Res_Circles_Default;
    int n_res_circles = 0;
    double plot_scale = 1.0;
    std::array<double, 2> plot_x_range{0.0, 0.0}, plot_y_range{0.0, 0.0};
    std::array<int, 3> hkl_clicked{}, hkl_cursor{};
    int colour_grid = 255;
    int colour_hkl = 16777215;
    int colour_absent = 16711935;
    std::array<int, 20> intensity_colours = Intensity_Colours_Default;
    std::array<float, 2> surface_view{22.5f, 0.0f};
    std::string info_text; // kept from one plot to the next
    bool plot_drawable = false; // the last scale gave finite units over a non-empty area

    // 3D view
    bool view_3d = false;
    int bitmap_3d = 0;
    Orbika::Cell_Axes cell_axes; // cell_axes, cell_axes_rot, cart_to_hkl
    Mat3 rot_matrix = TSML_Math3D::Identity3;
    Mat3 rot_matrix_cell = TSML_Math3D::Identity3;
    std::array<std::array<std::array<int, 2>, 3>, 3> cell_ranges{};
    std::array<bool, 3> show_cells{};
    std::array<bool, 3> cell_active{true, true, true};
    std::array<int, 9> cell_colours = Cell_Colours_Default;
    bool mode_rotate_xy = false, mode_rotate_z = false, mode_translate = false, mode_zoom = false;
    float zoom_3d = 1.0f;
    float shift_x = 0.0f, shift_y = 0.0f;
    Orbika::Xyz_Limits xyz_limits{};

    // Dynamic cell dialog: shown values, slider references and divisors (a, b, c, alpha, beta, gamma)
    std::array<float, 6> dyncell_values{5, 5, 5, 90, 90, 90};
    std::array<float, 6> dyncell_reference{5, 5, 5, 90, 90, 90};
    std::array<float, 6> dyncell_divisor{100, 100, 100, 100, 100, 100};
    std::string dyncell_system;

    // Interaction
    gk::Message message;
    int event_type = 0;
    int child_window = -1;
    bool dragging = false;
    int drag_px = 0, drag_py = 0;     // pixel position at the start of a 3D drag, then after each step
    double drag_gx = 0.0, drag_gy = 0.0; // graphics position likewise
    bool cells_dialog_open = false;
    bool ed_dialog_open = false;
    bool quit_requested = false;
    int toolbar_2 = 0; // the toolbar in the second place, 0 none

    std::ostream* console = nullptr; // the terminal beside the window (standard output when null)

    Orbika_State();
};

// Resets every variable with an initial value of the reset (files, cells, group and planes stay).
void Init_Global_Parameters(Orbika_State& s);
// The first argument: its folder becomes the current one; input_root is the name after the last separator.
void Line_Arguments(Orbika_State& s, const std::vector<std::string>& arguments);

// ---- Start-up, window and loop ------------------------------------------------------------------------
// Settings, arguments, the window, the loop, the settings again; the exit status.
int Run(Orbika_State& s, const std::vector<std::string>& arguments);
void Main_Window(Orbika_State& s);
void Create_Statusbar();
void Write_Cell_Statusbar(const Cell_Type& cell);
void Write_Spgr_Statusbar(const TSML_Symmetry::SpaceGroup_Type& spg);
void Write_Hkl_Statusbar(const std::array<int, 3>& hkl);
std::string Cell_Status_Text(const Cell_Type& cell);
std::string Hkl_Status_Text(const std::array<int, 3>& hkl);
void Select_File(Orbika_State& s);
void About(Orbika_State& s);
// The loop's first steps: reset, logo, the items that need a file disabled.
void Start_Loop(Orbika_State& s);
// One message; false when the loop is to end.
bool Handle(Orbika_State& s, const gk::Message& m);
void General_Proc(Orbika_State& s);
void Evento_Menu(Orbika_State& s, int command);
void Evento_Expose(Orbika_State& s);
void Evento_Resize(Orbika_State& s);
void Redo_Plot_2D(Orbika_State& s);
void Redo_Plot_3D(Orbika_State& s);
void Redraw_Active_View(Orbika_State& s);
// The 3D picture into the selected target (the bitmap or the hardcopy page).
void Draw_3D_Picture(Orbika_State& s);
// The 3D picture into bitmap_3d, then copied to the window.
void Draw_Plot_3D(Orbika_State& s);
// Rotation since the cells were placed, from the reference axes; and from the drawn axes (with the zoom).
void Get_Rotmat(Orbika_State& s);
void Get_Rotcell(Orbika_State& s);
// A first cell found for a file that had none: its axes placed in the orientation on show.
void Place_First_Cell(Orbika_State& s);
// The cell of the shortest vectors among the 3D points as the first cell, placed and drawn when there was
// none, and shown on the status bar; false with the search's message (which may be empty) when none is found.
bool Find_First_Cell(Orbika_State& s, std::string& why);
// The axes of cell n (1-based) from the view origin; the wireframe of cell n over its index ranges.
void Plot_System_3D(Orbika_State& s, int n);
void Plot_Reccell_3D(Orbika_State& s, int n);
// The mouse handlers (message types 4, 5, 6) and the field-change dispatch (type 10), on s.message.
void Evento_Mousebutdown(Orbika_State& s);
void Evento_Mousebutup(Orbika_State& s);
void Evento_Mousemove(Orbika_State& s);
void Evento_Fieldchanged(Orbika_State& s);
void Run_Field_Handler(Orbika_State& s, int field);
// The modeless dialogs: the electron-diffraction planes (112) and the reciprocal cells (106). Opening one
// that is open brings it forward.
void Dialog_ED_Angles(Orbika_State& s);
void Read_Dialog_ED_Angles(Orbika_State& s);
std::string Ed_Basis_Text(const Orbika::ED_Plane_Type& e);
void Dialog_Recip_Cells(Orbika_State& s);
void Read_Dialog_Recip_Cells(Orbika_State& s);
void Close_Recip_Cells(Orbika_State& s);
void Unload_Modeless_Dialogs(Orbika_State& s);
// The resolution circles and d_min in dialog 103, served by its own loop; 0 after OK, -1 cancelled.
int Dialog_Resolution_Circles(Orbika_State& s);
// The dynamic cell dialog (115): open, fill, configure by crystal system, read back into cells[0].
void Dialog_Dynamic_Cell(Orbika_State& s);
void Dyncell_Init_Values(Orbika_State& s);
void Dyncell_Config_Dialog(Orbika_State& s);
void Dyncell_Put_Dialog_Values(Orbika_State& s);
void Dyncell_Get_Dialog_Values(Orbika_State& s);
// The handlers of its group field, sliders and Fine boxes.
void Dynamic_Cell_Field(Orbika_State& s, int field);
// The contour window of the measured intensities around hkl: mode 0 the contour map, 1 the surface seen
// under surface_view. Opens the 400 x 400 child window when none is open.
void Plot_Contour(Orbika_State& s, const std::array<int, 3>& hkl, int mode = 0);
std::string Contour_Title(const std::array<int, 3>& hkl);
// Push buttons of the modeless dialogs (message type 3), on s.message.
void Evento_Pushbutton(Orbika_State& s);
// The base name of the exports: input_root, "orbika" when blank.
std::string Export_Base(const Orbika_State& s);
// Shows a failure in the error box and sets input_error.
void Show_Error(const std::string& text);

// ---- The 2D plot ------------------------------------------------------------------------------------
void Init_Display();
void Write_Logo_Orbika();
// Scale and units for a drawing area of w x h pixels.
struct Scale_Result {
    double scale = 1.0;
    std::array<double, 2> x_range{}, y_range{};
    std::array<double, 4> units{0, 0, 1, 1}; // left, bottom, right, top
    bool drawable = false; // false for an empty drawing area
};
Scale_Result Scale_Limits(std::array<double, 2> x_range, std::array<double, 2> y_range, double w, double h,
                          float d_min);
void Set_Scale_Limits(Orbika_State& s);
void Draw_Plot(Orbika_State& s);
void Write_Info_Inplot(const std::string& text);
std::string Info_Text(const Orbika_State& s);
// The layers, in drawing order.
void Plot_Reccell_Grid(Orbika_State& s, const Vec3& u1, const Vec3& u2, float d_min);
// A lattice point's dot in pixels: sized from the window, kept below a third of the points' spacing.
double Dot_Radius_Of(const Orbika_State& s);
void Plot_Rechkl_Plane(Orbika_State& s);
void Plot_Intensity_Circles(Orbika_State& s, int mode);
void Plot_Rechklabs_Plane(Orbika_State& s);
void Plot_Resolution_Circles(Orbika_State& s);
void Plot_System(Orbika_State& s);
// The intensity class 1..18 of a value (a step of 0 or a non-finite quotient gives class 1).
int Intensity_Class(float value, float lo, float step);
// The indices of plane point i (0-based) in the layer shown.
std::array<int, 3> Point_Indices(const Orbika_State& s, int i);

// ---- Settings dialogs (status -1 cancelled, 0 done, 1 no plane for the zone axis) ---------------------
int Dialog_Cell(Orbika_State& s);
int Dialog_Spacegroup(Orbika_State& s);
int Dialog_Dmin(Orbika_State& s);
int Dialog_Limits_Xyz(Orbika_State& s);
int View_Zone_Axis(Orbika_State& s);
// The first cell's text of dialog 111: 3F11.5 then 3F10.3.
std::string Cell_Text(const Cell_Type& cell);

} // namespace orbika
