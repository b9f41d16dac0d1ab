// The orbital models. The density coefficients are the real Gaunt integrals of the library's real
// harmonics, tabulated once by a quadrature that is exact for these polynomial integrands, so that
// they follow Real_Harmonic's sign convention by construction.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/gauss_legendre.hpp"
#include "math/integer_arith.hpp"
#include "refine/formfactors/orbital_models.hpp"
#include "refine/state/slot_names.hpp"
#include "reflections/spherical_harmonics.hpp"

namespace refine {

namespace {

using TSML_Harmonics::Real_Harmonic;
using TSML_Harmonics::Real_Harmonic_Norm;

// Evaluates an atom's magnetic form factor for one scattering direction as radial integrals times
// angular sums over multipole orders, with derivatives by parameter column. Orbital_Model chooses
// the model; DIPO, QUAD and HXAP share single_orbital, which normalises the amplitudes, fetches
// the radial integrals, sums the tabulated pair terms with order_sum and returns the gradients to
// the raw amplitudes through amplitude_chain. DISP adds an s orbital, whose cross term with the p
// part makes the result complex. MULT sums density populations directly and normalises no
// amplitudes. The radial integrals of single_orbital are cached per thread, and reduced phases are
// written back to the caller's atom.
constexpr double Deg = 0.017453292;
constexpr float Four_Pi_S = 4.0f * 3.1415927f;
// This is 1 / (4 pi), so the closing factor 4 pi cancels it: 0.0795775 x 12.56637 = 1. A
// normalised orbital with <j0> = 1 thus gives exactly its occupation from the L = 0 term, up to
// rounding.
constexpr double K0 = 0.28209478 * 0.2820948; // y00 x y00

float Y(const Harmonic_Id& h, const Dir3& d) { return Real_Harmonic(h.l, h.m, h.kind, d); }

std::vector<Harmonic_Id> order_harmonics(int L) {
    std::vector<Harmonic_Id> v;
    // The list runs from sine m = L down to sine 1, then m = 0, then cosine 1 up to L. For L = 2
    // that is 5 entries, and m = 0 counts as cosine type.
    for (int i = 0; i <= 2 * L; ++i) v.push_back({L, std::abs(i - L), i < L ? -1 : 1});
    return v;
}

std::vector<Density_Order> build_orders(int l) {
    const auto& orb = Orbital_Harmonics(l);
    std::vector<Density_Order> out;
    // The product of two harmonics of the same l is even under inversion, so odd orders vanish,
    // and orders above 2l vanish by the triangle rule. L = 0 is left to the callers, which add it
    // with K0.
    for (int L = 2; L <= 2 * l; L += 2) {
        Density_Order o;
        o.L = L;
        o.harmonics = order_harmonics(L);
        for (int h = 0; h < int(o.harmonics.size()); ++h)
            for (int a = 0; a < int(orb.size()); ++a)
                for (int b = a; b < int(orb.size()); ++b) {
                    const double G = Real_Gaunt(orb[std::size_t(a)], orb[std::size_t(b)], o.harmonics[std::size_t(h)]);
                    // The loop visits a pair with a < b once, so its coefficient is doubled to
                    // stand for (a, b) and (b, a). The cut drops integrals that are zero by
                    // symmetry but come out of the quadrature as rounding noise.
                    if (std::fabs(G) > 1.0e-5) o.terms.push_back({h, a, b, float(a == b ? G : 2.0 * G)});
                }
        out.push_back(std::move(o));
    }
    return out;
}

void clear(Column_Derivs* d) {
    if (d) d->fill(0.0f);
}

// Angular sums of one order for normalised amplitudes u and phases (radians), with their
// derivatives with respect to u and to the phases when wanted.
struct Order_Sum {
    double S = 0;
    std::array<double, 7> dU{}, dP{};
};
// cos and sin of each phase, once per evaluation: cos(Pa - Pb) and sin(Pa - Pb) from their products.
struct Phase_Trig {
    std::array<double, 7> cp{}, sp{};
    // Seven phases are read whatever the model, so the array passed in must have seven entries
    // with the unused ones set to 0.
    explicit Phase_Trig(const double* ph) {
        for (std::size_t i = 0; i < 7; ++i) {
            cp[i] = ph[i] == 0.0 ? 1.0 : std::cos(ph[i]);
            sp[i] = ph[i] == 0.0 ? 0.0 : std::sin(ph[i]);
        }
    }
};

// The caller supplies the radial integral and the sign of the order. The buffer y holds 13 values,
// enough for the 2L + 1 harmonics of L = 6, the highest order of an f orbital.
Order_Sum order_sum(const Density_Order& o, const double* u, const Phase_Trig& pt, const Dir3& dir, bool deriv) {
    Order_Sum r;
    std::array<float, 13> y{};
    for (std::size_t h = 0; h < o.harmonics.size(); ++h) y[h] = Y(o.harmonics[h], dir);
    const auto& cp = pt.cp;
    const auto& sp = pt.sp;
    for (const auto& t : o.terms) {
        const double yh = y[std::size_t(t.harmonic)], c = t.coeff;
        const std::size_t A = std::size_t(t.a), Bi = std::size_t(t.b);
        const double cs = cp[A] * cp[Bi] + sp[A] * sp[Bi];
        r.S += u[t.a] * u[t.b] * cs * c * yh;
        if (!deriv) continue;
        // For a term with a = b both lines add to the same entry, which gives the derivative 2 u
        // of u^2; the phase contributions below are then 0.
        r.dU[std::size_t(t.a)] += u[t.b] * cs * c * yh;
        r.dU[std::size_t(t.b)] += u[t.a] * cs * c * yh;
        const double sn = (sp[A] * cp[Bi] - cp[A] * sp[Bi]) * u[t.a] * u[t.b] * c * yh;
        r.dP[std::size_t(t.a)] -= sn;
        r.dP[std::size_t(t.b)] += sn;
    }
    return r;
}

// Entry i of amp and phase belongs to harmonic i of Orbital_Harmonics(l), and 2l + 1 entries are
// in use. The first amplitude has no phase because the density depends on phase differences alone.
struct Model_Columns {
    int l;
    std::array<int, 7> amp, phase; // phase 0: the amplitude without a phase
    int zeff;
};
constexpr Model_Columns DIPO_Cols{1, {20, 21, 23}, {0, 22, 24}, 25};
constexpr Model_Columns QUAD_Cols{2, {20, 21, 23, 25, 27}, {0, 22, 24, 26, 28}, 29};
constexpr Model_Columns HXAP_Cols{3, {20, 21, 23, 25, 27, 29, 31}, {0, 22, 24, 26, 28, 30, 32}, 33};

// Normalised amplitudes and phases in radians; phases reduced and stored back. false: zero norm.
bool normalise(Orbital_Atom& a, const int* amp, const int* phase, int k, double* u, double* ph, double& norm) {
    // The reduction comes before the test of the norm, so the phases are stored back even when the
    // orbital turns out to be empty.
    for (int i = 0; i < k; ++i)
        if (phase[i] > 0) a.P[std::size_t(phase[i])] = Reduce_Phase(a.P[std::size_t(phase[i])]);
    double s = 0.0;
    for (int i = 0; i < k; ++i) s += double(a.P[std::size_t(amp[i])]) * a.P[std::size_t(amp[i])];
    norm = std::sqrt(s);
    // On this return u and ph are not filled, so a caller must stop before using them.
    if (norm <= 1.0e-5) return false;
    for (int i = 0; i < k; ++i) {
        u[i] = a.P[std::size_t(amp[i])] / norm;
        ph[i] = phase[i] > 0 ? a.P[std::size_t(phase[i])] * Deg : 0.0;
    }
    return true;
}

// dF/dA_b = sum_a g_a (delta_ab - u_a u_b) / norm.
void amplitude_chain(const double* g, const double* u, int k, double norm, const int* amp, Column_Derivs& d) {
    // Scaling all amplitudes together leaves u unchanged, so the part of g along u has to be
    // removed. For amplitudes 3 and 4, u = (0.6, 0.8) and norm = 5; g = (1, 0) gives 0.128 and
    // -0.096, and 3 x 0.128 - 4 x 0.096 = 0 as it must. The entries are assigned, not added to.
    double gu = 0.0;
    for (int a = 0; a < k; ++a) gu += g[a] * u[a];
    for (int b = 0; b < k; ++b) d[std::size_t(amp[b])] = float((g[b] - gu * u[b]) / norm);
}

Orbital_Result zero_norm(Column_Derivs* d_re, Column_Derivs* d_im) {
    clear(d_re);
    clear(d_im);
    Orbital_Result r;
    r.zero_norm = true;
    return r;
}

// The density of a single orbital is even under inversion, so f is real: r.im stays 0 and d_im is
// written only when the norm is zero.
Orbital_Result single_orbital(const Model_Columns& M, Orbital_Atom& a, float s2, const Dir3& dir,
                              Column_Derivs* d_re, Column_Derivs* d_im) {
    const int l = M.l, k = 2 * l + 1;
    const float Q = float(Four_Pi_Q * std::sqrt(double(s2)));
    // This integer selects the radial function: 0 to l the species' tabulated integrals, negative
    // a Slater function with n = -m, above l a hydrogen-like function with n = m. The last case
    // therefore always has n > l.
    const int m = a.radial[1];
    double u[7]{}, ph[7]{}, norm = 0.0;
    if (!normalise(a, M.amp.data(), M.phase.data(), k, u, ph, norm)) return zero_norm(d_re, d_im);
    std::array<float, 4> jl{}, djl{};
    const int nL = l + 1;
    const std::span<float> J(jl.data(), std::size_t(nL)), DJ(djl.data(), std::size_t(nL));
    const float zeff = a.P[std::size_t(M.zeff)];
    // The integrals depend on the reflection only through s2: the operators of one reflection share them.
    struct Radial_Key {
        int l = -1, m = 0;
        float zeff = 0, s2 = -1;
        std::array<float, 28> species{};
        bool operator==(const Radial_Key&) const = default;
    };
    // One entry is kept per thread. The initial l = -1 matches no model, so the first call
    // computes. Whatever the integrals depend on must be part of the key, or a stale value would
    // be reused.
    thread_local Radial_Key last_key;
    thread_local std::array<float, 4> last_j{}, last_dj{};
    Radial_Key key{l, m, zeff, s2, {}};
    if (m >= 0 && m <= l)
        std::copy_n(a.species.begin(), std::min<std::size_t>(28, a.species.size()), key.species.begin());
    else
        key.species[0] = 1.0f; // marks the key of a radial function (a tabulated key may be all zero)
    if (key == last_key) {
        jl = last_j;
        djl = last_dj;
    } else {
        if (m >= 0 && m <= l)
            Tabulated_Radial_Integrals(a.species, s2, J, DJ);
        else if (m < 0)
            Slater_Radial_Integrals_Any(-m, 2 * l, zeff, Q, J, DJ);
        else
            Hydrogen_Like_Radial(m, l, 2 * l, zeff, Q, J, DJ);
        // The key is stored after the integrals have returned, so an exception thrown by a radial
        // function leaves the previous entry consistent with its key.
        last_key = key;
        last_j = jl;
        last_dj = djl;
    }

    const auto& orders = Orbital_Density_Orders(l);
    const bool deriv = d_re != nullptr;
    double sumu2 = 0.0;
    for (int i = 0; i < k; ++i) sumu2 += u[i] * u[i];
    double B = jl[0] * sumu2 * K0, dBz = djl[0] * sumu2 * K0;
    std::array<double, 7> gU{}, gP{};
    // This part is parallel to u, and amplitude_chain takes it out again: the L = 0 term of a
    // normalised orbital does not depend on how the amplitudes are divided.
    for (int i = 0; i < k; ++i) gU[std::size_t(i)] = 2.0 * u[i] * K0 * jl[0];
    const Phase_Trig pt(ph);
    for (const auto& o : orders) {
        const Order_Sum s = order_sum(o, u, pt, dir, deriv);
        const std::size_t j = std::size_t(o.L / 2);
        // The expansion of the scattering wave carries i^L, which for even L is -1 at L = 2 and 6
        // and +1 at L = 4.
        const double sign = (o.L / 2) % 2 == 1 ? -1.0 : 1.0;
        B += sign * jl[j] * s.S;
        dBz += sign * djl[j] * s.S;
        for (int i = 0; i < k; ++i) {
            gU[std::size_t(i)] += sign * jl[j] * s.dU[std::size_t(i)];
            gP[std::size_t(i)] += sign * jl[j] * s.dP[std::size_t(i)];
        }
    }
    const double occ = a.P[19];
    Orbital_Result r;
    r.re = float(Four_Pi_S * occ * B);
    if (deriv) {
        auto& d = *d_re;
        d[19] = float(Four_Pi_S * B);
        d[std::size_t(M.zeff)] = float(Four_Pi_S * occ * dBz);
        for (int i = 0; i < k; ++i) {
            // The amplitude gradients must carry 4 pi and the occupation before amplitude_chain
            // runs, as it only projects and divides by the norm. The phase gradient is per radian
            // and Deg makes it per degree, the unit of the column.
            gU[std::size_t(i)] *= Four_Pi_S * occ;
            if (M.phase[std::size_t(i)] > 0) d[std::size_t(M.phase[std::size_t(i)])] = float(Four_Pi_S * occ * gP[std::size_t(i)] * Deg);
        }
        amplitude_chain(gU.data(), u, k, norm, M.amp.data(), d);
    }
    return r;
}

} // namespace

Orbital_Code Orbital_Model_Of(std::string_view typ) {
    if (typ == "DIPO") return Orbital_Code::DIPO;
    if (typ == "QUAD") return Orbital_Code::QUAD;
    if (typ == "HXAP") return Orbital_Code::HXAP;
    if (typ == "DISP") return Orbital_Code::DISP;
    if (typ == "MULT") return Orbital_Code::MULT;
    return Orbital_Code::None;
}

float Reduce_Phase(float degrees) { return std::fmod(degrees, 360.0f); }

double Real_Gaunt(const Harmonic_Id& a, const Harmonic_Id& b, const Harmonic_Id& c) {
    // A 24-point rule is exact to degree 47 in cos theta, and 48 equal steps integrate azimuthal
    // orders below 48 exactly. The largest case here, l = 3, 3 and 6, reaches 12 in both.
    static const std::vector<TSML_Maths::Gauss_Legendre_Node> rule = TSML_Maths::Gauss_Legendre_Rule(24);
    constexpr int Nphi = 48;
    double s = 0.0;
    for (const auto& n : rule) {
        const double st = std::sqrt(std::max(0.0, 1.0 - n.x * n.x));
        for (int i = 0; i < Nphi; ++i) {
            const double phi = 2.0 * std::numbers::pi * (i + 0.5) / Nphi;
            const Dir3 d{float(st * std::cos(phi)), float(st * std::sin(phi)), float(n.x)};
            s += n.w * double(Y(a, d)) * Y(b, d) * Y(c, d);
        }
    }
    return s * 2.0 * std::numbers::pi / Nphi;
}

const std::vector<Harmonic_Id>& Orbital_Harmonics(int l) {
    static const std::array<std::vector<Harmonic_Id>, 4> h = [] {
        std::array<std::vector<Harmonic_Id>, 4> v;
        for (int L = 1; L <= 3; ++L) {
            // This order ties the amplitude columns to the harmonics. For l = 1 it is cosine m =
            // 1, sine m = 1, m = 0, so in DIPO columns 20, 21 and 23 follow it. Reordering would
            // change the meaning of stored parameters.
            for (int m = L; m >= 1; --m) {
                v[std::size_t(L)].push_back({L, m, 1});
                v[std::size_t(L)].push_back({L, m, -1});
            }
            v[std::size_t(L)].push_back({L, 0, 1});
        }
        v[0].push_back({0, 0, 1});
        return v;
    }();
    return h[std::size_t(std::clamp(l, 0, 3))];
}

const std::vector<Density_Order>& Orbital_Density_Orders(int l) {
    // Built once, at the first call. Entry 0 stays empty because an s orbital has no order above L
    // = 0, and an l outside 0 to 3 is clamped to the nearest end.
    static const std::array<std::vector<Density_Order>, 4> o = [] {
        std::array<std::vector<Density_Order>, 4> v;
        for (int L = 1; L <= 3; ++L) v[std::size_t(L)] = build_orders(L);
        return v;
    }();
    return o[std::size_t(std::clamp(l, 0, 3))];
}

Orbital_Result Orbital_FF_DIPO(Orbital_Atom& a, float s2, const Dir3& dir, Column_Derivs* d_re, Column_Derivs* d_im) {
    return single_orbital(DIPO_Cols, a, s2, dir, d_re, d_im);
}
Orbital_Result Orbital_FF_QUAD(Orbital_Atom& a, float s2, const Dir3& dir, Column_Derivs* d_re, Column_Derivs* d_im) {
    return single_orbital(QUAD_Cols, a, s2, dir, d_re, d_im);
}
Orbital_Result Orbital_FF_HXAP(Orbital_Atom& a, float s2, const Dir3& dir, Column_Derivs* d_re, Column_Derivs* d_im) {
    return single_orbital(HXAP_Cols, a, s2, dir, d_re, d_im);
}

Orbital_Result Orbital_FF_DISP(Orbital_Atom& a, float s2, const Dir3& dir, Column_Derivs* d_re, Column_Derivs* d_im) {
    constexpr double Four_Pi_D = 4.0 * 3.141592653589793;
    // Entries 0 to 2 are the p amplitudes in the order of Orbital_Harmonics(1) and entry 3 is the
    // s amplitude. All four share one norm, so the derivative of each depends on the others.
    constexpr int amp[4] = {20, 21, 23, 25}, phase[4] = {0, 22, 24, 26};
    const double Q = Four_Pi_Q * std::sqrt(double(s2));
    double u[7]{}, ph[7]{}, norm = 0.0; // sized as order_sum reads them
    if (!normalise(a, amp, phase, 4, u, ph, norm)) return zero_norm(d_re, d_im);
    const int np = std::abs(a.radial[0]), ns = std::abs(a.radial[1]);
    const float zp = a.P[27], zs = a.P[28];
    std::array<float, 2> jp{}, djp{};
    std::array<float, 1> js{}, djs{};
    float jx = 0.0f;
    std::array<float, 2> djx{};
    if (a.radial[2] < 0) {
        Slater_Radial_Integrals_Any(np, 2, zp, float(Q), jp, djp);
        Slater_Radial_Integrals_Any(ns, 0, zs, float(Q), js, djs);
        if (zp > 0.0f && zs > 0.0f) {
            const auto N = [](int n, double z) {
                // Normalises r^n exp(-z r), whose squared integral with r^2 is (2n + 2)! /
                // (2z)^(2n + 3). For n = 5 the factorial is 12! = 479001600, the largest one that
                // fits a 32-bit integer.
                return std::pow(2.0 * z, n + 1.5) / std::sqrt(double(TSML_Maths::Factorial_Int(2 * n + 2)));
            };
            const double NN = N(ns, zs) * N(np, zp);
            const auto sb = [&](int p) {
                return double(TSML_Harmonics::Slater_Bessel_Integral(p, 1, zs + zp, float(Q)));
            };
            const double j1 = NN * sb(ns + np), j1b = NN * sb(ns + np + 1);
            jx = float(j1);
            // The exponent acts twice: through the normalisation, a power np + 1.5 of zp, and
            // through the exponential, whose derivative brings down -r and so raises the power in
            // the integral by one.
            djx[0] = zp > 1.0e-4f ? float((np + 1.5) * j1 / zp - j1b) : 0.0f;
            djx[1] = zs > 1.0e-4f ? float((ns + 1.5) * j1 / zs - j1b) : 0.0f;
        }
    } else {
        Hydrogen_Like_Radial(np, 1, 2, zp, float(Q), jp, djp);
        Hydrogen_Like_Radial(ns, 0, 0, zs, float(Q), js, djs);
        Hydrogen_Cross_Radial(ns, zp, zs, float(Q), jx, djx);
    }
    const bool deriv = d_re != nullptr || d_im != nullptr;
    // The single order L = 2 of a p orbital. Its terms use indices 0 to 2, so the s amplitude and
    // its phase get no derivative from it.
    const auto& o2 = Orbital_Density_Orders(1)[0];
    const Order_Sum S2 = order_sum(o2, u, Phase_Trig(ph), dir, deriv);
    const auto& ph1 = Orbital_Harmonics(1);
    double S1 = 0.0;
    std::array<double, 4> g1U{}, g1P{};
    for (int i = 0; i < 3; ++i) {
        // The constant is 2 x 0.28209479: the Gaunt integral of s, p and the matching L = 1
        // harmonic equals Y00, and the factor 2 counts both s-p and p-s.
        const double y = Y(ph1[std::size_t(i)], dir), c = 0.56418955 * y;
        const double cs = std::cos(ph[i] - ph[3]), sn = std::sin(ph[i] - ph[3]);
        S1 += c * u[i] * u[3] * cs;
        g1U[std::size_t(i)] += c * u[3] * cs;
        g1U[3] += c * u[i] * cs;
        g1P[std::size_t(i)] -= c * u[i] * u[3] * sn;
        g1P[3] += c * u[i] * u[3] * sn;
    }
    const double p2 = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    // The two even orders of the p part and the s density are real. The s-p product is odd under
    // inversion, and its order L = 1 carries a factor i, so it forms the imaginary part alone.
    const double Bre = p2 * K0 * jp[0] - jp[1] * S2.S + u[3] * u[3] * K0 * js[0];
    const double Bim = jx * S1;
    const double occ = a.P[19], F = Four_Pi_D * occ;
    Orbital_Result r;
    r.re = float(F * Bre);
    r.im = float(F * Bim);
    if (d_re) {
        auto& d = *d_re;
        d[19] = float(Four_Pi_D * Bre);
        d[27] = float(F * (p2 * K0 * djp[0] - djp[1] * S2.S));
        d[28] = float(F * u[3] * u[3] * K0 * djs[0]);
        std::array<double, 4> gU{};
        for (int i = 0; i < 3; ++i) gU[std::size_t(i)] = F * (2.0 * u[i] * K0 * jp[0] - jp[1] * S2.dU[std::size_t(i)]);
        gU[3] = F * 2.0 * u[3] * K0 * js[0];
        // Column 26, the phase of s, has no entry here since the real part contains no s-p
        // interference; the imaginary part fills it below.
        d[22] = float(-F * jp[1] * S2.dP[1] * Deg);
        d[24] = float(-F * jp[1] * S2.dP[2] * Deg);
        amplitude_chain(gU.data(), u, 4, norm, amp, d);
    }
    if (d_im) {
        auto& d = *d_im;
        d[19] = float(Four_Pi_D * Bim);
        d[27] = float(F * djx[0] * S1);
        d[28] = float(F * djx[1] * S1);
        std::array<double, 4> gU{};
        for (int i = 0; i < 4; ++i) gU[std::size_t(i)] = F * jx * g1U[std::size_t(i)];
        d[22] = float(F * jx * g1P[1] * Deg);
        d[24] = float(F * jx * g1P[2] * Deg);
        d[26] = float(F * jx * g1P[3] * Deg);
        amplitude_chain(gU.data(), u, 4, norm, amp, d);
    }
    return r;
}

// The columns used here are cleared at the start because the derivatives are built with additions.
// No occupation factor is applied: column 19 is a population in this model.
Orbital_Result Orbital_FF_MULT(Orbital_Atom& a, float s2, const Dir3& dir, Column_Derivs* d_re, Column_Derivs* d_im) {
    const double a0 = Bohr_Radius;
    const double Q = Four_Pi_Q * std::sqrt(double(s2));
    if (d_re)
        for (int c = Atom::Form_First; c <= 50; ++c) (*d_re)[std::size_t(c)] = 0.0f;
    if (d_im)
        for (int c = Atom::Form_First; c <= 50; ++c) (*d_im)[std::size_t(c)] = 0.0f;
    // <j_l> of the normalised density r^n exp(-zeta r) and its zeta derivative.
    const auto radial = [&](int n, int l, double zeta, double& D) {
        // The radial function is the density itself, not an orbital to be squared, so it is
        // normalised to unit integral with r^2. For l = 0 and Q = 0 the result is 1.
        const double N = std::pow(zeta, n + 3) / double(TSML_Maths::Factorial_Int(n + 2));
        const double j = N * TSML_Harmonics::Slater_Bessel_Integral(n, l, float(zeta), float(Q));
        D = (n + 3) * j / zeta - N * TSML_Harmonics::Slater_Bessel_Integral(n + 1, l, float(zeta), float(Q));
        return j;
    };
    const auto y = [&](int l, int m) { return double(Real_Harmonic_Norm(l, std::abs(m), m < 0 ? -1 : 1, dir)); };
    double re = 0.0, im = 0.0;
    // Orders 1..4: first population column, centre column (m = 0), exponent column, sign, real or imaginary.
    struct Order {
        int l, centre, zcol, n_index;
        double sign;
        bool real;
    };
    // Sign and part follow i^l: l = 1 gives +i, 2 gives -1, 3 gives -i and 4 gives +1. Populations
    // lie at centre + m, so for l = 2 columns 27 to 31 hold m = -2 to 2 and column 32 the
    // exponent.
    constexpr Order orders[4] = {{4, 45, 50, 5, 1.0, true}, {3, 36, 40, 4, -1.0, false},
                                 {2, 29, 32, 3, -1.0, true}, {1, 24, 26, 2, 1.0, false}};
    for (const auto& o : orders) {
        // The exponent column is per Bohr radius while Q is per Angstrom. Dividing by a0 brings
        // them to one unit, and the same 1 / a0 returns in the derivative by the chain rule.
        const double zeta = a.P[std::size_t(o.zcol)] / a0;
        // An exponent that is zero, negative or NaN switches the order off: it adds nothing to f,
        // and its derivatives stay 0.
        if (!(zeta > 0.0)) continue;
        double D = 0.0;
        const double j = radial(a.radial[std::size_t(o.n_index)], o.l, zeta, D);
        double S = 0.0;
        Column_Derivs* d = o.real ? d_re : d_im;
        for (int m = -o.l; m <= o.l; ++m) {
            const double ym = y(o.l, m);
            S += a.P[std::size_t(o.centre + m)] * ym;
            if (d) (*d)[std::size_t(o.centre + m)] += float(o.sign * ym * j);
        }
        (o.real ? re : im) += o.sign * j * S;
        if (d) (*d)[std::size_t(o.zcol)] += float(o.sign * S * D / a0);
    }
    const double Y00 = y(0, 0);
    // Second monopole (columns 21, 22, ns2), then the first (19, 20, ns1).
    for (const auto& [pc, zc, ni] : {std::array<int, 3>{21, 22, 1}, std::array<int, 3>{19, 20, 0}}) {
        const double zeta = a.P[std::size_t(zc)] / a0;
        if (!(zeta > 0.0)) continue;
        double D = 0.0;
        const double j = radial(a.radial[std::size_t(ni)], 0, zeta, D);
        re += a.P[std::size_t(pc)] * Y00 * j;
        if (d_re) {
            (*d_re)[std::size_t(pc)] += float(Y00 * j);
            (*d_re)[std::size_t(zc)] += float(a.P[std::size_t(pc)] * Y00 * D / a0);
        }
    }
    Orbital_Result r;
    r.re = float(Four_Pi_Q * re);
    r.im = float(Four_Pi_Q * im);
    // The factor 4 pi is applied once, after all orders and both monopoles have been accumulated,
    // so that the derivatives match the values above.
    for (Column_Derivs* d : {d_re, d_im})
        if (d)
            for (int c = Atom::Form_First; c <= 50; ++c) (*d)[std::size_t(c)] *= float(Four_Pi_Q);
    return r;
}

bool Orbital_Model(Orbital_Atom& a, float s2, const Dir3& dir, Column_Derivs* d_re, Column_Derivs* d_im,
                   Orbital_Result& out) {
    // An unknown code returns false with out untouched, so the caller has to supply a zeroed
    // result.
    switch (Orbital_Model_Of(a.typ)) {
    case Orbital_Code::DIPO: out = Orbital_FF_DIPO(a, s2, dir, d_re, d_im); return true;
    case Orbital_Code::QUAD: out = Orbital_FF_QUAD(a, s2, dir, d_re, d_im); return true;
    case Orbital_Code::HXAP: out = Orbital_FF_HXAP(a, s2, dir, d_re, d_im); return true;
    case Orbital_Code::DISP: out = Orbital_FF_DISP(a, s2, dir, d_re, d_im); return true;
    case Orbital_Code::MULT: out = Orbital_FF_MULT(a, s2, dir, d_re, d_im); return true;
    default: return false;
    }
}

} // namespace refine
