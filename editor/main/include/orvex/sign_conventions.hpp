// The two places where the editor's form of the model and the engine's meet. The engine keeps Nba as
// an absolute value with Nba_Sign -1 where the file gave it negative; the editor shows and edits the
// signed value. The engine's Apply_Symmetry_Constraints appends the vectors -k of a phase marked "Y"
// and doubles its Nvk every time it runs, so Nvk is halved before each run of it.
#pragma once

#include "refine/state/engine_state.hpp"

namespace orvex {

// After a read: Nba of every pattern marked -1 becomes negative.
void Nba_To_Editor_Form(refine::Engine_State& st);
// Before a write: those values positive again, as the engine's writer expects.
void Nba_To_Engine_Form(refine::Engine_State& st);
// Before each run of Apply_Symmetry_Constraints: Nvk of every phase marked "Y" halved.
void Halve_Minus_K_Vectors(refine::Engine_State& st);

} // namespace orvex
