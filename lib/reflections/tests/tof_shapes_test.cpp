// Time-of-flight shapes: special functions against mpmath, unit area, every derivative field
// against central differences with the Lorentzian part off and on, and the edge rules.
#include "reflections/tof_shapes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

using namespace TSML_Tof_Shapes;

namespace {
std::vector<std::vector<double>> reference(const std::string& file, const std::string& kind) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + file);
    std::vector<std::vector<double>> rows;
    std::string line, word;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        if (!(s >> word) || word != kind) continue;
        std::vector<double> v;
        double d;
        while (s >> d) v.push_back(d);
        rows.push_back(v);
    }
    return rows;
}

// Parameters of one shape evaluation; p[i] is varied by the finite differences.
struct Shape {
    enum Kind { B2B_Gauss, B2B_PV, Moderator } kind;
    std::array<float, 8> p;  // dt, alpha, beta, width (sigma2 or H), eta, kappa, d, f
    bool lorentzian = false;

    float value(Tof_Shape_Deriv* d = nullptr) const {
        float v = 0;
        switch (kind) {
        case B2B_Gauss: Tof_B2B_Gaussian(p[0], p[1], p[2], p[3], v, d); break;
        case B2B_PV: Tof_B2B_PseudoVoigt(p[0], p[1], p[2], p[3], p[4], v, d, lorentzian); break;
        case Moderator: Tof_Moderator_PseudoVoigt(p[0], p[6], p[1], p[2], p[3], p[4], p[5], p[7], v, d, lorentzian); break;
        }
        return v;
    }
    float central(int i, float rel) const {
        const float h = p[i] != 0.0f ? rel * std::fabs(p[i]) : rel;
        Shape a = *this, b = *this;
        a.p[i] += h;
        b.p[i] -= h;
        return (a.value() - b.value()) / (2 * h);
    }
};
} // namespace

TEST(TofShapes, ErfcAndItsDerivative) {
    for (const auto& r : reference("/profiles_tof_mpmath.txt", "erfc")) {
        EXPECT_NEAR(Erfc_Dp(r[0]), r[1], 1.2e-7 * r[1]) << r[0];
        EXPECT_NEAR(Erfc_Sp(float(r[0])), r[1], 1.2e-7 * r[1] + 2.4e-7 * r[1]) << r[0];
        const float x = std::fabs(float(r[0]));
        EXPECT_EQ(Erfc_Sp(-x), 2.0f - Erfc_Sp(x));
        EXPECT_NEAR(Erfc_Deriv_Dp(r[0]), -2 / std::sqrt(M_PI) * std::exp(-r[0] * r[0]), 1e-12);
        EXPECT_FLOAT_EQ(Erfc_Deriv_Sp(float(r[0])), float(-2 / std::sqrt(M_PI) * std::exp(-r[0] * r[0])));
    }
    EXPECT_NEAR(Erfc_Sp(0.0f), 1.0f, 1.2e-7);
}

// Each part of exp(z) E1(z) to 1e-6 of itself over the plane the profiles reach (tools/tof_e1_reference.py),
// and the whole to 2e-9 of |f| (the grids' sums reach 1e-11 of their terms, the direct forms 7e-10 here),
// which the corners of the grids' cells put to the test; the Lorentzian shape's value and derivatives to
// 1e-6 of each against mpmath.
TEST(TofShapes, ExpE1AgainstMpmath) {
    const auto near = [](double got, double want, double scale) {
        return std::fabs(got - want) <= 1e-6 * std::fabs(want) + 1e-15 * scale;
    };
    for (const char* file : {"/profiles_tof_mpmath.txt", "/profiles_tof_e1_mpmath.txt"})
        for (const auto& r : reference(file, "expe1")) {
            const std::complex<double> want(r[2], r[3]);
            for (const double s : {1.0, -1.0}) {  // and its mirror image below the cut
                const std::complex<double> got = Exp_E1_Complex({r[0], s * r[1]});
                EXPECT_TRUE(near(got.real(), want.real(), std::abs(want)) && near(s * got.imag(), want.imag(), std::abs(want)))
                    << r[0] << " " << s * r[1] << ": " << got << " against " << want;
                EXPECT_LE(std::abs(std::complex<double>(got.real(), s * got.imag()) - want), 2e-9 * std::abs(want))
                    << r[0] << " " << s * r[1];
                if (r[1] == 0.0) break;
            }
        }
    EXPECT_EQ(Exp_E1_Complex({0, 0}), std::complex<double>(1e300, 0));
    for (const auto& r : reference("/profiles_tof_e1_mpmath.txt", "b2bl")) {
        float value = 0;
        Tof_Shape_Deriv d;
        Tof_B2B_PseudoVoigt(float(r[0]), float(r[1]), float(r[2]), float(r[3]), 1.0f, value, &d, true);
        const double got[5] = {value, d.d_dt, d.d_alpha, d.d_beta, d.d_fwhm};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(got[i], r[4 + i], 1e-6 * std::fabs(r[4 + i]) + 1e-12) << i << " at dt " << r[0];
    }
}

// Exp_E1_Pair, which the shapes use (on AVX2 machines the grids' sums four lanes wide), at every pair of
// the mpmath table's points (tools/tof_e1_reference.py: the grids and the direct forms, the corners of
// the grids' cells, every other point below the cut): each value to the bound above against mpmath, and
// bit for bit what Exp_E1_Complex's plain sums give.
TEST(TofShapes, ExpE1PairAgainstMpmath) {
    std::vector<std::complex<double>> z, want, single;
    for (const char* file : {"/profiles_tof_mpmath.txt", "/profiles_tof_e1_mpmath.txt"})
        for (const auto& r : reference(file, "expe1")) {
            const double s = z.size() % 2 && r[1] != 0.0 ? -1.0 : 1.0;  // the cut itself from above
            z.emplace_back(r[0], s * r[1]);
            want.emplace_back(r[2], s * r[3]);
            single.push_back(Exp_E1_Complex(z.back()));
        }
    ASSERT_GT(z.size(), 1000u);
    std::size_t off = 0, unequal = 0;
    for (std::size_t i = 0; i < z.size(); ++i)
        for (std::size_t j = 0; j < z.size(); j += 7) {
            std::complex<double> f[2];
            Exp_E1_Pair(z[i], z[j], f[0], f[1]);
            const std::size_t k[2] = {i, j};
            for (int l = 0; l < 2; ++l) {
                if (std::abs(f[l] - want[k[l]]) > 2e-9 * std::abs(want[k[l]])) ++off;
                if (f[l] != single[k[l]]) ++unequal;
            }
        }
    EXPECT_EQ(off, 0u);
    EXPECT_EQ(unequal, 0u);
}

// The Gaussian back-to-back shape in sigma2 and in H, from alpha = 0.6 to 6e4 (e^u up to e^(1e11)) and
// a pair with both exponents large (the shape then a Gaussian), against mpmath (tools/tof_b2b_reference.py):
// the value to the fit's 1.2e-7 (the sigma2 form adds the float rounding of its exponents), each derivative
// to 2e-6 of itself or of value / parameter; below a value of 1e-30 the shape gives no derivatives.
TEST(TofShapes, BackToBackGaussianOverEveryExponent) {
    int rows = 0;
    for (const char* kind : {"b2bg", "b2bh"})
        for (const auto& r : reference("/profiles_tof_b2b_mpmath.txt", kind)) {
            const float dt = float(r[0]), a = float(r[1]), b = float(r[2]), width = float(r[3]);
            const bool sigma2_form = kind[3] == 'g';
            float value = 0;
            Tof_Shape_Deriv d;
            if (sigma2_form)
                Tof_B2B_Gaussian(dt, a, b, width, value, &d);
            else
                Tof_B2B_PseudoVoigt(dt, a, b, width, 0.0f, value, &d, false);
            const double got[5] = {value, d.d_dt, d.d_alpha, d.d_beta, sigma2_form ? d.d_sigma2 : d.d_fwhm};
            const double param[5] = {1, 1, r[1], r[2], r[3]};
            const double exponents = sigma2_form ? std::fabs(0.5 * a * (a * width + 2 * dt)) +
                                                       std::fabs(0.5 * b * (b * width - 2 * dt))
                                                 : 0.0;
            EXPECT_NEAR(got[0], r[4], (2e-7 + 6e-8 * exponents) * r[4] + 1e-37) << kind << " alpha " << a << " dt " << dt;
            for (int i = 1; i < 5; ++i) {
                if (r[4] < 1e-31)
                    EXPECT_EQ(got[i], 0.0) << kind << " derivative " << i << " alpha " << a << " dt " << dt;
                else
                    EXPECT_NEAR(got[i], r[4 + i], 2e-6 * std::max(std::fabs(r[4 + i]), r[4] / param[i]))
                        << kind << " derivative " << i << " alpha " << a << " beta " << b << " dt " << dt;
            }
            ++rows;
        }
    EXPECT_EQ(rows, 96);
}

TEST(TofShapes, UnitArea) {
    const std::vector<Shape> shapes = {
        {Shape::B2B_Gauss, {0, 0.6f, 0.05f, 40.0f, 0, 0, 0, 0}},
        {Shape::B2B_PV, {0, 0.6f, 0.05f, 12.0f, 0.3f, 0, 0, 0}, false},
        {Shape::B2B_PV, {0, 0.6f, 0.05f, 12.0f, 0.3f, 0, 0, 0}, true},
        {Shape::Moderator, {0, 0.3f, 0.02f, 10.0f, 0.3f, 300.0f, 1.5f, 1.6f}, false},
        {Shape::Moderator, {0, 0.3f, 0.02f, 10.0f, 0.3f, 300.0f, 1.5f, 1.6f}, true},
    };
    for (const Shape& s : shapes) {
        // Midpoint rule over [-T, T]; the Lorentzian tails beyond carry about eta H / (pi T).
        // Steps of 0.05 within 200 of the peak, 1 in the smooth tails.
        const double T = 20000;
        double area = 0;
        Shape q = s;
        auto add = [&](double from, double to, double h) {
            for (double t = from + h / 2; t < to; t += h) {
                q.p[0] = float(t);
                area += q.value() * h;
            }
        };
        add(-T, -200, 1.0);
        add(-200, 200, 0.05);
        add(200, T, 1.0);
        const double tail = s.lorentzian ? s.p[4] * s.p[3] / (M_PI * T) : 0.0;
        EXPECT_NEAR(area + tail, 1.0, 2e-4) << s.kind << " " << s.lorentzian;
    }
}

TEST(TofShapes, DerivativesMatchCentralDifferences) {
    struct Field {
        int param;
        float Tof_Shape_Deriv::*member;
    };
    const Field common[] = {{0, &Tof_Shape_Deriv::d_dt}, {1, &Tof_Shape_Deriv::d_alpha},
                            {2, &Tof_Shape_Deriv::d_beta}, {3, &Tof_Shape_Deriv::d_fwhm}};
    int checked = 0;
    for (float dt : {-30.0f, -6.0f, 0.0f, 4.0f, 25.0f, 90.0f}) {
        std::vector<Shape> shapes = {
            {Shape::B2B_PV, {dt, 0.6f, 0.05f, 12.0f, 0.3f, 0, 0, 0}, false},
            {Shape::B2B_PV, {dt, 0.6f, 0.05f, 12.0f, 0.3f, 0, 0, 0}, true},
            {Shape::Moderator, {dt, 0.3f, 0.02f, 10.0f, 0.3f, 300.0f, 1.5f, 1.6f}, false},
            {Shape::Moderator, {dt, 0.3f, 0.02f, 10.0f, 0.3f, 300.0f, 1.5f, 1.6f}, true},
        };
        for (const Shape& s : shapes) {
            Tof_Shape_Deriv d;
            const float v = s.value(&d);
            const float scale = std::fabs(v) + 1e-6f;
            for (const Field& f : common) {
                const float fd = s.central(f.param, 1e-3f);
                EXPECT_NEAR(d.*f.member, fd, 2e-3f * std::max(std::fabs(fd), scale / std::max(s.p[f.param], 1.0f)))
                    << "kind " << s.kind << " lor " << s.lorentzian << " dt " << dt << " param " << f.param;
            }
            EXPECT_FLOAT_EQ(d.d_sigma2, d.d_fwhm / (0.36067376f * s.p[3]));
            if (s.lorentzian) {
                EXPECT_NEAR(d.d_eta, s.central(4, 1e-2f), 1e-3f * scale);
            } else {
                EXPECT_EQ(d.d_eta, 0.0f);
            }
            if (s.kind == Shape::Moderator) {
                const float fd = s.central(5, 1e-3f);
                EXPECT_NEAR(d.d_kappa, fd, 2e-3f * std::max(std::fabs(fd), scale / s.p[5])) << dt;
            }
            ++checked;
        }
        // The Gaussian form: sigma2 is its width parameter.
        const Shape g{Shape::B2B_Gauss, {dt, 0.6f, 0.05f, 40.0f, 0, 0, 0, 0}};
        Tof_Shape_Deriv d;
        const float v = g.value(&d);
        EXPECT_NEAR(d.d_sigma2, g.central(3, 1e-3f), 2e-3f * (std::fabs(v) + 1e-6f)) << dt;
        EXPECT_NEAR(d.d_dt, g.central(0, 1e-3f), 2e-3f * (std::fabs(v) + 1e-6f)) << dt;
        EXPECT_NEAR(d.d_alpha, g.central(1, 1e-3f), 2e-3f * std::max(std::fabs(d.d_alpha), std::fabs(v)));
        EXPECT_NEAR(d.d_fwhm, 2 * d.d_sigma2 * std::sqrt(0.18033688f * 40.0f), 1e-6f * std::fabs(d.d_fwhm) + 1e-12f);
    }
    EXPECT_EQ(checked, 24);
}

TEST(TofShapes, SwitchAndRecordRules) {
    // Switch off: eta plays no part; the module switch is what the short forms read.
    Tof_Lorentzian_Switch = false;
    float a, b;
    Tof_B2B_PseudoVoigt(3.0f, 0.6f, 0.05f, 12.0f, 0.1f, a);
    Tof_B2B_PseudoVoigt(3.0f, 0.6f, 0.05f, 12.0f, 0.9f, b);
    EXPECT_EQ(a, b);
    Tof_Lorentzian_Switch = true;
    Tof_B2B_PseudoVoigt(3.0f, 0.6f, 0.05f, 12.0f, 0.9f, b);
    EXPECT_NE(a, b);
    Tof_Lorentzian_Switch = false;
    // Far on the rising side the Gaussian part underflows; the Lorentzian derivatives remain.
    Tof_Shape_Deriv d;
    d.d_kappa = 123.0f;
    float v;
    Tof_B2B_PseudoVoigt(-400.0f, 0.6f, 0.05f, 12.0f, 0.3f, v, &d, true);
    EXPECT_GT(v, 0.0f);
    EXPECT_NE(d.d_dt, 0.0f);
    EXPECT_NE(d.d_alpha, 0.0f);
    EXPECT_EQ(d.d_kappa, 123.0f);  // not a field of the back-to-back shapes
    Tof_B2B_PseudoVoigt(-400.0f, 0.6f, 0.05f, 12.0f, 0.3f, v, &d, false);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(d.d_dt, 0.0f);
    // A huge exponent is split instead of overflowing into inf * 0.
    Tof_B2B_Gaussian(2000.0f, 1.0f, 0.05f, 1.0f, v, &d);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(d.d_alpha));
}

TEST(TofShapes, ModeratorAsymptoticSeriesIsContinuous) {
    // With alpha sigma large the first three components reach y >= 27 as dt decreases.
    const float alpha = 2.0f, beta = 0.02f, H = 40.0f;
    const double s2 = 0.18033688011112042 * H * H, s = std::sqrt(2 * s2);
    const float dt27 = float(0.95 * alpha * s2 - 27 * s);  // y of the first component is 27 here
    // There the three components cancel to a second difference of quantities 1e4 times larger,
    // so the switch of method is judged against the peak: no visible step in value or slope.
    float peak, lo, hi;
    Tof_Shape_Deriv dpeak, dlo, dhi;
    Tof_Moderator_PseudoVoigt(0.0f, 1.5f, alpha, beta, H, 0.0f, 300.0f, 1.6f, peak, &dpeak, false);
    Tof_Moderator_PseudoVoigt(dt27 - 0.001f, 1.5f, alpha, beta, H, 0.0f, 300.0f, 1.6f, lo, &dlo, false);
    Tof_Moderator_PseudoVoigt(dt27 + 0.001f, 1.5f, alpha, beta, H, 0.0f, 300.0f, 1.6f, hi, &dhi, false);
    EXPECT_GT(peak, 1e-3f);
    EXPECT_LT(std::fabs(lo - hi), 1e-7f * peak);
    EXPECT_LT(std::fabs(dlo.d_dt - dhi.d_dt), 1e-7f * peak);
}

TEST(TofShapes, NonPositiveParametersAreReported) {
    float v = 7.0f;
    struct Case {
        std::function<void()> call;
    };
    const Case cases[] = {
        {[&] { Tof_B2B_Gaussian(1.0f, 0.0f, 0.05f, 10.0f, v); }},
        {[&] { Tof_B2B_Gaussian(1.0f, 0.5f, 0.05f, -1.0f, v); }},
        {[&] { Tof_B2B_PseudoVoigt(1.0f, 0.5f, -0.05f, 10.0f, 0.2f, v); }},
        {[&] { Tof_B2B_PseudoVoigt(1.0f, 0.5f, 0.05f, 0.0f, 0.2f, v); }},
        {[&] { Tof_Moderator_PseudoVoigt(1.0f, 1.5f, 0.3f, 0.02f, 10.0f, 0.3f, 0.0f, 1.6f, v); }},
        {[&] { Tof_Moderator_PseudoVoigt(1.0f, 0.0f, 0.3f, 0.02f, 10.0f, 0.3f, 300.0f, 1.6f, v); }},
    };
    for (const Case& c : cases) {
        Reset_Tof_Shapes_Error();
        v = 7.0f;
        c.call();
        EXPECT_TRUE(Err_Tof_Shapes.Err_Flag);
        EXPECT_NE(Err_Tof_Shapes.message().find("must be positive"), std::string::npos);
        EXPECT_EQ(v, 0.0f);
    }
    Reset_Tof_Shapes_Error();
}
