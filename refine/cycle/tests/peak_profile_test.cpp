// Profile_Value and its helpers: unit area and stated FWHM of every symmetric code, the slope term
// against finite differences of the value, the Pearson VII coefficients against the exact Gamma ratio,
// the reductions of the triple and split pseudo-Voigts, the numerical profile and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "refine/cycle/peak_profile.hpp"
#include "reflections/axial_divergence.hpp"
#include "reflections/tof_shapes.hpp"

namespace {

using refine::Peak_Profile_State;
using refine::Profile_Value;
using refine::Profile_Work;

struct Fixture {
    refine::Capture_Messages cap;
    refine::Message_Interface msg = cap.iface();
    Profile_Work w;
    std::ostringstream out;
    Fixture() { w.size(2, 2); }
    // The profile at Delta from the peak, with q formed from the state's FWHM as the callers form it.
    float at(Peak_Profile_State& ps, int npr, float delta) {
        ps.Delta = delta;
        const float x = delta / ps.Fwhm;
        return Profile_Value(w, ps, 1, npr, x * x, 0.0f, msg);
    }
    void pearson(Peak_Profile_State& ps) { refine::Pearson_VII(w, ps, 1, out, msg); }
};

Peak_Profile_State peak(float H, float shape) {
    Peak_Profile_State ps;
    ps.Phase_Now = 1;
    ps.Fwhm = H;
    ps.Fwhm_Right = H;
    ps.Shape_Now = shape;
    ps.Shape_Right_Now = shape;
    return ps;
}

// Integral over Delta by the trapezium rule on a fine grid far into the tails (the Lorentzian tail
// beyond the grid is added analytically through its 1/Delta^2 form).
double area(Fixture& f, Peak_Profile_State& ps, int npr, double half_range, double tail_coeff) {
    const int n = 400000;
    const double h = 2.0 * half_range / n;
    double s = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double d = -half_range + i * h;
        const double v = f.at(ps, npr, float(d));
        s += (i == 0 || i == n) ? 0.5 * v : v;
    }
    return s * h + 2.0 * tail_coeff / half_range;
}

TEST(ProfileValue, UnitAreaHalfMaximumAtHalfWidthAndPeakHeights) {
    struct Case {
        int npr;
        float shape;
        double height; // value at q = 0 times H
        double tail;   // Omega ~ tail / Delta^2 far out (Lorentzian parts), added beyond the grid
    };
    const float H = 0.3f;
    const Case cases[] = {
        {0, 0.0f, 0.93943727, 0.0},
        {1, 0.0f, 0.63661975, 0.63661975 * H / 4.0},
        {2, 0.0f, 0.81944966, 0.0},
        {3, 0.0f, 0.76642096, 0.0},
        {5, 0.4f, 0.6 * 0.93943727 + 0.4 * 0.63661975, 0.4 * 0.63661975 * H / 4.0},
        {6, 1.0f, 0.63661975, 0.63661975 * H / 4.0},
        {6, 2.5f, -1.0, 0.0},
        {11, 0.7f, 0.3 * 0.93943727 + 0.7 * 0.63661975, 0.7 * 0.63661975 * H / 4.0},
    };
    for (const Case& c : cases) {
        Fixture f;
        Peak_Profile_State ps = peak(H, c.shape);
        if (c.npr == 6) f.pearson(ps);
        SCOPED_TRACE("code " + std::to_string(c.npr) + " shape " + std::to_string(c.shape));
        const float top = f.at(ps, c.npr, 0.0f);
        if (c.height > 0) {
            EXPECT_NEAR(top * H, c.height, 1e-6);
        }
        EXPECT_NEAR(f.at(ps, c.npr, 0.5f * H) / top, 0.5, 2e-6);
        EXPECT_NEAR(f.at(ps, c.npr, -0.5f * H) / top, 0.5, 2e-6);
        EXPECT_NEAR(area(f, ps, c.npr, 2000.0 * H, c.tail), 1.0, 2e-4);
    }
}

TEST(ProfileValue, SlopeTermIsMinusTheLogDerivativeInQ) {
    const float H = 0.25f;
    const struct {
        int npr;
        float shape;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 0.3f}, {6, 1.7f}, {11, 0.6f}};
    for (const auto& c : cases) {
        for (float x : {0.1f, 0.45f, 1.3f}) {
            Fixture f;
            Peak_Profile_State ps = peak(H, c.shape);
            if (c.npr == 6) f.pearson(ps);
            ps.Delta = x * H;
            const double q = double(x) * x, h = 1e-3 * q;
            const double up = Profile_Value(f.w, ps, 1, c.npr, float(q + h), 0.0f, f.msg);
            const double dn = Profile_Value(f.w, ps, 1, c.npr, float(q - h), 0.0f, f.msg);
            Profile_Value(f.w, ps, 1, c.npr, float(q), 0.0f, f.msg);
            const double fd = -(std::log(up) - std::log(dn)) / (2.0 * h);
            SCOPED_TRACE("code " + std::to_string(c.npr) + " x " + std::to_string(x));
            EXPECT_NEAR(ps.Slope_Term, fd, 2e-3 * std::fabs(fd) + 1e-4);
        }
    }
}

TEST(ProfileValue, PseudoVoigtHelpersAreTheirDerivatives) {
    for (float eta : {0.0f, 0.35f, 1.0f}) {
        for (float q : {0.01f, 0.2f, 1.5f}) {
            const float h = 1e-3f;
            const double slope = -(double(refine::PV_Value(eta, q + h)) - refine::PV_Value(eta, q - h)) / (2.0 * h);
            EXPECT_NEAR(refine::PV_Slope(eta, q), slope, 2e-3);
            EXPECT_NEAR(refine::PV_Eta_Derivative(q),
                        (double(refine::PV_Value(eta + h, q)) - refine::PV_Value(eta - h, q)) / (2.0 * h), 1e-3);
            EXPECT_NEAR(refine::PV_Unit_Height_Eta_Derivative(q),
                        (double(refine::PV_Unit_Height(eta + h, q)) - refine::PV_Unit_Height(eta - h, q)) / (2.0 * h),
                        1e-3);
        }
    }
    EXPECT_FLOAT_EQ(refine::PV_Unit_Height(0.3f, 0.0f), 1.0f);
    float fa = -1, fb = -1;
    EXPECT_FLOAT_EQ(refine::Exp_Gauss_Terms(0.0f, fa, fb), 1.0f);
    EXPECT_EQ(fa, 0.0f);
    EXPECT_EQ(fb, 0.0f);
    const float x = 0.7f;
    const float g = refine::Exp_Gauss_Terms(x, fa, fb);
    EXPECT_FLOAT_EQ(fa, 2 * x * g);
    EXPECT_FLOAT_EQ(fb, (4 * x * x - 3) * fa);
}

// The Gamma ratio is interpolated linearly in a table of step 0.02 and raised by the exact recurrence:
// good to 8.3e-4 relative at worst (mid-interval near 0.61, repeated at every unit above it), and the
// interpolated slope to 1.1e-2 in d ln w/dm near 0.61, 2.5e-3 from 0.7 and 2.6e-4 from 1.0.
double ratio_slope_tolerance(double m) {
    const double mp = m - std::floor(m - 0.6);
    return mp < 0.7 ? 1.1e-2 : mp < 1.0 ? 2.5e-3 : 2.6e-4;
}

double exact_log_omega(double m, double q) {
    const double e2 = std::pow(2.0, 1.0 / m) - 1.0;
    const double c = 2.0 * std::exp(std::lgamma(m) - std::lgamma(m - 0.5)) * std::sqrt(e2) / std::sqrt(M_PI);
    return std::log(c) - m * std::log(1.0 + 4.0 * e2 * q);
}

TEST(PearsonVII, CoefficientsFollowTheExactGammaRatio) {
    Fixture f;
    for (double m = 0.6; m <= 10.0; m += 0.037) {
        const refine::Pearson_Coeffs c = refine::Pearson_VII_Coeffs(float(m), f.out, f.msg);
        const double w = std::exp(std::lgamma(m) - std::lgamma(m - 0.5));
        const double e2 = std::pow(2.0, 1.0 / m) - 1.0;
        SCOPED_TRACE(m);
        EXPECT_NEAR(c.Norm / (2.0 * w * std::sqrt(e2) / std::sqrt(M_PI)), 1.0, 8.5e-4);
        EXPECT_NEAR(c.Four_E2, 4.0 * e2, 1e-5 * 4.0 * e2);
        EXPECT_NEAR(c.Four_M_E2, 4.0 * m * e2, 1e-5 * 4.0 * m * e2);
    }
    // At the table's knots the ratio is the tabulated one, and m = 1 is the Lorentzian.
    for (double m : {0.6, 1.0, 1.5, 2.5, 7.0}) {
        const auto c = refine::Pearson_VII_Coeffs(float(m), f.out, f.msg);
        const double e2 = std::pow(2.0, 1.0 / m) - 1.0;
        EXPECT_NEAR(c.Norm / (2.0 * std::exp(std::lgamma(m) - std::lgamma(m - 0.5)) * std::sqrt(e2) / std::sqrt(M_PI)),
                    1.0, 1e-5)
            << m;
    }
    const auto c1 = refine::Pearson_VII_Coeffs(1.0f, f.out, f.msg);
    EXPECT_NEAR(c1.Norm, 0.63661975, 2e-6);
    EXPECT_NEAR(c1.Four_E2, 4.0, 1e-6);
    EXPECT_TRUE(f.out.str().empty());
}

TEST(PearsonVII, ExponentDerivativeTermsMatchFiniteDifferences) {
    // d ln Omega / dm = d ln c/dm - ln D + r q / D with D = 1 + 4 e^2 q: the terms the profile step uses,
    // against central differences of the exact log-profile.
    Fixture f;
    for (float m : {0.65f, 1.0f, 1.3f, 2.2f, 3.5f, 4.7f, 8.9f}) {
        for (float q : {0.05f, 0.6f, 3.0f}) {
            const double h = 1e-5;
            const double fd = (exact_log_omega(m + h, q) - exact_log_omega(m - h, q)) / (2.0 * h);
            const auto c = refine::Pearson_VII_Coeffs(m, f.out, f.msg);
            const double d = 1.0 + double(c.Four_E2) * q;
            const double analytic = c.Dlnc_Dm - std::log(d) + c.R_Term * q / d;
            SCOPED_TRACE("m " + std::to_string(m) + " q " + std::to_string(q));
            EXPECT_NEAR(analytic, fd, ratio_slope_tolerance(m) + 2e-5 * std::fabs(fd));
        }
    }
    // The profile itself follows the coefficients: code 6 is c / D^m / H.
    Peak_Profile_State ps = peak(0.5f, 2.2f);
    f.pearson(ps);
    const auto c = refine::Pearson_VII_Coeffs(2.2f, f.out, f.msg);
    EXPECT_FLOAT_EQ(Profile_Value(f.w, ps, 1, 6, 0.3f, 0.0f, f.msg),
                    c.Norm / std::pow(1.0f + c.Four_E2 * 0.3f, 2.2f) / 0.5f);
}

TEST(PearsonVII, ExponentBelowTheTableStops) {
    Fixture f;
    EXPECT_NO_THROW(refine::Pearson_VII_Coeffs(0.6f, f.out, f.msg));
    EXPECT_THROW(refine::Pearson_VII_Coeffs(0.5999f, f.out, f.msg), refine::Fatal_Stop);
    // A huge exponent would raise the table value about m times (and overflow the count): refused.
    EXPECT_NO_THROW(refine::Pearson_VII_Coeffs(1.0e4f, f.out, f.msg));
    EXPECT_THROW(refine::Pearson_VII_Coeffs(1.0e30f, f.out, f.msg), refine::Fatal_Stop);
    EXPECT_THROW(refine::Pearson_VII_Coeffs(INFINITY, f.out, f.msg), refine::Fatal_Stop);
    EXPECT_EQ(f.out.str().rfind(" => Unacceptable M value in calculating Pearson VII function", 0), 0u);
    try {
        refine::Pearson_VII_Coeffs(std::nanf(""), f.out, f.msg);
        FAIL() << "a NaN exponent passed";
    } catch (const refine::Fatal_Stop& e) {
        EXPECT_STREQ(e.what(), " Pearson VII M-value unacceptable!");
    }
}

TEST(ProfileValue, TripleAndSplitPseudoVoigtReduceToThePlainOne) {
    Fixture f;
    // Equal halves of the split pseudo-Voigt are the pseudo-Voigt of the same H and eta, slope term included.
    for (float eta : {0.0f, 0.42f, 1.0f}) {
        for (float d : {-0.3f, -0.05f, 0.0f, 0.13f, 0.3f}) {
            Peak_Profile_State a = peak(0.37f, eta), b = a, c = a;
            b.Sat_Offset = 0.07f; // zero weights: the satellites play no part
            const float pv = f.at(a, 5, d);
            const float spv = a.Slope_Term;
            EXPECT_FLOAT_EQ(f.at(b, 4, d), pv);
            EXPECT_FLOAT_EQ(b.Slope_Term, spv);
            EXPECT_NEAR(f.at(c, 11, d), pv, 1e-6f * f.at(a, 5, 0.0f)) << eta << " " << d;
            EXPECT_NEAR(c.Slope_Term, spv, 1e-6f * spv) << eta << " " << d;
        }
    }
    // Different halves: each side the pseudo-Voigt of its own width and eta over its peak height p, so that
    // the halves meet, and the area of both, H_left/(2 p_left) + H_right/(2 p_right).
    Peak_Profile_State s = peak(0.2f, 0.1f);
    s.Fwhm_Right = 0.4f;
    s.Shape_Right_Now = 0.9f;
    s.Delta = 0.2f; // right side: q is formed by the caller from the right width
    const float v = Profile_Value(f.w, s, 1, 11, 0.25f, 0.0f, f.msg);
    const double cG = 0.93943727, cL = 0.63661975;
    const double pl = 0.9 * cG + 0.1 * cL, pr = 0.1 * cG + 0.9 * cL;
    const double pv_right = 0.9 * cL / 2.0 + 0.1 * cG * std::exp(-2.7725887 * 0.25);
    const double area = 0.5 * (0.2 / pl + 0.4 / pr);
    EXPECT_NEAR(v, pv_right / pr / area, 1e-6 * v);
    // both sides reach the same height at the peak
    s.Delta = -1e-7f;
    const float left_top = Profile_Value(f.w, s, 1, 11, 0.0f, 0.0f, f.msg);
    s.Delta = 1e-7f;
    EXPECT_FLOAT_EQ(Profile_Value(f.w, s, 1, 11, 0.0f, 0.0f, f.msg), left_top);
    EXPECT_NEAR(left_top, 1.0 / area, 1e-6 * left_top);
}

TEST(ProfileValue, NumericalProfileTable) {
    Fixture f;
    auto& np = f.w.Num_Profile;
    np.Npoints = 4;
    np.X = {-2.0f, -0.5f, 0.5f, 2.0f};
    for (int j = 1; j <= 3; ++j) {
        const float s = float(j);
        np.Y(1, j) = 0.0f;
        np.Y(2, j) = 0.5f * s;
        np.Y(3, j) = 0.5f * s;
        np.Y(4, j) = 0.0f;
    }
    Peak_Profile_State ps = peak(0.5f, 0.0f);
    ps.Delta = -0.5f; // x = -1: in the first interval, -2 to -0.5
    // One angle: column 1 whatever the peak position.
    np.Nangles = 1;
    np.Angles[0] = 30.0f;
    const float one = Profile_Value(f.w, ps, 1, 8, 0.0f, 30.0f, f.msg);
    EXPECT_FLOAT_EQ(one, (0.5f * 2.0f / 3.0f) / 0.5f);
    EXPECT_FLOAT_EQ(Profile_Value(f.w, ps, 1, 8, 0.0f, 120.0f, f.msg), one);
    EXPECT_NEAR(ps.Slope_Term, -(0.5f / 1.5f) / (2.0f * -1.0f * (1.0f / 3.0f)), 1e-6);
    // Two angles: halfway between them mixes the columns; at and above the last angle only the last
    // column counts (column 3 holds other values and must not be read).
    np.Nangles = 2;
    np.Angles[0] = 30.0f;
    np.Angles[1] = 60.0f;
    EXPECT_FLOAT_EQ(Profile_Value(f.w, ps, 1, 8, 0.0f, 45.0f, f.msg), 1.5f * one);
    EXPECT_FLOAT_EQ(Profile_Value(f.w, ps, 1, 8, 0.0f, 60.0f, f.msg), 2.0f * one);
    EXPECT_FLOAT_EQ(Profile_Value(f.w, ps, 1, 8, 0.0f, 90.0f, f.msg), 2.0f * one);
    // At and beyond the last abscissa the profile is 0; near x = 0 the slope term is 0.
    ps.Delta = 1.0f;
    EXPECT_EQ(Profile_Value(f.w, ps, 1, 8, 0.0f, 45.0f, f.msg), 0.0f);
    EXPECT_EQ(ps.Slope_Term, 0.0f);
    ps.Delta = 0.0f;
    EXPECT_GT(Profile_Value(f.w, ps, 1, 8, 0.0f, 45.0f, f.msg), 0.0f);
    EXPECT_EQ(ps.Slope_Term, 0.0f);
}

TEST(ProfileValue, LibraryShapesAsReturnedAndIllegalCodes) {
    Fixture f;
    Peak_Profile_State ps = peak(0.3f, 0.4f);
    ps.Peak_S_L = 0.02f;
    ps.Peak_D_L = 0.01f;
    ps.Peak_Pos = 20.0f;
    ps.Point_Pos = 19.9f;
    ps.Asym_On = true;
    ps.Slope_Term = 7.0f;
    float d[5], v;
    TSML_Peak_Shapes::Asym_Axial_PseudoVoigt(0.4f, 0.3f, 0.02f, 0.01f, 19.9f, 20.0f, d[0], d[1], d[2], d[3], d[4], v,
                                             true, false);
    for (int code : {7, 12}) {
        EXPECT_FLOAT_EQ(Profile_Value(f.w, ps, 1, code, 0.0f, 20.0f, f.msg), v);
        EXPECT_EQ(ps.Slope_Term, 0.0f);
        EXPECT_FLOAT_EQ(ps.dOmega_dPos, d[0]);
        EXPECT_FLOAT_EQ(ps.dOmega_dDL, d[4]);
    }
    // No axial divergence with the asymmetry switch on: the plain pseudo-Voigt, not a NaN.
    ps.Peak_S_L = ps.Peak_D_L = 0.0f;
    const float plain = Profile_Value(f.w, ps, 1, 7, 0.0f, 20.0f, f.msg);
    Peak_Profile_State pv = peak(0.3f, 0.4f);
    EXPECT_NEAR(plain, f.at(pv, 5, -0.1f), 1e-5f);
    ps.Delta = 3.0f;
    ps.Tof_Alpha = 0.1f;
    ps.Tof_Beta = 0.03f;
    ps.Tof_Fwhm = 12.0f;
    ps.Tof_Eta = 0.2f;
    ps.Tof_Kappa = 0.5f;
    ps.Tof_D = 1.2f;
    ps.Tof_Lambda_Factor = 2.0f;
    ps.Tof_Lorentzian = true;
    TSML_Tof_Shapes::Tof_B2B_PseudoVoigt(3.0f, 0.1f, 0.03f, 12.0f, 0.2f, v, nullptr, true);
    EXPECT_FLOAT_EQ(Profile_Value(f.w, ps, 1, 9, 0.0f, 0.0f, f.msg), v);
    EXPECT_FLOAT_EQ(Profile_Value(f.w, ps, 1, 10, 0.0f, 0.0f, f.msg), v);
    TSML_Tof_Shapes::Tof_Moderator_PseudoVoigt(3.0f, 1.2f, 0.1f, 0.03f, 12.0f, 0.2f, 0.5f, 2.0f, v, nullptr, true);
    EXPECT_FLOAT_EQ(Profile_Value(f.w, ps, 1, 13, 0.0f, 0.0f, f.msg), v);
    for (int code : {-1, 14, 99}) {
        try {
            Profile_Value(f.w, ps, 1, code, 0.0f, 0.0f, f.msg);
            FAIL() << code;
        } catch (const refine::Fatal_Stop& e) {
            EXPECT_STREQ(e.what(), " Illegal profile function request");
        }
    }
}

} // namespace
