// Along the rods of the powder calculation: the period in l of the sharp features, the Bragg positions
// met by integrated segments and the spreading of a segment over neighbouring bins for finite layers.
#pragma once

#include "stacking/engine/engine_state.hpp"

namespace stacking {

// The l step (0 when there is no common period); sets l_periodic. ok is cleared on a zero cycle sum.
double L_STEP(Engine_State& s, bool& ok);
// Records (h, k, nint(l)) with its 2 theta when l lies within 0.01 of an integer; the list grows.
void Record_Bragg_Position(Engine_State& s, int h, int k, double l);
// Adds value over bins around i0 (1..i_last) of raw_spectrum; broadened_spectrum serves as scratch.
void Spread_Finite_Width(Engine_State& s, int h, int k, double l0, double l1, double value, int i0, int i_last);

} // namespace stacking
