// The resets and releases of the magnetic records: what every builder of a magnetic group, structure
// or domain set starts from.
// Error state: nothing here resets an error state of the module.
#pragma once

#include "magnetic/magnetic_domain_record.hpp"
#include "magnetic/magnetic_structure_record.hpp"
#include "magnetic/shubnikov_group_record.hpp"
#include "symmetry/magnetic_group_record.hpp"

namespace TSML_Mag_Structures {

// Changes only the fields the builders reset: numbers and symbols blank, mxyz_notation true,
// has_magnetic_cell false, multiplicity and num_kvectors 0. Arrays are left alone.
void Reset_Magnetic_Space_Group(Magnetic_Space_Group_Type& group);
// Every field back to its reset value, arrays untouched.
void Reset_Magnetic_Structure(Magnetic_Structure_Type& structure);

// Releases: every array freed, the defaults restored, then the reset applied. Builders start here.
void Release_Magnetic_Space_Group(Magnetic_Space_Group_Type& group);
void Release_Magnetic_Structure(Magnetic_Structure_Type& structure);
void Release_Shubnikov_Group(Shubnikov_Group_Type& group);
// The start of the structure-file reader: one domain with the identity and population 1.0.
void Reset_Magnetic_Domain_Set(Magnetic_Domain_Set_Type& domains);

} // namespace TSML_Mag_Structures
