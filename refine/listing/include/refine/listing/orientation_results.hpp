// Two sections of a phase's profile listing in a pattern: the multi-axial March-Dollase directions with
// their parameters and fractions, and the special reflections with their five corrections.
#pragma once

#include <vector>

#include "refine/listing/profile_blocks.hpp"

namespace refine {

// The directions with their values before the repairs (Shift_Record::multiaxial), on .out when the
// cycle lists and on .sum in the last one.
void Write_March_Dollase_Results(const Engine_State& st, const Cycle_Listing& L, int n, int ph,
                                 const std::vector<Multiaxial_Direction>& directions);

// The special reflections of the phase in the pattern, value and sigma of each correction, on .out only.
void Write_Special_Reflection_Results(const Engine_State& st, const Cycle_Listing& L, int n, int ph,
                                      const Slot_Moves& m);

} // namespace refine
