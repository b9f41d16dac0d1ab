// The map peak search: its edge cases as small maps, refinement of off-grid Gaussian peaks, the
// merging of close peaks, and peaks of Gaussian maps on symmetry-expanded sites found inside the
// asymmetric unit at their sites modulo symmetry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <limits>
#include <vector>

#include "atoms/geometry_points.hpp"
#include "cell/crystal_cell.hpp"
#include "maps/map_peaks.hpp"
#include "symmetry/construction.hpp"
#include "symmetry/sym_oper.hpp"
#include "peer_python.hpp"
#include "peer_skip.hpp"

using namespace TSML_Density_Maps;
using TSML_Crystal_Metrics::Cell_Type;
using TSML_Symmetry::SpaceGroup_Type;
using Vec3 = std::array<float, 3>;

namespace {

struct Group_Cell {
    Cell_Type cell;
    SpaceGroup_Type group;
    Group_Cell(const char* symbol, Vec3 lengths, Vec3 angles) {
        TSML_Crystal_Metrics::Set_Cell(lengths, angles, cell);
        TSML_Symmetry::Set_SpaceGroup(symbol, group);
    }
};

// Gaussians of height h and width sigma (A) on the sites and all their symmetry images.
std::vector<float> gaussian_map(const Group_Cell& s, Grid_Counts n, const std::vector<Vec3>& sites,
                                const std::vector<float>& heights, float sigma, bool expand = true) {
    std::vector<float> m(std::size_t(n[0]) * n[1] * n[2], 0.0f);
    for (std::size_t q = 0; q < sites.size(); ++q) {
        std::vector<Vec3> images;
        const int ops = expand ? int(s.group.Ops.size()) : 1;
        for (int o = 0; o < ops; ++o) {
            const Vec3 y = expand ? TSML_Symmetry::Transform_Point(s.group.Ops[o], sites[q]) : sites[q];
            images.push_back(y);
        }
        for (const Vec3& y : images)
            for (int k = 0; k < n[2]; ++k)
                for (int j = 0; j < n[1]; ++j)
                    for (int i = 0; i < n[0]; ++i) {
                        Vec3 g{float(i) / n[0], float(j) / n[1], float(k) / n[2]};
                        Vec3 d;
                        for (int a = 0; a < 3; ++a) d[a] = g[a] - y[a] - std::round(g[a] - y[a]);
                        const float r = TSML_Geometry::Cell_Distance({0, 0, 0}, d, s.cell);
                        m[i + std::size_t(n[0]) * (j + std::size_t(n[1]) * k)] +=
                            heights[q] * std::exp(-0.5f * r * r / (sigma * sigma));
                    }
    }
    return m;
}

// Shortest distance from x to any image of the site, neighbouring cells included.
float distance_modulo_symmetry(const Group_Cell& s, const Vec3& x, const Vec3& site) {
    float best = 1e30f;
    for (const auto& op : s.group.Ops) {
        const Vec3 y = TSML_Symmetry::Transform_Point(op, site);
        Vec3 d;
        for (int a = 0; a < 3; ++a) d[a] = x[a] - y[a] - std::round(x[a] - y[a]);
        best = std::min(best, TSML_Geometry::Cell_Distance({0, 0, 0}, d, s.cell));
    }
    return best;
}

} // namespace

TEST(SearchMapPeaks, EdgeCases) {
    const Group_Cell p1("P 1", {10, 10, 10}, {90, 90, 90});
    const Grid_Counts n{20, 20, 20};
    const std::vector<float> constant(8000, 3.0f), zeros(8000, 0.0f);
    std::vector<Map_Peak> list;
    struct Case {
        const char* what;
        const std::vector<float>* map;
        int wanted, found;
    } cases[] = {{"constant", &constant, 5, 0}, {"zeros", &zeros, 5, 0}};
    for (const Case& c : cases) {
        int np = c.wanted;
        Search_Map_Peaks(Map_View<const float>(c.map->data(), 20, 20, 20), p1.group, p1.cell, np, list);
        EXPECT_EQ(np, c.found) << c.what;
        EXPECT_TRUE(list.empty()) << c.what;
    }
    // Three maxima: 5 asked gives 3, 2 asked stops at 2, fewer than 1 asked gives none at once.
    const std::vector<Vec3> sites{{0.2f, 0.3f, 0.4f}, {0.7f, 0.1f, 0.5f}, {0.45f, 0.8f, 0.15f}};
    const std::vector<float> map = gaussian_map(p1, n, sites, {10, 8, 6}, 0.9f, false);
    for (auto [asked, got] : {std::pair{5, 3}, std::pair{2, 2}, std::pair{0, 0}, std::pair{-3, 0}}) {
        int np = asked;
        Search_Map_Peaks(Map_View<const float>(map.data(), 20, 20, 20), p1.group, p1.cell, np, list);
        EXPECT_EQ(np, got) << asked;
        EXPECT_EQ(int(list.size()), got) << asked;
    }
    // In order of height; holes count only with Absolute, and keep their sign.
    int np = 3;
    Search_Map_Peaks(Map_View<const float>(map.data(), 20, 20, 20), p1.group, p1.cell, np, list);
    ASSERT_EQ(np, 3);
    for (int q = 0; q < 3; ++q) EXPECT_LT(TSML_Geometry::Cell_Distance({list[q][0], list[q][1], list[q][2]}, sites[q], p1.cell), 0.02f) << q;
    std::vector<float> holes(map.size());
    for (std::size_t i = 0; i < map.size(); ++i) holes[i] = -map[i] - 0.01f;
    np = 3;
    Search_Map_Peaks(Map_View<const float>(holes.data(), 20, 20, 20), p1.group, p1.cell, np, list);
    EXPECT_EQ(np, 0);
    np = 3;
    Search_Map_Peaks(Map_View<const float>(holes.data(), 20, 20, 20), p1.group, p1.cell, np, list, true);
    ASSERT_EQ(np, 3);
    EXPECT_LT(list[0][3], -9.0f);
    // Values that are not finite numbers.
    std::vector<float> bad = map;
    bad[77] = std::numeric_limits<float>::infinity();
    np = 3;
    Search_Map_Peaks(Map_View<const float>(bad.data(), 20, 20, 20), p1.group, p1.cell, np, list);
    EXPECT_EQ(np, 0);
    EXPECT_EQ(Err_Maps.message(), " The map holds values that are not finite numbers");
}

TEST(SearchMapPeaks, RefinementAndMerging) {
    const Group_Cell p1("P 1", {10, 10, 10}, {90, 90, 90});
    const Grid_Counts n{20, 20, 20};
    std::vector<Map_Peak> list;
    // On a grid point: exactly there. Just below the cell face: stored as 0.
    struct Case {
        Vec3 site, expected;
    } cases[] = {{{0.25f, 0.5f, 0.75f}, {0.25f, 0.5f, 0.75f}}, {{-0.0004f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.5f}}};
    for (const Case& c : cases) {
        const std::vector<float> m = gaussian_map(p1, n, {c.site}, {10}, 0.8f, false);
        int np = 1;
        Search_Map_Peaks(Map_View<const float>(m.data(), 20, 20, 20), p1.group, p1.cell, np, list);
        ASSERT_EQ(np, 1);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(list[0][a], c.expected[a], 2e-4f) << a;
    }
    // Two maxima 0.2 A apart (far enough apart to be separate grid maxima on a fine grid): one peak.
    const Grid_Counts fine{100, 20, 20};
    const std::vector<float> two = gaussian_map(p1, fine, {{0.30f, 0.5f, 0.5f}, {0.32f, 0.5f, 0.5f}}, {10, 9}, 0.05f, false);
    int np = 5;
    Search_Map_Peaks(Map_View<const float>(two.data(), 100, 20, 20), p1.group, p1.cell, np, list);
    EXPECT_EQ(np, 1);
    // Add_Unique_Peak on its own: an image of a stored peak is rejected.
    const Group_Cell pm1("P -1", {10, 10, 10}, {90, 90, 90});
    std::vector<Map_Peak> own;
    int found = 0;
    Add_Unique_Peak({0.1f, 0.2f, 0.3f, 5.0f}, pm1.group, pm1.cell, found, own);
    Add_Unique_Peak({0.9f, 0.8f, 0.7f, 4.0f}, pm1.group, pm1.cell, found, own);
    EXPECT_EQ(found, 1);
    Add_Unique_Peak({0.5f, 0.5f, 0.5f, 4.0f}, pm1.group, pm1.cell, found, own);
    EXPECT_EQ(found, 2);
    // Across a cell face: in I 4/m the 4-fold takes (0.4301, 0.0070, z) to (-0.0070, 0.4301, z), 0.07 A from
    // (0.0070, 0.4301, z) through x = 0, though folded into [0,1) the two lie a cell length apart.
    const Group_Cell i4m("I 4/m", {5.24f, 5.24f, 11.38f}, {90, 90, 90});
    std::vector<Map_Peak> face;
    found = 0;
    Add_Unique_Peak({0.4301f, 0.0070f, 0.1881f, 9.0f}, i4m.group, i4m.cell, found, face);
    Add_Unique_Peak({0.0070f, 0.4301f, 0.1881f, 9.0f}, i4m.group, i4m.cell, found, face);
    EXPECT_EQ(found, 1);
    // and in P 1 two peaks 0.1 A apart on either side of the face x = 0
    found = 0;
    own.clear();
    Add_Unique_Peak({0.005f, 0.5f, 0.5f, 5.0f}, p1.group, p1.cell, found, own);
    Add_Unique_Peak({0.995f, 0.5f, 0.5f, 4.0f}, p1.group, p1.cell, found, own);
    EXPECT_EQ(found, 1);
}

TEST(SearchMapPeaks, SymmetryExpandedSites) {
    struct Case {
        const char* group;
        Vec3 lengths, angles;
        std::vector<Vec3> sites;
    } cases[] = {
        {"P -1", {7.1f, 8.3f, 9.2f}, {80.0f, 95.0f, 100.0f}, {{0.13f, 0.27f, 0.36f}, {0.41f, 0.08f, 0.22f}}},
        {"P 21/c", {7.5f, 8.5f, 9.0f}, {90.0f, 104.0f, 90.0f}, {{0.17f, 0.11f, 0.29f}, {0.38f, 0.21f, 0.06f}}},
        {"P n m a", {8.4f, 5.4f, 6.9f}, {90.0f, 90.0f, 90.0f}, {{0.19f, 0.25f, 0.17f}, {0.06f, 0.03f, 0.31f}}},
    };
    for (const Case& c : cases) {
        const Group_Cell s(c.group, c.lengths, c.angles);
        ASSERT_FALSE(s.group.Ops.empty()) << c.group;
        const Grid_Counts n{36, 40, 40};
        const std::vector<float> m = gaussian_map(s, n, c.sites, {10.0f, 7.0f}, 0.45f);
        std::vector<Map_Peak> list;
        int np = 2;
        Search_Map_Peaks(Map_View<const float>(m.data(), n[0], n[1], n[2]), s.group, s.cell, np, list);
        ASSERT_EQ(np, 2) << c.group;
        for (int q = 0; q < 2; ++q) {
            const Vec3 x{list[q][0], list[q][1], list[q][2]};
            EXPECT_LT(distance_modulo_symmetry(s, x, c.sites[q]), 0.02f) << c.group << " peak " << q;
            for (int a = 0; a < 3; ++a) {
                EXPECT_GE(x[a], s.group.Asym_Unit[a][0]) << c.group;
                EXPECT_LE(x[a], s.group.Asym_Unit[a][1] + 1e-5f) << c.group;
            }
        }
    }
}

namespace {

// cctbx expands the sites (all operators, centrings included) and measures the distances modulo
// symmetry, so that neither the map nor the check rests on this library's symmetry.
const char* cctbx_script = R"(
import sys
from cctbx import sgtbx, uctbx, crystal
words = sys.stdin.read().split("|")
sg = sgtbx.space_group_info(words[0].strip()).group()
uc = uctbx.unit_cell([float(v) for v in words[1].split()])
sites = [tuple(float(v) for v in t.split()) for t in words[2].split(";") if t.strip()]
if words[3].strip() == "expand":
    for s in sites:
        print(" ".join(" ".join(repr(c) for c in op * s) for op in sg.all_ops()))
else:
    sps = crystal.symmetry(uc, space_group=sg).special_position_settings()
    peaks = [tuple(float(v) for v in t.split()) for t in words[4].split(";") if t.strip()]
    for s, p in zip(sites, peaks):
        print(repr(sgtbx.min_sym_equiv_distance_info(sps.sym_equiv_sites(s), p).dist()))
)";

std::string cctbx(const std::string& input) { return Maps_Test::Run_Python(cctbx_script, "", input); }

std::string triples(const std::vector<Vec3>& v) {
    std::string t;
    for (const Vec3& x : v) t += std::to_string(x[0]) + " " + std::to_string(x[1]) + " " + std::to_string(x[2]) + ";";
    return t;
}

} // namespace

TEST(SearchMapPeaks, GaussianMapsOfCctbxExpandedSites) {
    struct Case {
        const char* group;
        Vec3 lengths, angles;
        Grid_Counts n;
        std::vector<Vec3> sites;
    } cases[] = {
        {"P -1", {7.1f, 8.3f, 9.2f}, {80.0f, 95.0f, 100.0f}, {30, 36, 40}, {{0.13f, 0.27f, 0.36f}, {0.41f, 0.08f, 0.22f}}},
        {"P 1 21/c 1", {7.5f, 8.5f, 9.0f}, {90.0f, 104.0f, 90.0f}, {32, 36, 36}, {{0.17f, 0.11f, 0.29f}, {0.38f, 0.21f, 0.06f}}},
        {"P n m a", {8.4f, 5.4f, 6.9f}, {90.0f, 90.0f, 90.0f}, {36, 24, 30}, {{0.19f, 0.25f, 0.17f}, {0.06f, 0.03f, 0.31f}}},
        {"F m -3 m", {5.64f, 5.64f, 5.64f}, {90.0f, 90.0f, 90.0f}, {24, 24, 24}, {{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        const std::string cell = std::to_string(c.lengths[0]) + " " + std::to_string(c.lengths[1]) + " " +
                                 std::to_string(c.lengths[2]) + " " + std::to_string(c.angles[0]) + " " +
                                 std::to_string(c.angles[1]) + " " + std::to_string(c.angles[2]);
        const std::string expanded = cctbx(std::string(c.group) + "|" + cell + "|" + triples(c.sites) + "|expand|");
        if (expanded.empty()) {
            TESSERA_PEER_SKIP() << "python3-cctbx under /usr/bin/python3";
        }
        // The images of site q, one line per site; each image gets its share of the site's height.
        const Group_Cell s(c.group, c.lengths, c.angles);
        std::vector<float> m(std::size_t(c.n[0]) * c.n[1] * c.n[2], 0.0f);
        std::istringstream lines(expanded);
        std::string line;
        const float heights[2] = {10.0f, 7.0f};
        for (int q = 0; q < 2 && std::getline(lines, line); ++q) {
            std::istringstream w(line);
            std::vector<Vec3> images;
            for (Vec3 y; w >> y[0] >> y[1] >> y[2];) images.push_back(y);
            const std::vector<float> part = gaussian_map(s, c.n, images, std::vector<float>(images.size(), heights[q] / images.size()), 0.45f, false);
            for (std::size_t i = 0; i < m.size(); ++i) m[i] += part[i];
        }
        std::vector<Map_Peak> list;
        int np = 2;
        Search_Map_Peaks(Map_View<const float>(m.data(), c.n[0], c.n[1], c.n[2]), s.group, s.cell, np, list);
        ASSERT_EQ(np, 2) << c.group;
        std::vector<Vec3> found;
        for (const Map_Peak& p : list) {
            found.push_back({p[0], p[1], p[2]});
            for (int a = 0; a < 3; ++a) {
                EXPECT_GE(p[a], s.group.Asym_Unit[a][0]) << c.group;
                EXPECT_LE(p[a], s.group.Asym_Unit[a][1] + 1e-5f) << c.group;
            }
        }
        std::istringstream dist(cctbx(std::string(c.group) + "|" + cell + "|" + triples(c.sites) + "|distance|" + triples(found)));
        for (int q = 0; q < 2; ++q) {
            double d = 1e9;
            dist >> d;
            EXPECT_LT(d, 0.02) << c.group << " peak " << q;
        }
    }
}

// A maximum is above all 26 neighbours (corners too) of the map itself, not of a copy rounded to a
// thousandth of its top; the list is in order of height however close the heights, every maximum once.
TEST(SearchMapPeaks, EveryMaximumOnceStrongestFirst) {
    const Group_Cell p1("P 1", {10, 10, 10}, {90, 90, 90});
    const int N = 16;
    auto at = [&](int i, int j, int k) { return std::size_t(i) + std::size_t(N) * (std::size_t(j) + std::size_t(N) * k); };
    std::vector<float> m(std::size_t(N) * N * N, 0.0f);
    m[at(8, 8, 8)] = 10000.0f;  // a tall origin-like peak sets the scale
    m[at(2, 2, 2)] = 3.0f;      // below its corner neighbour: no maximum
    m[at(3, 3, 3)] = 3.4f;      // the corner: a maximum
    m[at(12, 2, 2)] = 2.6f;     // two weak maxima 0.04 % of the top apart, the weaker met first
    m[at(2, 12, 12)] = 2.8f;
    int np = 10;
    std::vector<Map_Peak> list;
    Search_Map_Peaks(Map_View<const float>(m.data(), N, N, N), p1.group, p1.cell, np, list);
    ASSERT_EQ(np, 4);
    const float heights[4] = {10000.0f, 3.4f, 2.8f, 2.6f};
    for (int q = 0; q < 4; ++q) EXPECT_FLOAT_EQ(list[std::size_t(q)][3], heights[q]) << q;
    for (const Map_Peak& p : list) EXPECT_FALSE(p[0] == 2.0f / N && p[1] == 2.0f / N) << "the point below its corner";
}
