// A synthetic time-of-flight pattern (back-to-back exponentials, PbSO4 reflections) with Poisson-like
// noise: the cycles started from other values refine back to those of the pattern within three
// standard deviations.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kind_job_fixture.hpp"
#include "listing_capture.hpp"
#include "refine/cycle/cycle_background.hpp"
#include "refine/run/refinement_cycles.hpp"

namespace {

struct Item {
    const char* name;
    bool global;
    int slot;
    float start;
};

TEST(TofRefinement, SyntheticPatternRefinesBack) {
    for (int npr : {9, 7}) {
        kind_tests::Kind_Job j(1, npr);
        auto& s = *j.st;
        // Fixed intensities (Jbt 3) the scale multiplies: a profile-matching phase (Jbt 2) takes them
        // from the observed pattern every cycle, the scale with them.
        s.Ph.Jbt(1) = 3;
        auto& pp = s.PP.Prof_Par;
        std::vector<Item> items = {{"Scale", false, 1, 0.9f}, {"Zero", true, 1, -1.0f}, {"Dtt1", true, 2, 5000.8f},
                                   {"Sig-1", false, 4, 55.0f}, {"Gam-1", false, 47, 3.0f}};
        if (npr == 9) {
            items.push_back({"alph1", false, 36, 0.11f});
            items.push_back({"beta0", false, 35, 0.025f});
        }
        std::vector<float> truth;
        for (const Item& it : items) truth.push_back(it.global ? s.Pat.Glb_Par(it.slot, 1) : pp(1, it.slot, 1));

        // The observed pattern from the true values.
        j.reflections_kind();
        j.pw.reset(0);
        std::mt19937 gen(17);
        std::normal_distribution<double> noise(0.0, 1.0);
        for (int i = 1; i <= j.npts(); ++i) {
            j.point_kind(i);
            const double y = std::max(1.0, double(s.Dyn.YC(i, 1) + refine::Background_Point(s, i, 1)));
            s.Dyn.Y(i, 1) = float(y + std::sqrt(y) * noise(gen));
            s.Dyn.VAR(i, 1) = float(y);
        }

        for (std::size_t k = 0; k < items.size(); ++k) {
            const Item& it = items[k];
            (it.global ? s.Pat.Glb_Par(it.slot, 1) : pp(1, it.slot, 1)) = it.start;
            (it.global ? s.Pat.Glb_Code(it.slot, 1) : s.PP.Prof_Code(1, it.slot, 1)) = int(k) + 1;
            (it.global ? s.Pat.Glb_Mult(it.slot, 1) : s.PP.Prof_Mult(1, it.slot, 1)) = 1.0f;
        }
        const int npar = int(items.size());
        s.Ctl.MAXS = npar;
        s.Ctl.NCY = 15;
        s.Ctl.EPS = 0.01f;
        s.Ctl.RELAX = {1.0f, 1.0f, 1.0f, 1.0f};
        s.Ctl.DIV_CHECK = false;
        j.reflections_kind(); // positions of the start values for the first ordering
        cycle_test::Listing_Capture out("tof_refinement");
        refine::Cycle_Options opt;
        opt.threads = 2;
        int status = 0;
        refine::Refinement_Cycles(s, status, npar, opt);
        SCOPED_TRACE("profile " + std::to_string(npr));
        EXPECT_EQ(status, 0);
        EXPECT_LT(s.Rec.Chi2_Global, 1.5f); // the divisor counts only the points that reflections reach
        for (std::size_t k = 0; k < items.size(); ++k) {
            const Item& it = items[k];
            const float v = it.global ? s.Pat.Glb_Par(it.slot, 1) : pp(1, it.slot, 1);
            const double sigma = std::sqrt(double(s.Dyn.RJAC(int(k) + 1, int(k) + 1)));
            EXPECT_GT(sigma, 0.0) << it.name;
            EXPECT_NEAR(v, truth[k], 3.0 * sigma) << it.name;
            EXPECT_GT(std::fabs(it.start - truth[k]), 3.0 * sigma) << it.name;
        }
    }
}

} // namespace

namespace {

// The PbSO4 X-ray pattern and a time-of-flight pattern of the same phase refined together: the cell,
// both scales and the widths of each pattern return to the values of their synthetic patterns.
TEST(TofRefinement, JointConstantWavelengthAndTimeOfFlightConverge) {
    kind_tests::Kind_Job j(1, 9, true);
    auto& s = *j.st;
    auto& pp = s.PP.Prof_Par;
    ASSERT_EQ(s.Ctl.Num_Patterns, 2);
    ASSERT_EQ(s.Pat.Uni(1), 0);
    ASSERT_EQ(s.Pat.Uni(2), 1);
    s.Ph.Jbt(1) = 3; // the intensities stay fixed (no apportioning from the observed profile)
    std::mt19937 gen(23);
    std::normal_distribution<double> noise(0.0, 1.0);
    // Observed patterns from the true values.
    j.reflections();
    j.pw.reset(0);
    for (int i = 1; i <= j.npts(); ++i) {
        j.point(i);
        const double y = std::max(1.0, double(s.Dyn.YC(i, 1) + refine::Background_Point(s, i, 1)));
        s.Dyn.Y(i, 1) = float(y + std::sqrt(y) * noise(gen));
        s.Dyn.VAR(i, 1) = float(y);
    }
    j.reflections_kind();
    j.pw.reset(0);
    for (int i = 1; i <= s.Pat.NPTS(2); ++i) {
        j.point_kind(i);
        const double y = std::max(1.0, double(s.Dyn.YC(i, 2) + refine::Background_Point(s, i, 2)));
        s.Dyn.Y(i, 2) = float(y + std::sqrt(y) * noise(gen));
        s.Dyn.VAR(i, 2) = float(y);
    }
    // The refined items: pattern, slot and parameter number (the cell is shared by both patterns).
    struct Joint_Item {
        const char* name;
        int n, slot, code;
    };
    const std::vector<Joint_Item> items = {{"Scale CW", 1, 1, 1}, {"Scale TOF", 2, 1, 2}, {"W", 1, 5, 3},
                                           {"Sig-1", 2, 4, 4},    {"A, CW", 1, 6, 5},     {"A, TOF", 2, 6, 5},
                                           {"C, CW", 1, 8, 6},    {"C, TOF", 2, 8, 6}};
    std::vector<float> truth;
    for (const auto& it : items) truth.push_back(pp(1, it.slot, it.n));
    const float start[6] = {0.93f, 1.08f, 1.3f, 1.25f, 1.0001f, 0.9999f}; // factors by parameter
    for (std::size_t k = 0; k < items.size(); ++k) {
        const auto& it = items[k];
        pp(1, it.slot, it.n) *= start[it.code - 1];
        s.PP.Prof_Code(1, it.slot, it.n) = it.code;
        s.PP.Prof_Mult(1, it.slot, it.n) = 1.0f;
    }
    const int npar = 6;
    s.Ctl.MAXS = npar;
    s.Ctl.NCY = 15;
    s.Ctl.EPS = 0.01f;
    s.Ctl.RELAX = {1.0f, 1.0f, 1.0f, 1.0f};
    s.Ctl.DIV_CHECK = false;
    j.reflections();
    j.reflections_kind();
    cycle_test::Listing_Capture out("joint_refinement");
    refine::Cycle_Options opt;
    opt.threads = 2;
    int status = 0;
    refine::Refinement_Cycles(s, status, npar, opt);
    EXPECT_EQ(status, 0);
    EXPECT_LT(s.Rec.Chi2_Global, 3.0f); // the sum of the two patterns' chi2
    for (std::size_t k = 0; k < items.size(); ++k) {
        const auto& it = items[k];
        const double sigma = std::sqrt(double(s.Dyn.RJAC(it.code, it.code)));
        EXPECT_NEAR(pp(1, it.slot, it.n), truth[k], 3.0 * sigma) << it.name;
        EXPECT_GT(std::fabs(truth[k] * (start[it.code - 1] - 1.0f)), 3.0 * sigma) << it.name;
    }
}

} // namespace
