// Two-dimensional views of a periodic map: a section sampled over a rectangle of a grid plane, and the
// contour lines of such a section traced by the CONREC method (each grid rectangle cut into four
// triangles about its centre), stored as pairs of points up to a cap.
// Error state: Map_Section sets Err_Maps on an invalid request and Contour_Section when it drops
// segments at the cap or its arrays do not fit; neither resets it.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "maps/map_conventions.hpp"

namespace TSML_Density_Maps {

inline constexpr int Default_Output_Cap = 500000;

// Plane 1: layer along c, u along a, v along b; 2: layer along a, u along b, v along c; 3: layer along b,
// u along c, v along a. Layers count from 1 (0 and n + 1 give the first plane). limits = (u_min, v_min,
// u_max, v_max); section becomes nu x nv, u fastest, both ends sampled. A plane code outside 1..3, a
// negative layer, fewer than 2 samples or counts that do not fit the map: a zero section and a message.
void Map_Section(Map_View<const float> rho, Grid_Counts counts, int plane, int layer, const std::array<float, 4>& limits,
                 const std::array<int, 2>& samples, std::vector<float>& section);

// (H(m2) C(m1) - H(m1) C(m2)) / (H(m2) - H(m1)) over the five vertices of a CONREC cell (0 the centre).
float Level_Crossing(int m1, int m2, std::span<const float> h, std::span<const float> c);

// One stored point: x, y and the number of the level (1-based, as a real).
using Contour_Point = std::array<float, 3>;

// d is column-major over i = ilb..iub (fastest) and j = jlb..jub; x and y the coordinates of those rows
// and columns, z the nc levels in ascending order. Segments are appended to points (two points each)
// while there is room under the cap; a dropped segment sets the error.
void Contour_Section(std::span<const float> d, int ilb, int iub, int jlb, int jub, std::span<const float> x,
                     std::span<const float> y, std::span<const float> z, int nc, std::vector<Contour_Point>& points,
                     int cap = Default_Output_Cap);

} // namespace TSML_Density_Maps
