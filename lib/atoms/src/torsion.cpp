// Torsion angle with its standard uncertainty.
#include "atoms/torsion.hpp"

#include <cmath>

#include "cell/vector3.hpp"
#include "math/trigonometry.hpp"

namespace TSML_Geometry {

namespace {

Vec3 mul(const Mat3& m, const Vec3& v) { return TSML_Math3D::Matrix_Times_Vector(m, v); }
Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float dot(const Vec3& a, const Vec3& b) { return TSML_Math3D::Dot_Product(a, b); }
Vec3 cross(const Vec3& a, const Vec3& b) { return TSML_Math3D::Cross_Product_R(a, b); }

} // namespace

// Positions and their uncertainties are in cell coordinates and are made Cartesian first; angle
// and uncertainty come out in degrees. Both outputs are written together, either at the end or by
// fail, which zeroes them and records the error.
void Torsion_Sigma(const Cell_Type& cell, const Vec3& x1, const Vec3& x2, const Vec3& x3, const Vec3& x4,
                   const Vec3& s1, const Vec3& s2, const Vec3& s3, const Vec3& s4, float& tor, float& s) {
    Reset_Geometry_Error();
    auto fail = [&](const char* text) {
        tor = 0.0f;
        s = 0.0f;
        Err_Geometry.set(text);
    };
    const Mat3& m = cell.Cr_Orth_cel;
    // With absolute matrix elements the contributions of the three axes to an uncertainty add up
    // and cannot cancel by sign.
    Mat3 am{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) am[i][j] = std::fabs(m[i][j]);
    const Vec3 p1 = mul(m, x1), p2 = mul(m, x2), p3 = mul(m, x3), p4 = mul(m, x4);
    const std::array<Vec3, 4> e{mul(am, s1), mul(am, s2), mul(am, s3), mul(am, s4)};
    const Vec3 r1 = sub(p2, p1), r2 = sub(p2, p3), r3 = sub(p4, p3);
    const float l1 = std::sqrt(dot(r1, r1)), l2 = std::sqrt(dot(r2, r2)), l3 = std::sqrt(dot(r3, r3));
    // Written as a negated comparison so that NaN lengths fail too; the divisions below need
    // nonzero lengths.
    if (!(l1 > 1.0E-4f) || !(l2 > 1.0E-4f) || !(l3 > 1.0E-4f))
        return fail("Some of the distances between atoms are zero! ");
    const Vec3 u1{r1[0] / l1, r1[1] / l1, r1[2] / l1};
    const Vec3 u2{r2[0] / l2, r2[1] / l2, r2[2] / l2};
    const Vec3 u3{r3[0] / l3, r3[1] / l3, r3[2] / l3};
    const char* problem = "Problem in Torsion and Sigma routine!. Please check!";
    const float cos_a = dot(u1, u2), cos_b = dot(u2, u3);
    // Near 0 or 180 degrees at either middle atom the torsion is undefined and the sines used as
    // divisors vanish. The limit 0.9999 is about 0.8 degrees from straight.
    if (!(std::fabs(cos_a) <= 0.9999f) || !(std::fabs(cos_b) <= 0.9999f)) return fail(problem);
    const float sin_a = std::sqrt(1.0f - cos_a * cos_a), sin_b = std::sqrt(1.0f - cos_b * cos_b);
    if (!(std::fabs(sin_a * sin_b) >= 1.0E-5f)) return fail(problem);
    const Vec3 n = cross(u2, u1), mm = cross(u3, u2);
    const float cos_t = dot(mm, n) / (sin_a * sin_b);
    // The triple product supplies the sign, so atan2 covers -180 to 180 degrees where the cosine
    // alone would not.
    const float sin_t = dot(u3, n) / (sin_a * sin_b);
    float angle = float(double(std::atan2(sin_t, cos_t)) * TSML_Maths::Rad_To_Deg);
    if (angle > 180.0f) angle -= 360.0f;
    std::array<float, 4> sig{};
    // One isotropic value per atom: the root mean square of its three Cartesian components.
    for (int k = 0; k < 4; ++k) sig[k] = std::sqrt((e[k][0] * e[k][0] + e[k][1] * e[k][1] + e[k][2] * e[k][2]) * 0.33333334f);
    const float g = (l2 - l1 * cos_a) / (l1 * sin_a);
    const float h = (l2 - l3 * cos_b) / (l3 * sin_b);
    const float ca = cos_a / sin_a, cb = cos_b / sin_b;
    const float t1 = sig[0] / (l1 * sin_a), t2 = sig[1] / l2, t3 = sig[2] / l2, t4 = sig[3] / (l3 * sin_b);
    // Variance in square radians. With right angles at both middle atoms, lengths of 1.5 and
    // sigmas of 0.01, each term is 0.00667 squared, so s is 2 x 0.00667 rad, about 0.76 degrees.
    const float v = t1 * t1 + t2 * t2 * (cb * (cb - 2.0f * g * cos_t) + g * g) +
                    t3 * t3 * (ca * (ca - 2.0f * h * cos_t) + h * h) + t4 * t4;
    if (!(v >= 0.0f)) return fail(problem);
    tor = angle;
    s = float(TSML_Maths::Rad_To_Deg * double(std::sqrt(v)));
}

} // namespace TSML_Geometry
