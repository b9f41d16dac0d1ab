// The time-of-flight point step: the Bragg sum of one point over the reflections that reach it, each
// reflection's stored derivatives times the relative derivative of its peak by the quantity the
// parameter acts through, then the background, the weight and the point's share of the equations.
// It writes only YC and VAR of its own point and the thread's Point_Work.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "refine/cycle/pattern_steps.hpp"
#include "refine/cycle/peak_position.hpp"
#include "refine/data/tch_widths.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/slot_names.hpp"
#include "math/vector_kernels.hpp"
#include "reflections/tof_shapes.hpp"

namespace refine {

namespace {

constexpr float Half_Fwhm_Of_Sigma = 1.17741f; // sqrt(8 ln 2) / 2
constexpr float Four_Ln2 = 2.7725887f;

// By role, padded to 16 for the vector form of the role terms (the entries past Count stay zero).
using Tof_Factors = std::array<float, 16>;

// The profile of the reflection at Delta = x - T with its relative derivatives.
struct Tof_Peak {
    float omega = 0, dpos = 0, dH = 0, deta = 0, dalpha = 0, dbeta = 0, dkappa = 0;
};

Tof_Peak tof_peak(const Engine_State& st, Peak_Profile_State& ps, int npr, int n, float x, float T, float d,
                  float alpha, float beta, float H, float eta, bool lor, int ph) {
    Tof_Peak p;
    const float dt = x - T;
    switch (npr) {
    case 9:
    case 10: {
        TSML_Tof_Shapes::Tof_Shape_Deriv g;
        TSML_Tof_Shapes::Tof_B2B_PseudoVoigt(dt, alpha, beta, H, eta, p.omega, &g, lor);
        p.dpos = -g.d_dt;
        p.dH = g.d_fwhm;
        p.deta = g.d_eta;
        p.dalpha = g.d_alpha;
        p.dbeta = g.d_beta;
        break;
    }
    case 13: {
        TSML_Tof_Shapes::Tof_Shape_Deriv g;
        const float kappa = st.PP.Prof_Par(ph, Prof::Kappa, n) + st.Pat.Beta1_i(n);
        TSML_Tof_Shapes::Tof_Moderator_PseudoVoigt(dt, d, alpha, beta, H, eta, kappa,
                                                   st.Pat.Glb_Par(Glb::Bank_Sin_Theta, n), p.omega, &g, lor);
        p.dpos = -g.d_dt;
        p.dH = g.d_fwhm;
        p.deta = g.d_eta;
        p.dalpha = g.d_alpha;
        p.dbeta = g.d_beta;
        p.dkappa = g.d_kappa;
        break;
    }
    default: { // 7: the plain pseudo-Voigt centred at T
        ps.Asym_On = false;
        ps.Point_Pos = x;
        ps.Peak_Pos = T;
        ps.Delta = dt;
        ps.Fwhm = H;
        ps.Shape_Now = eta;
        TSML_Peak_Shapes::PseudoVoigt_Peak(x, T, eta, H, p.dpos, p.dH, p.deta, p.omega);
        break;
    }
    }
    if (!std::isfinite(p.omega)) p = Tof_Peak{};
    return p;
}

// deriv[j] += stored[j] * f[role[j]] for j < npar: a reflection's stored derivatives, each times the
// factor of its parameter's role (f holds 16 entries, the roles are below 16). The vector form takes the
// factors of eight parameters by two permutes where the plain one reads them one by one; both multiply
// and then add, so their sums are the same to the bit.
void role_terms_plain(float* deriv, const float* stored, const std::uint8_t* role, const float* f, int npar) {
    for (int j = 0; j < npar; ++j) deriv[j] += stored[j] * f[role[j]];
}
[[gnu::target("avx2")]] void role_terms_avx2(float* deriv, const float* stored, const std::uint8_t* role,
                                             const float* f, int npar) {
    const __m256 lo = _mm256_loadu_ps(f), hi = _mm256_loadu_ps(f + 8);
    const __m256i seven = _mm256_set1_epi32(7);
    int j = 0;
    for (; j + 8 <= npar; j += 8) {
        const __m256i r = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(role + j)));
        const __m256 upper = _mm256_castsi256_ps(_mm256_cmpgt_epi32(r, seven));
        const __m256 fr = _mm256_blendv_ps(_mm256_permutevar8x32_ps(lo, r), _mm256_permutevar8x32_ps(hi, r), upper);
        _mm256_storeu_ps(deriv + j, _mm256_add_ps(_mm256_loadu_ps(deriv + j), _mm256_mul_ps(_mm256_loadu_ps(stored + j), fr)));
    }
    for (; j < npar; ++j) deriv[j] += stored[j] * f[role[j]];
}
using Role_Terms_Fn = void (*)(float*, const float*, const std::uint8_t*, const float*, int);
const Role_Terms_Fn role_terms_at = Tessera::Vector_Kernels() ? role_terms_avx2 : role_terms_plain;
static_assert(std::size_t(Tof_Role::Count) <= 16);

} // namespace

float Tof_Point_Profile(const Engine_State& st, int n, int k, int ph, float x) {
    const auto& D = st.Dyn;
    const int npr = st.PP.Npr(ph, n);
    const float d = D.REFS(k, Refs::Sin2_Or_D, n);
    const float T = Peak_Position(st, n, ph, k);
    Peak_Profile_State ps;
    return tof_peak(st, ps, npr, n, x, T, d, D.REFS(k, Refs::Tof_Alpha, n), D.REFS(k, Refs::Tof_Beta, n),
                    D.REFS(k, Refs::Fwhm, n), D.GAM(k, n), D.HALFL(k, n) > 0.001f, ph)
        .omega;
}

void Profile_Normal_Matrix_TOF(Engine_State& st, const Reflection_Work& rw, Point_Work& pw, int i, int n, float x) {
    auto& D = st.Dyn;
    const auto& P = st.Pat;
    const int npar = std::max(0, st.Ctl.MAXS);
    if (pw.DERIV.size() < std::size_t(npar) + 1) pw.DERIV.resize(std::size_t(npar) + 1);
    std::fill(pw.DERIV.begin(), pw.DERIV.begin() + npar + 1, 0.0f);
    float* deriv = pw.DERIV.data() + 1;
    const bool refine = std::abs(P.Job(n)) < 2 && npar > 0 && !pw.Values_Only;
    Peak_Profile_State& ps = pw.Peak;
    const auto& pp = st.PP.Prof_Par;
    const auto& pc = st.PP.Prof_Code;

    float sum = 0.0f;
    int cur_ph = 0, npr = 0;
    float scale = 0, xi = 0;
    const std::uint8_t* roles = nullptr;
    const int k1 = pw.KR_First, k2 = pw.KR_Last;
    for (int k = (k1 > 0 ? k1 : k2 + 1); k <= k2; ++k) {
        const int ph = Unpack_Reflection_Code(D.IREFS(k, n)).phase;
        if (ph < 1 || ph > st.Ctl.NPHASE) continue;
        if (ph != cur_ph) {
            cur_ph = ph;
            npr = st.PP.Npr(ph, n);
            scale = pp(ph, Prof::Scale, n);
            xi = pp(ph, Prof::LorStr, n);
            roles = ph <= int(rw.Kind_Roles.size()) ? rw.Kind_Roles[std::size_t(ph - 1)].data() : nullptr;
        }
        const float d = D.REFS(k, Refs::Sin2_Or_D, n), var = D.HALFG(k, n), gam = D.HALFL(k, n),
                    eta = D.GAM(k, n);
        const float H = D.REFS(k, Refs::Fwhm, n), alpha = D.REFS(k, Refs::Tof_Alpha, n),
                    beta = D.REFS(k, Refs::Tof_Beta, n);
        const bool lor = gam > 0.001f;
        const Tof_Peak pk = tof_peak(st, ps, npr, n, x, rw.Peak_Pos(k), d, alpha, beta, H, eta, lor, ph);
        const float V = scale * D.REFS(k, Refs::Intensity, n) * pk.omega;
        sum += D.FF(k, n) * D.CORR(k, n) * V;
        if (!refine || roles == nullptr) continue;

        Tof_Factors f{};
        f[std::size_t(Tof_Role::Intensity)] = V;
        if (pk.omega > 1.0E-10f) {
            const float dH_dHG = lor ? rw.Width_Slopes(1, k) : 1.0f, dH_dG = lor ? rw.Width_Slopes(2, k) : 0.0f;
            const float deta_dH = lor ? rw.Width_Slopes(3, k) : 0.0f, deta_dG = lor ? rw.Width_Slopes(4, k) : 0.0f;
            // A held variance passes the derivative at a Gaussian FWHM of one step (tch_widths.hpp); a
            // zero one, whose slope is infinite, none.
            const float sigma = Width_Held(var) ? 0.5f * Gauss_Derivative_Width(var, P.STEP(n)) / Half_Fwhm_Of_Sigma
                                                : std::sqrt(var);
            const float gfac =
                sigma > 0.0f ? Half_Fwhm_Of_Sigma / sigma * dH_dHG * (pk.dH + pk.deta * deta_dH) / pk.omega : 0.0f;
            const float ffac = (pk.deta * deta_dG + pk.dH * dH_dG) / pk.omega;
            const float hss = rw.Strain_Fwhm(k);
            float mS = 0, mX = 0;
            if (hss >= 1.0E-10f) {
                mS = xi * Four_Ln2 * ffac / hss + gfac * (1.0f - xi) * (1.0f - xi) * d;
                mX = hss * ffac + 2.0f * (xi - 1.0f) * gfac * (hss / 2.35482f) * (hss / 2.35482f) * d;
            }
            f[std::size_t(Tof_Role::Sigma2)] = V * gfac;
            f[std::size_t(Tof_Role::Gamma)] = V * ffac;
            f[std::size_t(Tof_Role::Position)] = V * pk.dpos / pk.omega;
            f[std::size_t(Tof_Role::Alpha)] = V * pk.dalpha / pk.omega;
            f[std::size_t(Tof_Role::Beta)] = V * pk.dbeta / pk.omega;
            f[std::size_t(Tof_Role::Kappa)] = V * pk.dkappa / pk.omega;
            f[std::size_t(Tof_Role::Strain)] = V * mS;
            f[std::size_t(Tof_Role::Xi)] = V * mX;
            const float* sl = &rw.Kind_Slopes(1, k);
            const float t = pk.dpos / pk.omega, a = pk.dalpha / pk.omega, b = pk.dbeta / pk.omega;
            f[std::size_t(Tof_Role::Metric)] = V * (t * sl[0] + gfac * sl[1] + ffac * sl[2] + a * sl[3] + b * sl[4]);
            const float dn = t * sl[7] + a * sl[8] + b * sl[9];
            f[std::size_t(Tof_Role::Cross_X)] = V * sl[5] * dn;
            f[std::size_t(Tof_Role::Cross_W)] = V * sl[6] * dn;
        }
        const float* stored = &rw.Deriv(1, k);
        role_terms_at(deriv, stored, roles + 1, f.data(), npar);
        if (D.SPEC_REF(k, n) != 0) {
            // The class items take their roles unless a width item of the phase claimed the parameter.
            const int c = D.ICOD(k, n);
            constexpr Tof_Role cls[5] = {Tof_Role::Sigma2, Tof_Role::Gamma, Tof_Role::Position, Tof_Role::Sigma2,
                                         Tof_Role::Gamma};
            int seen[5] = {0, 0, 0, 0, 0};
            for (int m = 1; m <= 5 && c >= 0 && c + m <= pc.upper(2); ++m) {
                const int j = pc(ph, c + m, n);
                seen[m - 1] = j;
                if (j < 1 || j > npar || j == pc(ph, Prof::Sig2, n) || j == pc(ph, Prof::Sig1, n) ||
                    j == pc(ph, Prof::Sig0, n))
                    continue;
                if (std::find(seen, seen + m - 1, j) != seen + m - 1) continue;
                deriv[j - 1] += stored[j - 1] * (f[std::size_t(cls[m - 1])] - f[roles[j]]);
            }
        }
    }
    Finish_Profile_Point(st, pw, i, n, x, sum, pw.DERIV.data());
}

} // namespace refine
