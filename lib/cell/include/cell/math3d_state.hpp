// The state of the 3D-maths module: its error state and its own tolerance Tolerance_3D,
// which the coordinate conversions, the plane fit and the integer solvers compare against.
// Error state: Reset_Math3D_Error clears Err_Math3D; nothing else here resets it.
#pragma once

#include "math/error_state.hpp"

namespace TSML_Math3D {

inline thread_local Tessera::Error_State Err_Math3D;
inline void Reset_Math3D_Error() { Err_Math3D.reset(); }

// Separate from Global_Tolerance; one per thread, 1.0E-5 in every new thread, written only by the two
// setters below (for the calling thread).
inline thread_local float Tolerance_3D = 1.0E-5f;
inline void Set_Tolerance_3D(float value) { Tolerance_3D = value; }
inline void Set_Default_Tolerance_3D() { Tolerance_3D = 1.0E-5f; }

} // namespace TSML_Math3D
