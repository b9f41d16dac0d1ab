// Editing the set of patterns and phases of a control file held in the engine state: the resize of the
// per-pattern dynamic arrays, and the deletion and copy of a pattern or of a phase. The control-file
// editor calls them between runs; a refinement run never does.
//
// Every operation is all or nothing: the new dynamic arrays are built off to the side and swapped in
// only when all of them were allocated, and a refusal changes nothing. None of them changes
// Num_Patterns or NPHASE: the caller lowers or raises the count when the result is true. Every store of
// the registry with a pattern, phase or atom axis moves with its pattern, phase or atom, the weighting
// records included; the shared stores (basis functions, magnetic-domain sets, harmonic objects) are
// spliced.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Drops pattern n (1 <= n <= Num_Patterns) from every per-pattern dynamic array. Refused with one
// pattern (" => Error decreasing the number of Patterns. You have 0 Patterns to delete!").
bool Shrink_Pattern_Arrays(Engine_State& st, int n);
// Adds one pattern column at the end of every per-pattern dynamic array (value-initialised, the
// weighting record its initial one). Refused at the pattern limit.
bool Grow_Pattern_Arrays(Engine_State& st);

// Removes pattern i: the patterns above it move down by one in every per-pattern store.
bool Delete_Pattern(Engine_State& st, int i);
// Appends a copy of pattern i as pattern Num_Patterns + 1, dynamic arrays included.
bool Copy_Pattern(Engine_State& st, int i);

// Removes phase i: later phases move down by one, the atoms of later phases close the gap.
bool Delete_Phase(Engine_State& st, int i);
// Appends a copy of phase i (its items, its atoms after the last atom, its space group and cell).
bool Copy_Phase(Engine_State& st, int i);

} // namespace refine
