// Shapes, quaternions and the recording back end.
#include <gtest/gtest.h>

#include <cmath>

#include "viewer/shapes.hpp"

using namespace viewer;

// A refused value must leave both the setting and the lists alone: 5 and 61 lie outside the
// accepted range, so the slice count stays at its default of 20 and no sphere list comes into
// being.
TEST(Shapes, SettersRefuseOutOfRangeValues) {
    Recording_Scene scene;
    Shapes s;
    Set_Quality_Slices(s, scene, 5);
    Set_Quality_Slices(s, scene, 61);
    EXPECT_EQ(s.settings.sphere_slices, 20);
    EXPECT_FALSE(s.Sphere_List);
    Set_Quality_Slices(s, scene, 6);
    // Low quality lowers only what is drawn with. The chosen count of 6 has to survive it, since
    // high quality brings 6 back for spheres, cylinders and arrows.
    Set_Low_Quality(s, scene);
    EXPECT_EQ(s.settings.cylinder_slices, 2);
    Set_High_Quality(s, scene);
    EXPECT_EQ(s.settings.sphere_slices, 6);
    EXPECT_EQ(s.settings.cylinder_slices, 6);
    EXPECT_EQ(s.settings.arrow_slices, 6);

    // The radius is given in hundredths: 6 is refused and leaves 0.27, while 7 is taken as 0.07.
    Set_Arrow_Head_Radius(s, scene, 6);
    EXPECT_DOUBLE_EQ(s.settings.arrow_head_radius, 0.27);
    Set_Arrow_Head_Radius(s, scene, 7);
    EXPECT_DOUBLE_EQ(s.settings.arrow_head_radius, 0.07);
    // The head length is a percentage of the arrow and the shaft gets the rest: 95 leaves 1 - 0.95
    // = 0.05. 96 is refused, so the fraction stays.
    Set_Arrow_Head_Length(s, scene, 95);
    EXPECT_NEAR(s.settings.arrow_shaft_fraction, 0.05, 1e-12);
    Set_Arrow_Head_Length(s, scene, 96);
    EXPECT_NEAR(s.settings.arrow_shaft_fraction, 0.05, 1e-12);
}

TEST(Shapes, ListsAreRecompiledInPlace) {
    Recording_Scene scene;
    Shapes s;
    Build_Sphere_List(s, scene);
    const int id = *s.Sphere_List;
    Set_Quality_Slices(s, scene, 12);
    // The id must not change on a recompile, because whoever holds it would otherwise draw a stale
    // list.
    EXPECT_EQ(*s.Sphere_List, id);
    const auto* l = scene.list(id);
    ASSERT_TRUE(l);
    ASSERT_EQ(l->size(), 1u);
    EXPECT_EQ((*l)[0].op, Op::Sphere);
    EXPECT_EQ((*l)[0].i, 12 * 1000 + 12);
    // The arrow runs from -0.5 to +0.5 along x: shaft 0.7, head 0.3.
    Build_Arrow_List(s, scene);
    std::vector<float> cylinders;
    scene.replay(*s.Arrow_List, [&](const Drawn& d) {
        if(d.command->op == Op::Cylinder) cylinders.push_back(d.apply({0, 0, 0})[0]);
    });
    // Each cylinder's local origin is its starting end: the shaft starts at -0.5 and the head at
    // -0.5 + 0.7 = 0.2.
    ASSERT_EQ(cylinders.size(), 2u);
    EXPECT_NEAR(cylinders[0], -0.5f, 1e-6);
    EXPECT_NEAR(cylinders[1], 0.2f, 1e-6);
}

TEST(Quaternions, EdgeCases) {
    const Quaternion id = Quaternion_From_Axis_Angle(90, {0, 0, 0});
    EXPECT_EQ(id, (Quaternion{1, 0, 0, 0}));
    const Orientation o = Bond_Orientation({0, 0, 2});
    EXPECT_FLOAT_EQ(o.length, 2);
    EXPECT_FLOAT_EQ(o.azimuth, 0);
    EXPECT_FLOAT_EQ(o.elevation, 90);
    EXPECT_FLOAT_EQ(Bond_Orientation({0, 0, 0}).elevation, 90);

    // A thousand small turns stay a unit quaternion, and a w just above 1 gives angle 0, not NaN.
    Quaternion q{1, 0, 0, 0};
    const Quaternion step = Quaternion_From_Axis_Angle(0.37f, {1, 2, 3});
    for(int i = 0; i < 1000; ++i) q = Quaternion_Product(q, step);
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-6);
    float angle = 0;
    Vec3 axis{};
    Quaternion_To_Axis_Angle({1.0000001f, 0, 0, 0}, angle, axis);
    EXPECT_FALSE(std::isnan(angle));
    EXPECT_FLOAT_EQ(angle, 0);
    // The axis comes back with unit length whatever length went in: (0, 0, 5) returns as (0, 0,
    // 1).
    Quaternion_To_Axis_Angle(Quaternion_From_Axis_Angle(120, {0, 0, 5}), angle, axis);
    EXPECT_NEAR(angle, 120, 1e-3);
    EXPECT_NEAR(axis[2], 1, 1e-5);

    // Rotating x by 90 degrees about z gives y, through the vector routine and the matrix alike.
    const Quaternion r = Quaternion_From_Axis_Angle(90, {0, 0, 1});
    const Vec3 v = Quaternion_Rotate(r, {1, 0, 0});
    EXPECT_NEAR(v[0], 0, 1e-6);
    EXPECT_NEAR(v[1], 1, 1e-6);
    const Matrix4 m = Quaternion_To_Matrix(r);
    EXPECT_NEAR(m[1], 1, 1e-6); // column 0 = image of x
    EXPECT_NEAR(m[0], 0, 1e-6);
}

TEST(Orientation, CylinderAfterTheTwoTurnsPointsAlongTheVector) {
    for(const Vec3& d : {Vec3{1, 2, 3}, Vec3{-1, 0.5f, -2}, Vec3{0, -3, 0.1f}}) {
        const Orientation o = Bond_Orientation(d);
        // The elevation is negated because a positive turn about y carries x towards -z. The
        // azimuth turn stands on the left and so acts second; column 0 is then the image of x,
        // which times the length must give the vector again.
        const Matrix4 m = Multiply(Rotation_Matrix(o.azimuth, 0, 0, 1), Rotation_Matrix(-o.elevation, 0, 1, 0));
        const Vec3 x{m[0] * o.length, m[1] * o.length, m[2] * o.length};
        for(int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], d[i], 1e-5);
    }
}
