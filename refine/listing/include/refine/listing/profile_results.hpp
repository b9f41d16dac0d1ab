// The per-cycle update of the non-atomic items of one phase in one pattern: its profile slots, its
// propagation vectors (once per cycle, whatever the number of patterns), and the direct cell, volume
// and cell record rebuilt from the refined metric coefficients.
#pragma once

#include "refine/listing/cycle_listing.hpp"

namespace refine {

// Profile slots 1..MPAR of phase ph in pattern n with R_pr, the header of the pattern's profile block,
// the propagation vectors and the cell (see Update_Phase_Cell), with their .out, .sum and .rpa lines.
void Write_Profile_Cycle_Results(Engine_State& st, Cycle_Listing& L, int n, int ph);

// The cell step after the slots moved: direct cell and sigmas from the metric coefficients (angles
// within 2E-5 of 90 or 120 snapped), listed cell shifts against the previous cell (Phase_Cell), the
// recording of the cell in VALX/SVALX, the volume record, and Phase_Metrics rebuilt. When the new
// cell cannot be built the phase keeps its previous cell and record, slots 6..11 go back to
// metric_before and a warning names the phase and the pattern. scale_sigma: the sigma of the scale
// (slot 1) for the volume record. cell6/sigma6/shift6 receive the listed a, b, c, alpha, beta, gamma,
// their sigmas and their shifts. Returns false when the previous cell was kept.
bool Update_Phase_Cell(Engine_State& st, int n, int ph, const float (&metric_before)[6], float scale_sigma,
                       float (&cell6)[6], float (&sigma6)[6], float (&shift6)[6]);

} // namespace refine
