// The final output of a run: the listings and result files written once after the cycles, in a fixed
// order that later steps rely on (the profile completed with its background before any profile file,
// the phase R-factor tables filled before their blocks are printed).
#pragma once

#include "refine/host/run_files.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Called once by the run driver when the cycles ended with status 0. The streams pcr, out and sum (and
// rpa when Rpa > 0) are open on entry; pcr, rpa and mic are closed on return, out and sum stay open. The
// pattern's and phases' files are opened through files and closed again. A failed open stops the run
// (Fatal_Stop) with the open's message.
void Write_Final_Output(Engine_State& st, const Run_Streams& io, Run_Files& files);
// The same on the run's streams.
void Write_Final_Output(Engine_State& st, Run_Files& files);
// The same with a fresh file-naming state.
void Write_Final_Output(Engine_State& st);

// The pattern's Job asks for a calculation only (|Job| >= 2 and Job != 4).
bool Pattern_In_Calc_Mode(const Engine_State& st, int p);
// The pattern holds integrated data (its Int item, or pattern 1 when Cry > 0).
bool Pattern_Integrated(const Engine_State& st, int p);

// Where the control file goes: true diverts it to ".new" (the final chi-square is not below 1.2 times
// the initial one, equality included), unless Cry, a calculation pattern, Pcr 2 or sequential mode
// keep it in place.
bool Control_File_Diverted(const Engine_State& st, bool calc_pattern);

} // namespace refine
