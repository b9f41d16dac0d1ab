// gKovalent without windows: names from chosen files, the settings file's VESTA key, the TSL input file
// read and written (and read back by Kovalent's own reader), the CIF import, and the VESTA arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "file_text.hpp"
#include "gkovalent/input_model.hpp"
#include "kovalent/instructions.hpp"
#include "not_regular_files.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace gKovalent;

// The tests copy their inputs from under this folder into a scratch folder first, so reading and
// writing there leaves the originals as they are.
const std::string Data = GKOVALENT_TEST_DATA;

// Collects what the code under test reports, so a test can count the messages and search their
// text. Messages add up over calls: in the round trip one object takes those of both the write and
// the read.
struct Captured {
    std::vector<std::string> errors, infos;
    // Both lambdas hold this object's address, so it must outlive the sink and stay where it is
    // while the sink is in use.
    Message_Sink sink() {
        return {[this](const std::string& t) { errors.push_back(t); }, [this](const std::string& t) { infos.push_back(t); }};
    }
};

using In_Folder = Test_Support::Scratch_Folder_Current;

// Line ends are stripped, so a last line with or without its newline compares equal. A file that
// cannot be opened gives an empty list.
std::vector<std::string> lines_of(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

TEST(gKovalent_Names, InputNameOfAChosenFile) {
    struct Case { const char* name, *path, *code; };
    // The path loses only the ending, and the code is what follows the last slash or backslash. A
    // dot in a folder name is no ending: /d.x/job keeps its whole path and gives the code job.
    for (const Case& c : {Case{"a.b.tsl", "a.b", "a.b"}, Case{"/data/x.tsl", "/data/x", "x"},
                          Case{"C:\\data\\x.tsl", "C:\\data\\x", "x"}, Case{"/d.x/job", "/d.x/job", "job"},
                          Case{"plain", "plain", "plain"}}) {
        Run_State r;
        Set_Input_Name(r, c.name);
        EXPECT_EQ(r.Input_Path, c.path) << c.name;
        EXPECT_EQ(r.Input_Code, c.code) << c.name;
    }
}

TEST(gKovalent_Names, VestaKeyOfTheSettingsFile) {
    In_Folder f("gkovalent_settings");
    struct Case { const char* text; const char* path; };
    // The first case passes over a comment, a blank line, leading blanks and the blank after the
    // equals sign, and takes the first of two keys. The key is case-sensitive, and without an
    // equals sign the word itself comes back.
    for (const Case& c : {Case{"! comment\n\n   VESTA= /opt/vesta/VESTA\nVESTA=/other\n", "/opt/vesta/VESTA"},
                          Case{"vesta=/opt/vesta/VESTA\n", ""}, Case{"VESTA\n", "VESTA"},
                          Case{"OTHER=1\n", ""}}) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the next line reads it.
        std::ofstream("tolvane.set") << c.text;
        EXPECT_EQ(Read_Vesta_Path("tolvane.set"), c.path) << c.text;
    }
    EXPECT_EQ(Read_Vesta_Path("missing.set"), "");
    // a folder, a named pipe or /dev/zero in the settings file's place names no viewer, and at once
    for (const auto& k : Test_Support::No_Regular_Files) {
        ASSERT_TRUE(Test_Support::Put_In_Place("tolvane.set", k)) << k.kind;
        EXPECT_EQ(Read_Vesta_Path("tolvane.set"), "") << k.kind;
    }
    Run_State r;
    // The quotes are dropped and the blank inside them does not split the path, so the viewer
    // stays one argument and the structure file, built from the input code, is the second.
    r.Vesta_Path = "\"/opt/my vesta/VESTA\"";
    r.Input_Code = "job";
    EXPECT_EQ(Vesta_Arguments(r), (std::vector<std::string>{"/opt/my vesta/VESTA", "job_str.vesta"}));
}

TEST(gKovalent_Tsl, WrittenFileReadsBackToTheSameModel) {
    In_Folder f("gkovalent_roundtrip");
    Input_Model m;
    Run_State r;
    r.Input_Code = "job";
    m.Title = "Rutile";
    m.Space_Group = "P 42/m n m";
    m.Cell = "4.5937 4.5937 2.9587 90 90 90";
    m.Atom_Count = 2;
    // These strings already have the column layout the reader produces; the exact comparison after
    // reading back depends on their spacing.
    m.Atoms = {"Ti1    Ti+4     0.00000  0.00000  0.00000  0.4  0.125  4.0",
               "O1     O-2      0.30478  0.30478  0.00000  0.6  0.250 -2.0"};
    // Limits are read as numbers and printed again in fixed columns, so they return in another
    // form: 3.2 0.0 comes back as two fields of six characters with three decimals, the tolerance
    // and restraint limits in fields of eight.
    m.Distance_Limits = "3.2 0.0";
    m.Tolerance = "25";
    m.Restraint_Limits = "2.2 60";
    m.Distances = m.Restraints = m.Percolation = 1;
    m.Map_Type = 2;
    m.Map_Output = 3;
    m.Map_Text = "20 20 14 LI+1 6.0 0.5";
    m.Max_Energy = "2.5";
    m.Restraints_File = "rut.tpcr";
    m.BV_Parameters = {"TI+4 O-2 1.815 0.37"};
    m.Viewer_Commands = {"conn Ti O 0.0 2.4", "poly Ti"};
    Captured c;
    ASSERT_TRUE(Write_Input_Tsl(m, r, c.sink()));
    // A successful write must leave no temporary file beside the input file.
    EXPECT_FALSE(fs::exists("job.tsl.tmp"));

    // A fresh model, so the values compared below can only come from the file or from the
    // defaults.
    Input_Model back;
    // The message indexes the errors only when there is one, as a failed read need not be assumed
    // to have reported.
    ASSERT_TRUE(Read_Input_Tsl(back, r, c.sink())) << (c.errors.empty() ? "" : c.errors[0]);
    EXPECT_TRUE(c.errors.empty());
    EXPECT_EQ(back.Title, m.Title);
    EXPECT_EQ(back.Space_Group, m.Space_Group);
    EXPECT_EQ(back.Cell, "4.5937 4.5937 2.9587 90 90 90");
    EXPECT_EQ(back.Atom_Count, 2);
    EXPECT_EQ(back.Atoms, m.Atoms);
    EXPECT_EQ(back.Distance_Limits, " 3.200 0.000");
    EXPECT_EQ(back.Tolerance, "  25.000");
    EXPECT_EQ(back.Restraint_Limits, "   2.200  60.000");
    EXPECT_EQ(back.Distances, 1);
    EXPECT_EQ(back.Restraints, 1);
    EXPECT_EQ(back.Percolation, 1);
    EXPECT_EQ(back.Soft_BVS, 0);
    EXPECT_EQ(back.Map_Type, 2);
    EXPECT_EQ(back.Map_Output, 3);
    EXPECT_EQ(back.Map_Text, m.Map_Text);
    EXPECT_EQ(back.Max_Energy, "2.5");
    EXPECT_EQ(back.Restraints_File, "rut.tpcr");
    EXPECT_EQ(back.BV_Parameters, m.BV_Parameters);
    EXPECT_EQ(back.Viewer_Commands, m.Viewer_Commands);

    // Kovalent reads the same instructions
    kovalent::Run_Instructions k;
    // A second reader checks the file independently: a mistake shared by the form's own writer and
    // reader would pass the comparisons above.
    kovalent::Read_Instructions(lines_of("job.tsl"), k);
    EXPECT_TRUE(k.Distance_Out);
    EXPECT_TRUE(k.Restraints_Out);
    EXPECT_EQ(k.Restr_File, "rut.tpcr");
    EXPECT_FLOAT_EQ(k.Rdmax, 2.2f);
    EXPECT_FLOAT_EQ(k.Ramin, 60.0f);
    EXPECT_FLOAT_EQ(k.Dmax, 3.2f);
    EXPECT_FLOAT_EQ(k.Tol, 25.0f);
    EXPECT_TRUE(k.Bvel_Map);
    EXPECT_TRUE(k.Percolation);
    EXPECT_FLOAT_EQ(k.Emax_Percol, 2.5f);
    EXPECT_TRUE(k.Outmap);
    EXPECT_TRUE(k.Mist);
    // The grid is the first three numbers of the map text, 20 20 14.
    EXPECT_EQ(k.Ngrid, (std::array<int, 3>{20, 20, 14}));
    EXPECT_EQ(k.N_Bvpar(), 1);
    EXPECT_EQ(k.N_Prx_Cmd(), 2);
}

TEST(gKovalent_Tsl, LinesByMapType) {
    Input_Model m;
    m.Atom_Count = 0;
    m.Distances = 1;
    m.Map_Type = 1;  // bond-valence map: SOFTBVS whatever the box, limits still written
    m.Map_Text = "10 10 10 LI+1 4 0.1";
    auto lines = Input_Tsl_Lines(m);
    // Holds the lines by reference, so after each new assignment it searches the new list. It
    // matches whole lines, trailing blanks included.
    const auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_TRUE(has("SOFTBVS"));
    EXPECT_TRUE(has("MAP 10 10 10 LI+1 4 0.1"));
    EXPECT_TRUE(has("DISTANCE "));
    std::string dmax = "DMAX " + m.Distance_Limits;
    // The keyword and its blank take 5 characters and the limits are padded to 130, so the line
    // expected is 135 long.
    dmax.resize(5 + 130, ' ');
    EXPECT_TRUE(has(dmax));
    EXPECT_EQ(lines[5], "!   Kovalent instructions ");
    m.Map_Type = 2;
    lines = Input_Tsl_Lines(m);
    // With map type 2 the SOFTBVS line depends on the model's own switch, which this test leaves
    // at its default.
    EXPECT_FALSE(has("SOFTBVS"));
    EXPECT_TRUE(has("BVEL 10 10 10 LI+1 4 0.1"));
    EXPECT_FALSE(has("PERCOLATION   " + m.Max_Energy));
    m.Map_Output = 2;
    lines = Input_Tsl_Lines(m);
    EXPECT_TRUE(has("OUTMAP"));
}

TEST(gKovalent_Tsl, ReaderCases) {
    In_Folder f("gkovalent_reader");
    const std::string head = "Title t\nSpgr P 42/m n m\nCell 4.59 4.59 2.96 90 90 90\n"
                             "Atom Ti1 Ti+4 0 0 0 0.4 0.125 4\nAtom O1 O-2 0.3 0.3 0 0.6 0.25 -2\n";
    struct Case {
        const char* what;
        std::string extra;
        std::function<void(const Input_Model&, const Captured&)> check;
    };
    const std::vector<Case> cases{
        {"OUTMAP MIST", "OUTMAP MIST\n", [](const Input_Model& m, const Captured&) { EXPECT_EQ(m.Map_Output, 3); }},
        {"OUTMAP other", "OUTMAP   text\n", [](const Input_Model& m, const Captured&) { EXPECT_EQ(m.Map_Output, 2); }},
        // one number given: the other keeps Kovalent's default, as Kovalent runs it
        {"DMAX distance alone", "DMAX 2.8\n",
         [](const Input_Model& m, const Captured&) { EXPECT_EQ(m.Distance_Limits, " 2.800 0.000"); }},
        {"RESTDA distance alone", "RESTDA 2.1\n",
         [](const Input_Model& m, const Captured&) { EXPECT_EQ(m.Restraint_Limits, "   2.100  45.000"); }},
        {"bvparm lower case", "   bvparm  ti+4 o-2 1.8 0.37\n",
         [](const Input_Model& m, const Captured&) {
             // The species are put in capitals and runs of blanks become single ones; the numbers
             // keep their text.
             EXPECT_EQ(m.BV_Parameters, (std::vector<std::string>{"TI+4 O-2 1.8 0.37"}));
         }},
        // as Kovalent reads them: DISTAN starts the distances (MAP must be a word of its own: MAPS is refused below)
        {"keywords with more letters", "DISTANCES\n",
         [](const Input_Model& m, const Captured&) {
             EXPECT_EQ(m.Distances, 1);
             EXPECT_EQ(m.Map_Type, 0);
         }},
        {"a restraints file asks for the restraints", "RESTR_FILE   r.tpcr\n",
         [](const Input_Model& m, const Captured&) {
             // No RESTDA line is present: the file name alone switches the restraints on.
             EXPECT_EQ(m.Restraints, 1);
             EXPECT_EQ(m.Restraints_File, "r.tpcr");
         }},
        {"extra atom line", "Atom Xx1 O-2 0.1 0.1 0.1 0.5 0.25 -2\n",
         [](const Input_Model& m, const Captured& c) {
             EXPECT_EQ(m.Atom_Count, 3);  // the library reads it as a third atom
             EXPECT_TRUE(c.infos.empty());
         }},
        {"many viewer lines", std::string(20 * 0, ' ') + [] {
             std::string s;
             // Twenty lines that differ in their last number; the count checked shows that none is
             // dropped.
             for (int i = 0; i < 20; ++i) s += "PRX_CMD conn Ti O 0.0 " + std::to_string(i) + "\n";
             return s;
         }(),
         [](const Input_Model& m, const Captured&) { EXPECT_EQ(m.Viewer_Commands.size(), 20u); }},
    };
    for (const auto& c : cases) {
        std::ofstream("job.tsl") << head << c.extra;
        // Model, state and messages are new for each case, so nothing set by one case can satisfy
        // the next.
        Input_Model m;
        Run_State r;
        r.Input_Code = "job";
        Captured cap;
        ASSERT_TRUE(Read_Input_Tsl(m, r, cap.sink())) << c.what;
        c.check(m, cap);
    }
    // A number of a keyword line that Kovalent refuses is refused here, naming the file and the line, where it
    // became the default (a word) or NaN and stars (NaN, 1e39) in the form.
    for (const std::string line : {"TOL many", "TOL nan", "TOL 1e39", "DMAX x y", "DMAX nan", "DMAX 3.0 1e39",
                                   "DMAX -inf", "RESTDA q", "RESTDA 2.5 NaN", "RESTDA 1e39 45", "MAPS 1 2 3"}) {
        // The good OUTMAP line after the refused one shows that the message names the line at
        // fault and not the last one read. 1e39 is a plain number, yet beyond the range of a
        // float.
        std::ofstream("job.tsl") << head << line << "\nOUTMAP\n";
        Input_Model m;
        Run_State r;
        r.Input_Code = "job";
        Captured cap;
        EXPECT_FALSE(Read_Input_Tsl(m, r, cap.sink())) << line;
        // Must stop the test here, since the next line indexes the first error.
        ASSERT_EQ(cap.errors.size(), 1u) << line;
        EXPECT_NE(cap.errors[0].find("(file job.tsl, line 6): " + line), std::string::npos) << cap.errors[0];
    }
    // a file the library refuses keeps the model and says why
    std::ofstream("bad.tsl") << "Title nothing here\n";
    Input_Model m;
    m.Title = "kept";
    Run_State r;
    r.Input_Code = "bad";
    Captured cap;
    EXPECT_FALSE(Read_Input_Tsl(m, r, cap.sink()));
    ASSERT_EQ(cap.errors.size(), 1u);
    // The refused file has a title of its own, so a reader that filled the model as it went would
    // show that one instead.
    EXPECT_EQ(m.Title, "kept");
}

TEST(gKovalent_Tsl, OperatorLinesWrittenForTheWholeGroup) {
    In_Folder f("gkovalent_operators");
    fs::copy_file(Data + "/operators.tsl", "ops.tsl");
    Input_Model m;
    Run_State r;
    r.Input_Code = "ops";
    Captured c;
    ASSERT_TRUE(Read_Input_Tsl(m, r, c.sink())) << (c.errors.empty() ? "" : c.errors[0]);
    EXPECT_TRUE(m.Operators_Given);
    // unchanged, the file is written as it was; a model of no file gets the whole group
    EXPECT_EQ(Input_Tsl_Lines(m), lines_of("ops.tsl"));
    // While the source lines are held, the output follows the file's own text; clearing them makes
    // the writer build everything from the model.
    m.Source_Lines.clear();
    const auto lines = Input_Tsl_Lines(m);
    const auto it = std::find(lines.begin(), lines.end(), "!     Symmetry operators");
    ASSERT_NE(it, lines.end());
    int symm = 0;
    // Finding the text at position 0 means the line starts with it, and each true adds 1 to the
    // count.
    for (const auto& l : lines) symm += l.rfind("Symm  ", 0) == 0;
    EXPECT_EQ(symm, m.Group.Multiplicity);
    // Rules out a match on a trivially small group, where the equality above would prove little.
    EXPECT_GE(symm, 9);
}

// The shipped example: saved unchanged it is the file as it was; a changed limit changes its one line;
// restraints switched off drop their lines; what the form does not hold (VDIST, comments) stays.
TEST(gKovalent_Tsl, SavedExampleKeepsEveryInstruction) {
    In_Folder f("gkovalent_example");
    fs::copy_file(std::string(KOVALENT_EXAMPLE) + "/rutile_li.tsl", "ex.tsl");
    // Read before the write below, which replaces the same file.
    const auto original = lines_of("ex.tsl");
    Input_Model m;
    Run_State r;
    r.Input_Code = "ex";
    Captured c;
    ASSERT_TRUE(Read_Input_Tsl(m, r, c.sink()));
    EXPECT_EQ(m.Restraints, 1);
    EXPECT_EQ(m.Restraints_File, "rutile_li_restr.tpcr");
    ASSERT_TRUE(Write_Input_Tsl(m, r, c.sink()));
    EXPECT_EQ(lines_of("ex.tsl"), original);

    m.Distance_Limits = " 3.000 2.500";
    m.Restraints = 0;
    auto lines = Input_Tsl_Lines(m);
    std::vector<std::string> want;
    // Builds the expected file from the original: lines starting with REST, which covers both
    // RESTDA and RESTR_FILE, are left out, and the DMAX line gets the 12 characters of the new
    // limits plus 118 blanks. All others must stay in place and unchanged.
    for (const auto& l : original) {
        if (l.rfind("REST", 0) == 0) continue;
        want.push_back(l.rfind("DMAX", 0) == 0 ? "DMAX " + std::string(" 3.000 2.500").append(130 - 12, ' ') : l);
    }
    EXPECT_EQ(lines, want);
    kovalent::Run_Instructions k;
    kovalent::Read_Instructions(lines, k);
    EXPECT_TRUE(k.Vdist_Out);
    EXPECT_FALSE(k.Restraints_Out);
    EXPECT_FLOAT_EQ(k.Dmax, 3.0f);
}

TEST(gKovalent_Cif, ImportWritesTheTslFileAndTakesItsCode) {
    In_Folder f("gkovalent_cif");
    fs::copy_file(Data + "/../job/rutile.cif", "x.cif");
    Input_Model m;
    Run_State r;
    Set_Input_Name(r, "x.cif");
    Captured c;
    ASSERT_TRUE(Import_Cif_Structure(m, r, c.sink())) << (c.errors.empty() ? "" : c.errors[0]);
    // The import moves the state from x to x_tsl, so the read further down finds the new file
    // without another name being set.
    EXPECT_EQ(r.Input_Code, "x_tsl");
    EXPECT_EQ(r.Input_Path, "x_tsl");
    const auto lines = lines_of("x_tsl.tsl");
    // Guards the index of the last line but one below.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "Title   TSL-file imported from CIF-file:x.cif");
    EXPECT_EQ(lines[lines.size() - 2], "DISTANCE");
    EXPECT_EQ(lines.back(), "DMAX   3.200  0.000");
    Input_Model back;
    ASSERT_TRUE(Read_Input_Tsl(back, r, c.sink()));
    EXPECT_EQ(back.Atom_Count, 2);
    EXPECT_EQ(back.Distances, 1);

    // a CIF the library cannot read writes nothing and keeps its own code
    std::ofstream("broken.cif") << "data_x\n_cell_length_a 4\n";
    Run_State b;
    Set_Input_Name(b, "broken.cif");
    Input_Model mb;
    EXPECT_FALSE(Import_Cif_Structure(mb, b, c.sink()));
    EXPECT_FALSE(fs::exists("broken_tsl.tsl"));
    EXPECT_EQ(b.Input_Code, "broken");
    EXPECT_FALSE(c.errors.empty());
}

TEST(gKovalent_Tsl, UnwritableFolderIsReported) {
    In_Folder f("gkovalent_unwritable");
    Input_Model m;
    Run_State r;
    // The code is used as the start of the file's path, so a folder that does not exist makes the
    // write fail; the one error must name the full path.
    r.Input_Code = "no_such_folder/job";
    Captured c;
    EXPECT_FALSE(Write_Input_Tsl(m, r, c.sink()));
    ASSERT_EQ(c.errors.size(), 1u);
    EXPECT_NE(c.errors[0].find("no_such_folder/job.tsl"), std::string::npos);
}

} // namespace
