// Two sections of a phase's profile listing in a pattern: the multi-axial March-Dollase directions with
// their parameters and fractions, and the special reflections with their five corrections.
#pragma once

#include <vector>

#include "refine/listing/profile_blocks.hpp"
#include "refine/listing/profile_fixes.hpp"

namespace refine {

// Nor 2 or 3: r, fraction and their sigmas of each direction as they stand before the repairs of
// Fix_Multiaxial_Fractions, the last fraction derived from the others (so a negative one shows).
std::vector<Multiaxial_Direction> Multiaxial_Listing_Values(const Engine_State& st, int n, int ph, const Slot_Moves& m);

// The directions with those values, on .out when the cycle lists and on .sum in the last one.
void Write_March_Dollase_Results(const Engine_State& st, const Cycle_Listing& L, int n, int ph,
                                 const std::vector<Multiaxial_Direction>& directions);

// The special reflections of the phase in the pattern, value and sigma of each correction, on .out only.
void Write_Special_Reflection_Results(const Engine_State& st, const Cycle_Listing& L, int n, int ph,
                                      const Slot_Moves& m);

} // namespace refine
