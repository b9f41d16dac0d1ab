// Codewords: Make and Split, the refine states with their thresholds, the sharing count over the model
// (atoms, vectors, profile and global codewords), the group scans, and the field-pair rules of a click
// and of OK.
#include <gtest/gtest.h>

#include "orvex/codewords.hpp"
#include "orvex/job_files.hpp"
#include "refine/codes/param_codes.hpp"

#include <cmath>
#include <filesystem>
#include <unistd.h>

using namespace orvex;

TEST(Codewords, MakeAndSplit) {
    EXPECT_FLOAT_EQ(Make_Codeword(3, -0.5f), -30.5f);
    EXPECT_FLOAT_EQ(Make_Codeword(4, 0.0f), 40.0f);
    EXPECT_FLOAT_EQ(Make_Codeword(0, 1.0f), 1.0f);
    // n = int(|c| / 10), m = |c| - 10 n with the sign of c, as the engine splits them for the run: a
    // multiplier of 9.5 and above stays with its own parameter (19.5 is 1 and 9.5, not 2), and each
    // split joins back to its codeword
    const struct {
        float c;
        int n;
        float m;
    } cases[] = {{21.0f, 2, 1.0f},  {-31.5f, 3, -1.5f},   {1.0f, 0, 1.0f},  {-0.5f, 0, -0.5f},
                 {9.6f, 0, 9.6f},   {11.0f, 1, 1.0f},     {19.5f, 1, 9.5f}, {9.5f, 0, 9.5f},
                 {10.0f, 1, 0.0f},  {109.75f, 10, 9.75f}, {0.0f, 0, 0.0f},  {-19.5f, 1, -9.5f},
                 {29.99f, 2, 9.99f}};
    for (const auto& c : cases) {
        int n = -1;
        float m = 0;
        Split_Codeword(c.c, n, m);
        EXPECT_EQ(n, c.n) << c.c;
        EXPECT_NEAR(m, c.m, 1e-5) << c.c;
        const auto engine = refine::Split_Codeword(c.c);
        EXPECT_EQ(n, engine.number) << c.c;
        EXPECT_EQ(m, engine.mult) << c.c;
        EXPECT_FLOAT_EQ(Make_Codeword(n, m), c.c) << c.c;
    }
}

namespace {

// One phase of two atoms in one pattern, every codeword zero.
Editor_Session two_atoms() {
    Editor_Session s;
    s.st->Ctl.Num_Patterns = 1;
    s.st->Ctl.NPHASE = 1;
    s.st->Ph.Nat(1) = 2;
    return s;
}

} // namespace

TEST(Codewords, StatesAndSharing) {
    Editor_Session s = two_atoms();
    auto& st = *s.st;
    const struct {
        float c;
        const char* state;
    } alone[] = {{0.001f, "fixed"}, {0.0011f, "refin"}, {-1.0f, "refin"}, {0.9995f, "refin"}, {31.0f, "refin"}};
    for (const auto& c : alone) EXPECT_EQ(Code_State_Text(st, c.c), c.state) << c.c;
    // x of both atoms carries parameter 2: both are constrained.
    st.At.Atom_Mult(1, 1) = 21.0f;
    st.At.Atom_Mult(2, 1) = 20.5f;
    EXPECT_EQ(Code_State_Text(st, 21.0f), "refco");
    EXPECT_EQ(Count_Shared_Codes(st, 21.0f), 1);
    EXPECT_EQ(Count_Shared_Codes(st, 20.5f), 1);
    EXPECT_EQ(Count_Shared_Codes(st, 0.5f), -1);
    st.At.Atom_Mult(2, 1) = 0.0f;
    EXPECT_EQ(Code_State_Text(st, 21.0f), "refin");
    // Profile, global and vector codewords count too.
    st.PP.Prof_Mult(1, 5, 1) = 21.0f;
    EXPECT_EQ(Code_State_Text(st, 21.0f), "refco");
    st.PP.Prof_Mult(1, 5, 1) = 0.0f;
    st.Pat.Glb_Mult(1, 1) = 20.2f;
    EXPECT_EQ(Count_Shared_Codes(st, 21.0f), 1);
    st.Pat.Glb_Mult(1, 1) = 0.0f;
    st.Ph.Nvk(1) = 1;
    st.Ph.Prop_Vec_Mult(1, 1, 3) = -21.0f;
    EXPECT_EQ(Count_Shared_Codes(st, 21.0f), 1);
    // 9.6 names no parameter, and 19.5 is parameter 1 wherever it is stored or tested: it shares
    // with a stored 11.0, not with the 21.0 (the engine refines 19.5 and 11.0 as one)
    st.Ph.Prop_Vec_Mult(1, 1, 3) = 0.0f;
    st.At.Atom_Mult(2, 2) = 9.6f;
    EXPECT_EQ(Count_Shared_Codes(st, 9.6f), -1);
    EXPECT_EQ(Code_State_Text(st, 9.6f), "refin");
    st.At.Atom_Mult(2, 3) = 19.5f;
    EXPECT_EQ(Count_Shared_Codes(st, 19.5f), 0);
    st.At.Atom_Mult(2, 4) = 11.0f;
    EXPECT_EQ(Count_Shared_Codes(st, 19.5f), 1);
    EXPECT_EQ(Code_State_Text(st, 19.5f), "refco");
    EXPECT_EQ(Code_State_Text(st, 21.0f), "refin");
    Group_Names g;
    Scan_Group_Codes(st, "xl", g);
    EXPECT_EQ(g.Xl_Count, 3); // 21.0, 19.5 and 11.0; 9.6 names no parameter
    EXPECT_EQ(State_Colour("refco"), 255);
    EXPECT_EQ(State_Colour("refin"), 16711680);
    EXPECT_EQ(State_Colour("fixed"), 0);
    EXPECT_EQ(State_Colour("other"), -1);
}

TEST(Codewords, GroupScans) {
    Editor_Session s = two_atoms();
    auto& st = *s.st;
    Group_Names g;
    st.PP.Prof_Mult(1, 1, 1) = 11.0f;
    Scan_Group_Codes(st, "PAR", g);
    EXPECT_EQ(g.Par_Count, 1);
    ASSERT_EQ(g.Par_Names.size(), 1u);
    // A group of zeros and bare 1.0 codes: count 0, the old list stays.
    st.PP.Prof_Mult(1, 1, 1) = 1.0f;
    Scan_Group_Codes(st, "pa", g);
    EXPECT_EQ(g.Par_Count, 0);
    EXPECT_EQ(g.Par_Names.size(), 1u);
    Scan_Group_Codes(st, "zz", g); // unknown: nothing
    st.Pat.Glb_Mult(1, 1) = 31.0f;
    Scan_Group_Codes(st, "glb", g);
    EXPECT_EQ(g.Glb_Count, 1);
    Release_Group_Names(g);
    EXPECT_TRUE(g.Par_Names.empty());
}

// A click shows refin (ticked) or fixed; OK keeps a number and multiplier, gives 1.0 to a newly ticked
// value and 0 to a cleared one.
TEST(Codewords, FieldPairRules) {
    float toggle = 0.0f;
    EXPECT_EQ(Toggle_State(true, toggle), "refin");
    EXPECT_FLOAT_EQ(toggle, 1.0f);
    EXPECT_EQ(Toggle_State(false, toggle), "fixed");
    EXPECT_FLOAT_EQ(toggle, 0.0f);
    EXPECT_FLOAT_EQ(Get_Refine_Check(true, 31.5f), 31.5f);
    EXPECT_FLOAT_EQ(Get_Refine_Check(false, 31.5f), 0.0f);
    EXPECT_FLOAT_EQ(Get_Refine_Check(true, 0.0f), 1.0f);
}

// A value ticked while fixed carries 1.0 until the save's code conversion gives it a number of its own
// (automatic numbering, which the editor switches on after every read).
TEST(Codewords, TickedValueGetsTheLowestFreeNumberOnSave) {
    namespace fs = std::filesystem;
    std::string t = (fs::temp_directory_path() / "orvex-codes-XXXXXX").string();
    const fs::path dir = ::mkdtemp(t.data());
    fs::copy_file(fs::path(TESSERA_SOURCE_DIR) / "examples/pbso4/pbso4.pcr", dir / "pbso4.pcr");
    Editor_Session s;
    s.job = (dir / "pbso4").string();
    ASSERT_TRUE(Load_Control_File(s).ok);
    auto& st = *s.st;
    EXPECT_TRUE(st.Ctl.AUT_FLAG);
    // The occupancy of O3 is fixed in the file.
    const int o3 = 5, occ = 5;
    ASSERT_LT(std::fabs(st.At.Atom_Mult(o3, occ)), 0.001f);
    st.At.Atom_Mult(o3, occ) = Get_Refine_Check(true, st.At.Atom_Mult(o3, occ));
    EXPECT_FLOAT_EQ(st.At.Atom_Mult(o3, occ), 1.0f);
    std::string text;
    ASSERT_TRUE(Write_Sequence_Text(s, text).ok);
    int n = 0;
    float m = 0;
    Split_Codeword(st.At.Atom_Mult(o3, occ), n, m);
    EXPECT_GT(n, 0);
    EXPECT_NEAR(m, 1.0f, 1e-5);
    EXPECT_EQ(Count_Shared_Codes(st, st.At.Atom_Mult(o3, occ)), 0); // a number of its own
    EXPECT_EQ(Code_State_Text(st, st.At.Atom_Mult(o3, occ)), "refin");
    fs::remove_all(dir);
}
