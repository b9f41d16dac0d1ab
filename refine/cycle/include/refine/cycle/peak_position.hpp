// Where a reflection's peak lies on its pattern's axis (2θ in degrees, time of flight in µs, energy in
// keV): the one rule the cycle puts the intensity by, and that the reflection windows, the plot files'
// ticks and the final passes read, so that a tick always sits on its calculated peak.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Reflection k of phase ph on pattern n, from its stored position and spacing: the refined and the
// instrumental zero, then Dtt2 d² (time of flight, except profile 10, whose stored time is whole),
// Dtt2 / d² (energy dispersive), or the displacement terms with the phase's own shifts (2θ).
float Peak_Position(const Engine_State& st, int n, int ph, int k);

// The 2θ case, for a reflection at pos (degrees) whose displacement terms take the Bragg angle tth
// (radians): the cycle passes the angle it computed, the others the stored position's.
float Cw_Peak_Position(const Engine_State& st, int n, int ph, float pos, float tth);

} // namespace refine
