// The control file read with the set-up steps that each stage of the reader waits for: the engine state
// rebuilt once the pattern count is known, the settings table and the Cry settings after the header, the
// resolution files after their names, the run mode's flags after the output flags, the symmetry
// constraints after the phases.
#pragma once

#include "refine/controlfile/control_file.hpp"
#include "refine/controlfile/line_source.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// The whole read with its steps: what every run and the editor call. run_flag: 1 for the windowed
// program's normal run, 0 when left out (sequential mode, console). A resolution file that fails stops
// the read with Run_Error_Flag set and code 100.
Control_File_Status Read_Control_File(Engine_State& st, Line_Source& src, int run_flag = 0);

// The steps alone.
// Every engine array freed and allocated again to the dimensions file's sizes and reset; the items of
// the first lines and of the run shell kept.
void Rebuild_Engine_State(Engine_State& st);
// Cry not 0: one pattern, without background points, excluded regions, resolution file or steps, and
// Dum 0; Dum 3: the excluded overlap of every pattern 1. At least one phase.
void Apply_Cry_Settings(Engine_State& st);
// The output flags a run mode changes: the windowed run's live plot, the searches, the sequential mode.
void Apply_Run_Mode_Flags(Engine_State& st, int run_flag);

} // namespace refine
