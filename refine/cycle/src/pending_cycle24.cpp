// Stand-ins for callees whose own work has not landed yet: the steps compute nothing; the agreement
// sum is the weighted sum of squared residuals over the points outside the excluded regions.
#include "pending_cycle24.hpp"

#include "refine/cycle/reflection_order.hpp"

namespace refine {

void Calc_Reflections_CW(Engine_State& st, Reflection_Work& rw, int ir, int n, int& errG, int& errL) {
    (void)st, (void)rw, (void)ir, (void)n, (void)errG, (void)errL;
}

void Profile_Normal_Matrix_CW(Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int i, int n, float x) {
    (void)st, (void)rw, (void)pw, (void)i, (void)n, (void)x;
}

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

void Clear_Sfac_Cycle_Flags(Engine_State& st) { (void)st; }

} // namespace refine
