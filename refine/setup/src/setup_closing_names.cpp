// The first half of the closing of the set-up: the limits read from the control file, the settings of
// a Monte Carlo or annealing search, and the symbolic names with the initial values of the refined
// parameters.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "math/fixed_text.hpp"
#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/controlfile/param_names.hpp"
#include "refine/host/run_files.hpp"
#include "refine/setup/cell_internal_limits.hpp"
#include "refine/setup/setup_stages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Writes the closing sections of the set-up listing and fills the name and start value of the
// refined parameters. Setup_Limits_And_Search chooses its reports from NRELL and ICRYG, and
// Report_Param_Names builds the table of names; Setup_Run calls them in that order. Their text
// goes through the two out functions to the listing unit, the second formatting its values first.
// Most helpers only read the engine state, but cell_values overwrites entries of VALX and
// Report_Param_Names rewrites NAMPAR, so the printed table shows what later steps will find there.
void out(std::string_view line) { Tessera::write_record(Run_Unit::Listing, line); }
void out(std::string_view fmt, std::initializer_list<Tessera::Format_Value> v) { out(Tessera::format(fmt, v)); }

// The count is held between 0 and the allocated size, so a negative count gives loops that do not
// run and an excessive one cannot index past the phase arrays.
int run_phases(const Engine_State& st) { return std::clamp(st.Ctl.NPHASE, 0, st.Dims.NPHT); }
int run_patterns(const Engine_State& st) { return std::clamp(st.Ctl.Num_Patterns, 0, st.Dims.NPATT); }

// A parameter number that indexes the per-parameter arrays; 0 otherwise.
int param_index(const Engine_State& st, int k) { return k >= 1 && k <= st.Dims.MaxPARAM ? k : 0; }

// Two numberings meet here: n is the row in the list of limits, k = ILI(n) the parameter it
// limits. VLM1 and VLM2 are indexed by k, DVX and JPOUT by n. With ILI(2) = 7 the second row
// prints VLM1(7) and VLM2(7) beside DVX(2) and JPOUT(2).
void report_limits(Engine_State& st) {
    auto& D = st.Dyn;
    const int entries = std::min(st.Ctl.NRELL, st.Dims.MaxPARAM);
    // A number outside 1 to MaxPARAM prints a limit of 0 instead of reading outside the array. D
    // is a reference, so each call gives the limit as it stands at that moment.
    auto lower = [&](int k) { return param_index(st, k) ? D.VLM1(k) : 0.0f; };
    auto upper = [&](int k) { return param_index(st, k) ? D.VLM2(k) : 0.0f; };
    out("");
    out(" => The following parameter limits have been read:");
    out("");
    for (int n = 1; n <= entries; ++n) {
        const int k = D.ILI(n);
        out("(A,I4,A,2F10.4,A,F10.4,I5)", {"  -> Parameter no.: ", k, " Limits: ", lower(k), upper(k),
                                           " Step for SA & BoundaryCond: ", D.DVX(n), D.JPOUT(n)});
    }
    // Called after the first list, which therefore shows the limits as they were before this call.
    // The second list is written only when it returns true, and reads the limits again through
    // lower and upper.
    if (!Cell_Internal_Limits(st)) return;
    for (int t = 1; t <= run_patterns(st); ++t)
        for (int p = 1; p <= run_phases(st); ++p)
            for (int n = 1; n <= entries; ++n)
                for (int s = Prof::Metric_A; s <= Prof::Metric_F; ++s) {
                    // The row is tied to a cell slot by its code: a parameter shared by several
                    // cell slots, phases or patterns is printed once for each slot that carries
                    // it.
                    const int k = D.ILI(n);
                    if (st.PP.Prof_Code(p, s, t) != k) continue;
                    out("(A,I4,A,2F12.5)",
                        {"  -> Modified internal limit for cell parameter no.: ", k, " Limits: ", lower(k), upper(k)});
                }
}

void report_monte_carlo(const Engine_State& st) {
    const auto& R = st.Rec;
    out("");
    out("(A,I7,A,I4,A)", {"  => A number of ", R.NCyclM, " random configurations will be tested on ", R.Num_Ref,
                          " observations"});
    out("(A,I3,A)", {"     The best ", R.Nsolu, " solutions will be printed"});
    if (R.Nscalef != 0) out("     The scale factor will be calculated automatically");
}

void report_annealing(const Engine_State& st) {
    const auto& R = st.Rec;
    out("");
    out("  => SIMULATED ANNELING PARAMETERS    ");
    out("");
    out("(A,F9.5)", {"  => The Initial temperature for SA is    :", R.T_ini});
    out("(A,F9.3)", {"  => The annealing parameter        is    :", R.Anneal});
    out("(A,F9.5)", {"  => The minimun accepted conf.(%)  is    :", R.Accept});
    out("(A,I9)", {"  => The maximum number of temperatures is:", R.NumTemps});
    out(R.InitConf != 0 ? "  => The initial configuration is read from PCR file"
                        : "  => The initial configuration is selected at random");
    out("(A,I7,A,I4,A)", {"  => A number of ", R.NCyclM, " cycles/temperature will be performed on ", R.Num_Ref,
                          " observations"});
    out("(A,I7,A)", {"  => A number of ", R.NumThCyc,
                     " thermalization cycles will be performed before taking averages"});
    out("(A,I3,A)", {"     The best ", R.Nsolu, " solutions will be printed"});
    if (R.ISwap != 0) out("  => Swaping of coordinates are allowed in this SAn run");
    // The coefficients of the real/imaginary switch, read for a phase 1 given by its basis functions.
    if (R.N_REIM_SWITCH > 0 && st.Ph.Isy(1) == -2) {
        std::string list;
        // The count from the control file is cut to the array's size. This array counts from 0,
        // unlike the engine's own arrays, which count from 1.
        for (int k = 0; k < std::min<int>(R.N_REIM_SWITCH, int(R.REIM_SWITCH.size())); ++k)
            list += Tessera::fmt_I(R.REIM_SWITCH[std::size_t(k)], 4);
        out(" => Coefficients allowed to switch Real/Imaginary:" + list);
    }
    out(R.Nscalef != 0 ? "     The scale factor will be calculated automatically"
                       : "     The scale factor is fixed (or in the parameter set)");
    out(R.NAlgor != 0 ? "     The steps in parameter space are fixed by user"
                      : "     The Corana Algorithm is selected (variable steps)");
}

// Global searches show the names of a one-phase job short: the phase tag goes and the word is set
// to the right of eight columns.
std::string search_name(std::string s) {
    // The position counts from 1 and is that of the last "_ph1", with 0 for none; a name without
    // the tag is returned unchanged.
    const int at = Tessera::index(s, "_ph1", true);
    if (at == 0) return s;
    // What follows the tag is dropped with it. For "Scale_ph1", at is 6 and five characters stay;
    // padded to the fixed length, the first eight become "   Scale". The padding must come first,
    // since substr(8) throws on a string shorter than eight.
    s = Tessera::fixed(s.substr(0, static_cast<std::size_t>(at - 1)), Param_Name_Length);
    return Tessera::adjustr(s.substr(0, 8)) + s.substr(8);
}

// The cells as they stand become the values of their refined parameters; hexagonal axes carry a and c.
void cell_values(Engine_State& st) {
    // A code of 0 or one beyond VALX is passed over. Where several slots share a parameter the
    // last one written stays, that is the highest pattern, then the highest phase.
    auto put = [&](int k, float v) {
        if (k >= 1 && k <= st.Dyn.VALX.upper(1)) st.Dyn.VALX(k) = v;
    };
    for (int t = 1; t <= run_patterns(st); ++t)
        for (int p = 1; p <= run_phases(st); ++p) {
            const int laue = st.Ph.LAUE_CLASS(p);
            if (laue >= 8 && laue <= 12) {
                put(st.PP.Prof_Code(p, Prof::Metric_A, t), st.PP.Phase_Cell(p, 1, t));
                put(st.PP.Prof_Code(p, Prof::Metric_C, t), st.PP.Phase_Cell(p, 3, t));
            } else {
                // Relies on the six metric codes being consecutive from Metric_A: c = 1 gives
                // Metric_A itself and c = 6 the fifth after it, matched with elements 1 to 6 of
                // Phase_Cell.
                for (int c = 1; c <= 6; ++c)
                    put(st.PP.Prof_Code(p, Prof::Metric_A - 1 + c, t), st.PP.Phase_Cell(p, c, t));
            }
        }
}

} // namespace

void Setup_Limits_And_Search(Engine_State& st, Setup_Context&) {
    if (st.Ctl.NRELL != 0) report_limits(st);
    if (st.Ctl.ICRYG == 2) report_monte_carlo(st);
    if (st.Ctl.ICRYG == 3) report_annealing(st);
}

void Report_Param_Names(Engine_State& st, Setup_Context&) {
    // The smallest of the three bounds, so that neither NAMPAR nor VALX is indexed past its end in
    // the loops below.
    const int m = std::min({st.Ctl.MAXS, st.Dyn.NAMPAR.upper(1), st.Dyn.VALX.upper(1)});
    if (m < 1) return;
    // The names must be built before search_name can shorten them, and the cells put into VALX
    // before the table is printed.
    Build_Param_Names(st, m);
    // The sign of ICRYG is ignored for the names: -3 shortens them just as 3 does.
    const int cry = std::abs(st.Ctl.ICRYG);
    if (cry == 2 || cry == 3)
        for (int k = 1; k <= m; ++k) st.Dyn.NAMPAR(k) = search_name(st.Dyn.NAMPAR(k).str());
    cell_values(st);
    const std::string rule = "     " + std::string(62, '-');
    out("");
    out(rule);
    out("      SYMBOLIC NAMES AND INITIAL VALUES OF PARAMETERS TO BE VARIED:");
    out(rule);
    out("");
    for (int j = 1; j <= m; ++j)
        out("(5X,A,I4,A,A20,E18.8)", {" ->  Parameter number ", j, "   -> Symbolic Name: ",
                                      Tessera::adjustr(st.Dyn.NAMPAR(j).str()), st.Dyn.VALX(j)});
}

} // namespace refine
