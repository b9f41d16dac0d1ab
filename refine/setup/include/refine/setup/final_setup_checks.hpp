// The closing checks of a refinement's set-up (Final_Setup_Checks, declared with the other stages)
// and the pieces of its scale estimate, open to the tests.
#pragma once

#include <vector>

#include "refine/setup/setup_stages.hpp"

namespace refine {

// True when the single-crystal scales of pattern k are estimated: a phase with Irf 4 in k, Cry not 4,
// no phase with domains, a single pattern, and k not a Laue pattern.
bool Scale_Estimate_Applies(const Engine_State& st, int k);

// Rescales each phase with Irf 4 in k whose refined scale is off by more than 50 % by its ratio
// ratios[p] of observed to calculated sums: its refined scale factors by R (Jbt other than +-1), or
// its refined moments by sqrt(R) (Jbt 1: atom slots 6 to 11; Jbt -1: slots 6 and 9). A ratio that is
// not positive (no calculated sum) changes nothing.
void Apply_Scale_Estimate(Engine_State& st, int k, const std::vector<float>& ratios);

} // namespace refine
