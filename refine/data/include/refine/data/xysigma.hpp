// Two plain text layouts of observed patterns: free-format points X, Y and optional sigma with an
// optional XYDATA heading (scale factors, temperature, resampling onto a constant step), and the
// constant-step scan with a counting time for every point.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Code 10. The data file is open on the data unit; fills the columns and values of pattern k.
void Read_XYSigma_Data(Engine_State& st, int k);
// Codes 11 and -11.
void Read_Variable_Time_Data(Engine_State& st, int k);

} // namespace refine
