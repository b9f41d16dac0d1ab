// Writing the store back into the objects: every coded field follows its parameter, scaled by its
// multiplier, in value mode ("v"), shift mode ("s", the default) or, for any other first character,
// standard deviations only. Codes set by the command lines of every kind are applied here.
// Error state: every member resets Code_Parser_Error on entry and sets "Number of Refinable parameters
// is wrong" at the first code outside 1..Refinable_Count (the fields before it keep their new values).
#pragma once

#include <string_view>

#include "atoms/atom_records.hpp"
#include "atoms/mag_atoms.hpp"
#include "codes/code_store.hpp"
#include "codes/nonatomic_list.hpp"
#include "magnetic/magnetic_domain_record.hpp"
#include "magnetic/magnetic_structure_record.hpp"
#include "molecules/molecule_records.hpp"

namespace TSML_Code_Parser {

// In value mode a coordinate that follows the same parameter as an earlier coordinate of its atom moves
// with that one, so a site such as x, x+1/2, 0 keeps its offset.
void State_To_Atoms(const Code_Parser_State& state, TSML_Atoms::Atom_List_Type& atoms, std::string_view mode = "s");

// The last coefficient set of each magnetic atom (N_Vk, 1..12; atoms with none are skipped), then the
// domain populations (the second of each domain only with chirality).
void State_To_Mag_Atoms(const Code_Parser_State& state, TSML_Atoms::Mag_Atom_List_Type& atoms, std::string_view mode,
                        const TSML_Mag_Structures::Magnetic_Structure_Type& structure,
                        TSML_Mag_Structures::Magnetic_Domain_Set_Type& domains);

// Molecule atoms (coordinates, Biso, occupancy), then centre, orientation, T, L and S once.
void State_To_Molecule(const Code_Parser_State& state, TSML_Molecules::Molecule_Type& molecule,
                       std::string_view mode = "s");

// The free atoms (standard deviations untouched), then every molecule that has atoms.
void State_To_Molecular_Crystal(const Code_Parser_State& state, TSML_Molecules::Molecular_Crystal_Type& crystal,
                                std::string_view mode = "s");

void State_To_NonAtomic(const Code_Parser_State& state, NonAtomic_Param_List& list, std::string_view mode = "s");

} // namespace TSML_Code_Parser
