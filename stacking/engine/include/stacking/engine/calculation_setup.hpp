// The set-up every calculation runs, in the order that lets the symmetry step sample a prepared model:
// existence probabilities, a random explicit sequence when asked for, reciprocal constants, damping,
// OPTIMZ's preparation, the phases, the threshold from 25 trials, the symmetry step (GET_SYM for
// UNKNOWN, else CHK_SYM) and the wedge of the group found. False, after the failing step's messages.
#pragma once

#include "stacking/engine/engine_state.hpp"

namespace stacking {

bool Prepare_Calculation(Engine_State& s);

} // namespace stacking
