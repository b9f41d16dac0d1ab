// SHELX instruction-file template (.ins) of a structure: title, cell, lattice and symmetry, the element
// list and, by job code, Patterson, direct-methods or least-squares instructions with the atoms.
// Error state: Write_Shx_Template does not reset it; it sets it when the file cannot be written.
#pragma once

#include <string_view>

#include "structfiles/structure_records.hpp"

namespace TSML_Structure_Files {

// job: 0 PATT, 1 TREF, 2 L.S. with the atoms, other values no job instruction. A file that cannot be
// opened sets the module error.
void Write_Shx_Template(std::string_view filename, int job, std::string_view title, float wavelength, int z,
                        const Cell_Type& cell, const SpaceGroup_Type& group, const Atom_List_Type& atoms);

} // namespace TSML_Structure_Files
