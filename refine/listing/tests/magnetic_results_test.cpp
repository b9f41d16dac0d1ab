// The magnetic section of the per-cycle listing: the clean-ups of the shift step (angles folded into
// +-360, the magnetic phase reduced to its fraction, minimum moduli), the moment modulus with its
// standard deviation and the 0.9999 cap, the moment store, the domain populations and their sum.
#include <gtest/gtest.h>

#include <cmath>

#include "listing_fixture.hpp"
#include "refine/listing/magnetic_results.hpp"

namespace {

using listing_tests::Phase_Run;

TEST(MagneticListing, ShiftCleanUpsByDescription) {
    struct Case {
        const char* what;
        int jbt, hel, mag_flag, slot;
        float start, shift, want;
    };
    const Case cases[] = {
        {"spherical Rphi 370 -> 10", -1, 0, 1, 7, 360.0f, 10.0f, 10.0f},
        {"spherical Rphi -370 -> -10", -1, 0, 1, 7, -360.0f, -10.0f, -10.0f},
        {"MagPh 1.25 -> 0.25", 1, 0, 0, 12, 1.0f, 0.25f, 0.25f},
        {"MagPh -1.25 -> -0.25", 1, 0, 0, 12, -1.0f, -0.25f, -0.25f},
        {"user model slot 12 folded modulo 360", 5, 0, 0, 12, 360.0f, 10.0f, 10.0f},
        {"helix Chi 400 -> 40", -1, 2, 1, 8, 390.0f, 10.0f, 40.0f},
    };
    for (const Case& c : cases) {
        Phase_Run r;
        auto& st = *r.st;
        st.Ph.Jbt(1) = c.jbt;
        st.Ph.Hel(1) = c.hel;
        st.At.N_t(1) = st.At.N_t(2) = 1;
        st.At.Atom_Par(1, 6) = 2.0f;
        st.At.Atom_Par(1, c.slot) = c.start;
        r.refine_atom(1, c.slot, 1, c.shift, 1.0e-4f);
        refine::Write_Magnetic_Cycle_Results(st, r.L, 2, 1, 0, c.mag_flag);
        EXPECT_NEAR(st.At.Atom_Par(1, c.slot), c.want, 1e-4) << c.what;
        EXPECT_NEAR(st.Dyn.VALX(1), c.want, 1e-4) << c.what << ": the record holds the cleaned value";
    }
    // A helix atom with Mr = 0 and a refined slot ends with Mr = 1e-4; an unrefined Rphi of 370 stays.
    Phase_Run r;
    auto& st = *r.st;
    st.Ph.Jbt(1) = -1;
    st.Ph.Hel(1) = 2;
    st.At.N_t(1) = 1;
    st.At.N_t(2) = 2; // no moment: no line, no row
    st.At.Atom_Par(1, 6) = 0.0f;
    st.At.Atom_Par(1, 9) = 370.0f;
    r.refine_atom(1, 7, 1, 0.0f, 1.0e-4f);
    refine::Write_Magnetic_Cycle_Results(st, r.L, 2, 1, 0, 1);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 6), 1.0e-4f);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 9), 370.0f);
}

TEST(MagneticListing, ComponentsModulusSigmaAndStore) {
    Phase_Run r;
    auto& st = *r.st;
    st.Ph.Jbt(1) = 1;
    st.At.N_t(1) = st.At.N_t(2) = 1;
    // Orthogonal cell: R = (1, 2, 2) muB gives M = 3 whatever the lengths; the axis cosines come from
    // the cell of the pattern the phase contributes to.
    for (int i = 0; i < 6; ++i) st.PP.Phase_Cell(1, i + 1, 1) = i < 3 ? 4.0f + float(i) : 90.0f;
    st.At.Atom_Par(1, 6) = 1.0f;
    st.At.Atom_Par(1, 7) = 2.0f;
    st.At.Atom_Par(1, 8) = 2.0f;
    r.refine_atom(1, 6, 1, 0.0f, 0.0004f); // sigma 0.02 on Rx (listed 19: truncated float); sM = 0.02 / 3
    st.At.Atom_Par(2, 6) = 0.01f;          // a huge sigma on a small moment: sM capped at 0.9999
    r.refine_atom(2, 6, 2, 0.0f, 1.0f);
    refine::Write_Magnetic_Cycle_Results(st, r.L, 2, 1, 0, 0);
    const auto m = refine::Moment_Modulus_Of(st, 1, 1, 6, {1.0, 2.0, 2.0}, {0.0, 0.0, 0.0});
    EXPECT_NEAR(m.M, 3.0, 1e-6);
    EXPECT_NEAR(m.sigma, 0.02 / 3.0, 1e-6);
    const auto sum = r.sum();
    bool capped = false, first = false;
    for (const auto& l : sum) {
        first = first || l.find(" Ca1      1.000( 19)   2.000(  0)   2.000(  0)    3.0000(  66)") == 0;
        capped = capped || (l.rfind(" O1", 0) == 0 && l.find("(9999)") != std::string::npos);
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(capped);
    EXPECT_FLOAT_EQ(st.Rec.Mag_Moment_Cryst(2, 1, 1), 2.0f);
    EXPECT_FLOAT_EQ(st.Rec.Mag_Moment_Sigma(1, 1, 1), 0.02f);
}

TEST(MagneticListing, DomainPopulationsSumToOne) {
    for (bool chiral : {false, true}) {
        Phase_Run r;
        auto& st = *r.st;
        st.Ph.Jbt(1) = 1;
        st.Ph.MAGDOM_INDEX(1) = 1;
        refine::Magdom_Set_Type s;
        s.N_Dom = 3;
        s.Chiral = chiral;
        for (int d = 0; d < 3; ++d) s.Dom[std::size_t(d)].Dom_Pop = {0.3f, 0.1f};
        s.Dom[0].Dom_Num[0] = 1;
        s.Dom[0].Dom_Code[0] = 1.0f;
        st.Rec.Magdom_Set.push_back(s);
        r.refine_atom(1, 20, 1, 0.05f, 1.0e-4f); // parameter 1's shift and variance
        st.At.Atom_Code(1, 20) = 0;
        refine::Write_Magnetic_Cycle_Results(st, r.L, 2, 1, 0, 0);
        const auto& D = st.Rec.Magdom_Set[0].Dom;
        EXPECT_NEAR(D[0].Dom_Pop[0], 0.35f, 1e-6);
        float total = 0.0f;
        for (int d = 0; d < 3; ++d) total += D[std::size_t(d)].Dom_Pop[0] + (chiral ? D[std::size_t(d)].Dom_Pop[1] : 0.0f);
        EXPECT_NEAR(total, 1.0f, 1e-6) << chiral;
    }
}

} // namespace
