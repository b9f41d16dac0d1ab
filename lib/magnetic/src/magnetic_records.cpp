// Resets and releases of the magnetic records: what every builder of a magnetic group or structure
// starts from.
#include "magnetic/magnetic_records.hpp"

namespace TSML_Mag_Structures {

// Puts the magnetic records and their shared error state back to their starting values. The Reset
// functions restore scalars, symbols and fixed tables, and the Release functions also drop the
// operator lists or the nested group before or after calling a reset. A reset alone leaves the
// operator lists of a group or structure in place, so the zero counts are what mark them as
// unused.
void Reset_Mag_Structures_Error() { Err_Mag_Structures.reset(); }

void Reset_Magnetic_Space_Group(Magnetic_Space_Group_Type& group) {
    group.shubnikov_number = 0;
    group.bns_number.clear();
    group.og_number.clear();
    group.bns_symbol.clear();
    group.og_symbol.clear();
    group.magnetic_type = 0;
    group.parent_number = 0;
    group.parent_symbol.clear();
    group.transform_from_parent.clear();
    group.transform_to_standard.clear();
    group.standard_setting = false;
    // This flag starts as true, unlike the other flags of the group.
    group.mxyz_notation = true;
    group.has_magnetic_cell = false;
    group.has_moment_constraints = false;
    group.multiplicity = 0;
    group.num_kvectors = 0;
}

void Reset_Magnetic_Structure(Magnetic_Structure_Type& s) {
    s.model_name = "Unnamed Model";
    s.coeff_frame = "Crystal_Frame";
    s.bns_number.clear();
    s.og_number.clear();
    s.bns_symbol.clear();
    s.og_symbol.clear();
    s.magnetic_type = 0;
    s.parent_number = 0;
    s.parent_symbol.clear();
    s.lattice = "P";
    s.num_irreps = 0;
    s.num_mag_matrices = 0;
    // The value 1 means no centre of symmetry, and 2 is the value for a centric structure.
    s.centred = 1;
    s.mag_centred = 1;
    s.num_kvectors = 0;
    s.kvectors = {};
    // The count includes the zero translation, so it starts at 1 and can serve as a factor in the
    // multiplicity.
    s.num_centring = 1;
    s.centring_vectors = {};
    s.num_ops = 0;
    s.multiplicity = 0;
    s.num_basis = {};
    s.basis_kind = {};
    for (auto& irrep : s.basis_functions)
        for (auto& op : irrep)
            for (auto& bf : op) bf.fill({0.0f, 0.0f});
}

void Release_Magnetic_Space_Group(Magnetic_Space_Group_Type& group) {
    // Assigning a new record empties its lists; the reset then sets the starting values
    // explicitly, whatever the member defaults are.
    group = Magnetic_Space_Group_Type{};
    Reset_Magnetic_Space_Group(group);
}

void Release_Magnetic_Structure(Magnetic_Structure_Type& s) {
    s.op_texts.clear();
    // clear keeps the capacity of a vector, so shrink_to_fit asks for the memory to be given back.
    // The same pair follows for the other three lists.
    s.op_texts.shrink_to_fit();
    s.ops.clear();
    s.ops.shrink_to_fit();
    s.mag_op_texts.clear();
    s.mag_op_texts.shrink_to_fit();
    s.mag_ops.clear();
    s.mag_ops.shrink_to_fit();
    Reset_Magnetic_Structure(s);
}

void Release_Shubnikov_Group(Shubnikov_Group_Type& group) {
    group.shubnikov_symbol.clear();
    TSML_Symmetry::Reset_SpaceGroup(group.space_group);
    group.time_signs.fill(0);
}

void Reset_Magnetic_Domain_Set(Magnetic_Domain_Set_Type& d) {
    // The starting set is one domain, not zero: the identity matrix with population 1 in its first
    // column.
    d.num_domains = 1;
    d.chirality = false;
    d.with_translation = false;
    d.twin = false;
    // The matrices are cleared before the identity goes into entry 0, so later entries keep
    // nothing of an earlier set.
    for (auto& m : d.domain_matrices) m = Rot3{};
    d.domain_matrices[0] = TSML_Symmetry::Identity_Rotation;
    d.domain_translations = {};
    d.populations = {};
    d.populations[0][0] = 1.0f;
    d.pop_codes = {};
    d.pop_mult = {};
    d.pop_extra = {};
    for (auto& pair : d.labels)
        for (auto& l : pair) l.clear();
}

} // namespace TSML_Mag_Structures
