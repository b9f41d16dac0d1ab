// Every atom of an asymmetric-unit list with all its distinct equivalent positions in the conventional
// cell, each with its own label ("Fe1_1", "Fe1_2", ...), and their listing.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <ostream>
#include <vector>

#include "atoms/atom_records.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Atoms {

struct Atom_Positions_Type {
    int N_Pos = 0;
    FixedText<2> Chem_Symbol;
    std::vector<FixedText<20>> Labels; // the first names the atom
    std::vector<Vec3> X;               // fractional, in [0, 1)
};

struct Atom_Positions_List_Type {
    int N_Atoms = 0;
    std::vector<Atom_Positions_Type> Atoms;
};

// Replaces positions; all operators of the group, active and inactive atoms alike. Two images are one
// position when their fractional coordinates differ by less than 0.002 in the sum of absolute values
// (across the cell's faces: 0.9999 and 0 are one). With out the list of positions and Cartesian coordinates is written.
void Write_Equiv_Atom_Positions(const TSML_Symmetry::SpaceGroup_Type& group, const Cell_Type& cell,
                                const Atom_List_Type& source, Atom_Positions_List_Type& positions,
                                std::ostream* out = nullptr);

} // namespace TSML_Atoms
