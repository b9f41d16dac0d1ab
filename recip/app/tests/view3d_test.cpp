// The 3D view on the offscreen platform: the picture read back from the bitmap's recording, the drags
// with their key states, the zoom, the translation, the field-change dispatch and random mouse input.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "gk/application.hpp"
#include "gk/choosers.hpp"
#include "gk/dialogs.hpp"
#include "gk/graphics.hpp"
#include "gk/grids.hpp"
#include "gk/menus.hpp"
#include "gk/test_hooks.hpp"
#include "gk/testing.hpp"
#include "cell/niggli.hpp"
#include "orbika/point_producers.hpp"
#include "orbika/view_3d.hpp"
#include "program.hpp"
#include "resources.hpp"
#include "program_fixture.hpp"
#include "scratch_dir.hpp"

using namespace orbika;

namespace {


using orbika::testing::Drawn;

// The 3D target's recording.
std::vector<Drawn> Recording() { return orbika::testing::Recording(4, true, false); }

// Drives the program at 800 x 600 with a copy of every data file, since Start gets no names.
// Messages go straight to Handle, so their effects can be checked as soon as the call returns.
class View3D : public orbika::testing::Program_Fixture {
protected:
    void SetUp() override { Start("orbika_view3d", 800, 600); }
    void TearDown() override { Stop(); }
    // The chooser's answer has to be queued before the command that asks for it. The view command
    // is sent only if opening the file did not already lead to the 3D view. A failed ASSERT here
    // leaves only this helper, not the test that called it.
    void Open_3D(const std::string& name) {
        gk::answer_next_chooser(gk::Chooser_Answer{true, {(scratch_->path() / name).string()}, 0});
        Command(Cmd_Open);
        if (!s_.view_3d) Command(Cmd_View_3D);
        ASSERT_TRUE(s_.view_3d);
        ASSERT_GT(s_.bitmap_3d, 0);
    }
    void Mouse(int type, int px, int py, int button_or_keys) {
        gk::Message m;
        m.type = type;
        m.win = 0;
        m.gx = px;
        m.gy = py;
        // The pixel conversion depends on the selected target, and earlier code may have left a
        // bitmap or the contour window selected. Without this line m.x and m.y could come out in
        // another target's units.
        gk::graphics_select_window(0);
        const auto g = gk::pixel_to_units(px, py);
        m.x = g[0];
        m.y = g[1];
        // A move carries the key state in value2, while a press or release carries the button in
        // value1; that is why one parameter serves both.
        if (type == gk::Mouse_Move) m.value2 = button_or_keys;
        else m.value1 = button_or_keys;
        Handle(s_, m);
    }
    // A drag of (dx, dy) pixels from the centre with one key state.
    void Drag(int dx, int dy, int keys = 4) {
        // Only the move carries the key state: 4 is the plain drag, 5 adds Ctrl and 6 adds Shift.
        // Press and release are sent with button 1 whatever the keys, so a test varies nothing but
        // the move.
        const int x = gk::client_width(0) / 2, y = gk::client_height(0) / 2;
        Mouse(gk::Mouse_Down, x, y, 1);
        Mouse(gk::Mouse_Move, x + dx, y + dy, keys);
        Mouse(gk::Mouse_Up, x + dx, y + dy, 1);
    }
    std::string Status(int part) { return gk::status_text_of(0, part); }
    // Reads what was drawn last into the 3D bitmap; it does not redraw. A test that changes the
    // state by hand must cause a redraw first. Window 0 is selected again so that later unit
    // conversions and drawing do not land in the bitmap.
    std::vector<Drawn> Picture() {
        gk::graphics_select_bitmap(s_.bitmap_3d);
        std::vector<Drawn> r = Recording();
        gk::graphics_select_window(0);
        return r;
    }

};

// Taking the array by reference fixes its size at 3 x 3 and still lets callers pass a braced list.
// The first index is the row.
void Expect_Matrix(const Mat3& m, const double (&want)[3][3], double tol) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], want[i][j], tol) << i << "," << j;
}

} // namespace

TEST_F(View3D, PictureHoldsDiscsByClassThenTheFirstCellsAxes) {
    Open_3D("bcc_obs.tsl");
    // The expected discs are computed from the same state the drawing used, so both must agree in
    // order, class and position.
    const auto discs = Orbika::Point_Discs(s_.points_3d, s_.d_min, s_.shift_x, s_.shift_y, s_.plot_scale);
    ASSERT_EQ(discs.size(), 8u); // the observed list
    const auto pic = Picture();
    std::vector<Drawn> circles, lines;
    // Anything that is not an ellipse counts as a line, so a stray command of another kind would
    // upset the count of three below.
    for (const Drawn& d : pic) (d.op == "ellipse" ? circles : lines).push_back(d);
    ASSERT_EQ(circles.size(), discs.size());
    for (std::size_t i = 0; i < discs.size(); ++i) {
        EXPECT_EQ(circles[i].fill, gk::Fill_Solid);
        // Classes start at 1 and the colour table at 0.
        EXPECT_EQ(circles[i].colour, s_.intensity_colours[static_cast<std::size_t>(discs[i].cls - 1)]);
        ASSERT_GE(circles[i].v.size(), 3u);
        EXPECT_NEAR(circles[i].v[0], discs[i].x, 1e-3);
        EXPECT_NEAR(circles[i].v[1], discs[i].y, 1e-3);
    }
    // three axes from the view origin in the first cell's colours, after the discs
    ASSERT_EQ(lines.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(lines[static_cast<std::size_t>(k)].colour, s_.cell_colours[static_cast<std::size_t>(k)]);
        const Drawn& l = lines[static_cast<std::size_t>(k)];
        ASSERT_EQ(l.v.size(), 5u); // count: x y x y
        EXPECT_NEAR(l.v[1], 0.0, 1e-6);
        EXPECT_NEAR(l.v[2], 0.0, 1e-6);
        // The axes of a cell are at indices 1 to 3, hence k + 1. The two zeros are the shift,
        // which is still nil just after opening.
        const auto e = Orbika::Project(s_.cell_axes.axes_rot[0][static_cast<std::size_t>(k + 1)], 0, 0, s_.plot_scale);
        EXPECT_NEAR(l.v[3], e[0], 1e-3);
        EXPECT_NEAR(l.v[4], e[1], 1e-3);
    }
    EXPECT_TRUE(gk::menu_enabled(Cmd_View_2D));
}

TEST_F(View3D, WireframesOfTheCellsShown) {
    Open_3D("bcc_obs.tsl");
    // The file gives one cell. The second is a copy of the first, with its reference and turned
    // axes, so that a wireframe can be drawn for it.
    s_.n_cells = 2;
    s_.cells[1] = s_.cells[0];
    s_.cell_axes.axes[1] = s_.cell_axes.axes[0];
    s_.cell_axes.axes_rot[1] = s_.cell_axes.axes_rot[0];
    s_.show_cells = {false, true, false};
    // Without discs the recording holds lines alone, and its size can be checked exactly.
    s_.show_observed = false;
    Draw_Plot_3D(s_);
    auto pic = Picture();
    // The default range -3..3 has 7 values per axis, so 7 x 7 = 49 lines run along each of the
    // three directions: 3 + 147 = 150 commands.
    ASSERT_EQ(pic.size(), 3u + 3u * 49u); // axes of cell 1, wireframe of cell 2
    // Commands 3 to 51 take colour 3, the next 49 colour 4 and the last 49 colour 5, which are the
    // second cell's three.
    for (std::size_t i = 3; i < pic.size(); ++i)
        EXPECT_EQ(pic[i].colour, s_.cell_colours[3 + (i - 3) / 49]) << i;
    // ranges of cell 1 all (0, 1): the reciprocal cell's 12 edges in the three axis colours
    s_.show_cells = {true, false, false};
    // Two values per axis leave 2 x 2 = 4 lines in each direction, the 12 edges of a single cell.
    s_.cell_ranges[0] = {{{0, 1}, {0, 1}, {0, 1}}};
    Draw_Plot_3D(s_);
    pic = Picture();
    ASSERT_EQ(pic.size(), 15u);
    for (std::size_t i = 3; i < 15; ++i) EXPECT_EQ(pic[i].colour, s_.cell_colours[(i - 3) / 4]) << i;
}

TEST_F(View3D, DragsTurnByKeyState) {
    Open_3D("bcc_obs.tsl");
    // rot_matrix holds the result of the last Get_Rotmat, so each check of it in these tests comes
    // after a new call.
    Get_Rotmat(s_);
    Expect_Matrix(s_.rot_matrix, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1e-5);
    // A copy, kept as the unturned positions that later checks compare with.
    const auto points0 = s_.points_3d.points;
    // a quarter of the width to the right: 45 degrees about y
    const int quarter = gk::client_width(0) / 4;
    // A drag over the full width is 180 degrees. If the width did not divide by 4, the truncated
    // quarter would turn the view by less than 45 degrees and miss the tolerance.
    ASSERT_EQ(quarter * 4, gk::client_width(0));
    Drag(quarter, 0);
    Get_Rotmat(s_);
    // numpy: rotation of 45 degrees about y
    const double r45[3][3] = {{0.707106781, 0, 0.707106781}, {0, 1, 0}, {-0.707106781, 0, 0.707106781}};
    Expect_Matrix(s_.rot_matrix, r45, 1e-5);
    Expect_Matrix(s_.rot_matrix_cell, r45, 1e-5); // refreshed by the redraw
    // A reference, unlike points0, so it also shows the positions after the later drags. Every
    // seventh point is sampled: a turn by 45 degrees about y gives x' = 0.7071 (x + z) and leaves
    // y alone.
    const auto& p = s_.points_3d.points;
    for (std::size_t i = 0; i < p.size(); i += 7) {
        EXPECT_NEAR(p[i].x, 0.707106781 * (points0[i].x + points0[i].z), 1e-4);
        EXPECT_NEAR(p[i].y, points0[i].y, 1e-5);
    }
    // Ctrl: the drawn cells alone turn back; Shift: the points and the reference axes alone
    Drag(-quarter, 0, 5);
    // After the Ctrl drag the two matrices differ: the points stay at 45 degrees while the cells
    // are back at 0. The Shift drag then brings the points back as well.
    Get_Rotmat(s_);
    Expect_Matrix(s_.rot_matrix, r45, 1e-5);
    Expect_Matrix(s_.rot_matrix_cell, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1e-5);
    Drag(-quarter, 0, 6);
    Get_Rotmat(s_);
    Expect_Matrix(s_.rot_matrix, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1e-5);
    for (std::size_t i = 0; i < p.size(); i += 7) EXPECT_NEAR(p[i].x, points0[i].x, 1e-4);
    // the right button still drags, other key states turn nothing
    Drag(quarter, quarter, 16);
    Get_Rotmat(s_);
    Expect_Matrix(s_.rot_matrix, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1e-5);
    // The release ends the drag even when its key state turned nothing.
    EXPECT_FALSE(s_.dragging);
}

TEST_F(View3D, VerticalDragTurnsAboutXAndZModeAboutZ) {
    Open_3D("bcc_obs.tsl");
    const int h = gk::client_height(0);
    Drag(0, h / 6); // 30 degrees about x
    Get_Rotmat(s_);
    // The angle is worked out from the whole pixels actually dragged, because h / 6 truncates.
    // With h = 600 it is 100 pixels and exactly 30 degrees; other heights give slightly less.
    const double a = 180.0 / h * (h / 6) * M_PI / 180.0;
    Expect_Matrix(s_.rot_matrix, {{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}}, 1e-5);
    Command(Cmd_Rotate_Z);
    EXPECT_TRUE(s_.mode_rotate_z);
    Drag(0, -h / 6); // no horizontal step: no turn about z
    Get_Rotmat(s_);
    // Still the sine of the earlier turn about x. Had the vertical drag been taken as a turn about
    // x in this mode too, it would have gone back to 0.
    EXPECT_NEAR(s_.rot_matrix[2][1], std::sin(a), 1e-5);
}

TEST_F(View3D, ZoomTranslationAndNewCentre) {
    Open_3D("bcc_obs.tsl");
    const float x0 = s_.points_3d.points[3].x;
    const Vec3 a0 = s_.cell_axes.axes_rot[0][1], ref0 = s_.cell_axes.axes[0][1];
    Command(Cmd_Zoom);
    Drag(0, 10);
    // One percent per pixel: 10 pixels down multiply the zoom by 1 - 0.10 = 0.9. Points and turned
    // axes are scaled along with it, while the reference axes keep their length.
    EXPECT_FLOAT_EQ(s_.zoom_3d, 0.9f);
    EXPECT_FLOAT_EQ(s_.points_3d.points[3].x, x0 * 0.9f);
    EXPECT_FLOAT_EQ(s_.cell_axes.axes_rot[0][1][0], a0[0] * 0.9f);
    EXPECT_EQ(s_.cell_axes.axes[0][1], ref0);
    Drag(0, -10);
    // Steps multiply, so the way back up does not undo the way down: 0.9 x 1.1 = 0.99.
    EXPECT_NEAR(s_.zoom_3d, 0.99f, 1e-6);
    Drag(10, 0);
    EXPECT_NEAR(s_.zoom_3d, 0.99f, 1e-6);
    // changing d_min undoes the zoom of the drawn cells
    Command(Cmd_Translate);
    const int x = gk::client_width(0) / 2, y = gk::client_height(0) / 2;
    Mouse(gk::Mouse_Down, x, y, 1);
    // Read after the press, which sets the start of the drag. The move then advances drag_gx and
    // drag_gy, and the difference is the distance travelled in window units.
    const double gx = s_.drag_gx, gy = s_.drag_gy;
    Mouse(gk::Mouse_Move, x + 50, y - 20, 4);
    // The shift is kept without the plot scale, hence the division here and the multiplication
    // where the picture is checked.
    EXPECT_NEAR(s_.shift_x, (s_.drag_gx - gx) / s_.plot_scale, 1e-5);
    EXPECT_NEAR(s_.shift_y, (s_.drag_gy - gy) / s_.plot_scale, 1e-5);
    EXPECT_GT(s_.shift_x, 0.0f);
    // Pixel rows count downwards and window units upwards, so 20 pixels up is a positive shift.
    EXPECT_GT(s_.shift_y, 0.0f);
    Mouse(gk::Mouse_Up, x + 50, y - 20, 1);
    // the axes now start at the shifted origin
    const auto pic = Picture();
    // The axes are drawn last, so back() is the third axis; v[0] is its point count and v[1] the x
    // of its start.
    EXPECT_NEAR(pic.back().v[1], s_.shift_x * s_.plot_scale, 1e-3);
    Command(Cmd_New_Centre);
    EXPECT_EQ(s_.shift_x, 0.0f);
    EXPECT_EQ(s_.shift_y, 0.0f);
    EXPECT_TRUE(s_.mode_rotate_xy);
    EXPECT_TRUE(gk::menu_checked(Cmd_Rotate_XY));
}

TEST_F(View3D, WithoutObservedPointsOnlyTheTranslationActs) {
    Open_3D("bcc_obs.tsl");
    // A toggle: opening the file had switched the observed points on.
    Command(Cmd_Observed);
    ASSERT_FALSE(s_.show_observed);
    const auto before = s_.points_3d.points[5];
    Drag(gk::client_width(0) / 4, 30);
    Command(Cmd_Zoom);
    Drag(0, 30);
    // Compared exactly, since even a turn or zoom that cancelled out would leave rounding behind.
    EXPECT_EQ(s_.points_3d.points[5].x, before.x);
    EXPECT_EQ(s_.zoom_3d, 1.0f);
    for (const Drawn& d : Picture()) EXPECT_NE(d.op, "ellipse");
    Command(Cmd_Translate);
    Drag(40, 0);
    EXPECT_GT(s_.shift_x, 0.0f);
}

TEST_F(View3D, FieldChangeDispatchRedrawsTheActiveView) {
    Open_3D("bcc_obs.tsl");
    // Set directly and not through the command, which would redraw. The bitmap therefore still
    // shows the discs until something draws it again.
    s_.show_observed = false; // seen only after a redraw
    gk::Message m;
    m.type = gk::Field_Changed;
    // The two values name different fields, and such a message must be ignored. Only one with both
    // values equal counts as a change.
    m.value1 = 1043;
    m.value2 = 1044;
    Handle(s_, m);
    bool discs = false;
    for (const Drawn& d : Picture()) discs = discs || d.op == "ellipse";
    EXPECT_TRUE(discs); // two fields: no redraw
    m.value2 = 1043;
    Handle(s_, m);
    for (const Drawn& d : Picture()) EXPECT_NE(d.op, "ellipse");
    m.value1 = m.value2 = 9999; // no handler, still a redraw
    Handle(s_, m);
    // no file: nothing drawn, nothing fails
    Command(Cmd_Close);
    Handle(s_, m);
}

TEST_F(View3D, RandomMouseInputHarmsNothing) {
    // The fixed seed repeats the same input on each run of a build, so a failure can be
    // reproduced.
    std::mt19937 rng(86);
    for (const char* file : {"bcc_obs.tsl", "ed_planes.tsl", "bcc_ref.tsl"}) {
        if (std::string(file) == "bcc_ref.tsl") { // the 2D view, its picks and its contour window
            gk::answer_next_chooser(gk::Chooser_Answer{true, {(scratch_->path() / file).string()}, 0});
            Command(Cmd_Open);
            ASSERT_TRUE(s_.view_2d);
        } else {
            Open_3D(file);
        }
        for (int step = 0; step < 1000; ++step) {
            gk::Message m;
            const int kinds[] = {gk::Mouse_Down, gk::Mouse_Up, gk::Mouse_Move, gk::Mouse_Move, gk::Field_Changed};
            m.type = kinds[rng() % 5];
            // One message in five goes to the contour window, or to -1 while there is none; the
            // rest go to windows -1 to 2, of which some do not exist.
            m.win = rng() % 5 == 0 ? s_.child_window : static_cast<int>(rng() % 4) - 1;
            m.value1 = static_cast<int>(rng() % 8) - 1;
            m.value2 = static_cast<int>(rng() % 32);
            // Both values are made equal because a change naming two fields is ignored. The
            // numbers 1030 to 1529 cover many controls of the dialogs as well as numbers that
            // belong to none.
            if (m.type == gk::Field_Changed) m.value1 = m.value2 = 1030 + static_cast<int>(rng() % 500);
            // From -500 to 1499, so many positions lie outside the 800 x 600 window on either
            // side.
            m.gx = static_cast<int>(rng() % 2000) - 500;
            m.gy = static_cast<int>(rng() % 2000) - 500;
            // One in seven gets the factor 1e30 and reaches up to 1e34 in size, far beyond any
            // window but still within a float's range. The others stay within 1000.
            m.x = (static_cast<double>(rng() % 20001) - 10000.0) * (rng() % 7 == 0 ? 1e30 : 0.1);
            m.y = (static_cast<double>(rng() % 20001) - 10000.0) * 0.1;
            // Changes the mouse mode at steps 0, 97, 194 and so on up to 970, eleven times per
            // file, so that each mode handles a long run of messages.
            if (step % 97 == 0) Command(std::array{Cmd_Rotate_XY, Cmd_Rotate_Z, Cmd_Translate, Cmd_Zoom}[rng() % 4]);
            Handle(s_, m);
        }
        // A NaN or infinity produced by any step would stay in the points through later turns, so
        // one check at the end is enough.
        for (const Orbika::Point_3D& p : s_.points_3d.points) EXPECT_TRUE(std::isfinite(p.x));
        Command(Cmd_Close);
    }
}

// ---- The modeless dialogs ------------------------------------------------------------------------------

namespace {

// Builds the message only. It carries no value, so a test first puts the new value into the
// dialog's field and then hands this to Handle, which reads it from there.
gk::Message Field_Change(int dialog, int field) {
    gk::Message m;
    m.type = gk::Field_Changed;
    m.win = m.dialog = dialog;
    m.value1 = m.value2 = field;
    return m;
}
gk::Message Button(int dialog, int button) {
    gk::Message m;
    m.type = gk::Push_Button;
    m.win = m.dialog = dialog;
    m.value1 = button;
    return m;
}
// Sorting lets two lists be compared by their x values even if the points were rebuilt in another
// order.
std::vector<float> Sorted_X(const Orbika::Point_List& l) {
    std::vector<float> x;
    for (const auto& p : l.points) x.push_back(p.x);
    std::sort(x.begin(), x.end());
    return x;
}

} // namespace

TEST_F(View3D, PlanesDialogShowsHidesAndTurnsPlanes) {
    Open_3D("ed_planes.tsl");
    ASSERT_TRUE(gk::menu_enabled(Cmd_ED_Angles));
    Command(Cmd_ED_Angles);
    ASSERT_TRUE(gk::dialog_loaded(Dlg_ED_Angles));
    EXPECT_TRUE(s_.ed_dialog_open);
    const int n = s_.ed.count();
    ASSERT_EQ(n, 8);
    // The grid and field calls name no dialog and act on the selected one. Handling a message may
    // change the selection, so it is renewed before the next reads.
    gk::dialog_select(Dlg_ED_Angles);
    // The column comes first, then the row, both from 1: this is column 2 of the first plane.
    EXPECT_EQ(gk::grid_get_string(Grid_ED_Planes, 2, 1), "  0.3190  0.3190   70.53");
    EXPECT_EQ(gk::grid_get_string(Grid_ED_Planes, 1, 1), " Input plane number:   1");
    for (int i = 1; i <= n; ++i) EXPECT_EQ(gk::grid_get_check(Grid_ED_Planes, 3, i), 1) << i;
    const int all = s_.points_3d.count();
    // unticking plane 1 hides its points
    gk::grid_put_check(Grid_ED_Planes, 3, 1, 0);
    Handle(s_, Field_Change(Dlg_ED_Angles, Grid_ED_Planes));
    EXPECT_FALSE(s_.ed.planes[0].active);
    const int without = s_.points_3d.count();
    EXPECT_LT(without, all);
    // a new angle turns plane 2 about x: the x coordinates stay, the picture changes
    const auto x0 = Sorted_X(s_.points_3d);
    const auto before = s_.points_3d.points;
    gk::dialog_select(Dlg_ED_Angles);
    gk::grid_put_real(Grid_ED_Planes, 4, 2, 35.0);
    Handle(s_, Field_Change(Dlg_ED_Angles, Grid_ED_Planes));
    // Grid rows count from 1 and planes from 0, so row 2 is planes[1].
    EXPECT_FLOAT_EQ(s_.ed.planes[1].ref_angle, 35.0f);
    ASSERT_EQ(s_.points_3d.count(), without);
    const auto x1 = Sorted_X(s_.points_3d);
    for (std::size_t i = 0; i < x0.size(); ++i) EXPECT_NEAR(x1[i], x0[i], 1e-5);
    int moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        moved += std::fabs(before[i].y - s_.points_3d.points[i].y) > 1e-5f ? 1 : 0;
    EXPECT_GT(moved, 0);
    // an angle typed into an unticked row is not read
    gk::dialog_select(Dlg_ED_Angles);
    gk::grid_put_real(Grid_ED_Planes, 4, 1, 50.0);
    // Taken after the grid was written: the text stands in the grid, but the state must not pick
    // it up while the row is unticked.
    const float old1 = s_.ed.planes[0].ref_angle;
    Handle(s_, Field_Change(Dlg_ED_Angles, Grid_ED_Planes));
    EXPECT_EQ(s_.ed.planes[0].ref_angle, old1);
    // Check All
    gk::dialog_select(Dlg_ED_Angles);
    // Both boxes are set on purpose, to see that Check All clears the other one.
    gk::put_check(Chk_Only_Plane, 1);
    gk::put_check(Chk_Check_All, 1);
    Handle(s_, Field_Change(Dlg_ED_Angles, Chk_Check_All));
    gk::dialog_select(Dlg_ED_Angles);
    EXPECT_EQ(gk::get_check(Chk_Only_Plane), 0);
    for (int i = 0; i < n; ++i) EXPECT_TRUE(s_.ed.planes[static_cast<std::size_t>(i)].active) << i;
    // The 50 typed while the row was unticked is read now, because Check All ticked the row again.
    EXPECT_FLOAT_EQ(s_.ed.planes[0].ref_angle, 50.0f);
    // UnCheck all except plane 3; then a number beyond the planes leaves none
    gk::put_integer(Fld_Only_Plane, 3);
    gk::put_check(Chk_Only_Plane, 1);
    Handle(s_, Field_Change(Dlg_ED_Angles, Chk_Only_Plane));
    gk::dialog_select(Dlg_ED_Angles);
    EXPECT_EQ(gk::get_check(Chk_Check_All), 0);
    // The field counts planes from 1, so the 3 leaves only index 2 active.
    for (int i = 0; i < n; ++i) EXPECT_EQ(s_.ed.planes[static_cast<std::size_t>(i)].active, i == 2) << i;
    gk::put_integer(Fld_Only_Plane, 9);
    Handle(s_, Field_Change(Dlg_ED_Angles, Chk_Only_Plane));
    for (int i = 0; i < n; ++i) EXPECT_FALSE(s_.ed.planes[static_cast<std::size_t>(i)].active) << i;
    EXPECT_EQ(s_.points_3d.count(), 0);
    // Exit unloads it
    Handle(s_, Button(Dlg_ED_Angles, Button_Exit));
    EXPECT_FALSE(gk::dialog_loaded(Dlg_ED_Angles));
    EXPECT_FALSE(s_.ed_dialog_open);
}

TEST_F(View3D, CalculateCellWritesTheIndicesTheFinderFound) {
    Open_3D("ed_planes.tsl");
    Command(Cmd_ED_Angles);
    Handle(s_, Button(Dlg_ED_Angles, Button_Calculate_Cell));
    EXPECT_NEAR(s_.cells[0].Lengths[0], 5.43, 1e-2);
    gk::dialog_select(Dlg_ED_Angles);
    // Rows without text are skipped below, so the count is compared with 8 at the end; otherwise
    // an empty grid would pass.
    int filled = 0;
    for (int p = 0; p < s_.ed.count(); ++p) {
        const auto& e = s_.ed.planes[static_cast<std::size_t>(p)];
        const std::string t5 = gk::grid_get_string(Grid_ED_Planes, 5, p + 1);
        const std::string t6 = gk::grid_get_string(Grid_ED_Planes, 6, p + 1);
        if (t5.empty()) continue;
        ++filled;
        char want[64];
        std::snprintf(want, sizeof want, "(%4d%4d%4d)  (%4d%4d%4d)", e.u1_hkl[0], e.u1_hkl[1], e.u1_hkl[2], e.u2_hkl[0],
                      e.u2_hkl[1], e.u2_hkl[2]);
        EXPECT_EQ(t5, want);
        // Each bracket is 1 + 3 x 4 + 1 = 14 characters wide, and two of them with two spaces
        // between make 30.
        EXPECT_EQ(t5.size(), 30u);
        const auto& z = s_.ed.zone_axes[static_cast<std::size_t>(p)];
        std::snprintf(want, sizeof want, "[%4d%4d%4d]", z[0], z[1], z[2]);
        EXPECT_EQ(t6, want);
        // the zone axis is perpendicular to both basis vectors
        EXPECT_EQ(z[0] * e.u1_hkl[0] + z[1] * e.u1_hkl[1] + z[2] * e.u1_hkl[2], 0);
        EXPECT_EQ(z[0] * e.u2_hkl[0] + z[1] * e.u2_hkl[1] + z[2] * e.u2_hkl[2], 0);
    }
    EXPECT_EQ(filled, 8);
    // no cell from no points: the box, and the grid keeps its texts
    for (auto& p : s_.ed.planes) p.active = false;
    // Clearing the flags does not touch the points already listed. Generating them again from no
    // active plane empties the list, which is the case wanted here.
    Orbika::Gen_Cartesian_ED(s_.ed, s_.d_min, s_.xyz_limits, s_.points_3d, console_);
    // Queued first, because the box appears while Handle is still running and needs its answer
    // there.
    gk::hooks::answer_next_box(1);
    Handle(s_, Button(Dlg_ED_Angles, Button_Calculate_Cell));
    gk::dialog_select(Dlg_ED_Angles);
    EXPECT_FALSE(gk::grid_get_string(Grid_ED_Planes, 5, 1).empty());
}

TEST_F(View3D, ReciprocalCellsDialog) {
    Open_3D("bcc_obs.tsl");
    Command(Cmd_Recip_Cell);
    ASSERT_TRUE(gk::dialog_loaded(Dlg_Recip_Cells));
    EXPECT_TRUE(s_.cells_dialog_open);
    EXPECT_TRUE(s_.show_cells[0]);
    gk::dialog_select(Dlg_Recip_Cells);
    EXPECT_EQ(gk::grid_get_check(Grid_Show_Cells, 1, 1), 1);
    EXPECT_EQ(gk::grid_get_check(Grid_Move_Cells, 1, 1), 1);
    // Columns are the three axes and rows come in pairs, lower and upper limit per cell. Row 1 is
    // the first cell's lower limit and row 6 the third cell's upper.
    EXPECT_EQ(gk::grid_get_integer(Grid_Cell_Ranges, 2, 1), -3);
    EXPECT_EQ(gk::grid_get_integer(Grid_Cell_Ranges, 2, 6), 3);
    // ranges of cell 1 all (0, 1): the 12 edges in the three axis colours
    for (int j = 1; j <= 3; ++j) {
        gk::grid_put_integer(Grid_Cell_Ranges, j, 1, 0);
        gk::grid_put_integer(Grid_Cell_Ranges, j, 2, 1);
    }
    gk::grid_put_integer(Grid_Cell_Ranges, 1, 3, 7); // a row of a cell beyond n_cells is not read
    Handle(s_, Field_Change(Dlg_Recip_Cells, Grid_Cell_Ranges));
    EXPECT_EQ(s_.cell_ranges[0][2][0], 0);
    EXPECT_EQ(s_.cell_ranges[0][2][1], 1);
    // Row 3 is the second cell's lower limit. The file has one cell, so the 7 typed there must
    // leave the default -3.
    EXPECT_EQ(s_.cell_ranges[1][0][0], -3);
    auto pic = Picture();
    std::vector<Drawn> lines;
    for (const Drawn& d : pic)
        if (d.op == "polyline") lines.push_back(d);
    // The discs are still shown, so the lines are picked out first: 3 axes and 12 edges.
    ASSERT_EQ(lines.size(), 15u);
    for (std::size_t i = 3; i < 15; ++i) EXPECT_EQ(lines[i].colour, s_.cell_colours[(i - 3) / 4]);
    // the cell no longer follows the mouse: the points turn, its axes stay
    gk::dialog_select(Dlg_Recip_Cells);
    gk::grid_put_check(Grid_Move_Cells, 1, 1, 0);
    Handle(s_, Field_Change(Dlg_Recip_Cells, Grid_Move_Cells));
    EXPECT_FALSE(s_.cell_active[0]);
    const Vec3 a = s_.cell_axes.axes_rot[0][1];
    const float x = s_.points_3d.points[2].x;
    Drag(gk::client_width(0) / 4, 0);
    // Exact equality: an axis that does not follow the mouse must not be recomputed at all.
    EXPECT_EQ(s_.cell_axes.axes_rot[0][1], a);
    EXPECT_NE(s_.points_3d.points[2].x, x);
    // unticking "drawn" hides the wireframe
    gk::dialog_select(Dlg_Recip_Cells);
    gk::grid_put_check(Grid_Show_Cells, 1, 1, 0);
    Handle(s_, Field_Change(Dlg_Recip_Cells, Grid_Show_Cells));
    EXPECT_FALSE(s_.show_cells[0]);
    // Exit: unloaded, the button unchecked, every cell follows the mouse again
    Handle(s_, Button(Dlg_Recip_Cells, Button_Exit));
    EXPECT_FALSE(gk::dialog_loaded(Dlg_Recip_Cells));
    EXPECT_FALSE(gk::menu_checked(Cmd_Recip_Cell));
    EXPECT_FALSE(s_.show_recip_cell);
    // Unticked above, so this shows that Exit restores it. Otherwise the cell would stay behind on
    // later drags with no dialog to free it.
    EXPECT_TRUE(s_.cell_active[0]);
    // the toggle opens it again, and unchecking it closes it
    Command(Cmd_Recip_Cell);
    EXPECT_TRUE(gk::dialog_loaded(Dlg_Recip_Cells));
    Command(Cmd_Recip_Cell);
    EXPECT_FALSE(gk::dialog_loaded(Dlg_Recip_Cells));
    EXPECT_FALSE(s_.cells_dialog_open);
    // Close unloads an open one
    Command(Cmd_Recip_Cell);
    Command(Cmd_Close);
    EXPECT_FALSE(gk::dialog_loaded(Dlg_Recip_Cells));
    EXPECT_FALSE(gk::menu_enabled(Cmd_ED_Angles));
}

TEST_F(View3D, PlanesOfAFileWithoutCellKeepTheTurnedViewWhenRebuilt) {
    Open_3D("ed_planes.tsl");
    // With no cell there are no axes to read the orientation from, so a rebuild from the planes
    // could easily fall back to the unturned view.
    ASSERT_EQ(s_.n_cells, 0);
    Drag(gk::client_width(0) / 4, 0);
    const auto turned = s_.points_3d.points;
    Command(Cmd_ED_Angles);
    Handle(s_, Field_Change(Dlg_ED_Angles, Grid_ED_Planes)); // rebuilt from the planes, nothing changed
    // Points are compared one by one, so the rebuild must also keep their number and order.
    ASSERT_EQ(s_.points_3d.points.size(), turned.size());
    for (std::size_t i = 0; i < turned.size(); ++i) {
        // Only x and z are checked, as the turn was about y and leaves y unchanged.
        EXPECT_NEAR(s_.points_3d.points[i].x, turned[i].x, 1e-5);
        EXPECT_NEAR(s_.points_3d.points[i].z, turned[i].z, 1e-5);
    }
    // a cell found now is placed in the orientation on show: the rotation read back stays 45 degrees
    Handle(s_, Button(Dlg_ED_Angles, Button_Calculate_Cell));
    ASSERT_EQ(s_.n_cells, 1);
    Get_Rotmat(s_);
    Expect_Matrix(s_.rot_matrix, {{0.707106781, 0, 0.707106781}, {0, 1, 0}, {-0.707106781, 0, 0.707106781}}, 1e-4);
    // Lines appear only now that a cell exists; before, the picture had no axes to draw.
    bool axes = false;
    for (const Drawn& d : Picture()) axes = axes || d.op == "polyline";
    EXPECT_TRUE(axes);
}

TEST_F(View3D, ResolutionCirclesDialog) {
    gk::answer_next_chooser(gk::Chooser_Answer{true, {(scratch_->path() / "bcc.tsl").string()}, 0});
    Command(Cmd_Open);
    ASSERT_TRUE(s_.view_2d);
    ASSERT_TRUE(gk::menu_enabled(Cmd_Res_Circles));
    s_.n_res_circles = 3;
    // Slots 1 to 3 get d = 2, 3 and 4. Later checks rely on slot 2 holding 3.
    for (int k = 0; k < 3; ++k) s_.res_circles[static_cast<std::size_t>(k)].d = 2.0f + static_cast<float>(k);
    const auto before = s_.res_circles;
    // a colour picked for slot 1, then Cancel: nothing changes
    gk::hooks::on_show(Dlg_Res_Circles, [] {
        gk::dialog_select(Dlg_Res_Circles);
        // Ten slots share five rows: slots 1 to 5 on the left, 6 to 10 in the columns from 6 on.
        // Row 2 therefore holds slots 2 and 7.
        EXPECT_EQ(gk::grid_get_string(Grid_Circles, 6, 2), " 7");
        EXPECT_EQ(gk::grid_get_check(Grid_Circles, 2, 3), 1);
        EXPECT_EQ(gk::grid_get_check(Grid_Circles, 2, 4), 0);
        gk::answer_next_chooser(gk::Chooser_Answer{true, {}, 0x00FF00});
        gk::grid_user_click_check(Dlg_Res_Circles, Grid_Circles, 5, 1);
        // The check must wait until the click and its colour chooser have been handled, so it runs
        // as a follow-up step and not straight after the click.
        gk::hooks::then([] {
            gk::dialog_select(Dlg_Res_Circles);
            EXPECT_EQ(gk::grid_get_check(Grid_Circles, 5, 1), 0); // the colour button is free again
            EXPECT_EQ(gk::grid_cell_background(Grid_Circles, 4, 1), 0x00FF00);
            gk::hooks::press(Dlg_Res_Circles, Button_Cancel);
        });
    });
    Command(Cmd_Res_Circles);
    EXPECT_FALSE(gk::dialog_loaded(Dlg_Res_Circles));
    // The new colour was shown in the grid only; Cancel must keep it out of the state.
    EXPECT_EQ(s_.res_circles, before);
    EXPECT_EQ(s_.n_res_circles, 3);
    // slots 2 and 7 only, OK: two circles with those slots' colours; a cancelled chooser keeps slot 2's
    gk::hooks::on_show(Dlg_Res_Circles, [] {
        gk::dialog_select(Dlg_Res_Circles);
        gk::grid_put_check(Grid_Circles, 2, 1, 0);
        gk::grid_put_check(Grid_Circles, 2, 3, 0);
        gk::grid_put_check(Grid_Circles, 7, 2, 1);
        gk::grid_put_real(Grid_Circles, 8, 2, 1.5);
        gk::answer_next_chooser(gk::Chooser_Answer{false, {}, 0});
        gk::grid_user_click_check(Dlg_Res_Circles, Grid_Circles, 5, 2);
        gk::hooks::then([] { gk::hooks::press(Dlg_Res_Circles, Button_OK); });
    });
    // OK with an unchanged d_min must leave the listed points alone, so their number is noted
    // first.
    const std::size_t listed = s_.plane.plane_points.size();
    Command(Cmd_Res_Circles);
    ASSERT_EQ(s_.n_res_circles, 2);
    // The ticked slots are packed to the front: slot 2 with d = 3 becomes entry 0 and slot 7 entry
    // 1. Each brings its own slot's colour.
    EXPECT_EQ(s_.res_circles[0], (Res_Circle{before[1].colour, 3.0f}));
    EXPECT_EQ(s_.res_circles[1], (Res_Circle{Res_Circles_Default[6].colour, 1.5f}));
    EXPECT_EQ(s_.plane.plane_points.size(), listed);
    // a new d_min beyond 0.01 lists the plane again
    gk::hooks::on_show(Dlg_Res_Circles, [] {
        gk::dialog_select(Dlg_Res_Circles);
        gk::put_real(Fld_Circles_Dmin, 0.7);
        gk::hooks::press(Dlg_Res_Circles, Button_OK);
    });
    Command(Cmd_Res_Circles);
    EXPECT_FLOAT_EQ(s_.d_min, 0.7f);
    // A smaller d_min reaches further out in reciprocal space, so the plane must list more points
    // than before.
    EXPECT_GT(s_.plane.plane_points.size(), listed);
    EXPECT_EQ(gk::pending_chooser_answers(), 0);
}

// ---- The dynamic cell ----------------------------------------------------------------------------------

namespace {

void Write_File(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the program opens the file. The name is relative and lands in the scratch folder.
    std::ofstream(name) << text;
}

} // namespace

// Opens a file written on the spot, so each test picks its own cell and space group. The observed
// reflections always come from bcc_obs.hkl, whatever the cell.
class Dynamic_Cell : public View3D {
protected:
    void Open_Cell(const std::string& cell, const std::string& group) {
        Write_File("dyn.tsl", "TITLE dynamic cell\nCELL " + cell + "\nSPGR " + group + "\nD_MIN 1.0\nHKLFIL bcc_obs.hkl\n");
        Open_3D("dyn.tsl");
        Command(Cmd_Dynamic_Cell);
        ASSERT_TRUE(gk::dialog_loaded(Dlg_Dynamic_Cell));
    }
    void Slide(int parameter, int position) {
        gk::dialog_select(Dlg_Dynamic_Cell);
        // Parameters 0 to 5 are a, b, c, alpha, beta and gamma, added to the number of the first
        // slider. Moving the slider from code is followed by its message, which is what makes the
        // program apply it.
        gk::put_trackbar(Trk_Dyn_Slider + parameter, position);
        Handle(s_, Field_Change(Dlg_Dynamic_Cell, Trk_Dyn_Slider + parameter));
    }
    void Fine(int box, int on) {
        gk::dialog_select(Dlg_Dynamic_Cell);
        gk::put_check(box, on);
        Handle(s_, Field_Change(Dlg_Dynamic_Cell, box));
    }
    double Value(int p) {
        gk::dialog_select(Dlg_Dynamic_Cell);
        return gk::get_real(Fld_Dyn_Value + p);
    }
};

TEST_F(Dynamic_Cell, HexagonalSlidersTiesAndFineSteps) {
    Open_Cell("4 4 6 90 90 120", "P 63/m m c");
    gk::dialog_select(Dlg_Dynamic_Cell);
    EXPECT_EQ(gk::get_string(1513), "-50%");
    EXPECT_EQ(gk::get_string(1521), "+50%");
    // The hexagonal system ties b to a, so b's field and slider are in other states than those of
    // a free parameter; c's slider, at 1, is free.
    EXPECT_EQ(gk::field_state_of(Fld_Dyn_Value + 1), 2); // b is tied
    EXPECT_EQ(gk::field_state_of(Trk_Dyn_Slider + 1), 0);
    EXPECT_EQ(gk::field_state_of(Trk_Dyn_Slider + 2), 1);
    Slide(0, 10);
    // A position is a percentage of the reference length: 4 x (1 + 10/100) = 4.4. The field and
    // slider of b have to follow.
    EXPECT_NEAR(s_.cells[0].Lengths[0], 4.4, 1e-5);
    EXPECT_NEAR(s_.cells[0].Lengths[1], 4.4, 1e-5);
    EXPECT_NEAR(s_.cells[0].Angles[2], 120.0, 1e-4);
    EXPECT_NEAR(Value(1), 4.4, 1e-4);
    gk::dialog_select(Dlg_Dynamic_Cell);
    EXPECT_EQ(gk::get_trackbar(Trk_Dyn_Slider + 1), 10);
    Slide(2, -50);
    // The lowest position halves the length: 6 x (1 - 50/100) = 3.
    EXPECT_NEAR(s_.cells[0].Lengths[2], 3.0, 1e-5);
    // Fine after +10: back to 0 from 4.4, +50 gives 4.62
    Fine(1507, 1);
    gk::dialog_select(Dlg_Dynamic_Cell);
    EXPECT_EQ(gk::get_trackbar(Trk_Dyn_Slider), 0);
    EXPECT_EQ(gk::get_string(1513), "-5%");
    EXPECT_NEAR(s_.cells[0].Lengths[0], 4.4, 1e-5);
    Slide(0, 50);
    // Ticking Fine makes the current 4.4 the new reference and cuts the full range to 5 percent:
    // 4.4 x 1.05 = 4.62.
    EXPECT_NEAR(s_.cells[0].Lengths[0], 4.62, 1e-4);
    Fine(1507, 0);
    gk::dialog_select(Dlg_Dynamic_Cell);
    EXPECT_EQ(gk::get_string(1524), "+50%");
    EXPECT_FLOAT_EQ(s_.dyncell_divisor[0], 100.0f);
    // Leaving Fine takes the current length as the reference again, so the cell does not jump when
    // the divisor returns to 100.
    EXPECT_NEAR(s_.dyncell_reference[0], 4.62, 1e-4);
    EXPECT_EQ(Status(2).substr(0, 12), "      4.6200");
    // a slider that the system ties does nothing: b follows a
    Slide(1, 30);
    EXPECT_NEAR(s_.cells[0].Lengths[1], 4.62, 1e-4);
}

TEST_F(Dynamic_Cell, TypedGroupsChangeTheConstraints) {
    for (const char* group : {"P 63/m m c", "194"}) {
        Open_Cell("5 5 5 90 90 90", "P m -3 m");
        gk::dialog_select(Dlg_Dynamic_Cell);
        // In the cubic system c follows a, so its slider starts out locked; the new group has to
        // free it.
        EXPECT_EQ(gk::field_state_of(Trk_Dyn_Slider + 2), 0);
        gk::put_string(Fld_Dyn_Group, group);
        Handle(s_, Field_Change(Dlg_Dynamic_Cell, Fld_Dyn_Group));
        gk::dialog_select(Dlg_Dynamic_Cell);
        // The field shows the symbol even when the number 194 was typed.
        EXPECT_EQ(gk::get_string(Fld_Dyn_Group), "P 63/m m c") << group;
        EXPECT_EQ(gk::field_state_of(Trk_Dyn_Slider + 2), 1) << group; // c is free
        EXPECT_EQ(gk::field_state_of(Fld_Dyn_Value + 1), 2) << group;
        // The cell came with 90 degrees. Changing to a hexagonal group has to force gamma to 120,
        // or cell and group would contradict each other.
        EXPECT_NEAR(s_.cells[0].Angles[2], 120.0, 1e-4) << group;
        Slide(2, 20);
        EXPECT_NEAR(s_.cells[0].Lengths[2], 6.0, 1e-4) << group;
        EXPECT_NEAR(s_.cells[0].Lengths[0], 5.0, 1e-4) << group;
        // The loop opens a new file in its next pass, so the view and the dialog have to be gone
        // by then.
        Command(Cmd_Close);
    }
    // a group the library refuses: its text, the old group stays
    Open_Cell("5 5 5 90 90 90", "P m -3 m");
    gk::dialog_select(Dlg_Dynamic_Cell);
    gk::put_string(Fld_Dyn_Group, "Q 99 zz");
    gk::hooks::answer_next_box(1);
    Handle(s_, Field_Change(Dlg_Dynamic_Cell, Fld_Dyn_Group));
    gk::dialog_select(Dlg_Dynamic_Cell);
    EXPECT_EQ(gk::get_string(Fld_Dyn_Group), "P m -3 m");
}

TEST_F(Dynamic_Cell, RhombohedralKeepsItsAnglesEqualAndARefusedCellComesBack) {
    Open_Cell("5 5 5 80 80 80", "R -3 m:r");
    // The rhombohedral setting ties the three lengths and the three angles, unlike the hexagonal
    // axes of the same group, which would fix gamma at 120.
    ASSERT_FALSE(s_.spg.Hexagonal);
    Slide(3, 20); // alpha 96: beta and gamma follow
    // 80 x 1.20 = 96.
    EXPECT_NEAR(s_.cells[0].Angles[0], 96.0, 1e-4);
    EXPECT_NEAR(s_.cells[0].Angles[1], 96.0, 1e-4);
    EXPECT_NEAR(s_.cells[0].Angles[2], 96.0, 1e-4);
    Slide(0, -20);
    EXPECT_NEAR(s_.cells[0].Lengths[2], 4.0, 1e-4);
    // three angles of 120 close no cell: the library's text, the previous cell back in the fields
    Fine(1509, 0);
    // The Fine message just sent makes the current 96 the reference. From the old 80, position 27
    // would give only 101.6, a cell that does close, and no box would appear.
    gk::hooks::answer_next_box(1);
    Slide(3, 27); // 96 x 1.27 = 121.9
    // Both the state and the field must return to the last good cell, or the dialog would show
    // something other than what is drawn.
    EXPECT_NEAR(s_.cells[0].Angles[0], 96.0, 1e-4);
    EXPECT_NEAR(Value(3), 96.0, 1e-3);
}

TEST_F(Dynamic_Cell, TheViewKeepsItsOrientationAndCloseOnlyUnloads) {
    Open_Cell("4 4 6 90 90 120", "P 63/m m c");
    Drag(gk::client_width(0) / 4, 0);
    Get_Rotmat(s_);
    // A copy, because Get_Rotmat overwrites rot_matrix below.
    const Mat3 before = s_.rot_matrix;
    Slide(0, 10);
    Get_Rotmat(s_);
    Get_Rotcell(s_);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The slider rebuilds points and axes from the new cell. Both rotations read back must
            // still be the 45 degree turn made before it.
            EXPECT_NEAR(s_.rot_matrix[i][j], before[i][j], 1e-5);
            EXPECT_NEAR(s_.rot_matrix_cell[i][j], before[i][j], 1e-5);
        }
    // the new a* is turned: its length is 1/d(100) of the new cell
    const Vec3& a = s_.cell_axes.axes_rot[0][1];
    // With a = 4.4 in the hexagonal cell, a* is 2 / (1.7321 x 4.4) = 0.2624. A turn does not
    // change the length, so it can be checked on the turned axis.
    EXPECT_NEAR(std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]), 2.0 / (std::sqrt(3.0) * 4.4), 1e-5);
    const bool shown = s_.show_observed;
    Handle(s_, Button(Dlg_Dynamic_Cell, Button_Cancel));
    EXPECT_FALSE(gk::dialog_loaded(Dlg_Dynamic_Cell));
    EXPECT_EQ(s_.show_observed, shown);
}

// ---- The contour window --------------------------------------------------------------------------------

namespace {

// A snapshot against the golden image beside the tests (written afresh under TESSERA_UPDATE_GOLDEN=1).
void Expect_Like_Golden(int window, const std::string& name) {
    const std::string actual = name, golden = std::string(TESSERA_TEST_DATA) + "/../scripts/golden/" + name;
    // The snapshot goes to the current folder, the scratch folder during a test. When updating, it
    // is copied over the golden image before the comparison, which then compares the picture with
    // itself.
    ASSERT_TRUE(gk::hooks::snapshot(window, false, actual));
    if (std::getenv("TESSERA_UPDATE_GOLDEN")) std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
    const gk::testing::Compare_Result r = gk::testing::compare_images(actual, golden);
    EXPECT_TRUE(r.message.empty()) << name << ": " << r.message;
}

} // namespace

TEST_F(View3D, ContourWindowOfAPickedPointAndItsSurfaceDrag) {
    gk::answer_next_chooser(gk::Chooser_Answer{true, {(scratch_->path() / "bcc_ref.tsl").string()}, 0});
    Command(Cmd_Open);
    ASSERT_TRUE(s_.view_2d);
    ASSERT_EQ(s_.n_obs_refl, 104);
    // Set by hand instead of picked by position. The title checked below shows that the right
    // click at (10, 10) left these indices in place.
    s_.hkl_clicked = {2, 0, 1};
    Mouse(gk::Mouse_Down, 10, 10, 3);
    ASSERT_GT(s_.child_window, 0);
    const int w = s_.child_window;
    EXPECT_EQ(gk::window_title_of(w), "HKL 2  0  1");
    EXPECT_EQ(gk::client_width(w), 400);
    // Recording reads the selected target, so the contour window has to be selected in place of
    // the main one.
    gk::graphics_select_window(w);
    int filled = 0;
    for (const Drawn& d : Recording()) filled += d.op == "polygon" ? 1 : 0;
    EXPECT_GT(filled, 10);
    Expect_Like_Golden(w, "contour_201.png");
    // a second right click reuses the window
    s_.hkl_clicked = {0, 0, 0};
    Mouse(gk::Mouse_Down, 10, 10, 3);
    EXPECT_EQ(s_.child_window, w);
    EXPECT_EQ(gk::window_title_of(w), "HKL 0  0  0");
    // a drag in the window: 2 degrees a step, the elevation within 0..45
    s_.hkl_cursor = {2, 0, 1};
    gk::Message m;
    m.type = gk::Mouse_Down;
    m.win = w;
    m.value1 = 1;
    Handle(s_, m);
    ASSERT_TRUE(s_.dragging);
    m.type = gk::Mouse_Move;
    // The elevation starts at 22.5 and gains 2 a step: 44.5 after 11 steps, then held at 45. The
    // rotation has no such limit and falls from 0 by 2 a step, to -30 after 15.
    for (int step = 1; step <= 15; ++step) {
        m.y += 1.0; // upwards: the elevation grows, the rotation (no x step) falls
        Handle(s_, m);
    }
    EXPECT_FLOAT_EQ(s_.surface_view[0], 45.0f);
    EXPECT_FLOAT_EQ(s_.surface_view[1], -30.0f);
    Expect_Like_Golden(w, "surface_201.png");
    m.type = gk::Mouse_Up;
    Handle(s_, m);
    EXPECT_FALSE(s_.dragging);
    // closing it: the next right click opens a new one
    gk::Message c;
    c.type = gk::Close_Request;
    c.win = w;
    Handle(s_, c);
    // The handle must be reset to -1. Otherwise the next right click would draw into a window that
    // no longer exists.
    EXPECT_EQ(s_.child_window, -1);
}

TEST_F(View3D, CalculateCellOnAMonoclinicTiltSeries) {
    // planes made by tools/orbika/make_monoclinic_planes.py (cctbx) from the cell 5.1 6.3 7.2 90 101.5 90
    Open_3D("monoclinic_planes.tsl");
    Command(Cmd_ED_Angles);
    Handle(s_, Button(Dlg_ED_Angles, Button_Calculate_Cell));
    ASSERT_EQ(s_.n_cells, 1);
    Cell_Type niggli;
    // The finder may adopt any setting of the lattice, so the cell is reduced first; two
    // descriptions of one lattice share the same Niggli cell.
    Cell_Type adopted = s_.cells[0];
    TSML_Crystal_Metrics::Niggli_From_Cell(adopted, nullptr, &niggli);
    // cctbx: niggli_cell() of that cell is (5.1, 6.3, 7.2, 90, 101.5, 90)
    const double want[6] = {5.1, 6.3, 7.2, 90.0, 101.5, 90.0};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(niggli.Lengths[i], want[i], 0.01) << i;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(niggli.Angles[i], want[i + 3], 0.1) << i;
    // every plane got its basis indices and its zone axis, perpendicular to both
    gk::dialog_select(Dlg_ED_Angles);
    for (int p = 0; p < s_.ed.count(); ++p) {
        const auto& e = s_.ed.planes[static_cast<std::size_t>(p)];
        const auto& z = s_.ed.zone_axes[static_cast<std::size_t>(p)];
        char want5[64], want6[32];
        std::snprintf(want5, sizeof want5, "(%4d%4d%4d)  (%4d%4d%4d)", e.u1_hkl[0], e.u1_hkl[1], e.u1_hkl[2],
                      e.u2_hkl[0], e.u2_hkl[1], e.u2_hkl[2]);
        std::snprintf(want6, sizeof want6, "[%4d%4d%4d]", z[0], z[1], z[2]);
        EXPECT_EQ(gk::grid_get_string(Grid_ED_Planes, 5, p + 1), want5) << p;
        EXPECT_EQ(gk::grid_get_string(Grid_ED_Planes, 6, p + 1), want6) << p;
        // A zero axis would pass the perpendicularity check below for any indices, so it is ruled
        // out first.
        EXPECT_NE(z, (Vec3i{0, 0, 0})) << p;
        EXPECT_EQ(z[0] * e.u2_hkl[0] + z[1] * e.u2_hkl[1] + z[2] * e.u2_hkl[2], 0) << p;
    }
    EXPECT_NE(console_.str().find("Niggli Cell:"), std::string::npos);
}

TEST_F(View3D, SettingsDialogsReadTheirOwnFieldsBesideAModelessOne) {
    Open_3D("bcc_obs.tsl");
    Command(Cmd_Recip_Cell); // dialog 106 stays open beside
    ASSERT_TRUE(gk::dialog_loaded(Dlg_Recip_Cells));
    // The script is registered before the command because the dialog is modal: the command does
    // not return until a button has been pressed.
    gk::hooks::on_modal(Dlg_Cell, [] {
        gk::dialog_select(Dlg_Cell);
        gk::put_string(Fld_Cell_2, "4.6 4.6 4.6 90 90 90");
        gk::put_check(Chk_Multiple_Cells, 1);
        // Makes the other dialog current just before OK. The handler then has to select its own
        // dialog again, or it would look for the cell fields in the wrong one.
        gk::dialog_select(Dlg_Recip_Cells); // what the user's clicks in the other dialog leave current
        gk::hooks::press(Dlg_Cell, Button_OK);
    });
    Command(Cmd_Change_Cell);
    EXPECT_EQ(s_.n_cells, 2);
    // The second cell field fills cells[1], and the ticked box is what raises n_cells to 2.
    EXPECT_NEAR(s_.cells[1].Lengths[0], 4.6, 1e-5);
}
