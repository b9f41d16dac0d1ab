// Instrumental resolution files, read by the library's reader of their grammar (the one every program
// reads them with) into the pattern's resolution values of the engine state.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "reflections/resolution_file.hpp"
#include "refine/state/engine_state.hpp"

namespace refine {

// Rows of a resolution table a pattern can hold.
inline constexpr int Irf_Max_Rows = TSML_Resolution::Irf_Max_Rows;

// The lines of a resolution file, one at a time (the library's source).
using Irf_Line_Source = TSML_Resolution::Irf_Lines;

// A source over lines held in memory (tests, fuzzing, a file written and read back in one run); the
// lines are not copied and must outlive the source.
Irf_Line_Source Irf_Lines_Of(const std::vector<std::string>& lines, std::string name);

// The block of pattern k from src (the title line already taken, or not, as the caller decides):
// clears the pattern's given-flags and table flags, then reads its grammar, chosen by Res(k) and the
// pattern's abscissa unit. A fatal read error stops through Stop_Warning_Message (Fatal_Stop).
void Read_Irf_Block(Engine_State& st, int k, Irf_Line_Source& src);

// The title line of a resolution file into Irf_Title; an empty file is a fatal read error.
void Read_Irf_Title(Engine_State& st, Irf_Line_Source& src);

// The resolution file of pattern k; false when the run's stop flag was set. The second form takes the
// debug listing of the control file, when it is on, for the echo of the line-per-row tables.
bool Read_Irf_File(Engine_State& st, int k);
bool Read_Irf_File(Engine_State& st, int k, std::ostream* echo);

} // namespace refine
