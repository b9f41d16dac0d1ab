// UXD pattern files: keyword heading lines, then a data section of counts or counts per second,
// with or without a 2-theta column, separated by tabs, semicolons, commas or blanks.
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Code 9. The data file is open on the data unit; fills the columns and values of pattern k, the
// abscissae included.
void Read_Uxd_Data(Engine_State& st, int k);

} // namespace refine
