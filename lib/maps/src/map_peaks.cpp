// Map peak search, peak refinement and the merging of symmetry-equivalent peaks.
#include "maps/map_peaks.hpp"

#include <algorithm>
#include <cmath>

#include "atoms/geometry_points.hpp"
#include "symmetry/sym_oper.hpp"

namespace TSML_Density_Maps {

namespace {

using TSML_Symmetry::SpaceGroup_Type;
using TSML_Symmetry::Sym_Oper_Type;
using Vec3 = std::array<float, 3>;

const Sym_Oper_Type& identity() {
    static const Sym_Oper_Type op = [] {
        Sym_Oper_Type o;
        for (int i = 0; i < 3; ++i) o.Rotation[i][i] = 1;
        return o;
    }();
    return op;
}

int op_count(const SpaceGroup_Type& g) {
    return std::max(0, std::min<int>(g.Multiplicity > 0 ? g.Multiplicity : int(g.Ops.size()), int(g.Ops.size())));
}
const Sym_Oper_Type& op_of(const SpaceGroup_Type& g, int k) { return op_count(g) == 0 ? identity() : g.Ops[k]; }

Vec3 folded_image(const Sym_Oper_Type& op, const Vec3& x) {
    const Vec3 y = TSML_Symmetry::Transform_Point(op, x);
    return {Fold_Coordinate(y[0]), Fold_Coordinate(y[1]), Fold_Coordinate(y[2])};
}

// The candidate's image in the asymmetric unit and whether it duplicates a stored peak.
bool merge(const Map_Peak& peak, const SpaceGroup_Type& g, const TSML_Crystal_Metrics::Cell_Type& cell,
           std::vector<Map_Peak>& list, int& found) {
    const int m = std::max(1, op_count(g));
    const Vec3 x{peak[0], peak[1], peak[2]};
    Vec3 red{};
    for (int k = 0; k < m; ++k) {
        red = folded_image(op_of(g, k), x);
        bool inside = true;
        for (int a = 0; a < 3; ++a)
            inside = inside && g.Asym_Unit[a][0] <= red[a] && red[a] <= g.Asym_Unit[a][1] + 1.0E-5f;
        if (inside) break;
    }
    for (int p = 0; p < found; ++p)
        for (int k = 0; k < m; ++k) {
            // The image's lattice translate nearest the candidate: two peaks across a cell face are close.
            Vec3 img = folded_image(op_of(g, k), {list[p][0], list[p][1], list[p][2]});
            for (int a = 0; a < 3; ++a) img[a] += std::round(red[a] - img[a]);
            if (TSML_Geometry::Cell_Distance(red, img, cell) <= 0.25f) return false;
        }
    if (int(list.size()) <= found) list.resize(std::size_t(found) + 1);
    list[found] = {red[0], red[1], red[2], peak[3]};
    ++found;
    return true;
}

// The stencil fit on a map scaled so that its largest value is 1000; values below 1 count as 1.
template <class T> std::array<float, 3> refine_position(Map_View<const T> map, int i, int j, int k) {
    auto L = [&](int u, int v, int w) { return std::log(std::max(float(map(i + u, j + v, k + w)), 1.0f)); };
    const float l0 = L(0, 0, 0);
    // Gradients: the five points on each side of the centre along an axis.
    auto side = [&](int axis, int s) {
        float sum = 0.0f;
        for (int p = -1; p <= 1; ++p)
            for (int q = -1; q <= 1; ++q) {
                if (p != 0 && q != 0) continue;
                int o[3];
                o[axis] = s;
                o[(axis + 1) % 3] = p;
                o[(axis + 2) % 3] = q;
                sum += L(o[0], o[1], o[2]);
            }
        return sum;
    };
    const float g[3] = {(side(0, 1) - side(0, -1)) / 10.0f, (side(1, 1) - side(1, -1)) / 10.0f,
                        (side(2, 1) - side(2, -1)) / 10.0f};
    auto off = [](int axis, int s, int other, int t) {
        std::array<int, 3> o{0, 0, 0};
        o[axis] = s;
        o[other] = t;
        return o;
    };
    auto Lo = [&](const std::array<int, 3>& o) { return L(o[0], o[1], o[2]); };
    float h[3][3];
    for (int a = 0; a < 3; ++a) {
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        const float faces_off = Lo(off(b, 1, c, 0)) + Lo(off(b, -1, c, 0)) + Lo(off(c, 1, b, 0)) + Lo(off(c, -1, b, 0));
        float edges_on = 0.0f, edges_off = 0.0f;
        for (int s : {-1, 1})
            for (int t : {-1, 1}) {
                edges_on += Lo(off(a, s, b, t)) + Lo(off(a, s, c, t));
                edges_off += Lo(off(b, s, c, t));
            }
        h[a][a] = (Lo(off(a, -1, b, 0)) + Lo(off(a, 1, b, 0)) - 10.0f * l0 - 6.0f * faces_off + 5.0f * edges_on -
                   2.0f * edges_off) /
                  21.0f;
        h[a][b] = h[b][a] = (Lo(off(a, 1, b, 1)) - Lo(off(a, 1, b, -1)) - Lo(off(a, -1, b, 1)) + Lo(off(a, -1, b, -1))) / 4.0f;
    }
    // H d = -g by Cramer's rule; with no solution, or a step beyond one grid step (a broad peak on a
    // slope), each axis's parabola through its three points, whose vertex at a grid maximum lies within
    // half a step.
    auto det3 = [](const float m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const float det = det3(h);
    float d[3] = {0.0f, 0.0f, 0.0f};
    bool solved = false;
    if (det != 0.0f && std::isfinite(det)) {
        for (int col = 0; col < 3; ++col) {
            float m[3][3];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) m[r][c] = c == col ? -g[r] : h[r][c];
            d[col] = det3(m) / det;
        }
        solved = std::fabs(d[0]) <= 1.0f && std::fabs(d[1]) <= 1.0f && std::fabs(d[2]) <= 1.0f;
    }
    if (!solved)
        for (int a = 0; a < 3; ++a) {
            const float lo = Lo(off(a, -1, (a + 1) % 3, 0)), hi = Lo(off(a, 1, (a + 1) % 3, 0));
            const float curve = lo - 2.0f * l0 + hi;
            d[a] = curve < 0.0f ? std::clamp(0.5f * (lo - hi) / curve, -0.5f, 0.5f) : 0.0f;
        }
    const int idx[3] = {i, j, k}, n[3] = {map.na, map.nb, map.nc};
    std::array<float, 3> x{};
    for (int a = 0; a < 3; ++a) {
        float v = Fold_Coordinate(float(idx[a] - 1) / float(n[a]) + d[a] / float(n[a]));
        if (v <= 0.001f || 1.0f - v <= 0.001f) v = 0.0f;
        x[a] = v;
    }
    return x;
}

} // namespace

std::array<float, 3> Refine_Peak_Position(Map_View<const int> map, int i, int j, int k) {
    return refine_position(map, i, j, k);
}

void Add_Unique_Peak(const Map_Peak& peak, const TSML_Symmetry::SpaceGroup_Type& group,
                     const TSML_Crystal_Metrics::Cell_Type& cell, int& N_Found, std::vector<Map_Peak>& Peak_List) {
    if (N_Found < 0) N_Found = 0;
    if (N_Found > int(Peak_List.size())) N_Found = int(Peak_List.size());
    merge(peak, group, cell, Peak_List, N_Found);
}

void Search_Map_Peaks(Map_View<const float> rho, const TSML_Symmetry::SpaceGroup_Type& group,
                      const TSML_Crystal_Metrics::Cell_Type& cell, int& N_Peaks, std::vector<Map_Peak>& Peak_List,
                      bool Absolute) {
    Reset_Map_Error();
    Peak_List.clear();
    const int wanted = N_Peaks;
    N_Peaks = 0;
    const std::size_t size = rho.size();
    if (wanted < 1 || size == 0 || rho.data == nullptr) return;
    float vmax = rho.data[0], vmin = rho.data[0];
    for (std::size_t i = 0; i < size; ++i) {
        if (!std::isfinite(rho.data[i])) {
            Err_Maps.set(" The map holds values that are not finite numbers");
            return;
        }
        vmax = std::max(vmax, rho.data[i]);
        vmin = std::min(vmin, rho.data[i]);
    }
    const float top = std::max(vmax, std::fabs(vmin));
    if (!(top > 0.0f)) return; // a map of zeros (or of nothing above zero to scale by) has no peaks
    // The values compared (their sizes with Absolute), scaled to a largest of 1000 for the stencil fit;
    // the map itself, not a rounded copy, so that weak maxima keep their order and their shape.
    const float scale = 1000.0f / top;
    std::vector<float> scaled(size);
    for (std::size_t i = 0; i < size; ++i) scaled[i] = Absolute ? std::fabs(rho.data[i] * scale) : rho.data[i] * scale;
    const Map_View<const float> map(scaled.data(), rho.na, rho.nb, rho.nc);
    const int n[3] = {rho.na, rho.nb, rho.nc};
    // The grid points of the asymmetric unit's box and one beyond each face: every maximum of the cell
    // has an image there.
    int first[3], last[3];
    for (int a = 0; a < 3; ++a) {
        first[a] = int(std::floor(group.Asym_Unit[a][0] * float(n[a]))); // 0-based
        last[a] = int(std::ceil(group.Asym_Unit[a][1] * float(n[a])));
        if (!(last[a] - first[a] + 1 < n[a])) first[a] = 0, last[a] = n[a] - 1;
    }
    auto linear = [&](int i, int j, int k) {
        return std::size_t(Map_View<const float>::wrap(i, n[0])) +
               std::size_t(n[0]) * (std::size_t(Map_View<const float>::wrap(j, n[1])) +
                                    std::size_t(n[1]) * std::size_t(Map_View<const float>::wrap(k, n[2])));
    };
    // A maximum is above zero and above each of its 26 periodic neighbours; of equal neighbours the one
    // first in the map's order is the maximum, and a flat neighbourhood (a constant map) holds none.
    struct Candidate {
        float value;
        std::size_t at;
        int i, j, k;
    };
    std::vector<Candidate> maxima;
    for (int k = first[2] + 1; k <= last[2] + 1; ++k)
        for (int j = first[1] + 1; j <= last[1] + 1; ++j)
            for (int i = first[0] + 1; i <= last[0] + 1; ++i) {
                const float w = map(i, j, k);
                if (!(w > 0.0f)) continue;
                const std::size_t here = linear(i, j, k);
                bool top_here = true, above_one = false;
                for (int dk = -1; dk <= 1 && top_here; ++dk)
                    for (int dj = -1; dj <= 1 && top_here; ++dj)
                        for (int di = -1; di <= 1 && top_here; ++di) {
                            if (di == 0 && dj == 0 && dk == 0) continue;
                            const float q = map(i + di, j + dj, k + dk);
                            top_here = w > q || (w == q && here < linear(i + di, j + dj, k + dk));
                            above_one = above_one || w > q;
                        }
                if (top_here && above_one) maxima.push_back({w, here, i, j, k});
            }
    std::sort(maxima.begin(), maxima.end(),
              [](const Candidate& x, const Candidate& y) { return x.value > y.value || (x.value == y.value && x.at < y.at); });
    int found = 0;
    for (const Candidate& c : maxima) {
        const std::array<float, 3> x = refine_position(map, c.i, c.j, c.k);
        merge({x[0], x[1], x[2], rho(c.i, c.j, c.k)}, group, cell, Peak_List, found);
        if (found >= wanted) break;
    }
    N_Peaks = found;
}

} // namespace TSML_Density_Maps
