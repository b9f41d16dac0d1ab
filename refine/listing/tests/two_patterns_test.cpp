// A phase shared by two patterns: its atoms and propagation vectors move once per cycle however
// many patterns list them; each pattern's own profile and global items move by their parameters.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "listing_fixture.hpp"
#include "refine/listing/cycle_results.hpp"

namespace {

using listing_tests::Listing_Run;
using listing_tests::stop_of;

TEST(TwoPatterns, SharedItemsMoveOncePerCycle) {
    Listing_Run r;
    r.read_job(std::string(TESSERA_SOURCE_DIR) + "/refine/controlfile/tests/data/two_patterns.pcr", {"xray.dat", "neutron.dat"});
    auto& st = *r.st;
    ASSERT_EQ(st.Ctl.Num_Patterns, 2);
    ASSERT_EQ(st.Ctl.MAXS, 12);
    // Phase 1 (in both patterns) gets a propagation vector whose x component is parameter 12.
    auto& P = st.Ph;
    P.Nvk(1) = 1;
    P.Prop_Vec(1, 1, 1) = 0.1f;
    P.Prop_Vec(1, 1, 3) = 0.5f;
    P.Prop_Vec_Code(1, 1, 1) = 12;
    P.Prop_Vec_Mult(1, 1, 1) = 2.0f;
    auto& D = st.Dyn;
    for (int k = 1; k <= 12; ++k) {
        D.VX(k) = 1.0e-3f * float(k);
        D.RJAC(k, k) = 1.0e-6f;
    }
    for (int k = 7; k <= 10; ++k) D.VX(k) = 0.0f; // the cell stays
    D.RJAC(12, 12) = 4.0e-6f;
    const float x0 = st.At.Atom_Par(1, 1);
    ASSERT_EQ(stop_of([&] { refine::Write_Cycle_Results(st, refine::Apply_Shifts(st, 3), 0); }), "");

    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 1), x0 + 0.003f);
    EXPECT_FLOAT_EQ(P.Prop_Vec(1, 1, 1), 0.1f + 2.0f * 0.012f); // once, not once per pattern
    EXPECT_FLOAT_EQ(D.VALX(12), P.Prop_Vec(1, 1, 1));
    EXPECT_FLOAT_EQ(D.SVALX(12), 0.004f); // |multiplier| x sigma of the parameter, as for every item
    EXPECT_FLOAT_EQ(st.Pat.Glb_Par(14, 1), 150.0f + 0.001f);
    EXPECT_FLOAT_EQ(st.Pat.Glb_Par(1, 2), 0.02f + 0.002f);
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 1, 1), 0.01f + 0.006f);
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 1, 2), 0.2f + 0.011f);

    // Both patterns' blocks list the vector with the one shift and sigma of the cycle.
    const auto out = r.out();
    std::vector<std::string> vectors;
    for (const auto& l : out)
        if (l.rfind(" => Propagation Vector", 0) == 0) vectors.push_back(l);
    ASSERT_EQ(vectors.size(), 2u);
    EXPECT_EQ(vectors[0], vectors[1]);
    // As gfortran writes it with the same format and values.
    EXPECT_EQ(vectors[0], " => Propagation Vector  1 [K]=  0.1240  0.0240  0.0040   0.0000  0.0000  0.0000   0.5000  0.0000"
                          "  0.0000  -> K non-equivalent to -K (1/2 * Fourier_C)      ");
    // The phase of profile matching has no atom block but its profile block.
    EXPECT_EQ(std::count(out.begin(), out.end(), " ==> PROFILE PARAMETERS FOR PATTERN#  1"), 2);
    EXPECT_EQ(std::count(out.begin(), out.end(), " ==> PROFILE PARAMETERS FOR PATTERN#  2"), 1);
    EXPECT_EQ(std::count(out.begin(), out.end(), " => New parameters, shifts, and standard deviations"), 1);
}

TEST(TwoPatterns, ExcludedPatternMovesNothingOfItsOwn) {
    Listing_Run r;
    r.read_job(std::string(TESSERA_SOURCE_DIR) + "/refine/controlfile/tests/data/two_patterns.pcr", {"xray.dat", "neutron.dat"});
    auto& st = *r.st;
    st.Pat.Patt_Flag(2) = 0;
    for (int k = 1; k <= 12; ++k) st.Dyn.VX(k) = 1.0e-3f;
    for (int k = 7; k <= 10; ++k) st.Dyn.VX(k) = 0.0f;
    ASSERT_EQ(stop_of([&] { refine::Write_Cycle_Results(st, refine::Apply_Shifts(st, 1), 0); }), "");
    EXPECT_FLOAT_EQ(st.Pat.Glb_Par(1, 2), 0.02f);    // its zero
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 1, 2), 0.2f);  // its scale
    EXPECT_FLOAT_EQ(st.Pat.Glb_Par(14, 1), 150.001f); // pattern 1 still moves
    const auto out = r.out();
    EXPECT_EQ(std::count(out.begin(), out.end(), " ==> GLOBAL PARAMETERS FOR PATTERN#  2"), 0);
}

} // namespace
