// The rigid-body atom page on the rigid-group example: the label rule (the engine's), the unfolding
// into free atoms, blocks and members, an unchanged page writing the same file, the blocks of the
// O0 Fe C1 C2 C3 N1 N2 case written and read back, the refused block names, and the block turned into
// a Z-matrix molecule and back.
#include <gtest/gtest.h>

#include "orvex/rigid_body_form.hpp"
#include "page_job.hpp"

using namespace orvex;
using page_test::Page_Job;

TEST(Rigid_Body_Form, LabelRule) {
    struct Case {
        const char* label;
        int kind;
    };
    const Case cases[] = {{"O0", 0}, {"Fe", 0}, {"Cu0", 0}, {"C1", 1}, {"Bz1", 1}, {"C2", 2}, {"C12", 2},
                          {"C10", 2}, {"Abc1", 2}, {"S1", 1}, {"N01", 1}};
    for (const auto& c : cases) EXPECT_EQ(Rigid_Label_Class(c.label), c.kind) << c.label;
    EXPECT_EQ(Rigid_Block_Name("Bz1"), "Bz");
    EXPECT_EQ(Rigid_Member_Label("C", 12), "C12");
    EXPECT_EQ(Rigid_Block_Caption(2), "#2");
}

TEST(Rigid_Body_Form, UnchangedPageWritesTheSameFile) {
    Page_Job j("rigid", "rigid");
    auto& st = j.st();
    const std::string before = j.text();
    Rigid_Body_Form f = Fill_Rigid_Body(st, 1);
    ASSERT_EQ(f.free_atoms.size(), 1u);
    EXPECT_EQ(f.free_atoms[0].label, "Pb");
    ASSERT_EQ(f.blocks.size(), 1u);
    EXPECT_EQ(f.blocks[0].name, "S");
    ASSERT_EQ(f.blocks[0].members.size(), 5u);
    EXPECT_FLOAT_EQ(*f.blocks[0].record[0].value, 0.6f);
    EXPECT_FLOAT_EQ(*f.blocks[0].record[3].value, 30.0f);
    EXPECT_FLOAT_EQ(*f.blocks[0].record[5].value, 20.0f);
    EXPECT_FLOAT_EQ(*f.blocks[0].members[1].pairs[0].value, 1.47f);
    EXPECT_TRUE(f.z_matrix_enabled);
    EXPECT_FALSE(f.z_matrix);
    ASSERT_FALSE(Apply_Rigid_Body(f, st).stay_open);
    EXPECT_EQ(j.text(), before);
}

TEST(Rigid_Body_Form, BlocksWrittenAndReadBack) {
    Page_Job j("rigid", "rigid");
    auto& st = j.st();
    Rigid_Body_Form f = Fill_Rigid_Body(st, 1);
    f.free_atoms[0].label = "O0";
    Rigid_Free_Count_Changed(f, 2);
    f.free_atoms[1].label = "Fe";
    f.free_atoms[1].typ = "FE";
    f.blocks[0].name = "C";
    f.blocks[0].record[4].value = 47.5f; // phi
    f.blocks[0].record[4].ticked = true;
    Rigid_Members_Changed(f, 1, 3);
    Rigid_Block_Count_Changed(f, 2);
    f.blocks[1].name = "N";
    f.blocks[1].record[0].value = 0.1f;
    Rigid_Members_Changed(f, 2, 2);
    for (auto& m : f.blocks[1].members) m.typ = "N";
    f.blocks[1].members[1].pairs[0].value = 1.1f;
    const auto rows = Rigid_Member_Rows(f);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[3], (std::pair<int, int>{2, 1}));
    // A three-letter name would read back as a free atom or as another block: refused, nothing stored.
    f.blocks[1].name = "Abc";
    Apply_Result r = Apply_Rigid_Body(f, st);
    EXPECT_TRUE(r.stay_open);
    EXPECT_NE(r.messages.at(0).find("1 or 2 characters"), std::string::npos);
    EXPECT_EQ(st.Ph.Nat(1), 6);
    f.blocks[1].name = "N";
    ASSERT_FALSE(Apply_Rigid_Body(f, st).stay_open);
    j.reload();
    ASSERT_EQ(st.Ph.Nat(1), 7);
    const char* labels[] = {"O0", "Fe", "C1", "C2", "C3", "N1", "N2"};
    for (int u = 1; u <= 7; ++u) EXPECT_EQ(st.At.Atom_Label(u).trimmed(), labels[u - 1]);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(3, 8), 47.5f);
    EXPECT_NE(st.At.Atom_Mult(3, 8), 0.0f);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(6, 12), 0.1f);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(7, 9), 1.1f);
    f = Fill_Rigid_Body(st, 1);
    ASSERT_EQ(f.blocks.size(), 2u);
    EXPECT_EQ(f.blocks[0].members.size(), 3u);
    EXPECT_EQ(f.blocks[1].members.size(), 2u);
    EXPECT_EQ(f.blocks[1].name, "N");
    EXPECT_EQ(f.free_atoms.size(), 2u);
    // A free atom may not carry a block number; an empty cell refuses with the area's message.
    f.free_atoms[1].label = "Fe2";
    EXPECT_TRUE(Apply_Rigid_Body(f, st).stay_open);
    f.free_atoms[1].label = "Fe";
    f.blocks[0].members[2].pairs[1].value.reset();
    r = Apply_Rigid_Body(f, st);
    EXPECT_TRUE(r.stay_open);
    EXPECT_EQ(r.messages.at(0).rfind(Rigid_Block_Message, 0), 0u);
}

TEST(Rigid_Body_Form, ButtonsAndStrayMember) {
    Page_Job j("rigid", "rigid");
    auto& st = j.st();
    st.At.Atom_Label(2) = "X2"; // numbered as a member before any block
    st.At.Atom_Label(1) = "S0";
    Rigid_Body_Form f = Fill_Rigid_Body(st, 1);
    ASSERT_EQ(f.warnings.size(), 5u); // X2 and the S2-S5 behind it
    EXPECT_NE(f.warnings[0].find("X2"), std::string::npos);
    EXPECT_EQ(f.free_atoms.size(), 6u);
    EXPECT_TRUE(f.blocks.empty());
    f = Fill_Rigid_Body(Page_Job("rigid", "rigid").st(), 1);
    Rigid_Refine_Positions(f);
    EXPECT_TRUE(f.blocks[0].record[5].ticked);
    EXPECT_TRUE(f.blocks[0].members[2].pairs[2].ticked);
    EXPECT_FALSE(f.blocks[0].members[2].pairs[3].ticked);
    Rigid_Refine_Biso(f);
    EXPECT_TRUE(f.free_atoms[0].pairs[3].ticked);
    Rigid_Fix_All(f);
    EXPECT_FALSE(f.blocks[0].record[0].ticked);
    EXPECT_EQ(f.blocks[0].members[0].pairs[0].state, "fixed");
}

// The block S as a Z-matrix tetrahedron: the example's values already read as distance, bond angle and
// torsion about S1 once the connectivity names S1 and S2 (and S3 for the torsions).
TEST(Rigid_Body_Form, ZMatrixWrittenAsTheEngineReadsIt) {
    Page_Job j("rigid", "rigid");
    auto& st = j.st();
    Rigid_Body_Form f = Fill_Rigid_Body(st, 1);
    ASSERT_EQ(f.blocks.size(), 1u);
    EXPECT_FALSE(f.blocks[0].molecule);
    Rigid_Z_Matrix_Changed(f, true);
    auto& m = f.blocks[0].members;
    // A new or newly shown member starts as a chain on the atoms before it.
    EXPECT_EQ(m[3].conn, (std::array<int, 3>{3, 2, 1}));
    EXPECT_EQ(m[1].conn, (std::array<int, 3>{1, 0, 0}));
    m[2].conn = {1, 2, 0};
    m[3].conn = {1, 2, 5}; // a later atom: refused, nothing stored
    const std::string before = j.text();
    Apply_Result r = Apply_Rigid_Body(f, st);
    ASSERT_TRUE(r.stay_open);
    EXPECT_NE(r.messages.at(0).find("atom 4 refers to atom 5"), std::string::npos) << r.messages.at(0);
    EXPECT_EQ(j.text(), before);
    m[3].conn = {1, 2, 3};
    m[4].conn = {1, 2, 3};
    ASSERT_FALSE(Apply_Rigid_Body(f, st).stay_open);
    // The lines as the engine reads them: option 4 in S1's P6, N1-N3 in the integer columns of the
    // other atoms; the distances and angles unchanged.
    const std::string text = j.text();
    for (const char* line :
         {"S1     S       0.00000  0.00000  0.00000  0.50000  1.00000  4.00000   30.000   45.000  0",
          "S2     O       0.00000  0.00000  0.00000  1.00000  1.00000           1   0   0         0",
          "S3     O       0.00000  0.00000  0.00000  1.00000  1.00000           1   2   0         0",
          "S4     O       0.00000  0.00000  0.00000  1.00000  1.00000           1   2   3         0",
          "S5     O       0.00000  0.00000  0.00000  1.00000  1.00000           1   2   3         0",
          "      1.47000  109.470  240.000",
          "!     dist   Bond-ang  Torsion-ang  X0       Y0       Z0      CHI    Connectiv DEG  KIND"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    j.reload();
    f = Fill_Rigid_Body(st, 1);
    EXPECT_TRUE(f.z_matrix);
    ASSERT_EQ(f.blocks[0].members.size(), 5u);
    EXPECT_EQ(f.blocks[0].members[4].conn, (std::array<int, 3>{1, 2, 3}));
    EXPECT_FLOAT_EQ(*f.blocks[0].members[4].pairs[2].value, 240.0f);
    // Back to a standard group: option 1, the connectivity columns no longer read.
    Rigid_Z_Matrix_Changed(f, false);
    ASSERT_FALSE(Apply_Rigid_Body(f, st).stay_open);
    j.reload();
    EXPECT_FLOAT_EQ(st.At.Atom_Par(2, 6), 1.0f);
    f = Fill_Rigid_Body(st, 1);
    EXPECT_FALSE(f.z_matrix);
    EXPECT_EQ(f.blocks[0].members[4].conn, (std::array<int, 3>{4, 3, 2}));
}
