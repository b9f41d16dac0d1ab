// Readable listings of free atoms, of one molecule and of a whole molecular crystal, written to a
// stream the caller gives.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <ostream>
#include <span>

#include "atoms/atom_records.hpp"
#include "molecules/molecule_records.hpp"

namespace TSML_Molecules {

// Writes the first n atoms (none when n < 1; never more than the span holds).
void Write_Free_Atoms_Info(std::span<const TSML_Atoms::Atom_Type> atoms, int n, std::ostream& out);
void Write_Molecule_Info(const Molecule_Type& molecule, std::ostream& out);

// Title, cell block, space-group block, free atoms and every molecule.
void Write_Molecular_Crystal_Info(const Molecular_Crystal_Type& crystal, std::ostream& out);

} // namespace TSML_Molecules
