// The per-cycle listing: after the normal equations of a cycle are solved, every refinable item of the
// run moves by its shift (inside its box limits), the refined values are recorded for the final
// output and the cycle is listed on the .out, .sum and .rpa files.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// cycle: the cycle just computed (from 1); marker: 123 when the cycle reached convergence (all shifts
// zero), which makes it the final listing as the cycle NCY does. A non-finite shift or standard
// deviation stops the run (Fatal_Stop) naming the parameter and the cycle before anything moves.
void Write_Cycle_Results(Engine_State& st, int cycle, int marker);

} // namespace refine
