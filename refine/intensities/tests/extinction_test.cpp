// Extinction of integrated data: the four models against a numpy transcription
// (tests/data/extinction_cases.txt, made by tools/integrated/extinction_cases.py) with their derivative
// terms, the Shelx-like derivatives against finite differences, the Becker-Coppens factor of the
// magnetic kernels against finite differences, and the special paths (origin, supplied correction,
// satellites, limiting sphere, zero parameters) that must never divide by zero.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "integrated_fixture.hpp"
#include "refine/sfac/extinction.hpp"
#include "refine/state/reflection_columns.hpp"

namespace {

using int_test::Job;

struct Ext_Job : Job {
    Ext_Job() : Job(20, 50, 8) {
        for (int e = 1; e <= 6; ++e) st->PP.Prof_Code(1, 12 + e, 1) = e, st->PP.Prof_Mult(1, 12 + e, 1) = 1.0f; // Ext1..Ext6 refined as 1..6
    }
    float run(int model, int jtyp, float lam, float stl2, float F, const std::array<float, 3>& h, const float* E,
              float q = 0, float a = 0, float b = 0, int j = 5) {
        auto& S = *st;
        S.Ph.Ext_Model(1) = model;
        S.PP.Jtyp(1, 1) = jtyp;
        for (int e = 1; e <= 6; ++e) S.PP.Prof_Par(1, 12 + e, 1) = E[e - 1];
        S.Dyn.FF(j, 1) = F;
        S.Dyn.REFS(j, 1, 1) = q;
        S.Dyn.REFS(j, 2, 1) = a;
        S.Dyn.REFS(j, 3, 1) = b;
        for (int k = 1; k <= 8; ++k) S.Dyn.DERIV(k) = 0.0f;
        refine::Extinction_Correction(S, 1, j, 1, h, stl2, lam);
        return S.Dyn.CORR(j, 1);
    }
};

TEST(Extinction, Models_Match_The_Numpy_Transcription) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/extinction_cases.txt");
    ASSERT_TRUE(in);
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        int model, jtyp, h, k, l;
        double lam, stl2, F, E[6], q, a, b, y, d[6];
        s >> model >> jtyp >> lam >> stl2 >> F >> h >> k >> l;
        for (double& e : E) s >> e;
        s >> q >> a >> b >> y;
        for (double& e : d) s >> e;
        ASSERT_TRUE(s) << line;
        Ext_Job j;
        float Ef[6];
        for (int e = 0; e < 6; ++e) Ef[e] = float(E[e]);
        const float corr = j.run(model, jtyp, float(lam), float(stl2), float(F), {float(h), float(k), float(l)}, Ef,
                                 float(q), float(a), float(b));
        EXPECT_NEAR(corr, y, 2e-5 * y) << line;
        for (int e = 0; e < 6; ++e) EXPECT_NEAR(j.st->Dyn.DERIV(e + 1), d[e], 2e-4 * std::fabs(d[e]) + 1e-6) << line << " E" << e + 1;
        ++cases;
    }
    EXPECT_EQ(cases, 32);
}

// Shelx-like models: the derivative term is F d(CORR)/dE / CORR (the caller multiplies it by CORR and the
// scale), whatever the prefactor g of CORR = g y: 1, the Nvk of a marked satellite, a TOF reflection's own
// absorption.
TEST(Extinction, Shelx_Derivatives_Match_Finite_Differences) {
    const std::array<float, 3> h{2, -3, 1};
    const float stl2 = 0.25f * (4 / (8.48f * 8.48f) + 9 / (5.398f * 5.398f) + 1 / (6.958f * 6.958f));
    struct Prefactor {
        int nvk, jtyp;
        float absorption;
    };
    for (const Prefactor g : {Prefactor{0, 0, 0.0f}, Prefactor{3, 0, 0.0f}, Prefactor{0, -1, 0.6f}})
        for (int model : {1, 4}) {
            auto setup = [&](Ext_Job& j) {
                if (g.nvk > 0) {
                    j.st->Ph.Nvk_Minus(1) = "Y";
                    j.st->Ph.Nvk(1) = g.nvk;
                    j.st->Ph.Eff_Moment(1) = refine::L_True;
                    j.st->Dyn.IHKL(5, 1) = 1;
                }
                j.st->Dyn.REFS(5, refine::Refs::Own_Absorption, 1) = g.absorption;
            };
            float E[6] = {0.02f, 0.01f, 0.03f, 0.005f, 0.002f, 0.004f};
            Ext_Job j;
            setup(j);
            const float F = 1500.0f;
            const float corr = j.run(model, g.jtyp, 0.7107f, stl2, F, h, E);
            float d[6];
            for (int e = 0; e < 6; ++e) d[e] = j.st->Dyn.DERIV(e + 1);
            for (int e = 0; e < (model == 1 ? 1 : 6); ++e) {
                const double step = 2e-3;
                float Ep[6], Em[6];
                std::copy(E, E + 6, Ep);
                std::copy(E, E + 6, Em);
                Ep[e] += float(step);
                Em[e] -= float(step);
                Ext_Job p, m;
                setup(p);
                setup(m);
                const double fd = (p.run(model, g.jtyp, 0.7107f, stl2, F, h, Ep) -
                                   m.run(model, g.jtyp, 0.7107f, stl2, F, h, Em)) /
                                  (2 * step);
                EXPECT_NEAR(d[e] * corr / F, fd, 2e-2 * std::fabs(fd) + 1e-7)
                    << "model " << model << " E" << e + 1 << " nvk " << g.nvk << " jtyp " << g.jtyp;
            }
        }
}

// Becker-Coppens: the same derivative term F d(CORR)/dE / CORR, against central differences of CORR, for
// weak and strong extinction and a satellite's prefactor.
TEST(Extinction, Becker_Coppens_Derivatives_Match_Finite_Differences) {
    const std::array<float, 3> h{2, -3, 1};
    struct Case {
        int model, nvk;
        float q, a, b;
    };
    for (const Case c : {Case{2, 0, 0.02f, 0.2f, 0.1f}, Case{3, 0, 0.02f, 0.2f, 0.1f}, Case{2, 0, 0.002f, 0.0f, 0.0f},
                         Case{3, 3, 0.05f, 0.3f, 0.2f}}) {
        auto run = [&](const float* E, float* d) {
            Ext_Job j;
            if (c.nvk > 0) {
                j.st->Ph.Nvk_Minus(1) = "Y";
                j.st->Ph.Nvk(1) = c.nvk;
                j.st->Ph.Eff_Moment(1) = refine::L_True;
                j.st->Dyn.IHKL(5, 1) = 1;
            }
            const float corr = j.run(c.model, 0, 0.7107f, 0.05f, 1500.0f, h, E, c.q, c.a, c.b);
            if (d) d[0] = j.st->Dyn.DERIV(1), d[1] = j.st->Dyn.DERIV(2);
            return double(corr);
        };
        const float E[6] = {0.3f, 0.05f, 0, 0, 0, 0};
        float d[2];
        const double corr = run(E, d);
        for (int e = 0; e < 2; ++e) {
            const double step = 1e-3 * E[e];
            float Ep[6], Em[6];
            std::copy(E, E + 6, Ep);
            std::copy(E, E + 6, Em);
            Ep[e] += float(step);
            Em[e] -= float(step);
            const double fd = (run(Ep, nullptr) - run(Em, nullptr)) / (2 * step);
            EXPECT_NEAR(d[e] * corr / 1500.0, fd, 1e-2 * std::fabs(fd))
                << "model " << c.model << " q " << c.q << " nvk " << c.nvk << " E" << e + 1;
        }
    }
}

TEST(Extinction, Special_Paths) {
    const float E[6] = {0.1f, 0.5f, 0, 0, 0, 0};
    {   // The origin: CORR is the prefactor, no derivative.
        Ext_Job j;
        EXPECT_FLOAT_EQ(j.run(1, 0, 0.7f, 0.0f, 100, {0, 0, 0}, E), 1.0f);
        EXPECT_FLOAT_EQ(j.st->Dyn.DERIV(1), 0.0f);
    }
    {   // Models 0 and 5: no correction.
        Ext_Job j;
        EXPECT_FLOAT_EQ(j.run(0, 0, 0.7f, 0.1f, 100, {1, 0, 0}, E), 1.0f);
        EXPECT_FLOAT_EQ(j.run(5, 0, 0.7f, 0.1f, 100, {1, 0, 0}, E), 1.0f);
    }
    {   // |ipow| >= 2: the supplied correction.
        Ext_Job j;
        j.st->PP.iPow(1, 1) = -2;
        EXPECT_FLOAT_EQ(j.run(1, 0, 0.7f, 0.1f, 100, {1, 0, 0}, E, 0.37f), 0.37f);
    }
    {   // A negative Ext1 of model 1 becomes 1.0E-5 in the parameter itself.
        Ext_Job j;
        const float En[6] = {-0.3f, 0, 0, 0, 0, 0};
        j.run(1, 0, 0.7f, 0.1f, 100, {1, 0, 0}, En);
        EXPECT_FLOAT_EQ(j.st->PP.Prof_Par(1, 13, 1), 1.0e-5f);
    }
    {   // A satellite of a phase with the negative-Nvk mark and EFF_MOMENT carries the factor Nvk.
        Ext_Job j;
        j.st->Ph.Nvk_Minus(1) = "Y";
        j.st->Ph.Nvk(1) = 2;
        j.st->Ph.Eff_Moment(1) = refine::L_True;
        j.st->Dyn.IHKL(5, 1) = 1;
        const float Ez[6] = {};
        EXPECT_FLOAT_EQ(j.run(1, 0, 0.7f, 0.1f, 100, {1, 0, 0.5f}, Ez), 2.0f);
        j.st->Ph.Eff_Moment(1) = refine::L_False;
        EXPECT_FLOAT_EQ(j.run(1, 0, 0.7f, 0.1f, 100, {1, 0, 0.5f}, Ez), 1.0f);
    }
    // Beyond the limiting sphere, at 2theta = 180 and for Becker-Coppens with Ext2 = 0: y = 1, a
    // finite CORR, and for the first two the warning the next pass writes.
    for (int model : {1, 2, 3, 4}) {
        Ext_Job j;
        const float c = j.run(model, 0, 2.0f, 0.3f, 100, {3, 0, 0}, E, 1e-4f, 0.5f, 0.1f);
        EXPECT_FLOAT_EQ(c, 1.0f) << model;
        ASSERT_TRUE(j.st->Rec.Int_Work.Ext_Warning_Pending) << model;
        EXPECT_EQ(j.st->Rec.Int_Work.Ext_Warning,
                  " ----> WARNING!: Extinction correction fixed to 1.0 for reflection:     3.00    0.00    0.00  Check cell parameters !!!");
        refine::Write_Extinction_Warning(*j.st);
        EXPECT_TRUE(j.said("Extinction correction fixed to 1.0"));
        Ext_Job k;
        EXPECT_TRUE(std::isfinite(k.run(model, 0, 1.0f, 0.25f, 100, {3, 0, 0}, E, 1e-4f, 0.5f, 0.1f))) << model;
    }
    {
        Ext_Job j;
        const float E0[6] = {0.5f, 0.0f, 0, 0, 0, 0};
        EXPECT_FLOAT_EQ(j.run(2, 0, 0.7f, 0.1f, 100, {1, 0, 0}, E0, 1e-4f, 0.5f, 0.1f), 1.0f);
        EXPECT_FLOAT_EQ(j.st->Dyn.DERIV(1), 0.0f);
        EXPECT_FLOAT_EQ(j.st->Dyn.DERIV(2), 0.0f);
    }
}

TEST(Extinction, Becker_Coppens_Factor_Derivatives) {
    const refine::BC_Record rec{2.0e-4f, 0.9f, 0.6f, 0.05f};
    for (int type : {1, 2}) {
        const auto r = refine::Becker_Coppens_Extinction(4000.0f, rec, 0.4f, 0.7f, type);
        EXPECT_LT(r.y, 1.0f);
        const double dr = 1e-3, dg = 1e-3;
        const double fr = (refine::Becker_Coppens_Extinction(4000.0f, rec, 0.4f + dr, 0.7f, type).y -
                           refine::Becker_Coppens_Extinction(4000.0f, rec, 0.4f - dr, 0.7f, type).y) / (2 * dr);
        const double fg = (refine::Becker_Coppens_Extinction(4000.0f, rec, 0.4f, 0.7f + dg, type).y -
                           refine::Becker_Coppens_Extinction(4000.0f, rec, 0.4f, 0.7f - dg, type).y) / (2 * dg);
        EXPECT_NEAR(r.dy_dr, fr, 2e-2 * std::fabs(fr) + 1e-6) << type;
        EXPECT_NEAR(r.dy_dg, fg, 2e-2 * std::fabs(fg) + 1e-6) << type;
    }
    // No extinction for other types, and none (rather than a division by zero) for r, g or lambda_e 0.
    EXPECT_FLOAT_EQ(refine::Becker_Coppens_Extinction(4000.0f, rec, 0.4f, 0.7f, 3).y, 1.0f);
    EXPECT_FLOAT_EQ(refine::Becker_Coppens_Extinction(4000.0f, rec, 0.0f, 0.7f, 1).dy_dr, 0.0f);
    EXPECT_FLOAT_EQ(refine::Becker_Coppens_Extinction(4000.0f, {2e-4f, 0.0f, 0.6f, 0.05f}, 0.4f, 0.7f, 2).y, 1.0f);
    // A = B = 0: y = 1/sqrt(1 + 2x).
    const auto z = refine::Becker_Coppens_Extinction(4000.0f, {2e-4f, 0.9f, 0, 0}, 0.4f, 0.7f, 2);
    const float h = 1.5f * 0.4f / 0.9f, phi = 1.0f / (1.0f + h / 1.05f), x = (2e-4f * 4000.0f / 1.5f) * h * phi;
    EXPECT_NEAR(z.y, 1.0f / std::sqrt(1.0f + 2 * x), 1e-6);
}

} // namespace
