// The phase block of the per-cycle listing: header texts cut to their fields, reflection counts of a
// doublet, the axis scale of layered phases, a su of 1 or more, the tags of phases from 10 on, and the
// betas and form factors of every kind of phase listed through.
#include <algorithm>

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "listing_fixture.hpp"
#include "refine/listing/atom_results.hpp"
#include "refine/listing/cycle_results.hpp"

namespace {

using listing_tests::Listing_Run;
using listing_tests::stop_of;

using listing_tests::Phase_Run;

TEST(PhaseListing, HeaderCutsTheNameToEachField) {
    Phase_Run r;
    const auto s = refine::Phase_Setup(*r.st, 1);
    refine::Write_Phase_Header(*r.st, r.L, s, 1);
    const auto out = r.out(), sum = r.sum(), rpa = r.rpa();
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[1], " => Phase  1 Name: " + std::string(60, 'N') + std::string(10, 'M'));
    ASSERT_GE(sum.size(), 5u);
    EXPECT_EQ(sum[2], " => Phase No.  1 " + std::string(40, 'N') + "P 1                 ");
    EXPECT_EQ(sum[5], " =>  No. of reflections for pattern#:   1:   123/2");
    ASSERT_GE(rpa.size(), 1u);
    EXPECT_EQ(rpa[0], "PHAS1 " + std::string(30, 'N'));
}

TEST(PhaseListing, PhaseTagOfPhasesFromTenOnHasTwoDigits) {
    Listing_Run r;
    auto dims = listing_tests::Small_Dims();
    dims.NPHT = 12;
    r.st = refine::Make_Engine_State(dims);
    r.st->Ctl.JCIL = 1;
    r.st->Ph.Phase_Name(11) = "Eleventh";
    refine::Cycle_Listing L(*r.st, 1);
    L.Full_Listing = true;
    refine::Write_Phase_Header(*r.st, L, refine::Phase_Setup(*r.st, 11), 11);
    const auto rpa = r.rpa();
    ASSERT_GE(rpa.size(), 1u);
    EXPECT_EQ(rpa[0], "PHAS11 Eleventh                      ");
}

TEST(PhaseListing, LayeredPhaseListsItsStackingCoordinateInAngstrom) {
    Phase_Run r;
    auto& st = *r.st;
    st.Ph.LAYER_AXIS(1) = 2; // LAYER_B: y times b = 5
    r.refine_atom(1, 2, 1, 0.01f, 1.0e-6f);
    const auto s = refine::Phase_Setup(st, 1);
    r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
    refine::Write_Atom_Results(st, r.L, s, 1);
    const auto out = r.out(), sum = r.sum(), rpa = r.rpa();
    ASSERT_GE(out.size(), 1u);
    EXPECT_EQ(out[0], " Ca1      0.10000 0.00000 0.00000  1.05000 0.05000 0.00500  0.30000 0.00000 0.00000  "
                      "0.40000 0.00000 0.00000  0.50000 0.00000 0.00000");
    EXPECT_EQ(sum[0], " Ca1     0.10000(   0)    1.050(   5)  0.30000(   0)  0.400(  0)  0.500(  0)    0");
    EXPECT_EQ(rpa[0], "ATOM Ca1      0.10000   0.21000   0.30000   0.40000   0.50000  0  0    0");
}

// A su of 1 or more is listed as it is: the summary gives value and su with the decimals of the one
// value(su) rule (the su in the value's last one or two digits, as the CIF has it), never a capped su
// that prints as asterisks.
TEST(PhaseListing, SigmaOfOneOrMoreIsListedAsItIs) {
    struct Case {
        float variance;
        const char* out, *sum, *rpa;
    };
    const Case cases[] = {
        {6.25f, " O1       0.10000 0.00000 2.50000 ", " O1            0(   3)", "SIGM        2.50000"},
        {1.0f, " O1       0.10000 0.00000 1.00000 ", " O1          0.1(  10)", "SIGM        1.00000"},
        {0.0081f, " O1       0.10000 0.00000 0.09000 ", " O1         0.10(   9)", "SIGM        0.09000"},
        {0.0121f, " O1       0.10000 0.00000 0.11000 ", " O1         0.10(  11)", "SIGM        0.11000"},
    };
    for (const Case& c : cases) {
        Phase_Run r;
        auto& st = *r.st;
        r.refine_atom(2, 1, 3, 0.0f, c.variance);
        r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
        refine::Write_Atom_Results(st, r.L, refine::Phase_Setup(st, 1), 1);
        EXPECT_FLOAT_EQ(st.Dyn.SVALX(3), std::sqrt(c.variance));
        const auto out = r.out(), sum = r.sum(), rpa = r.rpa();
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[1].substr(0, 34), c.out);
        EXPECT_EQ(sum[1].substr(0, std::string(c.sum).size()), c.sum);
        EXPECT_EQ(rpa[3].substr(0, 19), c.rpa);
    }
}

// A su too small for the column's decimals (the refined occupancy of a special position, 1/48 of a
// site in the control file's units) takes the decimals of the v(s) rule as far as the field allows: a
// refined value never reads as fixed. Occupancy is 0.5 in the fixture; the value column holds 6.
TEST(PhaseListing, SmallSigmaTakesMoreDecimalsInTheSummary) {
    struct Case {
        float occupancy, variance;
        const char* sum_field;
    };
    const Case cases[] = {
        {0.0207f, 9.0e-8f, " 0.0207(  3)"},  // su 0.0003: 0.021(0) before
        {0.0125f, 1.44e-8f, " 0.0125(  1)"}, // su 0.00012: two digits would need a seventh column
        {0.5f, 1.0e-4f, "  0.500( 10)"},     // a su that shows keeps the column's decimals
    };
    for (const Case& c : cases) {
        Phase_Run r;
        auto& st = *r.st;
        st.At.Atom_Par(2, 5) = c.occupancy;
        r.refine_atom(2, 5, 3, 0.0f, c.variance);
        r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
        refine::Write_Atom_Results(st, r.L, refine::Phase_Setup(st, 1), 1);
        const auto sum = r.sum();
        ASSERT_EQ(sum.size(), 2u);
        EXPECT_NE(sum[1].find(c.sum_field), std::string::npos) << sum[1];
    }
}

TEST(PhaseListing, BetasUnderAnyAtomLevelAndFormFactorsOfRigidGroupPhasesRunThrough) {
    // Both stopped the run after its first cycle before their sections were listed.
    struct Case {
        const char* what;
        void (*edit)(refine::Engine_State&);
    };
    const Case cases[] = {
        {"betas refined at atom level 0", [](refine::Engine_State& s) { s.At.Atom_Code(1, 13) = 2; }},
        {"betas refined at atom level 2",
         [](refine::Engine_State& s) {
             s.Ph.Atom_Mode(1) = 2;
             s.At.Atom_Code(1, 13) = 2;
         }},
        {"form factors of a free atom of a rigid-group phase",
         [](refine::Engine_State& s) {
             s.Ph.Jbt(1) = 4;
             s.Ph.Atom_Mode(1) = 3;
             s.At.Atom_Label(1) = "Ca";
             s.At.N_t(1) = 4;
             s.At.Atom_Label(2) = "O";
         }},
    };
    for (const auto& c : cases) {
        Phase_Run r;
        auto& st = *r.st;
        st.Ctl.NPHASE = 1;
        r.refine_atom(1, 1, 1, 0.01f, 1.0e-6f);
        c.edit(st);
        EXPECT_EQ(stop_of([&] { refine::Write_Cycle_Results(st, refine::Apply_Shifts(st, 1), 0); }), "") << c.what;
        EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 1), 0.11f) << c.what;
    }
}

} // namespace
