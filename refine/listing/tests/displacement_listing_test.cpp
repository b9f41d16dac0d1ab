// Displacement waves and anisotropic betas of the per-cycle listing: the lines of an atom of three
// waves, the betas with the eigen analysis after each atom in the final listing, and the rule that an
// atom slot listed by two sections moves once.
#include <algorithm>

#include <gtest/gtest.h>

#include "listing_fixture.hpp"
#include "refine/listing/cycle_results.hpp"
#include "refine/listing/displacement_results.hpp"
#include "refine/listing/u_eigen.hpp"

namespace {

using listing_tests::Phase_Run;
using listing_tests::stop_of;

// The 21 slots from 19 to 39 are read seven to a wave: three real components, three imaginary ones
// and a phase. Each wave prints as a line of three values and a line of four, so three waves give
// the six lines compared below. On .out each value is followed by its shift and its sigma.
TEST(DisplacementListing, AtomOfThreeWavesListsSixLinesOnEachFile) {
    Phase_Run r;
    auto& st = *r.st;
    st.Ph.Jbt(1) = 15;
    st.Ph.DepMat(1) = 1;
    st.Ph.Nat(1) = 1;
    st.At.ATOM_NKI(1) = 3;
    // Each slot gets its own value, from 0.001 in slot 19 to 0.021 in slot 39, so a slot printed
    // in the wrong place shows in the lines.
    for (int c = 19; c <= 39; ++c) st.At.Atom_Par(1, c) = 0.001f * float(c - 18);
    r.refine_atom(1, 19, 1, 0.002f, 4.0e-6f); // sigma 0.002
    // Slot 27 is the y component of wave 2: 0.009 - 0.001 gives 0.008, the same figure as its
    // unrefined neighbour in slot 26, so only the shift and sigma columns tell them apart. The
    // minus sign fills the shift's field, which is why the expected line has no blank in
    // 0.00800-0.00100.
    r.refine_atom(1, 27, 2, -0.001f, 2.25f);  // sigma 1.5: listed and recorded as it is
    const auto s = refine::Phase_Setup(st, 1);
    ASSERT_TRUE(s.Waves_Listed);
    r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
    refine::Write_Wave_Results(st, r.L, s, 1);
    EXPECT_FLOAT_EQ(st.Dyn.SVALX(2), 1.5f);
    const auto out = r.out(), sum = r.sum();
    const std::vector<std::string> want_out{
        "",
        "",
        " => Atomic Displacement parameters, shifts, and standard deviations",
        "",
        " Atom      Dx     dDx    sDx     Dy     dDy    sDy     Dz     dDz    sDz         DPhas  dDPhas sDPhas",
        " Ca1      0.00300 0.00200 0.00200  0.00200 0.00000 0.00000  0.00300 0.00000 0.00000",
        "        0.00400 0.00000 0.00000  0.00500 0.00000 0.00000  0.00600 0.00000 0.00000  0.00700 0.00000 0.00000   <-- imaginary component+phase",
        "          0.00800 0.00000 0.00000  0.00800-0.00100 1.50000  0.01000 0.00000 0.00000",
        "          0.01100 0.00000 0.00000  0.01200 0.00000 0.00000  0.01300 0.00000 0.00000  0.01400 0.00000 0.00000   <-- imaginary component+phase",
        "          0.01500 0.00000 0.00000  0.01600 0.00000 0.00000  0.01700 0.00000 0.00000",
        "          0.01800 0.00000 0.00000  0.01900 0.00000 0.00000  0.02000 0.00000 0.00000  0.02100 0.00000 0.00000   <-- imaginary component+phase",
    };
    EXPECT_EQ(out, want_out);
    // Five heading lines and two lines for each wave; asserted because the checks below index up
    // to 8.
    ASSERT_EQ(sum.size(), 11u);
    EXPECT_EQ(sum[1], " ==> Atomic Displacement parameters:");
    // The figure in brackets counts in units of the last decimal shown: 0.003 with a sigma of
    // 0.002 prints as 0.003(2). Unrefined slots keep five decimals and show a 0.
    EXPECT_EQ(sum[5], " Ca1        0.003(   2)  0.00200(   0)  0.00300(   0) ");
    EXPECT_EQ(sum[6], "          0.00400(   0)  0.00500(   0)  0.00600(   0)  0.00700(   0)  <-- imaginary components");
    // Wave 2: the label again, the su of 1.5 with the value in three decimals; four blanks before its
    // second line.
    EXPECT_EQ(sum[7], " Ca1      0.00800(   0)      0.0(  15)  0.01000(   0) ");
    EXPECT_EQ(sum[8].substr(0, 17), "        0.01100( ");
}

// The expected eigen lines come from the same functions that the listing uses. The test therefore
// fixes where the block stands and which betas go into it, not the eigenvalues themselves.
TEST(DisplacementListing, BetasInTheFinalListingAreFollowedByTheirEigenAnalysis) {
    Phase_Run r;
    auto& st = *r.st;
    st.Ph.Atom_Mode(1) = 1;
    // The order is 11, 22, 33, 12, 13, 23 in slots 13 to 18. Six different values make a swapped
    // column visible.
    const float b[6] = {0.0050f, 0.0030f, 0.0040f, 0.0005f, -0.0002f, 0.0001f};
    for (int c = 13; c <= 18; ++c) st.At.Atom_Par(1, c) = b[c - 13];
    r.refine_atom(1, 13, 1, 0.0001f, 1.0e-8f); // b11 + 0.0001, sigma 0.0001
    const auto s = refine::Phase_Setup(st, 1);
    ASSERT_TRUE(refine::Aniso_Section_Listed(st, s, 1));
    r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
    refine::Write_Aniso_Results(st, r.L, s, 1);
    const auto out = r.out(), sum = r.sum();
    // The atom with all betas zero still gets its eigen block.
    const auto eig1 = refine::U_Eigen_Lines(refine::U_Eigen_Values(st.Ph.Phase_Metrics(1), {51, 30, 40, 5, -2, 1}));
    // The argument holds the betas times 1E4, after the shift: 0.0050 + 0.0001 goes in above as
    // 51. Empty braces give six zeros, the betas of the second atom.
    const auto eig2 = refine::U_Eigen_Lines(refine::U_Eigen_Values(st.Ph.Phase_Metrics(1), {}));
    std::vector<std::string> want{"",
                                  " Atom         B11      DB11      SB11       B22      DB22      SB22       B33      DB33      SB33",
                                  "              B12      DB12      SB12       B13      DB13      SB13       B23      DB23      SB23",
                                  " Ca1     0.005100  0.000100  0.000100  0.003000  0.000000  0.000000  0.004000  0.000000  0.000000",
                                  "         0.000500  0.000000  0.000000 -0.000200  0.000000  0.000000  0.000100  0.000000  0.000000"};
    want.insert(want.end(), eig1.begin(), eig1.end());
    want.push_back(" O1      0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000");
    want.push_back("         0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000");
    want.insert(want.end(), eig2.begin(), eig2.end());
    // The whole vector is compared, so a missing, doubled or misplaced eigen block fails here.
    EXPECT_EQ(out, want);
    const std::vector<std::string> want_sum{
        "",
        " =>   Anisotropic Betas*1E04",
        "",
        " Name        B11     B22     B33     B12     B13     B23  ",
        "            sB11    sB22    sB33    sB12    sB13    sB23  ",
        "",
        " Ca1        51.0    30.0    40.0     5.0    -2.0     1.0",
        "             1.0     0.0     0.0     0.0     0.0     0.0",
        " O1          0.0     0.0     0.0     0.0     0.0     0.0",
        "             0.0     0.0     0.0     0.0     0.0     0.0",
    };
    // The .sum file gets betas and sigmas times 1E4 and no eigen lines, even in the final listing.
    EXPECT_EQ(sum, want_sum);
}

TEST(DisplacementListing, BetasOfAnOrdinaryCycleHaveNoEigenBlock) {
    Phase_Run q;
    q.L.Full_Listing = false;
    q.st->Ph.Atom_Mode(1) = 1;
    q.refine_atom(1, 13, 1, 0.0001f, 1.0e-8f);
    q.L.Shifts = refine::Apply_Shifts(*q.st, q.L.Cycle);
    refine::Write_Aniso_Results(*q.st, q.L, refine::Phase_Setup(*q.st, 1), 1);
    // Three heading lines and two lines for each of the two atoms make 7; an eigen block after
    // either atom would raise the count.
    EXPECT_EQ(q.out().size(), 7u);
    EXPECT_TRUE(q.sum().empty());
    // The slot still moves, from 0 to 0.0001, although the cycle has only the short form of the
    // section.
    EXPECT_FLOAT_EQ(q.st->At.Atom_Par(1, 13), 0.0001f);
}

TEST(DisplacementListing, AnAtomSlotListedByTwoSectionsMovesOnce) {
    // With the atom level that opens both the beta and the form-factor sections, the betas were moved
    // by each; the record of the moved slots hands the second one the first move.
    Phase_Run r;
    auto& st = *r.st;
    st.Ph.Atom_Mode(1) = 1;
    st.At.Atom_Par(1, 13) = 0.004f;
    r.refine_atom(1, 13, 1, 0.001f, 1.0e-6f);
    const auto first = refine::Shift_Atom_Slot(st, r.L.Shifts, 1, 13, 1.0f);
    // Both calls share one record, as two sections of a cycle do. Without the entry left by the
    // first call the slot would go on from 0.005 to 0.006.
    const auto again = refine::Shift_Atom_Slot(st, r.L.Shifts, 1, 13, 1.0f);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 13), 0.005f);
    // The second caller needs the shift and sigma of the real move, not zeros, because it prints
    // them beside the value.
    EXPECT_FLOAT_EQ(again.shift, first.shift);
    EXPECT_FLOAT_EQ(again.sigma, first.sigma);
    refine::Write_Aniso_Results(st, r.L, refine::Phase_Setup(st, 1), 1);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 13), 0.005f);
    const auto out = r.out();
    ASSERT_GE(out.size(), 4u);
    // The 37 characters cover the label and the three beta11 columns; the sigma is the square root
    // of 1.0e-6.
    EXPECT_EQ(out[3].substr(0, 37), " Ca1     0.005000  0.001000  0.001000");
}

TEST(DisplacementListing, AnAtomSlotUnderLimitsTakesItsEffectiveShiftOnce) {
    Phase_Run q;
    auto& s2 = *q.st;
    s2.Ctl.NRELL = 1;
    s2.Dyn.NUMPAR(1) = 1;
    s2.Dyn.VLM1(1) = 0.0f;
    // The upper bound lies between the start, 0.004, and the full target, 0.005, so the slot stops
    // at 0.0045 and its effective shift is 0.0005.
    s2.Dyn.VLM2(1) = 0.0045f;
    s2.At.Atom_Par(1, 13) = 0.004f;
    q.refine_atom(1, 13, 1, 0.001f, 1.0e-6f);
    refine::Shift_Atom_Slot(s2, q.L.Shifts, 1, 13, 1.0f);
    refine::Shift_Atom_Slot(s2, q.L.Shifts, 1, 13, 1.0f);
    EXPECT_FLOAT_EQ(s2.At.Atom_Par(1, 13), 0.0045f);
    // The value alone could not reveal a second move, since the bound would stop it at 0.0045
    // again. The count does: a repeated move would report the same parameter twice.
    EXPECT_EQ(q.L.Shifts.N_Out_Of_Limits, 1);
}

// This goes through the whole cycle instead of calling the section writer, so it also covers the
// choice of sections for the phase and the value recorded in VALX.
TEST(DisplacementListing, RefinedBetasOfAPhaseMoveInTheCycle) {
    Phase_Run r;
    auto& st = *r.st;
    st.Ctl.NPHASE = 1;
    st.Ph.Atom_Mode(1) = 1;
    st.At.N_t(1) = 2;
    r.refine_atom(1, 14, 1, 0.0002f, 1.0e-8f);
    EXPECT_EQ(stop_of([&] { refine::Write_Cycle_Results(st, refine::Apply_Shifts(st, 1), 0); }), "");
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 14), 0.0002f);
    EXPECT_FLOAT_EQ(st.Dyn.VALX(1), 0.0002f);
    const auto out = r.out();
    // This heading belongs to the eigen block, so finding it shows that the cycle reached the beta
    // section and listed it in full.
    EXPECT_NE(std::find(out.begin(), out.end(), "    U-Eigen Value (A**2) ----      Eigen vector(Orth. syst.)"), out.end());
}

TEST(DisplacementListing, ThermalTypeThreeOfAMagneticPhaseOpensOnlyItsOwnBetaSection) {
    // The flag was cleared once per call: a later phase entered the section after a magnetic phase.
    Phase_Run r;
    auto& st = *r.st;
    // With one atom in each phase, entry 1 of N_t belongs to the first phase and entry 2 to the
    // second, so just the first phase has an atom of type 3.
    st.Ph.Nat(1) = 1;
    st.Ph.Jbt(1) = -1;
    st.At.N_t(1) = 3;
    st.Ph.Nat(2) = 1;
    st.At.N_t(2) = 0;
    // The magnetic phase is set up first: a flag carried from one phase to the next would show in
    // the second result.
    const auto magnetic = refine::Phase_Setup(st, 1), later = refine::Phase_Setup(st, 2);
    EXPECT_TRUE(magnetic.Type3_Seen);
    EXPECT_TRUE(refine::Aniso_Section_Listed(st, magnetic, 1));
    EXPECT_FALSE(later.Type3_Seen);
    EXPECT_FALSE(refine::Aniso_Section_Listed(st, later, 2));
}

TEST(DisplacementListing, RefinedBetasOpenTheirSectionWhateverTheAtomLevel) {
    // Levels 0 and 2 (moments with imaginary parts) opened no beta section: refined betas stood still
    // while the cycle solved for them. Slots 13..15 of the fifteen-slot moment layouts stay with the
    // magnetic section.
    struct Case {
        const char* what;
        int jbt, isy, level;
        bool listed;
    };
    // The section opens in the first three cases, where slot 13 holds beta11. It stays shut in the
    // last two, where the same slot holds C7 or P13 and belongs to another section.
    const Case cases[] = {
        {"crystal phase, level 2", 0, 0, 2, true},
        {"moment components, level 0", 1, 0, 0, true},
        {"moment components, level 2", -1, 0, 2, true},
        {"basis functions: C7", 1, -2, 0, false},
        {"user model: P13", 5, 0, 0, false},
    };
    for (const Case& c : cases) {
        Phase_Run r;
        auto& st = *r.st;
        st.Ph.Jbt(1) = c.jbt;
        st.Ph.Isy(1) = c.isy;
        st.Ph.Atom_Mode(1) = c.level;
        st.At.Atom_Par(1, 13) = 0.004f;
        r.refine_atom(1, 13, 1, 0.001f, 1.0e-8f);
        const auto s = refine::Phase_Setup(st, 1);
        EXPECT_EQ(refine::Aniso_Section_Listed(st, s, 1), c.listed) << c.what;
        r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
        refine::Write_Aniso_Results(st, r.L, s, 1);
        // In the shut cases the slot must stay at 0.004 although a shift of 0.001 is waiting for
        // it. Moving it here would treat a magnetic parameter as a beta.
        EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 13), c.listed ? 0.005f : 0.004f) << c.what;
        const auto out = r.out();
        // A shut section writes not even its heading, and the checks below would index an empty
        // vector.
        if (!c.listed) {
            EXPECT_TRUE(out.empty()) << c.what;
            continue;
        }
        ASSERT_GE(out.size(), 5u) << c.what;
        EXPECT_EQ(out[1], " Atom         B11      DB11      SB11       B22      DB22      SB22       B33      DB33      SB33")
            << c.what;
        EXPECT_EQ(out[3], " Ca1     0.005000  0.001000  0.000100  0.000000  0.000000  0.000000  0.000000  0.000000  0.000000")
            << c.what;
        const auto sum = r.sum();
        ASSERT_GE(sum.size(), 8u) << c.what;
        // On .sum 0.005 prints as 50.0, and the sigma, the square root of 1.0e-8, as 1.0.
        EXPECT_EQ(sum[6], " Ca1        50.0     0.0     0.0     0.0     0.0     0.0") << c.what;
        EXPECT_EQ(sum[7], "             1.0     0.0     0.0     0.0     0.0     0.0") << c.what;
    }
}

// The final value tells which section moved slot 13 and how often. The beta section alone gives
// 0.004 + 0.5 * 0.001 = 0.0045, the magnetic one alone 0.005, and a move by both would give
// 0.0055.
TEST(DisplacementListing, CycleOfAMomentPhaseMovesItsBetasAndItsMagneticSlotsOnce) {
    struct Case {
        const char* what;
        int isy;
        float want; // slot 13 after the cycle: beta11 with R_an, C7 with the magnetic section's R_at
        bool beta_section;
    };
    const Case cases[] = {
        {"moment components: beta11", 0, 0.0045f, true},
        {"basis functions: C7", -2, 0.005f, false},
    };
    for (const Case& c : cases) {
        Phase_Run r;
        auto& st = *r.st;
        st.Ctl.NPHASE = 1;
        // The second factor must differ from the others; with equal factors the two sections would
        // leave the same value and the cases could not be told apart.
        st.Ctl.RELAX = {1.0f, 0.5f, 1.0f, 1.0f};
        st.Ph.Jbt(1) = 1;
        st.Ph.Isy(1) = c.isy;
        for (int a = 1; a <= 2; ++a) {
            st.At.N_t(a) = 1;
            st.At.Mag(a) = 1;
        }
        st.At.Atom_Par(1, 13) = 0.004f;
        r.refine_atom(1, 13, 1, 0.001f, 1.0e-8f);
        EXPECT_EQ(stop_of([&] { refine::Write_Cycle_Results(st, refine::Apply_Shifts(st, 1), 0); }), "") << c.what;
        EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 13), c.want) << c.what;
        EXPECT_FLOAT_EQ(st.Dyn.VALX(1), c.want) << c.what;
        const auto out = r.out();
        const bool header = std::find(out.begin(), out.end(),
                                      " Atom         B11      DB11      SB11       B22      DB22      SB22       B33      "
                                      "DB33      SB33") != out.end();
        // The heading must agree with the value: the basis-function case moves its slot without
        // any beta lines.
        EXPECT_EQ(header, c.beta_section) << c.what;
    }
}

} // namespace
