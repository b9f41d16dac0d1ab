// Weight fractions of the phases of a pattern and the block of R-factors and fractions. Reference
// values from numpy (the Z*M*V form) and cctbx uctbx (volume and its sigma): tools/final_output_peers.py.
#include <gtest/gtest.h>

#include <cmath>

#include "cell/crystal_cell.hpp"
#include "final_fixture.hpp"
#include "refine/final/final_writers.hpp"

namespace {

using Final_Test::Listing_Units;

// Two crystal phases and a magnetic one; the second has a Brindley factor of 0 in the control file.
void Mixture(refine::Engine_State& st) {
    auto& PP = st.PP;
    const float S[2] = {0.0125f, 0.0031f}, V[2] = {318.55f, 162.3f}, sV[2] = {0.006f, 0.01f},
                sS[2] = {1.0e-4f, 5.0e-5f}, atz[2] = {1213.05f, 478.2f};
    for (int ph = 1; ph <= 2; ++ph) {
        PP.Prof_Par(ph, 1, 1) = S[ph - 1];
        PP.Cell_Volume(1, ph, 1) = V[ph - 1];
        PP.Cell_Volume(2, ph, 1) = sV[ph - 1] * sV[ph - 1];
        PP.Cell_Volume(3, ph, 1) = sS[ph - 1] * sS[ph - 1];
        st.Ph.ATZ(ph) = atz[ph - 1];
    }
    PP.Brind(1, 1) = 1.0f;
    PP.Brind(2, 1) = 0.0f;
    st.Ph.Jbt(3) = 1;
    PP.Prof_Par(3, 1, 1) = 0.5f;
    PP.Cell_Volume(1, 3, 1) = 318.55f;
    st.Ph.ATZ(3) = 1000.0f;
}

TEST(PhaseFractions, AgainstNumpyWithTheMagneticPhaseWeighingNothing) {
    Listing_Units u(3);
    Mixture(*u.st);
    refine::Phase_Weight_Fractions(*u.st, 1);
    const auto& R = u.st->Rec;
    // numpy (first-order propagation through a numerical Jacobian): fractions 95.255260, 4.744740;
    // sigmas 0.081372 both, as fractions adding up to 100 must have
    EXPECT_NEAR(R.Weight_Fraction(1), 95.255260f, 1e-4f);
    EXPECT_NEAR(R.Weight_Fraction(2), 4.744740f, 1e-4f);
    EXPECT_NEAR(R.Weight_Fraction_Sigma(1), 0.081372f, 1e-6f);
    EXPECT_NEAR(R.Weight_Fraction_Sigma(2), 0.081372f, 1e-6f);
    EXPECT_EQ(R.Weight_Fraction(3), 0.0f);
    EXPECT_FLOAT_EQ(u.st->PP.Brind(2, 1), 1.0f);
}

TEST(PhaseFractions, SinglePhaseIsAllOfItIdleAndProfileMatchingPhasesNothing) {
    Listing_Units u(3);
    auto& st = *u.st;
    for (int ph = 1; ph <= 3; ++ph) {
        st.PP.Prof_Par(ph, 1, 1) = 0.01f;
        st.PP.Cell_Volume(1, ph, 1) = 300.0f;
        st.Ph.ATZ(ph) = 1200.0f;
        st.PP.Brind(ph, 1) = 1.0f;
    }
    st.Ph.Jbt(2) = 2;                         // profile matching
    st.Ph.Phase_Excluded(3) = refine::L_True; // idle
    st.PP.Cell_Volume(3, 1, 1) = 1.0e-8f;     // a scale with its su: all of it still has none
    refine::Phase_Weight_Fractions(st, 1);
    EXPECT_FLOAT_EQ(st.Rec.Weight_Fraction(1), 100.0f);
    EXPECT_EQ(st.Rec.Weight_Fraction_Sigma(1), 0.0f);
    EXPECT_EQ(st.Rec.Weight_Fraction(2), 0.0f);
    EXPECT_EQ(st.Rec.Weight_Fraction(3), 0.0f);

    // Only magnetic phases: the total is taken as 1 and every fraction is 0, never a division by 0.
    for (int ph = 1; ph <= 3; ++ph) st.Ph.Jbt(ph) = 5;
    refine::Phase_Weight_Fractions(st, 1);
    for (int ph = 1; ph <= 3; ++ph) EXPECT_EQ(st.Rec.Weight_Fraction(ph), 0.0f);
}

TEST(PhaseFractions, BlockOnListingAndSummaryWithCctbxVolume) {
    Listing_Units u(3);
    auto& st = *u.st;
    Mixture(st);
    // Phase 1's volume from its monoclinic cell and sigmas; cctbx: 339.39646 (0.033871).
    float vol = 0, vsig = 0;
    TSML_Crystal_Metrics::Volume_With_Sigma({5.4103f, 8.9612f, 7.2214f}, {90.0f, 104.213f, 90.0f},
                                            {3e-4f, 5e-4f, 4e-4f}, {0.0f, 6e-3f, 0.0f}, vol, vsig);
    EXPECT_NEAR(vol, 339.39646f, 2e-3f);
    EXPECT_NEAR(vsig, 0.033871f, 2e-5f);
    st.PP.Cell_Volume(1, 1, 1) = vol;
    st.PP.Cell_Volume(2, 1, 1) = vsig * vsig;
    st.PP.Final_RBragg(1, 1) = 4.6612f;
    st.PP.Final_Rf(1, 1) = 3.5123f;
    st.PP.Final_RBragg(3, 1) = 12.5f;
    st.Ctl.JCIL = 1;
    refine::Phase_Weight_Fractions(st, 1);
    refine::Write_R_Factor_Block(st, 1);
    const std::string out = u.text(7);
    EXPECT_EQ(out, u.text(8));
    const auto L = Listing_Units::lines(out);
    ASSERT_GE(L.size(), 15u);
    EXPECT_EQ(L[1], "     -----------------------------------------------------");
    EXPECT_EQ(L[2], "     BRAGG R-Factors and weight fractions for Pattern #  1");
    EXPECT_EQ(L[5], " => Phase:  1     Phase_1");
    EXPECT_EQ(L[6].substr(0, 54), " => Bragg R-factor:   4.66       Vol:  339.396( 0.034)");
    EXPECT_EQ(L[7], " => Rf-factor=  3.51             ATZ:        1213.050   Brindley:  1.0000");
    EXPECT_EQ(L[13], " => Phase:  3     Phase_3");
    EXPECT_EQ(L[14], " => Magnetic R-factor:   12.5    ");
    const auto rpa = Listing_Units::lines(u.text(2));
    ASSERT_GE(rpa.size(), 3u);
    EXPECT_EQ(rpa[2].substr(0, 5), "BRAG3");
}

TEST(PhaseFractions, TagLineNumbersPhasesFromTenInTwoDigits) {
    Listing_Units u(10);
    auto& st = *u.st;
    st.Ctl.JCIL = 1;
    st.PP.Irf(4, 1) = -4; // integrated data: no lines at all
    refine::Phase_Weight_Fractions(st, 1);
    refine::Write_R_Factor_Block(st, 1);
    const auto rpa = Listing_Units::lines(u.text(2));
    ASSERT_EQ(rpa.size(), 9u); // every phase but the one of integrated data
    EXPECT_EQ(rpa[3].substr(0, 5), "BRAG5");
    EXPECT_EQ(rpa[8].substr(0, 14), "BRAG10    0.00");
    EXPECT_EQ(u.text(7).find("Phase:  4"), std::string::npos);
}

} // namespace
