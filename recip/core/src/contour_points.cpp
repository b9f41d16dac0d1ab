/*
 * Collects the reflections close to a chosen index triple, in a layer across one of the three
 * index axes, as two in-layer indices with the intensity; matches beyond the storage cap are still
 * counted.
 */
#include "orbika/contour_points.hpp"

#include <algorithm>

namespace Orbika {

Contour_Points Select_Contour_Points(const std::vector<Refl_Intensity_Type>& records, int n_records, int view_dir,
                                     const std::array<int, 3>& hkl) {
    Contour_Points c;
    if (view_dir < 1 || view_dir > 3) return c;
    const std::size_t n = static_cast<std::size_t>(std::clamp<long long>(n_records, 0, static_cast<long long>(records.size())));
    const int layer = view_dir - 1, u = view_dir == 1 ? 1 : 0, v = view_dir == 3 ? 1 : 2;
    auto within = [](double value, int centre, double half) { return value >= centre - half && value <= centre + half; };
    for (std::size_t r = 0; r < n; ++r) {
        const Vec3& h = records[r].hkl;
        // Around index 2 the in-layer indices may run from 1.5 to 2.5, the layer index only from
        // about 1.95 to 2.05.
        if (!within(h[u], hkl[u], 0.5) || !within(h[v], hkl[v], 0.5) || !within(h[layer], hkl[layer], 0.05)) continue;
        ++c.candidates;
        if (static_cast<int>(c.x.size()) >= Contour_Point_Cap) continue;
        c.x.push_back(h[u]);
        c.y.push_back(h[v]);
        c.z.push_back(records[r].intensity);
    }
    return c;
}

} // namespace Orbika
