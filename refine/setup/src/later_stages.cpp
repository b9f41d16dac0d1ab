// The stages later work builds, as the set-up meets them now: reports that write nothing, closing
// stages that change nothing, and integrated-data readers that stop the run with a clear text rather
// than leave a phase without the reflections its control file asked for.
#include "refine/setup/later_stages.hpp"

#include <cstdlib>
#include <string>

namespace refine {

namespace {

[[noreturn]] void not_built(Engine_State& st, const std::string& what) {
    Stop_Warning_Message(st.Msg, " => " + what + " are not read by this build of the program", 1);
    throw Fatal_Stop(what); // Stop_Warning_Message with a flag always throws
}

} // namespace

void Report_Data_File_Lines(Engine_State&, Setup_Context&) {}
void Report_Run_Title(Engine_State&, Setup_Context&) {}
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
void Write_Irf_Report(Engine_State&, int) {}
void Report_Param_Count(Engine_State&, Setup_Context&) {}
void Report_Global_Parameters(Engine_State&, Setup_Context&, int) {}

void Correct_Variances(Engine_State& st, int, int) {
    Write_Message_Line(st.Msg, " => WARNING: corrected variances are not used!");
}

void Read_Background_Profiles(Engine_State&, Setup_Context&, int) {}

// The report's lines come later; its effect on the run does not wait: a profile-matching phase of
// constant scale in a powder pattern makes the cycles converge on the chi-square instead of the shifts.
void Report_Phase_Jobs(Engine_State& st, Setup_Context&, int p) {
    if (std::abs(st.Ph.Jbt(p)) != 2) return;
    for (int k = 1; k <= st.Ctl.Num_Patterns; ++k)
        if (st.PP.Contrib(p, k) != 0 && st.Pat.INT_FLAG(k) == 0) st.Ctl.DIV_CHECK = false;
}
void Report_Phase_Atoms(Engine_State&, Setup_Context&, int) {}
void Report_Cell_Content(Engine_State&, Setup_Context&, int) {}
void Report_Phase_Pattern(Engine_State&, Setup_Context&, int, int) {}
void Report_Phase_Metrics(Engine_State&, Setup_Context&, int, int, bool) {}
void Report_Propagation_Vectors(Engine_State&, Setup_Context&, int) {}
void Report_Phase_Constraints(Engine_State&, Setup_Context&, int) {}
void Report_Orbital_Form_Factors(Engine_State&, int, int) {}

void Laue_Wavelength_Histogram(Engine_State& st) {
    not_built(st, "Laue wavelength histograms");
}
void Setup_Limits_And_Search(Engine_State&, Setup_Context&) {}
void Report_Param_Names(Engine_State&, Setup_Context&) {}
void Final_Setup_Checks(Engine_State&, Setup_Context&) {}

void Read_Reflections_File(Engine_State& st, int, int, int) {
    not_built(st, "Reflection files");
}
void Read_Laue_Intensities(Engine_State& st, int, int) {
    not_built(st, "Laue intensity files");
}
void Read_Integrated_Intensities(Engine_State& st, int, int) {
    not_built(st, "Integrated-intensity files");
}
void Generate_SX_Reflections(Engine_State& st, int, int, const float*) {
    not_built(st, "Single-crystal reflection lists");
}

} // namespace refine
