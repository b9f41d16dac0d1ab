// The reset of the refinement state that starts every read of a control file, so that nothing of one
// run survives into the next (sequential mode reads many jobs in one process).
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Every store of the registry back to zero, false or blanks (allocated dynamic arrays over their whole
// extent, unallocated ones left alone), then the default values that a control file leaving an item
// out gets. Kept: what the shell sets before the read (the job code, the first data-file name and
// extension, the sequential mode and its state, the operating-system word) and the annealing items
// T_ini, Anneal, Accept, NumTemps, NumThCyc and InitConf.
void Reset_Refinement_State(Engine_State& st);

} // namespace refine
