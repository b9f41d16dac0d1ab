// The error state of the magnetic-structure operations and its reset.
#pragma once

#include "math/error_state.hpp"

namespace TSML_Mag_Structures {

inline thread_local Tessera::Error_State Err_Mag_Structures;
void Reset_Mag_Structures_Error();

} // namespace TSML_Mag_Structures
