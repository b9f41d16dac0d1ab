// Size broadening: the isotropic term, platelets and needles, broadening restricted to classes of
// reflections, the quadratic form in h, k, l, spherical harmonics and the user's index conditions.
#include <algorithm>
#include <cmath>

#include "refine/intensities/microstructure_models.hpp"

namespace refine {

namespace {

// Written only by the harmonic models in Size_Broadening; after any other model it still holds the
// previous harmonic result of the same thread.
thread_local Harmonic_Values last_size;

float size_coef(const Engine_State& st, int ph, int n, int j) {
    const int slot = Size_Slot(j);
    return slot <= st.PP.Prof_Par.upper(2) ? st.PP.Prof_Par(ph, slot, n) : 0.0f;
}

// The remainder of a negative odd number is -1 in C++, so the test is against 0 and not 1.
bool odd(long v) { return v % 2 != 0; }

// The class conditions of models 2..14 and -14 on the nearest integers of h, k, l.
bool class_condition(const Engine_State& st, int model, long h, long k, long l, int refl, int n) {
    switch (model) {
    case 2: return h == 0 && k == 0 && l != 0;
    case 3: return h == 0 && k != 0 && l == 0;
    case 4: return h != 0 && k == 0 && l == 0;
    case 5: return h != 0 && k != 0 && l == 0;
    case 6: return h != 0 && k == 0 && l != 0;
    case 7: return h == 0 && k != 0 && l != 0;
    // Model 8 ignores the indices and takes the reflection's stored IHKL entry; a reflection or
    // pattern beyond the array does not meet the condition.
    case 8: {
        const auto& ih = st.Dyn.IHKL;
        return ih.allocated() && refl >= 1 && refl <= ih.upper(1) && n <= ih.upper(2) && ih(refl, n) != 0;
    }
    case 9: return odd(h) && odd(k);
    case 10: return k == 0 && !odd(h + l);
    case 11: return h != k;
    case 12: return odd(h);
    case 13: return !odd(h) && odd(k);
    case 14: return (odd(h) || odd(k)) && odd(l);
    case -14: {
        // Mixed parity: (1, 0, 0) counts one odd index and is met, while (1, 1, 1) and (2, 0, 0)
        // count three and none and are not.
        const int n_odd = int(odd(h)) + int(odd(k)) + int(odd(l));
        return n_odd != 0 && n_odd != 3;
    }
    default: return false;
    }
}

int sign_of(long v) { return (v > 0) - (v < 0); }

} // namespace

// Common scale of the size models. Kind 0 follows the wavelength chosen by w, held to 1 or 2;
// kinds 1 and 2 follow Dtt1_Eff. Other kinds give 0, which ends Size_Broadening early with zero
// derivatives.
float Size_Factor(const Engine_State& st, int n, int w) {
    switch (st.Pat.Uni(n)) {
    case 0: return 0.0364756249f * st.Pat.Lambda1_2(std::clamp(w, 1, 2), n);
    case 1: case 2: return 0.000636619749f * st.Pat.Dtt1_Eff(n);
    default: return 0.0f;
    }
}

// The reference is to the thread's own buffer, which the next harmonic evaluation overwrites, so
// copy what must last.
const Harmonic_Values& Last_Size_Harmonics() { return last_size; }

float Size_Broadening(const Engine_State& st, int n, int refl, int w, const Micro_Vec3& hv, int ph, float M,
                      const Metric_Coefficients& g, Micro_Derivatives* deriv) {
    if (deriv) deriv->fill(0.0f);
    const int str = st.Ph.Str(ph), model = st.Ph.Size_Model(ph);
    // Str -1 reads the quadratic form beside its quartic strain lines.
    const bool quadratic = str == 2 || str == 3 || str == -1 || model == 30;
    if (!quadratic && model == 0) return 0.0f;
    const float t = Size_Factor(st, n, w);
    if (t == 0.0f) return 0.0f;
    float scratch[21] = {};
    float* d = deriv ? deriv->data() : scratch;
    const float C1 = size_coef(st, ph, n, 1);

    if (quadratic) {
        if (!(M > 0.0f)) return 0.0f;
        const float h = hv[0], k = hv[1], l = hv[2];
        // Coefficient order h2 k2 l2 2kl 2hl 2hk, the order of the calculation.
        const float m[6] = {h * h, k * k, l * l, 2.0f * k * l, 2.0f * h * l, 2.0f * h * k};
        float sum = 0.0f;
        for (int j = 0; j < 6; ++j) {
            sum += size_coef(st, ph, n, j + 1) * m[j];
            // The monomials and M both grow with the square of the scattering vector, so the ratio
            // depends on direction alone. The result is linear in the coefficients, hence these
            // derivatives do not contain them.
            d[j] = t * m[j] / M;
        }
        return t * sum / M;
    }
    // Model numbers with no anisotropic form, such as -11 or 25, fall back to the isotropic term.
    // Model 0 has already returned above.
    if (model < -14 || model > 22 || (model >= -13 && model <= -10)) {
        d[0] = t;
        return t * C1;
    }
    if (model == 1 || model == -1) {
        const float f = Axis_Factor(st.Ph.Size_Axis, ph, model, g, hv, M);
        d[0] = t * f;
        return t * C1 * f;
    }
    if (model >= 15) {
        Harmonic_Values& hv_last = last_size;
        // Models 16 and 20 are the trigonal sets on hexagonal axes (-3m1 and -3).
        const int set = model == 16 ? 9 : model == 20 ? 8 : Size_Model_Laue(model);
        // The set passed here chooses only the Cartesian frame; Size_Harmonics picks the functions
        // from the model number. Models 16 and 20 therefore keep the functions of classes 7 and 6
        // but take z along c, unless the phase's own class is trigonal and decides the frame.
        hv_last.Direction = Reciprocal_Direction(st, ph, n, hv, set);
        hv_last.Count = Size_Harmonics(model, hv_last.Direction, hv_last.Y);
        float sum = 0.0f;
        for (int j = 0; j < hv_last.Count; ++j) {
            const float y = hv_last.Y[std::size_t(j)];
            sum += size_coef(st, ph, n, j + 1) * y;
            d[j] = t * y;
        }
        return t * sum;
    }
    // Class conditions need whole indices, so a fractional index is rounded: 0.3 counts as 0.
    const long h = std::lround(hv[0]), k = std::lround(hv[1]), l = std::lround(hv[2]);
    if (model >= 2 || model == -14) {
        if (!class_condition(st, model, h, k, l, refl, n)) return 0.0f;
        d[0] = t;
        return t * C1;
    }
    // Models -9 .. -2: the phase's list of index conditions, the first met wins.
    const int count = std::clamp(-model - st.Ph.N_Size_Cond(ph), 0, std::min(10, st.Ph.Size_Cond.extent(2)));
    const auto& sc = st.Ph.Size_Cond;
    const auto& sg = st.Ph.Size_Cond_Aux;
    const int hs = sign_of(h), ks = sign_of(k), ls = sign_of(l);
    for (int i = 1; i <= count; ++i) {
        const int s1 = sg(1, i, ph), s2 = sg(2, i, ph), s3 = sg(3, i, ph);
        // Three zero signs mean no restriction. Otherwise all three must match, and a zero then
        // demands a zero index: (1, 0, 0) admits h k l = 2 0 0 but not 2 1 0.
        if ((s1 != 0 || s2 != 0 || s3 != 0) && (s1 != hs || s2 != ks || s3 != ls)) continue;
        const float n1 = sc(1, i, ph), n2 = sc(2, i, ph), n3 = sc(3, i, ph);
        const long n4 = std::lround(sc(4, i, ph)), n5 = std::lround(sc(5, i, ph));
        const long p = std::lround(n1 * float(h) + n2 * float(k) + n3 * float(l));
        // With n4 = 2 and n5 = 1 p = 5 is met and p = 4 is not. A zero n4 asks for p = n5 and
        // keeps the remainder from dividing by zero.
        const bool met = (n5 == n4 && p == 0) || (n4 != 0 ? (p - n5) % n4 == 0 : p == n5);
        if (!met) continue;
        d[i - 1] = t;
        return t * size_coef(st, ph, n, i);
    }
    return 0.0f;
}

} // namespace refine
