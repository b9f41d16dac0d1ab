// The CIF structure report: cell, symmetry (symbols and operator list) and the atom-site and anisotropic
// loops of a structure, under the structure-only banner (form 2, the form every program writes).
#pragma once

#include <string_view>

#include "structfiles/structure_files.hpp"

namespace TSML_Structure_Files {

// form: 0 single-crystal report, 1 powder report, 2 structure only. The report forms' null-item sections
// are not written: every form writes the structural blocks. A file that cannot be opened sets the
// module error.
void Write_Cif_Template(std::string_view filename, int form, std::string_view block_code, const Cell_Type& cell,
                        const SpaceGroup_Type& group, const Atom_List_Type& atoms);

} // namespace TSML_Structure_Files
