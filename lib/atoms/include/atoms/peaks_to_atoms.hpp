// Merge of the density peaks of a Fourier map with the atoms of a structure: atoms within 0.25 A of an
// image of a peak are marked with its number, peaks that no atom claims become new atoms "Pk_n".
// Error state: nothing here resets an error state of the module.
#pragma once

#include <array>
#include <span>

#include "atoms/atom_records.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Atoms {

// Per peak: x, y, z (fractional) and the peak value.
using Peak = std::array<float, 4>;

// n_peaks is limited to the peaks given. Output order: matched atoms (Chem_Symbol = peak number in two
// columns), unmatched atoms, then one atom per unclaimed peak (Occ = peak value, Mult = its site
// multiplicity). The comparison takes the nearest lattice image of each peak image, across the faces.
void Peaks_to_Atom_List(const Cell_Type& cell, const Atom_List_Type& atoms, int n_peaks, std::span<const Peak> peaks,
                        const TSML_Symmetry::SpaceGroup_Type& group, Atom_List_Type& result);

} // namespace TSML_Atoms
