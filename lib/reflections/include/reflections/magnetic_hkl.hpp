// Reflections of a structure described by a magnetic space group: the magnetic absence test and the
// generator of unique reflections up to smax, sorted by s, each marked nuclear, magnetic or both.
// Error state: nothing here resets an error state of the module.
#pragma once

#include <vector>

#include "cell/crystal_cell.hpp"
#include "reflections/hkl_records.hpp"
#include "symmetry/magnetic_group_record.hpp"

namespace TSML_Hkl_Tools {

using TSML_Crystal_Metrics::Cell_Type;
using TSML_Mag_Structures::Magnetic_Space_Group_Type;

// True when symmetry forbids magnetic intensity at h (by the group's magnetic type).
bool Refl_Magnetic_Absent(const Hkl3& h, const Magnetic_Space_Group_Type& group);

// reflections is replaced by exactly count elements (Mag_Code 2 both, 1 magnetic only, 0 nuclear only).
void Refl_Magnetic_Unique(const Cell_Type& cell, const Magnetic_Space_Group_Type& group, float smax, int& count,
                          std::vector<Hkl_Type>& reflections);

} // namespace TSML_Hkl_Tools
