// The Gaussian fit of form-factor points: the gradient is that of the sum of squares, the steps
// lower it, the stated edge cases (one point, nine points, a2 of 0, no steps) and the guards that
// end the steps instead of producing NaN.
#include <gtest/gtest.h>

#include <cmath>

#include "refine/sfac/form_factor_fit.hpp"
#include "sfac_fixture.hpp"

using namespace refine;

namespace {

Gauss_Fit_Data Points(int n) {
    // f = 2 exp(-3 s^2) + 1 exp(-0.5 s^2) + 0.5 at s = 0.05 .. in steps of 0.05.
    Gauss_Fit_Data d;
    d.npts = n;
    for (int i = 0; i < n; ++i) {
        const float s = 0.05f * float(i + 1);
        d.s2[std::size_t(i)] = s * s;
        d.f[std::size_t(i)] = 2.0f * std::exp(-3.0f * s * s) + std::exp(-0.5f * s * s) + 0.5f;
    }
    return d;
}

} // namespace

TEST(FormFactorFit, GradientIsThatOfTheSumOfSquares) {
    const auto d = Points(12);
    Gauss_Fit_Params p{1.1f, 2.2f, 0.8f, 0.4f, 0.2f, 1.5f, 0.1f, 3.0f, 0.3f, 0.0f};
    Gauss_Fit_Params g{};
    Gauss_Fit_Gradient(d, p, g);
    for (int k = 0; k < 9; ++k) {
        auto u = p, w = p;
        const float h = 1e-3f;
        u[std::size_t(k)] += h;
        w[std::size_t(k)] -= h;
        const double fd = (double(Gauss_Fit_Sum_Squares(d, u)) - Gauss_Fit_Sum_Squares(d, w)) / (2.0 * h);
        EXPECT_NEAR(g[std::size_t(k)], fd, 2e-2 * std::max(1.0, std::abs(fd))) << k;
    }
    EXPECT_EQ(g[9], 0.0f);
}

TEST(FormFactorFit, StepsLowerTheSumOfSquaresAndKeepTheInactiveParameters) {
    for (int n : {1, 3, 9, 20}) {
        const auto d = Points(n);
        const int m = Gauss_Fit_Active(n);
        Gauss_Fit_Params p{};
        for (int i = 0; i < m; ++i) p[std::size_t(i)] = float(i + 1);
        const float before = Gauss_Fit_Sum_Squares(d, p);
        auto q = p;
        Minimise_DFP(d, q, 0, m);
        EXPECT_EQ(q, p); // no steps: unchanged
        Minimise_DFP(d, q, 3, m);
        EXPECT_LE(Gauss_Fit_Sum_Squares(d, q), before) << n;
        for (int i = m; i < 10; ++i) EXPECT_EQ(q[std::size_t(i)], 0.0f) << n << " parameter " << i + 1;
        for (float v : q) EXPECT_TRUE(std::isfinite(v));
    }
    // One point: the model is the constant a1, which the steps move to the point's value.
    auto one = Points(1);
    Gauss_Fit_Params p{1.0f};
    Minimise_DFP(one, p, 3, 1);
    EXPECT_NEAR(p[0], one.f[0], 1e-4);
    // Points the model already passes through: a vanishing gradient ends the steps at once.
    Gauss_Fit_Data flat;
    flat.npts = 2;
    flat.f = {1.0f, 1.0f};
    Gauss_Fit_Params c{1.0f, 0.0f};
    Minimise_DFP(flat, c, 3, 2);
    EXPECT_EQ(c[0], 1.0f);
}

TEST(FormFactorFit, RecordOfTheSpecies) {
    auto st = sfac_test::New_State();
    const auto d = Points(12);
    for (int i = 1; i <= 12; ++i) {
        st->Pat.Sfac_Tab_X(i, 1) = std::sqrt(d.s2[std::size_t(i - 1)]);
        st->Pat.Sfac_Tab_Y(i, 1) = d.f[std::size_t(i - 1)];
    }
    st->Pat.Scat_Coef(11, 2, 1) = 26.0f;
    st->Pat.Scat_Val1(2, 1) = 0.5f;
    Fit_Form_Factor_Points(*st, 2, 12, 1);
    float f0 = 0.0f;
    for (int i = 1; i <= 9; i += 2) f0 += st->Pat.Scat_Coef(i, 2, 1);
    EXPECT_FLOAT_EQ(st->Pat.Scat_Coef(10, 2, 1), f0);
    EXPECT_EQ(st->Pat.Scat_Coef(11, 2, 1), 26.0f); // Z and f' untouched
    EXPECT_EQ(st->Pat.Scat_Val1(2, 1), 0.5f);
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(std::isfinite(st->Pat.Scat_Coef(i, 2, 1)));
    EXPECT_NE(st->Pat.Scat_Coef(3, 2, 1), 0.0f); // a2 of exactly 0 would be stored as -1e-6
    // One point: a2 stays 0 and is stored as -1e-6.
    Fit_Form_Factor_Points(*st, 3, 1, 1);
    EXPECT_FLOAT_EQ(st->Pat.Scat_Coef(3, 3, 1), -1.0e-6f);
    // Points outside the pattern's table or an unknown species leave the store alone.
    Fit_Form_Factor_Points(*st, 99, 12, 1);
    Fit_Form_Factor_Points(*st, 2, 12, 7);
}
