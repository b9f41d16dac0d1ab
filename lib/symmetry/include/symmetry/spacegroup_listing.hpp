// The listing of a space group that the programs print ("Information on Space Group"): symbols,
// lattice, multiplicity, centrosymmetry, asymmetric unit, centring vectors, operators and special
// Wyckoff positions in fixed columns; the Wyckoff block alone; and the texts of a position's orbit.
// The listings do not reset the module's error state (reading a Wyckoff text may set it).
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "symmetry/spacegroup.hpp"

namespace TSML_Symmetry {

// The information block. Without full: the reduced operators two to a line (and the centring vectors
// only for a Z lattice). With full: the centring vectors, every operator with its element symbol and
// the Wyckoff block; reading the operator texts back may then set Err_Symmetry.
void Write_SpaceGroup_Info(const SpaceGroup_Type& Group, std::ostream& unit, bool full = false);
// The same on a unit of the unit registry (6: standard output).
void Write_SpaceGroup_Info(const SpaceGroup_Type& Group, int unit = 6, bool full = false);

// The special Wyckoff positions, letters from the last orbit down ("a" for the first); with sort the
// orbits are ordered by their number of listed positions. Nothing for a group without orbits.
void Write_Wyckoff(const Wyckoff_Type& Wyckoff, std::string_view Symbol, std::ostream& unit, bool sort = false);
void Write_Wyckoff(const Wyckoff_Type& Wyckoff, std::string_view Symbol, int unit = 6, bool sort = false);

// The distinct texts of the images of a position text (x,1/4,z) under the operators without centring,
// the given text first; images that differ by a centring translation count once. texts gets
// Multiplicity / Lattice_Count texts of 40 characters (at least one); count of them are in use.
// Reading the position never leaves Err_Flag set.
void Orbit_Texts_Of_Position(const SpaceGroup_Type& Group, std::string_view Position, int& count,
                             std::vector<std::string>& texts);

} // namespace TSML_Symmetry
