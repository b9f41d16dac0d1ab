// Width arithmetic: the TCH combination at its limits and its derivatives against finite differences,
// the combined routine's modes, and the pseudo-Voigt to Voigt conversion against the FWHM of the
// Voigt profile computed by scipy (tests/data/voigt_fwhm.txt, made by tools/peak_shapes/voigt_widths.py).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "math/splines.hpp"
#include "refine/data/tch_widths.hpp"

namespace {

TEST(TchWidths, LimitsOfThePureShapes) {
    float H, eta;
    refine::TCH_Fwhm_Eta(0.37f, 0.0f, H, eta);
    EXPECT_FLOAT_EQ(H, 0.37f);
    EXPECT_EQ(eta, 1.0E-6f);
    refine::TCH_Fwhm_Eta(0.0f, 0.21f, H, eta);
    EXPECT_FLOAT_EQ(H, 0.21f);
    EXPECT_NEAR(eta, 1.36603f - 0.47719f + 0.11116f, 1e-6);
}

TEST(TchWidths, DerivativesMatchFiniteDifferences) {
    for (float g : {0.05f, 0.2f, 0.8f}) {
        for (float l : {0.01f, 0.15f, 0.6f}) {
            float H, eta;
            refine::TCH_Fwhm_Eta(g, l, H, eta);
            float hg, hl, eg, el;
            refine::TCH_Derivatives(g, l, H, hg, hl, eg, el);
            const auto at = [](double gg, double ll, double& h, double& e) {
                float hf, ef;
                refine::TCH_Fwhm_Eta(float(gg), float(ll), hf, ef);
                h = hf;
                e = ef;
            };
            const double s = 1e-3 * (g + l);
            double h1, e1, h2, e2;
            at(g + s, l, h1, e1);
            at(g - s, l, h2, e2);
            SCOPED_TRACE("HG " + std::to_string(g) + " HL " + std::to_string(l));
            EXPECT_NEAR(hg, (h1 - h2) / (2 * s), 2e-3);
            EXPECT_NEAR(eg, (e1 - e2) / (2 * s), 5e-3 * std::fabs(eg) + 2e-3);
            at(g, l + s, h1, e1);
            at(g, l - s, h2, e2);
            EXPECT_NEAR(hl, (h1 - h2) / (2 * s), 2e-3);
            EXPECT_NEAR(el, (e1 - e2) / (2 * s), 5e-3 * std::fabs(el) + 2e-3);
        }
    }
}

TEST(TchWidths, CombinedModesAgreeWithTheSeparateRoutines) {
    const float g = 0.3f, l = 0.12f;
    float H0, eta0, dhg, dhl, deg, del;
    refine::TCH_Fwhm_Eta(g, l, H0, eta0);
    refine::TCH_Derivatives(g, l, H0, dhg, dhl, deg, del);
    float H = 0, q = 0, eta = 0;
    refine::TCH_Combined(0, g, l, H, q, &eta);
    EXPECT_FLOAT_EQ(H, H0);
    EXPECT_FLOAT_EQ(q, l / H0);
    EXPECT_FLOAT_EQ(eta, eta0);
    float a = 0, b = 0, c = 0;
    refine::TCH_Combined(1, g, l, H, q, nullptr, &a, &b);
    EXPECT_FLOAT_EQ(a, dhg);
    EXPECT_FLOAT_EQ(b, dhl);
    refine::TCH_Combined(2, g, l, H, q, nullptr, nullptr, nullptr, &c);
    // deta/dHL = deta/dq (1 - q dH/dHL) / H
    EXPECT_FLOAT_EQ(c * (1 - q * dhl) / H, del);
    // Mode 1 with one output missing, and other modes, leave everything alone.
    a = b = c = -7.0f;
    refine::TCH_Combined(1, g, l, H, q, nullptr, &a, nullptr);
    refine::TCH_Combined(3, g, l, H, q, &c, &a, &b, &c);
    EXPECT_EQ(a, -7.0f);
    EXPECT_EQ(b, -7.0f);
    EXPECT_EQ(c, -7.0f);
    EXPECT_FLOAT_EQ(H, H0);
}

// The scipy Voigt FWHM for HG + HL = 1, tabulated against rho = HL/(HG + HL), as a natural spline.
struct Voigt_Fwhm {
    std::vector<float> rho, g, g2;
    Voigt_Fwhm() {
        std::ifstream in(std::string(TESSERA_TEST_DATA) + "/voigt_fwhm.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream s(line);
            float r, v;
            s >> r >> v;
            rho.push_back(r);
            g.push_back(v);
        }
        g2.resize(g.size());
        TSML_Maths::Spline_Setup(rho, g, int(g.size()), 2e30f, 2e30f, g2);
    }
    float operator()(float hg, float hl) const {
        const float s = hg + hl;
        return s * TSML_Maths::Spline_Value(rho, g, g2, int(g.size()), hl / s);
    }
};

TEST(PvToVoigtWidths, TheVoigtOfTheWidthsHasTheFwhmOfThePseudoVoigt) {
    const Voigt_Fwhm voigt;
    ASSERT_EQ(voigt.rho.size(), 101u);
    for (float H : {0.05f, 1.0f, 7.5f}) {
        for (int k = 0; k <= 20; ++k) {
            const float eta = 0.05f * float(k);
            float hg, hl;
            refine::PV_To_Voigt_Widths(H, eta, hg, hl);
            SCOPED_TRACE("H " + std::to_string(H) + " eta " + std::to_string(eta));
            EXPECT_GE(hg, 0.0f);
            EXPECT_GE(hl, 0.0f);
            EXPECT_NEAR(voigt(hg, hl) / H, 1.0, 0.005);
        }
    }
}

TEST(PvToVoigtWidths, PureShapesAndTheClampAtTheLorentzianEnd) {
    float hg, hl;
    refine::PV_To_Voigt_Widths(0.4f, 0.0f, hg, hl);
    EXPECT_NEAR(hg, 0.4f, 0.004f);
    EXPECT_NEAR(hl, 0.0f, 0.001f);
    // The fit gives HG = -0.0044 H at eta = 1; no width is negative.
    refine::PV_To_Voigt_Widths(0.4f, 1.0f, hg, hl);
    EXPECT_EQ(hg, 0.0f);
    EXPECT_NEAR(hl, 0.4f, 0.004f);
    // Above 1 the pseudo-Voigt is more peaked than a Lorentzian: a Gaussian width alone.
    refine::PV_To_Voigt_Widths(0.4f, 1.2f, hg, hl);
    EXPECT_EQ(hl, 0.0f);
    EXPECT_NEAR(hg, 2.0f * 0.4f / (2.0f * (1.2f / 3.1415927f - 0.2f / 2.1289341f)) / 2.1289341f, 1e-6);
}

} // namespace
