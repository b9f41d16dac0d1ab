// The constant-wavelength profile step: the calculated intensity of one point as the sum of the peaks
// that reach it, its derivative vector (the reflections' stored derivatives times the relative
// derivatives of their peaks, and the background's), its weight and its share of the normal
// equations. It writes only YC and VAR of its own point and the thread's Point_Work, and calls only
// functions without shared state, so the points of a pattern can run on several threads.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstddef>
#include <limits>
#include <sstream>

#include "math/units.hpp"
#include "refine/cycle/cw_steps.hpp"
#include "refine/data/tch_widths.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/host/run_files.hpp"

#if __has_include("refine/cycle/cycle_background.hpp")
#include "refine/cycle/cycle_background.hpp"
#include "refine/state/slot_names.hpp"
#include "vector8.hpp"
#include "math/vector_kernels.hpp"
#else
namespace refine {
float Background_Point(const Engine_State& st, int i, int n);
}
#endif

namespace refine {

namespace {

using R = Deriv_Role;

constexpr float Rad_Deg = 57.29578f;

// The items of a phase that every peak of it reads.
struct Phase_Items {
    int npr = 0;
    float scale = 0, asy1 = 0, asy2 = 0, asy3 = 0, asy4 = 0, S_L = 0, D_L = 0;
    float shape1 = 0, X = 0, Y = 0, lorstr = 0, etar0 = 0, Xr = 0;
    const Derivative_Roles* roles = nullptr;
    // The Gaussian asymmetry correction changes something: a coefficient is not zero or is refined
    // (with all four zero and fixed the factor is 1 and its terms have no parameter).
    bool gauss_asym = false;
};

Phase_Items phase_items(const Engine_State& st, const Reflection_Work& rw, int ph, int n) {
    const auto& pp = st.PP.Prof_Par;
    Phase_Items it;
    it.npr = st.PP.Npr(ph, n);
    it.scale = pp(ph, Prof::Scale, n);
    it.asy1 = pp(ph, Prof::Asy1, n);
    it.asy2 = pp(ph, Prof::Asy2, n);
    it.asy3 = pp(ph, Prof::Asy3, n);
    it.asy4 = pp(ph, Prof::Asy4, n);
    it.S_L = pp(ph, Prof::S_L, n);
    it.D_L = pp(ph, Prof::D_L, n);
    it.shape1 = pp(ph, Prof::Shape1, n);
    it.X = pp(ph, Prof::X, n);
    it.Y = pp(ph, Prof::Y, n);
    it.lorstr = pp(ph, Prof::LorStr, n);
    it.etar0 = pp(ph, Prof::Etar0, n);
    it.Xr = pp(ph, Prof::Xr, n);
    if (ph >= 1 && ph <= int(rw.Roles.size())) it.roles = &rw.Roles[std::size_t(ph - 1)];
    const auto& code = st.PP.Prof_Code;
    it.gauss_asym = it.asy1 != 0.0f || it.asy2 != 0.0f || it.asy3 != 0.0f || it.asy4 != 0.0f ||
                    code(ph, Prof::Asy1, n) != 0 || code(ph, Prof::Asy2, n) != 0 || code(ph, Prof::Asy3, n) != 0 ||
                    code(ph, Prof::Asy4, n) != 0;
    return it;
}

// Pearson VII at one point with its coefficients computed here (the shared coefficient table is not
// written from the point loop).
float pearson_value(const Engine_State& st, Peak_Profile_State& ps, float q, Pearson_Coeffs& c) {
    std::ostringstream out;
    try {
        c = Pearson_VII_Coeffs(ps.Shape_Now, out, st.Msg);
    } catch (...) {
        if (!out.str().empty()) Tessera::write_record(Run_Unit::Listing, out.str().substr(0, out.str().size() - 1));
        throw;
    }
    const float d = 1.0f + c.Four_E2 * q;
    ps.Slope_Term = c.Four_M_E2 / d;
    return c.Norm / std::pow(d, ps.Shape_Now) / ps.Fwhm;
}

// The axial-divergence peak that the cycle prepared for reflection k, when it was prepared with the
// arguments this point hands the profile (codes 7 and 12 with the asymmetry on), else none.
[[gnu::always_inline]] inline const TSML_Peak_Shapes::Axial_Peak*
prepared_axial(const Reflection_Work& rw, int k, const Peak_Profile_State& ps, int npr) {
    if ((npr != 7 && npr != 12) || !ps.Asym_On || ps.Value_Only || k < 1 || std::size_t(k) > rw.Axial_On.size() ||
        !rw.Axial_On[std::size_t(k - 1)])
        return nullptr;
    const TSML_Peak_Shapes::Axial_Peak& a = rw.Axial[std::size_t(k - 1)];
    if (a.Tth0 != ps.Peak_Pos || a.Gamma != ps.Fwhm || a.S_L != ps.Peak_S_L || a.D_L != ps.Peak_D_L || !a.Use_Asym ||
        a.Use_Hps != (ps.Asym_Option != 0))
        return nullptr;
    return &a;
}

// Relative derivatives of Omega A for the profile codes other than 7 and 12.
struct Generic_Peak {
    float H = 0, HR = 0, Hs = 0, q = 0, N = 0, tan_theta = 0;
    bool right = false, left90 = true;
    Pearson_Coeffs pearson;
};

Role_Factors generic_factors(const Phase_Items& it, const Peak_Profile_State& ps, const Generic_Peak& gp,
                             float omega, const Gauss_Asymmetry& asym) {
    Role_Factors f{};
    if (!(omega * asym.A > 1.0E-10f)) return f;
    const float H = gp.H, q = gp.q, g = ps.Slope_Term, delta = ps.Delta;
    const float lnA_H = ps.Asym_On ? -asym.dA_dz * (delta / H) / (H * asym.A) : 0.0f;
    const float lnA_pos = ps.Asym_On ? -asym.dA_dz / (H * asym.A) : 0.0f;
    float dH = 0, dHR = 0, dpos = 0, deta = 0, detaR = 0;
    switch (it.npr) {
    case 4: {
        const float eta = ps.Shape_Now, s = ps.Sat_Offset, u = ps.Sat_Weight_Low, v = ps.Sat_Weight_High;
        const float xm = (delta + s) / H, xp = (delta - s) / H, x0 = delta / H;
        const float qm = xm * xm, qp = xp * xp;
        const float c0 = 1.0f - u - v;
        const float Sm = PV_Slope(eta, qm), S0 = PV_Slope(eta, q), Sp = PV_Slope(eta, qp);
        const float E = omega * H;
        dH = (2.0f * (u * Sm * qm + c0 * S0 * q + v * Sp * qp) / E - 1.0f) / H;
        dpos = 2.0f * (u * Sm * xm + c0 * S0 * x0 + v * Sp * xp) / (H * E);
        float t1 = 0, t2 = 0, t3 = 0, t4 = 0;
        Triple_PV_Derivative(ps, 1, t1);
        Triple_PV_Derivative(ps, 2, t2);
        Triple_PV_Derivative(ps, 3, t3);
        Triple_PV_Derivative(ps, 4, t4);
        deta = t1 / E;
        f[size_t(R::Sat_Low)] = t2 / E;
        f[size_t(R::Sat_High)] = t3 / E;
        f[size_t(R::Sat_High_Tan)] = t3 / E * gp.tan_theta;
        f[size_t(R::Sat_Offset)] = t4 / E * gp.tan_theta * Rad_Deg;
        break;
    }
    case 5: {
        deta = PV_Eta_Derivative(q) / PV_Value(ps.Shape_Now, q);
        dH = (2.0f * g * q - 1.0f) / H + it.lorstr * deta;
        dpos = g * 2.0f * delta / (H * H);
        break;
    }
    case 6: {
        const Pearson_Coeffs& c = gp.pearson;
        const float d = 1.0f + c.Four_E2 * q;
        deta = c.Dlnc_Dm - std::log(d) + c.R_Term * q / d;
        dH = (2.0f * g * q - 1.0f) / H;
        dpos = g * 2.0f * delta / (H * H);
        break;
    }
    case 11: {
        // Omega = s/(p N): s the side's pseudo-Voigt, p its height at the peak, N = (H/pL + HR/pR)/2
        const float etaL = ps.Shape_Now, etaR = ps.Shape_Right_Now, HR = gp.HR;
        const float pL = PV_Value(etaL, 0.0f), pR = PV_Value(etaR, 0.0f), dp = PV_Lor_Norm - PV_Gauss_Norm;
        const float s = PV_Value(gp.right ? etaR : etaL, q);
        const float own = PV_Eta_Derivative(q) / s - dp / (gp.right ? pR : pL);
        deta = (gp.right ? 0.0f : own) + 0.5f * H * dp / (pL * pL * gp.N);
        detaR = (gp.right ? own : 0.0f) + 0.5f * HR * dp / (pR * pR * gp.N);
        dH = (gp.right ? 0.0f : 2.0f * g * q / H) - 0.5f / (pL * gp.N) + it.lorstr * deta;
        dHR = (gp.right ? 2.0f * g * q / HR : 0.0f) - 0.5f / (pR * gp.N);
        dpos = g * 2.0f * delta / (gp.Hs * gp.Hs);
        break;
    }
    default: // codes 0 to 3: the shape alone
        dH = (2.0f * g * q - 1.0f) / H;
        dpos = g * 2.0f * delta / (H * H);
        break;
    }
    const float gw = Width_Held(H) ? 0.0f : (dH + lnA_H) / (2.0f * H);
    const float rw = gp.HR > 0.0f && !Width_Held(gp.HR) ? dHR / (2.0f * gp.HR) : 0.0f;
    f[size_t(R::Intensity)] = 1.0f;
    f[size_t(R::Gauss_Width)] = gw;
    f[size_t(R::Right_Width)] = rw;
    f[size_t(R::Both_Width)] = gw + rw;
    f[size_t(R::Extra_Left)] = gp.left90 ? gw : 0.0f;
    f[size_t(R::Extra_Right)] = gp.left90 ? 0.0f : rw;
    f[size_t(R::Position)] = dpos + lnA_pos;
    f[size_t(R::Eta)] = deta;
    f[size_t(R::Eta_Right)] = detaR;
    f[size_t(R::Asym_Fa)] = asym.Held ? 0.0f : asym.Fa / asym.A;
    f[size_t(R::Asym_Fb)] = asym.Held ? 0.0f : asym.Fb / asym.A;
    return f;
}

// q = ((x - pos) / H)^2 of one peak at m points x, eight at a time (the operations of the point
// step's window test).
[[gnu::always_inline]] inline void window_q_points_body(float pos, float H, const float* x, int m, float* q) {
    int j = 0;
    for (; j + 8 <= m; j += 8) {
        const v8f t = (load8(x + j) - pos) / H;
        store8(q + j, t * t);
    }
    for (; j < m; ++j) {
        const float t = (x[j] - pos) / H;
        q[j] = t * t;
    }
}

// The points q0..q1 of a part that peak k reaches: in their reflection ranges first[q]..last[q] and in
// the peak's window (q[j] formed as above), bit q of the result.
std::uint64_t peak_points_plain(float pos, float H, const float* x, const int* first, const int* last, int q0, int q1,
                                int k, float wdt2, float* q) {
    window_q_points_body(pos, H, x + q0, q1 - q0 + 1, q + q0);
    std::uint64_t bits = 0;
    for (int j = q0; j <= q1; ++j)
        if (first[j] > 0 && first[j] <= k && k <= last[j] && !(q[j] > wdt2)) bits |= std::uint64_t(1) << unsigned(j);
    return bits;
}
// The vector form of peak_points_plain, eight points a test (inlined into its AVX2 build: a call across
// the target would pass the vectors under another ABI).
[[gnu::always_inline]] inline std::uint64_t peak_points_body(float pos, float H, const float* x, const int* first,
                                                             const int* last, int q0, int q1, int k, float wdt2,
                                                             float* q) {
    window_q_points_body(pos, H, x + q0, q1 - q0 + 1, q + q0);
    std::uint64_t bits = 0;
    const v8i kv = v8i{} + k, zero{};
    const v8f w2 = v8f{} + wdt2;
    int j = q0;
    for (; j + 8 <= q1 + 1; j += 8) {
        const v8i f = load8(first + j), l = load8(last + j);
        const v8i ok = (f > zero) & (f <= kv) & (kv <= l) & ~(load8(q + j) > w2);
        unsigned m = 0;
        for (int i = 0; i < 8; ++i) m |= unsigned(ok[i] != 0) << unsigned(i);
        bits |= std::uint64_t(m) << unsigned(j);
    }
    for (; j <= q1; ++j)
        if (first[j] > 0 && first[j] <= k && k <= last[j] && !(q[j] > wdt2)) bits |= std::uint64_t(1) << unsigned(j);
    return bits;
}
[[gnu::target("avx2")]] std::uint64_t peak_points_avx2(float pos, float H, const float* x, const int* first,
                                                       const int* last, int q0, int q1, int k, float wdt2, float* q) {
    return peak_points_body(pos, H, x, first, last, q0, q1, k, wdt2, q);
}
using Peak_Points_Fn = std::uint64_t (*)(float, float, const float*, const int*, const int*, int, int, int, float,
                                         float*);
const Peak_Points_Fn peak_points_at = Tessera::Vector_Kernels() ? peak_points_avx2 : peak_points_plain;

// d(background)/d(parameter) of the point into deriv (entry j at deriv[j - 1]).
void background_derivatives(const Engine_State& st, Point_Work& pw, int i, int n, float x, float* deriv) {
    const auto& P = st.Pat;
    const int npar = st.Ctl.MAXS;
    // By the global slot k: the derivative enters its parameter times the slot's multiplier.
    const auto put = [&](int k, float v) {
        const int code = P.Glb_Code(k, n);
        if (code >= 1 && code <= npar) deriv[code - 1] += P.Glb_Mult(k, n) * v;
    };
    const auto code = [&](int j) { return Glb::Background_Base + j; }; // coefficient or height j
    // Only a refined term's value is kept: the cosines of the others are not worked out.
    const auto refined = [&](int k) {
        const int c = P.Glb_Code(k, n);
        return c >= 1 && c <= npar;
    };
    const int nba = P.Nba(n);
    const bool neg = P.Nba_Sign(n) < 0;
    if (P.Back_Cycle(n) && !P.Back_Refined(n)) {
        if (nba == 5) {
            const float lo = P.THMIN(n), hi = P.THMAX(n);
            const float u = std::clamp((x - 0.5f * (lo + hi)) * (2.0f / (hi - lo)), -1.0f, 1.0f);
            const float t = std::acos(u);
            put(code(1), 1.0f);
            for (int k = 1; k <= 23; ++k)
                if (refined(code(k + 1))) put(code(k + 1), std::cos(float(k) * t));
        } else if (nba == 4) {
            const float s = P.Uni(n) == 1 ? 180.0f / P.THMAX(n) : 1.0f;
            put(code(1), 1.0f);
            for (int k = 1; k <= 17; ++k)
                if (refined(code(k + 1))) put(code(k + 1), std::cos(float(k) * s * x / Rad_Deg));
        } else {
            const float xc = std::max(0.1f, x);
            const float t = xc / P.Bkpos(n) - 1.0f;
            float tp = 1.0f;
            put(code(1), 1.0f);
            for (int k = 2; k <= 9; ++k) {
                tp *= t;
                put(code(k), tp);
            }
            put(code(10), 1.0f / xc);
            put(code(11), 1.0f / (xc * xc));
            put(code(12), 1.0f / (xc * xc * xc));
            if (nba == 1 && neg) {
                float Q = 0.0f;
                const float C = P.Dtt1_Eff(n);
                switch (P.Uni(n)) {
                case 0: Q = 12.566371f * std::sin(x / 114.59156f) / P.Lambda1_2(1, n); break;
                case 1: Q = x != 0.0f ? 6.2831855f * C / x : 0.0f; break;
                case 2: Q = C != 0.0f ? 6.2831855f * x / C : 0.0f; break;
                case 3: Q = x; break;
                case 4: Q = x / 12.566371f; break;
                default: break;
                }
                if (Q > 0.0f && std::isfinite(Q)) {
                    for (int k = 1; k <= 6; ++k) {
                        const float dist = P.Glb_Par(Glb::Bkg_Sinc_Dist_Base + k, n),
                                    amp = P.Glb_Par(Glb::Bkg_Sinc_Amp_Base + k, n);
                        const float qr = Q * dist;
                        if (qr != 0.0f) {
                            put(Glb::Bkg_Sinc_Amp_Base + k, std::sin(qr) / qr);
                            put(Glb::Bkg_Sinc_Dist_Base + k,
                                amp * (qr * std::cos(qr) - std::sin(qr)) / (qr * dist));
                        } else {
                            put(Glb::Bkg_Sinc_Amp_Base + k, 1.0f);
                        }
                    }
                }
            }
        }
    }
    if (P.Back_Cycle(n) && P.Back_Refined(n)) {
        // Linear between the background points, flat beyond the first and the last; the interval is
        // found from the point itself, so that any thread starting anywhere agrees with the value.
        const int m = std::clamp(nba, 1, P.Bck_Pos.extent(1));
        const float* X = &P.Bck_Pos(1, n);
        int k = 0; // 1-based node below x, 0: flat at the first, m: flat at the last
        if (m == 1 || x <= X[0]) {
            put(code(1), 1.0f);
        } else if (x >= X[m - 1]) {
            put(code(m), 1.0f);
            k = m;
        } else {
            k = pw.Bkg_Interval;
            if (!(k >= 1 && k < m && X[k - 1] <= x && x < X[k])) k = int(std::upper_bound(X, X + m, x) - X);
            const float dx = X[k] - X[k - 1];
            if (std::fabs(dx) > 1.0e-4f) {
                const float t = (x - X[k - 1]) / dx;
                put(code(k), 1.0f - t);
                put(code(k + 1), t);
            } else {
                put(code(k), 1.0f);
            }
        }
        pw.Bkg_Last_Point = i;
        pw.Bkg_Interval = std::max(1, k);
    }
    if (P.Back_Nba1(n)) {
        // The file background s (BK(j) + f (BK(j + 1) - BK(j))) + b at x' = (1 + e) x + t.
        const float s = P.Glb_Par(Glb::Bkg_File_Scale, n), b = P.Glb_Par(Glb::Bkg_File_Offset, n);
        const float e = P.Glb_Par(Glb::Bkg_File_Stretch, n), t = P.Glb_Par(Glb::Bkg_File_Shift, n);
        const int N = P.NPTS(n);
        const float B = Background_Point(st, i, n);
        if (s != 0.0f) put(code(1), (B - b) / s);
        put(code(2), 1.0f);
        if (N > 1) {
            const float x1 = P.THMIN(n), xp = (1.0f + e) * x + t;
            float o = 1.0f, do_dx = 0.0f;
            if (P.Const_Step(n) == 1) {
                o = 1.0f + (xp - x1) / P.STEP(n);
                do_dx = 1.0f / P.STEP(n);
            } else if (i >= 2 && x != x1) {
                o = 1.0f + float(i - 1) * (xp - x1) / (x - x1);
                do_dx = float(i - 1) / (x - x1);
            }
            int j = std::min(N - 1, int(std::clamp(o, -2.0e9f, 2.0e9f)));
            if (j <= 0) j = 1;
            const float slope = s * (st.Dyn.BK(j + 1, n) - st.Dyn.BK(j, n)) * do_dx;
            put(code(3), x * slope);
            put(code(4), slope);
        }
    }
    if ((P.Glb_More(n) == 2 || P.Glb_More(n) == 3) && P.Bkg_Profiles.allocated()) {
        const int nprof = std::min(P.N_BGPROF(n), P.Bkg_Profiles.extent(2));
        if (i <= P.Bkg_Profiles.extent(1) && n <= P.Bkg_Profiles.extent(3))
            for (int j = 1; j <= nprof; ++j)
                put(Glb::Bkg_Profile_Base + j, P.Bkg_Profiles(i, j, n));
    }
}

} // namespace

void Triple_PV_Derivative(const Peak_Profile_State& ps, int j, float& result) {
    const float H = ps.Fwhm, D = ps.Delta, s = ps.Sat_Offset, u = ps.Sat_Weight_Low, v = ps.Sat_Weight_High;
    const float eta = ps.Shape_Now;
    const float x = D / H, q = x * x;
    const float qm = ((D + s) / H) * ((D + s) / H), qp = ((D - s) / H) * ((D - s) / H);
    switch (j) {
    case 1:
        result = u * PV_Eta_Derivative(qm) + (1.0f - u - v) * PV_Eta_Derivative(q) + v * PV_Eta_Derivative(qp);
        break;
    case 2:
        result = PV_Value(eta, qm) - PV_Value(eta, q);
        break;
    case 3:
        result = PV_Value(eta, qp) - PV_Value(eta, q);
        break;
    case 4:
        result = 2.0f * (v * ((D - s) / H) * PV_Slope(eta, qp) - u * ((D + s) / H) * PV_Slope(eta, qm)) / H;
        break;
    default:
        break;
    }
}

Reflection_Work::Point_Items CW_Point_Items(const Engine_State& st, const Reflection_Work& rw, int k, int n) {
    const auto& D = st.Dyn;
    Reflection_Work::Point_Items r;
    r.Phase = Unpack_Reflection_Code(D.IREFS(k, n)).phase;
    r.Base = D.SPEC_REF(k, n) != 0 ? D.ICOD(k, n) : 0;
    r.H = D.REFS(k, Refs::Fwhm, n);
    r.Tth = D.REFS(k, Refs::Position, n);
    r.Pos = rw.Peak_Pos(k);
    r.Tan_Theta = rw.Tan_Theta(k);
    r.Tan_2Theta = rw.Tan_2Theta(k);
    r.Gam = D.GAM(k, n);
    r.SL_I = D.SL_I(k, n);
    r.DL_I = D.DL_I(k, n);
    r.Intensity = D.REFS(k, Refs::Intensity, n);
    r.FF = D.FF(k, n);
    r.Corr = D.CORR(k, n);
    r.HG = D.HALFG(k, n);
    r.HL = D.HALFL(k, n);
    r.Strain_Fwhm = rw.Strain_Fwhm(k);
    return r;
}

namespace {

// What the peaks of one pass of the point step share: the pattern's items, the items of the last
// phase met (reflections of one phase come in runs) and the batch of TCH terms.
struct Peak_Pass {
    const Engine_State& st;
    const Reflection_Work& rw;
    Point_Work& pw;
    int n;
    float wdt2, asylim;
    bool refine;
    TCH_Peak_Batch& batch;
    bool peak_major = false; // a peak's points come together (its TCH terms through the batch)
    Phase_Items it{};
    int it_phase = 0;
    int kmin = 0, q = -1; // in a part: its first peak and the point's row
};

// What the terms of peak k at any point are made from, formed once for the peak (its items rk): the
// peak's fields of the profile state go to the pass's state, which keeps them while the peak's points
// are taken.
struct Peak_Setup {
    const Reflection_Work::Point_Items* rk = nullptr;
    int k = 0;
    bool on = false; // a phase of the pattern
    Generic_Peak gp; // the point's side and q left out
    const TSML_Peak_Shapes::Axial_Peak* axial = nullptr;
    const Point_Work::Axial_Range* range = nullptr; // the part's profiles of the peak at this eta, if any
    const float* stored = nullptr;
    const std::uint16_t* plan = nullptr;
    bool tch_begun = false; // its TCH items are in the batch
};

[[gnu::always_inline]] inline void peak_setup(Peak_Pass& c, const Reflection_Work::Point_Items& rk, int k,
                                              Peak_Setup& s) {
    const Engine_State& st = c.st;
    const Reflection_Work& rw = c.rw;
    const auto& P = st.Pat;
    const int n = c.n;
    const int ph = rk.Phase;
    s.rk = &rk;
    s.k = k;
    s.tch_begun = false;
    s.on = ph >= 1 && ph <= 16;
    if (!s.on) return;
    if (ph != c.it_phase) {
        c.it = phase_items(st, rw, ph, n);
        c.it_phase = ph;
    }
    const Phase_Items& it = c.it;
    Peak_Profile_State& ps = c.pw.Peak;
    const float H = rk.H, tth = rk.Tth;
    ps.Phase_Now = ph;
    ps.Asym_On = tth <= c.asylim;
    ps.Fwhm = H;
    ps.Peak_Pos = rk.Pos;
    Generic_Peak& gp = s.gp;
    gp = Generic_Peak{};
    gp.H = gp.Hs = H;
    gp.tan_theta = rk.Tan_Theta;
    switch (it.npr) {
    case 7:
        ps.Shape_Now = rk.Gam;
        ps.Peak_S_L = rk.SL_I + it.S_L;
        ps.Peak_D_L = rk.DL_I + it.D_L;
        break;
    case 12:
        ps.Shape_Now = it.lorstr * H + it.X * tth + it.shape1;
        ps.Peak_S_L = rk.SL_I + it.S_L;
        ps.Peak_D_L = rk.DL_I + it.D_L;
        break;
    case 5:
        ps.Shape_Now = it.lorstr * H + it.X * tth + it.shape1;
        break;
    case 11: {
        ps.Shape_Now = it.lorstr * H + it.X * tth + it.shape1;
        ps.Shape_Right_Now = it.Xr * tth + it.etar0;
        gp.HR = ps.Fwhm_Right = rk.HL;
        gp.N = 0.5f * (H / PV_Value(ps.Shape_Now, 0.0f) + gp.HR / PV_Value(ps.Shape_Right_Now, 0.0f));
        float side = tth;
        if (P.Glb_Par(Glb::SyCos, n) != 0.0f || P.Glb_Par(Glb::SySin, n) != 0.0f) {
            const float t2r = tth / Rad_Deg;
            const float c2 = P.GEOM_FLAG(n) != 0 ? std::cos(t2r) : std::cos(0.5f * t2r);
            side += P.Glb_Par(Glb::SyCos, n) * c2 + P.Glb_Par(Glb::SySin, n) * std::sin(t2r);
        }
        gp.left90 = side <= 90.0f;
        break;
    }
    case 6:
        ps.Shape_Now = 100.0f * it.X / tth + it.shape1 + 10000.0f * it.Y / (tth * tth);
        break;
    case 4:
        ps.Shape_Now = it.shape1;
        ps.Sat_Weight_Low = it.X;
        ps.Sat_Weight_High = it.D_L * gp.tan_theta + it.Y;
        ps.Sat_Offset = it.S_L * gp.tan_theta * Rad_Deg;
        break;
    default:
        break;
    }
    s.axial = prepared_axial(rw, k, ps, it.npr);
    s.range = nullptr;
    if (s.axial) {
        const Point_Work& pw = c.pw;
        const int j = k - pw.Axial_Kmin;
        if (j >= 0 && std::size_t(j) < pw.Axial_Ranges.size() && rw.Axial_Eta[std::size_t(k - 1)] == ps.Shape_Now)
            s.range = &pw.Axial_Ranges[std::size_t(j)];
    }
    s.stored = &rw.Deriv(1, k);
    s.plan = std::size_t(k) <= rw.Plan_On.size() && rw.Plan_On[std::size_t(k - 1)]
                 ? rw.Plans.data() + rw.Plan_Stride * std::size_t(k - 1)
                 : nullptr;
}

// The peak of s at point i, abscissa x: its value into sum, its terms into deriv, those of a TCH peak
// through the batch. q_pre, when given, is the window's q the caller formed with the operations below.
[[gnu::always_inline]] inline void peak_point(Peak_Pass& c, Peak_Setup& s, int i, float x, const float* q_pre,
                                              float& sum, float* deriv) {
    if (!s.on) return;
    const Engine_State& st = c.st;
    const Reflection_Work& rw = c.rw;
    const Phase_Items& it = c.it;
    const Reflection_Work::Point_Items& rk = *s.rk;
    const int n = c.n, k = s.k;
    Peak_Profile_State& ps = c.pw.Peak;
    const float H = rk.H, pos = rk.Pos;
    const float delta = x - pos;
    ps.Point_Pos = x;
    ps.Delta = delta;
    Generic_Peak& gp = s.gp; // its point fields set here
    if (it.npr == 11) {
        gp.right = delta > 0.0f;
        gp.Hs = gp.right ? gp.HR : gp.H;
    }
    gp.q = q_pre && it.npr != 11 ? *q_pre : (delta / gp.Hs) * (delta / gp.Hs);
    if (gp.q > c.wdt2) return; // beyond the peak's window
    Gauss_Asymmetry asym;
    if (ps.Asym_On && it.gauss_asym)
        asym = Gauss_Asymmetry_Factor(delta / H, it.asy1, it.asy2, it.asy3, it.asy4, gp.tan_theta, rk.Tan_2Theta);
    float omega;
    if (it.npr == 6) {
        omega = pearson_value(st, ps, gp.q, gp.pearson);
    } else if (s.axial) {
        // The part's profile of the peak at point i when it was made with this eta, else made here.
        const TSML_Peak_Shapes::Axial_Point p =
            s.range && i >= s.range->Lo && i <= s.range->Hi
                ? c.pw.axial_point(*s.range, i)
                : TSML_Peak_Shapes::Axial_Peak_Profile(*s.axial, ps.Shape_Now, ps.Point_Pos);
        ps.Slope_Term = 0.0f;
        ps.dOmega_dPos = p.dprdt;
        ps.dOmega_dH = p.dprdg;
        ps.dOmega_dEta = p.dprde;
        ps.dOmega_dSL = p.dprds;
        ps.dOmega_dDL = p.dprdd;
        omega = p.profval;
    } else {
        omega = Profile_Value(rw.Shapes, ps, n, it.npr, gp.q, pos, st.Msg);
    }
    const float wk = omega * rk.Intensity * asym.A * it.scale;
    sum += rk.FF * rk.Corr * wk;
    if (!c.refine || it.roles == nullptr) return;
    const int base = rk.Base;
    if (it.npr == 7) {
        // The peak's items, made only where they are read (not at every point of a batch).
        const auto peak_items = [&] {
            return TCH_Reflection{rk.HG, rk.HL, H, rk.Strain_Fwhm, gp.tan_theta, &rw.Width_Slopes(1, k)};
        };
        if (!c.peak_major) {
            Distribute_Derivatives_TCH(st, *it.roles, ps, n, peak_items(), s.stored, 1, deriv, base, wk,
                                       omega, asym, s.plan);
            return;
        }
        if (!s.tch_begun) {
            TCH_Batch_Begin_Peak(st, c.batch, *it.roles, ps, n, peak_items(), s.stored, base, s.plan,
                                 it.lorstr, k - c.kmin);
            s.tch_begun = true;
        }
        TCH_Batch_Add_Point(st, c.batch, deriv, ps, wk, omega, asym, c.q);
        return;
    }
    // The terms of the peak before it go in first, so that every point takes them in the order of the
    // peaks.
    TCH_Batch_Flush(st, c.batch);
    if (it.npr == 12) {
        Distribute_Derivatives_PV(st, *it.roles, ps, n, s.stored, 1, deriv, base, wk, omega, asym, s.plan);
    } else {
        Distribute_Role_Factors(st, *it.roles, ps.Asym_On, s.stored, 1, deriv, base, wk,
                                generic_factors(it, ps, gp, omega, asym), s.plan);
    }
}

// Whether the points of peak s in a part may take axial_tch_point: a TCH peak with the axial asymmetry
// whose profiles the part made, refined, in a pass that takes a peak's points together, without the
// Gaussian asymmetry factor (then 1 at every point).
[[gnu::always_inline]] inline bool axial_tch_peak(const Peak_Pass& c, const Peak_Setup& s) {
    return s.on && c.it.npr == 7 && s.axial && s.range && c.refine && c.it.roles && c.peak_major &&
           !(c.pw.Peak.Asym_On && c.it.gauss_asym);
}

// The axial TCH points of one stretch (n profiles, field f a run from fld + f stride, the part's rows
// from qa on) into the batch from element j: w = Omega I scale (A is 1), the point's sum += ffc w, the
// profile's fields by point, eight points at a time.
[[gnu::always_inline]] inline void stretch_points_body(const float* fld, std::size_t stride, int n, float intensity,
                                                       float scale, float ffc, float* __restrict sq, TCH_Peak_Batch& b,
                                                       int j, int qa) {
    const float *__restrict dt = fld, *__restrict dg = fld + stride, *__restrict de = fld + 2 * stride;
    const float *__restrict ds = fld + 3 * stride, *__restrict dd = fld + 4 * stride, *__restrict pv = fld + 5 * stride;
    const bool asym_rows = b.Asym_Rows;
    const v8i lane = {0, 1, 2, 3, 4, 5, 6, 7};
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const v8f omega = load8(pv + i);
        const v8f wk = omega * intensity * scale;
        store8(sq + i, load8(sq + i) + ffc * wk);
        store8(b.Omega + j + i, omega);
        store8(b.dPos + j + i, load8(dt + i));
        store8(b.dH + j + i, load8(dg + i));
        store8(b.dEta + j + i, load8(de + i));
        if (asym_rows) {
            store8(b.dSL + j + i, load8(ds + i));
            store8(b.dDL + j + i, load8(dd + i));
        }
        store8(b.W + j + i, wk);
        const v8i q = lane + (qa + i);
        __builtin_memcpy(b.Q + j + i, &q, sizeof q);
    }
    for (; i < n; ++i) {
        const float omega = pv[i];
        const float wk = omega * intensity * scale;
        sq[i] += ffc * wk;
        b.Omega[j + i] = omega;
        b.dPos[j + i] = dt[i];
        b.dH[j + i] = dg[i];
        b.dEta[j + i] = de[i];
        if (asym_rows) {
            b.dSL[j + i] = ds[i];
            b.dDL[j + i] = dd[i];
        }
        b.W[j + i] = wk;
        b.Q[j + i] = qa + i;
    }
}
void stretch_points_plain(const float* fld, std::size_t stride, int n, float intensity, float scale, float ffc,
                          float* sq, TCH_Peak_Batch& b, int j, int qa) {
    stretch_points_body(fld, stride, n, intensity, scale, ffc, sq, b, j, qa);
}
[[gnu::target("avx2")]] void stretch_points_avx2(const float* fld, std::size_t stride, int n, float intensity,
                                                 float scale, float ffc, float* sq, TCH_Peak_Batch& b, int j, int qa) {
    stretch_points_body(fld, stride, n, intensity, scale, ffc, sq, b, j, qa);
}
using Stretch_Points_Fn = void (*)(const float*, std::size_t, int, float, float, float, float*, TCH_Peak_Batch&, int,
                                   int);
const Stretch_Points_Fn stretch_points_at =
    Tessera::Vector_Kernels() ? stretch_points_avx2 : stretch_points_plain;

// The peak's items into the batch (the points of the peak before it distributed first), once.
[[gnu::always_inline]] inline void axial_tch_begin(Peak_Pass& c, Peak_Setup& s) {
    if (s.tch_begun) return;
    const Reflection_Work::Point_Items& rk = *s.rk;
    TCH_Batch_Begin_Peak(c.st, c.batch, *c.it.roles, c.pw.Peak, c.n,
                         TCH_Reflection{rk.HG, rk.HL, rk.H, rk.Strain_Fwhm, s.gp.tan_theta, &c.rw.Width_Slopes(1, s.k)},
                         s.stored, rk.Base, s.plan, c.it.lorstr, s.k - c.kmin);
    s.tch_begun = true;
}

// peak_point for such a peak at a point i of its range, whose window the caller tested: the same
// operations without the choices peak_point makes at every point, the point's items straight into the
// batch (the profile state's point fields, which every path sets before it reads them, are left).
[[gnu::always_inline]] inline void axial_tch_point(Peak_Pass& c, Peak_Setup& s, int i, float x, float& sum,
                                                   float* deriv) {
    const Reflection_Work::Point_Items& rk = *s.rk;
    const TSML_Peak_Shapes::Axial_Point p = c.pw.axial_point(*s.range, i);
    const Gauss_Asymmetry asym;
    const float omega = p.profval;
    const float wk = omega * rk.Intensity * asym.A * c.it.scale;
    sum += rk.FF * rk.Corr * wk;
    TCH_Peak_Batch& b = c.batch;
    axial_tch_begin(c, s);
    if (b.Count == TCH_Peak_Batch::Max) TCH_Batch_Flush(c.st, b);
    const int j = b.Count++;
    b.Omega[j] = omega;
    b.A[j] = asym.A;
    b.dA_dz[j] = asym.dA_dz;
    b.Delta[j] = x - rk.Pos;
    b.dPos[j] = p.dprdt;
    b.dH[j] = p.dprdg;
    b.dEta[j] = p.dprde;
    b.dSL[j] = p.dprds;
    b.dDL[j] = p.dprdd;
    b.Fa[j] = asym.Fa;
    b.Fb[j] = asym.Fb;
    b.W[j] = wk;
    b.Held[j] = 0;
    b.Target[j] = deriv;
    b.Q[j] = c.q;
}

// axial_tch_point at the part's points of bits, each of the peak's range, the batch without an
// asymmetry factor so far: the peak's items in locals, the fields of that factor not stored, the
// points' rows by their places in the part.
void axial_tch_points(Peak_Pass& c, Peak_Setup& s, std::uint64_t bits, const int* pts, float* sums) {
    const Reflection_Work::Point_Items& rk = *s.rk;
    TCH_Peak_Batch& b = c.batch;
    // The range's profiles indexed by point: field f at fld[f stride + i].
    const std::size_t stride = std::size_t(s.range->Hi - s.range->Lo + 1);
    const float* const fld = c.pw.axial_field(*s.range, 0) - s.range->Lo;
    const float intensity = rk.Intensity, scale = c.it.scale, ffc = rk.FF * rk.Corr;
    int j = b.Count;
    // Mostly the points are one stretch of the part's rows and of the pattern: then a counted loop.
    const int qa = std::countr_zero(bits), qb = 63 - std::countl_zero(bits), n = qb - qa + 1;
    const std::uint64_t stretch = (n == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << unsigned(n)) - 1) << unsigned(qa);
    if (bits == stretch && pts[qb] - pts[qa] == n - 1 && j + n <= TCH_Peak_Batch::Max) {
        stretch_points_at(fld + pts[qa], stride, n, intensity, scale, ffc, sums + qa, b, j, qa);
        b.Count = j + n;
        return;
    }
    for (; bits != 0; bits &= bits - 1) {
        const int q = std::countr_zero(bits);
        if (j == TCH_Peak_Batch::Max) {
            b.Count = j;
            TCH_Batch_Flush(c.st, b);
            j = 0;
        }
        const float* const f = fld + pts[q];
        const float omega = f[5 * stride];
        const float wk = omega * intensity * scale; // A is 1
        sums[q] += ffc * wk;
        b.Omega[j] = omega;
        b.dPos[j] = f[0];
        b.dH[j] = f[stride];
        b.dEta[j] = f[2 * stride];
        b.dSL[j] = f[3 * stride];
        b.dDL[j] = f[4 * stride];
        b.W[j] = wk;
        b.Q[j] = q; // the row's place in the part (the batch's target)
        ++j;
    }
    b.Count = j;
}

// The batch of TCH terms of a thread (its zero rows are made once).
TCH_Peak_Batch& thread_batch() {
    thread_local TCH_Peak_Batch batch;
    batch.Count = 0;
    batch.Plain_Asym = true;
    batch.Part = nullptr;
    return batch;
}

} // namespace

void Profile_Normal_Matrix_CW(Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int i, int n,
                              float x) {
    const auto& P = st.Pat;
    const int npar = std::max(0, st.Ctl.MAXS);
    if (pw.DERIV.size() < std::size_t(npar) + 1) pw.DERIV.resize(std::size_t(npar) + 1);
    std::fill(pw.DERIV.begin(), pw.DERIV.begin() + npar + 1, 0.0f);
    float* deriv = pw.DERIV.data() + 1;
    pw.Peak.Point_Pos = x;
    Peak_Pass c{st, rw, pw, n, P.Wdt(n) * P.Wdt(n), P.AsyLim(n), std::abs(P.Job(n)) < 2 && npar > 0 && !pw.Values_Only,
                thread_batch()};
    float sum = 0.0f;
    const int k1 = pw.KR_First, k2 = pw.KR_Last;
    for (int k = (k1 > 0 ? k1 : k2 + 1); k <= k2; ++k) {
        // The reflection's items as the point loop copied them, else from the engine's arrays.
        Peak_Setup ks;
        if (std::size_t(k) <= rw.Items_On.size() && rw.Items_On[std::size_t(k - 1)]) {
            peak_setup(c, rw.Items[std::size_t(k - 1)], k, ks);
            peak_point(c, ks, i, x, nullptr, sum, deriv);
        } else {
            const Reflection_Work::Point_Items own = CW_Point_Items(st, rw, k, n);
            peak_setup(c, own, k, ks);
            peak_point(c, ks, i, x, nullptr, sum, deriv);
        }
    }
    Finish_Profile_Point(st, pw, i, n, x, sum, pw.DERIV.data());
}

bool Profile_Part_CW(Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int n, const int* pts,
                     const int* first, const int* last, int m) {
    const auto& P = st.Pat;
    const auto& D = st.Dyn;
    const int npar = std::max(0, st.Ctl.MAXS);
    int kmin = std::numeric_limits<int>::max(), kmax = 0;
    for (int q = 0; q < m; ++q)
        if (first[q] > 0 && first[q] <= last[q]) {
            kmin = std::min(kmin, first[q]);
            kmax = std::max(kmax, last[q]);
        }
    // Only peaks copied by the point loop, of profiles whose values cannot fail (the first failure is
    // then the same whatever the order of the pairs).
    if (m > Part_Max_Points || rw.Items_On.size() < std::size_t(std::max(kmax, 0))) return false;
    for (int k = kmin; k <= kmax; ++k) {
        if (!rw.Items_On[std::size_t(k - 1)]) return false;
        const int ph = rw.Items[std::size_t(k - 1)].Phase;
        if (ph >= 1 && ph <= 16 && st.PP.Npr(ph, n) != 7 && st.PP.Npr(ph, n) != 12) return false;
    }
    // The derivatives of the part's points, a row (as DERIV) each, in the thread's buffer (values alone:
    // none).
    const std::size_t row = pw.Values_Only ? 1 : std::size_t(npar) + 1;
    thread_local std::vector<float> part_deriv;
    part_deriv.assign(row * std::size_t(m), 0.0f);
    float sums[Part_Max_Points] = {}, xs[Part_Max_Points], qs[Part_Max_Points];
    for (int q = 0; q < m; ++q) xs[q] = D.TXV(pts[q], n);
    Peak_Pass c{st, rw, pw, n, P.Wdt(n) * P.Wdt(n), P.AsyLim(n), std::abs(P.Job(n)) < 2 && npar > 0 && !pw.Values_Only,
                thread_batch(), true};
    // The planned TCH terms through the part's products by peak and point.
    static_assert(Part_Max_Points <= TCH_Part_Terms::Max_Points && Part_Max_Points <= TCH_Peak_Batch::Max);
    thread_local TCH_Part_Terms terms;
    if (kmin <= kmax && c.refine) {
        TCH_Part_Begin(terms, part_deriv.data() + 1, row, m, kmin, kmax, npar);
        c.batch.Part = &terms;
        c.kmin = kmin;
    }
    // Peak by peak over the part's points: a peak's items, derivatives and profiles stay in the cache
    // while its points take them.
    for (int k = kmin; k <= kmax; ++k) {
        int q0 = 0, q1 = m - 1;
        while (q0 <= q1 && !(first[q0] > 0 && first[q0] <= k && k <= last[q0])) ++q0;
        while (q1 >= q0 && !(first[q1] > 0 && first[q1] <= k && k <= last[q1])) --q1;
        if (q0 > q1) continue;
        const Reflection_Work::Point_Items& rk = rw.Items[std::size_t(k - 1)];
        std::uint64_t reach = peak_points_at(rk.Pos, rk.H, xs, first, last, q0, q1, k, c.wdt2, qs);
        if (reach == 0) continue;
        Peak_Setup ks;
        peak_setup(c, rk, k, ks);
        // The points whose profiles the part made (pts ascending): the short path.
        std::uint64_t fast = 0;
        if (axial_tch_peak(c, ks)) {
            const int a = int(std::lower_bound(pts, pts + m, ks.range->Lo) - pts);
            const int b = int(std::upper_bound(pts, pts + m, ks.range->Hi) - pts);
            if (a < b) fast = (b - a == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << unsigned(b - a)) - 1)) << unsigned(a);
        }
        if (reach != 0 && (reach & ~fast) == 0) {
            axial_tch_begin(c, ks);
            if (c.batch.Plain_Asym) {
                axial_tch_points(c, ks, reach, pts, sums);
                continue;
            }
        }
        for (; reach != 0; reach &= reach - 1) {
            const int q = std::countr_zero(reach);
            float* const deriv = part_deriv.data() + row * std::size_t(q) + 1;
            c.q = q;
            if (fast >> unsigned(q) & 1u)
                axial_tch_point(c, ks, pts[q], xs[q], sums[q], deriv);
            else
                peak_point(c, ks, pts[q], xs[q], &qs[q], sums[q], deriv);
        }
    }
    TCH_Batch_Flush(st, c.batch);
    if (c.batch.Part) TCH_Part_Finish(terms);
    c.batch.Part = nullptr;
    // Each point finishes on its own row of the part (no copy into pw.DERIV).
    for (int q = 0; q < m; ++q) Finish_Profile_Point(st, pw, pts[q], n, xs[q], sums[q], part_deriv.data() + row * std::size_t(q));
    return true;
}

void Background_Derivatives(const Engine_State& st, Point_Work& pw, int i, int n, float x, float* deriv) {
    background_derivatives(st, pw, i, n, x, deriv);
}

bool Background_Basis_Fixed(const Engine_State& st, int n) {
    const auto& P = st.Pat;
    // What background_derivatives reads besides the abscissa and the run's settings: the sinc terms'
    // distances and amplitudes, the file background's scale, offset, stretch and shift.
    if (P.Back_Nba1(n)) return false;
    if (P.Back_Cycle(n) && !P.Back_Refined(n) && P.Nba(n) == 1 && P.Nba_Sign(n) < 0) return false;
    return true;
}

void Finish_Profile_Point(Engine_State& st, Point_Work& pw, int i, int n, float x, float sum, float* row) {
    auto& D = st.Dyn;
    const auto& P = st.Pat;
    const int npar = std::max(0, st.Ctl.MAXS);
    float* deriv = row + 1;
    if (pw.Values_Only) {
        D.YC(i, n) = sum;
        return;
    }
    background_derivatives(st, pw, i, n, x, deriv);
    Partition_Background_Response(st, n, i, deriv);
    D.YC(i, n) = sum;
    if (std::abs(P.Job(n)) >= 2) return;

    const float b = Background_Point(st, i, n);
    const float ycalc = sum + b;
    const float r = D.Y(i, n) - ycalc;
    float w = 0.0f;
    float& var = D.VAR(i, n);
    // Every scheme weights a profile point by 1/VAR, the weight the chi2 and the su scale take as well:
    // Iwg 1 rewrites VAR from the model, Iwg 2 set it to 1 (unit weights) and Iwg 3 corrected it from
    // the variance file at set-up. The schemes of Iwg 2 and 3 in P are those of integrated intensities.
    if (P.Iwg(n) == 1) var = D.IWW(i, n) != 0 ? std::fabs(ycalc / float(D.IWW(i, n))) * P.Cnorm(n) : 0.0f;
    if (var > 0.0f) w = 1.0f / var;
    if (!(w > 0.0f) || !std::isfinite(w) || npar == 0) return; // left out of the sums
    pw.Acc.add(row, w * P.W_PAT(n), r);
    if (pw.Meat_On) pw.Meat.add(row, (w * P.W_PAT(n) * r) * (w * P.W_PAT(n) * r), 0.0f);
}

} // namespace refine
