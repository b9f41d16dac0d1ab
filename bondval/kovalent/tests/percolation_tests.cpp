// Percolation on analytic landscapes E = A s(x) + B s(y) + C s(z), s(t) = (1 - cos 2 pi t) / 2, with
// A < B < C < A + B + C. The graph is that of the isosurface: its tube along a appears above A, the sheets
// spanning a and b above B; the surface never meets the c faces (the region above the level stays a slab
// about z = 1/2), so c is never found on these maps although the region itself opens along c above C.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "kovalent/percolation.hpp"

using kovalent::PERCOL_ANALYSIS;
using kovalent::Percol_State;

namespace {

struct Landscape {
    int n[3];
    std::vector<float> values;
    Landscape(int na, int nb, int nc, float A, float B, float C) : n{na, nb, nc} {
        auto s = [](float t) { return 0.5f * (1.0f - std::cos(2.0f * float(M_PI) * t)); };
        values.resize(std::size_t(na) * nb * nc);
        for (int k = 0; k < nc; ++k)
            for (int j = 0; j < nb; ++j)
                for (int i = 0; i < na; ++i)
                    values[i + std::size_t(na) * (j + std::size_t(nb) * k)] =
                        A * s(float(i) / na) + B * s(float(j) / nb) + C * s(float(k) / nc);
    }
    TSML_Density_Maps::Map_View<const float> view() const { return {values.data(), n[0], n[1], n[2]}; }
};

// The backward scan the hash must reproduce.
std::vector<int> backward_scan(const std::vector<TSML_Density_Maps::Mesh_Point>& p, const std::array<float, 3>& t) {
    std::vector<int> node(p.size());
    int count = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        node[i] = 0;
        for (std::size_t q = i; q-- > 0;)
            if (std::fabs(p[i][0] - p[q][0]) < t[0] && std::fabs(p[i][1] - p[q][1]) < t[1] &&
                std::fabs(p[i][2] - p[q][2]) < t[2]) {
                node[i] = node[q];
                break;
            }
        if (!node[i]) node[i] = ++count;
    }
    return node;
}

} // namespace

TEST(Percolation, AnalyticLandscapeEnergies) {
    const Landscape L(20, 20, 20, 0.3f, 0.8f, 1.7f);
    std::array<float, 3> e{-1, -1, -1};
    const auto st = PERCOL_ANALYSIS(L.view(), 0.0f, 0.0f, 2.0f, 0.01f, e);
    EXPECT_FALSE(st.Truncated);
    const float A[3] = {0.3f, 0.8f, 1.7f};
    for (int a = 0; a < 2; ++a) {
        EXPECT_GE(e[a], A[a] - 1e-5f) << a;
        EXPECT_LE(e[a], A[a] + 0.02f) << a;
        EXPECT_TRUE(Percol_State.Perc_Found[a]);
    }
    EXPECT_FLOAT_EQ(e[2], -1.0f);
}

TEST(Percolation, MaximumBelowAxisLeavesItUnfound) {
    const Landscape L(16, 16, 16, 0.3f, 0.8f, 1.7f);
    std::array<float, 3> e{-1, -1, -1};
    PERCOL_ANALYSIS(L.view(), 0.0f, 0.0f, 1.0f, 0.1f, e);
    EXPECT_GT(e[0], 0.0f);
    EXPECT_GT(e[1], 0.0f);
    EXPECT_FLOAT_EQ(e[2], -1.0f); // kept: c does not percolate below 1.0
    EXPECT_FALSE(Percol_State.Perc_Found[2]);
}

TEST(Percolation, LevelsOutsideTheMapGiveEmptyMeshes) {
    const Landscape L(12, 12, 12, 0.3f, 0.8f, 1.7f);
    for (const float level : {-1.0f, 5.0f}) {
        std::array<float, 3> e{-1, -1, -1};
        PERCOL_ANALYSIS(L.view(), 0.0f, level, level, 0.0f, e);
        EXPECT_EQ(Percol_State.N_Nodes, 0) << level;
        EXPECT_EQ(Percol_State.Components_Inside, 0) << level;
        EXPECT_EQ(e, (std::array<float, 3>{-1, -1, -1})) << level;
        EXPECT_EQ(Percol_State.Levels_Done, 1);
    }
}

TEST(Percolation, StopsAndLevelCounts) {
    const Landscape L(12, 12, 12, 0.3f, 0.8f, 1.7f);
    struct Case {
        float low, high, step;
        std::optional<int> axis;
        int levels;
    } const cases[] = {
        {0.0f, 3.0f, 0.0f, std::nullopt, 1}, // a step of 0: one level, never an endless loop
        {0.5f, 0.0f, 0.1f, std::nullopt, 1}, // first level beyond the limit: still processed
        {0.05f, 3.0f, 0.1f, 2, 9},           // axis b: stops at the first level at which b percolates
        {0.05f, 3.0f, 0.1f, std::nullopt, 30}, // c never found: every level up to the limit
        {2.05f, 0.0f, -0.5f, std::nullopt, 5}, // downwards while the level is at least the limit
    };
    for (const auto& c : cases) {
        std::array<float, 3> e{-1, -1, -1};
        PERCOL_ANALYSIS(L.view(), 0.0f, c.low, c.high, c.step, e, c.axis);
        EXPECT_EQ(Percol_State.Levels_Done, c.levels) << c.low << " " << c.step;
    }
}

TEST(Percolation, ReferenceEnergyAndListing) {
    const Landscape L(12, 12, 12, 0.3f, 0.8f, 1.7f);
    std::array<float, 3> e{-1, -1, -1};
    std::ostringstream out;
    PERCOL_ANALYSIS(L.view(), 0.25f, 1.25f, 1.25f, 0.1f, e, std::nullopt, &out);
    EXPECT_FLOAT_EQ(e[0], 1.0f);
    EXPECT_FLOAT_EQ(e[1], 1.0f);
    EXPECT_FLOAT_EQ(e[2], -1.0f);
    const std::string s = out.str();
    EXPECT_NE(s.find("              ======== PERCOL_ANALYSIS ========\n"), std::string::npos);
    EXPECT_NE(s.find("    Energy above the minimum =   1.00 eV\n"), std::string::npos);
    EXPECT_NE(s.find("            Percolation along a: Yes, Percolation energy:   1.00 eV\n"), std::string::npos);
    EXPECT_NE(s.find("            Percolation along c: No\n\n"), std::string::npos);
    EXPECT_NE(s.find("            Vertex   nodes: "), std::string::npos);
}

TEST(Percolation, TruncatedMeshStopsTheSearch) {
    const Landscape L(16, 16, 16, 0.3f, 0.8f, 1.7f);
    std::array<float, 3> e{-1, -1, -1};
    Percol_State.Mesh_Cap = 300;
    std::ostringstream out;
    const auto st = PERCOL_ANALYSIS(L.view(), 0.0f, 0.0f, 3.0f, 0.1f, e, std::nullopt, &out);
    Percol_State.Mesh_Cap = 500000;
    EXPECT_TRUE(st.Truncated);
    EXPECT_NE(st.Message.find("higher than Max_Points: 300!"), std::string::npos);
    EXPECT_NE(out.str().find(" => The number of points"), std::string::npos);
    EXPECT_EQ(e, (std::array<float, 3>{-1, -1, -1})); // no level is reported from a cut mesh
}

TEST(Percolation, NodeMergingMatchesTheBackwardScan) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, 1.0f), jitter(-0.004f, 0.004f);
    const std::array<float, 3> tol{0.01f / 20, 0.01f / 20, 0.01f / 20};
    std::vector<TSML_Density_Maps::Mesh_Point> pts;
    std::vector<TSML_Density_Maps::Mesh_Point> seeds;
    for (int i = 0; i < 300; ++i) seeds.push_back({u(rng), u(rng), u(rng), 1});
    seeds.push_back({0, 0, 0, 1});
    seeds.push_back({1, 1, 1, 1}); // the opposite corner stays a node of its own
    for (int i = 0; i < 4000; ++i) {
        auto p = seeds[rng() % seeds.size()];
        for (int a = 0; a < 3; ++a) p[a] += jitter(rng) * tol[a] * 100.0f; // some within, some beyond tol
        pts.push_back(p);
    }
    int n = 0;
    const auto fast = kovalent::Merge_Mesh_Points(pts, tol, n);
    const auto slow = backward_scan(pts, tol);
    EXPECT_EQ(fast, slow);
    EXPECT_EQ(n, *std::max_element(slow.begin(), slow.end()));
}

TEST(Percolation, CornerAndFaceNodeKinds) {
    // A bowl around the cell corner: every cube around the origin is crossed, so points lie on the faces,
    // edges and corners of the cell.
    const Landscape L(8, 8, 8, 1.0f, 1.0f, 1.0f);
    std::array<float, 3> e{-1, -1, -1};
    PERCOL_ANALYSIS(L.view(), 0.0f, 1.5f, 1.5f, 0.0f, e);
    const auto& k = Percol_State.Node_Kind_Count;
    EXPECT_EQ(k[0] + k[1] + k[2] + k[3], Percol_State.N_Nodes);
    EXPECT_GT(k[1], 0);
    EXPECT_GT(Percol_State.Exterior_Bonds, 0);
}
