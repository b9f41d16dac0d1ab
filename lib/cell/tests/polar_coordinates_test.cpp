// Tests of the cylindrical and spherical coordinate conversions.
#include "cell/polar_coordinates.hpp"

#include <gtest/gtest.h>

using namespace TSML_Math3D;

// Theta is measured from +z and phi from +x towards +y. The rows show that "D", "d" and "deg"
// select degrees, while an empty, "R" or "x" unit gives radians. On the z axis, where phi is
// undefined, it must be 0.
TEST(PolarCoordinates, SphericalFromVector) {
    struct Case {
        Vec3 v;
        const char* unit;
        float r, theta, phi;
    } cases[] = {
        {{0, 0, -2}, "", 2, 3.14159265f, 0},
        {{0, 0, -2}, "D", 2, 180, 0},
        {{0, 0, 0}, "D", 0, 0, 0},
        {{0, 3, 0}, "deg", 3, 90, 90},
        {{-1, 0, 0}, "R", 1, 1.5707964f, 3.14159265f},
        {{1, 1, 1.41421356f}, "d", 2, 45, 45},
        {{0, -1, 1}, "x", 1.41421356f, 0.78539816f, -1.5707964f},
    };
    for (const auto& c : cases) {
        float r, theta, phi;
        Vector_to_Spherical(c.v, r, theta, phi, c.unit);
        EXPECT_NEAR(r, c.r, 1e-5f);
        EXPECT_NEAR(theta, c.theta, 1e-4f);
        EXPECT_NEAR(phi, c.phi, 1e-4f);
        double rd, td, pd;
        // The double overload is checked against the same float constants, so the tolerance stays
        // at 1e-4.
        Vector_to_Spherical(Vec3d{c.v[0], c.v[1], c.v[2]}, rd, td, pd, c.unit);
        EXPECT_NEAR(td, c.theta, 1e-4);
        EXPECT_NEAR(pd, c.phi, 1e-4);
    }
}

TEST(PolarCoordinates, CylindricalFromVector) {
    float rho, phi, z;
    Vector_to_Cylindrical({0, 0, 5}, rho, phi, z);
    EXPECT_EQ(rho, 0.0f);
    EXPECT_EQ(phi, 0.0f);
    EXPECT_EQ(z, 5.0f);
    // The negative x axis must give +180, not -180.
    Vector_to_Cylindrical({-1, 0, 0}, rho, phi, z, "d");
    EXPECT_FLOAT_EQ(phi, 180.0f);
    EXPECT_FLOAT_EQ(rho, 1.0f);
    // Within Tolerance_3D of the axis the azimuth is 0.
    Vector_to_Cylindrical({-5.0E-6f, 5.0E-6f, 1}, rho, phi, z);
    // A bare atan2 would return 3*pi/4 for this vector; the threshold keeps rounding noise near
    // the axis from producing an arbitrary azimuth.
    EXPECT_EQ(phi, 0.0f);
    Vector_to_Cylindrical({3, 4, -1}, rho, phi, z);
    EXPECT_FLOAT_EQ(rho, 5.0f);
    EXPECT_NEAR(phi, 0.92729522f, 1e-6f);
}

TEST(PolarCoordinates, VectorFromAngles) {
    Vec3 v;
    // The arguments are r, theta, phi: theta = 90 places the vector in the xy plane and phi = 90
    // turns it onto +y.
    Spherical_to_Vector(1.0f, 90.0f, 90.0f, v, "D");
    EXPECT_NEAR(v[0], 0, 1e-6f);
    EXPECT_NEAR(v[1], 1, 1e-6f);
    EXPECT_NEAR(v[2], 0, 1e-6f);
    Cylindrical_to_Vector(2.0f, 180.0f, 1.0f, v, "D");
    EXPECT_NEAR(v[0], -2, 1e-6f);
    EXPECT_NEAR(v[1], 0, 1e-6f);
    // z is passed through without trigonometry, so exact equality is justified.
    EXPECT_EQ(v[2], 1.0f);
    // Radians by default: pi/2 rather than 90 degrees.
    Cylindrical_to_Vector(2.0f, 1.5707964f, 0.0f, v);
    EXPECT_NEAR(v[1], 2, 1e-6f);
    // Round trip in double.
    Vec3d w;
    double r, theta, phi;
    // The angles lie inside the ranges the inverse returns, theta in 0..pi and phi in -pi..pi.
    // Values outside would come back as an equivalent but different pair.
    Spherical_to_Vector(2.5, 1.1, -2.3, w);
    Vector_to_Spherical(w, r, theta, phi);
    EXPECT_NEAR(r, 2.5, 1e-12);
    EXPECT_NEAR(theta, 1.1, 1e-12);
    EXPECT_NEAR(phi, -2.3, 1e-12);
}
