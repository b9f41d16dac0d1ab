// The set-up's stages in their order. One function per stage where the stage has work of its own;
// the reports and closing stages are called in their places (setup_stages.hpp).
#include "refine/setup/setup_run.hpp"

#include <cstdlib>
#include <string>

#include "math/fixed_text.hpp"
#include "math/units.hpp"
#include "refine/codes/param_codes.hpp"
#include "refine/data/irf_report.hpp"
#include "refine/intensities/laue_histogram.hpp"
#include "refine/host/run_files.hpp"
#include "refine/setup/background_curve.hpp"
#include "refine/setup/magnetic_phase_checks.hpp"
#include "refine/setup/microstructure_report.hpp"
#include "refine/setup/observed_data.hpp"
#include "refine/setup/phase_preparation.hpp"
#include "refine/setup/setup_stages.hpp"
#include "refine/setup/temperature_file.hpp"
#include "refine/sfac/scattering_setup.hpp"
#include "tables/anomalous_table.hpp"
#include "tables/element_table.hpp"
#include "tables/magnetic_form_tables.hpp"
#include "tables/xray_form_table.hpp"

namespace refine {

namespace {

// Runs the whole set-up of a refinement, from loading the tables to the final checks, as a fixed
// sequence of numbered stages over one engine state. Setup_Run is the driver: it loops over the
// patterns for some stages and over the phases for others, and the helpers before it hold the
// stages with logic of their own. Stages communicate through the state, so their order matters:
// parameter numbers come early and are made again once the phases are prepared. A failure in an
// early stage stops the run, while a failed second numbering only ends the set-up with a warning.
void load_tables() {
    using namespace TSML_Element_Tables;
    Load_Element_Table();
    Load_Anomalous_Table();
    Load_Xray_Form_Table();
    Load_Magnetic_Form_Tables();
}

// Stage 9: an optional file that cannot be opened stops the run with the file service's text.
void open_or_stop(Engine_State& st, Setup_Context& cx, int option) {
    // The outcome is read from the run's error flag rather than from a return value, so the flag
    // has to be tested directly after the call.
    Open_Run_File(st, cx.files, option, 1, 0);
    if (st.Run.Run_Error_Flag != 0) {
        const std::string text = Tessera::trim(st.Run.Run_Error_Text.text);
        Stop_Warning_Message(st.Msg, text, 1);
    }
}

// True as soon as one pattern has a calculation job. Setup_Run relies on it twice: for the single
// cycle of stage 11 and for leaving before the final checks in stage 35.
bool any_calculation_job(const Engine_State& st) {
    for (int k = 1; k <= st.Ctl.Num_Patterns; ++k)
        if (Calculation_Job(st.Pat.Job(k))) return true;
    return false;
}

// Stage 11: calculation and global-optimisation runs make one cycle.
void single_cycle_runs(Engine_State& st) {
    // Both signs count, so -2 and 2 are treated alike. NCY is overwritten before Report_Cycles is
    // called, which then finds the number that will be used.
    const int cry = std::abs(st.Ctl.ICRYG);
    if (cry == 2 || cry == 3 || any_calculation_job(st)) st.Ctl.NCY = 1;
}

// Runs stages 21 to 28 for phase p: checks and reports of the phase itself, then those for each
// pattern it contributes to, and last the preparation, which is done for every phase whatever was
// reported.
void phase_stages(Engine_State& st, Setup_Context& cx, int p) {
    Check_Magnetic_Phase(st, p);
    Report_Phase_Jobs(st, cx, p);
    Report_Phase_Atoms(st, cx, p);
    if (Phase_Has_Atoms(st, p)) Report_Cell_Content(st, cx, p);
    // Marks the first pattern the phase contributes to, which need not be pattern 1: with Contrib
    // 0, 1, 1 it is true for pattern 2 and false for pattern 3.
    bool first = true;
    for (int k = 1; k <= st.Ctl.Num_Patterns; ++k) {
        if (st.PP.Contrib(p, k) == 0) continue;
        Report_Phase_Pattern(st, cx, p, k);
        Report_Phase_Microstructure(st, cx, p, k);
        Report_Phase_Metrics(st, cx, p, k, first);
        first = false;
    }
    if (st.Ph.Nvk(p) != 0) Report_Propagation_Vectors(st, cx, p);
    if (st.Ph.Dis(p) != 0 || st.Ph.Ang(p) != 0 || st.Ph.Mom(p) != 0) Report_Phase_Constraints(st, cx, p);
    Prepare_Phase_Patterns(st, cx, p);
}

} // namespace

// Numbers the refined parameters from their codewords. Get_Codeword is reached only after a
// numbering that succeeded.
void Setup_Param_Numbers(Engine_State& st) {
    const Param_Codes_Status s = Set_Param_Codes(st);
    if (!s.ok) {
        // On the screen and in the listing: the offending codeword names the parameter.
        const bool listing = Tessera::unit_connected(Run_Unit::Listing);
        // The heading and the two lines of the status make one report, used for both the listing
        // and the stop. The listing is written first, and only if its unit is connected, since a
        // failure this early may come without one.
        const std::string report[] = {" Error during treating the content of the PCR file:", s.lines[0], s.lines[1]};
        if (listing)
            for (const std::string& l : report) Tessera::write_record(Run_Unit::Listing, l);
        Stop_With_Report(st.Msg, report, " Program interrupted");
    }
    Get_Codeword(st);
}

void Setup_Anomalous_Columns(Engine_State& st) {
    auto& P = st.Pat;
    for (int k = 1; k <= st.Ctl.Num_Patterns; ++k) {
        const int job = P.Job(k);
        // Jobs 0, 2, 4 and -4 look up a column from the first wavelength raised by 0.1, so 1.5406
        // is passed as 1.6406; any other job gets 0. Only job 4 is accepted with either sign.
        P.Anom_Column(k) =
            job == 0 || job == 2 || std::abs(job) == 4 ? Anode_Index(P.Lambda1_2(1, k) + 0.1f, false) : 0;
    }
}

// Builds a context around the caller's files that lasts for this call only; a caller that needs
// the context afterwards uses the other overload.
void Setup_Run(Engine_State& st, Run_Files& files) {
    Setup_Context cx{files};
    Setup_Run(st, cx);
}

void Setup_Run(Engine_State& st, Setup_Context& cx) {
    auto& C = st.Ctl;
    auto& P = st.Pat;
    const int np = C.Num_Patterns;
    // Tells the patterns with a measured profile (INT_FLAG 0) from the others; many stages below
    // apply to the former only.
    auto profile = [&](int k) { return P.INT_FLAG(k) == 0; };

    // Must come first: stage 14 takes the loaded scattering tables to prepare the user's species.
    load_tables();                  // 1
    Setup_Param_Numbers(st);        // 2
    Report_Data_File_Lines(st, cx); // 3
    Report_Run_Title(st, cx);       // 4
    for (int k = 1; k <= np; ++k) { // 5
        Read_Numerical_Profile(st, cx, k);
        if (P.Cor(k) != 0) Read_Correction_File(st, cx, k);
        Report_Pattern_Conditions(st, cx, k);
    }
    if (C.ICRYG == 2) Report_MonteCarlo_Count(st, cx); // 6
    if (C.NLIN >= 1) Report_Linear_Restraints(st, cx); // 7
    if (C.ICRYG == 3) Report_Annealing_Count(st, cx);  // 8
    if (C.JSY >= 1) open_or_stop(st, cx, 3);           // 9
    if (C.JCIL >= 1) open_or_stop(st, cx, 4);
    Report_IO_Options(st, cx); // 10
    single_cycle_runs(st);     // 11
    Report_Cycles(st, cx);
    for (int k = 1; k <= np; ++k) // 12
        if (profile(k)) Report_Low_Angle_Scale(st, cx, k);
    if (C.ICRYG == 0) // 13
        for (int k = 1; k <= np; ++k)
            if (profile(k)) Report_Background_Points(st, cx, k);
    for (int k = 1; k <= np; ++k) // 14
        if (P.Nsc(k) != 0) {
            Prepare_User_Species(st, Loaded_Scattering_Tables(), Run_Listing(), k);
            Report_Supplied_Scattering(st, cx, k);
        }
    for (int k = 1; k <= np; ++k) // 15
        if (P.Res(k) != 0) {
            Write_Irf_Report(st, k);
            Check_Tof_Resolution_Sums(st, k);
        }
    Report_Param_Count(st, cx);     // 16
    for (int k = 1; k <= np; ++k) { // 17
        // A pattern without a profile passes only when Uni is 10; it then gets its global
        // parameters reported but no observed data or temperature.
        if (!profile(k) && P.Uni(k) != 10) continue;
        Report_Global_Parameters(st, cx, k);
        if (profile(k)) Setup_Observed_Data(st, cx, k);
        // A temperature file named for the series that does not give this file's temperature would
        // put 0 into the series' summary: the run stops on it.
        if (profile(k) && st.Rec.Temperature_File_Flag && !Read_Sample_Temperature(st, k))
            Stop_Warning_Message(st.Msg, " => No temperature for " + Temperature_Key(st, k) + " in the temperature file " +
                                             Tessera::trim(st.Rec.Temperature_File.text), 1);
    }
    // Read before stage 19, because Initial_Background adds these profiles, times their
    // coefficients, to the curve.
    for (int k = 1; k <= np; ++k) // 18
        if (profile(k) && (P.Glb_More(k) == 2 || P.Glb_More(k) == 3)) Read_Background_Profiles(st, cx, k);
    for (int k = 1; k <= np; ++k) // 19
        if (profile(k)) Initial_Background(st, cx, k);
    Setup_Anomalous_Columns(st);                                 // 20
    for (int p = 1; p <= C.NPHASE; ++p) phase_stages(st, cx, p); // 21 to 28
    for (int k = 1; k <= np; ++k)                                // 29
        if (P.Uni(k) == 10) {
            // Takes no pattern number, so one call serves however many patterns have Uni 10; the
            // break keeps it from being repeated.
            Laue_Wavelength_Histogram(st);
            break;
        }
    // Numbers the parameters again, as codes may have changed since stage 2. Here a failure gives
    // a warning and returns, leaving stages 31 to 35 undone.
    const Param_Codes_Status again = Set_Param_Codes(st); // 30
    if (!again.ok) {
        Write_Message_Line(st.Msg, " => W A R N I N G : error after modifying codes! ");
        return;
    }
    Flag_Fixed_Phases(st);                                                             // 31
    if (C.NRELL != 0 || C.ICRYG == 2 || C.ICRYG == 3) Setup_Limits_And_Search(st, cx); // 32
    // Has to follow the second numbering: the names and the cell values are stored under the
    // parameter numbers held in the codes.
    if (C.MAXS >= 1) Report_Param_Names(st, cx);                                       // 33
    Tessera::write_record(Run_Unit::Listing, "  ");                                    // 34
    Write_Message_Line(st.Msg, " => End of preliminary calculations !");
    // With a calculation job the set-up ends here, so the final checks are not made and the
    // scattering tables stay loaded.
    if (any_calculation_job(st)) return;                                               // 35
    Final_Setup_Checks(st, cx); // releases the scattering tables
}

} // namespace refine
