// The reports of what is refined: the parameter, constraint and restraint tables of an atom list, the
// parameter table of the non-atomic list, and the observed and calculated restraints with their costs.
// Fixed-column lines written to the caller's stream; nothing is validated or changed.
#pragma once

#include <ostream>

#include "atoms/atom_records.hpp"
#include "atoms/mag_atoms.hpp"
#include "codes/code_store.hpp"
#include "codes/nonatomic_list.hpp"
#include "magnetic/magnetic_domain_record.hpp"
#include "magnetic/magnetic_structure_record.hpp"
#include "molecules/molecule_records.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Code_Parser {

// Parameters carried by the atoms, constraint relations (fields that follow a parameter another field
// started) and every restraint held, with the labels they were read with and the operator texts of
// their symmetry codes in group.
void Write_Refinable_Table(const Code_Parser_State& state, const TSML_Atoms::Atom_List_Type& atoms,
                           const TSML_Symmetry::SpaceGroup_Type& group, std::ostream& out);

// Free atoms, then each molecule (its atoms, a blank line, its centre, orientation, T, L and S rows),
// and the relations among the free atoms and within each molecule's own fields.
void Write_MolCrys_Refinable_Table(const Code_Parser_State& state, const TSML_Molecules::Molecular_Crystal_Type& crystal,
                                   std::ostream& out);

// The last coefficient set of each magnetic atom (spherical names under "Spherical_Frame"), then the
// basis coefficients of every atom, then the domain populations; atoms without a set give no rows.
void Write_Mag_Refinable_Table(const Code_Parser_State& state, const TSML_Atoms::Mag_Atom_List_Type& atoms,
                               const TSML_Mag_Structures::Magnetic_Domain_Set_Type& domains,
                               const TSML_Mag_Structures::Magnetic_Structure_Type& structure, std::ostream& out);

void Write_NonAtomic_Table(const Code_Parser_State& state, const NonAtomic_Param_List& list, std::ostream& out);

// Distance, angle and torsion tables with observed, calculated, sigma and the normalised deviation,
// each followed by its cost; a list without entries is left out. The labels are those stored with the
// restraints; atoms is kept for the callers' form of the call.
void Write_Restraints_ObsCalc(const Code_Parser_State& state, const TSML_Atoms::Atom_List_Type& atoms,
                              std::ostream& out);

} // namespace TSML_Code_Parser
