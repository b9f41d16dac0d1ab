// Stand-ins of the time-of-flight and energy-dispersive correction routines until the correction
// work lands: the overall displacement factor only, with its derivative.
#include <cmath>

#include "refine/intensities/preferred_orientation.hpp"

namespace refine {

namespace {

// Multiplies the intensity by c = exp(-2 Bov s2), stores c in CORR and, when derivatives are
// wanted, carries the derivative vector along. With Bov 1 and s2 0.05, c is about 0.905.
void overall_factor(Engine_State& st, int pattern, int n, int phase, float s2, float& intensity, int derivatives,
                    float* deriv) {
    const float Bov = st.PP.Prof_Par(phase, 2, pattern);
    const float c = std::exp(-2.0f * Bov * s2);
    st.Dyn.CORR(n, pattern) = c;
    intensity *= c;
    const int npar = st.Ctl.MAXS;
    if (derivatives == 0 || npar <= 0) return;
    // Shifts the internal vector so that d[1] is its first element; a caller's vector is used as
    // given, from element 1.
    float* d = deriv != nullptr ? deriv : &st.Dyn.DERIV(1) - 1;
    // Scaling comes first: the Bov term below is built from the already multiplied intensity and
    // must not be scaled twice.
    for (int j = 1; j <= npar; ++j) d[j] *= c;
    if (const int code = st.PP.Prof_Code(phase, 2, pattern); code > 0 && code <= npar) d[code] += -2.0f * s2 * intensity;
}

} // namespace

void Pref_Orient_TOF(Engine_State& st, int pattern, int n, int phase, float, float s2, const Po_Vec3&,
                     const Metric_Coefficients&, float& intensity, int derivatives, float* deriv) {
    overall_factor(st, pattern, n, phase, s2, intensity, derivatives, deriv);
}

void Pref_Orient_Factor(Engine_State& st, int pattern, int n, int phase, float, float s2, const Po_Vec3&,
                        const Metric_Coefficients&, float& intensity, int derivatives, float* deriv) {
    overall_factor(st, pattern, n, phase, s2, intensity, derivatives, deriv);
}

} // namespace refine
