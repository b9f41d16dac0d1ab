// The rebuild of the engine state once the first lines of a control file are read: nothing of an
// earlier run survives it but the items of the first lines and the shell, the arrays come back at
// their starting values, and the Laue phase codes of the run's patterns at phase 1.
#include "refine/setup/control_file_setup.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "refine/state/array_allocation.hpp"
#include "setup_fixture.hpp"

namespace {

using refine::Engine_State;

// A state with the first lines of a two-pattern file read into it.
std::unique_ptr<Engine_State> First_Lines_Read() {
    auto st = refine::Make_Engine_State(setup_tests::Small_Dims());
    st->Ctl.Num_Patterns = 2;
    st->Ctl.TITLE = "PbSO4 twice";
    refine::Job_Code(st->Pat) = "job";
    st->Pat.Dat_File(1) = "first_bank";
    st->Pat.W_PAT(2) = 0.5f;
    return st;
}

// What a run leaves in the stores, fixed and dynamic, and in the phase codes.
void Run_Once(Engine_State& st) {
    refine::Allocate_Refinement_Arrays(st);
    st.Ctl.NCY = 30;
    st.Ctl.MAXS = 42;
    st.Pat.VARY_LINE(1) = "VARY xyz";
    st.Pat.Dat_File(2) = "second_bank";
    st.Ph.Nat(1) = 4;
    st.At.Atom_Label(4) = "O2";
    st.Dyn.VALX(7) = 0.002f;
    st.Dyn.Y(5, 1) = 120.0f;
    refine::Allocate_On_Demand(st, "extraSXinfo");
    st.Dyn.extraSXinfo(3, 2) = "extra text";
    st.Ph.Set_Hkl_File_Name(1, 2, "phase1.hkl");
    st.Dyn.Code_ph(3, 1) = 2;
    st.Dyn.Code_ph(4, 2) = 0;
}

TEST(RebuildEngineState, NothingOfAnEarlierRunSurvives) {
    setup_tests::Setup_Run_Dir dir; // a working folder without a dimensions file
    auto used = First_Lines_Read();
    Run_Once(*used);
    refine::Rebuild_Engine_State(*used);
    auto fresh = First_Lines_Read();
    refine::Rebuild_Engine_State(*fresh);
    EXPECT_EQ(refine::Differing_Stores(*used, *fresh), std::vector<std::string>{});

    const Engine_State& st = *used;
    EXPECT_EQ(st.Ctl.Num_Patterns, 2);
    EXPECT_EQ(st.Ctl.TITLE.trimmed(), "PbSO4 twice");
    EXPECT_EQ(st.Pat.Dat_File(1).trimmed(), "first_bank");
    EXPECT_TRUE(st.Pat.Dat_File(2).blank());
    EXPECT_FLOAT_EQ(st.Pat.W_PAT(2), 0.5f);
    EXPECT_EQ(st.Ctl.NCY, 1);
    EXPECT_EQ(st.Ctl.MAXS, 0);
    EXPECT_TRUE(st.Pat.VARY_LINE(1).blank());
    // The arrays at the dimensions file's sizes (standard ones here), every element at its start.
    EXPECT_EQ(st.Dyn.Y.extent(1), st.Dims.MaxPOINT);
    EXPECT_EQ(st.Dyn.Y.extent(2), 2);
    for (float v : st.Dyn.VALX.span()) ASSERT_EQ(v, 0.0f);
    for (float v : st.Dyn.Y.span()) ASSERT_EQ(v, 0.0f);
    // The texts of an integrated-intensity file are made again only by the reader of the next one.
    EXPECT_FALSE(st.Dyn.extraSXinfo.allocated());
    EXPECT_FALSE(st.Ph.HKL_FILE_NAME.allocated());
    const auto& code_ph = st.Dyn.Code_ph;
    for (int n = 1; n <= 2; ++n)
        for (int i = 1; i <= code_ph.extent(1); ++i) ASSERT_EQ(code_ph(i, n), 1) << i << " " << n;
}

} // namespace
