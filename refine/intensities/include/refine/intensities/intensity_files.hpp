// The files of the final output written from the integrated intensities: the MEM input files and the
// cluster lists of the powder reflections.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

void Write_MEM_Prf_File(Engine_State& st, int p);
// Returns the unit it wrote on (0: none), which the caller closes after the reflection lines; nref, when
// given, is the number of lines the caller writes.
int Write_MEM_Data_File(Engine_State& st, int ph, int p, int nref = -1);
void Write_Pow_Cdr_Files(Engine_State& st, int nstored, int ph, int p);

} // namespace refine
