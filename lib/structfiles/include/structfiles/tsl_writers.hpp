// Writers of TSL files: the whole structure (header and atom block), the atom block alone and molecular
// crystals (free atoms and MOLEX blocks). What they write reads back through the TSL readers.
// Error state: the writers neither reset nor set it.
#pragma once

#include <iostream>
#include <optional>
#include <string_view>

#include "molecules/molecule_records.hpp"
#include "structfiles/structure_records.hpp"

namespace TSML_Structure_Files {

void Write_TSL(std::ostream& unit, const Cell_Type& cell, const SpaceGroup_Type& group, const Atom_List_Type& atoms,
               std::optional<std::string_view> title = std::nullopt);

void Write_Tsl_Atoms(const Atom_List_Type& atoms, std::ostream& unit, const Cell_Type& cell);
inline void Write_Tsl_Atoms(const Atom_List_Type& atoms, const Cell_Type& cell) { Write_Tsl_Atoms(atoms, std::cout, cell); }

// Molecular crystals: header from the crystal's cell and group, then its free atoms and MOLEX blocks.
void Write_Tsl_Molcrys(std::ostream& unit, const TSML_Molecules::Molecular_Crystal_Type& crystal,
                       std::optional<std::string_view> title = std::nullopt);
// Free-atom block (nothing when there are none) and one MOLEX block per molecule.
void Write_Tsl_Molcrys_Contents(const TSML_Molecules::Molecular_Crystal_Type& crystal, std::ostream& unit = std::cout);
void Write_Tsl_Free_Atoms(const TSML_Molecules::Molecular_Crystal_Type& crystal, std::ostream& unit = std::cout);

} // namespace TSML_Structure_Files
