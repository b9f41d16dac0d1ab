// The reset of the refinement state that starts every read of a control file, so that nothing of one
// run survives into the next (sequential mode reads many jobs in one process).
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

void Reset_Refinement_State(Engine_State& st);

} // namespace refine
