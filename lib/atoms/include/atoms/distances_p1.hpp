// Contacts within a cell's contents under lattice translations only (centring and whole-cell), with
// per-atom neighbour tables, the labelled list of distinct distances and the matrix of contact counts.
// Error state: every function here resets Err_Geometry at entry.
#pragma once

#include <optional>

#include "atoms/cell_contents.hpp"
#include "atoms/geometry_points.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Geometry {

// Resets Err_Geometry. The neighbour limit per atom is min(C, 3 nint(0.74048 (dmax / 1.1)^3)), C the
// record's neighbour capacity; exceeding it sets "Too many connected atoms! in sub. P1_dist" and
// stops (N_Neigh of that atom and N_Dist not updated). The listing goes to unit when it is at least 1.
void P1_dist(float dmax, const Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& group,
             TSML_Atoms::Cell_Contents_Type& contents, std::optional<int> unit = std::nullopt);

} // namespace TSML_Geometry
