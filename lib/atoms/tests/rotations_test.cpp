// Rotation matrices, axis-angle, rotation between vectors, frames of three points and the Euler and
// diffractometer decompositions.
#include "atoms/rotations.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "atoms/diffractometer_angles.hpp"

using namespace TSML_Geometry;

namespace {

void expect_mat_near(const Mat3& a, const Mat3& b, float tol = 2e-6f) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[i][j], b[i][j], tol) << i << "," << j;
}
Vec3 mv(const Mat3& m, const Vec3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}
Mat3 product(const Mat3& a, const Mat3& b) {
    Mat3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return c;
}
const Mat3 I{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

} // namespace

TEST(Rotations, AxisRotationsAndProducts) {
    const Vec3 r = mv(Matrix_Rot_Z(90, "D"), {1, 0, 0});
    EXPECT_NEAR(r[0], 0, 1e-6f);
    EXPECT_NEAR(r[1], 1, 1e-6f);
    expect_mat_near(Matrix_Rot_X(3.14159265f), {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}});
    expect_mat_near(Matrix_Rot_Euler(0.7f, 0, 0), Matrix_Rot_Z(0.7f));
    expect_mat_near(Matrix_Rot_Euler(0, 90, 0, "D"), Matrix_Rot_Y(90, "d"));
    expect_mat_near(Matrix_Rot_Euler(30, 40, 50, "D"),
                    product(product(Matrix_Rot_Z(30, "D"), Matrix_Rot_Y(40, "D")), Matrix_Rot_Z(50, "D")));
    expect_mat_near(Matrix_Rot_XYZ(0, 0, 0), I);
    expect_mat_near(Matrix_Rot_XYZ(25, 0, 0), Matrix_Rot_X(25, "D"));
    expect_mat_near(Matrix_Rot_XYZ(0, 25, 0), Matrix_Rot_Y(25, "D"));
    expect_mat_near(Matrix_Rot_XYZ(0, 0, 25), Matrix_Rot_Z(25, "D"));
    expect_mat_near(Matrix_Rot_XYZ(20, 35, -50),
                    product(product(Matrix_Rot_X(20, "D"), Matrix_Rot_Y(35, "D")), Matrix_Rot_Z(-50, "D")));
    const Vec3 w = mv(Matrix_Rot_XYZ(90, 90, 0), {0, 0, 1});
    EXPECT_NEAR(w[0], 1, 1e-6f);
    EXPECT_NEAR(w[1], 0, 1e-6f);
    EXPECT_NEAR(w[2], 0, 1e-6f);
}

TEST(Rotations, BetweenVectors) {
    Mat3 r{};
    Vec3 axis{9, 9, 9};
    float angle = 9;
    Rotation_Between_Vectors({1, 0, 0}, {2, 0, 0}, r, &axis, &angle);
    expect_mat_near(r, I);
    EXPECT_EQ(axis, (Vec3{0, 0, 0}));
    EXPECT_EQ(angle, 0.0f);
    Rotation_Between_Vectors({1, 0, 0}, {-3, 0, 0}, r);
    expect_mat_near(r, {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}});
    Rotation_Between_Vectors({1, 0, 0}, {0, 1, 0}, r, &axis, &angle);
    EXPECT_EQ(axis, (Vec3{0, 0, 1}));
    EXPECT_NEAR(angle, 90.0f, 1e-5f);
    expect_mat_near(r, Matrix_Rot_Z(90, "D"));
    Rotation_Between_Vectors({1, 0, 0}, {0, 0, 0}, r);
    expect_mat_near(r, I);
    // A general pair: R u points along v.
    const Vec3 u{0.3f, -1.2f, 0.5f}, v{1.0f, 0.4f, 0.9f};
    Rotation_Between_Vectors(u, v, r);
    const Vec3 ru = mv(r, u);
    const float lu = std::sqrt(0.09f + 1.44f + 0.25f), lv = std::sqrt(1.0f + 0.16f + 0.81f);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(ru[k] / lu, v[k] / lv, 1e-5f);
}

TEST(Rotations, AxisAndAngle) {
    Vec3 axis{};
    float angle = 0;
    Rotation_Axis_And_Angle(Matrix_Rot_X(180, "D"), axis, angle);
    EXPECT_NEAR(angle, 180.0f, 1e-4f);
    EXPECT_NEAR(axis[0], 1.4142135f, 1e-6f);
    EXPECT_NEAR(axis[1], 0.0f, 1e-3f);
    EXPECT_NEAR(axis[2], 0.0f, 1e-3f);
    Rotation_Axis_And_Angle(Matrix_Rot_Z(30, "D"), axis, angle);
    EXPECT_NEAR(angle, 30.0f, 1e-4f);
    EXPECT_NEAR(axis[2], -1.0f, 1e-6f); // the axis of the transpose
}

TEST(Rotations, OrientationFromPoints) {
    float phi = 9, theta = 9, chi = 9;
    Mat3 frame{};
    Reset_Geometry_Error();
    Orientation_From_Points({0, 0, 1}, {1, 0, 0}, {0, 0, 0}, I, phi, theta, chi, &frame, "D");
    expect_mat_near(frame, I);
    EXPECT_EQ(phi, 0.0f);
    EXPECT_EQ(theta, 0.0f);
    EXPECT_NEAR(chi, 0.0f, 1e-6f);
    EXPECT_FALSE(Err_Geometry.Err_Flag);
    // A rotated frame gives back its Euler angles.
    const Mat3 m = Matrix_Rot_Euler(30, 40, 50, "D");
    const Vec3 p3{1, 2, 3};
    const Vec3 ez = mv(m, {0, 0, 1}), ex = mv(m, {1, 0, 0});
    Orientation_From_Points({p3[0] + 2 * ez[0], p3[1] + 2 * ez[1], p3[2] + 2 * ez[2]},
                            {p3[0] + ex[0] + ez[0], p3[1] + ex[1] + ez[1], p3[2] + ex[2] + ez[2]}, p3, I, phi, theta,
                            chi, &frame, "D");
    EXPECT_NEAR(phi, 30.0f, 1e-3f);
    EXPECT_NEAR(theta, 40.0f, 1e-3f);
    EXPECT_NEAR(chi, 50.0f, 1e-3f);
    // Collinear points: identity frame, zero angles, a message.
    Orientation_From_Points({0, 0, 1}, {0, 0, 2}, {0, 0, 0}, I, phi, theta, chi, &frame);
    expect_mat_near(frame, I);
    EXPECT_EQ(phi + theta + chi, 0.0f);
    EXPECT_TRUE(Err_Geometry.Err_Flag);
    EXPECT_EQ(Err_Geometry.message(), "Orientation_From_Points: coincident or collinear points");
}

TEST(DiffractometerAngles, Decompositions) {
    float a = 7, b = 7, c = 7;
    Reset_Geometry_Error();
    Get_PhiTheChi(I, a, b, c);
    EXPECT_EQ(a + b + c, 0.0f);
    Get_OmegaChiPhi(I, a, b, c);
    EXPECT_EQ(a + b + c, 0.0f);
    Get_PhiTheChi(Matrix_Rot_Euler(30, 40, 50, "D"), a, b, c, "D");
    EXPECT_NEAR(a, 30.0f, 1e-3f);
    EXPECT_NEAR(b, 40.0f, 1e-3f);
    EXPECT_NEAR(c, 50.0f, 1e-3f);
    Get_PhiTheChi(Matrix_Rot_Z(-30, "D"), a, b, c, "d");
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_NEAR(c, 30.0f, 1e-3f); // the arc cosine loses the sign
    Get_PhiTheChi({{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, a, b, c);
    EXPECT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 3.1415927f);
    EXPECT_FLOAT_EQ(c, 3.1415927f);
    EXPECT_FALSE(Err_Geometry.Err_Flag);
    // omega, chi, phi rebuild W(omega) X(chi) W(phi).
    auto W = [](float t) {
        const float r = t * 0.017453292f;
        return Mat3{{{std::cos(r), std::sin(r), 0}, {-std::sin(r), std::cos(r), 0}, {0, 0, 1}}};
    };
    auto X = [](float t) {
        const float r = t * 0.017453292f;
        return Mat3{{{std::cos(r), 0, std::sin(r)}, {0, 1, 0}, {-std::sin(r), 0, std::cos(r)}}};
    };
    Get_OmegaChiPhi(product(product(W(25), X(60)), W(-70)), a, b, c, "D");
    EXPECT_NEAR(a, 25.0f, 1e-3f);
    EXPECT_NEAR(b, 60.0f, 1e-3f);
    EXPECT_NEAR(c, -70.0f, 1e-3f);
    // Not orthogonal: message, outputs untouched.
    Mat3 scaled = Matrix_Rot_Euler(30, 40, 50, "D");
    for (auto& row : scaled)
        for (float& e : row) e *= 1.001f;
    a = b = c = 5;
    Get_PhiTheChi(scaled, a, b, c);
    EXPECT_TRUE(Err_Geometry.Err_Flag);
    EXPECT_EQ(Err_Geometry.message(), " Error in Get_PhiTheChi ... the input matrix is not orthogonal!");
    EXPECT_EQ(a + b + c, 15.0f);
    Get_OmegaChiPhi(scaled, a, b, c);
    EXPECT_EQ(Err_Geometry.message(), " Error in Get_OmegaChiPhi ... the input matrix is not orthogonal!");
    EXPECT_EQ(a + b + c, 15.0f);
}
