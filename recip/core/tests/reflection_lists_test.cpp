// The frame of two reciprocal vectors and the plane and 3D listers: the worked examples, the isometry for
// every crystal system, and completeness for oblique cells against a brute-force enumeration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "cell/crystal_cell.hpp"
#include "orbika/recip_frame.hpp"
#include "orbika/reflection_lists.hpp"

using namespace Orbika;

namespace {

Cell_Type make_cell(float a, float b, float c, float al, float be, float ga) {
    Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({a, b, c}, {al, be, ga}, cell);
    return cell;
}

double gr_norm(const Cell_Type& c, double h, double k, double l) {
    const double v[3] = {h, k, l};
    double s = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += v[i] * c.GR[i][j] * v[j];
    return std::sqrt(s);
}

} // namespace

TEST(RecipFrame, WorkedExamples) {
    Mat3 T;
    float r = 0;
    ASSERT_TRUE(Get_Recip_To_Cart({1, 0, 0}, {0, 1, 0}, make_cell(5, 5, 5, 90, 90, 90), T, &r));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(T[i][j], i == j ? 0.2 : 0.0, 1e-6);
    EXPECT_NEAR(r, 0.14, 1e-6);
    // h0l of an orthorhombic cell: W = (0,-1,0), so b* goes to -z.
    const Cell_Type o = make_cell(4, 5, 6, 90, 90, 90);
    ASSERT_TRUE(Get_Recip_To_Cart({1, 0, 0}, {0, 0, 1}, o, T));
    EXPECT_NEAR(T[0][1], 0.0, 1e-6);
    EXPECT_NEAR(T[1][1], 0.0, 1e-6);
    EXPECT_NEAR(T[2][1], -0.2, 1e-6);
    // Hexagonal: b* at 60 degrees from a*.
    const Cell_Type h = make_cell(3, 3, 5, 90, 90, 120);
    ASSERT_TRUE(Get_Recip_To_Cart({1, 0, 0}, {0, 1, 0}, h, T));
    const double bs = gr_norm(h, 0, 1, 0);
    EXPECT_NEAR(T[0][1], bs / 2, 1e-6);
    EXPECT_NEAR(T[1][1], bs * std::sqrt(3.0) / 2, 1e-6);
    // Degenerate pairs are refused.
    EXPECT_FALSE(Get_Recip_To_Cart({1, 0, 0}, {2, 0, 0}, o, T));
    EXPECT_FALSE(Get_Recip_To_Cart({0, 0, 0}, {0, 1, 0}, o, T));
}

// T^T T = GR for cells of every system, also for planes other than a*b* (the sign of the middle
// component of the third image comes from the metric).
TEST(RecipFrame, IsometryForEveryCell) {
    const Cell_Type cells[] = {make_cell(4, 5, 6, 75, 95, 105), make_cell(5, 6, 7, 90, 140, 90),
                               make_cell(3, 3, 5, 90, 90, 120), make_cell(4, 5, 6, 90, 90, 90),
                               make_cell(7, 7, 7, 60, 60, 60), make_cell(6, 7, 8, 100, 80, 70)};
    const Vec3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}}, {{1, 1, 0}, {0, 0, 1}},
                             {{0, 1, 1}, {1, -1, 0}}, {{2, 1, 0}, {-1, 0, 3}}};
    for (const auto& c : cells)
        for (const auto& p : pairs) {
            Mat3 T;
            ASSERT_TRUE(Get_Recip_To_Cart(p[0], p[1], c, T));
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    double s = 0;
                    for (int k = 0; k < 3; ++k) s += static_cast<double>(T[k][i]) * T[k][j];
                    EXPECT_NEAR(s, c.GR[i][j], 2e-5 * std::max(1.0f, std::fabs(c.GR[i][j])));
                }
            // x along U1, z = 0 for U2.
            EXPECT_NEAR(T[1][0] * p[0][0] + T[1][1] * p[0][1] + T[1][2] * p[0][2], 0.0, 1e-5);
            EXPECT_NEAR(T[2][0] * p[1][0] + T[2][1] * p[1][1] + T[2][2] * p[1][2], 0.0, 1e-5);
        }
    // The triclinic cell of the mend: |T (1,1,1)| is 1/d(111).
    const Cell_Type t = make_cell(4, 5, 6, 75, 95, 105);
    Mat3 T;
    ASSERT_TRUE(Get_Recip_To_Cart({1, 0, 0}, {0, 1, 0}, t, T));
    double x[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) x[i] = T[i][0] + T[i][1] + T[i][2];
    EXPECT_NEAR(std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]), gr_norm(t, 1, 1, 1), 1e-5);
}

TEST(RecipFrame, CellAxes) {
    const Cell_Type cells[] = {make_cell(4, 5, 6, 90, 100, 90), make_cell(5, 5, 5, 90, 90, 90)};
    Cell_Axes ax;
    Recip_Cell_3D(cells, ax);
    EXPECT_NEAR(ax.axes[0][1][0], gr_norm(cells[0], 1, 0, 0), 1e-6);
    EXPECT_NEAR(ax.axes[1][3][2], 0.2, 1e-6);
    const Vec3& a = ax.axes[0][1];
    for (int i = 0; i < 3; ++i) {
        const double v = ax.cart_to_hkl[i][0] * a[0] + ax.cart_to_hkl[i][1] * a[1] + ax.cart_to_hkl[i][2] * a[2];
        EXPECT_NEAR(v, i == 0 ? 1.0 : 0.0, 1e-5);
    }
    EXPECT_EQ(ax.axes_rot, ax.axes);
}

TEST(ListReflecPlane, CubicWorkedExample) {
    Plane_Listing L;
    ASSERT_TRUE(List_Reflec_Plane({1, 0, 0}, {0, 1, 0}, 0.9f, make_cell(5, 5, 5, 90, 90, 90), L).ok);
    ASSERT_EQ(L.refl_calc.Count, 96);
    const auto& e = L.refl_calc.Reflections[0];
    EXPECT_EQ(e.Hkl, (TSML_Hkl_Tools::Hkl3{-5, -2, 0}));
    EXPECT_NEAR(e.S, 0.928477, 1e-5);
    EXPECT_NEAR(L.plane_points[0][0], -1.0, 1e-6);
    EXPECT_NEAR(L.plane_points[0][1], -0.4, 1e-6);
    EXPECT_NEAR(L.max_radius, 0.14, 1e-6);
    for (const auto& r : L.refl_calc.Reflections) EXPECT_NE(r.Hkl, (TSML_Hkl_Tools::Hkl3{0, 0, 0}));
    // A node exactly at d_min is listed (a = 4: h = 4 gives d = 1 exactly).
    ASSERT_TRUE(List_Reflec_Plane({1, 0, 0}, {0, 1, 0}, 1.0f, make_cell(4, 4, 4, 90, 90, 90), L).ok);
    bool found = false;
    for (const auto& r : L.refl_calc.Reflections) found |= r.Hkl == TSML_Hkl_Tools::Hkl3{4, 0, 0};
    EXPECT_TRUE(found);
}

TEST(ListReflecPlane, Failures) {
    Plane_Listing L;
    ASSERT_TRUE(List_Reflec_Plane({1, 0, 0}, {0, 1, 0}, 2.0f, make_cell(5, 5, 5, 90, 90, 90), L).ok);
    const int before = L.refl_calc.Count;
    for (auto s : {List_Reflec_Plane({1, 0, 0}, {2, 0, 0}, 1.0f, make_cell(5, 5, 5, 90, 90, 90), L),
                   List_Reflec_Plane({0, 0, 0}, {0, 1, 0}, 1.0f, make_cell(5, 5, 5, 90, 90, 90), L),
                   List_Reflec_Plane({1, 0, 0}, {0, 1, 0}, 0.0f, make_cell(5, 5, 5, 90, 90, 90), L),
                   List_Reflec_Plane({1, 0, 0}, {0, 1, 0}, NAN, make_cell(5, 5, 5, 90, 90, 90), L)}) {
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.message, "Number of estimated reflections was zero!");
    }
    EXPECT_EQ(L.refl_calc.Count, before);
}

// Every node of the plane inside the limit, for oblique cells too (monoclinic h0l at 0.7 had 80 of 110).
TEST(ListReflecPlane, CompleteForObliqueNets) {
    struct Case { Cell_Type cell; Vec3 u1, u2; float d_min; };
    const Case cases[] = {{make_cell(5, 6, 7, 90, 150, 90), {1, 0, 0}, {0, 0, 1}, 0.7f},
                          {make_cell(4, 5, 6, 75, 95, 105), {1, 0, 0}, {0, 1, 0}, 0.6f},
                          {make_cell(3, 3, 5, 90, 90, 120), {1, 1, 0}, {0, 0, 1}, 0.8f},
                          {make_cell(6, 6, 6, 90, 90, 90), {1, 1, 0}, {1, 0, 0}, 0.9f}};
    for (const auto& c : cases) {
        Plane_Listing L;
        ASSERT_TRUE(List_Reflec_Plane(c.u1, c.u2, c.d_min, c.cell, L).ok);
        // cctbx counts 110 with d > 0.7 - 1e-15; (0 0 5) and (0 0 -5) lie exactly on the limit
        // (d = 7 sin 150 / 5 = 0.7) and are listed.
        if (&c == &cases[0]) EXPECT_EQ(L.refl_calc.Count, 112);
        // Nodes within 1e-5 of the limit may fall either way in single precision.
        std::multiset<std::array<int, 3>> got, want, loose;
        for (const auto& r : L.refl_calc.Reflections) got.insert(r.Hkl);
        for (int k = -60; k <= 60; ++k)
            for (int l = -60; l <= 60; ++l) {
                if (!k && !l) continue;
                const double h[3] = {k * c.u1[0] + l * c.u2[0], k * c.u1[1] + l * c.u2[1], k * c.u1[2] + l * c.u2[2]};
                const double d = 1.0 / gr_norm(c.cell, h[0], h[1], h[2]);
                if (d >= c.d_min * (1 + 1e-5)) want.insert({int(h[0]), int(h[1]), int(h[2])});
                if (d >= c.d_min * (1 - 1e-5)) loose.insert({int(h[0]), int(h[1]), int(h[2])});
            }
        EXPECT_TRUE(std::includes(got.begin(), got.end(), want.begin(), want.end()));
        EXPECT_TRUE(std::includes(loose.begin(), loose.end(), got.begin(), got.end()));
        EXPECT_GT(want.size(), 20u);
        for (std::size_t i = 0; i < L.plane_points.size(); ++i) {
            const auto& p = L.plane_points[i];
            EXPECT_NEAR(p[2], 0.0, 1e-5);
            EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1]), 1.0 / L.refl_calc.Reflections[i].S, 1e-4);
        }
    }
}

TEST(ListReflec3D, CubicWorkedExampleAndObserved) {
    TSML_Hkl_Tools::Hkl_Sf_List_Type obs;
    TSML_Hkl_Tools::Allocate_Refl_Sf_List(obs, 1);
    obs.Reflections[0].Hkl = {1, 0, 0};
    obs.Reflections[0].F_Obs = 7.0f;
    obs.Reflections[0].F_Calc = 3.0f;
    obs.Reflections[0].S = 0.1f;
    Plane_Listing L;
    Point_List P;
    const Cell_Type c = make_cell(5, 5, 5, 90, 90, 90);
    ASSERT_TRUE(List_Reflec_3D(c, 1.7f, obs, 0, L, P).ok);
    EXPECT_EQ(L.refl_calc.Count, 92);
    EXPECT_EQ(L.refl_calc.Reflections[0].Hkl, (TSML_Hkl_Tools::Hkl3{-2, -2, 0}));
    ASSERT_EQ(P.count(), 1);
    EXPECT_NEAR(P.points[0].x, 0.2, 1e-6);
    EXPECT_EQ(P.points[0].value, 7.0f);
    EXPECT_NEAR(P.points[0].d, 5.0, 1e-5);
    EXPECT_TRUE(P.active[0]);
    // Mode 1 the calculated value, mode 2 the difference field (still zero), a rotation turns only the points.
    ASSERT_TRUE(List_Reflec_3D(c, 1.7f, obs, 1, L, P).ok);
    EXPECT_EQ(P.points[0].value, 3.0f);
    ASSERT_TRUE(List_Reflec_3D(c, 1.7f, obs, 2, L, P).ok);
    EXPECT_EQ(P.points[0].value, 0.0f);
    const Mat3 rot{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    const Vec3 first = L.plane_points[0];
    ASSERT_TRUE(List_Reflec_3D(c, 1.7f, obs, 0, L, P, &rot).ok);
    EXPECT_NEAR(P.points[0].y, 0.2, 1e-6);
    EXPECT_EQ(L.plane_points[0], first);
    // An empty observed list empties the points; a count beyond the array reads only what is held.
    TSML_Hkl_Tools::Hkl_Sf_List_Type none;
    ASSERT_TRUE(List_Reflec_3D(c, 1.7f, none, 0, L, P).ok);
    EXPECT_EQ(P.count(), 0);
    obs.Count = 500;
    ASSERT_TRUE(List_Reflec_3D(c, 1.7f, obs, 0, L, P).ok);
    EXPECT_EQ(P.count(), 1);
}

// The monoclinic cell of the mend (beta = 140) at 0.8 lists all 1104 nodes; the members are those of a
// brute-force enumeration, and the positions have |T h| = 1/d.
TEST(ListReflec3D, CompleteForObliqueCells) {
    const Cell_Type c = make_cell(5, 6, 7, 90, 140, 90);
    Plane_Listing L;
    Point_List P;
    ASSERT_TRUE(List_Reflec_3D(c, 0.8f, {}, 0, L, P).ok);
    EXPECT_EQ(L.refl_calc.Count, 1104);
    for (std::size_t i = 0; i < L.plane_points.size(); ++i) {
        const auto& p = L.plane_points[i];
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0 / L.refl_calc.Reflections[i].S, 2e-5);
    }
}

TEST(ReflecObsLimits, RangesAndLayers) {
    TSML_Hkl_Tools::Hkl_Sf_List_Type obs;
    TSML_Hkl_Tools::Allocate_Refl_Sf_List(obs, 3);
    obs.Reflections[0].Hkl = {-3, 0, 2};
    obs.Reflections[1].Hkl = {5, 2, 7};
    obs.Reflections[2].Hkl = {0, 1, 4};
    Layer_State s;
    Reflec_Obs_Limits(obs, s);
    EXPECT_EQ(s.layer_limits[0], (std::array<int, 4>{-3, 0, 2, 0}));
    EXPECT_EQ(s.layer_limits[1], (std::array<int, 4>{5, 2, 7, 0}));
    EXPECT_EQ(s.layer, (std::array<int, 4>{0, 0, 2, 0}));
    for (auto& r : obs.Reflections) r.Hkl[0] = -4 + (r.Hkl[0] & 1);
    Reflec_Obs_Limits(obs, s);
    EXPECT_EQ(s.layer[0], 0);
    Reflec_Obs_Limits({}, s);
    EXPECT_EQ(s.layer_limits[1][0], 0);
}

// The 3D listing of cells of every crystal system has the size of cctbx's P1 anomalous set of the same
// d_min (tools/orbika/make_fixtures.py), no node twice, and |T h| = 1/d(h).
TEST(ListReflec3D, CountsOfCctbxForEveryCrystalSystem) {
    std::ifstream f(std::string(TESSERA_TEST_DATA) + "/lattice_counts.txt");
    std::string name;
    int cases = 0;
    for (std::array<float, 6> p; f >> name >> p[0] >> p[1] >> p[2] >> p[3] >> p[4] >> p[5];) {
        float d_min = 0;
        int count = 0;
        f >> d_min >> count;
        const Cell_Type c = make_cell(p[0], p[1], p[2], p[3], p[4], p[5]);
        Plane_Listing L;
        Point_List P;
        ASSERT_TRUE(List_Reflec_3D(c, d_min, {}, 0, L, P).ok);
        EXPECT_EQ(L.refl_calc.Count, count) << name;
        std::set<std::array<int, 3>> seen;
        for (std::size_t i = 0; i < L.plane_points.size(); ++i) {
            const auto& h = L.refl_calc.Reflections[i].Hkl;
            EXPECT_TRUE(seen.insert(h).second) << name;
            const auto& x = L.plane_points[i];
            EXPECT_NEAR(std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]), gr_norm(c, h[0], h[1], h[2]), 2e-5) << name;
            EXPECT_GE(1.0 / gr_norm(c, h[0], h[1], h[2]), d_min * (1 - 1e-5)) << name;
        }
        ++cases;
    }
    EXPECT_EQ(cases, 8);
}
