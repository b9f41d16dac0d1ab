// The form-factor parameters of atoms with orbital or tabulated model form factors in the per-cycle
// listing, with the magnetic moment the model implies.
#pragma once

#include "refine/listing/atom_results.hpp"

namespace refine {

// Slots 13..64 of the phase's atoms (moved with R_an; a shift above 10 in size refused, so that the
// item keeps its value and lists and records zero shift and sigma, with a warning on the screen and
// .out before the atom's lines) listed on .out and .sum. Runs for phases at atom level 3.
void Write_Form_Factor_Results(const Engine_State& st, Cycle_Listing& L, const Phase_Listing_Setup& s, int ph);

} // namespace refine
