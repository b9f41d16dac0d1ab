// The symmetry module's error state: the flag and message of the last failing call in this thread.
// Reset_Symmetry_Error is the one function here, and it resets it.
#pragma once

#include "math/error_state.hpp"

namespace TSML_Symmetry {

inline thread_local Tessera::Error_State Err_Symmetry;
inline void Reset_Symmetry_Error() { Err_Symmetry.reset(); }

} // namespace TSML_Symmetry
