// Facility run files (codes 2 and 3) and the multi-set counting file with its dead-time correction
// (code -4).
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// The dead-time coefficient of the multi-set counting files' detector.
inline constexpr float Dead_Time = 2.4621e-6f;

// The data file is open on the data unit; each fills the columns and values of pattern k.
void Read_Run_File_Data(Engine_State& st, int k);        // code 2
void Read_Counter_Run_File_Data(Engine_State& st, int k); // code 3
void Read_Multi_Set_Data(Engine_State& st, int k);        // code -4

} // namespace refine
