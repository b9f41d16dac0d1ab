// Preferred orientation and the pattern-kind intensity corrections of a powder reflection.
#include "refine/intensities/preferred_orientation.hpp"

#include "math/cylinder_absorption.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "refine/state/coded_item.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/messages.hpp"
#include "refine/state/slot_names.hpp"

namespace refine {

namespace {

// The smallest March-Dollase parameter the models take: a zero or negative one would give inf or NaN.
constexpr float Md_Floor = 1.0E-5f;

[[noreturn]] void stop(Engine_State& st, const char* text) {
    Stop_Warning_Message(st.Msg, text, 1);
    throw Fatal_Stop(text);
}

// The preferred-orientation factor and its derivative terms (dP/dq) at their parameter numbers.
struct Po_Result {
    // P of 1 with no terms means no correction, which is what an inactive model returns.
    float P = 1;
    int n_terms = 0;
    // Twelve slots suffice: five axes give at most five r terms and four fraction terms.
    std::array<int, 12> code{};
    std::array<float, 12> dP{};
    void term(Coded_Item c, float d) {
        if (c.code > 0 && n_terms < int(code.size())) {
            code[std::size_t(n_terms)] = c.code;
            dP[std::size_t(n_terms)] = c.mult * d;
            ++n_terms;
        }
    }
};

enum class Kind { Factor, Tof, Cw };

// March-Dollase term t^(-3/2) of a squared cosine and the derivative sum term by r.
inline void md_term(float r, float c, float& m, float& dm) {
    // With s = 1 - c, t is r^2 c + s/r. r of 1 gives t = 1 and m = 1 at any c, meaning no
    // orientation. r of 0.5 with c of 1 gives t = 0.25, m = 8 and dm = 32; the factor -1.5 is left
    // to the caller and makes the slope -48. The absolute value keeps s from going negative when
    // rounding lifts c above 1.
    const float s = std::fabs(1.0f - c);
    const float t = r * r * c + s / r;
    const float st = std::sqrt(t);
    m = 1.0f / (t * st);
    dm = (2.0f * r * c - s / (r * r)) * m / t;
}

// For the images h R of h under the first K rotations, the dot product with axis p is h . (R v), v the
// metric applied to p (cross terms halved). The vectors R v are kept while the group, the metric and the
// axis stay the same, which holds for a whole cycle of a phase.
struct Image_Axis_Cache {
    const void* ops = nullptr;
    int K = -1;
    std::array<float, 6> m{};
    Po_Vec3 p{};
    std::vector<Po_Vec3> rv;
};

const std::vector<Po_Vec3>& image_axes(int slot, const TSML_Symmetry::SpaceGroup_Type& sg, int K,
                                       const Metric_Coefficients& m, const Po_Vec3& p) {
    // One slot per axis keeps the axes of a multi-axial model from evicting one another. The
    // returned reference holds until the next call for the same slot on the same thread.
    thread_local std::array<Image_Axis_Cache, 5> caches;
    Image_Axis_Cache& c = caches[std::size_t(std::clamp(slot, 1, 5) - 1)];
    const std::array<float, 6> mk{m.A, m.B, m.C, m.D, m.E, m.F};
    // Operators are compared by address and not by content, so the list must not change in place
    // while an entry is in use.
    if (c.ops == sg.Ops.data() && c.K == K && c.m == mk && c.p == p) return c.rv;
    c.ops = sg.Ops.data();
    c.K = K;
    c.m = mk;
    c.p = p;
    // D, E and F are coefficients of whole cross products such as F h k, so half of each goes to
    // either index; h . v with h = p then gives the plain quadratic form.
    const Po_Vec3 v{m.A * p[0] + 0.5f * (m.F * p[1] + m.E * p[2]), m.B * p[1] + 0.5f * (m.F * p[0] + m.D * p[2]),
                    m.C * p[2] + 0.5f * (m.E * p[0] + m.D * p[1])};
    c.rv.clear();
    if (K == 0) {
        c.rv.push_back(v);
        return c.rv;
    }
    for (int j = 0; j < K; ++j) {
        const auto& R = sg.Ops[std::size_t(j)].Rotation;
        Po_Vec3 w{};
        for (int i = 0; i < 3; ++i)
            w[std::size_t(i)] = float(R[std::size_t(i)][0]) * v[0] + float(R[std::size_t(i)][1]) * v[1] +
                                float(R[std::size_t(i)][2]) * v[2];
        c.rv.push_back(w);
    }
    return c.rv;
}

Po_Vec3 axis(const Engine_State& st, int ph, int a, int n, float& pn) {
    const auto& d = st.PP.Pref_Dir;
    // pn divides the squared dot product together with q, so it must be the axis's squared length
    // in the same metric.
    pn = d(ph, 4, a, n);
    return {d(ph, 1, a, n), d(ph, 2, a, n), d(ph, 3, a, n)};
}

// Picks the model by Nor: 0 is an exponential in the squared angle to the axis, 1 a March-Dollase
// average over the images of h, 2 and 3 are weighted sums over several axes. The terms are
// derivatives of P alone; po_terms turns them into intensity derivatives later.
Po_Result pref_factor(Engine_State& st, Kind kind, int n, int ph, float q, const Po_Vec3& h,
                      const Metric_Coefficients& m, float sin2_theta) {
    Po_Result r;
    const auto& pp = st.PP.Prof_Par;
    const float G1 = pp(ph, Prof::Pref1, n), G2 = pp(ph, Prof::Pref2, n);
    const auto item = [&](int k) { return Prof_Item(st, ph, k, n); };
    const Coded_Item c1 = item(Prof::Pref1), c2 = item(Prof::Pref2);
    const int nor = st.Pat.Nor(n);
    // With both parameters zero and not refined, Nor 1 returns P = 1 rather than a factor at the
    // floor value.
    const bool computed = std::fabs(G1) >= 1.0E-7f || std::fabs(G2) >= 1.0E-7f || c1.code != 0 || c2.code != 0 ||
                          (kind != Kind::Factor && nor > 1);
    if (!computed) return r;
    if (kind == Kind::Factor) {
        if (nor == 2) stop(st, " P.Orient. Model not available ");
        if (nor < 0 || nor > 2) stop(st, " Illegal value of NORI  ");
    } else if (kind == Kind::Tof) {
        if (nor == 3) stop(st, " Illegal value of NORI for TOF ");
        if (nor < 0 || nor > 3) stop(st, " Illegal value of NORI  ");
    } else if (nor < 0 || nor > 3) {
        stop(st, " Illegal value of NORI  ");
    }

    // The images of h: the first K operators of the phase's list.
    const auto& sg = st.Ph.Phase_SpaceGroup(ph);
    const int nop = sg.Reduced_Op_Count;
    // Eight operators with a centric code of 1 give 8 images, with 2 or 0 they give 16; for
    // Kind::Cw, user operators count once whatever the code.
    int K = nop * sg.Centric_Code;
    if (K == 0) K = 2 * nop;
    if (kind == Kind::Cw && st.Ph.USER_OPS_FLAG(ph) != 0) K = nop;
    K = std::min(K, int(sg.Ops.size()));
    if (kind == Kind::Factor || K < 1) K = 0; // h alone

    // Squared cosine of every image with axis a.
    const float hx = h[0], hy = h[1], hz = h[2];
    // Every image has the length of h, so one q serves them all. The returned count is at least 1,
    // because K = 0 still yields one vector, and the averages can divide by it.
    auto for_images = [&](int a, const Po_Vec3& p, float pn, auto&& f) {
        const float den = q * pn;
        const auto& rv = image_axes(a, sg, K, m, p);
        for (const auto& w : rv) {
            const float dot = hx * w[0] + hy * w[1] + hz * w[2];
            f(den != 0.0f ? dot * dot / den : 0.0f);
        }
        return int(rv.size());
    };

    if (nor == 0) {
        float pn = 0;
        const Po_Vec3 p = axis(st, ph, 1, n, pn);
        const float c = Pref_Cos2(m, h, q, p, pn);
        const float eps = kind == Kind::Factor ? 1.0E-7f : 1.0E-8f;
        // Value for an axis at a right angle to h, where the angle is pi/2 and (1 - c)/c would
        // divide by zero. For c of 0.5 the angle is pi/4, a2 is 0.617, and G1 = -1 with G2 = 0
        // gives P = 0.54.
        float a2 = 2.4674013f;
        if (std::fabs(c) >= eps) {
            const float a = std::atan(std::sqrt(std::fabs((1.0f - c) / c)));
            a2 = a * a;
        }
        const float u = std::exp(G1 * a2);
        r.P = G2 + (1.0f - G2) * u;
        r.term(c1, (1.0f - G2) * a2 * u);
        r.term(c2, 1.0f - u);
        return r;
    }
    if (nor == 1) {
        float pn = 0;
        const Po_Vec3 p = axis(st, ph, 1, n, pn);
        const float g = std::max(std::fabs(G1), Md_Floor);
        float sm = 0, sd = 0;
        const int k = for_images(1, p, pn, [&](float c) {
            float mm, dm;
            md_term(g, c, mm, dm);
            sm += mm;
            sd += dm;
        });
        const float mbar = sm / float(k), dbar = -1.5f * sd / float(k);
        r.P = G2 + (1.0f - G2) * mbar;
        r.term(c1, (1.0f - G2) * dbar);
        r.term(c2, 1.0f - mbar);
        return r;
    }

    // Multi-axial models 2 and 3.
    const int na = std::min(st.PP.naxes(ph, n), 5);
    // No axes means P = 0, so CORR and the intensity become zero and po_terms adds nothing.
    if (na < 1) {
        r.P = 0.0f;
        return r;
    }
    std::array<float, 5> Pi{}, Di{}, fr{};
    float fsum = 0;
    for (int i = 1; i <= na; ++i) {
        // The last axis takes the remainder, so the fractions add up to one: 0.5 and 0.3 on three
        // axes leave 0.2.
        fr[std::size_t(i - 1)] = i < na ? pp(ph, 2 * i + Prof::MD_Base + 1, n) : 1.0f - fsum;
        if (i < na) fsum += fr[std::size_t(i - 1)];
    }
    const int steps = std::max(st.PP.N_Int_steps(ph, n), 1);
    // sin^2 theta and cos^2 theta of the Wright integration.
    const float x2 = sin2_theta, omx2 = std::fabs(1.0f - sin2_theta);
    for (int i = 1; i <= na; ++i) {
        float pn = 0;
        const Po_Vec3 p = axis(st, ph, i, n, pn);
        const float ri = std::max(std::fabs(pp(ph, 2 * i + Prof::MD_Base, n)), Md_Floor);
        float sm = 0, sd = 0;
        const int k = for_images(i, p, pn, [&](float c) {
            if (nor == 2) {
                float mm, dm;
                md_term(ri, c, mm, dm);
                sm += mm;
                sd += dm;
                return;
            }
            float am = 0, ad = 0;
            const float omc = std::fabs(1.0f - c);
            for (int j = 1; j <= steps; ++j) {
                // Averages the March-Dollase term, not its argument, over a full turn. With sin^2
                // theta 0.25, c 0.5 and four steps, u runs 0.5, 0.125, 0.5, 0.125.
                const float phi = float(j) * 6.2831855f / float(steps);
                const float s = std::sin(phi);
                const float u = x2 * c + omx2 * omc * s * s;
                float mm, dm;
                md_term(ri, u, mm, dm);
                am += mm;
                ad += dm;
            }
            sm += am / float(steps);
            sd += ad / float(steps);
        });
        Pi[std::size_t(i - 1)] = sm / float(k);
        Di[std::size_t(i - 1)] = -1.5f * sd / float(k);
    }
    float P = 0;
    for (int i = 0; i < na; ++i) P += fr[std::size_t(i)] * Pi[std::size_t(i)];
    r.P = P;
    for (int i = 1; i <= na; ++i) {
        r.term(item(2 * i + Prof::MD_Base), fr[std::size_t(i - 1)] * Di[std::size_t(i - 1)]);
        // Raising a fraction lowers the last one by the same amount, hence the difference to the
        // last axis; that last fraction has no parameter of its own.
        if (i < na)
            r.term(item(2 * i + Prof::MD_Base + 1), Pi[std::size_t(i - 1)] - Pi[std::size_t(na - 1)]);
    }
    return r;
}

// The reflection's derivative vector addressed by parameter number 1..MAXS.
struct Dv {
    float* p = nullptr;
    // A caller's vector is indexed directly, leaving its element 0 unused; the internal one starts
    // at parameter 1, so its shift is 1.
    int shift = 0;
    float& operator[](int j) const { return p[j - shift]; }
    explicit operator bool() const { return p != nullptr; }
};

Dv deriv_vector(Engine_State& st, float* deriv) {
    if (deriv) return {deriv, 0};
    // A store shorter than MAXS gives an empty vector, and finish then skips the derivatives.
    if (st.Dyn.DERIV.size() < std::size_t(std::max(st.Ctl.MAXS, 0))) return {};
    return {st.Dyn.DERIV.data(), 1};
}

void add(const Dv& d, Coded_Item c, float v) {
    if (c.code > 0) d[c.code] += c.mult * v;
}
// For values whose multiplier is already applied, as Po_Result::term does for the terms that
// po_terms adds.
void add(const Dv& d, int code, float v) {
    if (code > 0) d[code] += v;
}


// Step (3) and (4) common to the three routines: CORR, the intensity, the scaled vector, then the
// terms of Bov and preferred orientation.
Dv finish(Engine_State& st, int pattern, int n, int ph, float y, float& intensity, int derivatives,
              float* deriv) {
    st.Dyn.CORR(n, pattern) = y;
    intensity *= y;
    const int npar = st.Ctl.MAXS;
    if (derivatives == 0 || npar <= 0) return {};
    const Dv d = deriv_vector(st, deriv);
    if (!d) return {};
    // The derivatives so far belong to the uncorrected intensity. Scaling them must precede the
    // new terms, which the callers build from the corrected intensity.
    for (int j = 1; j <= npar; ++j) d[j] *= y;
    (void)ph;
    return d;
}

void po_terms(const Dv& d, const Po_Result& r, float I) {
    if (r.P == 0.0f) return;
    for (int t = 0; t < r.n_terms; ++t) add(d, r.code[std::size_t(t)], I * r.dP[std::size_t(t)] / r.P);
}

} // namespace

float Pref_Cos2(const Metric_Coefficients& m, const Po_Vec3& h, float q, const Po_Vec3& p, float pn) {
    const float dot = Reciprocal_Dot(m, h, p);
    const float den = q * pn;
    return den != 0.0f ? dot * dot / den : 0.0f;
}

// Runs the routine for the pattern's kind on an intensity of 1 without derivatives and discards
// the result, so the lasting effect is the factor left in CORR.
void Pref_Orient_Entry(Engine_State& st, int pattern, int n, int phase, float x) {
    const Reflection_Code_Fields rc = Unpack_Reflection_Code(st.Dyn.IREFS(n, pattern));
    Po_Vec3 h{float(rc.h), float(rc.k), float(rc.l)};
    const int kv = st.Dyn.IHKL(n, pattern);
    if (kv > 0 && kv <= st.Ph.Nvk(phase))
        for (int i = 0; i < 3; ++i) h[std::size_t(i)] += st.Ph.Prop_Vec(phase, kv, i + 1);
    const Metric_Coefficients m = Metric_Coefficients_Of(st, phase, pattern);
    const float q = Inverse_D2(m, h);
    float unit = 1.0f;
    switch (st.Pat.Uni(pattern)) {
    // q is 1/d^2, so a quarter of it is (sin theta / lambda)^2: d = 2 gives q = 0.25 and s2 =
    // 0.0625.
    case 0: Pref_Orient_CW(st, pattern, std::clamp(rc.w, 1, 2), n, phase, q, 0.25f * q, h, m, x, unit, 0); break;
    case 1: Pref_Orient_TOF(st, pattern, n, phase, q, 0.25f * q, h, m, unit, 0); break;
    default: Pref_Orient_Factor(st, pattern, n, phase, q, 0.25f * q, h, m, unit, 0); break;
    }
}

Tof_Absorption Tof_Absorption_Factor(int iabscor, float abscor1, float abscor2, float lambda, float sin_theta) {
    Tof_Absorption a;
    switch (iabscor) {
    case 1: {
        const float x = abscor1 * lambda + abscor2;
        float g;
        // Near zero the exponential form would lose its digits to cancellation, so the series 1 -
        // x + 2x^2/3 is used; zero and negative x take this branch too. g is the slope of ln A by
        // x: x = 0.5 gives A = 0.632 and g = -0.836.
        if (x <= 0.001f) {
            a.A = 1.0f - x * (1.0f - 2.0f * x / 3.0f);
            g = (4.0f * x / 3.0f - 1.0f) / a.A;
        } else {
            const float e = std::exp(-2.0f * x);
            a.A = (1.0f - e) / (2.0f * x);
            g = (e / a.A - 1.0f) / x;
        }
        a.e_a = lambda * g;
        a.g_a = g;
        break;
    }
    case 2:
    case 4: {
        // A cylinder of muR = ABSCOR1 lambda: the exact transmission at the bank's angle.
        const double two_theta = 2.0 * std::asin(std::clamp(double(sin_theta), -1.0, 1.0)) * 57.29577951308232;
        const TSML_Maths::Cylinder_Transmission_Value t =
            TSML_Maths::Cylinder_Transmission_At_Angle(double(abscor1) * lambda, two_theta);
        a.A = float(t.A);
        // Chain rule through muR = abscor1 lambda. abscor2 has no part here, so g_a keeps its
        // initial value.
        a.e_a = float(lambda * t.dlnA_dmu);
        break;
    }
    default:
        break;
    }
    return a;
}

Tof_Extinction Tof_Extinction_Factor(float Y, float ext, float sb) {
    Tof_Extinction r;
    if (!(ext > 0.0f)) return r;
    const float y = ext * Y;
    const float EB = 1.0f / std::sqrt(1.0f + y);
    float EL, dEL;
    if (y < 1.0f) {
        EL = 1.0f - y * (0.5f - y * (0.25f - 0.10416667f * y));
        dEL = -0.5f + 0.5f * y - 0.3125f * y * y;
    } else {
        const float u = 1.0f / y;
        const float poly = 1.0f - u * (0.125f + u * (0.0234375f + 0.0146484375f * u));
        const float rs = std::sqrt(u);
        EL = 0.7978846f * rs * poly;
        // d/dy of 0.7978846 u^(1/2) poly(u), du/dy = -u^2.
        const float dpoly_du = -(0.125f + u * (2.0f * 0.0234375f + 3.0f * 0.0146484375f * u));
        const float dEL_du = 0.7978846f * (0.5f * poly / rs + rs * dpoly_du);
        dEL = -u * u * dEL_du;
    }
    const float dEB = -0.5f * EB * EB * EB;
    // sb weighs the two curves: 0 gives EL alone and 1 gives EB alone.
    r.E = EL + (EB - EL) * sb;
    // The slope of ln E by ext, since y = ext Y changes by Y per unit of ext.
    r.v_x = r.E != 0.0f ? Y * (dEL * (1.0f - sb) + dEB * sb) / r.E : 0.0f;
    return r;
}

void Pref_Orient_Factor(Engine_State& st, int pattern, int n, int phase, float q, float s2, const Po_Vec3& hkl,
                        const Metric_Coefficients& m, float& intensity, int derivatives, float* deriv) {
    const Po_Result po = pref_factor(st, Kind::Factor, pattern, phase, q, hkl, m, 0.0f);
    const float Bov = st.PP.Prof_Par(phase, Prof::Bov, pattern);
    const float y = po.P * std::exp(-2.0f * Bov * s2);
    const Dv d = finish(st, pattern, n, phase, y, intensity, derivatives, deriv);
    if (!d) return;
    add(d, Prof_Item(st, phase, Prof::Bov, pattern), -2.0f * s2 * intensity);
    po_terms(d, po, intensity);
}

void Pref_Orient_TOF(Engine_State& st, int pattern, int n, int phase, float q, float s2, const Po_Vec3& hkl,
                     const Metric_Coefficients& m, float& intensity, int derivatives, float* deriv) {
    const Po_Result po = pref_factor(st, Kind::Tof, pattern, phase, q, hkl, m, 0.0f);
    const auto& pp = st.PP.Prof_Par;
    const float two_sin = st.Pat.Glb_Par(Glb::Bank_Sin_Theta, pattern); // 2 sin theta of the bank
    // Bragg's law with d from the reflection's slot, which therefore must hold d for this pattern
    // kind.
    const float lambda = st.Dyn.REFS(n, Refs::Sin2_Or_D, pattern) * two_sin;
    const int iab = st.Pat.Iabscor(pattern);
    const Tof_Absorption ab =
        Tof_Absorption_Factor(iab, pp(phase, Prof::S_L, pattern), pp(phase, Prof::D_L, pattern), lambda, 0.5f * two_sin);
    const float ext = pp(phase, Prof::Extinc, pattern);
    Tof_Extinction ex;
    if (ext > 0.0f) {
        const float V = st.PP.Cell_Volume(1, phase, pattern);
        const float Y = V != 0.0f ? st.Dyn.FF(n, pattern) * (lambda / V) * (lambda / V) : 0.0f;
        ex = Tof_Extinction_Factor(Y, ext, two_sin * two_sin * 0.25f);
    }
    const float Bov = pp(phase, Prof::Bov, pattern);
    const float y = po.P * ab.A * std::exp(-2.0f * Bov * s2) * ex.E;
    const Dv d = finish(st, pattern, n, phase, y, intensity, derivatives, deriv);
    if (!d) return;
    const float I = intensity;
    add(d, Prof_Item(st, phase, Prof::Bov, pattern), -2.0f * s2 * I);
    po_terms(d, po, I);
    // The absorption and extinction slopes are logarithmic, so multiplying by the corrected
    // intensity gives the derivatives.
    add(d, Prof_Item(st, phase, Prof::S_L, pattern), ab.e_a * I);
    add(d, Prof_Item(st, phase, Prof::D_L, pattern), ab.g_a * I);
    if (ext > 0.0f) add(d, Prof_Item(st, phase, Prof::Extinc, pattern), ex.v_x * I);
}

void Pref_Orient_CW(Engine_State& st, int pattern, int w, int n, int phase, float q, float s2, const Po_Vec3& hkl,
                    const Metric_Coefficients& m, float sin2_theta, float& intensity, int derivatives,
                    float* deriv) {
    const Po_Result po = pref_factor(st, Kind::Cw, pattern, phase, q, hkl, m, sin2_theta);
    const auto& P = st.Pat;
    const int more = P.Glb_More(pattern), ilo = P.Ilo(pattern), job = P.Job(pattern);
    const bool micro = (more == 1 || more == 3) && (ilo == 0 || ilo == 3 || ilo == -1 || ilo == -2) &&
                       (job == 0 || job == 2);
    float Sr = 1.0f, tau = 0.0f;
    const float P0 = P.Glb_Par(Glb::P0, pattern), Cp = P.Glb_Par(Glb::Cp, pattern),
                Tau = P.Glb_Par(Glb::Tau, pattern);
    const float sint = std::sqrt(std::max(sin2_theta, 0.0f));
    if (micro && sint > 0.0f) {
        // With Tau 0.1, Cp 0.1, P0 0.02 and sin theta 0.5, tau is 0.2 and Sr = 1 - 0.02 - 0.1 x
        // 0.16 = 0.964. At sin theta = 0 the step is skipped and Sr stays 1.
        tau = Tau / sint;
        Sr = 1.0f - P0 - Cp * tau * (1.0f - tau);
    }
    const float wt = w == 2 ? P.Ratio(2, pattern) : 1.0f;
    const float Bov = st.PP.Prof_Par(phase, Prof::Bov, pattern);
    const float y = po.P * std::exp(-2.0f * Bov * s2) * Sr * wt;
    const Dv d = finish(st, pattern, n, phase, y, intensity, derivatives, deriv);
    if (!d) return;
    const float I = intensity;
    if (w == 2 && wt != 0.0f) add(d, Glb_Item(st, Glb::Lambda_Rat, pattern), I / wt);
    add(d, Prof_Item(st, phase, Prof::Bov, pattern), -2.0f * s2 * I);
    po_terms(d, po, I);
    if (micro && sint > 0.0f && Sr != 0.0f) {
        add(d, Glb_Item(st, Glb::P0, pattern), -I / Sr);
        add(d, Glb_Item(st, Glb::Cp, pattern), -tau * (1.0f - tau) * I / Sr);
        add(d, Glb_Item(st, Glb::Tau, pattern), -Cp * (1.0f - 2.0f * tau) * I / (Sr * sint));
    }
}

} // namespace refine
