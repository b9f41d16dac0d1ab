// Orbits, site stabilisers, multiplicities and lattice-vector tests of positions under a space group,
// in the forms the atom lists use: exact-size outputs over the symmetry module's operations.
#pragma once

#include <array>
#include <vector>

#include "symmetry/spacegroup.hpp"

namespace TSML_Atoms_Detail {

using Vec3 = std::array<float, 3>;

// Each component x as y - trunc(y), y = x + 10 (the library's fold into the cell).
Vec3 Fold(const Vec3& x);

// Operators the atom-list operations apply: the general multiplicity for the conventional cell,
// otherwise the reduced count, doubled for a centric group with the inversion at the origin;
// never more than the operators the record holds.
int Operators_To_Use(const TSML_Symmetry::SpaceGroup_Type& group, bool conventional);

// Every component within Global_Tolerance of an integer, or so after subtracting a centring vector of
// the letter (A B C I R F, either case; Z the symmetry module's working centring vectors).
bool Is_Lattice_Vector(const Vec3& v, char letter);

// Operator numbers (1-based) leaving x invariant with the lattice translation that completes it: the
// identity first, then for translations -1..1 (first component outermost) each operator 2..m with
// sum |R x + t - x + l| <= 4.0E-4.
void Site_Stabilizer(const Vec3& x, const TSML_Symmetry::SpaceGroup_Type& group, int& n, std::vector<int>& ops,
                     std::vector<Vec3>& translations);

// Distinct folded images of x (x itself first), two images being the same when they differ by an
// integral vector.
int Orbit_Of_Point(const Vec3& x, const TSML_Symmetry::SpaceGroup_Type& group, std::vector<Vec3>& orbit);

// Images distinct modulo whole translations over all operators (centred copies included).
int Site_Multiplicity(const Vec3& x, const TSML_Symmetry::SpaceGroup_Type& group);

} // namespace TSML_Atoms_Detail
