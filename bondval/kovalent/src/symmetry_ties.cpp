#include "kovalent/symmetry_ties.hpp"

#include <algorithm>
#include <cmath>

#include "atoms/position_constraints.hpp"
#include "cell/orth_derivatives.hpp"

namespace kovalent {

namespace {

using TSML_Math3D::Mat3d;

// The sets of cell parameters that the rotations move together (each a list of parameter numbers;
// a parameter in none is fixed); false when the changes that keep the metric are no such equalities.
bool cell_sets(const TSML_Crystal_Metrics::Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& group,
               std::vector<std::vector<int>>& sets) {
    const std::array<Mat3d, 6> dg = TSML_Crystal_Metrics::Metric_Derivatives(cell);
    std::array<double, 6> scale{};
    for (int p = 0; p < 6; ++p) {
        double s = 0.0;
        for (const auto& row : dg[p])
            for (double v : row) s += v * v;
        scale[p] = std::sqrt(s);
        if (!(scale[p] > 0.0)) return false;
    }
    // Rows: R^T dG R - dG = 0 for every rotation, columns scaled so that lengths and angles weigh alike.
    std::vector<std::array<double, 6>> m;
    for (const auto& op : group.Ops) {
        const auto& r = op.Rotation;
        for (int i = 0; i < 3; ++i)
            for (int j = i; j < 3; ++j) {
                std::array<double, 6> row{};
                bool any = false;
                for (int p = 0; p < 6; ++p) {
                    double g = -dg[p][i][j];
                    for (int u = 0; u < 3; ++u)
                        for (int v = 0; v < 3; ++v) g += double(r[u][i]) * dg[p][u][v] * double(r[v][j]);
                    row[p] = g / scale[p];
                    any = any || std::fabs(row[p]) > 1.0e-9;
                }
                if (any) m.push_back(row);
            }
    }
    constexpr double eps = 1.0e-6;
    std::array<int, 6> pivot_row{-1, -1, -1, -1, -1, -1};
    std::size_t r = 0;
    for (int c = 0; c < 6 && r < m.size(); ++c) {
        std::size_t best = r;
        for (std::size_t k = r + 1; k < m.size(); ++k)
            if (std::fabs(m[k][c]) > std::fabs(m[best][c])) best = k;
        if (std::fabs(m[best][c]) < eps) continue;
        std::swap(m[r], m[best]);
        const double piv = m[r][c];
        for (double& v : m[r]) v /= piv;
        for (std::size_t k = 0; k < m.size(); ++k)
            if (k != r && std::fabs(m[k][c]) > 0.0) {
                const double f = m[k][c];
                for (int j = 0; j < 6; ++j) m[k][j] -= f * m[r][j];
            }
        pivot_row[c] = int(r++);
    }
    // One change per free parameter f: f moves by one, each bound parameter as its row says.
    std::array<bool, 6> taken{};
    sets.clear();
    for (int f = 0; f < 6; ++f) {
        if (pivot_row[f] >= 0) continue;
        std::vector<int> set{f};
        for (int c = 0; c < 6; ++c) {
            if (pivot_row[c] < 0) continue;
            const double u = -m[std::size_t(pivot_row[c])][f] * scale[f] / scale[c];
            if (std::fabs(u) < 1.0e-4) continue;
            if (std::fabs(u - 1.0) > 1.0e-4) return false;
            set.push_back(c);
        }
        for (int p : set) {
            if (taken[p]) return false;
            taken[p] = true;
        }
        sets.push_back(std::move(set));
    }
    return true;
}

double cell_sigma(const TSML_Crystal_Metrics::Cell_Type& cell, int p) {
    return p < 3 ? cell.Lengths_Sigma[p] : cell.Angles_Sigma[p - 3];
}

} // namespace

Symmetry_Ties Tied_Covariances(const TSML_Crystal_Metrics::Cell_Type& cell,
                               const TSML_Symmetry::SpaceGroup_Type& group,
                               const TSML_Atoms::Atom_List_Type& atoms) {
    Symmetry_Ties t;
    std::vector<std::vector<int>> sets;
    t.cell_tied = cell_sets(cell, group, sets);
    if (t.cell_tied) {
        for (const auto& set : sets) {
            double s = 0.0;
            for (int p : set) s = std::max(s, std::fabs(cell_sigma(cell, p)));
            for (int p : set)
                for (int q : set) t.cell[p][q] = s * s;
        }
    } else {
        for (int p = 0; p < 6; ++p) t.cell[p][p] = std::pow(cell_sigma(cell, p), 2);
    }

    const int n = TSML_Atoms::Atom_Count(atoms);
    t.atoms.assign(std::size_t(std::max(n, 0)), Cov3{});
    for (int k = 0; k < n; ++k) {
        const auto& a = atoms.Atoms[std::size_t(k)];
        Cov3& c = t.atoms[std::size_t(k)];
        int counter = 0;
        std::array<int, 3> codes{};
        TSML_Atoms::Vec3 mult{1.0f, 1.0f, 1.0f};
        const bool was_set = TSML_Atoms::Err_Atoms.Err_Flag;
        if (!was_set) TSML_Atoms::Get_Position_Constraints(a.X, group, counter, codes, mult);
        if (was_set || TSML_Atoms::Err_Atoms.Err_Flag) {
            if (!was_set) TSML_Atoms::Reset_Atoms_Error();
            for (int i = 0; i < 3; ++i) c[i][i] = std::pow(double(a.X_Sigma[i]), 2);
            continue;
        }
        for (int code = 1; code <= counter; ++code) {
            double s = 0.0; // the su of the one parameter behind the coordinates of this code
            for (int i = 0; i < 3; ++i)
                if (codes[i] == code) s = std::max(s, std::fabs(double(a.X_Sigma[i]) / double(mult[i])));
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    if (codes[i] == code && codes[j] == code)
                        c[i][j] = double(mult[i]) * double(mult[j]) * s * s;
        }
    }
    return t;
}

} // namespace kovalent
