// The magnetic CIF reader: cell, magnetic space group (from the full operator list of the file, with
// its propagation vectors and irreps) and magnetic atoms, from files written in any of the three
// generations of magCIF item names.
// Error state: every function here resets Err_Mag_Structures at entry.
#pragma once

#include <string_view>

#include "atoms/mag_atoms.hpp"
#include "cell/crystal_cell.hpp"
#include "magnetic/magnetic_records.hpp"
#include "magnetic/mcif_atoms.hpp"

namespace TSML_Mag_Structures {

// Resets the group, the atom list, Err_Mag_Structures and Err_Mcif_Place, then reads the file through
// the CIF document. The cell changes only when the file gives the cell length a. Failures set
// Err_Mag_Structures, with the file and the line of the cause in Err_Mcif_Place, and return at once.
void Read_Magnetic_Cif(std::string_view file_name, TSML_Crystal_Metrics::Cell_Type& cell,
                       Magnetic_Space_Group_Type& group, TSML_Atoms::Mag_Atom_List_Type& atoms);

} // namespace TSML_Mag_Structures
