// The reports of what is refined: the parameter, constraint and restraint tables of an atom list, the
// parameter table of the non-atomic list, and the observed and calculated restraints with their costs.
// Fixed-column lines written to the caller's stream; nothing is validated or changed.
#pragma once

#include <ostream>

#include "atoms/atom_records.hpp"
#include "codes/code_store.hpp"
#include "codes/nonatomic_list.hpp"
#include "symmetry/spacegroup.hpp"

namespace TSML_Code_Parser {

// Parameters carried by the atoms, constraint relations (fields that follow a parameter another field
// started) and every restraint held, with the labels they were read with and the operator texts of
// their symmetry codes in group.
void Write_Refinable_Table(const Code_Parser_State& state, const TSML_Atoms::Atom_List_Type& atoms,
                           const TSML_Symmetry::SpaceGroup_Type& group, std::ostream& out);

void Write_NonAtomic_Table(const Code_Parser_State& state, const NonAtomic_Param_List& list, std::ostream& out);

// Distance, angle and torsion tables with observed, calculated, sigma and the normalised deviation,
// each followed by its cost; a list without entries is left out. The labels are those stored with the
// restraints; atoms is kept for the callers' form of the call.
void Write_Restraints_ObsCalc(const Code_Parser_State& state, const TSML_Atoms::Atom_List_Type& atoms,
                              std::ostream& out);

} // namespace TSML_Code_Parser
