// The Laue correction CORR = L y f e of one observation and the logarithmic derivatives of its refined
// terms. Factors below 1.0E-10 give zero logarithmic derivatives instead of a division.
#include "refine/intensities/incident_profile.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "math/vector_matrix.hpp"
#include "refine/state/coded_item.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// Size of the stack buffers that hold coefficients and their terms; coefficients past this count
// are left out of the sum.
constexpr int Max_Chebyshev = 60;

// v is the derivative of ln CORR by the item's value, and the item's multiplier turns it into the
// one by the refined parameter. A code of zero or below, or one past the end of DERIV, is skipped.
void set_deriv(Engine_State& st, Coded_Item c, float v) {
    if (c.code > 0 && c.code <= st.Dyn.DERIV.extent(1)) st.Dyn.DERIV(c.code) = c.mult * v;
}
// The test is one-sided, so a negative factor gives zero as well.
float inv(float f) { return f < 1.0e-10f ? 0.0f : 1.0f / f; }

// Maps the pattern's wavelength range onto x in [-1, 1] and returns acos x, so that cos(j t) is
// the Chebyshev polynomial T_j(x). With a range of 1 to 3, lambda 2.5 gives x = 0.5 and t = pi/3,
// hence T_2 = cos(2 pi/3) = -0.5.
float cheb_theta(const Engine_State& st, int p, float lambda) {
    const float lmin = st.Pat.LAMBDA_MIN(p), lmax = st.Pat.LAMBDA_MAX(p);
    const float w = lmax - lmin, c = 0.5f * (lmin + lmax);
    const float x = w != 0.0f ? 2.0f * (lambda - c) / w : 0.0f;
    // A wavelength outside the range takes the value at the nearer end; without the clamp, acos
    // would return a NaN there or on a rounding excess.
    return std::acos(std::clamp(x, -1.0f, 1.0f));
}

// Only leaves the message and its flag in the work record; a second warning before the record is
// read replaces the first.
void ext_warning(Engine_State& st, const std::array<float, 3>& hkl) {
    auto& W = st.Rec.Int_Work;
    W.Ext_Warning_Pending = true;
    W.Ext_Warning = " ----> WARNING!: Extinction correction fixed to 1.0 for reflection: " +
                    Tessera::format("(3F8.2)", {hkl[0], hkl[1], hkl[2]}) + "  Check cell parameters !!!";
}

} // namespace

// T_j at lambda minus T_j at the normalising wavelength. The difference vanishes at LAMBDA_NORM,
// so the flux built from it is 1 there whatever the coefficients are.
float Chebyshev_Delta(const Engine_State& st, int p, float lambda, int j) {
    const float t = cheb_theta(st, p, lambda), tn = cheb_theta(st, p, st.Pat.LAMBDA_NORM(p));
    return std::cos(float(j) * t) - std::cos(float(j) * tn);
}

// c[0] belongs to T_1: a constant term would cancel in the difference. dT receives the derivative
// of the sum by each coefficient and may be shorter than c, or empty.
float Chebyshev_Sum(const Engine_State& st, int p, float lambda, std::span<const float> c, std::span<float> dT) {
    float S = 0.0f;
    for (std::size_t j = 0; j < c.size(); ++j) {
        const float d = Chebyshev_Delta(st, p, lambda, int(j) + 1);
        S += c[j] * d;
        if (j < dT.size()) dT[j] = d;
    }
    return S;
}

// dflux holds plain derivatives of the flux, -f dT, not the logarithmic ones that
// Incident_Profile_Interpolate stores.
float Chebyshev_Flux(const Engine_State& st, int p, float lambda, std::span<const float> c, std::span<float> dflux) {
    if (c.empty()) return 1.0f;
    float dT[Max_Chebyshev];
    const std::size_t n = std::min<std::size_t>(c.size(), Max_Chebyshev);
    const float f = std::exp(-Chebyshev_Sum(st, p, lambda, c.first(n), std::span<float>(dT, n)));
    for (std::size_t j = 0; j < n && j < dflux.size(); ++j) dflux[j] = -f * dT[j];
    return f;
}

// Linear interpolation between refined flux values at the Bck_Pos wavelengths. Fewer than two
// points, or a lambda outside them, returns the default result without setting ok. Values 10 and
// 20 at wavelengths 1 and 2 give 12.5 at 1.25, with weights 0.75 and 0.25 before the multipliers.
Histogram_Flux_Value Histogram_Flux(const Engine_State& st, int p, float lambda) {
    Histogram_Flux_Value r;
    const auto& P = st.Pat;
    const int n = std::min(P.INC_SPECT(p), P.Bck_Pos.extent(1));
    if (n < 2) return r;
    const std::span<const float> x(&P.Bck_Pos(1, p), std::size_t(n));
    if (lambda < x[0] || lambda > x[std::size_t(n - 1)]) return r;
    // The clamp keeps both j and j + 1 on existing points, so a lambda equal to the last point is
    // taken at the end of the last interval (u = 1).
    const int j = std::clamp(TSML_Maths::Bracket_Index(x, n, lambda), 1, n - 1);
    const float x0 = x[std::size_t(j - 1)], x1 = x[std::size_t(j)];
    const float u = x1 != x0 ? (lambda - x0) / (x1 - x0) : 0.0f;
    const float F0 = P.Glb_Par(Glb::Laue::Flux_Base + j, p), F1 = P.Glb_Par(Glb::Laue::Flux_Base + j + 1, p);
    r.flux = F0 + (F1 - F0) * u;
    r.ok = true;
    // The weight already contains the parameter's multiplier, so a caller must not apply it again.
    if (const int k = P.Glb_Code(Glb::Laue::Flux_Base + j, p); k != 0) {
        r.lower = k;
        r.lower_weight = (1.0f - u) * P.Glb_Mult(Glb::Laue::Flux_Base + j, p);
    }
    if (const int k = P.Glb_Code(Glb::Laue::Flux_Base + j + 1, p); k != 0) {
        r.upper = k;
        r.upper_weight = u * P.Glb_Mult(Glb::Laue::Flux_Base + j + 1, p);
    }
    return r;
}

// Builds CORR(i, p) factor by factor and puts d ln CORR in DERIV as it goes. s is sin theta /
// lambda, and v is the 1-based entry of the Laue work lists that receives the extinction, flux,
// efficiency and indices. The early returns leave the later list items of that entry as they were.
void Incident_Profile_Interpolate(Engine_State& st, int p, int i, int ph, const std::array<float, 3>& hkl, float s,
                                  float lambda, float F2, int v) {
    auto& D = st.Dyn;
    auto& P = st.Pat;
    auto& PP = st.PP;
    auto& L = st.Rec.Laue;
    // v of zero or below shares the first entry. The lists have to be long enough before the steps
    // below write to element e.
    const std::size_t e = std::size_t(std::max(v, 1) - 1);
    if (L.LAMB_C.size() <= e) L.size_lists(int(e) + 1);
    // 1-2. The Lorentz-type factor.
    const bool mono = P.INC_SPECT(p) == 0 && P.ABS_MODEL(p) == 0 && P.DET_EFF(p) == 0;
    float Lf = mono ? 1.0f : D.REFS(i, Refs::Laue_Lorentz, p);
    const float cphi = std::cos(D.BETI(i, p) * std::numbers::pi_v<float> / 180.0f);
    if (st.Ph.Nvk_Minus(ph) == "Y" && st.Ph.Eff_Moment(ph) != 0 && D.IHKL(i, p) != 0) Lf *= float(st.Ph.Nvk(ph));
    // An absurd observation (a wavelength near zero) gives a factor past the float range: it reads as
    // the largest float, as the agreement factors do.
    const auto saturated = [](double v) { return float(std::min(v, double(std::numeric_limits<float>::max()))); };
    // Lf may already be infinite here; capping it keeps the extinction step on a finite number.
    Lf = saturated(Lf);
    // 3. The origin.
    if (std::fabs(hkl[0]) + std::fabs(hkl[1]) + std::fabs(hkl[2]) <= 1.0e-5f) {
        // The origin has s = 0 and no Bragg angle to work with, so it gets the Lorentz-type factor
        // alone, without extinction, flux, efficiency or derivatives.
        D.CORR(i, p) = Lf;
        return;
    }
    // 4. Extinction.
    const float x = s * lambda;
    const int model = st.Ph.Ext_Model(ph);
    float corr = Lf;
    if (model == 1) {
        // x is sin theta, so a modulus above 1 means no Bragg angle. This model then keeps y = 1
        // and still goes on to the flux and efficiency.
        if (std::fabs(x) > 1.0f) {
            ext_warning(st, hkl);
        } else {
            const float th = std::asin(x);
            const float s2t = std::sin(2.0f * th);
            const float t = s2t != 0.0f ? 0.001f * F2 * lambda * lambda * lambda / s2t : 0.0f;
            // e1 refers to the stored parameter, so a negative value is reset in the state itself
            // and later reflections see 1.0E-5. This keeps the radicand from falling below 1.
            float& e1 = PP.Prof_Par(ph, Prof::Ext_First, p);
            if (e1 < 0.0f) e1 = 1.0e-5f;
            const float y = 1.0f / std::sqrt(1.0f + e1 * t);
            corr = Lf * y;
            // From y = (1 + e1 t)^(-1/2), d ln y / d e1 = -t y^2 / 2. With t = 1.5 and e1 = 2, y =
            // 0.5 and the derivative is -0.1875.
            set_deriv(st, Prof_Item(st, ph, Prof::Ext_First, p), -0.5f * t * y * y);
        }
    } else if (model == 4) {
        if (std::fabs(x) > 1.0f) {
            ext_warning(st, hkl);
            // Unlike model 1, this model ends here, with neither flux nor efficiency applied.
            D.CORR(i, p) = Lf;
            return;
        }
        const float th = std::asin(x);
        const float s2t = std::sin(2.0f * th);
        const int jtyp = PP.Jtyp(ph, p);
        const float c0 = (jtyp == 0 || jtyp == 2) ? 1.0e-6f : 1.0e-3f;
        // 4 s^2 is 1/d^2, which grows with the indices as Q does: doubling h, k and l multiplies
        // both by four, so their ratio depends on the direction of the reflection and not on its
        // order.
        const float t = (s2t != 0.0f && s != 0.0f) ? c0 * F2 * lambda * lambda * lambda / s2t / (4.0f * s * s) : 0.0f;
        const float h = hkl[0], k = hkl[1], l = hkl[2];
        // The order hh, kk, ll, hk, hl, kl must match the six consecutive parameter slots; the
        // cross terms are not in the order of Metric_Coefficients. The derivative loop uses the
        // same array.
        const std::array<float, 6> m{h * h, k * k, l * l, h * k, h * l, k * l};
        float Q = 0.0f;
        for (int j = 0; j < 6; ++j) Q += PP.Prof_Par(ph, Prof::Ext_First + j, p) * m[std::size_t(j)];
        const float y = 1.0f / std::sqrt(1.0f + Q * t);
        L.EXT_C[e] = y;
        corr = Lf * y;
        // Equals -t y^2 / 2, as in model 1, but becomes zero when y is below the limit of inv.
        const float g = -0.5f * t * y * y * y * inv(y);
        for (int j = 0; j < 6; ++j)
            set_deriv(st, Prof_Item(st, ph, Prof::Ext_First + j, p), g * m[std::size_t(j)]);
    }
    // 5. Monochromatic data end here.
    if (mono) {
        D.CORR(i, p) = corr;
        return;
    }
    // 6. The flux.
    float f = 1.0f;
    const int inc = P.INC_SPECT(p);
    if (inc == 1) {
        // The leading coefficients that are not zero, or are refined: a refined coefficient at zero (a
        // flat start) ending the list would have no derivative, and its matrix would be singular.
        const auto counts = [&](int j) {
            return std::fabs(P.Glb_Par(Glb::Laue::Flux_Base + j, p)) > 1.0e-10f ||
                   P.Glb_Code(Glb::Laue::Flux_Base + j, p) != 0;
        };
        // Counting stops at the first coefficient that is both zero and fixed, and later ones are
        // ignored: fixed values 0.2, 0, 0.1 give n = 1.
        int n = 0;
        while (n < Max_Chebyshev && counts(n + 1)) ++n;
        if (n > 0) {
            float dT[Max_Chebyshev];
            float c[Max_Chebyshev];
            for (int j = 0; j < n; ++j) c[j] = P.Glb_Par(Glb::Laue::Flux_Base + j + 1, p);
            const float S = Chebyshev_Sum(st, p, lambda, std::span<const float>(c, std::size_t(n)),
                                          std::span<float>(dT, std::size_t(n)));
            // d ln f / dc is simply -dT; the product f * inv(f) below is 1 unless f is under
            // 1.0E-10, where it cancels the derivative.
            f = std::exp(-S);
            for (int j = 0; j < n; ++j)
                set_deriv(st, Glb_Item(st, Glb::Laue::Flux_Base + j + 1, p), -dT[j] * f * inv(f));
        }
    } else if (inc == 2) {
        const auto& x0 = P.HIST_LAMBDA(p);
        const int nf = int(x0.size());
        if (nf >= 2) {
            // Only the interval is clamped, not the fraction, so a lambda outside the table is
            // extrapolated along its first or last segment. These tabulated values are not refined
            // and set no derivatives.
            const int j = std::clamp(TSML_Maths::Bracket_Index(std::span<const float>(x0), nf, lambda), 1, nf - 1);
            const float a = x0[std::size_t(j - 1)], b = x0[std::size_t(j)];
            const float F0 = D.BK(j, p), F1 = D.BK(j + 1, p);
            f = F0 + (F1 - F0) * (b != a ? (lambda - a) / (b - a) : 0.0f);
        } else if (nf == 1) {
            f = D.BK(1, p);
        }
    } else if (inc >= 3) {
        const Histogram_Flux_Value h = Histogram_Flux(st, p, lambda);
        f = h.flux;
        if (!h.ok) {
            Tessera::write_record(6, "   Error in Incident_Spectrum_Interpolate");
        } else {
            // The multiplier is 1 because Histogram_Flux has already put it into the weights;
            // dividing by f makes the derivative logarithmic.
            set_deriv(st, Coded_Item{h.lower, 1.0f}, h.lower_weight * inv(f));
            set_deriv(st, Coded_Item{h.upper, 1.0f}, h.upper_weight * inv(f));
        }
    }
    L.FLUX_C[e] = f;
    // 7. The detector efficiency.
    float eff = 1.0f;
    // cphi is the cosine of BETI in degrees. Mode 0 divides by it, mode 1 uses the refined series,
    // and other modes leave the efficiency at 1. A cosine of exactly zero omits the division.
    if (P.DET_EFF(p) == 0) {
        eff = cphi != 0.0f ? 1.0f / cphi : 1.0f;
    } else if (P.DET_EFF(p) == 1) {
        float dT[12];
        float S = 0.0f;
        for (int j = 1; j <= 12; ++j) {
            dT[j - 1] = Chebyshev_Delta(st, p, lambda, j);
            S += P.Glb_Par(j, p) * dT[j - 1];
        }
        // The 1 is added after the division, so all-zero coefficients give an efficiency of 1 at
        // any angle. S = 0.1 with cphi = 0.5 gives 1.2.
        eff = (cphi != 0.0f ? S / cphi : S) + 1.0f;
        for (int j = 1; j <= 12; ++j)
            set_deriv(st, Glb_Item(st, j, p), (cphi != 0.0f ? dT[j - 1] / cphi : dT[j - 1]) * inv(eff));
    }
    L.EFF_C[e] = eff;
    // 8. The product.
    D.CORR(i, p) = saturated(double(corr) * f * eff);
    // Indices are rounded to the nearest integers, so fractional ones lose their fraction in this
    // list.
    for (int c = 0; c < 3; ++c) L.HKL_C[e][std::size_t(c)] = int(std::lround(hkl[std::size_t(c)]));
}

} // namespace refine
