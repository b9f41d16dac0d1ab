// The two analyses of the VDIST instruction, both read from the geometry module's coordination table
// that the distance step leaves behind: bond-length distributions per species pair, and the shape of
// every coordination polyhedron of counter-ions (volume, centroid, eccentricity, asphericity, sphericity).
#pragma once

#include <ostream>

#include "atoms/atom_records.hpp"
#include "atoms/coordination.hpp"
#include "bondvalence/bv_configuration.hpp"
#include "cell/crystal_cell.hpp"
#include "symmetry/spacegroup.hpp"

namespace kovalent {

// Ideal volume over r^3 of a polyhedron of n ligands (4..12); 0 outside.
float Ideal_Volume_Factor(int n);

void Bond_Distributions(const TSML_Atoms::Atom_List_Type& atoms, float dmax, std::ostream& unit,
                        const TSML_Geometry::Coordination_Type& table = TSML_Geometry::Coord_Table);

// The atoms of bv that have an entry in the table (a test ion appended after them has none). A centroid
// that cannot be found is reported to the listing and, when given, to the screen.
void Polyhedra_Distortion(const TSML_Bond_Valence::Bv_Conf_Type& bv, const TSML_Symmetry::SpaceGroup_Type& group,
                          const TSML_Crystal_Metrics::Cell_Type& cell, std::ostream& unit,
                          const TSML_Geometry::Coordination_Type& table = TSML_Geometry::Coord_Table,
                          std::ostream* screen = nullptr);

} // namespace kovalent
