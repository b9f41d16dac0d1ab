// The listing report of what a pattern's resolution file gave.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Writes to the listing (.out) what the resolution file gave pattern k. For a time-of-flight pattern
// with Res 5 and tables (Npr not 7) it sets the analytic coefficients the tables replace to 0.
void Write_Irf_Report(Engine_State& st, int k);

} // namespace refine
