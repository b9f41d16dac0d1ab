// Ordering of a pattern's reflection list by peak position: a stable sort of one phase's block, or of
// every phase's together, that carries every array indexed by (reflection, pattern) along, so that
// entry i of each still describes the same reflection.
#pragma once

#include <cstdint>
#include <span>

#include "refine/state/dynamic_arrays.hpp"
#include "refine/state/engine_array.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Per-reflection arrays outside the engine state that move with the list: the magnetic part of an
// integrated intensity (MaxREFLX, Num_Patterns).
struct Reflection_Extra_Arrays {
    Array2<float> Mag_Store;
    void allocate(int max_reflx, int num_patterns) { Mag_Store.allocate({max_reflx, num_patterns}); }
};

// Sorts entries first .. first + count - 1 of pattern by REFS(r, 2, pattern), equal positions in their
// order and positions that are not numbers last, moving IREFS, REFS, MLT, IHKL, ICOD, SPEC_REF, GAM,
// HALFL, HALFG, GGI, CCI, SL_I, DL_I, ALFI, BETI, FF, CORR, ASFA, BSFA, FOBS, SIGM, PHASEN,
// Shift_Coeff, extraSXinfo, Code_ph (and the extra arrays, when given; each when allocated) with them. A range reaching
// outside the allocated reflections is cut to them.
void Sort_Reflection_Range(Dynamic_Arrays& dyn, int pattern, int first, int count,
                           Reflection_Extra_Arrays* extra = nullptr);

// The block of phase (1-based) in pattern, or with phase 1000 the blocks of every phase together:
// phase j occupies the entries after the counts of phases 1 .. j-1, phase_nref holding the counts of
// phases 1 .. NPHASE in the pattern. n is the largest count the caller allows (MaxREFLX); a larger
// block, or a phase outside 1 .. NPHASE other than 1000, is left as it is.
void Sort_Reflections(Dynamic_Arrays& dyn, std::span<const std::int32_t> phase_nref, int pattern, int n, int phase,
                      Reflection_Extra_Arrays* extra = nullptr);

// The same with the counts Phase_Nref(1 .. NPHASE, pattern) of the state.
void Sort_Reflections(Engine_State& st, int pattern, int n, int phase, Reflection_Extra_Arrays* extra = nullptr);

} // namespace refine
