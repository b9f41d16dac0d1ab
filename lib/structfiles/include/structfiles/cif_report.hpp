// The CIF structure report: cell, symmetry (symbols and operator list) and the atom-site and anisotropic
// loops of a structure, alone (form 2, the form every program writes) or inside a submission form.
// Error state: sets Err_Structfile when the file cannot be opened or written; never resets it.
#pragma once

#include <string_view>

#include "structfiles/structure_files.hpp"

namespace TSML_Structure_Files {

// form: 0 single-crystal report form, 1 powder report form, 2 structure only; a negative code writes the
// blocks both report forms share, a code above 2 the structure only (neither with a section-6 heading).
// Both report forms open with a data_global block. A file that cannot be opened or written sets the
// module error.
void Write_Cif_Template(std::string_view filename, int form, std::string_view block_code, const Cell_Type& cell,
                        const SpaceGroup_Type& group, const Atom_List_Type& atoms);

} // namespace TSML_Structure_Files
