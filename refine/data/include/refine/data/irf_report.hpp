// The listing report of what a pattern's resolution file gave.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Writes to the listing (.out) what the resolution file gave pattern k. For a time-of-flight pattern
// with Res 5 and tables (Npr not 7) it sets the analytic coefficients the tables replace to 0.
void Write_Irf_Report(Engine_State& st, int k);
// A time-of-flight resolution file and the control file both giving the instrument: a Dtt1 of the
// control file that doubles the file's stops the run; phase alpha, beta terms added to a table's
// alpha and beta are warned about (terminal and listing).
void Check_Tof_Resolution_Sums(Engine_State& st, int k);

} // namespace refine
