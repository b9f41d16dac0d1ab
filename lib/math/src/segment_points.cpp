// Points on a segment. Horizontal and vertical segments step from the previous point; every other
// segment is interpolated as p1 + t (p2 - p1), which stays finite for steep segments.
#include "math/segment_points.hpp"

#include <cmath>

namespace TSML_Maths {

void Segment_Points(Plane_Point p1, Plane_Point p2, int n, std::span<Plane_Point> points) {
    for (auto& p : points) p = {0.0f, 0.0f};
    if (n < 2 || static_cast<std::size_t>(n) > points.size()) return;
    const float x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1];
    const float dx = x2 - x1, dy = y2 - y1;
    const float d = dx * dx + dy * dy;
    if (!(std::sqrt(d) > 1.0E-4f)) return;
    points[0] = p1;
    points[n - 1] = p2;
    if (n == 2) return;
    const float steps = static_cast<float>(n - 1);
    if (std::fabs(dy) <= 1.0E-4f) {
        const float h = std::fabs(dx) / steps;
        for (int k = 1; k < n - 1; ++k)
            points[k] = {x2 > x1 ? points[k - 1][0] + h : points[k - 1][0] - h, y1};
    } else if (std::fabs(dx) <= 1.0E-4f) {
        const float h = std::fabs(dy) / steps;
        for (int k = 1; k < n - 1; ++k)
            points[k] = {x1, y2 > y1 ? points[k - 1][1] + h : points[k - 1][1] - h};
    } else {
        for (int k = 1; k < n - 1; ++k) {
            const float t = static_cast<float>(k) / steps;
            points[k] = {x1 + t * dx, y1 + t * dy};
        }
    }
}

} // namespace TSML_Maths
