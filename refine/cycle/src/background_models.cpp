// The background of mode -2: after each cycle the slowly varying part of the residual, which the
// Bragg model does not explain, moves into the background.
#include <algorithm>
#include <vector>

#include "math/checked.hpp"
#include "math/vector_matrix.hpp"
#include "refine/cycle/fourier_filter.hpp"

namespace refine {

void Fourier_Filtered_Background(Engine_State& st, int p, int work_length) {
    const auto& P = st.Pat;
    auto& D = st.Dyn;
    const int N = std::min(P.NPTS(p), D.BK.extent(1));
    if (N < 1) return;
    std::vector<float> r(std::size_t(std::max(work_length, N)), 0.0f);
    for (int i = 1; i <= N; ++i) r[std::size_t(i - 1)] = D.Y(i, p) - D.YC(i, p) - D.BK(i, p);

    // Excluded regions in their stored order; one reaching the last point ends the search.
    const float x1 = P.THMIN(p);
    const std::span<const float> x(&D.TXV(1, p), std::size_t(N));
    for (int j = 1; j <= std::min(P.Nex(p), P.LowT.extent(1)); ++j) {
        const float lo = P.LowT(j, p), hi = P.HighT(j, p);
        if (hi <= x1) continue;
        long long first, last;
        if (P.Const_Step(p) == 1) {
            first = (long long)((lo - x1) / P.STEP(p) + 1.5f);
            last = (long long)((hi - x1) / P.STEP(p) + 1.5f);
        } else {
            first = TSML_Maths::Bracket_Index(x, N, lo);
            last = TSML_Maths::Bracket_Index(x, N, hi);
        }
        first = std::max<long long>(first, 1);
        last = std::min<long long>(last, N);
        for (long long i = first; i <= last; ++i) r[std::size_t(i - 1)] = 0.0f;
        if (last == N) break;
    }

    Fourier_Filter_Pattern(st, r, 2 * N, P.FWINDOW(p), work_length);
    for (int i = 1; i <= N; ++i) D.BK(i, p) += 2.0f * r[std::size_t(i - 1)];
}

void Fourier_Filter_Backgrounds(Engine_State& st) {
    if (st.Ctl.ICRYG != 0) return;
    const auto& P = st.Pat;
    for (int n = 1; n <= st.Ctl.Num_Patterns; ++n)
        if (P.Patt_Flag(n) != 0 && P.INT_FLAG(n) == 0 && P.Nba(n) == 2 && P.Nba_Sign(n) < 0)
            Fourier_Filtered_Background(st, n, 4 * (Tessera::nint32(P.FWINDOW(n)) + P.NPTS(n)));
}

} // namespace refine
