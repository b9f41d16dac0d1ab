// Flipping ratios with model form factors: the ratio, its derivatives against finite differences,
// the extinction factors, the guards, and the magnetic amplitudes solved from an observed ratio.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine_phase.hpp"
#include "refine/formfactors/flipping_ratio.hpp"
#include "refine/sfac/sfac_dispatch.hpp"

namespace refine {
namespace {

// A centrosymmetric phase: one DIPO atom, one MPOL atom, one oxygen; reflection 1 of pattern 1.
struct Flip_Phase : Engine_Phase {
    // Template for a kernel call. ratio() works on a copy, so the derivative pointer set there is
    // not kept here between calls.
    Sfac_Call call;
    // Indexed directly by refinement code. Codes 1 to 9 are assigned below, so slot 0 stays unused
    // and 20 entries leave room.
    std::vector<float> deriv = std::vector<float>(20, 0.0f);
    explicit Flip_Phase(int ext_model = 0) : Engine_Phase("P -1", 4.0f) {
        st->Pat.Scat_Val1(2, 1) = 0.6f;  // nuclear species of the magnetic atoms
        st->Pat.Scat_Val1(3, 1) = 0.58f; // oxygen
        atom(1, "DIPO", {0.1f, 0.2f, 0.3f}, -2, {{19, 1.0f}, {20, 0.4f}, {21, 0.3f}, {22, 25.0f}, {23, 0.8f}, {24, -30.0f}, {25, 4.0f}});
        frame(1, {0, -3, 0, 0, 0, 0});
        atom(2, "MPOL", {0.3f, 0.6f, 0.1f}, -2, {{19, 1.5f}, {20, 0.4f}});
        atom(3, "O", {0.25f, 0.05f, 0.4f}, 3);
        st->PP.Atom_Scat(3, 2, 1) = 0;
        // The two polarisations differ on purpose: an exchange of plus and minus in the kernel
        // would change the ratio.
        st->Pat.Polarp = 0.95f;
        st->Pat.Polarm = 0.9f;
        st->PP.Prof_Par(1, 1, 1) = 1.3f;
        st->Ph.Ext_Model(1) = ext_model;
        st->PP.Prof_Par(1, 13, 1) = 0.02f;
        st->PP.Int_Lambda(1, 1) = 0.84f;
        // GAM holds q2. A value below 1 leaves a perpendicular magnetic term proportional to q2 (1
        // - q2), here 0.16; at q2 = 1 that term vanishes.
        st->Dyn.GAM(1, 1) = 0.8f;
        st->Dyn.ICOD(1, 1) = 1;
        st->Ctl.MAXS = 10;
        // These seven atom columns take codes 3 to 9 in list order, after code 1 for the scale and
        // code 2 for extinction. The derivative test names the same codes, so reordering this list
        // means renumbering its table.
        const std::pair<int, int> codes[] = {{1, 19}, {1, 20}, {1, 22}, {1, 23}, {1, 25}, {2, 19}, {2, 20}};
        int n = 3;
        for (const auto& [a, col] : codes) {
            st->At.Atom_Code(a, col) = n++;
            st->At.Atom_Mult(a, col) = 1.0f;
        }
        st->PP.Prof_Code(1, 1, 1) = 1;
        st->PP.Prof_Mult(1, 1, 1) = 1.0f;
        st->PP.Prof_Code(1, 13, 1) = 2;
        st->PP.Prof_Mult(1, 13, 1) = 1.0f;
        call.n = 1;
        call.ir = 1;
        call.ph = 1;
        call.nsym = st->Ph.Nsym(1);
        call.nat = 3;
        call.offset = 0;
        call.cen = 1;
        call.H = {1.0f, 2.0f, -1.0f};
        // Must agree with call.H and the cell: h = 1, k = 2, l = -1 over right-angled axes of 4, 5
        // and 6 gives 0.25 (0.0625 + 0.16 + 0.0278), about 0.0626.
        call.s2 = 0.25f * (1.0f / 16 + 4.0f / 25 + 1.0f / 36);
    }
    // Runs the kernel on the live state, so a parameter changed through st takes effect at the
    // next call and the Dyn results can be read afterwards. The vector is cleared even when no
    // derivatives are requested, so callers that need it must copy it first.
    float ratio(bool with_deriv = false) {
        float R = 0.0f;
        std::fill(deriv.begin(), deriv.end(), 0.0f);
        Sfac_Call c = call;
        c.deriv = with_deriv ? deriv.data() : nullptr;
        Sfac_Mag_FormFactors(*st, c, R);
        return R;
    }
};

TEST(FlippingRatio, DerivativesAgreeWithFiniteDifferences) {
    // One run without extinction and two with different extinction models, since the ratio's
    // dependence on the structure factors changes with the model.
    for (int ext : {0, 1, 4}) {
        Flip_Phase f(ext);
        // Model 4 reads more than one parameter: 13 to 18 become 0.02, 0.03 up to 0.07. Parameter
        // 13 alone carries a code, so it is the one whose derivative is compared.
        if (ext == 4)
            for (int k = 13; k <= 18; ++k) f.st->PP.Prof_Par(1, k, 1) = 0.01f * (k - 11);
        const float R = f.ratio(true);
        // The guarded cases return a ratio of exactly 1 with zero derivatives. A ratio clearly
        // away from 1 shows that the comparison below exercises the real path.
        EXPECT_GT(std::fabs(R - 1.0f), 1e-3f) << ext;
        // A copy is needed because each later ratio() call zeroes f.deriv.
        const std::vector<float> d = f.deriv;
        struct P { const char* what; float* v; int code; };
        const std::vector<P> ps = {{"scale", &f.st->PP.Prof_Par(1, 1, 1), 1}, {"extinction", &f.st->PP.Prof_Par(1, 13, 1), 2},
                                   {"Occ", &f.st->At.Atom_Par(1, 19), 3}, {"A(11+)", &f.st->At.Atom_Par(1, 20), 4},
                                   {"Phi(11-)", &f.st->At.Atom_Par(1, 22), 5}, {"A(10+)", &f.st->At.Atom_Par(1, 23), 6},
                                   {"Zeff", &f.st->At.Atom_Par(1, 25), 7}, {"W0", &f.st->At.Atom_Par(2, 19), 8},
                                   {"W2", &f.st->At.Atom_Par(2, 20), 9}};
        for (const auto& p : ps) {
            if (ext == 0 && p.code == 2) continue;
            // The step is relative for large values and absolute below 1: the phase of 25 moves by
            // 0.025, the extinction parameter of 0.02 by 0.001. Smaller steps would let the
            // rounding of the float ratio dominate the difference.
            const float v = *p.v, h = 1e-3f * std::max(1.0f, std::fabs(v));
            *p.v = v + h;
            const double up = f.ratio();
            *p.v = v - h;
            const double dn = f.ratio();
            *p.v = v;
            const double fd = (up - dn) / (2 * h);
            EXPECT_NEAR(d[std::size_t(p.code)], fd, 2e-3 * std::max(1.0, std::fabs(fd)) + 2e-5) << p.what << " ext " << ext;
        }
    }
}

TEST(FlippingRatio, RatioOneWithoutPolarisationOrScaleAndTheGuards) {
    Flip_Phase f;
    // With both polarisations zero the two spin states see the same intensity, so the ratio is 1
    // although the magnetic scattering is still present.
    f.st->Pat.Polarp = f.st->Pat.Polarm = 0.0f;
    EXPECT_FLOAT_EQ(f.ratio(), 1.0f);
    // Selectors outside 1..6: one warning per phase and selector, a zero scale, R = 1.
    Flip_Phase g;
    // The repeated 7 checks that a selector already reported for the phase stays silent. Selector
    // 0 and the first 7 give one line each, hence the count of 2 below, and both use the same
    // message text.
    for (int code : {0, 7, 7}) {
        g.st->Dyn.ICOD(1, 1) = code;
        EXPECT_FLOAT_EQ(g.ratio(true), 1.0f);
        EXPECT_EQ(g.deriv[1], 0.0f);
    }
    EXPECT_EQ(std::count_if(g.cap.lines.begin(), g.cap.lines.end(),
                            [](const std::string& l) { return l.find("Integer identifying scale factor larger than 6") != std::string::npos; }),
              2);
    // No nuclear and no magnetic scattering: t = 0 gives R = 1 and no derivative.
    Flip_Phase z;
    z.st->Pat.Scat_Val1(2, 1) = z.st->Pat.Scat_Val1(3, 1) = 0.0f;
    // The zero scale removes the magnetic part while the model columns keep their values. With the
    // nuclear part gone too, numerator and denominator are both 0 and the kernel must not divide
    // them.
    z.st->PP.Prof_Par(1, 1, 1) = 0.0f;
    EXPECT_FLOAT_EQ(z.ratio(true), 1.0f);
    for (float v : z.deriv) EXPECT_EQ(v, 0.0f);
    // Structure factors stored with I = lattice points x centric / divisor.
    Flip_Phase s;
    // The values tested next are read from Dyn after the call. GGI has to stay nonzero, which
    // shows that the two zeros come from the centric sums and not from a kernel that stored
    // nothing.
    s.call.cen = 2;
    s.ratio();
    EXPECT_NEAR(s.st->Dyn.CCI(1, 1), 0.0f, 1e-7);
    EXPECT_NEAR(s.st->Dyn.BSFA(1, 1), 0.0f, 1e-7);
    EXPECT_NE(s.st->Dyn.GGI(1, 1), 0.0f);
}

TEST(FlippingRatio, ExtinctionFactors) {
    Flip_Phase f(1);
    // The argument stepped further down, here 0.5, is the real part of F_M, and the 1 before it
    // belongs to F_N. At zero scattering vector the factors must be exactly 1, hence the exact
    // comparisons.
    const auto e0 = Flipping_Extinction_Factors(*f.st, 1, 1, 1, {0, 0, 0}, 0.0f, 1, 0, 0.5f, 0);
    EXPECT_EQ(e0.y_plus, 1.0f);
    EXPECT_EQ(e0.y_perp, 1.0f);
    f.st->PP.iPow(1, 1) = 2; // peak-cluster data
    EXPECT_EQ(Flipping_Extinction_Factors(*f.st, 1, 1, 1, {1, 0, 0}, 0.02f, 1, 0, 0.5f, 0).y_minus, 1.0f);
    // The data type has to be put back, since with 2 the factors stay at 1 and the inequality
    // below could not hold.
    f.st->PP.iPow(1, 1) = 0;
    f.st->Dyn.GAM(1, 1) = 1.0f; // no perpendicular intensity
    const auto e = Flipping_Extinction_Factors(*f.st, 1, 1, 1, {1, 0, 0}, 0.02f, 1, 0, 0.5f, 0);
    EXPECT_EQ(e.y_perp, 1.0f);
    // The stronger beam is weakened more, so the larger intensity has the smaller factor.
    EXPECT_LT(e.y_plus, e.y_minus); // I+ > I- for parallel F_N and F_M
    // dy/dF_M against a finite difference.
    const float h = 1e-3f;
    // F_M is moved to 0.501 and 0.499 with F_N held. Entries 0 and 2 of dy_dF belong to y_plus and
    // y_minus.
    const auto p = Flipping_Extinction_Factors(*f.st, 1, 1, 1, {1, 0, 0}, 0.02f, 1, 0, 0.5f + h, 0);
    const auto m = Flipping_Extinction_Factors(*f.st, 1, 1, 1, {1, 0, 0}, 0.02f, 1, 0, 0.5f - h, 0);
    EXPECT_NEAR(e.dy_dF[0], (p.y_plus - m.y_plus) / (2 * h), 1e-4);
    EXPECT_NEAR(e.dy_dF[2], (p.y_minus - m.y_minus) / (2 * h), 1e-4);
    // Becker-Coppens without refined domain size or mosaic: no derivative requested.
    Flip_Phase b(2);
    // The constructor gave this parameter code 2, so it has to be cleared for the case without
    // refined parameters.
    b.st->PP.Prof_Code(1, 13, 1) = 0;
    b.st->PP.Prof_Par(1, 14, 1) = 0.5f;
    const auto bc = Flipping_Extinction_Factors(*b.st, 1, 1, 1, {1, 0, 0}, 0.02f, 1, 0, 0.5f, 0);
    for (float v : bc.dy_plus) EXPECT_EQ(v, 0.0f);
}

TEST(FlippingRatio, AmplitudesSolvedFromTheObservedRatio) {
    // For real F_N = 1 the roots x reproduce R_o through the ratio with extinction quantities.
    struct C { double q2, yp, ym, yq; };
    // The cases go from no extinction, through different factors for the two beams, to q2 below 1,
    // where the perpendicular term with its own factor yq enters.
    for (const C& c : {C{1.0, 1.0, 1.0, 1.0}, C{1.0, 0.9, 0.95, 1.0}, C{0.7, 0.9, 0.95, 0.97}}) {
        const double Pp = 0.95, Pm = 0.9, Ro = 1.4;
        // Half sum and half difference of the two spin contributions, for the plus setting here
        // and the minus setting below. Without extinction they reduce to ap = 1, bp = Pp = 0.95,
        // am = 1 and bm = -Pm = -0.9.
        const double ap = (c.yp * (1 + Pp) + c.ym * (1 - Pp)) / 2, bp = (c.yp * (1 + Pp) - c.ym * (1 - Pp)) / 2;
        const double am = (c.yp * (1 - Pm) + c.ym * (1 + Pm)) / 2, bm = (c.yp * (1 - Pm) - c.ym * (1 + Pm)) / 2;
        // Forward formula with x = F_M / F_N. For the first case R(x) = 1.4 becomes 0.4 x^2 - 4.42
        // x + 0.4 = 0, with roots near 0.091 and 10.96. Both must reproduce the ratio, as the data
        // alone cannot tell them apart.
        const auto R = [&](double x) {
            const double N2 = 1 + c.q2 * c.q2 * x * x, Qp = c.q2 * (1 - c.q2) * x * x;
            return (N2 * ap + 2 * c.q2 * x * bp + c.yq * Qp) / (N2 * am + 2 * c.q2 * x * bm + c.yq * Qp);
        };
        const Flipping_Roots r = Flipping_Amplitude_Roots(Ro, c.q2, ap, bp, am, bm, c.yq);
        EXPECT_NEAR(R(r.x_A), Ro, 1e-9) << c.q2;
        EXPECT_NEAR(R(r.x_B), Ro, 1e-9) << c.q2;
        // dA and dB are derivatives of the roots with respect to the observed ratio, which is what
        // carries its standard deviation over to the amplitudes.
        const double h = 1e-6;
        const Flipping_Roots rp = Flipping_Amplitude_Roots(Ro + h, c.q2, ap, bp, am, bm, c.yq);
        const Flipping_Roots rm = Flipping_Amplitude_Roots(Ro - h, c.q2, ap, bp, am, bm, c.yq);
        EXPECT_NEAR(r.dA, (rp.x_A - rm.x_A) / (2 * h), 1e-5);
        EXPECT_NEAR(r.dB, (rp.x_B - rm.x_B) / (2 * h), 1e-5);
    }
    // c2 = 0: the linear root for both.
    const Flipping_Roots l = Flipping_Amplitude_Roots(1.0, 1.0, 1.0, 0.5, 1.0, -0.5, 1.0);
    // Here 1 + x^2 + x = 1 + x^2 - x, so the quadratic terms cancel and x = 0 remains. Dividing by
    // the quadratic coefficient would fail.
    EXPECT_EQ(l.x_A, l.x_B);
    EXPECT_EQ(l.x_A, 0.0);
}

} // namespace
} // namespace refine

namespace refine {
namespace {

// Synthetic flipping ratios of an acentric phase, with noise, refined back by Gauss-Newton steps on
// the kernel's own derivatives: the populations come back within 2 standard deviations.
struct Refined {
    std::vector<double> value, su;
};
// Expects the true values in e.st on entry and code i + 1 on cols[i]; both are set by the calling
// test. The model columns are left at the refined values, and value and su follow the order of
// cols.
Refined refine_back(Engine_Phase& e, const std::vector<std::pair<int, int>>& cols, const std::vector<float>& start) {
    // The fixed seed makes runs repeatable, but normal_distribution may produce other numbers with
    // another standard library, which changes the noise and the refined values.
    std::mt19937 rng(20261220);
    std::normal_distribution<double> noise(0.0, 1.0);
    const double sigma = 0.004;
    struct Obs { std::array<float, 3> h; float s2, q2; double R; };
    std::vector<Obs> obs;
    Sfac_Call c;
    c.nsym = e.st->Ph.Nsym(1);
    c.nat = e.st->Ph.Nat(1);
    const auto& cell = e.st->Ph.Phase_Metrics(1);
    for (int h = -3; h <= 3; ++h)
        for (int k = -3; k <= 3; ++k)
            for (int l = 0; l <= 3; ++l) {
                if (h == 0 && k == 0 && l == 0) continue;
                // Valid for right-angled cells only, since no cross terms of the reciprocal axes
                // are included.
                const double s2 = 0.25 * ((h / cell.Lengths[0]) * (h / cell.Lengths[0]) + (k / cell.Lengths[1]) * (k / cell.Lengths[1]) +
                                          (l / cell.Lengths[2]) * (l / cell.Lengths[2]));
                if (s2 > 0.36) continue;
                // q2 falls from 1.0 at l = 0 to 0.7 at l = 3, so the data also contain the
                // perpendicular term. It is stored with the observation because the single GAM
                // slot is overwritten for each reflection.
                const float q2 = 1.0f - 0.3f * float(std::abs(l)) / 3.0f;
                e.st->Dyn.GAM(1, 1) = q2;
                c.H = {float(h), float(k), float(l)};
                c.s2 = float(s2);
                float R = 0;
                Sfac_Mag_FormFactors(*e.st, c, R);
                obs.push_back({c.H, c.s2, q2, R + sigma * noise(rng)});
            }
    // The start values may be written only now: the loop above needed the true ones to produce the
    // observations.
    for (std::size_t j = 0; j < cols.size(); ++j) e.st->At.Atom_Par(cols[j].first, cols[j].second) = start[j];
    const std::size_t n = cols.size();
    std::vector<double> N(n * n), b(n);
    for (int cycle = 0; cycle < 15; ++cycle) {
        std::fill(N.begin(), N.end(), 0.0);
        std::fill(b.begin(), b.end(), 0.0);
        std::vector<float> d(n + 2);
        for (const auto& o : obs) {
            std::fill(d.begin(), d.end(), 0.0f);
            e.st->Dyn.GAM(1, 1) = o.q2;
            c.H = o.h;
            c.s2 = o.s2;
            c.deriv = d.data();
            float R = 0;
            Sfac_Mag_FormFactors(*e.st, c, R);
            for (std::size_t i = 0; i < n; ++i) {
                // Right-hand side from observed minus calculated, with weight 1 / sigma^2. The
                // shift by one in d comes from codes starting at 1.
                b[i] += d[i + 1] * (o.R - R) / (sigma * sigma);
                for (std::size_t j = 0; j < n; ++j) N[i * n + j] += double(d[i + 1]) * d[j + 1] / (sigma * sigma);
            }
        }
        // Solve N x = b (small, symmetric positive definite: Gauss-Jordan on a copy with the inverse).
        std::vector<double> A = N, inv(n * n, 0.0), x = b;
        for (std::size_t i = 0; i < n; ++i) inv[i * n + i] = 1.0;
        // There is no pivoting, so every refined column must influence the ratios; a column
        // without effect would give a zero pivot.
        for (std::size_t i = 0; i < n; ++i) {
            const double p = A[i * n + i];
            for (std::size_t j = 0; j < n; ++j) {
                A[i * n + j] /= p;
                inv[i * n + j] /= p;
            }
            x[i] /= p;
            for (std::size_t r = 0; r < n; ++r) {
                if (r == i) continue;
                // The factor is saved first because the loop below turns this very element into
                // zero.
                const double f = A[r * n + i];
                for (std::size_t j = 0; j < n; ++j) {
                    A[r * n + j] -= f * A[i * n + j];
                    inv[r * n + j] -= f * inv[i * n + j];
                }
                x[r] -= f * x[i];
            }
        }
        // Shifts limited to a third of the value, as a refinement limits them.
        for (std::size_t j = 0; j < n; ++j) {
            float& v = e.st->At.Atom_Par(cols[j].first, cols[j].second);
            // A start of 2.45 can move by at most 0.82 per cycle, so one step cannot reverse its
            // sign. A value of exactly 0 would not move at all.
            const double lim = std::fabs(v) / 3.0;
            v += float(std::clamp(x[j], -lim, lim));
        }
        if (cycle == 14) {
            Refined out;
            for (std::size_t j = 0; j < n; ++j) {
                out.value.push_back(e.st->At.Atom_Par(cols[j].first, cols[j].second));
                // The inverse normal matrix is the covariance here, since sigma is the true noise
                // level and needs no rescaling by the fit. It was built before the last shift.
                out.su.push_back(std::sqrt(inv[j * n + j]));
            }
            return out;
        }
    }
    return {};
}

TEST(FlippingRatio, SyntheticRatiosRefineBackToTheModel) {
    struct Case {
        const char* typ;
        std::array<int, 6> radial;
        std::vector<std::pair<int, float>> truth; // refined columns and their true values
        std::vector<std::pair<int, float>> fixed;
    };
    // For MULT the fixed columns 20, 26 and 32 are the exponents of the orders that hold the
    // refined populations 19, 24 and 29. For DIPO the occupancy and Zeff are refined with the
    // amplitudes held.
    const std::vector<Case> cases = {
        {"MULT", {4, 4, 4, 4, 4, 4}, {{19, 3.0f}, {24, 0.4f}, {29, 0.6f}}, {{20, 5.0f}, {26, 5.0f}, {32, 5.0f}}},
        {"DIPO", {0, -2, 0, 0, 0, 0}, {{19, 1.2f}, {25, 4.5f}}, {{20, 0.5f}, {23, 0.8f}}},
    };
    for (const auto& cs : cases) {
        Engine_Phase e("P 1", 4.0f);
        e.st->Pat.Scat_Val1(2, 1) = 0.6f;
        e.st->Pat.Scat_Val1(3, 1) = 0.58f;
        std::initializer_list<std::pair<int, float>> none{};
        e.atom(1, cs.typ, {0.1f, 0.2f, 0.3f}, -2, none);
        for (const auto& [col, v] : cs.truth) e.st->At.Atom_Par(1, col) = v;
        for (const auto& [col, v] : cs.fixed) e.st->At.Atom_Par(1, col) = v;
        e.frame(1, cs.radial);
        e.atom(2, "O", {0.35f, 0.05f, 0.6f}, 3);
        e.st->PP.Atom_Scat(2, 2, 1) = 0;
        e.st->Pat.Polarp = 0.95f;
        e.st->Pat.Polarm = 0.95f;
        e.st->PP.Prof_Par(1, 1, 1) = 1.0f;
        e.st->Dyn.ICOD(1, 1) = 1;
        e.st->Ctl.MAXS = int(cs.truth.size());
        std::vector<std::pair<int, int>> cols;
        std::vector<float> start;
        int code = 1;
        for (const auto& [col, v] : cs.truth) {
            // Numbered in the order of truth, which is also the order of cols, as refine_back
            // requires.
            e.st->At.Atom_Code(1, col) = code++;
            e.st->At.Atom_Mult(1, col) = 1.0f;
            cols.push_back({1, col});
            // Starts about a fifth low: 3.0 begins at 2.45 and 0.4 at 0.37.
            start.push_back(v * 0.8f + 0.05f);
        }
        const Refined r = refine_back(e, cols, start);
        ASSERT_EQ(r.value.size(), cs.truth.size()) << cs.typ;
        for (std::size_t j = 0; j < cs.truth.size(); ++j) {
            EXPECT_LT(std::fabs(r.value[j] - cs.truth[j].second), 2.0 * r.su[j])
                << cs.typ << " column " << cs.truth[j].first << ": " << r.value[j] << " +- " << r.su[j];
            // Bounds the standard deviation itself; otherwise a poorly determined parameter could
            // pass the check above through a large su.
            EXPECT_LT(r.su[j], 0.1 * std::fabs(cs.truth[j].second)) << cs.typ << " column " << cs.truth[j].first;
        }
    }
}

} // namespace
} // namespace refine

namespace refine {
namespace {

TEST(FlippingRatio, TheDispatcherKeepsTheMagneticPart) {
    Flip_Phase f;
    f.st->Ph.Jbt(1) = 10;
    f.st->PP.Itypdata(1, 1) = 2;
    // mag starts at an impossible -1, so a dispatcher that leaves it unwritten is noticed.
    float R = 0.0f, mag = -1.0f;
    Sfac_Dispatch_Intensity(*f.st, f.call, R, &mag);
    EXPECT_FLOAT_EQ(R, f.ratio());
    const float A = f.st->Dyn.ASFA(1, 1), B = f.st->Dyn.BSFA(1, 1);
    // Rules out agreement of two zeros in the next check.
    EXPECT_GT(A * A + B * B, 0.0f);
    EXPECT_FLOAT_EQ(mag, A * A + B * B);
}

} // namespace
} // namespace refine

namespace refine {
namespace {

TEST(FlippingRatio, FourierOutputOfACentricPhase) {
    // Fou 6, centric 2, q2 = 1, no extinction: the two amplitudes of the observed ratio, the nearer
    // one to |ASFA| / 0.269542 in ALFI; the observed ratio equal to the calculated one gives it back.
    Flip_Phase f;
    f.call.cen = 2;
    f.st->Dyn.GAM(1, 1) = 1.0f;
    f.st->Pat.Fou(1) = 6;
    // Two passes are needed: this one supplies the calculated ratio, which then becomes the
    // observation that the second one solves for its amplitudes.
    const float R = f.ratio();
    f.st->Dyn.FOBS(1, 1) = R;
    f.st->Dyn.SIGM(1, 1) = 0.01f;
    f.ratio();
    const float m = std::fabs(f.st->Dyn.ASFA(1, 1)) / 0.269542f;
    const float a = f.st->Dyn.Aux_Arr(2, 1), b = f.st->Dyn.Aux_Arr(3, 1);
    EXPECT_NEAR(std::min(std::fabs(a - m), std::fabs(b - m)), 0.0f, 1e-3f * m) << a << " " << b << " " << m;
    // On a tie the first amplitude is chosen, as the comparison includes equality.
    EXPECT_EQ(f.st->Dyn.ALFI(1, 1), std::fabs(a - m) <= std::fabs(b - m) ? a : b);
    EXPECT_GT(f.st->Dyn.BETI(1, 1), 0.0f);
    // The phase carries the sign of ASFA as 0 or pi.
    EXPECT_EQ(f.st->Dyn.PHASEN(1, 1), f.st->Dyn.ASFA(1, 1) < 0 ? 3.1415927f : 0.0f);
    // Any other Fourier item: ALFI is ASFA and BETI 0.
    f.st->Pat.Fou(1) = 2;
    f.ratio();
    EXPECT_EQ(f.st->Dyn.ALFI(1, 1), f.st->Dyn.ASFA(1, 1));
    EXPECT_EQ(f.st->Dyn.BETI(1, 1), 0.0f);
}

} // namespace
} // namespace refine
