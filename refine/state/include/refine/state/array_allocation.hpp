// Allocation and release of the run's dynamic arrays, the simulated-annealing re-shape of Y, and the
// stop when memory runs out. Memory_Count keeps the report figure of every allocation.
#pragma once

#include <cstdint>
#include <string_view>

#include "refine/state/engine_state.hpp"

namespace refine {

// Every dynamic array in table order (those made on demand released and counted only), value-initialised (WGHT to its initial record), from the dynamic
// limits and st.Ctl.Num_Patterns; a live array is replaced. Memory_Count starts from the static part.
// Out of memory: the failure report, every array released, then Fatal_Stop (status 1).
void Allocate_Refinement_Arrays(Engine_State& st);
// An array of the table made on demand (extraSXinfo), at its shape for st.Ctl.Num_Patterns, when it is
// not yet made: the reader that fills it calls this before its first write. Out of memory: as above.
void Allocate_On_Demand(Engine_State& st, std::string_view name);
// Y as MaxPOINT x 2 for a simulated-annealing run.
void Alloc_Y_SimAnneal(Engine_State& st);
// Release every allocated array (WGHT last); Memory_Count is left as it is.
void Deallocate_Refinement_Arrays(Engine_State& st);
// The report lines (the array, then, when advice is given, the corvalin.dim limits that sized it and what
// to do, then the memory already taken), the release of every array, then Fatal_Stop. Never returns.
[[noreturn]] void Allocation_Failure_Stop(Engine_State& st, std::string_view name, std::int64_t count,
                                          std::string_view advice = {});

} // namespace refine
