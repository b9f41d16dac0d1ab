// A structure carried into a new cell setting: every equivalent position of every atom transformed
// into the new cell (with the images an enlarged cell adds), split into orbits of the new group, one
// atom per orbit with its multiplicity and occupancy.
// Error state: sets Err_Geometry on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "atoms/atom_positions.hpp"
#include "atoms/atom_records.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Geometry {

using Mat3 = std::array<std::array<float, 3>, 3>;

// New coordinates S^-1 (x - origin), S = transpose(M) (rows of M: new axes on the old ones), or S = M
// with code "it" or "IT" (columns the new axes). Failures go to Err_Geometry: a singular matrix
// ("Inversion Matrix Failed on: Change_Setting_SG") or no room for the work lists (" Error allocating
// PL for " cap " values"); the result is then empty. With debug the steps are written to
// "similar_debug.lis" in the working directory, whole (a failed write sets Err_Geometry).
void Change_Setting_SG(const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_Positions_List_Type& atoms,
                       const Mat3& m, const std::array<float, 3>& origin, TSML_Atoms::Atom_List_Type& result,
                       std::optional<std::string_view> code = std::nullopt, bool debug = false);

} // namespace TSML_Geometry
