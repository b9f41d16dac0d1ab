// The highest peaks (and deepest holes) of the map, with their site fractions, and the peak list (.pks).
#pragma once

#include <array>
#include <ostream>

#include "atoms/atom_records.hpp"
#include "fourier/fourier_state.hpp"

namespace Fourier {

// Peaks are searched under the structure's group, a Patterson (synthesis 4 or 5) under its own group;
// a peak within half the largest grid step of a special position is put on it, with the site's
// occupancy (site multiplicity / general multiplicity).
void Search_Peaks(Fourier_State& st);
// The Patterson group of a group: its Laue group with the lattice's centring.
TSML_Symmetry::SpaceGroup_Type Patterson_Group(const TSML_Symmetry::SpaceGroup_Type& group);
// x moved onto the special position whose site group brings it within tol angstroms of itself
// (the mean of its images under that site group); x itself on a general position.
std::array<float, 3> Snap_To_Special_Position(const std::array<float, 3>& x, const TSML_Symmetry::SpaceGroup_Type& group,
                                              const TSML_Crystal_Metrics::Cell_Type& cell, float tol);
void Write_Peak_List(const Fourier_State& st, std::ostream& out);
// The atoms and the peaks merged (Peaks_to_Atom_List over the peaks found).
void Peak_Atom_List(const Fourier_State& st, Atom_List_Type& result);

} // namespace Fourier
