// The program state's tables, its reset and the command line.
#include <filesystem>

#include "gk/graphics.hpp"
#include "gk/os.hpp"
#include "math/file_names.hpp"
#include "program.hpp"

namespace orbika {

using gk::rgb;

// Looked up by intensity class minus one, with classes counted from 1. Class 18, for instance,
// takes entry 17, rgb(255, 60, 60), so reordering the table recolours every disc.
const std::array<int, 20> Intensity_Colours_Default{
    rgb(0, 255, 0),     rgb(0, 0, 251),     rgb(23, 23, 255),   rgb(62, 62, 255),   rgb(31, 131, 184),
    rgb(78, 176, 214),  rgb(128, 128, 255), rgb(3, 222, 222),   rgb(103, 254, 213), rgb(10, 245, 169),
    rgb(10, 245, 128),  rgb(16, 248, 33),   rgb(135, 222, 18),  rgb(199, 247, 53),  rgb(234, 234, 0),
    rgb(255, 255, 0),   rgb(255, 62, 62),   rgb(255, 60, 60),   rgb(255, 0, 0),     rgb(223, 0, 0)};

// Three consecutive colours per cell, one for each axis: entry 3 * cell + axis, both from 0. The
// second cell's axes therefore use entries 3 to 5.
const std::array<int, 9> Cell_Colours_Default{rgb(0, 0, 255),   rgb(255, 0, 0),   rgb(0, 255, 0),
                                              rgb(255, 255, 0), rgb(0, 255, 255), rgb(255, 0, 255),
                                              rgb(0, 0, 191),   rgb(0, 0, 251),   rgb(3, 222, 222)};

// Colours for ten slots. The spacing of -1 is only a filler: n_res_circles starts at 0, and just
// the first n_res_circles entries count as circles in use.
const std::array<Res_Circle, 10> Res_Circles_Default{
    Res_Circle{rgb(0, 0, 255), -1.0f},     Res_Circle{rgb(0, 128, 255), -1.0f}, Res_Circle{rgb(0, 255, 255), -1.0f},
    Res_Circle{rgb(128, 255, 128), -1.0f}, Res_Circle{rgb(0, 255, 64), -1.0f},  Res_Circle{rgb(255, 128, 0), -1.0f},
    Res_Circle{rgb(255, 0, 0), -1.0f},     Res_Circle{rgb(255, 255, 0), -1.0f}, Res_Circle{rgb(0, 0, 0), -1.0f},
    Res_Circle{rgb(255, 255, 255), -1.0f}};

// Set here and not in Init_Global_Parameters, which leaves cell_ranges as they are. A reset
// therefore does not bring edited ranges back to -3..3.
Orbika_State::Orbika_State() {
    for (auto& cell : cell_ranges)
        for (auto& axis : cell) axis = {-3, 3};
}

// Puts the state back to "no file open". Members not assigned here, such as settings, console and
// cell_ranges, keep their values across the call.
void Init_Global_Parameters(Orbika_State& s) {
    s.title.clear();
    s.laue_class.clear();
    s.radiation.clear();
    s.atoms.N_Atoms = 0;
    s.plane.refl_calc.Count = 0;
    s.refl_obs.Count = 0;
    s.n_cells = 0;
    s.cell_axes.axes = {};
    s.cell_axes.axes_rot = {};
    s.diff_geometry = -1;
    s.wavelength = 0.0f;
    s.det_distance = 0.0f;
    s.d_min = 1.0f;
    s.d_max = 50.0f;
    s.zoom_3d = 1.0f;
    s.plane.plane_points.clear();
    s.plane.refl_calc.Reflections.clear();
    s.points_3d.clear();
    s.xyz_limits = {};
    s.n_obs_refl = 0;
    s.refl_intensities.clear();
    s.angle_data.clear();
    s.plane_vectors = {};
    s.view_2d = s.view_3d = false;
    s.have_ed_planes = s.ed_dialog_open = s.cells_dialog_open = s.have_angle_data = false;
    s.show_absences = s.show_observed = false;
    s.show_cells = {};
    // Every cell follows the mouse from the start although show_cells has just hidden their
    // wireframes; the two flags are independent.
    s.cell_active = {true, true, true};
    s.dragging = false;
    s.mode_rotate_xy = s.mode_rotate_z = s.mode_translate = s.mode_zoom = false;
    s.show_recip_cell = false;
    // Packed with red in the lowest byte: 255 is red, 16777215 (0xFFFFFF) white and 16711935
    // (0xFF00FF) magenta.
    s.colour_grid = 255;
    s.colour_hkl = 16777215;
    s.colour_absent = 16711935;
    s.view_dir = 0;
    s.layers = {};
    s.shift_x = s.shift_y = 0.0f;
    s.plot_scale = 1.0;
    s.plane.max_radius = 0.0f;
    s.cell_axes.max_radius = 0.0f;
    s.rot_matrix = TSML_Math3D::Identity3;
    s.cell_axes.cart_to_hkl = TSML_Math3D::Identity3;
    s.rot_matrix_cell = TSML_Math3D::Identity3;
    s.show_res_circles = false;
    s.n_res_circles = 0;
    s.res_circles_default = Res_Circles_Default;
    s.res_circles = Res_Circles_Default;
    s.intensity_colours = Intensity_Colours_Default;
    s.intensity_mode = 0;
    // Elevation, then rotation, in degrees. 22.5 is the middle of the 0..45 range in which a drag
    // keeps the elevation.
    s.surface_view = {22.5f, 0.0f};
    s.bitmap_3d = 0; // the Close command releases the bitmap first
    s.cell_colours = Cell_Colours_Default;
}

void Line_Arguments(Orbika_State& s, const std::vector<std::string>& arguments) {
    // Cleared before the early return, so that a start without arguments leaves all three empty
    // rather than holding older names.
    s.input_root.clear();
    s.arg_dir.clear();
    s.path_buffer.clear();
    if (arguments.empty()) return;
    // a relative name is the folder's the program started in, not the last working one the settings
    // moved to (the windowed programs' one rule)
    const auto file = TSML_Text_Tools::Command_Line_File_Of(arguments.front(), s.settings.start_dir);
    // Only the first argument is used; it yields the whole path, the folder and the name.
    s.path_buffer = file.path;
    s.arg_dir = file.folder;
    s.input_root = file.name;
    if (!s.arg_dir.empty()) {
        // This moves the whole process, so relative names used afterwards resolve beside the input
        // file.
        std::error_code ec; // a folder that cannot be entered leaves the current one
        std::filesystem::current_path(s.arg_dir, ec);
    }
}

} // namespace orbika
