// The pattern summation: point count and title of the default conditions, peak areas and centres,
// windows at and beyond the ends, and the widths that used to give NaN or divide by zero.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "difrin/pattern_summation.hpp"

namespace {

using namespace Difrin;
using TSML_Diffraction_Patterns::Diffraction_Pattern;
using TSML_Hkl_Tools::Hkl_Sf_List_Type;

Hkl_Sf_List_Type one_reflection(float stl, float F, int mult) {
    Hkl_Sf_List_Type list;
    list.Reflections.resize(1);
    list.Count = 1;
    list.Reflections[0].S = stl;
    list.Reflections[0].F_Calc = F;
    list.Reflections[0].Mult = mult;
    return list;
}

double sum_y(const Diffraction_Pattern& p) {
    double s = 0.0;
    for (int i = 0; i < p.npts; ++i) {
        EXPECT_TRUE(std::isfinite(p.ycalc[std::size_t(i)])) << i;
        s += p.ycalc[std::size_t(i)];
    }
    return s;
}

TEST(Calc_Powder_Pattern, DefaultConditionsGiveTheirPointsAndTitle) {
    const Powder_Pattern_Conditions c;
    Diffraction_Pattern p;
    Calc_Powder_Pattern(c, Hkl_Sf_List_Type{}, p);
    EXPECT_EQ(p.npts, 2781);
    ASSERT_EQ(p.x.size(), 2781u);
    EXPECT_FLOAT_EQ(p.x[0], 1.0f);
    EXPECT_NEAR(p.x[2780], 140.0f, 1e-3f);
    EXPECT_EQ(p.title.trimmed(),
              "Default Powder Pattern (neutrons)  => lambda,Ls,Gs:  1.5600 4900.0 4900.0");
    EXPECT_EQ(std::string(p.scattering_variable.view()).substr(0, 7), "2-Theta");
    EXPECT_EQ(std::string(p.instrument.view()).substr(0, 18), "Calculated Pattern");
    EXPECT_TRUE(p.constant_step);
    EXPECT_FLOAT_EQ(p.t_sample, 300.0f);
    EXPECT_FLOAT_EQ(p.aux_real, 1.0f);
    EXPECT_EQ(sum_y(p), 0.0);  // an empty list leaves zeros
}

// The integrated intensity M |F|^2 s 0.5/(cos sin^2) lands under a peak centred at 2theta; for X-rays
// times the polarisation (1 + cos^2 2theta)/2 of an unpolarised beam.
TEST(Calc_Powder_Pattern, PeakAreaAndCentre) {
    struct Case { float Ls, X; int radiation; float stl; };
    const Case cases[] = {{1.0e7f, 0.0f, 1, 0.25f}, {4900.0f, 0.0015f, 1, 0.25f}, {300.0f, 0.02f, 1, 0.25f},
                          {4900.0f, 0.0015f, 0, 0.25f}, {4900.0f, 0.0015f, 0, 0.55f}};  // Gaussian to Lorentzian
    for (const Case& k : cases) {
        Powder_Pattern_Conditions c;
        c.radiation = k.radiation;
        c.step = 0.01f;
        c.Ls = k.Ls;
        c.X = k.X;
        c.scalef = 0.5f;
        const float stl = k.stl;
        Diffraction_Pattern p;
        const Summation_Warnings w = Calc_Powder_Pattern(c, one_reflection(stl, 3.0f, 6), p);
        EXPECT_TRUE(w.warning.empty());
        const double s = stl * c.lambda, th = std::asin(s), cost = std::cos(th);
        const double pol = k.radiation == 1 ? 1.0 : (1 + std::pow(std::cos(2 * th), 2)) / 2;
        const double Ik = 6 * 0.5 * 9.0 * 0.5 / (cost * s * s) * pol;
        const double area = sum_y(p) * c.step;
        EXPECT_NEAR(area, Ik, 0.02 * Ik) << k.Ls;  // the window cuts a little of the Lorentzian tails
        double m = 0.0;
        for (int i = 0; i < p.npts; ++i) m += p.x[std::size_t(i)] * p.ycalc[std::size_t(i)];
        EXPECT_NEAR(m / sum_y(p), 2 * th * 180 / M_PI, 0.02) << k.Ls;
    }
}

TEST(Calc_Powder_Pattern, WindowsAtAndBeyondTheEnds) {
    Powder_Pattern_Conditions c;
    c.thmin = 40.0f;
    c.thmax = 60.0f;
    struct Case { float two_theta; bool adds; };
    const Case cases[] = {{20.0f, false}, {100.0f, false}, {40.5f, true}, {59.8f, true}};
    for (const Case& k : cases) {
        const float stl = std::sin(k.two_theta / 2 * float(M_PI) / 180) / c.lambda;
        Diffraction_Pattern p;
        Calc_Powder_Pattern(c, one_reflection(stl, 1.0f, 1), p);
        EXPECT_EQ(sum_y(p) > 0.0, k.adds) << k.two_theta;
        if (k.adds) EXPECT_GT(p.ycalc[k.two_theta < 50 ? 0 : std::size_t(p.npts - 1)], 0.0f) << k.two_theta;
    }
}

// Widths that give NaN or Inf as the formulas stand: HG^2 < 0 is taken as 0, a peak at 180 degrees or of
// no width is left out, each counted in one warning.
TEST(Calc_Powder_Pattern, BadWidthsGiveAWarningAndNoNaN) {
    Powder_Pattern_Conditions c;
    c.W = -0.5f;
    c.U = 0.0f;
    c.V = 0.0f;
    Hkl_Sf_List_Type list = one_reflection(0.3f, 2.0f, 2);
    list.Reflections.push_back(list.Reflections[0]);
    list.Reflections[1].S = 1.0f / c.lambda;  // 2theta = 180
    list.Count = 2;
    Diffraction_Pattern p;
    const Summation_Warnings w = Calc_Powder_Pattern(c, list, p);
    EXPECT_EQ(w.negative_gaussian, 1);
    EXPECT_EQ(w.skipped, 1);
    EXPECT_EQ(w.warning.rfind("Negative Gaussian width at 2theta = ", 0), 0u) << w.warning;
    EXPECT_GT(sum_y(p), 0.0);  // the first peak, Lorentzian alone, is still there

    // no width at all: Gaussian and Lorentzian terms both zero
    Powder_Pattern_Conditions z;
    z.U = z.V = z.W = z.X = 0.0f;
    z.Ls = z.Gs = 1.0e30f;
    const Summation_Warnings wz = Calc_Powder_Pattern(z, one_reflection(0.3f, 2.0f, 2), p);
    EXPECT_EQ(wz.skipped, 1);
    EXPECT_EQ(sum_y(p), 0.0);
}

TEST(Two_Theta_Range, RefusedRanges) {
    struct Case { float thmin, step, thmax; bool ok; };
    const Case cases[] = {
        {1.0f, 0.05f, 140.0f, true}, {10.0f, 0.05f, 10.01f, true},
        {1.0f, 0.0f, 140.0f, false}, {1.0f, -0.05f, 140.0f, false}, {140.0f, 0.05f, 1.0f, false},
        {10.0f, 0.05f, 10.0f, false}, {0.0f, 1.0e-6f, 140.0f, false}, {1.0f, NAN, 140.0f, false},
    };
    for (const Case& k : cases) EXPECT_EQ(Two_Theta_Range_Is_Valid(k.thmin, k.step, k.thmax), k.ok) << k.thmin << " " << k.step << " " << k.thmax;
    EXPECT_EQ(Pattern_Point_Count(1.0f, 0.05f, 140.0f), 2781);

    Powder_Pattern_Conditions c;
    c.step = 0.0f;
    Diffraction_Pattern p;
    Calc_Powder_Pattern(c, one_reflection(0.3f, 1.0f, 1), p);
    EXPECT_EQ(p.npts, 0);
    EXPECT_TRUE(p.x.empty());
    EXPECT_TRUE(TSML_Diffraction_Patterns::Err_Pattern.Err_Flag);
}

TEST(Pattern_Conditions, MaximumSinThetaOverLambdaFollowsTheRange) {
    Powder_Pattern_Conditions c;
    EXPECT_NEAR(c.stlmax, std::sin(75 * M_PI / 180) / 1.56, 1e-6);
    c.thmax = 100.0f;
    c.lambda = 1.54f;
    Update_Max_Sin_Theta_Over_Lambda(c);
    EXPECT_NEAR(c.stlmax, std::sin(55 * M_PI / 180) / 1.54, 1e-6);
    c.thmax = 175.0f;
    Update_Max_Sin_Theta_Over_Lambda(c);
    EXPECT_NEAR(c.stlmax, 1 / 1.54, 1e-6);  // capped at 90 degrees
}

} // namespace
