// The per-cycle listing of the non-atomic items of one phase in one pattern: its profile slots, its
// propagation vectors (once per cycle, whatever the number of patterns), and the direct cell the
// shift step rebuilt from the refined metric coefficients.
#pragma once

#include "refine/listing/cycle_listing.hpp"

namespace refine {

// Profile slots 1..MPAR of phase ph in pattern n, the header of the pattern's profile block, the
// propagation vectors and the cell (see Update_Phase_Cell), with their .out, .sum and .rpa lines.
void Write_Profile_Cycle_Results(const Engine_State& st, Cycle_Listing& L, int n, int ph);

} // namespace refine
