// The classical Marquardt fit driver in its two forms: cycles, convergence, the restore rule, the
// cycle listings, the final pass for the standard deviations and the hand-over to the results listing.
#include "lsq/marquardt_fit.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "lm_common.hpp"
#include "lsq/fit_operations.hpp"
#include "lsq/fit_state.hpp"
#include "lsq/marquardt_matrix.hpp"
#include "lsq/marquardt_results.hpp"
#include "math/covariance_scale.hpp"
#include "math/fortran_format.hpp"
#include "math/fixed_text.hpp"

namespace TSML_Optimization_LSQ {

namespace {

using Tessera::fmt_A;
using Tessera::fmt_F;
using Tessera::fmt_I;

// Where the screen lines go: the text list when there is one, else the screen stream (if any).
struct Screen {
    // With both a list and a stream given, the list wins and the stream stays silent; with
    // neither, lines are dropped.
    std::vector<std::string>* list;
    std::ostream* out;
    std::size_t used = 0;
    void start() {
        // Old entries are blanked but the list keeps its length. Reusing a list of 5 entries for 3
        // lines leaves 2 empty ones at the end.
        if (list)
            for (std::string& e : *list) e.clear();
    }
    void line(const std::string& text) {
        const std::string t = Tessera::trim(text);
        if (list) {
            if (used < list->size())
                (*list)[used] = t;
            else
                list->push_back(t);
            ++used;
        } else if (out) {
            *out << t << '\n';
        }
    }
};

void banner(std::ostream& lun, const Fit_Conditions_Type& c, int n) {
    lun << '\n'
        << " -------------------------------------------------\n"
        << " => Marquardt Least Squares Fitting for " << fmt_I(c.max_evaluations, 3) << " cycles\n"
        << " -------------------------------------------------\n\n"
        << " => Number of observations   : " << fmt_I(n, 6) << '\n';
}

void free_and_range(std::ostream& lun, int p, float x1, float xn) {
    lun << " => Number of free parameters: " << fmt_I(p, 6) << '\n'
        << " => Range of variable X      : (" << fmt_F(x1, 12, 4) << "," << fmt_F(xn, 12, 4) << ")\n";
}

// The result is in percent of the new Chi2: from 100.001 to 100 gives 0.001. Two zeros give 0 / 0
// = NaN, which judge_cycle has to test for separately.
float relative_change(float chi2, float previous) { return std::fabs(chi2 - previous) * 100.0f / chi2; }

void restore_message(std::ostream& lun, float box_percent) {
    lun << '\n'
        << " => Some parameters have been restored to their initial value \n"
        << "    because of local divergence (change > " << fmt_I(std::llround(box_percent), 2) << "%)\n"
        << "    Look at the above list for parameters having a '*'\n\n";
}

void converged_ending(std::ostream& lun, Screen& screen, const char* text) {
    Fit_Module_State& s = Lsq_State;
    s.Cycle_Line = text;
    screen.line(s.Cycle_Line);
    lun << '\n' << s.Cycle_Line << "\n\n";
}

void advice_and_diagonal(std::ostream& lun, int p) {
    const Fit_Module_State& s = Lsq_State;
    lun << "    If Chi2 is reasonably low, you may have reached the minimum\n"
        << "    within the precision of the machine.                       \n"
        << "    Otherwise, look at the output file to search for the reason \n"
        << "    of anomalous behaviour and try to start from new parameters\n\n"
        << "\n =>  Diagonal elements of LSQ-matrix before inversion\n\n";
    for (int k = 0; k < p; ++k)
        lun << fmt_A("    " + s.Free_Names[k].trimmed() + "  (", 30) << fmt_I(k + 1, 3) << "," << fmt_I(k + 1, 3)
            << ")" << fmt_F(s.Curvature(k, k), 16, 6) << '\n';
}

std::string cycle_line(const char* head, int cycle, const char* chi2_label, float chi2, float lambda, int trials) {
    return std::string(head) + fmt_I(cycle, 5) + chi2_label + fmt_F(chi2, 14, 6) + "  Marquardt-Lambda: " +
           fmt_F(lambda, 14, 6) + "  Ntrials: " + fmt_I(trials, 3);
}

enum class Cycle_End { Go_On, Converged, Failed };

// What a cycle's outcome means for the fit; the converged endings and the IFAIL line are written here,
// the not-converged ending (which differs between the forms) by the caller.
Cycle_End judge_cycle(int ifail, float chi2, float& previous, Fit_Conditions_Type& c, std::ostream& lun,
                      Screen& screen) {
    Fit_Module_State& s = Lsq_State;
    const float rel = relative_change(chi2, previous);
    if (ifail != 0) {
        s.Cycle_Line = " => IFAIL /= 0 : " + fmt_I(ifail, 3) + " " + Err_Lsq.message();
        if (screen.list || ifail != 1) screen.line(s.Cycle_Line);
        // An ifail of 1 with a Chi2 that has practically stopped moving counts as convergence:
        // from 2.00001 to 2 is 0.0005 percent, below the limit of 0.001. Any other failure ends
        // the fit as failed.
        if (rel <= 0.001f && ifail == 1) {
            c.converged = true;
            converged_ending(lun, screen, " => Convergence reached! : Chi2(old)-Chi2(new) < 0.00001 * Chi2(old)");
            return Cycle_End::Converged;
        }
        return Cycle_End::Failed;
    }
    // The limit is in percent, so 1.0E-4 means one part in a million. The NaN test lets a fit
    // whose Chi2 is exactly zero twice in a row end as converged.
    if (rel < 1.0E-4f || std::isnan(rel)) {
        c.converged = true;
        converged_ending(lun, screen, " => Convergence reached! : Chi2(old)-Chi2(new) < 0.000001 * Chi2(old)");
        return Cycle_End::Converged;
    }
    previous = chi2;
    c.converged = false;
    return Cycle_End::Go_On;
}

// The end of a cycle that goes on: the restore rule on the proposed free values x, the cycle line and
// table, and the proposed values become the list's values.
void close_cycle(int cycle, float chi2, float lambda, int trials, std::span<float> x, std::span<float> sx,
                 Fit_Conditions_Type& c, Fit_Parameters_Type& p, std::ostream& lun, Screen& screen) {
    Fit_Module_State& s = Lsq_State;
    // The box rule runs while p still holds the values from before the cycle, so old and proposed
    // values are both at hand.
    if (c.box_constraints) {
        bool reset = false;
        Apply_Box_Constraints(x, sx, reset, c, p);
        if (reset) restore_message(lun, c.box_percent);
    }
    s.Cycle_Line = cycle_line(" => Cycle No.:", cycle, "  Chi2 =", chi2, lambda, trials);
    screen.line(s.Cycle_Line);
    // With a limit above 50 cycles the table is left out and the listing does not grow with each
    // cycle.
    if (c.max_evaluations <= 50) Marquardt_Cycle_Output(cycle, lun, chi2, p);
    // Has to come last, since the table prints p.values as the old and Par_Values as the new
    // value. The list takes Par_Values and not x, so a restored value counts only if it is in
    // Par_Values.
    for (int j = 0; j < p.param_count; ++j) p.values[j] = s.Par_Values[j];
}

// Improper input: the list cannot describe the fit, or there are no degrees of freedom.
bool refused(std::ostream& lun, const Fit_Parameters_Type& p, int n, int max_code, int free, float tolerance,
             float& chi2) {
    const int np = p.param_count;
    // The cycle loops index the values, sigmas, codes and names up to param_count without further
    // tests, so a short array is refused here.
    const bool sizes = np < 0 || np > Max_Fit_Parameters || p.values.size() < std::size_t(np) ||
                       p.sigmas.size() < std::size_t(np) || p.codes.size() < std::size_t(np) ||
                       p.names.size() < std::size_t(np) || p.aux_values.size() < std::size_t(np);
    // An n below 1 is caught before the callers read x[0] and x[n - 1]. The test of max_code
    // matters where names are stored by code; Marquardt_Fit_Alt passes 0 because it stores them in
    // list order.
    if (sizes || free < 1 || free > Max_Fit_Parameters || max_code > Max_Fit_Parameters || n < 1) {
        const std::string m = detail::Improper_Input_Message(free, n, tolerance);
        lun << m << '\n';
        Err_Lsq.set(m);
        chi2 = 1.0E35f;
        return true;
    }
    // With n equal to free no degrees of freedom remain, so 5 observations for 5 parameters are
    // refused and 6 are accepted. Infinity in chi2 tells this case from the 1.0E35 of improper
    // input.
    if (n <= free) {
        const std::string m = " => No degrees of freedom: " + std::to_string(free) + " free parameters for " +
                              std::to_string(n) + " observations";
        lun << m << '\n';
        Err_Lsq.set(m);
        chi2 = std::numeric_limits<float>::infinity();
        return true;
    }
    return false;
}

int count_free(const Fit_Parameters_Type& p, int& max_code) {
    int count = 0;
    max_code = 0;
    const int np = std::min<int>(p.param_count, int(p.codes.size()));
    for (int j = 0; j < np; ++j) {
        if (p.codes[j] == 0) continue;
        ++count;
        // A negative code is mapped to one above the maximum, so that Marquardt_Fit refuses it
        // before it can serve as an index. Codes 2, 0, 5 give a count of 2 and a max_code of 5.
        max_code = std::max<int>(max_code, p.codes[j] < 0 ? Max_Fit_Parameters + 1 : p.codes[j]);
    }
    return count;
}

} // namespace

void Marquardt_Cycle_Output(int cycle, std::ostream& lun, float chi2, const Fit_Parameters_Type& parameters) {
    const Fit_Module_State& s = Lsq_State;
    lun << "\n\n => Cycle No.:" << fmt_I(cycle, 5) << "  Chi2 =" << fmt_F(chi2, 14, 6) << "\n\n\n"
        << "              Name-Par       No.      Old-Value          Change        New-Value         Sigma        "
           "Change/Sigma\n\n";
    int k = 0;
    const int np = std::min<int>(parameters.param_count, int(parameters.codes.size()));
    for (int j = 0; j < np; ++j) {
        if (parameters.codes[j] == 0) continue;
        // k runs over the free parameters and j over the whole list. The size tests let the table
        // be printed when the module arrays are shorter, with a blank name, a zero shift or the
        // list's own value instead.
        const std::string name = k < int(s.Free_Names.size()) ? s.Free_Names[k].trimmed() : std::string();
        ++k;
        const float sig = parameters.sigmas[j];
        const float shift = j < int(s.Par_Shifts.size()) ? s.Par_Shifts[j] : 0.0f;
        const float value = j < int(s.Par_Values.size()) ? s.Par_Values[j] : parameters.values[j];
        const float ratio = sig > 1.0E-36f ? shift / sig : 0.0f;
        lun << fmt_A(" " + name, 25) << fmt_I(j + 1, 6) << " " << fmt_F(parameters.values[j], 16, 6)
            << fmt_F(shift, 16, 6) << fmt_F(value, 16, 6) << fmt_F(sig, 16, 6) << fmt_F(ratio, 16, 6) << '\n';
    }
}

// Works on a packed vector of free values: each cycle copies them from the list,
// Marquardt_Normal_Matrix proposes new ones in the same vector, and the list takes them over only
// if the fit goes on. A converged cycle is followed by one more pass for the final values and
// deviations. Once the input has been accepted the results are listed in any case, also after a
// failure or when the cycles run out.
void Marquardt_Fit(Marquardt_Model model, std::span<const float> x, std::span<const float> y,
                   std::span<float> weights, std::span<float> ycalc, int n, Fit_Conditions_Type& c,
                   Fit_Parameters_Type& p, std::ostream& lun, float& chi2, std::vector<std::string>* text_list,
                   std::ostream* screen_out) {
    Fit_Module_State& s = Lsq_State;
    // The huge previous value keeps the first cycle from looking converged at an ordinary Chi2.
    float lambda = 0.001f, previous = 1.0E30f;
    c.converged = false;
    n = std::min({n, int(x.size()), int(y.size()), int(weights.size()), int(ycalc.size())});
    banner(lun, c, n);
    int max_code = 0;
    const int free = count_free(p, max_code);
    if (refused(lun, p, n, max_code, free, c.tolerance, chi2)) return;
    c.free_count = free;
    s.begin_fit(free, p.param_count);
    // Codes can be larger than the number of free parameters: codes 2 and 5 mean two free values
    // but need five name slots.
    if (s.Free_Names.size() < std::size_t(max_code)) s.Free_Names.resize(std::size_t(max_code));
    for (int j = 0; j < p.param_count; ++j)
        if (p.codes[j] != 0) s.Free_Names[p.codes[j] - 1] = p.names[j];
    free_and_range(lun, free, x[0], x[n - 1]);
    Screen screen{text_list, screen_out};
    screen.start();

    // These are views into the module arrays, taken after begin_fit has prepared them; the arrays
    // must not be reallocated while the cycles run.
    const std::span<float> fv(s.Free_Values.data(), std::size_t(free)), fs(s.Free_Sigmas.data(), std::size_t(free));
    const auto pack = [&] {
        int k = 0;
        for (int j = 0; j < p.param_count; ++j)
            if (p.codes[j] != 0) fv[k++] = p.values[j];
    };
    for (int cycle = 1; cycle <= c.max_evaluations; ++cycle) {
        pack();
        int ifail = 0, trials = 0;
        Marquardt_Normal_Matrix(model, x, y, weights, n, c, fv, fs, lambda, ycalc, chi2, ifail, trials);
        const Cycle_End end = judge_cycle(ifail, chi2, previous, c, lun, screen);
        if (end == Cycle_End::Failed) {
            screen.line(" => Marquardt convergence not reached (F-lambda increased too much, see output file).");
            lun << "\n => Marquardt convergence not reached (F-lambda increased too much).\n";
            advice_and_diagonal(lun, free);
        }
        // Leaving here keeps the list at the values of the last cycle that went on; what a
        // converged cycle proposed waits in fv for the final pass.
        if (end != Cycle_End::Go_On) break;
        int k = 0;
        for (int j = 0; j < p.param_count; ++j) {
            if (p.codes[j] != 0) {
                s.Par_Values[j] = fv[k];
                p.sigmas[j] = fs[k];
                s.Par_Shifts[j] = fv[k] - p.values[j];
                ++k;
            } else {
                s.Par_Values[j] = p.values[j];
                p.sigmas[j] = 0.0f;
                s.Par_Shifts[j] = 0.0f;
            }
        }
        close_cycle(cycle, chi2, lambda, trials, fv, fs, c, p, lun, screen);
    }
    if (c.converged) {
        // One more pass with the damping practically off, so that it does not inflate the
        // curvature matrix behind the deviations. fv is not packed again and still holds what the
        // converged cycle left.
        lambda = lambda <= 10.0f ? 0.0f : 5.0E-21f;
        int ifail = 0, trials = 0;
        Marquardt_Normal_Matrix(model, x, y, weights, n, c, fv, fs, lambda, ycalc, chi2, ifail, trials);
        int k = 0;
        for (int j = 0; j < p.param_count; ++j) {
            if (p.codes[j] != 0) {
                // Names go into list order here, matching the positions in fv, because
                // Write_LSQ_Results looks them up by position.
                s.Free_Names[k] = p.names[j];
                s.Par_Values[j] = fv[k];
                p.sigmas[j] = fs[k];
                // The shift has to be taken before the value is stored; the other order would make
                // it 0.
                s.Par_Shifts[j] = fv[k] - p.values[j];
                p.values[j] = fv[k];
                ++k;
            } else {
                p.sigmas[j] = 0.0f;
                s.Par_Values[j] = p.values[j];
                s.Par_Shifts[j] = 0.0f;
            }
        }
    }
    Marquardt_Results(chi2, lambda, n, y, ycalc, weights, lun, c, p);
}

// Here the model reads the parameter list itself, so no free vector is packed for it: the
// proposals are read from Par_Values after each pass, and close_cycle moves them to the list.
// Judging, restoring and stopping go through the same helpers as in Marquardt_Fit.
void Marquardt_Fit_Alt(Marquardt_Model_Alt model, Fit_Data_Type& d, Fit_Conditions_Type& c, Fit_Parameters_Type& p,
                       std::ostream& lun, float& chi2, std::vector<std::string>* text_list, std::ostream* screen_out) {
    Fit_Module_State& s = Lsq_State;
    float lambda = 0.001f, previous = 1.0E30f;
    c.converged = false;
    const int n = std::min({d.obs_count, int(d.x.size()), int(d.y.size()), int(d.weights.size()), int(d.ycalc.size())});
    banner(lun, c, n);
    int max_code = 0;
    const int free = count_free(p, max_code);
    if (refused(lun, p, n, 0, free, c.tolerance, chi2)) return;
    c.free_count = free;
    s.begin_fit(free, p.param_count);
    {
        int k = 0;
        for (int j = 0; j < p.param_count; ++j)
            if (p.codes[j] != 0) s.Free_Names[k++] = p.names[j];
    }
    free_and_range(lun, free, d.x[0], d.x[n - 1]);
    Screen screen{text_list, screen_out};
    screen.start();

    // The box rule expects packed spans, which this form does not otherwise have; the list is
    // later filled from Par_Values, not from these.
    std::vector<float> box_x(static_cast<std::size_t>(free)), box_s(static_cast<std::size_t>(free));
    for (int cycle = 1; cycle <= c.max_evaluations; ++cycle) {
        int ifail = 0, trials = 0;
        Marquardt_Normal_Matrix_Alt(model, d, c, p, lambda, chi2, ifail, trials);
        const Cycle_End end = judge_cycle(ifail, chi2, previous, c, lun, screen);
        if (end == Cycle_End::Failed) {
            // Chi2 at the values the list holds, as the form's not-converged line reports it.
            float sum = 0.0f;
            // Besides Chi2, this brings d.ycalc in line with the list before Marquardt_Results
            // reads it. The model counts observations from 1.
            for (int i = 0; i < n; ++i) {
                model(i + 1, d.x[i], d.ycalc[i], p, false);
                const float r = d.y[i] - d.ycalc[i];
                sum += r * r * d.weights[i];
            }
            chi2 = float(Tessera::Fit_Reduced_Chi2(double(sum), n, free));
            s.Cycle_Line = cycle_line(" => Marquardt convergence not reached! Cycle No.:", cycle, "  Last Chi2 =", chi2,
                                      lambda, trials);
            screen.line(s.Cycle_Line);
            lun << '\n' << Tessera::trim(s.Cycle_Line) << '\n';
            advice_and_diagonal(lun, free);
        }
        if (end != Cycle_End::Go_On) break;
        int k = 0;
        for (int j = 0; j < p.param_count; ++j)
            if (p.codes[j] != 0) box_x[k++] = s.Par_Values[j];
        close_cycle(cycle, chi2, lambda, trials, box_x, box_s, c, p, lun, screen);
    }
    if (c.converged) {
        // No copy loop follows this final pass as in Marquardt_Fit, since the routine is given the
        // list itself.
        lambda = lambda <= 10.0f ? 0.0f : 5.0E-21f;
        int ifail = 0, trials = 0;
        Marquardt_Normal_Matrix_Alt(model, d, c, p, lambda, chi2, ifail, trials);
    }
    Marquardt_Results(chi2, lambda, n, d.y, d.ycalc, d.weights, lun, c, p);
}

} // namespace TSML_Optimization_LSQ
