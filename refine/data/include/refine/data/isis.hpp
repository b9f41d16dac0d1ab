// Multi-bank time-of-flight files: a title, header lines with keywords, and banks of time of flight,
// intensity and standard deviation, one bank per pattern.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Codes 14 and -14. The data file is open on the data unit (kept from the pattern before: the next bank).
void Read_Isis_Data(Engine_State& st, int k);

} // namespace refine
