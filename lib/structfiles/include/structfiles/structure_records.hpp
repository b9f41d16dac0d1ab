// The records a structure reader fills (cell, space group, atom list), named in this module's
// namespace so that readers, writers and their callers use one spelling.
// Error state: only type names here; nothing touches the module's error state.
#pragma once

#include "atoms/atom_records.hpp"
#include "cell/crystal_cell.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Structure_Files {

using TSML_Atoms::Atom_List_Type;
using TSML_Atoms::Atom_Type;
using TSML_Crystal_Metrics::Cell_Type;
using TSML_Symmetry::SpaceGroup_Type;

} // namespace TSML_Structure_Files
