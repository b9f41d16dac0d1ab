// The files of the final output written from the integrated intensities: the MEM input files and the
// cluster lists of the powder reflections.
#pragma once

#include <string>

#include "refine/state/engine_state.hpp"

namespace refine {

// The stem of phase ph's maximum-entropy files of pattern p: <code>_dys, or <code>_<ph>_dys when the
// pattern has more than one phase that gives a data set (each phase its own files); ph 0: <code>_dys.
std::string Mem_File_Stem(const Engine_State& st, int ph, int p);

// The condition file of phase ph's data set (ph 0: the stem <code>_dys).
void Write_MEM_Prf_File(Engine_State& st, int p, int ph = 0);
// Returns the unit it wrote on (0: none), which the caller closes after the reflection lines; nref, when
// given, is the number of lines the caller writes.
int Write_MEM_Data_File(Engine_State& st, int ph, int p, int nref = -1);
void Write_Pow_Cdr_Files(Engine_State& st, int nstored, int ph, int p);

} // namespace refine
