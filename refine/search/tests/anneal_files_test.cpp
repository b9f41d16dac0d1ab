// The current-structure file of a symmetry-mode phase and the movie frames of a magnetic phase.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cell/crystal_cell.hpp"
#include "math/file_names.hpp"
#include "math/fortran_format.hpp"
#include "math/number_scanning.hpp"
#include "math/value_sigma.hpp"
#include "math/units.hpp"
#include "refine/search/search.hpp"
#include "refine/state/array_allocation.hpp"
#include "scratch_dir.hpp"
#include "symmetry/construction.hpp"

namespace {

using namespace refine;

// A file that cannot be opened gives an empty list, so the size checks in the tests catch it.
std::vector<std::string> lines_of(const std::string& f) {
    std::ifstream in(f);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

// Each test runs in its own scratch directory with a small engine of one pattern and one phase.
// The old working directory is captured when the fixture is built, before SetUp changes it.
struct Anneal_Files : ::testing::Test {
    Test_Support::Scratch_Dir dir{"anneal_files"};
    std::filesystem::path old = std::filesystem::current_path();
    std::unique_ptr<Engine_State> st;
    void SetUp() override {
        std::filesystem::current_path(dir.path());
        Refinement_Dims d;
        d.MaxREFLX = 20;
        d.MaxPOINT = 20;
        d.MaxPARAM = 10;
        d.NPATT = 1;
        d.NATS = 10;
        st = Make_Engine_State(d);
        // The counts are set before the arrays are allocated.
        st->Ctl.Num_Patterns = 1;
        st->Ctl.NPHASE = 1;
        Allocate_Refinement_Arrays(*st);
        // The moments writer remembers between calls that it has written its header, so this is
        // reset for each test; otherwise the expected MULT and SYMM lines could be missing after
        // another test.
        Reset_Annealing_Moments();
    }
    // Runs before the members are destroyed, so the process no longer stands in the scratch
    // directory when its object goes.
    void TearDown() override { std::filesystem::current_path(old); }
    // Sets up phase 1 with a 5 x 6 x 7 right-angled cell. The cell is stored twice, as metrics of
    // the phase and as the cell of the pattern. It can be called again in a test to change group,
    // Jbt or atom count, and Cen goes back to 1 each time.
    void phase(const std::string& group, int jbt, int nat) {
        auto& S = *st;
        TSML_Symmetry::Set_SpaceGroup(group, S.Ph.Phase_SpaceGroup(1));
        TSML_Crystal_Metrics::Set_Cell({5.0f, 6.0f, 7.0f}, {90, 90, 90}, S.Ph.Phase_Metrics(1));
        const float cell[6] = {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f};
        for (int c = 1; c <= 6; ++c) S.PP.Phase_Cell(1, c, 1) = cell[c - 1];
        S.Ph.Jbt(1) = jbt;
        S.Ph.Cen(1) = 1;
        S.Ph.Nat(1) = nat;
        S.Ph.Nvk_Minus(1) = "N";
        S.PP.Irf(1, 1) = 4;
    }
    void atom(int a, const char* label, float x, float y, float z, const char* text = "") {
        st->At.Atom_Label(a) = label;
        st->At.Atom_Typ(a) = "FE";
        st->At.Atom_Text(a) = text;
        st->At.Atom_Par(a, 1) = x, st->At.Atom_Par(a, 2) = y, st->At.Atom_Par(a, 3) = z;
    }
    // Opens a free unit, hands it to the callable and closes it before reading the lines, so
    // buffered output is on disk when it is compared.
    template <class F>
    std::vector<std::string> write(const char* file, F f) {
        int u = 0;
        TSML_Text_Tools::Get_Free_Unit(u);
        EXPECT_EQ(Tessera::open_unit(u, file, Tessera::Unit_Action::Stream), 0);
        f(u);
        Tessera::close_unit(u);
        return lines_of(file);
    }
};

TEST_F(Anneal_Files, StructureOfAModePhase) {
    phase("P 1", 6, 0);
    // A phase without atoms must leave the file completely empty, without even the title line.
    EXPECT_TRUE(write("empty.prx", [&](int u) { Write_Annealing_Structure(*st, 1, 0, u); }).empty());

    phase("P 1", 6, 4);
    atom(1, "Fe1", 0.25f, -0.5f, 0.125f, "# color GOLD");
    atom(2, "Fe2", 0.1f, 0.2f, 0.3f, "# COLOR GOLDEN");
    atom(3, "Fe3", 0.0f, 0.0f, 0.0f, "# radius 0.5 CONN FE FE 0 3.0 BOND FE O 1 2");
    atom(4, "Fe4", 0.5f, 0.5f, 0.5f, "# color DEEPPINK");
    // Mode 2 moves Fe1 by 0.5 x (0.1, 0, -0.2) x amplitude 0.4.
    st->Rec.Vector_Modes.resize(1);
    // Mode number 2 belongs to amplitude slot 97 + 2 = 99, set below. With these numbers x moves
    // by 0.5 * 0.1 * 0.4 = 0.02 and z by 0.5 * -0.2 * 0.4 = -0.04, while y stays.
    Mode_Vector_Type m;
    m.Nm = 2;
    m.Atm = "Fe1";
    m.Coeff = 0.5f;
    m.V = {0.1f, 0.0f, -0.2f};
    st->Rec.Vector_Modes[0].push_back(m);
    st->PP.Prof_Par(1, 99, 1) = 0.4f;
    const auto L = write("simann.prx", [&](int u) { Write_Annealing_Structure(*st, 1, 0, u); });
    // Title, group, cell and box, then four atoms, then one BOND and one CONN line.
    ASSERT_EQ(L.size(), 10u);
    EXPECT_EQ(L[0], "!Title: Current Structure output by Simulated Annealing");
    EXPECT_EQ(L[1].size(), 80u);
    EXPECT_EQ(L[1].substr(0, 10), "SPACEG P 1");
    EXPECT_EQ(L[2].substr(0, 41), "CELL      5.00000     6.00000     7.00000");
    EXPECT_EQ(L[3], "box -0.29 1.29  -0.31 1.31 -0.25 1.25");
    // Coordinates from columns 17, 29 and 41; GOLD replaced by its values, GOLDEN left alone.
    std::string c1(80, ' '), c2(80, ' '), c3(80, ' ');
    // The expected numbers are made with the library's own formatter, so the test checks positions
    // and values without repeating its rules for decimals.
    TSML_Text_Tools::Value_Sigma_Text(0.25f + 0.02f, 0.0f, c1);
    TSML_Text_Tools::Value_Sigma_Text(-0.5f, 0.0f, c2);
    TSML_Text_Tools::Value_Sigma_Text(0.125f - 0.04f, 0.0f, c3);
    auto rt = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
    std::string want = "Atom Fe1    FE  " + rt(c1);
    // Padding to 28 and 40 characters puts the second and third coordinates at their fixed
    // columns, however long the text before them is.
    want.resize(28, ' ');
    want += rt(c2);
    want.resize(40, ' ');
    want += rt(c3) + "   color  1.00 0.84 0.00 1.00";
    EXPECT_EQ(L[4], want);
    // A literal check of 0.25 + 0.02, independent of the formatter that built the expected line.
    EXPECT_NE(L[4].find(" 0.27000"), std::string::npos) << L[4];
    EXPECT_TRUE(L[5].ends_with("   COLOR GOLDEN")) << L[5];
    // Cut before BOND although CONN comes first; DEEPPINK is not taken for PINK.
    EXPECT_TRUE(L[6].ends_with("   radius 0.5 CONN FE FE 0 3.0")) << L[6];
    EXPECT_TRUE(L[7].ends_with("  color  1.00 0.08 0.57 1.00")) << L[7];
    // The keyword lines run to the end of the stored text.
    EXPECT_EQ(L[8], "BOND FE O 1 2" + std::string(37, ' '));
    // The 37 blanks come from the stored width: the text of Fe3 is 43 characters long and 37 more
    // fill it to 80. The CONN line includes the BOND part because it runs on to that end.
    EXPECT_EQ(L[9], "CONN FE FE 0 3.0 BOND FE O 1 2" + std::string(37, ' '));
}

// Checks which atoms appear in a frame, how positions are brought into the cell and what this does
// to the magnetic phase. The frame is written twice to the same unit, to show that the header
// comes just once.
TEST_F(Anneal_Files, MomentFramesOfAMagneticPhase) {
    phase("P 2", 1, 4);
    auto& S = *st;
    S.Ph.Nvk(1) = 1;
    // With k = 1/2 along a, each cell translation along a adds 0.5 to the phase, while
    // translations along b and c add nothing.
    S.Ph.Prop_Vec(1, 1, 1) = 0.5f;
    // Fe1 outside the cell; Fe2 on the two-fold axis; Fe3 on the second vector; Fe4 of kind 3.
    atom(1, "Fe1", -0.25f, 0.1f, 0.3f);
    // Both operators map this atom onto itself, so the frame has one ATOM line for it with two
    // moment lines below.
    atom(2, "Fe2", 0.0f, 0.2f, 0.0f);
    atom(3, "Fe3", 0.1f, 0.1f, 0.1f);
    atom(4, "Fe4", 0.2f, 0.2f, 0.2f);
    for (int a = 1; a <= 4; ++a) {
        // Fe4 gets N_t 3 and Fe3 the second vector; neither of them occurs in the expected frame.
        S.At.N_t(a) = a == 4 ? 3 : 1;
        S.At.Vek(a) = a == 3 ? 2 : 1;
        S.At.Mag(a) = 1;
        S.At.Atom_Par(a, 6) = 1.0f, S.At.Atom_Par(a, 7) = 2.0f, S.At.Atom_Par(a, 8) = 3.0f;
        S.At.Atom_Par(a, 12) = 0.1f;
    }
    // The second operator carries the time-reversed two-fold about z and a phase shift.
    S.Ph.Mag_Rot(1, 1, 1) = 1;
    // The code -2 is the reversed two-fold about z, with diagonal 1 1 -1, so the moment (1, 2, 3)
    // becomes (1, 2, -3) in the second image.
    S.Ph.Mag_Rot(1, 1, 2) = -2;
    S.Ph.Mag_Phase(1, 1, 2) = 0.25f;
    const auto L = write("frames.snl", [&](int u) {
        Write_Annealing_Moments(S, 1, 0, u);
        Write_Annealing_Moments(S, 1, 0, u);
    });
    auto sk = [](float a, float b, float c, float ph) {
        return Tessera::format("(A,5X,6F12.5,F9.5)", {std::string("Sk_j "), a, b, c, 0.0f, 0.0f, 0.0f, ph});
    };
    auto at = [](const char* l, float x, float y, float z) {
        return Tessera::format("(A,A,1X,3F12.5,5X,A)", {std::string("ATOM "), std::string(l), x, y, z, std::string("FE  ")});
    };
    // Fe1 moves from x = -0.25 to 0.75, which raises its phase from 0.1 to 0.6. The second
    // operator takes 0.75 to -0.75 and one cell on to 0.25: 0.6 + 0.25 for the operator + 0.5 for
    // the cell = 1.35. Fe2 needs no translation, so its second phase is 0.1 + 0.25 = 0.35.
    const std::vector<std::string> frame{
        "     2",
        at("Fe1   ", 0.75f, 0.1f, 0.3f), sk(1, 2, 3, 0.6f),
        at("Fe1   ", 0.25f, 0.1f, 0.7f), sk(1, 2, -3, 1.35f),
        at("Fe2   ", 0.0f, 0.2f, 0.0f), sk(1, 2, 3, 0.1f),
        sk(1, 2, 3, 0.1f), sk(1, 2, -3, 0.35f),
    };
    std::vector<std::string> want{"MULT   2  2", "SYMM x,y,z", "SYMM -x,y,-z"};
    // Three header lines and two frames of eight lines, with no second header between them.
    ASSERT_EQ(L.size(), want.size() + 2 * frame.size());
    // Just the beginning of the header lines is compared, so padding at their ends does not
    // matter.
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(L[k].substr(0, want[k].size()), want[k]) << L[k];
    for (std::size_t k = 0; k < frame.size(); ++k) {
        EXPECT_EQ(L[3 + k], frame[k]) << k;
        EXPECT_EQ(L[3 + frame.size() + k], frame[k]) << k;
    }
    // The stored phase of Fe1 is not changed by the frame.
    EXPECT_FLOAT_EQ(S.At.Atom_Par(1, 12), 0.1f);
}

// The frame's phase of an atom on a numbered vector is that of k_n whether Vek is n or -n, as the
// structure factors and the P 1 magnetic CIF take it: a list completed with -k (the pair k_n, -k_n
// holds the real moment) and a list written out by the user (-n pairs k_n with the vector after it).
// Fe1 lies one cell off along a: its phase gains t.k1 = +0.5 (the -k1 vector's -0.5 before).
TEST_F(Anneal_Files, AtomOnANegativeVectorTakesItsOwnVectorsPhase) {
    struct Case {
        const char* what;
        int nvk;
        const char* minus;
        int vek;
    };
    // All four cases must give the same phase, 0.1 + 0.5 = 0.6, whatever the sign of Vek and
    // however the list was made.
    const Case cases[] = {{"completed list, Vek -1", 4, "Y", -1},
                          {"completed list, Vek 1", 4, "Y", 1},
                          {"written list, Vek -1", 2, "N", -1},
                          {"written list, Vek 1", 2, "N", 1}};
    for (const auto& c : cases) {
        phase("P 1", 1, 1);
        auto& S = *st;
        S.Ph.Nvk(1) = c.nvk;
        S.Ph.Nvk_Minus(1) = c.minus;
        // The order is that of a completed list: k1, k2, -k1, -k2. The written list of two is k1
        // followed by -k1, so its second vector is taken from the third row.
        const float k[4][3] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {-0.5f, 0, 0}, {0, -0.5f, 0}};
        for (int v = 1; v <= c.nvk; ++v)
            for (int q = 0; q < 3; ++q)
                S.Ph.Prop_Vec(1, v, q + 1) = c.nvk == 2 && v == 2 ? k[2][q] : k[v - 1][q];
        atom(1, "Fe1", -0.25f, 0.1f, 0.3f);
        S.At.N_t(1) = 1;
        S.At.Vek(1) = c.vek;
        S.At.Mag(1) = 1;
        S.At.Atom_Par(1, 6) = 1.0f;
        S.At.Atom_Par(1, 12) = 0.1f;
        S.Ph.Mag_Rot(1, 1, 1) = 1;
        S.Ph.Mag_Phase(1, 1, 1) = 0.0f;
        const auto L = write("vector.snl", [&](int u) { Write_Annealing_Moments(S, 1, 0, u); });
        ASSERT_GE(L.size(), 1u) << c.what;
        const std::string want = Tessera::format(
            "(A,5X,6F12.5,F9.5)", {std::string("Sk_j "), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6f});
        bool found = false;
        // The header is not reset between the cases, so the position of the moment line varies;
        // the test looks for its text in all lines, leaving out the leading tag.
        for (const auto& l : L) found = found || l.find(want.substr(5)) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": " << (L.empty() ? std::string() : L.back());
    }
}

// In a centric phase of P 1 the inversion supplies the second operator, so one atom gives two
// images.
TEST_F(Anneal_Files, CentricPhaseAddsTheInvertedOperators) {
    phase("P 1", 1, 1);
    auto& S = *st;
    // Set after phase(), which puts Cen back to 1.
    S.Ph.Cen(1) = 2;
    S.Ph.Nvk(1) = 1;
    S.Ph.Prop_Vec(1, 1, 1) = 0.5f;
    atom(1, "Fe1", 0.1f, 0.2f, 0.3f);
    S.At.N_t(1) = 1;
    S.At.Vek(1) = 1;
    S.At.Mag(1) = 1;
    S.At.Atom_Par(1, 6) = 1.0f;
    S.At.Atom_Par(1, 12) = 0.1f;
    // The inverted operator takes the matrix of operator 1 and the phase shift stored for operator 2.
    S.Ph.Mag_Rot(1, 1, 1) = 1;
    S.Ph.Mag_Phase(1, 1, 1) = 0.0f;
    S.Ph.Mag_Phase(1, 1, 2) = 0.125f;
    const auto L = write("centric.snl", [&](int u) { Write_Annealing_Moments(S, 1, 0, u); });
    // Two header lines, the count line, and an ATOM line with its moment line for each of the two
    // images.
    ASSERT_EQ(L.size(), 7u);
    EXPECT_EQ(L[0], "MULT   2  1");
    EXPECT_EQ(L[2], "     2");
    EXPECT_EQ(L[5], Tessera::format("(A,A,1X,3F12.5,5X,A)", {std::string("ATOM "), std::string("Fe1   "), 0.9f, 0.8f, 0.7f, std::string("FE  ")}));
    // The inverted atom goes from -0.1 to 0.9, one cell along a: 0.1 + 0.125 + 0.5 = 0.725. The
    // moment keeps its sign, since the matrix of operator 1 is used.
    EXPECT_EQ(L[6], Tessera::format("(A,5X,6F12.5,F9.5)", {std::string("Sk_j "), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.725f}));
}

} // namespace

// ---------------------------------------------------------------- magnetic phases in the solution files

#include "refine/controlfile/blocks.hpp"
#include "symtab/settings_table.hpp"

namespace {

using namespace refine;

// Read in binary mode so that the line ends reach the reader as stored. A missing file gives an
// empty text.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TESSERA_SOURCE_DIR) + "/refine/controlfile/tests/data/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds an engine for reading a phase header, larger in parameters and constraints than that of
// the annealing tests.
std::unique_ptr<Engine_State> phase_state() {
    // A static initialiser, so the settings table is built once per process however many engines
    // the tests create.
    static bool table = (TSML_Group_Tables::Init_Settings_Table(), true);
    (void)table;
    Refinement_Dims d;
    d.NPATT = 1;
    d.NPHT = 2;
    d.NATS = 10;
    d.MPAR = 200;
    d.NCONST = 8;
    d.MaxREFLX = 20;
    d.MaxPOINT = 20;
    d.MaxPARAM = 10;
    auto st = Make_Engine_State(d);
    st->Ctl.Num_Patterns = 1;
    st->Ctl.NPHASE = 1;
    st->Ctl.SINGLE_FORM = true;
    st->Pat.Patt_Flag(1) = 1;
    st->Pat.Npr_Patt(1) = 7;
    Allocate_Refinement_Arrays(*st);
    return st;
}

bool read_header(Engine_State& st, const std::string& text) {
    auto src = Line_Source::From_Text(text, "job.so1");
    Pcr_Reader r(st, src);
    // The status is shared by all reads, so it is cleared here; a message shown by a failing test
    // then belongs to this read.
    TSML_Text_Tools::FindFMT_Status = {};
    int nat = -1;
    return Read_Phase_Header(r, 1, nat);
}

// Tests by round trip: a header is read into one engine, written as solution 1 and read into a
// second one. What the second engine holds can have come just from the file.
struct Solution_Magnetic : ::testing::Test {
    Test_Support::Scratch_Dir dir{"solution_magnetic"};
    std::filesystem::path old = std::filesystem::current_path();
    void SetUp() override { std::filesystem::current_path(dir.path()); }
    void TearDown() override { std::filesystem::current_path(old); }
    // The phase block of solution 1 read back by the phase-header reader.
    std::unique_ptr<Engine_State> round(Engine_State& a, std::string& so1) {
        // With one solution a single file, job.so1, is written. Its cost is set because the block
        // prints it in its heading line.
        a.Rec.Nsolu = 1;
        a.Rec.Best_Costs = {2.5f};
        Job_Code(a.Pat) = "job";
        Write_Phase_Block(a, 1);
        std::ifstream in("job.so1");
        std::stringstream s;
        s << in.rdbuf();
        so1 = s.str();
        // A fresh engine, not the one that wrote the file, so a value that was not written cannot
        // pass the comparison.
        auto b = phase_state();
        EXPECT_TRUE(read_header(*b, so1)) << TSML_Text_Tools::FindFMT_Status.Mess_Lines[0].trimmed() << "\n" << so1;
        return b;
    }
};

TEST_F(Solution_Magnetic, MagneticMatricesAndPhasesReadBack) {
    const std::string text =
        "Mag\n!\n!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n"
        "   0   0   0 0.0 0.0 1.0   1   0   1   0   0          0.000   0   5   0\n!\n"
        "P -1                     <--Space group symbol\n!Nsym Cen Laue MagMat\n   2   1   1   1\n"
        "!S11 S12 S13     T1        S21 S22 S23     T2    S31 S32 S33       T3\n"
        "!M11 M12 M13  M21 M22 M23  M31 M32 M33     Ph\n"
        "   1   0   0    0.000000   0   1   0    0.000000   0   0   1    0.000000\n"
        "   1   0   0   0   1   0   0   0   1    0.000000\n"
        "  -1   0   0    0.000000   0  -1   0    0.000000   0   0  -1    0.000000\n"
        "   1   0   0   0   1   0   0   0  -1    0.250000\n";
    auto a = phase_state();
    ASSERT_TRUE(read_header(*a, text)) << TSML_Text_Tools::FindFMT_Status.Mess_Lines[0].trimmed();
    // Confirms first that the second matrix of the text, diagonal 1 1 -1, was stored as the
    // reversed table entry 2; without this the round trip could agree on a wrong code.
    ASSERT_EQ(a->Ph.Mag_Rot(1, 1, 2), -2);
    std::string so1;
    auto b = round(*a, so1);
    EXPECT_NE(so1.find("!M11 M12 M13  M21 M22 M23  M31 M32 M33     Ph\n"), std::string::npos) << so1;
    // Time-reversed two-fold axis along z: reference matrix 2 with the sign of the code.
    EXPECT_NE(so1.find("   1   0   0   0   1   0   0   0  -1    0.250000\n"), std::string::npos) << so1;
    // Codes and phases are compared for each operator, not just the text, so both the writer and
    // the reader are covered.
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(b->Ph.Mag_Rot(1, 1, k), a->Ph.Mag_Rot(1, 1, k)) << k;
        EXPECT_FLOAT_EQ(b->Ph.Mag_Phase(1, 1, k), a->Ph.Mag_Phase(1, 1, k)) << k;
    }
}

TEST_F(Solution_Magnetic, TimeReversalReadsBack) {
    auto a = phase_state();
    ASSERT_TRUE(read_header(*a, fixture("phase_timerev.pcr")));
    std::string so1;
    auto b = round(*a, so1);
    // The note after the symbol and the time-reversal line must follow each other directly, which
    // is why they are checked as one string.
    EXPECT_NE(so1.find("P n m a              Magnetic symmetry below\n! Time Reversal Operations on Crystal Space Group\n  1 -1  1 -1 -1\n"),
              std::string::npos) << so1;
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(b->Ph.Time_Rev(1, i), a->Ph.Time_Rev(1, i)) << i;
}

TEST_F(Solution_Magnetic, MagdomLinesCarryTheCurrentPopulations) {
    auto a = phase_state();
    ASSERT_TRUE(read_header(*a, fixture("phase_magdom.pcr"))) << TSML_Text_Tools::FindFMT_Status.Mess_Lines[0].trimmed();
    auto& set = a->Rec.Magdom_Set[std::size_t(a->Ph.MAGDOM_INDEX(1) - 1)];
    ASSERT_EQ(set.N_Dom, 2);
    // As in a run: parameter number 2, multiplier 1 for the first population, now at 0.7.
    set.Dom[0].Dom_Pop[0] = 0.7f;
    set.Dom[0].Dom_Num[0] = 2.0f;
    set.Dom[0].Dom_Code[0] = 1.0f;
    set.Dom[1].Dom_Pop[0] = 0.3f;
    set.Twin = true; // kept on the rewritten lines, or the read-back would lose it
    std::string so1;
    auto b = round(*a, so1);
    EXPECT_NE(so1.find("MAGDOM x,y,z,-1 :   0.70000   21.00"), std::string::npos) << so1;
    // The match includes the newline right after TWIN, so trailing blanks on the line would fail
    // it.
    EXPECT_NE(so1.find("MAGDOM -x,y,-z,-1 :   0.30000    0.00    TWIN\n"), std::string::npos)
        << so1; // no padding
    // The rewritten line stays in the engine.
    EXPECT_NE(a->Ph.Phase_Commands(1, 1).str().find("0.70000"), std::string::npos);
    const auto& back = b->Rec.Magdom_Set[std::size_t(b->Ph.MAGDOM_INDEX(1) - 1)];
    ASSERT_EQ(back.N_Dom, 2);
    EXPECT_TRUE(back.Twin);
    EXPECT_FLOAT_EQ(back.Dom[0].Dom_Pop[0], 0.7f);
    // The header reader leaves the whole codeword in Dom_Code; at this stage it is not yet split
    // into number and multiplier, hence 21 and not 1.
    EXPECT_FLOAT_EQ(back.Dom[0].Dom_Code[0], 21.0f);
    EXPECT_FLOAT_EQ(back.Dom[1].Dom_Pop[0], 0.3f);
}

} // namespace
