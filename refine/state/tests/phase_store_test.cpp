// The per-phase stores and the run-wide records: the phase axis of every store the editor's phase edits
// move, and the comparison of the library records through the registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "refine/state/engine_state.hpp"

namespace {

// The per-phase stores of the phase delete and copy whose phase index is not paired with a pattern or
// an atom axis (those live in the phase-and-pattern and atom stores).
const char* const Phase_Delete_Stores[] = {
    "Nat", "Dis", "Ang", "Mom", "Jbt", "Nsym", "Cen", "Laue", "Sym_Mult_Sq", "Sym_Mult", "MagMat", "N_Bas",
    "DepMat", "Isy", "Atom_Mode", "Str", "Furth", "Strain_Model", "Size_Model", "ModS", "More", "Jvi", "Jdi", "Hel",
    "Sol", "Ter", "Phase_Npar", "Mag_Sym_Follows", "N_Symm_Text", "N_Species", "Nvk", "K_Not_Equiv", "Mom_Applied",
    "Dis_Applied", "Ang_Applied", "N_Commands", "Layer_Supercell", "Index_Divisor", "Cell_Transform", "Cell_Origin",
    "Eff_Moment", "N_Domains", "Phase_SpaceGroup", "Phase_Metrics", "SpG_Kind", "Sfac_Ready", "K_Equiv", "Op_Rot",
    "Time_Rev", "Mag_Rot", "Dep_Rot", "Op_Trans", "Mag_Phase", "Ci_Imag", "Dep_Phase", "Prop_Vec", "Kvec_Par",
    "Prop_Vec_Mult", "Prop_Vec_Code", "UB_Given", "Phase_Excluded", "ATZ", "Occ_Scale", "User_Mag_Angle1",
    "User_Mag_Angle2", "User_Mag_Vec1", "User_Mag_Vec2", "User_Mag_Vec3", "Phase_Orth_Cr", "Phase_Orth_Cr_T",
    "Phase_Cr_Orth", "UB_matrix", "Strain_Axis", "Size_Axis", "Shift_Axis", "Shift_Cond", "N_Shift_Cond", "Size_Cond",
    "Size_Cond_Aux", "N_Size_Cond", "Ext_Model", "N_cations", "N_anions", "Max_dst_Dist", "Max_dst_Ang",
    "BV_Tolerance", "BV_Calc", "Cation_Names", "Anion_Names", "Dis_Labels", "Dis_Symop", "Dis_Trans", "Dis_Value",
    "Dis_Sigma", "Dis_Calc", "Dis_SumW", "Dis_Rms", "Dis_Atoms", "Ang_Atoms", "Ang_Labels", "Ang_Symop", "Ang_Trans",
    "Ang_Value", "Ang_Sigma", "Ang_Calc", "Ang_SumW", "Ang_Rms", "Mom_Labels", "Mom_Value", "Mom_Sigma", "Mom_SumW",
    "Mom_Rms", "Phase_Commands", "Symm_Text", "Phase_Name", "Phase_SpG", "Nvk_Minus", "Mode_Amp_Name", "Cell_Info"};

refine::Refinement_Dims small_dims() {
    refine::Refinement_Dims d;
    d.NPATT = 3;
    d.NPHT = 4;
    d.NATS = 20;
    d.MPAR = 120;
    d.NCONST = 10;
    return d;
}

} // namespace

TEST(PhaseStore, EveryDeleteStoreHasItsPhaseAxis) {
    auto st = refine::Make_Engine_State(small_dims());
    refine::Registry r = st->Build_Registry();
    std::set<std::string> seen;
    for (const char* name : Phase_Delete_Stores) {
        const refine::Registry_Item* it = r.find(name);
        ASSERT_NE(it, nullptr) << name;
        EXPECT_GT(it->axes.phase, 0) << name;
        EXPECT_EQ(it->axes.pattern, 0) << name;
        EXPECT_EQ(it->table, refine::Store_Table::Phase_Items) << name;
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), 119u);
    // Nothing else of the phase store claims the delete table.
    int claimed = 0;
    for (const auto& it : r.items())
        if (it.table == refine::Store_Table::Phase_Items && it.axes.pattern == 0 && it.axes.atom == 0) ++claimed;
    EXPECT_EQ(claimed, 119);
}

TEST(PhaseStore, PhaseAxisExtentIsTheLimit) {
    auto st = refine::Make_Engine_State(small_dims());
    auto& ph = st->Ph;
    EXPECT_EQ(ph.Nat.extent(1), 4);
    EXPECT_EQ(ph.Ci_Imag.extent(2), 4);
    EXPECT_EQ(ph.Shift_Cond.extent(3), 4);
    EXPECT_EQ(ph.Dis_Labels.extent(2), 4);
    EXPECT_EQ(ph.K_Equiv.lower(2), 0);
    EXPECT_EQ(ph.PHASE_MODUL.upper(2), 384);
    EXPECT_EQ(ph.Time_Rev.extent(2), 385);
    EXPECT_EQ(ph.Mode_Amp_Name.extent(2), 120);
    // The intensity-file names: made by the first name given, blank before and for the other slots.
    EXPECT_FALSE(ph.HKL_FILE_NAME.allocated());
    EXPECT_TRUE(ph.Hkl_File_Name(1, 2).empty());
    ph.Set_Hkl_File_Name(1, 2, "");
    EXPECT_FALSE(ph.HKL_FILE_NAME.allocated());
    ph.Set_Hkl_File_Name(2, 3, "phase2.hkl");
    EXPECT_EQ(ph.HKL_FILE_NAME.extent(2), 3);
    EXPECT_EQ(Tessera::trim(ph.Hkl_File_Name(2, 3)), "phase2.hkl");
    EXPECT_EQ(Tessera::len_trim(ph.Hkl_File_Name(1, 3)), 0);
    EXPECT_EQ(ph.Cation_Names.extent(1), 30);
    auto ed = refine::Refinement_Dims::For_Profile(refine::Build_Profile::Editor);
    ed.NATS = 10;
    ed.NCONST = 2;
    refine::Phase_Store e;
    e.size_fixed(ed);
    EXPECT_EQ(e.Cation_Names.extent(1), 16);
}

// The restraint labels and the mode names are made by their first write: blank before, at every index
// of their shape; compared, moved and cleared as the blank stores they stand for.
TEST(PhaseStore, StoresMadeByTheirFirstWriteReadBlankBefore) {
    auto a = refine::Make_Engine_State(small_dims());
    auto b = refine::Make_Engine_State(small_dims());
    auto& ph = a->Ph;
    const auto& cph = ph;
    EXPECT_FALSE(ph.Mode_Amp_Name.made());
    EXPECT_EQ(cph.Mode_Amp_Name(4, 120).view(), std::string(14, ' '));
    EXPECT_EQ(cph.Dis_Labels(2, 4, 4).view(), std::string(6, ' '));
    EXPECT_FALSE(ph.Mode_Amp_Name.made()); // reading does not make it

    // Made blank by a write that leaves it blank: still the same store as one never made.
    ph.Mode_Amp_Name(1, 1) = "";
    EXPECT_TRUE(ph.Mode_Amp_Name.made());
    EXPECT_TRUE(refine::Differing_Stores(*a, *b).empty());
    ph.Mode_Amp_Name(3, 7) = "GM4-_1";
    ph.Ang_Labels(3, 2, 1) = "O1";
    EXPECT_EQ(refine::Differing_Stores(*a, *b), (std::vector<std::string>{"Ang_Labels", "Mode_Amp_Name"}));
    EXPECT_EQ(refine::Differing_Stores(*b, *a), (std::vector<std::string>{"Ang_Labels", "Mode_Amp_Name"}));
    EXPECT_EQ(cph.Mode_Amp_Name(3, 7).trimmed(), "GM4-_1");
    EXPECT_EQ(cph.Mode_Amp_Name(3, 8).view(), std::string(14, ' '));

    // The phase edits: a name moves with its phase; a store not made has nothing to move.
    auto r = a->Build_Registry();
    const auto moved_not = [](const refine::Registry& reg) {
        std::vector<std::string> out;
        for (const std::string& n : reg.copy_along(refine::Axis_Kind::Phase, 3, 1))
            if (n == "Mode_Amp_Name" || n.find("_Labels") != std::string::npos) out.push_back(n);
        return out;
    };
    EXPECT_TRUE(moved_not(r).empty());
    EXPECT_EQ(cph.Mode_Amp_Name(1, 7).trimmed(), "GM4-_1");
    EXPECT_FALSE(b->Ph.Mom_Labels.made());
    EXPECT_TRUE(moved_not(b->Build_Registry()).empty());
    EXPECT_FALSE(b->Ph.Mom_Labels.made());

    // A clear (the reset of a run) gives the storage back.
    for (const auto& it : r.items())
        if (it.name == "Mode_Amp_Name" || it.name == "Ang_Labels") it.clear(it.object);
    EXPECT_FALSE(ph.Mode_Amp_Name.made());
    EXPECT_EQ(ph.Mode_Amp_Name.extent(2), 120);
    EXPECT_TRUE(refine::Differing_Stores(*a, *b).empty());
}

TEST(PhaseStore, LibraryRecordsCompareThroughTheRegistry) {
    auto a = refine::Make_Engine_State(small_dims());
    auto b = refine::Make_Engine_State(small_dims());
    EXPECT_TRUE(refine::Differing_Stores(*a, *b).empty());

    a->Ph.Phase_SpaceGroup(2).Ops.push_back({});
    a->Ph.Phase_Metrics(3).GR[1][2] = 0.5f;
    a->Ph.Msg_Phase(1).mag_op_texts.push_back("x,y,z,+1");
    a->Rec.Magdom_Set.push_back({});
    a->Rec.Sash_Object.push_back({});
    a->Ph.Phase_Name(4) = "PbSO4";
    auto diff = refine::Differing_Stores(*a, *b);
    std::set<std::string> got(diff.begin(), diff.end());
    EXPECT_EQ(got, (std::set<std::string>{"Phase_SpaceGroup", "Phase_Metrics", "Msg_Phase", "Magdom_Set",
                                          "Sash_Object", "Phase_Name"}));

    b->Ph.Phase_SpaceGroup(2).Ops.push_back({});
    b->Ph.Phase_Metrics(3).GR[1][2] = 0.5f;
    b->Ph.Msg_Phase(1).mag_op_texts.push_back("x,y,z,+1");
    b->Rec.Magdom_Set.push_back({});
    b->Rec.Sash_Object.push_back({});
    b->Ph.Phase_Name(4) = "PbSO4";
    EXPECT_TRUE(refine::Differing_Stores(*a, *b).empty());

    // The registry's clear empties the records of these stores too.
    refine::Registry mine;
    a->Ph.enrol(mine);
    a->Rec.enrol(mine);
    for (const auto& it : mine.items()) it.clear(it.object);
    auto c = refine::Make_Engine_State(small_dims());
    const auto left = refine::Differing_Stores(*a, *c);
    for (const auto& it : mine.items())
        EXPECT_EQ(std::find(left.begin(), left.end(), it.name), left.end()) << it.name;
}

// The symmetry texts start with a block of lines a phase and grow by blocks: a phase that needs more
// keeps every line of the other phases, and a delete moves the grown phase's lines whole.
TEST(PhaseStore, SymmetryTextsGrowWithoutLosingLines) {
    auto st = refine::Make_Engine_State(small_dims());
    auto& ph = st->Ph;
    EXPECT_EQ(ph.Symm_Text.extent(2), refine::Symm_Text_Block);
    ph.Put_Symm_Text(1, {"SYMM x,y,z", "SYMM -x,-y,-z"});
    std::vector<std::string> many;
    for (int k = 1; k <= refine::Symm_Text_Block + 10; ++k) many.push_back("SYMM line " + std::to_string(k));
    ph.Put_Symm_Text(3, many);
    EXPECT_EQ(ph.Symm_Text.extent(1), 4);
    EXPECT_EQ(ph.Symm_Text.extent(2), 2 * refine::Symm_Text_Block);
    EXPECT_EQ(ph.N_Symm_Text(1), 2);
    EXPECT_EQ(ph.Symm_Text(1, 2).trimmed(), "SYMM -x,-y,-z");
    EXPECT_EQ(ph.N_Symm_Text(3), refine::Symm_Text_Block + 10);
    for (int k : {1, refine::Symm_Text_Block, refine::Symm_Text_Block + 10})
        EXPECT_EQ(ph.Symm_Text(3, k).trimmed(), "SYMM line " + std::to_string(k));
    EXPECT_EQ(ph.Symm_Text(2, 1).trimmed(), "");
    EXPECT_EQ(ph.Symm_Text(3, refine::Symm_Text_Block + 11).trimmed(), "");

    refine::Registry r = st->Build_Registry();
    const auto outside = r.copy_along(refine::Axis_Kind::Phase, 3, 2);
    EXPECT_EQ(std::find(outside.begin(), outside.end(), "Symm_Text"), outside.end());
    EXPECT_EQ(ph.Symm_Text(2, refine::Symm_Text_Block + 10).trimmed(),
              "SYMM line " + std::to_string(refine::Symm_Text_Block + 10));

    // More than the limit keeps the limit.
    many.resize(refine::Max_Symm_Text + 5, "SYMM x,y,z");
    ph.Put_Symm_Text(4, many);
    EXPECT_EQ(ph.N_Symm_Text(4), refine::Max_Symm_Text);
    EXPECT_EQ(ph.Symm_Text.extent(2), refine::Max_Symm_Text);
    EXPECT_EQ(ph.Symm_Text(1, 1).trimmed(), "SYMM x,y,z");

    ph.Reset_Symm_Text();
    EXPECT_EQ(ph.Symm_Text.extent(2), refine::Symm_Text_Block);
}
