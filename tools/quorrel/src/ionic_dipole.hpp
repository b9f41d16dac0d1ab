// The ionic charges and dipole of one unit cell: each site of the asymmetric unit expanded by the group
// into the cell, weighted by its charge and its chemical occupancy, so that a mixed site counts once.
// An image on a face, edge or corner is shared out over its copies on the cell's closed faces, so that
// the cell keeps the inversion centres at its origin and a centrosymmetric structure has no moment.
#pragma once

#include <array>
#include <vector>

#include "atoms/atom_records.hpp"
#include "cell/crystal_cell.hpp"
#include "symmetry/spacegroup.hpp"

namespace Quorrel {

// Atoms of one Atom line in the cell: its occupancy (the control-file convention, chemical occupancy
// times site over general multiplicity) times the general multiplicity.
float Atoms_Per_Cell(const TSML_Atoms::Atom_Type& atom, const TSML_Symmetry::SpaceGroup_Type& group);

// One Atom line's images in the closed cell and the charge each carries: the atom's charge times its
// chemical occupancy times its share (1, 1/2, 1/4, 1/8 on a face, an edge, a corner).
struct Charged_Images {
    std::vector<std::array<float, 3>> positions;
    std::vector<float> charges;
    int orbit = 0;  // images in the cell before the faces are completed
};

struct Ionic_Dipole {
    std::vector<Charged_Images> atoms;      // one per Atom line, in their order
    float positive = 0.0f, negative = 0.0f; // charges per cell (negative <= 0)
    std::array<float, 3> centre_positive{}, centre_negative{};  // charge-weighted, fractional
    std::array<float, 3> moment{};          // positive x (centre+ - centre-), e times fractions of a, b, c
};

// Within this of a face (fractions of the axis) an image is taken on it.
inline constexpr float Face_Tolerance = 1.0e-5f;

// The cell's charges, centres and moment. Charges are taken as they are (the caller refuses a structure
// without charges); the positive centre takes the atoms of positive charge, the negative one the others.
Ionic_Dipole Cell_Ionic_Dipole(const TSML_Atoms::Atom_List_Type& atoms, const TSML_Symmetry::SpaceGroup_Type& group);

} // namespace Quorrel
