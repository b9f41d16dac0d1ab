// Stages of the set-up that later work builds: the run-conditions and phase reports, the closing
// stages, the integrated-data readers and the orbital form-factor listing. The set-up calls them in
// their places; until they are built the reports write nothing, the closing stages do nothing and the
// integrated-data readers stop the run when the control file asks for them.
#pragma once

#include <vector>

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
void Write_Irf_Report(Engine_State& st, int k);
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

// Closing stages: the Laue histogram (stage 29), limits and search settings (32), the symbolic names
// (33) and the final checks with the calculation modes (35).
void Laue_Wavelength_Histogram(Engine_State& st);
void Setup_Limits_And_Search(Engine_State& st, Setup_Context& cx);
void Report_Param_Names(Engine_State& st, Setup_Context& cx);
void Final_Setup_Checks(Engine_State& st, Setup_Context& cx);

// Reflections read from files or generated for single-crystal data (ub: the phase's UB matrix by
// columns, or null).
void Read_Reflections_File(Engine_State& st, int k, int max_reflx, int p);
void Read_Laue_Intensities(Engine_State& st, int k, int p);
void Read_Integrated_Intensities(Engine_State& st, int k, int p);
void Generate_SX_Reflections(Engine_State& st, int max_reflx, int p, const float* ub);
// Per phase p of pattern k (ratios[p], NPHASE + 1 entries), the summed observed over the summed
// calculated integrated intensities: 0 when the calculated sum is not positive.
void Simulate_Flipping_Ratios(Engine_State& st, int k, std::vector<float>& ratios);

} // namespace refine
