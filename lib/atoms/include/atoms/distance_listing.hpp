// Listings of the atoms within a distance limit of every atom of a list, under the reduced operators
// (with their inversion images for a group centric at the origin), the centring and whole-cell
// translations: with angles and the coordination table filled as a side effect, or as a pure listing.
// Error state: Write_Distances_Angles resets Err_Geometry at entry; the other functions here leave it alone.
#pragma once

#include <optional>

#include "atoms/atom_records.hpp"
#include "atoms/coordination.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Geometry {

// Resets Err_Geometry and re-creates the table for this list (Neighbour_Trans holds the whole
// translation after the operator, centring included; Neighbour_Op stays 0). The listing goes to unit
// when it is given and above 0; angles are listed when dangl > 0.001. More neighbours of one atom
// than the table's capacity set " => Too many distances around atom: " + label and stop.
void Write_Distances_Angles(Coordination_Type& table, float dmax, float dangl, const Cell_Type& cell,
                            const TSML_Symmetry::SpaceGroup_Type& group, const TSML_Atoms::Atom_List_Type& atoms,
                            std::optional<int> unit = std::nullopt);
// The same on the thread's default Coord_Table.
void Write_Distances_Angles(float dmax, float dangl, const Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& group,
                            const TSML_Atoms::Atom_List_Type& atoms, std::optional<int> unit = std::nullopt);

// The contacts alone, on unit; touches neither the table nor the error state.
void Write_Distances_Symmetry(int unit, float dmax, const Cell_Type& cell, const TSML_Symmetry::SpaceGroup_Type& group,
                              const TSML_Atoms::Atom_List_Type& atoms);

} // namespace TSML_Geometry
