// Distribution of a reflection's stored derivatives over the points it reaches. The roles come from
// the refinement codes of the phase's profile block, the pattern's position items and the phase's
// propagation vectors; they are resolved once per phase and pattern, not per point.
#include "refine/cycle/derivative_distribution.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <bit>
#include <initializer_list>
#include <utility>

#include "refine/data/tch_widths.hpp"
#include "refine/state/slot_names.hpp"
#include "fused8.hpp"
#include "vector8.hpp"
#include "math/vector_kernels.hpp"

namespace refine {

namespace {

using R = Deriv_Role;

constexpr bool is_asym(R r) {
    return r >= R::Asym_SL && r < R::Count;
}
constexpr std::uint32_t Asym_Role_Bits = (std::uint32_t(1) << unsigned(R::Asym_SL)) |
                                         (std::uint32_t(1) << unsigned(R::Asym_DL)) |
                                         (std::uint32_t(1) << unsigned(R::Asym_Fa)) |
                                         (std::uint32_t(1) << unsigned(R::Asym_Fb));

struct Role_Writer {
    const Engine_State& st;
    int phase, n;
    std::vector<R>& roles;
    void param(int code, R r) const {
        if (code >= 1 && code < int(roles.size())) roles[code] = r;
    }
    void slots(int first, int last, R r) const {
        const int top = std::min(last, st.PP.Prof_Code.upper(2));
        for (int k = first; k <= top; ++k) param(st.PP.Prof_Code(phase, k, n), r);
    }
};

// The pattern's and the phase's position items (zero, displacement, wavelength, phase shifts, shift
// models) as the tables list them.
void pattern_position_rows(const Role_Writer& wr, int phase, int n) {
    for (int k : {1, 2, 3, 9}) wr.param(wr.st.Pat.Glb_Code(k, n), R::Position);
    wr.slots(Prof::Zero_Ph, Prof::SySin_Ph, R::Position);
    wr.slots(Prof::Shift1, Prof::Shift3, R::Position);
    if (wr.st.Ph.ModS(phase) != 0) wr.slots(Prof::Shift_Cond_Base + 1, Prof::Shift_Cond_Last, R::Position);
}

// The metric coefficients and the components of the phase's propagation vectors.
void metric_rows(const Role_Writer& wr, int phase) {
    wr.slots(Prof::Metric_A, Prof::Metric_F, R::Position);
    const auto& kc = wr.st.Ph.Prop_Vec_Code;
    const int nvk = std::min(wr.st.Ph.Nvk(phase), kc.upper(2));
    for (int v = 1; v <= nvk; ++v)
        for (int c = 1; c <= 3; ++c) wr.param(kc(phase, v, c), R::Position);
}

// The Gaussian asymmetry rows, which hold only while the correction applies.
void gauss_asymmetry_rows(const Role_Writer& on) {
    on.slots(Prof::Asy1, Prof::Asy1, R::Asym_Fa);
    on.slots(Prof::Asy3, Prof::Asy3, R::Asym_Fa);
    on.slots(Prof::Asy2, Prof::Asy2, R::Asym_Fb);
    on.slots(Prof::Asy4, Prof::Asy4, R::Asym_Fb);
}

// The five special-reflection items in their order, by variant. Outside profiles 7 and 12 the class's
// Lorentzian terms enter no width: no effect.
constexpr std::array<R, 5> Special_TCH = {R::Gauss_Width, R::Lor_Width, R::Position, R::Gauss_Width,
                                          R::Lor_Width};
constexpr std::array<R, 5> Special_PV = {R::Gauss_Width, R::Eta, R::Position, R::Gauss_Width, R::Eta};
constexpr std::array<R, 5> Special_Generic = {R::Gauss_Width, R::None, R::Position, R::Gauss_Width, R::None};

// y += a x over n elements, in blocks of eight that the compiler turns into vector operations.
void axpy(float* __restrict y, const float* __restrict x, float a, int n) {
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        float t[8];
        for (int i = 0; i < 8; ++i) t[i] = y[k + i] + x[k + i] * a;
        for (int i = 0; i < 8; ++i) y[k + i] = t[i];
    }
    for (; k < n; ++k) y[k] += x[k] * a;
}

// The terms of a planned reflection (each a product and a sum as in the full loop, so the same):
// the runs eight at a time in vector registers. f(role) gives the factor of a role.
// Without Others the single parameters are left to the caller (planned_others below).
template <bool Others = true, class Factor>
[[gnu::always_inline]] inline void planned_terms(const std::vector<R>& role, const std::uint16_t* plan,
                                                 const float* __restrict stored, float* __restrict deriv, float w,
                                                 const Factor& f) {
    const int runs = plan[0], others = Others ? plan[1] : 0;
    const std::uint16_t* p = plan + 2;
    const float wi = w * f(R::Intensity);
    const v8f a = {wi, wi, wi, wi, wi, wi, wi, wi};
    for (int r = 0; r < runs; ++r, p += 2) {
        float* __restrict y = deriv + (p[0] - 1);
        const float* __restrict x = stored + (p[0] - 1);
        const int m = p[1] - p[0] + 1;
        int k = 0;
        for (; k + 8 <= m; k += 8) store8(y + k, load8(y + k) + load8(x + k) * a);
        for (; k < m; ++k) y[k] += x[k] * wi;
    }
    for (int o = 0; o < others; ++o) {
        const int j = p[o];
        deriv[j - 1] += stored[j - 1] * w * f(role[j]);
    }
}
[[gnu::always_inline]] inline void planned_body(const std::vector<R>& role, const std::uint16_t* plan,
                                                const float* __restrict stored, float* __restrict deriv, float w,
                                                const Role_Factors& f) {
    planned_terms(role, plan, stored, deriv, w, [&](R r) { return f[size_t(r)]; });
}
void planned_plain(const std::vector<R>& role, const std::uint16_t* plan, const float* stored, float* deriv, float w,
                   const Role_Factors& f) {
    planned_body(role, plan, stored, deriv, w, f);
}
[[gnu::target("avx2")]] void planned_avx2(const std::vector<R>& role, const std::uint16_t* plan, const float* stored,
                                          float* deriv, float w, const Role_Factors& f) {
    planned_body(role, plan, stored, deriv, w, f);
}
using Planned_Fn = void (*)(const std::vector<R>&, const std::uint16_t*, const float*, float*, float,
                            const Role_Factors&);
const Planned_Fn planned_at = Tessera::Vector_Kernels() ? planned_avx2 : planned_plain;

// Whether w and the factors of the roles present are finite: a zero stored derivative then adds a
// zero. One factor at a time (the caller has just stored them one by one: a vector load of them
// would wait for the stores).
bool finite_factors(float w, const Role_Factors& f, std::uint32_t roles) {
    for (; roles != 0; roles &= roles - 1)
        if (!std::isfinite(f[std::size_t(std::countr_zero(roles))])) return false;
    return std::isfinite(w);
}

// All factors zero, by vector stores (the compiler's block fill of the 88 bytes cost more at every
// point).
[[gnu::always_inline]] inline void zero_factors(Role_Factors& f) {
    constexpr std::size_t N = std::tuple_size_v<Role_Factors>;
    static_assert(N > 16 && N <= 24);
    const v8f z = {};
    store8(f.data(), z);
    store8(f.data() + 8, z);
    store8(f.data() + (N - 8), z);
}

// The asymmetry rows, alike in every variant (relative to Omega A; a held factor has none).
void asymmetry_factors(Role_Factors& f, const Peak_Profile_State& ps, float omega, const Gauss_Asymmetry& a) {
    f[size_t(R::Asym_SL)] = ps.dOmega_dSL / omega;
    f[size_t(R::Asym_DL)] = ps.dOmega_dDL / omega;
    f[size_t(R::Asym_Fa)] = a.Held ? 0.0f : a.Fa / a.A;
    f[size_t(R::Asym_Fb)] = a.Held ? 0.0f : a.Fb / a.A;
}

// d ln A / dH and d ln A / dpos of the peak (z = Delta/H, Delta = point - peak).
float dlnA_dH(const Peak_Profile_State& ps, float H, const Gauss_Asymmetry& a) {
    return ps.Asym_On && H > 0.0f ? -a.dA_dz * (ps.Delta / H) / (H * a.A) : 0.0f;
}
float dlnA_dpos(const Peak_Profile_State& ps, float H, const Gauss_Asymmetry& a) {
    return ps.Asym_On && H > 0.0f ? -a.dA_dz / (H * a.A) : 0.0f;
}

// The asymmetry factor of the ring's reflection as the pattern steps form it, from the caller's A.
Gauss_Asymmetry ring_asymmetry(const Engine_State& st, const Peak_Profile_State& ps, int n, int slot, float H,
                               float Fa, float Fb, float A) {
    Gauss_Asymmetry a;
    a.Fa = Fa;
    a.Fb = Fb;
    a.A = A;
    a.P = 1.0f - A;
    if (!ps.Asym_On || !(H > 0.0f)) return a;
    const auto& pp = st.PP.Prof_Par;
    const int ph = ps.Phase_Now;
    const Gauss_Asymmetry g = Gauss_Asymmetry_Factor(
        ps.Delta / H, pp(ph, Prof::Asy1, n), pp(ph, Prof::Asy2, n), pp(ph, Prof::Asy3, n),
        pp(ph, Prof::Asy4, n), st.Dyn.TANN(slot), st.Dyn.TANN2(slot));
    a.dA_dz = A <= 1.0E-4f ? 0.0f : g.dA_dz;
    a.Held = A <= 1.0E-4f;
    return a;
}

// dH/dHG, dH/dHL, deta/dHG, deta/dHL of the reflection: the caller's, else formed from HG, HL, H.
void tch_slopes(const TCH_Reflection& r, float& dH_dHG, float& dH_dHL, float& deta_dHG, float& deta_dHL) {
    if (r.Slopes) {
        dH_dHG = r.Slopes[0];
        dH_dHL = r.Slopes[1];
        deta_dHG = r.Slopes[2];
        deta_dHL = r.Slopes[3];
    } else {
        TCH_Derivatives(r.HG, r.HL, r.H, dH_dHG, dH_dHL, deta_dHG, deta_dHL);
    }
}

} // namespace

Derivative_Roles Build_Derivative_Roles(const Engine_State& st, int phase, int n, Deriv_Variant variant,
                                        int options) {
    Derivative_Roles d;
    d.Variant = variant;
    d.Phase = phase;
    d.Pattern = n;
    d.Off.assign(size_t(std::max(0, st.Ctl.MAXS) + 1), R::Intensity);
    Role_Writer wr{st, phase, n, d.Off};
    const bool tch = variant == Deriv_Variant::TCH;
    wr.slots(Prof::U, Prof::W, R::Gauss_Width);
    wr.slots(Prof::Str1, Prof::Strain_First + 14, R::Strain);
    wr.slots(Prof::GauSiz, Prof::GauSiz, R::Gauss_Width); // GauSiz enters HG^2 as U, V, W do
    wr.slots(Prof::U2, Prof::W2, R::Gauss_Width);
    if (tch) {
        wr.slots(Prof::X, Prof::X, R::Lor_Tan);
        wr.slots(Prof::Y, Prof::Y, R::Lor_Width);
        if ((options & Deriv_Skip_Lor_Size) == 0) wr.slots(Prof::LorSiz, Prof::Size_Base + 9, R::Lor_Width);
    }
    metric_rows(wr, phase);
    if (tch) {
        wr.slots(Prof::LorStr, Prof::LorStr, R::Lor_Strain);
    } else {
        wr.slots(Prof::Shape1, Prof::Shape1, R::Eta);
        wr.slots(Prof::X, Prof::X, R::Eta);
        wr.slots(Prof::LorStr, Prof::LorStr, R::Eta);
    }
    pattern_position_rows(wr, phase, n);
    d.On = d.Off;
    Role_Writer on{st, phase, n, d.On};
    on.slots(Prof::S_L, Prof::S_L, R::Asym_SL);
    on.slots(Prof::D_L, Prof::D_L, R::Asym_DL);
    gauss_asymmetry_rows(on);
    d.finish();
    return d;
}

Derivative_Roles Build_Generic_Roles(const Engine_State& st, int phase, int n, int npr) {
    Derivative_Roles d;
    d.Variant = Deriv_Variant::Generic;
    d.Phase = phase;
    d.Pattern = n;
    d.Off.assign(size_t(std::max(0, st.Ctl.MAXS) + 1), R::Intensity);
    Role_Writer wr{st, phase, n, d.Off};
    const bool split = npr == 11;
    wr.slots(Prof::U, Prof::W, R::Gauss_Width);
    wr.slots(Prof::U2, Prof::W2, R::Gauss_Width);
    if (split) wr.slots(Prof::Ur, Prof::Wr, R::Right_Width);
    wr.slots(Prof::Str1, Prof::Strain_First + 14, split ? R::Both_Width : R::Gauss_Width);
    wr.slots(Prof::GauSiz, Prof::GauSiz, split ? R::Both_Width : R::Gauss_Width);
    if (split) {
        wr.slots(Prof::Shp1, Prof::Shp1, R::Extra_Left);
        wr.slots(Prof::Shp2, Prof::Shp2, R::Extra_Right);
    } else if (npr == 4) {
        wr.slots(Prof::Shp1, Prof::Shp1, R::Sat_Offset);
        wr.slots(Prof::Shp2, Prof::Shp2, R::Sat_High_Tan);
    } else {
        wr.slots(Prof::Shp1, Prof::Shp2, R::None);
    }
    pattern_position_rows(wr, phase, n);
    metric_rows(wr, phase);
    switch (npr) {
    case 4:
        wr.slots(Prof::Shape1, Prof::Shape1, R::Eta);
        wr.slots(Prof::X, Prof::X, R::Sat_Low);
        wr.slots(Prof::Y, Prof::Y, R::Sat_High);
        break;
    case 5:
        wr.slots(Prof::Shape1, Prof::Shape1, R::Eta);
        wr.slots(Prof::X, Prof::X, R::Eta);
        wr.slots(Prof::LorStr, Prof::LorStr, R::Eta);
        break;
    case 6:
        wr.slots(Prof::X, Prof::Shape1, R::Eta); // X, Y, Shape1 through the exponent m
        break;
    case 11:
        wr.slots(Prof::Shape1, Prof::Shape1, R::Eta);
        wr.slots(Prof::X, Prof::X, R::Eta);
        wr.slots(Prof::LorStr, Prof::LorStr, R::Eta);
        wr.slots(Prof::Etar0, Prof::Xr, R::Eta_Right);
        break;
    default:
        wr.slots(Prof::X, Prof::Shape1, R::None);
        wr.slots(Prof::LorStr, Prof::LorStr, R::None);
        break;
    }
    d.On = d.Off;
    gauss_asymmetry_rows(Role_Writer{st, phase, n, d.On});
    d.finish();
    return d;
}

void Derivative_Roles::finish() {
    const auto split = [](const std::vector<R>& role, Split& out) {
        out = {};
        const int n = int(role.size()) - 1;
        static_assert(std::size_t(R::Count) <= 32);
        for (int j = 1; j <= n; ++j) out.Roles |= std::uint32_t(1) << unsigned(role[j]);
        for (int j = 1; j <= n;) {
            if (role[j] != R::Intensity) {
                out.Others.push_back(j++);
                continue;
            }
            const int a = j;
            while (j <= n && role[j] == R::Intensity) ++j;
            out.Intensity_Runs.emplace_back(a, j - 1);
        }
    };
    split(Off, Split_Off);
    split(On, Split_On);
}

Gauss_Asymmetry Gauss_Asymmetry_Factor(float z, float asy1, float asy2, float asy3, float asy4, float tan_theta,
                                       float tan_2theta) {
    Gauss_Asymmetry a;
    const float g = Exp_Gauss_Terms(z, a.Fa, a.Fb);
    // dFa/dz = 2 G (1 - 2 z^2); dFb/dz = 8 z Fa + (4 z^2 - 3) dFa/dz.
    const float dFa = 2.0f * g * (1.0f - 2.0f * z * z);
    const float dFb = 8.0f * z * a.Fa + (4.0f * z * z - 3.0f) * dFa;
    float P = 0.0f, dP = 0.0f;
    if (tan_2theta != 0.0f) {
        P += (asy3 * a.Fa + asy4 * a.Fb) / tan_2theta;
        dP += (asy3 * dFa + asy4 * dFb) / tan_2theta;
    }
    if (tan_theta != 0.0f) {
        P += (asy1 * a.Fa + asy2 * a.Fb) / tan_theta;
        dP += (asy1 * dFa + asy2 * dFb) / tan_theta;
    }
    a.P = P;
    a.A = 1.0f - P;
    a.dA_dz = -dP;
    if (a.A <= 0.0f) {
        a.A = 1.0E-4f;
        a.dA_dz = 0.0f;
        a.Held = true;
    }
    return a;
}

void Plan_Role_Factors(const Derivative_Roles& roles, bool asym_on, const float* stored, int maxs,
                       std::uint16_t* plan) {
    maxs = std::min(maxs, int(roles.Off.size()) - 1);
    const Derivative_Roles::Split& sp = asym_on ? roles.Split_On : roles.Split_Off;
    int runs = 0;
    std::uint16_t* p = plan + 2;
    // Nonzero stretches of each run; a gap of fewer than eight zeros stays in (its terms are zeros).
    constexpr int Gap = 8;
    for (const auto& [a, b] : sp.Intensity_Runs) {
        const int last = std::min(b, maxs);
        int j = a;
        while (j <= last) {
            while (j <= last && stored[j - 1] == 0.0f) ++j;
            if (j > last) break;
            const int first = j;
            int end = j; // last nonzero so far
            for (++j; j <= last; ++j) {
                if (stored[j - 1] != 0.0f)
                    end = j;
                else if (j - end >= Gap)
                    break;
            }
            p[0] = std::uint16_t(first);
            p[1] = std::uint16_t(end);
            p += 2;
            ++runs;
            j = end + 1;
        }
    }
    int others = 0;
    for (const int j : sp.Others)
        if (j <= maxs && stored[j - 1] != 0.0f) p[others++] = std::uint16_t(j);
    plan[0] = std::uint16_t(runs);
    plan[1] = std::uint16_t(others);
}

void Distribute_Role_Factors(const Engine_State& st, const Derivative_Roles& roles, bool asym_on,
                             const float* stored, std::ptrdiff_t stride, float* deriv, int base, float w,
                             const Role_Factors& f, const std::uint16_t* plan) {
    const int maxs = std::min(st.Ctl.MAXS, int(roles.Off.size()) - 1);
    if (maxs < 1) return;
    const std::vector<R>& role = asym_on ? roles.On : roles.Off;
    if (plan && base <= 0 && stride == 1 && finite_factors(w, f, (asym_on ? roles.Split_On : roles.Split_Off).Roles)) {
        planned_at(role, plan, stored, deriv, w, f);
        return;
    }
    std::array<int, 5> code{};
    std::array<R, 5> special{};
    int nspecial = 0;
    if (base > 0 && base + 5 <= st.PP.Prof_Code.upper(2)) {
        const auto& table = roles.Variant == Deriv_Variant::TCH  ? Special_TCH
                            : roles.Variant == Deriv_Variant::PV ? Special_PV
                                                                 : Special_Generic;
        for (int i = 0; i < 5; ++i) {
            const int c = st.PP.Prof_Code(roles.Phase, base + 1 + i, roles.Pattern);
            if (c < 1 || c > maxs || is_asym(role[c])) continue;
            code[nspecial] = c;
            special[nspecial++] = table[i];
        }
    }
    if (nspecial == 0) {
        // Most parameters act on the intensity alone: runs of them take one factor (a loop the
        // compiler vectorises), the few others their own.
        const Derivative_Roles::Split& sp = asym_on ? roles.Split_On : roles.Split_Off;
        const float wi = w * f[size_t(R::Intensity)];
        for (const auto& [a, b] : sp.Intensity_Runs) {
            const int last = std::min(b, maxs);
            if (stride == 1) {
                axpy(deriv + (a - 1), stored + (a - 1), wi, last - a + 1);
            } else {
                for (int j = a; j <= last; ++j) deriv[j - 1] += stored[(j - 1) * stride] * wi;
            }
        }
        for (int j : sp.Others)
            if (j <= maxs) deriv[j - 1] += stored[(j - 1) * stride] * w * f[size_t(role[j])];
        return;
    }
    for (int j = 1; j <= maxs; ++j) {
        R r = role[j];
        for (int i = 0; i < nspecial; ++i)
            if (code[i] == j) r = special[i]; // the later item wins
        deriv[j - 1] += stored[(j - 1) * stride] * w * f[size_t(r)];
    }
}

void Distribute_Derivatives_TCH(const Engine_State& st, const Derivative_Roles& roles, const Peak_Profile_State& ps,
                                int n, const TCH_Reflection& r, const float* stored, std::ptrdiff_t stride,
                                float* deriv, int base, float w, float omega, const Gauss_Asymmetry& asym,
                                const std::uint16_t* plan) {
    Role_Factors f;
    zero_factors(f);
    if (omega * asym.A > 1.0E-6f) {
        float dH_dHG, dH_dHL, deta_dHG, deta_dHL;
        const float HGd = Gauss_Derivative_Width(r.HG, st.Pat.STEP(n));
        tch_slopes(r, dH_dHG, dH_dHL, deta_dHG, deta_dHL);
        // Relative derivatives of Omega A: w already holds A, so Omega alone divides.
        const float aH = dlnA_dH(ps, r.H, asym);
        const float gG = (ps.dOmega_dEta * deta_dHG + ps.dOmega_dH * dH_dHG) / omega + aH * dH_dHG;
        const float gL = (ps.dOmega_dEta * deta_dHL + ps.dOmega_dH * dH_dHL) / omega + aH * dH_dHL;
        const float hss = r.Strain_Fwhm, tann = r.Tan_Theta;
        const float mG = HGd > 0.0f ? gG / HGd : 0.0f;
        const float l = hss > 0.0f ? gL / hss : 0.0f;
        const float d = gL;
        const float h = ps.dOmega_dPos / omega + dlnA_dpos(ps, r.H, asym);
        const float xi = st.PP.Prof_Par(ps.Phase_Now, Prof::LorStr, n);
        f[size_t(R::Intensity)] = 1.0f;
        f[size_t(R::Gauss_Width)] = 0.5f * mG; // the stored derivatives are those of HG^2
        f[size_t(R::Strain)] = xi * l + mG * tann * (1.0f - xi) * (1.0f - xi);
        f[size_t(R::Lor_Tan)] = d * tann;
        f[size_t(R::Lor_Width)] = d;
        f[size_t(R::Position)] = h;
        f[size_t(R::Eta)] = 1.0f;
        f[size_t(R::Lor_Strain)] = d + (xi - 1.0f) * hss * mG * tann;
        asymmetry_factors(f, ps, omega, asym);
    }
    Distribute_Role_Factors(st, roles, ps.Asym_On, stored, stride, deriv, base, w, f, plan);
}

void TCH_Batch_Begin_Peak(const Engine_State& st, TCH_Peak_Batch& b, const Derivative_Roles& roles,
                          const Peak_Profile_State& ps, int n, const TCH_Reflection& r, const float* stored, int base,
                          const std::uint16_t* plan, float xi, int part_peak) {
    TCH_Batch_Flush(st, b);
    b.Part_Peak = part_peak;
    b.H = r.H;
    b.HGd = Gauss_Derivative_Width(r.HG, st.Pat.STEP(n));
    tch_slopes(r, b.dH_dHG, b.dH_dHL, b.deta_dHG, b.deta_dHL);
    b.Hss = r.Strain_Fwhm;
    b.Tann = r.Tan_Theta;
    b.Xi = xi;
    b.Asym_On = ps.Asym_On;
    b.Asym_Rows = ((ps.Asym_On ? roles.Split_On : roles.Split_Off).Roles & Asym_Role_Bits) != 0;
    b.Roles = &roles;
    b.Stored = stored;
    b.Plan = plan;
    b.Base = base;
}

void TCH_Batch_Fill_Plain(TCH_Peak_Batch& b) {
    for (int i = 0; i < b.Count; ++i) {
        b.A[i] = 1.0f;
        b.dA_dz[i] = b.Fa[i] = b.Fb[i] = 0.0f;
        b.Delta[i] = 0.0f; // read only with a Gaussian asymmetry factor
        b.Held[i] = 0;
    }
    b.Plain_Asym = false;
}

namespace {

// The lanes past the last point copy it (finite numbers, so no slow operands): one blend a row.
[[gnu::always_inline]] inline void pad_batch(TCH_Peak_Batch& b) {
    const int m = b.Count, base = m / 8 * 8;
    if (m == base) return;
    const v8i lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const v8i keep = lane < (m - base);
    const auto pad = [&](float* a) __attribute__((always_inline)) {
        const float last = a[m - 1];
        store8(a + base, keep ? load8(a + base) : v8f{last, last, last, last, last, last, last, last});
    };
    for (float* a : {b.Omega, b.dPos, b.dH, b.dEta, b.W}) pad(a);
    if (b.Asym_Rows)
        for (float* a : {b.dSL, b.dDL}) pad(a);
    if (b.Plain_Asym) return;
    for (float* a : {b.A, b.dA_dz, b.Delta, b.Fa, b.Fb}) pad(a);
    const v8i held = load8(b.Held + base);
    const v8i h = keep ? held : v8i{};
    __builtin_memcpy(b.Held + base, &h, sizeof h);
}

// The factors of Distribute_Derivatives_TCH, eight points at a time: both sides of every choice are
// formed and the lane's own side kept. The asymmetry rows with asym_rows alone.
// Need (Need_All for every row) names the groups of rows to form: a row outside them is left as it
// was, so the divisions that only it takes drop out of the instance.
constexpr unsigned Need_Gauss = 1, Need_Lor = 2, Need_Strain = 4, Need_Pos = 8, Need_All = 15;
template <unsigned Need>
constexpr bool formed(R r) {
    switch (r) {
    case R::Gauss_Width: return (Need & Need_Gauss) != 0;
    case R::Strain: return (Need & Need_Strain) != 0;
    case R::Lor_Tan:
    case R::Lor_Width: return (Need & Need_Lor) != 0;
    case R::Lor_Strain: return (Need & (Need_Gauss | Need_Lor)) == (Need_Gauss | Need_Lor);
    case R::Position: return (Need & Need_Pos) != 0;
    default: return true;
    }
}
template <bool asym_rows, unsigned Need = Need_All>
[[gnu::always_inline]] inline void batch_factors_rows(TCH_Peak_Batch& b, std::uint32_t roles_used) {
    const v8f zero{}, one = zero + 1.0f;
    const v8i exp_mask = v8i{} + 0x7f800000;
    const v8f H = zero + b.H, sG = zero + b.dH_dHG, sL = zero + b.dH_dHL, eG = zero + b.deta_dHG,
              eL = zero + b.deta_dHL, HGd = zero + b.HGd, hss = zero + b.Hss, tann = zero + b.Tann, xi = zero + b.Xi;
    // Without an asymmetry factor (A 1) its terms are zero.
    // The choices of the peak taken once (not both sides in every lane: no divisions thrown away).
    const bool plain = b.Plain_Asym;
    const bool use_a = b.Asym_On && !plain && b.H > 0.0f, by_HGd = b.HGd > 0.0f, by_hss = b.Hss > 0.0f;
    for (int i = 0; i < b.Count; i += 8) {
        const v8f om = load8(b.Omega + i), A = plain ? one : load8(b.A + i), dA = plain ? zero : load8(b.dA_dz + i);
        const v8i valid = om * A > 1.0E-6f;
        constexpr bool G = (Need & Need_Gauss) != 0, L = (Need & Need_Lor) != 0;
        constexpr bool S = (Need & Need_Strain) != 0, P = (Need & Need_Pos) != 0;
        const v8f aH = (G || L) && use_a ? (-dA * (load8(b.Delta + i) / H)) / (H * A) : zero;
        const v8f dEta = G || L ? load8(b.dEta + i) : zero, dH = G || L ? load8(b.dH + i) : zero;
        const v8f gG = G ? (dEta * eG + dH * sG) / om + aH * sG : zero;
        const v8f gL = L ? (dEta * eL + dH * sL) / om + aH * sL : zero;
        const v8f mG = G && by_HGd ? gG / HGd : zero;
        const v8f l = S && by_hss ? gL / hss : zero;
        const v8f h = P ? load8(b.dPos + i) / om + (use_a ? -dA / (H * A) : zero) : zero;
        const v8i held = plain ? v8i{} : load8(b.Held + i);
        // A factor not finite makes its product with zero NaN: the sum of those products finds the lanes
        // that have one, and only then are the roles told.
        v8f nan_test = zero;
        const auto put = [&](R r, v8f v) __attribute__((always_inline)) {
            if (is_asym(r) && !asym_rows) return;
            if (!formed<Need>(r)) return;
            v = valid ? v : zero;
            store8(b.F[size_t(r)] + i, v);
            nan_test = nan_test + v * zero;
        };
        put(R::Intensity, one);
        put(R::Gauss_Width, 0.5f * mG);
        put(R::Strain, xi * l + mG * tann * (1.0f - xi) * (1.0f - xi));
        put(R::Lor_Tan, gL * tann);
        put(R::Lor_Width, gL);
        put(R::Position, h);
        put(R::Eta, one);
        put(R::Lor_Strain, gL + (xi - 1.0f) * hss * mG * tann);
        put(R::Asym_SL, load8(b.dSL + i) / om);
        put(R::Asym_DL, load8(b.dDL + i) / om);
        put(R::Asym_Fa, plain ? zero : held ? zero : load8(b.Fa + i) / A);
        put(R::Asym_Fb, plain ? zero : held ? zero : load8(b.Fb + i) / A);
        v8i bad{};
        const v8i suspect = nan_test != nan_test;
        std::uint64_t any[4];
        __builtin_memcpy(any, &suspect, sizeof suspect);
        if ((any[0] | any[1] | any[2] | any[3]) != 0)
            for (std::uint32_t m = roles_used & ((std::uint32_t(1) << unsigned(R::Count)) - 1); m != 0; m &= m - 1) {
                const int r = std::countr_zero(m);
                const v8i v = reinterpret_cast<v8i>(load8(b.F[std::size_t(r)] + i));
                bad |= ((v & exp_mask) == exp_mask) & (v8i{} + std::int32_t(1u << unsigned(r)));
            }
        __builtin_memcpy(b.Bad + i, &bad, sizeof bad);
    }
}
// The asymmetry rows only when a parameter takes one (else they keep what they held and no test reads
// them).
[[gnu::always_inline]] inline void batch_factors(TCH_Peak_Batch& b, std::uint32_t roles_used = ~std::uint32_t(0)) {
    if (b.Asym_Rows)
        batch_factors_rows<true>(b, roles_used);
    else
        batch_factors_rows<false>(b, roles_used & ~Asym_Role_Bits);
}
// The rows of roles_used alone (the others are left as they were: no reader of this batch takes them),
// through the instance that forms no more than the groups they need.
template <bool asym_rows, unsigned... Need>
[[gnu::always_inline]] inline void factors_needed(TCH_Peak_Batch& b, std::uint32_t roles_used, unsigned need,
                    std::integer_sequence<unsigned, Need...>) {
    ((need == Need ? batch_factors_rows<asym_rows, Need>(b, roles_used) : void()), ...);
}
[[gnu::always_inline]] inline void batch_factors_used(TCH_Peak_Batch& b, std::uint32_t roles_used) {
    const auto has = [&](std::initializer_list<R> rs) {
        for (const R r : rs)
            if ((roles_used >> unsigned(r)) & 1u) return true;
        return false;
    };
    // Lor_Strain takes both widths, Strain the Lorentzian one with the Gaussian.
    const unsigned need = (has({R::Gauss_Width, R::Strain, R::Lor_Strain}) ? Need_Gauss : 0u) |
                          (has({R::Lor_Tan, R::Lor_Width, R::Strain, R::Lor_Strain}) ? Need_Lor : 0u) |
                          (has({R::Strain}) ? Need_Strain : 0u) | (has({R::Position}) ? Need_Pos : 0u);
    constexpr auto every = std::make_integer_sequence<unsigned, Need_All + 1>{};
    if (b.Asym_Rows)
        factors_needed<true>(b, roles_used, need, every);
    else
        factors_needed<false>(b, roles_used & ~Asym_Role_Bits, need, every);
}

// The single parameters of the planned points (listed in pts) parameter by parameter: the factors of a
// parameter lie side by side over the points, so the products are formed eight points at a time, each
// as planned_terms forms it; each point's element then takes its one sum. Rows of distinct points.
[[gnu::always_inline]] inline void planned_others(const std::vector<R>& role, TCH_Peak_Batch& b,
                                                  const int* pts, int np) {
    const std::uint16_t* p = b.Plan + 2 + 2 * b.Plan[0];
    const int others = b.Plan[1];
    alignas(32) float t[TCH_Peak_Batch::Max];
    for (int o = 0; o < others; ++o) {
        const int j = p[o];
        const float s = b.Stored[j - 1];
        const float* __restrict f = b.F[size_t(role[j])];
        if (np == b.Count) {
            const v8f sv = v8f{} + s;
            for (int i = 0; i < np; i += 8) store8(t + i, sv * load8(b.W + i) * load8(f + i));
            float* const* __restrict row = b.Target;
            int i = 0;
            for (; i + 4 <= np; i += 4) {
                row[i][j - 1] += t[i];
                row[i + 1][j - 1] += t[i + 1];
                row[i + 2][j - 1] += t[i + 2];
                row[i + 3][j - 1] += t[i + 3];
            }
            for (; i < np; ++i) row[i][j - 1] += t[i];
        } else {
            for (int k = 0; k < np; ++k) b.Target[pts[k]][j - 1] += s * b.W[pts[k]] * f[pts[k]];
        }
    }
}

// The peak's coefficients in the part, made at its points' flush: its group found or begun, its plan's
// parameters marked in the group's.
float* part_block(TCH_Part_Terms& P, const TCH_Peak_Batch& b, int maxs) {
    const int kk = b.Part_Peak;
    const std::size_t col = std::size_t(P.Col);
    const Derivative_Roles& roles = *b.Roles;
    int g = 0;
    while (g < P.Group_Count && !(P.Groups[std::size_t(g)].Roles == &roles && P.Groups[std::size_t(g)].Asym_On == b.Asym_On))
        ++g;
    if (g == P.Group_Count) {
        if (P.Groups.size() <= std::size_t(g)) P.Groups.resize(std::size_t(g) + 1);
        TCH_Part_Terms::Group& gr = P.Groups[std::size_t(g)];
        gr.Roles = &roles;
        gr.Asym_On = b.Asym_On;
        const std::vector<R>& role = b.Asym_On ? roles.On : roles.Off;
        gr.Mask = std::uint32_t(1) << unsigned(R::Intensity);
        for (const int j : (b.Asym_On ? roles.Split_On : roles.Split_Off).Others)
            if (j <= maxs) gr.Mask |= std::uint32_t(1) << unsigned(role[std::size_t(j)]);
        gr.Slots = std::popcount(gr.Mask);
        gr.Mark.assign(std::size_t(maxs) + 1, 0);
        gr.Marked.clear();
        ++P.Group_Count;
    }
    TCH_Part_Terms::Group& gr = P.Groups[std::size_t(g)];
    const std::size_t plan_size = 2 + 2 * std::size_t(b.Plan[0]) + std::size_t(b.Plan[1]);
    if (gr.Marked.size() != plan_size || !std::equal(gr.Marked.begin(), gr.Marked.end(), b.Plan)) {
        const std::uint16_t* p = b.Plan + 2;
        for (int r = 0; r < b.Plan[0]; ++r, p += 2)
            std::fill(gr.Mark.begin() + p[0], gr.Mark.begin() + p[1] + 1, std::uint8_t(1));
        for (int o = 0; o < b.Plan[1]; ++o) gr.Mark[p[o]] = 2;
        gr.Marked.assign(b.Plan, b.Plan + plan_size);
    }
    const std::size_t size = std::size_t(gr.Slots) * col;
    if (P.C.size() < P.Used + size) P.C.resize(std::max(P.Used + size, 2 * P.C.size()));
    P.Block[std::size_t(kk)] = int(P.Used);
    P.Group_Of[std::size_t(kk)] = g;
    P.Stored[std::size_t(kk)] = b.Stored;
    float* blk = P.C.data() + P.Used; // zeroed by the flush where its points leave it
    P.Used += size;
    return blk;
}

// The planned points of a part's peak: their coefficients w f(role) of the group's roles into the
// peak's block (zero for a point whose factors are not finite; such a point takes its terms at once,
// one by one).
[[gnu::always_inline]] inline void part_flush(const Engine_State& st, TCH_Peak_Batch& b, int maxs) {
    TCH_Part_Terms& P = *b.Part;
    float* const blk = part_block(P, b, maxs);
    const Derivative_Roles& roles = *b.Roles;
    const TCH_Part_Terms::Group& gr = P.Groups[std::size_t(P.Group_Of[std::size_t(b.Part_Peak)])];
    const std::uint32_t mask = gr.Mask;
    const std::uint32_t used = (b.Asym_On ? roles.Split_On : roles.Split_Off).Roles;
    const int count = b.Count;
    const std::size_t col = std::size_t(P.Col);
    // The points' rows in order, one after the other (a peak's points come in ascending rows, so the
    // ends tell): then eight coefficients to a store, the lanes past the last point zero, and only the
    // rest of the block zeroed first. (A peak's points are at most a part's, so they come in one flush.)
    const bool run = b.Q[count - 1] - b.Q[0] == count - 1;
    // Each slot's factor row and coefficients (from the first point's place when they are one run).
    const int nslot = gr.Slots;
    const float* frow[std::size_t(R::Count)];
    float* crow[std::size_t(R::Count)];
    {
        const std::size_t lo = std::size_t(b.Q[0]), hi = lo + std::size_t((count + 7) / 8 * 8);
        int slot = 0;
        for (std::uint32_t m = mask; m != 0; m &= m - 1, ++slot) {
            float* c = blk + std::size_t(slot) * col;
            frow[slot] = b.F[std::countr_zero(m)];
            crow[slot] = run ? c + lo : c;
            if (run) {
                std::fill(c, c + lo, 0.0f);
                std::fill(c + hi, c + col, 0.0f);
            } else {
                std::fill(c, c + col, 0.0f);
            }
        }
    }
    const v8i exp_mask = v8i{} + 0x7f800000;
    const v8i lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const v8i bad_used = v8i{} + std::int32_t(used);
    std::uint64_t odd = 0; // the points left to the one-by-one terms
    for (int i = 0; i < count; i += 8) {
        const v8f w = load8(b.W + i);
        v8i bad;
        __builtin_memcpy(&bad, b.Bad + i, sizeof bad);
        const v8i fin = (reinterpret_cast<v8i>(w) & exp_mask) != exp_mask;
        const v8i in = lane < (count - i);
        const v8i ok = in & fin & ((bad & bad_used) == 0);
        const v8i off = in & ~ok;
        std::uint64_t any[4];
        __builtin_memcpy(any, &off, sizeof off);
        if ((any[0] | any[1] | any[2] | any[3]) != 0)
            for (int l = 0; l < 8 && i + l < count; ++l)
                if (!ok[l]) odd |= std::uint64_t(1) << unsigned(i + l);
        if (run) {
            for (int slot = 0; slot < nslot; ++slot) store8(crow[slot] + i, ok ? w * load8(frow[slot] + i) : v8f{});
        } else {
            for (int slot = 0; slot < nslot; ++slot) {
                const v8f v = ok ? w * load8(frow[slot] + i) : v8f{};
                for (int l = 0; l < 8 && i + l < count; ++l) crow[slot][b.Q[i + l]] = v[l];
            }
        }
    }
    for (; odd != 0; odd &= odd - 1) {
        const int i = std::countr_zero(odd);
        Role_Factors f;
        for (std::size_t r = 0; r < f.size(); ++r) f[r] = b.F[r][i];
        Distribute_Role_Factors(st, roles, b.Asym_On, b.Stored, 1, P.Rows + std::size_t(b.Q[i]) * P.Row_Stride, b.Base,
                                b.W[i], f, b.Plan);
    }
}

[[gnu::always_inline]] inline void batch_flush_body(const Engine_State& st, TCH_Peak_Batch& b) {
    pad_batch(b);
    const Derivative_Roles& roles = *b.Roles;
    const int maxs = std::min(st.Ctl.MAXS, int(roles.Off.size()) - 1);
    // A peak's points in one flush (a second one would go the direct way).
    if (b.Part && b.Plan && b.Base <= 0 && maxs >= 1 && b.Part_Peak >= 0 && b.Part_Peak < b.Part->Peaks &&
        b.Part->Block[std::size_t(b.Part_Peak)] < 0) {
        // The roles of the parameters alone: no special item takes another.
        batch_factors_used(b, (b.Asym_On ? roles.Split_On : roles.Split_Off).Roles);
        part_flush(st, b, maxs);
        b.Count = 0;
        b.Plain_Asym = true;
        return;
    }
    if (b.Part) // the points' rows by their places in the part
        for (int i = 0; i < b.Count; ++i) b.Target[i] = b.Part->Rows + std::size_t(b.Q[i]) * b.Part->Row_Stride;
    batch_factors(b);
    const Derivative_Roles::Split& sp = b.Asym_On ? roles.Split_On : roles.Split_Off;
    // Rows in ascending order without overlap are distinct: their single parameters then go by parameter.
    bool ascending = true;
    {
        // On the addresses, four to a vector.
        typedef std::int64_t v4l __attribute__((vector_size(32)));
        const std::int64_t gap = std::int64_t(maxs) * std::int64_t(sizeof(float));
        v4l low{};
        int i = 1;
        for (; i + 4 <= b.Count; i += 4) {
            v4l cur, prev;
            __builtin_memcpy(&cur, b.Target + i, sizeof cur);
            __builtin_memcpy(&prev, b.Target + i - 1, sizeof prev);
            low |= (cur - prev) < gap;
        }
        ascending = (low[0] | low[1] | low[2] | low[3]) == 0;
        for (; i < b.Count; ++i) ascending &= b.Target[i] - b.Target[i - 1] >= maxs;
    }
    const bool by_parameter = b.Plan && b.Base <= 0 && ascending;
    int pts[TCH_Peak_Batch::Max], np = 0;
    // The batch's items in locals: the stores into the rows could otherwise be the batch's own fields.
    const bool planned = b.Plan && b.Base <= 0;
    const std::uint32_t used = sp.Roles;
    const std::vector<R>& role = b.Asym_On ? roles.On : roles.Off;
    const std::uint16_t* const plan = b.Plan;
    const float* const stored = b.Stored;
    const int count = maxs >= 1 ? b.Count : 0;
    for (int i = 0; i < count; ++i) {
        if (planned && (b.Bad[i] & used) == 0 && std::isfinite(b.W[i])) {
            const auto f = [&](R r) { return b.F[size_t(r)][i]; };
            if (by_parameter) {
                planned_terms<false>(role, plan, stored, b.Target[i], b.W[i], f);
                pts[np++] = i;
            } else {
                planned_terms(role, plan, stored, b.Target[i], b.W[i], f);
            }
            continue;
        }
        Role_Factors f;
        for (std::size_t r = 0; r < f.size(); ++r) f[r] = b.F[r][i];
        Distribute_Role_Factors(st, roles, b.Asym_On, b.Stored, 1, b.Target[i], b.Base, b.W[i], f, b.Plan);
    }
    if (np > 0) planned_others(b.Asym_On ? roles.On : roles.Off, b, pts, np);
    b.Count = 0;
    b.Plain_Asym = true;
}
void batch_flush_plain(const Engine_State& st, TCH_Peak_Batch& b) { batch_flush_body(st, b); }
[[gnu::target("avx2")]] void batch_flush_avx2(const Engine_State& st, TCH_Peak_Batch& b) {
    batch_flush_body(st, b);
}
using Batch_Flush_Fn = void (*)(const Engine_State&, TCH_Peak_Batch&);
const Batch_Flush_Fn batch_flush_at = Tessera::Vector_Kernels() ? batch_flush_avx2 : batch_flush_plain;

} // namespace

void TCH_Batch_Flush(const Engine_State& st, TCH_Peak_Batch& b) {
    if (b.Count > 0) batch_flush_at(st, b);
}

void TCH_Part_Begin(TCH_Part_Terms& t, float* rows, std::size_t row_stride, int m, int kmin, int kmax, int maxs) {
    t.Rows = rows;
    t.Row_Stride = row_stride;
    t.Points = std::clamp(m, 0, TCH_Part_Terms::Max_Points);
    t.Kmin = kmin;
    t.Peaks = std::max(0, kmax - kmin + 1);
    t.Maxs = maxs;
    // Whole blocks of sixteen points and a vector more (the stores of a peak's last points).
    t.Col = (t.Points + 15) / 16 * 16 + 8;
    t.Group_Count = 0;
    t.Used = 0;
    t.Block.assign(std::size_t(t.Peaks), -1);
    t.Group_Of.assign(std::size_t(t.Peaks), -1);
    t.Stored.assign(std::size_t(t.Peaks), nullptr);
}

namespace {

// Out(q, c) = sum over the peaks t of C_t(q) D(t, c) for the m points and nc columns (a multiple of
// eight): C_t the coefficients at C + at[t], D packed with nc floats a peak. Six points by sixteen
// columns (or eight) in registers; Out has nc floats a point and rows for whole blocks of six points.
constexpr int Wide_Points = 6;
template <bool Fused>
inline void wide_product(const float* __restrict C, const int* at, int np, const float* __restrict D, int nc, int m,
                         float* __restrict out) {
    const std::size_t ld = std::size_t(nc);
    for (int q0 = 0; q0 < m; q0 += Wide_Points) {
        float* o = out + std::size_t(q0) * ld;
        int c0 = 0;
        for (; c0 + 16 <= nc; c0 += 16) {
            v8f a[Wide_Points][2];
            tile_6x16<Fused>([C, at, q0](int t) { return C + at[t] + q0; }, D + c0, ld, np, a);
            for (int r = 0; r < Wide_Points; ++r) {
                store8(o + std::size_t(r) * ld + c0, a[r][0]);
                store8(o + std::size_t(r) * ld + c0 + 8, a[r][1]);
            }
        }
        if (c0 < nc) {
            v8f a0{}, a1{}, a2{}, a3{}, a4{}, a5{};
            const float* d = D + c0;
            for (int t = 0; t < np; ++t, d += ld) {
                const float* c = C + at[t] + q0;
                const v8f d0 = load8(d);
                a0 = madd<Fused>(splat<Fused>(c + 0), d0, a0);
                a1 = madd<Fused>(splat<Fused>(c + 1), d0, a1);
                a2 = madd<Fused>(splat<Fused>(c + 2), d0, a2);
                a3 = madd<Fused>(splat<Fused>(c + 3), d0, a3);
                a4 = madd<Fused>(splat<Fused>(c + 4), d0, a4);
                a5 = madd<Fused>(splat<Fused>(c + 5), d0, a5);
            }
            const v8f a[Wide_Points] = {a0, a1, a2, a3, a4, a5};
            for (int r = 0; r < Wide_Points; ++r) store8(o + std::size_t(r) * ld + c0, a[r]);
        }
    }
}

// Out(c, q) = sum over the peaks t of C_t(slot(c), q) D(t, c) for nc columns (a multiple of four) and
// the points in blocks of sixteen: the coefficients of column c at C + at[t] + slot[c]. Four columns
// by sixteen points in registers; Out has col floats a column.
template <bool Fused>
inline void narrow_product(const float* __restrict C, const int* at, int np, const float* __restrict D,
                           const int* slot, int nc, int m, int col, float* __restrict out) {
    const std::size_t ld = std::size_t(nc);
    for (int c0 = 0; c0 < nc; c0 += 4) {
        const int s0 = slot[c0], s1 = slot[c0 + 1], s2 = slot[c0 + 2], s3 = slot[c0 + 3];
        for (int q0 = 0; q0 < m; q0 += 16) {
            v8f a00{}, a01{}, a10{}, a11{}, a20{}, a21{}, a30{}, a31{};
            const float* d = D + c0;
            for (int t = 0; t < np; ++t, d += ld) {
                const float* c = C + at[t] + q0;
                const v8f x0 = splat<Fused>(d + 0), x1 = splat<Fused>(d + 1), x2 = splat<Fused>(d + 2), x3 = splat<Fused>(d + 3);
                a00 = madd<Fused>(x0, load8(c + s0), a00);
                a01 = madd<Fused>(x0, load8(c + s0 + 8), a01);
                a10 = madd<Fused>(x1, load8(c + s1), a10);
                a11 = madd<Fused>(x1, load8(c + s1 + 8), a11);
                a20 = madd<Fused>(x2, load8(c + s2), a20);
                a21 = madd<Fused>(x2, load8(c + s2 + 8), a21);
                a30 = madd<Fused>(x3, load8(c + s3), a30);
                a31 = madd<Fused>(x3, load8(c + s3 + 8), a31);
            }
            float* o = out + std::size_t(c0) * std::size_t(col) + q0;
            store8(o, a00);
            store8(o + 8, a01);
            store8(o + col, a10);
            store8(o + col + 8, a11);
            store8(o + 2 * col, a20);
            store8(o + 2 * col + 8, a21);
            store8(o + 3 * col, a30);
            store8(o + 3 * col + 8, a31);
        }
    }
}

[[gnu::flatten]] void wide_plain(const float* C, const int* at, int np, const float* D, int nc, int m, float* out) {
    wide_product<false>(C, at, np, D, nc, m, out);
}
[[gnu::target("avx2,fma"), gnu::flatten]] void wide_fma(const float* C, const int* at, int np, const float* D, int nc, int m,
                                          float* out) {
    wide_product<true>(C, at, np, D, nc, m, out);
}
[[gnu::flatten]] void narrow_plain(const float* C, const int* at, int np, const float* D, const int* slot, int nc, int m, int col,
                  float* out) {
    narrow_product<false>(C, at, np, D, slot, nc, m, col, out);
}
[[gnu::target("avx2,fma"), gnu::flatten]] void narrow_fma(const float* C, const int* at, int np, const float* D, const int* slot,
                                            int nc, int m, int col, float* out) {
    narrow_product<true>(C, at, np, D, slot, nc, m, col, out);
}
const auto wide_at = Use_Fused ? wide_fma : wide_plain;
const auto narrow_at = Use_Fused ? narrow_fma : narrow_plain;

// From sixteen columns of intensity terms on, the product by points (each point's row a run of
// parameters); fewer go with the single parameters.
constexpr int Wide_From = 16;

} // namespace

namespace {
// Room for n floats (the products write every element they read: no zeros wanted, and none made again).
void grow(std::vector<float>& v, std::size_t n) {
    if (v.size() < n) v.resize(n);
}
} // namespace

void TCH_Part_Finish(TCH_Part_Terms& t) {
    const int m = t.Points, col = t.Col;
    if (m <= 0) return;
    for (int g = 0; g < t.Group_Count; ++g) {
        const TCH_Part_Terms::Group& gr = t.Groups[std::size_t(g)];
        const std::vector<R>& role = gr.Asym_On ? gr.Roles->On : gr.Roles->Off;
        const auto slot_of = [&](R r) { return std::popcount(gr.Mask & ((std::uint32_t(1) << unsigned(r)) - 1)); };
        const int top = std::min(t.Maxs, int(gr.Mark.size()) - 1);
        // The intensity parameters, then the single ones (with the short runs) and their roles.
        t.Cols.clear();
        t.Slots.clear();
        for (int j = 1; j <= top; ++j)
            if (gr.Mark[std::size_t(j)] == 1) t.Cols.push_back(j);
        const int ni = int(t.Cols.size());
        const bool wide = ni >= Wide_From;
        if (!wide) t.Slots.assign(std::size_t(ni), slot_of(R::Intensity) * col);
        for (int j = 1; j <= top; ++j)
            if (gr.Mark[std::size_t(j)] == 2) {
                t.Cols.push_back(j);
                t.Slots.push_back(slot_of(role[std::size_t(j)]) * col);
            }
        t.Peak_List.clear();
        for (int kk = 0; kk < t.Peaks; ++kk)
            if (t.Group_Of[std::size_t(kk)] == g) t.Peak_List.push_back(kk);
        const int np = int(t.Peak_List.size());
        if (np == 0) continue;
        // The peaks' derivatives of the columns c0.. (nc of them, padded with zeros to ncp).
        const auto pack = [&](int c0, int nc, int ncp) {
            bool run = true; // the columns one after the other (the single ones follow the runs)
            for (int c = 1; c < nc && run; ++c) run = t.Cols[std::size_t(c0 + c)] == t.Cols[std::size_t(c0)] + c;
            grow(t.Packed, std::size_t(np) * std::size_t(ncp));
            for (int p = 0; p < np; ++p) {
                const float* stored = t.Stored[std::size_t(t.Peak_List[std::size_t(p)])];
                float* d = t.Packed.data() + std::size_t(p) * std::size_t(ncp);
                if (run)
                    std::copy_n(stored + (t.Cols[std::size_t(c0)] - 1), nc, d);
                else
                    for (int c = 0; c < nc; ++c) d[c] = stored[t.Cols[std::size_t(c0 + c)] - 1];
                for (int c = nc; c < ncp; ++c) d[c] = 0.0f;
            }
        };
        const std::size_t stride = t.Row_Stride;
        if (wide) {
            const int ncp = (ni + 7) / 8 * 8;
            pack(0, ni, ncp);
            t.At.resize(std::size_t(np));
            for (int p = 0; p < np; ++p)
                t.At[std::size_t(p)] = t.Block[std::size_t(t.Peak_List[std::size_t(p)])] + slot_of(R::Intensity) * col;
            grow(t.Out, std::size_t((m + Wide_Points - 1) / Wide_Points * Wide_Points) * std::size_t(ncp));
            wide_at(t.C.data(), t.At.data(), np, t.Packed.data(), ncp, m, t.Out.data());
            const bool run = t.Cols[std::size_t(ni - 1)] - t.Cols[0] == ni - 1; // ascending: the ends tell
            for (int q = 0; q < m; ++q) {
                float* row = t.Rows + std::size_t(q) * stride;
                const float* o = t.Out.data() + std::size_t(q) * std::size_t(ncp);
                if (run) {
                    float* y = row + (t.Cols[0] - 1);
                    int c = 0;
                    for (; c + 8 <= ni; c += 8) store8(y + c, load8(y + c) + load8(o + c));
                    for (; c < ni; ++c) y[c] += o[c];
                } else {
                    for (int c = 0; c < ni; ++c) row[t.Cols[std::size_t(c)] - 1] += o[c];
                }
            }
        }
        const int c0 = wide ? ni : 0;
        const int nn = int(t.Cols.size()) - c0;
        if (nn <= 0) continue;
        const int ncp = (nn + 3) / 4 * 4;
        pack(c0, nn, ncp);
        t.Slots.resize(std::size_t(ncp), 0); // padding columns: zero derivatives
        t.At.resize(std::size_t(np));
        for (int p = 0; p < np; ++p) t.At[std::size_t(p)] = t.Block[std::size_t(t.Peak_List[std::size_t(p)])];
        grow(t.Out, std::size_t(ncp) * std::size_t(col));
        narrow_at(t.C.data(), t.At.data(), np, t.Packed.data(), t.Slots.data(), ncp, m, col, t.Out.data());
        for (int c = 0; c < nn; ++c) {
            const int j = t.Cols[std::size_t(c0 + c)];
            const float* o = t.Out.data() + std::size_t(c) * std::size_t(col);
            for (int q = 0; q < m; ++q) t.Rows[std::size_t(q) * stride + std::size_t(j - 1)] += o[q];
        }
    }
}

void Distribute_Derivatives_PV(const Engine_State& st, const Derivative_Roles& roles, const Peak_Profile_State& ps,
                               int n, const float* stored, std::ptrdiff_t stride, float* deriv, int base, float w,
                               float omega, const Gauss_Asymmetry& asym, const std::uint16_t* plan) {
    Role_Factors f;
    zero_factors(f);
    if (omega * asym.A > 1.0E-10f) {
        // The stored derivatives are those of H^2; eta follows H through LorStr.
        const float xi = st.PP.Prof_Par(ps.Phase_Now, Prof::LorStr, n);
        const float H = ps.Fwhm;
        const float aH = H > 0.0f && !Width_Held(H)
                             ? ((ps.dOmega_dH + ps.dOmega_dEta * xi) / omega + dlnA_dH(ps, H, asym)) / (2.0f * H)
                             : 0.0f;
        const float aE = ps.dOmega_dEta / omega;
        const float aQ = ps.dOmega_dPos / omega + dlnA_dpos(ps, H, asym);
        f[size_t(R::Intensity)] = 1.0f;
        f[size_t(R::Gauss_Width)] = aH;
        f[size_t(R::Strain)] = aH;
        f[size_t(R::Lor_Tan)] = 1.0f;
        f[size_t(R::Lor_Width)] = 1.0f;
        f[size_t(R::Position)] = aQ;
        f[size_t(R::Eta)] = aE;
        f[size_t(R::Lor_Strain)] = aE;
        asymmetry_factors(f, ps, omega, asym);
    }
    Distribute_Role_Factors(st, roles, ps.Asym_On, stored, stride, deriv, base, w, f, plan);
}

namespace {

// The ring's storage: DERSTO(slot, j) and DERIV(j).
const float* ring_stored(const Engine_State& st, int slot) { return &st.Dyn.DERSTO(slot, 1); }
std::ptrdiff_t ring_stride(const Engine_State& st) { return st.Dyn.DERSTO.extent(1); }

} // namespace

void Distribute_Derivatives_TCH(Engine_State& st, const Derivative_Roles& roles, const Peak_Profile_State& ps,
                                int n, int refl, int slot, int base, float w, float omega, float Fa, float Fb,
                                float A) {
    const TCH_Reflection r{st.Dyn.HALFG(refl, n), st.Dyn.HALFL(refl, n), st.Dyn.REFS(refl, Refs::Fwhm, n),
                           st.Dyn.HSS(slot), st.Dyn.TANN(slot)};
    const Gauss_Asymmetry a = ring_asymmetry(st, ps, n, slot, r.H, Fa, Fb, A);
    Distribute_Derivatives_TCH(st, roles, ps, n, r, ring_stored(st, slot), ring_stride(st), &st.Dyn.DERIV(1), base,
                               w, omega, a);
}

void Distribute_Derivatives_TCH(Engine_State& st, const Peak_Profile_State& ps, int n, int refl, int slot,
                                int base, float w, float omega, float Fa, float Fb, float A, int options) {
    const Derivative_Roles roles = Build_Derivative_Roles(st, ps.Phase_Now, n, Deriv_Variant::TCH, options);
    Distribute_Derivatives_TCH(st, roles, ps, n, refl, slot, base, w, omega, Fa, Fb, A);
}

void Distribute_Derivatives_PV(Engine_State& st, const Derivative_Roles& roles, const Peak_Profile_State& ps,
                               int n, int slot, int base, float w, float omega, float Fa, float Fb, float P,
                               float A) {
    (void)P;
    const Gauss_Asymmetry a = ring_asymmetry(st, ps, n, slot, ps.Fwhm, Fa, Fb, A);
    Distribute_Derivatives_PV(st, roles, ps, n, ring_stored(st, slot), ring_stride(st), &st.Dyn.DERIV(1), base, w,
                              omega, a);
}

void Distribute_Derivatives_PV(Engine_State& st, const Peak_Profile_State& ps, int n, int slot, int base,
                               float w, float omega, float Fa, float Fb, float P, float A) {
    const Derivative_Roles roles = Build_Derivative_Roles(st, ps.Phase_Now, n, Deriv_Variant::PV);
    Distribute_Derivatives_PV(st, roles, ps, n, slot, base, w, omega, Fa, Fb, P, A);
}

} // namespace refine
