// Tests of the barycentre, centroid and polyhedron volume.
#include "cell/point_sets.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace TSML_Math3D;
using Tessera::col_major;
using Tessera::row_major;

namespace {
// Points given as a list; viewed in the columns layout (3 x n, Fortran order).
Points_View columns(const std::vector<float>& xyz) {
    // Each run of three floats becomes one column, that is one point; an incomplete trailing run
    // is dropped by the integer division.
    return col_major(xyz.data(), 3, static_cast<int>(xyz.size() / 3));
}
void expect_vec(const Vec3& a, const Vec3& b, float tol) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << i;
}
} // namespace

TEST(PointSets, Barycentre) {
    const float pts[] = {0, 0, 0, 2, 4, 6};
    // The y deviations are -0.2 and 0.2: a signed mean would cancel to 0, the absolute mean is
    // 0.2. In x, (0.1 + 0.3) / 2 is also 0.2.
    const float sig[] = {0.1f, -0.2f, 0, 0.3f, 0.2f, 0};
    Vec3 b, s{9, 9, 9};
    Barycentre_Of_Points(2, row_major(pts, 2, 3), b, row_major(sig, 2, 3), &s);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    expect_vec(b, {1, 2, 3}, 0);
    expect_vec(s, {0.2f, 0.2f, 0}, 1e-7f); // mean of the absolute deviations
    // The nines are restored so that the zeros expected without input deviations must come from
    // the call itself.
    s = {9, 9, 9};
    Barycentre_Of_Points(2, row_major(pts, 2, 3), b, std::nullopt, &s);
    expect_vec(s, {0, 0, 0}, 0);
    // A zero count is an error that also clears the barycentre, so no earlier result is left in b.
    Barycentre_Of_Points(0, row_major(pts, 2, 3), b);
    EXPECT_EQ(Err_Math3D.message(), "Number of Points for Baricenter calculations was zero or negative!");
    expect_vec(b, {0, 0, 0}, 0);
    // A count beyond the rows held reads only what is there.
    Barycentre_Of_Points(5, row_major(pts, 1, 3), b);
    expect_vec(b, {0, 0, 0}, 0);
    // The previous zero count left the error set; this shows that a new call resets it.
    EXPECT_FALSE(Err_Math3D.Err_Flag);
}

TEST(PointSets, Centroid) {
    Vec3 c, b;
    // The centroid here is the point equally distant from the vertices: for this right triangle
    // the middle of the hypotenuse, (1,1,0). The barycentre is the plain mean, (2/3, 2/3, 0).
    std::vector<float> tri{0, 0, 0, 2, 0, 0, 0, 2, 0};
    Centroid_Of_Points(3, columns(tri), c, b);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    expect_vec(c, {1, 1, 0}, 1e-6f);
    expect_vec(b, {2.0f / 3, 2.0f / 3, 0}, 1e-6f);

    // All four points lie at distance 2 from (1,2,3). Their mean is (1, 2.5, 3.5), so exchanged
    // outputs would be noticed.
    std::vector<float> sphere{3, 2, 3, 1, 4, 3, 1, 2, 5, -1, 2, 3};
    Centroid_Of_Points(4, columns(sphere), c, b);
    EXPECT_FALSE(Err_Math3D.Err_Flag);
    expect_vec(c, {1, 2, 3}, 1e-5f);
    expect_vec(b, {1, 2.5f, 3.5f}, 1e-6f);

    // The third row has two points 0.00005 apart, so closeness counts as equality. The last row
    // has four points in one plane, which cannot fix the centre of a sphere.
    struct Case {
        int n;
        std::vector<float> xyz;
        const char* message;
    } failures[] = {
        {2, {0, 0, 0, 1, 0, 0}, "Centroid calculation needs 3 vertives as minimum"},
        {3, {0, 0, 0, 1, 1, 1, 2, 2, 2}, "Imposible to define a Plane with the three given points "},
        {3, {0, 0, 0, 0.00005f, 0, 0, 0, 0, 5}, "Check your points! Seems that two of them are equal"},
        {4, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, "Determinant is singular to calculate Centroid point"},
    };
    for (const auto& f : failures) {
        // Sevens beforehand prove that both outputs are zeroed on failure.
        c = b = {7, 7, 7};
        Centroid_Of_Points(f.n, columns(f.xyz), c, b);
        EXPECT_TRUE(Err_Math3D.Err_Flag);
        // The whole 150-character text is compared, so the trailing blank in the second message
        // causes no mismatch.
        EXPECT_EQ(Err_Math3D.Err_Text.str(), Tessera::fixed(f.message, 150));
        expect_vec(c, {0, 0, 0}, 0);
        expect_vec(b, {0, 0, 0}, 0);
    }
}

TEST(PointSets, PolyhedronVolume) {
    std::vector<float> cube;
    // The three low bits of i give x, y and z, so i = 5 is the corner (1,0,1) and the loop yields
    // all eight corners.
    for (int i = 0; i < 8; ++i) cube.insert(cube.end(), {float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
    EXPECT_NEAR(Volume_Of_Polyhedron(8, columns(cube), {0.5f, 0.5f, 0.5f}), 1.0f, 1e-5f);
    EXPECT_FALSE(Err_Math3D.Err_Flag);

    // The octahedron splits into eight corner tetrahedra of volume 1/6 around its centre, 4/3 in
    // total.
    std::vector<float> octa{1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1};
    EXPECT_NEAR(Volume_Of_Polyhedron(6, columns(octa), {0, 0, 0}), 4.0f / 3.0f, 1e-5f);
    // Centre on a face: that face adds nothing, the volume is unchanged.
    std::vector<float> tet{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_NEAR(Volume_Of_Polyhedron(4, columns(tet), {0.2f, 0.2f, 0.0f}), 1.0f / 6.0f, 1e-6f);
    EXPECT_NEAR(Volume_Of_Polyhedron(4, columns(tet), {0.1f, 0.1f, 0.1f}), 1.0f / 6.0f, 1e-6f);
    // Repeated vertices give collinear triples; they must not poison the sum.
    std::vector<float> tet2 = tet;
    tet2.insert(tet2.end(), {1, 0, 0});
    // The value itself is left open here; the requirement is that normalising a zero-length normal
    // does not spread NaN into the sum.
    EXPECT_TRUE(std::isfinite(Volume_Of_Polyhedron(5, columns(tet2), {0.1f, 0.1f, 0.1f})));

    // Three vertices enclose no volume: the result is 0 and the error text tells it apart from a
    // flat solid.
    EXPECT_EQ(Volume_Of_Polyhedron(3, columns(tet), {0, 0, 0}), 0.0f);
    EXPECT_EQ(Err_Math3D.message(), "The number of vertices for polyhedron volume is less than 4");
}
