// Stand-ins for the strain and size models until they land: the quartic cubic strain and the
// isotropic size term only.
#include <cstdlib>

#include "refine/cycle/microstructure_models.hpp"

namespace refine {

Metric_Coefficients Metric_Coefficients_Of(const Engine_State& st, int phase, int pattern) {
    const auto& pp = st.PP.Prof_Par;
    return {pp(phase, 6, pattern), pp(phase, 7, pattern),  pp(phase, 8, pattern),
            pp(phase, 9, pattern), pp(phase, 10, pattern), pp(phase, 11, pattern)};
}

float STRAIN(Engine_State& st, int pattern, int, const Micro_Vec3& h, int phase, float inv_d2,
             const Metric_Coefficients&, Micro_Derivatives* deriv) {
    // Cleared before the early return, so a caller that passes deriv reads zeros when the term
    // does not apply.
    if (deriv) deriv->fill(0.0f);
    const int laue = st.Ph.Strain_Model(phase);
    // The inv_d2 test also keeps the division below from a zero denominator.
    if (st.Ph.Str(phase) != 1 || (laue != 13 && laue != 14) || st.Pat.Uni(pattern) != 0 || inv_d2 == 0.0f) return 0.0f;
    // Doubling h, k and l multiplies inv_d2 squared and the quartic sums by 16 alike, so the
    // result depends on direction, not on order.
    const float K = 0.000182037431f / (inv_d2 * inv_d2);
    const float h2 = h[0] * h[0], k2 = h[1] * h[1], l2 = h[2] * h[2];
    const float m1 = h2 * h2 + k2 * k2 + l2 * l2, m2 = h2 * k2 + h2 * l2 + k2 * l2;
    // The result is linear in parameters 18 and 19, so their factors are the derivatives, in that
    // order.
    if (deriv) (*deriv)[0] = K * m1, (*deriv)[1] = K * m2;
    return K * (st.PP.Prof_Par(phase, 18, pattern) * m1 + st.PP.Prof_Par(phase, 19, pattern) * m2);
}

float Size_Broadening(const Engine_State& st, int pattern, int, int w, const Micro_Vec3&, int phase, float,
                      const Metric_Coefficients&, Micro_Derivatives* deriv) {
    if (deriv) deriv->fill(0.0f);
    const int m = st.Ph.Size_Model(phase);
    if (m == 0 || st.Pat.Uni(pattern) != 0) return 0.0f;
    // Models below -14, from -13 to -10, and above 22 go on: -12 gives a width, -14 and 22 give
    // zero.
    if ((m >= -14 && m <= 22) && !(m >= -13 && m <= -10)) return 0.0f;
    const float t = 0.0364756249f * st.Pat.Lambda1_2(w, pattern);
    if (deriv) (*deriv)[0] = t;
    return t * st.PP.Prof_Par(phase, 51, pattern);
}

} // namespace refine
