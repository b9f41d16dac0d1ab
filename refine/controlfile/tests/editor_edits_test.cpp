// The editor's pattern and phase edits on a control file read from disk: every store follows its
// pattern, phase or atom, a copy followed by a delete gives the file back, and the edited state writes
// a control file that reads back to the same state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "refine/controlfile/control_file.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/state/editor_services.hpp"
#include "read_support.hpp"
#include "scratch_dir.hpp"

using namespace refine;
using TSML_Text_Tools::FindFMT_Status;
namespace fs = std::filesystem;

namespace {

Refinement_Dims edit_dims() { return read_support::Corpus_Dims(true); }

int atom_total(const Engine_State& st) {
    int t = 0;
    for (int p = 1; p <= st.Ctl.NPHASE; ++p) t += st.Ph.Nat(p);
    return t;
}

// Stores of `a` whose index ia on the axis differs from index ib of `b`.
std::vector<std::string> slot_differences(Engine_State& a, Engine_State& b, Axis_Kind axis, int ia, int ib) {
    const Registry ra = a.Build_Registry(), rb = b.Build_Registry();
    std::vector<std::string> out;
    for (std::size_t k = 0; k < ra.items().size(); ++k) {
        const auto& x = ra.items()[k];
        const auto& y = rb.items()[k];
        const int dim = axis == Axis_Kind::Pattern ? x.axes.pattern : axis == Axis_Kind::Phase ? x.axes.phase : x.axes.atom;
        if (dim == 0 || !x.index_equal) continue;
        if (!x.index_equal(x.object, y.object, dim, ia, ib)) out.push_back(x.name);
    }
    return out;
}

// Slots beyond the counts carry no meaning: give them the first slot's values so that two states
// are compared on what they use.
void blank_unused(Engine_State& st) {
    const Registry r = st.Build_Registry();
    for (int k = st.Ctl.Num_Patterns + 1; k <= st.Dims.NPATT; ++k) r.copy_along(Axis_Kind::Pattern, 1, k);
    for (int k = st.Ctl.NPHASE + 1; k <= st.Dims.NPHT; ++k) r.copy_along(Axis_Kind::Phase, 1, k);
    for (int k = atom_total(st) + 1; k <= st.Dims.NATS; ++k) r.copy_along(Axis_Kind::Atom, 1, k);
}

class EditorEdits : public ::testing::Test {
protected:
    Test_Support::Scratch_Dir dir{"cf_editor_edits"};
    fs::path old = fs::current_path();
    void SetUp() override {
        fs::current_path(dir.path());
        for (const char* f : {"xray.dat", "neutron.dat"}) std::ofstream(dir.file(f)) << "data\n";
    }
    void TearDown() override { fs::current_path(old); }

    std::unique_ptr<Engine_State> read(const std::string& text) {
        auto st = Make_Engine_State(edit_dims());
        Job_Code(st->Pat) = "two_patterns";
        Line_Source src = Line_Source::From_Text(text, "two_patterns.pcr");
        Read_Control_File(*st, src);
        EXPECT_EQ(FindFMT_Status.Err_Code, 0) << read_support::Status_Text();
        return st;
    }
    std::unique_ptr<Engine_State> read_fixture() {
        return read(read_support::Slurp(std::string(TESSERA_TEST_DATA) + "/two_patterns.pcr"));
    }
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(EditorEdits, CopyThenDeleteGivesTheFileBack) {
    auto a = read_fixture();
    auto b = read_fixture();
    ASSERT_TRUE(Copy_Pattern(*b, 2));
    b->Ctl.Num_Patterns = 3;
    ASSERT_TRUE(Delete_Pattern(*b, 3));
    b->Ctl.Num_Patterns = 2;
    ASSERT_TRUE(Copy_Phase(*b, 1));
    b->Ctl.NPHASE = 3;
    ASSERT_TRUE(Delete_Phase(*b, 3));
    b->Ctl.NPHASE = 2;
    blank_unused(*a);
    blank_unused(*b);
    EXPECT_EQ(Differing_Stores(*a, *b), Names{});
    EXPECT_EQ(Control_File_Text(*b), Control_File_Text(*a));
}

TEST_F(EditorEdits, SwappedPatternsAndPhasesCarryEveryStore) {
    auto a = read_fixture();
    auto b = read_fixture();
    // Pattern 1 copied to the end, then deleted: the patterns change places.
    ASSERT_TRUE(Copy_Pattern(*b, 1));
    b->Ctl.Num_Patterns = 3;
    ASSERT_TRUE(Delete_Pattern(*b, 1));
    b->Ctl.Num_Patterns = 2;
    // The plotted pattern was deleted: the plot falls back on the new first pattern, with its flag.
    EXPECT_EQ(slot_differences(*a, *b, Axis_Kind::Pattern, 2, 1), Names{"Ls2"});
    EXPECT_EQ(slot_differences(*a, *b, Axis_Kind::Pattern, 1, 2), Names{});
    EXPECT_EQ(b->Ctl.IPLOT, 1);
    EXPECT_EQ(b->Pat.Dat_File(1).str().substr(0, 7), "neutron");

    // The same for the phases, with their atoms, on a state of its own.
    auto d = read_fixture();
    const int n1 = a->Ph.Nat(1), n2 = a->Ph.Nat(2);
    ASSERT_GT(n1 + n2, 0);
    ASSERT_TRUE(Copy_Phase(*d, 1));
    d->Ctl.NPHASE = 3;
    ASSERT_TRUE(Delete_Phase(*d, 1));
    d->Ctl.NPHASE = 2;
    EXPECT_EQ(slot_differences(*a, *d, Axis_Kind::Phase, 2, 1), Names{});
    EXPECT_EQ(slot_differences(*a, *d, Axis_Kind::Phase, 1, 2), Names{});
    for (int u = 1; u <= n2; ++u) EXPECT_EQ(slot_differences(*a, *d, Axis_Kind::Atom, n1 + u, u), Names{}) << u;
    for (int u = 1; u <= n1; ++u) EXPECT_EQ(slot_differences(*a, *d, Axis_Kind::Atom, u, n2 + u), Names{}) << u;
    const std::string swapped = Control_File_Text(*d);
    auto e = read(swapped);
    EXPECT_EQ(Control_File_Text(*e), swapped);

    // The edited file reads back to the same text and state.
    const std::string text = Control_File_Text(*b);
    auto c = read(text);
    EXPECT_EQ(Control_File_Text(*c), text);
    EXPECT_LT(text.find("neutron.dat"), text.find("xray.dat"));
}
