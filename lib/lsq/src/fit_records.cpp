// The parameter list's sizing, the module state's growth and the two stand-alone operations.
#include <cmath>

#include "math/covariance_scale.hpp"
#include "lsq/fit_operations.hpp"
#include "lsq/fit_state.hpp"

namespace TSML_Optimization_LSQ {

// Entries that already exist keep their contents; the fill values reach only the new ones. Growing
// from 2 to 4 adds two parameters with code 0, which the fits treat as fixed.
void Fit_Parameters_Type::resize(int np) {
    if (np < 0) np = 0;
    param_count = np;
    const std::size_t n = std::size_t(np);
    // A multiplier of 1 passes the whole shift of a free parameter on to the list value.
    multipliers.resize(n, 1.0f);
    values.resize(n, 0.0f);
    sigmas.resize(n, 0.0f);
    aux_values.resize(n, 0.0f);
    codes.resize(n, 0);
    names.resize(n);
}

void Fit_Module_State::begin_fit(int n, int np) {
    if (n < 0) n = 0;
    if (Curvature.rows < n) {
        // Grow only; the old contents belong to an earlier, smaller fit.
        Curvature = Tessera::Matrix<float>(n, n);
        // Correl is replaced together with Curvature because only Curvature's size is tested.
        Correl = Tessera::Matrix<float>(n, n);
    }
    if (Free_Names.size() < std::size_t(n)) Free_Names.resize(static_cast<std::size_t>(n));
    if (Free_Values.size() < std::size_t(n)) Free_Values.resize(std::size_t(n), 0.0f);
    if (Free_Sigmas.size() < std::size_t(n)) Free_Sigmas.resize(std::size_t(n), 0.0f);
    if (np > 0 && Par_Values.size() < std::size_t(np)) {
        Par_Values.resize(std::size_t(np), 0.0f);
        Par_Shifts.resize(std::size_t(np), 0.0f);
    }
    // The arrays may be longer than this fit needs, so order, not their size, tells how much of
    // them belongs to it.
    order = n;
    correl_in_percent = false;
}

// The sum runs over the shortest of the three arrays, and an empty one gives 0.
float Weighted_Chi2(int nf, int n, std::span<const float> a, std::span<const float> w, std::span<const float> b) {
    if (n > int(a.size())) n = int(a.size());
    if (n > int(w.size())) n = int(w.size());
    if (n > int(b.size())) n = int(b.size());
    if (n < 1) return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float d = a[i] - b[i];
        sum += w[i] * (d * d);
    }
    // nf is the caller's degrees of freedom: taken as observations with no parameter, at least 1.
    return float(Tessera::Fit_Reduced_Chi2(double(sum), nf, 0));
}

// Walks the list with j and the free vector with i, which advances only at nonzero codes. The code
// serves here as a free or fixed mark, not as an index into x.
void Apply_Box_Constraints(std::span<float> x, std::span<float> s, bool& reset, const Fit_Conditions_Type& conditions,
                           const Fit_Parameters_Type& parameters) {
    reset = false;
    Fit_Module_State& st = Lsq_State;
    const int np = std::min<int>(parameters.param_count, int(parameters.values.size()));
    if (np > 0 && st.Par_Values.size() < std::size_t(np)) {
        st.Par_Values.resize(std::size_t(np), 0.0f);
        st.Par_Shifts.resize(std::size_t(np), 0.0f);
    }
    int i = 0;
    for (int j = 0; j < np && j < int(parameters.codes.size()); ++j) {
        if (parameters.codes[j] == 0) continue;
        if (i >= int(x.size())) break;
        const float v = parameters.values[j];
        // The deviation is measured relative to the list value, so values of 1.0E-7 or less are
        // passed over instead of divided by. With v = 2 and box_percent = 10, x = 2.3 deviates by
        // 0.15 and is set back, while x = 2.1 (0.05) stays.
        if (std::fabs(v) > 1.0E-7f && std::fabs(x[i] - v) / std::fabs(v) > conditions.box_percent * 0.01f) {
            reset = true;
            x[i] = v;
            // This may run without a preceding begin_fit, so the name list is grown before it is
            // indexed.
            if (st.Free_Names.size() <= std::size_t(i)) st.Free_Names.resize(std::size_t(i) + 1);
            st.Free_Names[i] = st.Free_Names[i].trimmed() + "-*";
            if (i < int(s.size())) s[i] = 0.0f;
            st.Par_Values[j] = v;
            st.Par_Shifts[j] = 0.0f;
        }
        ++i;
    }
}

} // namespace TSML_Optimization_LSQ
