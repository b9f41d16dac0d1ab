// Isosurfaces of a periodic map by marching cubes with a table of its own: surface vertices at the
// midpoints of the crossed cube edges, groups (triangles, quadrilaterals and composite groups) written
// as one flat list of points, each carrying the type of its group. The table's first half describes a
// cube with polygons of up to five corners, its second half with triangles only; the mode chooses.
// Error state: Isosurface_Mesh sets Err_Maps when a group does not fit under the cap; never resets it.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "maps/map_conventions.hpp"

namespace TSML_Density_Maps {

// Number of groups, group type and up to 12 edge numbers (0 after the last group).
struct Cube_Entry {
    int groups = 0;
    int type = 0;
    std::array<int, 12> edges{};
};
extern const std::array<Cube_Entry, 256> Cube_Table_Data;

// Points of a group of each type (index 1..6).
inline constexpr std::array<int, 7> Group_Size{0, 3, 4, 7, 10, 4, 7};

// Fractional x, y, z and the group type.
using Mesh_Point = std::array<float, 4>;

// The table (immutable; Init_Cube_Tables is kept for callers that ask for it by name).
inline const std::array<Cube_Entry, 256>& Init_Cube_Tables() { return Cube_Table_Data; }
// Midpoint of cube edge 1..12 in unit-cube coordinates; any other number gives (0, 0, 0).
std::array<float, 3> Edge_Midpoint(int edge);
// Sum of Flags(c) 2^(c-1), folded into the triangle half (below 128 becomes 255 - index) or the
// polygon half (128 or more becomes 255 - index).
int Cube_Index(const std::array<int, 8>& flags, bool triangle_mode);
std::array<int, 8> Cube_Corner_Flags(int index);
// The point of the edge where the linear interpolant of its corner values equals the level.
std::array<float, 3> Edge_Crossing_Point(int edge, float level, const std::array<float, 8>& corners);

// Meshes every level in order; points go to points (cleared first) up to cap, level_counts gets the points
// of each level. Mode "TR"/"tr" (first two characters): triangle mode; anything else polygon mode. Box
// absent: 0..1 on every axis; steps absent: 1, 1, 1 (below 1 counts as 1).
void Isosurface_Mesh(Map_View<const float> rho, Grid_Counts counts, std::span<const float> levels,
                     std::string_view mode, std::vector<int>& level_counts, std::vector<Mesh_Point>& points,
                     const std::optional<Box_Limits>& box = std::nullopt,
                     const std::optional<std::array<int, 3>>& steps = std::nullopt, int cap = 500000);

} // namespace TSML_Density_Maps
