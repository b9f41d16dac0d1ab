// Stages of the set-up, called by Setup_Run in their places: the run-conditions and phase reports, the
// closing stages and the orbital form-factor listing.
#pragma once

#include "refine/setup/setup_context.hpp"

namespace refine {

// Head of the listing (stages 3 to 17).
void Report_Data_File_Lines(Engine_State& st, Setup_Context& cx);
void Report_Run_Title(Engine_State& st, Setup_Context& cx);
void Read_Numerical_Profile(Engine_State& st, Setup_Context& cx, int k);
void Report_Pattern_Conditions(Engine_State& st, Setup_Context& cx, int k);
void Report_MonteCarlo_Count(Engine_State& st, Setup_Context& cx);
void Report_Linear_Restraints(Engine_State& st, Setup_Context& cx);
void Report_Annealing_Count(Engine_State& st, Setup_Context& cx);
void Report_IO_Options(Engine_State& st, Setup_Context& cx);
void Report_Cycles(Engine_State& st, Setup_Context& cx);
void Report_Low_Angle_Scale(Engine_State& st, Setup_Context& cx, int k);
void Report_Background_Points(Engine_State& st, Setup_Context& cx, int k);
void Report_Supplied_Scattering(Engine_State& st, Setup_Context& cx, int k);
void Report_Param_Count(Engine_State& st, Setup_Context& cx);
void Report_Global_Parameters(Engine_State& st, Setup_Context& cx, int k);
// The variances of a pattern with Iwg 3, corrected from the variance-correction file.
void Correct_Variances(Engine_State& st, int k, int npts);
// Stage 18: the additional background profiles of pattern k (Bkg_Profiles).
void Read_Background_Profiles(Engine_State& st, Setup_Context& cx, int k);

// Phase stages 21 to 27; stage 25 runs inside the per-pattern pass, first true once per phase.
void Report_Phase_Jobs(Engine_State& st, Setup_Context& cx, int p);
void Report_Phase_Atoms(Engine_State& st, Setup_Context& cx, int p);
void Report_Cell_Content(Engine_State& st, Setup_Context& cx, int p);
void Report_Phase_Pattern(Engine_State& st, Setup_Context& cx, int p, int k);
void Report_Phase_Metrics(Engine_State& st, Setup_Context& cx, int p, int k, bool first);
void Report_Propagation_Vectors(Engine_State& st, Setup_Context& cx, int p);
void Report_Phase_Constraints(Engine_State& st, Setup_Context& cx, int p);
// The initial form factors of the atoms of phase p with orbital models, in pattern k.
void Report_Orbital_Form_Factors(Engine_State& st, int p, int k);

// Closing stages: limits and search settings (32), the symbolic names (33) and the final checks with
// the calculation modes (35); the Laue histogram (29) is in laue_histogram.hpp.
void Setup_Limits_And_Search(Engine_State& st, Setup_Context& cx);
void Report_Param_Names(Engine_State& st, Setup_Context& cx);
void Final_Setup_Checks(Engine_State& st, Setup_Context& cx);

} // namespace refine
