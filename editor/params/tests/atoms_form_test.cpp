// The crystal atom page on PbSO4 and on a job of two PbSO4 phases: captions, the anisotropic row's
// fixed B, the refine buttons, what OK stores, the lower-grid values that follow their atom, the later
// phase's atoms kept in place when the count changes, and the 830-atom limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "orvex/atoms_form.hpp"
#include "orvex/job_files.hpp"
#include "refine/state/editor_services.hpp"

using namespace orvex;
namespace fs = std::filesystem;

namespace {

struct Atoms_Job {
    fs::path dir;
    Editor_Session s;
    explicit Atoms_Job(int phases = 1) {
        std::string t = (fs::temp_directory_path() / "orvex-atoms-XXXXXX").string();
        dir = ::mkdtemp(t.data());
        const fs::path ex = fs::path(TESSERA_SOURCE_DIR) / "examples" / "pbso4";
        for (const auto& e : fs::directory_iterator(ex)) fs::copy_file(e.path(), dir / e.path().filename());
        s.job = (dir / "pbso4").string();
        EXPECT_TRUE(Load_Control_File(s).ok);
        for (int k = 2; k <= phases; ++k) {
            EXPECT_TRUE(refine::Copy_Phase(*s.st, 1));
            s.st->Ctl.NPHASE = k;
            s.st->PP.Contrib(k, 1) = 1;
        }
        if (phases > 1) {
            // Phase 2 told apart from phase 1.
            for (int u = 6; u <= 10; ++u) s.st->At.Atom_Label(u) = "Q" + std::to_string(u);
            reload();
        }
    }
    ~Atoms_Job() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    refine::Engine_State& st() { return *s.st; }
    void reload() {
        ASSERT_TRUE(Save_Control_File(s).ok);
        const File_Result r = Load_Control_File(s);
        ASSERT_TRUE(r.ok) << r.message;
    }
};

} // namespace

TEST(Crystal_Atoms_Form, FillRefineAndStore) {
    Atoms_Job j;
    auto& st = j.st();
    Crystal_Atoms_Form f = Fill_Crystal_Atoms(st, 1);
    EXPECT_EQ(f.title, "Atoms Information: Phase  1  ");
    EXPECT_EQ(Atom_Row_Caption(1), "Atom #  1");
    EXPECT_EQ(Atom_Row_Caption(12), "Atom # 12");
    ASSERT_EQ(f.count, 5);
    EXPECT_FALSE(f.species_editable);
    EXPECT_EQ(f.atoms[0].option, 1);
    EXPECT_TRUE(Lower_Grid_Atoms(f).empty());
    // The oxygen positions refined on the page, one row made anisotropic with its betas refined.
    std::size_t first_o = 0;
    while (first_o < f.atoms.size() && f.atoms[first_o].typ.rfind("O", 0) != 0) ++first_o;
    ASSERT_LT(first_o, f.atoms.size());
    for (auto& p : f.atoms[first_o].pairs) p.ticked = false;
    Crystal_Refine_Positions(f);
    EXPECT_TRUE(f.atoms[first_o].pairs[0].ticked);
    EXPECT_FALSE(f.atoms[first_o].pairs[4].ticked);
    f.atoms[0].option = 2;
    f.atoms[0].betas[0].value = 0.002f;
    Crystal_Refine_Aniso(f, true);
    EXPECT_EQ(Lower_Grid_Atoms(f), std::vector<int>{1});
    ASSERT_FALSE(Apply_Crystal_Atoms(f, st).stay_open);
    j.reload();
    const int u = static_cast<int>(first_o) + 1;
    EXPECT_NE(st.At.Atom_Mult(u, 1), 0.0f);
    EXPECT_EQ(st.At.N_t(1), 2);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 13), 0.002f);
    EXPECT_NE(st.At.Atom_Mult(1, 13), 0.0f);
    // Opened again: the anisotropic atom keeps the B it had as an isotropic one (the engine uses it).
    const float b = st.At.Atom_Par(1, 4);
    EXPECT_NEAR(b, 0.78957f, 1e-5f);
    f = Fill_Crystal_Atoms(st, 1);
    EXPECT_EQ(f.atoms[0].option, 2);
    EXPECT_FLOAT_EQ(*f.atoms[0].pairs[3].value, b);
    // An empty cell refuses OK and stores nothing.
    f.atoms[1].pairs[0].value.reset();
    f.atoms[2].label = "Changed";
    const Apply_Result r = Apply_Crystal_Atoms(f, st);
    EXPECT_TRUE(r.stay_open);
    // It names the atom and the cell.
    std::string label = f.atoms[1].label;
    label.erase(0, label.find_first_not_of(' '));
    label.erase(label.find_last_not_of(' ') + 1);
    EXPECT_EQ(r.messages, std::vector<std::string>{std::string(Atom_Cells_Message) + ": " + Atom_Row_Caption(2) +
                                                   " (" + label + "), cells X"});
    EXPECT_NE(st.At.Atom_Label(3).trimmed(), "Change");
}

TEST(Crystal_Atoms_Form, KindChangeMovesTheLowerRowWithItsAtom) {
    Atoms_Job j;
    auto& st = j.st();
    Crystal_Atoms_Form f = Fill_Crystal_Atoms(st, 1);
    f.atoms[1].option = 3;
    f.atoms[1].factors[13].value = 1.5f;
    f.atoms[3].option = 2;
    f.atoms[3].betas[5].value = -0.001f;
    EXPECT_EQ(Lower_Grid_Atoms(f), (std::vector<int>{2, 4}));
    // Atom 2 back to isotropic: atom 4 keeps its own betas.
    f.atoms[1].option = 1;
    EXPECT_EQ(Lower_Grid_Atoms(f), std::vector<int>{4});
    ASSERT_FALSE(Apply_Crystal_Atoms(f, st).stay_open);
    EXPECT_EQ(st.At.N_t(2), 0);
    EXPECT_EQ(st.At.N_t(4), 2);
    EXPECT_FLOAT_EQ(st.At.Atom_Par(4, 18), -0.001f);
    // A new SASH atom would be written without its harmonic record: refused.
    f = Fill_Crystal_Atoms(st, 1);
    f.atoms[2].typ = "SASH";
    f.atoms[2].option = 3;
    EXPECT_TRUE(Apply_Crystal_Atoms(f, st).stay_open);
    EXPECT_EQ(st.At.N_t(3), 0);
}

// PbSO4 with its O3 given as a SASH atom whose harmonic record is edited on the page.
TEST(Crystal_Atoms_Form, SashRecordEdited) {
    Atoms_Job j;
    const fs::path pcr = j.dir / "pbso4.pcr";
    std::string text;
    {
        std::ifstream in(pcr);
        std::ostringstream o;
        o << in.rdbuf();
        text = o.str();
    }
    const std::string o3 = "O3     O       0.08500  0.02600  0.80600  0.78957   1.00000   0   0   0    0";
    const auto at = text.find(o3);
    ASSERT_NE(at, std::string::npos);
    const auto end = text.find('\n', text.find('\n', at) + 1) + 1;
    text.replace(at, end - at,
                 "O3     SASH    0.08500  0.02600  0.80600  0.78957   1.00000   0   0   4    1\n"
                 "                191.00   201.00   211.00   261.00      0.00\n"
                 "    1.5000    0.2500   -0.1250    0.0000    0.0000    0.0000    0.0000\n"
                 "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
                 "    0.0000    0.0000    0.0000    0.0000    0.0000    0.0000    2.0000\n"
                 "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
                 "ylmp  2  1.0000  0.0000  0.0000  0.0000  1.0000  0.0000  0.0000  0.0000  1.0000\n"
                 "   2  0  1   2  2 -1\n");
    std::ofstream(pcr) << text;
    const File_Result r = Load_Control_File(j.s);
    ASSERT_TRUE(r.ok) << r.message;
    auto& st = j.st();
    Crystal_Atoms_Form f = Fill_Crystal_Atoms(st, 1);
    EXPECT_EQ(Sash_Grid_Atoms(f), std::vector<int>{5});
    auto& a = f.atoms[4];
    ASSERT_TRUE(a.sash);
    EXPECT_EQ(a.sash_kind, 1);
    EXPECT_EQ(*a.sash_terms, 2);
    EXPECT_EQ(*a.sash_index[0][1], 2);
    EXPECT_EQ(*a.sash_index[1][1], 2);
    EXPECT_EQ(*a.sash_index[2][1], -1);
    // A term that is no harmonic, an empty cell: refused; a third term: stored and read back.
    a.sash_terms = 3;
    a.sash_index[0][2] = 3;
    a.sash_index[1][2] = 5;
    a.sash_index[2][2] = 1;
    EXPECT_TRUE(Apply_Crystal_Atoms(f, st).stay_open);
    a.sash_index[1][2] = 1;
    a.sash_rot[1][1].reset();
    EXPECT_TRUE(Apply_Crystal_Atoms(f, st).stay_open);
    a.sash_rot[1][1] = 0.5f;
    ASSERT_FALSE(Apply_Crystal_Atoms(f, st).stay_open);
    j.reload();
    const auto& o = st.Rec.Sash_Object.at(std::size_t(st.At.Spc(5) - 1));
    EXPECT_EQ(o.N_Terms, 3);
    EXPECT_EQ(o.Terms[2][0], 3);
    EXPECT_EQ(o.Terms[2][1], 1);
    EXPECT_FLOAT_EQ(o.Rot[1][1], 0.5f);
}

TEST(Crystal_Atoms_Form, LaterPhaseAtomsStayInPlace) {
    Atoms_Job j(2);
    auto& st = j.st();
    ASSERT_EQ(st.Ph.Nat(2), 5);
    ASSERT_EQ(st.At.Atom_Label(6).trimmed(), "Q6");
    const float x7 = st.At.Atom_Par(7, 1);
    // Phase 1 grows by two: phase 2's atoms move up and keep their values.
    Crystal_Atoms_Form f = Fill_Crystal_Atoms(st, 1);
    Crystal_Atoms_Count_Changed(f, 7);
    f.atoms[5].label = "New1";
    f.atoms[6].label = "New2";
    f.atoms[6].typ = "O";
    // A new row without its type is refused (the line would not read back).
    EXPECT_TRUE(Apply_Crystal_Atoms(f, st).stay_open);
    EXPECT_EQ(st.Ph.Nat(1), 5);
    f.atoms[5].typ = "O";
    ASSERT_FALSE(Apply_Crystal_Atoms(f, st).stay_open);
    EXPECT_EQ(st.Ph.Nat(1), 7);
    EXPECT_EQ(st.At.Atom_Label(6).trimmed(), "New1");
    EXPECT_EQ(st.At.Atom_Label(8).trimmed(), "Q6");
    EXPECT_FLOAT_EQ(st.At.Atom_Par(9, 1), x7);
    j.reload();
    EXPECT_EQ(st.At.Atom_Label(8).trimmed(), "Q6");
    // Shrunk to 3: phase 2 closes the gap.
    f = Fill_Crystal_Atoms(st, 1);
    Crystal_Atoms_Count_Changed(f, 3);
    ASSERT_FALSE(Apply_Crystal_Atoms(f, st).stay_open);
    EXPECT_EQ(st.At.Atom_Label(4).trimmed(), "Q6");
    EXPECT_FLOAT_EQ(st.At.Atom_Par(5, 1), x7);
    const Crystal_Atoms_Form g = Fill_Crystal_Atoms(st, 2);
    EXPECT_EQ(g.offset, 3);
    EXPECT_EQ(g.atoms[0].label, "Q6");
    // More than 830 atoms in all phases: refused.
    f = Fill_Crystal_Atoms(st, 1);
    Crystal_Atoms_Count_Changed(f, 500);
    st.Ph.Nat(2) = 400;
    EXPECT_TRUE(Apply_Crystal_Atoms(f, st).stay_open);
    EXPECT_EQ(st.Ph.Nat(1), 3);
}
