// Expansion of an asymmetric-unit atom list to every atom of the cell, as in space group P 1.
// Error state: nothing here resets an error state of the module.
#pragma once

#include "atoms/atom_records.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Atoms {

// Active atoms only, each folded into [0, 1) and repeated at its distinct images under the first m
// operators (all of them when conventional, else those without centring). Coincident images (within
// Global_Tolerance modulo a lattice translation, so across the cell's faces) add the atom's Occ to the
// image they meet. Images after
// the first are labelled "label_n" (cut to 20), Active, Mult 1; all other fields are copied unchanged.
void Expand_Atom_List_P1(const TSML_Symmetry::SpaceGroup_Type& group, const Atom_List_Type& source,
                         Atom_List_Type& result, bool conventional);

} // namespace TSML_Atoms
