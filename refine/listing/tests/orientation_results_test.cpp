// The multi-axial March-Dollase section (the derived last fraction as listed, the stored reset, the
// integration-step line, .out and .sum) and the special-reflection section (slots after the earlier
// phases' reflections, the time-of-flight row, .out only).
#include <gtest/gtest.h>

#include <algorithm>

#include "listing_fixture.hpp"
#include "refine/cycle/shift_repairs.hpp"
#include "refine/listing/orientation_results.hpp"
#include "refine/listing/profile_results.hpp"

namespace {

using listing_tests::Listing_Run;

// A state with two phases in one pattern, of which phase 1 gets a cubic cell, a profile and,
// through directions(), its preferred orientation. Tests set the listing switches themselves, then
// call a writer and read the lines back.
struct Po_Run : Listing_Run {
    refine::Cycle_Listing L;
    // The comma expression runs init() before L is built from the state. This works because the
    // base class, which owns st, is constructed first, and init() must not touch L, which does not
    // exist yet.
    Po_Run() : Listing_Run(1), L((init(), *st), 1) {}
    void init() {
        auto& s = *st;
        s.Ctl.NPHASE = 2;
        s.Pat.Patt_Flag(1) = 1;
        s.PP.Contrib(1, 1) = 1;
        s.PP.Npr(1, 1) = 7;
        s.PP.Prof_Par(1, 1, 1) = 1.0f;
        for (int i = 0; i < 6; ++i) s.PP.Phase_Cell(1, i + 1, 1) = i < 3 ? 5.0f : 90.0f;
        // Phase_Cell and the metrics have to describe the same cell, so both get 5, 5, 5 and three
        // right angles.
        TSML_Crystal_Metrics::Set_Cell({5, 5, 5}, {90, 90, 90}, s.Ph.Phase_Metrics(1), "A");
        // The special-reflection test counts its slots from this 97, so the two must change
        // together.
        for (int p = 1; p <= 2; ++p) s.Ph.FURTH_LAST(p) = 97;
    }
    // Direction x uses slot 83 + 2x for its March-Dollase r and 84 + 2x for its fraction, so three
    // directions fill slots 85 to 90. The r values are 1.1, 1.2, 1.3 and the directions (0 0 1),
    // (1 0 1), (2 0 1). W is stored as given and should equal the number of fractions.
    void directions(int nor, int W, std::initializer_list<float> fractions) {
        st->Pat.Nor(1) = nor;
        st->PP.naxes(1, 1) = W;
        st->PP.N_Int_steps(1, 1) = 12;
        int x = 0;
        for (float f : fractions) {
            ++x;
            st->PP.Prof_Par(1, 83 + 2 * x, 1) = 1.0f + 0.1f * float(x);
            st->PP.Prof_Par(1, 84 + 2 * x, 1) = f;
            st->PP.Pref_Dir(1, 3, x, 1) = 1.0f;
            st->PP.Pref_Dir(1, 1, x, 1) = float(x - 1);
        }
    }
};

TEST(OrientationResults, MarchDollaseSection) {
    {
        // Fractions 0.7 and 0.5: the third is listed as -0.2 while every stored fraction becomes 1/3.
        Po_Run r;
        // The last fraction is derived as 1 - 0.7 - 0.5 = -0.2, so the 0.9 passed here never
        // reaches the listing.
        r.directions(3, 3, {0.7f, 0.5f, 0.9f});
        r.L.Out_Listing = r.L.Full_Listing = true;
        // The shifts are applied before writing and handed over in L.Shifts. The listing shows
        // -0.2 although Prof_Par ends at 1/3, so the printed fractions cannot simply be the final
        // stored ones.
        r.L.Shifts = refine::Apply_Shifts(*r.st, r.L.Cycle);
        refine::Write_Profile_Cycle_Results(*r.st, r.L, 1, 1);
        for (int x = 1; x <= 3; ++x) EXPECT_FLOAT_EQ(r.st->PP.Prof_Par(1, 84 + 2 * x, 1), 1.0f / 3.0f);
        const std::vector<std::string> want = {
            " =>  March-Dollase multi-axial model for preferred orientation ",
            "     Number of Preferred Orientation Directions:     3",
            "     Number of Steps for Integration of cones around (hkl):    12",
            "     Pref-hkl         March-Dollase(r)          Fraction  ",
            "  0.00  0.00  1.00      1.1000   0.0000      0.7000   0.0000",
            "  1.00  0.00  1.00      1.2000   0.0000      0.5000   0.0000",
            "  2.00  0.00  1.00      1.3000   0.0000     -0.2000   0.0000"};
        // The section sits among other profile output, so it is located by its title and seven
        // lines are compared from there, in .out and .sum alike.
        for (const auto& lines : {r.out(), r.sum()}) {
            const auto at = std::find(lines.begin(), lines.end(), want[0]);
            ASSERT_NE(at, lines.end());
            EXPECT_EQ(std::vector<std::string>(at, std::min(at + 7, lines.end())), want);
        }
    }
    {
        // Nor 2, one direction: no integration line, the fraction 1 whatever was refined.
        Po_Run r;
        r.directions(2, 1, {0.4f});
        refine::Write_March_Dollase_Results(*r.st, r.L = refine::Cycle_Listing(*r.st, 1), 1, 1, {});
        // With a single direction there is nothing to subtract, so the derived fraction is 1 and
        // the stored 0.4 is ignored.
        const auto v = refine::Multiaxial_Values(*r.st, refine::Shift_Record(*r.st, 1), 1, 1);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_FLOAT_EQ(v[0].w, 1.0f);
        r.L.Out_Listing = true;
        refine::Write_March_Dollase_Results(*r.st, r.L, 1, 1, v);
        const auto lines = r.out();
        // directions() stores 12 integration steps here too, so it is Nor 2 rather than a missing
        // step count that leaves the line out.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("Integration") != std::string::npos; }),
                  0);
        EXPECT_EQ(lines.back(), "  0.00  0.00  1.00      1.1000   0.0000      1.0000   0.0000");
        EXPECT_TRUE(r.sum().empty());
    }
    {
        // No directions: the header lines alone; models 0, 1 and 4: nothing.
        Po_Run r;
        r.directions(2, 0, {});
        r.L.Out_Listing = true;
        refine::Write_March_Dollase_Results(*r.st, r.L, 1, 1, {});
        EXPECT_EQ(r.out().back(), "     Pref-hkl         March-Dollase(r)          Fraction  ");
    }
    // Two directions are filled in and both switches are on, so empty output can only be due to
    // Nor.
    for (int nor : {0, 1, 4}) {
        Po_Run q;
        q.directions(nor, 2, {0.5f, 0.5f});
        q.L.Out_Listing = q.L.Full_Listing = true;
        refine::Write_March_Dollase_Results(*q.st, q.L, 1, 1, refine::Multiaxial_Values(*q.st, refine::Shift_Record(*q.st, 1), 1, 1));
        EXPECT_TRUE(q.out().empty()) << nor;
    }
}

TEST(OrientationResults, SpecialReflectionSection) {
    for (int uni : {0, 1}) {
        Po_Run r;
        auto& s = *r.st;
        s.Pat.Uni(1) = uni;
        // Phase 1 has three special reflections and phase 2 has one; the first count moves the
        // slots of the second phase.
        s.PP.Nsp_Ref(1, 1) = 3;
        s.PP.Nsp_Ref(2, 1) = 1;
        // The indices are component (h, k, l, nvk), reflection, phase and pattern; the values set
        // below are listed as 1 0 2 1.
        s.Rec.SPREF_HKL.allocate({4, 200, 2, 1});
        s.Rec.SPREF_HKL(1, 1, 2, 1) = 1.0f;
        s.Rec.SPREF_HKL(3, 1, 2, 1) = 2.0f;
        s.Rec.SPREF_HKL(4, 1, 2, 1) = 1.0f;
        // Phase 2's reflection after phase 1's three: slots F + 16 .. F + 20.
        refine::Slot_Moves m(121);
        // Five slots per reflection put phase 2 behind 3 * 5 = 15 slots, at 97 + 15 + i, that is
        // 113 to 117. The values run from 0.5 to 2.5 and the sigmas from 0.01 to 0.05, so a wrong
        // offset or order shows.
        for (int i = 1; i <= 5; ++i) {
            s.PP.Prof_Par(2, 97 + 15 + i, 1) = 0.5f * float(i);
            m[std::size_t(97 + 15 + i)].sigma = 0.01f * float(i);
        }
        r.L.Out_Listing = r.L.Full_Listing = true;
        refine::Write_Special_Reflection_Results(s, r.L, 1, 2, m);
        const auto lines = r.out();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[2], " => Parameters of special reflections selected by the user:");
        EXPECT_EQ(lines[3], "   h   k   l  nvk      D-HG^2      Sigma       D-HL       Sigma       Shift       Sigma"
                            "     Del_U/sig1    Sigma     Del_Y/gam2    Sigma");
        // Uni 1 changes only the first value and its sigma, which get three decimals instead of
        // five; the other columns are the same in both rows.
        EXPECT_EQ(lines[4], uni == 1 ? "   1   0   2    1       0.500       0.010     1.00000     0.02000     1.50000"
                                       "     0.03000     2.00000     0.04000     2.50000     0.05000"
                                     : "   1   0   2    1     0.50000     0.01000     1.00000     0.02000     1.50000"
                                       "     0.03000     2.00000     0.04000     2.50000     0.05000");
        EXPECT_TRUE(r.sum().empty());
        // No special reflections: nothing more.
        s.PP.Nsp_Ref(2, 1) = 0;
        // Phase 1 still has its three reflections, yet the count stays at 5, so the writer goes by
        // the count of the phase it is asked for.
        refine::Write_Special_Reflection_Results(s, r.L, 1, 2, m);
        EXPECT_EQ(r.out().size(), 5u);
    }
}

} // namespace
