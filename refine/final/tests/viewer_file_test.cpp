// The viewer structure file: the PbSO4 phase with display instructions in its name, after its cell and
// after an atom, against its golden copy (the structure viewer reads these cards) and read back by the
// viewer's rules; the view and background texts, the cell display and box, the colour names and the
// bond cards case by case.
#include <gtest/gtest.h>

#include <algorithm>

#include "../../output/tests/golden_file.hpp"
#include "../../output/tests/result_job_fixture.hpp"
#include "prx_reader.hpp"
#include "refine/final/final_writers.hpp"

namespace {

using result_tests::PbSO4_Job;

std::string Rtrim(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The file the writer gives for the job's phase 1 in a mode.
std::string Viewer_Text(PbSO4_Job& job, int mode = 0) {
    Tessera::close_unit(131);
    Tessera::open_unit(131, job.dir.file("job1.prx"), Tessera::Unit_Action::Stream);
    refine::Write_Viewer_Structure_File(*job.st, 1, 0, 131, mode);
    Tessera::close_unit(131);
    return job.file("job1.prx");
}

const std::vector<std::pair<std::string, std::string>> Display_Edits{
    {"PbSO4\n!\n!Nat", "PbSO4 anglesite ROTAX 30.0 bkg white\n!\n!Nat"},
    {"  90.000000  90.000000  90.000000\n", "  90.000000  90.000000  90.000000  # MULTIPLE BOX 0 1 0 1 0 1\n"},
    {"0.78957   0.50000   0   0   0    0\n                 21.00",
     "0.78957   0.50000   0   0   0    0 # COLOR RED BOND Pb O 0 2.8\n                 21.00"}};

TEST(ViewerFile, PbSO4WithDisplayInstructionsMatchesGolden) {
    PbSO4_Job job(Display_Edits);
    const std::string text = Viewer_Text(job);
    result_tests::Expect_Golden(text, "pbso4.prx");
    const auto s = prx_tests::Read_Prx(text);
    EXPECT_EQ(s.spacegroup, "P n m a");
    EXPECT_NEAR(s.cell[0], 8.48, 1e-6);
    EXPECT_NEAR(s.cell[2], 6.958, 1e-6);
    EXPECT_EQ(s.box, (std::array<double, 6>{0, 1, 0, 1, 0, 1}));
    ASSERT_EQ(s.atoms.size(), 5u);
    EXPECT_EQ(s.atoms[0].label, "Pb");
    EXPECT_EQ(s.atoms[0].species, "Pb");
    EXPECT_EQ(s.atoms[4].label, "O3");
    EXPECT_EQ(s.atoms[4].species, "O");
    EXPECT_NEAR(s.atoms[4].x[1], 0.026, 1e-9);
    ASSERT_EQ(s.bonds.size(), 1u);
    EXPECT_EQ(s.bonds[0].substr(0, 15), "BOND Pb O 0 2.8");
    // The view text keeps its case, so the search for BKG in it finds nothing: the view card carries the
    // background words and no background card is written.
    ASSERT_EQ(s.views.size(), 1u);
    EXPECT_EQ(s.views[0], "ROTAX 30.0 bkg white");
    EXPECT_EQ(s.bkg, "");
}

TEST(ViewerFile, ViewAndBackgroundFromThePhaseName) {
    struct Case {
        std::string name, view, bkg;
    };
    const std::vector<Case> cases{
        // No view keyword: the background comes from the upper-case copy, so its colour is recognised.
        {"PbSO4 bkg red", "", "BKG  1.00 0.00 0.00 1.00"},
        {"PbSO4 bkg light", "", "BKG  LIGHT"},
        // VIEW then bkg in lower case: the search in the view text is case-sensitive and finds nothing.
        {"PbSO4 VIEW 1 0 0 bkg red", "VIEW 1 0 0 bkg red", ""},
        {"PbSO4 VIEW 1 0 0 BKG RED", "VIEW 1 0 0", "BKG  1.00 0.00 0.00 1.00"},
        // SVIEW holds VIEW; the keyword found last in the list wins.
        {"PbSO4 SVIEW 2 2 2", "SVIEW 2 2 2", ""},
        {"PbSO4 ROTXYZ 10 20 30", "ROTXYZ 10 20 30", ""},
    };
    PbSO4_Job job;
    for (const auto& c : cases) {
        job.st->Ph.Phase_Name(1) = c.name;
        const auto l = Test_Support::Text_Lines(Viewer_Text(job));
        SCOPED_TRACE(c.name);
        const auto view = std::find_if(l.begin(), l.end(), [&](const std::string& s) {
            return s.rfind("VIEW", 0) == 0 || s.rfind("SVIEW", 0) == 0 || s.rfind("ROT", 0) == 0;
        });
        EXPECT_EQ(view == l.end() ? std::string() : *view, c.view);
        const auto bkg = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("BKG ", 0) == 0; });
        EXPECT_EQ(bkg == l.end() ? std::string() : *bkg, c.bkg);
    }
}

TEST(ViewerFile, CellDisplayAndBox) {
    struct Case {
        std::string info, cell_tail, box;
    };
    const std::string def = "BOX   -0.15  1.15   -0.15  1.15    -0.15  1.15 ";
    const std::vector<Case> cases{
        {"", "   DISPLAY MULTIPLE", def},
        {"# MULTIPLE", "   MULTIPLE" + std::string(70, ' '), def},
        {"# MULTIPLE BOX 0 1 0 1 0 1", "   MULTIPLE ", "BOX 0 1 0 1 0 1" + std::string(54, ' ')},
        {"box -1 2 -1 2 -1 2", "  ", "box -1 2 -1 2 -1 2" + std::string(62, ' ')},
    };
    PbSO4_Job job;
    for (const auto& c : cases) {
        job.st->Ph.Cell_Info(1) = c.info;
        const auto l = Test_Support::Text_Lines(Viewer_Text(job));
        SCOPED_TRACE(c.info);
        ASSERT_GE(l.size(), 5u);
        EXPECT_EQ(l[3].substr(0, 68), "CELL     8.480000    5.398000    6.958000  90.0000  90.0000  90.0000");
        EXPECT_EQ(l[3].substr(68), c.cell_tail);
        EXPECT_EQ(l[4], c.box);
    }
}

TEST(ViewerFile, ColourNamesAndBondCards) {
    struct Case {
        std::string text, atom_tail;
        std::vector<std::string> extra;
    };
    const std::vector<Case> cases{
        {"# COLOR RED", " COLOR  1.00 0.00 0.00 1.00", {}},
        // The display text is cut before BOND, so RED is followed by blanks and recognised.
        {"# COLOR RED BOND Fe O 0 2.5", " COLOR  1.00 0.00 0.00 1.00", {"BOND Fe O 0 2.5"}},
        {"# COLOR DARKGREEN", " COLOR  0.00 0.39 0.00 1.00", {}},
        {"# COLOR DEEPPINK", " COLOR  1.00 0.08 0.57 1.00", {}},
        {"# COLOR ORANGE", " COLOR  1.00 0.64 0.00 1.00", {}},
        // A name followed by further words is not recognised.
        {"# COLOR RED RADIUS 1", " COLOR RED RADIUS 1", {}},
        // BOND before CONN: two cards, the first also carrying the CONN part.
        {"# BOND Pb O 0 3 CONN S O 0 2", "", {"BOND Pb O 0 3 CONN S O 0 2", "CONN S O 0 2"}},
        {"# POLY S", "", {"POLY S"}},
    };
    PbSO4_Job job;
    for (const auto& c : cases) {
        job.st->At.Atom_Text(1) = c.text;
        const auto l = Test_Support::Text_Lines(Viewer_Text(job));
        SCOPED_TRACE(c.text);
        const auto pb = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.rfind("ATOM Pb", 0) == 0; });
        ASSERT_NE(pb, l.end());
        EXPECT_EQ(pb->substr(std::min<std::size_t>(pb->size(), 48)), c.atom_tail);
        std::vector<std::string> extra(l.end() - long(c.extra.size()), l.end());
        for (std::size_t i = 0; i < c.extra.size(); ++i) EXPECT_EQ(Rtrim(extra[i]), c.extra[i]);
        // The cards run to the end of the atom's 80-character text.
        for (const auto& e : extra) EXPECT_EQ(e.size(), 80 - c.text.find(Rtrim(e).substr(0, 4)));
    }
}

TEST(ViewerFile, ModesAndPhasesWithoutAtoms) {
    PbSO4_Job job;
    auto& st = *job.st;
    // A magnetic phase in a file of its own: the header with the lattice letter and " 1", no atoms.
    st.Ph.Cen(1) = 1;
    auto l = Test_Support::Text_Lines(Viewer_Text(job, -1));
    EXPECT_EQ(l.at(2), "SPACEG P 1");
    ASSERT_GE(l.size(), 7u); // the header, then the magnetic block
    EXPECT_EQ(l.at(5), " ");
    EXPECT_EQ(l.at(6), "{");
    // A phase with no atoms in mode 0: the header cards only.
    st.Ph.Nat(1) = 0;
    l = Test_Support::Text_Lines(Viewer_Text(job));
    EXPECT_EQ(l.size(), 5u);
    // Mode k > 0 writes nothing of the nuclear part: the magnetic block alone.
    EXPECT_EQ(Viewer_Text(job, 1).substr(0, 4), " \n{\n");
    // Nuclear and magnetic form, user symmetry: generators from the stored lines, then the centre and
    // the centring of the lattice letter.
    st.Ph.Nat(1) = 5;
    st.Ph.Isy(1) = -1;
    st.Ph.Cen(1) = 2;
    st.Ph.Phase_SpG(1) = "C 2/m";
    st.Ph.N_Symm_Text(1) = 2;
    st.Ph.Symm_Text(1, 1) = "  SYMM  -x, y, -z";
    st.Ph.Symm_Text(1, 2) = "MSYM u, v, w, 0.0";
    l = Test_Support::Text_Lines(Viewer_Text(job, -10));
    EXPECT_EQ(l.at(1), "!Title: " + st.Ph.Phase_Name(1).trimmed());
    EXPECT_EQ(l.at(2), "GENR -x,y,-z");
    EXPECT_EQ(l.at(3), "GENR -x,-y,-z");
    EXPECT_EQ(l.at(4), "GENR x+1/2,y+1/2,z");
    const auto s = prx_tests::Read_Prx(Viewer_Text(job, -10));
    EXPECT_EQ(s.atoms.size(), 5u);
}

TEST(ViewerFile, ColourTable) {
    for (const auto& [text, entry] : std::vector<std::pair<std::string, int>>{
             {"GREEN", 5}, {"DARKGREEN", 11}, {"SEAGREEN", 12}, {"PINK", 15}, {"DEEPPINK", 16}, {"GOLD", 19}}) {
        const auto m = refine::Find_Viewer_Colour("COLOR " + text);
        ASSERT_TRUE(m.has_value()) << text;
        EXPECT_EQ(m->entry, entry) << text;
        EXPECT_EQ(m->position, 6u) << text;
    }
    EXPECT_EQ(refine::Find_Viewer_Colour("ORANGE")->value, " 1.00 0.64 0.00 1.00");
    EXPECT_FALSE(refine::Find_Viewer_Colour("COLOR RED ON").has_value());
}

} // namespace

#include "refine/run/refinement_cycles.hpp"

namespace {

TEST(ViewerFile, RewrittenAfterEachCycleWhenLsTwoIsFive) {
    // Ls2 5 on the pattern line: the viewer files follow the refinement cycle by cycle.
    const std::vector<std::pair<std::string, std::string>> edits{
        {"   0   0   1   0   4   0   1  10   0   0   0  !-> Patt#: 1", "   0   0   1   0   5   0   0  10   0   0   0  !-> Patt#: 1"}};
    result_tests::PbSO4_Job job(edits);
    auto& st = *job.st;
    ASSERT_EQ(st.Pat.Ls2(1), 5);
    st.Ctl.NCY = 2;
    int status = 0;
    listing_tests::stop_of([&] { refine::Refinement_Cycles(st, status, st.Ctl.MAXS); });
    ASSERT_EQ(status, 0);
    const auto s = prx_tests::Read_Prx(job.file("job1.prx"));
    EXPECT_EQ(s.spacegroup, "P n m a");
    EXPECT_NEAR(s.cell[0], st.Ph.Phase_Metrics(1).Lengths[0], 1e-5);
    ASSERT_EQ(s.atoms.size(), 5u);
    EXPECT_NEAR(s.atoms[0].x[0], st.At.Atom_Par(1, 1), 1e-5);
    EXPECT_FALSE(Tessera::unit_connected(131));
}

} // namespace

namespace {

TEST(ViewerFile, SymmetryModePhaseShowsTheFinalPositions) {
    result_tests::PbSO4_Job job;
    auto& st = *job.st;
    // Mode 1 moves Pb by 0.5 x amplitude x (0.02, 0, 0); amplitude 2 (slot 98 of pattern 1).
    st.Ph.Jbt(1) = -6;
    st.Rec.Vector_Modes.resize(1);
    refine::Mode_Vector_Type m;
    m.Nm = 1;
    m.Atm = "Pb";
    m.Coeff = 0.5f;
    m.V = {0.02f, 0.0f, 0.0f};
    st.Rec.Vector_Modes[0].push_back(m);
    st.PP.Prof_Par(1, 98, 1) = 2.0f;
    Tessera::close_unit(131);
    Tessera::open_unit(131, job.dir.file("job1.prx"), Tessera::Unit_Action::Stream);
    refine::Write_Viewer_Structure_File(st, 1, 0, 131, -10);
    Tessera::close_unit(131);
    const auto s = prx_tests::Read_Prx(job.file("job1.prx"));
    ASSERT_EQ(s.atoms.size(), 5u);
    EXPECT_NEAR(s.atoms[0].x[0], 0.2082, 1e-5);
    EXPECT_NEAR(s.atoms[1].x[0], 0.063, 1e-5);
    // In mode 0 (the cycles) the reference positions.
    Tessera::open_unit(131, job.dir.file("job1.prx"), Tessera::Unit_Action::Stream);
    refine::Write_Viewer_Structure_File(st, 1, 0, 131, 0);
    Tessera::close_unit(131);
    EXPECT_NEAR(prx_tests::Read_Prx(job.file("job1.prx")).atoms[0].x[0], 0.1882, 1e-5);
}

} // namespace
