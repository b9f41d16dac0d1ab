// How many operators of a group the atom-list operations apply, the library's fold of a point into the
// cell and the difference across the faces in which they compare the images. Orbits, stabilisers and lattice tests are symmetry/orbits.hpp.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "math/vector_matrix.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Atoms_Detail {

using Vec3 = std::array<float, 3>;

// Each component x as y - trunc(y), y = x + 10.
inline Vec3 Fold(const Vec3& x) {
    const std::vector<float> f = TSML_Maths::Fold_To_Cell(x);
    return {f[0], f[1], f[2]};
}

// b - a moved by the lattice vector that makes it shortest in each component: images a hair either side
// of a face (1e-6 and 0.999999) are neighbours.
inline Vec3 Cell_Difference(const Vec3& a, const Vec3& b) {
    Vec3 d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    for (float& c : d) c -= std::round(c);
    return d;
}

// The general multiplicity for the conventional cell, otherwise the reduced count, doubled for a
// centric group with the inversion at the origin; never more than the operators the record holds.
inline int Operators_To_Use(const TSML_Symmetry::SpaceGroup_Type& group, bool conventional) {
    const int m = conventional ? group.Multiplicity
                               : (group.Centric_Code == 2 ? 2 * group.Reduced_Op_Count : group.Reduced_Op_Count);
    return std::max(0, std::min(m, static_cast<int>(group.Ops.size())));
}

} // namespace TSML_Atoms_Detail
