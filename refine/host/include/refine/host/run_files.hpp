// The run's file units: every file a refinement reads or writes is opened here, by option code, on a
// unit of the unit registry whose number the rest of the engine relies on. A file that cannot be
// opened never stops the program: the run's error flag and text are set and the caller stops.
#pragma once

#include <string>

#include "refine/host/run_streams.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// The file-naming state of the run's opens (one per process, like the units themselves).
struct Run_Files {
    std::string Pattern_Suffix;        // "_k" when the run holds several patterns, else empty
    int Open_Unit = 0;                 // unit of the last open attempted
    bool Hkl_Alternative_Flag = false; // the reflection file came from an alternative name
    std::string Full_File_Name;        // name of the last open attempted (no length limit)
    std::string Open_Problem;          // why that open failed, when known (empty otherwise)
};

// The first file of the job's folder that the run may write (a name that starts with the job's code or a
// data file's name, or a fixed name of the final output) and is a named pipe or a socket, as
// not_regular_message names it; empty when there is none. Checked after the control file is read and
// before the first cycle, so that a pipe in an output's place refuses the run instead of holding it (a
// device, such as /dev/null behind a link, takes the output where it is).
std::string Job_Files_Problem(const Engine_State& st);

// The phase number as text ("1" .. "16"); empty for a number below 1.
std::string Phase_Tag(int i);
// What the run's files of pattern k carry after the job's code: "_k" in a run of several patterns (an
// empty number for k below 1), else nothing.
std::string Pattern_File_Suffix(const Engine_State& st, int k);

// Opens the file of option nopf for pattern k and phase i on its unit (variant: the ".msf" form of
// option 7). Option 1000 marks a run of several patterns. On failure Run_Error_Flag is -1 and
// Run_Error_Text holds the reason; nothing is written anywhere.
void Open_Run_File(Engine_State& st, Run_Files& files, int nopf, int k, int i, bool variant = false);

// At the end of a program (a fatal stop included): every unit flushed, and the program's units (the
// listings, the control and data files, the series log) closed.
void Close_Program_Units();

// The error routine: " => Error opening file: " name " Unit:" unit (I2), and the flag -1.
void Report_Open_Error(Engine_State& st, const Run_Files& files, int unit);

} // namespace refine
