// Codewords and parameter numbers: the split and join of codewords, the automatic numbering, the
// built-in constraints of helical atoms and magnetic domains, and the flags of fixed phases.
#include "refine/codes/param_codes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine_fixture.hpp"
#include "math/findfmt.hpp"

namespace {

using refine::Engine_State;

// One pattern, one phase of two atoms, every item fixed; patterns refined.
std::unique_ptr<Engine_State> One_Phase(int patterns = 1, int atoms = 2) {
    auto st = codes_test::Allocated_State(patterns);
    st->Ctl.NPHASE = 1;
    st->Ph.Nat(1) = atoms;
    for (int k = 1; k <= patterns; ++k) {
        st->Pat.Patt_Flag(k) = 1;
        st->PP.Contrib(1, k) = 1;
    }
    return st;
}

TEST(Codewords, SplitAndJoin) {
    struct Case {
        float c;
        int n;
        float m;
        float back;
    } cases[] = {
        {21.0f, 2, 1.0f, 21.0f},   {-21.0f, 2, -1.0f, -21.0f}, {20.5f, 2, 0.5f, 20.5f}, {30.0f, 3, 0.0f, 30.0f},
        {1.0f, 0, 1.0f, 1.0f},     {-0.5f, 0, -0.5f, -0.5f},   {10.0f, 1, 0.0f, 10.0f}, {-20.0f, 2, -0.0f, 20.0f},
        {5001.0f, 500, 1.0f, 5001.0f}, {0.0f, 0, 0.0f, 0.0f},  {-131.0f, 13, -1.0f, -131.0f},
    };
    for (const auto& c : cases) {
        const auto s = refine::Split_Codeword(c.c);
        EXPECT_EQ(s.number, c.n) << c.c;
        EXPECT_FLOAT_EQ(s.mult, c.m) << c.c;
        EXPECT_FLOAT_EQ(refine::Join_Codeword(s.number, s.mult), c.back) << c.c;
    }
    EXPECT_FALSE(std::signbit(refine::Join_Codeword(2, -0.0f)));
}

// Two items with 21 and -20.5 share parameter 2; only the positive multiplier seeds its value, and a
// value already seeded stays.
TEST(SetParamCodes, SplitsAndSeedsTheParameterValues) {
    auto st = One_Phase();
    auto& at = st->At;
    at.Atom_Par(1, 1) = 0.25f;
    at.Atom_Mult(1, 1) = -20.5f;
    at.Atom_Par(1, 2) = 0.75f;
    at.Atom_Mult(1, 2) = 21.0f;
    at.Atom_Par(2, 4) = 0.5f;
    at.Atom_Mult(2, 4) = 10.0f; // number 1, multiplier 0: referenced, never moves
    st->PP.Prof_Par(1, 1, 1) = 0.003f;
    st->PP.Prof_Mult(1, 1, 1) = 31.0f;
    st->Dyn.VALX(3) = 7.0f; // seeded by an earlier pass
    st->Pat.Glb_Par(1, 1) = -0.02f;
    st->Pat.Glb_Mult(1, 1) = 41.0f;

    const auto status = refine::Set_Param_Codes(*st);
    ASSERT_TRUE(status.ok);
    EXPECT_EQ(at.Atom_Code(1, 1), 2);
    EXPECT_FLOAT_EQ(at.Atom_Mult(1, 1), -0.5f);
    EXPECT_EQ(at.Atom_Code(1, 2), 2);
    EXPECT_FLOAT_EQ(at.Atom_Mult(1, 2), 1.0f);
    EXPECT_EQ(at.Atom_Code(2, 4), 1);
    EXPECT_FLOAT_EQ(at.Atom_Mult(2, 4), 0.0f);
    EXPECT_FLOAT_EQ(st->Dyn.VALX(1), 0.0f);
    EXPECT_FLOAT_EQ(st->Dyn.VALX(2), 0.75f);
    EXPECT_FLOAT_EQ(st->Dyn.VALX(3), 7.0f);
    EXPECT_FLOAT_EQ(st->Dyn.VALX(4), -0.02f);
    EXPECT_EQ(st->Ctl.Maximum_Lcode, 4);
    EXPECT_TRUE(st->Ctl.Codes_Split);
    EXPECT_EQ(st->Ph.Phase_Excluded(1), refine::L_False);

    refine::Get_Codeword(*st);
    EXPECT_FALSE(st->Ctl.Codes_Split);
    EXPECT_FLOAT_EQ(at.Atom_Mult(1, 1), -20.5f);
    EXPECT_FLOAT_EQ(at.Atom_Mult(1, 2), 21.0f);
    EXPECT_FLOAT_EQ(at.Atom_Mult(2, 4), 10.0f);
    EXPECT_FLOAT_EQ(st->PP.Prof_Mult(1, 1, 1), 31.0f);
    EXPECT_FLOAT_EQ(st->Pat.Glb_Mult(1, 1), 41.0f);
}

// Without Aut a bare multiplier stays unrefined and is written back as 0.
TEST(SetParamCodes, BareMultiplierWithoutAutIsDropped) {
    auto st = One_Phase();
    st->At.Atom_Mult(1, 3) = -1.0f;
    ASSERT_TRUE(refine::Set_Param_Codes(*st).ok);
    EXPECT_EQ(st->At.Atom_Code(1, 3), 0);
    refine::Get_Codeword(*st);
    EXPECT_FLOAT_EQ(st->At.Atom_Mult(1, 3), 0.0f);
}

// A number beyond MaxPARAM: the status of its own says so with the two lines (also in FindFMT_Status,
// which later readers clear), the item is left, nothing is numbered and Maximum_Lcode stays.
TEST(SetParamCodes, NumberBeyondTheLimitIsItsOwnStatus) {
    auto st = One_Phase();
    st->Ctl.AUT_FLAG = true;
    st->Ctl.Maximum_Lcode = 17;
    st->At.Atom_Mult(1, 1) = 5001.0f; // number 500: allowed
    st->At.Atom_Mult(1, 2) = 5011.0f; // number 501: the error
    st->At.Atom_Mult(1, 3) = 21.0f;   // after the offending slot: left as a codeword
    st->At.Atom_Mult(2, 1) = 31.0f;   // the phase's later atoms too
    st->Ph.Nvk(1) = 1;
    st->Ph.Prop_Vec_Mult(1, 1, 1) = 41.0f; // the phase's vectors go on
    st->PP.Prof_Mult(1, 1, 1) = 1.0f;      // so do the patterns (a bare multiplier, not numbered now)
    st->PP.Prof_Mult(1, 2, 1) = 5021.0f;   // a second offender, outside the atoms: ends the pass
    st->Pat.Glb_Mult(1, 1) = 51.0f;        // never reached

    const auto status = refine::Set_Param_Codes(*st);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.code, 100);
    EXPECT_EQ(status.lines[0], "                        Error in a code:      5021.00");
    EXPECT_EQ(status.lines[1], "    The maximum number of parameters is:  500");
    EXPECT_EQ(TSML_Text_Tools::FindFMT_Status.Err_Code, 100);
    EXPECT_EQ(TSML_Text_Tools::FindFMT_Status.Mess_Count, 2);
    EXPECT_EQ(TSML_Text_Tools::FindFMT_Status.Mess_Lines[0].trimmed(), status.lines[0]);

    EXPECT_EQ(st->At.Atom_Code(1, 1), 500);
    EXPECT_FLOAT_EQ(st->At.Atom_Mult(1, 2), 5011.0f);
    EXPECT_FLOAT_EQ(st->At.Atom_Mult(1, 3), 21.0f);
    EXPECT_FLOAT_EQ(st->At.Atom_Mult(2, 1), 31.0f);
    EXPECT_EQ(st->Ph.Prop_Vec_Code(1, 1, 1), 4);
    EXPECT_EQ(st->PP.Prof_Code(1, 1, 1), 0);
    EXPECT_FLOAT_EQ(st->PP.Prof_Mult(1, 1, 1), 1.0f);
    EXPECT_FLOAT_EQ(st->Pat.Glb_Mult(1, 1), 51.0f);
    EXPECT_EQ(st->Ctl.Maximum_Lcode, 17);
    EXPECT_TRUE(st->Ctl.Codes_Split);

    TSML_Text_Tools::FindFMT_Status = {};
    auto again = One_Phase();
    again->At.Atom_Mult(1, 2) = 5011.0f;
    const auto second = refine::Set_Param_Codes(*again);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.lines[0], "                        Error in a code:      5011.00");
}

// Automatic numbering: free numbers first, then numbers above the highest; multipliers above 1 lose 1.
TEST(SetParamCodes, AutomaticNumberingFillsHolesThenGoesOn) {
    auto st = One_Phase(1, 3);
    st->Ctl.AUT_FLAG = true;
    auto& at = st->At;
    at.Atom_Mult(1, 1) = 11.0f;
    at.Atom_Mult(1, 2) = 31.0f;
    at.Atom_Par(1, 3) = 0.1f;
    at.Atom_Mult(1, 3) = 1.0f;
    at.Atom_Par(2, 1) = 0.2f;
    at.Atom_Mult(2, 1) = 1.0f;
    at.Atom_Par(2, 2) = 0.3f;
    at.Atom_Mult(2, 2) = 1.0f;
    at.Atom_Par(3, 4) = 0.4f;
    at.Atom_Mult(3, 4) = -2.5f;
    at.Atom_Mult(3, 5) = 0.0005f; // below the floor: not refined

    ASSERT_TRUE(refine::Set_Param_Codes(*st).ok);
    EXPECT_EQ(at.Atom_Code(1, 1), 1);
    EXPECT_EQ(at.Atom_Code(1, 2), 3);
    EXPECT_EQ(at.Atom_Code(1, 3), 2);
    EXPECT_EQ(at.Atom_Code(2, 1), 4);
    EXPECT_EQ(at.Atom_Code(2, 2), 5);
    EXPECT_EQ(at.Atom_Code(3, 4), 6);
    EXPECT_FLOAT_EQ(at.Atom_Mult(3, 4), -1.5f);
    EXPECT_EQ(at.Atom_Code(3, 5), 0);
    EXPECT_EQ(st->Ctl.MAXS, 6);
    EXPECT_EQ(st->Ctl.Maximum_Lcode, 3);
    EXPECT_FLOAT_EQ(st->Dyn.VALX(2), 0.1f);
    EXPECT_FLOAT_EQ(st->Dyn.VALX(5), 0.3f);
    EXPECT_FLOAT_EQ(st->Dyn.VALX(6), 0.4f);
}

// Numbers 1, 5 and 9 in use and nothing to number: 9 moves to 2 and 5 to 3, with their values.
TEST(SetParamCodes, AutomaticNumberingPacksTheNumbers) {
    auto st = One_Phase();
    st->Ctl.AUT_FLAG = true;
    st->At.Atom_Mult(1, 1) = 11.0f;
    st->At.Atom_Par(1, 2) = 0.5f;
    st->At.Atom_Mult(1, 2) = 51.0f;
    st->PP.Prof_Par(1, 1, 1) = 0.002f;
    st->PP.Prof_Mult(1, 1, 1) = 91.0f;
    st->Pat.Glb_Par(2, 1) = 0.01f;
    st->Pat.Glb_Mult(2, 1) = -91.0f; // same parameter, negative multiplier: moves, does not seed

    ASSERT_TRUE(refine::Set_Param_Codes(*st).ok);
    EXPECT_EQ(st->Ctl.MAXS, 3);
    EXPECT_EQ(st->At.Atom_Code(1, 1), 1);
    EXPECT_EQ(st->At.Atom_Code(1, 2), 3);
    EXPECT_EQ(st->PP.Prof_Code(1, 1, 1), 2);
    EXPECT_EQ(st->Pat.Glb_Code(2, 1), 2);
    EXPECT_FLOAT_EQ(st->Dyn.VALX(2), 0.002f);
    EXPECT_FLOAT_EQ(st->Dyn.VALX(3), 0.5f);
    EXPECT_EQ(st->Ctl.Maximum_Lcode, 9);
}

// More new numbers than MaxPARAM allows: the same failure, never a write past VALX.
TEST(SetParamCodes, AutomaticNumberingStopsAtTheLimit) {
    auto d = codes_test::Small_Dims();
    d.MaxPARAM = 3;
    auto st = refine::Make_Engine_State(d);
    refine::Allocate_Refinement_Arrays(*st);
    st->Ctl.NPHASE = 1;
    st->Ctl.AUT_FLAG = true;
    st->Pat.Patt_Flag(1) = 1;
    st->PP.Contrib(1, 1) = 1;
    for (int s = 1; s <= 5; ++s) st->PP.Prof_Mult(1, s, 1) = 1.0f;
    const auto status = refine::Set_Param_Codes(*st);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.lines[0], "                        Error in a code:        41.00");
    EXPECT_EQ(st->PP.Prof_Code(1, 3, 1), 3);
    EXPECT_EQ(st->PP.Prof_Code(1, 4, 1), 0);
}

// A second pattern excluded: its slots lose their codes, a phase seen only there loses its atom and
// vector codes but keeps its domain populations, and the numbering forced by the exclusion is not kept.
TEST(SetParamCodes, ExcludedPatternForcesNumberingForThisRunOnly) {
    auto st = One_Phase(2, 1);
    st->Ctl.NPHASE = 2;
    st->Pat.Patt_Flag(2) = 0;
    st->PP.Contrib(1, 2) = 0;
    st->PP.Contrib(2, 1) = 0;
    st->PP.Contrib(2, 2) = 1;
    st->Ph.Nat(2) = 1;
    st->Ph.Nvk(2) = 1;
    st->Ph.MAGDOM_INDEX(2) = 1;
    st->Rec.Magdom_Set.resize(1);
    auto& set = st->Rec.Magdom_Set[0];
    set.N_Dom = 2;
    set.Chiral = true;
    set.Dom[0].Dom_Pop = {0.6f, 0.5f};
    set.Dom[0].Dom_Code = {71.0f, 81.0f};
    set.Dom[1].Dom_Pop = {0.4f, 0.5f};
    set.Dom[1].Dom_Code = {-71.0f, 91.0f};

    st->At.Atom_Mult(1, 1) = 1.0f;  // phase 1, bare multiplier: numbered as under Aut
    st->At.Atom_Mult(2, 1) = 21.0f; // phase 2 contributes only to the excluded pattern
    st->Ph.Prop_Vec_Mult(2, 1, 1) = 31.0f;
    st->PP.Prof_Mult(1, 1, 1) = 41.0f;
    st->PP.Prof_Mult(1, 1, 2) = 51.0f;
    st->Pat.Glb_Mult(1, 2) = 61.0f;

    ASSERT_TRUE(refine::Set_Param_Codes(*st).ok);
    EXPECT_EQ(st->Ph.Phase_Excluded(1), refine::L_False);
    EXPECT_EQ(st->Ph.Phase_Excluded(2), refine::L_True);
    EXPECT_EQ(st->At.Atom_Code(2, 1), 0);
    EXPECT_EQ(st->Ph.Prop_Vec_Code(2, 1, 1), 0);
    EXPECT_EQ(st->PP.Prof_Code(1, 1, 2), 0);
    EXPECT_FLOAT_EQ(st->PP.Prof_Mult(1, 1, 2), 0.0f);
    EXPECT_EQ(st->Pat.Glb_Code(1, 2), 0);
    // In use after the split: 4 (profile) and the domains' 7 and 8 (the last chirality population is
    // fixed). The bare multiplier takes the free 1; then 8 moves to 2 and 7 to 3.
    EXPECT_EQ(st->At.Atom_Code(1, 1), 1);
    EXPECT_EQ(st->PP.Prof_Code(1, 1, 1), 4);
    EXPECT_FLOAT_EQ(set.Dom[0].Dom_Num[0], 3.0f);
    EXPECT_FLOAT_EQ(set.Dom[1].Dom_Num[0], 3.0f);
    EXPECT_FLOAT_EQ(set.Dom[0].Dom_Num[1], 2.0f);
    EXPECT_FLOAT_EQ(set.Dom[1].Dom_Num[1], 0.0f);
    EXPECT_FALSE(st->Ctl.AUT_FLAG);
    EXPECT_EQ(st->Ctl.MAXS, 0);
}

// Domain sets: without chirality the last population and every chirality population are fixed; with
// it only the last chirality population.
TEST(SetParamCodes, DependentDomainPopulationsAreFixed) {
    for (bool chiral : {false, true}) {
        auto st = One_Phase();
        st->Ph.MAGDOM_INDEX(1) = 1;
        st->Rec.Magdom_Set.resize(1);
        auto& set = st->Rec.Magdom_Set[0];
        set.N_Dom = 3;
        set.Chiral = chiral;
        for (int d = 0; d < 3; ++d) set.Dom[d].Dom_Code = {10.0f * (d + 1) + 1.0f, 10.0f * (d + 4) + 1.0f};
        ASSERT_TRUE(refine::Set_Param_Codes(*st).ok);
        EXPECT_FLOAT_EQ(set.Dom[0].Dom_Num[0], 1.0f) << chiral;
        EXPECT_FLOAT_EQ(set.Dom[1].Dom_Num[0], 2.0f) << chiral;
        EXPECT_FLOAT_EQ(set.Dom[2].Dom_Num[0], chiral ? 3.0f : 0.0f) << chiral;
        EXPECT_FLOAT_EQ(set.Dom[0].Dom_Num[1], chiral ? 4.0f : 0.0f) << chiral;
        EXPECT_FLOAT_EQ(set.Dom[1].Dom_Num[1], chiral ? 5.0f : 0.0f) << chiral;
        EXPECT_FLOAT_EQ(set.Dom[2].Dom_Num[1], 0.0f) << chiral;
    }
}

// Jbt 1: with Rz refined the second moment is made perpendicular to the first in the metric of the
// cell axes of Phase_Cell (not of profile slots 9-11, which hold metric coefficients) and fixed.
TEST(SetParamCodes, HelicalMomentsArePerpendicularInTheCellMetric) {
    auto st = One_Phase(1, 2);
    st->Ph.Jbt(1) = 1;
    st->Ph.Hel(1) = 1;
    const float cell[6] = {5.0f, 6.0f, 7.0f, 80.0f, 95.0f, 110.0f};
    for (int c = 1; c <= 6; ++c) st->PP.Phase_Cell(1, c, 1) = cell[c - 1];
    for (int s = 9; s <= 11; ++s) st->PP.Prof_Par(1, s, 1) = 0.01f; // D, E, F
    const float moments[6] = {1.5f, -0.5f, 2.0f, 0.7f, 1.1f, 0.3f};
    for (int a = 1; a <= 2; ++a)
        for (int p = 6; p <= 11; ++p) {
            st->At.Atom_Par(a, p) = moments[p - 6];
            st->At.Atom_Mult(a, p) = 1.0f;
        }
    st->At.Atom_Mult(1, 8) = 21.0f; // Rz refined on atom 1 only
    st->At.Atom_Mult(1, 11) = 31.0f;
    ASSERT_TRUE(refine::Set_Param_Codes(*st).ok);

    const double d = 0.017453292;
    const double ca = std::cos(cell[3] * d), cb = std::cos(cell[4] * d), cg = std::cos(cell[5] * d);
    const double g[3][3] = {{1, cg, cb}, {cg, 1, ca}, {cb, ca, 1}};
    double dot = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) dot += st->At.Atom_Par(1, 6 + r) * g[r][c] * st->At.Atom_Par(1, 9 + c);
    EXPECT_NEAR(dot, 0.0, 1.0e-5);
    EXPECT_EQ(st->At.Atom_Code(1, 11), 0);
    EXPECT_FLOAT_EQ(st->At.Atom_Mult(1, 11), 0.0f);
    EXPECT_FLOAT_EQ(st->At.Atom_Par(2, 11), 0.3f);
    EXPECT_FLOAT_EQ(st->At.Atom_Mult(2, 11), 1.0f);
    EXPECT_EQ(st->Ph.Atom_Mode(1), 2); // a value in slots 9-11
}

// Jbt -1: the second moment's azimuth is set so that the two moments are perpendicular; a case whose
// arccosine has no value keeps the azimuth and says so once for the atom; a zero divisor likewise.
TEST(SetParamCodes, HelicalSphericalMomentsAndTheirGuards) {
    auto st = One_Phase(1, 2);
    refine::Capture_Messages cap;
    st->Msg = cap.iface();
    st->Ph.Jbt(1) = -1;
    st->Ph.Hel(1) = 1;
    st->At.Atom_Label(1) = "Fe1";
    st->At.Atom_Label(2) = "Fe2";
    // Atom 1: Rm Rphi Rtheta Im Iphi Itheta.
    const float a1[6] = {2.0f, 30.0f, 60.0f, 2.0f, 10.0f, 70.0f};
    // Atom 2: both near the pole, -cot*cot = -(cot 10)^2 < -1: no azimuth makes them perpendicular.
    const float a2[6] = {2.0f, 30.0f, 10.0f, 2.0f, 15.0f, 10.0f};
    for (int p = 6; p <= 11; ++p) {
        st->At.Atom_Par(1, p) = a1[p - 6];
        st->At.Atom_Par(2, p) = a2[p - 6];
    }
    st->At.Atom_Mult(1, 7) = 21.0f;
    st->At.Atom_Mult(2, 7) = 21.0f;
    st->At.Atom_Mult(1, 10) = 31.0f;
    ASSERT_TRUE(refine::Set_Param_Codes(*st).ok);

    const double d = 0.017453292;
    auto dir = [&](double phi, double theta) {
        return std::array<double, 3>{std::sin(theta * d) * std::cos(phi * d), std::sin(theta * d) * std::sin(phi * d),
                                     std::cos(theta * d)};
    };
    const auto r = dir(st->At.Atom_Par(1, 7), st->At.Atom_Par(1, 8));
    const auto i = dir(st->At.Atom_Par(1, 10), st->At.Atom_Par(1, 11));
    EXPECT_NEAR(r[0] * i[0] + r[1] * i[1] + r[2] * i[2], 0.0, 1.0e-5);
    EXPECT_EQ(st->At.Atom_Code(1, 10), 0);
    EXPECT_FLOAT_EQ(st->At.Atom_Par(2, 10), 15.0f);
    EXPECT_EQ(st->At.Atom_Code(2, 10), 0);
    ASSERT_EQ(cap.lines.size(), 1u);
    EXPECT_EQ(cap.lines[0], " => WARNING: helical constraint not applied to atom Fe2");
    for (int p = 6; p <= 11; ++p) EXPECT_TRUE(std::isfinite(st->At.Atom_Par(2, p))) << p;

    // Far apart in theta: the second moment is put 90 degrees from the first, at its azimuth.
    auto far = One_Phase(1, 1);
    far->Ph.Jbt(1) = -1;
    far->Ph.Hel(1) = 1;
    const float a3[6] = {2.0f, 30.0f, 20.0f, 2.0f, 10.0f, 150.0f};
    for (int p = 6; p <= 11; ++p) far->At.Atom_Par(1, p) = a3[p - 6];
    far->At.Atom_Mult(1, 7) = 21.0f;
    ASSERT_TRUE(refine::Set_Param_Codes(*far).ok);
    EXPECT_FLOAT_EQ(far->At.Atom_Par(1, 11), 110.0f);
    EXPECT_FLOAT_EQ(far->At.Atom_Par(1, 10), 30.0f);

    // Jbt 1 with a first moment whose divisor vanishes (R3 = -R1 cb - R2 ca).
    auto flat = One_Phase(1, 1);
    cap.lines.clear();
    flat->Msg = cap.iface();
    flat->Ph.Jbt(1) = 1;
    flat->Ph.Hel(1) = 1;
    flat->At.Atom_Label(1) = "Mn";
    for (int c = 1; c <= 6; ++c) flat->PP.Phase_Cell(1, c, 1) = c <= 3 ? 5.0f : 90.0f;
    const float m[6] = {1.0f, 1.0f, 0.0f, 0.5f, 0.5f, 0.25f};
    for (int p = 6; p <= 11; ++p) flat->At.Atom_Par(1, p) = m[p - 6];
    flat->At.Atom_Mult(1, 8) = 21.0f;
    ASSERT_TRUE(refine::Set_Param_Codes(*flat).ok);
    EXPECT_FLOAT_EQ(flat->At.Atom_Par(1, 11), 0.25f);
    EXPECT_EQ(flat->At.Atom_Code(1, 11), 0);
    ASSERT_EQ(cap.lines.size(), 1u);
    EXPECT_EQ(cap.lines[0], " => WARNING: helical constraint not applied to atom Mn");
}

// Levels of the atom lines of a phase.
TEST(SetParamCodes, AtomLineLevels) {
    struct Case {
        int jbt, nt;
        float slot10;
        int level;
    } cases[] = {{0, 0, 0.0f, 0}, {0, 2, 0.0f, 1}, {1, 3, 0.0f, 1}, {1, 1, 0.5f, 2},
                 {4, 0, 0.5f, 1}, {0, 4, 0.0f, 3}, {0, 5, 0.5f, 3}, {-4, 0, 0.0f, 1}};
    for (const auto& c : cases) {
        auto st = One_Phase(1, 1);
        st->Ph.Jbt(1) = c.jbt;
        st->At.N_t(1) = c.nt;
        st->At.Atom_Par(1, 10) = c.slot10;
        ASSERT_TRUE(refine::Set_Param_Codes(*st).ok);
        EXPECT_EQ(st->Ph.Atom_Mode(1), c.level) << c.jbt << " " << c.nt;
    }
}

// A phase is fixed when no atom slot is refined; for |Jbt| 4 or 6 a refined further parameter in
// pattern 1 (slot 97 + j, the first one included) keeps it refined, one in pattern 2 does not.
TEST(FlagFixedPhases, FurtherParametersFromSlot98) {
    struct Case {
        int jbt, furth, slot, pattern;
        bool atom;
        bool fixed;
    } cases[] = {
        {0, 0, 0, 1, true, false}, {0, 0, 0, 1, false, true}, {4, 2, 98, 1, false, false},
        {-6, 2, 99, 1, false, false}, {4, 2, 98, 2, false, true}, {4, 2, 100, 1, false, true},
        {0, 2, 98, 1, false, true},
    };
    for (const auto& c : cases) {
        auto st = One_Phase(2, 1);
        st->Ph.Jbt(1) = c.jbt;
        st->Ph.Furth(1) = c.furth;
        if (c.slot) st->PP.Prof_Code(1, c.slot, c.pattern) = 3;
        if (c.atom) st->At.Atom_Code(1, 64) = 2;
        refine::Flag_Fixed_Phases(*st);
        EXPECT_EQ(st->Ph.Fixed_Phase(1), refine::to_l4(c.fixed)) << c.jbt << " slot " << c.slot;
    }
    auto st = One_Phase();
    st->Ph.Fixed_Phase(1) = refine::L_True;
    st->At.Atom_Code(1, 1) = 1;
    refine::Flag_Fixed_Phases(*st);
    EXPECT_EQ(st->Ph.Fixed_Phase(1), refine::L_True); // never cleared here
}

TEST(MaxCodeNumber, HighestOverEveryFamily) {
    auto st = One_Phase(2, 1);
    st->At.Atom_Mult(1, 5) = -31.0f;
    st->Ph.Nvk(1) = 1;
    st->Ph.Prop_Vec_Mult(1, 1, 2) = 71.0f;
    st->Pat.Glb_Mult(3, 2) = 121.0f;
    EXPECT_EQ(refine::Max_Code_Number(*st), 12);
    st->PP.Prof_Mult(1, 7, 2) = -1251.0f;
    EXPECT_EQ(refine::Max_Code_Number(*st), 125);
}

} // namespace

namespace {

// The automatic numbering as written, item by item and number by number (quadratic), on the tables
// that a split without numbering leaves: the reference for the count-and-marker form.
struct Literal_Item {
    float* value;
    float* mult;
    int* inum;
    float* fnum;
    int number() const { return inum ? *inum : static_cast<int>(*fnum); }
    void set(int n) const { inum ? void(*inum = n) : void(*fnum = static_cast<float>(n)); }
};

std::vector<Literal_Item> Literal_Items(Engine_State& st) {
    std::vector<Literal_Item> v;
    const int np = st.Ctl.Num_Patterns, nph = st.Ctl.NPHASE;
    for (int k = 1; k <= np; ++k)
        for (int s = 1; s <= st.Dims.NGL; ++s) v.push_back({&st.Pat.Glb_Par(s, k), &st.Pat.Glb_Mult(s, k), &st.Pat.Glb_Code(s, k), nullptr});
    int a0 = 0;
    for (int i = 1; i <= nph; ++i) {
        for (int k = 1; k <= np; ++k)
            for (int s = 1; s <= st.Dims.MPAR; ++s)
                v.push_back({&st.PP.Prof_Par(i, s, k), &st.PP.Prof_Mult(i, s, k), &st.PP.Prof_Code(i, s, k), nullptr});
        for (int j = 1; j <= st.Ph.Nvk(i); ++j)
            for (int c = 1; c <= 3; ++c)
                v.push_back({&st.Ph.Prop_Vec(i, j, c), &st.Ph.Prop_Vec_Mult(i, j, c), &st.Ph.Prop_Vec_Code(i, j, c), nullptr});
        if (st.Ph.MAGDOM_INDEX(i) > 0) {
            auto& set = st.Rec.Magdom_Set[st.Ph.MAGDOM_INDEX(i) - 1];
            for (int d = 0; d < set.N_Dom; ++d)
                for (int s = 0; s < 2; ++s) v.push_back({&set.Dom[d].Dom_Pop[s], &set.Dom[d].Dom_Code[s], nullptr, &set.Dom[d].Dom_Num[s]});
        }
        for (int a = a0 + 1; a <= a0 + st.Ph.Nat(i); ++a)
            for (int p = 1; p <= st.Dims.NAT_P; ++p) v.push_back({&st.At.Atom_Par(a, p), &st.At.Atom_Mult(a, p), &st.At.Atom_Code(a, p), nullptr});
        a0 += st.Ph.Nat(i);
    }
    return v;
}

void Literal_Numbering(Engine_State& st, int h) {
    auto items = Literal_Items(st);
    std::vector<int> free_numbers;
    int used = 0;
    for (int n = 1; n <= h; ++n) {
        bool carried = false;
        for (const auto& it : items) carried = carried || it.number() == n;
        if (carried)
            ++used;
        else
            free_numbers.push_back(n);
    }
    std::size_t next = 0;
    int beyond = h, numbered = 0;
    for (const auto& it : items) {
        float& m = *it.mult;
        if (std::fabs(m) <= 0.001f || it.number() != 0) continue;
        if (std::fabs(m) > 1.001f) m = (std::fabs(m) - 1.0f) * (m < 0 ? -1.0f : 1.0f);
        const int n = next < free_numbers.size() ? free_numbers[next++] : ++beyond;
        it.set(n);
        st.Dyn.VALX(n) = *it.value;
        ++numbered;
    }
    st.Ctl.MAXS = beyond;
    if (next < free_numbers.size()) {
        st.Ctl.MAXS = used + numbered;
        for (int p = h; p > st.Ctl.MAXS && next < free_numbers.size(); --p) {
            bool carried = false;
            for (const auto& it : items) carried = carried || it.number() == p;
            if (!carried) continue;
            const int to = free_numbers[next++];
            for (const auto& it : items)
                if (it.number() == p) {
                    it.set(to);
                    if (*it.mult > 0) st.Dyn.VALX(to) = *it.value;
                }
        }
    }
}

// Random tables of two patterns and three phases numbered both ways: identical numbers, multipliers,
// values and count.
TEST(SetParamCodes, NumberingAgreesWithTheItemByItemForm) {
    std::mt19937 rng(12345);
    int packed = 0, beyond = 0;
    for (int trial = 0; trial < 40; ++trial) {
        std::unique_ptr<Engine_State> st[2] = {codes_test::Allocated_State(2), codes_test::Allocated_State(2)};
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        const int top = trial % 3 == 0 ? 150 : 5 + trial % 30; // sparse numbers leave holes
        auto code = [&]() -> float {
            const float r = u(rng);
            if (r < 0.93f) return 0.0f;
            const float sign = u(rng) < 0.2f ? -1.0f : 1.0f;
            // Bare multipliers in two trials of three: the others leave holes to pack.
            if (r < (trial % 3 == 0 ? 0.93f : 0.95f)) return sign * (1.0f + std::floor(u(rng) * 3.0f) * 0.5f);
            return sign * (10.0f * (1.0f + std::floor(u(rng) * top)) + 1.0f);
        };
        const int nat[3] = {3, 0, 4};
        for (int i = 1; i <= 3; ++i) {
            for (auto& s : st) {
                s->Ctl.NPHASE = 3;
                s->Ph.Nat(i) = nat[i - 1];
                s->Ph.Nvk(i) = i == 2 ? 2 : 0;
                s->PP.Contrib(i, 1) = s->PP.Contrib(i, 2) = 1;
                s->Pat.Patt_Flag(1) = s->Pat.Patt_Flag(2) = 1;
            }
        }
        for (auto& s : st) {
            s->Ph.MAGDOM_INDEX(3) = 1;
            s->Rec.Magdom_Set.resize(1);
            s->Rec.Magdom_Set[0].N_Dom = 3;
            s->Rec.Magdom_Set[0].Chiral = trial % 2 == 0;
        }
        auto both = [&](auto&& get) {
            const float c = code(), v = u(rng) - 0.5f;
            float* c0 = nullptr;
            float* v0 = nullptr;
            float* c1 = nullptr;
            float* v1 = nullptr;
            get(*st[0], c0, v0);
            get(*st[1], c1, v1);
            *c0 = *c1 = c;
            *v0 = *v1 = v;
        };
        for (int k = 1; k <= 2; ++k) {
            for (int s = 1; s <= 20; ++s) both([&](Engine_State& e, float*& c, float*& v) { c = &e.Pat.Glb_Mult(s, k); v = &e.Pat.Glb_Par(s, k); });
            for (int i = 1; i <= 3; ++i)
                for (int s = 1; s <= 120; ++s)
                    both([&](Engine_State& e, float*& c, float*& v) { c = &e.PP.Prof_Mult(i, s, k); v = &e.PP.Prof_Par(i, s, k); });
        }
        for (int a = 1; a <= 7; ++a)
            for (int p = 1; p <= 64; ++p) both([&](Engine_State& e, float*& c, float*& v) { c = &e.At.Atom_Mult(a, p); v = &e.At.Atom_Par(a, p); });
        for (int j = 1; j <= 2; ++j)
            for (int c3 = 1; c3 <= 3; ++c3)
                both([&](Engine_State& e, float*& c, float*& v) { c = &e.Ph.Prop_Vec_Mult(2, j, c3); v = &e.Ph.Prop_Vec(2, j, c3); });
        for (int d = 0; d < 3; ++d)
            for (int s = 0; s < 2; ++s)
                both([&](Engine_State& e, float*& c, float*& v) {
                    c = &e.Rec.Magdom_Set[0].Dom[d].Dom_Code[s];
                    v = &e.Rec.Magdom_Set[0].Dom[d].Dom_Pop[s];
                });

        st[0]->Ctl.AUT_FLAG = true;
        st[1]->Ctl.MAXS = 99; // split only, and no reset of the count afterwards
        ASSERT_TRUE(refine::Set_Param_Codes(*st[0]).ok);
        ASSERT_TRUE(refine::Set_Param_Codes(*st[1]).ok);
        Literal_Numbering(*st[1], st[1]->Ctl.Maximum_Lcode);
        st[1]->Ctl.AUT_FLAG = true;
        EXPECT_EQ(refine::Differing_Stores(*st[0], *st[1]), std::vector<std::string>{}) << "trial " << trial;
        EXPECT_EQ(st[0]->Ctl.MAXS, st[1]->Ctl.MAXS) << "trial " << trial;
        packed += st[0]->Ctl.MAXS < st[0]->Ctl.Maximum_Lcode;
        beyond += st[0]->Ctl.MAXS > st[0]->Ctl.Maximum_Lcode;
    }
    EXPECT_GT(packed, 3);
    EXPECT_GT(beyond, 3);
}

} // namespace
