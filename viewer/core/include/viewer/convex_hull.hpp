// The convex hull of a small point set (a coordination shell), built incrementally from a seed
// tetrahedron and drawn at once as lit triangles with optional outline edges into the open list.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "viewer/scene.hpp"

namespace viewer {

struct Hull_Error {
    bool flag = false;
    std::string text = "No error in chull3D";
};

// The hull as the last call left it: faces by their corners (outward counter-clockwise) and the
// edges that were drawn as outline.
struct Hull_Result {
    std::vector<std::array<Vec3, 3>> faces;
    std::vector<std::array<Vec3, 2>> drawn_edges;
};

// points: column i = x, y, z of point i; rows must be 3. A degenerate set (fewer than four points,
// colinear, coplanar) sets the error and draws nothing.
void chull3D(Scene& scene, std::span<const Vec3> points, const Colour& colour, bool draw_edges,
             const Vec3& edge_colour, float line_width, Hull_Error& error, Hull_Result* result = nullptr,
             int rows = 3);

} // namespace viewer
