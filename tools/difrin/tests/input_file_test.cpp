// Difrin's input file: keyword lines (a table of the edge cases), the template read back, Save then Open,
// Save as, and files the library refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "difrin/input_file.hpp"
#include "difrin/pattern_conditions.hpp"
#include "difrin_case.hpp"

namespace {

using namespace Difrin;

using Difrin_Tests::scratch;

TEST(Apply_Keyword_Lines, EdgeCases) {
    struct Case { std::vector<std::string> lines; float lambda; std::string title; bool supercell, save_atoms; int n1; };
    const Case cases[] = {
        {{"Lambda 1.54"}, 1.54f, "", false, false, 1},
        {{"LAMBDA  1.54"}, 1.54f, "", false, false, 1},
        {{"  Lambda 1.54"}, 1.54f, "", false, false, 1},          // indented: values from the adjusted line
        {{"lambda 1,54"}, 1.0f, "", false, false, 1},            // list-directed: the comma separates
        {{"LAMBDA\t1.54"}, 1.54f, "", false, false, 1},         // a tab after the keyword
        {{"Lambda 1.2", "Atom Sr Sr 0 0 0 0 1", "Lambda 1.54"}, 1.54f, "", false, false, 1},  // after the atoms too
        {{"Atom Sr Sr 0 0 0 0 1", "DISTANCE", "lambda 1.54"}, 1.54f, "", false, false, 1},   // beside others' words
        {{"Title  Two blanks"}, 1.56f, "Two blanks", false, false, 1},
        {{"Title One"}, 1.56f, "One", false, false, 1},              // one blank, as the format page writes it
        {{"SupCel 2 2 2 N"}, 1.56f, "", true, false, 2},
        {{"SupCel 3 1 1 Y"}, 1.56f, "", true, true, 3},
        {{"SupCel 2 2"}, 1.56f, "", false, false, 1},                // too few values: nothing changes
    };
    for (const Case& k : cases) {
        Difrin_State s;
        s.conditions.title.clear();
        Apply_Keyword_Lines(k.lines, s);
        EXPECT_FLOAT_EQ(s.conditions.lambda, k.lambda) << k.lines[0];
        EXPECT_EQ(s.conditions.title, k.title) << k.lines[0];
        EXPECT_EQ(s.supercell, k.supercell) << k.lines[0];
        EXPECT_EQ(s.save_atoms, k.save_atoms) << k.lines[0];
        EXPECT_EQ(s.N1, k.n1) << k.lines[0];
    }
    Difrin_State s;
    Apply_Keyword_Lines({"UVWX   0.1 0.2 0.3 0.4", "Pattern 5 0.02 90", "Backgd 7.5", "Size_LG 1000 2000",
                         "POWfile  out.dat", "Reflist", "RandomB 0.25", "Jobtype X-rays"}, s);
    EXPECT_FLOAT_EQ(s.conditions.W, 0.3f);
    EXPECT_FLOAT_EQ(s.conditions.X, 0.4f);
    EXPECT_FLOAT_EQ(s.conditions.step, 0.02f);
    EXPECT_FLOAT_EQ(s.conditions.thmax, 90.0f);
    EXPECT_FLOAT_EQ(s.conditions.bkg, 7.5f);
    EXPECT_FLOAT_EQ(s.conditions.Gs, 2000.0f);
    EXPECT_EQ(s.output_data_file, "out.dat");
    EXPECT_TRUE(s.reflection_list);
    EXPECT_FLOAT_EQ(s.box_side, 0.25f);
    EXPECT_EQ(s.conditions.radiation, 0);
    EXPECT_EQ(s.program_state, 0);
    // the values are the words after the keyword, not fixed columns
    Difrin_State u;
    Apply_Keyword_Lines({"UVWX 1.5 0.2 0.3 0.4", "Pattern 5 0.02 90", "Backgd 75"}, u);
    EXPECT_FLOAT_EQ(u.conditions.U, 1.5f);
    EXPECT_FLOAT_EQ(u.conditions.thmin, 5.0f);
    EXPECT_FLOAT_EQ(u.conditions.bkg, 75.0f);

    // a value that is there but does not read is refused with file, line and text, and changes nothing
    struct Bad { std::string line, message; };
    const Bad bad[] = {
        {"lambda x1.54", "job.tsl, line 2: \"x1.54\" is not a number"},
        {std::string("Lambda 1.5\0" "4", 12), "job.tsl, line 2: \"1.5\\04\" is not a number"},
        {"Backgd 1.2.3", "job.tsl, line 2: \"1.2.3\" is not a number"},
        {"UVWX   0.1 0.2 nan 0.4", "job.tsl, line 2: \"nan\" is not a number"},
        {"Pattern 5 0.02 1e39", "job.tsl, line 2: \"1e39\" is beyond single precision"},
        // Difrin's own keyword mistyped is refused by its name, never left at its default
        {"Lamda 1.5406", "Unknown keyword \"Lamda\" in line 2 of file job.tsl (LAMBDA mistyped?)"},
        {"Titles x", "Unknown keyword \"Titles\" in line 2 of file job.tsl (TITLE mistyped?)"},
        {"UVW 0.1 0.2 0.3 0.4", "Unknown keyword \"UVW\" in line 2 of file job.tsl (UVWX mistyped?)"},
    };
    for (const Bad& b : bad) {
        Difrin_State q;
        const Difrin_State before = q;
        Apply_Keyword_Lines({"Title  x", b.line}, q, "job.tsl");
        EXPECT_EQ(q.program_state, 1) << b.line;
        ASSERT_FALSE(q.messages.empty()) << b.line;
        EXPECT_EQ(q.messages.back(), b.message);
        EXPECT_FLOAT_EQ(q.conditions.lambda, before.conditions.lambda) << b.line;
        EXPECT_FLOAT_EQ(q.conditions.bkg, before.conditions.bkg) << b.line;
        EXPECT_FLOAT_EQ(q.conditions.W, before.conditions.W) << b.line;
        EXPECT_FLOAT_EQ(q.conditions.thmax, before.conditions.thmax) << b.line;
    }

    // a range that would divide by zero or allocate without bound is refused and changes nothing
    Difrin_State r;
    Apply_Keyword_Lines({"Pattern 5 0 90"}, r);
    EXPECT_EQ(r.program_state, 1);
    EXPECT_EQ(r.messages.back(), "Problem reading Thmin, Step, Thmax parameters!");
    EXPECT_FLOAT_EQ(r.conditions.step, 0.05f);
}

TEST(Read_Input_File, TemplateReadsBackAndSaveThenOpenKeepsEverything) {
    Difrin_State s;
    s.work_directory = scratch("template_read");
    s.output_data_file = "sto.dat";
    s.conditions.lambda = 1.22f;
    ASSERT_TRUE(Write_Template_File(s, "sto.tsl"));
    EXPECT_EQ(s.input_file, "sto.tsl");
    EXPECT_EQ(s.job_name, "sto");
    // one file, one job: a dotted name saved as a template keeps every dot before the extension, as
    // when it is saved from the dialog (the template took the first dot, "my")
    {
        Difrin_State t;
        t.work_directory = s.work_directory;
        ASSERT_TRUE(Write_Template_File(t, "my.job.tsl"));
        EXPECT_EQ(t.job_name, "my.job");
    }
    Difrin_State r;
    r.work_directory = s.work_directory;
    r.input_file = "sto.tsl";
    Read_Input_File(r);
    ASSERT_EQ(r.program_state, 0) << (r.messages.empty() ? "" : r.messages.front());
    EXPECT_EQ(r.atoms_read.N_Atoms, 3);
    EXPECT_FLOAT_EQ(r.cell.Lengths[0], 3.9f);
    EXPECT_EQ(r.group.Multiplicity, 48);
    EXPECT_FLOAT_EQ(r.conditions.lambda, 1.22f);
    EXPECT_EQ(r.conditions.title, "Powder diffraction pattern calculation for SrTiO3");
    EXPECT_EQ(r.output_data_file, "sto.dat");
    EXPECT_NEAR(r.conditions.stlmax, std::sin(75 * M_PI / 180) / 1.22, 1e-6);
    // a name without its extension in a folder with a dot in its name: the file's own name has none
    {
        std::filesystem::create_directories(std::filesystem::path(s.work_directory) / "run.d");
        std::filesystem::copy_file(std::filesystem::path(s.work_directory) / "sto.tsl",
                                   std::filesystem::path(s.work_directory) / "run.d" / "sto.tsl");
        Difrin_State d;
        d.work_directory = s.work_directory;
        d.input_file = "run.d/sto";
        Read_Input_File(d);
        ASSERT_EQ(d.program_state, 0) << (d.messages.empty() ? "" : d.messages.front());
        EXPECT_EQ(d.atoms_read.N_Atoms, 3);
    }

    // Save, then Open: every value back, the output data file name included
    r.job_name = "saved";
    r.supercell = true;
    r.N1 = 2; r.N2 = 3; r.N3 = 1;
    r.box_side = 0.125f;
    r.reflection_list = true;
    r.conditions.radiation = 0;
    r.conditions.bkg = 12.5f;
    ASSERT_TRUE(Write_Input_File(r));
    Difrin_State o;
    o.work_directory = r.work_directory;
    o.input_file = "saved.tsl";
    Read_Input_File(o);
    ASSERT_EQ(o.program_state, 0) << (o.messages.empty() ? "" : o.messages.front());
    EXPECT_EQ(o.output_data_file, "sto.dat");
    EXPECT_EQ(o.conditions.title, r.conditions.title);
    EXPECT_EQ(o.conditions.radiation, 0);
    EXPECT_FLOAT_EQ(o.conditions.lambda, 1.22f);
    EXPECT_FLOAT_EQ(o.conditions.bkg, 12.5f);
    EXPECT_TRUE(o.supercell);
    EXPECT_EQ(o.N2, 3);
    EXPECT_FLOAT_EQ(o.box_side, 0.125f);
    EXPECT_TRUE(o.reflection_list);
    ASSERT_EQ(o.atoms_read.N_Atoms, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(o.atoms_read.Atoms[i].Label.trimmed(), r.atoms_read.Atoms[i].Label.trimmed());
        EXPECT_FLOAT_EQ(o.atoms_read.Atoms[i].Occ, r.atoms_read.Atoms[i].Occ);
        EXPECT_FLOAT_EQ(o.atoms_read.Atoms[i].X[0], r.atoms_read.Atoms[i].X[0]);
    }
}

TEST(Write_Input_File, SaveAsNamesTheJob) {
    Difrin_State s;
    s.work_directory = scratch("saveas");
    EXPECT_FALSE(Write_Input_File(s));  // blank job name, dialog cancelled: nothing written
    ASSERT_TRUE(Write_Input_File(s, std::string("/some/where/my.job.tsl")));
    EXPECT_EQ(s.input_file, "my.job.tsl");
    EXPECT_EQ(s.job_name, "my.job");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(s.work_directory) / "my.job.tsl"));
}

TEST(Read_Input_File, RefusedFilesLeaveTheStateWhole) {
    Difrin_State s;
    s.work_directory = scratch("bad");
    ASSERT_TRUE(Write_Template_File(s, "good.tsl"));
    Read_Input_File(s);
    ASSERT_EQ(s.atoms_read.N_Atoms, 3);
    std::ofstream(std::filesystem::path(s.work_directory) / "bad.tsl") << "Title  broken\nCell 3.9 3.9\nSpgr Q 9 9\n";
    s.input_file = "bad.tsl";
    Read_Input_File(s);
    EXPECT_EQ(s.program_state, 1);
    ASSERT_FALSE(s.messages.empty());
    EXPECT_NE(s.messages.back().find("bad.tsl"), std::string::npos) << s.messages.back();
    EXPECT_EQ(s.atoms_read.N_Atoms, 3);  // the previous structure stays
    EXPECT_EQ(s.conditions.title, "Powder diffraction pattern calculation for SrTiO3");

    s.input_file = "";
    Read_Input_File(s);
    EXPECT_EQ(s.program_state, -1);
    s.input_file = "nothing";
    Read_Input_File(s);
    EXPECT_EQ(s.program_state, 1);
    EXPECT_EQ(s.messages[s.messages.size() - 2], "Extention file unknown!");
}

// The in-memory form reads the same text as the file form.
TEST(Read_Input_Text, ReadsATextLikeTheFile) {
    Difrin_State s;
    Read_Input_Text(s, "Title  In memory\r\nCell 5 5 5 90 90 90\nSpgr P 1\nLambda 2.0\nAtom Fe Fe 0 0 0 0.5 1.0\n");
    ASSERT_EQ(s.program_state, 0) << (s.messages.empty() ? "" : s.messages.front());
    EXPECT_EQ(s.conditions.title, "In memory");
    EXPECT_FLOAT_EQ(s.conditions.lambda, 2.0f);
    EXPECT_EQ(s.atoms_read.N_Atoms, 1);
    EXPECT_FLOAT_EQ(s.cell.Lengths[2], 5.0f);
}

// A CIF gives the structure only: every condition of the previous state stays, the sin(theta)/lambda
// limit alone is recomputed (a real structure file of the structure-file tests).
TEST(Read_Input_File, CifKeepsTheConditions) {
    Difrin_State s;
    s.work_directory = scratch("cif");
    std::filesystem::copy_file(std::filesystem::path(TESSERA_SOURCE_DIR) / "lib/structfiles/tests/data/thpp.cif",
                               std::filesystem::path(s.work_directory) / "thpp.cif");
    s.conditions.lambda = 2.0f;
    s.conditions.title = "kept";
    s.conditions.stlmax = 9.0f;
    s.input_file = "thpp";  // no extension: the .cif is found first
    Read_Input_File(s);
    ASSERT_EQ(s.program_state, 0) << (s.messages.empty() ? "" : s.messages.front());
    EXPECT_GT(s.atoms_read.N_Atoms, 0);
    EXPECT_EQ(s.conditions.title, "kept");
    EXPECT_FLOAT_EQ(s.conditions.lambda, 2.0f);
    EXPECT_NEAR(s.conditions.stlmax, std::sin(75 * M_PI / 180) / 2.0, 1e-6);
}

} // namespace

// The shipped rutile.tsl (also kovalent's job): "Title" with one blank reads; Save of the unedited
// state gives the file byte for byte; an edit replaces only the edited numbers in their columns and
// keeps the comment, the charges and the Moment and Charge columns; a lowered count drops the last atom.
TEST(Input_File_Text, ASourceFileKeepsWhatDifrinDoesNotEdit) {
    Difrin_State s;
    s.work_directory = scratch("source");
    const auto job = std::filesystem::path(s.work_directory) / "rutile.tsl";
    std::filesystem::copy_file(std::filesystem::path(TESSERA_SOURCE_DIR) / "examples/quorrel/rutile.tsl", job);
    std::ifstream in(job, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    s.input_file = "rutile.tsl";
    s.job_name = "rutile";
    Read_Input_File(s);
    ASSERT_EQ(s.program_state, 0) << (s.messages.empty() ? "" : s.messages.front());
    EXPECT_EQ(s.conditions.title, "Rutile, TiO2, with the formal charges of its ions");
    EXPECT_EQ(Input_File_Text(s), text);

    s.atoms_read.Atoms[1].X[0] = 0.3051f;
    s.atoms_read.Atoms[1].Biso = 0.62f;
    s.conditions.lambda = 1.5406f;
    const std::string edited = Input_File_Text(s);
    EXPECT_NE(edited.find("Title Rutile, TiO2, with the formal charges of its ions\n"), std::string::npos);
    EXPECT_NE(edited.find("!     Label  Species"), std::string::npos);
    EXPECT_NE(edited.find("Atom  Ti1    Ti+4      0.00000  0.00000  0.00000  0.40  0.125  0.0   4.0\n"), std::string::npos);
    EXPECT_NE(edited.find("Atom  O1     O-2       0.30510  0.30478  0.00000  0.62000  0.250  0.0  -2.0\n"),
              std::string::npos) << edited;
    EXPECT_NE(edited.find("Lambda      1.54060\n"), std::string::npos) << edited;
    EXPECT_EQ(edited.find("Jobtype"), std::string::npos) << "an unchanged default is not added";
    // the edited file reads back with the edits
    Read_Input_Text(s, edited, "rutile.tsl");
    ASSERT_EQ(s.program_state, 0);
    EXPECT_FLOAT_EQ(s.atoms_read.Atoms[1].X[0], 0.3051f);
    EXPECT_FLOAT_EQ(s.atoms_read.Atoms[1].X[1], 0.30478f);
    EXPECT_FLOAT_EQ(s.conditions.lambda, 1.5406f);

    s.atoms_read.N_Atoms = 1;
    s.atoms_read.Atoms.resize(1);
    const std::string one = Input_File_Text(s);
    EXPECT_EQ(one.find("Atom  O1"), std::string::npos);
    EXPECT_NE(one.find("Atom  Ti1"), std::string::npos);
}

// The 2theta range as typed comes back from a Save: the line's two decimals held 0.0125 as 0.01, and
// the job reopened computed 6001 points instead of 4801. Ranges that fit keep the line as it was.
TEST(Write_Input_File, SavedRangeReadsBackAsTyped) {
    struct Case { float thmin, step, thmax; const char* line; };
    const Case cases[] = {
        {20.0f, 0.0125f, 80.0f, "Pattern        20.00      0.0125       80.00"},
        {10.005f, 0.00625f, 30.0f, "Pattern       10.005     0.00625       30.00"},
        {1.0f, 0.05f, 140.0f, "Pattern         1.00        0.05      140.00"},
    };
    for (const Case& c : cases) {
        Difrin_State s;
        s.work_directory = scratch("range_save");
        ASSERT_TRUE(Write_Template_File(s, "sto.tsl"));
        Read_Input_File(s);
        ASSERT_EQ(s.program_state, 0) << (s.messages.empty() ? "" : s.messages.front());
        s.conditions.thmin = c.thmin;
        s.conditions.step = c.step;
        s.conditions.thmax = c.thmax;
        const std::string text = Input_File_Text(s);
        EXPECT_NE(text.find(std::string(c.line) + "\n"), std::string::npos) << text;
        Difrin_State o;
        o.work_directory = s.work_directory;
        Read_Input_Text(o, text, "sto.tsl");
        ASSERT_EQ(o.program_state, 0) << (o.messages.empty() ? "" : o.messages.front());
        EXPECT_EQ(o.conditions.thmin, c.thmin);
        EXPECT_EQ(o.conditions.step, c.step);
        EXPECT_EQ(o.conditions.thmax, c.thmax);
        EXPECT_EQ(Pattern_Point_Count(o.conditions.thmin, o.conditions.step, o.conditions.thmax),
                  Pattern_Point_Count(c.thmin, c.step, c.thmax));
    }
    // the template as its command writes it
    Difrin_State t;
    t.work_directory = scratch("range_template");
    t.conditions.step = 0.0125f;
    std::ostringstream out;
    Write_Template_Lines(out, t);
    EXPECT_NE(out.str().find("Pattern         1.00      0.0125      140.00\n"), std::string::npos) << out.str();
}

// A Save that cannot be written says why and leaves the state's source as it was.
TEST(Write_Input_File, AFailedWriteIsReported) {
    Difrin_State s;
    Read_Input_Text(s, "Title  In memory\nCell 5 5 5 90 90 90\nSpgr P 1\nAtom Fe Fe 0 0 0 0.5 1.0\n");
    ASSERT_EQ(s.program_state, 0);
    s.work_directory = scratch("fail") + "/no/such/folder";
    s.job_name = "job";
    EXPECT_FALSE(Write_Input_File(s));
    ASSERT_FALSE(s.messages.empty());
    EXPECT_NE(s.messages.back().find("Error writing file: job.tsl ("), std::string::npos) << s.messages.back();
    EXPECT_EQ(s.source->lines.front(), "Title  In memory");
}
