// Marching cubes on the module's cube table, with midpoints of the crossed edges as vertices.
#include "maps/isosurface_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace TSML_Density_Maps {

namespace {
// Builds isosurface points from a periodic density map by marching cubes. Each cube's eight
// corners are compared with the level to form a bit pattern, which picks a Cube_Entry listing the
// crossed edges in groups, and Edge_Midpoint turns each edge into a position. Corners and edges
// are numbered from 1 in the tables, while bit c of a pattern belongs to corner c + 1.
// Isosurface_Mesh does its own pattern folding, which has to match Cube_Index. Edge_Crossing_Point
// offers an interpolated position instead of the midpoint, but the mesh does not use it.
constexpr std::array<std::array<int, 3>, 8> corner_at{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                       {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}};
// Each pair lists the corner with the lower coordinate first, hence {4, 3} and {8, 7}.
// Edge_Crossing_Point relies on this, as it writes the fraction from the first corner straight in
// as the coordinate.
constexpr std::array<std::array<int, 2>, 12> edge_corners{{{1, 2}, {2, 3}, {4, 3}, {1, 4}, {5, 6}, {6, 7},
                                                           {8, 7}, {5, 8}, {1, 5}, {2, 6}, {4, 8}, {3, 7}}};
} // namespace

// Result is in units of one cube: edge 2 joins (1, 0, 0) and (1, 1, 0) and gives (1, 0.5, 0). An
// edge number outside 1 to 12 gives the origin.
std::array<float, 3> Edge_Midpoint(int edge) {
    if (edge < 1 || edge > 12) return {0.0f, 0.0f, 0.0f};
    const auto& a = corner_at[edge_corners[edge - 1][0] - 1];
    const auto& b = corner_at[edge_corners[edge - 1][1] - 1];
    return {0.5f * float(a[0] + b[0]), 0.5f * float(a[1] + b[1]), 0.5f * float(a[2] + b[2])};
}

int Cube_Index(const std::array<int, 8>& flags, bool triangle_mode) {
    int index = 0;
    for (int c = 0; c < 8; ++c)
        if (flags[c] != 0) index |= 1 << c;
    // A pattern and its complement cross the same edges, so one of the two is chosen: 0 to 127
    // normally, 128 to 255 in triangle mode. Corner 8 alone is 128 and becomes 127; corner 1 alone
    // is 1, or 254 in triangle mode.
    if (triangle_mode ? index < 128 : index >= 128) index = 255 - index;
    return index;
}

std::array<int, 8> Cube_Corner_Flags(int index) {
    std::array<int, 8> f{};
    for (int c = 0; c < 8; ++c) f[c] = (index >> c) & 1;
    return f;
}

std::array<float, 3> Edge_Crossing_Point(int edge, float level, const std::array<float, 8>& corners) {
    if (edge < 1 || edge > 12) return {0.0f, 0.0f, 0.0f};
    const int c1 = edge_corners[edge - 1][0], c2 = edge_corners[edge - 1][1];
    const auto& a = corner_at[c1 - 1];
    const auto& b = corner_at[c2 - 1];
    std::array<float, 3> p{float(a[0]), float(a[1]), float(a[2])};
    const float v1 = corners[c1 - 1], v2 = corners[c2 - 1];
    // Nearly equal corner values would make the division blow up, so the midpoint is used.
    // Otherwise values 2 and 6 with level 3 give t = 0.25. The fraction is not clamped, so the
    // level should lie between the two values.
    const float t = std::fabs(v1 - v2) <= 1.0E-5f ? 0.5f : (level - v1) / (v2 - v1);
    for (int x = 0; x < 3; ++x)
        if (a[x] != b[x]) p[x] = t;
    return p;
}

void Isosurface_Mesh(Map_View<const float> rho, Grid_Counts counts, std::span<const float> levels,
                     std::string_view mode, std::vector<int>& level_counts, std::vector<Mesh_Point>& points,
                     const std::optional<Box_Limits>& box, const std::optional<std::array<int, 3>>& steps, int cap) {
    // Outputs are reset before any check, so every early return leaves no points and a zero count
    // for each level.
    points.clear();
    level_counts.assign(levels.size(), 0);
    const int n[3] = {counts[0], counts[1], counts[2]};
    if (n[0] < 1 || n[1] < 1 || n[2] < 1 || n[0] > rho.na || n[1] > rho.nb || n[2] > rho.nc) return;
    const Map_View<const float> map(rho.data, n[0], n[1], n[2]);
    const bool triangles = mode.size() >= 2 && (mode.substr(0, 2) == "TR" || mode.substr(0, 2) == "tr");
    const std::array<Cube_Entry, 256>& table = Init_Cube_Tables();
    int s[3] = {1, 1, 1}, first[3], count[3];
    for (int a = 0; a < 3; ++a) {
        // A step below 1 is raised to 1, since s[a] divides in the count further down.
        if (steps) s[a] = std::max(1, (*steps)[a]);
        float lo = 0.0f, hi = 1.0f;
        if (box) {
            lo = std::min((*box)[2 * a], (*box)[2 * a + 1]);
            hi = std::max((*box)[2 * a], (*box)[2 * a + 1]);
        }
        // Far-off boxes are limited to what an integer position can hold.
        lo = std::clamp(lo, -1.0E4f, 1.0E4f);
        hi = std::clamp(hi, -1.0E4f, 1.0E4f);
        // Positions are 1-based and reach past the box. With n = 10, step 1 and no box, first is
        // -1, last is 11 and count is 13.
        first[a] = Nearest_Integer(lo * float(n[a])) - 1;
        const int last = Nearest_Integer(hi * float(n[a])) + 1;
        count[a] = std::max(0, (last - first[a] + s[a]) / s[a]);
        // The second test catches a NaN limit, which passes through the clamp unchanged.
        if (hi - lo > 8.0f || !(lo <= hi)) {
            Err_Maps.set(" Box larger than eight cells (or not a number) along an axis: no isosurface");
            return;
        }
    }
    const std::size_t limit = std::size_t(std::max(cap, 0));
    // Element offsets of the cube positions and of their far corners along each axis, wrapped once.
    std::vector<std::size_t> off[3][2];
    const std::size_t stride[3] = {1, std::size_t(n[0]), std::size_t(n[0]) * std::size_t(n[1])};
    for (int a = 0; a < 3; ++a)
        for (int u = 0; u < 2; ++u) {
            off[a][u].resize(std::size_t(count[a]));
            // Tables for u = 0 and u = 1 hold the near and far corner of each cube, one step
            // apart. Adding one entry per axis gives the element directly, so the inner loop needs
            // no wrapping.
            for (int q = 0; q < count[a]; ++q)
                off[a][u][q] = std::size_t(Map_View<const float>::wrap(first[a] + q * s[a] + u * s[a], n[a])) * stride[a];
        }
    const float* v = map.data;
    // Points of one level are stored together, so running sums of level_counts give where each
    // level starts in points.
    for (std::size_t L = 0; L < levels.size(); ++L) {
        const float level = levels[L];
        for (int ia = 0; ia < count[0]; ++ia) {
            const int i = first[0] + ia * s[0];
            for (int ib = 0; ib < count[1]; ++ib) {
                const int j = first[1] + ib * s[1];
                for (int ic = 0; ic < count[2]; ++ic) {
                    const int k = first[2] + ic * s[2];
                    int index = 0;
                    for (int c = 0; c < 8; ++c) {
                        const float value = v[off[0][corner_at[c][0]][ia] + off[1][corner_at[c][1]][ib] +
                                              off[2][corner_at[c][2]][ic]];
                        if (value >= level) index |= 1 << c; // a value that is not a number sets no bit
                    }
                    if (triangles ? index < 128 : index >= 128) index = 255 - index;
                    const Cube_Entry& e = table[index];
                    const int size = e.type >= 1 && e.type <= 6 ? Group_Size[e.type] : 0;
                    for (int g = 0; g < e.groups; ++g) {
                        // Groups are added whole or not at all, so points never holds part of a
                        // polygon. The break leaves only this cube; a smaller group from a later
                        // cube may still fit.
                        if (points.size() + std::size_t(size) > limit) {
                            Err_Maps.set("The number of points (ntr+" + std::to_string(size) +
                                         ") is higher than Max_Points: " + std::to_string(cap) + "!");
                            break;
                        }
                        for (int q = 0; q < size; ++q) {
                            const auto m = Edge_Midpoint(e.edges[g * size + q]);
                            // The unwrapped position is used, so the surface continues smoothly
                            // past the cell faces and coordinates may fall outside 0 to 1. With n
                            // = 10, i = 3, step 2 and midpoint 0.5 the result is 0.2 + 0.1 = 0.3.
                            points.push_back({float(i - 1) / float(n[0]) + m[0] * float(s[0]) / float(n[0]),
                                              float(j - 1) / float(n[1]) + m[1] * float(s[1]) / float(n[1]),
                                              float(k - 1) / float(n[2]) + m[2] * float(s[2]) / float(n[2]),
                                              float(e.type)});
                            ++level_counts[L];
                        }
                    }
                }
            }
        }
    }
}

} // namespace TSML_Density_Maps
