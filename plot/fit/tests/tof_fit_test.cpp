// The time-of-flight fit: model derivatives against differences, the Lorentzian switch, a generated
// pattern of back-to-back exponential peaks refitted from shifted starting values, and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "plot/fit/peak_fits.hpp"
#include "reflections/tof_shapes.hpp"
#include "scratch_dir.hpp"

using namespace quintaro;
using namespace quintaro::fit;

namespace {

// The set-up shared by the tests below. The background falls from 50 to 40 across the range, each
// peak refines its position and intensity, and of the global values only Sig-0 is refined.
Peak_Fit_Setup tof_setup() {
    Peak_Fit_Setup s;
    s.Ang_init = 9000.0f, s.Ang_fin = 12000.0f;
    s.Nbac = 2;
    s.Bac_Pos = {9000.0f, 12000.0f};
    s.Bac_Val = {50.0f, 40.0f};
    s.Bac_Flag = {1, 1};
    s.d2tof = 6000.0f;
    s.Glb = {0.08f, 0.03f, 0.0f, 0.0f, 40.0f, 0.0f}; // alpha, beta, Sig-2, Sig-1, Sig-0, eta
    s.Glb_Flag = {0, 0, 0, 0, 1, 0};
    Peak_Rec a, b;
    a.Pos = 10000.0f, a.Intens = 20000.0f, a.Flags = {1, 1, 0, 0, 0, 0};
    b.Pos = 11000.0f, b.Intens = 12000.0f, b.Flags = {1, 1, 0, 0, 0, 0};
    s.Peak = {a, b};
    s.Npeak = 2;
    s.Ncyc = 300;
    return s;
}

} // namespace

TEST(SunmarlModel, DerivativesAndSwitch) {
    Peak_Fit_Setup s = tof_setup();
    s.Glb = {0.08f, 0.03f, 2.0f, 3.0f, 40.0f, 0.2f};
    s.Peak[0].Width = 5.0f, s.Peak[0].Shift_Alpha = 0.01f, s.Peak[0].Shift_Beta = 0.002f, s.Peak[0].Shift_Eta = 0.05f;
    TSML_Optimization_LSQ::Fit_Parameters_Type v;
    Build_TOF_Parameters(s, v);
    const int np = v.param_count;
    std::vector<double> p(v.values.begin(), v.values.begin() + np);
    // Builds a new model for every evaluation, so nothing kept from an earlier parameter set can
    // enter the differences. Without d an empty span is passed and only the value is wanted.
    auto value = [&](const std::vector<double>& q, float t, std::vector<float>* d) {
        Sunmarl_Model m(s, np, v.codes);
        std::vector<float> f(q.begin(), q.end()), dd(np);
        float y = m.point(1, t, f, d ? std::span<float>(dd) : std::span<float>());
        if (d) *d = dd;
        return double(y);
    };
    for (float t : {9950.0f, 9990.0f, 10010.0f, 10060.0f, 10990.0f, 11030.0f}) {
        std::vector<float> d;
        value(p, t, &d);
        for (int i = 0; i < np; ++i) {
            // A relative step, or an absolute one where the parameter is 0. For a position near
            // 10000 it would be 10, comparable with the peak width, so positions take 0.05
            // instead. Indices 8 and 14 follow from the layout: 6 global values, 2 background
            // values, then 6 per peak.
            double h = p[i] != 0 ? std::fabs(p[i]) * 1e-3 : 1e-3;
            if (i == 8 || i == 14) h = 0.05; // positions
            auto up = p, dn = p;
            up[i] = float(p[i] + h);
            dn[i] = float(p[i] - h);
            double yu = value(up, t, nullptr), yd = value(dn, t, nullptr);
            // Divides by the difference actually stored, not by 2h: single precision near 10000
            // has steps of about 0.001, so a shift of 0.05 is itself rounded.
            double num = (yu - yd) / (up[i] - dn[i]);
            // Three per cent of the larger derivative, plus the single-precision rounding of y
            // magnified by the division, plus a small floor. With y = 100 and a position step of
            // 0.05 the rounding term is 4 * 1.2e-7 * 100 / 0.1, about 4.8e-4.
            double tol = 3e-2 * std::max(std::fabs(num), std::fabs(double(d[i]))) +
                         4 * 1.2e-7 * std::max(std::fabs(yu), 1.0) / (up[i] - dn[i]) + 1e-4;
            EXPECT_NEAR(d[i], num, tol) << "t=" << t << " parameter " << i + 1;
        }
    }
    // The Lorentzian part: off with eta and its shifts 0 and fixed; a refined eta turns it on at 0.
    struct Case { float eta; int eta_code; float shift; bool on; };
    const Case cases[] = {{0, 0, 0, false}, {0, 1, 0, true}, {2e-5f, 0, 0, true}, {0, 0, 2e-5f, true}};
    for (const Case& c : cases) {
        Peak_Fit_Setup q = tof_setup();
        q.Glb[5] = c.eta;
        q.Glb_Flag[5] = c.eta_code;
        q.Peak[1].Shift_Eta = c.shift;
        TSML_Optimization_LSQ::Fit_Parameters_Type w;
        Build_TOF_Parameters(q, w);
        Sunmarl_Model m(q, w.param_count, w.codes);
        m.point(1, 10000.0f, w.values, {});
        EXPECT_EQ(m.lorentz, c.on) << c.eta << " " << c.eta_code << " " << c.shift;
    }
}

TEST(SunmarlFit, GeneratedPatternRefits) {
    Test_Support::Scratch_Dir dir("plot_fit_tof");
    Peak_Fit_Setup truth = tof_setup();
    Diffraction_Pattern pat;
    // The fixed seed repeats the same pattern on each run, but the standard leaves the Poisson
    // algorithm to the library, so counts can differ between platforms. The checks below therefore
    // use multiples of the fitted sigmas.
    std::mt19937 rng(7);
    for (float t = 8900.0f; t <= 12100.0f; t += 4.0f) {
        double y = 50.0 + (t - 9000.0) / 3000.0 * -10.0;
        for (const auto& pk : truth.Peak) {
            float P = 0;
            // The FWHM from Sig-0 alone, about 14.9; Sig-2 and Sig-1 are 0 in the set-up, so both
            // peaks have this width.
            float H = 2.35482f * std::sqrt(40.0f);
            TSML_Tof_Shapes::Tof_B2B_PseudoVoigt(t - pk.Pos, 0.08f, 0.03f, H, 0.0f, P, nullptr, false);
            y += pk.Intens * P;
        }
        std::poisson_distribution<int> pois(y);
        pat.x.push_back(t);
        pat.y.push_back(static_cast<float>(pois(rng)));
    }
    pat.npts = static_cast<int>(pat.x.size());
    pat.title = "generated time-of-flight pattern";
    Peak_Fit_Session se;
    se.setup = truth;
    se.setup.Peak[0].Pos = 10006.0f, se.setup.Peak[0].Intens = 15000.0f;
    se.setup.Peak[1].Pos = 10995.0f, se.setup.Peak[1].Intens = 15000.0f;
    se.setup.Glb[4] = 30.0f;
    // Has to follow the shifted values above, so that the vector holds the starting point and not
    // the true values.
    Build_TOF_Parameters(se.setup, se.vector);
    Fit_Io io;
    std::ostringstream out;
    io.out = &out;
    std::string box;
    io.information = [&](std::string_view t) { box = t; };
    ASSERT_EQ(Sunmarl_Main(se, dir.file("run.dat"), pat, nullptr, io), 0);
    const auto& v = se.vector.values;
    const auto& sd = se.vector.sigmas;
    EXPECT_NEAR(v[8], 10000.0, 4 * sd[8] + 0.05);
    EXPECT_NEAR(v[9], 20000.0, 4 * sd[9]);
    EXPECT_NEAR(v[14], 11000.0, 4 * sd[14] + 0.05);
    EXPECT_NEAR(v[4], 40.0, 4 * sd[4]);
    // Poisson counts have a variance equal to their mean, so a correct model weighted by the
    // counts gives a reduced chi-square near 1.
    EXPECT_NEAR(se.Fit_Chi2, 1.0, 0.25);
    EXPECT_NE(box.find(" => Final   Chi2:"), std::string::npos);
    EXPECT_NE(out.str().find(" => Final   Chi2:"), std::string::npos);
    EXPECT_EQ(se.pik_file, dir.file("run.pik"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("run_pf.out")));
    // The set-up carries the fitted values; the peak file read back gives the same set-up.
    EXPECT_FLOAT_EQ(se.setup.Peak[1].Pos, v[14]);
    Peak_Fit_Session back;
    std::string msg;
    ASSERT_TRUE(Read_PIK_File(se.pik_file, back, nullptr, msg)) << msg;
    // Neighbouring floats near 10000 are about 0.001 apart, so this tolerance in effect asks for
    // the same float back from the text.
    EXPECT_NEAR(back.setup.Peak[0].Pos, se.setup.Peak[0].Pos, 1e-4);
    EXPECT_NEAR(back.setup.Glb[4], se.setup.Glb[4], 1e-4);
}

// The pattern is left empty and no vector is built, so these refusals must come from checks on the
// set-up itself. In the last case the background arrays still hold two points; Nbac is what
// counts.
TEST(SunmarlFit, Refusals) {
    struct Case { float d2tof; int nbac; const char* text; };
    const Case cases[] = {{0.0f, 2, "d to TOF coefficient must be positive"},
                          {-5.0f, 2, "d to TOF coefficient must be positive"},
                          {6000.0f, 1, " => Error: at least two background points are needed ! "}};
    for (const Case& c : cases) {
        Peak_Fit_Session se;
        se.setup = tof_setup();
        se.setup.d2tof = c.d2tof;
        se.setup.Nbac = c.nbac;
        Diffraction_Pattern pat;
        std::string err;
        Fit_Io io;
        io.error_message = [&](std::string_view t) { err = t; };
        EXPECT_EQ(Sunmarl_Main(se, "x.dat", pat, nullptr, io), 1);
        EXPECT_EQ(err, c.text);
    }
}
