// Tests of setting changes, primitive cells, the transformation search and zone vectors.
// The rhombohedral reference comes from cctbx (Debian python3-cctbx): unit_cell.change_basis with
// space_group_info("R 3 :H").change_of_basis_op_to_primitive_setting().
#include "cell/cell_transformations.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace TSML_Crystal_Metrics;

namespace {
Cell_Type make(Vec3 l, Vec3 a, std::string_view frame = {}) {
    Cell_Type c;
    Set_Cell(l, a, c, frame);
    return c;
}
void expect_params(const Cell_Type& c, Vec3 l, Vec3 a, float tl = 1e-5f, float ta = 1e-3f) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(c.Lengths[i], l[i], tl) << "length " << i + 1;
        EXPECT_NEAR(c.Angles[i], a[i], ta) << "angle " << i + 1;
    }
}
} // namespace

TEST(CellTransformations, SettingChange) {
    const Cell_Type cell = make({5.1f, 6.3f, 7.2f}, {75, 100, 112}, "A");
    Cell_Type out;
    Cell_Setting_Change(cell, TSML_Math3D::Identity3, out);
    expect_params(out, cell.Lengths, cell.Angles);
    EXPECT_EQ(out.Frame, 'C');

    Cell_Setting_Change(cell, {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, out);
    expect_params(out, {6.3f, 5.1f, 7.2f}, {80, 105, 112}); // 180 - beta, 180 - alpha, gamma
    EXPECT_NEAR(out.Volume, cell.Volume, 1e-3f);

    // "IT": columns give the new axes, so M under "IT" equals M^T under the default.
    const Mat3 m{{{1, 1, 0}, {-1, 1, 0}, {0, 0.5f, 1}}};
    Cell_Type rows, cols;
    Cell_Setting_Change(cell, m, rows);
    Cell_Setting_Change(cell, TSML_Math3D::Transpose(m), cols, "IT");
    expect_params(cols, rows.Lengths, rows.Angles, 1e-6f, 1e-5f);
    Cell_Setting_Change(cell, TSML_Math3D::Transpose(m), cols, "it");
    expect_params(cols, rows.Lengths, rows.Angles, 1e-6f, 1e-5f);
    Cell_Setting_Change(cell, TSML_Math3D::Transpose(m), cols, "It"); // not the IT form
    EXPECT_GT(std::abs(cols.Lengths[0] - rows.Lengths[0]) + std::abs(cols.Lengths[2] - rows.Lengths[2]), 0.01f);
}

TEST(CellTransformations, PrimitiveCells) {
    Cell_Type p;
    Mat3 t;
    Get_Primitive_Cell("F", make({4, 4, 4}, {90, 90, 90}), p, t);
    expect_params(p, {2.828427f, 2.828427f, 2.828427f}, {60, 60, 60});
    EXPECT_EQ(t[0], (Vec3{0.5f, 0, 0.5f}));

    Get_Primitive_Cell(" i", make({4, 4, 4}, {90, 90, 90}), p, t);
    const float body = std::acos(1.0f / std::sqrt(3.0f)) * 57.29578f;
    expect_params(p, {4, 4, 4 * std::sqrt(3.0f) / 2}, {body, body, 90});

    Get_Primitive_Cell("R", make({5, 5, 12}, {90, 90, 120}), p, t);
    expect_params(p, {4.932882862316248f, 4.932882862316248f, 4.932882862316248f},
                  {60.90223014695954f, 60.90223014695954f, 60.90223014695954f}, 2e-5f);
    EXPECT_EQ(t[0], (Vec3{0.6666667f, 0.33333334f, 0.33333334f}));

    for (const char* letter : {"A", "B", "C"}) {
        const Cell_Type c = make({5, 6, 7}, {90, 100, 90});
        Get_Primitive_Cell(letter, c, p, t);
        EXPECT_NEAR(p.Volume, c.Volume / 2, 1e-3f) << letter;
        EXPECT_NEAR(TSML_Math3D::Determinant_R3(t), 0.5f, 1e-6f) << letter;
    }

    // P and unknown letters: a full copy (frame and deviations kept) and the identity.
    Cell_Type c;
    Set_Cell({5, 6, 7}, {90, 100, 90}, c, "A", Vec3{0.1f, 0.1f, 0.1f}, Vec3{0.2f, 0.2f, 0.2f});
    for (const char* letter : {"P", "x", ""}) {
        Get_Primitive_Cell(letter, c, p, t);
        EXPECT_EQ(p.Frame, 'A');
        EXPECT_EQ(p.Angles_Sigma, c.Angles_Sigma);
        EXPECT_EQ(p.Cr_Orth_cel, c.Cr_Orth_cel);
        EXPECT_EQ(t, TSML_Math3D::Identity3);
    }
}

TEST(CellTransformations, FindCellTransformation) {
    const Cell_Type cell = make({5, 6, 7}, {90, 90, 90});
    Mat3 t;
    bool found = false;
    // a and b exchanged: the first determinant-1 matrix in enumeration order.
    Find_Cell_Transformation(cell, {6, 5, 7, 90, 90, 90}, t, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(t, (Mat3{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}}));

    // Own parameters of an oblique cell: some matrix reproducing them, not necessarily the identity.
    const Cell_Type obl = make({5.1f, 6.3f, 7.2f}, {75, 100, 112});
    Find_Cell_Transformation(obl, {5.1f, 6.3f, 7.2f, 75, 100, 112}, t, found);
    EXPECT_TRUE(found);
    Cell_Type out;
    Cell_Setting_Change(obl, t, out);
    expect_params(out, obl.Lengths, obl.Angles, 0.3f, 0.3f);

    Find_Cell_Transformation(cell, {100, 100, 100, 90, 90, 90}, t, found);
    EXPECT_FALSE(found);
    EXPECT_FLOAT_EQ(TSML_Math3D::Determinant_R3(t), 1.0f);
    for (const auto& row : t)
        for (float x : row) EXPECT_TRUE(x >= -2 && x <= 2 && x == std::round(x));
}

TEST(CellTransformations, ZoneAndPlaneVectors) {
    const Cell_Type cub = make({5, 5, 5}, {90, 90, 90});
    Zone_Plane_Type z;
    bool found = false;
    Zone_Plane_Vectors(1.0f, {0, 0, 1}, cub, z, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(z.Axis, (Vec3i{0, 0, 1}));
    EXPECT_EQ(z.Vec1, (Vec3i{1, 0, 0}));
    EXPECT_EQ(z.Vec2, (Vec3i{0, 1, 0}));
    EXPECT_EQ(z.Spare, 0);

    // A negative largest component: the axis keeps its sign, the vectors are in the zone.
    Zone_Plane_Vectors(1.0f, {1, 1, -2}, cub, z, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(z.Axis, (Vec3i{1, 1, -2}));
    for (const Vec3i& v : {z.Vec1, z.Vec2}) EXPECT_EQ(v[0] + v[1] - 2 * v[2], 0);
    EXPECT_EQ(z.Vec1, (Vec3i{1, -1, 0}));

    // Plane normal (001): the shortest direct vectors in the plane, within 6 angstrom.
    Zone_Plane_Vectors(6.0f, {0, 0, 1}, cub, z, found, true);
    EXPECT_TRUE(found);
    EXPECT_EQ(z.Vec1, (Vec3i{1, 0, 0}));
    EXPECT_EQ(z.Vec2, (Vec3i{0, 1, 0}));
    // Too short a limit: nothing in range.
    Zone_Plane_Vectors(4.0f, {0, 0, 1}, cub, z, found, true);
    EXPECT_FALSE(found);

    const Vec3i start1{71, 121, 113}, start2{117, 91, -111};
    struct Bad {
        float limit;
        Vec3i v;
        bool reciprocal;
    } bad[] = {{1.0f, {0, 0, 0}, false}, {0.0f, {0, 0, 1}, false}, {-1.0f, {0, 0, 1}, true}, {NAN, {1, 0, 0}, false}};
    for (const auto& b : bad) {
        Zone_Plane_Vectors(b.limit, b.v, cub, z, found, b.reciprocal);
        EXPECT_FALSE(found);
        EXPECT_EQ(z.Vec1, start1);
        EXPECT_EQ(z.Vec2, start2);
    }
    Cell_Type flat = cub;
    flat.Lengths[0] = 0.0f;
    Zone_Plane_Vectors(6.0f, {0, 0, 1}, flat, z, found, true);
    EXPECT_FALSE(found);
}
