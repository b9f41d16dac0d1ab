// The error state of the geometry module (distances, neighbours, point lists, change of setting).
// Error state: Reset_Geometry_Error clears Err_Geometry; nothing else here resets it.
#pragma once

#include "math/error_state.hpp"

namespace TSML_Geometry {

inline thread_local Tessera::Error_State Err_Geometry;
inline void Reset_Geometry_Error() { Err_Geometry.reset(); }

} // namespace TSML_Geometry
