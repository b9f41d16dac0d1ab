// Shapes are compiled once into their own display lists and recompiled in place when a setting changes,
// so the atoms, bonds and moments that call them by number pick up the change at the next frame.
#include "viewer/shapes.hpp"

#include <algorithm>
#include <cmath>

namespace viewer {
namespace {

// Compiles sphere, cylinder and arrow shapes into display lists and supplies the vector and
// quaternion arithmetic for orienting things. A build function reserves or reuses its number
// through Open, records the shape and closes the list with end_list. The setters change the shared
// settings first and then rebuild the lists that read them, while rejected values return before
// anything changes. Quaternions hold the scalar part first, and angles enter and leave in degrees,
// converted with this factor.
constexpr float Degrees = 57.29578f;

// The number is reserved on the first build only; later builds refill the same list, so lists that
// call it need no change.
int Open(std::optional<int>& id, Scene& scene) {
    if(!id) id = scene.gen_lists(1);
    scene.new_list(*id);
    return *id;
}

// The quarter turn about y carries +z to +x, so the arrow runs along x from offset to offset +
// shaft_len + head_len.
void Arrow(Scene& scene, float offset, double shaft_r, double shaft_len, double head_r, int slices, int stacks,
           double head_len) {
    scene.push_matrix();
    scene.translate(offset, 0, 0);
    scene.push_matrix();
    scene.rotate(90, 0, 1, 0);
    scene.disk(0, shaft_r, slices, stacks, true);
    scene.cylinder(shaft_r, shaft_r, shaft_len, slices, stacks);
    scene.translate(0, 0, float(shaft_len));
    scene.disk(0, head_r, slices, stacks, true);
    scene.cylinder(head_r, 0.005, head_len, slices, stacks);
    scene.pop_matrix();
    scene.pop_matrix();
}

} // namespace

void Build_Sphere_List(Shapes& s, Scene& scene) {
    Open(s.Sphere_List, scene);
    scene.sphere(s.settings.sphere_radius, s.settings.sphere_slices, s.settings.sphere_slices);
    scene.end_list();
}

// One unit long, from x = 0 to x = 1, with a disk at both ends.
void Build_Cylinder_List(Shapes& s, Scene& scene) {
    const auto& st = s.settings;
    Open(s.Cylinder_List, scene);
    scene.push_matrix();
    scene.rotate(90, 0, 1, 0);
    scene.disk(0, st.cylinder_radius, st.cylinder_slices, st.cylinder_stacks, true);
    scene.cylinder(st.cylinder_radius, st.cylinder_radius, 1.0, st.cylinder_slices, st.cylinder_stacks);
    scene.translate(0, 0, 1);
    scene.disk(0, st.cylinder_radius, st.cylinder_slices, st.cylinder_stacks, true);
    scene.pop_matrix();
    scene.end_list();
}

void Build_Arrow_List(Shapes& s, Scene& scene) {
    const auto& st = s.settings;
    Open(s.Arrow_List, scene);
    // The head takes what the shaft leaves, so the total length stays 1.
    Arrow(scene, st.arrow_offset, st.arrow_shaft_radius, st.arrow_shaft_fraction, st.arrow_head_radius,
          st.arrow_slices, st.arrow_stacks, 1 - st.arrow_shaft_fraction);
    scene.end_list();
}

void Build_Axis_Arrow_List(Shapes& s, Scene& scene) {
    Open(s.Axis_Arrow_List, scene);
    // Shaft from -0.5 to 0.2 and head from 0.2 to 0.5: one unit long, centred on the origin.
    Arrow(scene, -0.5f, 0.07, 0.7, 0.27, 15, 1, 0.3);
    scene.end_list();
}

namespace {
// The axis arrow is left out because its dimensions are constants, not settings.
void Rebuild_Three(Shapes& s, Scene& scene) {
    Build_Sphere_List(s, scene);
    Build_Arrow_List(s, scene);
    Build_Cylinder_List(s, scene);
}
} // namespace

// Leaves the saved counts alone, since Set_High_Quality restores from them.
void Set_Low_Quality(Shapes& s, Scene& scene) {
    auto& st = s.settings;
    st.sphere_slices = 6;
    st.arrow_slices = 6;
    st.arrow_stacks = 1;
    st.cylinder_slices = 2;
    st.cylinder_stacks = 1;
    Rebuild_Three(s, scene);
}

void Set_High_Quality(Shapes& s, Scene& scene) {
    auto& st = s.settings;
    st.sphere_slices = st.saved_sphere_slices;
    st.cylinder_slices = st.saved_cylinder_slices;
    st.cylinder_stacks = st.saved_cylinder_stacks;
    st.arrow_slices = st.saved_arrow_slices;
    st.arrow_stacks = st.saved_arrow_stacks;
    Rebuild_Three(s, scene);
}

void Set_Quality_Slices(Shapes& s, Scene& scene, int n) {
    if(n < 6 || n > 60) return;
    auto& st = s.settings;
    // Writing the saved and the active counts together makes n survive a later switch to low
    // quality and back.
    st.saved_sphere_slices = st.saved_cylinder_slices = st.saved_arrow_slices = n;
    st.sphere_slices = st.cylinder_slices = st.arrow_slices = n;
    st.cylinder_stacks = st.saved_cylinder_stacks;
    st.arrow_stacks = st.saved_arrow_stacks;
    Rebuild_Three(s, scene);
}

void Set_Arrow_Shaft_Radius(Shapes& s, Scene& scene, int p) {
    if(p < 5) return;
    s.settings.arrow_shaft_radius = p / 100.0;
    Build_Arrow_List(s, scene);
}

void Set_Arrow_Head_Radius(Shapes& s, Scene& scene, int p) {
    // Compared in hundredths: 7 against a shaft of 0.07 is accepted whatever the rounding of p/100.
    if(p < 5 || p < std::lround(s.settings.arrow_shaft_radius * 100)) return;
    s.settings.arrow_head_radius = p / 100.0;
    Build_Arrow_List(s, scene);
}

void Set_Arrow_Head_Length(Shapes& s, Scene& scene, int p) {
    if(p < 5 || p > 95) return;
    // p is the head's share in percent: 30 gives a shaft of 0.7 and a head of 0.3. The limits
    // above leave both parts a positive length.
    s.settings.arrow_shaft_fraction = (100 - p) / 100.0;
    Build_Arrow_List(s, scene);
}

Vec3 Cross_Product(const Vec3& u, const Vec3& v) {
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}
float Dot_Product(const Vec3& u, const Vec3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
float Vector_Norm(const Vec3& v) { return std::sqrt(Dot_Product(v, v)); }
Vec3 Unit_Vector(const Vec3& v) {
    const float n = Vector_Norm(v);
    // A zero vector comes back unchanged instead of being divided by zero.
    if(n <= 0) return v;
    return {v[0] / n, v[1] / n, v[2] / n};
}

// The product turns by q first, then by p. It is renormalised so that rounding does not build up
// over many products.
Quaternion Quaternion_Product(const Quaternion& p, const Quaternion& q) {
    const Vec3 u{p[1], p[2], p[3]}, t{q[1], q[2], q[3]};
    const Vec3 c = Cross_Product(u, t);
    Quaternion r{p[0] * q[0] - Dot_Product(u, t), p[0] * t[0] + q[0] * u[0] + c[0],
                 p[0] * t[1] + q[0] * u[1] + c[1], p[0] * t[2] + q[0] * u[2] + c[2]};
    const float n = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
    // The negated comparison also catches NaN; a product without a usable norm becomes the
    // identity.
    if(!(n > 1e-30f) || !std::isfinite(n)) return {1, 0, 0, 0};
    for(float& x : r) x /= n;
    return r;
}

Quaternion Quaternion_From_Axis_Angle(float a, const Vec3& u) {
    const float n = Vector_Norm(u);
    if(!(n >= 1e-8f)) return {1, 0, 0, 0};
    // The axis need not be a unit vector, as n divides it out: 90 degrees about (0, 0, 2) gives
    // about (0.707, 0, 0, 0.707).
    const float h = a / 2 / Degrees, s = std::sin(h);
    return {std::cos(h), s * u[0] / n, s * u[1] / n, s * u[2] / n};
}

// Forms q v q*, which keeps the length of v only when q is a unit quaternion. Quaternion_Product
// would not do here, because normalising would lose that length.
Vec3 Quaternion_Rotate(const Quaternion& q, const Vec3& v) {
    const Quaternion conj{q[0], -q[1], -q[2], -q[3]};
    // Without renormalisation: a plain product for the rotation of a vector.
    auto mul = [](const Quaternion& p, const Quaternion& r) {
        const Vec3 u{p[1], p[2], p[3]}, t{r[1], r[2], r[3]};
        const Vec3 c = Cross_Product(u, t);
        return Quaternion{p[0] * r[0] - Dot_Product(u, t), p[0] * t[0] + r[0] * u[0] + c[0],
                          p[0] * t[1] + r[0] * u[1] + c[1], p[0] * t[2] + r[0] * u[2] + c[2]};
    };
    const Quaternion r = mul(mul(q, {0, v[0], v[1], v[2]}), conj);
    return {r[1], r[2], r[3]};
}

void Quaternion_To_Axis_Angle(const Quaternion& q, float& degrees, Vec3& axis) {
    // Rounding can carry w just past 1, where acos returns NaN.
    const float w = std::clamp(q[0], -1.0f, 1.0f);
    degrees = 2 * std::acos(w) * Degrees;
    const float s = std::sin(degrees / 2 / Degrees);
    // Near the identity the sine vanishes, so the vector part is returned undivided: (1, 0, 0, 0)
    // gives 0 degrees and a zero axis, not a unit one.
    if(std::fabs(s) <= 1e-10f)
        axis = {q[1], q[2], q[3]};
    else
        axis = {q[1] / s, q[2] / s, q[3] / s};
}

// Expects a unit quaternion and lists the matrix column by column, the layout Multiply uses. A
// quarter turn about z has (0, 1, 0) as its first column.
Matrix4 Quaternion_To_Matrix(const Quaternion& q) {
    const float w = q[0], x = q[1], y = q[2], z = q[3];
    return {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0,
            2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0,
            2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0,
            0, 0, 0, 1};
}

// Azimuth is measured in the xy plane from x, elevation from that plane towards z. (1, 1, 0) gives
// 45 and 0; (0, 0, -2) gives 0 and -90. A zero vector gets azimuth 0 and elevation 90 without a
// division.
Orientation Bond_Orientation(const Vec3& d) {
    Orientation o;
    o.length = Vector_Norm(d);
    o.azimuth = (d[0] == 0 && d[1] == 0) ? 0.0f : std::atan2(d[1], d[0]) * Degrees;
    o.elevation = o.length == 0 ? 90.0f : 90.0f - std::acos(std::clamp(d[2] / o.length, -1.0f, 1.0f)) * Degrees;
    return o;
}

} // namespace viewer
