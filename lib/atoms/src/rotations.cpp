// Rotation matrices and the frame of three points.
#include "atoms/rotations.hpp"

#include <algorithm>
#include <cmath>

#include "atoms/diffractometer_angles.hpp"
#include "cell/crystal_vectors.hpp"
#include "cell/vector3.hpp"
#include "math/trigonometry.hpp"

namespace TSML_Geometry {

namespace {

// Only the first character of the code matters: D or d means degrees, and anything else, the empty
// code included, means radians.
float to_radians(float t, std::string_view code) {
    if (!code.empty() && (code[0] == 'D' || code[0] == 'd')) return float(double(t) * TSML_Maths::Deg_To_Rad);
    return t;
}
float dot(const Vec3& a, const Vec3& b) { return TSML_Math3D::Dot_Product(a, b); }
Vec3 cross(const Vec3& a, const Vec3& b) { return TSML_Math3D::Cross_Product_R(a, b); }
Vec3 mul(const Mat3& m, const Vec3& v) { return TSML_Math3D::Matrix_Times_Vector(m, v); }

} // namespace

// Right-handed and meant for column vectors: 90 degrees takes (0, 1, 0) to (0, 0, 1).
Mat3 Matrix_Rot_X(float t, std::string_view code) {
    const float a = to_radians(t, code), c = std::cos(a), s = std::sin(a);
    return {{{1.0f, 0.0f, 0.0f}, {0.0f, c, -s}, {0.0f, s, c}}};
}
// The minus sign sits in the lower left, opposite to the other two axes, so that 90 degrees takes
// z to x.
Mat3 Matrix_Rot_Y(float t, std::string_view code) {
    const float a = to_radians(t, code), c = std::cos(a), s = std::sin(a);
    return {{{c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c}}};
}
Mat3 Matrix_Rot_Z(float t, std::string_view code) {
    const float a = to_radians(t, code), c = std::cos(a), s = std::sin(a);
    return {{{c, -s, 0.0f}, {s, c, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}

// The product Rz(a1) Ry(a2) Rz(a3), multiplied out, so a3 acts first on a column vector. With a2 =
// 0 it reduces to a rotation about z by a1 + a3, and the two angles can no longer be told apart.
Mat3 Matrix_Rot_Euler(float a1, float a2, float a3, std::string_view code) {
    const float r1 = to_radians(a1, code), r2 = to_radians(a2, code), r3 = to_radians(a3, code);
    const float c1 = std::cos(r1), s1 = std::sin(r1), c2 = std::cos(r2), s2 = std::sin(r2), c3 = std::cos(r3),
                s3 = std::sin(r3);
    return {{{c1 * c2 * c3 - s1 * s3, -c1 * c2 * s3 - s1 * c3, c1 * s2},
             {s1 * c2 * c3 + c1 * s3, c1 * c3 - c2 * s1 * s3, s1 * s2},
             {-s2 * c3, s2 * s3, c2}}};
}

// The product Rx(a1) Ry(a2) Rz(a3), with the z rotation acting first. The angles are in degrees,
// as there is no code argument.
Mat3 Matrix_Rot_XYZ(float a1, float a2, float a3) {
    const float r1 = to_radians(a1, "D"), r2 = to_radians(a2, "D"), r3 = to_radians(a3, "D");
    const float c1 = std::cos(r1), s1 = std::sin(r1), c2 = std::cos(r2), s2 = std::sin(r2), c3 = std::cos(r3),
                s3 = std::sin(r3);
    return {{{c2 * c3, -c2 * s3, s2},
             {c1 * s3 + s1 * s2 * c3, c1 * c3 - s1 * s2 * s3, -s1 * c2},
             {s1 * s3 - c1 * s2 * c3, s1 * c3 + c1 * s2 * s3, c1 * c2}}};
}

// The optional outputs are zeroed first and stay zero for parallel vectors, where the cross
// product gives no axis. Otherwise axis receives that cross product without normalisation, and
// angle is in degrees. For u = (1, 0, 0) and v = (0, 1, 0) they are (0, 0, 1) and 90.
void Rotation_Between_Vectors(const Vec3& u, const Vec3& v, Mat3& r, Vec3* axis, float* angle) {
    if (angle) *angle = 0.0f;
    if (axis) *axis = {0.0f, 0.0f, 0.0f};
    auto largest = [](const Vec3& w) {
        int l = 0;
        for (int i = 1; i < 3; ++i)
            if (std::fabs(w[i]) > std::fabs(w[l])) l = i;
        return l;
    };
    const int l = largest(u), o = largest(v);
    bool parallel = false;
    if (l == o) {
        // Keeps a vanishing component out of the division below.
        if (std::fabs(v[o]) <= 1.0E-5f) {
            parallel = true;
        } else {
            parallel = true;
            // Vectors on one line differ by a single factor, taken from the largest component for
            // accuracy: (0, 0, 2) and (0, 0, 1) give f = 2, and all differences are 0.
            const float f = u[l] / v[o];
            for (int i = 0; i < 3; ++i)
                if (!(std::fabs(u[i] - f * v[i]) <= 1.0E-5f)) parallel = false;
        }
    }
    if (parallel) {
        r = TSML_Math3D::Identity3;
        if (u[l] * v[o] < 0.0f)
            for (auto& row : r)
                for (float& e : row) e = -e;
        return;
    }
    const Vec3 ax = cross(u, v);
    const float ang = TSML_Maths::Acos_Deg(dot(u, v) / std::sqrt(dot(u, u)) / std::sqrt(dot(v, v)));
    r = TSML_Crystal_Metrics::Rotation_About_Axis(ax, ang);
    if (axis) *axis = ax;
    if (angle) *angle = ang;
}

void Rotation_Axis_And_Angle(const Mat3& m, Vec3& axis, float& angle) {
    float c = (m[0][0] - 1.0f + m[1][1] + m[2][2]) * 0.5f;
    // The trace of a rotation is 1 + 2 cos(angle). Rounding can push c slightly past 1 in size,
    // which is outside the domain of the arc cosine.
    c = std::clamp(c, -1.0f, 1.0f);
    angle = TSML_Maths::Acos_Deg(c);
    // At 180 degrees the matrix is symmetric and the differences used in the other branch vanish.
    // The diagonal still serves, as m[i][i] + 1 is twice the square of a unit axis component:
    // diag(-1, -1, 1) gives (0, 0, sqrt(2)).
    if (std::fabs(std::fabs(angle) - 180.0f) < 0.001f) {
        const float s2 = m[0][1] < 0.0f ? -1.0f : 1.0f;
        const float s3 = m[0][2] < 0.0f ? -1.0f : 1.0f;
        // Rounding can take M(i,i) + 1 just below 0.
        axis = {std::sqrt(std::max(0.0f, m[0][0] + 1.0f)), s2 * std::sqrt(std::max(0.0f, m[1][1] + 1.0f)),
                s3 * std::sqrt(std::max(0.0f, m[2][2] + 1.0f))};
    } else {
        // This vector has length 2 sin(angle), so it is not normalised, and it is zero for the
        // identity.
        axis = {m[1][2] - m[2][1], m[2][0] - m[0][2], m[0][1] - m[1][0]};
    }
}

// Builds a right-handed Cartesian frame from three points and derives the angles from it through
// Get_PhiTheChi. The z axis runs from p3 to p1, y is normal to the plane of the points, and x lies
// in that plane on the side of p2. The matrix a turns coordinate differences into Cartesian ones.
void Orientation_From_Points(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Mat3& a, float& phi,
                             float& theta, float& chi, Mat3* frame, std::string_view code) {
    auto unit = [](Vec3 w, bool& ok) {
        const float l = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        // The negated comparison also catches NaN. A zero length here means coincident points or,
        // for the cross product, collinear ones.
        if (!(l > 0.0f) || !std::isfinite(l)) {
            ok = false;
            return w;
        }
        return Vec3{w[0] / l, w[1] / l, w[2] / l};
    };
    bool ok = true;
    const Vec3 ez = unit(mul(a, {p1[0] - p3[0], p1[1] - p3[1], p1[2] - p3[2]}), ok);
    const Vec3 w = unit(mul(a, {p2[0] - p3[0], p2[1] - p3[1], p2[2] - p3[2]}), ok);
    const Vec3 ey = ok ? unit(cross(ez, w), ok) : Vec3{};
    if (!ok) {
        // On failure the outputs still get defined values, zero angles and an identity frame,
        // along with the error message.
        phi = theta = chi = 0.0f;
        if (frame) *frame = TSML_Math3D::Identity3;
        Err_Geometry.set("Orientation_From_Points: coincident or collinear points");
        return;
    }
    // Already of unit length, being the product of two perpendicular unit vectors.
    const Vec3 ex = cross(ey, ez);
    // The axes are stored as columns. With a the identity, p3 at the origin, p1 = (0, 0, 1) and p2
    // = (1, 0, 1), f is the identity.
    const Mat3 f{{{ex[0], ey[0], ez[0]}, {ex[1], ey[1], ez[1]}, {ex[2], ey[2], ez[2]}}};
    if (frame) *frame = f;
    Get_PhiTheChi(f, phi, theta, chi, code);
}

} // namespace TSML_Geometry
