// The background of a powder pattern in the cycles: recomputed at the start of each cycle from the
// current background parameters when the model refines it, and read point by point through one
// accessor that also applies the transformation of a background read from a file.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Back_Cycle (recomputed each cycle) and Back_Nba1 (background from a file) of pattern n, once per run.
void Set_Cycle_Background_Flags(Engine_State& st, int n);

// BK(1..NPTS(n), n) from the current background parameters of pattern n (Glb_Par 13 + j; additional
// profiles 290 + j).
void Recompute_Cycle_Background(Engine_State& st, int n);

// The background at point i of pattern n. No side effects; safe in the point loop on any thread.
float Background_Point(const Engine_State& st, int i, int n);

} // namespace refine
