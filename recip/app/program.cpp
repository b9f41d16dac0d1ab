// Start-up, the main window and its status bar, the file dialog, the about box, the event loop and its
// redraws, and the commands of menu 30001 and the toolbars. Check marks are the memory of the toggles
// and radio groups: commands read them back from the layer.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "gk/application.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/editor.hpp"
#include "gk/graphics.hpp"
#include "gk/hardcopy.hpp"
#include "gk/help.hpp"
#include "gk/menus.hpp"
#include "gk/message_windows.hpp"
#include "math/fortran_format.hpp"
#include "orbika/cell_finder.hpp"
#include "orbika/input_file.hpp"
#include "orbika/point_producers.hpp"
#include "orbika/recip_frame.hpp"
#include "orbika/reflection_lists.hpp"
#include "program.hpp"
#include "resources.hpp"

namespace orbika {
namespace {

// Reports go to the stream in the state when one is set; a null console pointer falls back to
// standard output.
std::ostream& Out(const Orbika_State& s) { return s.console ? *s.console : std::cout; }

// Strips spaces alone; tabs and other white space stay. An all-blank string comes back empty,
// which callers use as the test for "no name given".
std::string Trim_Right(std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}
// Trims both ends: the first non-blank is found, the rest is copied from there and Trim_Right cuts
// the tail. A blank string has no such position and gives an empty result instead of an
// out-of-range substr.
std::string Left(std::string t) {
    const std::size_t b = t.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : Trim_Right(t.substr(b));
}

// Window 0 is the main window. Both selections are made together, because dialogs, bitmaps and
// hardcopy pages can leave another window or drawing target current.
void Select_Main() {
    gk::select_window(0);
    gk::graphics_select_window(0);
}

void Check(int command, bool on) { gk::menu_check(command, on); }
void Enable(int command, bool on) { gk::menu_enable(command, on); }
bool Checked(int command) { return gk::menu_checked(command); }

// The marks of every toggle and radio group, as a fresh window has them.
constexpr int Marked_Commands[] = {Cmd_View_A,    Cmd_View_B,   Cmd_View_C,       Cmd_View_User, Cmd_I_Obs,
                                   Cmd_I_Calc,    Cmd_I_Diff,   Cmd_Observed,     Cmd_Absences,  Cmd_Recip_Cell,
                                   Cmd_Show_Res_Circles, Cmd_View_2D, Cmd_View_3D, Cmd_Rotate_XY, Cmd_Rotate_Z,
                                   Cmd_Translate, Cmd_Zoom};
// Commands of the modeless dialogs, which stay disabled until those are built.
constexpr int Unbuilt_Commands[] = {Cmd_ED_Angles, Cmd_Dynamic_Cell, Cmd_Res_Circles};
// (the planes dialog is enabled by an Open of planes, the circles and the dynamic cell by any Open)

void Toolbar_2(Orbika_State& s, int toolbar) {
    // At most one second toolbar is attached at a time. The attached one is removed first and its
    // number forgotten, so passing 0 just takes it away, and asking for the same toolbar again
    // attaches it afresh.
    if (s.toolbar_2 != 0) gk::toolbar_remove(0, s.toolbar_2);
    s.toolbar_2 = 0;
    if (toolbar != 0) {
        gk::toolbar_attach(0, toolbar, 2);
        s.toolbar_2 = toolbar;
    }
}

void Destroy_Bitmap(Orbika_State& s) {
    // A number above zero means a bitmap is held, and zero means none. Resetting it makes a second
    // call harmless and makes Draw_Plot_3D return at once.
    if (s.bitmap_3d > 0) gk::bitmap_destroy(s.bitmap_3d);
    s.bitmap_3d = 0;
}
void Create_Bitmap(Orbika_State& s) {
    // The old bitmap is released before its number is overwritten, otherwise it could no longer be
    // destroyed. The new one takes the present size of the client area, so a resize has to come
    // back here.
    Destroy_Bitmap(s);
    s.bitmap_3d = gk::bitmap_create(gk::client_width(0), gk::client_height(0));
}

bool Has_Observed(const Orbika_State& s) {
    // The smaller of the declared count and the stored list decides, so a Count of 5 with an empty
    // list gives 0 and is no evidence of data. The 3D points then count instead, which is why
    // callers that rely on them must fill points_3d first.
    return std::min<long long>(s.refl_obs.Count, static_cast<long long>(s.refl_obs.Reflections.size())) > 0 ||
           s.points_3d.count() > 0;
}

// The plane lister; its failure is shown and kept in input_error.
bool List_Plane(Orbika_State& s, const Vec3& u1, const Vec3& u2) {
    // The listing depends on d_min and the first cell, so a change of either needs a new call
    // before the plane is drawn. Callers return on false, before scaling or drawing a plane that
    // was not listed.
    const Orbika::Orbika_Status st = Orbika::List_Reflec_Plane(u1, u2, s.d_min, s.cells[0], s.plane);
    s.input_error = !st.ok;
    if (!st.ok) Show_Error(st.text());
    return st.ok;
}

void Show_Observed_Marks(Orbika_State& s) {
    // Turns the observed reflections on, never off: with no data both the flag and the mark keep
    // their values. Flag and mark change together because the toggle command reads the mark and
    // not the flag.
    if (!Has_Observed(s)) return;
    s.show_observed = true;
    Check(Cmd_Observed, true);
}

void Choose_Intensity(Orbika_State& s, int mode) {
    // Modes are 0 for observed, 1 for calculated and 2 for difference. All three marks are
    // rewritten from the mode, so exactly one stays set.
    s.intensity_mode = mode;
    Check(Cmd_I_Obs, mode == 0);
    Check(Cmd_I_Calc, mode == 1);
    Check(Cmd_I_Diff, mode == 2);
}

void Adopt_Input(Orbika_State& s, Orbika::Orbika_Input& in) {
    // The larger members are moved out, so the input object must not be read again after this
    // call; the one caller passes a local that ends soon afterwards.
    s.title = in.title;
    s.cells = in.cells;
    s.n_cells = in.n_cells;
    s.spg = std::move(in.spg);
    s.atoms = std::move(in.atoms);
    s.laue_class = in.laue_class;
    s.radiation = in.radiation;
    s.d_min = in.d_min;
    s.d_max = in.d_max;
    s.xyz_limits = in.xyz_limits;
    s.wavelength = in.wavelength;
    s.det_distance = in.det_distance;
    s.diff_geometry = in.diff_geometry;
    s.hkl_file = in.hkl_file;
    s.ref_file = in.ref_file;
    s.ang_file = in.ang_file;
    s.eld_file = in.eld_file;
    s.refl_obs = std::move(in.refl_obs);
    s.refl_intensities = std::move(in.refl_intensities);
    s.angle_data = std::move(in.angle_data);
    s.n_obs_refl = in.n_obs_refl;
    s.have_angle_data = in.have_angle_data;
    s.have_ed_planes = in.have_ed_planes;
    s.ed = std::move(in.ed);
    // These points belong to the previous file. Left in place they would make Has_Observed answer
    // true for a new file without reflections.
    s.points_3d.clear();
}

void Open_2D(Orbika_State& s) {
    // Menu, marks and view flags are set before anything can fail, so they stand at the 2D view
    // even when the plane listing below returns early.
    Enable(Cmd_Close, true);
    Enable(Cmd_Print, true);
    Enable(Cmd_View_2D, true);
    Enable(Cmd_View_3D, true);
    Check(Cmd_View_2D, true);
    Check(Cmd_View_3D, false);
    Toolbar_2(s, Toolbar_2D);
    for (int c : {Cmd_View_A, Cmd_View_B, Cmd_View_User}) Check(c, false);
    Check(Cmd_View_C, true);
    for (int c : {Cmd_Layer_Up, Cmd_Layer_Down, Cmd_Recip_Cell}) Enable(c, true);
    Check(Cmd_Recip_Cell, s.show_recip_cell);
    Enable(Cmd_ED_Angles, false);
    Write_Cell_Statusbar(s.cells[0]);
    Write_Spgr_Statusbar(s.spg);
    s.view_2d = true;
    s.view_3d = false;
    // A new file starts with the plane spanned by (1,0,0) and (0,1,0), which is direction 3. The
    // vectors, view_dir and the mark on Cmd_View_C describe the same choice and have to change
    // together.
    s.plane_vectors = {Vec3{1, 0, 0}, Vec3{0, 1, 0}};
    s.view_dir = 3;
    if (!List_Plane(s, s.plane_vectors[0], s.plane_vectors[1])) return;
    Orbika::Reflec_Obs_Limits(s.refl_obs, s.layers);
    Set_Scale_Limits(s);
    // The observed display is first turned off, then turned on again only if this file has data,
    // so the setting of the file before does not carry over.
    Check(Cmd_Observed, false);
    s.show_observed = false;
    if (Has_Observed(s)) {
        Show_Observed_Marks(s);
        Choose_Intensity(s, 0);
    }
    Draw_Plot(s);
}

bool Points_3D(Orbika_State& s, const Mat3* rot) {
    // Clears the error of an earlier run, since the angle-data branch below reports no status and
    // would otherwise return a stale failure.
    s.input_error = false;
    // Electron diffraction planes take precedence over angle data. The optional rotation goes to
    // either producer: Open_3D passes null for a fresh view, Redo_Plot_3D passes the current
    // matrix to keep the orientation.
    if (s.have_ed_planes) {
        const Orbika::Orbika_Status st =
            Orbika::Gen_Cartesian_ED(s.ed, s.d_min, s.xyz_limits, s.points_3d, Out(s), rot);
        s.input_error = !st.ok;
        if (!st.ok) Show_Error(st.text());
    } else {
        Orbika::Reflec_Ang_3D(s.angle_data, s.diff_geometry, s.wavelength, s.det_distance, s.xyz_limits, s.points_3d,
                              rot);
    }
    return !s.input_error;
}

// The 3D points of the file's reflections, the error shown when they cannot be listed.
bool Reflections_3D(Orbika_State& s) {
    // Lists the points with the current intensity mode. No rotation is passed here, unlike in
    // Points_3D.
    const Orbika::Orbika_Status st =
        Orbika::List_Reflec_3D(s.cells[0], s.d_min, s.refl_obs, s.intensity_mode, s.plane, s.points_3d);
    s.input_error = !st.ok;
    if (!st.ok) Show_Error(st.text());
    return st.ok;
}

// The axes of the cells, the view unrotated, the scale and the bitmap: a fresh 3D picture.
void Start_Picture_3D(Orbika_State& s) {
    // The clamp keeps the span between zero and three cells: a count of 5 is passed as 3, and a
    // negative count gives an empty span rather than a huge unsigned length.
    Orbika::Recip_Cell_3D(std::span<const Cell_Type>(s.cells.data(), static_cast<std::size_t>(std::clamp(s.n_cells, 0, 3))),
                          s.cell_axes);
    s.rot_matrix = TSML_Math3D::Identity3;
    Set_Scale_Limits(s);
    // The picture is drawn into this bitmap, so it must exist before the caller reaches
    // Draw_Plot_3D. The points must be filled even earlier, as the next step looks at them to
    // decide on the observed mark.
    Create_Bitmap(s);
    Show_Observed_Marks(s);
}

void Open_3D(Orbika_State& s) {
    Enable(Cmd_Close, true);
    Enable(Cmd_Print, true);
    // A file opened in 3D cannot be switched to the 2D view from the menu; Open_2D enables both
    // entries.
    Enable(Cmd_View_2D, false);
    Enable(Cmd_View_3D, true);
    Check(Cmd_View_2D, false);
    Check(Cmd_View_3D, true);
    s.view_2d = false;
    s.view_3d = true;
    Toolbar_2(s, Toolbar_3D);
    s.mode_rotate_xy = true;
    for (int c : {Cmd_Rotate_Z, Cmd_Translate, Cmd_Zoom}) Check(c, false);
    Check(Cmd_Rotate_XY, true);
    if (s.n_cells > 0) Write_Cell_Statusbar(s.cells[0]);
    Write_Spgr_Statusbar(s.spg);
    s.points_3d.clear();
    if (s.have_ed_planes) s.show_observed = true;
    // The angles dialog works on electron diffraction planes, so its command follows their
    // presence in each file opened.
    Enable(Cmd_ED_Angles, s.have_ed_planes);
    if (!Points_3D(s, nullptr)) return;
    Start_Picture_3D(s);
    if (Has_Observed(s)) Choose_Intensity(s, 0);
    Draw_Plot_3D(s);
}

namespace {
// Declared ahead because Open and Open_Argument both end in it, while its body stands after them.
void Read_Chosen_File(Orbika_State& s, const std::string& old_file, const std::string& old_root,
                      const std::string& old_path);
}

void Open(Orbika_State& s) {
    // Select_File clears the file name and path before it knows the outcome, so the three old
    // values are saved first. They are also handed on, for a file that is chosen but cannot be
    // read.
    const std::string old_file = s.input_file, old_root = s.input_root, old_path = s.input_path;
    Select_File(s);
    if (s.input_file.empty()) {
        // a cancelled dialog leaves the file on show as it was
        s.input_file = old_file;
        s.input_root = old_root;
        s.input_path = old_path;
        s.input_error = true;
        return;
    }
    Read_Chosen_File(s, old_file, old_root, old_path);
}

void Open_Argument(Orbika_State& s, const std::string& file) {
    // Name and path are both the argument as given, and the root is what precedes its last dot:
    // "run.tsl" gives "run". The empty old names mean that a failed read leaves no file name
    // behind.
    s.input_file = file;
    s.input_path = file;
    const std::size_t dot = file.rfind('.');
    s.input_root = dot == std::string::npos ? file : file.substr(0, dot);
    Read_Chosen_File(s, {}, {}, {});
}

namespace {
void Read_Chosen_File(Orbika_State& s, const std::string& old_file, const std::string& old_root,
                      const std::string& old_path) {
    // The file is read into a local object, so a failed read leaves the cells, reflections and
    // picture on show untouched; only the three names have to be put back.
    Orbika::Orbika_Input in;
    const Orbika::Orbika_Status st = Orbika::Read_Input_File(s.input_path, in, Out(s));
    s.input_error = !st.ok;
    if (!st.ok) {
        // The extension is what follows the last dot: "run.TSL" has it at 3, so the text from 4 on
        // becomes "tsl". Without a dot, npos + 1 wraps to 0 and the whole name is compared, so
        // "data" gets the hint about file types.
        std::string ext = s.input_file.substr(std::min(s.input_file.size(), s.input_file.rfind('.') + 1));
        // Lower case makes "TSL" and "tsl" equal. The cast is needed because tolower is undefined
        // for negative values, which a plain char can hold.
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        // An empty message means nothing is shown, though the open still counts as failed.
        if (!st.message.empty())
            Show_Error(st.text() + (ext == "tsl" ? "" : "\rOrbika reads its own input files (.tsl)"));
        s.input_file = old_file;
        s.input_root = old_root;
        s.input_path = old_path;
        return;
    }
    // the modeless dialogs show the old file's planes and cells
    Unload_Modeless_Dialogs(s);
    Adopt_Input(s, in);
    gk::window_file(0, s.input_file);
    Enable(Cmd_Res_Circles, true);
    Enable(Cmd_Dynamic_Cell, true);
    // A diffraction geometry of -1 without electron diffraction planes opens as a 2D layer. Any
    // other geometry, or any file with such planes, opens in 3D.
    if (s.diff_geometry == -1 && !s.have_ed_planes) Open_2D(s);
    else Open_3D(s);
    Enable(Cmd_Determine_Cell, true);
}
} // namespace

void Close(Orbika_State& s) {
    // The dialogs go first, while the data they show still exists.
    Unload_Modeless_Dialogs(s);
    Enable(Cmd_ED_Angles, false);
    Enable(Cmd_Res_Circles, false);
    Enable(Cmd_Dynamic_Cell, false);
    s.input_file.clear();
    s.input_path.clear();
    s.export_name.clear();
    gk::window_file(0, {});
    Enable(Cmd_Close, false);
    Enable(Cmd_Print, false);
    // Commands take their next state from the marks, so a mark left behind would make the first
    // choice after a new Open turn an option off, or be ignored as already chosen.
    for (int c : Marked_Commands) Check(c, false);
    Enable(Cmd_View_2D, false);
    Enable(Cmd_View_3D, false);
    Enable(Cmd_Determine_Cell, false);
    Toolbar_2(s, 0);
    // Parts 2, 4 and 6 hold the values; the odd parts hold the fixed labels written by
    // Create_Statusbar and stay.
    for (int part : {2, 4, 6}) gk::status_text(part, "");
    Destroy_Bitmap(s);
    Init_Display();
    Init_Global_Parameters(s);
    Write_Logo_Orbika();
}

void Plane_Direction(Orbika_State& s, int command) {
    // The entries act as a radio group, so choosing the marked one again neither lists nor draws.
    if (Checked(command)) return;
    // Directions run from 1 to 3 and index the table one lower. Cmd_View_B gives 2, so row 1 is
    // taken and the plane is spanned by (1,0,0) and (0,0,1).
    const int dir = command == Cmd_View_A ? 1 : command == Cmd_View_B ? 2 : 3;
    static const Vec3 rows[3][2] = {{Vec3{0, 1, 0}, Vec3{0, 0, 1}}, {Vec3{1, 0, 0}, Vec3{0, 0, 1}},
                                    {Vec3{1, 0, 0}, Vec3{0, 1, 0}}};
    s.plane_vectors = {rows[dir - 1][0], rows[dir - 1][1]};
    s.view_dir = dir;
    for (int c : {Cmd_View_A, Cmd_View_B, Cmd_View_C}) Check(c, c == command);
    Check(Cmd_View_User, false);
    // A user zone axis disables these three commands, so a return to a standard direction has to
    // enable them again.
    for (int c : {Cmd_Layer_Up, Cmd_Layer_Down, Cmd_Recip_Cell}) Enable(c, true);
    if (!List_Plane(s, s.plane_vectors[0], s.plane_vectors[1])) return;
    Set_Scale_Limits(s);
    Draw_Plot(s);
}

void User_Zone_Axis(Orbika_State& s) {
    // Choosing the marked entry again leaves the user axis and returns to direction 3, with the
    // same vectors a newly opened 2D file gets.
    if (Checked(Cmd_View_User)) {
        s.plane_vectors = {Vec3{1, 0, 0}, Vec3{0, 1, 0}};
        s.view_dir = 3;
        for (int c : {Cmd_View_A, Cmd_View_B, Cmd_View_User}) Check(c, false);
        Check(Cmd_View_C, true);
        for (int c : {Cmd_Layer_Up, Cmd_Layer_Down, Cmd_Recip_Cell}) Enable(c, true);
        if (!List_Plane(s, s.plane_vectors[0], s.plane_vectors[1])) return;
        Set_Scale_Limits(s);
        Draw_Plot(s);
        return;
    }
    // what a cancelled dialog, or an axis without a plane, gives back
    const bool marks[4] = {Checked(Cmd_View_A), Checked(Cmd_View_B), Checked(Cmd_View_C), Checked(Cmd_Recip_Cell)};
    const bool enabled[3] = {gk::menu_enabled(Cmd_Layer_Up), gk::menu_enabled(Cmd_Layer_Down),
                             gk::menu_enabled(Cmd_Recip_Cell)};
    const bool show_cell = s.show_cells[0], show_recip = s.show_recip_cell;
    const auto zone = s.zone;
    for (int c : {Cmd_View_A, Cmd_View_B, Cmd_View_C, Cmd_Recip_Cell}) Check(c, false);
    Check(Cmd_View_User, true);
    Enable(Cmd_Layer_Up, false);
    Enable(Cmd_Layer_Down, false);
    s.show_cells[0] = false;
    Enable(Cmd_Recip_Cell, false);
    // The dialog's status decides the rest: 0 accepts the axis, 1 means that no plane was found
    // and is reported, and other values restore the old view without a message.
    const int status = View_Zone_Axis(s);
    if (status == 0) {
        for (int i = 0; i < 3; ++i) {
            // The dialog's two vectors are turned into the floating-point pair that List_Plane
            // takes. Later redraws reuse the pair from plane_vectors without asking for the axis
            // again.
            s.plane_vectors[0][i] = static_cast<float>(s.zone.Vec1[i]);
            s.plane_vectors[1][i] = static_cast<float>(s.zone.Vec2[i]);
        }
        s.show_recip_cell = false;
        if (!List_Plane(s, s.plane_vectors[0], s.plane_vectors[1])) return;
    } else {
        // The rejected axis is copied before the old zone is put back, because the message below
        // has to name the axis that was asked for.
        const Vec3i axis = s.zone.Axis;
        s.zone = zone;
        const int cmds[4] = {Cmd_View_A, Cmd_View_B, Cmd_View_C, Cmd_Recip_Cell};
        for (int i = 0; i < 4; ++i) Check(cmds[i], marks[i]);
        Check(Cmd_View_User, false);
        Enable(Cmd_Layer_Up, enabled[0]);
        Enable(Cmd_Layer_Down, enabled[1]);
        Enable(Cmd_Recip_Cell, enabled[2]);
        s.show_cells[0] = show_cell;
        s.show_recip_cell = show_recip;
        if (status == 1)
            Show_Error("No reciprocal plane perpendicular to [" + std::to_string(axis[0]) + " " +
                       std::to_string(axis[1]) + " " + std::to_string(axis[2]) + "] within d_min");
    }
    // Reached after acceptance and after a restore alike, so the window shows the view that the
    // marks now describe.
    Set_Scale_Limits(s);
    Draw_Plot(s);
}

void Layer_Step(Orbika_State& s, int step) {
    // Only the three standard directions have a layer number; any other view_dir leaves the layers
    // alone and just redraws.
    if (s.view_dir >= 1 && s.view_dir <= 3) {
        const std::size_t d = static_cast<std::size_t>(s.view_dir - 1);
        int& layer = s.layers.layer[d];
        // The step is held within the limits of this direction: at an upper limit of 4, min(4 + 1,
        // 4) stays 4. Row 0 of layer_limits is the lower bound and row 1 the upper.
        layer = step > 0 ? std::min(layer + 1, s.layers.layer_limits[1][d])
                         : std::max(layer - 1, s.layers.layer_limits[0][d]);
    }
    Draw_Plot(s);
}

void Redraw_Toggle(Orbika_State& s) {
    // Draws again from the data already listed, which is enough for display options.
    // Redraw_Active_View is the one to use when the cell, group or limits have changed.
    if (s.view_2d) Draw_Plot(s);
    else if (s.view_3d) Draw_Plot_3D(s);
}

void Recip_Cell_Toggle(Orbika_State& s) {
    // The new state is the opposite of the menu mark, and the flag is set from the same value so
    // the two agree.
    const bool on = !Checked(Cmd_Recip_Cell);
    Check(Cmd_Recip_Cell, on);
    s.show_recip_cell = on;
    // in the 3D view the cell's modeless dialog goes with it
    if (s.view_3d) {
        s.show_cells[0] = on;
        if (on) Dialog_Recip_Cells(s);
        else Close_Recip_Cells(s);
    }
    Redraw_Toggle(s);
}

void Undo_Zoom_3D(Orbika_State& s) {
    // Divides the zoom out of the rotated axes: at a zoom of 2, a component of 0.5 becomes 0.25.
    // Zero and non-finite factors are skipped since they would fill the axes with infinities or
    // NaN. Setting the factor to 1 makes a repeated call change nothing.
    if (s.zoom_3d != 0.0f && std::isfinite(s.zoom_3d))
        for (auto& cell : s.cell_axes.axes_rot)
            for (auto& v : cell)
                for (int i = 0; i < 3; ++i) v[i] /= s.zoom_3d;
    s.zoom_3d = 1.0f;
}

void View_2D(Orbika_State& s) {
    if (Checked(Cmd_View_2D)) return;
    // The 2D view draws straight into the window, so the bitmap is not kept; View_3D makes a new
    // one through Start_Picture_3D.
    Destroy_Bitmap(s);
    s.view_2d = true;
    s.view_3d = false;
    Check(Cmd_View_2D, true);
    Check(Cmd_View_3D, false);
    Toolbar_2(s, Toolbar_2D);
    Show_Observed_Marks(s);
    Init_Display();
    // The plane last chosen is listed again from plane_vectors, because the cell or d_min may have
    // changed while the 3D view was showing.
    if (!List_Plane(s, s.plane_vectors[0], s.plane_vectors[1])) return;
    Set_Scale_Limits(s);
    Draw_Plot(s);
}

void View_3D(Orbika_State& s) {
    if (Checked(Cmd_View_3D)) return;
    s.view_2d = false;
    s.view_3d = true;
    Check(Cmd_View_2D, false);
    Check(Cmd_View_3D, true);
    Toolbar_2(s, Toolbar_3D);
    s.mode_rotate_xy = true;
    Check(Cmd_Rotate_XY, true);
    // The points must be listed before the picture is started, and a failure returns before a
    // bitmap is made or anything is drawn.
    if (!Reflections_3D(s)) return;
    Start_Picture_3D(s);
    Draw_Plot_3D(s);
}

void Mouse_Mode(Orbika_State& s, int command) {
    if (Checked(command)) return;
    // One comparison per mode sets exactly one flag, and the marks follow from the same command.
    // This function is called with one of the four mode commands.
    s.mode_rotate_xy = command == Cmd_Rotate_XY;
    s.mode_rotate_z = command == Cmd_Rotate_Z;
    s.mode_translate = command == Cmd_Translate;
    s.mode_zoom = command == Cmd_Zoom;
    for (int c : {Cmd_Rotate_XY, Cmd_Rotate_Z, Cmd_Translate, Cmd_Zoom}) Check(c, c == command);
}

void Editor_Window(const std::string& path) {
    gk::Window_Options o;
    o.title = "Orbika ASCII Editor";
    gk::editor_open(path, o); // the editor's number is not kept: it closes alone
}

// Print and the exports render the view on show into the layer's hardcopy page.
void Hardcopy(Orbika_State& s, int driver, const std::string& extension, bool ask) {
    // Each early return stands before any drawing: no driver, no name, or no page. The name starts
    // from the input file's root, so "run" with the PostScript driver proposes "run.ps".
    if (!gk::hardcopy_select(driver)) return;
    const std::string name = gk::hardcopy_options(Export_Base(s) + extension, ask);
    if (name.empty()) return;
    if (!gk::hardcopy_begin()) return;
    Init_Display();
    // The scale is set again for the page now selected, before drawing on it.
    Set_Scale_Limits(s);
    // The picture routine is called directly here. Draw_Plot_3D would select the bitmap and draw
    // there instead of on the page.
    if (s.view_3d) Draw_3D_Picture(s);
    else Draw_Plot(s);
    const bool ok = gk::hardcopy_end();
    // The reason is read straight after the page is ended, before further library calls can
    // replace it.
    const std::string why = gk::Err_GK.message();
    Select_Main();
    Set_Scale_Limits(s); // the window's own units again
    if (!ok) Show_Error("Cannot write " + name + ": " + why);
    else gk::status_text(6, "Written: " + std::filesystem::path(name).filename().string()); // named by the program: said
}

void Resolution_Circles(Orbika_State& s) {
    if (!s.view_2d && !s.view_3d) return;
    // The old value is kept because the dialog may change d_min in the state. Going from 0.80 to
    // 0.75 lists the plane again, while 0.80 to 0.805 differs by less than 0.01 and only redraws.
    const float d_min = s.d_min;
    if (Dialog_Resolution_Circles(s) != 0) return;
    if (s.view_2d) {
        // the plane is listed again only for a new resolution
        if (std::fabs(s.d_min - d_min) > 0.01f) {
            if (!List_Plane(s, s.plane_vectors[0], s.plane_vectors[1])) return;
            Set_Scale_Limits(s);
        }
        Draw_Plot(s);
    } else {
        Draw_Plot_3D(s);
    }
}

void Determine_Cell(Orbika_State& s) {
    if (!s.view_3d) return;
    // A search that fails without giving a reason stays silent; only a filled text is shown.
    if (std::string why; !Find_First_Cell(s, why) && !why.empty()) Show_Error(why);
}

} // namespace

bool Find_First_Cell(Orbika_State& s, std::string& why) {
    // The planes are passed only when the file has them, otherwise a null pointer tells the search
    // to do without.
    const Orbika::Finder_Result r =
        Orbika::Search_Shortest_Vectors(s.points_3d, s.have_ed_planes ? &s.ed : nullptr, s.d_min, Out(s));
    if (!r.ok) {
        // On failure the cells, their count and the status bar keep their values, and the caller
        // decides whether to show the reason.
        why = r.message;
        return false;
    }
    s.cells[0] = r.cell;
    // Runs only when there was no cell yet. The count has to be raised before the cell is placed
    // and the picture drawn, so that both see one cell.
    if (s.n_cells < 1) {
        s.n_cells = 1;
        Place_First_Cell(s);
        Draw_Plot_3D(s); // its axes join the picture
    }
    Write_Cell_Statusbar(s.cells[0]);
    return true;
}

void Show_Error(const std::string& text) { TSML_Message_Windows::Error_Message_Stop(text); }

std::string Export_Base(const Orbika_State& s) {
    // With no file open, or a blank root, exports fall back to "orbika", so a file name is never
    // just an extension.
    const std::string base = Trim_Right(s.input_root);
    return base.empty() ? std::string("orbika") : base;
}

void Main_Window(Orbika_State& s) {
    // Resources come first because the window options below refer to the menu and toolbars by
    // their numbers.
    gk::install_resources(Orbika_Resources());
    gk::Window_Options o;
    o.title = "Orbika Program";
    o.menu = Menu_Main;
    o.toolbars = {Toolbar_Main};
    o.status_parts.assign(std::begin(Status_Parts), std::end(Status_Parts));
    gk::window_open(o);
    Select_Main();
    // the buttons of the second toolbars exist from the start, so that their marks can be read and reset
    for (int t : {Toolbar_2D, Toolbar_3D}) {
        gk::toolbar_attach(0, t, 2);
        gk::toolbar_remove(0, t);
    }
    s.toolbar_2 = 0;
    Create_Statusbar();
    // -1 stands for no child window; Handle tests for zero or more before it compares window
    // numbers.
    s.child_window = -1;
}

void Create_Statusbar() {
    gk::status_text(1, "Cell Parameters:");
    gk::status_text(3, "Space group:");
    gk::status_text(5, "HKL:");
}

std::string Cell_Status_Text(const Cell_Type& cell) {
    std::string t;
    // Three lengths of 12 columns and three angles of 8 make 60, so the cut at 80 takes nothing
    // away while the fields keep their widths.
    for (int i = 0; i < 3; ++i) t += Tessera::fmt_F(cell.Lengths[i], 12, 4);
    for (int i = 0; i < 3; ++i) t += Tessera::fmt_F(cell.Angles[i], 8, 2);
    return Trim_Right(t.substr(0, 80));
}

void Write_Cell_Statusbar(const Cell_Type& cell) {
    gk::select_window(0);
    gk::status_text(2, Cell_Status_Text(cell));
}

void Write_Spgr_Statusbar(const TSML_Symmetry::SpaceGroup_Type& spg) {
    gk::select_window(0);
    // The Hermann-Mauguin symbol is preferred, then the Hall symbol, then the word "Unknown".
    // Blanks are trimmed before each test, so a padded empty symbol counts as missing.
    std::string t = Left(spg.HM_Symbol.str());
    if (t.empty()) t = Left(spg.Hall_Symbol.str());
    if (t.empty()) t = "Unknown";
    gk::status_text(4, t.substr(0, 20));
}

std::string Hkl_Status_Text(const std::array<int, 3>& hkl) {
    // Each index is formatted in 5 columns, trimmed and joined with two blanks, so (1, -2, 13)
    // reads "1  -2  13". Three full fields and two gaps take 19 characters, within the limit of
    // 20.
    std::string t = Left(Tessera::fmt_I(hkl[0], 5));
    for (int i = 1; i < 3; ++i) t += "  " + Left(Tessera::fmt_I(hkl[static_cast<std::size_t>(i)], 5));
    return t.substr(0, 20);
}

void Write_Hkl_Statusbar(const std::array<int, 3>& hkl) {
    gk::select_window(0);
    gk::status_text(6, Hkl_Status_Text(hkl));
}

void Select_File(Orbika_State& s) {
    const char sep = s.settings.dir_sep ? s.settings.dir_sep : '/';
    std::error_code ec;
    // The buffer starts as a pattern in the current folder and comes back holding the chosen path.
    // The error_code form of current_path gives an empty path on failure instead of throwing.
    s.path_buffer = Trim_Right(std::filesystem::current_path(ec).string()) + sep + "*.tsl";
    gk::file_chooser(gk::Open_File | gk::Change_Folder, "Orbika File|*.tsl|", "Orbika Files", s.path_buffer);
    // The names are cleared before the result is tested, so an empty input_file tells Open that
    // the dialog was cancelled.
    s.input_file.clear();
    s.input_path.clear();
    if (gk::dialog_result() == 1) {
        // The name is what follows the last separator and the root is the name up to its last dot:
        // "/data/run.v2.tsl" gives "run.v2.tsl" and "run.v2".
        const std::size_t i = s.path_buffer.rfind(sep);
        s.input_file = i == std::string::npos ? s.path_buffer : s.path_buffer.substr(i + 1);
        if (!Trim_Right(s.input_file).empty()) {
            s.input_path = s.path_buffer;
            const std::size_t dot = s.input_file.rfind('.');
            s.input_root = dot == std::string::npos ? s.input_file : s.input_file.substr(0, dot);
        }
    } else {
        s.input_root.clear();
    }
}

void About(Orbika_State&) {
    if (!gk::dialog_load(Dlg_About)) return;
    gk::put_string(Fld_About_Version, Version_Text);
    gk::put_string(Fld_About_Credit, std::string(Credit_Line).substr(0, 40));
    gk::dialog_show(Dlg_About, gk::Show_Mode::Modal);
    gk::dialog_unload(Dlg_About);
}

void Draw_Plot_3D(Orbika_State& s) {
    // Without a bitmap there is nothing to draw into, which makes the call harmless outside the 3D
    // view.
    if (s.bitmap_3d <= 0) return;
    gk::graphics_select_bitmap(s.bitmap_3d);
    Draw_3D_Picture(s);
    // The picture is completed in the bitmap and then copied to window 0 in one step. The main
    // window is selected again afterwards, or later drawing would go into the bitmap.
    gk::bitmap_put(s.bitmap_3d, 0);
    Select_Main();
}

void Redo_Plot_2D(Orbika_State& s) {
    if (!List_Plane(s, s.plane_vectors[0], s.plane_vectors[1])) return;
    Set_Scale_Limits(s);
    Draw_Plot(s);
}

void Redo_Plot_3D(Orbika_State& s) {
    // The rotation is fetched first, because the points made from planes or angle data are
    // generated already turned by it.
    Get_Rotmat(s);
    if (s.have_ed_planes || s.have_angle_data) {
        if (!Points_3D(s, &s.rot_matrix)) return;
    } else {
        if (!Reflections_3D(s)) return;
    }
    Set_Scale_Limits(s);
    Create_Bitmap(s);
    Draw_Plot_3D(s);
}

void Redraw_Active_View(Orbika_State& s) {
    if (s.view_2d) Redo_Plot_2D(s);
    else if (s.view_3d) Redo_Plot_3D(s);
}

void Evento_Expose(Orbika_State& s) {
    Select_Main();
    if (s.view_2d) Draw_Plot(s);
    else if (s.view_3d) {
        // the window's back image holds the bitmap's last copy; copying it again would ask for another
        // repaint, and so for another expose
    } else Write_Logo_Orbika();
}

void Evento_Resize(Orbika_State& s) {
    Select_Main();
    if (s.view_2d) {
        Set_Scale_Limits(s);
        Draw_Plot(s);
    } else if (s.view_3d) {
        // The bitmap has the size of the client area when it was made, so a resize needs a new one
        // before the picture is drawn.
        Create_Bitmap(s);
        Draw_Plot_3D(s);
    } else {
        Write_Logo_Orbika();
    }
}

void Evento_Menu(Orbika_State& s, int command) {
    // Cleared for each command, because Handle reads it right after this call to decide whether
    // the event loop goes on.
    s.quit_requested = false;
    Select_Main();
    switch (command) {
    case Cmd_About: About(s); break;
    case Cmd_Help:
    case Cmd_Toolbar_Help: gk::manual_open("orbika"); break;
    case Cmd_Open: Open(s); break;
    case Cmd_Close: Close(s); break;
    case Cmd_Edit_Input:
        if (!s.input_path.empty()) Editor_Window(Trim_Right(s.input_path));
        break;
    case Cmd_Edit_File:
        s.edit_file.clear();
        gk::file_chooser(gk::Open_File, "All files|*.*|", "Editing-a-File", s.edit_file);
        if (gk::dialog_result() == 1 && !Trim_Right(s.edit_file).empty()) Editor_Window(Trim_Right(s.edit_file));
        break;
    case Cmd_Print: Hardcopy(s, gk::Driver_Printer, ".ps", true); break;
    case Cmd_PostScript: Hardcopy(s, gk::Driver_PostScript, ".ps", false); break;
    case Cmd_Metafile: Hardcopy(s, gk::Driver_SVG, ".svg", false); break;
    case Cmd_Exit: s.quit_requested = true; break;
    case Cmd_View_A:
    case Cmd_View_B:
    case Cmd_View_C:
        if (s.view_2d) Plane_Direction(s, command);
        break;
    case Cmd_View_User:
        if (s.view_2d) User_Zone_Axis(s);
        break;
    case Cmd_Layer_Up:
    case Cmd_Layer_Down:
        if (s.view_2d) Layer_Step(s, command == Cmd_Layer_Up ? 1 : -1);
        break;
    case Cmd_I_Obs:
    case Cmd_I_Calc:
    case Cmd_I_Diff:
        Choose_Intensity(s, command == Cmd_I_Obs ? 0 : command == Cmd_I_Calc ? 1 : 2);
        if (s.view_2d) Draw_Plot(s);
        break;
    case Cmd_Show_Res_Circles:
        s.show_res_circles = !Checked(command);
        Check(command, s.show_res_circles);
        if (s.view_2d) Draw_Plot(s);
        break;
    case Cmd_Absences:
        s.show_absences = !Checked(command);
        Check(command, s.show_absences);
        if (s.view_2d) Draw_Plot(s);
        break;
    case Cmd_Observed:
        s.show_observed = !Checked(command);
        Check(command, s.show_observed);
        Redraw_Toggle(s);
        break;
    case Cmd_Recip_Cell: Recip_Cell_Toggle(s); break;
    case Cmd_Change_Cell:
        if (Dialog_Cell(s) == 0) Redraw_Active_View(s);
        break;
    case Cmd_Change_Group:
        if (Dialog_Spacegroup(s) == 0) Redraw_Active_View(s);
        break;
    case Cmd_Change_Dmin: {
        const int status = Dialog_Dmin(s);
        Undo_Zoom_3D(s);
        if (status == 0) Redraw_Active_View(s);
        break;
    }
    case Cmd_Limits_Xyz: {
        const int status = Dialog_Limits_Xyz(s);
        Undo_Zoom_3D(s);
        if (status == 0) Redraw_Active_View(s);
        break;
    }
    case Cmd_Determine_Cell: Determine_Cell(s); break;
    case Cmd_Res_Circles: Resolution_Circles(s); break;
    case Cmd_Dynamic_Cell:
        if (s.view_2d || s.view_3d) Dialog_Dynamic_Cell(s);
        break;
    case Cmd_ED_Angles:
        if (s.view_3d && s.have_ed_planes) Dialog_ED_Angles(s);
        break;
    case Cmd_View_2D:
        if (s.view_2d || s.view_3d) View_2D(s);
        break;
    case Cmd_View_3D:
        if (s.view_2d || s.view_3d) View_3D(s);
        break;
    case Cmd_Rotate_XY:
    case Cmd_Rotate_Z:
    case Cmd_Translate:
    case Cmd_Zoom:
        if (s.view_3d) Mouse_Mode(s, command);
        break;
    case Cmd_New_Centre:
        if (!s.view_3d) break;
        // Returns at once when this mode is already marked, so the shifts are reset and the
        // picture drawn here in either case.
        Mouse_Mode(s, Cmd_Rotate_XY);
        s.shift_x = s.shift_y = 0.0f;
        Draw_Plot_3D(s);
        break;
    default: break; // help, list reflections and any other number do nothing
    }
}

void Start_Loop(Orbika_State& s) {
    s.quit_requested = false;
    Init_Global_Parameters(s);
    gk::message_enable(gk::Field_Changed, true);
    gk::message_enable(gk::Mouse_Move, true);
    Select_Main();
    Init_Display();
    Write_Logo_Orbika();
    // No file is open yet, so the commands that need one start disabled; Open_2D, Open_3D and
    // Read_Chosen_File enable them.
    for (int c : {Cmd_Close, Cmd_Print, Cmd_View_2D, Cmd_View_3D, Cmd_Determine_Cell}) Enable(c, false);
    for (int c : Unbuilt_Commands) Enable(c, false);
    s.dragging = false;
}

bool Handle(Orbika_State& s, const gk::Message& m) {
    // The message is stored in the state because the mouse, field and button handlers receive
    // nothing but the state. The return value tells the loop whether to wait for another message.
    s.message = m;
    s.event_type = m.type;
    switch (m.type) {
    case gk::Menu_Select:
        Evento_Menu(s, m.value1);
        return !s.quit_requested;
    case gk::Expose: Evento_Expose(s); return true;
    case gk::Resize: Evento_Resize(s); return true;
    case gk::Close_Request:
        // Closing is decided by window: the child and the information window are closed and
        // forgotten, window 0 ends the program, and any other number is closed if it still exists.
        if (s.child_window >= 0 && m.win == s.child_window) {
            gk::window_close(s.child_window);
            s.child_window = -1;
            return true;
        }
        if (m.win == TSML_Message_Windows::Info_Window_Handle && TSML_Message_Windows::Info_Window_Handle > 0) {
            TSML_Message_Windows::Close_Info_Window();
            return true;
        }
        if (m.win == 0) return false;
        // an editor window closes alone; the program goes on
        if (gk::window_exists(m.win)) gk::window_close(m.win);
        return true;
    case gk::Mouse_Down: Evento_Mousebutdown(s); return true;
    case gk::Mouse_Up: Evento_Mousebutup(s); return true;
    case gk::Mouse_Move: Evento_Mousemove(s); return true;
    case gk::Field_Changed: Evento_Fieldchanged(s); return true;
    case gk::Push_Button: Evento_Pushbutton(s); return true;
    default: return true;
    }
}

void General_Proc(Orbika_State& s) {
    Start_Loop(s);
    // Handle does all the work in the condition, so the body is empty and the loop ends at the
    // first false.
    while (Handle(s, gk::wait_message())) {
    }
    gk::message_enable(gk::Mouse_Move, false);
    gk::message_enable(gk::Field_Changed, false);
}

int Run(Orbika_State& s, const std::vector<std::string>& arguments) {
    const Orbika::Directory_Services dirs = Orbika::System_Directory_Services();
    Orbika::Load_Settings_Orbika(s.settings, dirs);
    Line_Arguments(s, arguments);
    Main_Window(s);
    // Must run before the file is opened: it resets the global parameters and disables Close,
    // Print and the view commands, which would undo an Open made earlier.
    Start_Loop(s);
    // the file named on the command line opens as the Open command would (the folder is already its own)
    if (!arguments.empty() && !s.input_root.empty()) Open_Argument(s, s.input_root);
    while (Handle(s, gk::wait_message())) {
    }
    gk::message_enable(gk::Mouse_Move, false);
    gk::message_enable(gk::Field_Changed, false);
    // Settings are saved after the loop has ended, so changes made during the session are
    // included.
    Orbika::Save_Settings_Orbika(s.settings, dirs, Out(s));
    // Ends a hardcopy page that is still open, then releases the 3D bitmap, before the program
    // leaves.
    if (gk::hardcopy_open()) gk::hardcopy_end();
    Destroy_Bitmap(s);
    return 0;
}

} // namespace orbika
