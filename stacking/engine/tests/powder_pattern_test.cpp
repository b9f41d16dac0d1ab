// The powder spectrum of an ideal stacking against cctbx, the symmetry analysis of the same model, and
// the three instrumental broadenings on single points.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "hcp_peaks.hpp"
#include "stacking/engine/broadening.hpp"
#include "stacking/engine/calculation_setup.hpp"
#include "stacking/engine/powder_pattern.hpp"
#include "stacking/engine/symmetry_analysis.hpp"
#include "stacking_fixture.hpp"

using namespace stacking;
using stacking_test::Fixture;

namespace {

constexpr double deg = 0.017453292519943295;

// Hexagonal close packing as two layer types A and B of one definition (a = 2.5, layer spacing 2.0):
// A -> B by (1/3, 2/3, 1), B -> A by (2/3, 1/3, 1); neutrons, the scatterer of the peer file.
void hcp(Fixture& f, int laue_code) {
    Engine_State& s = f.s;
    s.n_layers = 2;
    s.n_layer_defs = 1;
    s.layer_def(1) = s.layer_def(2) = 1;
    s.def(1).atoms = {Layer_Atom{"C", {0.0, 0.0, 0.0}, 0.0, 1.0}};
    s.def(2).atoms.clear();
    s.type_of(1, 1) = 1;
    s.cell_a = s.cell_b = 2.5;
    s.cell_c = 2.0;
    s.cell_gamma = 120.0 * deg;
    s.radiation = neutron;
    s.lambda1 = 1.5406;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) f.transition(i, j, 0.0);
    f.transition(1, 2, 1.0, 1.0 / 3.0, 2.0 / 3.0, 1.0);
    f.transition(2, 1, 1.0, 2.0 / 3.0, 1.0 / 3.0, 1.0);
    s.stacking_recursive = true;
    s.infinite_thickness = true;
    s.laue_code = laue_code;
    s.symm_tolerance = 0.01;
    s.th2_min = 5.0 * deg;
    s.th2_max = 90.0 * deg;
    s.d_theta = 0.02 * deg / 2.0;
    s.n_points = static_cast<int>(std::lround((90.0 - 5.0) / 0.02 + 1.0));
}

double area_near(const Engine_State& s, double two_theta, double half_width) {
    double a = 0.0;
    for (int i = 1; i <= s.n_points; ++i) {
        const double t = (s.th2_min + 2.0 * (i - 1) * s.d_theta) / deg;
        if (std::abs(t - two_theta) <= half_width) a += s.raw_spectrum[static_cast<std::size_t>(i)];
    }
    return a;
}

// A single value at point i of a spectrum of n points, 0.01 degrees apart from 2 theta = 10.
void single_point(Fixture& f, int n, int i, double v) {
    f.s.th2_min = 10.0 * deg;
    f.s.d_theta = 0.01 * deg / 2.0;
    f.s.n_points = n;
    f.s.th2_max = f.s.th2_min + 2.0 * (n - 1) * f.s.d_theta;
    std::fill(f.s.raw_spectrum.begin(), f.s.raw_spectrum.end(), 0.0);
    f.s.raw_spectrum[static_cast<std::size_t>(i)] = v;
}

// Full width at half maximum, in points, by linear interpolation on both flanks.
double fwhm_points(const std::vector<double>& y, int n) {
    int top = 1;
    for (int i = 1; i <= n; ++i)
        if (y[static_cast<std::size_t>(i)] > y[static_cast<std::size_t>(top)]) top = i;
    const double half = y[static_cast<std::size_t>(top)] / 2.0;
    int l = top, r = top;
    while (l > 1 && y[static_cast<std::size_t>(l)] > half) --l;
    while (r < n && y[static_cast<std::size_t>(r)] > half) ++r;
    auto cross = [&](int a, int b) {
        const double ya = y[static_cast<std::size_t>(a)], yb = y[static_cast<std::size_t>(b)];
        return a + (half - ya) / (yb - ya) * (b - a);
    };
    return cross(r - 1, r) - cross(l, l + 1);
}

} // namespace

// A broadening type the engine does not know is a failed calculation, not an unbroadened pattern.
TEST(PowderSpectrum, UnknownBroadeningFails) {
    Fixture f(2);
    hcp(f, 10);
    ASSERT_TRUE(Prepare_Calculation(f.s)) << f.text();
    f.s.broadening_type = 9;
    bool ok = true;
    GOSPEC(f.s, ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(f.text().find("Instrumental broadening type is undefined"), std::string::npos) << f.text();
}

// The damping of every transition (0.999) gives the rows a finite coherence, which moves up to 3.5 % of
// area between the peaks on l = 0 and the others; closer to 1 the areas are the crystal's.
TEST(PowderSpectrum, IdealStackingHasTheCrystalsPeaks) {
    for (double damping : {0.999, 0.9999}) {
        SCOPED_TRACE(damping);
        Fixture f(2);
        hcp(f, 10);
        ASSERT_TRUE(Prepare_Calculation(f.s)) << f.text();
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j) f.s.trans_damp(i, j) = damping;
        f.s.broadening_type = 0;
        bool ok = true;
        GOSPEC(f.s, ok);
        ASSERT_TRUE(ok) << f.text();
        const double total =
            std::accumulate(f.s.raw_spectrum.begin() + 1, f.s.raw_spectrum.begin() + 1 + f.s.n_points, 0.0);
        double in_peaks = 0.0, ref_engine = 0.0, ref_peer = 0.0;
        for (const auto& p : peer::hcp_peaks) {
            in_peaks += area_near(f.s, p.two_theta, 0.5);
            if (p.area > ref_peer) ref_peer = p.area, ref_engine = area_near(f.s, p.two_theta, 0.5);
        }
        EXPECT_GT(in_peaks / total, 0.97);
        const double tolerance = damping < 0.9995 ? 0.04 : 0.01;
        for (const auto& p : peer::hcp_peaks) {
            SCOPED_TRACE(p.two_theta);
            const double expected = p.area / ref_peer;
            EXPECT_NEAR(area_near(f.s, p.two_theta, 0.5) / ref_engine, expected, tolerance * expected);
        }
        // The Bragg list holds the sharp spots met.
        EXPECT_GT(f.s.n_bragg, 0);
    }
}

TEST(PowderSpectrum, UnknownSymmetryIsFound) {
    Fixture f(2);
    hcp(f, -1);
    ASSERT_TRUE(Prepare_Calculation(f.s)) << f.text();
    EXPECT_EQ(f.s.laue_code, 10);
    EXPECT_EQ(f.s.point_group_name, "6/MMM       ");
    // A named group that fits is reported with its tolerance; the wrong cell for a group re-evaluates.
    Fixture g(2);
    hcp(g, 10);
    ASSERT_TRUE(Prepare_Calculation(g.s));
    EXPECT_NE(g.text().find(" => The diffraction data fits the point group symmetry 6/MMM'"), std::string::npos);
    Fixture w(2);
    hcp(w, 8);
    ASSERT_TRUE(Prepare_Calculation(w.s));
    const std::string t = w.text();
    EXPECT_NE(t.find(" The cell angle of120.000 degrees,\n  is inconsistent with point group symmetry '4/MMM'"), std::string::npos) << t;
    EXPECT_NE(t.find(" Diffraction point symmetry is found to be '6/MMM'\n   with a tolerance of one part in    100"),
              std::string::npos)
        << t;
    EXPECT_EQ(w.s.laue_code, 10);
}

TEST(SymmetryAnalysis, WithoutTrialsNothingIsSampled) {
    Fixture f(2);
    hcp(f, 10);
    f.s.n_sym_trials = 0;
    int seed = -1;
    bool ok = true;
    EXPECT_FALSE(TST_ROT(f.s, 2, seed, ok));
    EXPECT_FALSE(TST_MIR(f.s, 1, seed, ok));
    EXPECT_FALSE(TST_ROT(f.s, 5, seed, ok));
    EXPECT_EQ(GET_SYM(f.s, ok), 1);
    EXPECT_TRUE(ok);
    CHK_SYM(f.s, ok);
    EXPECT_NE(f.text().find("    with a tolerance better than one part in a million."), std::string::npos);
    // AXIAL with a = b says nothing.
    f.s.laue_code = 11;
    CHK_SYM(f.s, ok);
    EXPECT_EQ(f.text(), "");
}

// Bounds that admit no trial point (set by hand: the set-up's own always reach l = 1) are refused with the
// bounds, the wavelength and what to change; the user's wavelength is left as it was.
TEST(SymmetryAnalysis, BoundsAdmittingNoPointAreRefused) {
    Fixture f(2);
    hcp(f, 10);
    ASSERT_TRUE(Prepare_Calculation(f.s)) << f.text();
    const double lambda = f.s.lambda1;
    EXPECT_GE(f.s.l_sample_max, 1.0);
    EXPECT_LE(f.s.sample_lambda, lambda);
    f.s.l_sample_max = 0.0;
    int seed = -1;
    bool ok = true;
    EXPECT_FALSE(TST_ROT(f.s, 2, seed, ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(f.s.lambda1, lambda);
    const std::string t = f.text();
    EXPECT_NE(
        t.find(" => ERROR: no trial point of the symmetry test lies within the sampling bounds\n    (h 0 to"),
        std::string::npos)
        << t;
    EXPECT_NE(t.find("    Check the cell and the wavelength, or give SYMM -1 to skip the test"),
              std::string::npos)
        << t;
}

TEST(Broadening, GaussianAndLorentzianOfOnePoint) {
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        Fixture f(1);
        single_point(f, 2001, 1000, 1.0);
        f.s.FWHM = 0.2;
        double cut = 0.0;
        if (type == 1) GAUSSN(f.s, cut);
        else LORNZN(f.s, cut);
        EXPECT_NEAR(fwhm_points(f.s.broadened_spectrum, 2001) * 0.01, 0.2, 0.002);
        const double sum = std::accumulate(f.s.broadened_spectrum.begin() + 1, f.s.broadened_spectrum.begin() + 2002, 0.0);
        EXPECT_NEAR(sum, 1.0, type == 1 ? 1e-6 : 0.01);
        // With no cut-off the first point is used as well.
        single_point(f, 50, 1, 1.0);
        cut = 0.0;
        if (type == 1) GAUSSN(f.s, cut);
        else LORNZN(f.s, cut);
        EXPECT_GT(f.s.broadened_spectrum[1], 0.0);
    }
    // A FWHM of 0 is refused and switches the broadening off; a cut-off beyond the range is reset.
    Fixture f(1);
    single_point(f, 100, 50, 1.0);
    f.s.broadening_type = 1;
    f.s.FWHM = 0.0;
    double cut = 0.0;
    GAUSSN(f.s, cut);
    EXPECT_EQ(f.s.broadening_type, 0);
    EXPECT_NE(f.text().find(" => Gaussian instrumental broadening not added"), std::string::npos);
    f.s.FWHM = 0.1;
    cut = f.s.th2_max;
    GAUSSN(f.s, cut);
    EXPECT_EQ(cut, 0.0);
    EXPECT_NE(f.text().find("is out of bounds. Angle reset to zero."), std::string::npos);
}

TEST(Broadening, PseudoVoigtWidthsAndSecondLine) {
    Fixture f(1);
    single_point(f, 3001, 1500, 1.0);
    f.s.pv_u = 0.01, f.s.pv_v = -0.005, f.s.pv_w = 0.004;
    f.s.pv_x = 0.02f, f.s.pv_dg = 100000.0f, f.s.pv_dl = 100000.0f;
    f.s.lambda1 = 1.5406;
    double cut = 0.0;
    PV(f.s, cut);
    // The Thompson-Cox-Hastings width at the source point, evaluated independently in double precision.
    const double theta = f.s.th2_min / 2.0 + 1500 * f.s.d_theta;
    const double t = std::tan(theta), c = std::cos(theta);
    const double hg = std::sqrt(0.01 * t * t - 0.005 * t + 0.004 +
                                4.0 * std::log(2.0) * 1.5406 * 1.5406 * std::pow(57.29577951308232, 2) / (M_PI * 1e10 * c * c));
    const double hl = 0.02 * t + 2.0 / M_PI * 57.29577951308232 * 1.5406 / (100000.0 * c);
    const double H = std::pow(std::pow(hg, 5) + 2.69269 * std::pow(hg, 4) * hl + 2.42843 * std::pow(hg, 3) * hl * hl +
                                  4.47163 * hg * hg * std::pow(hl, 3) + 0.07842 * hg * std::pow(hl, 4) + std::pow(hl, 5),
                              0.2);
    EXPECT_NEAR(fwhm_points(f.s.broadened_spectrum, 3001) * 0.01, H, 0.01 * H);
    EXPECT_GT(f.s.pv_mixing, 0.0f);
    // A second wavelength below the first puts its line below: the offset keeps its sign.
    f.s.lambda2 = 1.5306;
    f.s.ratio = 0.5;
    PV(f.s, cut);
    const double shift = 2.0 * 57.29577951308232 * (1.5306 - 1.5406) * t / 1.5406;
    int second = 1500 + static_cast<int>(std::lround(shift / 0.01));
    ASSERT_LT(second, 1500);
    double best = 0.0;
    int at = 0;
    for (int i = second - 8; i <= second + 8; ++i)
        if (f.s.broadened_spectrum[static_cast<std::size_t>(i)] > best) best = f.s.broadened_spectrum[static_cast<std::size_t>(i)], at = i;
    EXPECT_NEAR(at, second, 2);
    // Refusals: all-zero u, v, w; a mixing outside [0, 1].
    f.s.pv_u = f.s.pv_v = f.s.pv_w = 0.0;
    f.s.broadening_type = 3;
    PV(f.s, cut);
    EXPECT_EQ(f.s.broadening_type, 0);
    f.s.pv_w = 0.01;
    f.s.pv_mixing = 1.5f;
    f.s.broadening_type = 3;
    PV(f.s, cut);
    EXPECT_EQ(f.s.broadening_type, 0);
    EXPECT_NE(f.text().find("  Illegal pseudo-Voigt gamma value in PV()"), std::string::npos);
}

TEST(PowderSpectrum, BadCellAndRangeStop) {
    Fixture f(1);
    f.s.th2_min = 5 * deg;
    f.s.th2_max = 60 * deg;
    f.s.d_theta = 0.01 * deg;
    f.s.n_points = 2751;
    f.s.a0 = 1.0, f.s.b0 = 1.0, f.s.d0 = 2.0;
    f.s.stacking_recursive = true;
    f.s.infinite_thickness = true;
    f.transition(1, 1, 1.0);
    Damp_Transitions(f.s);
    GET_G(f.s);
    EXPECT_FALSE(GETSPC(f.s, AGLQ16));
    EXPECT_NE(f.text().find(" Illegal cell parameters in GETSPC."), std::string::npos);
    f.s.d_theta = 0.0;
    EXPECT_FALSE(GETSPC(f.s, AGLQ16));
}
