// The per-cycle listing: once Apply_Shifts moved every refinable item of the run, the cycle is listed
// on the .out, .sum and .rpa files with the moves it made.
#pragma once

#include "refine/cycle/shift_step.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// shifts: the moves of the cycle just computed (Apply_Shifts, its cycle from 1); marker: 123 when the
// cycle reached convergence (all shifts zero), which makes it the final listing as the cycle NCY does.
void Write_Cycle_Results(Engine_State& st, Shift_Record shifts, int marker);

} // namespace refine
