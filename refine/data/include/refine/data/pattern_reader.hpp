// The observed-pattern reader: the data file of pattern k opened (or kept from the pattern before),
// the format of its code read into the pattern's columns, then the handling every format shares
// (keeping or closing the file, the point reduction, the largest count, the cleared calculated
// profile and the abscissa after the last point).
#pragma once

#include <string>
#include <string_view>

#include "refine/state/engine_state.hpp"

namespace refine {

// Read the observed pattern of pattern k (1..Num_Patterns) from its data file. Every failure stops
// the run (Fatal_Stop); the data file is then closed.
void Read_Pattern_Data(Engine_State& st, int k);

// The file name of pattern k: its data-file name with its extension, ".dat" (then kept as the
// extension) when none is given.
std::string Data_File_Path(Engine_State& st, int k);

// The shared handling after the format routine (the file already read).
void Pattern_Data_Tail(Engine_State& st, int k);

// Whether a format code is one of the reader's table, and what the code's layout is called.
bool Known_Data_Format(int code);
std::string_view Data_Format_Name(int code);

} // namespace refine
