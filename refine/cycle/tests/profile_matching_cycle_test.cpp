// A profile-matching cycle on the PbSO4 job: the equations of a cycle are built with the intensities
// apportioned from the observed pattern under that cycle's peaks and background, not with those the
// last cycle (or the set-up's rough estimate) left.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cw_job_fixture.hpp"
#include "listing_capture.hpp"
#include "refine/run/refinement_cycles.hpp"

namespace {

// One cycle of the job as profile matching with the zero refined, the starting intensities times
// factor; the chi-square of the cycle, the zero's right-hand side and FF of reflection k after the cycle.
struct One_Cycle {
    float chi2 = 0, rhs = 0, ff = 0;
};

One_Cycle cycle_with(float factor, int k) {
    cw_tests::CW_Job job;
    auto& st = *job.st;
    job.clear_codes();
    job.profile_matching();
    for (int r = 1; r <= job.nref(); ++r) st.Dyn.FF(r, 1) *= factor;
    st.Pat.Glb_Code(1, 1) = 1;
    st.Pat.Glb_Mult(1, 1) = 1.0f;
    st.Ctl.MAXS = 1;
    st.Ctl.NCY = 1;
    st.Ctl.DIV_CHECK = false;
    cycle_test::Listing_Capture out("profile_matching_" + std::to_string(int(factor)));
    refine::Cycle_Options opt;
    opt.threads = 2;
    int status = 0;
    refine::Refinement_Cycles(st, status, 1, opt);
    EXPECT_EQ(status, 0);
    return {st.Rec.Chi2_Global, st.Dyn.VX(1), st.Dyn.FF(k, 1)};
}

TEST(ProfileMatchingCycle, EquationsSeeTheIntensitiesOfThePattern) {
    // The starting intensities are off by a factor: the cycle takes the same ones from the pattern first,
    // so its chi-square and its step do not depend on the factor.
    const One_Cycle a = cycle_with(1.0f, 5), b = cycle_with(5.0f, 5);
    EXPECT_NEAR(b.chi2, a.chi2, 1e-3f * a.chi2);
    // Within what the points of negligible calculated intensity (left out of the apportioning below a
    // fraction of the largest count) change.
    EXPECT_NEAR(b.ff, a.ff, 1e-2f * a.ff);
    // The solved shift of the zero (the solution overwrites the right-hand side).
    EXPECT_NEAR(b.rhs, a.rhs, 5e-2f * std::fabs(a.rhs));
}

} // namespace
