// Map sections and CONREC contours: a worked contour example, a section that reproduces a grid
// layer, layers that wrap, invalid requests, the output cap, and contour points of analytic fields on
// their levels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "maps/map_sections.hpp"

using namespace TSML_Density_Maps;

namespace {
std::vector<float> ramp_map(int na, int nb, int nc) {
    std::vector<float> m(std::size_t(na) * nb * nc);
    for (int k = 0; k < nc; ++k)
        for (int j = 0; j < nb; ++j)
            for (int i = 0; i < na; ++i) m[i + na * (j + nb * k)] = float(i) + 10.0f * float(j) + 100.0f * float(k);
    return m;
}
} // namespace

TEST(ContourSection, WorkedExample) {
    // Corners 1..4 = (i, j), (i+1, j), (i+1, j+1), (i, j+1) hold 0, 1, 1, 0.
    const std::vector<float> d{0.0f, 1.0f, 0.0f, 1.0f}; // column-major 2 x 2: D(1,1), D(2,1), D(1,2), D(2,2)
    const std::vector<float> x{0.0f, 1.0f}, y{0.0f, 1.0f}, z{0.5f};
    std::vector<Contour_Point> pts;
    Contour_Section(d, 1, 2, 1, 2, x, y, z, 1, pts);
    const std::vector<Contour_Point> expected{{0.5f, 0.5f, 1.0f}, {0.5f, 0.0f, 1.0f}, {0.5f, 0.5f, 1.0f}, {0.5f, 1.0f, 1.0f}};
    EXPECT_EQ(pts, expected);

    // Appending, a level outside the range, and the cap.
    const std::vector<float> outside{2.0f};
    Contour_Section(d, 1, 2, 1, 2, x, y, outside, 1, pts);
    EXPECT_EQ(pts.size(), 4u);
    Reset_Map_Error();
    Contour_Section(d, 1, 2, 1, 2, x, y, z, 1, pts, 5);
    EXPECT_EQ(pts.size(), 4u); // no room for a pair under a cap of 5 points
    EXPECT_EQ(Err_Maps.message(), " The number of contour points is higher than 5!");
    Reset_Map_Error();
    Contour_Section(d, 1, 2, 1, 2, x, y, z, 1, pts, 6);
    EXPECT_EQ(pts.size(), 6u);
    EXPECT_TRUE(Err_Maps.Err_Flag); // the second segment is dropped
    // Bounds that do not fit the arrays, and empty ranges.
    Reset_Map_Error();
    Contour_Section(d, 1, 3, 1, 2, x, y, z, 1, pts);
    EXPECT_TRUE(Err_Maps.Err_Flag);
    Contour_Section(d, 2, 2, 1, 2, x, y, z, 1, pts);
    EXPECT_EQ(pts.size(), 6u);
}

TEST(ContourSection, PointsLieOnTheirLevels) {
    const int n = 21;
    std::vector<float> x(n), y(n), lin(n * n), sq(n * n);
    for (int i = 0; i < n; ++i) x[i] = y[i] = -1.0f + 0.1f * float(i);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            lin[i + n * j] = 2.0f * x[i] - 0.5f * y[j];
            sq[i + n * j] = x[i] * x[i] + y[j] * y[j];
        }
    const std::vector<float> lz{-1.0f, 0.0f, 0.7f}, qz{0.25f, 0.5f};
    std::vector<Contour_Point> pts;
    Contour_Section(lin, 1, n, 1, n, x, y, lz, 3, pts);
    ASSERT_GT(pts.size(), 40u);
    for (const Contour_Point& p : pts) // the triangle interpolant of a linear field is the field
        EXPECT_NEAR(2.0f * p[0] - 0.5f * p[1], lz[int(p[2]) - 1], 1e-5f);
    pts.clear();
    Contour_Section(sq, 1, n, 1, n, x, y, qz, 2, pts);
    ASSERT_GT(pts.size(), 40u);
    for (const Contour_Point& p : pts) // circles, within the interpolation error of a 0.1 grid
        EXPECT_NEAR(p[0] * p[0] + p[1] * p[1], qz[int(p[2]) - 1], 0.01f);
}

TEST(MapSection, GridLayerWrappingAndInvalidRequests) {
    const int na = 4, nb = 3, nc = 5;
    const std::vector<float> m = ramp_map(na, nb, nc);
    const Map_View<const float> rho(m.data(), na, nb, nc);
    std::vector<float> s;
    Map_Section(rho, {na, nb, nc}, 1, 2, {0, 0, 1, 1}, {na + 1, nb + 1}, s);
    for (int p = 1; p <= na + 1; ++p)
        for (int q = 1; q <= nb + 1; ++q) EXPECT_NEAR(s[(p - 1) + (na + 1) * (q - 1)], rho(p, q, 2), 1e-3f) << p << q;
    // Layers 0 and nf + 1 are the first grid plane; plane 2 runs along b and c at a fixed a.
    std::vector<float> s0, s1, s2;
    Map_Section(rho, {na, nb, nc}, 1, 0, {0, 0, 0.5f, 0.5f}, {3, 3}, s0);
    Map_Section(rho, {na, nb, nc}, 1, nc + 1, {0, 0, 0.5f, 0.5f}, {3, 3}, s1);
    Map_Section(rho, {na, nb, nc}, 1, 1, {0, 0, 0.5f, 0.5f}, {3, 3}, s2);
    EXPECT_EQ(s0, s2);
    EXPECT_EQ(s1, s2);
    Map_Section(rho, {na, nb, nc}, 2, 3, {0, 0, 1, 1}, {nb + 1, nc + 1}, s);
    EXPECT_NEAR(s[1 + (nb + 1) * 2], rho(3, 2, 3), 1e-3f);
    Map_Section(rho, {na, nb, nc}, 3, 2, {0, 0, 1, 1}, {nc + 1, na + 1}, s);
    EXPECT_NEAR(s[1 + (nc + 1) * 3], rho(4, 2, 2), 1e-3f);

    struct Case {
        int plane, layer, nu, nv;
        Grid_Counts n;
    } bad[] = {{0, 1, 3, 3, {na, nb, nc}}, {4, 1, 3, 3, {na, nb, nc}}, {1, -1, 3, 3, {na, nb, nc}},
               {1, 1, 1, 3, {na, nb, nc}}, {1, 1, 3, 0, {na, nb, nc}}, {1, 1, 3, 3, {na + 1, nb, nc}}};
    for (const Case& c : bad) {
        Reset_Map_Error();
        Map_Section(rho, c.n, c.plane, c.layer, {0, 0, 1, 1}, {c.nu, c.nv}, s);
        EXPECT_EQ(Err_Maps.message(), " Invalid section request") << c.plane << " " << c.layer;
        for (float v : s) EXPECT_EQ(v, 0.0f);
    }
}
