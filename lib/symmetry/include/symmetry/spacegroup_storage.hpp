// The stored form of the space-group record that the map and diagram files of the suite embed (fixed
// layout, little-endian, no record markers), the copy of a non-conventional record into a conventional
// one, and the equality of two groups by their operator texts.
// Reading a stored record resets the module's error state; the others do not touch it.
#pragma once

#include <istream>
#include <ostream>

#include "symmetry/nonconventional_setting.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

// Lattice points, operators, orbits and listed positions a stored record may declare; a file that
// declares more is refused rather than trusted.
inline constexpr int Max_Stored_Operators = 48 * Max_Lattice_Points;

// The stored form of Group: 327 + 12 L + 98 M + 28 + sum(44 + 40 P(i)) bytes.
void Write_Bin_SpaceGroup(const SpaceGroup_Type& Group, std::ostream& unit);
// Group is reset and filled from the stream. ok is false when a read fails or the stream declares
// counts beyond the record's limits; Group then keeps what was read up to that point.
void Read_Bin_SpaceGroup(SpaceGroup_Type& Group, std::istream& unit, bool& ok);

// Target is reset and filled from Source, rotations taken to the nearest integers. A rotation element
// that is not near an integer fails with "No copy was possible for SpgN to Spg " and leaves Target at
// its initial value.
void Copy_SpaceGroup(const NonConv_SpaceGroup_Type& Source, SpaceGroup_Type& Target);

// Same multiplicity (not 0) and the same operator texts in any order.
bool Equal_SpaceGroups(const SpaceGroup_Type& a, const SpaceGroup_Type& b);

} // namespace TSML_Symmetry
