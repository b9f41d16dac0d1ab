// Cell constraints by Laue class: codes and values of the six cell slots of a phase in a pattern made
// to follow the Laue class, then the cell built and its reciprocal metric put in slots 6 to 11.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Phase i, pattern k. With a counter (Maximum_Lcode), new parameter numbers are given and the cell is
// not built; without it (the control-file reader's form) the constraints are applied and the cell built.
void Cell_Constraints_Laue(Engine_State& st, int i, int k);
void Cell_Constraints_Laue(Engine_State& st, int i, int k, int& counter);

} // namespace refine
