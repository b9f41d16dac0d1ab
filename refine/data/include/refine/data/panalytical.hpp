// PANalytical export files (code 13), the layout chosen by the file's extension: comma-separated
// (.csv), UDF (.udf), JCP (.jcp) and XRDML (.xrdml).
#pragma once

#include "refine/state/engine_state.hpp"

namespace refine {

// Code 13: the reader of the extension of pattern k; an extension of none is the common exit.
void Read_Panalytical_Data(Engine_State& st, int k);

void Read_Csv_Data(Engine_State& st, int k);
void Read_Udf_Data(Engine_State& st, int k);
void Read_Jcp_Data(Engine_State& st, int k);
void Read_Xrdml_Data(Engine_State& st, int k);

} // namespace refine
