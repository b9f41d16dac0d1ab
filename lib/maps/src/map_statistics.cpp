// Map statistics, trilinear interpolation and the resampling onto a box grid.
#include "maps/map_statistics.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace TSML_Density_Maps {

void Density_Map_Stats(Map_View<const float> rho, float& Max_Value, float& Min_Value, float& Mean, float& Sigma) {
    Reset_Map_Error();
    const std::size_t n = rho.size();
    if (rho.nc < 1 || n == 0 || rho.data == nullptr) {
        Err_Maps.set("Some dimension on Rho is zero");
        return;
    }
    const float* v = rho.data;
    float vmax = v[0], vmin = v[0];
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(v[i])) {
            Err_Maps.set(" The map holds values that are not finite numbers");
            return;
        }
        vmax = std::max(vmax, v[i]);
        vmin = std::min(vmin, v[i]);
        sum += v[i];
    }
    // Single-precision running sums stop moving on large maps, and Q/N - mean^2 cancels on maps with an
    // offset: double sums, and the variance from the deviations about the mean.
    const double mean = sum / double(n);
    double q = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = double(v[i]) - mean;
        q += d * d;
    }
    const double var = q / double(n);
    Max_Value = vmax;
    Min_Value = vmin;
    Mean = float(mean);
    Sigma = var > 1.0E-4 ? float(std::sqrt(var)) : 0.0f;
}

float Trilinear_Interp(float u, float v, float w, float f000, float f001, float f010, float f011, float f100,
                       float f101, float f110, float f111) {
    const float low = Bilinear_Interp(u, v, f000, f010, f100, f110);
    const float high = Bilinear_Interp(u, v, f001, f011, f101, f111);
    return low + w * (high - low);
}

namespace {

// Lower grid index (1-based, before wrapping) and fraction of a coordinate in the cell along an axis.
struct Axis_Cell {
    int lower, upper;
    float t;
};

Axis_Cell cell_search(float c, int n) {
    const float eps = 1.0E-5f;
    int l = 1;
    if (c > eps) {
        for (l = 1; l <= n; ++l) {
            if (std::fabs(float(l) / float(n) - c) <= eps) {
                ++l; // on the grid plane l / n
                break;
            }
            if (float(l - 1) / float(n) < c && c <= float(l) / float(n)) break;
        }
        if (l > n + 1) l = n + 1;
    }
    float t = (c - float(l - 1) / float(n)) * float(n);
    if (std::fabs(t) <= eps) t = 0.0f;
    const int lower = l > n ? l - n : l;
    const int upper = lower + 1 > n ? 1 : lower + 1;
    return {lower, upper, t};
}

// Into the cell over any number of periods, then the snapping to the cell faces.
float reduce(float c) {
    c = c - std::floor(c);
    if (std::fabs(c) <= 1.0E-5f) return 0.0f;
    if (std::fabs(c - 1.0f) <= 1.0E-5f) return 1.0f;
    return c;
}

std::vector<Axis_Cell> axis_cells(float start, float end, int n) {
    std::vector<Axis_Cell> cells(static_cast<std::size_t>(n) + 1);
    const float step = std::fabs(end - start) / float(n);
    for (int i = 1; i <= n + 1; ++i) cells[i - 1] = cell_search(reduce(start + float(i - 1) * step), n);
    return cells;
}

} // namespace

void Map_To_Box_Grid(Map_View<const float> rho, Grid_Counts counts, const Box_Limits& box, std::span<float> out) {
    const int na = counts[0], nb = counts[1], nc = counts[2];
    if (na < 1 || nb < 1 || nc < 1 || na > rho.na || nb > rho.nb || nc > rho.nc) {
        Err_Maps.set(" Grid counts that do not fit the map");
        return;
    }
    const std::size_t sa = std::size_t(na) + 1, sb = std::size_t(nb) + 1, sc = std::size_t(nc) + 1;
    if (out.size() < sa * sb * sc) {
        Err_Maps.set(" Output array too small for the box grid");
        return;
    }
    const Map_View<const float> map(rho.data, na, nb, nc);
    auto at = [&](int i, int j, int k) -> float& {
        return out[std::size_t(i - 1) + sa * (std::size_t(j - 1) + sb * std::size_t(k - 1))];
    };
    const float e = 1.0E-5f;
    const bool unit_cell = std::fabs(box[0]) <= e && std::fabs(box[1] - 1.0f) <= e && std::fabs(box[2]) <= e &&
                           std::fabs(box[3] - 1.0f) <= e && std::fabs(box[4]) <= e && std::fabs(box[5] - 1.0f) <= e;
    if (unit_cell) {
        for (int i = 1; i <= na + 1; ++i)
            for (int j = 1; j <= nb + 1; ++j)
                for (int k = 1; k <= nc + 1; ++k) at(i, j, k) = map(i, j, k); // index n + 1 wraps to 1
        return;
    }
    // Each axis's cells depend on its own index only: found once per axis.
    const std::vector<Axis_Cell> ca = axis_cells(box[0], box[1], na), cb = axis_cells(box[2], box[3], nb),
                                 cc = axis_cells(box[4], box[5], nc);
    for (int i = 1; i <= na + 1; ++i) {
        const Axis_Cell& a = ca[i - 1];
        for (int j = 1; j <= nb + 1; ++j) {
            const Axis_Cell& b = cb[j - 1];
            for (int k = 1; k <= nc + 1; ++k) {
                const Axis_Cell& c = cc[k - 1];
                at(i, j, k) = Trilinear_Interp(
                    a.t, b.t, c.t, map(a.lower, b.lower, c.lower), map(a.lower, b.lower, c.upper),
                    map(a.lower, b.upper, c.lower), map(a.lower, b.upper, c.upper), map(a.upper, b.lower, c.lower),
                    map(a.upper, b.lower, c.upper), map(a.upper, b.upper, c.lower), map(a.upper, b.upper, c.upper));
            }
        }
    }
}

} // namespace TSML_Density_Maps
