// What the pattern blocks share with the writers of other blocks.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Nba of pattern n with the sign it had in the file.
int Signed_Nba(const Engine_State& st, int n);

} // namespace refine
