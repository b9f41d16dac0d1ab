// Flipping ratios with model form factors: the ratio, its derivatives against finite differences,
// the extinction factors, the guards, and the magnetic amplitudes solved from an observed ratio.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine_phase.hpp"
#include "refine/formfactors/flipping_ratio.hpp"
#include "refine/sfac/sfac_dispatch.hpp"

namespace refine {
namespace {

// A centrosymmetric phase: one DIPO atom, one MPOL atom, one oxygen; reflection 1 of pattern 1.
struct Flip_Phase : Engine_Phase {
    Sfac_Call call;
    std::vector<float> deriv = std::vector<float>(20, 0.0f);
    explicit Flip_Phase(int ext_model = 0) : Engine_Phase("P -1", 4.0f) {
        st->Pat.Scat_Val1(2, 1) = 0.6f;  // nuclear species of the magnetic atoms
        st->Pat.Scat_Val1(3, 1) = 0.58f; // oxygen
        atom(1, "DIPO", {0.1f, 0.2f, 0.3f}, -2, {{19, 1.0f}, {20, 0.4f}, {21, 0.3f}, {22, 25.0f}, {23, 0.8f}, {24, -30.0f}, {25, 4.0f}});
        frame(1, {0, -3, 0, 0, 0, 0});
        atom(2, "MPOL", {0.3f, 0.6f, 0.1f}, -2, {{19, 1.5f}, {20, 0.4f}});
        atom(3, "O", {0.25f, 0.05f, 0.4f}, 3);
        st->PP.Atom_Scat(3, 2, 1) = 0;
        st->Pat.Polarp = 0.95f;
        st->Pat.Polarm = 0.9f;
        st->PP.Prof_Par(1, 1, 1) = 1.3f;
        st->Ph.Ext_Model(1) = ext_model;
        st->PP.Prof_Par(1, 13, 1) = 0.02f;
        st->PP.Int_Lambda(1, 1) = 0.84f;
        st->Dyn.GAM(1, 1) = 0.8f;
        st->Dyn.ICOD(1, 1) = 1;
        st->Ctl.MAXS = 10;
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
        call.s2 = 0.25f * (1.0f / 16 + 4.0f / 25 + 1.0f / 36);
    }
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
    for (int ext : {0, 1, 4}) {
        Flip_Phase f(ext);
        if (ext == 4)
            for (int k = 13; k <= 18; ++k) f.st->PP.Prof_Par(1, k, 1) = 0.01f * (k - 11);
        const float R = f.ratio(true);
        EXPECT_GT(std::fabs(R - 1.0f), 1e-3f) << ext;
        const std::vector<float> d = f.deriv;
        struct P { const char* what; float* v; int code; };
        const std::vector<P> ps = {{"scale", &f.st->PP.Prof_Par(1, 1, 1), 1}, {"extinction", &f.st->PP.Prof_Par(1, 13, 1), 2},
                                   {"Occ", &f.st->At.Atom_Par(1, 19), 3}, {"A(11+)", &f.st->At.Atom_Par(1, 20), 4},
                                   {"Phi(11-)", &f.st->At.Atom_Par(1, 22), 5}, {"A(10+)", &f.st->At.Atom_Par(1, 23), 6},
                                   {"Zeff", &f.st->At.Atom_Par(1, 25), 7}, {"W0", &f.st->At.Atom_Par(2, 19), 8},
                                   {"W2", &f.st->At.Atom_Par(2, 20), 9}};
        for (const auto& p : ps) {
            if (ext == 0 && p.code == 2) continue;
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
    f.st->Pat.Polarp = f.st->Pat.Polarm = 0.0f;
    EXPECT_FLOAT_EQ(f.ratio(), 1.0f);
    // Selectors outside 1..6: one warning per phase and selector, a zero scale, R = 1.
    Flip_Phase g;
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
    z.st->PP.Prof_Par(1, 1, 1) = 0.0f;
    EXPECT_FLOAT_EQ(z.ratio(true), 1.0f);
    for (float v : z.deriv) EXPECT_EQ(v, 0.0f);
    // Structure factors stored with I = lattice points x centric / divisor.
    Flip_Phase s;
    s.call.cen = 2;
    s.ratio();
    EXPECT_NEAR(s.st->Dyn.CCI(1, 1), 0.0f, 1e-7);
    EXPECT_NEAR(s.st->Dyn.BSFA(1, 1), 0.0f, 1e-7);
    EXPECT_NE(s.st->Dyn.GGI(1, 1), 0.0f);
}

TEST(FlippingRatio, ExtinctionFactors) {
    Flip_Phase f(1);
    const auto e0 = Flipping_Extinction_Factors(*f.st, 1, 1, 1, {0, 0, 0}, 0.0f, 1, 0, 0.5f, 0);
    EXPECT_EQ(e0.y_plus, 1.0f);
    EXPECT_EQ(e0.y_perp, 1.0f);
    f.st->PP.iPow(1, 1) = 2; // peak-cluster data
    EXPECT_EQ(Flipping_Extinction_Factors(*f.st, 1, 1, 1, {1, 0, 0}, 0.02f, 1, 0, 0.5f, 0).y_minus, 1.0f);
    f.st->PP.iPow(1, 1) = 0;
    f.st->Dyn.GAM(1, 1) = 1.0f; // no perpendicular intensity
    const auto e = Flipping_Extinction_Factors(*f.st, 1, 1, 1, {1, 0, 0}, 0.02f, 1, 0, 0.5f, 0);
    EXPECT_EQ(e.y_perp, 1.0f);
    EXPECT_LT(e.y_plus, e.y_minus); // I+ > I- for parallel F_N and F_M
    // dy/dF_M against a finite difference.
    const float h = 1e-3f;
    const auto p = Flipping_Extinction_Factors(*f.st, 1, 1, 1, {1, 0, 0}, 0.02f, 1, 0, 0.5f + h, 0);
    const auto m = Flipping_Extinction_Factors(*f.st, 1, 1, 1, {1, 0, 0}, 0.02f, 1, 0, 0.5f - h, 0);
    EXPECT_NEAR(e.dy_dF[0], (p.y_plus - m.y_plus) / (2 * h), 1e-4);
    EXPECT_NEAR(e.dy_dF[2], (p.y_minus - m.y_minus) / (2 * h), 1e-4);
    // Becker-Coppens without refined domain size or mosaic: no derivative requested.
    Flip_Phase b(2);
    b.st->PP.Prof_Code(1, 13, 1) = 0;
    b.st->PP.Prof_Par(1, 14, 1) = 0.5f;
    const auto bc = Flipping_Extinction_Factors(*b.st, 1, 1, 1, {1, 0, 0}, 0.02f, 1, 0, 0.5f, 0);
    for (float v : bc.dy_plus) EXPECT_EQ(v, 0.0f);
}

TEST(FlippingRatio, AmplitudesSolvedFromTheObservedRatio) {
    // For real F_N = 1 the roots x reproduce R_o through the ratio with extinction quantities.
    struct C { double q2, yp, ym, yq; };
    for (const C& c : {C{1.0, 1.0, 1.0, 1.0}, C{1.0, 0.9, 0.95, 1.0}, C{0.7, 0.9, 0.95, 0.97}}) {
        const double Pp = 0.95, Pm = 0.9, Ro = 1.4;
        const double ap = (c.yp * (1 + Pp) + c.ym * (1 - Pp)) / 2, bp = (c.yp * (1 + Pp) - c.ym * (1 - Pp)) / 2;
        const double am = (c.yp * (1 - Pm) + c.ym * (1 + Pm)) / 2, bm = (c.yp * (1 - Pm) - c.ym * (1 + Pm)) / 2;
        const auto R = [&](double x) {
            const double N2 = 1 + c.q2 * c.q2 * x * x, Qp = c.q2 * (1 - c.q2) * x * x;
            return (N2 * ap + 2 * c.q2 * x * bp + c.yq * Qp) / (N2 * am + 2 * c.q2 * x * bm + c.yq * Qp);
        };
        const Flipping_Roots r = Flipping_Amplitude_Roots(Ro, c.q2, ap, bp, am, bm, c.yq);
        EXPECT_NEAR(R(r.x_A), Ro, 1e-9) << c.q2;
        EXPECT_NEAR(R(r.x_B), Ro, 1e-9) << c.q2;
        const double h = 1e-6;
        const Flipping_Roots rp = Flipping_Amplitude_Roots(Ro + h, c.q2, ap, bp, am, bm, c.yq);
        const Flipping_Roots rm = Flipping_Amplitude_Roots(Ro - h, c.q2, ap, bp, am, bm, c.yq);
        EXPECT_NEAR(r.dA, (rp.x_A - rm.x_A) / (2 * h), 1e-5);
        EXPECT_NEAR(r.dB, (rp.x_B - rm.x_B) / (2 * h), 1e-5);
    }
    // c2 = 0: the linear root for both.
    const Flipping_Roots l = Flipping_Amplitude_Roots(1.0, 1.0, 1.0, 0.5, 1.0, -0.5, 1.0);
    EXPECT_EQ(l.x_A, l.x_B);
    EXPECT_EQ(l.x_A, 0.0);
}

} // namespace
} // namespace refine
