#include "symmetry/cell_ties.hpp"

#include "cell/vector3.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace TSML_Symmetry {

namespace {

// The six independent elements of a symmetric metric: g11 g22 g33 g23 g13 g12.
constexpr int Elem[6][2] = {{0, 0}, {1, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};

using Mat = TSML_Math3D::Mat3d;

Mat metric_of(const std::array<double, 6>& g) {
    Mat m{};
    for (int p = 0; p < 6; ++p) m[Elem[p][0]][Elem[p][1]] = m[Elem[p][1]][Elem[p][0]] = g[p];
    return m;
}

// The group the rotations generate, or none when that is no crystallographic point group.
std::vector<Rot3> closure(std::span<const Rot3> gens) {
    std::vector<Rot3> g{Rot3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
    for (std::size_t i = 0; i < g.size(); ++i)
        for (const Rot3& r : gens) {
            Rot3 p{};
            for (int u = 0; u < 3; ++u)
                for (int v = 0; v < 3; ++v)
                    for (int w = 0; w < 3; ++w) p[u][v] += g[i][u][w] * r[w][v];
            if (std::find(g.begin(), g.end(), p) != g.end()) continue;
            if (g.size() >= 48) return {};
            g.push_back(p);
        }
    return g;
}

// A relation holds on the whole space when it holds on three unrelated metrics of it: each the average
// of a triclinic metric over the group, which is invariant and positive definite in any setting.
constexpr int Samples = 3;
constexpr double Same = 1.0e-9;

} // namespace

Cell_Ties Cell_Ties_From_Rotations(std::span<const Rot3> rotations) {
    // Rows of R^T G R - G = 0, one per element of the metric and rotation, in the unknowns g.
    std::vector<std::array<double, 6>> m;
    for (const Rot3& r : rotations)
        for (const auto& e : Elem) {
            std::array<double, 6> row{};
            for (int p = 0; p < 6; ++p) {
                const int u0 = Elem[p][0], v0 = Elem[p][1];
                double s = double(r[u0][e[0]]) * r[v0][e[1]];
                if (u0 != v0) s += double(r[v0][e[0]]) * r[u0][e[1]];
                row[p] = s - (p == int(&e - Elem) ? 1.0 : 0.0);
            }
            m.push_back(row);
        }
    // Its rank gives the metrics' dimension; the entries are small integers and their ratios, so a fixed
    // tolerance serves.
    std::array<int, 6> pivot_row{-1, -1, -1, -1, -1, -1};
    std::size_t rank = 0;
    for (int c : {3, 4, 5, 0, 1, 2}) {
        if (rank >= m.size()) break;
        std::size_t best = rank;
        for (std::size_t k = rank + 1; k < m.size(); ++k)
            if (std::fabs(m[k][c]) > std::fabs(m[best][c])) best = k;
        if (std::fabs(m[best][c]) < 1.0e-9) continue;
        std::swap(m[rank], m[best]);
        const double piv = m[rank][c];
        for (double& v : m[rank]) v /= piv;
        for (std::size_t k = 0; k < m.size(); ++k)
            if (k != rank && m[k][c] != 0.0) {
                const double f = m[k][c];
                for (int j = 0; j < 6; ++j) m[k][j] -= f * m[rank][j];
            }
        pivot_row[c] = int(rank++);
    }

    Cell_Ties t;
    const std::vector<Rot3> group = closure(rotations);
    if (group.empty()) {
        t.Equalities = false;
        return t;
    }
    std::array<std::array<double, 6>, Samples> cell{}, coef{};
    int free_count = 0;
    for (int s = 0; s < Samples; ++s) {
        // a triclinic metric (lengths long, products small: positive definite), averaged over the group
        std::array<double, 6> g0{};
        for (int p = 0; p < 6; ++p) g0[p] = p < 3 ? 17.0 + 3.1 * p + 2.3 * s * (p + 1) : 0.7 + 0.37 * p - 0.29 * s * (p - 2);
        const Mat m0 = metric_of(g0);
        Mat gd{};
        for (const Rot3& r : group)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    for (int u = 0; u < 3; ++u)
                        for (int v = 0; v < 3; ++v) gd[i][j] += r[u][i] * m0[u][v] * r[v][j] / double(group.size());
        // the averaged metric is positive definite: a zero inverse only when it is degenerate
        const Mat gr = TSML_Math3D::Inverse_Matrix3(gd);
        if (!(gr[0][0] > 0.0 && gr[1][1] > 0.0 && gr[2][2] > 0.0)) {
            t.Equalities = false;
            return t;
        }
        constexpr double deg = 57.29577951308232;
        for (int i = 0; i < 3; ++i) cell[s][i] = std::sqrt(gd[i][i]);
        cell[s][3] = deg * std::acos(gd[1][2] / (cell[s][1] * cell[s][2]));
        cell[s][4] = deg * std::acos(gd[0][2] / (cell[s][0] * cell[s][2]));
        cell[s][5] = deg * std::acos(gd[0][1] / (cell[s][0] * cell[s][1]));
        for (int p = 0; p < 6; ++p)
            coef[s][p] = (p < 3 ? 1.0 : 2.0) * gr[Elem[p][0]][Elem[p][1]];
    }
    for (int p = 0; p < 6; ++p) free_count += pivot_row[p] < 0;

    int sets = 0;
    for (int p = 0; p < 6; ++p) {
        bool fixed = p >= 3;
        for (int s = 1; s < Samples && fixed; ++s) fixed = std::fabs(cell[s][p] - cell[0][p]) < Same * 180.0;
        if (fixed) {
            t.Lead[p] = -1;
            t.Fixed[p] = cell[0][p];
            continue;
        }
        for (int q = p < 3 ? 0 : 3; q < p; ++q) {
            if (t.Lead[q] != q) continue;
            bool equal = true;
            for (int s = 0; s < Samples && equal; ++s)
                equal = std::fabs(cell[s][p] - cell[s][q]) < Same * std::fabs(cell[s][q]);
            if (equal) {
                t.Lead[p] = q;
                break;
            }
        }
        sets += t.Lead[p] == p;
    }
    for (int p = 0; p < 6; ++p) {
        double size = 0.0;
        for (int s = 0; s < Samples; ++s) size = std::fmax(size, std::fabs(coef[s][p]));
        double scale = 0.0;
        for (int s = 0; s < Samples; ++s) scale = std::fmax(scale, std::fabs(coef[s][0]) + std::fabs(coef[s][1]) + std::fabs(coef[s][2]));
        if (size < Same * scale) {
            t.Metric_Lead[p] = -1;
            t.Metric_Factor[p] = 0.0;
            continue;
        }
        for (int q = 0; q < p; ++q) {
            if (t.Metric_Lead[q] != q) continue;
            const double r = coef[0][p] / coef[0][q];
            bool follows = true;
            for (int s = 1; s < Samples && follows; ++s)
                follows = std::fabs(coef[s][p] - r * coef[s][q]) < Same * scale;
            if (follows) {
                t.Metric_Lead[p] = q;
                t.Metric_Factor[p] = std::round(r * 1.0e9) / 1.0e9;
                break;
            }
        }
    }
    // Equalities and fixed angles account for the whole space only when each free set is one dimension
    // (a twofold axis along [110] makes beta = 180 - alpha); the metric's ties hold all the same.
    if (sets != free_count) {
        t.Lead = Cell_Ties{}.Lead;
        t.Fixed = {};
        t.Equalities = false;
    }
    return t;
}

Cell_Ties Cell_Ties_From_Operators(std::span<const Sym_Oper_Type> ops) {
    std::vector<Rot3> r;
    r.reserve(ops.size());
    for (const auto& op : ops) r.push_back(op.Rotation);
    return Cell_Ties_From_Rotations(r);
}

Cell_Ties Cell_Ties_Of_Laue_Class(int laue_class, char unique_axis) {
    // Generators of each class's rotations (the inversion keeps every metric and is left out).
    constexpr Rot3 two_x{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, two_y{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
        two_z{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, four_z{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
        three_111{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, two_1m10{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}},
        two_110{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, three_z{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}},
        six_z{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    std::vector<Rot3> g;
    switch (laue_class) {
    case 2:
        if (unique_axis == 'a') g = {two_x};
        if (unique_axis == 'b') g = {two_y};
        if (unique_axis == 'c') g = {two_z};
        break;
    case 3: g = {two_z, two_y}; break;
    case 4: g = {four_z}; break;
    case 5: g = {four_z, two_x}; break;
    case 6: g = {three_111}; break;
    case 7: g = {three_111, two_1m10}; break;
    case 8: g = {three_z}; break;
    case 9: g = {three_z, two_1m10}; break;
    case 10: g = {three_z, two_110}; break;
    case 11: g = {six_z}; break;
    case 12: g = {six_z, two_110}; break;
    case 13: g = {two_z, two_y, three_111}; break;
    case 14: g = {four_z, three_111}; break;
    default: break;
    }
    return Cell_Ties_From_Rotations(g);
}

} // namespace TSML_Symmetry
