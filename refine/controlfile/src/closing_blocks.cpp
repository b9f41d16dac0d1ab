// The blocks after the last phase: limits of selected parameters (with the steps and boundary
// conditions of a global search), the Monte Carlo, simulated-annealing and single-crystal calculation
// lines chosen by Cry, and the linear restraints. The runs that use the search and calculation items
// come later; these blocks only carry them.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/fortran_format.hpp"
#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/pcr_fields.hpp"
#include "refine/controlfile/pcr_io.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Carries the closing blocks between the control file and Engine_State, one Read_ and one Write_
// function for each, with the same fields in the same order. Limits are kept by line in ILI and
// the step lists, but by parameter number in VLM1, VLM2 and NAMPAR. They must be read before the
// Monte Carlo and annealing blocks, which take MAXS from ILI through search_parameter_count. Steps
// and boundary conditions live in both Rec and Dyn; Set_Limit_Step fills the two and
// Written_Limit_Step picks one by Cry. A reader that fails returns false and leaves in place what
// it had already stored.
constexpr int Max_Reim_Switch = 12;
constexpr int Max_Restraint_Terms = 10;

std::string range_text(int low, int high) { return std::to_string(low) + ".." + std::to_string(high); }

// MAXS of a global search: the largest parameter number of the limits list.
void search_parameter_count(Engine_State& st) {
    int m = 0;
    // Takes the largest number and not the count of lines: limits on parameters 2, 5 and 9 give
    // MAXS 9. With no limit lines MAXS becomes 0.
    for (int i = 1; i <= st.Ctl.NRELL; ++i) m = std::max(m, st.Dyn.ILI(i));
    st.Ctl.MAXS = m;
}

// A negative step marks a step given by the user; it is written back negative, at least 0.001.
float written_step(float step, bool negative) { return negative ? -std::max(std::fabs(step), 0.001f) : step; }

// A data line without the trailing blanks of an empty last text or of the closing X edit.
void put(Pcr_Writer& w, std::string_view format, std::span<const Tessera::Format_Value> values) {
    // One call can give several lines, as a FORMAT text may hold more than one record; each is
    // trimmed by itself.
    for (const std::string& l : Pcr_Format(format, values)) w.line(Tessera::trim(l));
}
void put(Pcr_Writer& w, std::string_view format, std::initializer_list<Tessera::Format_Value> values) {
    put(w, format, std::span<const Tessera::Format_Value>(values.begin(), values.size()));
}

// Shared by both lines of a restraint. The text shows the declared total and not the restraint
// reached, so the line number is what locates the trouble.
bool restraint_failure(Pcr_Reader& r) {
    const int at = r.src.line_count();
    return r.fail({Tessera::format("(A,I3,A)", {" Error reading the", r.st.Ctl.NLIN, " linear restraints# "}),
                   Pcr_Reader::at_line(at)});
}

} // namespace

bool Read_Parameter_Limits(Pcr_Reader& r) {
    Engine_State& st = r.st;
    auto& D = st.Dyn;
    // The smallest of the three sizes, so that a number accepted below is a valid index of VLM1
    // and NUMPAR as well as a parameter the build allows.
    const int maxpar = std::min({st.Dims.MaxPARAM, D.VLM1.extent(1), D.NUMPAR.extent(1)});
    for (int k = 1; k <= std::min(st.Ctl.MAXS, maxpar); ++k) {
        D.NUMPAR(k) = 0;
        D.VLM1(k) = 0.0f;
        D.VLM2(k) = 0.0f;
    }
    const int nre = st.Ctl.NRELL;
    // Sized to the declared count and zeroed. The lower bound of 0 matters because a negative
    // count cast to size_t would ask for a huge vector.
    st.Rec.Limit_Step.assign(static_cast<std::size_t>(std::max(nre, 0)), 0.0f);
    st.Rec.Limit_Bound.assign(static_cast<std::size_t>(std::max(nre, 0)), 0);
    for (int i = 1; i <= nre; ++i) {
        int k = 0, bound = 0;
        float low = 0.0f, high = 0.0f, step = 0.0f;
        std::string name(8, ' ');
        if (!r.read("ifffi8", {&k, &low, &high, &step, &bound, &name})) return false;
        // Must come before anything is stored, since k and i are used as indices right after. A
        // line beyond the size of ILI is refused with the same message.
        if (k < 1 || k > maxpar || i > D.ILI.extent(1))
            return r.fail({" Parameter number " + std::to_string(k) + " of limit line " + std::to_string(i) +
                               " outside " + range_text(1, maxpar),
                           Pcr_Reader::at_line(r.src.line_count())});
        D.ILI(i) = k;
        // A parameter named on two lines keeps the limits of the later one, while ILI keeps both
        // lines; written back, both then show the same limits.
        D.VLM1(k) = low;
        D.VLM2(k) = high;
        D.NAMPAR(k) = name;
        D.NUMPAR(k) = 1;
        Set_Limit_Step(st, i, {step, bound});
    }
    return true;
}

// For Cry of size 3 or more the step is rebuilt from its size in DVX and its sign flag in VX,
// otherwise it comes from the list in Rec. A step read as -0.05 is held as 0.05 with flag 1 and
// written as -0.05; one of -0.0004 is written as -0.001. Outside the Rec list the result is a
// default one.
Limit_Step_Bound Written_Limit_Step(const Engine_State& st, int i) {
    const auto& D = st.Dyn;
    if (std::abs(st.Ctl.ICRYG) >= 3) return {written_step(D.DVX(i), D.VX(i) > 0.01f), D.JPOUT(i)};
    if (i < 1 || static_cast<std::size_t>(i) > st.Rec.Limit_Step.size()) return {};
    const float s = st.Rec.Limit_Step[static_cast<std::size_t>(i - 1)];
    return {written_step(s, s < 0.0f), st.Rec.Limit_Bound[static_cast<std::size_t>(i - 1)]};
}

// Stores line i, counted from 1, in both places. The Rec lists grow to reach it, with zeros in
// between, while the Dyn arrays keep their size and are set only where they have the entry. An
// index below 1 is ignored.
void Set_Limit_Step(Engine_State& st, int i, Limit_Step_Bound v) {
    auto& D = st.Dyn;
    auto& R = st.Rec;
    if (i < 1) return;
    const std::size_t k = static_cast<std::size_t>(i - 1);
    if (R.Limit_Step.size() <= k) R.Limit_Step.resize(k + 1, 0.0f);
    if (R.Limit_Bound.size() <= k) R.Limit_Bound.resize(k + 1, 0);
    R.Limit_Step[k] = v.step;
    R.Limit_Bound[k] = v.bound;
    if (i <= D.JPOUT.extent(1)) D.JPOUT(i) = v.bound;
    if (i <= D.DVX.extent(1)) D.DVX(i) = std::fabs(v.step);
    if (i <= D.VX.extent(1)) D.VX(i) = v.step < 0.0f ? 1.0f : 0.0f;
}

// Puts the kept limits of the cell items back into the limits list. The store holds a low and a
// high value for each of six items of a phase, so item 3 uses rows 5 and 6. Where several phases
// or patterns share a parameter, the last one visited decides.
void Restore_Cell_Limits(Engine_State& st) {
    auto& D = st.Dyn;
    const auto& store = st.Rec.Cell_Limit_Store;
    if (!store.allocated()) return;
    const int nre = std::min(st.Ctl.NRELL, D.ILI.extent(1));
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n) {
        if (st.Pat.Patt_Flag(n) == 0) continue;
        for (int p = 1; p <= std::min(st.Ctl.NPHASE, store.extent(2)); ++p) {
            // A phase whose cell limits were never converted has nothing kept to put back.
            bool kept = false;
            for (int j = 1; j <= 12; ++j) kept = kept || store(j, p) != 0.0f;
            if (!kept) continue;
            for (int c = 1; c <= 6; ++c) {
                const int code = st.PP.Prof_Code(p, Prof::Metric_A + c - 1, n);
                // A code of 0 or less names no parameter, so there is no limit to put back.
                if (code <= 0) continue;
                for (int k = 1; k <= nre; ++k) {
                    const int par = D.ILI(k);
                    // Only parameters that have a line in the limits list are changed; a refined
                    // cell item without one is passed over.
                    if (par != code || par > D.VLM1.extent(1)) continue;
                    D.VLM1(par) = store(2 * c - 1, p);
                    D.VLM2(par) = store(2 * c, p);
                }
            }
        }
    }
}

void Write_Parameter_Limits(Pcr_Writer& w) {
    const Engine_State& st = w.st;
    const auto& D = st.Dyn;
    // Changes the heading alone: the step and boundary columns are written for every kind of run,
    // which keeps the lines in the form the reader expects.
    const bool search = std::abs(st.Ctl.ICRYG) >= 3;
    w.line(search ? "! Limits for selected parameters (+ steps & BoundCond for SA):" : "! Limits for selected parameters :");
    for (int i = 1; i <= st.Ctl.NRELL; ++i) {
        const int k = D.ILI(i);
        const Limit_Step_Bound s = Written_Limit_Step(st, i);
        put(w, "(I4,3F12.4,I4,2X,A)", {k, D.VLM1(k), D.VLM2(k), s.step, s.bound, D.NAMPAR(k).trimmed()});
    }
}

// MAXS is taken from the limits list first, replacing the number read earlier in the file. Nsolu
// must lie in 1..NSOL.
bool Read_MonteCarlo_Block(Pcr_Reader& r) {
    auto& R = r.st.Rec;
    search_parameter_count(r.st);
    if (!r.read("iiii", {&R.NCyclM, &R.Nsolu, &R.Num_Ref, &R.Nscalef})) return false;
    if (R.Nsolu < 1 || R.Nsolu > r.st.Dims.NSOL)
        return r.fail({" Invalid number of solutions (Nsolu = " + std::to_string(R.Nsolu) + "), " +
                           range_text(1, r.st.Dims.NSOL),
                       Pcr_Reader::at_line(r.src.line_count())});
    return true;
}

void Write_MonteCarlo_Block(Pcr_Writer& w) {
    const auto& R = w.st.Rec;
    w.line("! Nconfg   Nsolu  Num_Ref  Nscalef");
    Pcr_Line(w, "(4I8)", {R.NCyclM, R.Nsolu, R.Num_Ref, R.Nscalef});
}

// Reads three lines, and a fourth with the switch coefficients when their number is not 0 and Isy
// of phase 1 is -2.
bool Read_Annealing_Block(Pcr_Reader& r) {
    Engine_State& st = r.st;
    auto& R = st.Rec;
    search_parameter_count(st);
    int seed = 0;
    if (!r.read("fffiiii", {&R.T_ini, &R.Anneal, &R.Accept, &R.NumTemps, &R.NumThCyc, &R.InitConf, &seed}))
        return false;
    // Every entry gets the one seed of the line, which is why the writer needs only the first.
    R.Seed_Random.fill(seed);
    // The sign is a flag of its own and has to be taken before the size replaces the value: -0.15
    // is kept as true and 0.15, and the writer joins them again.
    R.ACCEPT_NEG = R.Accept < 0.0f;
    R.Accept = std::fabs(R.Accept);
    if (!r.read("iiiii", {&R.NCyclM, &R.Nsolu, &R.Num_Ref, &R.Nscalef, &R.NAlgor})) return false;
    // The statistics of a temperature are taken over the cycles after the thermalisation ones.
    if (R.NCyclM <= R.NumThCyc)
        return r.fail({" The cycles per temperature (NCyclM = " + std::to_string(R.NCyclM) +
                           ") must exceed the thermalisation cycles (NumThCyc = " + std::to_string(R.NumThCyc) + ")",
                       Pcr_Reader::at_line(r.src.line_count())});
    if (R.Nsolu < 1 || R.Nsolu > st.Dims.NSOL)
        return r.fail({" Invalid number of solutions (Nsolu = " + std::to_string(R.Nsolu) + "), " +
                           range_text(1, st.Dims.NSOL),
                       Pcr_Reader::at_line(r.src.line_count())});
    if (!r.read("iiiii", {&R.ISwap, &R.N_REIM_SWITCH})) return false;
    const int nsw = R.N_REIM_SWITCH;
    // Checked before the coefficients are read, since the count is used as an index into
    // REIM_SWITCH.
    if (nsw < 0 || nsw > Max_Reim_Switch)
        return r.fail({" Invalid number of real/imaginary switch coefficients (" + std::to_string(nsw) + "), " +
                           range_text(0, Max_Reim_Switch),
                       Pcr_Reader::at_line(r.src.line_count())});
    if (nsw != 0 && st.Ph.Isy(1) == -2) {
        std::vector<Tessera::Read_Target> targets;
        // Only as many targets as the count are built, though the template is fixed; the items
        // beyond them are not stored.
        for (int k = 0; k < nsw; ++k) targets.emplace_back(&R.REIM_SWITCH[static_cast<std::size_t>(k)]);
        if (!r.data_line("iiiiiiiiiiii") || !r.items(targets)) return false;
    }
    return true;
}

void Write_Annealing_Block(Pcr_Writer& w) {
    const Engine_State& st = w.st;
    const auto& R = st.Rec;
    const float accept = R.ACCEPT_NEG ? -std::fabs(R.Accept) : R.Accept;
    // A seed of 0 is left out together with its heading, so the line then ends at InitConf.
    if (R.Seed_Random[0] != 0) {
        w.line("!  T_ini    Anneal   Accept  NumTemps NumThCyc InitConf  Seed_Random");
        Pcr_Line(w, "(F9.5,F9.4,F9.5,3I9,I13)",
                 {R.T_ini, R.Anneal, accept, R.NumTemps, R.NumThCyc, R.InitConf, R.Seed_Random[0]});
    } else {
        w.line("!  T_ini    Anneal   Accept  NumTemps NumThCyc InitConf");
        Pcr_Line(w, "(F9.5,F9.4,F9.5,3I9)", {R.T_ini, R.Anneal, accept, R.NumTemps, R.NumThCyc, R.InitConf});
    }
    w.line("! NCyclM   Nsolu Num_Ref Nscalef  NAlgor");
    Pcr_Line(w, "(5I8)", {R.NCyclM, R.Nsolu, R.Num_Ref, R.Nscalef, R.NAlgor});
    w.line("! ISwap     Var-Real/Imag");
    Pcr_Line(w, "(2I8)", {R.ISwap, R.N_REIM_SWITCH});
    // The clamp keeps the loop inside REIM_SWITCH even when the count in the state did not come
    // through the reader's check.
    const int nsw = std::clamp(R.N_REIM_SWITCH, 0, Max_Reim_Switch);
    // The same condition as in the reader: a coefficient line written for another Isy would be
    // taken there as the next block.
    if (nsw != 0 && st.Ph.Isy(1) == -2) {
        w.line("! Coefficients for Real/Imag switch");
        std::vector<Tessera::Format_Value> v;
        for (int k = 0; k < nsw; ++k) v.emplace_back(R.REIM_SWITCH[static_cast<std::size_t>(k)]);
        put(w, "(12I8)", v);
    }
}

// Everything here belongs to phase 1 and pattern 1. The last item of the first line says whether
// three matrix lines follow.
bool Read_SX_Calc_Block(Pcr_Reader& r) {
    Engine_State& st = r.st;
    auto& P = st.Pat;
    int ub = 0;
    if (!r.read("fiiffi", {&P.SX_LAMBDA, &st.PP.Itypdata(1, 1), &st.PP.iPow(1, 1), &P.Polarp, &P.Polarm, &ub}))
        return false;
    // Cleared first and set only after the third row, so a failure halfway never leaves a partly
    // read matrix marked as given.
    st.Ph.UB_Given(1) = L_False;
    if (ub == 0) return true;
    // The nine entries are stored column by column while the file gives rows: row 2 fills entries
    // 2, 5 and 8.
    for (int row = 1; row <= 3; ++row)
        if (!r.read("fff", {&st.Ph.UB_matrix(row, 1), &st.Ph.UB_matrix(row + 3, 1), &st.Ph.UB_matrix(row + 6, 1)}))
            return false;
    st.Ph.UB_Given(1) = L_True;
    return true;
}

void Write_SX_Calc_Block(Pcr_Writer& w) {
    const Engine_State& st = w.st;
    const auto& P = st.Pat;
    // The flag decides both the last item of the line and whether the matrix follows; the reader
    // relies on the two agreeing.
    const bool ub = st.Ph.UB_Given(1) != 0;
    w.line("! Parameters for Single X-tal calculations");
    w.line("! Lambda   itypd    ipow    Polarp    Polarm  UB_mat");
    Pcr_Line(w, "(F8.4,2I8,2F10.5,I5)",
             {P.SX_LAMBDA, st.PP.Itypdata(1, 1), st.PP.iPow(1, 1), P.Polarp, P.Polarm, ub ? 1 : 0});
    if (!ub) return;
    w.line("! UB_matrix");
    for (int row = 1; row <= 3; ++row)
        Pcr_Line(w, "(3F12.6)", {st.Ph.UB_matrix(row, 1), st.Ph.UB_matrix(row + 3, 1), st.Ph.UB_matrix(row + 6, 1)});
}

// Each restraint takes two lines, its description and its terms. The list starts empty, and a
// restraint joins it only after all its checks, so a failure leaves just the ones before it.
bool Read_Linear_Restraints(Pcr_Reader& r) {
    Engine_State& st = r.st;
    auto& list = st.Rec.Linear_Restraint;
    list.clear();
    const int maxpar = st.Dims.MaxPARAM;
    for (int i = 1; i <= st.Ctl.NLIN; ++i) {
        Linear_Restraint_Type lr;
        std::string name(8, ' ');
        if (!r.read("8iff", {&name, &lr.LR_NCOEF, &lr.LR_VALUE, &lr.LR_SIGMA})) return restraint_failure(r);
        lr.LR_NAME = name;
        const int at = r.src.line_count();
        // Has to precede the terms, because the count sets how many entries of LR_COEF and LR_PAR
        // are addressed below.
        if (lr.LR_NCOEF < 1 || lr.LR_NCOEF > Max_Restraint_Terms)
            return r.fail({" Invalid number of terms (" + std::to_string(lr.LR_NCOEF) + ") of linear restraint " +
                               std::to_string(i) + ", " + range_text(1, Max_Restraint_Terms),
                           Pcr_Reader::at_line(at)});
        if (lr.LR_SIGMA == 0.0f)
            return r.fail({" Zero standard deviation of linear restraint " + std::to_string(i), Pcr_Reader::at_line(at)});
        std::vector<Tessera::Read_Target> targets;
        for (int k = 0; k < lr.LR_NCOEF; ++k) {
            // Coefficient and parameter alternate as in the template, so two terms make four
            // targets in the order coefficient, parameter, coefficient, parameter.
            targets.emplace_back(&lr.LR_COEF[static_cast<std::size_t>(k)]);
            targets.emplace_back(&lr.LR_PAR[static_cast<std::size_t>(k)]);
        }
        if (!r.data_line("fifififififififififi") || !r.items(targets)) return restraint_failure(r);
        for (int k = 0; k < lr.LR_NCOEF; ++k) {
            const int par = lr.LR_PAR[static_cast<std::size_t>(k)];
            if (par < 1 || par > maxpar)
                return r.fail({" Parameter number " + std::to_string(par) + " of linear restraint " + std::to_string(i) +
                                   " outside " + range_text(1, maxpar),
                               Pcr_Reader::at_line(r.src.line_count())});
        }
        list.push_back(lr);
    }
    return true;
}

void Write_Linear_Restraints(Pcr_Writer& w) {
    const Engine_State& st = w.st;
    const auto& list = st.Rec.Linear_Restraint;
    // The smaller of the declared count and the list, so that no entry beyond the list is read
    // when the two differ.
    const int n = std::min<int>(st.Ctl.NLIN, static_cast<int>(list.size()));
    w.line(Tessera::format("(A,I2,A)", {"!  Set of ", st.Ctl.NLIN, " linear restraints:"}));
    w.line("!  Identifier, number of coeff., value, sigma / List of coeff & Parameters ");
    for (int i = 0; i < n; ++i) {
        const auto& lr = list[static_cast<std::size_t>(i)];
        // The calculated value after the sigma is for the user: the reader's template ends at the
        // sigma and stores nothing from it.
        Pcr_Line(w, "(A,I3,2F16.6,A,F16.6)",
                 {lr.LR_NAME.str(), lr.LR_NCOEF, lr.LR_VALUE, lr.LR_SIGMA, "          -> Current calculated value: ",
                  lr.LR_CALC});
        std::vector<Tessera::Format_Value> v;
        for (int k = 0; k < std::clamp(lr.LR_NCOEF, 0, Max_Restraint_Terms); ++k) {
            v.emplace_back(lr.LR_COEF[static_cast<std::size_t>(k)]);
            v.emplace_back(lr.LR_PAR[static_cast<std::size_t>(k)]);
        }
        // The closing 1X of each pair would leave a blank at the end of the line, which put trims.
        put(w, "(10(F8.4,I3,1X))", v);
    }
}

} // namespace refine
