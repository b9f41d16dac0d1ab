// The energy-dispersive steps: the energy of a reflection is Zero + Dtt1/d + Dtt2/d^2, its Gaussian
// width takes U, V, W with the energy in the place of tan(theta), and its peak is one of the
// constant-wavelength shapes without asymmetry.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/intensities/microstructure_models.hpp"
#include "refine/cycle/pattern_steps.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/data/tch_widths.hpp"
#include "refine/intensities/preferred_orientation.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/host/run_files.hpp"
#include "refine/state/coded_item.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

using R = Deriv_Role;

// Shortens the calls below; the coded item c, not the caller, settles which entries of d receive
// v.
void add(float* d, Coded_Item c, float v) { Add_Coded(d, c, v); }

// Hands out one buffer per thread, zeroed again at each call with npar + 1 entries, so the
// reference from an earlier call on the same thread must no longer be in use. Parameters count
// from 1, which leaves entry 0 outside the range copied to the reflection's stored derivatives.
std::vector<float>& scratch(int npar) {
    thread_local std::vector<float> v;
    v.assign(std::size_t(std::max(npar, 0)) + 1, 0.0f);
    return v;
}

[[noreturn]] void stop(Engine_State& st, const std::string& text) {
    Stop_Warning_Message(st.Msg, text, 1);
    throw Fatal_Stop(text);
}

// The profile codes whose shape items these steps provide.
bool ed_profile(int npr) { return (npr >= 0 && npr <= 3) || npr == 5 || npr == 7; }

const Profile_Work& no_profile_work() {
    static const Profile_Work w;
    return w;
}

// The peak of reflection k of phase ph (at Ep) at abscissa x into ps; returns q = (Delta/H)^2.
float ed_peak(const Engine_State& st, Peak_Profile_State& ps, int n, int k, int ph, int npr, float Ep, float x) {
    const auto& D = st.Dyn;
    // The width is read from the reflection table, so Calc_Reflections_ED must have filled it for
    // this reflection before a peak is evaluated.
    const float H = D.REFS(k, Refs::Fwhm, n), delta = x - Ep;
    ps.Point_Pos = x;
    ps.Asym_On = false;
    ps.Phase_Now = ph;
    ps.Fwhm = H;
    ps.Peak_Pos = Ep;
    ps.Delta = delta;
    ps.Peak_S_L = ps.Peak_D_L = 0.0f;
    ps.Asym_Option = -1;
    // The mixing parameter of profile 7 was worked out from the two widths and stored in GAM; for
    // the other profiles it is linear in the stored position. With Shape1 = 0.3, X = 0.01 and a
    // position of 20 it becomes 0.5.
    ps.Shape_Now = npr == 7 ? D.GAM(k, n)
                            : st.PP.Prof_Par(ph, Prof::X, n) * D.REFS(k, Refs::Position, n) +
                                  st.PP.Prof_Par(ph, Prof::Shape1, n);
    return (delta / H) * (delta / H);
}

} // namespace

// Gives the bare peak shape at x, without scale, intensity or corrections. The result is 0 for a
// reflection without a positive d, beyond the peak's range, or where the shape is not finite.
float Ed_Point_Profile(const Engine_State& st, int n, int k, int ph, float x) {
    const auto& D = st.Dyn;
    const auto& P = st.Pat;
    const int npr = st.PP.Npr(ph, n);
    const float d = D.REFS(k, Refs::Sin2_Or_D, n);
    if (!(d > 0.0f)) return 0.0f;
    const float Ep = Peak_Position(st, n, ph, k);
    Peak_Profile_State ps;
    const float q = ed_peak(st, ps, n, k, ph, npr, Ep, x);
    // Written as a negated comparison so that a NaN, as from a zero width at the peak centre, is
    // rejected as well. With Wdt = 8 and a width of 0.1 the peak reaches 0.8 to either side.
    if (!(q <= P.Wdt(n) * P.Wdt(n))) return 0.0f;
    const float omega = Profile_Value(no_profile_work(), ps, n, npr, q, Ep, st.Msg);
    return std::isfinite(omega) ? omega : 0.0f;
}

// Prepares reflection ir for the point loop: position, widths, structure factor and, when
// parameters are refined, one stored derivative per parameter. Those derivatives are later
// multiplied by shape factors in Profile_Normal_Matrix_ED, so they must keep matching the role
// factors used there. errG and errL are set to -1 on a held width and never cleared here.
void Calc_Reflections_ED(Engine_State& st, Reflection_Work& rw, int ir, int n, int& errG, int& errL) {
    auto& D = st.Dyn;
    const auto& P = st.Pat;
    const auto& pp = st.PP.Prof_Par;
    const auto prof = [&](int p, int k, int m) { return Prof_Item(st, p, k, m); };
    const auto glb = [&](int k, int m) { return Glb_Item(st, k, m); };
    const int npar = std::max(0, st.Ctl.MAXS);
    const Reflection_Code_Fields rc = Unpack_Reflection_Code(D.IREFS(ir, n));
    const int ph = rc.phase, w = std::max(1, rc.w);
    if (ph < 1 || ph > st.Ctl.NPHASE || st.PP.Contrib(ph, n) == 0) return;

    // The size test has to come first: it keeps Roles[0] from being read while the table is empty,
    // as NPHASE is at least 1 once the phase check above has passed.
    const bool stale = int(rw.Roles.size()) < st.Ctl.NPHASE || rw.Roles[0].Pattern != n ||
                       rw.Roles[0].Off.size() != std::size_t(npar) + 1;
    if (ir == 1 || stale) {
        rw.Roles.resize(std::size_t(st.Ctl.NPHASE));
        for (int p = 1; p <= st.Ctl.NPHASE; ++p) {
            const int q = st.PP.Npr(p, n);
            rw.Roles[std::size_t(p - 1)] = q == 7 ? Build_Derivative_Roles(st, p, n, Deriv_Variant::TCH)
                                                  : Build_Generic_Roles(st, p, n, q);
        }
    }
    const int npr = st.PP.Npr(ph, n);
    if (!ed_profile(npr)) stop(st, " Illegal profile function request");
    const bool tch = npr == 7;

    const float U = pp(ph, Prof::U, n), V = pp(ph, Prof::V, n), W = pp(ph, Prof::W, n),
                GauSiz = pp(ph, Prof::GauSiz, n);
    const float dtt1 = P.Glb_Par(Glb::Dtt1, n) + P.Dtt1_i(n);
    const int kv = D.IHKL(ir, n);
    const bool sat = Names_Propagation_Vector(st, ph, kv);
    const Micro_Vec3 H = Scattering_Vector(st, ph, rc.h, rc.k, rc.l, kv);
    const Metric_Coefficients g = Metric_Coefficients_Of(st, ph, n);
    // Stops before the square root and the division by it; a zero, negative or NaN 1/d^2 leaves
    // the reflection's entries as they were.
    const float Q = Inverse_D2(g, H);
    if (!(Q > 0.0f)) return;
    const float d = 1.0f / std::sqrt(Q);
    // E0 is the Dtt1/d term alone and serves as the variable of the width formulas. With Dtt1 = 10
    // and Q = 0.25, d is 2 and E0 is 5.
    const float E0 = dtt1 * std::sqrt(Q);
    const float s2 = 0.25f * Q;
    // The Tan_Theta slot carries the energy here, and the profile step hands it on to the TCH
    // distribution in the place of the tangent.
    rw.Tan_Theta(ir) = E0;
    rw.Tan_2Theta(ir) = 0.0f;

    Micro_Derivatives gs{}, zs{}, rs{};
    const float S = STRAIN(st, n, ir, H, ph, Q, g, &gs);
    const float Z = Size_Broadening(st, n, ir, w, H, ph, Q, g, &zs);
    const float ds = Hkl_Shift(st, n, ir, w, H, ph, d, Q, g, &rs);
    const float xi = pp(ph, Prof::LorStr, n);
    float U_eff = U + S, L1 = 0, L0 = 0;
    rw.Strain_Fwhm(ir) = std::sqrt(std::fabs(S));
    if (tch) {
        // The strain is shared by the fraction xi: (1 - xi) of its width goes to the Gaussian and
        // xi to the Lorentzian. For S = 0.04 and xi = 0.25 the Gaussian term gains 0.5625 * 0.04 =
        // 0.0225, that is 0.15 squared, and the Lorentzian slope gains 0.25 * 0.2 = 0.05.
        U_eff = U + (1.0f - xi) * (1.0f - xi) * S;
        L1 = pp(ph, Prof::X, n) + xi * rw.Strain_Fwhm(ir);
        L0 = pp(ph, Prof::Y, n) + Z;
    }
    // Zero and the Dtt2 term are not part of the stored position; the full peak energy goes to
    // Peak_Pos, which the point loop uses.
    D.REFS(ir, Refs::Position, n) = ds + E0;
    D.REFS(ir, Refs::Sin2_Or_D, n) = d;
    rw.Peak_Pos(ir) = Peak_Position(st, n, ph, ir);

    // This is a squared width and can turn negative through V: with W = 0.01, V = -0.02, U =
    // 0.001, E0 = 10 and the other terms zero it is 0.01 - 0.2 + 0.1 = -0.09. A negative or NaN
    // value takes the held width, so that the later divisions by the width still work.
    const float HG2 = D.GGI(ir, n) + W + GauSiz + V * E0 + U_eff * E0 * E0;
    if (HG2 >= 0.0f) {
        D.HALFG(ir, n) = std::sqrt(HG2);
    } else {
        D.HALFG(ir, n) = Held_Width;
        errG = -1;
    }
    if (tch) {
        float HL = L1 * E0 + D.CCI(ir, n) + L0;
        if (HL < 0.0f) {
            HL = Held_Width;
            errL = -1;
            Tessera::write_record(
                Run_Unit::Listing,
                " => Lorentzian FWHM < 0 at Energy: " + Tessera::fmt_F(D.REFS(ir, Refs::Position, n), 8, 3) +
                    " for phase no. " + Tessera::fmt_I(ph, 4) + " -> Fixing to HL=1.0e-10");
        }
        D.HALFL(ir, n) = HL;
        float Hw = 0, eta = 0;
        // Both component widths must be final, held values included, before they are combined; the
        // slopes stored next are taken at these same widths and serve the chain rule in the point
        // loop.
        TCH_Fwhm_Eta(D.HALFG(ir, n), HL, Hw, eta);
        D.GAM(ir, n) = eta;
        D.REFS(ir, Refs::Fwhm, n) = Hw;
        TCH_Derivatives(D.HALFG(ir, n), HL, Hw, rw.Width_Slopes(1, ir), rw.Width_Slopes(2, ir),
                        rw.Width_Slopes(3, ir), rw.Width_Slopes(4, ir));
    } else {
        D.REFS(ir, Refs::Fwhm, n) = D.HALFG(ir, n);
    }

    std::vector<float>& dvec = scratch(npar);
    float* dv = dvec.data();
    Kind_Structure_Factor(st, n, ir, ph, H, s2, npar > 0 ? dv : nullptr);
    float Pv = D.FF(ir, n);
    Pref_Orient_Factor(st, n, ir, ph, Q, s2, H, g, Pv, npar > 0 ? 1 : 0, dv);
    // The values are complete at this point, and without parameters there is no derivative column
    // to write.
    if (npar == 0) return;

    const float scale = pp(ph, Prof::Scale, n);
    // The point loop multiplies stored derivatives by a factor that already contains the scale,
    // hence the division. With scale 0.5 and Pv 8 the entry is 16, and the factor 0.5 brings it
    // back to 8. A zero scale gets no entry, since the division would fail.
    if (scale != 0.0f) add(dv, prof(ph, Prof::Scale, n), Pv / scale);
    if (const int mods = st.Ph.ModS(ph); mods != 0) {
        const int count = (mods == 1 || mods == -1 || mods == 2) ? 3 : Micro_Derivative_Count;
        for (int j = 1; j <= count; ++j) add(dv, prof(ph, Shift_Slot(mods, j), n), rs[std::size_t(j - 1)] * Pv);
    }
    // The width entries are derivatives of the squared Gaussian width, times Pv: E0^2 for U, E0
    // for V and 1 for both W and GauSiz, which enter the sum alike.
    add(dv, prof(ph, Prof::U, n), E0 * E0 * Pv);
    add(dv, prof(ph, Prof::V, n), E0 * Pv);
    add(dv, prof(ph, Prof::W, n), Pv);
    add(dv, prof(ph, Prof::GauSiz, n), Pv);
    for (int j = 1; j <= 15; ++j)
        add(dv, prof(ph, Strain_Slot(j), n), (tch ? 0.5f * E0 : E0 * E0) * gs[std::size_t(j - 1)] * Pv);
    if (tch) {
        add(dv, prof(ph, Prof::LorStr, n), rw.Strain_Fwhm(ir) * E0 * Pv);
        add(dv, prof(ph, Prof::X, n), Pv); // X: the distribution supplies E0
        add(dv, prof(ph, Prof::Y, n), Pv);
        if (st.Ph.Size_Model(ph) != 0 || st.Ph.Str(ph) == 2 || st.Ph.Str(ph) == 3)
            for (int j = 1; j <= 9; ++j) add(dv, prof(ph, Size_Slot(j), n), zs[std::size_t(j - 1)] * Pv);
    } else {
        add(dv, prof(ph, Prof::Shape1, n), Pv);
        add(dv, prof(ph, Prof::X, n), D.REFS(ir, Refs::Position, n) * Pv); // eta = Shape1 + X E
    }
    add(dv, glb(Glb::Zero, n), Pv);
    add(dv, glb(Glb::Dtt1, n), Pv / d);
    add(dv, glb(Glb::Dtt2, n), Pv * Q);
    const float dtt2 = P.Glb_Par(Glb::Dtt2, n) + P.Dtt2_i(n);
    // K is Pv times the slope of the energy with Q = 1/d^2: Dtt1 sqrt(Q) gives 0.5 Dtt1 d and Dtt2
    // Q gives Dtt2. Cell parameters act through Q, so both branches below start from it; a
    // satellite's Q depends on its propagation vector too.
    const float K = Pv * (0.5f * dtt1 * d + dtt2);
    if (!sat) {
        Add_Metric_Derivatives(st, ph, n, H, K, dv);
    } else {
        Add_Propagation_Derivatives(st, ph, kv, g, H, K, dv);
    }
    std::copy(dvec.begin() + 1, dvec.begin() + 1 + npar, &rw.Deriv(1, ir));
}

// Sums the peaks that reach point x and, when refining, builds the derivatives of that sum from
// the columns Calc_Reflections_ED stored. Finish_Profile_Point then takes the point over, even if
// no reflection contributed.
void Profile_Normal_Matrix_ED(Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int i, int n, float x) {
    auto& D = st.Dyn;
    const auto& P = st.Pat;
    const auto& pp = st.PP.Prof_Par;
    const int npar = std::max(0, st.Ctl.MAXS);
    if (pw.DERIV.size() < std::size_t(npar) + 1) pw.DERIV.resize(std::size_t(npar) + 1);
    std::fill(pw.DERIV.begin(), pw.DERIV.begin() + npar + 1, 0.0f);
    // Points at parameter 1, while Finish_Profile_Point receives the array from entry 0; the two
    // bases must not be mixed.
    float* deriv = pw.DERIV.data() + 1;
    const bool refine = std::abs(P.Job(n)) < 2 && npar > 0 && !pw.Values_Only;
    Peak_Profile_State& ps = pw.Peak;
    const float wdt2 = P.Wdt(n) * P.Wdt(n);
    float sum = 0.0f;
    const int k1 = pw.KR_First, k2 = pw.KR_Last;
    // A first index of 0 or less means no reflection reaches the point: the loop then starts at k2
    // + 1 and does not run.
    for (int k = (k1 > 0 ? k1 : k2 + 1); k <= k2; ++k) {
        const int ph = Unpack_Reflection_Code(D.IREFS(k, n)).phase;
        if (ph < 1 || ph > st.Ctl.NPHASE) continue;
        const int npr = st.PP.Npr(ph, n);
        const float H = D.REFS(k, Refs::Fwhm, n), Ep = rw.Peak_Pos(k), delta = x - Ep;
        const float q = ed_peak(st, ps, n, k, ph, npr, Ep, x);
        if (!(q <= wdt2)) continue;
        const float omega = Profile_Value(no_profile_work(), ps, n, npr, q, Ep, st.Msg);
        const float Vw = pp(ph, Prof::Scale, n) * D.REFS(k, Refs::Intensity, n) * omega;
        sum += D.FF(k, n) * D.CORR(k, n) * Vw;
        // The value has been added to the sum by now, so skipping here drops derivatives and
        // leaves the calculated intensity intact.
        if (!refine || ph > int(rw.Roles.size())) continue;
        const Derivative_Roles& roles = rw.Roles[std::size_t(ph - 1)];
        const float* stored = &rw.Deriv(1, k);
        const Gauss_Asymmetry none;
        if (npr == 7) {
            const TCH_Reflection r{D.HALFG(k, n), D.HALFL(k, n), H, rw.Strain_Fwhm(k), rw.Tan_Theta(k),
                                   &rw.Width_Slopes(1, k)};
            Distribute_Derivatives_TCH(st, roles, ps, n, r, stored, 1, deriv, 0, Vw, omega, none);
        } else {
            Role_Factors f{};
            f[std::size_t(R::Intensity)] = 1.0f;
            // The factors below are logarithmic derivatives of the shape, so a vanishing omega is
            // kept out of them and leaves the intensity factor alone.
            if (omega > 1.0E-10f) {
                const float sg = ps.Slope_Term;
                f[std::size_t(R::Position)] = 2.0f * sg * delta / (H * H);
                // This is the derivative with respect to the squared width, matching the stored U,
                // V, W entries. At the peak centre q is 0 and it equals -1 / (2 H^2), or -50 for H
                // = 0.1. A held width no longer follows its parameters, so it gets no factor.
                if (!Width_Held(H)) f[std::size_t(R::Gauss_Width)] = (2.0f * sg * q - 1.0f) / (2.0f * H * H);
                if (npr == 5) f[std::size_t(R::Eta)] = PV_Eta_Derivative(q) / (H * omega);
            }
            Distribute_Role_Factors(st, roles, false, stored, 1, deriv, 0, Vw, f);
        }
    }
    Finish_Profile_Point(st, pw, i, n, x, sum, pw.DERIV.data());
}

} // namespace refine
