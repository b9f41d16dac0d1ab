// Axial-divergence profile: geometry of the weight function once per peak (cached), then a
// Gauss-Legendre sum over the divergence range at every abscissa. The ratio derivatives are the
// exact derivatives of that discrete sum, node motion included, so that least squares sees the
// gradient of the profile it fits.
#include "reflections/axial_divergence.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "math/eigen.hpp"
#include "math/error_states.hpp"
#include "math/gauss_legendre.hpp"
#include "math/vector_kernels.hpp"

// The vector kernels below are always inlined into their callers, so the ABI note GCC gives for a
// 32-byte vector passed to a function built without AVX never applies to a real call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace TSML_Peak_Shapes {

namespace {

// The tables, each rule filled on its first use (most jobs use a few of the small ones).
Gl_Profile_Tables gl_tables;
std::array<std::once_flag, 14> gl_rule_built;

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
    // A node lies in the inner part (weight h A - 1) where h Region_B <= 1, else in the outer part
    // (2 min(S, D) h): the weight is the smaller of the two, continuous at the inflection. Zero where
    // the inner part spans the whole range.
    R Region_B = 0;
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
    c.Region_B = c.Two_Theta_Infl == tth0 ? R(0) : std::fabs(B);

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
    Profile_Rule(k);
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

// ---- The nodes of a peak ----
constexpr int Lanes = 8;                  // nodes per block of the point loop
constexpr int Panel_Nodes = 8;            // Gauss-Legendre nodes per panel
constexpr double Panel_Width = 2.0 / 3.0; // panel width in FWHM
constexpr int Max_Panels = 125;           // at most 1000 nodes a peak (ranges of a hundred widths)

// The nodes of a table: offsets E = 2theta0 - delta, quadrature weights Wt, and how each node moves with
// A = S + D and B = S - D (d delta / dA, d delta / dB) and its weight (d ln Wt / dA, d ln Wt / dB).
struct Node_Rule {
    std::vector<double> E, Wt, mA, mB, jA, jB;
};

// Gauss-Legendre rules of eight and of four points on [0, 1]; the four for a panel far below a width,
// over which the pseudo-Voigt changes little (the example's S_L = D_L = 0.001 spans a hundredth).
struct Panel_Rule {
    std::array<double, Panel_Nodes> x{}, w{};
};
const Panel_Rule& panel_rule(int points) {
    const auto make = [](int n) {
        Panel_Rule q;
        const auto rule = TSML_Maths::Gauss_Legendre_Rule(n);
        for (int i = 0; i < n; ++i) {
            q.x[std::size_t(i)] = (1 + rule[std::size_t(i)].x) / 2;
            q.w[std::size_t(i)] = rule[std::size_t(i)].w / 2;
        }
        return q;
    };
    static const Panel_Rule eight = make(Panel_Nodes), four = make(Panel_Nodes / 2);
    return points == Panel_Nodes ? eight : four;
}

// The nodes of the panels of segments [0, ei] and [ei, ar] of e (or [0, ar] alone when ei is 0), np[k]
// panels each of equal width in e, nq[k] nodes each in v of e = ar v^2: offsets e and weights w
// (summing to ar).
void place_nodes(double ei, double ar, const std::array<int, 2>& np, const std::array<int, 2>& nq, double* e,
                 double* w) {
    const std::array<double, 3> edge = ei > 0 ? std::array<double, 3>{0.0, ei, ar} : std::array<double, 3>{0.0, ar, ar};
    int q = 0;
    for (int k = 0; k < (ei > 0 ? 2 : 1); ++k) {
        const Panel_Rule& rule = panel_rule(nq[std::size_t(k)]);
        const double lo = edge[std::size_t(k)], len = (edge[std::size_t(k + 1)] - lo) / np[std::size_t(k)];
        for (int p = 0; p < np[std::size_t(k)]; ++p) {
            // Every panel in v: the weight's 1/sqrt(e) reaches well beyond the first.
            const double va = std::sqrt((lo + p * len) / ar), vb = std::sqrt(std::min(1.0, (lo + (p + 1) * len) / ar));
            for (int i = 0; i < nq[std::size_t(k)]; ++i, ++q) {
                const double v = va + (vb - va) * rule.x[std::size_t(i)];
                e[q] = ar * v * v;
                w[q] = rule.w[std::size_t(i)] * (vb - va) * 2 * ar * v;
            }
        }
    }
}

// The nodes of the peak at tth0 (degrees) of FWHM gamma for its geometry: the range to ttmin, the
// inflection infl (a panel edge where region_b > 0), the working ratios S, D and dttmin/dA; returns
// their count.
int make_rule(double tth0, double ttmin, double infl, double region_b, double S, double D, double slope, double cos2t,
              double gamma, Node_Rule& r) {
    const double rad_to_deg = 180.0 / std::numbers::pi;
    const double range = tth0 - ttmin, ar = std::fabs(range), sg = range >= 0 ? 1.0 : -1.0;
    // Where the weight changes form (a kink): a panel edge there, so that no panel holds it.
    double ei = region_b > 0 ? std::fabs(tth0 - infl) : 0.0;
    if (!(ei > 0 && ei < ar)) ei = 0.0;
    const int segments = ei > 0 ? 2 : 1;
    const double pw0 = Panel_Width * gamma;
    std::array<int, 2> np{1, 1};
    const double lens[2] = {segments > 1 ? ei : ar, ar - ei};
    int panels = 0;
    for (int k = 0; k < segments; ++k) {
        np[std::size_t(k)] = std::max(1, int(std::min(std::ceil(lens[k] / pw0), double(Max_Panels))));
        panels += np[std::size_t(k)];
    }
    if (panels > Max_Panels) {
        const int total = panels;
        panels = 0;
        for (int k = 0; k < segments; ++k) {
            np[std::size_t(k)] = std::max(1, np[std::size_t(k)] * (Max_Panels - 1) / total);
            panels += np[std::size_t(k)];
        }
    }
    std::array<int, 2> nq{Panel_Nodes, Panel_Nodes};
    int n = 0;
    for (int k = 0; k < segments; ++k) {
        if (np[std::size_t(k)] == 1 && lens[k] < pw0 / 8) nq[std::size_t(k)] = Panel_Nodes / 2;
        n += np[std::size_t(k)] * nq[std::size_t(k)];
    }
    thread_local std::vector<double> e1, w1, e2, w2;
    for (auto* v : {&r.E, &r.Wt, &r.mA, &r.mB, &r.jA, &r.jB, &e1, &w1, &e2, &w2}) v->assign(std::size_t(n), 0.0);
    if (ar > 0) {
        place_nodes(ei, ar, np, nq, r.E.data(), r.Wt.data());
        // How the nodes move: ar with A (dttmin/dA = Slope), ei with B (the inflection's slope), by
        // central differences of the placement (the same panels; no trigonometry in it).
        const double h_ar = 1e-6 * ar;
        place_nodes(ei, ar + h_ar, np, nq, e1.data(), w1.data());
        place_nodes(ei, ar - h_ar, np, nq, e2.data(), w2.data());
        const double dar_dA = -sg * slope;
        for (int i = 0; i < n; ++i) {
            const double de = (e1[std::size_t(i)] - e2[std::size_t(i)]) / (2 * h_ar);
            const double dw = (w1[std::size_t(i)] - w2[std::size_t(i)]) / (2 * h_ar);
            r.mA[std::size_t(i)] = -sg * de * dar_dA;
            r.jA[std::size_t(i)] = dw / r.Wt[std::size_t(i)] * dar_dA;
        }
        if (ei > 0) {
            const double B = S - D, ci = std::sqrt(1 + B * B) * cos2t;
            const double si = std::sqrt(std::max(0.0, 1 - ci * ci));
            const double dinfl_dB = si > 0 ? -rad_to_deg * (B * cos2t / std::sqrt(1 + B * B)) / si : 0.0;
            const double dei_dB = -sg * dinfl_dB;
            const double h_ei = 1e-6 * ei;
            place_nodes(ei + h_ei, ar, np, nq, e1.data(), w1.data());
            place_nodes(ei - h_ei, ar, np, nq, e2.data(), w2.data());
            for (int i = 0; i < n; ++i) {
                const double de = (e1[std::size_t(i)] - e2[std::size_t(i)]) / (2 * h_ei);
                const double dw = (w1[std::size_t(i)] - w2[std::size_t(i)]) / (2 * h_ei);
                r.mB[std::size_t(i)] = -sg * de * dei_dB;
                r.jB[std::size_t(i)] = dw / r.Wt[std::size_t(i)] * dei_dB;
            }
        }
        // Weights relative to the range (summing to 2): the range cancels in the normalised sums.
        for (int i = 0; i < n; ++i) {
            r.E[std::size_t(i)] *= sg;
            r.Wt[std::size_t(i)] *= 2 / ar;
        }
    } else {
        // No range: every node at 2theta0, the plain shape.
        const Panel_Rule& rule = panel_rule(nq[0]);
        for (int i = 0; i < n; ++i) r.Wt[std::size_t(i)] = 2 * rule.w[std::size_t(i % nq[0])];
    }
    return n;
}

template <class R> struct Sums {
    R ww = 0, wp = 0, wx0 = 0, wg = 0, we = 0;      // profile and shape derivatives
    R tau_S = 0, tau_D = 0, om_S = 0, om_D = 0;    // ratio terms of the weight function
    R Mp = 0, Mw = 0, Mp_D = 0, Mw_D = 0;          // node motion and quadrature weights with S, with D
};

// The sums of the profile at tth over the peak's nodes, each node's terms in double (the direct sum).
template <class R>
void convolve(const Geometry<R>& c, R tth, R tth0, R eta, R gamma, bool derivs, Sums<R>& s) {
    const double cos2t = c.Cos_Two_Theta0, abs_c = std::fabs(cos2t);
    const double sin2t = std::sin(double(tth0) * Deg_To_Rad);
    const double A = c.A, m = std::min(c.S, c.D), rb = c.Region_B;
    const bool s_smaller = c.S < c.D;
    const double d2r = Deg_To_Rad_F;
    thread_local Node_Rule r;
    const int n = make_rule(double(tth0), double(c.Two_Theta_Min), double(c.Two_Theta_Infl), double(rb), double(c.S),
                            double(c.D), double(c.Slope), cos2t, double(gamma), r);
    for (int i = 0; i < n; ++i) {
        const double e = r.E[std::size_t(i)], w = r.Wt[std::size_t(i)];
        const double delta = double(tth0) - e;
        const double arg = delta * Deg_To_Rad;
        double cs = std::cos(arg);
        const double sn = std::sin(arg);
        if (std::fabs(cs) < 1e-15) cs = 1e-15;
        // cos^2 delta - cos^2 2theta0 as sin(2theta0 + delta) sin(2theta0 - delta): no cancellation at
        // the nodes nearest the peak.
        const double t = (sin2t * cs + cos2t * sn) * std::sin(e * Deg_To_Rad);
        const double h = t > 0 ? abs_c / std::sqrt(t) : 0.0;
        const double acs = std::fabs(cs);
        const bool inner = h * rb <= 1;
        const double W = inner ? (h * A - 1) / acs : 2 * m * h / acs;
        const R dlt = ((tth + tth0) - R(delta)) - tth0;
        R dx0, dg, de, pv;
        pseudo_voigt(dlt, eta, gamma, dx0, dg, de, pv);
        const R ww = R(w * W);
        s.ww += ww;
        s.wp += ww * pv;
        s.wx0 += ww * dx0;
        s.wg += ww * dg;
        s.we += ww * de;
        if (!derivs) continue;
        const double dh = t > 0 ? abs_c * cs * sn * d2r / (t * std::sqrt(t)) : 0.0;
        const double dacs = -(cs >= 0 ? 1.0 : -1.0) * sn * d2r;
        const R tau = R(w * h / acs) * pv, om = R(w * h / acs);
        double dW;
        if (inner) {
            dW = A * dh / acs - (h * A - 1) * dacs / (cs * cs);
            s.tau_S += tau;
            s.tau_D += tau;
            s.om_S += om;
            s.om_D += om;
        } else {
            dW = 2 * m * (dh / acs - h * dacs / (cs * cs));
            if (s_smaller) {
                s.tau_S += R(2) * tau;
                s.om_S += R(2) * om;
            } else {
                s.tau_D += R(2) * tau;
                s.om_D += R(2) * om;
            }
        }
        // The node's motion and its quadrature weight with S = (A + B) and D = (A - B).
        const double mS = r.mA[std::size_t(i)] + r.mB[std::size_t(i)], mD = r.mA[std::size_t(i)] - r.mB[std::size_t(i)];
        const double jS = r.jA[std::size_t(i)] + r.jB[std::size_t(i)], jD = r.jA[std::size_t(i)] - r.jB[std::size_t(i)];
        const R cS = R(w * (dW * mS + W * jS)), cD = R(w * (dW * mD + W * jD));
        s.Mp += cS * pv + R(w * W * mS) * dx0;
        s.Mw += cS;
        s.Mp_D += cD * pv + R(w * W * mD) * dx0;
        s.Mw_D += cD;
    }
}

// The profile and its derivatives from the weighted sums of the convolution (direct or from a table).
template <class R>
[[gnu::always_inline]] inline void profile_from_sums(const Sums<R>& s, bool transformed, R& dprdt, R& dprdg, R& dprde, R& dprds, R& dprdd,
                       R& profval) {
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
    const R dD = (s.tau_D + s.Mp_D) / s.ww - profval * (s.om_D + s.Mw_D) / s.ww;
    if (transformed) {
        dprds = (dS + dD) / R(2);
        dprdd = (dD - dS) / R(2);
    } else {
        dprds = dS;
        dprdd = dD;
    }
}

// The asymmetric branch of Asym_Axial_PseudoVoigt once the geometry is known.
template <class R>
void asymmetric_profile(const Geometry<R>& g, bool transformed, R eta, R gamma, R tth, R tth0, R& dprdt,
                        R& dprdg, R& dprde, R& dprds, R& dprdd, R& profval) {
    Sums<R> s;
    convolve(g, tth, tth0, eta, gamma, true, s);
    profile_from_sums(s, transformed, dprdt, dprdg, dprde, dprds, dprdd, profval);
}

// ---- The weight function of one peak as a table that every point of the peak reads ----
//
// The nodes of the sum, their weights and the weight-function terms of the ratio derivatives depend
// on the peak alone (2theta0, S_L, D_L, FWHM), so they are computed once per peak: the divergence range
// in panels of two thirds of a width, split where the weight changes form, eight Gauss-Legendre nodes
// each in the variable v of e = 2theta0 - delta = range v^2, in which the singular weight at 2theta0
// is smooth. Over such a panel the pseudo-Voigt is within reach of the eight nodes (the
// Lorentzian's poles lie a width away: below 1e-7 of the peak). The sum at a point is then a short loop
// without trigonometry, written for the compiler to vectorise.

// A table of the thread's tables: the nodes and the key they were made for.
struct Peak_Table : Axial_Peak {
    bool Used = false;
    float Key_Tth0 = 0, Key_S_L = 0, Key_D_L = 0, Key_Gamma = 0;
    bool Key_Transformed = false;
    Geometry<float> Geo;
};

typedef float v8f __attribute__((vector_size(32)));
typedef std::int32_t v8i __attribute__((vector_size(32)));

// GCC declares the FMA builtins once a function built for FMA is declared.
[[gnu::target("avx2,fma")]] float table_value_avx2(const Axial_Peak& t, float tth, float tth0, float eta, float gamma);

// a b + c: in one rounding in the kernels built for FMA (Fused), else in two. The single-point and the
// vector forms of a dispatch take the same choice, so they keep each other's bits. clang 14 has no
// vector form of the builtin: there both stay in two roundings.
template <bool Fused> [[gnu::always_inline]] inline float fmadd(float a, float b, float c) {
#if !defined(__clang__)
    if constexpr (Fused) return __builtin_fmaf(a, b, c);
#endif
    return a * b + c;
}
template <bool Fused> [[gnu::always_inline]] inline v8f fmadd(v8f a, v8f b, v8f c) {
#if !defined(__clang__)
    if constexpr (Fused) return __builtin_ia32_vfmaddps256(a, b, c);
#endif
    return a * b + c;
}
template <class T> [[gnu::always_inline]] inline T splat(float x) { return T{} + x; }

// Exp(-b) for b >= 0 in plain arithmetic without branches (so that a loop of it vectorises), within
// 2 ulp of expf; held at exp(-87) beyond, where the Gaussian part is 1e-38 of its peak.
template <bool Fused> [[gnu::always_inline]] inline float exp_neg(float b) {
    // The clamp on the bits: b >= 0 orders as its integer image, and an integer minimum vectorises.
    const float bc = std::bit_cast<float>(std::min(std::bit_cast<std::int32_t>(b), std::bit_cast<std::int32_t>(87.0f)));
    const int n = static_cast<int>(fmadd<Fused>(bc, 1.44269504f, 0.5f));
    const float fn = static_cast<float>(n);
    // n ln2 - b, |x| <= ln2 / 2 (fn 0.693359375 is exact)
    const float x = fmadd<Fused>(fn, -2.12194440e-4f, fmadd<Fused>(fn, 0.693359375f, -bc));
    float p = 1.9875691500e-4f;
    p = fmadd<Fused>(p, x, 1.3981999507e-3f);
    p = fmadd<Fused>(p, x, 8.3334519073e-3f);
    p = fmadd<Fused>(p, x, 4.1665795894e-2f);
    p = fmadd<Fused>(p, x, 1.6666665459e-1f);
    p = fmadd<Fused>(p, x, 5.0000001201e-1f);
    const float e = fmadd<Fused>(p, x * x, x) + 1.0f;
    return e * std::bit_cast<float>(static_cast<std::int32_t>((127 - n) << 23));
}

// exp_neg on eight values, the same operations.
template <bool Fused> [[gnu::always_inline]] inline v8f exp_neg(v8f b) {
    const v8i bi = reinterpret_cast<v8i>(b), lim = v8i{} + std::bit_cast<std::int32_t>(87.0f);
    const v8f bc = reinterpret_cast<v8f>(bi < lim ? bi : lim);
    const v8i n = __builtin_convertvector(fmadd<Fused>(bc, splat<v8f>(1.44269504f), splat<v8f>(0.5f)), v8i);
    const v8f fn = __builtin_convertvector(n, v8f);
    const v8f x =
        fmadd<Fused>(fn, splat<v8f>(-2.12194440e-4f), fmadd<Fused>(fn, splat<v8f>(0.693359375f), -bc));
    v8f p = splat<v8f>(1.9875691500e-4f);
    p = fmadd<Fused>(p, x, splat<v8f>(1.3981999507e-3f));
    p = fmadd<Fused>(p, x, splat<v8f>(8.3334519073e-3f));
    p = fmadd<Fused>(p, x, splat<v8f>(4.1665795894e-2f));
    p = fmadd<Fused>(p, x, splat<v8f>(1.6666665459e-1f));
    p = fmadd<Fused>(p, x, splat<v8f>(5.0000001201e-1f));
    const v8f e = fmadd<Fused>(p, x * x, x) + 1.0f;
    return e * reinterpret_cast<v8f>((127 - n) << 23);
}

// The extent of a table's nodes (none: an empty extent, lo above hi).
void node_extent(Axial_Peak& t) {
    t.Z_Lo = std::numeric_limits<float>::infinity();
    t.Z_Hi = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < t.Nodes; ++i) {
        t.Z_Lo = std::min(t.Z_Lo, t.Z[std::size_t(i)]);
        t.Z_Hi = std::max(t.Z_Hi, t.Z[std::size_t(i)]);
    }
}

// Where every node is far from every point (4 widths and more, all on one side), the Gaussian terms
// are far below half an ulp of the Lorentzian terms they are added to, as long as eta is not tiny nor
// the points very far: for eta in [1e-3, 10] and all distances within 1000 widths the largest ratio
// of a Gaussian term to its Lorentzian one, (1 - eta) / eta times that of the shapes, is 4.7e-13 (the
// position derivatives at 4 widths; beyond 5.6 widths the exponential is held at exp(-87), below
// 1e-21). The sums then take the Lorentzian terms alone, the same bits.
constexpr float Lorentzian_Widths = 4.0f;
// A node this far from every point of a block has the exponential's held value (5.7 widths make its
// argument above 90).
constexpr float Far_Widths = 5.7f;
[[gnu::always_inline]] inline bool lorentzian_eta(float eta) { return eta >= 1e-3f && eta <= 10.0f; }
// For the points whose offsets from 2theta0 lie in [lo, hi], of a peak of width gamma.
[[gnu::always_inline]] inline bool lorentzian_only(const Axial_Peak& t, float lo, float hi, float eta, float gamma) {
    const float reach = Lorentzian_Widths * gamma;
    return lorentzian_eta(eta) && (t.Z_Hi <= lo - reach || t.Z_Lo >= hi + reach) &&
           std::max(hi - t.Z_Lo, t.Z_Hi - lo) <= 1000.0f * gamma;
}

typedef double v4d __attribute__((vector_size(32)));
typedef std::int64_t v4l __attribute__((vector_size(32)));
typedef std::int32_t v4i __attribute__((vector_size(16)));

// The peak's quantities that every node reads.
struct Node_Geometry {
    double rb, A, m, cos2t, abs_c;
    bool s_smaller;
};

// The measures of n nodes (n a multiple of 4) of the rule (cos and sin from the series about 2theta0
// when series), into the table's arrays from index 0, and the point-independent sums of the weight and
// ratio weights into sums (defined below).
void node_measures(const Node_Geometry& g, bool series, const Node_Rule& r, int n, Axial_Peak& t, double* sums,
                   double tth0);

// The sums weighted by W from fewer nodes. The Gauss rule of the measure W on the offsets Z sums every
// polynomial of degree below 2n as the nodes do, so the two sums of a term differ by at most twice the
// total weight times the term's best polynomial error of degree 2n - 1 on [Z_Lo, Z_Hi], at most
// 2 M rho^(1-2n) / (rho - 1) where the term is analytic and at most M inside the Bernstein ellipse rho of
// that extent. The terms' poles lie gamma / 2 off the axis at every point; on the ellipse reaching
// gamma / 4 off it they stay within 16/9 of their largest size on the axis. n is the least rule for which
// 8 rho^(1-2n) / (rho - 1) is at most 1e-9 (of the peak's size), where that is below the nodes' count
// and all weights are positive.
constexpr double Rule_Error = 1e-9;
void reduce_rule(Axial_Peak& t, float gamma) {
    const auto keep = [&t] {
        t.R_Nodes = t.Nodes;
        t.R_Count = t.Count;
        t.RZ = t.Z;
        t.RW = t.W;
    };
    const int N = t.Nodes;
    bool positive = N > 1;
    for (int i = 0; i < N && positive; ++i) positive = t.W[std::size_t(i)] > 0.0f;
    if (!positive) return keep();
    const double c = 0.5 * (double(t.Z_Lo) + double(t.Z_Hi)), h = 0.5 * (double(t.Z_Hi) - double(t.Z_Lo));
    int n = 1;
    if (h > 0) {
        const double b = double(gamma) / (4 * h), rho = b + std::sqrt(b * b + 1);
        // the bound of k nodes, 8 rho^(1-2k) / (rho - 1), by one product a node
        const double step = 1 / (rho * rho);
        double bound = 8 * rho / (rho - 1);
        n = 0;
        for (int k = 1; k <= Lanes && n == 0; ++k)
            if ((bound *= step) <= Rule_Error) n = k;
    }
    if (n == 0 || n >= N) return keep();
    // The recurrence of the measure's monic orthogonal polynomials (Stieltjes) in x = (Z - c) / h.
    thread_local std::vector<double> x, w, p_prev, p;
    x.resize(std::size_t(N));
    w.resize(std::size_t(N));
    p_prev.assign(std::size_t(N), 0.0);
    p.assign(std::size_t(N), 1.0);
    for (int i = 0; i < N; ++i) {
        x[std::size_t(i)] = h > 0 ? (double(t.Z[std::size_t(i)]) - c) / h : 0.0;
        w[std::size_t(i)] = double(t.W[std::size_t(i)]);
    }
    std::array<double, Lanes> alpha{}, beta{}, norm{};
    for (int k = 0; k < n; ++k) {
        double s = 0, sx = 0;
        for (int i = 0; i < N; ++i) {
            const double q = w[std::size_t(i)] * p[std::size_t(i)] * p[std::size_t(i)];
            s += q;
            sx += q * x[std::size_t(i)];
        }
        if (!(s > 0) || !std::isfinite(s)) return keep();
        norm[std::size_t(k)] = s;
        alpha[std::size_t(k)] = sx / s;
        beta[std::size_t(k)] = k == 0 ? s : s / norm[std::size_t(k - 1)];
        if (k + 1 == n) break;
        for (int i = 0; i < N; ++i) {
            const double next = (x[std::size_t(i)] - alpha[std::size_t(k)]) * p[std::size_t(i)] -
                                (k > 0 ? beta[std::size_t(k)] * p_prev[std::size_t(i)] : 0.0);
            p_prev[std::size_t(i)] = p[std::size_t(i)];
            p[std::size_t(i)] = next;
        }
    }
    // The nodes: the eigenvalues of the Jacobi matrix (the caller's maths error state kept).
    std::array<double, Lanes> d{}, e{};
    for (int k = 0; k < n; ++k) {
        d[std::size_t(k)] = alpha[std::size_t(k)];
        e[std::size_t(k)] = k > 0 ? std::sqrt(beta[std::size_t(k)]) : 0.0;
    }
    const Tessera::Error_State maths = TSML_Maths::Err_Maths;
    TSML_Maths::TQLI1(std::span<double>(d.data(), std::size_t(n)), std::span<double>(e.data(), std::size_t(n)), n);
    const bool failed = TSML_Maths::Err_Maths.Err_Flag;
    TSML_Maths::Err_Maths = maths;
    if (failed) return keep();
    std::sort(d.begin(), d.begin() + n);
    t.R_Nodes = n;
    t.R_Count = Lanes;
    t.RZ.assign(std::size_t(Lanes), 0.0f);
    t.RW.assign(std::size_t(Lanes), 0.0f);
    for (int j = 0; j < n; ++j) {
        // The weight from the Christoffel function: 1 / sum of p_k(node)^2 / norm_k.
        const double z = d[std::size_t(j)];
        double q_prev = 0, q = 1, sum = 1 / norm[0];
        for (int k = 1; k < n; ++k) {
            const double next = (z - alpha[std::size_t(k - 1)]) * q - (k > 1 ? beta[std::size_t(k - 1)] * q_prev : 0.0);
            q_prev = q;
            q = next;
            sum += q * q / norm[std::size_t(k)];
        }
        const double wt = 1 / sum;
        if (!(std::fabs(z) <= 1 + 1e-9) || !(wt > 0) || !std::isfinite(wt)) return keep();
        t.RZ[std::size_t(j)] = float(c + h * z);
        t.RW[std::size_t(j)] = float(wt);
    }
}

void build_table(Axial_Peak& t, const Geometry<float>& c, float tth0, float gamma) {
    const double cos2t = c.Cos_Two_Theta0;
    const double ar = std::fabs(double(tth0) - double(c.Two_Theta_Min));
    thread_local Node_Rule r;
    const int n = make_rule(double(tth0), c.Two_Theta_Min, c.Two_Theta_Infl, c.Region_B, c.S, c.D, c.Slope, cos2t, gamma, r);
    const Node_Geometry ng{c.Region_B, c.A, std::min(c.S, c.D), cos2t, std::fabs(cos2t), c.S < c.D};
    t.Nodes = n;
    t.Count = (n + Lanes - 1) / Lanes * Lanes; // zero weights pad the last block
    for (auto* v : {&t.Z, &t.W, &t.TS, &t.TD, &t.MB, &t.MD}) v->assign(std::size_t(t.Count), 0.0f);
    // cos and sin of a node from those of 2theta0 and of its offset (series to 1e-17 below 0.1 rad).
    double sums[3] = {};
    node_measures(ng, ar * Deg_To_Rad < 0.1, r, n, t, sums, double(tth0));
    // The ratio weights less their share of the profile weight (c W with c = Om / Sum_W), which leaves
    // the derivatives as they are and their sums near zero: where the range is far below a width (near
    // 90 degrees) every node has nearly the same profile and the float sums would cancel.
    double om[2] = {0, 0};
    std::vector<float>* ratio[2] = {&t.TS, &t.TD};
    for (int k = 0; k < 2; ++k) {
        const double share = sums[0] != 0 ? sums[1 + k] / sums[0] : 0.0;
        std::vector<float>& v = *ratio[k];
        for (int i = 0; i < n; ++i) {
            v[std::size_t(i)] = float(double(v[std::size_t(i)]) - share * double(t.W[std::size_t(i)]));
            om[k] += v[std::size_t(i)];
        }
    }
    t.Sum_W = float(sums[0]);
    t.Om_S = float(om[0]);
    t.Om_D = float(om[1]);
    t.Mw = 0.0f;
    node_extent(t);
    reduce_rule(t, gamma);
}

// The calling thread's tables of the peaks met last: sets of four chosen by a hash of the key, the
// table used longest ago in its set rebuilt for a new key (the peaks reaching a point take a set each
// or share one without driving each other out). A table is only ever taken for its own exact key, so
// the values at a point never depend on what was computed before.
constexpr std::size_t Table_Sets = 128, Table_Ways = 4;
struct Table_Set {
    std::array<Peak_Table, Table_Ways> Way;
    std::array<std::uint64_t, Table_Ways> Used_At{};
};
// Allocated by the first asymmetric peak of a thread, so that other threads carry no table space.
thread_local std::unique_ptr<std::array<Table_Set, Table_Sets>> Peak_Tables;
thread_local std::uint64_t Table_Clock = 0;

// The way found last: the points of one peak come one after another, so most searches end there.
thread_local Table_Set* Last_Set = nullptr;
thread_local std::size_t Last_Way = 0;

const Peak_Table& peak_table(float tth0, float S_L, float D_L, float gamma, const Ratios<float>& r) {
    if (Last_Set) {
        const Peak_Table& t = Last_Set->Way[Last_Way];
        if (t.Key_Tth0 == tth0 && t.Key_S_L == S_L && t.Key_D_L == D_L && t.Key_Gamma == gamma &&
            t.Key_Transformed == r.transformed) {
            Last_Set->Used_At[Last_Way] = ++Table_Clock;
            return t;
        }
    }
    // The key mixed through the 64-bit finaliser of MurmurHash3, so that neighbouring peaks spread.
    std::uint64_t h = (std::uint64_t(std::bit_cast<std::uint32_t>(tth0)) << 32 | std::bit_cast<std::uint32_t>(gamma)) ^
                      (std::uint64_t(std::bit_cast<std::uint32_t>(S_L)) * 0x9e3779b97f4a7c15ull) ^
                      (std::uint64_t(std::bit_cast<std::uint32_t>(D_L)) << 17) ^ (r.transformed ? 1u : 0u);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    if (!Peak_Tables) Peak_Tables = std::make_unique<std::array<Table_Set, Table_Sets>>();
    Table_Set& set = (*Peak_Tables)[h % Table_Sets];
    const std::uint64_t now = ++Table_Clock;
    std::size_t oldest = 0;
    for (std::size_t w = 0; w < Table_Ways; ++w) {
        const Peak_Table& t = set.Way[w];
        if (t.Used && t.Key_Tth0 == tth0 && t.Key_S_L == S_L && t.Key_D_L == D_L && t.Key_Gamma == gamma &&
            t.Key_Transformed == r.transformed) {
            set.Used_At[w] = now;
            Last_Set = &set;
            Last_Way = w;
            return t;
        }
        if (set.Used_At[w] < set.Used_At[oldest]) oldest = w;
    }
    Peak_Table& t = set.Way[oldest];
    set.Used_At[oldest] = now;
    Last_Set = &set;
    Last_Way = oldest;
    compute_geometry(tth0, r, t.Geo);
    build_table(t, t.Geo, tth0, gamma);
    t.Used = true;
    t.Key_Tth0 = tth0;
    t.Key_S_L = S_L;
    t.Key_D_L = D_L;
    t.Key_Gamma = gamma;
    t.Key_Transformed = r.transformed;
    return t;
}

// The caller's cache shows the geometry of the peak last computed.
void show_geometry(Asym_Cache_Type& c, const Peak_Table& t) {
    if (c.Filled && c.Last_Two_Theta0 == t.Key_Tth0 && c.Last_S_L == t.Key_S_L && c.Last_D_L == t.Key_D_L &&
        c.Last_Transformed == t.Key_Transformed && c.Rule_Points == t.Geo.Rule_Points && c.A == t.Geo.A)
        return;
    const Geometry<float>& g = t.Geo;
    c.Filled = true;
    c.Last_Two_Theta0 = t.Key_Tth0;
    c.Last_S_L = t.Key_S_L;
    c.Last_D_L = t.Key_D_L;
    c.Last_Transformed = t.Key_Transformed;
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
}

// The constants of a peak's node terms: the width and eta folded into the factors once a call.
struct Term_Constants {
    float H2, cA, cG, cLg, gcG, ecL, gGx, e16, gIHcG, eLor;
};
[[gnu::always_inline]] inline Term_Constants term_constants(float gamma, float eta) {
    const float iH = 1.0f / gamma, g = 1.0f - eta, cG = cGauss * iH;
    return {gamma * gamma,       cArg * iH,   cG, cLor * gamma, g * cG, eta * (cLor * gamma), g * (c8ln2 * iH * iH) * cG,
            eta * (c16pi * gamma), g * iH * cG, eta * cLor};
}

// The terms of one node at offsets dlt from it (a float or a vector of them): the profile, its
// derivatives in position and width, and the eta term, from the Gaussian's exponential E = expo(q)
// and the Lorentzian's ie = 1 / (4 dlt^2 + H^2), with g = 1 - eta:
//   pv = g G + eta L, G = cGauss / H E, L = 2 / pi H ie,
//   dx0 = dlt (g 8 ln2 / H^2 G + eta 16 / pi H ie^2), dg = g (2 q - 1) G / H + eta 2 / pi (4 dlt^2 - H^2) ie^2,
//   de = L - G.
// Far: the Lorentzian terms alone (lorentzian_only above); the Gaussian terms enter each sum as the
// product of an FMA whose addend is the rounded Lorentzian term, so where they are below half an ulp
// the two forms give the same bits.
template <bool Fused, bool Far, class T, class Expo>
[[gnu::always_inline]] inline void node_terms(const T& dlt, const Term_Constants& k, const Expo& expo, T& pv, T& dx0,
                                              T& dg, T& de) {
    const T f = 4.0f * dlt;
    const T ie = 1.0f / fmadd<Fused>(f, dlt, splat<T>(k.H2));
    const T ie2 = ie * ie;
    const T L = k.cLg * ie;
    const T eL = k.ecL * ie;
    const T lx = k.e16 * ie2;
    const T lh = (k.eLor * fmadd<Fused>(f, dlt, splat<T>(-k.H2))) * ie2;
    if constexpr (Far) {
        pv = eL;
        dx0 = dlt * lx;
        dg = lh;
        de = L;
    } else {
        const T r = k.cA * dlt;
        const T q = r * r;
        const T E = expo(q);
        pv = fmadd<Fused>(splat<T>(k.gcG), E, eL);
        dx0 = dlt * fmadd<Fused>(splat<T>(k.gGx), E, lx);
        dg = fmadd<Fused>((2.0f * q - 1.0f) * E, splat<T>(k.gIHcG), lh);
        de = fmadd<Fused>(splat<T>(-k.cG), E, L);
    }
}

// The sums of the profile at tth over the table's nodes, eight lanes of nodes (the vector forms below
// give every point the same operations in the same order, so that they agree to the bit).
template <bool Fused, bool Far>
[[gnu::always_inline]] inline Sums<float> table_sums_far(const Axial_Peak& t, float tth, float tth0, float eta,
                                                         float gamma) {
    const float d0 = tth - tth0;
    const Term_Constants k = term_constants(gamma, eta);
    const float* __restrict Z = t.Z.data();
    const float* __restrict TS = t.TS.data();
    const float* __restrict TD = t.TD.data();
    const float* __restrict MB = t.MB.data();
    const float* __restrict MD = t.MD.data();
    const float* __restrict RZ = t.RZ.data();
    const float* __restrict RW = t.RW.data();
    // the cut at 6 widths is exp(-99.8): below 1e-38
    const auto expo = [](float q) __attribute__((always_inline)) { return exp_neg<Fused>(q); };
    float wp[Lanes] = {}, wx[Lanes] = {}, wg[Lanes] = {}, we[Lanes] = {}, ps[Lanes] = {}, pd[Lanes] = {},
          mp[Lanes] = {}, md[Lanes] = {};
    for (int b = 0; b < t.R_Count; b += Lanes) {
        for (int l = 0; l < Lanes; ++l) {
            const int e = b + l;
            const float dlt = d0 - RZ[e];
            float pv, dx0, dg, de;
            node_terms<Fused, Far>(dlt, k, expo, pv, dx0, dg, de);
            wp[l] = fmadd<Fused>(RW[e], pv, wp[l]);
            wx[l] = fmadd<Fused>(RW[e], dx0, wx[l]);
            wg[l] = fmadd<Fused>(RW[e], dg, wg[l]);
            we[l] = fmadd<Fused>(RW[e], de, we[l]);
        }
    }
    for (int b = 0; b < t.Count; b += Lanes) {
        for (int l = 0; l < Lanes; ++l) {
            const int e = b + l;
            const float dlt = d0 - Z[e];
            float pv, dx0, dg, de;
            node_terms<Fused, Far>(dlt, k, expo, pv, dx0, dg, de);
            ps[l] = fmadd<Fused>(TS[e], pv, ps[l]);
            pd[l] = fmadd<Fused>(TD[e], pv, pd[l]);
            mp[l] = fmadd<Fused>(MB[e], dx0, mp[l]);
            md[l] = fmadd<Fused>(MD[e], dx0, md[l]);
        }
    }
    Sums<float> s;
    for (int l = 0; l < Lanes; ++l) {
        s.wp += wp[l];
        s.wx0 += wx[l];
        s.wg += wg[l];
        s.we += we[l];
        s.tau_S += ps[l];
        s.tau_D += pd[l];
        s.Mp += mp[l];
        s.Mp_D += md[l];
    }
    s.ww = t.Sum_W;
    s.om_S = t.Om_S;
    s.om_D = t.Om_D;
    s.Mw = s.Mw_D = t.Mw;
    return s;
}
template <bool Fused>
[[gnu::always_inline]] inline Sums<float> table_sums_body(const Axial_Peak& t, float tth, float tth0, float eta,
                                                          float gamma) {
    const float d0 = tth - tth0;
    return lorentzian_only(t, d0, d0, eta, gamma) ? table_sums_far<Fused, true>(t, tth, tth0, eta, gamma)
                                                  : table_sums_far<Fused, false>(t, tth, tth0, eta, gamma);
}

// The profile sum alone, with the operations of table_sums_body on the profile, so the same bits.
template <bool Fused, bool Far>
[[gnu::always_inline]] inline float table_value_far(const Axial_Peak& t, float tth, float tth0, float eta, float gamma) {
    const float d0 = tth - tth0;
    const Term_Constants k = term_constants(gamma, eta);
    const float* __restrict Z = t.RZ.data();
    const float* __restrict W = t.RW.data();
    const auto expo = [](float q) __attribute__((always_inline)) { return exp_neg<Fused>(q); };
    float wp[Lanes] = {};
    for (int b = 0; b < t.R_Count; b += Lanes) {
        for (int l = 0; l < Lanes; ++l) {
            const int e = b + l;
            const float dlt = d0 - Z[e];
            float pv, dx0, dg, de;
            node_terms<Fused, Far>(dlt, k, expo, pv, dx0, dg, de);
            wp[l] = fmadd<Fused>(W[e], pv, wp[l]);
        }
    }
    float s = 0.0f;
    for (int l = 0; l < Lanes; ++l) s += wp[l];
    return s;
}
template <bool Fused>
[[gnu::always_inline]] inline float table_value_body(const Axial_Peak& t, float tth, float tth0, float eta, float gamma) {
    const float d0 = tth - tth0;
    return lorentzian_only(t, d0, d0, eta, gamma) ? table_value_far<Fused, true>(t, tth, tth0, eta, gamma)
                                                  : table_value_far<Fused, false>(t, tth, tth0, eta, gamma);
}

// The kernels built for AVX2 with FMA where the processor has both, else the plain forms (in two
// roundings: the numbers of such a machine differ in the last bits).
const bool Has_Fma = Tessera::Fused_Kernels();

float table_value_plain(const Axial_Peak& t, float tth, float tth0, float eta, float gamma) {
    return table_value_body<false>(t, tth, tth0, eta, gamma);
}
[[gnu::target("avx2,fma")]] float table_value_avx2(const Axial_Peak& t, float tth, float tth0, float eta, float gamma) {
    return table_value_body<true>(t, tth, tth0, eta, gamma);
}
using Table_Value = float (*)(const Axial_Peak&, float, float, float, float);
const Table_Value table_value = Has_Fma ? table_value_avx2 : table_value_plain;

Sums<float> table_sums_plain(const Axial_Peak& t, float tth, float tth0, float eta, float gamma) {
    return table_sums_body<false>(t, tth, tth0, eta, gamma);
}
[[gnu::target("avx2,fma")]] Sums<float> table_sums_avx2(const Axial_Peak& t, float tth, float tth0, float eta,
                                                        float gamma) {
    return table_sums_body<true>(t, tth, tth0, eta, gamma);
}
using Table_Sums = Sums<float> (*)(const Axial_Peak&, float, float, float, float);
const Table_Sums table_sums = Has_Fma ? table_sums_avx2 : table_sums_plain;

// The wide kernels leave the upper halves of the vector registers clean before they call or return
// into code built without them: a dirty state slows every older vector instruction that follows.
// clang places these itself and refuses the builtin outside a function built for AVX.
template <bool Wide> [[gnu::always_inline]] inline void clean_upper() {
#if !defined(__clang__)
    if constexpr (Wide) __builtin_ia32_vzeroupper();
#endif
}

// The wide form in one instruction: four scalar roots stored and loaded as a vector stall the load.
template <bool Wide> [[gnu::always_inline]] inline v4d sqrt4(v4d v) {
#if !defined(__clang__)
    if constexpr (Wide) return __builtin_ia32_sqrtpd256(v);
#endif
    v4d r;
    for (int k = 0; k < 4; ++k) r[k] = std::sqrt(v[k]);
    return r;
}
[[gnu::always_inline]] inline v4d fabs4(v4d v) {
    return reinterpret_cast<v4d>(reinterpret_cast<v4l>(v) & (v4l{} + 0x7fffffffffffffffLL));
}

// The measures of the nodes, four to a vector (the same operations in every lane). The node-motion
// terms of the profile are folded into the ratio weights in double: near 2theta0 the two are large
// and of opposite sign (at 88 degrees 894 against -894), which float sums would not keep.
template <bool Wide>
[[gnu::always_inline]] inline void node_measures_body(const Node_Geometry& g, bool series, const Node_Rule& r, int n,
                                                      Axial_Peak& t, double* sums, double tth0) {
    const double cm = std::cos(tth0 * Deg_To_Rad), sm = std::sin(tth0 * Deg_To_Rad);
    v4d sw{}, sts{}, std_{};
    for (int q = 0; q < n; q += 4) {
        v4d e, wt, mA, mB, jA, jB;
        __builtin_memcpy(&e, r.E.data() + q, sizeof e);
        __builtin_memcpy(&wt, r.Wt.data() + q, sizeof wt);
        __builtin_memcpy(&mA, r.mA.data() + q, sizeof mA);
        __builtin_memcpy(&mB, r.mB.data() + q, sizeof mB);
        __builtin_memcpy(&jA, r.jA.data() + q, sizeof jA);
        __builtin_memcpy(&jB, r.jB.data() + q, sizeof jB);
        // delta = 2theta0 - e: u = -e in radians
        const v4d u = -e * Deg_To_Rad;
        v4d cs, sn, se;
        if (series) {
            // The series' divisions by constants as products with their reciprocals: vector divisions
            // are slow.
            const v4d u2 = u * u;
            const v4d cu =
                1 - u2 * (1.0 / 2) * (1 - u2 * (1.0 / 12) * (1 - u2 * (1.0 / 30) * (1 - u2 * (1.0 / 56))));
            const v4d su =
                u * (1 - u2 * (1.0 / 6) * (1 - u2 * (1.0 / 20) * (1 - u2 * (1.0 / 42) * (1 - u2 * (1.0 / 72)))));
            cs = cm * cu - sm * su;
            sn = sm * cu + cm * su;
            se = -su;
        } else {
            for (int k = 0; k < 4; ++k) {
                const double d = (tth0 - e[k]) * Deg_To_Rad;
                cs[k] = std::cos(d);
                sn[k] = std::sin(d);
                se[k] = std::sin(e[k] * Deg_To_Rad);
            }
        }
        cs = fabs4(cs) < 1e-15 ? v4d{} + 1e-15 : cs;
        // cos^2 delta - cos^2 2theta0 = sin(2theta0 + delta) sin(2theta0 - delta): no cancellation near
        // the peak.
        const v4d tt = (sm * cs + cm * sn) * se;
        const v4l big = tt > 0;
        const v4d rt = sqrt4<Wide>(big ? tt : v4d{} + 1.0);
        const v4d i_rt = 1 / rt;
        const v4d h = big ? g.abs_c * i_rt : v4d{};
        const v4d acs = fabs4(cs);
        const v4d i_acs = 1 / acs, i_c2 = 1 / (cs * cs);
        const v4l inner = h * g.rb <= 1;
        const v4d W = inner ? (h * g.A - 1) * i_acs : 2 * g.m * h * i_acs;
        const v4d dh = big ? g.abs_c * cs * sn * Deg_To_Rad * i_rt / tt : v4d{};
        const v4d dacs = (cs >= 0 ? v4d{} - 1.0 : v4d{} + 1.0) * sn * Deg_To_Rad;
        const v4d om = wt * h * i_acs;
        const v4d dW_in = g.A * dh * i_acs - (h * g.A - 1) * dacs * i_c2;
        const v4d dW_out = 2 * g.m * (dh * i_acs - h * dacs * i_c2);
        const v4d dW = inner ? dW_in : dW_out;
        const v4d two_om = 2 * om;
        // d/dS = d/dA + d/dB, d/dD = d/dA - d/dB of the node's motion and weight
        const v4d mS = mA + mB, mD = mA - mB, jS = jA + jB, jD = jA - jB;
        const v4d o_w = wt * W;
        const v4d o_ts = (inner ? om : (g.s_smaller ? two_om : v4d{})) + wt * dW * mS + o_w * jS;
        const v4d o_td = (inner ? om : (g.s_smaller ? v4d{} : two_om)) + wt * dW * mD + o_w * jD;
        const v4d o_mb = o_w * mS, o_md = o_w * mD;
        sw += o_w;
        sts += o_ts;
        std_ += o_td;
        for (int k = 0; k < 4; ++k) {
            t.Z[std::size_t(q + k)] = float(-e[k]);
            t.W[std::size_t(q + k)] = float(o_w[k]);
            t.TS[std::size_t(q + k)] = float(o_ts[k]);
            t.TD[std::size_t(q + k)] = float(o_td[k]);
            t.MB[std::size_t(q + k)] = float(o_mb[k]);
            t.MD[std::size_t(q + k)] = float(o_md[k]);
        }
    }
    sums[0] = (sw[0] + sw[1]) + (sw[2] + sw[3]);
    sums[1] = (sts[0] + sts[1]) + (sts[2] + sts[3]);
    sums[2] = (std_[0] + std_[1]) + (std_[2] + std_[3]);
    clean_upper<Wide>();
}
void node_measures_plain(const Node_Geometry& g, bool series, const Node_Rule& r, int n, Axial_Peak& t, double* sums,
                         double tth0) {
    node_measures_body<false>(g, series, r, n, t, sums, tth0);
}
[[gnu::target("avx2")]] void node_measures_avx2(const Node_Geometry& g, bool series, const Node_Rule& r, int n,
                                                Axial_Peak& t, double* sums, double tth0) {
    node_measures_body<true>(g, series, r, n, t, sums, tth0);
}
using Node_Measures = void (*)(const Node_Geometry&, bool, const Node_Rule&, int, Axial_Peak&, double*, double);
const Node_Measures node_measures_at = Tessera::Vector_Kernels() ? node_measures_avx2 : node_measures_plain;
void node_measures(const Node_Geometry& g, bool series, const Node_Rule& r, int n, Axial_Peak& t, double* sums,
                   double tth0) {
    node_measures_at(g, series, r, n, t, sums, tth0);
}


void table_profile(const Axial_Peak& t, bool transformed, float eta, float gamma, float tth, float tth0,
                   float& dprdt, float& dprdg, float& dprde, float& dprds, float& dprdd, float& profval) {
    profile_from_sums(table_sums(t, tth, tth0, eta, gamma), transformed, dprdt, dprdg, dprde, dprds, dprdd,
                      profval);
}

// One prepared peak at one point, with the arithmetic of Asym_Axial_PseudoVoigt.
template <bool Wide>
[[gnu::always_inline]] inline void prepared_profile(const Axial_Peak& p, float eta, float tth, Axial_Point& o) {
    switch (p.Form) {
    case Axial_Peak::Kind::Table:
        profile_from_sums(table_sums(p, tth, p.Tth0, eta, p.Gamma), p.Transformed, o.dprdt, o.dprdg, o.dprde,
                          o.dprds, o.dprdd, o.profval);
        return;
    case Axial_Peak::Kind::Plain:
        o.dprds = o.dprdd = 0.0f;
        clean_upper<Wide>();
        PseudoVoigt_Peak(tth, p.Tth0, eta, p.Gamma, o.dprdt, o.dprdg, o.dprde, o.profval);
        return;
    default:
        o = Axial_Point{};
        return;
    }
}

template <bool Wide> [[gnu::always_inline]] inline float prepared_value(const Axial_Peak& p, float eta, float tth) {
    switch (p.Form) {
    case Axial_Peak::Kind::Table:
        if (std::fabs(p.Sum_W) <= 1e-6f) return 0.0f;
        return table_value(p, tth, p.Tth0, eta, p.Gamma) / p.Sum_W;
    case Axial_Peak::Kind::Plain:
        clean_upper<Wide>();
        return PseudoVoigt_Value(tth, p.Tth0, eta, p.Gamma);
    default:
        return 0.0f;
    }
}

// ---- One prepared peak at many points, eight points to a vector ----
//
// Each point gets the operations of table_sums_body in the same order: the node terms of lane l of
// every block added into one sum, the eight lane sums then added in lane order. Only the points
// share the vector, so the numbers are those of the single point forms. The nodes that pad the
// last block are left out: their terms are zeros, which change no sum.
// The lanes of v in the order I... (GCC's and clang's spellings of the same permutation).
template <int... I, class V> [[gnu::always_inline]] inline V permute8(V v) {
#if defined(__clang__)
    return __builtin_shufflevector(v, v, I...);
#else
    return __builtin_shuffle(v, v8i{I...});
#endif
}


[[gnu::always_inline]] inline v8f load8(const float* p) {
    v8f v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

// exp_neg holds its argument at 87: for a node 5.7 widths or more from every point of a block the
// Gaussian part is the one value G_far (the same bits the exponential gives there: 5.7 widths make
// the argument above 90), so the exponential is left out. Most node-point pairs of a wide window are
// that far apart. Nodes between the bounds (or any bound not a number) take the exponential.
struct Near_Band {
    float lo, hi;     // a node lies far when Z <= lo or Z >= hi
    float x_lo, x_hi; // the block's points
};
[[gnu::always_inline]] inline bool far_node(const Near_Band& b, float Z) { return Z <= b.lo || Z >= b.hi; }
// Points go through the kernels Groups vectors at a time: the independent sums of the groups
// overlap in the processor where one group's chain of dependent operations would leave it idle.
constexpr int Groups = 1;
constexpr std::size_t Block_Points = 8 * Groups;
static_assert(Block_Points == Axial_Profile_Block);

// How a node's terms enter the sums: First starts them (the sum from zero to the bit: a sum never
// holds -0), Fma adds them in one rounding (the single form's lane sums), Add in two (its lanes
// added in order, where one node takes a lane).
enum class Into { First, Fma, Add };

// The profile and its derivatives at the points d0 = tth - tth0 (profile_from_sums on each). Without
// Asym the derivatives by S_L and D_L are left out (given as 0): their four sums are most of a node's
// products, and the other sums are made in the same order as with them.
template <bool Fused, bool Far, bool Asym>
[[gnu::always_inline]] inline void table_profiles8(const Axial_Peak& t, const v8f (&d0)[Groups],
                                                   const Near_Band& band, float eta, v8f (&o)[Groups][6]) {
    const Term_Constants k = term_constants(t.Gamma, eta);
    const v8f E_far = exp_neg<Fused>(splat<v8f>(87.0f));
    struct Acc {
        v8f wp{}, wx{}, wg{}, we{}, ps{}, pd{}, mp{}, md{};
    };
    // The terms of node e at the points of group u added into a: the sums weighted by W (Into_W, from the
    // rule's nodes when the rule is not the nodes themselves) and the ratio sums (Into_R, Asym alone).
    const auto add_node = [&]<Into How, bool Into_W, bool Into_R>(Acc& a, const float* Zs, const float* Ws, int e, int u)
                              __attribute__((always_inline)) {
        const float Z = Zs[e];
        const bool far = far_node(band, Z);
        const auto expo = [&](const v8f& q) __attribute__((always_inline)) {
            return far ? E_far : exp_neg<Fused>(q);
        };
        v8f pv, dx0, dg, de;
        node_terms<Fused, Far>(d0[u] - Z, k, expo, pv, dx0, dg, de);
        const auto into = [](v8f& sum, float w, const v8f& x) __attribute__((always_inline)) {
            if constexpr (How == Into::First)
                sum = w * x;
            else if constexpr (How == Into::Fma)
                sum = fmadd<Fused>(splat<v8f>(w), x, sum);
            else
                sum += w * x;
        };
        if constexpr (Into_W) {
            const float W = Ws[e];
            into(a.wp, W, pv);
            into(a.wx, W, dx0);
            into(a.wg, W, dg);
            into(a.we, W, de);
        }
        if constexpr (Into_R) {
            into(a.ps, t.TS[std::size_t(e)], pv);
            into(a.pd, t.TD[std::size_t(e)], pv);
            into(a.mp, t.MB[std::size_t(e)], dx0);
            into(a.md, t.MD[std::size_t(e)], dx0);
        }
    };
    // The sums of the n nodes Zs of weights Ws: those weighted by W or the ratio sums or both.
    const auto add_nodes = [&]<bool Into_W, bool Into_R>(Acc (&s)[Groups], const float* Zs, const float* Ws, int n)
                               __attribute__((always_inline)) {
        if (n <= Lanes) {
            // One node to a lane: its lane sum is its term, added in lane order, so one sum holds.
            for (int e = 0; e < n; ++e)
                for (int u = 0; u < Groups; ++u) add_node.template operator()<Into::Add, Into_W, Into_R>(s[u], Zs, Ws, e, u);
        } else {
            // More than a block: every lane holds a node.
            for (int l = 0; l < Lanes; ++l) {
                Acc a[Groups];
                for (int u = 0; u < Groups; ++u) add_node.template operator()<Into::First, Into_W, Into_R>(a[u], Zs, Ws, l, u);
                for (int e = l + Lanes; e < n; e += Lanes)
                    for (int u = 0; u < Groups; ++u)
                        add_node.template operator()<Into::Fma, Into_W, Into_R>(a[u], Zs, Ws, e, u);
                for (int u = 0; u < Groups; ++u) {
                    if constexpr (Into_W) {
                        s[u].wp += a[u].wp;
                        s[u].wx += a[u].wx;
                        s[u].wg += a[u].wg;
                        s[u].we += a[u].we;
                    }
                    if constexpr (Into_R) {
                        s[u].ps += a[u].ps;
                        s[u].pd += a[u].pd;
                        s[u].mp += a[u].mp;
                        s[u].md += a[u].md;
                    }
                }
            }
        }
    };
    Acc s[Groups];
    if (t.R_Nodes < t.Nodes) {
        add_nodes.template operator()<true, false>(s, t.RZ.data(), t.RW.data(), t.R_Nodes);
        if constexpr (Asym) add_nodes.template operator()<false, true>(s, t.Z.data(), t.W.data(), t.Nodes);
    } else {
        add_nodes.template operator()<true, Asym>(s, t.Z.data(), t.W.data(), t.Nodes);
    }
    const float ww = t.Sum_W;
    for (int u = 0; u < Groups; ++u) {
        if (std::fabs(ww) <= 1e-6f) {
            for (v8f& v : o[u]) v = v8f{};
            continue;
        }
        const v8f profval = s[u].wp / ww;
        o[u][0] = s[u].wx / ww;
        o[u][1] = s[u].wg / ww;
        o[u][2] = s[u].we / ww;
        if constexpr (Asym) {
            const v8f dS = (s[u].ps + s[u].mp) / ww - profval * (t.Om_S + t.Mw) / ww;
            const v8f dD = (s[u].pd + s[u].md) / ww - profval * (t.Om_D + t.Mw) / ww;
            o[u][3] = t.Transformed ? (dS + dD) / 2.0f : dS;
            o[u][4] = t.Transformed ? (dD - dS) / 2.0f : dD;
        } else {
            o[u][3] = o[u][4] = v8f{};
        }
        o[u][5] = profval;
    }
}

template <bool Fused, bool Far>
[[gnu::always_inline]] inline void table_values8(const Axial_Peak& t, const v8f (&d0)[Groups],
                                                 const Near_Band& band, float eta, v8f (&o)[Groups]) {
    const Term_Constants k = term_constants(t.Gamma, eta);
    const v8f E_far = exp_neg<Fused>(splat<v8f>(87.0f));
    for (int u = 0; u < Groups; ++u) {
        const auto term = [&](int e) __attribute__((always_inline)) {
            const float Z = t.RZ[std::size_t(e)];
            const bool far = far_node(band, Z);
            const auto expo = [&](const v8f& q) __attribute__((always_inline)) {
                return far ? E_far : exp_neg<Fused>(q);
            };
            v8f pv, dx0, dg, de;
            node_terms<Fused, Far>(d0[u] - Z, k, expo, pv, dx0, dg, de);
            return pv;
        };
        v8f wp = v8f{};
        const int n = t.R_Nodes;
        if (n <= Lanes) {
            // one node to a lane, as in the profiles
            for (int e = 0; e < n; ++e) wp += t.RW[std::size_t(e)] * term(e);
        } else {
            // The first block's terms start the lane sums (the sums from zero, to the bit).
            v8f acc[Lanes];
            for (int l = 0; l < Lanes; ++l) acc[l] = t.RW[std::size_t(l)] * term(l);
            const int full = n / Lanes * Lanes;
            for (int b = Lanes; b < full; b += Lanes)
                for (int l = 0; l < Lanes; ++l)
                    acc[l] = fmadd<Fused>(splat<v8f>(t.RW[std::size_t(b + l)]), term(b + l), acc[l]);
            for (int l = 0; full + l < n; ++l)
                acc[l] = fmadd<Fused>(splat<v8f>(t.RW[std::size_t(full + l)]), term(full + l), acc[l]);
            for (const v8f& a : acc) wp += a;
        }
        o[u] = wp / t.Sum_W;
    }
}

// The points of a block from tth (the last repeated past m).
// The points of a block from tth (the last repeated past m), and the band of nodes near any of them
// for a peak of width gamma.
[[gnu::always_inline]] inline void offsets8(const float* tth, std::size_t i, std::size_t m, float tth0, float gamma,
                                            v8f (&d0)[Groups], Near_Band& band) {
    if (i + Block_Points <= m) {
        // A whole block straight from tth (eight scalars stored and loaded as a vector stall the load).
        for (int u = 0; u < Groups; ++u) d0[u] = load8(tth + i + 8 * std::size_t(u)) - tth0;
    } else {
        float x[Block_Points];
        for (std::size_t j = 0; j < Block_Points; ++j) x[j] = tth[std::min(i + j, m - 1)] - tth0;
        for (int u = 0; u < Groups; ++u) d0[u] = load8(x + 8 * u);
    }
    // The extent and finiteness of the points in the vectors (halving folds; any order gives the same
    // extent of finite numbers).
    v8f lo8 = d0[0], hi8 = d0[0];
    const v8i exp_mask = v8i{} + 0x7f800000;
    v8i bad = (reinterpret_cast<v8i>(d0[0]) & exp_mask) == exp_mask;
    for (int u = 1; u < Groups; ++u) {
        lo8 = d0[u] < lo8 ? d0[u] : lo8;
        hi8 = d0[u] > hi8 ? d0[u] : hi8;
        bad |= (reinterpret_cast<v8i>(d0[u]) & exp_mask) == exp_mask;
    }
    const auto fold = [&]<int... I>(std::integer_sequence<int, I...>) __attribute__((always_inline)) {
        const v8f l = permute8<I...>(lo8), h = permute8<I...>(hi8);
        lo8 = l < lo8 ? l : lo8;
        hi8 = h > hi8 ? h : hi8;
        bad |= permute8<I...>(bad);
    };
    fold(std::integer_sequence<int, 4, 5, 6, 7, 0, 1, 2, 3>{});
    fold(std::integer_sequence<int, 2, 3, 0, 1, 6, 7, 4, 5>{});
    fold(std::integer_sequence<int, 1, 0, 3, 2, 5, 4, 7, 6>{});
    const float lo = lo8[0], hi = hi8[0];
    const bool finite = bad[0] == 0;
    const float reach = Far_Widths * gamma;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    band = finite && std::isfinite(reach) ? Near_Band{lo - reach, hi + reach, lo, hi}
                                          : Near_Band{nan, nan, nan, nan};
}

// Where the profiles go: each field in a run of its own (out[f stride + i]).
struct Field_Out {
    float* out;
    std::size_t stride; // from one field's run to the next
    [[gnu::always_inline]] void block(std::size_t i, const v8f (&o)[6]) const {
        for (std::size_t f = 0; f < 6; ++f) __builtin_memcpy(out + f * stride + i, &o[f], sizeof o[f]);
    }
    [[gnu::always_inline]] void point(std::size_t i, const Axial_Point& r) const {
        out[i] = r.dprdt;
        out[stride + i] = r.dprdg;
        out[2 * stride + i] = r.dprde;
        out[3 * stride + i] = r.dprds;
        out[4 * stride + i] = r.dprdd;
        out[5 * stride + i] = r.profval;
    }
};

template <bool Wide, bool Asym>
[[gnu::always_inline]] inline void profiles_body(const Axial_Peak& p, float eta, const float* tth, const Field_Out& out,
                                                 std::size_t m) {
    if (p.Form == Axial_Peak::Kind::Table) {
        for (std::size_t i = 0; i < m; i += Block_Points) {
            v8f d0[Groups], o[Groups][6];
            Near_Band band;
            offsets8(tth, i, m, p.Tth0, p.Gamma, d0, band);
            if (lorentzian_only(p, band.x_lo, band.x_hi, eta, p.Gamma))
                table_profiles8<Wide, true, Asym>(p, d0, band, eta, o);
            else
                table_profiles8<Wide, false, Asym>(p, d0, band, eta, o);
            if (i + Block_Points <= m) {
                for (int u = 0; u < Groups; ++u) out.block(i + 8 * std::size_t(u), o[u]); // a whole block
            } else {
                for (std::size_t j = 0; i + j < m; ++j) {
                    const auto& v = o[j / 8];
                    out.point(i + j, Axial_Point{v[0][j % 8], v[1][j % 8], v[2][j % 8], v[3][j % 8], v[4][j % 8],
                                                 v[5][j % 8]});
                }
            }
        }
        clean_upper<Wide>();
        return;
    }
    clean_upper<Wide>();
    for (std::size_t i = 0; i < m; ++i) {
        Axial_Point r;
        prepared_profile<false>(p, eta, tth[i], r);
        out.point(i, r);
    }
}
void fields_plain(const Axial_Peak& p, float eta, const float* tth, float* out, std::size_t stride, std::size_t m) {
    profiles_body<false, true>(p, eta, tth, Field_Out{out, stride}, m);
}
[[gnu::target("avx2,fma")]] void fields_avx2(const Axial_Peak& p, float eta, const float* tth, float* out,
                                         std::size_t stride, std::size_t m) {
    profiles_body<true, true>(p, eta, tth, Field_Out{out, stride}, m);
}
void fields_plain_sym(const Axial_Peak& p, float eta, const float* tth, float* out, std::size_t stride, std::size_t m) {
    profiles_body<false, false>(p, eta, tth, Field_Out{out, stride}, m);
}
[[gnu::target("avx2,fma")]] void fields_avx2_sym(const Axial_Peak& p, float eta, const float* tth, float* out,
                                             std::size_t stride, std::size_t m) {
    profiles_body<true, false>(p, eta, tth, Field_Out{out, stride}, m);
}
using Fields_Fn = void (*)(const Axial_Peak&, float, const float*, float*, std::size_t, std::size_t);
const Fields_Fn fields_at = Has_Fma ? fields_avx2 : fields_plain;
const Fields_Fn fields_sym_at = Has_Fma ? fields_avx2_sym : fields_plain_sym;

template <bool Wide>
[[gnu::always_inline]] inline void values_body(const Axial_Peak& p, float eta, const float* tth, float* out,
                                               std::size_t m) {
    if (p.Form == Axial_Peak::Kind::Table && !(std::fabs(p.Sum_W) <= 1e-6f)) {
        for (std::size_t i = 0; i < m; i += Block_Points) {
            v8f d0[Groups], v[Groups];
            Near_Band band;
            offsets8(tth, i, m, p.Tth0, p.Gamma, d0, band);
            if (lorentzian_only(p, band.x_lo, band.x_hi, eta, p.Gamma))
                table_values8<Wide, true>(p, d0, band, eta, v);
            else
                table_values8<Wide, false>(p, d0, band, eta, v);
            if (i + Block_Points <= m) {
                for (int u = 0; u < Groups; ++u)
                    __builtin_memcpy(out + i + 8 * std::size_t(u), &v[u], sizeof v[u]);
            } else {
                for (std::size_t j = 0; i + j < m; ++j) out[i + j] = v[j / 8][j % 8];
            }
        }
        clean_upper<Wide>();
        return;
    }
    clean_upper<Wide>();
    for (std::size_t i = 0; i < m; ++i) out[i] = prepared_value<false>(p, eta, tth[i]);
}
void values_plain(const Axial_Peak& p, float eta, const float* tth, float* out, std::size_t m) {
    values_body<false>(p, eta, tth, out, m);
}
[[gnu::target("avx2,fma")]] void values_avx2(const Axial_Peak& p, float eta, const float* tth, float* out,
                                         std::size_t m) {
    values_body<true>(p, eta, tth, out, m);
}
using Values_Fn = void (*)(const Axial_Peak&, float, const float*, float*, std::size_t);
const Values_Fn values_at = Has_Fma ? values_avx2 : values_plain;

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

const Gl_Profile_Tables& Profile_Rule(int k) {
    std::call_once(gl_rule_built[static_cast<std::size_t>(k)], [k] {
        const int n = Gl_Point_Counts[static_cast<std::size_t>(k)];
        for (int i = 1; i <= n / 2; ++i) {
            const TSML_Maths::Gauss_Legendre_Node node = TSML_Maths::Gauss_Legendre_Point(n, i);
            const auto e = static_cast<std::size_t>(Gl_First_Entry[static_cast<std::size_t>(k)] + n / 2 - i);
            gl_tables.Abscissae[e] = static_cast<float>(node.x);
            gl_tables.Weights[e] = static_cast<float>(node.w);
        }
    });
    return gl_tables;
}

const Gl_Profile_Tables& Profile_Tables() {
    for (int k = 0; k < 14; ++k) Profile_Rule(k);
    return gl_tables;
}

void Init_Profile_Tables() {}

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
    const Peak_Table& t = peak_table(tth0, S_L, D_L, gamma, r);
    show_geometry(cache, t);
    table_profile(t, r.transformed, eta, gamma, tth, tth0, dprdt, dprdg, dprde, dprds, dprdd, profval);
}

float Asym_Axial_PseudoVoigt_Value(float eta, float gamma, float S_L, float D_L, float tth, float tth0, bool use_asym,
                                   bool use_hps) {
    if (!gamma_ok(gamma, "Asym_Axial_PseudoVoigt")) return 0.0f;
    const bool plain = !use_asym || std::fabs(tth0 - 90.0f) < 0.4f || std::fabs(S_L) + std::fabs(D_L) < 1e-5f;
    const Ratios<float> r = working_ratios(S_L, D_L, use_hps || D_L < 1e-6f);
    if (plain || !(r.D > 0.0f)) return PseudoVoigt_Value(tth, tth0, eta, gamma);
    const Peak_Table& t = peak_table(tth0, S_L, D_L, gamma, r);
    show_geometry(Asym_Cache, t);
    if (std::fabs(t.Sum_W) <= 1e-6f) return 0.0f;
    return table_value(t, tth, tth0, eta, gamma) / t.Sum_W;
}

void Asym_Axial_PseudoVoigt_Direct(float eta, float gamma, float S_L, float D_L, float tth, float tth0,
                                   float& dprdt, float& dprdg, float& dprde, float& dprds, float& dprdd,
                                   float& profval, bool use_hps) {
    dprdt = dprdg = dprde = dprds = dprdd = profval = 0.0f;
    const Ratios<float> r = working_ratios(S_L, D_L, use_hps || D_L < 1e-6f);
    if (!(gamma > 0.0f) || std::fabs(S_L) + std::fabs(D_L) < 1e-5f || std::fabs(tth0 - 90.0f) < 0.4f || !(r.D > 0.0f))
        return;
    Geometry<float> g;
    compute_geometry(tth0, r, g);
    Geometry<double> d;
    d.Cos_Two_Theta0 = g.Cos_Two_Theta0;
    d.S = g.S;
    d.D = g.D;
    d.A = g.A;
    d.Two_Theta_Infl = g.Two_Theta_Infl;
    d.Cos_Infl = g.Cos_Infl;
    d.Two_Theta_Min = g.Two_Theta_Min;
    d.Rule_Points = g.Rule_Points;
    d.Half_Points = g.Half_Points;
    d.First_Entry = g.First_Entry;
    d.N = g.N;
    d.Q_S = g.Q_S;
    d.Q_D = g.Q_D;
    d.Slope = g.Slope;
    d.Region_B = g.Region_B;
    double v[6];
    asymmetric_profile(d, r.transformed, double(eta), double(gamma), double(tth), double(tth0), v[0], v[1], v[2], v[3],
                       v[4], v[5]);
    dprdt = float(v[0]);
    dprdg = float(v[1]);
    dprde = float(v[2]);
    dprds = float(v[3]);
    dprdd = float(v[4]);
    profval = float(v[5]);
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

void Axial_Peak_Prepare(Axial_Peak& p, float gamma, float S_L, float D_L, float tth0, bool use_asym, bool use_hps) {
    p.Tth0 = tth0;
    p.Gamma = gamma;
    p.S_L = S_L;
    p.D_L = D_L;
    p.Use_Asym = use_asym;
    p.Use_Hps = use_hps;
    p.Transformed = false;
    if (!gamma_ok(gamma, "Asym_Axial_PseudoVoigt")) {
        p.Form = Axial_Peak::Kind::Bad_Width;
        return;
    }
    const bool plain = !use_asym || std::fabs(tth0 - 90.0f) < 0.4f || std::fabs(S_L) + std::fabs(D_L) < 1e-5f;
    const Ratios<float> r = working_ratios(S_L, D_L, use_hps || D_L < 1e-6f);
    if (plain || !(r.D > 0.0f)) {
        p.Form = Axial_Peak::Kind::Plain;
        return;
    }
    Geometry<float> g;
    compute_geometry(tth0, r, g);
    build_table(p, g, tth0, gamma);
    p.Transformed = r.transformed;
    p.Form = Axial_Peak::Kind::Table;
}

Axial_Point Axial_Peak_Profile(const Axial_Peak& p, float eta, float tth) {
    Axial_Point o;
    if (p.Form == Axial_Peak::Kind::Table)
        table_profile(p, p.Transformed, eta, p.Gamma, tth, p.Tth0, o.dprdt, o.dprdg, o.dprde, o.dprds, o.dprdd,
                      o.profval);
    else
        prepared_profile<false>(p, eta, tth, o);
    return o;
}

float Axial_Peak_Value(const Axial_Peak& p, float eta, float tth) {
    if (p.Form == Axial_Peak::Kind::Table)
        return std::fabs(p.Sum_W) <= 1e-6f ? 0.0f : table_value(p, tth, p.Tth0, eta, p.Gamma) / p.Sum_W;
    return prepared_value<false>(p, eta, tth);
}

void Axial_Peak_Profiles(const Axial_Peak& p, float eta, std::span<const float> tth, std::span<Axial_Point> out,
                         bool asym_derivatives) {
    // the field form's numbers, gathered by point
    const std::size_t m = std::min(tth.size(), out.size());
    std::vector<float> f(6 * m);
    Axial_Peak_Profile_Fields(p, eta, tth.first(m), f.data(), m, asym_derivatives);
    for (std::size_t i = 0; i < m; ++i)
        out[i] = {f[i], f[m + i], f[2 * m + i], f[3 * m + i], f[4 * m + i], f[5 * m + i]};
}

void Axial_Peak_Profile_Fields(const Axial_Peak& p, float eta, std::span<const float> tth, float* out,
                               std::size_t stride, bool asym_derivatives) {
    (asym_derivatives ? fields_at : fields_sym_at)(p, eta, tth.data(), out, stride, tth.size());
}

void Axial_Peak_Values(const Axial_Peak& p, float eta, std::span<const float> tth, std::span<float> out) {
    values_at(p, eta, tth.data(), out.data(), std::min(tth.size(), out.size()));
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
        for (std::size_t i = 0; i < m; ++i) out[i] = PseudoVoigt_Value(tth[i], tth0, eta, gamma);
        return;
    }
    const Peak_Table& t = peak_table(tth0, S_L, D_L, gamma, r);
    show_geometry(cache, t);
    for (std::size_t i = 0; i < m; ++i) {
        const Sums<float> s = table_sums(t, tth[i], tth0, eta, gamma);
        out[i] = std::fabs(s.ww) <= 1e-6f ? 0.0f : s.wp / s.ww;
    }
}

} // namespace TSML_Peak_Shapes
