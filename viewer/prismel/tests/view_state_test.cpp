// The frame on the recording back end and the trackball: what Draw_Scene sets and draws, in which
// order, and the turns of mouse drags without NaN.
#include <gtest/gtest.h>

#include <cmath>

#include "viewer/structure_file.hpp"

using namespace viewer;

namespace {

struct Frame_Fixture {
    Recording_Scene scene;
    Viewer_Model model{scene};
    View_State view;
    Recording_Frame frame{scene};
    Frame_Fixture() {
        view.Viewport_Width = 400;
        view.Viewport_Height = 300;
    }
};

TEST(Trackball, PointsOnTheSphereAndClampedAtTheRim) {
    const Vec3 centre = Trackball_Point(200, 150, 400, 300);
    EXPECT_EQ(centre, (Vec3{0, 0, 1}));
    const Vec3 left = Trackball_Point(-5, 150, 400, 300);
    EXPECT_EQ(left, (Vec3{-1, 0, 0})) << "x < 0 gives px = -1";
    const Vec3 above = Trackball_Point(200, -1, 400, 300);
    EXPECT_EQ(above, (Vec3{0, 1, 0})) << "y above the field gives py = +1";
    const Vec3 corner = Trackball_Point(400, 0, 400, 300);
    EXPECT_NEAR(corner[0], std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(corner[2], 0.0f);
}

TEST(Trackball, TurnsOfTheDragsThatMatter) {
    // A click, coincident points, antipodal points: the identity, never NaN.
    const std::pair<Vec3, Vec3> identities[] = {
        {{0, 0, 1}, {0, 0, 1}}, {{1, 0, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, 0, -1}}, {{0.6f, 0.8f, 0}, {-0.6f, -0.8f, 0}}};
    for(const auto& [p0, p1] : identities) EXPECT_EQ(Trackball_Rotation(p0, p1), (Quaternion{1, 0, 0, 0}));
    // From the centre to the right edge: d = 1.414, 159.1 degrees about y.
    const Quaternion q = Trackball_Rotation({0, 0, 1}, {1, 0, 0});
    float degrees = 0;
    Vec3 axis{};
    Quaternion_To_Axis_Angle(q, degrees, axis);
    EXPECT_NEAR(degrees, 159.1f, 0.05f);
    EXPECT_NEAR(axis[1], 1.0f, 1e-6f);
    // d = 1: 112.5 degrees.
    const Quaternion q1 = Trackball_Rotation({0, 0, 1}, {std::sqrt(0.75f), 0, 0.5f});
    Quaternion_To_Axis_Angle(q1, degrees, axis);
    EXPECT_NEAR(degrees, 112.5f, 0.01f);
}

TEST(Trackball, ManyDragStepsKeepAUnitOrientationAndItsInverse) {
    View_State v;
    Vec3 p = Trackball_Point(200, 150, 400, 300);
    for(int i = 0; i < 2000; ++i) {
        const Vec3 q = Trackball_Point(200 + (i * 37) % 400 - 100, 150 + (i * 53) % 300 - 50, 400, 300);
        Rotate_View(v, p, q);
        p = q;
        Rotate_View(v, p, p); // a move with no change
    }
    const Quaternion& q = v.View_Quaternion;
    const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    EXPECT_NEAR(n, 1.0f, 1e-5f);
    const Matrix4 product = Multiply(v.View_Rotation, v.Inverse_Rotation);
    for(int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-4f) << i;
}

TEST(View, PanAndZoomSteps) {
    View_State v;
    Pan_View(v, 10, 10, 25, 4);
    EXPECT_EQ(v.View_Pan, (std::array<int, 2>{15, 6})) << "window y down, GL y up";
    Zoom_View(v, 50, 40);
    EXPECT_FLOAT_EQ(v.View_Scale, 1.05f);
    Zoom_View(v, 40, 40); // a purely horizontal move grows the picture
    EXPECT_FLOAT_EQ(v.View_Scale, 1.05f * 0.95f);
}

TEST(Frame, SetUpFromTheViewAndTheBox) {
    Frame_Fixture f;
    f.model.Set_Viewer_Cell({4, 5, 8}, {90, 90, 90});
    f.model.Set_Box(0, 1, 0, 1, 0, 1);
    f.view.View_Scale = 2;
    f.view.View_Pan = {3, 4};
    Draw_Scene(f.view, f.model, f.frame);
    const Frame_Setup& s = f.frame.last;
    EXPECT_EQ(s.viewport, (std::array<int, 4>{3, 4 + (300 - 400) / 2, 400, 400}));
    EXPECT_DOUBLE_EQ(s.ortho[1], 16.0); // View_Scale x the largest Cartesian edge of the box
    EXPECT_DOUBLE_EQ(s.ortho[5], 160.0);
    EXPECT_EQ(s.light_position, (Colour{0, 0, 50, 0}));
    EXPECT_EQ(f.frame.frames, 1);
    // A field taller than wide: the side is the height, the picture shifted.
    f.view.Viewport_Width = 200;
    f.view.Viewport_Height = 500;
    f.view.View_Pan = {0, 0};
    Draw_Scene(f.view, f.model, f.frame);
    EXPECT_EQ(f.frame.last.viewport, (std::array<int, 4>{0, -150, 500, 500}));
}

TEST(Frame, DrawsCellAxesAtomsInOrderAndLowersTheFlags) {
    Frame_Fixture f;
    Quaternion q{};
    Read_Viewer_Text(f.model, f.view,
                     "CELL 5 5 5 90 90 90\nBOX 0 1 0 1 0 1\nATOM Fe1 Fe 0.5 0.5 0.5\nROTAX 90 0 0 1\n", &q);
    Set_View_Orientation(f.view, q);
    EXPECT_TRUE(f.model.Box_Changed || f.model.Cell_Changed || f.model.Symmetry_Changed);
    Draw_Scene(f.view, f.model, f.frame);
    EXPECT_FALSE(f.model.Box_Changed || f.model.Cell_Changed || f.model.Symmetry_Changed);
    // The calls of the frame, in order: the cell, the axes, then the atoms' master list.
    std::vector<int> calls;
    for(const Command& c : f.scene.immediate())
        if(c.op == Op::Call) calls.push_back(c.i);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], f.model.Cell()->cell_list);
    EXPECT_EQ(calls[1], f.model.Axes()->axes_list);
    EXPECT_EQ(calls[2], *f.model.Atoms_Master_List());
    // The atom at the box centre lands at the view's origin whatever the turn; a corner atom turns.
    std::vector<Vec3> centres;
    f.scene.replay(0, [&](const Drawn& d) {
        if(d.command->op == Op::Sphere) centres.push_back(d.position());
    });
    ASSERT_EQ(centres.size(), 1u);
    for(int i = 0; i < 3; ++i) EXPECT_NEAR(centres[0][i], 0.0f, 1e-5f) << "the box centre at the view's origin";
}

TEST(Frame, TheViewTurnsTheModelAboutTheBoxCentre) {
    Frame_Fixture f;
    Quaternion q{};
    Read_Viewer_Text(f.model, f.view, "CELL 4 4 4 90 90 90\nBOX 0 1 0 1 0 1\nATOM Fe1 Fe 0.75 0.5 0.5\nROTAX 90 0 0 1\n",
                     &q);
    Set_View_Orientation(f.view, q);
    Draw_Scene(f.view, f.model, f.frame);
    std::vector<Vec3> centres;
    f.scene.replay(0, [&](const Drawn& d) {
        if(d.command->op == Op::Sphere) centres.push_back(d.position());
    });
    ASSERT_EQ(centres.size(), 1u);
    // The atom 1 A along +x of the centre (2, 2, 2), turned 90 degrees about z: 1 A along +y of the origin.
    const Vec3 expected{0, 1, 0};
    for(int i = 0; i < 3; ++i) EXPECT_NEAR(centres[0][i], expected[i], 1e-5f) << i;
}

TEST(Frame, MoleculeModeDrawsNeitherCellNorAxes) {
    Frame_Fixture f;
    Read_Viewer_Text(f.model, f.view, "MOLECULE\nCELL 5 5 5 90 90 90\nATOM C1 C 0.1 0.1 0.1\n");
    Draw_Scene(f.view, f.model, f.frame);
    for(const Command& c : f.scene.immediate())
        if(c.op == Op::Call) {
            EXPECT_NE(c.i, f.model.Cell()->cell_list);
            EXPECT_NE(c.i, f.model.Axes()->axes_list);
        }
}

} // namespace
