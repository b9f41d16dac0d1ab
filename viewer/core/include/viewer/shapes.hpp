// The shared shapes (sphere, unit cylinder, moment arrow, axis arrow) with their tessellation settings,
// and the small quaternion and vector routines of the view rotation and the bond drawing.
#pragma once

#include <array>
#include <optional>

#include "viewer/scene.hpp"

namespace viewer {

using Quaternion = std::array<float, 4>; // (w, x, y, z)

struct Shape_Settings {
    float arrow_offset = -0.5f;
    double arrow_shaft_fraction = 0.7;
    double sphere_radius = 0.3;
    double cylinder_radius = 0.05;
    double arrow_head_radius = 0.27;
    double arrow_shaft_radius = 0.07;
    int sphere_slices = 20, cylinder_slices = 20, cylinder_stacks = 1, arrow_slices = 20, arrow_stacks = 1;
    int saved_sphere_slices = 20, saved_cylinder_slices = 20, saved_cylinder_stacks = 1;
    int saved_arrow_slices = 20, saved_arrow_stacks = 1;
};

// The shapes of one viewer: settings and the display-list numbers, each made on its first build.
struct Shapes {
    Shape_Settings settings;
    std::optional<int> Sphere_List, Cylinder_List, Arrow_List, Axis_Arrow_List;
};

void Build_Sphere_List(Shapes& s, Scene& scene);
void Build_Cylinder_List(Shapes& s, Scene& scene);
void Build_Arrow_List(Shapes& s, Scene& scene);
void Build_Axis_Arrow_List(Shapes& s, Scene& scene);
void Set_High_Quality(Shapes& s, Scene& scene);
void Set_Low_Quality(Shapes& s, Scene& scene);
void Set_Quality_Slices(Shapes& s, Scene& scene, int n);
void Set_Arrow_Shaft_Radius(Shapes& s, Scene& scene, int hundredths);
void Set_Arrow_Head_Radius(Shapes& s, Scene& scene, int hundredths);
void Set_Arrow_Head_Length(Shapes& s, Scene& scene, int percent);

// The product is renormalised, so that repeated view rotations keep a unit quaternion.
Quaternion Quaternion_Product(const Quaternion& q1, const Quaternion& q2);
Quaternion Quaternion_From_Axis_Angle(float degrees, const Vec3& axis);
Vec3 Quaternion_Rotate(const Quaternion& q, const Vec3& v);
// The cosine is clamped to [-1, 1]: no NaN angle from a slightly long quaternion.
void Quaternion_To_Axis_Angle(const Quaternion& q, float& degrees, Vec3& axis);
Matrix4 Quaternion_To_Matrix(const Quaternion& q);
Vec3 Unit_Vector(const Vec3& v);
float Vector_Norm(const Vec3& v);
float Dot_Product(const Vec3& u, const Vec3& v);
Vec3 Cross_Product(const Vec3& u, const Vec3& v);

struct Orientation {
    float length = 0, azimuth = 0, elevation = 0; // degrees
};
Orientation Bond_Orientation(const Vec3& d);

} // namespace viewer
