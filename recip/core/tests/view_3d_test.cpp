// The 3D view's arithmetic: depth order, classes, projection, wireframe, the rotation read back from the
// turned axes (against numpy), the key-state targets and the zoom.
#include <gtest/gtest.h>

#include <cmath>

#include "cell/crystal_cell.hpp"
#include "orbika/recip_frame.hpp"
#include "orbika/view_3d.hpp"

using namespace Orbika;

namespace {

// Builds the three parallel arrays in step, so index i names one point in all of them. Each brace
// list is x, y, z, value, d; every point starts active with a default hkl.
Point_List Points(std::initializer_list<Point_3D> ps) {
    Point_List l;
    for (const Point_3D& p : ps) {
        l.points.push_back(p);
        l.hkl.push_back({});
        l.active.push_back(true);
    }
    return l;
}

// Places a single cell, handed over as a span of one. A test that needs a second cell copies slot
// 0 into slot 1 itself.
Cell_Axes Placed(float a, float b, float c, float al, float be, float ga) {
    Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({a, b, c}, {al, be, ga}, cell);
    Cell_Axes axes;
    Recip_Cell_3D(std::span<const Cell_Type>(&cell, 1), axes);
    return axes;
}

void Expect_Matrix(const Mat3& m, const double (&want)[3][3], double tol) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], want[i][j], tol) << i << "," << j;
}

} // namespace

TEST(View3D, DepthOrderPaintsLargerZLastAndSkipsByDminAndActivity) {
    Point_List l = Points({{0.1f, 0.1f, 0.5f, 1, 1.0f},
                           {0.1f, 0.1f, -0.5f, 2, 1.0f},
                           {0.2f, 0.0f, 0.0f, 3, 0.99f},   // below d_min
                           {0.3f, 0.0f, 0.1f, 4, NAN},     // a NaN d is drawn
                           {0.4f, 0.0f, 0.2f, 5, 2.0f}});
    // Its d of 2.0 passes the limit of 1.0, so only the cleared flag can keep this point out.
    l.active[4] = false;
    const std::vector<Disc> d = Point_Discs(l, 1.0f, 0.5, -0.5, 100.0);
    ASSERT_EQ(d.size(), 3u);
    // The survivors have z = -0.5, 0.1 and 0.5, which gives the indices 1, 3, 0.
    EXPECT_EQ(d[0].index, 1); // same x, y: the larger z comes last and covers
    EXPECT_EQ(d[1].index, 3);
    EXPECT_EQ(d[2].index, 0);
    // A disc is at (offset + coordinate) * scale. The expected value keeps 0.1f because the point
    // holds a float; a double 0.1 would differ by more than this comparison allows.
    EXPECT_DOUBLE_EQ(d[2].x, (0.5 + 0.1f) * 100.0);
    EXPECT_DOUBLE_EQ(d[2].y, (-0.5 + 0.1f) * 100.0);
}

TEST(View3D, IntensityClasses) {
    const Class_Scale s = Point_Class_Scale(Points({{0, 0, 0, 0, 1}, {0, 0, 0, 10, 1}, {0, 0, 0, 20, 1}}));
    EXPECT_FLOAT_EQ(s.step, 1.0f);
    // With a step of 1 the class is the value rounded to the nearest whole number, halves up (2.5
    // gives 3, 2.49 gives 2), and held within 1 to 20. Infinity goes to class 1, not to 20 as the
    // large finite 99 does.
    struct Case { float value; int cls; } cases[] = {
        {0.0f, 1}, {10.0f, 10}, {20.0f, 20}, {2.5f, 3}, {2.49f, 2}, {-5.0f, 1}, {99.0f, 20}, {NAN, 1}, {INFINITY, 1}};
    for (const Case& c : cases) EXPECT_EQ(Point_Class(c.value, s), c.cls) << c.value;
    // all values equal: step 0, every point class 1
    const Class_Scale flat = Point_Class_Scale(Points({{0, 0, 0, 7, 1}, {0, 0, 0, 7, 1}}));
    EXPECT_EQ(Point_Class(7.0f, flat), 1);
    EXPECT_EQ(Point_Discs(Point_List{}, 1.0f, 0, 0, 1).size(), 0u);
}

TEST(View3D, WireframeFamiliesAndBounds) {
    std::array<Vec3, 4> axes{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 2, 0}, Vec3{0, 0, 3}};
    Cell_Ranges unit{{{0, 1}, {0, 1}, {0, 1}}};
    const auto edges = Wireframe_Lines(axes, unit);
    ASSERT_EQ(edges.size(), 12u); // the reciprocal cell's edges, 4 along each axis
    for (const Wire_Line& w : edges) {
        for (int i = 0; i < 3; ++i) {
            const float d = w.to[i] - w.from[i];
            // The axes have lengths 1, 2 and 3, so a line of family i must run i + 1 along its own
            // axis and nothing along the others.
            EXPECT_FLOAT_EQ(d, i == w.family ? static_cast<float>(i + 1) : 0.0f);
        }
    }
    Cell_Ranges def{{{-3, 3}, {-3, 3}, {-3, 3}}};
    // A family has one line for each pair of indices of the other two axes: 7 * 7 = 49 for -3 to
    // 3.
    EXPECT_EQ(Wireframe_Lines(axes, def).size(), 3u * 49u);
    Cell_Ranges empty{{{1, 0}, {-3, 3}, {-3, 3}}};
    // families 1 and 2 loop over h, family 0 over k and l: only family 0 is drawn
    for (const Wire_Line& w : Wireframe_Lines(axes, empty)) EXPECT_EQ(w.family, 0);
    Cell_Ranges huge{{{-1000000, 1000000}, {-1000000, 1000000}, {-1000000, 1000000}}};
    // The huge ranges are cut to 51 indices each, which bounds the wireframe at 7803 lines.
    EXPECT_EQ(Wireframe_Lines(axes, huge).size(), 3u * 51u * 51u);
}

TEST(View3D, RotationReadBackAgainstNumpy) {
    Cell_Axes axes = Placed(5.1f, 6.2f, 7.3f, 80.0f, 95.0f, 105.0f);
    // cart_to_hkl is the inverse of the unturned axes, so the product is the identity until a
    // turn. Turn must leave that inverse alone, or the rotation could not be read back.
    Expect_Matrix(Rotation_Of_Axes(axes.axes[0], axes.cart_to_hkl), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1e-5);
    View_Geometry g;
    g.axes = &axes;
    g.n_cells = 1;
    Turn(g, Turn_Axis::Y, 30.0f, Targets_Of_Key_State(4));
    // numpy: rotation of 30 degrees about y
    Expect_Matrix(Rotation_Of_Axes(axes.axes[0], axes.cart_to_hkl),
                  {{0.866025404, 0, 0.5}, {0, 1, 0}, {-0.5, 0, 0.866025404}}, 1e-5);
    // Turns accumulate about the fixed view axes: the new rotation multiplies from the left, so
    // row 0 keeps its values from the first turn.
    Turn(g, Turn_Axis::X, 20.0f, Targets_Of_Key_State(4));
    // numpy: Rx(20) @ Ry(30)
    Expect_Matrix(Rotation_Of_Axes(axes.axes[0], axes.cart_to_hkl),
                  {{0.866025404, 0, 0.5}, {0.171010072, 0.939692621, -0.296198133}, {-0.46984631, 0.342020143, 0.813797681}},
                  1e-5);
    // the drawn copy also carries the zoom
    Point_List none;
    Apply_Zoom(none, axes, 0.9f);
    const Mat3 rc = Rotation_Of_Axes(axes.axes_rot[0], axes.cart_to_hkl);
    // 0.5 * 0.9 = 0.45 in the drawn copy, while the reference axes keep the pure rotation.
    EXPECT_NEAR(rc[0][2], 0.45, 1e-5);
    EXPECT_NEAR(Rotation_Of_Axes(axes.axes[0], axes.cart_to_hkl)[0][2], 0.5, 1e-5);
}

TEST(View3D, KeyStatesChooseTheTurnedTargets) {
    // State 4 turns everything, 5 only the drawn axes, 6 the points and the reference axes; the
    // other values listed turn nothing.
    struct Case { int value2; bool points, axes, axes_rot; } cases[] = {
        {4, true, true, true}, {5, false, false, true}, {6, true, true, false},
        {0, false, false, false}, {16, false, false, false}, {7, false, false, false}, {-1, false, false, false}};
    for (const Case& c : cases) {
        Point_List pts = Points({{1, 0, 0, 0, 1}});
        Cell_Axes axes = Placed(4, 4, 4, 90, 90, 90);
        // Slot 1 gets the same axes as slot 0, so an unwanted turn of the second cell would show.
        axes.axes[1] = axes.axes[0];
        axes.axes_rot[1] = axes.axes_rot[0];
        View_Geometry g{&pts, &axes, 2, {true, false, true}};
        const Vec3 a0 = axes.axes[0][1];
        Turn(g, Turn_Axis::Z, 90.0f, Targets_Of_Key_State(c.value2));
        // A turn of 90 degrees about z takes (1, 0, 0) to (0, 1, 0), so y equals the old x only
        // for a target that was turned.
        EXPECT_EQ(std::fabs(pts.points[0].y - 1.0f) < 1e-6f, c.points) << c.value2;
        EXPECT_EQ(std::fabs(axes.axes[0][1][1] - a0[0]) < 1e-6f, c.axes) << c.value2;
        EXPECT_EQ(std::fabs(axes.axes_rot[0][1][1] - a0[0]) < 1e-6f, c.axes_rot) << c.value2;
        // cell 2 does not follow the mouse
        EXPECT_FLOAT_EQ(axes.axes[1][1][0], a0[0]);
        EXPECT_FLOAT_EQ(axes.axes_rot[1][1][0], a0[0]);
    }
}

TEST(View3D, DragAnglesAndZoom) {
    const Step_Angles a = Drag_Angles(90, 0, 360, 300);
    EXPECT_TRUE(a.valid);
    // A drag across the full width is 180 degrees: 90 / 360 * 180 = 45. Vertically, -30 / 300 *
    // 180 = -18. A zero width or height gives no valid angles.
    EXPECT_FLOAT_EQ(a.h, 45.0f);
    EXPECT_FLOAT_EQ(a.v, 0.0f);
    EXPECT_FLOAT_EQ(Drag_Angles(0, -30, 360, 300).v, -18.0f);
    EXPECT_FALSE(Drag_Angles(5, 5, 0, 300).valid);
    EXPECT_FALSE(Drag_Angles(5, 5, 360, 0).valid);
    // Three steps give 0.9, not 0.9 cubed.
    EXPECT_FLOAT_EQ(Zoom_Factor(3), 0.9f);
    EXPECT_FLOAT_EQ(Zoom_Factor(-3), 1.1f);
    EXPECT_FLOAT_EQ(Zoom_Factor(0), 1.0f);
    Point_List pts = Points({{1, 2, 3, 0, 1}});
    Cell_Axes axes = Placed(4, 4, 4, 90, 90, 90);
    const Vec3 ref = axes.axes[2][1];
    // This slot lies beyond the one placed cell, so it is given known values to see the zoom reach
    // it.
    axes.axes_rot[2][1] = Vec3{1, 1, 1};
    Apply_Zoom(pts, axes, 1.1f);
    EXPECT_FLOAT_EQ(pts.points[0].z, 3.3f);
    EXPECT_FLOAT_EQ(axes.axes_rot[2][1][0], 1.1f); // every slot, whatever n_cells
    EXPECT_EQ(axes.axes[2][1], ref);
}
