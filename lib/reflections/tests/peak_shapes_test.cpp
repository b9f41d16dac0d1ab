// Symmetric shapes: values at the centre, the cut-off, unit area, the FWHM, derivatives
// against central differences, and the width check.
#include "reflections/peak_shapes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace TSML_Peak_Shapes;

namespace {
// Holds one evaluation of a shape: the derivatives by centre, width and mixing, then the value.
// The wrappers below zero it first, so for a pure Gaussian or Lorentzian, which have no mixing
// parameter, deta stays 0.
struct Out {
    float dx0, dH, deta, v;
};
Out gauss(float x, float x0, float H) {
    Out o{};
    Gaussian_Peak(x, x0, H, o.dx0, o.dH, o.v);
    return o;
}
Out lorentz(float x, float x0, float H) {
    Out o{};
    Lorentzian_Peak(x, x0, H, o.dx0, o.dH, o.v);
    return o;
}
// eta comes before H here. Both are floats, so a swapped pair compiles and shows up only as wrong
// numbers.
Out pvoigt(float x, float x0, float eta, float H) {
    Out o{};
    PseudoVoigt_Peak(x, x0, eta, H, o.dx0, o.dH, o.deta, o.v);
    return o;
}
} // namespace

TEST(PeakShapes, CentreValues) {
    const float H = 0.25f;
    const Out g = gauss(10, 10, H), l = lorentz(10, 10, H);
    EXPECT_FLOAT_EQ(g.v, cGauss / H);
    EXPECT_FLOAT_EQ(l.v, cLor / H);
    EXPECT_EQ(g.dx0, 0.0f);
    EXPECT_EQ(l.dx0, 0.0f);
    // At the centre the value is c/H, so its derivative by H is -c/H^2 = -v/H, here -4 v.
    EXPECT_FLOAT_EQ(g.dH, -g.v / H);
    EXPECT_FLOAT_EQ(l.dH, -l.v / H);
}

TEST(PeakShapes, GaussianCutOffAtSixWidths) {
    const float H = 0.5f;
    // 3.0 and 0.5 are exact in binary, so this point sits on the limit without rounding and shows
    // that the limit itself still belongs to the peak.
    const Out at = gauss(3.0f, 0.0f, H);  // exactly 6 H
    // The value is near 8e-44, a subnormal float. A build that flushes subnormals to zero fails
    // here although the cut-off is right.
    EXPECT_GT(at.v, 0.0f);
    EXPECT_LT(at.v, 1e-40f);  // exp(-99.8): subnormal but not zero
    const Out beyond = gauss(3.0001f, 0.0f, H);
    EXPECT_EQ(beyond.v, 0.0f);
    EXPECT_EQ(beyond.dx0, 0.0f);
    EXPECT_EQ(beyond.dH, 0.0f);
    // Past the cut-off the Gaussian part is 0, so the mix reduces to eta L and its derivative by
    // eta, L - G, to L. The Lorentzian tail is not cut.
    const Out pv = pvoigt(3.0001f, 0.0f, 0.4f, H);
    const Out l = lorentz(3.0001f, 0.0f, H);
    EXPECT_FLOAT_EQ(pv.v, 0.4f * l.v);
    EXPECT_NE(pv.dx0, 0.0f);
    EXPECT_FLOAT_EQ(pv.deta, l.v);
}

TEST(PeakShapes, MixingLimits) {
    for (float x : {-0.3f, 0.0f, 0.07f, 1.2f}) {
        const Out g = gauss(x, 0.05f, 0.3f), l = lorentz(x, 0.05f, 0.3f);
        const Out p0 = pvoigt(x, 0.05f, 0.0f, 0.3f), p1 = pvoigt(x, 0.05f, 1.0f, 0.3f);
        // The comparisons are exact: at eta 0 or 1 the part with no weight must add nothing, not
        // even a rounding error. The derivative by eta is L - G at both ends because the value is
        // linear in eta.
        EXPECT_EQ(p0.v, g.v);
        EXPECT_EQ(p0.dx0, g.dx0);
        EXPECT_EQ(p0.dH, g.dH);
        EXPECT_EQ(p1.v, l.v);
        EXPECT_EQ(p1.dx0, l.dx0);
        EXPECT_EQ(p1.dH, l.dH);
        EXPECT_EQ(p0.deta, l.v - g.v);
        EXPECT_EQ(p1.deta, l.v - g.v);
    }
}

TEST(PeakShapes, UnitAreaAndHalfMaximumAtHalfWidth) {
    const float H = 0.2f, x0 = 30.0f;
    // Area by the midpoint rule in double over +-6 H (Gaussian) and +-R (Lorentzian, whose
    // integral there is (2/pi) atan(2R/H)).
    double ag = 0, al = 0;
    const int n = 20000;
    // hg is 2.4/20000 = 1.2e-4 and hl is 100/20000 = 0.005, which still gives 40 steps across the
    // Lorentzian's width of 0.2.
    const double R = 50.0, hg = 12.0 * H / n, hl = 2 * R / n;
    for (int i = 0; i < n; ++i) {
        // The abscissa is built in double and narrowed only for the call. Floats near 30 are about
        // 2e-6 apart, well below the step.
        ag += gauss(static_cast<float>(x0 - 6.0 * H + (i + 0.5) * hg), x0, H).v * hg;
        al += lorentz(static_cast<float>(x0 - R + (i + 0.5) * hl), x0, H).v * hl;
    }
    EXPECT_NEAR(ag, 1.0, 2e-5);
    // With 2R/H = 500 the integral is about 0.9987. The missing 0.0013 lies in the tails outside
    // +-R, so comparing with 1 would fail this tolerance.
    EXPECT_NEAR(al, 2.0 / M_PI * std::atan(2 * R / H), 2e-4);
    double ap = 0;
    for (int i = 0; i < n; ++i) ap += pvoigt(static_cast<float>(x0 - 6.0 * H + (i + 0.5) * hg), x0, 0.5f, H).v * hg;
    // Over +-6 H the Lorentzian holds only (2/pi) atan(12) = 0.947 of its area, so the even mix
    // comes to about 0.974.
    EXPECT_NEAR(ap, 0.5 * 1.0 + 0.5 * 2.0 / M_PI * std::atan(12.0), 2e-5);
    for (float s : {-0.5f, 0.5f}) {
        EXPECT_NEAR(gauss(x0 + s * H, x0, H).v, gauss(x0, x0, H).v / 2, 1e-5 * gauss(x0, x0, H).v);
        EXPECT_NEAR(lorentz(x0 + s * H, x0, H).v, lorentz(x0, x0, H).v / 2, 1e-5 * lorentz(x0, x0, H).v);
    }
}

TEST(PeakShapes, DerivativesMatchCentralDifferences) {
    const float H = 0.3f, eta = 0.35f, x0 = 5.0f;
    for (float d : {-0.9f, -0.2f, 0.05f, 0.4f, 1.3f}) {
        const float x = x0 + d;
        // The step in eta can be ten times larger because the value is linear in eta, so a central
        // difference has no truncation error there and a wider step only reduces rounding.
        const float hx = 1e-3f, hH = 1e-3f, he = 1e-2f;
        const Out p = pvoigt(x, x0, eta, H);
        const float fx0 = (pvoigt(x, x0 + hx, eta, H).v - pvoigt(x, x0 - hx, eta, H).v) / (2 * hx);
        const float fH = (pvoigt(x, x0, eta, H + hH).v - pvoigt(x, x0, eta, H - hH).v) / (2 * hH);
        const float fe = (pvoigt(x, x0, eta + he, H).v - pvoigt(x, x0, eta - he, H).v) / (2 * he);
        // v/H is the natural size of a derivative, so the tolerances stay relative out in the
        // tails. The largest offset, 1.3, is below 6 H = 1.8, so no difference straddles the
        // cut-off.
        const float scale = p.v / H;
        EXPECT_NEAR(p.dx0, fx0, 2e-3f * scale) << d;
        EXPECT_NEAR(p.dH, fH, 2e-3f * scale) << d;
        EXPECT_NEAR(p.deta, fe, 1e-3f * scale) << d;
        const Out g = gauss(x, x0, H), l = lorentz(x, x0, H);
        EXPECT_NEAR(g.dx0, (gauss(x, x0 + hx, H).v - gauss(x, x0 - hx, H).v) / (2 * hx), 2e-3f * scale);
        EXPECT_NEAR(l.dH, (lorentz(x, x0, H + hH).v - lorentz(x, x0, H - hH).v) / (2 * hH), 2e-3f * scale);
    }
}

TEST(PeakShapes, NonPositiveWidthIsReported) {
    // NaN is in the list because a check written as H <= 0 is false for it and would let it
    // through.
    for (float H : {0.0f, -0.1f, NAN}) {
        // The error record is shared by all the shapes and is cleared first, so that a flag found
        // afterwards comes from the call under test.
        Reset_Peak_Shapes_Error();
        const Out p = pvoigt(1, 1, 0.5f, H);
        EXPECT_TRUE(Err_Peak_Shapes.Err_Flag);
        EXPECT_NE(Err_Peak_Shapes.message().find("FWHM"), std::string::npos);
        EXPECT_EQ(p.v, 0.0f);
        EXPECT_EQ(p.dH, 0.0f);
        Reset_Peak_Shapes_Error();
        EXPECT_EQ(gauss(1, 1, H).v, 0.0f);
        EXPECT_EQ(lorentz(1, 1, H).v, 0.0f);
        EXPECT_TRUE(Err_Peak_Shapes.Err_Flag);
    }
    Reset_Peak_Shapes_Error();
}

// The value alone, point by point or over a window, is the pseudo-Voigt's own to the bit (the walks
// and the axial wrappers' plain peaks read it in place of the full call): across the centre, the tails,
// the Gaussian cut-off and eta outside [0, 1]; a width that is not positive gives 0 and the report.
TEST(PeakShapes, ValueAloneIsTheFullCallsValueToTheBit) {
    // Offsets in units of H: 5.99, 6.0 and -6.01 lie around the Gaussian cut-off, and 40 is far
    // out where only the Lorentzian is left.
    const float ds[] = {0.0f, 1e-6f, -0.004f, 0.21f, -1.7f, 5.99f, 6.0f, -6.01f, 40.0f};
    constexpr std::size_t nd = sizeof ds / sizeof ds[0];
    for (float H : {0.013f, 0.1f, 0.37f, 2.5f})
        for (float eta : {-0.2f, 0.0f, 0.31f, 1.0f, 1.4f}) {
            const float x0 = 37.25f;
            float xs[nd], window[nd];
            for (std::size_t j = 0; j < nd; ++j) xs[j] = x0 + ds[j] * H;
            PseudoVoigt_Values(xs, x0, eta, H, window);
            for (std::size_t j = 0; j < nd; ++j) {
                const Out p = pvoigt(xs[j], x0, eta, H);
                const float v = PseudoVoigt_Value(xs[j], x0, eta, H);
                // Bytes are compared because == takes 0.0 and -0.0 as equal and a NaN as different
                // from itself.
                EXPECT_EQ(std::memcmp(&v, &p.v, sizeof v), 0) << H << " " << eta << " " << ds[j] << ": " << v << " " << p.v;
                EXPECT_EQ(std::memcmp(&window[j], &p.v, sizeof v), 0) << H << " " << eta << " " << ds[j];
            }
        }
    Reset_Peak_Shapes_Error();
    EXPECT_EQ(PseudoVoigt_Value(1, 1, 0.5f, 0.0f), 0.0f);
    EXPECT_TRUE(Err_Peak_Shapes.Err_Flag);
    Reset_Peak_Shapes_Error();
    // P starts at 7 so that the zeros below must have been written by the call.
    float x[2] = {1.0f, 1.1f}, P[2] = {7.0f, 7.0f};
    PseudoVoigt_Values(x, 1.0f, 0.5f, -0.1f, P);
    EXPECT_EQ(P[0], 0.0f);
    EXPECT_EQ(P[1], 0.0f);
    EXPECT_TRUE(Err_Peak_Shapes.Err_Flag);
    Reset_Peak_Shapes_Error();
}
