// The pattern block of the per-cycle listing: the global parameters of a powder pattern (zero point,
// instrument constants, wavelength, microabsorption, background) as the shift step moved and repaired
// them, with the messages of its repairs, and the pattern's agreement report.
#pragma once

#include "refine/listing/cycle_listing.hpp"

namespace refine {

void Write_Global_Results(Engine_State& st, Cycle_Listing& L, int n);

} // namespace refine
