// The Lorentz-polarization-absorption factor against a numpy transcription evaluated in double
// precision, the cylinder's transmission by scipy's quadrature (tests/data/lp_factor_cases.txt, made
// by tools/intensities/lp_factor.py), over every geometry code, radiation, absorption model, layered
// samples and the empirical corrections, and the closed forms of the usual cases; the factors made
// again at a refined cell.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "refine/intensities/lorentz_factor.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/engine_state.hpp"

namespace {

constexpr std::array<float, 4> Corr_X = {10.0f, 50.0f, 100.0f, 150.0f};
constexpr std::array<float, 4> Corr_V = {1.0f, 1.1f, 0.9f, 1.2f};
constexpr std::array<float, 3> Corr_P = {1.0f, 0.002f, -1.0e-5f};
constexpr std::array<float, 2> RMua = {0.03f, 0.05f};

struct Angles {
    float s1, c1, u;
};
Angles angles(double tth) {
    const double t = tth / 2.0 * M_PI / 180.0;
    return {float(std::sin(t)), float(std::cos(t)), float(std::sin(t) * std::sin(t))};
}

TEST(LorentzFactor, MatchesTheNumpyTranscription) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/lp_factor_cases.txt");
    ASSERT_TRUE(in) << "lp_factor_cases.txt";
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        refine::Lp_Pattern_Items c;
        int phase, w;
        double v, pos, expected;
        s >> c.Uni >> c.Job >> c.Ilo >> c.Iabscor >> c.Ins >> c.Cor >> phase >> w >> v >> pos >> c.PSD >> c.Sent0 >>
            c.muR[0] >> c.muR[1] >> c.Cthm >> c.Rpolarz >> c.Tof_2Theta >> expected;
        ASSERT_TRUE(s) << line;
        c.Corr_X = Corr_X;
        c.Corr_Val = Corr_V;
        if (c.Cor == 2) {
            c.Cor = 0;
            c.Corr_Poly = Corr_P;
        }
        c.RMua = RMua;
        float L;
        if (c.Uni == 0) {
            const Angles a = angles(v);
            L = refine::Lorentz_Polarization_Factor(c, phase, a.u, a.s1, a.c1, float(pos), w);
        } else {
            L = refine::Lorentz_Polarization_Factor(c, phase, float(v), 0.0f, 0.0f, float(pos), w);
        }
        EXPECT_NEAR(L, expected, 5e-5 * std::fabs(expected)) << line;
        ++count;
    }
    EXPECT_EQ(count, 302);
}

TEST(LorentzFactor, ClosedFormsOfTheUsualCases) {
    for (double tth : {20.0, 75.0, 140.0}) {
        const Angles a = angles(tth);
        const double lor = 1.0 / (2.0 * a.u * a.c1);
        const double p = std::pow(std::cos(tth * M_PI / 180.0), 2);
        refine::Lp_Pattern_Items n; // neutrons, Ilo 0, no absorption
        n.Job = 1;
        EXPECT_NEAR(refine::Lorentz_Polarization_Factor(n, 1, a.u, a.s1, a.c1, float(tth), 1), lor, 2e-6 * lor);
        refine::Lp_Pattern_Items x = n; // X-rays with a monochromator term
        x.Job = 0;
        x.Cthm = 0.8f;
        EXPECT_NEAR(refine::Lorentz_Polarization_Factor(x, 1, a.u, a.s1, a.c1, float(tth), 1), (1 + 0.8 * p) * lor,
                    2e-6 * lor);
        // Ilo -1: no Lorentz division; of the polarization forms only the synchrotron one, for Job 0 only.
        x.Ilo = -1;
        EXPECT_EQ(refine::Lorentz_Polarization_Factor(x, 1, a.u, a.s1, a.c1, float(tth), 1), 1.0f);
        x.Ins = 4;
        x.Rpolarz = 0.9f;
        EXPECT_NEAR(refine::Lorentz_Polarization_Factor(x, 1, a.u, a.s1, a.c1, float(tth), 1), 0.1 + 0.9 * p, 2e-6);
        x.Job = 2;
        EXPECT_EQ(refine::Lorentz_Polarization_Factor(x, 1, a.u, a.s1, a.c1, float(tth), 1), 1.0f);
        // A layered X-ray sample: the second phase lies under the first.
        refine::Lp_Pattern_Items layered;
        layered.Ilo = 5;
        layered.RMua = RMua;
        const float l1 = refine::Lorentz_Polarization_Factor(layered, 1, a.u, a.s1, a.c1, float(tth), 1);
        const float l2 = refine::Lorentz_Polarization_Factor(layered, 2, a.u, a.s1, a.c1, float(tth), 1);
        const double own = [&](double r) { return (1 - std::exp(-2 * r / a.s1)) / (2 * r); }(0.05) /
                           [&](double r) { return (1 - std::exp(-2 * r / a.s1)) / (2 * r); }(0.03);
        EXPECT_NEAR(l2 / l1, std::exp(-2 * 0.03 / a.s1) * own, 1e-5);
    }
    // Cylinder absorption, Iabscor 2, muR 0.5 at 90 degrees: the transmission by scipy's double
    // quadrature over the cross-section (tools/absorption/cylinder_reference.py).
    refine::Lp_Pattern_Items cy;
    cy.Job = 1;
    cy.Iabscor = 2;
    cy.muR = {0.5f, 0.0f};
    const Angles a = angles(90.0);
    EXPECT_NEAR(refine::Lorentz_Polarization_Factor(cy, 1, a.u, a.s1, a.c1, 90.0f, 1) * 2.0 * a.u * a.c1,
                4.591214815e-01, 5e-6);
    // Energy dispersion: d^2 whatever the rest.
    refine::Lp_Pattern_Items ed = cy;
    ed.Uni = 2;
    ed.Cor = 1;
    EXPECT_FLOAT_EQ(refine::Lorentz_Polarization_Factor(ed, 1, 1.7f, 0.3f, 0.9f, 12.0f, 1), 1.7f * 1.7f);
}

TEST(LorentzFactor, ItemsOfAPatternFromTheState) {
    auto st = refine::Make_Engine_State();
    st->Ctl.Num_Patterns = 2;
    st->Ctl.NPHASE = 2;
    auto& p = st->Pat;
    p.Job(2) = 0;
    p.Ilo(2) = 5;
    p.Iabscor(2) = 2;
    p.Ins(2) = 0;
    p.muR(1, 2) = 0.4f;
    p.muR(2, 2) = 0.1f;
    p.Cthm(2) = 0.79f;
    p.Rpolarz(2) = 0.5f;
    p.Sent0(2) = 3.0f;
    p.PSD(2) = 1.0f;
    p.Bank_2Theta(2) = 145.0f;
    p.Glb_Par(9, 2) = 1.7f;
    st->PP.Rmua(1, 2) = 0.03f;
    st->PP.Rmua(2, 2) = 0.05f;
    const refine::Lp_Pattern_Items c = refine::Lp_Items_Of(*st, 2);
    EXPECT_EQ(c.Ilo, 5);
    EXPECT_EQ(c.muR[1], 0.1f);
    EXPECT_EQ(c.Tof_2Theta, 1.7f);
    ASSERT_EQ(c.RMua.size(), 2u);
    EXPECT_EQ(c.RMua[1], 0.05f);
    refine::Lp_Pattern_Items m;
    m.Ilo = 5;
    m.Iabscor = 2;
    m.muR = {0.4f, 0.1f};
    m.Cthm = 0.79f;
    m.Rpolarz = 0.5f;
    m.Sent0 = 3.0f;
    m.PSD = 1.0f;
    m.RMua = RMua;
    const Angles a = angles(50.0);
    EXPECT_EQ(refine::Lorentz_Polarization_Factor(c, 2, a.u, a.s1, a.c1, 50.0f, 1),
              refine::Lorentz_Polarization_Factor(m, 2, a.u, a.s1, a.c1, 50.0f, 1));
}

} // namespace

namespace {

// The intensity factors of three patterns (X-rays at constant wavelength with a monochromator, time
// of flight, energy dispersion) made at a = 5.65 and refreshed at a = 5.6402, against the factors
// written out: (1 + Cthm cos^2 2theta) / (2 sin^2 theta cos theta), 1/2 * 2 sin(theta_bank) * d^4, d^2.
TEST(LorentzFactor, RefreshFollowsTheCell) {
    refine::Refinement_Dims dims;
    dims.MaxREFLX = 8;
    dims.MaxPOINT = 8;
    dims.MaxPARAM = 4;
    dims.MaxOVERL = 4;
    dims.NPATT = 3;
    auto st = refine::Make_Engine_State(dims);
    st->Ctl.Num_Patterns = 3;
    st->Ctl.NPHASE = 1;
    refine::Allocate_Refinement_Arrays(*st);
    auto& P = st->Pat;
    auto& D = st->Dyn;
    const double lam = 1.5406, cthm = 0.8, two_sin = 2.0 * std::sin(72.5 * M_PI / 180.0);
    const auto L = [&](int uni, double d) {
        if (uni == 1) return 0.5 * two_sin * std::pow(d, 4);
        if (uni == 2) return d * d;
        const double s = lam / (2.0 * d), th = std::asin(s);
        return (1.0 + cthm * std::pow(std::cos(2.0 * th), 2)) / (2.0 * s * s * std::cos(th));
    };
    const int hkl[3][3] = {{1, 1, 0}, {3, 2, 1}, {4, 4, 4}};
    const double a0 = 5.65, a1 = 5.6402;
    for (int n = 1; n <= 3; ++n) {
        const int uni = n - 1;
        P.Uni(n) = uni;
        P.Job(n) = uni == 0 ? 0 : 1;
        P.Ilo(n) = 0;
        P.Cthm(n) = float(cthm);
        P.Lambda1_2(1, n) = float(lam);
        P.Glb_Par(9, n) = float(two_sin);
        P.Dtt1_Eff(n) = 7000.0f;
        st->PP.Phase_Nref(1, n) = 3;
        for (int j = 6; j <= 8; ++j) st->PP.Prof_Par(1, j, n) = float(1.0 / (a1 * a1));
        for (int k = 1; k <= 3; ++k) {
            const int* h = hkl[k - 1];
            const double d0 = a0 / std::sqrt(double(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]));
            D.IREFS(k, n) = refine::Reflection_Code(h[0], h[1], h[2], 1, 1);
            D.REFS(k, 3, n) = float(12.0 * L(uni, d0));
            // A two-theta reflection holds sin^2(theta) as generated until a step stores its d.
            D.REFS(k, 4, n) = float(uni == 0 && k != 2 ? std::pow(lam / (2.0 * d0), 2) : d0);
        }
    }
    refine::Refresh_Intensity_Factors(*st, 1);
    refine::Refresh_Intensity_Factors(*st, 2);
    refine::Refresh_Intensity_Factors(*st, 3);
    for (int n = 1; n <= 3; ++n)
        for (int k = 1; k <= 3; ++k) {
            const int* h = hkl[k - 1];
            const double d1 = a1 / std::sqrt(double(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]));
            EXPECT_NEAR(D.REFS(k, 3, n), 12.0 * L(n - 1, d1), 2e-6 * 12.0 * L(n - 1, d1)) << n << " " << k;
            EXPECT_NEAR(D.REFS(k, 4, n), d1, 1e-6 * d1);
        }
}

} // namespace
