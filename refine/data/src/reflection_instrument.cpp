// Instrumental widths, asymmetry and time-of-flight terms of one reflection.
#include "refine/data/reflection_instrument.hpp"

#include <algorithm>
#include <cmath>

#include "refine/data/tch_widths.hpp"

namespace refine {

// Gives one reflection its instrumental widths, asymmetry and time-of-flight terms, stored in
// st.Dyn under reflection r and pattern k. Irf_Reflection_Params evaluates the formula chosen by
// Res or reads the table at x, while Irf_Table_Index reads the table at a d-spacing and stores
// just the groups flagged as present. Both use Irf_Table_Lookup, whose element v[c - 1] is table
// column c; it interpolates linearly and holds the end rows beyond the table.
std::array<float, 6> Irf_Table_Lookup(const Engine_State& st, int k, float x) {
    const auto& T = st.Pat.Irf_Table;
    std::array<float, 6> v{};
    const int n = std::min(st.Pat.NPOINTS(k), T.extent(1));
    // An empty table gives six zeros.
    if (n < 1) return v;
    const auto take = [&](int i) {
        for (int c = 1; c <= 6; ++c) v[std::size_t(c - 1)] = T(i, c, k);
    };
    const float* col = &T(1, 1, k);
    if (x < col[0]) {
        take(1);
    } else if (x >= col[n - 1]) {
        take(n);
    } else {
        // The last row with value(i) <= x: on a non-decreasing column the first interval of the
        // search from row 1 that holds x.
        const int i = int(std::upper_bound(col, col + n, x) - col);
        // The divisor is above zero, as row i is at most x and row i + 1 is greater. Between
        // abscissae 10 and 20, x = 12.5 gives f = 0.25, so values 0.1 and 0.3 yield 0.15.
        const float f = (x - T(i, 1, k)) / (T(i + 1, 1, k) - T(i, 1, k));
        for (int c = 1; c <= 6; ++c) v[std::size_t(c - 1)] = T(i, c, k) + (T(i + 1, c, k) - T(i, c, k)) * f;
    }
    return v;
}

void Irf_Reflection_Params(Engine_State& st, int k, int w, int r, float x, float t2, float t, float c) {
    const auto& P = st.Pat;
    auto& D = st.Dyn;
    const int res = P.Res(k);
    // There are two parameter sets: w = 0 uses set 1 and w = 3 uses set 2.
    const int s = std::clamp(w, 1, 2);
    const auto S = [&](int p) { return P.Irf_Shape_Set(p, s, k); };
    const float U = S(1), V = S(2), W = S(3), X = S(4), Y = S(5), Z = S(6);
    switch (res) {
    case -1: {
        // The squared width is held at 0 or above before the root, which would otherwise give NaN.
        const float H = std::sqrt(std::max(0.0f, U * t2 + V * t + W));
        float HG = 0, HL = 0;
        PV_To_Voigt_Widths(H, X + Y * x, HG, HL);
        D.GGI(r, k) = HG * HG;
        D.CCI(r, k) = HL;
        break;
    }
    case 1:
        D.GGI(r, k) = U * t2 + V * t + W;
        D.CCI(r, k) = X * t + Y / c + Z;
        break;
    case 2:
        D.GGI(r, k) = U * t2 + V * t + W;
        D.CCI(r, k) = (X * x + Y) * x + Z;
        break;
    case 3:
        D.GGI(r, k) = (U * x + V) * x + W;
        D.CCI(r, k) = (X * x + Y) * x + Z;
        break;
    case 4:
    case 8: {
        const auto v = Irf_Table_Lookup(st, k, x);
        D.GGI(r, k) = v[1] * v[1];
        D.CCI(r, k) = v[2];
        if (res == 8) {
            D.SL_I(r, k) = v[3];
            D.DL_I(r, k) = v[4];
        }
        // Returns before the asymmetry step below, which would replace interpolated S_L and D_L by
        // those of row 1.
        return;
    }
    default:
        return;
    }
    if (P.Irf_Asym_Given(k) != 0) {
        D.SL_I(r, k) = P.Irf_Table(1, 4, k);
        D.DL_I(r, k) = P.Irf_Table(1, 5, k);
    }
}

void Irf_Table_Index(Engine_State& st, int k, int r, float d) {
    const auto& P = st.Pat;
    auto& D = st.Dyn;
    const bool sg = P.Irf_SigGam_Table(k) != 0, ab = P.Irf_AlfBet_Table(k) != 0, sh = P.Irf_Shift_Table(k) != 0;
    if (!sg && !ab && !sh) return;
    const auto v = Irf_Table_Lookup(st, k, d);
    if (sg) {
        D.GGI(r, k) = v[1];
        D.CCI(r, k) = v[2];
    }
    if (ab) {
        D.ALFI(r, k) = v[3];
        D.BETI(r, k) = v[4];
    }
    if (sh) D.SL_I(r, k) = v[5];
}

} // namespace refine
