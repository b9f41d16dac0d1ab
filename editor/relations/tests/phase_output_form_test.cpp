// The phase page of the output-options dialog on the PbSO4 job (one phase, five atoms): the fill and
// store rules, the click rules, untouched phases keeping their items, and the round trip of a
// bond-valence request through save and read.
#include <gtest/gtest.h>

#include <filesystem>

#include "orvex/job_files.hpp"
#include "orvex/phase_output_form.hpp"
#include "scratch_dir.hpp"

using namespace orvex;

namespace {

struct Job {
    Test_Support::Scratch_Dir d{"orvex_phase_output"};
    Editor_Session s;
    Job() {
        const std::string src = std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/";
        for (const char* f : {"pbso4.pcr", "pbso4.dat"})
            std::filesystem::copy_file(src + f, d.file(f), std::filesystem::copy_options::overwrite_existing);
        s.job = d.file("pbso4");
        EXPECT_TRUE(Load_Control_File(s).ok);
    }
};

void bond_valences(refine::Engine_State& st) {
    st.Ph.Jdi(1) = 4;
    st.Ph.More(1) = 1;
    st.Ph.BV_Calc(1) = "BVS";
    st.Ph.Max_dst_Dist(1) = 3.2f;
    st.Ph.Max_dst_Ang(1) = 2.8f;
    st.Ph.N_cations(1) = 2;
    st.Ph.N_anions(1) = 1;
    st.Ph.BV_Tolerance(1) = 5.0f;
    st.Ph.Cation_Names(1, 1) = "PB+2";
    st.Ph.Cation_Names(2, 1) = "S+6";
    st.Ph.Anion_Names(1, 1) = "O-2";
}

} // namespace

TEST(Phase_Output, Bond_Valences_Fill_And_Store_Unchanged) {
    Job j;
    auto& st = *j.s.st;
    bond_valences(st);
    Phase_Output_Form f = Fill_Phase_Output(st);
    ASSERT_EQ(f.phases, 1);
    EXPECT_TRUE(f.any_atoms);
    EXPECT_FALSE(f.tab250);
    const Distance_Output_Row& r = f.rows[0];
    EXPECT_TRUE(r.bvs);
    EXPECT_FALSE(r.gc);
    EXPECT_FLOAT_EQ(r.dist, 3.2f);
    EXPECT_EQ(f.cations, 2);
    EXPECT_EQ(f.anions, 1);
    EXPECT_EQ(r.cation_names[1], "S+6");
    EXPECT_FALSE(f.g1522_enabled[0]); // no atom list beside a distance calculation
    // Editable cells follow the ticks and each phase's own counts.
    EXPECT_TRUE(Distance_Cell_Editable(f, 1, 2));
    EXPECT_TRUE(Distance_Cell_Editable(f, 1, 9));  // cation 2
    EXPECT_TRUE(Distance_Cell_Editable(f, 1, 10)); // anion 1
    EXPECT_FALSE(Distance_Cell_Editable(f, 1, 11));
    // Stored unchanged, and stored after the row was "changed" to its own contents: Jdi 4 again.
    ASSERT_FALSE(Apply_Phase_Output(f, st).stay_open);
    EXPECT_EQ(st.Ph.Jdi(1), 4);
    Distance_Row_Changed(f, 1, f.rows[0]);
    ASSERT_FALSE(Apply_Phase_Output(f, st).stay_open);
    EXPECT_EQ(st.Ph.Jdi(1), 4);
    EXPECT_TRUE(st.Ph.BV_Calc(1) == "BVS");
    EXPECT_EQ(st.Ph.Cation_Names(2, 1).trimmed(), "S+6");
    // GC and BVS together: Jdi 3 with the keyword.
    Distance_Output_Row both = f.rows[0];
    both.gc = true;
    Distance_Row_Changed(f, 1, both);
    Apply_Phase_Output(f, st);
    EXPECT_EQ(st.Ph.Jdi(1), 3);
    EXPECT_TRUE(st.Ph.BV_Calc(1) == "BVS");
    // Neither: no distances, keyword blank, the distances as they were.
    Distance_Output_Row none = both;
    none.gc = none.bvs = false;
    none.dist = -7;
    Distance_Row_Changed(f, 1, none);
    Apply_Phase_Output(f, st);
    EXPECT_EQ(st.Ph.Jdi(1), 0);
    EXPECT_EQ(st.Ph.BV_Calc(1).trimmed(), "");
    EXPECT_FLOAT_EQ(st.Ph.Max_dst_Dist(1), 3.2f);
}

TEST(Phase_Output, Raising_A_Count_Keeps_What_Was_Typed_And_Above_16_Is_Refused) {
    Job j;
    auto& st = *j.s.st;
    bond_valences(st);
    Phase_Output_Form f = Fill_Phase_Output(st);
    Distance_Output_Row r = f.rows[0];
    r.cations = 4;
    r.cation_names[2] = "X1";
    r.tolerance = -2; // negative values become 0
    r.dist = -1;
    Distance_Row_Changed(f, 1, r);
    EXPECT_EQ(f.cations, 4); // the anion block moves right
    EXPECT_TRUE(Distance_Cell_Editable(f, 1, 12));
    EXPECT_EQ(f.rows[0].anion_names[0], "O-2");
    ASSERT_FALSE(Apply_Phase_Output(f, st).stay_open);
    EXPECT_EQ(st.Ph.N_cations(1), 4);
    EXPECT_EQ(st.Ph.Cation_Names(3, 1).trimmed(), "X1");
    EXPECT_EQ(st.Ph.Cation_Names(4, 1).trimmed(), ""); // an empty cell gives a blank name
    EXPECT_EQ(st.Ph.Anion_Names(1, 1).trimmed(), "O-2");
    EXPECT_FLOAT_EQ(st.Ph.BV_Tolerance(1), 0.0f);
    EXPECT_FLOAT_EQ(st.Ph.Max_dst_Dist(1), 0.0f);
    // 17 anions: refused naming the phase, nothing stored.
    r = f.rows[0];
    r.anions = 17;
    r.cations = 1;
    Distance_Row_Changed(f, 1, r);
    EXPECT_EQ(f.anions, 16);
    const Apply_Result a = Apply_Phase_Output(f, st);
    ASSERT_TRUE(a.stay_open);
    ASSERT_EQ(a.messages.size(), 1u);
    EXPECT_NE(a.messages[0].find("Phase 1"), std::string::npos);
    EXPECT_EQ(st.Ph.N_cations(1), 4);
    EXPECT_EQ(st.Ph.N_anions(1), 1);
}

TEST(Phase_Output, Graphics_Peaks_And_Atom_List_Choices) {
    Job j;
    auto& st = *j.s.st;
    st.Ph.Jvi(1) = 7; // a value the grids cannot show survives an untouched page
    st.Ph.Jdi(1) = -2;
    Phase_Output_Form f = Fill_Phase_Output(st);
    ASSERT_FALSE(Apply_Phase_Output(f, st).stay_open);
    EXPECT_EQ(st.Ph.Jvi(1), 7);
    EXPECT_EQ(st.Ph.Jdi(1), -2);
    // One choice per phase in 1523; a phase with Jbt 0 never gets Jvi 11.
    Phase_Output_Clicked(f, 1523, 1, 1, true);
    Phase_Output_Clicked(f, 1523, 2, 1, true);
    EXPECT_FALSE(f.g1523[0][0]);
    Phase_Output_Clicked(f, 1513, 1, 1, true);
    Apply_Phase_Output(f, st);
    EXPECT_EQ(st.Ph.Jvi(1), 2);
    EXPECT_EQ(st.Ph.More(1), 1);
    st.Ph.Jbt(1) = 2;
    f = Fill_Phase_Output(st);
    EXPECT_TRUE(f.tab250);
    Phase_Output_Clicked(f, 1513, 1, 1, true);
    Apply_Phase_Output(f, st);
    EXPECT_EQ(st.Ph.Jvi(1), 11);
    // Atom list: one row per phase; ticking a row after "GC" was ticked on the page wins over it.
    st.Ph.Jdi(1) = 0;
    f = Fill_Phase_Output(st);
    Distance_Output_Row r = f.rows[0];
    r.gc = true;
    Distance_Row_Changed(f, 1, r);
    Phase_Output_Clicked(f, 1522, 3, 1, true);
    Phase_Output_Clicked(f, 1522, 1, 1, true);
    EXPECT_FALSE(f.g1522[2][0]);
    Apply_Phase_Output(f, st);
    EXPECT_EQ(st.Ph.Jdi(1), 1);
    // Unticking it again leaves the distance calculation.
    f = Fill_Phase_Output(st);
    Phase_Output_Clicked(f, 1522, 1, 1, false);
    Apply_Phase_Output(f, st);
    EXPECT_EQ(st.Ph.Jdi(1), 0);
}

TEST(Phase_Output, Phases_Without_Atoms_Keep_Their_Distance_Items) {
    Job j;
    auto& st = *j.s.st;
    bond_valences(st);
    st.Ph.Nat(1) = 0;
    Phase_Output_Form f = Fill_Phase_Output(st);
    EXPECT_FALSE(f.any_atoms);
    Distance_Output_Row r = f.rows[0];
    r.gc = true;
    Distance_Row_Changed(f, 1, r); // the tab is closed: ignored
    Phase_Output_Clicked(f, 1522, 1, 1, true);
    Apply_Phase_Output(f, st);
    EXPECT_EQ(st.Ph.Jdi(1), 4);
    EXPECT_FLOAT_EQ(st.Ph.Max_dst_Dist(1), 3.2f);
}

TEST(Phase_Output, A_Bond_Valence_Request_Round_Trips_Through_Save_And_Read) {
    Job j;
    auto& st = *j.s.st;
    Phase_Output_Form f = Fill_Phase_Output(st);
    Distance_Output_Row r;
    r.bvs = true;
    r.dist = 3.1f;
    r.ang = 2.9f;
    r.cations = 2;
    r.anions = 1;
    r.tolerance = 4.5f;
    r.cation_names = {"PB+2", "S+6"};
    r.anion_names = {"O-2"};
    Distance_Row_Changed(f, 1, r);
    Phase_Output_Clicked(f, 1523, 2, 1, true);
    ASSERT_FALSE(Apply_Phase_Output(f, st).stay_open);
    ASSERT_TRUE(Save_Control_File(j.s).ok);
    Editor_Session back;
    back.job = j.s.job;
    const File_Result rr = Load_Control_File(back);
    ASSERT_TRUE(rr.ok) << rr.message;
    const Phase_Output_Form g = Fill_Phase_Output(*back.st);
    EXPECT_TRUE(g.g1523[1][0]);
    const Distance_Output_Row& b = g.rows[0];
    EXPECT_TRUE(b.bvs);
    EXPECT_FALSE(b.gc);
    EXPECT_FLOAT_EQ(b.dist, 3.1f);
    EXPECT_FLOAT_EQ(b.ang, 2.9f);
    EXPECT_EQ(b.cations, 2);
    EXPECT_EQ(b.anions, 1);
    EXPECT_FLOAT_EQ(b.tolerance, 4.5f);
    EXPECT_EQ(b.cation_names[0], "PB+2");
    EXPECT_EQ(b.cation_names[1], "S+6");
    EXPECT_EQ(b.anion_names[0], "O-2");
    EXPECT_EQ(back.st->Ph.Jdi(1), 4);
}
