// Reset of the refinement state: a state filled by a run comes back equal to a freshly reset one, with
// the default values a control file relies on and nothing of the earlier run left.
#include "refine/codes/reset.hpp"

#include <gtest/gtest.h>

#include "engine_fixture.hpp"

namespace {

using refine::Engine_State;

// A state as one run leaves it: items of the reader, the codes, the set-up and the cycles.
void Fill_As_A_Run(Engine_State& st) {
    st.Ctl.Num_Patterns = 2;
    st.Ctl.NPHASE = 3;
    st.Ctl.ICRYG = 2;
    st.Ctl.AUT_FLAG = true;
    st.Ctl.MAXS = 42;
    st.Ctl.Codes_Split = true;
    st.Ctl.Maximum_Lcode = 42;
    st.Ctl.NCY = 30;
    st.Ctl.TITLE = "an earlier job";
    st.Run.Run_Error_Flag = -1;
    st.Run.Run_Error_Text = "file not found";
    st.Pat.Dat_File(2) = "second_bank";
    st.Pat.Dat_Ext(2) = ".dat";
    st.Pat.Job(2) = -1;
    st.Pat.THMIN(1) = 10.0f;
    st.Pat.Patt_Flag(2) = 0;
    st.Pat.Glb_Par(14, 2) = 250.0f;
    st.Pat.Glb_Mult(14, 2) = 1.0f;
    st.Pat.VARY_LINE(2) = "VARY xyz";
    st.Pat.VARY_FLAG(2) = refine::L_True;
    st.Pat.FIX_LINE(1) = "FIX b";
    st.Pat.FIX_FLAG(1) = refine::L_True;
    st.Pat.Lambda1_2(1, 2) = 0.7093f;
    st.Ph.Nat(1) = 4;
    st.Ph.Jbt(2) = 1;
    st.Ph.LAUE_CLASS(3) = 14;
    st.Ph.Fixed_Phase(2) = refine::L_True;
    st.Ph.Max_dst_Dist(3) = 3.2f;
    st.Ph.FURTH_LAST(1) = 110;
    st.Ph.Phase_Metrics(1).Volume = 160.1f;
    st.Ph.Phase_SpaceGroup(2).Setting_Choice = "b1";
    st.Ph.Phase_SpaceGroup(2).Ops.resize(4);
    st.PP.Prof_Par(2, 6, 2) = 0.04f;
    st.PP.Prof_Mult(2, 6, 2) = 21.0f;
    st.PP.Prof_Code(2, 6, 2) = 2;
    st.PP.Phase_Cell(3, 1, 1) = 5.43f;
    st.PP.Contrib(3, 2) = 1;
    st.At.Atom_Label(4) = "O2";
    st.At.Atom_Par(4, 13) = 0.002f;
    st.At.Atom_Code(4, 13) = 7;
    st.Rec.Magdom_Set.resize(2);
    st.Rec.Max_Amplitude(2) = 0.5f;
    st.Dyn.VALX(7) = 0.002f;
    st.Dyn.Code_ph(3, 1) = 2;
    st.Pat.Bkg_Profiles.allocate({30, 2, st.Dims.NPATT});
    st.Pat.Bkg_Profiles(5, 1, 1) = 17.0f;
}

// A state filled by a run and reset equals a fresh state reset, store by store.
TEST(ResetRefinementState, NothingOfTheEarlierRunSurvives) {
    auto used = codes_test::Allocated_State();
    Fill_As_A_Run(*used);
    auto fresh = codes_test::Allocated_State();
    ASSERT_FALSE(refine::Differing_Stores(*used, *fresh).empty());
    refine::Reset_Refinement_State(*used);
    refine::Reset_Refinement_State(*fresh);
    EXPECT_EQ(refine::Differing_Stores(*used, *fresh), std::vector<std::string>{});
}

// The instruction lines and flags of every pattern slot go (a stale flag would re-apply an earlier
// file's VARY line), and the phase codes of the Laue observations are 1, not the cleared 0.
TEST(ResetRefinementState, InstructionFlagsClearedAndPhaseCodesOne) {
    auto st = codes_test::Allocated_State();
    Fill_As_A_Run(*st);
    refine::Reset_Refinement_State(*st);
    for (int k = 1; k <= st->Dims.NPATT; ++k) {
        EXPECT_EQ(st->Pat.VARY_FLAG(k), refine::L_False) << k;
        EXPECT_EQ(st->Pat.FIX_FLAG(k), refine::L_False) << k;
        EXPECT_TRUE(st->Pat.VARY_LINE(k).blank()) << k;
        EXPECT_TRUE(st->Pat.FIX_LINE(k).blank()) << k;
    }
    const auto& code_ph = st->Dyn.Code_ph;
    ASSERT_GT(code_ph.size(), 0u);
    for (std::size_t j = 0; j < code_ph.size(); ++j) ASSERT_EQ(code_ph.data()[j], 1) << j;
}

// The default values of the control file, in every slot or in the first only.
TEST(ResetRefinementState, DefaultValues) {
    auto st = codes_test::Allocated_State();
    Fill_As_A_Run(*st);
    refine::Reset_Refinement_State(*st);
    const auto& c = st->Ctl;
    EXPECT_EQ(c.NPHASE, 1);
    EXPECT_EQ(c.NXT, 1);
    EXPECT_EQ(c.NCY, 1);
    EXPECT_FLOAT_EQ(c.EPS, 0.1f);
    EXPECT_EQ(c.RELAX, (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(c.IPLOT, 1);
    EXPECT_EQ(c.MAXS, 0);
    EXPECT_FALSE(c.AUT_FLAG);
    EXPECT_FALSE(c.Codes_Split);
    EXPECT_EQ(c.Maximum_Lcode, 0);
    EXPECT_EQ(c.ICRYG, 0);
    EXPECT_TRUE(c.TITLE.blank());
    EXPECT_EQ(st->Run.Run_Error_Flag, 0);
    EXPECT_TRUE(st->Run.Run_Error_Text.blank());

    const auto& p = st->Pat;
    for (int k = 1; k <= st->Dims.NPATT; ++k) {
        EXPECT_EQ(p.Ioc(k), 1);
        EXPECT_EQ(p.Job(k), 2);
        EXPECT_EQ(p.Npr_Patt(k), 7);
        EXPECT_EQ(p.Prf(k), 1);
        EXPECT_EQ(p.Iabscor(k), 2);
        EXPECT_FLOAT_EQ(p.THMIN(k), 1.0f);
        EXPECT_FLOAT_EQ(p.STEP(k), 0.02f);
        EXPECT_FLOAT_EQ(p.THMAX(k), 150.0f);
        EXPECT_FLOAT_EQ(p.Bkpos(k), 40.0f);
        EXPECT_FLOAT_EQ(p.Wdt(k), 8.0f);
        EXPECT_FLOAT_EQ(p.Cthm(k), 0.91f);
        EXPECT_EQ(p.Corr_Type(k), 1);
        EXPECT_EQ(p.Corr_Form(k), 1);
        EXPECT_FLOAT_EQ(p.Corr_Val(1, k), 1.0f);
        EXPECT_FLOAT_EQ(p.Glb_Par(14, k), 0.0f);
    }
    EXPECT_FLOAT_EQ(p.Lambda1_2(1, 1), 1.54056f);
    EXPECT_FLOAT_EQ(p.Lambda1_2(2, 1), 1.54439f);
    EXPECT_FLOAT_EQ(p.Ratio(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(p.Ratio(2, 1), 0.5f);
    EXPECT_FLOAT_EQ(p.Lambda1_2(1, 2), 0.0f);
    EXPECT_FLOAT_EQ(p.Ratio(2, 2), 0.0f);

    for (int i = 1; i <= st->Dims.NPHT; ++i) {
        EXPECT_FLOAT_EQ(st->Ph.Max_dst_Dist(i), 2.5f);
        EXPECT_FLOAT_EQ(st->Rec.Max_Amplitude(i), 2.0f);
        EXPECT_EQ(st->Ph.FURTH_LAST(i), 97);
        EXPECT_EQ(st->Ph.Fixed_Phase(i), refine::L_False);
        EXPECT_EQ(st->Ph.Phase_Metrics(i).Volume, 0.0f);
    }
    EXPECT_TRUE(st->Ph.Phase_SpaceGroup(2).Ops.empty());
    EXPECT_TRUE(st->Rec.Magdom_Set.empty());
    EXPECT_EQ(st->PP.Jtyp(1, 1), 2);
    EXPECT_EQ(st->PP.Jtyp(1, 2), 0);
    EXPECT_EQ(st->PP.Jtyp(2, 1), 0);
    const float profile[][2] = {{1, 0.001f}, {2, 0.0f}, {3, 0.004133f}, {4, -0.007618f}, {5, 0.006255f}, {6, 0.0f}, {15, 0.018961f}};
    for (const auto& s : profile) EXPECT_FLOAT_EQ(st->PP.Prof_Par(1, int(s[0]), 1), s[1]) << s[0];
    EXPECT_FLOAT_EQ(st->PP.Prof_Par(1, 1, 2), 0.0f);
    EXPECT_FLOAT_EQ(st->PP.Prof_Par(2, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(st->Dyn.VALX(7), 0.0f);
    EXPECT_FALSE(st->Pat.Bkg_Profiles.allocated()); // sized again by the next run's set-up
}

// What the shell set before the read stays: the job code, the first data file, the sequential mode.
TEST(ResetRefinementState, ShellItemsSurvive) {
    auto st = codes_test::Allocated_State();
    Job_Code(st->Pat) = "pbso4";
    st->Pat.Dat_File(1) = "pbso4_xray";
    st->Pat.Dat_Ext(1) = ".dat";
    st->Pat.Dat_File(2) = "from_the_last_file";
    st->Run.Seq_Mode_Flag = true;
    st->Run.Multi_Pattern_Flag = true;
    st->Run.Op_System = "WIN";
    refine::Reset_Refinement_State(*st);
    EXPECT_EQ(Job_Code(st->Pat).trimmed(), "pbso4");
    EXPECT_EQ(st->Pat.Dat_File(1).trimmed(), "pbso4_xray");
    EXPECT_EQ(st->Pat.Dat_Ext(1).trimmed(), ".dat");
    EXPECT_TRUE(st->Pat.Dat_File(2).blank());
    EXPECT_TRUE(st->Run.Seq_Mode_Flag);
    EXPECT_TRUE(st->Run.Multi_Pattern_Flag);
    EXPECT_EQ(st->Run.Op_System.trimmed(), "WIN");
}

// Dynamic arrays that are not allocated are left alone.
TEST(ResetRefinementState, UnallocatedArraysAreSkipped) {
    auto st = codes_test::Small_State();
    refine::Reset_Refinement_State(*st);
    EXPECT_FALSE(st->Dyn.VALX.allocated());
    EXPECT_FALSE(st->Dyn.Code_ph.allocated());
    EXPECT_FLOAT_EQ(st->Pat.THMAX(2), 150.0f);
}

} // namespace
