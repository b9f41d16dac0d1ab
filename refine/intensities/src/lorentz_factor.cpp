// Lorentz, polarization and absorption factor, single precision as the reflection lists store it.
#include "refine/intensities/lorentz_factor.hpp"

#include <algorithm>
#include <cmath>

#include "math/cylinder_absorption.hpp"
#include "math/trigonometry.hpp"
#include "math/vector_matrix.hpp"
#include "refine/intensities/microstructure_models.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/engine_state.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using TSML_Maths::Sin_Deg;
using TSML_Maths::Tan_Deg;

// Absorption of a cylinder for Ilo 0, 3 and -2 (Iabscor 2 for a muR given, 4 for a negative one): the
// exact transmission at 2 theta, sin theta s1.
float cylinder_absorption(int model, float t, float s1) {
    // Every other model code means no correction, so the caller can multiply by the result without
    // a test.
    if (model != 2 && model != 4) return 1.0f;
    // The clamp keeps a sine that rounding has pushed past 1 from giving NaN. The constant turns
    // radians into degrees, so s1 = 0.5 becomes a two theta of 60.
    const double two_theta = 2.0 * std::asin(std::clamp(double(s1), -1.0, 1.0)) * 57.29577951308232;
    return float(TSML_Maths::Cylinder_Transmission_Tabulated(t, two_theta));
}

// The empirical correction at the position: the table, linear between the points that bracket it (the
// end intervals extended), else the polynomial, else 1.
float empirical_correction(const Lp_Pattern_Items& c, float pos) {
    if (c.Cor == 1) {
        // Taking the shorter of the two lengths keeps a table with unequal columns from being read
        // past its end.
        const int n = int(std::min(c.Corr_X.size(), c.Corr_Val.size()));
        if (n == 0) return 1.0f;
        if (n == 1) return c.Corr_Val[0];
        // Holding k at n - 1 makes sure that point k + 1 exists. With three points, a position
        // beyond the last one uses the interval from the second to the third and extends its line.
        const int k = std::min(TSML_Maths::Bracket_Index(c.Corr_X, n, pos), n - 1);
        const float x0 = c.Corr_X[k - 1], x1 = c.Corr_X[k];
        // Between (10, 1.0) and (20, 1.2) a position of 15 gives 1.0 + 5 * 0.2 / 10 = 1.1. The
        // positions of neighbouring points must differ.
        return c.Corr_Val[k - 1] + (pos - x0) * (c.Corr_Val[k] - c.Corr_Val[k - 1]) / (x1 - x0);
    }
    if (c.Corr_Poly.empty()) return 1.0f;
    // p carries the running power of pos, so coefficients 1 and 0.01 at position 20 give 1 + 0.01
    // * 20 = 1.2.
    float s = c.Corr_Poly[0], p = 1.0f;
    for (std::size_t i = 1; i < c.Corr_Poly.size(); ++i) {
        p *= pos;
        s += c.Corr_Poly[i] * p;
    }
    return s;
}

// A phase outside the list counts as not absorbing, since 0 makes its exponential 1.
float rmua(const Lp_Pattern_Items& c, int phase) {
    return phase >= 1 && std::size_t(phase) <= c.RMua.size() ? c.RMua[std::size_t(phase) - 1] : 0.0f;
}

} // namespace

// The meaning of x1 depends on Uni: it is d for 1 and 2, and sin^2(theta) otherwise. The sine and
// cosine are read only in the last case. Uni 2 returns at once, so it takes no empirical
// correction.
float Lorentz_Polarization_Factor(const Lp_Pattern_Items& c, int phase, float x1, float sin_theta,
                                  float cos_theta, float position, int w) {
    if (c.Uni == 2) return x1 * x1;
    float l0;
    if (c.Uni == 1) {
        const float d2 = x1 * x1;
        // Tof_2Theta holds 2 sin(theta), so this is d^4 sin(theta).
        l0 = 0.5f * c.Tof_2Theta * d2 * d2;
    } else {
        const float s1 = sin_theta, u = x1, c1 = cos_theta, tth = position;
        const bool xray = c.Job == 0 || c.Job == 2;
        const int ilo = c.Ilo;
        float l = 1.0f;
        if (c.Sent0 > 0.0f && (ilo == 0 || ilo == 3 || ilo == -1) && xray) {
            const float se = Sin_Deg(c.Sent0 / 2.0f);
            // Below half the angle Sent0 the intensity is reduced in proportion to the sine. With
            // Sent0 = 2 and theta = 0.5 degrees, l is about 0.5; from theta = 1 upwards it stays
            // 1.
            if (se >= s1) l = s1 / se;
        }
        const float o = ilo == 1 ? Sin_Deg(c.PSD) / Sin_Deg(tth - c.PSD) + 1.0f : 1.0f;
        float a = 1.0f;
        const float t = c.muR[std::size_t(std::clamp(w, 1, 2) - 1)];
        if (t >= 1.0E-6f) {
            if (ilo == 0 || ilo == 3 || ilo == -2) {
                a = cylinder_absorption(c.Iabscor, t, s1);
            } else if (ilo == 2) {
                a = std::exp(-t / c1) / c1;
            } else if (ilo == 4) {
                const float sa = Sin_Deg(c.PSD), sb = Sin_Deg(tth + c.PSD);
                a = (std::exp(-t / sb) - std::exp(-t / sa)) / (1.0f - sa / sb);
            }
        }
        if ((ilo == 5 || ilo == 6) && xray) {
            // The phases numbered below this one act as layers that the beam crosses on the way in
            // and out, so the phase order is the layer order and changes the result.
            for (int q = 1; q < phase; ++q) a *= std::exp(-2.0f * rmua(c, q) / s1);
            const float rp = rmua(c, phase);
            // The threshold avoids dividing by a vanishing rp.
            if (rp > 1.0E-5f) a *= (1.0f - std::exp(-2.0f * rp / s1)) / (2.0f * rp);
        }
        // This is the Lorentz part, 1 / (2 sin^2(theta) cos(theta)), which Ilo -1 leaves out. For
        // u = 0.25 and c1 = 0.866 it is about 2.31.
        if (ilo != -1) {
            if (ilo == 4 || ilo == 5 || (ilo == 2 && xray))
                a /= 2.0f * u * c1;
            else
                a /= 2.0f * u * c1 * o;
        }
        if (c.Job == 0 || (c.Job == 2 && ilo != -1)) {
            // p is cos^2(2 theta) written through sin^2(theta): u = 0.25, a theta of 30 degrees,
            // gives 0.25.
            const float p = (1.0f - 2.0f * u) * (1.0f - 2.0f * u);
            const float rp = c.Rpolarz, ct = c.Cthm;
            if (c.Ins == 4) {
                a *= 1.0f - rp + p * rp;
            } else if (ilo == 0 || ilo == 1 || ilo == 6) {
                a *= l * (1.0f + p * ct);
            } else if (ilo == 2 || ilo == 4) {
                const float sq = std::sqrt(ct);
                // Rpolarz weighs two polarization terms, one with ct and one with its square root.
                // Each is divided by its own value at p = 1, so the mixture is 1 there whatever
                // the weight.
                a *= l * (rp * (1.0f + p * ct) / (1.0f + ct) + (1.0f - rp) * (1.0f + p * sq) / (1.0f + sq));
            } else if (ilo == 3 || ilo == -2) {
                a *= 1.0f - rp + p * rp;
            }
        }
        if (ilo == 6) {
            // The factor needs Sent0 above zero, because e = 0 would turn the quotient into 0 / 0.
            const float e = c.Sent0 / 2.0f;
            const float te = Tan_Deg(e);
            a *= (2.0f * s1 * te / (u - te * te * c1 * c1)) /
                 ((1.0f / Sin_Deg(e + tth / 2.0f) + 1.0f / Sin_Deg(tth / 2.0f - e)) * Sin_Deg(e));
        }
        l0 = a;
    }
    return l0 * empirical_correction(c, position);
}

// The scalars are copied but RMua is a view into the phase store, so the result must not outlive
// st or a resizing of that store.
Lp_Pattern_Items Lp_Items_Of(const Engine_State& st, int p) {
    const Pattern_Store& s = st.Pat;
    Lp_Pattern_Items c;
    c.Uni = s.Uni(p);
    c.Job = s.Job(p);
    c.Ilo = s.Ilo(p);
    c.Iabscor = s.Iabscor(p);
    c.Ins = s.Ins(p);
    c.Cor = s.Cor(p);
    c.PSD = s.PSD(p);
    c.Sent0 = s.Sent0(p);
    c.muR = {s.muR(1, p), s.muR(2, p)};
    c.Cthm = s.Cthm(p);
    c.Rpolarz = s.Rpolarz(p);
    // The working value 2 sin(theta) of the bank, not the angle kept for the listing.
    c.Tof_2Theta = s.Glb_Par(Glb::Bank_Sin_Theta, p);
    const auto& rmua = st.PP.Rmua;
    c.RMua = std::span<const float>(&rmua(1, p), std::size_t(std::clamp(st.Ctl.NPHASE, 0, rmua.extent(1))));
    return c;
}

// The stored intensities are not computed afresh: each is multiplied by the ratio of the factor at
// the new d to the factor at the old d, which keeps whatever else they contain. With Uni 2 a move
// from d = 2.00 to 2.02 multiplies by 1.0201.
void Refresh_Intensity_Factors(Engine_State& st, int n) {
    const int uni = st.Pat.Uni(n);
    if (uni < 0 || uni > 2) return;
    auto& D = st.Dyn;
    const Lp_Pattern_Items lp = Lp_Items_Of(st, n);
    const float dtt1 = st.Pat.Dtt1_Eff(n);
    // L at d for the reflection's phase and wavelength, 0 where it has no Bragg angle.
    const auto factor = [&](int ph, int w, float d) {
        if (uni == 1) return Lorentz_Polarization_Factor(lp, ph, d, 0.0f, 0.0f, dtt1 * d, w);
        if (uni == 2) return Lorentz_Polarization_Factor(lp, ph, d, 0.0f, 0.0f, dtt1 / d, w);
        // Bragg's law gives sin^2(theta) = lambda^2 / (4 d^2), so equal lambda and d give 0.25.
        // The range test below also rejects NaN.
        const float lam = st.Pat.Lambda1_2(w, n), sin2 = 0.25f * lam * lam / (d * d);
        if (!(sin2 > 1.0E-10f && sin2 < 1.0f)) return 0.0f;
        const float s = std::sqrt(sin2), c = std::sqrt(1.0f - sin2);
        return Lorentz_Polarization_Factor(lp, ph, sin2, s, c, 2.0f * TSML_Maths::Asin_Deg(s), w);
    };
    int nref = 0;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) nref += st.PP.Phase_Nref(ph, n);
    nref = std::min(nref, D.REFS.extent(1));
    for (int k = 1; k <= nref; ++k) {
        const Reflection_Code_Fields rc = Unpack_Reflection_Code(D.IREFS(k, n));
        const int ph = rc.phase, w = std::clamp(rc.w, 1, 2);
        if (ph < 1 || ph > st.Ctl.NPHASE) continue;
        const float Q = Inverse_D2(Metric_Coefficients_Of(st, ph, n),
                                   Scattering_Vector(st, ph, rc.h, rc.k, rc.l, D.IHKL(k, n)));
        // The negated comparisons skip NaN as well as zero and negative values, before any root or
        // logarithm is taken.
        const float v = D.REFS(k, Refs::Sin2_Or_D, n);
        if (!(Q > 0.0f) || !(v > 0.0f)) continue;
        const float d = 1.0f / std::sqrt(Q);
        // Column 4 of a two-theta reflection holds sin^2(theta) as generated and d once a step has
        // made it: the reading whose d lies nearer the current one (the two agree where they meet).
        float d_was = v;
        if (uni == 0 && v < 1.0f) {
            // For lambda 1.5 and v = 0.25 the angle reading gives d = 1.5. Against a current d of
            // 1.49 that is far nearer than 0.25, so v is taken as sin^2(theta). Logarithms compare
            // the ratios, not the differences.
            const float lam = st.Pat.Lambda1_2(w, n), from_sin2 = 0.5f * lam / std::sqrt(v);
            if (std::fabs(std::log(from_sin2 / d)) < std::fabs(std::log(v / d))) d_was = from_sin2;
        }
        // The new d is stored before the tests that may skip the rescaling, so the column holds d
        // even when the intensity stays as it was.
        D.REFS(k, Refs::Sin2_Or_D, n) = d;
        if (d == d_was) continue;
        const float was = factor(ph, w, d_was), now = factor(ph, w, d);
        if (!(was != 0.0f) || !std::isfinite(now / was)) continue; // no angle at one of them: left as it is
        D.REFS(k, Refs::Intensity, n) *= now / was;
    }
}

} // namespace refine
