// Per-reflection position, widths and intensity factor, single precision as the lists store them.
#include "refine/intensities/profile_quantities.hpp"

#include <algorithm>
#include <cmath>

#include "math/bessel_debye_erf.hpp"
#include "math/vector_matrix.hpp"
#include "refine/data/tch_widths.hpp"
#include "refine/state/point_position.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

constexpr float Rad_Deg = 57.29577951308232f;
constexpr float Two_Pi = 6.2831855f;
// Gaussian variance times this constant is the squared full width at half maximum, so sig2 = 4
// gives a width of about 4.71.
constexpr float Eight_Ln2 = 5.5451775f;
constexpr float Deg_Per_Rad2 = 114.59156f; // 360/pi

// Also turns a negative or NaN square into a zero width, so no NaN reaches the stored widths
// through it.
float root0(float x2) { return x2 > 0.0f ? std::sqrt(x2) : 0.0f; }

// The layer term of a layered phase: none for an axial vector.
float layer_term(const Profile_Phase_Items& ph, const Vec3r& v, float d) {
    const int a = ph.Layer_Axis;
    if (a < 1 || a > 3) return 0.0f;
    // These are the zero-based indices of the two other axes: a = 3 gives 0 and 1, a = 2 gives 2
    // and 0.
    const int i1 = a % 3, i2 = (a + 1) % 3;
    // The comparison with zero is exact, so a satellite with even a small component off the layer
    // axis gets the term.
    if (v[std::size_t(i1)] == 0.0f && v[std::size_t(i2)] == 0.0f) return 0.0f;
    return v[std::size_t(a - 1)] * ph.Layer_Rec_Len2 * d;
}

} // namespace

// Turns s = 1/(2d) into the pattern's own abscissa, chosen by c.Uni. Within the result, x is the
// peak position with shift and zero, while refs2 is the value listed and handed to the Lorentz and
// instrument calls. The flag ok is set only at the very end, so each early return means no usable
// position, and the caller must test it before storing.
Entry_Position Reflection_Position(int pattern, int phase, const Profile_Pattern_Items& c, const Profile_Entry& e,
                                   const Profile_Hooks& hooks) {
    Entry_Position p;
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values, before the division.
    if (!(e.s > 0.0f)) return p;
    p.d = 0.5f / e.s;
    // This is 1/d squared, straight from s: s = 0.25 gives d = 2 and 0.25 here.
    const float inv_d2 = 4.0f * e.s * e.s;
    // The meaning of arg depends on the pattern kind: tan(theta) for Uni 0, d for Uni 1 and 1/d
    // for Uni 2. Without a hook the shift is zero.
    const auto shift = [&](float arg) {
        return hooks.Hkl_Shift ? hooks.Hkl_Shift(pattern, e.n, e.w, e.v, phase, arg, inv_d2) : 0.0f;
    };
    switch (c.Uni) {
    case 0: {
        const float lam = c.Lambda[std::size_t(std::clamp(e.w, 1, 2) - 1)];
        p.sin2 = e.s * e.s * lam * lam;
        // At sin2 of 1 or more this wavelength cannot reach the reflection, and cos2 would be zero
        // or negative in the division below. The lower bound keeps tan2 above zero, which the
        // split widths later divide by.
        if (p.sin2 < 1.0E-10f || p.sin2 >= 1.0f) return p;
        p.cos2 = 1.0f - p.sin2;
        p.tan2 = p.sin2 / p.cos2;
        p.tant = std::sqrt(p.tan2);
        p.sint = std::sqrt(p.sin2);
        p.cost = std::sqrt(p.cos2);
        // With lam = 2 and s = 0.25, sin2 is 0.25 and tan2 is 1/3, which gives 60 degrees.
        const float tth = 2.0f * std::atan(p.tant) * Rad_Deg;
        const float delta = shift(p.tant);
        // The listed angle takes the hkl shift but neither the geometry correction nor the zero;
        // those go into x alone.
        p.refs2 = tth + delta;
        const float tr = tth / Rad_Deg;
        // The correction is evaluated at the unshifted angle. The SyCos term follows cos(2theta)
        // when Perpendicular is set and cos(theta) otherwise.
        const float geo = c.SySin * std::sin(tr) + c.SyCos * (c.Perpendicular ? std::cos(tr) : p.cost);
        p.x = tth + delta + geo + c.Z0;
        break;
    }
    case 1: {
        const float d = p.d;
        const float delta = shift(d);
        if (c.Npr == 10) {
            // f blends two calibration lines and equals 0.5 where 1/d is Xcross. With a positive
            // Wcross it tends to 1 for short d, selecting Z0 and Dtt1, and to 0 for long d,
            // selecting the Ztherm set. It stays in p because Store_Profile_Quantities blends
            // alpha and beta with the same f.
            p.f = 0.5f * TSML_Maths::Erfc_Sp(c.Wcross * (c.Xcross - 1.0f / d));
            // Here the zeros are part of refs2, since each branch has its own; the other
            // time-of-flight functions list only Dtt1 * d.
            p.refs2 = p.f * (c.Z0 + c.Dtt1 * d) + (1.0f - p.f) * (c.Ztherm + c.Dtt1t * d - c.Dtt2t / d);
            p.x = p.refs2 + delta;
        } else {
            p.refs2 = c.Dtt1 * d;
            p.x = c.Dtt1 * d + c.Dtt2 * d * d + delta + c.Z0;
        }
        break;
    }
    case 2: {
        const float d = p.d;
        const float delta = shift(1.0f / d);
        p.refs2 = c.Dtt1 / d;
        p.x = c.Dtt1 / d + c.Dtt2 / (d * d) + delta + c.Z0;
        break;
    }
    case 3:
        p.refs2 = Two_Pi / p.d;
        p.x = p.refs2 + c.Z0;
        break;
    case 4:
        p.refs2 = 1.0f / p.d;
        p.x = p.refs2 + c.Z0;
        break;
    default:
        // An unknown pattern kind leaves ok false, so no entry is made from it.
        return p;
    }
    p.ok = true;
    return p;
}

// Fills slot e.n of pattern k from a position that Reflection_Position accepted; d is divided by
// here, so pos.ok must hold. The order matters: the instrument hooks run first, the widths combine
// their terms with the sample terms, and the intensity estimate at the end reads the stored width.
// False means only that the estimate's divisor was unusable; the entry is stored all the same.
bool Store_Profile_Quantities(Engine_State& st, int pattern, int phase, const Profile_Pattern_Items& c,
                              const Profile_Phase_Items& ph, const Lp_Pattern_Items& lp, const Profile_Entry& e,
                              const Entry_Position& pos, const Profile_Hooks& hooks) {
    Dynamic_Arrays& dy = st.Dyn;
    const int n = e.n, k = pattern;
    const int wi = std::clamp(e.w, 1, 2) - 1;
    const float d = pos.d, inv_d2 = 1.0f / (d * d);
    const bool cw = c.Uni == 0;

    // Intensity factor.
    const float L = Lorentz_Polarization_Factor(lp, phase, cw ? pos.sin2 : d, pos.sint, pos.cost, pos.refs2, e.w);
    dy.REFS(n, Refs::Position, k) = pos.refs2;
    dy.REFS(n, Refs::Intensity, k) = e.layer_mult * L * e.weight;
    dy.REFS(n, Refs::Sin2_Or_D, k) = cw ? pos.sin2 : d;

    // Instrumental terms.
    dy.GGI(n, k) = dy.CCI(n, k) = dy.ALFI(n, k) = dy.BETI(n, k) = 0.0f;
    // The four instrument slots were just zeroed, so without a resolution function, or without a
    // hook, they add nothing. They must be read only after the hook has run.
    if (c.Res != 0) {
        if (c.Uni == 0 && hooks.Irf_Reflection_Params)
            hooks.Irf_Reflection_Params(k, e.w, n, pos.refs2, pos.tan2, pos.tant, pos.cost);
        else if (c.Uni == 2 && hooks.Irf_Reflection_Params)
            hooks.Irf_Reflection_Params(k, e.w, n, pos.refs2, pos.refs2 * pos.refs2, pos.refs2, 1.0f);
        else if (c.Uni == 1 && hooks.Irf_Table_Index)
            hooks.Irf_Table_Index(k, n, d);
    }
    const float ggi = dy.GGI(n, k), cci = dy.CCI(n, k);

    // Sample terms and the layer term.
    const float S2 = hooks.STRAIN ? hooks.STRAIN(k, n, e.v, phase, inv_d2) : 0.0f;
    const float Sz = hooks.Size_Broadening ? hooks.Size_Broadening(k, n, e.w, e.v, phase, inv_d2) : 0.0f;
    const float T = layer_term(ph, e.v, d);
    // Xi divides the strain between the two shapes: its Lorentzian share is linear in the width,
    // its Gaussian share is squared. Xi = 0.25 gives 0.25 times the root of S2 and 0.5625 times
    // S2.
    const float xi = ph.Xi, oxi2 = (1.0f - ph.Xi) * (1.0f - ph.Xi);
    const float Uw = c.U[std::size_t(wi)], Vw = c.V[std::size_t(wi)], Ww = c.W[std::size_t(wi)];
    const float lam = c.Lambda[std::size_t(wi)];
    // S2 may be negative, and the absolute value keeps the root real; the Gaussian sums use S2
    // with its sign.
    const float rS2 = std::sqrt(std::fabs(S2));

    // Outside time of flight HALFG and HALFL hold the two component widths themselves, next to the
    // combined width and mixing value that TCH_Fwhm_Eta returns.
    const auto store_tch = [&](float HG, float HL) {
        dy.HALFG(n, k) = HG;
        dy.HALFL(n, k) = HL;
        float H = 0.0f, eta = 0.0f;
        TCH_Fwhm_Eta(HG, HL, H, eta);
        dy.GAM(n, k) = eta;
        dy.REFS(n, Refs::Fwhm, k) = H;
    };

    if (c.Uni == 1) {
        const float Tt = T * d * c.Dtt1;
        const float d2 = d * d;
        float sig2 = (ph.Sig2 + ph.IG) * d2 * d2 + (ph.Sig1 + oxi2 * S2) * d2 + ph.Sig0 + ggi;
        // Dividing by Eight_Ln2 cancels the factor applied to sig2 below, so Tt enters HG as a
        // plain width added in quadrature.
        if (ph.Npr == 7) sig2 += Tt * Tt / Eight_Ln2;
        const float gam = (ph.Gam2 + Sz) * d2 + (xi * rS2 + ph.LStr + ph.Gam1) * d + ph.Gam0 + cci;
        const float HG = root0(Eight_Ln2 * sig2);
        float H = 0.0f, eta = 0.0f;
        TCH_Fwhm_Eta(HG, gam, H, eta);
        // For time of flight HALFG holds the Gaussian variance, not a width as store_tch leaves
        // there, and it may be negative; only HG is guarded by root0.
        dy.HALFG(n, k) = sig2;
        dy.HALFL(n, k) = gam;
        dy.GAM(n, k) = eta;
        dy.REFS(n, Refs::Fwhm, k) = H;
        if (ph.Npr == 7) {
            dy.REFS(n, Refs::Tof_Alpha, k) = dy.REFS(n, Refs::Tof_Beta, k) = 0.0f;
        } else if (c.Npr == 10) {
            const float f = pos.f;
            // The same f that placed the peak mixes the two sets of decay terms. What is stored is
            // the reciprocal of each mixture.
            const float alpha = f * (ph.alph0 + ph.alph1 * d) + (1.0f - f) * (ph.alph0t - ph.alph1t / d);
            const float beta = f * (ph.beta0 + ph.beta1 * d) + (1.0f - f) * (ph.beta0t - ph.beta1t / d);
            dy.REFS(n, Refs::Tof_Alpha, k) = 1.0f / alpha;
            dy.REFS(n, Refs::Tof_Beta, k) = 1.0f / beta;
        } else if (c.Npr == 9) {
            dy.REFS(n, Refs::Tof_Alpha, k) = ph.alph0 + ph.alph1 / d + dy.ALFI(n, k);
            dy.REFS(n, Refs::Tof_Beta, k) = ph.beta0 + ph.beta1 / (d2 * d2) + dy.BETI(n, k);
        } else if (c.Npr == 13) {
            dy.REFS(n, Refs::Tof_Alpha, k) = 1.0f / (ph.alph0 + ph.alph1 * c.Tof_2Theta * d) + dy.ALFI(n, k);
            dy.REFS(n, Refs::Tof_Beta, k) = 1.0f / ph.beta0 + dy.BETI(n, k);
        }
    } else if (ph.Npr == 7) {
        if (c.Uni == 0) {
            // Strain-like terms grow with tan(theta) and size-like terms with 1/cos(theta); cci is
            // the instrument's share.
            const float HL = (c.X + xi * rS2) * pos.tant + (Sz + c.Y) / pos.cost + cci;
            const float tl = T * Deg_Per_Rad2 * lam;
            const float HG2 = tl * tl / pos.cos2 + ph.IG / pos.cos2 + Vw * pos.tant + Ww +
                              (oxi2 * S2 + Uw) * pos.tan2 + ggi;
            store_tch(root0(HG2), HL);
        } else if (c.Uni == 2) {
            const float E = pos.refs2;
            // Expanded, this is E squared times strain plus U, then E times V, then the constant
            // terms.
            const float HG2 = E * (E * (oxi2 * S2 + Uw) + Vw) + Ww + ph.IG + ggi;
            const float HL = E * (xi * rS2 + c.X) + Sz + c.Y + cci;
            store_tch(root0(HG2), HL);
        } else {
            dy.REFS(n, Refs::Fwhm, k) = 0.0f; // no widths for Q and 1/d patterns
        }
    } else {
        float W2 = 0.0f;
        if (c.Uni == 0) {
            W2 = ph.IG / pos.cos2 + Vw * pos.tant + Ww + (S2 + Uw) * pos.tan2;
            // This profile has separate left and right widths: the left goes to the Fwhm slot and
            // the right to HALFL. The 1/tan2 term joins the left width up to x = 90 and the right
            // one above, judged on the corrected position x.
            if (ph.Npr == 11) {
                if (pos.x <= 90.0f) W2 += ph.Xl / pos.tan2;
                float R2 = ph.IG / pos.cos2 + ph.Vr * pos.tant + ph.Wr + (ph.Ur + S2) * pos.tan2;
                if (pos.x > 90.0f) R2 += ph.Xr / pos.tan2;
                dy.HALFL(n, k) = root0(R2);
            }
        } else if (c.Uni == 2) {
            const float E = pos.refs2;
            W2 = Sz + ph.IG + Ww + E * (E * (S2 + Uw) + Vw);
        } else {
            const float q = 1.0f / d;
            const float b = Sz + ph.IG + Ww + q * (q * Uw + S2 + Vw);
            // b is a width in 1/d. It is scaled by 2 pi for Q patterns and squared only so that
            // the common root below gives back its magnitude.
            W2 = c.Uni == 3 ? (Two_Pi * b) * (Two_Pi * b) : b * b;
        }
        dy.REFS(n, Refs::Fwhm, k) = W2 < 0.0f ? 0.0f : std::sqrt(W2);
    }

    // A first intensity for a profile-matching phase, from the observed profile near the peak: the
    // atoms such a phase may still list are not used, so the run is the same whether they are there.
    bool sound = true;
    if (std::abs(ph.Jbt) == 2) {
        // Starts from no correction, because without the hook this value enters the divisor below
        // as it stands.
        dy.CORR(n, k) = 1.0f;
        if (hooks.Pref_Orient) hooks.Pref_Orient(k, n, phase, cw ? pos.sin2 : d);
        const int i = Nearest_Point(st, k, pos.x);
        float Z = 0.0f;
        if (c.Uni == 0) Z = e.rho * pos.sin2 * pos.cost;
        else if (c.Uni == 1) Z = e.rho / (d * d * d * d);
        else if (c.Uni == 2) Z = e.rho * inv_d2;
        // An index of 0 means the pattern has no points; the net height is then zero and the floor
        // below takes over.
        const float net = i > 0 ? std::fabs(dy.Y(i, k) - dy.BK(i, k)) : 0.0f;
        float den = float(dy.MLT(n, k)) * L * ph.Scale * dy.CORR(n, k);
        // A zero or non-finite divisor, for example from Scale = 0, is replaced by 1 so that FF
        // stays usable, and the caller learns of it from the result.
        if (!(std::fabs(den) > 0.0f) || !std::isfinite(den)) {
            den = 1.0f;
            sound = false;
        }
        // Height times width stands for the peak area. With net 200, width 0.1, Z 4 and den 5 this
        // is 20 / 4 / 5 = 1. The 0.001 floor keeps the numerator positive where the profile meets
        // the background, and Z below 1, including the Q and 1/d kinds, counts as 1.
        dy.FF(n, k) = std::max(net * dy.REFS(n, Refs::Fwhm, k) / std::max(Z, 1.0f), 0.001f) / den;
    }
    return sound;
}

// Gives a point number counted from 1, or 0 when the pattern has no points. A position off either
// end yields the first or last point, not 0.
int Nearest_Point(const Engine_State& st, int pattern, float x) {
    const auto& txv = st.Dyn.TXV;
    if (!txv.allocated() || pattern < 1 || pattern > txv.upper(2)) return 0;
    const int npts = std::min(st.Pat.NPTS(pattern), txv.extent(1));
    if (npts < 1) return 0;
    const float step = st.Pat.STEP(pattern);
    double i;
    if (st.Pat.Const_Step(pattern) != 0 && step != 0.0f && std::isfinite(x)) {
        // Adding 1.5 combines the count from 1 with rounding: THMIN 10, step 0.05 and x = 10.12
        // give 3.9, so point 3 at 10.10.
        i = std::trunc(double(x - st.Pat.THMIN(pattern)) / step + 1.5);
    } else {
        i = std::trunc(Variable_Step_Position(std::span<const float>(&txv(1, pattern), std::size_t(npts)), npts, x) + 0.5);
    }
    // The negated test sends a NaN to point 1, and the upper bound is checked while i is still a
    // double, so the conversion to int cannot overflow.
    if (!(i >= 1.0)) return 1;
    return i > npts ? npts : int(i);
}

// Takes a copy of the pattern's values for phase p, so a loop over reflections reads them once.
// Parameters changed afterwards need a new copy.
Profile_Pattern_Items Profile_Pattern_Items_Of(const Engine_State& st, int k, int p) {
    const Pattern_Store& s = st.Pat;
    const auto& pr = st.PP.Prof_Par;
    Profile_Pattern_Items c;
    c.Uni = s.Uni(k);
    c.Npr = s.Npr_Patt(k);
    c.Z0 = Pattern_Zero(s, k);
    c.Res = s.Res(k);
    c.Lambda = {s.Lambda1_2(1, k), s.Lambda1_2(2, k)};
    if (c.Uni == 0) {
        c.SyCos = s.Glb_Par(Glb::SyCos, k);
        c.SySin = s.Glb_Par(Glb::SySin, k);
        c.Perpendicular = s.GEOM_FLAG(k) != 0;
    } else {
        c.Dtt1 = s.Dtt1_Eff(k);
        c.Dtt2 = s.Dtt2_Eff(k);
        c.Dtt1t = s.Dtt1t_Eff(k);
        c.Dtt2t = s.Dtt2t_Eff(k);
        c.Ztherm = s.Glb_Par(Glb::Zerot, k) + s.Zerot_i(k);
        c.Xcross = s.Glb_Par(Glb::Xcross, k) + s.xcross_i(k);
        c.Wcross = s.Glb_Par(Glb::Wcross, k) + s.wcross_i(k);
        c.Tof_2Theta = s.Glb_Par(Glb::Bank_Sin_Theta, k);
    }
    // Without the flag both wavelengths share the first set of U, V and W, so callers may index by
    // wavelength in either case.
    const bool second = s.UVW2_Flag(k) == 1;
    c.U = {pr(p, Prof::U, k), second ? pr(p, Prof::U2, k) : pr(p, Prof::U, k)};
    c.V = {pr(p, Prof::V, k), second ? pr(p, Prof::V2, k) : pr(p, Prof::V, k)};
    c.W = {pr(p, Prof::W, k), second ? pr(p, Prof::W2, k) : pr(p, Prof::W, k)};
    c.X = pr(p, Prof::X, k);
    c.Y = pr(p, Prof::Y, k);
    return c;
}

// Companion of Profile_Pattern_Items_Of for values belonging to the phase. For time of flight,
// most widths are the phase's parameter plus the pattern's own term, while LStr has no such
// addition.
Profile_Phase_Items Profile_Phase_Items_Of(const Engine_State& st, int k, int p) {
    const Pattern_Store& s = st.Pat;
    const auto& pr = st.PP.Prof_Par;
    Profile_Phase_Items ph;
    ph.Npr = st.PP.Npr(p, k);
    ph.Jbt = st.Ph.Jbt(p);
    ph.Scale = pr(p, Prof::Scale, k);
    ph.Xi = pr(p, Prof::LorStr, k);
    ph.IG = pr(p, Prof::GauSiz, k);
    if (s.Uni(k) == 1) {
        ph.Sig2 = pr(p, Prof::Sig2, k) + s.Sig2_i(k);
        ph.Sig1 = pr(p, Prof::Sig1, k) + s.Sig1_i(k);
        ph.Sig0 = pr(p, Prof::Sig0, k) + s.Sig0_i(k);
        ph.Gam2 = pr(p, Prof::Gam2, k) + s.Gamma2_i(k);
        ph.Gam1 = pr(p, Prof::Gam1, k) + s.Gamma1_i(k);
        ph.Gam0 = pr(p, Prof::Gam0, k) + s.Gamma0_i(k);
        ph.LStr = pr(p, Prof::LStr_Tof, k);
        // Alpha and beta are loaded only for profiles 8 and up; for profile 7
        // Store_Profile_Quantities writes zeros instead of using them.
        if (ph.Npr >= 8) {
            ph.alph0 = pr(p, Prof::Alpha0, k) + s.Alpha0_i(k);
            ph.beta0 = pr(p, Prof::Beta0, k) + s.Beta0_i(k);
            ph.alph1 = pr(p, Prof::Alpha1, k) + s.Alpha1_i(k);
            ph.beta1 = pr(p, Prof::Beta1, k) + s.Beta1_i(k);
            ph.alph0t = pr(p, Prof::Alph0t, k) + s.Alpha0t_i(k);
            ph.beta0t = pr(p, Prof::Beta0t, k) + s.Beta0t_i(k);
            ph.alph1t = pr(p, Prof::Alph1t, k) + s.Alpha1t_i(k);
            ph.beta1t = pr(p, Prof::Beta1t, k) + s.Beta1t_i(k);
        }
    } else {
        ph.Ur = pr(p, Prof::Ur, k);
        ph.Vr = pr(p, Prof::Vr, k);
        ph.Wr = pr(p, Prof::Wr, k);
        ph.Xl = pr(p, Prof::Shp1, k);
        ph.Xr = pr(p, Prof::Shp2, k);
    }
    ph.Layer_Axis = st.Ph.LAYER_AXIS(p);
    // The range is checked before the axis indexes the metric. For any other value layer_term
    // returns zero before reading Layer_Rec_Len2.
    if (ph.Layer_Axis >= 1 && ph.Layer_Axis <= 3) {
        const auto& gr = st.Ph.Phase_Metrics(p).GR;
        ph.Layer_Rec_Len2 = gr[std::size_t(ph.Layer_Axis - 1)][std::size_t(ph.Layer_Axis - 1)];
    }
    return ph;
}

} // namespace refine
