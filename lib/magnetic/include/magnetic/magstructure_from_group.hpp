// A magnetic structure record (propagation-vector description) from a magnetic space group, and
// the reverse direction, which the library does not build.
// Error state: sets Err_Mag_Structures on failure and never resets it (reset it before the call to test it after).
#pragma once

#include <string_view>

#include "magnetic/magnetic_records.hpp"

namespace TSML_Mag_Structures {

// Mode "mc" (magnetic cell) or "cc" (crystal cell of the parent). Failures set Err_Mag_Structures;
// the state is not reset first.
void Mag_Structure_From_Msg(const Magnetic_Space_Group_Type& Group, std::string_view Mode,
                            Magnetic_Structure_Type& Structure);

// Leaves Group reset and reports " Msg_From_Mag_Structure is not implemented".
void Msg_From_Mag_Structure(const Magnetic_Structure_Type& Structure, Magnetic_Space_Group_Type& Group);

} // namespace TSML_Mag_Structures
