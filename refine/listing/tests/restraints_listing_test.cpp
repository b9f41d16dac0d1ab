// Restraint lines of the cycle listing: distance and angle restraints of a phase on .out and .sum, the
// linear restraints with their equation line (the last "+" replaced by the values) on .out only and
// their sums on both, and the ratios printed as 0 without data to divide by.
#include "refine/listing/restraints_listing.hpp"

#include <gtest/gtest.h>

#include "listing_fixture.hpp"

namespace {

using Lines = std::vector<std::string>;

// Fills phase 1 with one distance and one angle restraint and a global Chi2 of 2. The weighted
// sums are given, not derived: a diff/sigma of -1 would square to 1, yet Dis_SumW is 0.5, so the
// expected lines show that the listing prints the stored sums. WSS_Total is left to the caller,
// because the SM/S2 ratios depend on it.
void restraints_of_phase_1(refine::Engine_State& st) {
    auto& P = st.Ph;
    P.Dis(1) = 1;
    P.Dis_Labels(1, 1, 1) = "S1";
    P.Dis_Labels(2, 1, 1) = "O1";
    P.Dis_Value(1, 1) = 1.48f;
    P.Dis_Calc(1, 1) = 1.49f;
    P.Dis_Sigma(1, 1) = 0.01f;
    P.Dis_Applied(1) = 1;
    P.Dis_SumW(1) = 0.5f;
    P.Dis_Rms(1) = 0.01f;
    P.Ang(1) = 1;
    P.Ang_Labels(1, 1, 1) = "O1";
    P.Ang_Labels(2, 1, 1) = "S1";
    P.Ang_Labels(3, 1, 1) = "O2";
    P.Ang_Value(1, 1) = 109.47f;
    P.Ang_Calc(1, 1) = 108.47f;
    P.Ang_Sigma(1, 1) = 0.5f;
    P.Ang_Applied(1) = 1;
    P.Ang_SumW(1) = 8.0f;
    P.Ang_Rms(1) = 1.0f;
    st.Rec.Chi2_Global = 2.0f;
}

TEST(RestraintsListing, DistancesAndAnglesOfAPhase) {
    listing_tests::Listing_Run run;
    restraints_of_phase_1(*run.st);
    run.st->Rec.WSS_Total = 1000.0f;
    refine::Cycle_Listing L(*run.st, 1);
    L.Out_Listing = L.Full_Listing = true;
    refine::Write_Restraint_Results(*run.st, L, 1);
    // For the distance, (1.48 - 1.49) / 0.01 = -1, SM = 2 * 0.5 = 1 and SM/S2 = 1 / 1000 = 0.001.
    // For the angle, (109.47 - 108.47) / 0.5 = 2, SM = 2 * 8 = 16 and the ratio is 0.016. Both
    // files must carry these same lines.
    const Lines want{"",
                     " => Distance  restraints:      Dobs     Dcalc  diff/sigma",
                     "",
                     "    (S1     - O1    ):          1.48000   1.49000    -1.00000",
                     "",
                     " => Restraints(dist):",
                     "         Sum{W(Dobs-Dcal)**2}/  1 =   0.500         SM/S2 =     0.00100",
                     "    SM= Chi2*Sum{W(Dobs-Dcal)**2} =    1.00    ",
                     "    S2=      Sum{w(yobs-ycal)**2} =   0.100E+04",
                     "   Rms=Sqrt{Sum[Dobs-Dcal]**2/  1}=    0.0100",
                     "",
                     " => Angle restraints:       Ang_obs  Ang_calc  diff/sigma    ",
                     "",
                     "    (O1     - S1     - O2    ):    109.47    108.47     2.00000",
                     "",
                     " => Restraints(Angles):",
                     "         Sum{W(Angobs-Angcal)**2}/  1 =    8.00         SM/S2 =     0.01600",
                     "    SM= Chi2*Sum{W(Angobs-Angcal)**2} =    16.0    ",
                     "    S2=      Sum{w(yobs-ycal)**2}     =   0.100E+04",
                     "   Rms=Sqrt{Sum[Angobs-Angcal]**2/  1}=    1.0000"};
    EXPECT_EQ(run.out(), want);
    EXPECT_EQ(run.sum(), want);

    // Without powder data the ratio is 0, and a phase without restraints writes nothing.
    run.open_units();
    // SM is still 1 here, so a plain division by this zero would give infinity instead of the
    // 0.00000 expected below.
    run.st->Rec.WSS_Total = 0.0f;
    run.st->Ph.Ang(1) = 0;
    // Out_Listing stays on, so .out still gets the block while .sum must stay empty. With the
    // angle count at 0, the ten lines expected are the distance block alone; phase 2 adds none.
    L.Full_Listing = false;
    refine::Write_Restraint_Results(*run.st, L, 1);
    refine::Write_Restraint_Results(*run.st, L, 2);
    const Lines out = run.out();
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out[6], "         Sum{W(Dobs-Dcal)**2}/  1 =   0.500         SM/S2 =     0.00000");
    EXPECT_TRUE(run.sum().empty());

    // A cycle that lists nothing (Sho 1, not the last): no restraint line at all.
    run.open_units();
    L.Out_Listing = L.Full_Listing = false;
    refine::Write_Restraint_Results(*run.st, L, 1);
    run.st->Ctl.NLIN = 1;
    // One linear restraint is present and phase 1 still has its distance, so the empty files
    // result from the two switches and not from a lack of restraints.
    run.st->Rec.Linear_Restraint.resize(1);
    refine::Write_Linear_Restraint_Results(*run.st, L);
    EXPECT_TRUE(run.out().empty());
    EXPECT_TRUE(run.sum().empty());
}

TEST(RestraintsListing, LinearRestraintsWithTheirEquation) {
    listing_tests::Listing_Run run;
    auto& st = *run.st;
    st.Ctl.NLIN = 1;
    refine::Linear_Restraint_Type lr;
    lr.LR_NAME = "occsum";
    lr.LR_NCOEF = 3;
    lr.LR_VALUE = 1.0f;
    lr.LR_SIGMA = 0.01f;
    lr.LR_CALC = 0.99f;
    // Coefficients and parameter numbers are paired by position: 1 * p2 + 1 * p3 - 0.5 * p5.
    lr.LR_COEF = {1.0f, 1.0f, -0.5f};
    lr.LR_PAR = {2, 3, 5};
    st.Rec.Linear_Restraint = {lr};
    st.Dyn.VALX(2) = 0.6f;
    // The equation line shows the value less this shift, 0.6 - 0.1 = 0.5, so the terms add up to
    // LR_CALC: 0.5 + 0.5 - 0.5 * 0.02 = 0.99.
    st.Dyn.DVX(2) = 0.1f;
    st.Dyn.VALX(3) = 0.5f;
    st.Dyn.VALX(5) = 0.02f;
    st.Rec.Chi2_Global = 2.0f;
    // This sum already includes Chi2: it is printed unchanged as LR = 2.00, and the ratio is 2 /
    // 500 = 0.004.
    st.Rec.Sum_Linear_Restraints = 2.0f;
    st.Rec.WSS_Total = 500.0f;
    refine::Cycle_Listing L(st, 1);
    L.Out_Listing = L.Full_Listing = true;
    refine::Write_Linear_Restraint_Results(st, L);
    const Lines sums{"",
                     " => Sum Restraints(linear):",
                     "         Sum{W(Vobs-Vcal)**2}/  1 =    1.00         LR/S2 =     0.00400",
                     "    LR= Chi2*Sum{W(Vobs-Vcal)**2} =    2.00    ",
                     "    S2=      Sum{w(yobs-ycal)**2} =    500.    "};
    // The last two literals have no comma between them and join into one line, so the equation and
    // its Obs value are a single element. These six lines go to .out only; the sums follow them
    // there and stand alone on .sum.
    Lines want{"", "", " ==> GENERAL LINEAR RESTRAINTS:   Val-obs  Val-calc   diff/sigm", "",
               "    Indentifier: occsum           1.00000   0.99000     1.00000",
               "    - Equation# 1 ->    1.00000*   0.50000+   1.00000*   0.50000+  -0.50000*   0.02000 =    0.99000"
               "        Obs:   1.00000"};
    want.insert(want.end(), sums.begin(), sums.end());
    EXPECT_EQ(run.out(), want);
    EXPECT_EQ(run.sum(), sums);
}

} // namespace
