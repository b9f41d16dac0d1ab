// The constraints dialog's lists on the PbSO4 job, with a shared codeword added in the file: the lists
// against a grouping of the file's codewords by parameter number; Add, Modify and Delete then OK change
// exactly the expected codewords; Cancel changes none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "orvex/constraints_form.hpp"
#include "orvex/job_files.hpp"
#include "scratch_dir.hpp"

using namespace orvex;

namespace {

std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The PbSO4 job with the y of S tied to the y of Pb (codeword 21.00 on both) in a scratch folder.
std::string shared_job(const Test_Support::Scratch_Dir& d) {
    const std::string src = std::string(TESSERA_SOURCE_DIR) + "/examples/pbso4/";
    std::filesystem::copy_file(src + "pbso4.dat", d.file("pbso4.dat"), std::filesystem::copy_options::overwrite_existing);
    std::string pcr = slurp(src + "pbso4.pcr");
    // B of O1 shares the number of B of O2; B of O3 shares it with the multiplier 0.5.
    pcr.replace(pcr.find("151.00     0.00   161.00   241.00"), 33, "151.00     0.00   161.00   251.00");
    pcr.replace(pcr.find("191.00   201.00   211.00   261.00"), 33, "191.00   201.00   211.00   250.50");
    std::ofstream(d.file("pbso4.pcr"), std::ios::binary) << pcr;
    return d.file("pbso4");
}

} // namespace

TEST(Constraints, Lists_Follow_The_Codewords) {
    Test_Support::Scratch_Dir d("orvex_constraints");
    Editor_Session s;
    s.job = shared_job(d);
    ASSERT_TRUE(Load_Control_File(s).ok);
    Apply_Result r;
    Constraints_Form f = Open_Constraints(*s.st, r);
    ASSERT_FALSE(r.stay_open) << (r.messages.empty() ? "" : r.messages[0]);
    ASSERT_GT(f.P, 0);
    // Brute force: group the copy's codewords by parameter number.
    std::map<int, int> count;
    for (const auto& c : f.codes) {
        int n = 0;
        float m = 0;
        Split_Codeword(c.code, n, m);
        if (n > 0) ++count[n];
    }
    for (int g = 0; g < 4; ++g) {
        for (const auto& e : f.lists[std::size_t(g)]) {
            EXPECT_GE(count[e.number], 2);
            EXPECT_EQ(static_cast<int>(e.terms.size()) + 1, count[e.number]) << e.label;
        }
    }
    ASSERT_EQ(f.lists[Xl_Group].size(), 1u);
    const Constraint_Entry& e = f.lists[Xl_Group][0];
    EXPECT_EQ(e.label, "Biso_O1_ph1                  Factor:      1.0000");
    ASSERT_EQ(e.term_texts.size(), 2u);
    EXPECT_EQ(e.term_texts[0], "Biso_O2_ph1                Factor:      1.0000");
    EXPECT_EQ(e.term_texts[1], "Biso_O3_ph1                Factor:      0.5000");
    EXPECT_TRUE(f.lists[Glb_Group].empty());
    EXPECT_TRUE(f.lists[Par_Group].empty());
    EXPECT_FALSE(f.nvk_tab);
    EXPECT_FALSE(f.changed);
}

namespace {

// Number and multiplier of an atom's codeword in the model.
std::pair<int, float> atom_code(const refine::Engine_State& st, int atom, int column) {
    int n = 0;
    float m = 0;
    Split_Codeword(st.At.Atom_Mult(atom, column), n, m);
    return {n, m};
}

} // namespace

TEST(Constraints, Add_Modify_Delete_Then_Ok_Change_Exactly_Their_Codewords) {
    Test_Support::Scratch_Dir d("orvex_constraints_ok");
    Editor_Session s;
    s.job = shared_job(d);
    ASSERT_TRUE(Load_Control_File(s).ok);
    Apply_Result r;
    Constraints_Form f = Open_Constraints(*s.st, r);
    ASSERT_FALSE(r.stay_open);
    const int shared = f.lists[Xl_Group][0].number;
    EXPECT_EQ(Constraint_Factor_Of(f, Xl_Group, "X_S_ph1"), 1.0f);
    EXPECT_FALSE(Constraints_Add(f, Xl_Group, {1, 0}, "X_S_ph1", 2.0f).stay_open);
    EXPECT_EQ(f.lists[Xl_Group][0].term_texts.back(), "X_S_ph1                    Factor:       2.0000");
    EXPECT_FALSE(Constraints_Modify(f, Xl_Group, {1, 2}, 0.25f).stay_open);
    EXPECT_FALSE(Constraints_Delete(f, Xl_Group, {1, 1}).stay_open);
    ASSERT_EQ(f.lists[Xl_Group][0].term_texts.size(), 2u);
    EXPECT_TRUE(Constraints_Add(f, Xl_Group, {0, 0}, "X_S_ph1", 1.0f).stay_open);
    EXPECT_EQ(Constraints_Delete(f, Xl_Group, {7, 0}).messages[0], "Not found the Parent");
    // Nothing reaches the model before OK.
    const auto s_x_before = atom_code(*s.st, 2, 1);
    EXPECT_NE(s_x_before.first, shared);
    ASSERT_FALSE(Apply_Constraints(f, *s.st).stay_open);
    ASSERT_TRUE(Save_Control_File(s).ok);
    Editor_Session back;
    back.job = s.job;
    ASSERT_TRUE(Load_Control_File(back).ok);
    const auto& st = *back.st;
    const auto o1 = atom_code(st, 3, 4), o2 = atom_code(st, 4, 4), o3 = atom_code(st, 5, 4), sx = atom_code(st, 2, 1);
    EXPECT_EQ(o1.first, sx.first);
    EXPECT_EQ(o1.first, o3.first);
    EXPECT_NE(o2.first, o1.first);
    EXPECT_GT(o2.first, 0);
    EXPECT_FLOAT_EQ(o1.second, 1.0f);
    EXPECT_FLOAT_EQ(sx.second, 2.0f);
    EXPECT_FLOAT_EQ(o3.second, 0.25f);
    EXPECT_FLOAT_EQ(o2.second, 1.0f);
    // The other atom codewords kept their multipliers.
    EXPECT_FLOAT_EQ(atom_code(st, 1, 1).second, 1.0f);
    EXPECT_FLOAT_EQ(atom_code(st, 5, 2).second, 1.0f);
}

TEST(Constraints, Cancel_Changes_No_Codeword_And_Deleting_The_Last_Term_Removes_The_Constraint) {
    Test_Support::Scratch_Dir d("orvex_constraints_cancel");
    Editor_Session s;
    s.job = shared_job(d);
    ASSERT_TRUE(Load_Control_File(s).ok);
    std::string before;
    ASSERT_TRUE(Write_Sequence_Text(s, before).ok);
    Apply_Result r;
    Constraints_Form f = Open_Constraints(*s.st, r);
    Constraints_Add(f, Xl_Group, {1, 0}, "X_S_ph1", 2.0f);
    Constraints_Delete(f, Xl_Group, {1, 0});
    EXPECT_TRUE(f.lists[Xl_Group].empty());
    std::string after;
    ASSERT_TRUE(Write_Sequence_Text(s, after).ok);
    EXPECT_EQ(after, before);

    // New stores the factor it shows; a term deleted twice leaves no constraint.
    f = Open_Constraints(*s.st, r);
    ASSERT_FALSE(Constraints_New(f, Xl_Group, "Z_S_ph1", 0.5f).stay_open);
    ASSERT_EQ(f.lists[Xl_Group].size(), 2u);
    EXPECT_EQ(f.lists[Xl_Group][1].label, "Z_S_ph1                      Factor:       0.5000");
    Constraints_Delete(f, Xl_Group, {1, 2});
    Constraints_Delete(f, Xl_Group, {1, 1});
    ASSERT_EQ(f.lists[Xl_Group].size(), 1u);
    EXPECT_EQ(f.lists[Xl_Group][0].label.substr(0, 7), "Z_S_ph1");
    ASSERT_FALSE(Apply_Constraints(f, *s.st).stay_open);
    EXPECT_FLOAT_EQ(atom_code(*s.st, 2, 3).second, 0.5f);
}

TEST(Constraints, Model_Without_Refined_Parameters_Opens_No_Dialog) {
    Editor_Session s;
    New_Control_File(s);
    Apply_Result r;
    Open_Constraints(*s.st, r);
    ASSERT_TRUE(r.stay_open);
    EXPECT_EQ(r.messages[0], "Nor refinable parameters were found!");
}
