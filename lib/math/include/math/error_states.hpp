// The three error states of the foundation layer: mathematics, text tools and random deviates.
// Process-wide, read directly by callers after a call; each has its reset operation.
// Error state: Reset_Math_Error, Reset_Random_Error and Reset_Text_Error clear their states; nothing else here does.
#pragma once

#include "math/error_state.hpp"

namespace TSML_Maths {
inline thread_local Tessera::Error_State Err_Maths;
inline void Reset_Math_Error() { Err_Maths.reset(); }
} // namespace TSML_Maths

namespace TSML_Text_Tools {
inline thread_local Tessera::Error_State Err_Text_Tools;
inline void Reset_Text_Error() { Err_Text_Tools.reset(); }
} // namespace TSML_Text_Tools

namespace TSML_Random {
inline thread_local Tessera::Error_State Err_Random;
inline void Reset_Random_Error() { Err_Random.reset(); }
} // namespace TSML_Random
