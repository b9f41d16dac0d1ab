// The rigid-group section of a phase of kind 4 in the per-cycle listing: the internal coordinates of
// every atom, the group origin and the chi angle (moved with R_an) listed on .out and .sum.
#pragma once

#include "refine/listing/atom_results.hpp"

namespace refine {

// Slots 9..15 of every atom of a rigid-group phase listed; the shift step moves slots 16..18 (the betas
// beyond the third of a free atom) with them so that no refined item of the phase stands still.
void Write_Rigid_Results(const Engine_State& st, Cycle_Listing& L, const Phase_Listing_Setup& s, int ph);

} // namespace refine
