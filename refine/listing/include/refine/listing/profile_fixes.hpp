// The repairs of profile values that the model cannot use, made after the shifts of a cycle: the value
// is set to a usable one (or back to its previous value) and the multiplier of its code halved, with a
// message on the screen and in the listing, in every cycle that needs it.
#pragma once

#include <vector>

#include "refine/listing/profile_blocks.hpp"
#include "refine/listing/cycle_listing.hpp"

namespace refine {

// One direction of the multi-axial March-Dollase model as copied for its listing, before the repairs.
struct Multiaxial_Direction {
    float r = 0.0f, r_sigma = 0.0f, w = 0.0f, w_sigma = 0.0f;
};
// Multi-axial March-Dollase (Nor 2 or 3): each r(i) outside 0..3 and each copied w(i) outside 0..1 back
// to its previous value (multiplier halved); the last fraction is 1 minus the others as copied; when
// that is negative every fraction becomes 1/n. Returns the copies (with the derived last fraction).
std::vector<Multiaxial_Direction> Fix_Multiaxial_Fractions(Engine_State& st, int n, int ph, const Slot_Moves& moves);

} // namespace refine
