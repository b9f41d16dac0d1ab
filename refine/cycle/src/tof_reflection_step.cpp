// The time-of-flight reflection step: the d-spacing and flight time of one reflection, its Gaussian
// variance and Lorentzian width, the rise and decay constants of the moderator pulse, the structure
// factor and corrections, and its derivative vector against P = FF CORR.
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
#include "refine/rigid/rigid_groups.hpp"
#include "refine/host/run_files.hpp"
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/sfac/sfac_magnetic.hpp"
#include "refine/sfac/sfac_modes.hpp"
#include "refine/state/coded_item.hpp"
#include "refine/state/slot_names.hpp"
#include "reflections/tof_shapes.hpp"

namespace refine {

namespace {

// Converts the square root of a variance to a FWHM. Its square, 5.5451775, is the next constant,
// which turns a variance into a squared FWHM and back.
constexpr float Fwhm_Of_Sigma = 2.35482f; // sqrt(8 ln 2)
constexpr float Eight_Ln2 = 5.5451775f;

void add(float* d, Coded_Item c, float v) { Add_Coded(d, c, v); }

// Hands out a zeroed work vector that each thread keeps between calls, so a reflection does not
// allocate anew. Entry 0 is unused because parameter codes count from 1, and it also keeps the
// data pointer valid when npar is 0. The next call on the same thread clears the contents, so
// results must be copied out first.
std::vector<float>& scratch(int npar) {
    thread_local std::vector<float> v;
    v.assign(std::size_t(std::max(npar, 0)) + 1, 0.0f);
    return v;
}

// The listing line of a negative width: (A,F8.3,A,I4,A,F14.4,A).
void width_message(const char* what, float value, int ph, float pos, const char* fix) {
    Tessera::write_record(Run_Unit::Listing, std::string(what) + Tessera::fmt_F(value, 8, 3) + " for phase no. " +
                                                 Tessera::fmt_I(ph, 4) + " at TOF:" + Tessera::fmt_F(pos, 14, 4) + fix);
}

// The roles of phase ph's refined parameters in pattern n, the first matching rule winning.
std::vector<std::uint8_t> tof_roles(const Engine_State& st, int ph, int n) {
    const int npar = std::max(0, st.Ctl.MAXS);
    // Indexed by parameter code, so entry 0 belongs to no parameter; the point step skips it by
    // passing roles + 1.
    std::vector<std::uint8_t> r(std::size_t(npar) + 1, Tof_Role_Unset);
    const auto& pc = st.PP.Prof_Code;
    const int top = pc.upper(2);
    // Codes outside 1..npar are ignored, and a code that already has a role keeps it. The order of
    // the calls below is therefore a precedence: a parameter shared by a Sig2 slot and a Gam2 slot
    // acts as Sigma2.
    const auto set = [&](int code, Tof_Role role) {
        if (code >= 1 && code <= npar && r[std::size_t(code)] == Tof_Role_Unset) r[std::size_t(code)] = std::uint8_t(role);
    };
    // The upper end is cut at the last slot the code table has, so a range may run past a shorter
    // table.
    const auto slots = [&](int a, int b, Tof_Role role) {
        for (int k = a; k <= std::min(b, top); ++k) set(pc(ph, k, n), role);
    };
    const int npr = st.PP.Npr(ph, n);
    slots(Prof::Sig2, Prof::Sig0, Tof_Role::Sigma2);
    slots(Prof::Str1, Prof::Strain_First + 14, Tof_Role::Strain);
    slots(Prof::Z1, Prof::Z1, Tof_Role::Sigma2);
    slots(Prof::Gam2, Prof::LStr_Tof, Tof_Role::Gamma);
    slots(Prof::LorStr, Prof::LorStr, Tof_Role::Xi);
    slots(Prof::Z0, Prof::Size_Base + 9, Tof_Role::Gamma);
    for (int k = Glb::Zero; k <= Glb::Dtt2; ++k) set(st.Pat.Glb_Code(k, n), Tof_Role::Position);
    slots(Prof::Shift1, Prof::Shift3, Tof_Role::Position);
    slots(Prof::Alpha0, Prof::Alpha0, Tof_Role::Alpha);
    slots(Prof::Alpha1, Prof::Alpha1, Tof_Role::Alpha);
    slots(Prof::Beta0, Prof::Beta0, Tof_Role::Beta);
    // In profile 13 the decay constant does not use Beta1. It is added into kappa in the point
    // step, so its parameter needs the derivative of the peak by kappa.
    slots(Prof::Beta1, Prof::Beta1, npr == 13 ? Tof_Role::Kappa : Tof_Role::Beta);
    if (npr == 10) {
        slots(Prof::Alph0t, Prof::Alph0t, Tof_Role::Alpha);
        slots(Prof::Alph1t, Prof::Alph1t, Tof_Role::Alpha);
        slots(Prof::Beta0t, Prof::Beta0t, Tof_Role::Beta);
        slots(Prof::Beta1t, Prof::Beta1t, Tof_Role::Beta);
        for (int k = Glb::Zerot; k <= Glb::Dtt2t; ++k) set(st.Pat.Glb_Code(k, n), Tof_Role::Position);
        set(st.Pat.Glb_Code(Glb::Xcross, n), Tof_Role::Cross_X);
        set(st.Pat.Glb_Code(Glb::Wcross, n), Tof_Role::Cross_W);
    }
    // Cell and propagation vector parameters move position, widths and exponentials at once
    // through Q, so they share one role whose factor combines all five slopes.
    slots(Prof::Metric_A, Prof::Metric_F, Tof_Role::Metric);
    const auto& kc = st.Ph.Prop_Vec_Code;
    if (kc.allocated())
        for (int v = 1; v <= std::min<int>(st.Ph.Nvk(ph), kc.upper(2)); ++v)
            for (int c = 1; c <= 3; ++c) set(kc(ph, v, c), Tof_Role::Metric);
    if (st.Ph.ModS(ph) != 0) slots(Prof::Shift_Cond_Base + 1, Prof::Shift_Cond_Last, Tof_Role::Position);
    // What no rule claimed, such as scale or structural parameters, only scales the peak: its
    // stored entry is a plain derivative of the intensity, and the point step multiplies it by V
    // alone.
    for (auto& x : r)
        if (x == Tof_Role_Unset) x = std::uint8_t(Tof_Role::Intensity);
    return r;
}

// A rise or decay coefficient the exponentials can use: positive and finite (a reciprocal form whose
// denominator is 0 gives an infinite one).
bool tof_shape_positive(float v) { return v > 0.0f && std::isfinite(v); }

// A rise or decay coefficient at or below zero leaves the reflection without a peak (the profile
// would be flat while the reflection list still gives it an intensity): the values read are refused,
// named by the formula of the shape.
[[noreturn]] void tof_shape_refused(Engine_State& st, int ph, int n, const Reflection_Code_Fields& rc, float d,
                                    bool alpha_ok, int npr) {
    // Only one constant is named: with both alpha and beta unusable, alpha_ok is false and the
    // text speaks of the rise.
    std::string which;
    if (npr == 10)
        which = alpha_ok ? "the decay constant 1/beta = n (beta0 + beta1 d) + (1-n) (beta0t - beta1t/d)"
                           " (beta0, beta1, beta0t, beta1t)"
                         : "the rise constant 1/alpha = n (alph0 + alph1 d) + (1-n) (alph0t - alph1t/d)"
                           " (alph0, alph1, alph0t, alph1t)";
    else if (npr == 13)
        which = alpha_ok ? "the decay constant 1/beta = beta0 (beta0)"
                         : "the rise constant 1/alpha = alph0 + alph1 lambda (alph0, alph1)";
    else
        which = alpha_ok ? "the decay coefficient beta = beta0 + beta1/d^4 (beta0, beta1)"
                         : "the rise coefficient alpha = alph0 + alph1/d (alph0, alph1)";
    const std::string text = " => Phase " + std::to_string(ph) + " in pattern " + std::to_string(n) + ": " + which +
                             " is 0 or negative at reflection " + std::to_string(rc.h) + " " + std::to_string(rc.k) +
                             " " + std::to_string(rc.l) + " (d = " + Tessera::trim_both(Tessera::fmt_F(d, 10, 4)) +
                             " A): give values that keep it positive over the range";
    Tessera::write_record(Run_Unit::Listing, text);
    Write_Message_Line(st.Msg, text);
    Stop_Warning_Message(st.Msg, " TOF peak shape without a rise or a decay", 1);
    throw Fatal_Stop(text);
}

} // namespace

// Slopes of the pseudo-Voigt FWHM H and mixing eta by the Gaussian FWHM HG and the Lorentzian FWHM
// gamma. H is the fifth root of a polynomial in HG and gamma, so each slope of H is the
// polynomial's partial derivative over 5 H^4. With gamma = 0, H equals HG and the slopes are
// dH_dHG = 1 and dH_dG = 2.69269 / 5 = 0.5385.
TCH_TOF_Slopes TCH_Derivatives_TOF(float sigma2, float gamma, float H) {
    constexpr float a1 = 2.69269f, a2 = 2.42843f, a3 = 4.47163f, a4 = 0.07842f;
    constexpr float e1 = 1.36603f, e2 = -0.47719f, e3 = 0.11116f;
    TCH_TOF_Slopes s;
    // The negated comparisons also catch NaN. The default slopes are returned before any division
    // by H or HG.
    if (!(H > 0.0f) || !(sigma2 > 0.0f)) return s;
    const float HG = std::sqrt(Eight_Ln2 * sigma2), g = gamma;
    const float H4 = 5.0f * H * H * H * H;
    s.dH_dHG = (5.0f * HG * HG * HG * HG + 4.0f * a1 * HG * HG * HG * g + 3.0f * a2 * HG * HG * g * g +
                2.0f * a3 * HG * g * g * g + a4 * g * g * g * g) / H4;
    s.dH_dG = (a1 * HG * HG * HG * HG + 2.0f * a2 * HG * HG * HG * g + 3.0f * a3 * HG * HG * g * g +
               4.0f * a4 * HG * g * g * g + 5.0f * g * g * g * g) / H4;
    // eta is a cubic in q = gamma / H, and ep is its derivative by q.
    const float q = g / H;
    const float ep = e1 + 2.0f * e2 * q + 3.0f * e3 * q * q;
    // gamma moves q directly and also through H, hence the bracket. This is the total slope by
    // gamma, while deta_dH below holds gamma fixed and must still be multiplied by dH_dHG to give
    // the Gaussian path.
    s.deta_dG = ep * (1.0f - q * s.dH_dG) / H;
    s.deta_dH = -ep * q / H;
    // Chains through dHG/dsigma2 = 8 ln 2 / (2 HG) = 2.7725887 / HG.
    s.deta_dsigma2 = -ep * q * 2.7725887f * s.dH_dHG / (H * HG);
    return s;
}

// Chooses the structure factor kernel by the phase's Jbt and leaves its result in FF(ir, n). The
// kernels receive deriv for the parameter derivatives; it is null when nothing is refined. An
// unlisted Jbt ends the run with a Fatal_Stop.
void Kind_Structure_Factor(Engine_State& st, int n, int ir, int ph, const std::array<float, 3>& H, float s2,
                           float* deriv) {
    const int jbt = st.Ph.Jbt(ph);
    const int offset = Atom_Offset(st.Ph, ph);
    switch (jbt) {
    case 0: {
        float f2 = 0.0f;
        Sfac_Crystal(st, n, ir, ph, st.Ph.Nsym(ph), st.Ph.Nat(ph), offset, st.Ph.Cen(ph), H, s2, f2, deriv);
        st.Dyn.FF(ir, n) = f2;
        return;
    }
    case 2: case -2: case 3: case -3:
        // deriv is left alone too, so these phases get no structural derivatives from here.
        return; // profile matching: FF keeps its value
    case 1: case -1: case 5: case -5: case 15: case -15:
        st.Dyn.FF(ir, n) = Powder_Magnetic_Structure_Factor(st, n, ir, ph, H, s2, deriv);
        return;
    case 6: {
        float f2 = 0.0f;
        Sfac_Modes(st, n, ir, ph, st.Ph.Nsym(ph), st.Ph.Nat(ph), offset, st.Ph.Cen(ph), H, s2, f2, deriv);
        st.Dyn.FF(ir, n) = f2;
        return;
    }
    case -6:
        st.Dyn.FF(ir, n) = Powder_Magnetic_Structure_Factor(st, n, ir, ph, H, s2, deriv); // the joint mode kernel
        return;
    case 4: case -4: {
        float f2 = 0.0f;
        Sfac_Rigid_Groups_Deriv(st, n, ir, ph, st.Ph.Nsym(ph), st.Ph.Nat(ph), offset, st.Ph.Cen(ph), H, s2, f2, deriv);
        st.Dyn.FF(ir, n) = f2;
        return;
    }
    case 10: case -10:
        st.Dyn.FF(ir, n) = Powder_Magnetic_Structure_Factor(st, n, ir, ph, H, s2, deriv); // the joint kernel
        return;
    default: break;
    }
    const std::string text = " => Structure factors of Jbt " + std::to_string(jbt) + " (phase " + std::to_string(ph) +
                             ") are not calculated by this build of the program";
    Stop_Warning_Message(st.Msg, text, 1);
    throw Fatal_Stop(text);
}

// Q is linear in the six metric coefficients, so each derivative is the index product that
// multiplies it. For H = (1, 2, 3) the products are 1, 4, 9, 6, 3, 2 for A to F. K carries the
// intensity, and the conversion from Q to peak changes is left to the Metric role.
void Add_Metric_Derivatives(const Engine_State& st, int ph, int n, const std::array<float, 3>& H, float K,
                            float* deriv) {
    const float h1 = H[0], h2 = H[1], h3 = H[2];
    const float q[6] = {h1 * h1, h2 * h2, h3 * h3, h2 * h3, h1 * h3, h1 * h2};
    for (int i = 0; i < 6; ++i) Add_Coded(deriv, Prof_Item(st, ph, Prof::Metric_A + i, n), K * q[i]);
}

// A change in a component of the propagation vector is taken to shift the same component of H, so
// dq is the gradient of Q by H. With A = B = C = 0.01, D = E = F = 0 and H = (1, 0, 0.5) it is
// (0.02, 0, 0.01).
void Add_Propagation_Derivatives(const Engine_State& st, int ph, int kv, const Metric_Coefficients& g,
                                 const std::array<float, 3>& H, float K, float* deriv) {
    const float h1 = H[0], h2 = H[1], h3 = H[2];
    const float dq[3] = {g.E * h3 + g.F * h2 + 2.0f * g.A * h1, g.D * h3 + 2.0f * g.B * h2 + g.F * h1,
                         2.0f * g.C * h3 + g.D * h2 + g.E * h1};
    for (int i = 1; i <= 3; ++i)
        add(deriv, Coded_Item{st.Ph.Prop_Vec_Code(ph, kv, i), st.Ph.Prop_Vec_Mult(ph, kv, i)}, K * dq[i - 1]);
}

// Prepares everything the point step reads for reflection ir of pattern n: position, widths,
// exponentials, the slopes between them and one stored derivative per parameter. Most stored
// entries are P times the slope of an intermediate quantity (flight time, variance, alpha and so
// on), not of the profile; the role of the parameter supplies the rest at each point. A stored
// entry and its role in tof_roles must therefore be changed together. errG and errL are only ever
// set to -1 here, so the caller must initialise them.
void Calc_Reflections_TOF(Engine_State& st, Reflection_Work& rw, int ir, int n, int& errG, int& errL) {
    auto& D = st.Dyn;
    const auto& P = st.Pat;
    const auto& pp = st.PP.Prof_Par;
    const auto prof = [&](int p, int k, int m) { return Prof_Item(st, p, k, m); };
    const auto glb = [&](int k, int m) { return Glb_Item(st, k, m); };
    const int npar = std::max(0, st.Ctl.MAXS);
    const Reflection_Code_Fields rc = Unpack_Reflection_Code(D.IREFS(ir, n));
    const int ph = rc.phase;
    if (ph < 1 || ph > st.Ctl.NPHASE || st.PP.Contrib(ph, n) == 0) return;

    // The role table is indexed by phase and has no pattern index, so reflection 1 builds it again
    // for the pattern at hand; a change in the number of phases or parameters also forces this.
    const bool stale = int(rw.Kind_Roles.size()) != st.Ctl.NPHASE || rw.Kind_Roles.empty() ||
                       rw.Kind_Roles[0].size() != std::size_t(npar) + 1;
    if (ir == 1 || stale) {
        rw.Kind_Roles.resize(std::size_t(st.Ctl.NPHASE));
        for (int p = 1; p <= st.Ctl.NPHASE; ++p) rw.Kind_Roles[std::size_t(p - 1)] = tof_roles(st, p, n);
    }

    const int npr = st.PP.Npr(ph, n);
    // Checked before anything is computed, because the switches further down treat their default
    // branch as profile 7 and would accept an unknown number silently.
    if (npr != 7 && npr != 9 && npr != 10 && npr != 13) {
        Stop_Warning_Message(st.Msg, " Illegal profile function request", 1);
        throw Fatal_Stop(" Illegal profile function request");
    }

    // Class parameters.
    int c = 0;
    float DHG2 = 0, DHLo = 0, Shft = 0, DUS1 = 0, DYG2 = 0;
    if (D.SPEC_REF(ir, n) != 0) {
        c = D.ICOD(ir, n);
        if (c >= 0 && c + 5 <= pp.upper(2)) {
            DHG2 = pp(ph, c + 1, n);
            DHLo = pp(ph, c + 2, n);
            Shft = pp(ph, c + 3, n);
            DUS1 = pp(ph, c + 4, n);
            DYG2 = pp(ph, c + 5, n);
        } else {
            // A class whose five slots do not fit in the table is treated as absent: the
            // corrections stay 0, and c = 0 suppresses the class derivatives at the end.
            c = 0;
        }
    }

    // Widths and exponentials, each with its instrumental part.
    const float sig2 = pp(ph, Prof::Sig2, n) + P.Sig2_i(n), sig1 = pp(ph, Prof::Sig1, n) + P.Sig1_i(n),
                sig0 = pp(ph, Prof::Sig0, n) + P.Sig0_i(n);
    const float gam2 = pp(ph, Prof::Gam2, n) + P.Gamma2_i(n), gam1 = pp(ph, Prof::Gam1, n) + P.Gamma1_i(n),
                gam0 = pp(ph, Prof::Gam0, n) + P.Gamma0_i(n);
    const float gsize = pp(ph, Prof::GauSiz, n), lstr = pp(ph, Prof::LStr_Tof, n),
                xi = pp(ph, Prof::LorStr, n);
    float alph0 = 0, beta0 = 0, alph1 = 0, beta1 = 0, alph0t = 0, beta0t = 0, alph1t = 0, beta1t = 0;
    // Profile 7 has no exponentials, so its coefficients stay 0 and the positivity test is not
    // applied to it.
    if (npr > 7) {
        alph0 = pp(ph, Prof::Alpha0, n) + P.Alpha0_i(n);
        beta0 = pp(ph, Prof::Beta0, n) + P.Beta0_i(n);
        alph1 = pp(ph, Prof::Alpha1, n) + P.Alpha1_i(n);
        beta1 = pp(ph, Prof::Beta1, n) + P.Beta1_i(n);
        alph0t = pp(ph, Prof::Alph0t, n) + P.Alpha0t_i(n);
        beta0t = pp(ph, Prof::Beta0t, n) + P.Beta0t_i(n);
        alph1t = pp(ph, Prof::Alph1t, n) + P.Alpha1t_i(n);
        beta1t = pp(ph, Prof::Beta1t, n) + P.Beta1t_i(n);
    }
    const float zero = Pattern_Zero(P, n), dtt1 = P.Glb_Par(Glb::Dtt1, n) + P.Dtt1_i(n),
                dtt2 = P.Glb_Par(Glb::Dtt2, n) + P.Dtt2_i(n);
    const float sin_bank = P.Glb_Par(Glb::Bank_Sin_Theta, n);

    // Scattering vector and metric.
    const int kv = D.IHKL(ir, n);
    const bool sat = Names_Propagation_Vector(st, ph, kv);
    const Micro_Vec3 H = Scattering_Vector(st, ph, rc.h, rc.k, rc.l, kv);
    const Metric_Coefficients g = Metric_Coefficients_Of(st, ph, n);
    const float Q = Inverse_D2(g, H);
    // The negated test also stops a NaN Q, before the square root and the divisions by d.
    if (!(Q > 0.0f)) return; // a null vector has no flight time
    const float s2 = 0.25f * Q;
    const float d = 1.0f / std::sqrt(Q);
    const float lam = sin_bank * d;

    // Layer broadening (a FWHM in microseconds).
    float L = 0.0f;
    const int la = st.Ph.LAYER_AXIS(ph);
    if (la >= 1 && la <= 3) {
        // Zero-based indices of the two axes other than la: for la = 1 they are 1 and 2, for la =
        // 2 they are 2 and 0, for la = 3 they are 0 and 1.
        const int i1 = la % 3, i2 = (la + 1) % 3;
        // Reflections along the layer axis, whose two other indices round to 0, receive no layer
        // broadening.
        if (std::nearbyint(H[std::size_t(i1)]) != 0.0f || std::nearbyint(H[std::size_t(i2)]) != 0.0f) {
            const float ca2 = st.Ph.Phase_Metrics(ph).GR[std::size_t(la - 1)][std::size_t(la - 1)];
            L = dtt1 * d * d * (H[std::size_t(la - 1)] * ca2 * d);
        }
    }

    Micro_Derivatives gs{}, zs{}, rs{};
    // The three models fill gs, zs and rs with derivatives by their own coefficients; these are
    // used only near the end, once P is known.
    const float S = STRAIN(st, n, ir, H, ph, Q, g, &gs);
    const float Z = Size_Broadening(st, n, ir, 1, H, ph, Q, g, &zs);
    const float ds = Hkl_Shift(st, n, ir, 1, H, ph, d, Q, g, &rs);
    // S is a variance term, so its FWHM goes with the square root: S = 4 gives 4.70964. The
    // absolute value keeps the root real for a negative S, while the variance below takes S with
    // its sign.
    const float hss = Fwhm_Of_Sigma * std::sqrt(std::fabs(S));
    rw.Strain_Fwhm(ir) = hss;

    // Position and moderator constants.
    float T = 0, alpha = 0, beta = 0, nfr = 1, cn = 0, Te = 0, Tt = 0;
    switch (npr) {
    case 10: {
        const float xc = P.Glb_Par(Glb::Xcross, n) + P.xcross_i(n),
                    wc = P.Glb_Par(Glb::Wcross, n) + P.wcross_i(n);
        const float z = wc * (xc - 1.0f / d);
        // nfr is the weight of the epithermal branch and 1 - nfr that of the thermal one. Where
        // 1/d equals xc, z is 0 and both branches count a half; with a positive wc, shorter
        // d-spacings move the weight towards the epithermal branch.
        nfr = 0.5f * TSML_Tof_Shapes::Erfc_Sp(z);
        Te = zero + dtt1 * d;
        Tt = P.Glb_Par(Glb::Zerot, n) + P.Zerot_i(n) + (P.Glb_Par(Glb::Dtt1t, n) + P.Dtt1t_i(n)) * d -
             (P.Glb_Par(Glb::Dtt2t, n) + P.Dtt2t_i(n)) / d;
        T = Shft + nfr * Te + (1.0f - nfr) * Tt;
        // The two branches are mixed in 1/alpha and not in alpha, which is why the derivatives of
        // this profile carry -alpha^2. The same holds for beta.
        alpha = 1.0f / (nfr * (alph0 + alph1 * d) + (1.0f - nfr) * (alph0t - alph1t / d));
        beta = 1.0f / (nfr * (beta0 + beta1 * d) + (1.0f - nfr) * (beta0t - beta1t / d));
        // This is dT/dz through the mixing weight; times dz/dd = wc / d^2 it becomes the last term
        // of dT_dd.
        cn = 0.5f * (Te - Tt) * TSML_Tof_Shapes::Erfc_Deriv_Sp(z);
        if (!tof_shape_positive(alpha) || !tof_shape_positive(beta))
            tof_shape_refused(st, ph, n, rc, d, tof_shape_positive(alpha), npr);
        break;
    }
    case 9:
        T = ds + D.SL_I(ir, n) + Shft + dtt1 * d;
        alpha = alph0 + D.ALFI(ir, n) + alph1 / d;
        beta = beta0 + D.BETI(ir, n) + beta1 / (d * d * d * d);
        if (!tof_shape_positive(alpha) || !tof_shape_positive(beta))
            tof_shape_refused(st, ph, n, rc, d, tof_shape_positive(alpha), npr);
        break;
    case 13:
        T = ds + D.SL_I(ir, n) + Shft + dtt1 * d;
        // ALFI is added outside the reciprocal, so the derivatives must subtract it again before
        // squaring. BETI stands to beta in the same way.
        alpha = 1.0f / (alph0 + alph1 * lam) + D.ALFI(ir, n);
        beta = 1.0f / beta0 + D.BETI(ir, n);
        if (!tof_shape_positive(alpha) || !tof_shape_positive(beta))
            tof_shape_refused(st, ph, n, rc, d, tof_shape_positive(alpha), npr);
        break;
    default: // 7
        T = ds + D.SL_I(ir, n) + Shft + dtt1 * d;
        break;
    }
    D.REFS(ir, Refs::Position, n) = T;
    D.REFS(ir, Refs::Sin2_Or_D, n) = d;
    D.REFS(ir, Refs::Tof_Alpha, n) = alpha;
    D.REFS(ir, Refs::Tof_Beta, n) = beta;
    // The point step centres the peak here, not at the local T. The call receives the state rather
    // than T, so keep it after the stores above.
    rw.Peak_Pos(ir) = Peak_Position(st, n, ph, ir);

    // Gaussian variance and Lorentzian width.
    const float var = DHG2 + D.GGI(ir, n) + sig0 + L * L / Eight_Ln2 +
                      (DUS1 + sig1 + (sig2 + gsize) * d * d + (1.0f - xi) * (1.0f - xi) * S) * d * d;
    if (var >= 0.0f) {
        D.HALFG(ir, n) = var;
    } else {
        // The held value keeps the square root below real. The point step recognises it by
        // Width_Held and then takes its slope at a substitute width. A NaN variance lands in this
        // branch as well.
        D.HALFG(ir, n) = Held_Width;
        errG = -1;
        width_message(" => Square of Gaussian-FWHM <0 :", var, ph, T, " Fixing to HG=1.0e-10");
    }
    // The strain FWHM enters linearly with weight xi, whereas the Gaussian variance takes S with
    // weight (1 - xi)^2; xi thus divides the strain between the two widths.
    const float gam = DHLo + gam0 + D.CCI(ir, n) + (gam1 + lstr + xi * hss) * d + (gam2 + DYG2 + Z) * d * d;
    if (gam >= 0.0f) {
        D.HALFL(ir, n) = gam;
    } else {
        D.HALFL(ir, n) = Held_Width;
        errL = -1;
        width_message(" => Lorentzian-FWHM <0 :", gam, ph, T, " Fixing to HL=1.0e-10");
    }
    const float HG = Fwhm_Of_Sigma * std::sqrt(D.HALFG(ir, n));
    float Hw = HG, eta = 0.0f;
    // Up to 0.001 the peak is treated as a pure Gaussian, with Hw = HG and eta = 0. The point step
    // uses the same limit on HALFL to choose between these slopes and the Gaussian ones 1 and 0,
    // so the two limits must stay equal.
    if (D.HALFL(ir, n) > 0.001f) TCH_Fwhm_Eta(HG, D.HALFL(ir, n), Hw, eta);
    D.REFS(ir, Refs::Fwhm, n) = Hw;
    D.GAM(ir, n) = eta;
    {
        const TCH_TOF_Slopes sl = D.HALFL(ir, n) > 0.001f ? TCH_Derivatives_TOF(D.HALFG(ir, n), D.HALFL(ir, n), Hw)
                                                          : TCH_TOF_Slopes{};
        rw.Width_Slopes(1, ir) = sl.dH_dHG;
        rw.Width_Slopes(2, ir) = sl.dH_dG;
        rw.Width_Slopes(3, ir) = sl.deta_dH;
        rw.Width_Slopes(4, ir) = sl.deta_dG;
    }

    // Structure factor by the phase's kind.
    std::vector<float>& dvec = scratch(npar);
    float* dv = dvec.data();
    // This comes before the corrections because Pv starts from FF, and because dv must already
    // hold the structural derivatives when Pref_Orient_TOF receives it.
    Kind_Structure_Factor(st, n, ir, ph, H, s2, npar > 0 ? dv : nullptr);

    // Corrections.
    float Pv = D.FF(ir, n);
    Pref_Orient_TOF(st, n, ir, ph, Q, s2, H, g, Pv, npar > 0 ? 1 : 0, dv);
    // With nothing refined, the peak and its intensity are complete here, and the slopes and
    // stored derivatives are not written.
    if (npar == 0) return;

    const float d2 = d * d, d4 = d2 * d2;
    const float scale = pp(ph, Prof::Scale, n);
    // The point step multiplies by V, which already contains the scale, so the factor is divided
    // out here: Pv = 6 with scale 2 stores 3. A zero scale gets no entry, which avoids the
    // division.
    if (scale != 0.0f) add(dv, prof(ph, Prof::Scale, n), Pv / scale);
    // Position items, as P dT/dp.
    const float nn = npr == 10 ? nfr : 1.0f;
    add(dv, glb(Glb::Zero, n), nn * Pv);
    add(dv, glb(Glb::Dtt1, n), nn * d * Pv);
    float dT_dd; // dT/dd of the flight time
    if (npr == 10) {
        const float xc = P.Glb_Par(Glb::Xcross, n) + P.xcross_i(n),
                    wc = P.Glb_Par(Glb::Wcross, n) + P.wcross_i(n);
        add(dv, glb(Glb::Zerot, n), (1.0f - nfr) * Pv);
        add(dv, glb(Glb::Dtt1t, n), (1.0f - nfr) * d * Pv);
        add(dv, glb(Glb::Dtt2t, n), -(1.0f - nfr) * Pv / d);
        // Only P is stored for the two cross-over items. Their slopes through nfr go to
        // Kind_Slopes 6 and 7, and the point step combines them with the effect of nfr on
        // position, rise and decay.
        add(dv, glb(Glb::Xcross, n), Pv);
        add(dv, glb(Glb::Wcross, n), Pv);
        (void)xc;
        (void)wc;
        dT_dd = nfr * dtt1 +
                (1.0f - nfr) * (P.Glb_Par(Glb::Dtt1t, n) + P.Dtt1t_i(n) +
                                (P.Glb_Par(Glb::Dtt2t, n) + P.Dtt2t_i(n)) / d2) +
                wc * cn / d2;
    } else {
        add(dv, glb(Glb::Dtt2, n), d2 * Pv);
        dT_dd = dtt1 + 2.0f * dtt2 * d;
    }
    {
        // How each quantity moves with d (the metric items act through it), and with the epithermal
        // fraction n of profile 10 (the cross-over items act through it).
        const float dvar_dd = 2.0f * d * (DUS1 + sig1 + (1.0f - xi) * (1.0f - xi) * S) + 4.0f * (sig2 + gsize) * d2 * d +
                              6.0f * L * L / (Eight_Ln2 * d);
        // xi * hss and Z are held constant here, so the slope covers only the explicit powers of
        // d.
        const float dgam_dd = gam1 + lstr + xi * hss + 2.0f * (gam2 + DYG2 + Z) * d;
        float dal_dd = 0, dbe_dd = 0, dn_dxc = 0, dn_dw = 0, dal_dn = 0, dbe_dn = 0;
        switch (npr) {
        case 9:
            dal_dd = -alph1 / d2;
            dbe_dd = -4.0f * beta1 / (d4 * d);
            break;
        case 13: {
            // Only the reciprocal part depends on d; its slope by lam is -a^2 alph1, and lam =
            // sin_bank * d brings in sin_bank.
            const float a = alpha - D.ALFI(ir, n);
            dal_dd = -a * a * alph1 * sin_bank;
            break;
        }
        case 10: {
            const float xc = P.Glb_Par(Glb::Xcross, n) + P.xcross_i(n),
                        wc = P.Glb_Par(Glb::Wcross, n) + P.wcross_i(n);
            const float z = wc * (xc - 1.0f / d);
            const float half_e = 0.5f * TSML_Tof_Shapes::Erfc_Deriv_Sp(z);
            // z = wc (xc - 1/d) grows with d at the rate wc / d^2, hence the factor.
            const float dn_dd = half_e * wc / d2;
            dn_dxc = half_e * wc;
            dn_dw = half_e * (xc - 1.0f / d);
            // 1/alpha is linear in nfr, so its slope is the difference between the epithermal and
            // thermal branches, and the reciprocal contributes -alpha^2.
            dal_dn = -alpha * alpha * ((alph0 + alph1 * d) - (alph0t - alph1t / d));
            dbe_dn = -beta * beta * ((beta0 + beta1 * d) - (beta0t - beta1t / d));
            // The first part is the change within each branch, the second the change in the mix.
            // The thermal term is alph0t - alph1t/d, whose slope by d is +alph1t/d^2.
            dal_dd = -alpha * alpha * (nfr * alph1 + (1.0f - nfr) * alph1t / d2) + dal_dn * dn_dd;
            dbe_dd = -beta * beta * (nfr * beta1 + (1.0f - nfr) * beta1t / d2) + dbe_dn * dn_dd;
            break;
        }
        default:
            break;
        }
        // From d = Q^(-1/2) follows dd/dQ = -d^3 / 2; for d = 2, Q is 0.25 and the slope is -4.
        const float dd_dQ = -0.5f * d * d2;
        // The order is a contract with the point step, which reads entries by number: 0 to 4 are
        // the slopes by Q of position, variance, Lorentzian width, alpha and beta; 5 and 6 those
        // of nfr by xc and wc; 7 to 9 those of position, alpha and beta by nfr.
        const float v[10] = {dT_dd * dd_dQ, dvar_dd * dd_dQ, dgam_dd * dd_dQ, dal_dd * dd_dQ, dbe_dd * dd_dQ,
                             dn_dxc,        dn_dw,          Te - Tt,        dal_dn,         dbe_dn};
        for (int k = 0; k < 10; ++k) rw.Kind_Slopes(k + 1, ir) = v[k];
    }
    const float K = Pv; // the metric items act through Q: the point step applies d/dQ of each quantity
    Add_Metric_Derivatives(st, ph, n, H, K, dv);
    // Only a reflection that names a propagation vector depends on its components.
    if (sat) Add_Propagation_Derivatives(st, ph, kv, g, H, K, dv);
    // The class shift and the shift models move the flight time of profiles 7, 9 and 13 only.
    if (c > 0) add(dv, prof(ph, c + 3, n), Pv);
    if (const int mods = st.Ph.ModS(ph); mods != 0 && npr != 10) {
        const int count = (mods == 1 || mods == -1 || mods == 2) ? 3 : Micro_Derivative_Count;
        for (int j = 1; j <= count; ++j) add(dv, prof(ph, Shift_Slot(mods, j), n), rs[std::size_t(j - 1)] * Pv);
    }
    // Rise and decay constants.
    switch (npr) {
    case 9:
        add(dv, prof(ph, Prof::Alpha0, n), Pv);
        add(dv, prof(ph, Prof::Beta0, n), Pv);
        add(dv, prof(ph, Prof::Alpha1, n), Pv / d);
        add(dv, prof(ph, Prof::Beta1, n), Pv / d4);
        break;
    case 13: {
        // The tabulated parts ALFI and BETI are removed, since just the reciprocals depend on the
        // coefficients. With beta0 = 4, b is 0.25 and the stored slope is -0.0625 P.
        const float a = alpha - D.ALFI(ir, n), b = beta - D.BETI(ir, n);
        add(dv, prof(ph, Prof::Alpha0, n), -a * a * Pv);
        add(dv, prof(ph, Prof::Beta0, n), -b * b * Pv);
        add(dv, prof(ph, Prof::Alpha1, n), -lam * a * a * Pv);
        // Beta1 adds directly to kappa in this profile, so its slope is 1 and the Kappa role does
        // the rest.
        add(dv, prof(ph, Prof::Beta1, n), Pv);
        break;
    }
    case 10: {
        const float a2 = alpha * alpha, b2 = beta * beta;
        add(dv, prof(ph, Prof::Alpha0, n), -a2 * nfr * Pv);
        add(dv, prof(ph, Prof::Beta0, n), -b2 * nfr * Pv);
        add(dv, prof(ph, Prof::Alpha1, n), -a2 * nfr * d * Pv);
        add(dv, prof(ph, Prof::Beta1, n), -b2 * nfr * d * Pv);
        add(dv, prof(ph, Prof::Alph0t, n), -a2 * (1.0f - nfr) * Pv);
        add(dv, prof(ph, Prof::Beta0t, n), -b2 * (1.0f - nfr) * Pv);
        // The sign is positive because alph1t is subtracted inside the reciprocal, which cancels
        // the minus of -alpha^2; beta1t follows the same rule.
        add(dv, prof(ph, Prof::Alph1t, n), a2 * (1.0f - nfr) * Pv / d);
        add(dv, prof(ph, Prof::Beta1t, n), b2 * (1.0f - nfr) * Pv / d);
        break;
    }
    default:
        break;
    }
    // Widths.
    add(dv, prof(ph, Prof::Sig2, n), d4 * Pv);
    add(dv, prof(ph, Prof::Sig1, n), d2 * Pv);
    add(dv, prof(ph, Prof::Sig0, n), Pv);
    add(dv, prof(ph, Prof::Z1, n), d4 * Pv);
    // One factor d suffices although S enters the variance with d^2: the Strain factor of the
    // point step supplies the other for the Gaussian part, while the Lorentzian part needs just
    // one.
    for (int j = 1; j <= 15; ++j) add(dv, prof(ph, Strain_Slot(j), n), d * gs[std::size_t(j - 1)] * Pv);
    add(dv, prof(ph, Prof::LorStr, n), d * Pv);
    add(dv, prof(ph, Prof::Gam2, n), d2 * Pv);
    add(dv, prof(ph, Prof::Gam1, n), d * Pv);
    add(dv, prof(ph, Prof::Gam0, n), Pv);
    add(dv, prof(ph, Prof::LStr_Tof, n), d * Pv);
    for (int j = 1; j <= 9; ++j) add(dv, prof(ph, Size_Slot(j), n), d2 * zs[std::size_t(j - 1)] * Pv);
    // These follow the slots read at the top: c + 1 and c + 4 belong to the variance, c + 2 and c
    // + 5 to the Lorentzian width. The class roles in the point step are listed in the same order.
    if (c > 0) {
        add(dv, prof(ph, c + 1, n), Pv);
        add(dv, prof(ph, c + 2, n), Pv);
        add(dv, prof(ph, c + 4, n), d2 * Pv);
        add(dv, prof(ph, c + 5, n), d2 * Pv);
    }
    // The unused entry 0 is dropped, so parameter j lands in Deriv(j, ir). The scratch vector is
    // cleared by the next reflection of this thread, so this copy is what survives.
    std::copy(dvec.begin() + 1, dvec.begin() + 1 + npar, &rw.Deriv(1, ir));
}

} // namespace refine
