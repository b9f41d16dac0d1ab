// Equally spaced points of the plane along a straight segment, both ends included
// (the 2D-detector viewer samples a segment between two image positions with it).
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <span>

namespace TSML_Maths {

using Plane_Point = std::array<float, 2>; // (x, y), single precision

// Zeroes every point of `points`, then stores n points from p1 to p2 in points[0..n-1]; the end point is
// stored exactly as given. n < 2, a segment shorter than 1.0E-4, or n larger than points.size() leave all
// points zero.
void Segment_Points(Plane_Point p1, Plane_Point p2, int n, std::span<Plane_Point> points);

} // namespace TSML_Maths
