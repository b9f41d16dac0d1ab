// Limits of the cell parameters turned into limits of the metric coefficients the cycles refine.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Converts the limits of every cell parameter that carries one; true when one was found and changed.
bool Cell_Internal_Limits(Engine_State& st);

} // namespace refine
