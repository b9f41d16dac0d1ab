// A structure-factor kernel that reaches up into the cycles: the layering check must reject it.
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/state/engine_state.hpp"

#include "refine/cycle/cycle_work.hpp"

namespace refine {
int Sfac_Weight_Count() { return 0; }
} // namespace refine
