// Anisotropic peak shifts: along or across an axis, quadratic-plus-quartic forms in h, k, l by Laue
// class, and the user's list of index conditions, in the pattern's own variable.
#include <algorithm>
#include <cmath>

#include "refine/intensities/microstructure_models.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// A slot past the second bound of the profile table reads as 0, so the term it multiplies simply
// drops out of the shift.
float slot_value(const Engine_State& st, int ph, int n, int slot) {
    return slot <= st.PP.Prof_Par.upper(2) ? st.PP.Prof_Par(ph, slot, n) : 0.0f;
}

// The factor e of the class and condition models by the pattern's kind.
float shift_factor(const Engine_State& st, int n, float arg, float M) {
    // The negated test also sends a NaN M to 0; kinds 0 and 1 divide by M.
    if (!(M > 0.0f)) return 0.0f;
    switch (st.Pat.Uni(n)) {
    case 0: return 0.02f * arg / M;
    case 1: return -0.01f * arg * st.Pat.Dtt1_Eff(n) / M;
    case 2: return arg != 0.0f ? 0.005f * st.Pat.Dtt1_Eff(n) / arg : 0.0f;
    default: return 0.0f;
    }
}

} // namespace

// Fills m with the second-degree terms the Laue class allows and returns how many are in use,
// zeroing the rest. Their order is the order of the coefficients in the profile table. For class 4
// and (1, 2, 3) m starts 5, 9 and the result is 2; an unlisted class gives 0 terms.
int Quadratic_Shift_Monomials(int laue, const Micro_Vec3& hv, std::span<float, 6> m) {
    const float h = hv[0], k = hv[1], l = hv[2];
    auto put = [&m](std::initializer_list<float> v) {
        int i = 0;
        for (float x : v) m[std::size_t(i++)] = x;
        for (int j = i; j < 6; ++j) m[std::size_t(j)] = 0.0f;
        return i;
    };
    switch (laue) {
    case 1: return put({h * h, k * k, l * l, k * l, h * l, h * k});
    case 2: return put({h * h, k * k, l * l, h * l});
    case -2: return put({h * h, k * k, l * l, h * k});
    case 3: return put({h * h, k * k, l * l});
    case 4: case 5: return put({h * h + k * k, l * l});
    case 6: case 7: case 8: case 9: case 10: case 11: case 12: return put({h * h + h * k + k * k, l * l});
    // Cubic: the quadratic invariant h^2 + k^2 + l^2 (the cross terms are not invariant).
    case 13: case 14: return put({h * h + k * k + l * l});
    default: return put({});
    }
}

float Hkl_Shift(const Engine_State& st, int n, int refl, int w, const Micro_Vec3& hv, int ph, float arg, float M,
                const Metric_Coefficients& g, Micro_Derivatives* deriv) {
    if (deriv) deriv->fill(0.0f);
    const int mods = st.Ph.ModS(ph);
    if (mods == 0) return 0.0f;
    float scratch[21] = {};
    // Derivatives go to a local buffer when the caller wants none. Its 21 places cover the largest
    // index written below, 6 + 14 for a full quartic set.
    float* d = deriv ? deriv->data() : scratch;

    if (mods == 1 || mods == -1) {
        const float f = Axis_Factor(st.Ph.Shift_Axis, ph, mods, g, hv, M);
        d[0] = f;
        return slot_value(st, ph, n, Prof::Shift1) * f;
    }
    // ModS 2: Shift1 tan(theta) times the reflection's own coefficient from the reflection file.
    if (mods == 2) {
        const auto& sc = st.Dyn.Shift_Coeff;
        if (!sc.allocated() || refl < sc.lower(1) || refl > sc.upper(1) || n < sc.lower(2) || n > sc.upper(2))
            return 0.0f;
        const float lam = st.Pat.Lambda1_2(std::clamp(w, 1, 2), n);
        // M is 1/d^2, so this is sin^2(theta) = lambda^2 / (4 d^2). With lambda = 1.5 and M = 0.25
        // it is 0.1406, and tan(theta) is 0.4045. The next test rejects values for which the
        // tangent does not exist.
        const float s2 = 0.25f * M * lam * lam;
        if (!(s2 > 0.0f && s2 < 1.0f)) return 0.0f;
        d[0] = std::sqrt(s2 / (1.0f - s2)) * sc(refl, n);
        return slot_value(st, ph, n, Prof::Shift1) * d[0];
    }

    const bool klass = (mods >= 101 && mods <= 114) || mods == -102;
    if (klass) {
        const int laue = mods == -102 ? -2 : mods - 100;
        const float e = shift_factor(st, n, arg, M);
        if (e == 0.0f) return 0.0f;
        float p[6], q[15];
        const int np = Quadratic_Shift_Monomials(laue, hv, p);
        const int nq = Quartic_Monomials(laue, hv, q);
        float sum = 0.0f;
        for (int i = 0; i < np; ++i) {
            sum += slot_value(st, ph, n, Prof::Shift_Cond_Base + 1 + i) * p[i];
            d[i] = e * p[i];
        }
        for (int j = 0; j < nq; ++j) {
            // The quartic coefficients start at offset 7 and their derivatives at d[6] whatever np
            // is, so a class with fewer quadratic terms leaves a gap and does not move them.
            sum += slot_value(st, ph, n, Prof::Shift_Cond_Base + 7 + j) * q[j];
            d[6 + j] = e * q[j];
        }
        return e * sum;
    }
    if (mods >= -10 && mods <= -2) {
        const auto& sc = st.Ph.Shift_Cond;
        // ModS -5 with N_Shift_Cond 2 tries three conditions; the clamp keeps the loop inside the
        // stored list.
        const int count = std::clamp(-mods - st.Ph.N_Shift_Cond(ph), 0, std::min(10, sc.extent(2)));
        const float e = shift_factor(st, n, arg, M);
        for (int i = 1; i <= count; ++i) {
            const long n4 = sc(4, i, ph), n5 = sc(5, i, ph);
            const long p = std::lround(float(sc(1, i, ph)) * hv[0] + float(sc(2, i, ph)) * hv[1] +
                                       float(sc(3, i, ph)) * hv[2]);
            bool met;
            if (p == 0) {
                if (n5 != n4) return 0.0f; // p = 0 ends the search
                met = true;
            } else {
                // n4 acts as a modulus and n5 as a remainder: n4 = 3 and n5 = 1 accept p = 7 and p
                // = -2 but not p = 8. With n4 = 0 p must equal n5, which also avoids a remainder
                // by zero.
                met = n4 != 0 ? (p - n5) % n4 == 0 : p == n5;
            }
            if (!met) continue;
            d[i - 1] = e;
            return e * slot_value(st, ph, n, Prof::Shift_Cond_Base + i);
        }
        return 0.0f;
    }
    return 0.0f;
}

} // namespace refine
