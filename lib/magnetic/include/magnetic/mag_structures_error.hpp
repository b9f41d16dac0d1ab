// The error state of the magnetic-structure operations and its reset.
// Error state: Reset_Mag_Structures_Error clears Err_Mag_Structures; nothing else here resets it.
#pragma once

#include "math/error_state.hpp"

namespace TSML_Mag_Structures {

inline thread_local Tessera::Error_State Err_Mag_Structures;
void Reset_Mag_Structures_Error();

} // namespace TSML_Mag_Structures
