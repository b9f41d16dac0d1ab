// The curvature matrix and the lambda trials of one classical Marquardt cycle, in both forms. The two
// forms share one cycle; they differ in how the model is called and where the values live.
#include "math/covariance_scale.hpp"
#include "lsq/marquardt_matrix.hpp"

#include <cmath>
#include <vector>

#include "lsq/fit_state.hpp"
#include "math/fortran_format.hpp"
#include "math/lu.hpp"

namespace TSML_Optimization_LSQ {

namespace {

// j is the 0-based packed index of the parameter at fault and is printed from 1, so j = 2 shows as
// 3, followed by its entry in Free_Names. A negative j means the search found no culprit; it has
// to return before the array is indexed.
std::string singular_message(int j, const Fit_Module_State& s) {
    if (j < 0) return " => Singular matrix!!, problem with parameter no.: (no parameter identified)";
    return " => Singular matrix!!, problem with parameter no.:" + Tessera::fmt_I(j + 1, 5) + " -> " +
           s.Free_Names[j].trimmed();
}

// accepted is set only by a trial that did not raise Chi2. singular means the cycle stopped before
// the sigmas were computed. Both stay false when the trials run out or when lambda is practically
// zero.
struct Cycle_Outcome {
    bool accepted = false;
    bool singular = false;
};

// accumulate(i, d): model value of observation i (0-based) into ycalc(i) with the derivatives d;
// evaluate(i, b): the model value at the trial values b. a holds the current packed values.
template <class Accumulate, class Evaluate, class New_Trial>
Cycle_Outcome marquardt_cycle(Accumulate accumulate, Evaluate evaluate, New_Trial new_trial, std::span<const float> y,
                              std::span<float> weights, std::span<float> ycalc, int n, int p, int weighting,
                              std::span<const float> a, std::vector<float>& b, std::span<float> sa, float& lambda,
                              float& chi2, int& ifail, int& trials) {
    Fit_Module_State& s = Lsq_State;
    // A limit of 20 trials allows 19 raises of lambda by ten: a start at 0.01 reaches about 1E17.
    // With 40 trials the test on lambda > 1E20 can end the loop first.
    const int limit = n <= 2000 ? 40 : 20;
    ifail = 0;
    trials = 0;
    std::vector<float> beta(std::size_t(p), 0.0f), d(std::size_t(p), 0.0f);
    b.assign(std::size_t(p), 0.0f);
    for (int j = 0; j < p; ++j)
        for (int k = 0; k < p; ++k) s.curv(j, k) = 0.0f;

    for (int i = 0; i < n; ++i) {
        accumulate(i, d);
        // The weight must be renewed before it enters beta and the curvature below. A model value
        // of zero keeps the old weight, which avoids a division by zero. The trials leave the
        // weights alone, so the old and new Chi2 are comparable.
        if (weighting == 1 && ycalc[i] != 0.0f) weights[i] = 1.0f / ycalc[i];
        const float r = y[i] - ycalc[i];
        for (int j = 0; j < p; ++j) {
            beta[j] += r * weights[i] * d[j];
            const float dw = d[j] * weights[i];
            for (int k = 0; k <= j; ++k) s.curv(j, k) += d[k] * dw;
        }
    }
    // A vanishing diagonal means the parameter has no effect on the model at any weighted
    // observation. It has to be caught here, because the scaling below divides by the square root
    // of these diagonals.
    for (int j = 0; j < p; ++j)
        if (s.curv(j, j) < 1.0E-30f) {
            Err_Lsq.set(singular_message(j, s));
            ifail = 2;
            return {false, true};
        }
    // The sums above fill the lower triangle; the scaling and the step below read the full square.
    for (int j = 0; j < p; ++j)
        for (int k = 0; k < j; ++k) s.curv(k, j) = s.curv(j, k);

    // Reads ycalc as it stands at the call: the starting model after the accumulation, the trial
    // model after the evaluate loop.
    const auto sum_chi2 = [&] {
        float sum = 0.0f;
        for (int i = 0; i < n; ++i) {
            const float r = y[i] - ycalc[i];
            sum += r * r * weights[i];
        }
        return float(Tessera::Fit_Reduced_Chi2(double(sum), n, p));
    };
    const float chi2old = sum_chi2();

    bool accepted = false;
    int t = 1;
    for (;;) {
        // Each trial rebuilds the matrix from curv, because the inversion overwrites corr with its
        // result. Scaling gives a unit diagonal, so damping it to 1 + lambda acts alike on
        // parameters of very different size.
        for (int j = 0; j < p; ++j)
            for (int k = 0; k < p; ++k) s.corr(j, k) = s.curv(j, k) / std::sqrt(s.curv(j, j) * s.curv(k, k));
        for (int j = 0; j < p; ++j) s.corr(j, j) = 1.0f + lambda;
        bool singular = false;
        const auto block = s.correl_block(p);
        TSML_Maths::Invert_Matrix(block, block, singular);
        if (singular) {
            int j = -1;
            for (int k = 0; k < p; ++k)
                if (s.corr(k, k) < 1.0E-20f) {
                    j = k;
                    break;
                }
            Err_Lsq.set(singular_message(j, s));
            ifail = 2;
            trials = 0;
            return {false, true};
        }
        // With lambda practically zero no step is tried: the inverse of the undamped matrix serves
        // the sigmas, b repeats a, and Chi2 is that of the starting values.
        if (lambda < 1.0E-20f) {
            chi2 = chi2old;
            for (int j = 0; j < p; ++j) b[j] = a[j];
            break;
        }
        // Must run before b is formed, since the record form refreshes the packed values behind a
        // here.
        new_trial();
        for (int j = 0; j < p; ++j) {
            float sum = 0.0f;
            // Dividing by the same square roots undoes the scaling, so the sum is row j of the
            // inverse damped curvature times beta, which is the shift of parameter j.
            for (int k = 0; k < p; ++k) sum += s.corr(j, k) * beta[k] / std::sqrt(s.curv(j, j) * s.curv(k, k));
            b[j] = a[j] + sum;
        }
        for (int i = 0; i < n; ++i) evaluate(i, b);
        const float chi2new = sum_chi2();
        chi2 = chi2new;
        if (t == limit || lambda > 1.0E20f) {
            ifail = 1;
            break;
        }
        // A Chi2 that is not a number is a rise, never an improvement.
        if (chi2old - chi2new >= 0.0f) {
            accepted = true;
            break;
        }
        ++t;
        lambda = lambda * 10.0f;
    }
    trials = t;
    const double f = Tessera::Covariance_Scale(chi2);
    // corr(j, j) / curv(j, j) is the diagonal of the unscaled inverse. The absolute value keeps a
    // slightly negative diagonal out of the square root.
    for (int j = 0; j < p && j < int(sa.size()); ++j)
        sa[j] = float(std::sqrt(std::fabs(s.corr(j, j) / s.curv(j, j)) * f));
    // Success at the first trial lowers lambda tenfold for the next cycle. After one raise it is
    // back at its start: 0.01, 0.1, then 0.01.
    lambda = lambda / 10.0f;
    return {accepted, false};
}

} // namespace

void Marquardt_Normal_Matrix(Marquardt_Model model, std::span<const float> x, std::span<const float> y,
                             std::span<float> weights, int n, const Fit_Conditions_Type& conditions,
                             std::span<float> a, std::span<float> sa, float& lambda, std::span<float> ycalc,
                             float& chi2, int& ifail, int& trials) {
    const int p = conditions.free_count;
    // n is cut to the shortest array, so the loops of the cycle stay inside all of them.
    n = std::min({n, int(x.size()), int(y.size()), int(weights.size()), int(ycalc.size())});
    Fit_Module_State& s = Lsq_State;
    if (p < 1 || p > Max_Fit_Parameters || int(a.size()) < p || n < 1) {
        Err_Lsq.set(" => Improper input for the Marquardt cycle: no free parameter, too many, or no observation");
        ifail = 2;
        trials = 0;
        return;
    }
    s.begin_fit(p, 0);
    std::vector<float> b;
    const std::span<const float> av(a.data(), std::size_t(p));
    const auto accumulate = [&](int i, std::vector<float>& d) { model(i + 1, x[i], ycalc[i], av, d); };
    // The empty span takes the place of the derivatives, which a trial does not need.
    const auto evaluate = [&](int i, const std::vector<float>& bv) {
        model(i + 1, x[i], ycalc[i], bv, std::span<float>());
    };
    const Cycle_Outcome r = marquardt_cycle(accumulate, evaluate, [] {}, y, weights, ycalc, n, p, conditions.weighting,
                                            av, b, sa, lambda, chi2, ifail, trials);
    // The values in a change only on acceptance; after a failed cycle they are still the starting
    // ones.
    if (r.accepted)
        for (int j = 0; j < p; ++j) a[j] = b[j];
}

void Marquardt_Normal_Matrix_Alt(Marquardt_Model_Alt model, Fit_Data_Type& data, const Fit_Conditions_Type& conditions,
                                 Fit_Parameters_Type& parameters, float& lambda, float& chi2, int& ifail, int& trials) {
    const int p = conditions.free_count;
    const int n = std::min({data.obs_count, int(data.x.size()), int(data.y.size()), int(data.weights.size()),
                            int(data.ycalc.size())});
    const int np = std::min({parameters.param_count, int(parameters.values.size()), int(parameters.codes.size()),
                             int(parameters.aux_values.size()), int(parameters.sigmas.size())});
    Fit_Module_State& s = Lsq_State;
    if (p < 1 || p > Max_Fit_Parameters || np < 0 || n < 1) {
        Err_Lsq.set(" => Improper input for the Marquardt cycle: no free parameter, too many, or no observation");
        ifail = 2;
        trials = 0;
        return;
    }
    s.begin_fit(p, np);
    std::vector<int> free_index; // parameter number of the k-th free parameter
    for (int j = 0; j < np; ++j)
        if (parameters.codes[j] != 0) free_index.push_back(j);
    // More nonzero codes than free parameters are accepted: the first p are refined and the rest
    // are treated as fixed in the loop at the end.
    if (int(free_index.size()) < p) {
        Err_Lsq.set(" => Improper input for the Marquardt cycle: fewer nonzero codes than free parameters");
        ifail = 2;
        trials = 0;
        return;
    }
    Fit_Parameters_Type& work = s.Work_Parameters;
    work = parameters;
    std::vector<float> a(static_cast<std::size_t>(p)), sa(std::size_t(p), 0.0f), b;
    const auto pack = [&] {
        for (int k = 0; k < p; ++k) a[k] = work.values[free_index[k]];
    };
    pack();
    const auto accumulate = [&](int i, std::vector<float>& d) {
        model(i + 1, data.x[i], data.ycalc[i], work, true);
        for (int k = 0; k < p; ++k) d[k] = work.aux_values[free_index[k]];
    };
    const auto evaluate = [&](int i, const std::vector<float>& bv) {
        // The trial values are copied once per pass, which relies on the cycle calling evaluate
        // from i = 0 upwards.
        if (i == 0)
            for (int k = 0; k < p; ++k) work.values[free_index[k]] = bv[k];
        model(i + 1, data.x[i], data.ycalc[i], work, false);
    };
    // The first trial keeps whatever the model changed in work during the accumulation, and pack
    // carries such changes into a.
    bool first_trial = true;
    const auto new_trial = [&] {
        // A rejected trial leaves the record's values for the next one.
        if (!first_trial) work = parameters;
        first_trial = false;
        pack();
    };
    const Cycle_Outcome r = marquardt_cycle(accumulate, evaluate, new_trial, data.y, data.weights, data.ycalc, n, p,
                                            conditions.weighting, a, b, sa, lambda, chi2, ifail, trials);
    if (r.singular) return;
    // k walks the packed values in step with the nonzero codes. The new values go to Par_Values
    // and Par_Shifts; parameters.values is not written here.
    int k = 0;
    for (int j = 0; j < np; ++j) {
        if (parameters.codes[j] == 0 || k >= p) {
            parameters.sigmas[j] = 0.0f;
            s.Par_Values[j] = parameters.values[j];
            s.Par_Shifts[j] = 0.0f;
            continue;
        }
        s.Par_Values[j] = b[k];
        s.Par_Shifts[j] = s.Par_Values[j] - parameters.values[j];
        if (r.accepted) parameters.sigmas[j] = sa[k];
        ++k;
    }
}

} // namespace TSML_Optimization_LSQ
