// Distribution of a reflection's stored derivatives over the points it reaches. The roles come from
// the refinement codes of the phase's profile block, the pattern's position items and the phase's
// propagation vectors; they are resolved once per phase and pattern, not per point.
#include "refine/cycle/derivative_distribution.hpp"

#include <algorithm>
#include <array>

#include "refine/cycle/tch_widths.hpp"

namespace refine {

namespace {

using R = Deriv_Role;

constexpr bool is_asym(R r) {
    return r >= R::Asym_SL && r < R::Count;
}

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

// The five special-reflection items in their order, by variant.
constexpr std::array<R, 5> Special_TCH = {R::Gauss_Width, R::Lor_Width, R::Position, R::Gauss_Width,
                                          R::Lor_Width};
constexpr std::array<R, 5> Special_PV = {R::Gauss_Width, R::Eta, R::Position, R::Gauss_Width, R::Eta};

// Adds DERSTO(slot, j) w f(role j) for every refined parameter; the special items of the reflection
// take their role unless an asymmetry row claimed the parameter after them.
void distribute(Engine_State& st, const Derivative_Roles& roles, bool asym_on, int slot, int base, float w,
                const std::array<float, size_t(R::Count)>& f) {
    const int maxs = std::min(st.Ctl.MAXS, int(roles.Off.size()) - 1);
    if (maxs < 1) return;
    const std::vector<R>& role = asym_on ? roles.On : roles.Off;
    std::array<int, 5> code{};
    std::array<R, 5> special{};
    int nspecial = 0;
    if (base > 0 && base + 5 <= st.PP.Prof_Code.upper(2)) {
        const auto& table = roles.Variant == Deriv_Variant::TCH ? Special_TCH : Special_PV;
        for (int i = 0; i < 5; ++i) {
            const int c = st.PP.Prof_Code(roles.Phase, base + 1 + i, roles.Pattern);
            if (c < 1 || c > maxs || is_asym(role[c])) continue;
            code[nspecial] = c;
            special[nspecial++] = table[i];
        }
    }
    auto& deriv = st.Dyn.DERIV;
    auto& dersto = st.Dyn.DERSTO;
    for (int j = 1; j <= maxs; ++j) {
        R r = role[j];
        for (int i = 0; i < nspecial; ++i)
            if (code[i] == j) r = special[i]; // the later item wins
        deriv(j) += dersto(slot, j) * w * f[size_t(r)];
    }
}

// The asymmetry rows, alike in both variants.
void asymmetry_factors(std::array<float, size_t(R::Count)>& f, const Peak_Profile_State& ps, float O,
                       float Fa, float Fb, float A) {
    f[size_t(R::Asym_SL)] = ps.dOmega_dSL / O;
    f[size_t(R::Asym_DL)] = ps.dOmega_dDL / O;
    f[size_t(R::Asym_Fa)] = Fa / A;
    f[size_t(R::Asym_Fb)] = Fb / A;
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
    wr.slots(3, 5, R::Gauss_Width);
    wr.slots(18, 32, R::Strain);
    wr.slots(34, 34, R::Gauss_Width); // GauSiz enters HG^2 as U, V, W do
    wr.slots(43, 45, R::Gauss_Width);
    if (tch) {
        wr.slots(15, 15, R::Lor_Tan);
        wr.slots(16, 16, R::Lor_Width);
        if ((options & Deriv_Skip_Lor_Size) == 0) wr.slots(51, 59, R::Lor_Width);
    }
    wr.slots(6, 11, R::Position);
    const auto& kc = st.Ph.Prop_Vec_Code;
    const int nvk = std::min(st.Ph.Nvk(phase), kc.upper(2));
    for (int v = 1; v <= nvk; ++v)
        for (int c = 1; c <= 3; ++c) wr.param(kc(phase, v, c), R::Position);
    if (tch) {
        wr.slots(33, 33, R::Lor_Strain);
    } else {
        wr.slots(17, 17, R::Eta);
        wr.slots(15, 15, R::Eta);
        wr.slots(33, 33, R::Eta);
    }
    for (int k : {1, 2, 3, 9}) wr.param(st.Pat.Glb_Code(k, n), R::Position);
    wr.slots(95, 97, R::Position);
    wr.slots(38, 40, R::Position);
    if (st.Ph.ModS(phase) != 0) wr.slots(64, 84, R::Position);
    d.On = d.Off;
    Role_Writer on{st, phase, n, d.On};
    on.slots(41, 41, R::Asym_SL);
    on.slots(42, 42, R::Asym_DL);
    on.slots(14, 14, R::Asym_Fa);
    on.slots(36, 36, R::Asym_Fa);
    on.slots(35, 35, R::Asym_Fb);
    on.slots(37, 37, R::Asym_Fb);
    return d;
}

void Distribute_Derivatives_TCH(Engine_State& st, const Derivative_Roles& roles, const Peak_Profile_State& ps,
                                int n, int refl, int slot, int base, float w, float omega, float Fa, float Fb,
                                float A) {
    std::array<float, size_t(R::Count)> f{};
    const float O = omega * A;
    if (O > 1.0E-6f) {
        const float HG = st.Dyn.HALFG(refl, n), HL = st.Dyn.HALFL(refl, n);
        const float H = st.Dyn.REFS(refl, 1, n);
        float dH_dHG, dH_dHL, deta_dHG, deta_dHL;
        TCH_Derivatives(HG, HL, H, dH_dHG, dH_dHL, deta_dHG, deta_dHL);
        const float gG = ps.dOmega_dEta * deta_dHG + ps.dOmega_dH * dH_dHG;
        const float gL = ps.dOmega_dEta * deta_dHL + ps.dOmega_dH * dH_dHL;
        const float hss = st.Dyn.HSS(slot), tann = st.Dyn.TANN(slot);
        const float mG = HG > 0.0f ? gG / (HG * O) : 0.0f;
        const float l = hss > 0.0f ? gL / (hss * O) : 0.0f;
        const float d = gL / O;
        const float h = ps.dOmega_dPos / O;
        const float xi = st.PP.Prof_Par(ps.Phase_Now, 33, n);
        f[size_t(R::Intensity)] = 1.0f;
        f[size_t(R::Gauss_Width)] = 0.5f * mG; // the stored derivatives are those of HG^2
        f[size_t(R::Strain)] = xi * l + mG * tann * (1.0f - xi) * (1.0f - xi);
        f[size_t(R::Lor_Tan)] = d * tann;
        f[size_t(R::Lor_Width)] = d;
        f[size_t(R::Position)] = h;
        f[size_t(R::Eta)] = 1.0f;
        f[size_t(R::Lor_Strain)] = d + (xi - 1.0f) * hss * mG * tann;
        asymmetry_factors(f, ps, O, Fa, Fb, A);
    }
    distribute(st, roles, ps.Asym_On, slot, base, w, f);
}

void Distribute_Derivatives_TCH(Engine_State& st, const Peak_Profile_State& ps, int n, int refl, int slot,
                                int base, float w, float omega, float Fa, float Fb, float A, int options) {
    const Derivative_Roles roles = Build_Derivative_Roles(st, ps.Phase_Now, n, Deriv_Variant::TCH, options);
    Distribute_Derivatives_TCH(st, roles, ps, n, refl, slot, base, w, omega, Fa, Fb, A);
}

void Distribute_Derivatives_PV(Engine_State& st, const Derivative_Roles& roles, const Peak_Profile_State& ps,
                               int n, int slot, int base, float w, float omega, float Fa, float Fb, float P,
                               float A) {
    std::array<float, size_t(R::Count)> f{};
    const float O = omega * A;
    if (O > 1.0E-10f) {
        // The stored derivatives are those of H^2; eta follows H through LorStr.
        const float xi = st.PP.Prof_Par(ps.Phase_Now, 33, n);
        const float aH = (ps.dOmega_dH + ps.dOmega_dEta * xi) / (2.0f * ps.Fwhm * O);
        const float aE = ps.dOmega_dEta / O;
        const float aQ = (ps.dOmega_dPos + (ps.Asym_On ? 2.0f * ps.Delta * P / A : 0.0f)) / O;
        f[size_t(R::Intensity)] = 1.0f;
        f[size_t(R::Gauss_Width)] = aH;
        f[size_t(R::Strain)] = aH;
        f[size_t(R::Lor_Tan)] = 1.0f;
        f[size_t(R::Lor_Width)] = 1.0f;
        f[size_t(R::Position)] = aQ;
        f[size_t(R::Eta)] = aE;
        f[size_t(R::Lor_Strain)] = aE;
        asymmetry_factors(f, ps, O, Fa, Fb, A);
    }
    distribute(st, roles, ps.Asym_On, slot, base, w, f);
}

void Distribute_Derivatives_PV(Engine_State& st, const Peak_Profile_State& ps, int n, int slot, int base,
                               float w, float omega, float Fa, float Fb, float P, float A) {
    const Derivative_Roles roles = Build_Derivative_Roles(st, ps.Phase_Now, n, Deriv_Variant::PV);
    Distribute_Derivatives_PV(st, roles, ps, n, slot, base, w, omega, Fa, Fb, P, A);
}

} // namespace refine
