// Change of setting of a magnetic space group given in the data base's standard setting: operators
// carried to the new basis and origin, every lattice point of the larger cell found, the
// transformation recorded both ways.
// Error state: every function here resets Err_Mag_Structures at entry.
#pragma once

#include <string_view>

#include "magnetic/magnetic_records.hpp"

namespace TSML_Mag_Structures {

// Setting: "matrix;origin", e.g. "a,2b,c;1/4,0,0". Group is rebuilt from its declared initial
// values; failures set Err_Mag_Structures.
void Msg_Setting_Change(std::string_view Setting, const Magnetic_Space_Group_Type& Std_Group,
                        Magnetic_Space_Group_Type& Group);

} // namespace TSML_Mag_Structures
