// The magnetic CIF file of a magnetic structure given by a magnetic space group and its atoms.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <ostream>

#include "atoms/mag_atoms.hpp"
#include "cell/crystal_cell.hpp"
#include "magnetic/magnetic_records.hpp"

namespace TSML_Mag_Structures {

// Writes header, group, irreps, cell (magnetic_cell when the group has a magnetic cell, else cell when
// given), propagation vectors, moment constraints, operators, atom sites and moments. Labels are written
// in full in both atom loops; a loop without rows is left out.
void Write_Mcif_From_Group(std::ostream& unit, const TSML_Crystal_Metrics::Cell_Type& magnetic_cell,
                           const Magnetic_Space_Group_Type& group, const TSML_Atoms::Mag_Atom_List_Type& atoms,
                           const TSML_Crystal_Metrics::Cell_Type* cell = nullptr);

} // namespace TSML_Mag_Structures
