// gModalist without windows: job names from the command line and the file dialogs, the .smb records
// written from the input state and read back, the data-base block, and Modalist reading what is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "file_text.hpp"
#include "gmodalist/smb_model.hpp"
#include "run_program.hpp"
#include "not_regular_files.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace gModalist;

struct Captured {
    std::vector<std::string> errors, infos;
    Message_Sink sink() {
        return {[this](const std::string& t) { errors.push_back(t); }, [this](const std::string& t) { infos.push_back(t); }};
    }
};

std::vector<std::string> lines_of(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

Input_State job(int atoms = 0) {
    Input_State s;
    Run_State r;
    Reset_Input_Data(s, r);
    s.Smb_Title = "Test job";
    s.Smb_Group_Text = "P 21/c";
    s.Smb_Bz_Label = "GM";
    s.Smb_Num_Atoms = atoms;
    return s;
}

TEST(gModalist_Names, CommandLineAndChosenFiles) {
    struct Case { const char* arg, *path, *code; };
    for (const Case& c : {Case{"job.smb", "job", "job"}, Case{"job", "", ""}, Case{"my.job.smb", "my", "my"},
                          Case{"../d.x/job.smb", "../d.x/job", "job"}, Case{"/data/job.smb", "/data/job", "job"}}) {
        Run_State r;
        Get_Code_From_Command_Line(r, c.arg);
        EXPECT_EQ(r.Code_Path, c.path) << c.arg;
        EXPECT_EQ(r.Code_Of_Files, c.code) << c.arg;
    }
    for (const Case& c : {Case{"C:\\data\\x.y\\job.smb", "C:\\data\\x.y\\job", "job"},
                          Case{"/d/my.job.smb", "/d/my.job", "my.job"}, Case{"/d.x/job", "/d.x/job", "job"}}) {
        Run_State r;
        Set_Code_From_Chosen_Name(r, c.arg);
        EXPECT_EQ(r.Code_Path, c.path) << c.arg;
        EXPECT_EQ(r.Code_Of_Files, c.code) << c.arg;
    }
}

TEST(gModalist_File, RecordsOfTheWriter) {
    Input_State s = job(1);
    s.Smb_Short_Output = 1;
    s.Smb_Kvec = {0.5f, 0, 0.5f};
    s.Smb_Bz_Label = "X ";
    s.Smb_Polar = 0;
    s.Smb_Atoms_In_Cell = 1;
    s.Smb_Atoms[0] = {"Fe", 0.125f, 0.25f, 0};
    Run_State r;
    EXPECT_EQ(Smb_File_Lines(s, r), (std::vector<std::string>{
                                        "TITLE Test job", "SHORT_OUTPUT", "SPGR  P 21/c",
                                        "KVEC   0.5000  0.0000  0.5000 X ", "BASIR AXI CEL",
                                        "ATOM Fe   Fe    0.12500  0.25000  0.00000"}));
    s.Smb_Group_Text = "x,y,z; -x,-y,-z";
    s.Smb_Title.clear();
    s.Smb_Short_Output = 0;
    s.Smb_Polar = 1;
    s.Smb_Atoms_In_Cell = 0;
    s.Smb_Num_Atoms = 0;
    EXPECT_EQ(Smb_File_Lines(s, r), (std::vector<std::string>{"TITLE ", "GEN  x,y,z; -x,-y,-z",
                                                               "KVEC   0.5000  0.0000  0.5000 X ", "BASIR"}));
}

TEST(gModalist_File, SublatticesAreGroupedInOrderAndReadBack) {
    Test_Support::Scratch_Folder_Current f("gmodalist_subl");
    Input_State s = job(5);
    s.Smb_Sublattices = 1;
    s.Smb_Atoms[0] = {"Fe_1", 0.1f, 0.2f, 0.3f};
    s.Smb_Atoms[1] = {"Fe_2", 0.9f, 0.8f, 0.7f};
    s.Smb_Atoms[2] = {"Mn_1", 0.5f, 0, 0};
    s.Smb_Atoms[3] = {"Fe_3", 0, 0.5f, 0};
    s.Smb_Atoms[4] = {"O", 0.25f, 0.25f, 0.25f}; // no "_": its own sublattice
    Run_State r;
    ASSERT_TRUE(Write_Smb_File(s, r, "subl"));
    const auto lines = lines_of("subl.smb");
    const std::vector<std::string> atoms(lines.begin() + 4, lines.end());
    EXPECT_EQ(atoms, (std::vector<std::string>{"SUBL Fe       2", "At     0.10000  0.20000  0.30000",
                                                "At     0.90000  0.80000  0.70000", "SUBL Mn       1",
                                                "At     0.50000  0.00000  0.00000", "SUBL Fe       1",
                                                "At     0.00000  0.50000  0.00000", "SUBL O        1",
                                                "At     0.25000  0.25000  0.25000"}));
    Input_State back;
    r.Code_Path = "subl";
    Captured c;
    ASSERT_TRUE(Load_Smb_File(back, r, c.sink()));
    EXPECT_TRUE(c.errors.empty() && c.infos.empty());
    ASSERT_EQ(back.Smb_Num_Atoms, 5);
    EXPECT_EQ(back.Smb_Sublattices, 1);
    const char* symbols[] = {"Fe_1", "Fe_2", "Mn_1", "Fe_1", "O_1"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(back.Smb_Atoms[std::size_t(i)].Symbol, symbols[i]);
        EXPECT_FLOAT_EQ(back.Smb_Atoms[std::size_t(i)].X, s.Smb_Atoms[std::size_t(i)].X);
        EXPECT_FLOAT_EQ(back.Smb_Atoms[std::size_t(i)].Z, s.Smb_Atoms[std::size_t(i)].Z);
    }
}

TEST(gModalist_File, ReaderKeysAndWhatItKeeps) {
    Input_State s = job();
    s.Smb_Kvec = {0.25f, 0.25f, 0};
    Captured c;
    Read_Smb_Text(s,
                  "  title   A title\n"
                  "SHORT_OUTPUT\n"
                  "GEN  x,y,z; -x,-y,-z\n"
                  "FULL_GROUP_IR  2 2 1 1\n"
                  "SG_SYMM: x,y,z\n"
                  "KVEC 0.5 0 0.5\n" // no label: the last number is the label, the k-vector stays
                  "BASIR CEL\n"
                  "ATOM Fe Fe 0.1 0.2\n" // two numbers: no atom
                  "ATOM Mn1 Mn 0.1 0.2 0.3\n",
                  "x.smb", c.sink());
    EXPECT_EQ(s.Smb_Title, "A title");
    EXPECT_EQ(s.Smb_Short_Output, 1);
    EXPECT_EQ(s.Smb_Group_Text, "x,y,z; -x,-y,-z");
    EXPECT_EQ(s.Smb_Full_Pir, 1);
    EXPECT_EQ(s.Smb_Extended_Pir, 0);
    EXPECT_EQ(s.Smb_Bz_Label, "0.");
    EXPECT_FLOAT_EQ(s.Smb_Kvec[0], 0.25f);
    EXPECT_EQ(s.Smb_Polar, 1);
    EXPECT_EQ(s.Smb_Atoms_In_Cell, 1);
    ASSERT_EQ(s.Smb_Num_Atoms, 1);
    EXPECT_EQ(s.Smb_Atoms[0].Symbol, "Mn1 ");
    EXPECT_TRUE(c.infos.empty());

    // a file without SHORT_OUTPUT turns it off; the label of a written record reads back
    Read_Smb_Text(s, "KVEC   0.5000  0.0000  0.5000 GM\nBASIR AXIAL\n", "x.smb");
    EXPECT_EQ(s.Smb_Short_Output, 0);
    EXPECT_EQ(s.Smb_Bz_Label, "GM");
    EXPECT_FLOAT_EQ(s.Smb_Kvec[2], 0.5f);
    EXPECT_EQ(s.Smb_Polar, 0);
}

// The loader takes the words modalist takes and refuses those it refuses (the same table of keywords,
// whole words in any case): a refused file gives a box naming the word, the file and the line, and the
// form keeps what it showed. Before, the first four letters were compared: "titl", "FULL" and "ATOMS" were
// read, "ATMO" and "BSIR" dropped their line without a word.
TEST(gModalist_File, TakesAndRefusesTheWordsModalistDoes) {
    struct Case { const char* text; const char* refusal; } cases[] = {
        {"title A\nshort_output\nSpgr P n m a\nkvec 0 0 0 GM\nBasir AXI\natom Mn1 Mn 0 0 0.5\n", nullptr},
        {"# a note\nTITLE A\n\nFULL_GROUP_IR 2 2 1 1\nSG_SYMM: x,y,z\n  1 0 0 1\nKVEC 0 0 0 GM\n", nullptr},
        {"TITLE A\nEXTENDED_LITTLE_GROUP 1 1 1\nx,y,z\nLITTLE_GROUP 1 1 1\n 1.0\nSUBL Fe 1\nAt 0 0 0\n", nullptr},
        {"TITLE A\ntitl B\n", "Unknown keyword \"titl\" in line 2 of file f.smb (TITLE mistyped?): titl B"},
        {"FULL 2 2 1 1\n", "\"FULL\" in line 1 of file f.smb"},
        {"EXTE\n", "\"EXTE\" in line 1"},
        {"ATMO Fe Fe 0 0 0\n", "(ATOM mistyped?)"},
        {"ATOMS Fe Fe 0 0 0\n", "(ATOM mistyped?)"},
        {"KVEC 0 0 0 GM\nBSIR AXI\n", "\"BSIR\" in line 2 of file f.smb (BASIR mistyped?)"},
        {"At 0 0 0\n", "\"At\" in line 1"},
        {"FULL_GROUP_IR 2 2 1 1\nx,y,z\nKVCE 0 0 0 GM\n", "\"KVCE\" in line 3 of file f.smb (KVEC mistyped?)"},
    };
    for (const Case& k : cases) {
        Input_State s = job(), before = job();
        Captured c;
        const bool taken = Read_Smb_Text(s, k.text, "f.smb", c.sink());
        EXPECT_EQ(taken, k.refusal == nullptr) << k.text;
        if (k.refusal) {
            ASSERT_EQ(c.errors.size(), 1u) << k.text;
            EXPECT_NE(c.errors[0].find(k.refusal), std::string::npos) << c.errors[0];
            EXPECT_EQ(s.Smb_Title, before.Smb_Title) << k.text;
            EXPECT_EQ(s.Smb_Full_Pir, before.Smb_Full_Pir) << k.text;
        } else {
            EXPECT_TRUE(c.errors.empty()) << k.text << (c.errors.empty() ? "" : c.errors[0]);
            EXPECT_EQ(s.Smb_Title, "A") << k.text;
        }
    }
}

TEST(gModalist_File, FilesBeyondTheModelGiveBoxesAndWhatWasRead) {
    struct Case { std::string text; int atoms; const char* info; } cases[] = {
        {[] { std::string t; for (int i = 0; i < 12; ++i) t += "ATOM A" + std::to_string(i) + " A 0 0 0\n"; return t; }(),
         10, "holds more than 10 atoms"},
        {"SUBL Fe 3\nAt   0 0 0\nAt   0.5 0.5 0.5\n", 2, "the file ends after 2"},
        // the group stops at its bad line; the line after it is no keyword, and the file is refused there
        {"SUBL Fe 3\nAt   0 0 0\nAt   0.5 x 0.5\nAt   0 0 0\n", 0, "Line 3 of the file f.smb"},
        {"SUBL Fe\nAt   0 0 0\n", 0, nullptr},
        {std::string(100, ' ') + "ATOM Fe Fe 0 0 0\n", 0, nullptr}, // past the 80 columns of a record
    };
    for (const Case& k : cases) {
        Input_State s = job();
        Captured c;
        Read_Smb_Text(s, k.text, "f.smb", c.sink());
        EXPECT_EQ(s.Smb_Num_Atoms, k.atoms) << k.text;
        if (k.info) {
            ASSERT_EQ(c.infos.size(), 1u) << k.text;
            EXPECT_NE(c.infos[0].find(k.info), std::string::npos) << c.infos[0];
        } else {
            EXPECT_TRUE(c.infos.empty()) << k.text;
        }
    }
    Test_Support::Scratch_Folder_Current f("gmodalist_missing");
    Input_State s = job();
    Run_State r;
    r.Code_Path = "none";
    Captured c;
    EXPECT_FALSE(Load_Smb_File(s, r, c.sink()));
    EXPECT_EQ(c.errors, std::vector<std::string>{"File not exists"});
    EXPECT_EQ(s.Smb_Title, "Test job");
    // a folder, a named pipe or /dev/zero in the file's place is named as what it is, and not read
    for (const auto& k : Test_Support::No_Regular_Files) {
        ASSERT_TRUE(Test_Support::Put_In_Place("none.smb", k)) << k.kind;
        c.errors.clear();
        EXPECT_FALSE(Load_Smb_File(s, r, c.sink())) << k.kind;
        EXPECT_EQ(c.errors, std::vector<std::string>{"The file none.smb cannot be opened: " +
                                                     Test_Support::Reason_For("none.smb", k)});
        EXPECT_EQ(s.Smb_Title, "Test job");
    }
    std::filesystem::remove_all("none.smb");
    EXPECT_FALSE(Write_Smb_File(s, r, "no/such/folder/job", c.sink()));
    EXPECT_NE(c.errors.back().find("no/such/folder/job.smb"), std::string::npos);
}

TEST(gModalist_Block, DataBaseBlockAndItsWarnings) {
    Run_State r;
    r.Install_Dir = GMODALIST_CORVALIN;
    Input_State s = job();
    s.Smb_Full_Pir = 1;
    s.Smb_Extended_Pir = 1; // both on: the full group's block only
    Captured c;
    auto lines = Smb_File_Lines(s, r, c.sink());
    ASSERT_GE(lines.size(), 6u);
    EXPECT_TRUE(r.Pir_Loaded);
    EXPECT_TRUE(c.errors.empty() && c.infos.empty());
    EXPECT_EQ(lines[1], "SPGR  P 21/c");
    EXPECT_EQ(lines[3], "FULL_GROUP_IR    4   4  1  1  1  1");
    EXPECT_EQ(lines[lines.size() - 2], "KVEC   0.0000  0.0000  0.0000 GM");

    // no record at this k: the reason in a box and the warning record
    s.Smb_Kvec = {0.5f, 0, 0};
    lines = Smb_File_Lines(s, r, c.sink());
    EXPECT_EQ(lines[2], "! Warning! The writing of the Irreps from the database PIR_data failed! ");
    EXPECT_EQ(lines[2].size(), 72u);
    ASSERT_EQ(c.infos.size(), 1u);

    // a folder without the data base: an error box, the data base stays unloaded
    Run_State empty;
    empty.Install_Dir = fs::temp_directory_path().string();
    Captured d;
    lines = Smb_File_Lines(s, empty, d.sink());
    EXPECT_FALSE(empty.Pir_Loaded);
    ASSERT_EQ(d.errors.size(), 1u);
    EXPECT_NE(d.errors[0].find("PIR_data.txt"), std::string::npos);
    EXPECT_EQ(lines[2].substr(0, 10), "! Warning!");
}

TEST(gModalist_Run, ModalistReadsTheWrittenFileWithItsBlock) {
    Test_Support::Scratch_Folder_Current f("gmodalist_run");
    Run_State r;
    r.Install_Dir = GMODALIST_CORVALIN;
    r.Code_Of_Files = "job";
    Input_State s = job(1);
    s.Smb_Full_Pir = 1;
    s.Smb_Polar = 0;
    s.Smb_Atoms[0] = {"Fe", 0.125f, 0.25f, 0};
    ASSERT_TRUE(Write_Smb_File(s, r, r.Code_Of_Files));
    std::ofstream("job.tsl") << "TITLE a file of the same code that must not be read\n";
    const auto args = Modalist_Arguments(MODALIST_PROGRAM, r);
    EXPECT_EQ(args[1], "job.smb");
    EXPECT_EQ(Test_Support::Run_Program(args, "modalist.log"), 0) << Test_Support::File_Text("modalist.log");
    const std::string report = Test_Support::File_Text("job.mdl");
    EXPECT_NE(report.find("Test job"), std::string::npos);
    EXPECT_NE(report.find("GM1+"), std::string::npos) << report.substr(0, 2000);
    EXPECT_TRUE(fs::exists("job.cv"));
}

// Each spelling of the basis record as Modalist takes it; a file read and written without a change is
// written as it was, and a changed record is written so that Modalist reads the dialog's choice.
TEST(gModalist_Run, BasisSpellingsReadAsModalistReadsThem) {
    Test_Support::Scratch_Folder_Current f("gmodalist_spellings");
    struct Case { const char* basir; bool axial; } cases[] = {
        {"BASIR AXI", true}, {"BASIR AXIAL", true}, {"basir AXI CEL", true}, {"Basir  AXI", true},
        {"BASIR", false}, {"BASIR CEL", false}, {"BASIR axial", true}, {"BASIR ! AXI", false},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("TITLE spelling\nSPGR P n m a\nKVEC 0.0 0.0 0.0 GM\n") + c.basir +
                                 "\nATOM Mn1 Mn 0.0 0.0 0.5\n";
        Input_State s = job();
        Read_Smb_Text(s, text, "job.smb");
        EXPECT_EQ(s.Smb_Polar, c.axial ? 0 : 1) << c.basir;
        EXPECT_EQ(s.Smb_Atoms[0].Species, "Mn") << c.basir;
        Run_State r;
        r.Code_Of_Files = "job";
        ASSERT_TRUE(Write_Smb_File(s, r, "job"));
        EXPECT_EQ(Test_Support::File_Text("job.smb"), text) << c.basir;

        // the other choice in the dialog: Modalist must read it so
        s.Smb_Polar = c.axial ? 1 : 0;
        ASSERT_TRUE(Write_Smb_File(s, r, "job"));
        const auto lines = lines_of("job.smb");
        EXPECT_EQ(lines.back(), "ATOM Mn1 Mn 0.0 0.0 0.5") << c.basir;
        ASSERT_EQ(Test_Support::Run_Program(Modalist_Arguments(MODALIST_PROGRAM, r), "modalist.log"), 0)
            << Test_Support::File_Text("modalist.log");
        const std::string report = Test_Support::File_Text("job.mdl");
        EXPECT_NE(report.find(c.axial ? "Calculation for polar vectors" : "Calculation for axial vectors"),
                  std::string::npos) << c.basir;
    }
}

} // namespace
