// The repairs of profile values that the model cannot use, made after the shifts of a cycle: the value
// is set to a usable one (or back to its previous value) and the multiplier of its code halved, with a
// message on the screen and in the listing, in every cycle that needs it.
#pragma once

#include <vector>

#include "refine/listing/profile_blocks.hpp"
#include "refine/listing/cycle_listing.hpp"

namespace refine {

// Right after slot m of phase ph in pattern n moved (move: its listed shift and sigma): a negative X,
// Y or L_Aniso_Strain (Npr 4 or 7), time-of-flight absorption (Iabscor 4), Lorentzian gamma-1 or
// Gaussian sigma-1 (no resolution file). Only when the shift was added directly: no limits in the
// run, or a parameter beyond the refined ones. The listed sigma becomes 1 (or 0 for a value put back).
void Fix_Shifted_Profile_Slot(Engine_State& st, int n, int ph, int m, Item_Shift& move);

// Once per phase and pattern after the slot loop, on the current values: a negative scale, extinction
// and absorption (time of flight), a preferred-orientation fraction outside 0..1, a negative
// March-Dollase G1; for an integrated-intensity phase (Irf 4 or -4) each of its 24 scale slots.
void Fix_Profile_Values(Engine_State& st, int n, int ph);

// One direction of the multi-axial March-Dollase model as copied for its listing, before the repairs.
struct Multiaxial_Direction {
    float r = 0.0f, r_sigma = 0.0f, w = 0.0f, w_sigma = 0.0f;
};
// Multi-axial March-Dollase (Nor 2 or 3): each r(i) outside 0..3 and each copied w(i) outside 0..1 back
// to its previous value (multiplier halved); the last fraction is 1 minus the others as copied; when
// that is negative every fraction becomes 1/n. Returns the copies (with the derived last fraction).
std::vector<Multiaxial_Direction> Fix_Multiaxial_Fractions(Engine_State& st, int n, int ph, const Slot_Moves& moves);

} // namespace refine
