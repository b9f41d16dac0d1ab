// The run's preparation between the control file and the first cycle: every stage in its fixed order,
// each a function, so that later stages read what earlier ones computed (points before backgrounds,
// wavelengths before reflections). Failures stop through Fatal_Stop; two stages return early.
#pragma once

#include "refine/setup/setup_context.hpp"

namespace refine {

// Preconditions: the control file has been read; the listing and summary units are open. On return
// the driver tests Run_Error_Flag and FindFMT_Status. A codeword beyond the parameter limit stops at
// once with the driver's report, before any codeword is joined back.
void Setup_Run(Engine_State& st, Setup_Context& cx);
void Setup_Run(Engine_State& st, Run_Files& files);

// Stage 2 alone: the codewords split, then joined back; a failed split stops without joining.
void Setup_Param_Numbers(Engine_State& st);
// Stage 20: Anom_Column of every pattern from its first wavelength (0 for neutrons).
void Setup_Anomalous_Columns(Engine_State& st);

} // namespace refine
