// The pattern block of the per-cycle listing: the global parameters of a powder pattern (zero point,
// instrument constants, wavelength, microabsorption, background, moved with R_gl by the shift step), their limits and
// repairs, the instrument values the next cycle reads, their lines, and the pattern's agreement report.
#pragma once

#include "refine/listing/cycle_listing.hpp"

namespace refine {

void Write_Global_Results(Engine_State& st, Cycle_Listing& L, int n);

} // namespace refine
