// Axial-divergence profile: geometry of the weight function once per peak (cached), then a
// Gauss-Legendre sum over the divergence range at every abscissa. The ratio derivatives are the
// exact derivatives of that discrete sum, node motion included, so that least squares sees the
// gradient of the profile it fits.
#include "reflections/axial_divergence.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "math/gauss_legendre.hpp"

namespace TSML_Peak_Shapes {
namespace {

constexpr double Deg_To_Rad = std::numbers::pi / 180.0;
constexpr float Deg_To_Rad_F = static_cast<float>(Deg_To_Rad);
constexpr float Rad_To_Deg = 57.29578f;
constexpr float Half_Pi = 1.5707964f;


// Working ratios of an entry point: S, D after its own sum/difference decision.
template <class R> struct Ratios {
    R S, D;
    bool transformed;
};

template <class R> Ratios<R> working_ratios(R S_L, R D_L, bool transformed) {
    if (transformed) return {(S_L - D_L) / R(2), (S_L + D_L) / R(2), true};
    return {S_L, D_L, false};
}

// Geometry of the weight function of one peak (the derived fields of Asym_Cache).
template <class R> struct Geometry {
    R Cos_Two_Theta0 = 0, S = 0, D = 0, A = 0;
    R Two_Theta_Infl = 0, Cos_Infl = 0, Two_Theta_Min = 0;
    int Rule_Points = 0, Half_Points = 0, First_Entry = 0;
    R N = 0, Q_S = 0, Q_D = 0, Slope = 0;
};

template <class R> R to_rad(R deg) { return static_cast<R>(static_cast<double>(deg) * Deg_To_Rad); }

template <class R> R angle_integral(R two_psi, R two_theta0) {
    if (std::fabs(two_psi - two_theta0) < R(1e-5)) return R(Half_Pi);
    const R s0 = std::sin(two_theta0);
    const R sp = std::sin(two_psi);
    const R a = (sp - s0 * s0) / std::fabs(s0 * (sp - R(1)));
    const R b = -(s0 * s0 + sp) / std::fabs(s0 * (R(1) + sp));
    return R(0.5) * (std::asin(std::min(R(1), a)) - std::asin(std::max(R(-1), b)));
}

template <class R> R log_term(R two_psi) {
    const R sp = std::sin(two_psi);
    return R(0.25) * (std::log(std::fabs(R(1) + sp)) - std::log(std::fabs(sp - R(1))));
}

template <class R> void compute_geometry(R tth0, const Ratios<R>& r, Geometry<R>& c) {
    const R rad_to_deg = R(Rad_To_Deg);
    const R t0 = to_rad(tth0);
    const R cos2t = std::cos(t0);
    c.Cos_Two_Theta0 = cos2t;
    const R S = r.S, D = r.D;
    c.S = S;
    c.D = D;
    const R A = S + D, B = S - D;
    c.A = A;
    const bool equal = std::fabs(B) < R(1e-5);

    const R c1 = std::sqrt(R(1) + B * B) * cos2t;
    R infl_rad = t0, infl_deg = tth0;
    if (std::fabs(c1) <= R(1) && std::fabs(c1) > std::fabs(cos2t)) {
        infl_rad = std::acos(c1);
        infl_deg = rad_to_deg * infl_rad;
    }
    c.Cos_Infl = std::cos(infl_rad);
    c.Two_Theta_Infl = (std::fabs(S) <= R(1e-6) || std::fabs(D) <= R(1e-6) || equal) ? tth0 : infl_deg;

    const R c2 = std::sqrt(R(1) + A * A) * cos2t;
    c.Slope = 0;
    if (std::fabs(c2) <= R(1)) {
        c.Two_Theta_Min = rad_to_deg * std::acos(c2);
        const R root = std::sqrt(R(1) - c2 * c2);
        if (root > R(0)) c.Slope = -rad_to_deg * (A * cos2t / std::sqrt(R(1) + A * A)) / root;
    } else {
        c.Two_Theta_Min = c2 > R(0) ? R(0) : R(180);
    }

    // Closed-form normalisation and its ratio derivatives.
    const R min_rad = to_rad(c.Two_Theta_Min), infl_used = to_rad(c.Two_Theta_Infl);
    const R F1 = angle_integral(min_rad, t0);
    const R g = R(0.5) / D;
    const R E_diff = log_term(infl_used) - log_term(min_rad);
    if (equal) {
        c.Q_S = g * (R(Half_Pi) - F1);
        c.N = (R(Half_Pi) - F1) - R(2) * g * E_diff;
        c.Q_D = c.Q_S - R(2) * g * c.N;
    } else {
        const R F2 = angle_integral(infl_used, t0);
        c.N = A * g * (F2 - F1) - R(2) * g * E_diff + (std::min(S, D) / D) * (R(Half_Pi) - F2);
        const R rest = static_cast<R>(std::numbers::pi - static_cast<double>(F1) - static_cast<double>(F2));
        if (S > D) {
            c.Q_S = g * (F2 - F1);
            c.Q_D = g * rest - c.N / D;
        } else {
            c.Q_S = g * rest;
            c.Q_D = g * (F2 - F1) - c.N / D;
        }
    }

    // Rule: the first with at least as many points as millidegrees of range (either side of 90).
    const R K = std::trunc(std::fabs(tth0 - c.Two_Theta_Min) * R(1000));
    int k = 13;
    for (int i = 0; i < 13; ++i)
        if (K <= static_cast<R>(Gl_Point_Counts[i])) {
            k = i;
            break;
        }
    c.Rule_Points = Gl_Point_Counts[k];
    c.Half_Points = Gl_Point_Counts[k] / 2;
    c.First_Entry = Gl_First_Entry[k];
}

// The cached single-precision geometry, recomputed only when the key changes.
Geometry<float> cached_geometry(Asym_Cache_Type& c, float tth0, float S_L, float D_L, const Ratios<float>& r) {
    if (!(c.Filled && c.Last_Transformed == r.transformed && std::fabs(tth0 - c.Last_Two_Theta0) <= 1e-6f &&
          std::fabs(S_L - c.Last_S_L) <= 1e-6f && std::fabs(D_L - c.Last_D_L) <= 1e-6f)) {
        Geometry<float> g;
        compute_geometry(tth0, r, g);
        c.Filled = true;
        c.Last_Two_Theta0 = tth0;
        c.Last_S_L = S_L;
        c.Last_D_L = D_L;
        c.Last_Transformed = r.transformed;
        c.Cos_Two_Theta0 = g.Cos_Two_Theta0;
        c.S = g.S;
        c.D = g.D;
        c.A = g.A;
        c.Two_Theta_Infl = g.Two_Theta_Infl;
        c.Cos_Infl = g.Cos_Infl;
        c.Two_Theta_Min = g.Two_Theta_Min;
        c.Rule_Points = g.Rule_Points;
        c.Half_Points = g.Half_Points;
        c.First_Entry = g.First_Entry;
        c.N = g.N;
        c.Q_S = g.Q_S;
        c.Q_D = g.Q_D;
        c.Two_Theta_Min_Slope = g.Slope;
        return g;
    }
    Geometry<float> g;
    g.Cos_Two_Theta0 = c.Cos_Two_Theta0;
    g.S = c.S;
    g.D = c.D;
    g.A = c.A;
    g.Two_Theta_Infl = c.Two_Theta_Infl;
    g.Cos_Infl = c.Cos_Infl;
    g.Two_Theta_Min = c.Two_Theta_Min;
    g.Rule_Points = c.Rule_Points;
    g.Half_Points = c.Half_Points;
    g.First_Entry = c.First_Entry;
    g.N = c.N;
    g.Q_S = c.Q_S;
    g.Q_D = c.Q_D;
    g.Slope = c.Two_Theta_Min_Slope;
    return g;
}

// Pseudo-Voigt of the symmetric shapes at delta (Gaussian part zero beyond 6 FWHM), inline.
template <class R> void pseudo_voigt(R delta, R eta, R H, R& dx0, R& dH, R& deta, R& P) {
    R G = 0, gx0 = 0, gH = 0;
    if (!(std::fabs(delta) / H > R(cut))) {
        const R r = R(cArg) * delta / H;
        const R b = r * r;
        G = R(cGauss) * std::exp(-b) / H;
        gx0 = R(c8ln2) * delta * G / (H * H);
        gH = (R(2) * b - R(1)) * G / H;
    }
    const R d2 = R(4) * delta * delta;
    const R e = d2 + H * H;
    const R L = R(cLor) * H / e;
    const R lx0 = R(c16pi) * H * delta / (e * e);
    const R lH = R(cLor) * (d2 - H * H) / (e * e);
    const R g = R(1) - eta;
    P = g * G + eta * L;
    dx0 = g * gx0 + eta * lx0;
    dH = g * gH + eta * lH;
    deta = L - G;
}

template <class R> struct Sums {
    R ww = 0, wp = 0, wx0 = 0, wg = 0, we = 0;      // profile and shape derivatives
    R tau_S = 0, tau_D = 0, om_S = 0, om_D = 0;    // ratio terms of the weight function
    R Mp = 0, Mw = 0;                              // node motion with A
};

template <class R>
void convolve(const Geometry<R>& c, R tth, R tth0, R eta, R gamma, bool derivs, Sums<R>& s) {
    const R cos2t = c.Cos_Two_Theta0, abs_c = std::fabs(cos2t);
    const R ttmin = c.Two_Theta_Min;
    const R mid = (tth0 + ttmin) / R(2), half = (tth0 - ttmin) / R(2);
    const R inner_width = std::fabs(c.Two_Theta_Infl - ttmin);
    const R A = c.A, m = std::min(c.S, c.D);
    const bool s_smaller = c.S < c.D;
    const R Tp = c.Slope, d2r = R(Deg_To_Rad_F);
    const Gl_Profile_Tables& gl = Profile_Tables();
    for (int j = 0; j < c.Half_Points; ++j) {
        const R x = gl.Abscissae[c.First_Entry + j], w = gl.Weights[c.First_Entry + j];
        for (int sign = 1; sign >= -1; sign -= 2) {
            const R delta = sign > 0 ? mid + half * x : mid - half * x;
            const double arg = static_cast<double>(delta) * Deg_To_Rad;
            R cs = static_cast<R>(std::cos(arg));
            if (std::fabs(cs) < R(1e-15)) cs = R(1e-15);
            const R t = cs * cs - cos2t * cos2t;
            const R h = t > R(1e-5) ? abs_c / std::sqrt(t) : R(0);
            const R acs = std::fabs(cs);
            const bool inner = std::fabs(delta - ttmin) <= inner_width;
            const R W = inner ? (h * A - R(1)) / acs : R(2) * m * h / acs;
            const R dlt = ((tth + tth0) - delta) - tth0;
            R dx0, dg, de, pv;
            pseudo_voigt(dlt, eta, gamma, dx0, dg, de, pv);
            const R ww = w * W;
            s.ww += ww;
            s.wp += ww * pv;
            s.wx0 += ww * dx0;
            s.wg += ww * dg;
            s.we += ww * de;
            if (!derivs) continue;
            const R sn = static_cast<R>(std::sin(arg));
            const R dd = Tp * (sign > 0 ? R(1) - x : R(1) + x) / R(2);
            const R dh = t > R(1e-5) ? abs_c * cs * sn * d2r / (t * std::sqrt(t)) : R(0);
            const R dacs = -(cs >= R(0) ? R(1) : R(-1)) * sn * d2r;
            const R tau = w * h * pv / acs, om = w * h / acs;
            R dW;
            if (inner) {
                dW = A * dh / acs - (h * A - R(1)) * dacs / (cs * cs);
                s.tau_S += tau;
                s.tau_D += tau;
                s.om_S += om;
                s.om_D += om;
            } else {
                dW = R(2) * m * (dh / acs - h * dacs / (cs * cs));
                if (s_smaller) {
                    s.tau_S += R(2) * tau;
                    s.om_S += R(2) * om;
                } else {
                    s.tau_D += R(2) * tau;
                    s.om_D += R(2) * om;
                }
            }
            s.Mp += w * dd * (dW * pv + W * dx0);
            s.Mw += w * dd * dW;
        }
    }
}

// The asymmetric branch of Asym_Axial_PseudoVoigt once the geometry is known.
template <class R>
void asymmetric_profile(const Geometry<R>& g, bool transformed, R eta, R gamma, R tth, R tth0, R& dprdt,
                        R& dprdg, R& dprde, R& dprds, R& dprdd, R& profval) {
    Sums<R> s;
    convolve(g, tth, tth0, eta, gamma, true, s);
    dprds = dprdd = 0;
    if (std::fabs(s.ww) <= R(1e-6)) {
        dprdt = dprdg = dprde = profval = 0;
        return;
    }
    profval = s.wp / s.ww;
    dprdt = s.wx0 / s.ww;
    dprdg = s.wg / s.ww;
    dprde = s.we / s.ww;
    const R dS = (s.tau_S + s.Mp) / s.ww - profval * (s.om_S + s.Mw) / s.ww;
    const R dD = (s.tau_D + s.Mp) / s.ww - profval * (s.om_D + s.Mw) / s.ww;
    if (transformed) {
        dprds = (dS + dD) / R(2);
        dprdd = (dD - dS) / R(2);
    } else {
        dprds = dS;
        dprdd = dD;
    }
}

[[gnu::cold, gnu::noinline]] bool bad_gamma(float gamma, const char* who) {
    Err_Peak_Shapes.set(std::string(who) + ": the FWHM must be positive (gamma = " + std::to_string(gamma) + ")");
    return false;
}

// The test is inline; the message is built out of the way of the point loops.
inline bool gamma_ok(float gamma, const char* who) {
    if (gamma > 0.0f && std::isfinite(gamma)) return true;
    return bad_gamma(gamma, who);
}

} // namespace

const Gl_Profile_Tables& Profile_Tables() {
    static const Gl_Profile_Tables tables = [] {
        Gl_Profile_Tables t;
        for (int k = 0; k < 14; ++k) {
            const int n = Gl_Point_Counts[k];
            for (int i = 1; i <= n / 2; ++i) {
                const TSML_Maths::Gauss_Legendre_Node node = TSML_Maths::Gauss_Legendre_Point(n, i);
                const int e = Gl_First_Entry[k] + n / 2 - i;
                t.Abscissae[e] = static_cast<float>(node.x);
                t.Weights[e] = static_cast<float>(node.w);
            }
        }
        return t;
    }();
    return tables;
}

void Init_Profile_Tables() { Profile_Tables(); }

float Asym_Angle_Integral(float two_psi, float two_theta0) { return angle_integral(two_psi, two_theta0); }

float Asym_Log_Term(float two_psi) { return log_term(two_psi); }

void Asym_Axial_PseudoVoigt(float eta, float gamma, float S_L, float D_L, float tth, float tth0,
                            float& dprdt, float& dprdg, float& dprde, float& dprds, float& dprdd,
                            float& profval, bool use_asym, bool use_hps) {
    Asym_Axial_PseudoVoigt(Asym_Cache, eta, gamma, S_L, D_L, tth, tth0, dprdt, dprdg, dprde, dprds, dprdd, profval,
                           use_asym, use_hps);
}

void Asym_Axial_PseudoVoigt(Asym_Cache_Type& cache, float eta, float gamma, float S_L, float D_L, float tth,
                            float tth0, float& dprdt, float& dprdg, float& dprde, float& dprds, float& dprdd,
                            float& profval, bool use_asym, bool use_hps) {
    dprds = dprdd = 0.0f;
    if (!gamma_ok(gamma, "Asym_Axial_PseudoVoigt")) {
        dprdt = dprdg = dprde = profval = 0.0f;
        return;
    }
    const bool plain = !use_asym || std::fabs(tth0 - 90.0f) < 0.4f || std::fabs(S_L) + std::fabs(D_L) < 1e-5f;
    const Ratios<float> r = working_ratios(S_L, D_L, use_hps || D_L < 1e-6f);
    // No weight function exists for D <= 0 (g = 1/(2D)): the symmetric shape stands in.
    if (plain || !(r.D > 0.0f)) {
        PseudoVoigt_Peak(tth, tth0, eta, gamma, dprdt, dprdg, dprde, profval);
        return;
    }
    const Geometry<float> g = cached_geometry(cache, tth0, S_L, D_L, r);
    asymmetric_profile(g, r.transformed, eta, gamma, tth, tth0, dprdt, dprdg, dprde, dprds, dprdd, profval);
}

void Asym_Axial_PseudoVoigt_Double(double eta, double gamma, double S_L, double D_L, double tth, double tth0,
                                   double& dprdt, double& dprdg, double& dprde, double& dprds, double& dprdd,
                                   double& profval, bool use_hps) {
    dprdt = dprdg = dprde = dprds = dprdd = profval = 0.0;
    const Ratios<double> r = working_ratios(S_L, D_L, use_hps || D_L < 1e-6);
    if (!(gamma > 0.0) || std::fabs(S_L) + std::fabs(D_L) < 1e-5 || std::fabs(tth0 - 90.0) < 0.4 || !(r.D > 0.0))
        return;
    Geometry<double> g;
    compute_geometry(tth0, r, g);
    asymmetric_profile(g, r.transformed, eta, gamma, tth, tth0, dprdt, dprdg, dprde, dprds, dprdd, profval);
}

void Asym_Axial_Profile_Points(std::span<const float> tth, std::span<float> out, float tth0, float eta,
                               float gamma, float S_L, float D_L) {
    Asym_Axial_Profile_Points(Asym_Cache, tth, out, tth0, eta, gamma, S_L, D_L);
}

void Asym_Axial_Profile_Points(Asym_Cache_Type& cache, std::span<const float> tth, std::span<float> out, float tth0,
                               float eta, float gamma, float S_L, float D_L) {
    std::size_t m = tth.size();
    if (out.size() < m) {
        Err_Peak_Shapes.set("Asym_Axial_Profile_Points: the output array is shorter than the abscissae");
        m = out.size();
    }
    if (!gamma_ok(gamma, "Asym_Axial_Profile_Points")) {
        std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(m), 0.0f);
        return;
    }
    const bool plain = std::fabs(S_L) + std::fabs(D_L) < 1e-5f || std::fabs(tth0 - 90.0f) < 0.4f;
    const Ratios<float> r = working_ratios(S_L, D_L, std::fabs(D_L) < 1e-5f || D_L < 1e-6f);
    if (plain || !(r.D > 0.0f)) {
        for (std::size_t i = 0; i < m; ++i) {
            float d1, d2, d3;
            PseudoVoigt_Peak(tth[i], tth0, eta, gamma, d1, d2, d3, out[i]);
        }
        return;
    }
    const Geometry<float> g = cached_geometry(cache, tth0, S_L, D_L, r);
    for (std::size_t i = 0; i < m; ++i) {
        Sums<float> s;
        convolve(g, tth[i], tth0, eta, gamma, false, s);
        out[i] = std::fabs(s.ww) <= 1e-6f ? 0.0f : s.wp / s.ww;
    }
}

} // namespace TSML_Peak_Shapes
