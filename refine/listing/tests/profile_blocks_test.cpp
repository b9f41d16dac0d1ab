// Profile-parameter blocks of the per-cycle listing: a time-of-flight and a split pseudo-Voigt phase
// line for line against a gfortran program with the same format texts (tools/cycle_listing/
// profile_blocks_golden.f90), the choices of blocks by Str, Npr, Irf and Rpa, and the further
// parameters of a phase (bounds, magnetic header, the nullify hint, a phase absent from pattern 1).
#include <algorithm>

#include <gtest/gtest.h>

#include "listing_fixture.hpp"
#include "refine/cycle/shift_repairs.hpp"
#include "refine/listing/profile_blocks.hpp"
#include "refine/listing/profile_results.hpp"

namespace {

using listing_tests::Listing_Run;

struct Block_Run : Listing_Run {
    refine::Cycle_Listing L;
    refine::Slot_Moves moves;
    refine::Listed_Cell cell;
    Block_Run() : Listing_Run(2), L(*st, 1) {
        init();
        L.Full_Listing = L.Out_Listing = true;
    }
    void init() {
        auto& s = *st;
        s.Ctl.JCIL = 1;
        s.Ctl.RELAX = {1.0f, 1.0f, 1.0f, 1.0f};
        const int n = s.PP.Prof_Par.extent(2);
        moves.assign(static_cast<std::size_t>(n) + 1, {});
        for (int k = 1; k <= n; ++k) {
            s.PP.Prof_Par(1, k, 1) = 0.01f * float(k);
            moves[static_cast<std::size_t>(k)] = {0.001f * float(k), 0.0001f * float(k)};
        }
        for (int i = 0; i < 6; ++i) {
            cell.value[i] = i < 3 ? 5.0f + 0.1f * float(i + 1) : 90.0f + 0.1f * float(i - 2);
            cell.shift[i] = 0.001f * float(i + 1);
            cell.sigma[i] = 0.0002f * float(i + 1);
        }
    }
    void write_all() {
        refine::Write_Profile_Out_Blocks(*st, 1, 1, moves, cell);
        refine::Write_Profile_Sum_Blocks(*st, 1, 1, moves);
        refine::Write_Phase_Shift_Blocks(*st, L, 1, 1, moves);
    }
};

std::vector<std::string> golden(const std::string& name) {
    return Listing_Run::lines_of(std::string(TESSERA_TEST_DATA) + "/" + name);
}

bool has(const std::vector<std::string>& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
}

TEST(ProfileBlocks, TimeOfFlightPhaseWithSecondWavelengthAndPhaseShifts) {
    Block_Run r;
    auto& st = *r.st;
    st.Pat.Uni(1) = 1;
    st.PP.Npr(1, 1) = 9;
    st.Pat.UVW2_Flag(1) = 1;
    st.PP.Ph_Shift(1, 1) = 1;
    r.write_all();
    EXPECT_EQ(r.out(), golden("profile_tof.out"));
    EXPECT_EQ(r.sum(), golden("profile_tof.sum"));
    EXPECT_EQ(r.rpa(), golden("profile_tof.rpa"));
}

TEST(ProfileBlocks, SplitPseudoVoigtWithStrainModelHasNoStrainOrSplitBlock) {
    Block_Run r;
    auto& st = *r.st;
    st.PP.Npr(1, 1) = 11;
    st.Ph.Str(1) = 1;
    r.write_all();
    EXPECT_EQ(r.out(), golden("profile_spv.out"));
    EXPECT_EQ(r.sum(), golden("profile_spv.sum"));
    EXPECT_EQ(r.rpa(), golden("profile_spv.rpa"));
}

TEST(ProfileBlocks, BlocksChosenByProfileFunctionStrainItemAndTags) {
    {
        // Npr 11 with Str 0: the split block on both files, then the further shape parameters.
        Block_Run r;
        r.st->PP.Npr(1, 1) = 11;
        r.write_all();
        const auto out = r.out(), sum = r.sum();
        EXPECT_TRUE(has(out, " => SPLIT PV PARAMS. (UR,VR,WR,ET0R,XR): "));
        EXPECT_TRUE(has(out, " => Strain parameters: "));
        EXPECT_TRUE(has(out, " => Eta(p-Voigt) or m(Pearson VII):   0.170000  0.017000  0.001700"));
        EXPECT_TRUE(has(sum, " => Split PV parameters (Ur,Vr,Wr,ETAr0,Xr): "));
        EXPECT_TRUE(has(out, " => Further shape parameters : "));
        EXPECT_EQ(r.rpa().size(), 9u);
    }
    {
        // Npr 5, Rpa 0: no further shape lines, no tag lines.
        Block_Run r;
        r.st->PP.Npr(1, 1) = 5;
        r.st->Ctl.JCIL = 0;
        r.write_all();
        const auto out = r.out(), sum = r.sum();
        EXPECT_EQ(out.size(), 33u); // the main block alone
        EXPECT_FALSE(has(sum, " => Add. shape parameters: "));
        EXPECT_TRUE(r.rpa().empty());
    }
    {
        // Npr 7: the S_L and D_L wording.
        Block_Run r;
        r.st->PP.Npr(1, 1) = 7;
        r.write_all();
        EXPECT_TRUE(has(r.out(), " => Further shape parameters (S_L and D_L): "));
    }
    {
        // Integrated intensities: no block with Str 0, the main block alone with Str not 0.
        Block_Run r;
        r.st->PP.Irf(1, 1) = 4;
        r.st->PP.Npr(1, 1) = 7;
        refine::Write_Profile_Out_Blocks(*r.st, 1, 1, r.moves, r.cell);
        EXPECT_TRUE(r.out().empty());
        r.st->Ph.Str(1) = 2;
        refine::Write_Profile_Out_Blocks(*r.st, 1, 1, r.moves, r.cell);
        const auto out = r.out();
        EXPECT_EQ(out.size(), 29u);
        EXPECT_EQ(out.back(), "         0.510000    0.051000    0.005100");
    }
    {
        // A scale too wide for F16.9 widens the triple's fields (a blank before it), never asterisks.
        Block_Run r;
        r.st->PP.Prof_Par(1, 1, 1) = 1.0e9f;
        refine::Write_Profile_Out_Blocks(*r.st, 1, 1, r.moves, r.cell);
        const auto out = r.out();
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(out[1], " => Overall scale factor:  1000000000.000000000          0.001000000          0.000100000");
    }
}

// Further parameters: phase 1 of modes, K amplitudes in slots 98.. of pattern 1.
struct Further_Run : Block_Run {
    void modes(int k, int n1) {
        auto& s = *st;
        s.Ph.Jbt(1) = 6;
        s.Ph.Furth(1) = k;
        s.Rec.N_amplitudes(1) = n1;
        for (int j = 1; j <= k; ++j) s.Ph.Mode_Amp_Name(1, j) = "A" + std::to_string(j);
    }
};

TEST(FurtherParameters, HeadersBoundsAndTheNullifyHint) {
    Further_Run r;
    auto& st = *r.st;
    r.modes(4, 2);
    const float v[4] = {0.05f, 0.05f, 2.5f, -0.08f}, s[4] = {0.03f, 0.02f, 0.1f, 0.5f};
    for (int j = 0; j < 4; ++j) {
        st.PP.Prof_Par(1, 98 + j, 1) = v[j];
        r.moves[static_cast<std::size_t>(98 + j)] = {0.0f, s[j]};
    }
    st.Rec.Max_Mag_Amplitude_Given(1) = 1;
    st.Rec.Max_Mag_Amplitude(1) = 2.0f;
    st.Rec.Max_Amplitude(1) = 0.01f; // its switch is off: the nuclear amplitudes stay as they are
    refine::Bound_Further_Parameters(st, 1); // the shift step bounds, the listing lists
    refine::Write_Further_Results(st, r.L, 1, 1, r.moves);
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 98, 1), 0.05f);
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 100, 1), 2.0f);
    const std::vector<std::string> want_out{
        "",
        "",
        " => Amplitudes of symmetry modes ==>",
        "        Name             Value         Shift         Sigma",
        "    A1                  0.050000      0.000000      0.030000",
        "    A2                  0.050000      0.000000      0.020000",
        "",
        " => Amplitudes of magnetic symmetry modes ==>",
        "",
        "    A3                  2.000000      0.000000      0.100000",
        "    A4                 -0.080000      0.000000      0.500000",
    };
    EXPECT_EQ(r.out(), want_out);
    const std::vector<std::string> want_sum{
        "",
        " => Amplitudes of symmetry modes  ==>",
        "          Name            Value         Sigma",
        "     A1                  0.050000      0.030000 => Amplitude candidate to be nullified",
        "     A2                  0.050000      0.020000",
        "",
        " => Amplitudes of magnetic symmetry modes ==>",
        "",
        "     A3                  2.000000      0.100000",
        "     A4                 -0.080000      0.500000",
        "",
        " ",
    };
    EXPECT_EQ(r.sum(), want_sum);
}

TEST(FurtherParameters, MagneticHeaderPlacementAndTheLimitsOfTheHint) {
    {
        // No nuclear amplitude: the magnetic header comes first.
        Further_Run r;
        r.modes(1, 0);
        refine::Write_Further_Results(*r.st, r.L, 1, 1, r.moves);
        const auto out = r.out();
        ASSERT_GE(out.size(), 6u);
        EXPECT_EQ(out[5], " => Amplitudes of magnetic symmetry modes ==>");
    }
    {
        // All nuclear: no magnetic header; 0.0001 exactly gets no hint.
        Further_Run r;
        r.modes(2, 2);
        r.st->PP.Prof_Par(1, 98, 1) = 0.0001f;
        r.moves[98] = {0.0f, 0.01f};
        r.st->PP.Prof_Par(1, 99, 1) = 0.01f;
        r.moves[99] = {0.0f, 0.0001f};
        refine::Write_Further_Results(*r.st, r.L, 1, 1, r.moves);
        EXPECT_FALSE(has(r.out(), " => Amplitudes of magnetic symmetry modes ==>"));
        for (const auto& l : r.sum()) EXPECT_EQ(l.find("nullified"), std::string::npos) << l;
    }
}

TEST(FurtherParameters, PhaseAbsentFromPatternOneStillMovesAndListsThemOnce) {
    Further_Run r;
    auto& st = *r.st;
    r.modes(1, 1);
    st.Ctl.MAXS = 1;
    st.Pat.Patt_Flag(2) = 1;
    st.PP.Contrib(1, 2) = 1;
    st.PP.Prof_Par(1, 98, 1) = 0.5f;
    st.PP.Prof_Code(1, 98, 1) = 1;
    st.PP.Prof_Mult(1, 98, 1) = 1.0f;
    st.Dyn.VX(1) = 0.25f;
    st.Dyn.RJAC(1, 1) = 0.0004f;
    for (int i = 0; i < 6; ++i) st.PP.Phase_Cell(1, i + 1, 2) = i < 3 ? 5.0f : 90.0f;
    TSML_Crystal_Metrics::Set_Cell({5, 5, 5}, {90, 90, 90}, st.Ph.Phase_Metrics(1), "A");
    r.L.Shifts = refine::Apply_Shifts(st, r.L.Cycle);
    refine::Write_Profile_Cycle_Results(st, r.L, 2, 1);
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 98, 1), 0.75f);
    EXPECT_FLOAT_EQ(st.Dyn.VALX(1), 0.75f);
    EXPECT_TRUE(has(r.out(), "    A1                  0.750000      0.250000      0.020000"));
    // A second call of the cycle neither moves nor lists them again.
    refine::Write_Profile_Cycle_Results(st, r.L, 2, 1);
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 98, 1), 0.75f);
    const auto out = r.out();
    EXPECT_EQ(std::count(out.begin(), out.end(), " => Amplitudes of symmetry modes ==>"), 1);
}

} // namespace
