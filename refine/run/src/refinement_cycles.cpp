#include "refine/run/refinement_cycles.hpp"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "math/output_file.hpp"

#include "math/fortran_format.hpp"
#include "math/covariance_scale.hpp"
#include "math/units.hpp"
#include "refine/cycle/cw_steps.hpp"
#include "refine/state/global_slots.hpp"
#include "refine/cycle/pattern_steps.hpp"
#include "refine/cycle/shift_step.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/intensities/integrated_simulation.hpp"
#include "refine/intensities/lorentz_factor.hpp"
#include "refine/intensities/laue_calc.hpp"
#include "refine/cycle/pattern_agreement.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/cycle/cycle_background.hpp"
#include "refine/cycle/fourier_filter.hpp"
#include "refine/cycle/normal_equations.hpp"
#include "refine/cycle/parallel_chunks.hpp"
#include "refine/cycle/phase_agreement.hpp"
#include "refine/cycle/reflection_order.hpp"
#include "refine/cycle/restraints.hpp"
#include "refine/listing/cycle_results.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

void list_line(std::string_view text) { Tessera::write_record(Run_Unit::Listing, text); }
void screen(const Engine_State& st, std::string_view text) { Write_Message_Line(st.Msg, text); }
std::string I(long long v, int w) { return Tessera::fmt_I(v, w); }
std::string G(float v) { return Tessera::write_format("(G14.6)", {v}).records.at(0); }

bool powder_pattern(const Engine_State& st, int p) {
    return st.Pat.Patt_Flag(p) != 0 && !st.Pat.INT_FLAG(p) && st.Pat.Uni(p) != 10;
}

// Global chi2 of the powder patterns from their agreement sums; the divisor never falls below 1.
// Growth of chi2 over the first cycle's (or of a fit over the background alone) that is a divergence.
constexpr float Divergence_Factor = 5000.0f;
// Profile matching: the passes of the intensities per cycle at most, and the relative change of the
// intensities in a cycle, in units of Eps, below which they have converged.
constexpr int Apportion_Passes = 4;
constexpr int First_Cycle_Passes = 16;
constexpr float Intensity_Change_Limit = 1.0e-3f;
// A chi2 that ends above the first cycle's by more than this fraction (beyond the sums' rounding, below
// the listed digits) is a fit that ended worse than it started.
constexpr float Chi2_Rise_Tolerance = 1.0e-4f;
// The largest rate the passes' changes are extrapolated with: the changes of the first passes are
// mostly the peaks apart, which settle fast.
constexpr float Intensity_Rate_Limit = 0.5f;

// The end of a diverged run: the cycle, the figures that show it, the advice; the caller ends with status 1.
void strong_divergence(Engine_State& st, int c, std::initializer_list<std::string> figures) {
    list_line(" ==> Strong DIVERGENCE!!, at cycle no.:" + I(c, 4));
    list_line("  -> Please, fix some parameters in order to determine the origin of divergence");
    list_line("  -> Check wrong box constraints, 0-initial values, etc");
    for (const std::string& f : figures) list_line(f);
    screen(st, "==> Strong DIVERGENCE!!, at cycle no.:" + I(c, 4));
    screen(st, "==> Please, fix some parameters in order to determine the origin of divergence");
    screen(st, "==> Check wrong box constraints, 0-initial values, etc");
    Stop_Warning_Message(st.Msg, "Unrecoverable divergence!! ", 0);
    screen(st, "WARNING: Abnormal end, final calculations and writing...");
}

// A run that starts from a meaningless model (a beta matrix far from positive definite makes the
// displacement factor grow as exp(+h^2)) has no sane first cycle to diverge from, and its shifts come
// out tiny beside the exploded sums: it must not end as converged. The cycle's weighted sum of
// squares is compared with that of the background alone; true (the run diverged, said) when it is
// Divergence_Factor times larger.
// The squared residuals' matrix of unit weights starts each pass of the normal equations at zero.
void clear_unit_weight_meat(Engine_State& st, int npar) {
    st.Rec.Meat_Size = std::max(npar, 0);
    st.Rec.Unit_Weight_Meat.assign(std::size_t(st.Rec.Meat_Size) * std::size_t(st.Rec.Meat_Size), 0.0);
}

// Profile matching: the background's equations follow the apportioned peaks' response to it (the
// partition sets each intensity from the counts above the background), which the first cycle says. A
// background parameter that the response leaves without equations (every point under apportioned
// peaks) is held at its value, and said.
void hold_partition_background(Engine_State& st, int c, int npar) {
    auto& D = st.Dyn;
    const auto& held = st.Rec.Partition_Held;
    for (int p = 1; p <= st.Ctl.Num_Patterns; ++p) {
        if (std::size_t(p) > held.size() || held[std::size_t(p - 1)].Codes.empty()) continue;
        if (c == 1)
            list_line(" => Profile matching, pattern" + I(p, 3) +
                      ": the background is refined with the response of the apportioned intensities to it");
        for (const int k : held[std::size_t(p - 1)].Codes) {
            if (k < 1 || k > npar || std::fabs(D.RJAC(k, k)) > 1.0e-30f) continue;
            for (int j = 1; j <= npar; ++j) D.RJAC(j, k) = D.RJAC(k, j) = 0.0f;
            D.RJAC(k, k) = 1.0f;
            D.VX(k) = 0.0f;
            list_line(" => Profile matching: " + D.NAMPAR(k).trimmed() + " held at cycle" + I(c, 4) +
                      ": the apportioned intensities take up any change of it");
        }
    }
}

bool Has_Profile_Matching_Pattern(const Engine_State& st) {
    for (int p = 1; p <= st.Ctl.Num_Patterns; ++p)
        if (powder_pattern(st, p) && Has_Profile_Matching(st, p)) return true;
    return false;
}

bool worse_than_background(Engine_State& st, int c) {
    float fit = 0.0f, none = 0.0f;
    for (int p = 1; p <= st.Ctl.Num_Patterns; ++p) {
        if (!powder_pattern(st, p)) continue;
        fit += st.Pat.W_PAT(p) * st.Pat.Residual(p);
        none += st.Pat.W_PAT(p) * st.Pat.SumwYnetSQ(p);
    }
    if (!(none > 0.0f) || fit <= Divergence_Factor * none) return false;
    strong_divergence(st, c,
                      {" => The calculated pattern is farther from the counts than the background alone, by a factor " +
                           G(fit / none),
                       " => Weighted sums of squares of the fit and of the background alone: " + G(fit) + G(none)});
    return true;
}

// The agreement sums of every powder pattern (Calc_Scor) and their weighted total; a pattern with fewer
// points with reflections than refined parameters is said once. Returns the weighted sum of squares
// of each pattern over its points with reflections less its share of the parameters, summed: the
// scale the convergence test without a shift criterion has always been judged on (0.001 of it).
float powder_agreement(Engine_State& st, int cycle, int marker, int npar, bool& warned) {
    const int npat = std::max(1, st.Ctl.Num_Patterns);
    float per_bragg = 0.0f;
    st.Rec.WSS_Total = 0.0f;
    for (int p = 1; p <= st.Ctl.Num_Patterns; ++p) {
        if (!powder_pattern(st, p)) continue;
        Calc_Scor(st, p, cycle, marker);
        const float w = st.Pat.W_PAT(p) * st.Pat.Residual(p);
        st.Rec.WSS_Total += w;
        int div = st.Pat.Npts_Bragg(p) - npar / npat;
        if (div < 1) {
            if (!warned) {
                const std::string t =
                    " => WARNING: fewer points with reflections than refined parameters in pattern " + I(p, 3);
                list_line(t);
                screen(st, t);
            }
            warned = true;
            div = 1;
        }
        per_bragg += w / float(div);
    }
    return per_bragg;
}

// Every fitted point of every powder pattern with its pattern's weight (a pattern of weight 0 adds
// nothing to the equations, nor to the count), from the sums Calc_Scor left.
Fit_Sum powder_fit_sum(const Engine_State& st) {
    Fit_Sum f;
    for (int p = 1; p <= st.Ctl.Num_Patterns; ++p) {
        if (!powder_pattern(st, p) || !(st.Pat.W_PAT(p) > 0.0f)) continue;
        f.wss += double(st.Pat.W_PAT(p)) * st.Pat.Residual(p);
        const int n = std::max(0, st.Pat.Npts_Used(p) - st.Pat.Npts_Bad_Var(p));
        f.observations += n;
        f.weights += double(st.Pat.W_PAT(p)) * n;
    }
    return f;
}

// Ias 0 orders the peak windows once, with the first cycle's widths: a peak that grows beyond them
// loses its tails while the fit may still report convergence. The widths at ordering, by pattern,
// and the largest growth found since.
struct Window_Watch {
    std::vector<float> ordered;
    float growth = 0.0f;
    bool warned = false;
};

void record_window_widths(const Engine_State& st, int n, Window_Watch& w) {
    int N = 0;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) N += st.PP.Phase_Nref(ph, n);
    N = std::clamp(N, 0, st.Dyn.REFS.extent(1));
    w.ordered.assign(std::size_t(N) + 1, 0.0f);
    for (int r = 1; r <= N; ++r) w.ordered[std::size_t(r)] = st.Dyn.REFS(r, Refs::Fwhm, n);
    w.growth = 1.0f;
}

float window_growth(const Engine_State& st, int n, const Window_Watch& w) {
    float g = 0.0f;
    for (std::size_t r = 1; r < w.ordered.size(); ++r) {
        const float h0 = w.ordered[r], h = st.Dyn.REFS(int(r), Refs::Fwhm, n);
        if (h0 > 0.0f && std::isfinite(h0) && std::isfinite(h)) g = std::max(g, h / h0);
    }
    return g;
}

constexpr float Window_Growth_Limit = 1.5f;

void warn_window_growth(const Engine_State& st, int n, float growth, const char* when) {
    std::string times = Tessera::fmt_F(growth, 6, 2);
    if (times.find('*') != std::string::npos) times = " " + Tessera::format("(F0.2)", {growth}); // no asterisks
    const std::string t = " => WARNING: pattern " + I(n, 3) + " (" + std::string(st.Pat.Dat_File(n).trimmed()) +
                          ")" + when + ": peaks up to" + times +
                          " times as wide as when their windows were ordered (Ias 0 orders them in the first cycle"
                          " only), so their tails are cut: set Ias 1";
    list_line(t);
    screen(st, t);
}

} // namespace

void Refinement_Cycles(Engine_State& st, int& status, int npar) { Refinement_Cycles(st, status, npar, Cycle_Options{}); }

void Refinement_Cycles(Engine_State& st, int& status, int npar, const Cycle_Options& opt) {
    auto& C = st.Ctl;
    auto& P = st.Pat;
    auto& D = st.Dyn;
    const int npat = C.Num_Patterns;
    npar = std::clamp(npar, 0, st.Dims.MaxPARAM);
    // What the cycles refine: some parameter, or profile matching's intensities with none free.
    const bool refines = npar > 0 || (C.ICRYG == 0 && Has_Profile_Matching_Pattern(st));
    // The point loop sizes its derivative rows by MAXS: a count beyond the arrays never reaches it.
    if (C.MAXS < 0 || C.MAXS > st.Dims.MaxPARAM)
        Stop_Warning_Message(st.Msg,
                             " => The number of refined parameters (" + std::to_string(C.MAXS) +
                                 ") is outside 0.." + std::to_string(st.Dims.MaxPARAM) + " (MaxPARAM)",
                             1);
    const int threads = opt.threads > 0 ? opt.threads : Cycle_Threads();
    // The steps of each pattern: by its kind and calculation mode, unless the caller gives its own.
    const bool own_steps = opt.steps.reflection && opt.steps.profile;
    std::vector<Point_Loop_Steps> steps(std::size_t(std::max(npat, 0)) + 1);
    for (int p = 1; p <= npat; ++p) steps[std::size_t(p)] = own_steps ? opt.steps : Pattern_Steps(st, p);

    // Before the first cycle.
    const std::string control_line = "Control file *.pcr: " + Job_Code(P).trimmed();
    for (int p = 1; p <= npat; ++p)
        if (P.Patt_Flag(p) != 0) Set_Cycle_Background_Flags(st, p);
    for (int k = 1; k <= npar; ++k) st.Rec.Prev_Shift(k) = 0.0f;
    float chi2_ref = 1.0e38f, chi2_first = 1.0e38f;
    Fit_Sum integrated; // the integrated and Laue data's part of the last cycle's fit
    // Profile matching: the last cycle's shifts (the rate the alternation with the intensities
    // converges at) and the relative change of the intensities in this cycle.
    std::vector<float> last_shift(std::size_t(std::max(npar, 0)) + 1, 0.0f);
    float intensity_change = 0.0f;
    int marker = 0, last_cycle = 0;
    bool neg_width = false, div_warned = false;
    std::vector<Window_Watch> windows(std::size_t(std::max(npat, 0)) + 1);
    st.Rec.Chi2_Initial = 0.0f;
    st.Rec.Cycles_Converged = false;
    st.Rec.Partition_Held.clear();
    // The threads of the run's parallel passes, made at the first and kept to the last cycle.
    Cycle_Work work;
    const Pool_Scope pool_scope(work.Pool);

    const int ncy = C.NCY;
    for (int c = 1; c <= ncy; ++c) {
        // Start of the cycle: the structure factors prepare their phases again.
        Clear_Sfac_Cycle_Flags(st);
        C.Cycle_Now = c;
        if (c == 1) Tessera::test_stop_point("cycle");
        screen(st, "   ");
        screen(st, " ===================>>> CYCLE:" + I(c, 4));
        screen(st, "   ");
        screen(st, control_line);
        for (int p = 1; p <= npat; ++p)
            if (P.Patt_Flag(p) != 0) screen(st, "Pattern: " + P.Dat_File(p).trimmed());
        for (int k = 1; k <= npar; ++k) {
            D.VX(k) = 0.0f;
            for (int j = 1; j <= npar; ++j) D.RJAC(j, k) = 0.0f;
        }
        clear_unit_weight_meat(st, npar);

        // Powder patterns.
        if (C.ICRYG == 0) {
            for (int p = 1; p <= npat; ++p) {
                if (!powder_pattern(st, p)) continue;
                // The intensity factors follow the cell that the last cycle refined.
                Refresh_Intensity_Factors(st, p);
                if (c == 1 || C.IASG == 1) {
                    Order_Reflections(st, p, P.NPTS(p));
                    if (C.IASG != 1) record_window_widths(st, p, windows[std::size_t(p)]);
                }
                P.Npts_Used(p) = P.Npts_Bragg(p) = 0;
                if (P.Back_Cycle(p)) Recompute_Cycle_Background(st, p);
            }
            // Profile matching: the intensities are first apportioned from the observed profile under
            // this cycle's peaks and background, so that the equations see them and the calculated
            // profile together; a pass that lags one cycle behind lets the widths and the background
            // chase intensities made with the last cycle's values.
            bool apportioned = false;
            intensity_change = 0.0f;
            for (int p = 1; p <= npat; ++p) {
                if (!powder_pattern(st, p) || !Has_Profile_Matching(st, p)) continue;
                // Overlapping peaks share their intensity slowly, each pass changing them by a fraction
                // q of the last pass's change: the passes with this cycle's profile go on (a few at most)
                // while what is still to come, change / (1 - q), is above what convergence asks for; the
                // cycle's change counts with its q.
                // The calculated profile at this cycle's values is made once, by the point loop (values
                // alone) or, when every phase is profile matching, from the shapes of the first pass
                // after the reflections alone; each pass then adds the change of the apportioned
                // intensities to it. Only at constant wavelength are the walk's shapes the point loop's
                // (a time-of-flight walk cuts its peaks at Wdt widths, the loop keeps their tails).
                float first = 0.0f, last = 0.0f, q = 0.0f;
                Apportion_Shapes kept;
                kept.make_profile = P.Uni(p) == 0 && Profile_Matching_Only(st, p);
                {
                    int errG = 0, errL = 0;
                    Pattern_Point_Loop_CW(st, work, p, errG, errL, steps[std::size_t(p)], threads,
                                          kept.make_profile ? Loop_Output::Reflections : Loop_Output::Profile);
                    P.Npts_Used(p) = P.Npts_Bragg(p) = 0;
                }
                // The first cycle takes the intensities nearer the partition's fixed point at the starting
                // values: the partition is no least-squares step (it shares net counts, unweighted), so
                // intensities that start from the model sit below the chi2 where it settles, and four
                // passes left the first cycle's chi2 there, under a fit that then rose with the
                // background held as much as refined. More passes than that trap a start far from the
                // profile: misplaced peaks driven toward zero regrow only by factors.
                const int passes = c == 1 ? First_Cycle_Passes : Apportion_Passes;
                for (int pass = 1; pass <= passes; ++pass) {
                    const float d = Apportion_Profile_Matching(st, p, kept);
                    if (pass == 1) first = d;
                    else q = std::max(q, last > 0.0f ? std::min(d / last, Intensity_Rate_Limit) : 0.0f);
                    last = d;
                    if (pass >= 2 && d / (1.0f - q) <= Intensity_Change_Limit * C.EPS) break;
                }
                Background_Response(st, p, kept);
                intensity_change = std::max(intensity_change, first / (1.0f - q));
                apportioned = true;
            }
            if (apportioned) {
                for (int k = 1; k <= npar; ++k) {
                    D.VX(k) = 0.0f;
                    for (int j = 1; j <= npar; ++j) D.RJAC(j, k) = 0.0f;
                }
                clear_unit_weight_meat(st, npar);
            }
            screen(st, "Calculation of Yi for all points + Normal Matrix & Vector...");
            // The closing warning is about the widths the run ends with: a width that one cycle's shifts
            // made negative and the next cycle mended is said in that cycle only.
            neg_width = false;
            for (int p = 1; p <= npat; ++p) {
                if (!powder_pattern(st, p)) continue;
                Write_Message_Ints(st.Msg, "Calculation for pattern:", std::array{p});
                int errG = 0, errL = 0, nonpos = 0;
                if (P.Uni(p) >= 0 && P.Uni(p) <= 2)
                    nonpos = Pattern_Point_Loop_CW(st, work, p, errG, errL, steps[std::size_t(p)], threads);
                // A calculated pattern has no observations: nothing of it is fitted, nothing left out.
                if (nonpos > 0 && !Calculation_Job(P.Job(p)))
                    list_line(" => WARNING: points with non-positive variance left out of the fit in pattern " + I(p, 3) +
                              ": " + I(nonpos, 8));
                if (Window_Watch& w = windows[std::size_t(p)]; C.IASG != 1 && !w.ordered.empty()) {
                    w.growth = window_growth(st, p, w);
                    if (w.growth > Window_Growth_Limit && !w.warned) {
                        warn_window_growth(st, p, w.growth, (" at cycle" + I(c, 4)).c_str());
                        w.warned = true;
                    }
                }
                if (errG != 0) {
                    Write_Message_Ints(st.Msg, " W A R N I N G: negative GAUSSIAN FWHM somewhere in pattern:", std::array{p});
                    screen(st, " The program continue ... but check FWHM parameters next run!");
                    neg_width = true;
                }
                if (errL != 0) {
                    Write_Message_Ints(st.Msg, " W A R N I N G: negative LORENTZIAN FWHM somewhere in pattern:", std::array{p});
                    screen(st, " The program continue ... but check FWHM parameters next run!");
                    neg_width = true;
                }
            }
        }

        // Integrated intensities: the calculation (or simulation) of each pattern, Laue data by their own.
        for (int p = 1; p <= npat; ++p) {
            if (Laue_Pattern(st, p)) Laue_Cycle_Pass(st, p, npar);
            if (Integrated_Pattern(st, p)) Integrated_Cycle_Pass(st, p, npar);
        }

        // A simulation makes one pass.
        if (std::abs(P.Job(1)) > 1 && P.Job(1) != 4) break;

        // Agreement of the cycle.
        if (npar > 0) screen(st, " Solving L.S. equations...");
        // The global chi-square is the one the su are scaled by: the weighted sum of squares over every
        // fitted point and observation over their count less the parameters.
        powder_agreement(st, c, marker, npar, div_warned);
        Fit_Sum fit = powder_fit_sum(st);
        const Fit_Sum powder = fit;
        for (int p = 1; p <= npat; ++p)
            if (Integrated_Pattern(st, p)) Integrated_Cycle_Chi2(st, p, c, C.ISHOR == 0, &fit);
        for (int p = 1; p <= npat; ++p)
            if (Laue_Pattern(st, p)) Laue_Cycle_Chi2(st, p, c, &fit);
        integrated = {fit.wss - powder.wss, fit.observations - powder.observations, fit.weights - powder.weights};
        st.Rec.Chi2_Fit = float(Tessera::Fit_Reduced_Chi2(fit.wss, fit.observations, npar, fit.weights));
        st.Rec.Fit_Mean_Weight =
            fit.observations > 0 && fit.weights > 0.0 ? float(fit.weights / double(fit.observations)) : 0.0f;
        const float chi2 = st.Rec.Chi2_Fit;
        if (!std::isfinite(chi2))
            Stop_Warning_Message(st.Msg, " => Non-finite chi2 at cycle " + I(c, 4) + ": check the data and the model", 1);
        st.Rec.Chi2_Global = chi2;

        // Divergence.
        if (c == 1) {
            if (st.Rec.Chi2_Initial < 1.0e-4f) st.Rec.Chi2_Initial = chi2;
            chi2_first = chi2;
        } else if (chi2 > Divergence_Factor * chi2_first) {
            strong_divergence(st, c, {" => Chi2_Previous: " + G(chi2_first), " => Chi2__Current: " + G(chi2)});
            status = 1;
            return;
        }
        last_cycle = c;

        if (C.ICRYG == 0) hold_partition_background(st, c, npar);

        // Restraints and solution.
        if (st.Rec.RESTRAINTS_FLAG) Distance_Angle_Restraints(st, chi2);
        for (int k = 1; k <= npar; ++k)
            if (!std::isfinite(D.VX(k)) || !std::isfinite(D.RJAC(k, k)))
                Stop_Warning_Message(st.Msg, " => Non-finite normal equations for parameter " + D.NAMPAR(k).trimmed() +
                                                 " (no." + I(k, 4) + ") at cycle " + I(c, 4),
                                     1);
        if (!Solve_Normal_Equations(st, c)) {
            status = 1;
            return;
        }
        for (int k = 1; k <= npar; ++k)
            if (!std::isfinite(D.VX(k)) || !std::isfinite(D.RJAC(k, k)))
                Stop_Warning_Message(st.Msg, " => Non-finite shift of parameter " + D.NAMPAR(k).trimmed() + " (no." +
                                                 I(k, 4) + ") at cycle " + I(c, 4),
                                     1);

        // Convergence, judged on the cycle's shifts before they are applied: a job that converges in its
        // last allowed cycle lists its results in full once, in the final pass below.
        bool converged = false;
        std::string not_yet;
        {
            if (npar < 1) {
                converged = true;
            } else {
                int kmax = 1;
                float rmax = -1.0f, rsigned = 0.0f;
                // Shifts are judged against the scatter the fit shows: the su are never scaled below the
                // sigmas' own (a chi-square below 1 leaves them), but a pattern whose sigmas are all
                // overstated by one factor converges as the same pattern with its true sigmas. Down to a
                // hundredth: below it the pattern is noise-free (a simulation), where shifts at the
                // precision of the sums would never pass.
                const float fit_chi2 = st.Rec.Chi2_Fit;
                const float below = fit_chi2 > 0.0f && fit_chi2 < 1.0f ? std::max(fit_chi2, 0.01f) : 1.0f;
                // Profile matching alternates the intensities and the profile: each cycle's shifts are a
                // fraction q of the last ones, and the parameters have shift / (1 - q) still to go. Two
                // cycles give the rate; a shift that does not shrink counts twenty times.
                const bool alternating = !C.DIV_CHECK;
                for (int k = 1; k <= npar; ++k) {
                    float r = D.VX(k) / std::max(C.EPS * std::sqrt(std::fabs(below * D.RJAC(k, k))), 1.0e-7f);
                    if (alternating) {
                        const float s = D.VX(k), last = last_shift[std::size_t(k)];
                        float q = 0.0f;
                        if (c == 1)
                            q = 0.95f;
                        else if (s * last > 0.0f)
                            q = std::min(std::fabs(s) / std::fabs(last), 0.95f);
                        r /= 1.0f - q;
                        last_shift[std::size_t(k)] = s;
                    }
                    if (std::fabs(r) > rmax) {
                        rmax = std::fabs(r);
                        rsigned = r;
                        kmax = k;
                    }
                }
                if (rmax > 1.0f) {
                    not_yet = " Conv. not yet reached -> [Max] Shift(" + D.NAMPAR(kmax).trimmed() +
                              ")/(eps*Sigma)=" + Tessera::write_format("(F10.3)", {rsigned}).records.at(0) + " abs> 1";
                } else {
                    converged = true;
                }
            }
            // The intensities of profile matching have their own iteration: it has converged when this
            // cycle changed them by less than Eps thousandths.
            if (converged && !C.DIV_CHECK && intensity_change > Intensity_Change_Limit * C.EPS) {
                converged = false;
                not_yet = " Conv. not yet reached -> intensities of profile matching changed by" +
                          Tessera::write_format("(F9.5)", {100.0f * intensity_change}).records.at(0) + " %";
            }
        }

        // Results of the cycle.
        Write_Message_Ints(st.Msg, " Writing results for cycle", std::array{c});
        const int listed_as = converged && c == ncy ? Final_Pass_Follows : marker;
        Write_Cycle_Results(st, Apply_Shifts(st, c, listed_as), listed_as);
        Fourier_Filter_Backgrounds(st);

        // Live plot and finish request (the console build has neither).
        const int ls2 = P.Ls2(1);
        if (ls2 == 4 || ls2 == -4) Update_Live_Plot(st.Msg, C.Cycle_Now);
        if (ls2 == -4 && Check_Stop_Request(st.Msg)) C.Cycle_Now = C.NCY + 1;
        if (ls2 == 5) Write_Cycle_Viewer_Files(st);

        // User finish.
        if (C.NCY < C.Cycle_Now && listed_as != Final_Pass_Follows) {
            Write_Message_Ints(st.Msg, " Termination forced by user at cycle", std::array{c});
            screen(st, " The program proceeds with final calculations");
            break;
        }

        if (C.DIV_CHECK && C.IDUM == 2) {
            if (chi2_ref - chi2 > 0.0f) {
                chi2_ref = chi2;
            } else {
                Write_Message_Ints(st.Msg, " STOP at cycle", std::array{c});
                screen(st, " because of divergence");
                Stop_Warning_Message(st.Msg, " STOP because of divergence", 1);
            }
        }
        if (!not_yet.empty()) screen(st, not_yet);
        if (!converged) continue;
        if (C.ICRYG == 0 && worse_than_background(st, c)) {
            status = 1;
            return;
        }
        // Shifts that settle at a chi2 above the first cycle's are no convergence: the fit ends worse
        // than it started (profile matching: the intensities' partition settles above the intensities
        // it started from). Said, and the run ends as one that reached its cycle limit.
        if (C.ICRYG == 0 && refines && c > 1 && chi2 > (1.0f + Chi2_Rise_Tolerance) * chi2_first) {
            for (const std::string& t :
                 {" => WARNING: no convergence: the shifts settled at cycle" + I(c, 4) + " with Chi2" + G(chi2) +
                      " above the first cycle's" + G(chi2_first),
                  std::string(Has_Profile_Matching_Pattern(st)
                                  ? " => The intensities' partition settles above the intensities it started from:"
                                    " check the free parameters and the starting intensities"
                                  : " => A fit that ends worse than it started: check the free parameters")}) {
                list_line(t);
                screen(st, t);
            }
            break;
        }

        // The final pass.
        marker = 123;
        st.Rec.Cycles_Converged = true;
        for (int k = 1; k <= npar; ++k) D.VX(k) = 0.0f;
        C.Cycle_Now = C.NCY;
        if (C.ICRYG == 0) {
            // The powder sums at the final values, the integrated data's of the last cycle.
            powder_agreement(st, c, marker, npar, div_warned);
            Fit_Sum f = powder_fit_sum(st);
            f.wss += integrated.wss;
            f.observations += integrated.observations;
            f.weights += integrated.weights;
            const float chi2f = float(Tessera::Fit_Reduced_Chi2(f.wss, f.observations, npar, f.weights));
            if (!std::isfinite(chi2f))
                Stop_Warning_Message(st.Msg, " => Non-finite chi2 at cycle " + I(c, 4) + ": check the data and the model", 1);
            st.Rec.Chi2_Global = chi2f;
        }
        Write_Cycle_Results(st, Apply_Shifts(st, c, 123), 123);
        Fourier_Filter_Backgrounds(st);
        break;
    }

    // The cycle limit reached with the parameters still moving: the results are not the fit's.
    if (refines && !st.Rec.Cycles_Converged && last_cycle == ncy && C.Cycle_Now <= C.NCY &&
        !(std::abs(P.Job(1)) > 1 && P.Job(1) != 4)) {
        // What a rerun starts from: the control file rewritten in place (Pcr 1), the job's .new file
        // (other Pcr values), or, with Pcr 0, the same start values again.
        const std::string code = Job_Code(P).trimmed();
        const std::string next = C.NXT == 0   ? "raise NCY, or set Pcr 1 so that the run rewrites " + code +
                                                  ".pcr with its values, and run again"
                                 : C.NXT == 1 ? "run again from the rewritten " + code + ".pcr or raise NCY"
                                              : "run again from " + code + ".new or raise NCY";
        const std::string t = " => WARNING: no convergence in" + I(ncy, 5) + " cycles: the values still move; " + next;
        screen(st, t);
        list_line(t);
    }

    // Calculated pattern of a simulation into the live plot.
    if (std::abs(P.Ls2(1)) == 4 && std::abs(P.Job(1)) > 1 && C.ICRYG != 4) {
        for (int i = 1; i <= std::min(P.NPTS(1), D.Y.extent(1)); ++i) D.Y(i, 1) = D.YC(i, 1) + D.BK(i, 1);
        Update_Live_Plot(st.Msg, 1);
    }
    for (int p = 1; p <= npat; ++p)
        if (const Window_Watch& w = windows[std::size_t(p)]; w.growth > Window_Growth_Limit)
            warn_window_growth(st, p, w.growth, " at the end");
    if (neg_width) {
        screen(st, "Negative GAUSSIAN and/or LORENTZIAN FWHM detected ...");
        screen(st, "Check the FWHM in the list of reflections given in the OUT file ...");
        screen(st, "Restart, eventually, with new values of half-width parameters ...");
    }
    if (npar > 0 && C.ICRYG == 0 && last_cycle > 0 && worse_than_background(st, last_cycle)) {
        status = 1;
        return;
    }
    screen(st, "Normal end, final calculations and writing...");
}

} // namespace refine
