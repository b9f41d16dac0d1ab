// Stand-in bodies until the reports are built.
#include "refine/setup/later_stages.hpp"

namespace refine {

// Calls to the functions here return at once, write nothing and leave the engine state and the
// context as they were, so a caller gets no listing line from them.
void Report_Data_File_Lines(Engine_State&, Setup_Context&) {}
void Report_Run_Title(Engine_State&, Setup_Context&) {}
// Reads no record in spite of its name, so no profile data may be expected after the call.
void Read_Numerical_Profile(Engine_State&, Setup_Context&, int) {}
void Report_Pattern_Conditions(Engine_State&, Setup_Context&, int) {}
void Report_MonteCarlo_Count(Engine_State&, Setup_Context&) {}
void Report_Linear_Restraints(Engine_State&, Setup_Context&) {}
void Report_Annealing_Count(Engine_State&, Setup_Context&) {}
void Report_IO_Options(Engine_State&, Setup_Context&) {}
void Report_Cycles(Engine_State&, Setup_Context&) {}
void Report_Low_Angle_Scale(Engine_State&, Setup_Context&, int) {}
void Report_Background_Points(Engine_State&, Setup_Context&, int) {}
void Report_Supplied_Scattering(Engine_State&, Setup_Context&, int) {}
void Report_Param_Count(Engine_State&, Setup_Context&) {}
void Report_Global_Parameters(Engine_State&, Setup_Context&, int) {}

} // namespace refine
