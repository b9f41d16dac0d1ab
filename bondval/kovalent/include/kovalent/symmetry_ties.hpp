// The covariances that a structure file's uncertainties stand for once the symmetry's ties are carried:
// x = y on a site whose symmetry makes them one coordinate, a = b (= c) and the angles the lattice fixes.
// Each tied set moves as one parameter with the uncertainty the file gives its members; a value the
// symmetry fixes has none, whatever the file writes beside it. Nothing is known of the correlations
// between different parameters: they stay independent.
#pragma once

#include <array>
#include <vector>

#include "atoms/atom_records.hpp"
#include "cell/crystal_cell.hpp"
#include "symmetry/spacegroup.hpp"

namespace kovalent {

using Cov3 = std::array<std::array<double, 3>, 3>;
using Cov6 = std::array<std::array<double, 6>, 6>;

struct Symmetry_Ties {
    Cov6 cell{};             // a, b, c (angstrom), alpha, beta, gamma (degrees)
    std::vector<Cov3> atoms; // fractional x, y, z of each atom of the list
    bool cell_tied = false;  // false: the lattice's relations are no equalities (the cell's su taken apart)
};

// The ties of the cell from the rotations that keep its metric, and of each atom from its site's
// stabiliser. A relation that cannot be written as equalities (or one code and multiplier for a
// coordinate) leaves the values concerned independent, as written.
Symmetry_Ties Tied_Covariances(const TSML_Crystal_Metrics::Cell_Type& cell,
                               const TSML_Symmetry::SpaceGroup_Type& group,
                               const TSML_Atoms::Atom_List_Type& atoms);

} // namespace kovalent
