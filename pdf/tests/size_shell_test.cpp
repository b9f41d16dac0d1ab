// Size envelope, unit-area Gaussian and lattice shell.
#include "pdf/size_shell.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PdfShell, EnvelopeCoefficientsAndDerivative) {
    // n = 3: exp(-x)(1 + x/2); n = 5: exp(-x)(1 + 0.7x + 0.2x^2 + 0.05x^3/6); n = 4 and 6 from their coefficients.
    const std::vector<float> r{0.0f, 0.5f, 2.0f, 7.5f, 20.0f};
    const float D = 3.0f;
    struct Case { int n; std::vector<double> c; };
    const Case cases[] = {{3, {1, 0.5}}, {4, {1, 0.625, 0.25}}, {5, {1, 0.7, 0.4, 0.05}}, {6, {1, 0.75, 0.5, 0.225, -0.1}}};
    for (const auto& c : cases) {
        // The two spare slots start at 9, so the zero checks after the loop pass only if the call
        // itself wrote beyond the last grid point.
        std::vector<float> y(r.size() + 2, 9.0f), dy(r.size() + 2, 9.0f);
        pdf::Particle_Size_Envelope(r, D, c.n, y, dy);
        for (std::size_t i = 0; i < r.size(); ++i) {
            const double x = r[i] / D;
            double s = 0.0, f = 1.0;
            for (std::size_t k = 0; k < c.c.size(); ++k) {
                // f runs through k!, so for n = 5 the coefficient 0.4 at k = 2 is divided by 2 and
                // gives the 0.2x^2 term.
                if (k > 0) f *= static_cast<double>(k);
                s += c.c[k] * std::pow(x, static_cast<double>(k)) / f;
            }
            EXPECT_NEAR(y[i], std::exp(-x) * s, 1e-6) << "n " << c.n << " r " << r[i];
            std::vector<float> yp(r.size()), ym(r.size());
            pdf::Particle_Size_Envelope(r, D + 1e-3f, c.n, yp);
            pdf::Particle_Size_Envelope(r, D - 1e-3f, c.n, ym);
            // The derivative is taken with respect to D, not r: a central difference with step
            // 1e-3, hence the division by 2e-3. That division magnifies float rounding, so the
            // tolerance is looser than for y.
            EXPECT_NEAR(dy[i], (yp[i] - ym[i]) / 2e-3f, 2e-4) << "n " << c.n << " r " << r[i];
        }
        EXPECT_EQ(y[0], 1.0f);
        EXPECT_EQ(dy[0], 0.0f);
        EXPECT_EQ(y[r.size()], 0.0f); // cleared beyond the grid
        EXPECT_EQ(dy[r.size() + 1], 0.0f);
    }
}

TEST(PdfShell, Gaussian) {
    const std::vector<float> x{0.0f, 0.15f, -0.15f};
    const auto g = pdf::Gauss_Fwhm_Grid(x, 0.3f);
    EXPECT_FLOAT_EQ(g[0], 0.93943727f / 0.3f);
    // 0.15 is half of the full width 0.3, where the curve has fallen to half its peak.
    EXPECT_NEAR(g[1], 0.5f * g[0], 1e-5f * g[0]);
    EXPECT_EQ(g[1], g[2]);
    EXPECT_TRUE(pdf::Gauss_Fwhm_Grid({}, 0.3f).empty());
}

TEST(PdfShell, LatticeShells) {
    TSML_Crystal_Metrics::Cell_Type cube;
    TSML_Crystal_Metrics::Set_Cell({4, 4, 4}, {90, 90, 90}, cube);
    int count = -1;
    std::vector<std::array<float, 3>> t(3);
    float F = 0.0f;
    pdf::Lattice_Vectors_Shell(cube, 0.0f, 4.0f, count, t, &F);
    EXPECT_NEAR(F, 4.0f * std::sqrt(3.0f), 1e-5f);
    // With edge 4 the reach is (4 + 6.93) / 4 = 2.73 cells, so squared index lengths up to 7.46
    // count: 1 + 6 + 12 + 8 + 6 + 24 + 24 = 81 for lengths 0 to 6. The assertions stop the test
    // before the loops index t.
    ASSERT_EQ(count, 81);
    ASSERT_EQ(t.size(), 81u);
    EXPECT_EQ(t[0], (std::array<float, 3>{0, 0, 0}));
    for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(t[i][0] * t[i][0] + t[i][1] * t[i][1] + t[i][2] * t[i][2], 1.0f);
    for (int i = 1; i < count; ++i) {
        const float s = t[i][0] * t[i][0] + t[i][1] * t[i][1] + t[i][2] * t[i][2];
        EXPECT_LE(s, 7.0f);
        EXPECT_GE(s, t[i - 1][0] * t[i - 1][0] + t[i - 1][1] * t[i - 1][1] + t[i - 1][2] * t[i - 1][2]);
    }
    TSML_Crystal_Metrics::Cell_Type mono;
    TSML_Crystal_Metrics::Set_Cell({1, 1, 1}, {90, 120, 90}, mono);
    pdf::Lattice_Vectors_Shell(mono, 0.0f, 0.0f, count, t, &F);
    // F is the longest body diagonal: at 120 degrees a+b+c has length sqrt(2), but a+b-c has
    // length 2.
    EXPECT_NEAR(F, 2.0f, 1e-5f);
    // Nothing in the shell: the origin alone.
    pdf::Lattice_Vectors_Shell(cube, 30.0f, -20.0f, count, t);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(t.size(), 1u);
}

} // namespace
