// Map sections and CONREC contour lines.
#include "maps/map_sections.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace TSML_Density_Maps {

namespace {

// Lower index (1-based) and fraction of a reduced coordinate along an axis of n points.
std::pair<int, float> section_cell(float u, int n) {
    int l = 1;
    if (std::fabs(u) > 1.0E-4f) {
        // Finds the interval holding u: for n = 10, u = 0.25 stops at l = 3, with fraction 0.5.
        // When nothing matches, l ends at n, the interval that closes back onto the first point.
        for (l = 1; l < n; ++l) {
            const float g = float(l - 1) / float(n);
            if (std::fabs(g - u) <= 1.0E-4f) break;
            if (g < u && u <= float(l) / float(n)) break;
        }
    }
    return {l, (u - float(l - 1) / float(n)) * float(n)};
}

} // namespace

// Samples a plane of the periodic map by bilinear interpolation. limits holds u start, v start, u
// end, v end, with both ends sampled, and section is stored with u running fastest. A refused
// request sets the error and leaves a section of zeros in the requested size.
void Map_Section(Map_View<const float> rho, Grid_Counts counts, int plane, int layer, const std::array<float, 4>& limits,
                 const std::array<int, 2>& samples, std::vector<float>& section) {
    const int nu = samples[0], nv = samples[1];
    section.assign(nu > 0 && nv > 0 ? std::size_t(nu) * std::size_t(nv) : 0, 0.0f);
    const bool fits = counts[0] >= 1 && counts[1] >= 1 && counts[2] >= 1 && counts[0] <= rho.na &&
                      counts[1] <= rho.nb && counts[2] <= rho.nc;
    // Fewer than two samples along an axis would divide by zero in du or dv.
    if (plane < 1 || plane > 3 || layer < 0 || nu < 2 || nv < 2 || !fits) {
        Err_Maps.set(" Invalid section request");
        return;
    }
    const Map_View<const float> map(rho.data, counts[0], counts[1], counts[2]);
    // Fixed axis, u axis, v axis (0 = a, 1 = b, 2 = c).
    static constexpr int axes[3][3] = {{2, 0, 1}, {0, 1, 2}, {1, 2, 0}};
    // Plane 1 fixes c with u along a and v along b; plane 2 fixes a and plane 3 fixes b, with the
    // other two axes in cyclic order.
    const int* ax = axes[plane - 1];
    const int nf = counts[ax[0]], n_u = counts[ax[1]], n_v = counts[ax[2]];
    // Brings the layer into 1 to nf. With nf = 10, layer 10 stays 10, 11 gives 0 and so 1, and 12
    // gives 1.
    int lay = layer % (nf + 1);
    if (lay == 0) lay = 1;
    const float du = (limits[2] - limits[0]) / float(nu - 1), dv = (limits[3] - limits[1]) / float(nv - 1);
    auto value = [&](int iu, int iv) {
        int idx[3];
        idx[ax[0]] = lay;
        idx[ax[1]] = iu;
        idx[ax[2]] = iv;
        return map(idx[0], idx[1], idx[2]);
    };
    for (int p = 1; p <= nu; ++p) {
        const auto [l, tu] = section_cell(Fold_Coordinate(limits[0] + float(p - 1) * du), n_u);
        // The neighbour of the last grid point is the first one, as the map is periodic.
        const int l1 = l == n_u ? 1 : l + 1;
        for (int q = 1; q <= nv; ++q) {
            const auto [m, tv] = section_cell(Fold_Coordinate(limits[1] + float(q - 1) * dv), n_v);
            const int m1 = m == n_v ? 1 : m + 1;
            const float f00 = value(l, m), f01 = value(l, m1), f10 = value(l1, m), f11 = value(l1, m1);
            // With both fractions at 0.5 this is the mean of the four corner values.
            section[std::size_t(p - 1) + std::size_t(nu) * std::size_t(q - 1)] =
                f00 + tv * (f01 - f00) + tu * (f10 - f00 + tv * (f11 - f01 - f10 + f00));
        }
    }
}

// h holds values minus the level, c the coordinates. With h = -1 and 3 at coordinates 0 and 4, the
// crossing is at 1. The two h values must differ, which Contour_Section ensures by asking only for
// sides whose ends have opposite signs.
float Level_Crossing(int m1, int m2, std::span<const float> h, std::span<const float> c) {
    return (h[m2] * c[m1] - h[m1] * c[m2]) / (h[m2] - h[m1]);
}

// Appends line segments as consecutive pairs of points, without clearing what points already
// holds; cap counts those earlier entries too. d has i running fastest, the layout Map_Section
// writes. An empty index range or nc below 1 returns without an error.
void Contour_Section(std::span<const float> d, int ilb, int iub, int jlb, int jub, std::span<const float> x,
                     std::span<const float> y, std::span<const float> z, int nc, std::vector<Contour_Point>& points,
                     int cap) {
    if (jlb >= jub || ilb >= iub || nc < 1) return;
    const std::size_t ni = std::size_t(iub - ilb) + 1, nj = std::size_t(jub - jlb) + 1;
    if (d.size() < ni * nj || x.size() < ni || y.size() < nj || z.size() < std::size_t(nc)) {
        Err_Maps.set(" Contour arrays smaller than their bounds");
        return;
    }
    // Case of a triangle by the signs of its vertices A, B (the centre), C; the first place fastest.
    static constexpr int cases[27] = {0, 0, 9, 0, 1, 5, 7, 4, 8, 0, 3, 6, 2, 3, 2, 6, 3, 0, 8, 4, 7, 5, 1, 0, 9, 0, 0};
    auto D = [&](int i, int j) { return d[std::size_t(i - ilb) + ni * std::size_t(j - jlb)]; };
    auto X = [&](int i) { return x[std::size_t(i - ilb)]; };
    auto Y = [&](int j) { return y[std::size_t(j - jlb)]; };
    bool dropped = false;
    float h[5], xh[5], yh[5];
    int s[5];
    for (int j = jub - 1; j >= jlb; --j)
        for (int i = ilb; i < iub; ++i) {
            const float c1 = D(i, j), c2 = D(i + 1, j), c3 = D(i + 1, j + 1), c4 = D(i, j + 1);
            const float dmin = std::min({c1, c2, c3, c4}), dmax = std::max({c1, c2, c3, c4});
            // Quick rejection using only the first and last level, so z must be in ascending
            // order.
            if (!(dmax >= z[0] && dmin <= z[nc - 1])) continue;
            for (int k = 1; k <= nc; ++k) {
                const float lev = z[k - 1];
                if (!(lev >= dmin && lev <= dmax)) continue;
                const float corner[4] = {c1, c2, c3, c4};
                const float cx[4] = {X(i), X(i + 1), X(i + 1), X(i)}, cy[4] = {Y(j), Y(j), Y(j + 1), Y(j + 1)};
                for (int m = 1; m <= 4; ++m) {
                    h[m] = corner[m - 1] - lev;
                    xh[m] = cx[m - 1];
                    yh[m] = cy[m - 1];
                }
                // The centre takes the mean of the corners and splits the cell into four
                // triangles. A plane through a triangle has at most one line at a level, which
                // settles saddle cells where four sides are crossed.
                h[0] = 0.25f * (h[1] + h[2] + h[3] + h[4]);
                xh[0] = 0.5f * (X(i) + X(i + 1));
                yh[0] = 0.5f * (Y(j) + Y(j + 1));
                for (int m = 0; m <= 4; ++m) s[m] = h[m] > 0.0f ? 1 : (h[m] < 0.0f ? -1 : 0);
                for (int m = 1; m <= 4; ++m) {
                    const int a = m, b = 0, c = m == 4 ? 1 : m + 1;
                    // The three signs, shifted to 0 to 2, form a base-3 index. A above with B and
                    // C below gives 2, which selects case 9: the line cuts the two sides meeting
                    // at A. A vertex merely touching the level, as in signs -1, -1, 0, gives case
                    // 0 and no line.
                    const int kase = cases[(s[a] + 1) + 3 * (s[b] + 1) + 9 * (s[c] + 1)];
                    if (kase == 0) continue;
                    auto cross = [&](int m1, int m2) {
                        return std::array<float, 2>{Level_Crossing(m1, m2, h, xh), Level_Crossing(m1, m2, h, yh)};
                    };
                    std::array<float, 2> p1, p2;
                    const std::array<float, 2> pa{xh[a], yh[a]}, pb{xh[b], yh[b]}, pc{xh[c], yh[c]};
                    switch (kase) {
                    case 1: p1 = pa; p2 = pb; break;
                    case 2: p1 = pb; p2 = pc; break;
                    case 3: p1 = pc; p2 = pa; break;
                    case 4: p1 = pa; p2 = cross(b, c); break;
                    case 5: p1 = pb; p2 = cross(c, a); break;
                    case 6: p1 = pc; p2 = cross(a, b); break;
                    case 7: p1 = cross(a, b); p2 = cross(b, c); break;
                    case 8: p1 = cross(b, c); p2 = cross(c, a); break;
                    default: p1 = cross(c, a); p2 = cross(a, b); break;
                    }
                    // Both points must fit, so the pairs stay whole. Scanning goes on after that,
                    // and the overflow is reported once at the end.
                    if (points.size() + 2 > std::size_t(cap > 0 ? cap : 0)) {
                        dropped = true;
                        continue;
                    }
                    // The third value is the level's number counted from 1, not its height.
                    points.push_back({p1[0], p1[1], float(k)});
                    points.push_back({p2[0], p2[1], float(k)});
                }
            }
        }
    if (dropped) Err_Maps.set(" The number of contour points is higher than " + std::to_string(cap) + "!");
}

} // namespace TSML_Density_Maps
