// The constant-wavelength reflection step: everything that belongs to one reflection in a cycle
// (Bragg angle, widths, structure factor, corrections) and its derivative vector against P = FF CORR,
// stored for every reflection so that the points of the pattern can be shared among threads.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"
#include "math/units.hpp"
#include "refine/cycle/cw_steps.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/cycle/pattern_steps.hpp"
#include "refine/intensities/microstructure_models.hpp"
#include "refine/data/tch_widths.hpp"
#include "refine/intensities/preferred_orientation.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/host/run_files.hpp"
#include "refine/sfac/sfac_magnetic.hpp"
#include "refine/sfac/sfac_modes.hpp"
#include "refine/rigid/rigid_groups.hpp"

#if __has_include("refine/sfac/sfac_crystal.hpp")
#include "refine/sfac/sfac_crystal.hpp"
#include "refine/state/coded_item.hpp"
#include "refine/state/slot_names.hpp"
#else
namespace refine {
void Sfac_Crystal(Engine_State& st, int n, int ir, int ph, int nsym, int nat, int offset, int cen,
                  const std::array<float, 3>& hkl, float s2, float& result, float* deriv);
}
#endif

namespace refine {

namespace {

constexpr float Rad_Deg = 57.29578f;
constexpr float Two_Over_Rad = 114.59155f; // 360/pi

[[noreturn]] void not_built(Engine_State& st, const std::string& what, int ph) {
    const std::string text = " => " + what + " (phase " + std::to_string(ph) + ") are not calculated by this build of the program";
    Stop_Warning_Message(st.Msg, text, 1);
    throw Fatal_Stop(text);
}

void add(float* d, Coded_Item c, float v) { Add_Coded(d, c, v); }

// The listing line of a negative squared width of reflection ir, or kept for the caller.
void width_message(Engine_State& st, int ir, const char* what, float pos, int ph, const char* fix) {
    (void)st;
    std::string text = std::string(what) + Tessera::fmt_F(pos, 8, 3) + " for phase no. " + Tessera::fmt_I(ph, 4) + fix;
    if (CW_Held_Lines)
        CW_Held_Lines->push_back({ir, std::move(text)});
    else
        Tessera::write_record(Run_Unit::Listing, text);
}

// The phases' derivative roles are made again at the first reflection of a cycle, or when they do
// not fit the pattern or the parameter count.
bool roles_stale(const Engine_State& st, const Reflection_Work& rw, int n) {
    return int(rw.Roles.size()) < st.Ctl.NPHASE || rw.Roles.empty() || rw.Roles[0].Pattern != n ||
           rw.Roles[0].Off.size() != std::size_t(std::max(st.Ctl.MAXS, 0)) + 1;
}

// Scratch vector of the step (element 0 unused); the kernels add into it.
std::vector<float>& scratch(int npar) {
    thread_local std::vector<float> v;
    v.assign(std::size_t(std::max(npar, 0)) + 1, 0.0f);
    return v;
}

} // namespace

void Calc_Reflections_CW(Engine_State& st, Reflection_Work& rw, int ir, int n, int& errG, int& errL) {
    Calc_Reflections_CW(st, rw, ir, n, errG, errL, CW_Width_Texts{});
}

void Calc_Reflections_CW(Engine_State& st, Reflection_Work& rw, int ir, int n, int& errG, int& errL,
                         const CW_Width_Texts& texts) {
    auto& D = st.Dyn;
    const int npar = st.Ctl.MAXS;
    const Reflection_Code_Fields rc = Unpack_Reflection_Code(D.IREFS(ir, n));
    const int ph = rc.phase, w = std::clamp(rc.w, 1, 2);
    if (ph < 1 || ph > st.Ctl.NPHASE || st.PP.Contrib(ph, n) == 0) return;

    if (ir == 1 || roles_stale(st, rw, n)) {
        // The roles of every phase, once per cycle (the first reflection comes first in every cycle).
        rw.Roles.resize(std::size_t(st.Ctl.NPHASE));
        for (int p = 1; p <= st.Ctl.NPHASE; ++p) {
            const int npr = st.PP.Npr(p, n);
            rw.Roles[std::size_t(p - 1)] =
                npr == 7    ? Build_Derivative_Roles(st, p, n, Deriv_Variant::TCH)
                : npr == 12 ? Build_Derivative_Roles(st, p, n, Deriv_Variant::PV)
                            : Build_Generic_Roles(st, p, n, npr);
        }
        rw.Shapes.Num_Profile.load(st.Rec);
    }

    const auto& pp = st.PP.Prof_Par;
    const auto prof = [&](int p, int k, int m) { return Prof_Item(st, p, k, m); };
    const auto glb = [&](int k, int m) { return Glb_Item(st, k, m); };
    const auto& P = st.Pat;
    const int npr = st.PP.Npr(ph, n);
    const bool tch = npr == 7;
    if (npr < 0 || (npr > 8 && npr != 11 && npr != 12)) {
        Stop_Warning_Message(st.Msg, " Illegal profile function request", 1);
        throw Fatal_Stop(" Illegal profile function request");
    }

    // Widths of the reflection's wavelength, and the class terms.
    const bool second = w == 2 && P.UVW2_Flag(n) == 1;
    const int iu = second ? Prof::U2 : Prof::U;
    const float U = pp(ph, iu, n), V = pp(ph, iu + 1, n), W = pp(ph, iu + 2, n);
    const float GauSiz = pp(ph, Prof::GauSiz, n);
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
            c = 0;
        }
    }

    // Scattering vector and metric.
    const int kv = D.IHKL(ir, n);
    const Micro_Vec3 H = Scattering_Vector(st, ph, rc.h, rc.k, rc.l, kv);
    const Metric_Coefficients g = Metric_Coefficients_Of(st, ph, n);
    const float q = Inverse_D2(g, H);
    const float lam = P.Lambda1_2(w, n);
    const float sin2 = 0.25f * lam * lam * q;
    if (!(sin2 <= 1.0f) || !(q > 0.0f)) return; // no Bragg angle: nothing stored this cycle
    const float cos2 = 1.0f - sin2;
    const float t = std::sqrt(sin2 / cos2);
    const float tth = 2.0f * std::atan(t);
    const float c0 = std::cos(0.5f * tth), s0 = std::sin(0.5f * tth);
    const float sin2t = std::sin(tth), cos2t = std::cos(tth);
    const float tan2t = std::tan(tth);
    const float s2 = 0.25f * q;
    rw.Tan_Theta(ir) = t;
    rw.Tan_2Theta(ir) = tan2t;

    // Layer term (degrees).
    float L = 0.0f;
    const int la = st.Ph.LAYER_AXIS(ph);
    if (la >= 1 && la <= 3) {
        const int i1 = la % 3, i2 = (la + 1) % 3;
        if (std::nearbyint(H[std::size_t(i1)]) != 0.0f || std::nearbyint(H[std::size_t(i2)]) != 0.0f) {
            const float ca2 = st.Ph.Phase_Metrics(ph).GR[std::size_t(la - 1)][std::size_t(la - 1)];
            const float e = H[std::size_t(la - 1)] * ca2 / std::sqrt(q);
            L = lam * Two_Over_Rad * e / c0;
        }
    }

    // Strain variance, Lorentzian size width and the model shift, each with its coefficients' derivatives.
    Micro_Derivatives gs, zs, rs;
    const float S2 = STRAIN(st, n, ir, H, ph, q, g, &gs);
    const float Z = tch ? Size_Broadening(st, n, ir, w, H, ph, q, g, &zs) : 0.0f;
    const float xi = pp(ph, Prof::LorStr, n);
    rw.Strain_Fwhm(ir) = std::sqrt(std::fabs(S2));
    const float U_eff = U + DUS1 + (tch ? (1.0f - xi) * (1.0f - xi) * S2 : S2);
    const float X_eff = pp(ph, Prof::X, n) + xi * std::sqrt(std::fabs(S2));
    const float Y_eff = pp(ph, Prof::Y, n) + (tch ? Z + DYG2 : 0.0f);
    const float Dshift = Hkl_Shift(st, n, ir, w, H, ph, t, q, g, &rs);

    D.REFS(ir, Refs::Position, n) = Shft + Dshift + tth * Rad_Deg;
    D.REFS(ir, Refs::Sin2_Or_D, n) = 1.0f / std::sqrt(q);
    const float pos = D.REFS(ir, Refs::Position, n);
    const bool asym = pos <= P.AsyLim(n);
    const float t2 = asym ? tan2t : 0.0f;

    // Gaussian width.
    const float sycos = P.Glb_Par(Glb::SyCos, n), sysin = P.Glb_Par(Glb::SySin, n);
    const bool perp = P.GEOM_FLAG(n) != 0;
    const float Xd = perp ? cos2t : c0;
    const float tth_side = pos + sycos * Xd + sysin * sin2t; // the split pseudo-Voigt's side angle
    float HG2 = W + D.GGI(ir, n) + DHG2 + GauSiz / cos2 + L * L + (V + U_eff * t) * t;
    if (npr == 11 && tth_side <= 90.0f) HG2 += pp(ph, Prof::S_L, n) / (t * t);
    if (HG2 >= 0.0f) {
        D.HALFG(ir, n) = std::sqrt(HG2);
    } else {
        D.HALFG(ir, n) = Held_Width;
        errG = -1;
        width_message(st, ir, texts.gauss, pos, ph, texts.gauss_fix);
    }
    float Hfw = D.HALFG(ir, n);
    if (tch) {
        float HL = DHLo + D.CCI(ir, n) + Y_eff / c0 + X_eff * t;
        if (HL < 0.0f) {
            HL = Held_Width;
            errL = -1;
            width_message(st, ir, texts.lor, pos, ph, texts.lor_fix);
        }
        D.HALFL(ir, n) = HL;
        float eta = 0.0f;
        TCH_Fwhm_Eta(D.HALFG(ir, n), HL, Hfw, eta);
        D.GAM(ir, n) = eta;
        TCH_Derivatives(D.HALFG(ir, n), HL, Hfw, rw.Width_Slopes(1, ir), rw.Width_Slopes(2, ir),
                        rw.Width_Slopes(3, ir), rw.Width_Slopes(4, ir));
    }
    if (npr == 11) {
        float HR2 =
            GauSiz / cos2 + pp(ph, Prof::Wr, n) + ((S2 + pp(ph, Prof::Ur, n)) * t + pp(ph, Prof::Vr, n)) * t;
        if (tth_side > 90.0f) HR2 += pp(ph, Prof::D_L, n) / (t * t);
        D.HALFL(ir, n) = HR2 >= 0.0f ? std::sqrt(HR2) : Held_Width;
    }
    D.REFS(ir, Refs::Fwhm, n) = Hfw;

    // Peak position with the zero and displacement terms (from the Bragg angle), for the profile step.
    rw.Peak_Pos(ir) = Cw_Peak_Position(st, n, ph, pos, tth);

    // Structure factor by the phase's kind, into a scratch vector the kernel adds to.
    std::vector<float>& d = scratch(npar);
    float* dv = npar > 0 ? d.data() : nullptr;
    const int jbt = st.Ph.Jbt(ph);
    const int offset = Atom_Offset(st.Ph, ph);
    switch (jbt) {
    case 0: {
        float f2 = 0.0f;
        Sfac_Crystal(st, n, ir, ph, st.Ph.Nsym(ph), st.Ph.Nat(ph), offset, st.Ph.Cen(ph), H, s2, f2, dv);
        D.FF(ir, n) = f2;
        break;
    }
    case 2: case -2: case 3: case -3:
        break; // profile matching: FF keeps its value
    case 1: case -1: case 5: case -5:
        D.FF(ir, n) = Powder_Magnetic_Structure_Factor(st, n, ir, ph, H, s2, dv);
        break;
    case 4: case -4: {
        float f2 = 0.0f;
        Sfac_Rigid_Groups_Deriv(st, n, ir, ph, st.Ph.Nsym(ph), st.Ph.Nat(ph), offset, st.Ph.Cen(ph), H, s2, f2, dv);
        D.FF(ir, n) = f2;
        break;
    }
    case 6: {
        float f2 = 0.0f;
        Sfac_Modes(st, n, ir, ph, st.Ph.Nsym(ph), st.Ph.Nat(ph), offset, st.Ph.Cen(ph), H, s2, f2, dv);
        D.FF(ir, n) = f2;
        break;
    }
    case -6:
        D.FF(ir, n) = Powder_Magnetic_Structure_Factor(st, n, ir, ph, H, s2, dv); // the joint mode kernel
        break;
    case 10: case -10:
        D.FF(ir, n) = Powder_Magnetic_Structure_Factor(st, n, ir, ph, H, s2, dv); // the joint kernel
        break;
    case 15: case -15:
        D.FF(ir, n) = Powder_Magnetic_Structure_Factor(st, n, ir, ph, H, s2, dv); // the supercell kernel
        break;
    default:
        not_built(st, "Structure factors of Jbt " + std::to_string(jbt), ph);
    }

    // Corrections: preferred orientation, the overall displacement factor, microabsorption and the
    // second wavelength's weight, with their derivatives; CORR holds the factor.
    float Pv = D.FF(ir, n);
    Pref_Orient_CW(st, n, w, ir, ph, q, s2, H, g, sin2, Pv, 1, dv);
    if (npar == 0 || rw.Values_Only) return;

    // Profile items.
    const float scale = pp(ph, Prof::Scale, n);
    if (scale != 0.0f) add(dv, prof(ph, Prof::Scale, n), Pv / scale);
    const float K = 0.25f * lam * lam * Rad_Deg * Pv / (s0 * c0);
    Add_Metric_Derivatives(st, ph, n, H, K, dv);
    if (Names_Propagation_Vector(st, ph, kv)) Add_Propagation_Derivatives(st, ph, kv, g, H, K, dv);
    add(dv, prof(ph, iu, n), t * t * Pv);
    add(dv, prof(ph, iu + 1, n), t * Pv);
    add(dv, prof(ph, iu + 2, n), Pv);
    add(dv, prof(ph, Prof::GauSiz, n), Pv / cos2);
    const float tth_k = D.REFS(ir, Refs::Position, n), Hk = D.REFS(ir, Refs::Fwhm, n);
    if (npr == 5 || npr == 11 || npr == 12) {
        // eta = LorStr H + X 2theta + Shape1
        add(dv, prof(ph, Prof::LorStr, n), Hk * Pv);
        add(dv, prof(ph, Prof::X, n), tth_k * Pv);
        add(dv, prof(ph, Prof::Shape1, n), Pv);
    }
    if ((npr == 7 || npr == 12) && asym) {
        add(dv, prof(ph, Prof::S_L, n), Pv);
        add(dv, prof(ph, Prof::D_L, n), Pv);
    }
    switch (npr) {
    case 7:
        add(dv, prof(ph, Prof::LorStr, n), rw.Strain_Fwhm(ir) * t * Pv);
        add(dv, prof(ph, Prof::X, n), Pv); // X: the distribution supplies tan(theta)
        add(dv, prof(ph, Prof::Y, n), Pv / c0);
        break;
    case 11:
        add(dv, prof(ph, Prof::Shp1, n), Pv / (t * t));
        add(dv, prof(ph, Prof::Shp2, n), Pv / (t * t));
        add(dv, prof(ph, Prof::Ur, n), t * t * Pv);
        add(dv, prof(ph, Prof::Vr, n), t * Pv);
        add(dv, prof(ph, Prof::Wr, n), Pv);
        add(dv, prof(ph, Prof::Etar0, n), Pv);
        add(dv, prof(ph, Prof::Xr, n), tth_k * Pv);
        break;
    case 6:
        add(dv, prof(ph, Prof::X, n), 100.0f * Pv / tth_k);
        add(dv, prof(ph, Prof::Y, n), 10000.0f * Pv / (tth_k * tth_k));
        add(dv, prof(ph, Prof::Shape1, n), Pv);
        break;
    case 4:
        for (int k : {15, 16, 17, 41, 42}) add(dv, prof(ph, k, n), Pv);
        break;
    default:
        break;
    }
    // The micro-structure models' coefficients.
    for (int j = 1; j <= 15; ++j)
        add(dv, prof(ph, Strain_Slot(j), n), (tch ? 0.5f * t : t * t) * gs[std::size_t(j - 1)] * Pv);
    if (tch && (st.Ph.Size_Model(ph) != 0 || st.Ph.Str(ph) == 2 || st.Ph.Str(ph) == 3 || st.Ph.Str(ph) == -1))
        for (int j = 1; j <= 9; ++j) add(dv, prof(ph, Size_Slot(j), n), zs[std::size_t(j - 1)] * Pv / c0);
    if (const int mods = st.Ph.ModS(ph); mods != 0) {
        const int count = (mods == 1 || mods == -1 || mods == 2) ? 3 : Micro_Derivative_Count;
        for (int j = 1; j <= count; ++j) add(dv, prof(ph, Shift_Slot(mods, j), n), rs[std::size_t(j - 1)] * Pv);
    }
    if (c > 0) {
        add(dv, prof(ph, c + 1, n), Pv);
        add(dv, prof(ph, c + 3, n), Pv);
        add(dv, prof(ph, c + 4, n), t * t * Pv);
        if (tch) {
            add(dv, prof(ph, c + 2, n), Pv);
            add(dv, prof(ph, c + 5, n), Pv / c0);
        }
    }
    add(dv, glb(Glb::Zero, n), Pv);
    add(dv, glb(Glb::SyCos, n), Xd * Pv);
    add(dv, glb(Glb::SySin, n), sin2t * Pv);
    const float lam1 = P.Lambda1_2(1, n);
    if (lam1 != 0.0f) add(dv, glb(Glb::Lambda, n), Two_Over_Rad * t / lam1 * Pv);
    if (st.PP.Ph_Shift(ph, n) != 0) {
        add(dv, prof(ph, Prof::Zero_Ph, n), Pv);
        add(dv, prof(ph, Prof::SyCos_Ph, n), Xd * Pv);
        add(dv, prof(ph, Prof::SySin_Ph, n), sin2t * Pv);
    }
    if (asym) {
        add(dv, prof(ph, Prof::Asy1, n), -Pv / t);
        add(dv, prof(ph, Prof::Asy2, n), -Pv / t);
        if (t2 != 0.0f) {
            add(dv, prof(ph, Prof::Asy3, n), -Pv / t2);
            add(dv, prof(ph, Prof::Asy4, n), -Pv / t2);
        }
    }
    float* col = &rw.Deriv(1, ir);
    std::copy(d.begin() + 1, d.begin() + 1 + npar, col);
}

bool CW_Reflection_Roles_Ready(const Engine_State& st, const Reflection_Work& rw, int n) {
    return !roles_stale(st, rw, n);
}

bool CW_Reflections_Parallel_Safe(const Engine_State& st, int n, int last_refl) {
    // The strain models stop on a reflection number beyond the store.
    if (last_refl > st.Dims.MaxREFLX) return false;
    // The corrections stop on an unknown preferred-orientation model.
    const int nor = st.Pat.Nor(n);
    if (nor < 0 || nor > 3) return false;
    for (int ph = 1; ph <= st.Ctl.NPHASE; ++ph) {
        if (st.PP.Contrib(ph, n) == 0) continue;
        const int npr = st.PP.Npr(ph, n);
        if (npr < 0 || (npr > 8 && npr != 11 && npr != 12)) return false;
        // Plain crystal structure factors or profile matching: the other kernels keep work tables
        // in the engine state.
        const int jbt = st.Ph.Jbt(ph);
        if (jbt == 2 || jbt == -2 || jbt == 3 || jbt == -3) continue;
        if (jbt != 0) return false;
        const int offset = Atom_Offset(st.Ph, ph);
        // Objects keep their orientation and factor caches in the engine state.
        const int natoms = offset < 0 ? 0 : std::clamp(st.Ph.Nat(ph), 0, std::max(0, st.At.Atom_Par.extent(1) - offset));
        for (int j = 1; j <= natoms; ++j)
            if (st.PP.Atom_Scat(offset + j, 1, n) < 0) return false;
    }
    return true;
}

} // namespace refine
