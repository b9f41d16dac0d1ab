// Stand-ins for callees whose own work has not landed yet: the steps compute nothing; the agreement
// sum is the weighted sum of squared residuals over the points outside the excluded regions.
#include "pending_cycle24.hpp"

#include "refine/cycle/reflection_order.hpp"

namespace refine {

void Calc_Scor(Engine_State& st, int n, int cycle, int marker) {
    (void)cycle, (void)marker;
    const auto& D = st.Dyn;
    float s = 0.0f;
    for (int i = 1; i <= st.Pat.NPTS(n); ++i) {
        if (D.KR(i, n) == st.Dims.MaxREFLX || !(D.VAR(i, n) > 0.0f)) continue;
        const float r = D.Y(i, n) - D.YC(i, n) - D.BK(i, n);
        s += r * r / D.VAR(i, n);
    }
    st.Pat.Residual(n) = s;
}

} // namespace refine
