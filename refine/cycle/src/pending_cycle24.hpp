// Callees of the cycles built elsewhere (the constant-wavelength steps, the pattern agreement sums,
// the structure-factor cycle flags); declared here with the signatures their own headers give.
#pragma once

#include "refine/cycle/cycle_work.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

void Calc_Reflections_CW(Engine_State& st, Reflection_Work& rw, int ir, int n, int& errG, int& errL);
void Profile_Normal_Matrix_CW(Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int i, int n, float x);
void Calc_Scor(Engine_State& st, int n, int cycle, int marker);
void Clear_Sfac_Cycle_Flags(Engine_State& st);

} // namespace refine
