/*
 * Builds covariance matrices for the cell parameters and for each atom's coordinates, in which
 * values that symmetry ties together are fully correlated. Where the ties cannot be had, the
 * standard uncertainties are squared on the diagonal as if independent.
 */
#include "kovalent/symmetry_ties.hpp"

#include <algorithm>
#include <cmath>

#include "atoms/position_constraints.hpp"
#include "symmetry/cell_ties.hpp"

namespace kovalent {

namespace {

// The sets of cell parameters that the rotations move together (each a list of parameter numbers;
// a parameter in none is fixed); false when the changes that keep the metric are no such equalities.
bool cell_sets(const TSML_Symmetry::SpaceGroup_Type& group, std::vector<std::vector<int>>& sets) {
    const TSML_Symmetry::Cell_Ties t = TSML_Symmetry::Cell_Ties_From_Operators(group.Ops);
    sets.clear();
    // The sets are already empty here, so a caller that gets false sees no stale ones.
    if (!t.Equalities) return false;
    for (int p = 0; p < 6; ++p)
        if (t.Lead[p] == p) {
            std::vector<int> set;
            for (int q = p; q < 6; ++q)
                if (t.Lead[q] == p) set.push_back(q);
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
    t.cell_tied = cell_sets(group, sets);
    if (t.cell_tied) {
        // The largest uncertainty stands for the whole set: 0.002 and 0.001 on two tied lengths
        // give 0.000004 in all four entries.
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
        // An error already pending is left for the caller, and every atom then gets the diagonal
        // form. An error raised by this atom's own call is cleared, so the next atom is still
        // tried.
        const bool was_set = TSML_Atoms::Err_Atoms.Err_Flag;
        if (!was_set) TSML_Atoms::Get_Position_Constraints(a.X, group, counter, codes, mult);
        if (was_set || TSML_Atoms::Err_Atoms.Err_Flag) {
            if (!was_set) TSML_Atoms::Reset_Atoms_Error();
            for (int i = 0; i < 3; ++i) c[i][i] = std::pow(double(a.X_Sigma[i]), 2);
            continue;
        }
        // For a position x, 2x with uncertainties 0.001 and 0.004, the parameter gets max(0.001,
        // 0.002) = 0.002, so the variances are 0.000004 and 0.000016 and the covariance 0.000008.
        // Multipliers of opposite sign give a negative covariance.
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
