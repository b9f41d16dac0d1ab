// The refinement's model function, the calculated pattern with its backgrounds and residuals, the
// iteration listing, and several streaks joined into one pattern and split again.
#include <algorithm>
#include <cmath>

#include "math/covariance_scale.hpp"
#include "math/fortran_format.hpp"
#include "math/splines.hpp"
#include "math/trigonometry.hpp"
#include "stacking/engine/layer_statistics.hpp"
#include "stacking/engine/optimisation.hpp"
#include "stacking/engine/powder_pattern.hpp"
#include "stacking/engine/scattering_factors.hpp"
#include "stacking/engine/streaks.hpp"
#include "stacking/program/input_file.hpp"
#include "stacking/program/lamellor_run.hpp"

namespace lamellor {

namespace {

// Closes the parenthesis that " State(" opens in the listing row and pads to 24 characters, so
// that the number columns line up. A longer name is kept whole and pushes its row to the right.
std::string name24(const std::string& n) {
    std::string r = "):  " + n;
    r.resize(std::max<std::size_t>(24, r.size()), ' ');
    return r;
}

// The spectrum of this evaluation, on the observed points.
void spectrum_on_points(Run& r) {
    stacking::Engine_State& e = *r.engine;
    const Stacking_Model& m = r.st->model;
    const int np = r.obs.npts;
    // Starting from zeros means that a point neither branch below reaches keeps a calculated
    // intensity of 0 and not the value of the previous evaluation.
    r.calc.assign(static_cast<std::size_t>(np), 0.0f);
    const auto& values = Calculated_Pattern(r);
    if (r.st->aberrations_on && !m.experimental.exp_streak) {
        // The aberration branch interpolates, because a shifted position falls between the steps
        // of the calculated grid. X is rebuilt here from the start angle and the step; values is
        // read from index 1, so grid point k takes values[k + 1].
        const int n = std::clamp(e.n_points, 0, stacking::max_points);
        std::vector<float> X(static_cast<std::size_t>(n)), Y(static_cast<std::size_t>(n)), y2(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            X[static_cast<std::size_t>(k)] = m.calculation.th2_min_deg + static_cast<float>(k) * m.calculation.d_theta_deg;
            Y[static_cast<std::size_t>(k)] = static_cast<float>(values[static_cast<std::size_t>(k + 1)]);
        }
        // A spline needs two points at least; with fewer, r.calc stays at zero.
        if (n < 2) return;
        TSML_Maths::Spline_Setup(X, Y, n, 1.0E35f, 1.0E35f, y2);
        const Instrument_Settings& in = m.instrument;
        for (int i = 0; i < np; ++i) {
            const float t = r.obs.x[static_cast<std::size_t>(i)];
            // The observed angle is moved back to the angle at which the model is to be read. With
            // zero_shift 0.02 and the other two terms 0, the point observed at 30.00 takes the
            // calculated intensity at 29.98.
            const float c = t - in.zero_shift - in.sycos * TSML_Maths::Cos_Deg(t / 2.0f) - in.sysin * TSML_Maths::Sin_Deg(t);
            r.calc[static_cast<std::size_t>(i)] = TSML_Maths::Spline_Value(X, Y, y2, n, c);
        }
        return;
    }
    // Without aberrations, point i takes grid value i + 1 directly and x is not looked at, so the
    // observed points must lie on the calculation grid, in the same order.
    for (int i = 0; i < np && i + 1 <= stacking::max_points; ++i)
        r.calc[static_cast<std::size_t>(i)] = static_cast<float>(values[static_cast<std::size_t>(i + 1)]);
}

} // namespace

// Turns r.calc into p.ycalc, the background column, the area shares and the weighted residuals.
// r.calc must already hold one value for each of the npts points, as spectrum_on_points leaves it,
// and fvec needs room for as many values as Fitted_Points counts.
void Pattern_Residuals(Run& r, float* fvec, float& chi2, float& rfactor) {
    const Stacking_Model& m = r.st->model;
    const Experimental_Settings& x = m.experimental;
    auto& p = r.obs;
    const int N = p.npts;
    const float s = x.Scale_Factor;
    if (p.ycalc.size() < static_cast<std::size_t>(N)) p.ycalc.resize(static_cast<std::size_t>(N));
    if (p.bgr.size() < static_cast<std::size_t>(N)) p.bgr.resize(static_cast<std::size_t>(N), 0.0f);
    // The background of the calculated profile (file and Chebyshev terms; the background patterns have
    // their own ticks), kept for the profile file's column.
    r.background.assign(static_cast<std::size_t>(N), 0.0f);
    for (int i = 0; i < N; ++i) {
        const float v = r.calc[static_cast<std::size_t>(i)];
        if (!x.exp_streak) r.background[static_cast<std::size_t>(i)] = p.bgr[static_cast<std::size_t>(i)];
        // Streaks are compared on a logarithmic scale and take no file background. The floor of
        // 1e-30 keeps log10 finite for a zero intensity: such a point gives s * (-30 + 20) = -10
        // s, and an intensity of 1 gives 20 s.
        p.ycalc[static_cast<std::size_t>(i)] =
            x.exp_streak ? s * (std::log10(std::max(v, 1.0e-30f)) + 20.0f) : s * v + p.bgr[static_cast<std::size_t>(i)];
    }
    const auto& values = Calculated_Pattern(r);
    // The model's own area is summed over the calculated values from index 1, then scaled; the
    // Chebyshev and file backgrounds do not enter it.
    double a0 = 0.0;
    for (std::size_t k = 1; k < values.size(); ++k) a0 += values[k];
    a0 *= s;
    if (x.bgr_chebyshev && N > 0) {
        const float x1 = p.x[0], xN = p.x[static_cast<std::size_t>(N - 1)];
        for (int i = 0; i < N; ++i) {
            // Maps the observed range onto -1..1, with 0 when all the points share one position.
            // For a range of 10 to 90, x = 70 gives 2 * (70 - 50) / 80 = 0.5.
            float t = xN != x1 ? 2.0f * (p.x[static_cast<std::size_t>(i)] - (x1 + xN) / 2.0f) / (xN - x1) : 0.0f;
            // Rounding can carry an end point just past 1, where acos would return NaN and spoil
            // the whole sum.
            t = std::clamp(t, -1.0f, 1.0f);
            const float u = std::acos(t);
            // c_k T_(k-1)(t), k = 1 .. n: the constant, the slope, then the curvatures.
            float b = 0.0f;
            // Uses T_n(cos u) = cos(n u). At t = 0.5, u is 60 degrees, so the third coefficient is
            // multiplied by cos(120 degrees) = -0.5, which is 2 t^2 - 1.
            for (int k = 1; k <= x.n_cheb; ++k)
                b += x.cheb_coeff[static_cast<std::size_t>(k - 1)] * std::cos(static_cast<float>(k - 1) * u);
            p.ycalc[static_cast<std::size_t>(i)] += b;
            r.background[static_cast<std::size_t>(i)] += b;
        }
    }
    r.ref.area.assign(static_cast<std::size_t>(x.n_bgr_patterns), 0.0f);
    double total = a0;
    std::vector<double> aj(static_cast<std::size_t>(x.n_bgr_patterns), 0.0);
    for (int j = 0; j < x.n_bgr_patterns && j < static_cast<int>(r.bgr.bgr_patterns.size()); ++j) {
        const float sj = x.bgr_scale[static_cast<std::size_t>(j)];
        const auto& col = r.bgr.bgr_patterns[static_cast<std::size_t>(j)];
        double sum = 0.0;
        // A column shorter than the pattern adds nothing to the remaining points. The plain sum is
        // scaled once after the loop, to serve as this pattern's area.
        for (int i = 0; i < N && i < static_cast<int>(col.size()); ++i) {
            sum += col[static_cast<std::size_t>(i)];
            p.ycalc[static_cast<std::size_t>(i)] += sj * col[static_cast<std::size_t>(i)];
        }
        aj[static_cast<std::size_t>(j)] = sj * sum;
        total += aj[static_cast<std::size_t>(j)];
    }
    // Shares in percent of the model plus the background patterns: a0 = 300 with one pattern of
    // area 100 gives 25 here and 75 for area_main. A total of zero would divide by zero, hence the
    // fixed values 0 and 100.
    for (std::size_t j = 0; j < aj.size(); ++j) r.ref.area[j] = total != 0.0 ? static_cast<float>(100.0 * aj[j] / total) : 0.0f;
    r.ref.area_main = aj.empty() || total == 0.0 ? 100.0f : static_cast<float>(100.0 * a0 / total);
    double sum_d = 0.0, sum_f2 = 0.0, sum_y = 0.0;
    // The residuals of the points fitted only, one after another: the excluded points take no part in
    // the fit nor in its degrees of freedom.
    int used = 0;
    for (int i = 0; i < N; ++i) {
        if (Point_Excluded(x, p.x[static_cast<std::size_t>(i)])) continue;
        const float d = p.y[static_cast<std::size_t>(i)] - p.ycalc[static_cast<std::size_t>(i)];
        // A variance of zero or less counts as 1.
        float var = p.sigma.size() > static_cast<std::size_t>(i) ? p.sigma[static_cast<std::size_t>(i)] : 1.0f;
        // Written as a negation so that a NaN variance is replaced as well.
        if (!(var > 0.0f)) var = 1.0f;
        const float f = d / std::sqrt(var);
        // The residuals are packed without gaps, so fvec[k] belongs to the k-th fitted point and
        // not to the observed point k. The count in used then gives the degrees of freedom of
        // chi2.
        fvec[used++] = f;
        sum_d += std::fabs(d);
        sum_f2 += static_cast<double>(f) * f;
        sum_y += p.y[static_cast<std::size_t>(i)];
    }
    rfactor = static_cast<float>(Tessera::Profile_R(sum_d, sum_y));
    chi2 = static_cast<float>(Tessera::Fit_Reduced_Chi2(sum_f2, used, r.st->model.n_refined));
}

// Both limits belong to the excluded region: with 20 to 25, the points at 20.0 and 25.0 are left
// out too. Regions may overlap, since the first match decides.
bool Point_Excluded(const Experimental_Settings& x, float xi) {
    for (int q = 0; q < x.n_excluded && q < static_cast<int>(x.excl_low.size()); ++q)
        if (x.excl_low[static_cast<std::size_t>(q)] <= xi && xi <= x.excl_high[static_cast<std::size_t>(q)]) return true;
    return false;
}

// Applies the same test as Pattern_Residuals, so the result equals the number of residuals written
// there. The two must stay in step, or a residual array sized from this count would not match.
int Fitted_Points(const Run& r) {
    int used = 0;
    for (int i = 0; i < r.obs.npts; ++i)
        if (!Point_Excluded(r.st->model.experimental, r.obs.x[static_cast<std::size_t>(i)])) ++used;
    return used;
}

// The callback of the fit. With iflag 0 it reports the current state, with 1 it evaluates x and
// makes it the new reference, and with 2 it evaluates x without moving the reference; other values
// do nothing. A failed evaluation hands back iflag = -1.
void Fit_Function(Run& r, int m, int n, const float* x, float* fvec, int& iflag) {
    Program_State& st = *r.st;
    stacking::Engine_State& e = *r.engine;
    Refinement_State& R = r.ref;
    Refined_Parameters& list = st.refined;
    std::ostream& screen = *r.screen;
    R.par_shift.resize(static_cast<std::size_t>(n));
    R.last_x.resize(static_cast<std::size_t>(n), 0.0f);
    // Shifts are counted from the x of the last call with iflag 1. Entries that resize adds to
    // last_x start at 0.
    for (int k = 0; k < n; ++k) R.par_shift[static_cast<std::size_t>(k)] = x[k] - R.last_x[static_cast<std::size_t>(k)];
    if (iflag == 0) {
        screen << Tessera::format("(a,i4,a,f14.4)", {" => Iteration ", R.n_improved, "   Chi2 = ", R.fit_chi2}) << '\n';
        for (int q = 0; q < st.model.n_refined && q < static_cast<int>(R.trial_value.size()); ++q) {
            std::string t = "  ->  " + list.ref_name[static_cast<std::size_t>(q)];
            t.resize(std::max<std::size_t>(26, t.size()), ' ');
            screen << Tessera::format("(a,f14.5)", {t, R.trial_value[static_cast<std::size_t>(q)]}) << '\n';
        }
        return;
    }
    if (iflag != 1 && iflag != 2) return;
    const int ne = st.model.n_refined;
    R.trial_value.resize(static_cast<std::size_t>(ne));
    // Pattern_Residuals fills just the fitted points, so clearing all m entries first leaves zeros
    // in those beyond them.
    if (iflag == 1) std::fill(fvec, fvec + m, 0.0f);
    for (int q = 0; q < ne; ++q) {
        const int k = list.ref_parnum[static_cast<std::size_t>(q)];
        // Values that share a parameter number move together, each by its own multiplier. A value
        // of 5.0 with multiplier 0.5 and a shift of 0.2 becomes 5.1; a number outside 1..n gives
        // no shift.
        const float shift = k >= 1 && k <= n ? R.par_shift[static_cast<std::size_t>(k - 1)] : 0.0f;
        R.trial_value[static_cast<std::size_t>(q)] = list.ref_value[static_cast<std::size_t>(q)] + list.ref_mult[static_cast<std::size_t>(q)] * shift;
        // the model is never evaluated, nor written, outside what the input file may hold
        if (Keep_In_Reader_Range(list.ref_name[static_cast<std::size_t>(q)], R.trial_value[static_cast<std::size_t>(q)]))
            R.at_limit.insert(list.ref_name[static_cast<std::size_t>(q)]);
    }
    // Runs after the single limits and before the values are applied: it looks at U, V, W and Dg
    // together and may shorten their step from ref_value, the last reference.
    Keep_Profile_Real(st, e, list.ref_value.data(), R.trial_value.data(), R.at_limit);
    // The reference x moves here and ref_value follows at the end of the function. An evaluation
    // with iflag 2 must leave both alone, or later shifts would be counted from a point that was
    // just a probe.
    if (iflag == 1)
        for (int k = 0; k < n; ++k) {
            R.last_x[static_cast<std::size_t>(k)] = x[k];
            if (k < static_cast<int>(list.par_value.size())) list.par_value[static_cast<std::size_t>(k)] = x[k];
        }
    Apply_Refined_Values(st, e, R.trial_value.data(), ne);
    // n_calls grows after a successful evaluation with iflag 1, so the complete preparation below
    // is repeated until one has succeeded.
    const bool first = R.n_calls == 0;
    bool ok = true;
    // From here on each step runs only while ok holds, and is repeated just when a kind of
    // parameter it depends on is being refined. A new kind of refined parameter needs its flag in
    // these conditions, otherwise the fit would go on using stale engine data.
    if (first || R.refine_alpha) ok = stacking::GET_G(e);
    if (ok && st.random_sequence && (first || R.refine_alpha || R.refine_num)) ok = stacking::GETLAY(e);
    if (ok && (first || R.refine_cell)) stacking::Set_Recip_Constants(e);
    if (ok && first) stacking::Damp_Transitions(e);
    if (ok && (first || R.refine_alpha || R.refine_num || R.refine_cell || R.refine_trans || R.refine_biso)) {
        // Whatever OPTIMZ leaves in laue_code is replaced by the earlier value, so every
        // evaluation starts from the same code.
        const int code = e.laue_code;
        stacking::OPTIMZ(e, r.input_file, ok);
        e.laue_code = code;
    } else if (ok) {
        stacking::Coords_To_Phase(e);
    }
    bool computed = false;
    if (ok) {
        e.refine_structure = R.refine_structure;
        e.n_calls = R.n_calls;
        if (st.model.experimental.exp_streak) stacking::Calc_Streak(e, ok);
        else stacking::GOSPEC(e, ok);
        computed = true;
    }
    // Must come before Pattern_Residuals, which reads r.calc.
    if (computed) spectrum_on_points(r);
    if (iflag == 1)
        for (int l = 1; l <= stacking::layer_count(e); ++l)
            if (e.layer_prob(l) < 1.0e-6)
                screen << Tessera::format("(a,i2,a)", {" => WARNING: Layer ", l, " does not occur in any significant quantity."}) << '\n';
    if (ok && computed) {
        Pattern_Residuals(r, fvec, R.fit_chi2, R.rfactor);
    } else {
        // Residuals left at zero would read as a perfect fit: the fit stops and the run fails.
        screen << " => Error calculating spectrum, please check the input parameters\n";
        R.failed = true;
        // Returning here leaves n_calls and ref_value as they were, so the values of this trial
        // are not taken over.
        iflag = -1;
        return;
    }
    if (iflag != 1) return;
    ++R.n_calls;
    const int nprint = st.model.calculation.lm_conditions.nprint;
    // Only a strictly lower chi2 is listed and counted as an iteration; an equal one passes
    // silently. Evaluations with iflag 2 have already returned, so they cannot set the best value.
    if (R.fit_chi2 < R.best_chi2) {
        ++R.n_improved;
        R.best_chi2 = R.fit_chi2;
        std::ostream& out = *r.listing;
        const std::string dash(97, '-');
        out << " " << dash.substr(1) << '\n';
        out << "              Parameter Name           New_Value     Old_Value    Multiplier         Shift ParNum\n";
        out << " " << dash.substr(1) << '\n';
        // The Old_Value column prints ref_value, which is why the list is updated after this table
        // and not before it.
        for (int q = 0; q < ne; ++q) {
            const int k = list.ref_parnum[static_cast<std::size_t>(q)];
            const std::string row = Tessera::format(
                "(a,i3,a,4f14.5,i5)", {" State(", q + 1, name24(list.ref_name[static_cast<std::size_t>(q)]), R.trial_value[static_cast<std::size_t>(q)],
                                       list.ref_value[static_cast<std::size_t>(q)], list.ref_mult[static_cast<std::size_t>(q)],
                                       k >= 1 && k <= n ? R.par_shift[static_cast<std::size_t>(k - 1)] : 0.0f, k});
            out << row << '\n';
            // A negative nprint repeats the parameter rows on the screen as well; the summary line
            // goes to both outputs in any case.
            if (nprint < 0) screen << row << '\n';
        }
        const std::string it =
            Tessera::format("(a,i4,2(a,f12.5))", {" => Iteration ", R.n_improved, "   R-Factor = ", R.rfactor, "   Chi2 = ", R.fit_chi2});
        screen << it << '\n';
        out << it << '\n';
    }
    // Done whether or not chi2 improved: ref_value has to belong to the same x as last_x, since
    // the next shift is added to it. It therefore holds the latest trial, not the best one.
    for (int q = 0; q < ne; ++q) list.ref_value[static_cast<std::size_t>(q)] = R.trial_value[static_cast<std::size_t>(q)];
}

// Lays the streaks end to end in r.obs and records where each begins, so that they can be fitted
// as one pattern. Split_Patterns relies on streak_points to undo this.
void Merge_Patterns(Run& r) {
    Calculation_Settings& c = r.st->model.calculation;
    const int ns = static_cast<int>(r.streak_patterns.size());
    c.streak_points.assign(static_cast<std::size_t>(ns) + 1, 0);
    c.streak_points[0] = 1;
    c.dl_streak.resize(static_cast<std::size_t>(ns));
    int total = 0;
    for (int i = 0; i < ns; ++i) {
        // The starts are 1-based, with one closing entry: streaks of 100 and 50 points give 1,
        // 101, 151. An empty streak repeats the start of its neighbour.
        total += r.streak_patterns[static_cast<std::size_t>(i)].npts;
        // Half-open: streak i fills streak_points(i) .. streak_points(i+1) - 1.
        c.streak_points[static_cast<std::size_t>(i) + 1] = 1 + total;
        c.dl_streak[static_cast<std::size_t>(i)] = r.streak_patterns[static_cast<std::size_t>(i)].step;
    }
    r.obs = TSML_Diffraction_Patterns::Diffraction_Pattern{};
    // With no points at all, r.obs stays empty and the n_points of the settings keeps its former
    // value.
    if (total < 1) return;
    TSML_Diffraction_Patterns::Alloc_Pattern_Arrays(r.obs, total);
    int at = 0;
    for (const auto& p : r.streak_patterns)
        for (int k = 0; k < p.npts; ++k, ++at) {
            r.obs.x[static_cast<std::size_t>(at)] = p.x[static_cast<std::size_t>(k)];
            r.obs.y[static_cast<std::size_t>(at)] = p.y[static_cast<std::size_t>(k)];
            // Points without a stored sigma get 1, the value Pattern_Residuals also falls back on.
            r.obs.sigma[static_cast<std::size_t>(at)] = k < static_cast<int>(p.sigma.size()) ? p.sigma[static_cast<std::size_t>(k)] : 1.0f;
        }
    c.n_points = total;
}

// Cuts r.obs back into streaks, now with the calculated values, using the boundaries left by
// Merge_Patterns. The previous contents of streak_patterns are dropped; x, y and ycalc are copied
// back.
void Split_Patterns(Run& r) {
    const Calculation_Settings& c = r.st->model.calculation;
    // There is one boundary more than there are streaks; an empty list gives -1, which the next
    // line raises to 0.
    const int ns = static_cast<int>(c.streak_points.size()) - 1;
    r.streak_patterns.assign(static_cast<std::size_t>(std::max(ns, 0)), TSML_Diffraction_Patterns::Diffraction_Pattern{});
    for (int i = 0; i < ns; ++i) {
        const int first = c.streak_points[static_cast<std::size_t>(i)] - 1;
        // The difference of two neighbouring starts is the number of points: 101 and 151 give 50
        // points from index 100 on.
        const int count = c.streak_points[static_cast<std::size_t>(i) + 1] - c.streak_points[static_cast<std::size_t>(i)];
        auto& p = r.streak_patterns[static_cast<std::size_t>(i)];
        // An empty streak keeps its default pattern, so the later ones stay at their own index.
        if (count < 1) continue;
        TSML_Diffraction_Patterns::Alloc_Pattern_Arrays(p, count);
        for (int k = 0; k < count && first + k < r.obs.npts; ++k) {
            const std::size_t z = static_cast<std::size_t>(first + k);
            p.x[static_cast<std::size_t>(k)] = r.obs.x[z];
            p.y[static_cast<std::size_t>(k)] = r.obs.y[z];
            // ycalc may be shorter than the pattern when no calculation has filled it; the missing
            // values become 0.
            p.ycalc[static_cast<std::size_t>(k)] = z < r.obs.ycalc.size() ? r.obs.ycalc[z] : 0.0f;
        }
        TSML_Diffraction_Patterns::Set_Intensity_Limits(p);
    }
}

} // namespace lamellor
