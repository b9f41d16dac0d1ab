// Step-scan layouts of equally spaced points with a range line (codes 0, 1, 4 and 8), the heading
// format with monitors (code 5), the triplet format (code 7) and multidetector step scans (code 6).
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// The data file is open on the data unit; each fills the columns and values of pattern k.
void Read_Free_Scan_Data(Engine_State& st, int k);    // code 0
void Read_Counter_Scan_Data(Engine_State& st, int k); // code 1
void Read_Sigma_Block_Data(Engine_State& st, int k);  // code 4
void Read_Titled_Scan_Data(Engine_State& st, int k);  // code 8
void Read_Monitor_Scan_Data(Engine_State& st, int k); // code 5
void Read_Triplet_Data(Engine_State& st, int k);      // code 7
void Read_Multidetector_Data(Engine_State& st, int k); // code 6: counts with the counters summed into them

} // namespace refine
