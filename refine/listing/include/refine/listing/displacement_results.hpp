// The further atom sections of a phase in the per-cycle listing: displacement waves of modulated
// phases and the anisotropic betas with their eigen analysis (rigid-group phases: rigid_results.hpp).
#pragma once

#include "refine/listing/atom_results.hpp"

namespace refine {

// Slots 19.. of every wave of each atom (moved with R_at) listed on .out and .sum.
void Write_Wave_Results(const Engine_State& st, Cycle_Listing& L, const Phase_Listing_Setup& s, int ph);

// Whether the phase gets the section of its betas (or rigid-group coordinates): by the level of its
// atom lines, or because some atom refines its betas.
bool Aniso_Section_Listed(const Engine_State& st, const Phase_Listing_Setup& s, int ph);

// Betas (slots 13..18) of every atom (moved with R_an) listed; in the final listing each atom's
// eigen analysis follows on .out.
void Write_Aniso_Results(const Engine_State& st, Cycle_Listing& L, const Phase_Listing_Setup& s, int ph);

} // namespace refine
