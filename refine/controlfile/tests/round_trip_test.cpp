// The whole control file read, written, read and written again: the second text equals the first byte
// for byte and the two states are the same store for store; the crystal phases of the written file
// read back through the structure front end of the other programs with the same cell, group and atoms.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "atoms/atom_records.hpp"
#include "cell/crystal_cell.hpp"
#include "math/fortran_format.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "scratch_dir.hpp"
#include "read_support.hpp"
#include "refine/setup/structure_file.hpp"
#include "structfiles/structfile_error.hpp"
#include "symmetry/spacegroup_record.hpp"

using namespace refine;
using TSML_Text_Tools::FindFMT_Status;
namespace fs = std::filesystem;

namespace {

Refinement_Dims corpus_dims() { return read_support::Corpus_Dims(); }

using read_support::Slurp;
using read_support::Status_Text;

struct Corpus_File {
    const char* name;
    const char* job;
    const char* data_file; // single-pattern form: the command line's data file
    std::vector<const char*> data_files;
};

const Corpus_File Corpus[] = {
    {"pbso4_xray.pcr", "pbso4_xray", "", {"PBSO4.XRA"}},
    {"single_neutron.pcr", "nac", "nac.dat", {"nac.dat"}},
    {"two_patterns.pcr", "two_patterns", "", {"xray.dat", "neutron.dat"}},
    // PbSO4 with shifts, size harmonics, quartic strain and the Lorentzian strain line (mmm).
    {"microstructure_pbso4.pcr", "microstructure_pbso4", "", {"PBSO4.XRA"}},
    // A Laue job (Cry 1, Uni 10): its data-file line has no extension and Ls2 is 0.
    {"laue_job.pcr", "laue", "", {"laue.int", "laue_pbso4.hkl"}},
    // TOF profile values too small for their fields' decimals (Sig-0 0.000123 in F11.3): kept as read.
    {"small_values_tof.pcr", "small_values_tof", "corundum_tof.xys", {"corundum_tof.xys"}},
};

class RoundTrip : public ::testing::TestWithParam<Corpus_File> {
protected:
    Test_Support::Scratch_Dir dir{"cfcore_round_trip"};
    fs::path old = fs::current_path();
    void SetUp() override { fs::current_path(dir.path()); }
    void TearDown() override { fs::current_path(old); }

    std::unique_ptr<Engine_State> read(const std::string& text) {
        const auto& c = GetParam();
        auto st = Make_Engine_State(corpus_dims());
        Job_Code(st->Pat) = c.job;
        std::string dat = c.data_file;
        if (!dat.empty()) {
            st->Pat.Dat_File(1) = dat.substr(0, dat.rfind('.'));
            st->Pat.Dat_Ext(1) = dat.substr(dat.rfind('.'));
        }
        Line_Source src = Line_Source::From_Text(text, c.name);
        Read_Control_File(*st, src);
        return st;
    }
};


} // namespace

TEST_P(RoundTrip, SecondWriteIsTheFirstAndTheStatesAgree) {
    const auto& c = GetParam();
    for (const char* f : c.data_files) std::ofstream(dir.file(f)) << "data\n";
    auto a = read(Slurp(std::string(TESSERA_TEST_DATA) + "/" + c.name));
    ASSERT_EQ(FindFMT_Status.Err_Code, 0) << Status_Text();
    const std::string first = Control_File_Text(*a);
    auto b = read(first);
    ASSERT_EQ(FindFMT_Status.Err_Code, 0) << Status_Text() << "\n" << first;
    const std::string second = Control_File_Text(*b);
    EXPECT_EQ(first, second);
    // The writer's preparation has run on both states; a third read equals the second.
    auto c3 = read(second);
    ASSERT_EQ(FindFMT_Status.Err_Code, 0) << Status_Text();
    (void)Control_File_Text(*c3);
    EXPECT_EQ(Differing_Stores(*b, *c3), std::vector<std::string>{});
    EXPECT_EQ(Differing_Stores(*a, *b), std::vector<std::string>{});

    // Every phase of the written file as the structure front end of the other programs gives it: the
    // values the engine read, bit for bit; a phase without crystal atoms refused, naming the phase.
    const std::string written = (dir.path() / "front_end.pcr").string();
    std::ofstream(written) << first;
    for (int p = 1; p <= b->Ctl.NPHASE; ++p) {
        TSML_Crystal_Metrics::Cell_Type cell;
        TSML_Symmetry::SpaceGroup_Type group;
        TSML_Atoms::Atom_List_Type atoms;
        Read_Structure_File(written, cell, group, atoms, "pcr", p);
        const int jbt = b->Ph.Jbt(p);
        if (!(jbt == 0 || std::abs(jbt) == 2 || jbt == 6 || std::abs(jbt) == 3)) {
            EXPECT_TRUE(TSML_Structure_Files::Err_Structfile.Err_Flag) << p;
            EXPECT_NE(TSML_Structure_Files::Err_Structfile.message().find("Phase " + std::to_string(p)),
                      std::string::npos);
            continue;
        }
        ASSERT_FALSE(TSML_Structure_Files::Err_Structfile.Err_Flag)
            << p << ": " << TSML_Structure_Files::Structfile_Error_With_Place();
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(cell.Lengths[k], b->PP.Phase_Cell(p, k + 1, 1)) << p;
            EXPECT_EQ(cell.Angles[k], b->PP.Phase_Cell(p, k + 4, 1)) << p;
        }
        const auto& g = b->Ph.Phase_SpaceGroup(p);
        EXPECT_EQ(group.Multiplicity, g.Multiplicity) << p;
        EXPECT_EQ(group.Hall_Symbol.trimmed(), g.Hall_Symbol.trimmed()) << p;
        const bool listed = !(std::abs(jbt) == 3 || (std::abs(jbt) == 2 && b->Ph.Nat(p) == 0));
        ASSERT_EQ(atoms.N_Atoms, listed ? b->Ph.Nat(p) : 0) << p;
        int first_atom = 0;
        for (int q = 1; q < p; ++q) first_atom += b->Ph.Nat(q);
        for (int i = 0; i < atoms.N_Atoms; ++i) {
            const int j = first_atom + i + 1;
            EXPECT_EQ(atoms.Atoms[i].Label.trimmed(), b->At.Atom_Label(j).trimmed());
            for (int k = 0; k < 3; ++k) EXPECT_EQ(atoms.Atoms[i].X[k], b->At.Atom_Par(j, k + 1));
            EXPECT_EQ(atoms.Atoms[i].Biso, b->At.Atom_Par(j, 4));
            EXPECT_EQ(atoms.Atoms[i].Occ, b->At.Atom_Par(j, 5));
            EXPECT_EQ(atoms.Atoms[i].Th_Type.trimmed(), b->At.N_t(j) == 2 ? "aniso" : "isotr");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, RoundTrip, ::testing::ValuesIn(Corpus), [](const auto& info) {
    std::string n = info.param.name;
    return n.substr(0, n.find('.'));
});

// The PbSO4 job: the values the README's main job starts from.
TEST(RoundTripPbSO4, TheJobAsRead) {
    Test_Support::Scratch_Dir dir{"cfcore_pbso4"};
    const fs::path old = fs::current_path();
    fs::current_path(dir.path());
    std::ofstream(dir.file("PBSO4.XRA")) << "data\n";
    auto st = Make_Engine_State(corpus_dims());
    Job_Code(st->Pat) = "pbso4_xray";
    Line_Source src = Line_Source::From_Text(Slurp(std::string(TESSERA_TEST_DATA) + "/pbso4_xray.pcr"), "pbso4_xray.pcr");
    Read_Control_File(*st, src);
    fs::current_path(old);
    ASSERT_EQ(FindFMT_Status.Err_Code, 0) << Status_Text();
    EXPECT_EQ(st->Pat.Dat_File(1).trimmed(), "PBSO4");
    EXPECT_EQ(st->Pat.Dat_Ext(1).trimmed(), ".XRA");
    EXPECT_EQ(st->Ctl.NPHASE, 1);
    EXPECT_EQ(st->Ph.Nat(1), 5);
    EXPECT_EQ(st->Ph.Phase_SpaceGroup(1).Multiplicity, 8);
    EXPECT_EQ(st->At.Atom_Label(5).trimmed(), "O3");
    EXPECT_NEAR(st->At.Atom_Par(1, 1), 0.1882f, 1e-6);
    EXPECT_NEAR(st->PP.Phase_Cell(1, 1, 1), 8.48f, 1e-5);
}

// The PbSO4 file as a rigid-group phase of free atoms (labels without digits) reads the crystal
// atoms' values; its written phase reads back to the same atoms.
TEST(RoundTripPbSO4, RigidGroupPhaseOfFreeAtoms) {
    Test_Support::Scratch_Dir dir{"cfcore_later"};
    const fs::path old = fs::current_path();
    fs::current_path(dir.path());
    std::ofstream(dir.file("PBSO4.XRA")) << "data\n";
    const std::string crystal = Slurp(std::string(TESSERA_TEST_DATA) + "/pbso4_xray.pcr");
    std::string text = crystal;
    const std::string header = "   5   0   0   0   0   0   0          0.0000   0   0\n";
    text.replace(text.find(header), header.size(), "   5   0   0   4   0   0   0          0.0000   0   0\n");
    for (const char* l : {"O1 ", "O2 ", "O3 "}) {
        const auto k = text.find(std::string("\n") + l);
        ASSERT_NE(k, std::string::npos) << l;
        text[k + 2] = char('a' + (l[1] - '1'));
    }
    auto a = Make_Engine_State(corpus_dims());
    auto b = Make_Engine_State(corpus_dims());
    Line_Source sa = Line_Source::From_Text(crystal, "pbso4_xray.pcr");
    Line_Source sb = Line_Source::From_Text(text, "pbso4_rigid.pcr");
    Read_Control_File(*a, sa);
    Read_Control_File(*b, sb);
    EXPECT_EQ(FindFMT_Status.Err_Code, 0) << FindFMT_Status.Err.message();
    fs::current_path(old);
    EXPECT_EQ(b->Ph.Jbt(1), 4);
    for (int i = 1; i <= 5; ++i)
        for (int c = 1; c <= 5; ++c) {
            EXPECT_FLOAT_EQ(b->At.Atom_Par(i, c), a->At.Atom_Par(i, c)) << i << " " << c;
            EXPECT_FLOAT_EQ(b->At.Atom_Mult(i, c), a->At.Atom_Mult(i, c)) << i << " " << c;
        }
    EXPECT_EQ(b->At.Atom_Label(3).trimmed(), "Oa");
}

// What a run's rewrite of a Laue job changes in its output flags and data-file line: Ls2 0 is read
// as 4 (the plotted pattern always gets the live plot), and a name without extension is read as the
// file that was found, .dat before .int. Both are written as read, so the rewritten file runs as the
// first did and reads back to the same state. A powder pattern's name gains its extension the same way.
TEST(RoundTripLaue, LivePlotAndDataExtensionAreWrittenAsRead) {
    Test_Support::Scratch_Dir dir{"cfcore_laue"};
    const fs::path old = fs::current_path();
    fs::current_path(dir.path());
    const std::string text = Slurp(std::string(TESSERA_TEST_DATA) + "/laue_job.pcr");
    const std::string flags_0 = "   0   0   1   0   0   0   1   0   0   4   0  !-> Patt#: 1\n";
    const std::string flags_4 = "   0   0   1   0   4   0   1   0   0   4   0  !-> Patt#: 1\n";
    auto replaced = [](std::string t, const std::string& from, const std::string& to) {
        const auto at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    auto read = [](const std::string& t) {
        auto st = Make_Engine_State(corpus_dims());
        Job_Code(st->Pat) = "laue";
        Line_Source src = Line_Source::From_Text(t, "laue.pcr");
        Read_Control_File(*st, src);
        return st;
    };
    struct Case {
        const char* data_line; // as the user wrote it
        std::vector<const char*> present;
        const char* written;
        int ls2;
    };
    const Case cases[] = {
        {"laue", {"laue.int"}, "laue.int", 0},
        {"laue", {"laue.int", "laue.dat"}, "laue.dat", 0},
        {"laue.int", {"laue.int", "laue.dat"}, "laue.int", 0},
        {"laue.int", {"laue.int"}, "laue.int", 4},
        {"laue", {"laue.int"}, "laue.int", -4}, // the stop-request value stays as it is
        {"laue", {"laue.int"}, "laue.int", 1},
    };
    for (const Case& c : cases) {
        const std::string tag = std::string(c.data_line) + " Ls2 " + std::to_string(c.ls2);
        for (const char* f : {"laue.int", "laue.dat"}) fs::remove(f);
        std::ofstream("laue_pbso4.hkl") << "data\n";
        for (const char* f : c.present) std::ofstream(f) << "data\n";
        std::string user = replaced(text, "\nlaue\n", std::string("\n") + c.data_line + "\n");
        std::string ls2 = flags_0;
        ls2.replace(16, 4, Tessera::fmt_I(c.ls2, 4));
        user = replaced(user, flags_0, ls2);
        auto a = read(user);
        ASSERT_EQ(FindFMT_Status.Err_Code, 0) << tag << Status_Text();
        const int expected_ls2 = c.ls2 == 0 ? 4 : c.ls2;
        EXPECT_EQ(a->Pat.Ls2(1), expected_ls2) << tag;
        const std::string first = Control_File_Text(*a);
        EXPECT_NE(first.find(std::string("\n") + c.written + "\n"), std::string::npos) << tag << "\n" << first;
        std::string flags = flags_0;
        flags.replace(16, 4, Tessera::fmt_I(expected_ls2, 4));
        EXPECT_NE(first.find(flags), std::string::npos) << tag << "\n" << first;
        auto b = read(first);
        ASSERT_EQ(FindFMT_Status.Err_Code, 0) << tag << Status_Text();
        EXPECT_EQ(b->Pat.Ls2(1), expected_ls2) << tag;
        EXPECT_EQ(b->Pat.Dat_File(1).trimmed(), a->Pat.Dat_File(1).trimmed()) << tag;
        EXPECT_EQ(b->Pat.Dat_Ext(1).trimmed(), a->Pat.Dat_Ext(1).trimmed()) << tag;
        EXPECT_EQ(Control_File_Text(*b), first) << tag;
        // The user's file with the two written items already in place reads to the same state.
        if (c.ls2 == 0 && std::string(c.data_line) == "laue") {
            auto u = read(replaced(replaced(user, flags_0, flags_4), "\nlaue\n", std::string("\n") + c.written + "\n"));
            ASSERT_EQ(FindFMT_Status.Err_Code, 0) << tag << Status_Text();
            (void)Control_File_Text(*u);
            EXPECT_EQ(Differing_Stores(*a, *u), std::vector<std::string>{}) << tag;
        }
    }
    fs::current_path(old);
}

// A two-pattern powder job whose XY data carry their own abscissae: the run's set-up asks for the
// variable-step .prf form (Prf 1 becomes -3), and the rewrite keeps that form, which the next run
// writes the same files with. For constant-wavelength patterns the control file takes Prf as written.
TEST(RoundTripPrf, ProfileFileFormIsWrittenAsTheRunHoldsIt) {
    Test_Support::Scratch_Dir dir{"cfcore_prf"};
    const fs::path old = fs::current_path();
    fs::current_path(dir.path());
    for (const char* f : {"xray.dat", "neutron.dat"}) std::ofstream(f) << "data\n";
    auto read = [](const std::string& t) {
        auto st = Make_Engine_State(corpus_dims());
        Job_Code(st->Pat) = "two_patterns";
        Line_Source src = Line_Source::From_Text(t, "two_patterns.pcr");
        Read_Control_File(*st, src);
        return st;
    };
    // Ls2 of pattern 1 is read as 4 (the live plot).
    auto flags = [](int prf, int n) {
        const std::string head = n == 1 ? "   0   0   1   0   4   0" : "   0   0   1   0   0   0";
        return head + Tessera::fmt_I(prf, 4) + "  10   0   0   0  !-> Patt#: " + std::to_string(n) + "\n";
    };
    auto a = read(Slurp(std::string(TESSERA_TEST_DATA) + "/two_patterns.pcr"));
    ASSERT_EQ(FindFMT_Status.Err_Code, 0) << Status_Text();
    ASSERT_EQ(a->Ctl.Num_Patterns, 2);
    for (const int prf : {1, -3, 3}) {
        for (int n = 1; n <= 2; ++n) a->Pat.Prf(n) = prf;
        const std::string first = Control_File_Text(*a);
        for (int n = 1; n <= 2; ++n)
            EXPECT_NE(first.find(flags(prf, n)), std::string::npos) << prf << " " << n << "\n" << first;
        auto b = read(first);
        ASSERT_EQ(FindFMT_Status.Err_Code, 0) << prf << Status_Text();
        for (int n = 1; n <= 2; ++n) EXPECT_EQ(b->Pat.Prf(n), prf) << n;
        EXPECT_EQ(Control_File_Text(*b), first) << prf;
    }
    fs::current_path(old);
}

namespace {

// pbso4_xray.pcr with one text replaced, read whole.
struct Edited_Read {
    Test_Support::Scratch_Dir dir{"cfcore_edited"};
    fs::path old = fs::current_path();
    Edited_Read() {
        fs::current_path(dir.path());
        std::ofstream(dir.file("PBSO4.XRA")) << "data\n";
    }
    ~Edited_Read() { fs::current_path(old); }
    std::unique_ptr<Engine_State> read(const std::string& from, const std::string& to) {
        std::string text = Slurp(std::string(TESSERA_TEST_DATA) + "/pbso4_xray.pcr");
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        auto st = Make_Engine_State(corpus_dims());
        Job_Code(st->Pat) = "pbso4_xray";
        Line_Source src = Line_Source::From_Text(text, "pbso4_xray.pcr");
        Read_Control_File(*st, src);
        return st;
    }
};

} // namespace

// Values that no item can hold are refused with their line, before a run or the rewritten file uses them.
TEST(EditedControlFile, ValuesNoItemHoldsAreRefusedWithTheirLine) {
    const struct {
        const char* name;
        std::string from, to;
        std::string said; // a message line, trimmed
        int line;
    } cases[] = {
        {"Bkpos beyond a real", "0.50000   40.000", "0.50000    1e39", "beyond the range of a real number (about 3.4E38) for item 4", 18},
        {"1e308 in a cell item", "0.50000   40.000", "0.50000   1e308", "beyond the range of a real number (about 3.4E38) for item 4", 18},
        {"Wdt 1e20", "40.000  8.0000", "40.000 1e20", "Wdt, the range of a peak in FWHM units, above 1000 for pattern 1", 18},
        {"excluded region reversed", "       10.00       16.00", "       16.00       10.00",
         "Excluded region 1 of pattern 1 ends below its start (LowT HighT in this order)", 34},
        {"W_PAT word", "W_PAT   1.000", "W_PAT   xyz", "Error reading the weights of the patterns on the W_PAT line", 4},
        {"W_PAT beyond a real", "W_PAT   1.000", "W_PAT   1e39", "Error reading the weights of the patterns on the W_PAT line", 4},
        {"pattern flag NaN", "NPATT      1       1", "NPATT      1     NaN",
         "Error reading the pattern flags on the NPATT line (integers, 0 or 1)", 3},
        // The NPATT line's columns are fixed: a tab is named, not guessed at.
        {"tab on the NPATT line", "NPATT      1       1", "NPATT\t1\t1", "The NPATT line holds a tab", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Edited_Read e;
        e.read(c.from, c.to);
        EXPECT_EQ(FindFMT_Status.Err_Code, 100);
        const std::string m = read_support::Message_Lines();
        EXPECT_NE(m.find(c.said), std::string::npos) << m;
        EXPECT_NE(m.find("line: " + std::to_string(c.line)), std::string::npos) << m;
    }
}

// Tabs separate the fields of the free-format lines as blanks do.
TEST(EditedControlFile, TabsReadAsBlanks) {
    const struct {
        const char* name;
        std::string from, to;
    } cases[] = {
        {"atom of a one-letter label", "S      S       0.06300", "S\tS\t0.06300"},
        {"atom line", "Pb     PB      0.18820  0.25000", "Pb\tPB\t0.18820\t0.25000"},
        {"space group, tab before the remark", "P n m a                  <--", "P n m a\t<--"},
        {"space group, tabs in the symbol", "P n m a", "P\tn\tm\ta"},
        {"wavelength line", " 1.540500 1.544300  0.50000", "\t1.540500\t1.544300\t0.50000"},
        {"data-file name", "\nPBSO4.XRA\n", "\n\tPBSO4.XRA\t\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Edited_Read e;
        auto ref = e.read("P n m a", "P n m a");
        ASSERT_EQ(FindFMT_Status.Err_Code, 0) << Status_Text();
        auto st = e.read(c.from, c.to);
        ASSERT_EQ(FindFMT_Status.Err_Code, 0) << Status_Text();
        EXPECT_EQ(st->Ph.Phase_SpG(1).trimmed(), ref->Ph.Phase_SpG(1).trimmed());
        EXPECT_EQ(st->Ph.Nat(1), ref->Ph.Nat(1));
        EXPECT_FLOAT_EQ(st->Pat.Lambda1_2(1, 1), 1.5405f);
        EXPECT_EQ(Differing_Stores(*ref, *st), std::vector<std::string>{});
    }
}

// A line too many at the end of a block (here a codewords line after its last line) is named where it
// stands, with the block the reader expected after it, not at a later line of the next block that only
// looks wrong because the lines have shifted: before a pattern's profile block and before a phase.
TEST(RoundTripLines, LineTooManyBeforeTheNextBlockNamed) {
    Test_Support::Scratch_Dir dir{"cfcore_extra"};
    const fs::path old = fs::current_path();
    fs::current_path(dir.path());
    for (const char* f : {"xray.dat", "neutron.dat"}) std::ofstream(f) << "data\n";
    const std::string fixture = Slurp(std::string(TESSERA_TEST_DATA) + "/two_patterns.pcr");
    // The text the line goes in front of, the line of the heading within it, the block expected.
    struct Case { const char* before; int heading; const char* block; };
    for (const Case c : {Case{"!-------> Profile Parameters for Pattern #  2\n", 0, "the profile block of phase 1 for pattern 2"},
                         Case{"!-------------------------------------------------------------------------------\n"
                              "!  Data for PHASE number:   2", 1, "the block of phase 2"}}) {
        SCOPED_TRACE(c.block);
        std::string text = fixture;
        const std::size_t at = text.find(c.before);
        ASSERT_NE(at, std::string::npos);
        const int line = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
        const int heading = line + 2 + c.heading;
        text.insert(at, "     0.00     0.00     0.00\n");
        auto st = Make_Engine_State(corpus_dims());
        Job_Code(st->Pat) = "two_patterns";
        Line_Source src = Line_Source::From_Text(text, "two_patterns.pcr");
        Read_Control_File(*st, src);
        ASSERT_EQ(FindFMT_Status.Err_Code, 100);
        const std::string said = Status_Text();
        EXPECT_NE(said.find("Line " + std::to_string(line + 1) + " of two_patterns.pcr is a line too many"),
                  std::string::npos) << said;
        EXPECT_NE(said.find("after line " + std::to_string(line) + " " + c.block + " was expected (its heading is line " +
                            std::to_string(heading) + ")"),
                  std::string::npos) << said;
    }
    fs::current_path(old);
}
