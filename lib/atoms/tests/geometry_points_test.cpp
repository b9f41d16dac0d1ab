// Measures of points: torsion sign convention, angle folding, vector angles with a metric, distances,
// and distance uncertainties against a finite-difference propagation in an oblique cell.
#include "atoms/geometry_points.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace TSML_Geometry;

TEST(GeometryPoints, TorsionAngleSign) {
    struct Case {
        Vec3 p4;
        float expected;
    } cases[] = {{{1, 1, 1}, -90.0f}, {{1, 1, -1}, 90.0f}, {{2, 1, 0}, -180.0f}, {{0, 1, 0}, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(Torsion_Angle({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, c.p4), c.expected, 1e-4f);
    EXPECT_EQ(Torsion_Angle({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}), 0.0f); // collinear
    EXPECT_NEAR(Torsion_Angle_Vectors({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), -90.0f, 1e-4f);
}

TEST(GeometryPoints, AngleModAndFold) {
    const float pi = std::numbers::pi_v<float>;
    struct Case {
        float x, expected;
    } cases[] = {{1.5f * pi, -0.5f * pi}, {7.0f, 0.7168147f}, {3.0f, 3.0f}, {pi, -3.1415925f}, {-pi, 3.1415925f},
                 {-30.0f, -4.867259f}};
    for (const auto& c : cases) EXPECT_NEAR(Angle_Mod(c.x), c.expected, 2e-6f) << c.x;
    const std::vector<float> xs{7.0f, 3.0f};
    EXPECT_EQ(Angle_Mod(xs), (std::vector<float>{Angle_Mod(7.0f), 3.0f}));
    EXPECT_FLOAT_EQ(Fold_Coordinate(-0.25f), 0.75f);
    EXPECT_EQ(Fold_Coordinate(1.0f), 0.0f);
    const std::vector<float> fs{-0.25f, 1.0f, 2.5f};
    EXPECT_EQ(Fold_Coordinate(fs), (std::vector<float>{0.75f, 0.0f, 0.5f}));
}

TEST(GeometryPoints, VectorAngle) {
    const Vec3 x{1, 0, 0}, y{0, 1, 0}, zero{0, 0, 0};
    EXPECT_NEAR(Vector_Angle(std::span<const float>(x), std::span<const float>(y)), 90.0f, 1e-5f);
    EXPECT_EQ(Vector_Angle(std::span<const float>(x), std::span<const float>(zero)), 0.0f);
    Cell_Type hex;
    TSML_Crystal_Metrics::Set_Cell({3, 3, 5}, {90, 90, 120}, hex);
    const std::array<int, 3> a{1, 0, 0}, b{0, 1, 0};
    const std::array<float, 9> g{hex.GD[0][0], hex.GD[0][1], hex.GD[0][2], hex.GD[1][0], hex.GD[1][1],
                                 hex.GD[1][2], hex.GD[2][0], hex.GD[2][1], hex.GD[2][2]};
    EXPECT_NEAR(Vector_Angle(std::span<const int>(a), std::span<const int>(b), std::span<const float>(g)), 120.0f, 1e-4f);
    EXPECT_NEAR(Vector_Angle(x, y, hex.GD), 120.0f, 1e-4f);
}

TEST(GeometryPoints, Distances) {
    Cell_Type c;
    TSML_Crystal_Metrics::Set_Cell({4, 5, 6}, {90, 90, 90}, c);
    EXPECT_NEAR(Cell_Distance(Vec3{0, 0, 0}, Vec3{0.5f, 0.2f, 0.5f}, c), std::sqrt(4.0f + 1.0f + 9.0f), 1e-5f);
    EXPECT_NEAR(Cell_Distance(Vec3d{0, 0, 0}, Vec3d{0.5, 0.2, 0.5}, c), std::sqrt(14.0), 1e-6);
    EXPECT_NEAR(Points_Distance({1, 90, 0}, {1, 90, 90}, "s"), std::sqrt(2.0f), 1e-6f);
    EXPECT_NEAR(Points_Distance({0, 0, 0}, {3, 4, 0}), 5.0f, 1e-6f);
    EXPECT_NEAR(Points_Distance({0, 0, 0}, {3, 4, 0}, "c"), 5.0f, 1e-6f);
    EXPECT_EQ(Points_Distance({0, 0, 0}, {3, 4, 0}, "X"), 0.0f);
}

TEST(GeometryPoints, DistanceSigmaMatchesFiniteDifferences) {
    // Reference from numpy: central differences (steps 1e-6) of |M (x1 - x0)|, M from the Cholesky
    // factor of the metric tensor, over the 6 cell parameters (angles in degrees) and 6 coordinates.
    struct Case {
        Vec3 x0, x1, s0, s1;
        float d, sd;
    } cases[] = {
        {{0.12f, 0.33f, 0.41f}, {0.47f, 0.18f, 0.77f}, {0.001f, 0.002f, 0.0015f}, {0.0005f, 0.001f, 0.002f}, 3.0309634f, 0.0134650f},
        {{0.0f, 0.0f, 0.0f}, {1.3f, -0.2f, 0.4f}, {0, 0, 0}, {0, 0, 0}, 7.1824687f, 0.0043765f},
        {{0.25f, 0.5f, 0.1f}, {0.3f, 0.45f, 0.9f}, {0.003f, 0.0f, 0.001f}, {0.002f, 0.002f, 0.0f}, 5.6526736f, 0.0084740f},
    };
    for (const char* frame : {"C", "A"}) {
        Cell_Type cell;
        TSML_Crystal_Metrics::Set_Cell({5.1f, 6.3f, 7.2f}, {75, 100, 112}, cell, frame, Vec3{0.002f, 0.003f, 0.004f},
                                       Vec3{0.05f, 0.07f, 0.09f});
        Deriv_Orth_Type deriv{};
        TSML_Crystal_Metrics::Orth_Matrix_Derivatives(cell, deriv, frame);
        for (const auto& c : cases) {
            float d = 0, sd = 0;
            Distance_Sigma(cell, deriv, c.x0, c.x1, c.s0, c.s1, d, sd);
            EXPECT_NEAR(d, c.d, 2e-5f) << frame;
            EXPECT_NEAR(sd, c.sd, 2e-3f * c.sd) << frame;
        }
    }
    Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({5, 5, 5}, {90, 90, 90}, cell);
    Deriv_Orth_Type deriv{};
    TSML_Crystal_Metrics::Orth_Matrix_Derivatives(cell, deriv, "C");
    float d = 1, sd = 1;
    Distance_Sigma(cell, deriv, {0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}, {0.01f, 0, 0}, {0, 0, 0}, d, sd);
    EXPECT_EQ(d, 0.0f);
    EXPECT_EQ(sd, 0.0f);
}

// An atom and its image move together (the listing's rule): the ends are one atom's coordinates seen
// through the image's rotation. Cubic a = 5, su(x) = su(y) = 0.001, analytic references:
// atom (0.1, 0, 0) and its inversion image, d = 2 a x = 1, su = 2 a su(x) = 0.0100 (0.00707 when the
// ends were taken as independent); the angle at a fixed origin between (0.1, 0.05, 0) and its mirror
// image across y, 2 atan(y/x) = 53.1301 deg, su 1.02494 deg together, 0.72474 for two atoms.
TEST(GeometryPoints, AnAtomAndItsImageMoveTogether) {
    Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({5, 5, 5}, {90, 90, 90}, cell);
    Deriv_Orth_Type deriv{};
    TSML_Crystal_Metrics::Orth_Matrix_Derivatives(cell, deriv, "C");
    const TSML_Symmetry::Rot3 identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, inversion{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
        mirror_y{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
    const Vec3 su{0.001f, 0.001f, 0.001f}, fixed{0, 0, 0};
    float d = 0, sd = 0;
    const Geometry_End inverted[] = {{0, &identity}, {0, &inversion}};
    Distance_Sigma(cell, deriv, {0.1f, 0, 0}, {-0.1f, 0, 0}, su, su, d, sd, inverted);
    EXPECT_NEAR(d, 1.0f, 1e-6f);
    EXPECT_NEAR(sd, 0.0100f, 1e-6f);
    Distance_Sigma(cell, deriv, {0.1f, 0, 0}, {-0.1f, 0, 0}, su, su, d, sd); // two atoms
    EXPECT_NEAR(sd, 0.00707107f, 1e-6f);

    float ang = 0, sa = 0;
    const Geometry_End mirrored[] = {{0, nullptr}, {1, nullptr}, {0, &mirror_y}};
    Angle_Sigma(cell, deriv, {0.1f, 0.05f, 0}, {0, 0, 0}, {0.1f, -0.05f, 0}, su, fixed, su, ang, sa, mirrored);
    EXPECT_NEAR(ang, 53.130102f, 1e-4f);
    EXPECT_NEAR(sa, 1.0249381f, 1e-5f);
    Angle_Sigma(cell, deriv, {0.1f, 0.05f, 0}, {0, 0, 0}, {0.1f, -0.05f, 0}, su, fixed, su, ang, sa);
    EXPECT_NEAR(sa, 0.7247407f, 1e-5f);
    // coincident ends: no uncertainty, as for two atoms
    Distance_Sigma(cell, deriv, {0.1f, 0, 0}, {0.1f, 0, 0}, su, su, d, sd, inverted);
    EXPECT_EQ(sd, 0.0f);
}

TEST(GeometryPoints, AngleSigma) {
    Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({5.1f, 6.3f, 7.2f}, {75, 100, 112}, cell, {}, Vec3{0.002f, 0.003f, 0.004f},
                                   Vec3{0.05f, 0.07f, 0.09f});
    Deriv_Orth_Type deriv{};
    TSML_Crystal_Metrics::Orth_Matrix_Derivatives(cell, deriv, std::string(1, cell.Frame));
    const Vec3 xa{0.12f, 0.33f, 0.41f}, xo{0.31f, 0.22f, 0.5f}, xb{0.47f, 0.18f, 0.77f};
    const Vec3 sa{0.001f, 0.002f, 0.0015f}, so{0.0005f, 0.001f, 0.002f}, sb{0.002f, 0.001f, 0.001f};
    float ang = 0, s = 0;
    Angle_Sigma(cell, deriv, xa, xo, xb, sa, so, sb, ang, s);
    EXPECT_FALSE(Err_Geometry.Err_Flag);
    // tools/geometry/angle_sigma_reference.py (numpy: first-order propagation of the nine coordinate
    // and six cell deviations, confirmed by Monte Carlo 1.0122): 129.502902(1.013306).
    EXPECT_NEAR(ang, 129.502902, 1e-3);
    EXPECT_NEAR(s, 1.013306, 2e-4);
    Angle_Sigma(cell, deriv, xo, xo, xb, sa, so, sb, ang, s);
    EXPECT_TRUE(Err_Geometry.Err_Flag);
    EXPECT_EQ(Err_Geometry.message(), "Some of the distances between atoms are zero!");
    EXPECT_EQ(ang, 0.0f);
    EXPECT_EQ(s, 0.0f);
}
