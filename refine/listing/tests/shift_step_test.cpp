// The shift step of every refinable item: box limits with their effective shift, the recording of
// shared parameters, relaxation factors and multipliers, the out-of-limits report, the stop on a
// non-finite solution, and the cycle's moves made without the listing, which only reads them.
#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "listing_fixture.hpp"
#include "refine/listing/cycle_listing.hpp"
#include "refine/listing/cycle_results.hpp"

namespace {

using listing_tests::Listing_Run;
using listing_tests::stop_of;
using refine::Apply_Shift_With_Limits;
using refine::Shift_Record;
using refine::Shift_Item;

// One clamp case, applied to parameter 3 with multiplier 1. expect_shf is the change really made,
// not the one asked for, and expect_jpout is the signed entry of the out-of-limits list: the
// parameter number, positive when stopped at the upper limit and negative at the lower.
struct Box_Case {
    const char* what;
    float value, shift, lo, hi;
    float expect_value, expect_shf;
    int expect_jpout; // 0: nothing listed
};

// Checks the first item of a boxed parameter, the one that is tested against the limits and fixes
// the shift for the rest. Asking 1.0 to move by -1.5 above a lower limit of 0.25 gives 0.25, so
// SHF holds -0.75 and JPOUT holds -3.
TEST(ShiftStep, FirstItemOfABoxedParameterStaysInsideTheBox) {
    const Box_Case cases[] = {
        {"inside", 1.0f, 0.5f, 0.0f, 2.0f, 1.5f, 0.5f, 0},
        {"exactly on the upper limit: not listed", 1.0f, 1.0f, 0.0f, 2.0f, 2.0f, 1.0f, 0},
        {"exactly on the lower limit: not listed", 1.0f, -1.0f, 0.0f, 2.0f, 0.0f, -1.0f, 0},
        {"below the lower limit", 1.0f, -1.5f, 0.25f, 2.0f, 0.25f, -0.75f, -3},
        {"above the upper limit", 1.0f, 4.0f, 0.0f, 2.0f, 2.0f, 1.0f, 3},
        {"both limits crossed: the lower is tested first", 1.0f, -4.0f, 0.0f, -1.0f, 0.0f, -1.0f, -3},
    };
    // Each case needs a fresh run: IANA marks the parameter's first item as done, so in a reused
    // state the next case would follow the old SHF instead of meeting its own box.
    for (const auto& c : cases) {
        Listing_Run r;
        auto& D = r.st->Dyn;
        D.NUMPAR(3) = 1;
        D.VLM1(3) = c.lo;
        D.VLM2(3) = c.hi;
        float v = c.value;
        int count = 0;
        Apply_Shift_With_Limits(*r.st, v, c.shift, 1.0f, 3, count);
        EXPECT_FLOAT_EQ(v, c.expect_value) << c.what;
        EXPECT_FLOAT_EQ(D.SHF(3), c.expect_shf) << c.what;
        EXPECT_EQ(D.IANA(3), 1) << c.what;
        EXPECT_EQ(count, c.expect_jpout != 0 ? 1 : 0) << c.what;
        // JPOUT(1) has an expected value only when an entry was counted; otherwise the count of 0
        // is the whole check.
        if (c.expect_jpout != 0) {
            EXPECT_EQ(D.JPOUT(1), c.expect_jpout) << c.what;
        }
    }
}

TEST(ShiftStep, LaterItemsOfABoxedParameterFollowTheFirstItemsChange) {
    Listing_Run r;
    auto& D = r.st->Dyn;
    D.NUMPAR(2) = 1;
    D.VLM1(2) = 0.5f;
    // The upper limit is kept far away so that it cannot hide a mistake: if the second item used
    // the shift passed to it, it would reach 5.0, still inside the box and distinct from the
    // expected 3.5.
    D.VLM2(2) = 9.0f;
    float first = 1.0f, second = 3.0f;
    int count = 0;
    Apply_Shift_With_Limits(*r.st, first, -2.0f, 1.0f, 2, count); // stopped at 0.5: change -0.5
    Apply_Shift_With_Limits(*r.st, second, 2.0f, -1.0f, 2, count); // the shift passed is not used
    EXPECT_FLOAT_EQ(first, 0.5f);
    EXPECT_FLOAT_EQ(second, 3.5f); // SHF(2) = -0.5 times its own multiplier -1
    EXPECT_EQ(count, 1);            // listed once however many items share it
}

// Without a box each item takes the shift passed to it, which already contains its multiplier.
// Applying -1 again to b would give 1.25 instead of 0.75. IANA and SHF stay at 0 because no later
// item has to follow a clamped change.
TEST(ShiftStep, UnboxedParameterSharedWithOppositeMultipliers) {
    Listing_Run r;
    auto& D = r.st->Dyn;
    float a = 1.0f, b = 1.0f;
    int count = 0;
    Apply_Shift_With_Limits(*r.st, a, 0.25f, 1.0f, 4, count);
    Apply_Shift_With_Limits(*r.st, b, -0.25f, -1.0f, 4, count);
    EXPECT_FLOAT_EQ(a, 1.25f);
    EXPECT_FLOAT_EQ(b, 0.75f);
    EXPECT_EQ(D.IANA(4), 0);
    EXPECT_EQ(D.SHF(4), 0.0f);
    EXPECT_EQ(count, 0);
}

// The run's solution for parameter k: shift vx, variance var.
void solve(refine::Engine_State& st, int k, float vx, float var) {
    // Only the diagonal of RJAC is filled, since an item's sigma is the square root of that
    // variance times the size of its multiplier: 4.0e-4 gives 0.02 for a multiplier of -1.
    st.Dyn.VX(k) = vx;
    st.Dyn.RJAC(k, k) = var;
}

// The shift is VX times multiplier times relaxation, 0.01 * -1 * 0.5 = -0.005 for the first item.
// The relaxation does not enter the sigma, and a negative multiplier leaves it positive.
TEST(ShiftStep, SigmaShiftAndRecordingOfSharedItems) {
    Listing_Run r;
    auto& st = *r.st;
    st.Ctl.MAXS = 5;
    solve(st, 1, 0.01f, 4.0e-4f);
    Shift_Record L(st, 1);
    struct Item {
        float value, mult, relax;
        float expect_value, expect_shift, expect_sigma;
    };
    // Multipliers -1 then +0.5 then +2 of one parameter, relaxation 0.5 for all.
    const Item items[] = {
        {1.0f, -1.0f, 0.5f, 0.995f, -0.005f, 0.02f},
        {2.0f, 0.5f, 0.5f, 2.0025f, 0.0025f, 0.01f},
        {3.0f, 2.0f, 0.5f, 3.01f, 0.01f, 0.04f},
    };
    // The order of the items matters because all three share one Shift_Record: -1 is passed over,
    // 0.5 records 2.0025, and 2 comes too late to replace it.
    for (const auto& it : items) {
        float v = it.value;
        const auto s = Shift_Item(st, L, v, 1, it.mult, it.relax);
        EXPECT_FLOAT_EQ(v, it.expect_value);
        EXPECT_FLOAT_EQ(s.shift, it.expect_shift);
        EXPECT_FLOAT_EQ(s.sigma, it.expect_sigma);
    }
    // The first item with a positive multiplier holds the record; the negative one never records.
    EXPECT_FLOAT_EQ(st.Dyn.VALX(1), 2.0025f);
    EXPECT_FLOAT_EQ(st.Dyn.SVALX(1), 0.01f);
    EXPECT_FLOAT_EQ(st.Dyn.DVX(1), 0.0025f);

    // Parameter number 0 means the item is not refined: it keeps its value, gets zero shift and
    // sigma, and nothing is recorded under index 0.
    float fixed = 7.0f;
    const auto z = Shift_Item(st, L, fixed, 0, 1.0f, 1.0f);
    EXPECT_EQ(fixed, 7.0f);
    EXPECT_EQ(z.shift, 0.0f);
    EXPECT_EQ(z.sigma, 0.0f);
    EXPECT_EQ(st.Dyn.VALX(0), 0.0f);
}

// The move of 0.5 from 1.0 would reach 1.5 and is stopped at 1.2. VALX gets the clamped 1.2, while
// DVX and the returned shift keep 0.5 rather than the 0.2 really moved.
TEST(ShiftStep, RecordedValueIsAfterTheClampAndTheShiftBeforeIt) {
    Listing_Run r;
    auto& st = *r.st;
    st.Ctl.MAXS = 3;
    st.Ctl.NRELL = 1;
    st.Dyn.NUMPAR(2) = 1;
    st.Dyn.VLM1(2) = 0.0f;
    st.Dyn.VLM2(2) = 1.2f;
    solve(st, 2, 0.5f, 0.0f);
    Shift_Record L(st, 4);
    float v = 1.0f;
    const auto s = Shift_Item(st, L, v, 2, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(v, 1.2f);
    EXPECT_FLOAT_EQ(s.shift, 0.5f); // listed: the computed shift
    EXPECT_FLOAT_EQ(st.Dyn.VALX(2), 1.2f);
    EXPECT_FLOAT_EQ(st.Dyn.DVX(2), 0.5f);
    EXPECT_EQ(L.N_Out_Of_Limits, 1);
    EXPECT_EQ(st.Dyn.JPOUT(1), 2);
}

TEST(ShiftStep, ParametersBeyondEighteenHundredAreRecorded) {
    Listing_Run r;
    auto dims = listing_tests::Small_Dims();
    // The larger MaxPARAM calls for a new state with its arrays allocated again, and st is bound
    // only afterwards so that it refers to the new one.
    dims.MaxPARAM = 1900;
    r.st = refine::Make_Engine_State(dims);
    refine::Allocate_Refinement_Arrays(*r.st);
    auto& st = *r.st;
    st.Ctl.MAXS = 1900;
    solve(st, 1850, 0.5f, 0.25f);
    Shift_Record L(st, 1);
    float v = 1.0f;
    Shift_Item(st, L, v, 1850, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(st.Dyn.VALX(1850), 1.5f);
    EXPECT_FLOAT_EQ(st.Dyn.SVALX(1850), 0.5f);
}

// The box belongs to parameter 5 while MAXS is 3, so the item goes from 1.0 to 3.0, far past the
// limit of 0.1, and nothing is counted as out of limits.
TEST(ShiftStep, ParameterAboveTheRefinedCountMovesFreely) {
    Listing_Run r;
    auto& st = *r.st;
    st.Ctl.MAXS = 3;
    st.Ctl.NRELL = 1;
    st.Dyn.NUMPAR(5) = 1; // a box that must not apply: 5 > MAXS
    st.Dyn.VLM2(5) = 0.1f;
    solve(st, 5, 2.0f, 0.0f);
    Shift_Record L(st, 1);
    float v = 1.0f;
    Shift_Item(st, L, v, 5, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(v, 3.0f);
    EXPECT_EQ(L.N_Out_Of_Limits, 0);
}

// The sign of each JPOUT entry picks the limit that is printed: 7 reads VLM2(7) and -12 reads
// VLM1(12), with the number itself listed unsigned. 123456.5 needs eleven characters with four
// decimals, so its ten-character field fills with asterisks.
TEST(ShiftStep, OutOfLimitsReportListsEachStoppedParameter) {
    Listing_Run r;
    auto& st = *r.st;
    auto& D = st.Dyn;
    D.JPOUT(1) = 7;
    D.JPOUT(2) = -12;
    D.VLM2(7) = 123456.5f; // wider than F10.4
    D.VLM1(12) = -0.25f;
    refine::Warn_Out_Of_Limits(st, true, 2);
    const std::vector<std::string> out{"",
                                       " => WARNING!! the following parameters have gone out of limits!",
                                       "",
                                       "  -> Parameter no.:   7 Fixed to: **********",
                                       "  -> Parameter no.:  12 Fixed to:    -0.2500",
                                       " "};
    EXPECT_EQ(r.out(), out);
    EXPECT_EQ(r.sum(), out);
}

TEST(ShiftStep, NonFiniteSolutionStopsNamingParameterAndCycle) {
    // The two passes spoil one quantity each, an infinite shift or a NaN variance, so the message
    // has to name the right one as well as the parameter's number, name and cycle.
    for (const bool in_variance : {false, true}) {
        Listing_Run r;
        auto& st = *r.st;
        st.Ctl.MAXS = 4;
        st.Dyn.NAMPAR(3) = "Scale_ph1_pat1";
        if (in_variance)
            st.Dyn.RJAC(3, 3) = std::numeric_limits<float>::quiet_NaN();
        else
            st.Dyn.VX(3) = std::numeric_limits<float>::infinity();
        const std::string text = stop_of([&] { refine::Check_Finite_Solution(st, 6); });
        EXPECT_EQ(text, std::string(" => Non-finite ") + (in_variance ? "variance" : "shift") +
                            " of parameter 3 (Scale_ph1_pat1) in cycle 6: the run stops with the values of the last cycle");
    }
}

// The solution itself is finite; only the product 3.0e38 * 4 exceeds the float range. The stop
// must therefore come after the multiplication and before the item is written, which leaves v at
// 1.0.
TEST(ShiftStep, OverflowingShiftNeverReachesTheItem) {
    Listing_Run r;
    auto& st = *r.st;
    st.Ctl.MAXS = 1;
    solve(st, 1, 3.0e38f, 0.0f);
    Shift_Record L(st, 2);
    float v = 1.0f;
    EXPECT_NE(stop_of([&] { Shift_Item(st, L, v, 1, 4.0f, 1.0f); }), "");
    EXPECT_EQ(v, 1.0f);
}

// Apply_Shifts moves and records every item without a line written; listing the cycle, once or twice,
// moves nothing and lists the same shift.
TEST(ShiftStep, TheCycleMovesWithoutItsListingAndTheListingOnlyReads) {
    listing_tests::Phase_Run r;
    auto& st = *r.st;
    st.Ctl.NPHASE = 1;
    r.refine_atom(1, 1, 1, 0.02f, 1.0e-6f);   // x of Ca1
    st.Pat.Glb_Par(1, 1) = 0.1f;               // zero point
    st.Pat.Glb_Code(1, 1) = 2;
    st.Pat.Glb_Mult(1, 1) = 1.0f;
    st.Dyn.VX(2) = -0.05f;
    st.Dyn.RJAC(2, 2) = 1.0e-4f;
    const refine::Shift_Record moves = refine::Apply_Shifts(st, 1);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 1), 0.12f);
    EXPECT_FLOAT_EQ(st.Pat.Glb_Par(1, 1), 0.05f);
    EXPECT_FLOAT_EQ(st.Dyn.VALX(1), 0.12f);
    EXPECT_FLOAT_EQ(st.Dyn.DVX(2), -0.05f);
    // The item already holds 0.05 here, so its earlier value can come only from the record; the
    // listing relies on this because it runs after the moves.
    EXPECT_FLOAT_EQ(moves.before(st.Pat.Glb_Par(1, 1)), 0.1f);
    EXPECT_FLOAT_EQ(moves.of(st.Pat.Glb_Par(1, 1)).sigma, 0.01f);
    EXPECT_TRUE(r.out().empty());
    std::vector<std::vector<std::string>> listed;
    for (int pass = 0; pass < 2; ++pass) {
        // The output accumulates over both passes, so each pass keeps only the lines added after
        // this mark.
        const std::size_t from = r.out().size();
        ASSERT_EQ(stop_of([&] { refine::Write_Cycle_Results(st, moves, 0); }), "");
        const auto out = r.out();
        listed.emplace_back(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
        EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 1), 0.12f);
        EXPECT_FLOAT_EQ(st.Pat.Glb_Par(1, 1), 0.05f);
    }
    // A listing that applied the shifts again would print other values the second time, so equal
    // texts show that it only reads.
    EXPECT_EQ(listed[0], listed[1]);
    // The fields are the moved value, its shift and its sigma: 0.1 - 0.05 = 0.05, -0.05, and the
    // square root of 1.0e-4.
    EXPECT_NE(std::find(listed[0].begin(), listed[0].end(), " => Zero-point:     0.0500   -0.0500    0.0100"), listed[0].end());
}

} // namespace
