// The micro-structure sections of the per-cycle profile listing of one phase in one pattern: the
// hkl-dependent shifts, the strain models (additional, spherical-harmonics, generalized and by Laue
// class, the Lorentzian mixing) and the size models, after the phase-dependent shifts.
#pragma once

#include "refine/listing/profile_blocks.hpp"

namespace refine {

// .out lines when L.Out_Listing, .sum (and .rpa when JCIL > 0) lines when L.Full_Listing.
void Write_Microstructure_Results(const Engine_State& st, const Cycle_Listing& L, int n, int ph, const Slot_Moves& m);

} // namespace refine
