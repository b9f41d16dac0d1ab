// The restraint lines of the per-cycle listing: each distance and angle restraint of a phase with its
// observed and calculated value and deviation in sigmas, the sums of each kind set against the weighted
// sum of squared residuals of the data, and the general linear restraints with their equations.
#pragma once

#include "refine/listing/cycle_listing.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Distance restraints, then angle restraints of phase ph (nothing for a kind the phase does not have).
void Write_Restraint_Results(const Engine_State& st, const Cycle_Listing& L, int ph);
// The general linear restraints of the run (NLI > 0): each restraint on .out, the sums on .out and .sum.
void Write_Linear_Restraint_Results(const Engine_State& st, const Cycle_Listing& L);

} // namespace refine
