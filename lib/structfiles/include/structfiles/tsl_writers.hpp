// Writers of TSL files: the whole structure (header and atom block) and the atom block alone. What they
// write reads back through Read_Tsl_Structure.
#pragma once

#include <iostream>
#include <optional>
#include <string_view>

#include "structfiles/structure_files.hpp"

namespace TSML_Structure_Files {

void Write_TSL(std::ostream& unit, const Cell_Type& cell, const SpaceGroup_Type& group, const Atom_List_Type& atoms,
               std::optional<std::string_view> title = std::nullopt);

void Write_Tsl_Atoms(const Atom_List_Type& atoms, std::ostream& unit, const Cell_Type& cell);
inline void Write_Tsl_Atoms(const Atom_List_Type& atoms, const Cell_Type& cell) { Write_Tsl_Atoms(atoms, std::cout, cell); }

} // namespace TSML_Structure_Files
