// The pattern block of the per-cycle listing for a pattern whose Uni is 10 (single-crystal or Laue
// sets): the 300 global slots (moved with R_gl by the shift step), then the incident flux model, the
// absorption coefficients and the detector-efficiency coefficients of a Laue pattern.
#pragma once

#include "refine/listing/cycle_listing.hpp"

namespace refine {

void Write_Laue_Global_Results(const Engine_State& st, Cycle_Listing& L, int n);

} // namespace refine
