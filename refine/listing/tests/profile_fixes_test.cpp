// Repairs of unphysical profile values after the shifts of a cycle: the value set, the multiplier
// halved, the listed sigma, and the same message on the screen and in the listing in every cycle,
// listed or not.
#include <gtest/gtest.h>

#include <algorithm>

#include "listing_fixture.hpp"
#include "refine/cycle/shift_repairs.hpp"
#include "refine/listing/profile_results.hpp"
#include "refine/state/reflection_code.hpp"
#include "refine/state/slot_names.hpp"

namespace {

using listing_tests::Listing_Run;

struct Fix_Run : Listing_Run {
    refine::Cycle_Listing L;
    Fix_Run() : Listing_Run(1), L((init(), *st), 1) {}
    void init() {
        auto& s = *st;
        s.Pat.Patt_Flag(1) = 1;
        s.Ctl.MAXS = 4;
        s.Ctl.RELAX = {1.0f, 1.0f, 1.0f, 1.0f};
        s.PP.Contrib(1, 1) = 1;
        s.PP.Npr(1, 1) = 7;
        s.PP.Prof_Par(1, 1, 1) = 1.0f;
        for (int i = 0; i < 6; ++i) s.PP.Phase_Cell(1, i + 1, 1) = i < 3 ? 5.0f : 90.0f;
        TSML_Crystal_Metrics::Set_Cell({5, 5, 5}, {90, 90, 90}, s.Ph.Phase_Metrics(1), "A");
    }
    // Slot m refined as parameter k with multiplier 1, a solution shift vx and variance var.
    void refine_slot(int m, int k, float value, float vx, float var = 0.0001f) {
        st->PP.Prof_Par(1, m, 1) = value;
        st->PP.Prof_Code(1, m, 1) = k;
        st->PP.Prof_Mult(1, m, 1) = 1.0f;
        st->Dyn.VX(k) = vx;
        st->Dyn.RJAC(k, k) = var;
    }
    int count(const std::vector<std::string>& lines, const std::string& l) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), l));
    }
    float value(int m) const { return st->PP.Prof_Par(1, m, 1); }
    // The listing's lines of the repairs of the record.
    void put_notes(const refine::Shift_Record& R) {
        refine::Put_Shift_Notes(*st, R, refine::Note_Place::Profile_Slots, 1, 1);
    }
    float mult(int m) const { return st->PP.Prof_Mult(1, m, 1); }
};

const std::string X_Fix = " WARNING, parameter X < 0, fixed to 0.0001: Multiplier divided by 2";

} // namespace

// A negative X after the cycle of an unlisted cycle: repaired, halved, the su of the cycle's equations
// (sqrt 0.0001), both messages; a later
// cycle repairs it again and halves the multiplier again.
TEST(ProfileFixes, NegativeXInEveryCycleListedOrNot) {
    Fix_Run r;
    r.refine_slot(15, 2, 0.01f, -0.05f);
    r.L.Out_Listing = r.L.Full_Listing = false;
    r.L.Shifts = refine::Apply_Shifts(*r.st, r.L.Cycle);
    // The shift step repairs; the lines wait for the listing.
    EXPECT_FLOAT_EQ(r.value(15), 0.0001f);
    EXPECT_TRUE(r.cap.lines.empty());
    EXPECT_TRUE(r.out().empty());
    refine::Write_Profile_Cycle_Results(*r.st, r.L, 1, 1);
    EXPECT_FLOAT_EQ(r.value(15), 0.0001f);
    EXPECT_FLOAT_EQ(r.mult(15), 0.5f);
    EXPECT_FLOAT_EQ(r.st->Dyn.VALX(2), 0.0001f);
    EXPECT_FLOAT_EQ(r.st->Dyn.SVALX(2), 0.01f);
    EXPECT_EQ(r.count(r.cap.lines, " => " + X_Fix), 1); // the screen routes its message lines
    EXPECT_EQ(r.count(r.out(), X_Fix), 1);

    refine::Cycle_Listing next(*r.st, 2);
    r.st->Dyn.VX(2) = -0.05f;
    next.Shifts = refine::Apply_Shifts(*r.st, next.Cycle);
    refine::Write_Profile_Cycle_Results(*r.st, next, 1, 1);
    EXPECT_FLOAT_EQ(r.mult(15), 0.25f);
    EXPECT_EQ(r.count(r.out(), X_Fix), 2);
}

// Limits in force: the slot moved inside its box is not repaired here.
TEST(ProfileFixes, NoSlotRepairsUnderLimits) {
    Fix_Run r;
    r.refine_slot(15, 2, 0.01f, -0.05f);
    r.st->Ctl.NRELL = 1;
    r.st->Dyn.ILI(1) = 3;
    r.st->Dyn.VLM1(3) = -1.0f;
    r.st->Dyn.VLM2(3) = 1.0f;
    refine::Shift_Record R(*r.st, 1);
    R.Items[&r.st->PP.Prof_Par(1, 15, 1)] = {{-0.05f, 0.01f}, 0.01f};
    r.st->PP.Prof_Par(1, 15, 1) = -0.04f;
    refine::Fix_Shifted_Profile_Slot(*r.st, R, 1, 1, 15);
    EXPECT_FLOAT_EQ(r.value(15), -0.04f);
    EXPECT_FLOAT_EQ(r.mult(15), 1.0f);
    EXPECT_TRUE(R.Notes.empty());
}

// The slot repairs by slot and condition: the new value, the listed sigma, the multiplier. A value held
// at its limit keeps the su of the cycle (0.01), never a made-up 1.
TEST(ProfileFixes, SlotRepairsByCondition) {
    struct Case {
        int slot, npr, uni, iabscor, res;
        float expected, sigma, mult;
    } cases[] = {
        {15, 7, 0, 2, 0, 0.0001f, 0.01f, 0.5f},  {16, 4, 0, 2, 0, 0.0001f, 0.01f, 0.5f},
        {33, 7, 0, 2, 0, 0.00001f, 0.01f, 0.5f}, {16, 5, 0, 2, 0, -0.04f, 0.01f, 1.0f}, // not a pseudo-Voigt
        {41, 9, 1, 4, 0, 0.0001f, 0.01f, 0.5f},  {41, 9, 1, 2, 0, -0.04f, 0.01f, 1.0f}, // no absorption model
        {47, 9, 1, 2, 0, 0.01f, 0.0f, 0.5f},     {4, 9, 1, 2, 0, 0.01f, 0.0f, 0.5f},    // previous value
        {4, 9, 1, 2, 1, -0.04f, 0.01f, 1.0f},    {4, 9, 0, 2, 0, -0.04f, 0.01f, 1.0f},  // resolution file; not TOF
    };
    for (const auto& c : cases) {
        Fix_Run r;
        r.st->PP.Npr(1, 1) = c.npr;
        r.st->Pat.Uni(1) = c.uni;
        r.st->Pat.Iabscor(1) = c.iabscor;
        r.st->Pat.Res(1) = c.res;
        r.refine_slot(c.slot, 2, -0.04f, 0.0f);
        refine::Shift_Record R(*r.st, 1);
        const float& slot = r.st->PP.Prof_Par(1, c.slot, 1);
        R.Items[&slot] = {{-0.05f, 0.01f}, 0.01f}; // the value was 0.01 before the shift
        refine::Fix_Shifted_Profile_Slot(*r.st, R, 1, 1, c.slot);
        SCOPED_TRACE(c.slot);
        EXPECT_FLOAT_EQ(r.value(c.slot), c.expected);
        EXPECT_FLOAT_EQ(R.of(slot).sigma, c.sigma);
        EXPECT_FLOAT_EQ(R.of(slot).shift, -0.05f);
        EXPECT_FLOAT_EQ(r.mult(c.slot), c.mult);
        EXPECT_TRUE(r.cap.lines.empty()); // nothing said before the listing
        r.put_notes(R);
        EXPECT_EQ(r.cap.lines.size(), c.mult == 1.0f ? 0u : 1u);
        EXPECT_EQ(r.out().size(), c.mult == 1.0f ? 0u : 1u);
    }
}

TEST(ProfileFixes, PhaseValuesAfterTheSlotLoop) {
    {
        Fix_Run r;
        r.st->PP.Prof_Par(1, 1, 1) = -0.5f;
        r.st->PP.Prof_Mult(1, 1, 1) = 1.0f;
        r.st->PP.Prof_Par(1, 13, 1) = -0.2f; // set to 0, and the test for > 1 then does not fire
        r.st->PP.Prof_Mult(1, 13, 1) = 1.0f;
        r.st->Pat.Nor(1) = 1;
        r.st->PP.Prof_Par(1, 12, 1) = -0.1f;
        refine::Shift_Record R(*r.st, 1);
        refine::Fix_Profile_Values(*r.st, R, 1, 1);
        r.put_notes(R);
        EXPECT_FLOAT_EQ(r.value(1), 1.0e-10f);
        EXPECT_FLOAT_EQ(r.mult(1), 0.5f);
        EXPECT_FLOAT_EQ(r.value(13), 0.0f);
        EXPECT_FLOAT_EQ(r.mult(13), 0.5f);
        EXPECT_FLOAT_EQ(r.value(12), 1.0f);
        const std::vector<std::string> screen = {
            " =>  WARNING, Negative Scale factor for phase:       1",
            " =>  Program is fixing SCALE to 1.E-10 and dividing by 2 the multiplier of shifts",
            " =>  WARNING, Pref. Or. parameter < 0, fixed to 0.0: Multiplier divided by 2",
            " =>  WARNING, M-D Pref. Or. parameter < 0, fixed to 1.0: Multiplier divided by 2"};
        EXPECT_EQ(r.cap.lines, screen);
        const std::vector<std::string> out = {
            " WARNING, Scale factor <0, fixed to 1.E-10: Multiplier divided by 2",
            " WARNING, Pref. Or. parameter < 0, fixed to 0.0: Multiplier divided by 2",
            " WARNING, M-D Pref. Or. parameter < 0, fixed to 1.0: Multiplier divided by 2"};
        EXPECT_EQ(r.out(), out);
    }
    {
        // Time of flight: extinction and absorption; a fraction above 1.
        Fix_Run r;
        r.st->Pat.Uni(1) = 1;
        r.st->Pat.Iabscor(1) = 4;
        r.st->PP.Prof_Par(1, 17, 1) = -1.0f;
        r.st->PP.Prof_Par(1, 41, 1) = -1.0f;
        r.st->PP.Prof_Par(1, 13, 1) = 1.5f;
        refine::Shift_Record R(*r.st, 1);
        refine::Fix_Profile_Values(*r.st, R, 1, 1);
        r.put_notes(R);
        EXPECT_FLOAT_EQ(r.value(17), 0.0001f);
        EXPECT_FLOAT_EQ(r.value(41), 0.0001f);
        EXPECT_FLOAT_EQ(r.value(13), 1.0f);
        const std::vector<std::string> out = {
            " WARNING, Extinction <0, fixed to 0.0001: Multiplier divided by 2",
            " WARNING, Absorption <0, fixed to 0.0001: Multiplier divided by 2",
            " WARNING, Fraction Pref. Or. parameter > 1, fixed to 1.0: Multiplier divided by 2"};
        EXPECT_EQ(r.out(), out);
    }
}

// An integrated-intensity phase: its 24 scale slots, the message numbered by slot, 6 for slot 12; the
// other repairs are not made.
TEST(ProfileFixes, IntegratedIntensityScales) {
    Fix_Run r;
    r.st->PP.Irf(1, 1) = 4;
    r.st->PP.Prof_Par(1, 20, 1) = -1.0f;
    r.st->PP.Prof_Par(1, 12, 1) = -1.0f;
    r.st->PP.Prof_Par(1, 13, 1) = -1.0f;
    r.st->PP.Prof_Par(1, 35, 1) = -1.0f;
    refine::Shift_Record R(*r.st, 1);
    refine::Fix_Profile_Values(*r.st, R, 1, 1);
    r.put_notes(R);
    EXPECT_FLOAT_EQ(r.value(20), 1.0e-10f);
    EXPECT_FLOAT_EQ(r.value(12), 1.0e-10f);
    EXPECT_FLOAT_EQ(r.value(13), -1.0f);
    EXPECT_FLOAT_EQ(r.value(35), -1.0f);
    ASSERT_EQ(r.cap.lines.size(), 4u);
    EXPECT_EQ(r.cap.lines[0], " =>  WARNING, Negative Scale factor number:       6");
    EXPECT_EQ(r.cap.lines[2], " =>  WARNING, Negative Scale factor number:      20");
}

TEST(ProfileFixes, MultiaxialMarchDollase) {
    {
        // Copied fractions 0.7 and 0.5: the third is -0.2, so all three become 1/3.
        Fix_Run r;
        r.st->Pat.Nor(1) = 2;
        r.st->PP.naxes(1, 1) = 3;
        for (int i = 1; i <= 3; ++i) r.st->PP.Prof_Par(1, 83 + 2 * i, 1) = 1.0f;
        r.st->PP.Prof_Par(1, 86, 1) = 0.7f;
        r.st->PP.Prof_Par(1, 88, 1) = 0.5f;
        refine::Shift_Record R(*r.st, 1);
        const auto copy = refine::Fix_Multiaxial_Fractions(*r.st, R, 1, 1);
        ASSERT_EQ(copy.size(), 3u);
        for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(r.value(84 + 2 * i), 1.0f / 3.0f) << i;
        EXPECT_FLOAT_EQ(copy[2].w, 1.0f / 3.0f);
        // The listing lists the directions as they were before the repair, with the derived fraction.
        ASSERT_EQ(R.multiaxial(1, 1).size(), 3u);
        EXPECT_FLOAT_EQ(R.multiaxial(1, 1)[1].w, 0.5f);
        EXPECT_FLOAT_EQ(R.multiaxial(1, 1)[2].w, 1.0f - 0.7f - 0.5f);
        EXPECT_TRUE(r.cap.lines.empty());
        refine::Put_Shift_Notes(*r.st, R, refine::Note_Place::Multiaxial, 1, 1);
        EXPECT_EQ(r.cap.lines,
                  std::vector<std::string>{" =>  WARNING, Inconsistent Multi-axial MD fraction parameters, fixing all to 1.0/naxes"});
    }
    {
        // A diverging r goes back to its previous value; the last fraction is the rest of the others.
        Fix_Run r;
        r.st->Pat.Nor(1) = 3;
        r.st->PP.naxes(1, 1) = 2;
        r.st->PP.Prof_Par(1, 85, 1) = 3.5f;
        r.st->PP.Prof_Mult(1, 85, 1) = 1.0f;
        r.st->PP.Prof_Par(1, 87, 1) = 1.2f;
        r.st->PP.Prof_Par(1, 86, 1) = 0.3f;
        refine::Shift_Record R(*r.st, 1);
        R.Items[&r.st->PP.Prof_Par(1, 85, 1)] = {{1.0f, 0.1f}, 2.5f};
        refine::Fix_Multiaxial_Fractions(*r.st, R, 1, 1);
        EXPECT_FLOAT_EQ(r.value(85), 2.5f);
        EXPECT_FLOAT_EQ(r.mult(85), 0.5f);
        EXPECT_FLOAT_EQ(r.value(88), 0.7f);
        EXPECT_FLOAT_EQ(R.multiaxial(1, 1)[0].r, 3.5f);
        EXPECT_FLOAT_EQ(R.multiaxial(1, 1)[0].r_sigma, 0.1f);
        refine::Put_Shift_Notes(*r.st, R, refine::Note_Place::Multiaxial, 1, 1);
        EXPECT_EQ(r.cap.lines.size(), 1u);
        EXPECT_EQ(r.out().size(), 1u);
    }
    {
        // One direction: its fraction is 1.
        Fix_Run r;
        r.st->Pat.Nor(1) = 2;
        r.st->PP.naxes(1, 1) = 1;
        r.st->PP.Prof_Par(1, 85, 1) = 1.0f;
        r.st->PP.Prof_Par(1, 86, 1) = 0.4f;
        refine::Shift_Record R(*r.st, 1);
        refine::Fix_Multiaxial_Fractions(*r.st, R, 1, 1);
        EXPECT_FLOAT_EQ(r.value(86), 1.0f);
    }
}

// Profile 9 in time of flight: a shift that would take alpha = alph0 + alph1/d to zero or below for a
// reflection of the phase (no peak left) is cut, the pair kept at its values with halved multipliers
// and said; a shift that keeps alpha and beta positive moves as solved.
TEST(ProfileFixes, TofRiseAndDecayKeptPositive) {
    struct Case {
        float alph1_shift, beta1_shift;
        float alph1, beta1; // after the step
        int alpha_notes, beta_notes;
    };
    const Case cases[] = {
        {-0.5f, 0.0f, 0.3f, 0.006f, 0, 0},   // alpha 0.3 / d stays positive at every d
        {-0.9f, 0.0f, 0.8f, 0.006f, 1, 0},   // alpha -0.1 / d: cut
        {0.0f, -0.007f, 0.8f, 0.006f, 0, 1}, // beta = 0.0 + (-0.001) / d^4: cut
    };
    const std::string alpha_cut = " WARNING, a shift of alph0, alph1 makes alpha = alph0 + alph1/d <= 0 for a "
                                  "reflection: both kept at their previous values, multipliers divided by 2";
    const std::string beta_cut = " WARNING, a shift of beta0, beta1 makes beta = beta0 + beta1/d^4 <= 0 for a "
                                 "reflection: both kept at their previous values, multipliers divided by 2";
    for (const Case& c : cases) {
        Fix_Run r;
        auto& s = *r.st;
        s.Pat.Uni(1) = 1;
        s.PP.Npr(1, 1) = 9;
        s.PP.Phase_Nref(1, 1) = 2;
        const float d[2] = {0.5f, 2.0f};
        for (int k = 1; k <= 2; ++k) {
            s.Dyn.IREFS(k, 1) = refine::Reflection_Code(k, 0, 0, 1, 1);
            s.Dyn.REFS(k, refine::Refs::Sin2_Or_D, 1) = d[k - 1];
        }
        s.PP.Prof_Par(1, refine::Prof::Beta0, 1) = 0.0f;
        r.refine_slot(refine::Prof::Alpha1, 1, 0.8f, c.alph1_shift);
        r.refine_slot(refine::Prof::Beta1, 2, 0.006f, c.beta1_shift);
        r.L.Shifts = refine::Apply_Shifts(s, r.L.Cycle);
        refine::Write_Profile_Cycle_Results(s, r.L, 1, 1);
        SCOPED_TRACE(std::to_string(c.alph1_shift) + " " + std::to_string(c.beta1_shift));
        EXPECT_FLOAT_EQ(r.value(refine::Prof::Alpha1), c.alph1);
        EXPECT_FLOAT_EQ(r.value(refine::Prof::Beta1), c.beta1);
        EXPECT_FLOAT_EQ(r.mult(refine::Prof::Alpha1), c.alpha_notes ? 0.5f : 1.0f);
        EXPECT_EQ(r.count(r.out(), alpha_cut), c.alpha_notes);
        EXPECT_EQ(r.count(r.out(), beta_cut), c.beta_notes);
    }
}
