// The per-cycle listing of a phase of integrated data in a pattern: scale factors or twin-domain
// fractions (the last fraction derived from the others), extinction parameters and the
// half-wavelength parameter, on .out in every listed cycle and on .sum at the end.
#pragma once

#include "refine/listing/profile_blocks.hpp"

namespace refine {

// out / sum: the list and summary flags of the cycle.
void Write_Integrated_Phase_Results(const Engine_State& st, int n, int ph, const Slot_Moves& m, bool out, bool sum);

} // namespace refine
