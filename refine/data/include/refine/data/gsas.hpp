// GSAS pattern files: one bank per pattern, a BANK line and its fixed-column data records.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Code 12. The data file is open on the data unit (kept from the pattern before: the next bank).
void Read_Gsas_Data(Engine_State& st, int k);

} // namespace refine
