// Scattering vectors from angle files written by an independent numpy script from a known UB
// (tools/orbika/make_fixtures.py): codes 1 and 3 give UB h, codes 0 and 2 (spot at the centre) the
// half-turn about y of it; code 4 with the spot at the centre equals code 3; code 5 gives zero, inactive.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "orbika/data_files.hpp"
#include "orbika/point_producers.hpp"

using namespace Orbika;

namespace {

struct Geometry_Fixture {
    Mat3 ub{};
    float lambda = 0;
    std::vector<Vec3i> hkl;
};

Geometry_Fixture load() {
    Geometry_Fixture g;
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/geometry_hkl.txt");
    std::string word;
    in >> word;
    for (auto& row : g.ub)
        for (auto& v : row) in >> v;
    in >> word >> g.lambda;
    for (Vec3i h; in >> h[0] >> h[1] >> h[2];) g.hkl.push_back(h);
    return g;
}

std::vector<std::string> lines_of(const std::string& name) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/" + name);
    std::ostringstream s;
    s << in.rdbuf();
    return Split_Lines(s.str());
}

Xyz_Limits wide() { return {{{-9, 9}, {-9, 9}, {-9, 9}}}; }

} // namespace

TEST(AnglePoints, AngleFilesOfAKnownUB) {
    const Geometry_Fixture g = load();
    ASSERT_GT(g.hkl.size(), 10u);
    for (int code : {0, 1, 2, 3}) {
        std::vector<Angle_Refl_Type> recs;
        int n = 0;
        const auto lines = lines_of("geometry_" + std::to_string(code) + ".dat");
        ASSERT_TRUE(Read_Angle_Lines(lines, "g", code, g.lambda, 100.0f, recs, n).ok);
        ASSERT_EQ(n, static_cast<int>(g.hkl.size()));
        Point_List pts;
        Reflec_Ang_3D(recs, code, g.lambda, 100.0f, wide(), pts);
        const float sign = code == 0 || code == 2 ? -1.0f : 1.0f;
        for (std::size_t r = 0; r < g.hkl.size(); ++r) {
            Vec3 x{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) x[i] += g.ub[i][j] * g.hkl[r][j];
            EXPECT_NEAR(pts.points[r].x, sign * x[0], 1e-4) << code << " " << r;
            EXPECT_NEAR(pts.points[r].y, x[1], 1e-4) << code << " " << r;
            EXPECT_NEAR(pts.points[r].z, sign * x[2], 1e-4) << code << " " << r;
            EXPECT_NEAR(pts.points[r].d, 1.0 / std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]), 1e-4);
            EXPECT_EQ(pts.points[r].value, 100.0f);
            EXPECT_TRUE(pts.active[r]);
        }
    }
}

TEST(AnglePoints, EdgeCases) {
    // Bisecting, lambda 1, omega 30: (-1, 0, 0).
    Angle_Refl_Type r;
    r.omega = 30;
    ASSERT_TRUE(Angle_Zvec(r, 0, 1.0f, 0.0f));
    EXPECT_NEAR(r.z_vec[0], -1.0, 1e-6);
    EXPECT_NEAR(r.z_vec[1], 0.0, 1e-6);
    // 4C+2D with gamma 0 and the spot at the centre: zero.
    r = {};
    r.omega = 20, r.chi = 30, r.phi = 40;
    Angle_Zvec(r, 2, 1.0f, 50.0f);
    for (float c : r.z_vec) EXPECT_NEAR(c, 0.0, 1e-7);
    // Zero circles: 4C+0D has +sin gamma, 4C+2D -sin gamma.
    r = {};
    r.gamma = 40;
    Angle_Zvec(r, 1, 1.5f, 0.0f);
    EXPECT_NEAR(r.z_vec[0], std::sin(40 * M_PI / 180) / 1.5, 1e-6);
    Angle_Zvec(r, 2, 1.5f, 80.0f);
    EXPECT_NEAR(r.z_vec[0], -std::sin(40 * M_PI / 180) / 1.5, 1e-6);
    EXPECT_NEAR(r.z_vec[1], (std::cos(40 * M_PI / 180) - 1) / 1.5, 1e-6);
    // NB+2D with the spot at the centre equals NB+0D; off centre it differs.
    for (float nu : {0.0f, 12.0f, -25.0f}) {
        Angle_Refl_Type a, b;
        a.gamma = b.gamma = 35, a.nu = b.nu = nu, a.omega = b.omega = -17;
        Angle_Zvec(a, 3, 1.1f, 0.0f);
        Angle_Zvec(b, 4, 1.1f, 300.0f);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.z_vec[i], b.z_vec[i], 1e-6);
        b.x_pix = 20;
        Angle_Zvec(b, 4, 1.1f, 300.0f);
        EXPECT_GT(std::fabs(a.z_vec[0] - b.z_vec[0]) + std::fabs(a.z_vec[1] - b.z_vec[1]), 1e-3);
    }
    // Code 5: zero vectors, inactive, infinite d; limits and the view turn.
    std::vector<Angle_Refl_Type> recs(2);
    Point_List pts;
    Reflec_Ang_3D(recs, 5, 1.0f, 0.0f, wide(), pts);
    ASSERT_EQ(pts.count(), 2);
    EXPECT_FALSE(pts.active[0]);
    EXPECT_TRUE(std::isinf(pts.points[0].d));
    recs[0].omega = 30;
    recs[1].omega = 10;
    Xyz_Limits lim = wide();
    lim[0] = {-0.5f, 9.0f};
    const Mat3 rot{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    Reflec_Ang_3D(recs, 0, 1.0f, 0.0f, lim, pts, &rot);
    EXPECT_FALSE(pts.active[0]); // x = -1 before the turn
    EXPECT_TRUE(pts.active[1]);
    EXPECT_NEAR(pts.points[0].y, -1.0, 1e-6);
    recs.clear();
    Reflec_Ang_3D(recs, 1, 1.0f, 0.0f, lim, pts);
    EXPECT_EQ(pts.count(), 0);
}
