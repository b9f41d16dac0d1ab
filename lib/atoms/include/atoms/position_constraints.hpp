// Relations that the site symmetry of a position imposes on its three fractional coordinates: a code
// and a multiplier per coordinate, from the fixed subspace of the site stabiliser's rotations (never
// from symmetry-element texts). The twin of Get_Tensor_Constraints for the coordinates.
// Error state: sets Err_Atoms when a relation cannot be written as codes; never resets it.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "atoms/atom_records.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Atoms {

// The operator numbers of the stabiliser (identity first) of the position folded into the cell: the
// search tries lattice translations -1..1 only, which reach every image of a site inside the cell.
std::vector<int> Folded_Site_Stabiliser(const Vec3& position, const TSML_Symmetry::SpaceGroup_Type& group);

// Coordinates with code < 1 and |multiplier| > 0.001 first get new codes from counter (raised each
// time, never lowered). Then, with the coordinates taken as free in the order x, y, z: a fixed
// coordinate gets code 0 and multiplier 0; a dependent one the code of the free coordinate it follows
// and that coordinate's multiplier times the factor (+-1, +-2, +-1/2). Last every |multiplier| < 0.001
// gets code 0. stabiliser: operator numbers (1-based, the identity first); without it the stabiliser
// of the position folded into the cell is used. A relation that one code and one multiplier cannot
// express leaves codes and multipliers as they were after the numbering and sets Err_Atoms. With out,
// the working texts of the coordinates ("  a", " -a", " 2b", "  0", ...) are listed.
void Get_Position_Constraints(const Vec3& position, const TSML_Symmetry::SpaceGroup_Type& group, int& counter,
                              std::array<int, 3>& codes, Vec3& multipliers,
                              std::optional<std::span<const int>> stabiliser = std::nullopt,
                              std::ostream* out = nullptr);

// The working texts of the three coordinates (3 characters each, right-adjusted) for the relations
// the stabiliser imposes: "  a", "  b", "  c" free, "  0" fixed, " -a", " 2a", "  a" ... tied. false
// when a relation has no such text (the texts are then those of three free coordinates).
bool Position_Constraint_Texts(const Vec3& position, const TSML_Symmetry::SpaceGroup_Type& group,
                               std::array<std::string, 3>& texts,
                               std::optional<std::span<const int>> stabiliser = std::nullopt);

} // namespace TSML_Atoms
