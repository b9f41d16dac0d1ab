// Clearing the codes and multipliers of whole objects before a fresh set of command lines is read;
// values, standard deviations and the store are left alone.
#pragma once

#include "atoms/atom_records.hpp"
#include "atoms/mag_atoms.hpp"
#include "codes/nonatomic_list.hpp"
#include "magnetic/magnetic_domain_record.hpp"
#include "molecules/molecule_records.hpp"

namespace TSML_Code_Parser {

// Each object given (non-null) is cleared in the order of the arguments.
struct Coded_Objects {
    TSML_Atoms::Atom_List_Type* atoms = nullptr;
    TSML_Atoms::Mag_Atom_List_Type* mag_atoms = nullptr;
    TSML_Mag_Structures::Magnetic_Domain_Set_Type* domains = nullptr;
    TSML_Molecules::Molecular_Crystal_Type* crystal = nullptr;
    TSML_Molecules::Molecule_Type* molecule = nullptr;
    NonAtomic_Param_List* nonatomic = nullptr;
};

void Clear_Refine_Codes(const Coded_Objects& objects);
inline void Clear_Refine_Codes(TSML_Atoms::Atom_List_Type& atoms) { Clear_Refine_Codes(Coded_Objects{.atoms = &atoms}); }
inline void Clear_Refine_Codes(NonAtomic_Param_List& list) { Clear_Refine_Codes(Coded_Objects{.nonatomic = &list}); }

} // namespace TSML_Code_Parser
