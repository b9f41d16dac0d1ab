// Special Wyckoff positions derived from a group's operators alone, compared in number with the
// positions the library's table gives the group; disagreements go to "Wyckoff_Positions.inf" and the log.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "symmetry/spacegroup.hpp"

namespace Quorrel {

// Asks for one group and checks it.
void Wyckoff_Information();
// Checks every group named on an "SPGR" line of "itgen.spg".
void Wyckoff_Information_All();
// Writes "Wyckoff_Positions.inf" (replaced; empty when the numbers of special orbits agree).
void Check_Wyckoff_Positions(const TSML_Symmetry::SpaceGroup_Type& group);

// A position text split into its constant part, coefficients and parameter numbers (the last of x, y, z
// met in each coordinate).
void Position_Text_Parts(std::string_view text, std::array<float, 3>& c, std::array<float, 3>& coef,
                         std::array<int, 3>& ip);
void Normalise_Free_Coordinates(std::array<float, 3>& x, std::array<float, 3>& ts, std::array<int, 3>& ip);

} // namespace Quorrel
