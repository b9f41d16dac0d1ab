// Chemical formula (elements in order of atomic number, each followed by its count, "H2O1") and
// formula weight of an atom list, a molecular crystal or one molecule.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <string>

#include "atoms/atom_records.hpp"
#include "molecules/molecule_records.hpp"

namespace TSML_Molecules {

// The formula is written blank-padded or cut to formula.size(); weight, when given, gets the sum of
// the atomic weights. Symbols that name no element are not counted. The element table is released
// afterwards only when this call loaded it.
void Formula_Atom_List(const TSML_Atoms::Atom_List_Type& list, std::string& formula, float* weight = nullptr);
void Formula_Mol_Crystal(const Molecular_Crystal_Type& crystal, std::string& formula, float* weight = nullptr);
void Formula_Molecule(const Molecule_Type& molecule, std::string& formula, float* weight = nullptr);

} // namespace TSML_Molecules
