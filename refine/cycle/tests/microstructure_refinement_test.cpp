// A synthetic PbSO4 pattern calculated with anisotropic strain (quartic mmm form), anisotropic size
// (mmm harmonics) and the mmm peak-shift form, with Poisson-like noise: the cycles started from other
// coefficients refine back to those of the pattern within three standard deviations.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cw_job_fixture.hpp"
#include "listing_capture.hpp"
#include "refine/cycle/cycle_background.hpp"
#include "refine/run/refinement_cycles.hpp"

namespace {

TEST(MicrostructureRefinement, SyntheticAnisotropicPatternRefinesBack) {
    cw_tests::CW_Job j;
    auto& s = *j.st;
    j.clear_codes();
    s.Ph.Str(1) = 1;
    s.Ph.Strain_Model(1) = 3;
    s.Ph.Size_Model(1) = 18;
    s.Ph.ModS(1) = 103;
    auto& pp = s.PP.Prof_Par;
    pp(1, 33, 1) = 0.4f; // LorStr: the strain in both widths
    struct Coefficient {
        int slot;
        float value, start;
    };
    const std::vector<Coefficient> coef = {
        {18, 0.02f, 0.014f},  {19, 0.03f, 0.02f},   {20, 0.025f, 0.035f}, {21, 0.01f, 0.004f},
        {22, -0.008f, 0.0f},                        // S_400 .. S_202
        {51, 0.5f, 0.3f},     {52, 0.15f, 0.05f},                         // Y00, Y20 (size)
        {64, 0.004f, 0.0f},   {65, 0.008f, 0.0f},   {66, 0.012f, 0.0f},   // D2_200, D2_020, D2_002
    };
    for (const Coefficient& c : coef) pp(1, c.slot, 1) = c.value;
    pp(1, 23, 1) = 0.012f; // S_022 and Y40 act but stay fixed
    pp(1, 54, 1) = 0.12f;
    ASSERT_LE(int(coef.size()), s.Dims.MaxPARAM);

    // The pattern of these coefficients, with Gaussian noise of variance y.
    j.reflections();
    j.pw.reset(0);
    std::mt19937 gen(29);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (int i = 1; i <= j.npts(); ++i) {
        j.point(i);
        const double y = std::max(1.0, double(s.Dyn.YC(i, 1) + refine::Background_Point(s, i, 1)));
        s.Dyn.Y(i, 1) = float(y + std::sqrt(y) * noise(gen));
        s.Dyn.VAR(i, 1) = float(y);
    }

    // Refined from other starting values.
    for (std::size_t k = 0; k < coef.size(); ++k) {
        pp(1, coef[k].slot, 1) = coef[k].start;
        s.PP.Prof_Code(1, coef[k].slot, 1) = int(k) + 1;
        s.PP.Prof_Mult(1, coef[k].slot, 1) = 1.0f;
    }
    const int npar = int(coef.size());
    s.Ctl.MAXS = npar;
    s.Ctl.NCY = 12;
    s.Ctl.EPS = 0.01f;
    s.Ctl.RELAX = {1.0f, 1.0f, 1.0f, 1.0f};
    s.Ctl.DIV_CHECK = false;
    cycle_test::Listing_Capture out("microstructure_refinement");
    refine::Cycle_Options opt;
    opt.threads = 2;
    int status = 0;
    refine::Refinement_Cycles(s, status, npar, opt);
    EXPECT_EQ(status, 0);
    EXPECT_LT(s.Rec.Chi2_Global, 1.3f);
    for (std::size_t k = 0; k < coef.size(); ++k) {
        const double sigma = std::sqrt(double(s.Dyn.RJAC(int(k) + 1, int(k) + 1)));
        EXPECT_GT(sigma, 0.0) << "slot " << coef[k].slot;
        EXPECT_NEAR(pp(1, coef[k].slot, 1), coef[k].value, 3.0 * sigma) << "slot " << coef[k].slot;
        // and a meaningful test: the start was farther away than the tolerance
        EXPECT_GT(std::fabs(coef[k].start - coef[k].value), 3.0 * sigma) << "slot " << coef[k].slot;
    }
}

} // namespace
