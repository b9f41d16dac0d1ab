// Tests of the Cartesian forms of crystal vectors and of the rotation about an axis.
#include "cell/crystal_vectors.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace TSML_Crystal_Metrics;
using TSML_Math3D::Matrix_Times_Vector;

namespace {
Cell_Type make(Vec3 l, Vec3 a, std::string_view frame = {}) {
    Cell_Type c;
    Set_Cell(l, a, c, frame);
    return c;
}
} // namespace

TEST(CrystalVectors, SpaceCodes) {
    const Cell_Type orth = make({4, 5, 8}, {90, 90, 90});
    Vec3 r = Crystal_Vector_to_Cartesian("r", {1, 0, 0}, orth);
    EXPECT_NEAR(std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]), 0.25f, 1e-7f);

    const Cell_Type cell = make({5.1f, 6.3f, 7.2f}, {75, 100, 112});
    const Vec3 v{0.3f, -1.0f, 0.5f};
    const Vec3 d = Matrix_Times_Vector(cell.Cr_Orth_cel, v);
    EXPECT_EQ(Crystal_Vector_to_Cartesian("d", v, cell), d);
    EXPECT_EQ(Crystal_Vector_to_Cartesian("D  ", v, cell), d);
    EXPECT_EQ(Crystal_Vector_to_Cartesian("bl", v, cell), Matrix_Times_Vector(cell.BL_M, v));
    EXPECT_EQ(Crystal_Vector_to_Cartesian("BLD", v, cell),
              Matrix_Times_Vector(cell.BL_M, Matrix_Times_Vector(cell.GD, v)));
    // A direct vector has the same length in both frames.
    const Vec3 bld = Crystal_Vector_to_Cartesian("bld", v, cell);
    EXPECT_NEAR(std::hypot(bld[0], bld[1], bld[2]), std::hypot(d[0], d[1], d[2]), 1e-5f);
    for (const char* bad : {"Bl", " d", "x", ""}) EXPECT_EQ(Crystal_Vector_to_Cartesian(bad, v, cell), (Vec3{0, 0, 0}));

    const Vec3 unit = Crystal_Vector_to_Cartesian_Unit("R", v, cell);
    EXPECT_NEAR(std::hypot(unit[0], unit[1], unit[2]), 1.0f, 1e-6f);
    EXPECT_EQ(Crystal_Vector_to_Cartesian_Unit("d", {0, 0, 0}, cell), (Vec3{0, 0, 0}));
}

TEST(CrystalVectors, RotationAboutAxis) {
    auto apply = [](const Mat3& m, Vec3 x) { return Matrix_Times_Vector(m, x); };
    Vec3 y = apply(Rotation_About_Axis({0, 0, 1}, 90), {1, 0, 0});
    EXPECT_NEAR(y[0], 0, 1e-6f);
    EXPECT_NEAR(y[1], 1, 1e-6f);
    EXPECT_EQ(Rotation_About_Axis({0, 0, 0}, 37), Rotation_About_Axis({0, 0, 5}, 37));
    // 120 degrees about [111] permutes the axes.
    Vec3 p = apply(Rotation_About_Axis({1, 1, 1}, 120), {1, 0, 0});
    EXPECT_NEAR(p[1], 1, 1e-6f);
    EXPECT_NEAR(p[0], 0, 1e-6f);
    // With a cell the axis is crystallographic: the c axis of frame C is Cartesian z.
    const Cell_Type cell = make({5.1f, 6.3f, 7.2f}, {75, 100, 112});
    const Mat3 rc = Rotation_About_Axis({0, 0, 1}, 30, &cell), rz = Rotation_About_Axis({0, 0, 1}, 30);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(rc[i][j], rz[i][j], 1e-6f);
}
