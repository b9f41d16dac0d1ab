// Axial-divergence profile: quadrature tables against numpy, the plain-shape and rule choices,
// the geometry cache, unit area, and every derivative against central differences.
#include "reflections/axial_divergence.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

using namespace TSML_Peak_Shapes;

namespace {

struct Profile {
    float dt0, dg, de, ds, dd, p;
};

Profile asym(float eta, float gamma, float S_L, float D_L, float tth, float tth0, bool use_asym = true,
             bool use_hps = false) {
    Profile r{};
    Asym_Axial_PseudoVoigt(eta, gamma, S_L, D_L, tth, tth0, r.dt0, r.dg, r.de, r.ds, r.dd, r.p, use_asym, use_hps);
    return r;
}

// Ratio sum A = S + D for which the divergence range below tth0 is range degrees.
float ratio_sum_for_range(double tth0, double range) {
    const double r = M_PI / 180;
    const double q = std::cos((tth0 - range) * r) / std::cos(tth0 * r);
    return static_cast<float>(std::sqrt(q * q - 1));
}

class AxialDivergence : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Profile_Tables_Ready) Init_Profile_Tables();
        Asym_Cache = Asym_Cache_Type{};
        Reset_Peak_Shapes_Error();
    }
};

} // namespace

TEST_F(AxialDivergence, TablesMatchNumpyLeggauss) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/profiles_gauss_legendre.txt");
    std::string line;
    int row = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        int n;
        double x, w;
        std::sscanf(line.c_str(), "%d %lf %lf", &n, &x, &w);
        ASSERT_LT(row, Gl_Table_Size);
        const float fx = static_cast<float>(x), fw = static_cast<float>(w);
        EXPECT_LE(std::fabs(Gl_Abscissae[row] - fx), std::nextafter(fx, 2.0f) - fx) << n << " row " << row;
        EXPECT_LE(std::fabs(Gl_Weights[row] - fw), std::nextafter(fw, 2.0f) - fw) << n << " row " << row;
        ++row;
    }
    EXPECT_EQ(row, Gl_Table_Size);
    // The printed start of the table (7-digit roundings).
    const float printed_x[] = {0.23861919f, 0.66120940f, 0.93246949f, 0.14887430f};
    const int at_x[] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(Gl_Abscissae[at_x[i]], printed_x[i], 1e-7);
    EXPECT_NEAR(Gl_Abscissae[7], 0.97390652f, 1e-7);
    const float printed_w[] = {0.46791390f, 0.36076161f, 0.17132451f};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Gl_Weights[i], printed_w[i], 1e-7);
    for (int k = 0; k < 14; ++k) {
        double sum = 0;
        for (int j = 0; j < Gl_Point_Counts[k] / 2; ++j) sum += Gl_Weights[Gl_First_Entry[k] + j];
        EXPECT_NEAR(sum, 1.0, 1e-6) << Gl_Point_Counts[k];
    }
}

TEST_F(AxialDivergence, PlainShapeNearNinetyAndWithoutAsymmetry) {
    float d1, d2, d3, pv;
    PseudoVoigt_Peak(90.35f, 90.3f, 0.4f, 0.1f, d1, d2, d3, pv);
    for (const Profile& p : {asym(0.4f, 0.1f, 0.03f, 0.02f, 90.35f, 90.3f),
                             asym(0.4f, 0.1f, 0.03f, 0.02f, 90.35f, 90.3f, false),
                             asym(0.4f, 0.1f, 0.0f, 0.0f, 90.35f, 90.3f, true, true)}) {
        EXPECT_EQ(p.p, pv);
        EXPECT_EQ(p.dt0, d1);
        EXPECT_EQ(p.dg, d2);
        EXPECT_EQ(p.de, d3);
        EXPECT_EQ(p.ds, 0.0f);
        EXPECT_EQ(p.dd, 0.0f);
    }
    const Profile q = asym(0.4f, 0.1f, 0.03f, 0.02f, 90.55f, 90.5f);
    EXPECT_NE(q.ds, 0.0f);
    // Sum/difference form with S_L = -D_L leaves D = 0: plain shape instead of an infinite g.
    const Profile z = asym(0.4f, 0.1f, 0.02f, -0.02f, 40.0f, 40.05f, true, true);
    EXPECT_TRUE(std::isfinite(z.p));
    EXPECT_EQ(z.ds, 0.0f);
    EXPECT_FALSE(Err_Peak_Shapes.Err_Flag);
}

TEST_F(AxialDivergence, EqualRatiosAndZeroDetectorRatio) {
    asym(0.2f, 0.1f, 0.02f, 0.02f, 30.0f, 30.1f);
    EXPECT_EQ(Asym_Cache.Two_Theta_Infl, 30.1f);
    EXPECT_LT(Asym_Cache.Two_Theta_Min, 30.1f);
    asym(0.2f, 0.1f, 0.03f, 0.0f, 30.0f, 30.1f);
    EXPECT_FLOAT_EQ(Asym_Cache.S, 0.015f);
    EXPECT_FLOAT_EQ(Asym_Cache.D, 0.015f);
    EXPECT_TRUE(std::isfinite(Asym_Cache.N));
}

TEST_F(AxialDivergence, RuleFollowsTheDivergenceRange) {
    struct Case {
        double tth0, range;
        int points;
    };
    // Above 90 the range lies above the peak; its width chooses the rule all the same.
    const Case cases[] = {{30, 0.005, 6}, {30, 0.0075, 10}, {30, 1.5, 1000}, {45, 0.15, 150}, {120, -0.3, 300}};
    for (const Case& c : cases) {
        const float A = ratio_sum_for_range(c.tth0, c.range);
        asym(0.0f, 0.1f, 0.6f * A, 0.4f * A, static_cast<float>(c.tth0), static_cast<float>(c.tth0));
        EXPECT_EQ(Asym_Cache.Rule_Points, c.points) << c.tth0 << " " << c.range;
    }
}

TEST_F(AxialDivergence, GeometryIsComputedOncePerPeak) {
    const Profile at = asym(0.3f, 0.1f, 0.02f, 0.01f, 35.0f, 35.2f);
    const Asym_Cache_Type first = Asym_Cache;
    for (float t = 34.5f; t < 35.5f; t += 0.01f) asym(0.3f, 0.1f, 0.02f, 0.01f, t, 35.2f);
    EXPECT_EQ(Asym_Cache.Last_S_L, first.Last_S_L);
    EXPECT_EQ(Asym_Cache.Two_Theta_Min, first.Two_Theta_Min);
    // Peaks are matched exactly, so that a value never depends on the peaks computed before it.
    asym(0.3f, 0.1f, 0.02f + 1e-7f, 0.01f, 35.0f, 35.2f);
    EXPECT_EQ(Asym_Cache.Last_S_L, 0.02f + 1e-7f);
    for (float t = 34.5f; t < 35.5f; t += 0.01f) asym(0.3f, 0.1f + 1e-3f * t, 0.02f, 0.01f, t, t);
    EXPECT_EQ(asym(0.3f, 0.1f, 0.02f, 0.01f, 35.0f, 35.2f).p, at.p);
    // The two entry points decide the sum/difference form differently: a call of the other one
    // with the same key must not reuse the transformed ratios.
    asym(0.3f, 0.1f, 0.02f, 0.01f, 35.0f, 35.2f, true, true);
    EXPECT_FLOAT_EQ(Asym_Cache.S, 0.005f);
    const float tth[1] = {35.0f};
    float out[1];
    Asym_Axial_Profile_Points(tth, out, 35.2f, 0.3f, 0.1f, 0.02f, 0.01f);
    EXPECT_FLOAT_EQ(Asym_Cache.S, 0.02f);
    EXPECT_EQ(out[0], asym(0.3f, 0.1f, 0.02f, 0.01f, 35.0f, 35.2f).p);
}

TEST_F(AxialDivergence, UnitAreaAndLowAngleTail) {
    for (float tth0 : {15.0f, 140.0f}) {
        std::vector<float> x, y;
        for (int i = 0; i <= 16000; ++i) x.push_back(static_cast<float>(tth0 - 4.0 + i * 0.0005));
        y.resize(x.size());
        Asym_Axial_Profile_Points(x, y, tth0, 0.0f, 0.08f, 0.03f, 0.02f);
        // Trapezoid rule on the abscissae as stored in float.
        double area = 0, first_moment = 0;
        for (std::size_t i = 0; i + 1 < x.size(); ++i) {
            const double h = double(x[i + 1]) - double(x[i]);
            area += 0.5 * (y[i] + y[i + 1]) * h;
            first_moment += 0.5 * (y[i] * (x[i] - tth0) + y[i + 1] * (x[i + 1] - tth0)) * h;
        }
        EXPECT_NEAR(area, 1.0, 1e-4) << tth0;
        // The weight lies towards 90 degrees: below the peak at low angle, above it at high angle.
        if (tth0 < 90) {
            EXPECT_LT(first_moment, -0.01);
        } else {
            EXPECT_GT(first_moment, 0.01);
        }
    }
}

namespace {
struct Profile_D {
    double dt0, dg, de, ds, dd, p;
};
Profile_D asym_d(double eta, double gamma, double S_L, double D_L, double tth, double tth0, bool hps) {
    Profile_D r{};
    Asym_Axial_PseudoVoigt_Double(eta, gamma, S_L, D_L, tth, tth0, r.dt0, r.dg, r.de, r.ds, r.dd, r.p, hps);
    return r;
}
} // namespace

// The ratio derivatives are those of the discrete quadrature sum, node motion included: checked
// by central differences in double precision, and the single-precision results against the double
// ones (the peak at 60 degrees has its inflection 0.0004 degrees below 2theta0, inside the weight's
// singular end: a node's part is told by the weight itself, not by the float inflection angle).
TEST_F(AxialDivergence, DerivativesMatchCentralDifferences) {
    const double eta = 0.4, gamma = 0.08;
    int checked = 0;
    for (double tth0 : {20.0, 40.0, 60.0, 120.0, 140.0}) {
        for (bool hps : {false, true}) {
            const double S_L = hps ? 0.045 : 0.025, D_L = hps ? 0.005 : 0.02;
            const double side = tth0 < 90 ? -1.0 : 1.0;
            for (double off : {0.0, 0.05, 0.2}) {
                const double tth = tth0 + side * off;
                const Profile_D p = asym_d(eta, gamma, S_L, D_L, tth, tth0, hps);
                const double hs = 1e-7, hg = 1e-6, he = 1e-4;
                const double fs = (asym_d(eta, gamma, S_L + hs, D_L, tth, tth0, hps).p -
                                   asym_d(eta, gamma, S_L - hs, D_L, tth, tth0, hps).p) / (2 * hs);
                const double fd = (asym_d(eta, gamma, S_L, D_L + hs, tth, tth0, hps).p -
                                   asym_d(eta, gamma, S_L, D_L - hs, tth, tth0, hps).p) / (2 * hs);
                const double fg = (asym_d(eta, gamma + hg, S_L, D_L, tth, tth0, hps).p -
                                   asym_d(eta, gamma - hg, S_L, D_L, tth, tth0, hps).p) / (2 * hg);
                const double fe = (asym_d(eta + he, gamma, S_L, D_L, tth, tth0, hps).p -
                                   asym_d(eta - he, gamma, S_L, D_L, tth, tth0, hps).p) / (2 * he);
                const double scale_r = std::max(std::fabs(fs), std::fabs(fd));
                EXPECT_NEAR(p.ds, fs, 1e-3 * scale_r) << tth0 << " " << off << " hps " << hps;
                EXPECT_NEAR(p.dd, fd, 1e-3 * scale_r) << tth0 << " " << off << " hps " << hps;
                EXPECT_NEAR(p.dg, fg, 1e-4 * p.p / gamma) << tth0 << " " << off;
                EXPECT_NEAR(p.de, fe, 1e-5 * p.p) << tth0 << " " << off;
                const Profile f = asym(static_cast<float>(eta), static_cast<float>(gamma), static_cast<float>(S_L),
                                       static_cast<float>(D_L), static_cast<float>(tth), static_cast<float>(tth0),
                                       true, hps);
                EXPECT_NEAR(f.p, p.p, 1e-3 * p.p);
                EXPECT_NEAR(f.ds, p.ds, 2e-2 * scale_r) << tth0 << " " << off << " hps " << hps;
                EXPECT_NEAR(f.dd, p.dd, 2e-2 * scale_r) << tth0 << " " << off << " hps " << hps;
                EXPECT_NEAR(f.dg, p.dg, 1e-3 * p.p / gamma);
                EXPECT_NEAR(f.dt0, p.dt0, 1e-3 * p.p / gamma);
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 30);
}

TEST_F(AxialDivergence, BadWidthAndShortOutput) {
    const Profile p = asym(0.3f, 0.0f, 0.02f, 0.01f, 35.0f, 35.2f);
    EXPECT_TRUE(Err_Peak_Shapes.Err_Flag);
    EXPECT_EQ(p.p, 0.0f);
    Reset_Peak_Shapes_Error();
    const float tth[3] = {35.0f, 35.1f, 35.2f};
    float out[2] = {-1.0f, -1.0f};
    Asym_Axial_Profile_Points(tth, std::span<float>(out, 2), 35.2f, 0.3f, 0.1f, 0.02f, 0.01f);
    EXPECT_TRUE(Err_Peak_Shapes.Err_Flag);
    EXPECT_GT(out[1], 0.0f);
    Reset_Peak_Shapes_Error();
}

// The profile read from the per-peak tables (condensed where the range spans many nodes per width)
// against the direct Gauss-Legendre sum at every point (the sum without tables): within 1e-5 of the
// peak for the value over the whole window, the derivatives within 1e-4 of their largest size.
TEST_F(AxialDivergence, TablesKeepTheDirectSum) {
    struct Case {
        float tth0, S_L, D_L, gamma, eta;
        bool hps;
    };
    const Case cases[] = {
        {8.0f, 0.015f, 0.015f, 0.06f, 0.5f, false},  {16.0f, 0.015f, 0.015f, 0.05f, 0.9f, false},
        {20.0f, 0.03f, 0.01f, 0.08f, 0.0f, false},   {25.0f, 0.04f, 0.02f, 0.02f, 1.0f, false},
        {30.0f, 0.015f, 0.015f, 0.07f, 0.3f, false}, {45.0f, 0.045f, 0.005f, 0.1f, 0.6f, true},
        {60.0f, 0.02f, 0.01f, 0.12f, 0.4f, false},   {88.0f, 0.015f, 0.015f, 0.15f, 0.5f, false},
        {120.0f, 0.025f, 0.02f, 0.2f, 0.5f, false},  {150.0f, 0.015f, 0.015f, 0.3f, 0.7f, false},
        {12.0f, 0.1f, 0.05f, 0.03f, 0.5f, false},    {40.0f, 0.01f, 0.0f, 0.09f, 0.2f, false},
        {10.0f, 0.03f, 0.02f, 0.04f, 0.5f, false},   {18.0f, 0.02f, 0.02f, 0.05f, 0.2f, false},
    };
    int condensed = 0;
    for (const Case& c : cases) {
        const double wdt = 12.0 * c.gamma;
        (void)asym(c.eta, c.gamma, c.S_L, c.D_L, c.tth0, c.tth0, true, c.hps);
        const double lo = std::min<double>(c.tth0, Asym_Cache.Two_Theta_Min) - wdt;
        const double hi = std::max<double>(c.tth0, Asym_Cache.Two_Theta_Min) + wdt;
        if (std::fabs(c.tth0 - Asym_Cache.Two_Theta_Min) > 8.0 * c.gamma / 3.0 + 1e-6) ++condensed;
        std::vector<float> x;
        std::vector<Profile> r;
        double peak = 0, big_t = 0, big_g = 0, big_e = 0, big_r = 0;
        for (int i = 0; i <= 3000; ++i) {
            x.push_back(float(lo + (hi - lo) * i / 3000.0));
            Profile p{};
            Asym_Axial_PseudoVoigt_Direct(c.eta, c.gamma, c.S_L, c.D_L, x.back(), c.tth0, p.dt0, p.dg, p.de, p.ds,
                                          p.dd, p.p, c.hps);
            r.push_back(p);
            peak = std::max<double>(peak, p.p);
            big_t = std::max<double>(big_t, std::fabs(p.dt0));
            big_g = std::max<double>(big_g, std::fabs(p.dg));
            big_e = std::max<double>(big_e, std::fabs(p.de));
            big_r = std::max<double>(big_r, std::max(std::fabs(p.ds), std::fabs(p.dd)));
        }
        ASSERT_GT(peak, 0.0) << c.tth0;
        double worst = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const Profile f = asym(c.eta, c.gamma, c.S_L, c.D_L, x[i], c.tth0, true, c.hps);
            worst = std::max<double>(worst, std::fabs(f.p - r[i].p) / peak);
            EXPECT_NEAR(f.dt0, r[i].dt0, 1e-4 * big_t) << c.tth0 << " at " << x[i];
            EXPECT_NEAR(f.dg, r[i].dg, 1e-4 * big_g) << c.tth0 << " at " << x[i];
            EXPECT_NEAR(f.de, r[i].de, 1e-4 * big_e) << c.tth0 << " at " << x[i];
            EXPECT_NEAR(f.ds, r[i].ds, 1e-4 * big_r) << c.tth0 << " at " << x[i];
            EXPECT_NEAR(f.dd, r[i].dd, 1e-4 * big_r) << c.tth0 << " at " << x[i];
        }
        EXPECT_LE(worst, 1e-5) << c.tth0 << " S_L " << c.S_L << " gamma " << c.gamma;
        // The value alone is the same number.
        for (std::size_t i = 0; i < x.size(); i += 97)
            EXPECT_EQ(Asym_Axial_PseudoVoigt_Value(c.eta, c.gamma, c.S_L, c.D_L, x[i], c.tth0, true, c.hps),
                      asym(c.eta, c.gamma, c.S_L, c.D_L, x[i], c.tth0, true, c.hps).p);
    }
    EXPECT_GE(condensed, 4); // the condensed panels are among the cases
}

// The far tails, where the sums take the Lorentzian terms alone (every node 4 widths and more from
// a block of points, eta in [1e-3, 10]), against the direct sum relative to the value there, not to
// the peak: out to 40 widths on both sides, the prepared peak at all its points in one call and one
// point at a time; eta just below the bound (every term summed) and a pure Gaussian among the cases.
TEST_F(AxialDivergence, FarTailsKeepTheDirectSumAtTheirOwnSize) {
    struct Case {
        float tth0, S_L, D_L, gamma, eta;
    };
    const Case cases[] = {
        {30.0f, 0.015f, 0.015f, 0.07f, 0.3f}, {16.0f, 0.03f, 0.02f, 0.05f, 1.0f}, {120.0f, 0.025f, 0.02f, 0.2f, 0.9f},
        {60.0f, 0.02f, 0.01f, 0.12f, 9e-4f},  {45.0f, 0.015f, 0.015f, 0.1f, 0.0f},
    };
    for (const Case& c : cases) {
        Axial_Peak peak;
        Axial_Peak_Prepare(peak, c.gamma, c.S_L, c.D_L, c.tth0, true, false);
        ASSERT_EQ(peak.Form, Axial_Peak::Kind::Table) << c.tth0;
        std::vector<float> x;
        for (int i = -800; i <= 800; ++i) x.push_back(c.tth0 + c.gamma * 0.05f * float(i));
        std::vector<Axial_Point> out(x.size());
        Axial_Peak_Profiles(peak, c.eta, x, out);
        int far = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const float d = x[i] - c.tth0;
            const float reach = (c.eta == 0.0f ? 6.0f : 4.0f) * c.gamma;
            if (!(d - peak.Z_Hi >= reach || peak.Z_Lo - d >= reach)) continue;
            ++far;
            Profile r{};
            Asym_Axial_PseudoVoigt_Direct(c.eta, c.gamma, c.S_L, c.D_L, x[i], c.tth0, r.dt0, r.dg, r.de, r.ds, r.dd,
                                          r.p, false);
            const Axial_Point one = Axial_Peak_Profile(peak, c.eta, x[i]);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(one.profval), std::bit_cast<std::uint32_t>(out[i].profval));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(one.dprdg), std::bit_cast<std::uint32_t>(out[i].dprdg));
            if (c.eta == 0.0f) { // the Gaussian tail: nothing but the floor of the exponential
                EXPECT_LE(std::fabs(out[i].profval), 1e-30f) << x[i];
                continue;
            }
            const double tol = 2e-5;
            EXPECT_NEAR(out[i].profval, r.p, tol * std::fabs(r.p)) << c.tth0 << " at " << x[i];
            EXPECT_NEAR(out[i].dprdt, r.dt0, tol * std::fabs(r.dt0)) << c.tth0 << " at " << x[i];
            EXPECT_NEAR(out[i].dprdg, r.dg, tol * std::fabs(r.dg)) << c.tth0 << " at " << x[i];
            EXPECT_NEAR(out[i].dprde, r.de, tol * std::fabs(r.de)) << c.tth0 << " at " << x[i];
            EXPECT_NEAR(Axial_Peak_Value(peak, c.eta, x[i]), r.p, tol * std::fabs(r.p)) << c.tth0 << " at " << x[i];
        }
        EXPECT_GT(far, 400) << c.tth0;
    }
}

// The sums weighted by W from the peak's rule: where it is shorter than the nodes, a Gauss rule of the
// measure W on Z (positive weights, nodes inside the nodes' extent) whose moments below twice its
// count are the nodes' (relative to the total weight, in the extent's unit); the narrow peaks of the
// three-phase ratios take it, a range of many widths keeps the nodes.
TEST_F(AxialDivergence, ShortRuleKeepsTheNodesMoments) {
    struct Case {
        float tth0, S_L, D_L, gamma;
        bool shorter;
    };
    const Case cases[] = {
        {30.0f, 0.008f, 0.006f, 0.07f, true},   {65.0f, 0.008f, 0.006f, 0.07f, true},
        {125.0f, 0.008f, 0.006f, 0.15f, true},  {40.0f, 0.001f, 0.001f, 0.05f, true},
        {88.0f, 0.03f, 0.015f, 0.05f, true},    {12.0f, 0.008f, 0.006f, 0.08f, false},
        {10.0f, 0.025f, 0.035f, 0.03f, false},
    };
    for (const Case& c : cases) {
        Axial_Peak peak;
        Axial_Peak_Prepare(peak, c.gamma, c.S_L, c.D_L, c.tth0, true, false);
        ASSERT_EQ(peak.Form, Axial_Peak::Kind::Table) << c.tth0;
        EXPECT_EQ(peak.R_Nodes < peak.Nodes, c.shorter) << c.tth0 << ": " << peak.R_Nodes << " of " << peak.Nodes;
        ASSERT_EQ(peak.R_Count % 8, 0);
        ASSERT_GE(peak.R_Count, peak.R_Nodes);
        ASSERT_EQ(peak.RZ.size(), std::size_t(peak.R_Count));
        ASSERT_EQ(peak.RW.size(), std::size_t(peak.R_Count));
        for (int j = peak.R_Nodes; j < peak.R_Count; ++j) EXPECT_EQ(peak.RW[std::size_t(j)], 0.0f);
        if (peak.R_Nodes == peak.Nodes) {
            for (int i = 0; i < peak.Nodes; ++i) {
                EXPECT_EQ(peak.RZ[std::size_t(i)], peak.Z[std::size_t(i)]);
                EXPECT_EQ(peak.RW[std::size_t(i)], peak.W[std::size_t(i)]);
            }
            continue;
        }
        const double mid = 0.5 * (double(peak.Z_Lo) + double(peak.Z_Hi));
        const double half = std::max(0.5 * (double(peak.Z_Hi) - double(peak.Z_Lo)), 1e-30);
        double total = 0;
        for (int i = 0; i < peak.Nodes; ++i) total += peak.W[std::size_t(i)];
        for (int j = 0; j < peak.R_Nodes; ++j) {
            EXPECT_GT(peak.RW[std::size_t(j)], 0.0f);
            EXPECT_GE(peak.RZ[std::size_t(j)], peak.Z_Lo);
            EXPECT_LE(peak.RZ[std::size_t(j)], peak.Z_Hi);
        }
        for (int k = 0; k < 2 * peak.R_Nodes; ++k) {
            double nodes = 0, rule = 0;
            for (int i = 0; i < peak.Nodes; ++i)
                nodes += peak.W[std::size_t(i)] * std::pow((peak.Z[std::size_t(i)] - mid) / half, k);
            for (int j = 0; j < peak.R_Nodes; ++j)
                rule += peak.RW[std::size_t(j)] * std::pow((peak.RZ[std::size_t(j)] - mid) / half, k);
            EXPECT_NEAR(rule, nodes, 1e-5 * total) << c.tth0 << " moment " << k;
        }
    }
}

// A peak prepared once and read at many points (one at a time or all its points in one call) gives
// the bits of the wrappers that search the thread's tables: tables, the
// condensed panels, the plain shape near 90 degrees and without asymmetry, and a width that is not
// positive.
TEST_F(AxialDivergence, PreparedPeakGivesTheWrappersBits) {
    struct Case {
        float tth0, S_L, D_L, gamma, eta;
        bool use_asym, hps;
    };
    const Case cases[] = {
        {8.0f, 0.015f, 0.015f, 0.06f, 0.5f, true, false},  {20.0f, 0.03f, 0.01f, 0.08f, 0.0f, true, false},
        {45.0f, 0.045f, 0.005f, 0.1f, 0.6f, true, true},   {12.0f, 0.1f, 0.05f, 0.03f, 0.5f, true, false},
        {40.0f, 0.01f, 0.0f, 0.09f, 0.2f, true, false},    {150.0f, 0.015f, 0.015f, 0.3f, 0.7f, true, false},
        {90.1f, 0.015f, 0.015f, 0.1f, 0.5f, true, false},  {30.0f, 0.015f, 0.015f, 0.07f, 0.3f, false, false},
        {30.0f, 0.0f, 0.0f, 0.07f, 0.3f, true, false},
    };
    auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
    std::vector<Axial_Peak> peaks(std::size(cases));
    std::vector<std::vector<float>> xs(std::size(cases));
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        const Case& k = cases[c];
        Axial_Peak_Prepare(peaks[c], k.gamma, k.S_L, k.D_L, k.tth0, k.use_asym, k.hps);
        for (int i = 0; i <= 400; ++i) xs[c].push_back(k.tth0 + k.gamma * (-14.0f + 0.07f * float(i)));
        std::vector<float> values(xs[c].size());
        Axial_Peak_Values(peaks[c], k.eta, xs[c], values);
        for (std::size_t i = 0; i < xs[c].size(); ++i) {
            const float x = xs[c][i];
            const Profile w = asym(k.eta, k.gamma, k.S_L, k.D_L, x, k.tth0, k.use_asym, k.hps);
            const Axial_Point p = Axial_Peak_Profile(peaks[c], k.eta, x);
            ASSERT_TRUE(same(p.profval, w.p) && same(p.dprdt, w.dt0) && same(p.dprdg, w.dg) && same(p.dprde, w.de) &&
                        same(p.dprds, w.ds) && same(p.dprdd, w.dd))
                << k.tth0 << " at " << x;
            const float v = Asym_Axial_PseudoVoigt_Value(k.eta, k.gamma, k.S_L, k.D_L, x, k.tth0, k.use_asym, k.hps);
            ASSERT_TRUE(same(Axial_Peak_Value(peaks[c], k.eta, x), v) && same(values[i], v)) << k.tth0 << " at " << x;
        }
    }
    EXPECT_EQ(peaks[0].Form, Axial_Peak::Kind::Table);
    EXPECT_EQ(peaks[6].Form, Axial_Peak::Kind::Plain);
    EXPECT_EQ(peaks[7].Form, Axial_Peak::Kind::Plain);
    // Every point of a peak in one call.
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        std::vector<Axial_Point> out(xs[c].size());
        Axial_Peak_Profiles(peaks[c], cases[c].eta, xs[c], out);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const Axial_Point one = Axial_Peak_Profile(peaks[c], cases[c].eta, xs[c][i]);
            ASSERT_TRUE(same(out[i].profval, one.profval) && same(out[i].dprdt, one.dprdt) &&
                        same(out[i].dprdg, one.dprdg) && same(out[i].dprde, one.dprde) &&
                        same(out[i].dprds, one.dprds) && same(out[i].dprdd, one.dprdd))
                << cases[c].tth0 << " at " << xs[c][i];
        }
    }
    // Without the derivatives by S_L and D_L (a job that refines neither): the other fields are the
    // bits of the whole call, at every point of every case (near and far nodes, tables and plain forms).
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        std::vector<Axial_Point> whole(xs[c].size()), sym(xs[c].size());
        Axial_Peak_Profiles(peaks[c], cases[c].eta, xs[c], whole);
        Axial_Peak_Profiles(peaks[c], cases[c].eta, xs[c], sym, false);
        for (std::size_t i = 0; i < sym.size(); ++i)
            ASSERT_TRUE(same(sym[i].profval, whole[i].profval) && same(sym[i].dprdt, whole[i].dprdt) &&
                        same(sym[i].dprdg, whole[i].dprdg) && same(sym[i].dprde, whole[i].dprde) &&
                        (peaks[c].Form != Axial_Peak::Kind::Table || (sym[i].dprds == 0.0f && sym[i].dprdd == 0.0f)))
                << cases[c].tth0 << " at " << xs[c][i];
    }
    // Field by field: the bits of the points' call, with and without the derivatives by S_L and D_L
    // (401 points: a partial block at the end).
    for (std::size_t c = 0; c < std::size(cases); ++c)
        for (const bool asym_derivatives : {true, false}) {
            const std::size_t m = xs[c].size();
            std::vector<Axial_Point> points(m);
            Axial_Peak_Profiles(peaks[c], cases[c].eta, xs[c], points, asym_derivatives);
            // a stride above the count: the gaps between the fields' runs are left as they are
            const std::size_t stride = m + 3;
            std::vector<float> fields(6 * stride, -1.0f);
            std::array<float*, 6> out;
            for (std::size_t f = 0; f < 6; ++f) out[f] = fields.data() + f * stride;
            Axial_Peak_Profile_Fields(peaks[c], cases[c].eta, xs[c], fields.data(), stride, asym_derivatives);
            for (std::size_t f = 0; f < 6; ++f)
                for (std::size_t i = m; i < stride; ++i) ASSERT_EQ(out[f][i], -1.0f);
            for (std::size_t i = 0; i < m; ++i) {
                const Axial_Point& p = points[i];
                ASSERT_TRUE(same(out[0][i], p.dprdt) && same(out[1][i], p.dprdg) && same(out[2][i], p.dprde) &&
                            same(out[3][i], p.dprds) && same(out[4][i], p.dprdd) && same(out[5][i], p.profval))
                    << cases[c].tth0 << " at " << xs[c][i] << (asym_derivatives ? "" : " without S_L, D_L");
            }
        }
    // A call on the points from the start of a block on (as the point loop makes a window part by
    // part) gives the whole call's numbers.
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        std::vector<Axial_Point> whole(xs[c].size());
        Axial_Peak_Profiles(peaks[c], cases[c].eta, xs[c], whole);
        const std::size_t from = 5 * Axial_Profile_Block, m = 3 * Axial_Profile_Block + 5;
        std::vector<Axial_Point> part(m);
        Axial_Peak_Profiles(peaks[c], cases[c].eta, std::span<const float>(xs[c]).subspan(from, m), part);
        for (std::size_t i = 0; i < m; ++i)
            ASSERT_TRUE(same(part[i].profval, whole[from + i].profval) && same(part[i].dprdt, whole[from + i].dprdt) &&
                        same(part[i].dprdg, whole[from + i].dprdg) && same(part[i].dprde, whole[from + i].dprde))
                << cases[c].tth0 << " at " << xs[c][from + i];
    }
    // A width that is not positive: the error once, zeros at every point.
    Reset_Peak_Shapes_Error();
    Axial_Peak bad;
    Axial_Peak_Prepare(bad, 0.0f, 0.02f, 0.01f, 35.2f, true, false);
    EXPECT_TRUE(Err_Peak_Shapes.Err_Flag);
    EXPECT_EQ(bad.Form, Axial_Peak::Kind::Bad_Width);
    EXPECT_EQ(Axial_Peak_Profile(bad, 0.3f, 35.2f).profval, 0.0f);
    EXPECT_EQ(Axial_Peak_Value(bad, 0.3f, 35.2f), 0.0f);
    Reset_Peak_Shapes_Error();
}

// Every form of the profile against the FCJ integral without any cut, by mpmath's tanh-sinh quadrature
// (tools/peak_shapes/fcj_reference.py), from 5 to 150 degrees, equal and unequal ratios, from beyond
// 2theta_min through the singular end at 2theta0 to the far side: the table forms one point at a time
// and eight to a vector, the direct sum within 5e-5 of the peak (the float abscissae alone move it by
// up to 3e-5), the double-precision sum within 1e-6. The weight nearest the peak is where it is
// largest; leaving it out put the top at 5 degrees 39 % low.
TEST_F(AxialDivergence, ProfileMatchesTheUncutIntegral) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/axial_fcj_reference.txt");
    struct Row {
        double tth0, S_L, D_L, gamma, eta, tth, ref;
    };
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        Row r{};
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &r.tth0, &r.S_L, &r.D_L, &r.gamma, &r.eta,
                              &r.tth, &r.ref),
                  7)
            << line;
        rows.push_back(r);
    }
    ASSERT_GE(rows.size(), 100u);
    // The peak height of each case, the scale of its tolerance.
    std::vector<double> top(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        double t = 0;
        for (const Row& q : rows)
            if (q.tth0 == rows[i].tth0) t = std::max(t, q.ref);
        top[i] = t;
    }
    double worst = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const double tol = 5e-5 * top[i];
        const std::string at = "2theta0 " + std::to_string(r.tth0) + " at " + std::to_string(r.tth);
        const float eta = float(r.eta), gamma = float(r.gamma), S_L = float(r.S_L), D_L = float(r.D_L),
                    tth = float(r.tth), tth0 = float(r.tth0);
        const Profile f = asym(eta, gamma, S_L, D_L, tth, tth0);
        EXPECT_NEAR(f.p, r.ref, tol) << "table " << at;
        EXPECT_NEAR(Asym_Axial_PseudoVoigt_Value(eta, gamma, S_L, D_L, tth, tth0, true, false), r.ref, tol)
            << "value " << at;
        Profile d{};
        Asym_Axial_PseudoVoigt_Direct(eta, gamma, S_L, D_L, tth, tth0, d.dt0, d.dg, d.de, d.ds, d.dd, d.p, false);
        EXPECT_NEAR(d.p, r.ref, tol) << "direct " << at;
        const Profile_D q = asym_d(r.eta, r.gamma, r.S_L, r.D_L, r.tth, r.tth0, false);
        EXPECT_NEAR(q.p, r.ref, 1e-6 * top[i]) << "double " << at;
        Axial_Peak peak;
        Axial_Peak_Prepare(peak, gamma, S_L, D_L, tth0, true, false);
        const float x8[8] = {tth, tth, tth, tth, tth, tth, tth, tth};
        Axial_Point o8[8];
        float v8[8];
        Axial_Peak_Profiles(peak, eta, x8, o8);
        Axial_Peak_Values(peak, eta, x8, v8);
        EXPECT_NEAR(o8[7].profval, r.ref, tol) << "vector " << at;
        EXPECT_NEAR(v8[7], r.ref, tol) << "vector value " << at;
        float pts = 0;
        Asym_Axial_Profile_Points(std::span<const float>(&tth, 1), std::span<float>(&pts, 1), tth0, eta, gamma, S_L, D_L);
        EXPECT_NEAR(pts, r.ref, tol) << "points " << at;
        worst = std::max(worst, std::fabs(q.p - r.ref) / top[i]);
    }
    EXPECT_LE(worst, 1e-6);
}

// The prepared peak eight points to a vector (one block, every lane its own point) against the FCJ
// integral and its five derivatives without any cut, by mpmath's tanh-sinh quadrature at 30 digits
// (tools/peak_shapes/fcj_derivatives_reference.py): the unequal pairs of a laboratory instrument, a
// small pair and an equal one, beyond 2theta_min, inside the weight's range, at the peak and on the far
// side. Each output within a fraction of its largest size over the case's points: the profile 5e-5 as
// above; the position, width and eta derivatives 2e-4 (at most 9.3e-5 seen); the ratio derivatives,
// of the discrete sum with its node motion against those of the integral, 5e-3: below 1e-4 where the
// peak has 12 nodes or more, 2.2e-3 at 75 degrees with the small pair's 8 nodes (the kernels before
// FMA the same).
TEST_F(AxialDivergence, VectorKernelMatchesTheIntegralAndItsDerivatives) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/axial_fcj_derivatives.txt");
    struct Row {
        double tth0, S_L, D_L, gamma, eta, tth, ref[6]; // profile, d/d2theta0, d/dFWHM, d/deta, d/dS_L, d/dD_L
    };
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        Row r{};
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &r.tth0, &r.S_L, &r.D_L,
                              &r.gamma, &r.eta, &r.tth, &r.ref[0], &r.ref[1], &r.ref[2], &r.ref[3], &r.ref[4], &r.ref[5]),
                  12)
            << line;
        rows.push_back(r);
    }
    ASSERT_EQ(rows.size(), 64u);
    const double tol[6] = {5e-5, 2e-4, 2e-4, 2e-4, 5e-3, 5e-3};
    const char* name[6] = {"profile", "d/d2theta0", "d/dFWHM", "d/deta", "d/dS_L", "d/dD_L"};
    for (std::size_t c = 0; c < rows.size(); c += 8) {
        const Row& k = rows[c];
        Axial_Peak peak;
        Axial_Peak_Prepare(peak, float(k.gamma), float(k.S_L), float(k.D_L), float(k.tth0), true, false);
        ASSERT_EQ(peak.Form, Axial_Peak::Kind::Table) << k.tth0;
        float x[8], values[8];
        Axial_Point out[8];
        for (int i = 0; i < 8; ++i) x[i] = float(rows[c + std::size_t(i)].tth);
        Axial_Peak_Profiles(peak, float(k.eta), x, out);
        Axial_Peak_Values(peak, float(k.eta), x, values);
        double top[6] = {};
        for (int i = 0; i < 8; ++i)
            for (int q = 0; q < 6; ++q) top[q] = std::max(top[q], std::fabs(rows[c + std::size_t(i)].ref[q]));
        for (int i = 0; i < 8; ++i) {
            const Row& r = rows[c + std::size_t(i)];
            const double got[6] = {out[i].profval, out[i].dprdt, out[i].dprdg, out[i].dprde, out[i].dprds, out[i].dprdd};
            for (int q = 0; q < 6; ++q)
                EXPECT_NEAR(got[q], r.ref[q], tol[q] * top[q]) << name[q] << " 2theta0 " << r.tth0 << " at " << r.tth;
            EXPECT_NEAR(values[i], r.ref[0], tol[0] * top[0]) << "value 2theta0 " << r.tth0 << " at " << r.tth;
        }
    }
}
