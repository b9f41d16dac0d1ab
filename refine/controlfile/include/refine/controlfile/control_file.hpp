// Reading and writing the control file of a run. The reader rebuilds the engine state from scratch
// (release, dimensions, allocation, reset) and reads every block in its fixed order; the writer writes
// the same blocks in the same order, so that the file written reads back into the same state.
// Outcome of the reader: FindFMT_Status (code 0 read, -2 first line, FindFMT's codes, 100 a check).
#pragma once

#include <string>

#include "refine/controlfile/line_source.hpp"
#include "refine/controlfile/pcr_io.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// run_flag: 1 for the windowed program's normal run, 0 when left out (sequential mode, console).
void Read_Control_File(Engine_State& st, Line_Source& src, int run_flag = 0);

// Where the writer puts the file: in place (Pcr 1), or the job code's ".new" file (any other value).
// The file is written beside its target and renamed over it, so a failed write leaves the old file.
// false: code 100 and "Error opening file: ..." (or the write failure) in FindFMT_Status.
bool Write_Control_File(Engine_State& st, const std::string& control_file_path);
// The text the writer would write, without touching any file (the blocks in their order).
std::string Control_File_Text(Engine_State& st);

} // namespace refine
