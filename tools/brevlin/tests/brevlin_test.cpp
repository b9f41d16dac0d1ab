// Brevlin: the instrument settings, the template text against a golden file, the names, and the file
// loop with its failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "brevlin/brevlin.hpp"
#include "math/findfmt.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "file_text.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
// Calls the Brevlin functions directly and through whole runs, and compares what they return,
// print and write with fixed expectations. The tests that write files first enter a scratch
// folder, because Run_Brevlin takes inst_pcr.inf from the working directory and templates land
// beside their inputs. Sample inputs and golden templates come from Data, whose path must still
// resolve from inside that folder. Two tests go on to the engine, one through its reader in
// process and one through its console program.
const std::string Data = BREVLIN_TEST_DATA;

// Binary mode keeps the line ends as given, so a "\n" stays one byte on every platform. The
// temporary stream closes at the end of the statement, so the file is complete before the next
// call reads it.
void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A line that does not read resets its key instead of keeping an earlier good value: "lambda 2.4"
// then "lambda one" ends at 1.56, while "lambda 2.4" then "lambda 1.9" ends at 1.9. Two numbers
// after thrange are too few and bring back 2, 0.02 and 130. The key must match as a whole word, so
// lambda1 is ignored, and both nan and 1e300, too large for a float, count as unreadable.
TEST(BrevlinInstrument, KeysValuesAndDefaults) {
    const Brevlin::Instrument_Values d;
    struct Case {
        const char* text;
        float lambda;
        std::array<float, 3> thrange;
        float u;
    } cases[] = {
        {"", 1.56f, {2.0f, 0.02f, 130.0f}, 0.176002f},
        {"LAMBDA 1.5406\n", 1.5406f, {2.0f, 0.02f, 130.0f}, 0.176002f},
        {"  lambda 2.4\nlambda\n", 1.56f, {2.0f, 0.02f, 130.0f}, 0.176002f},
        {"lambda 2.4\nlambda one\n", 1.56f, {2.0f, 0.02f, 130.0f}, 0.176002f},
        {"lambda 2.4\nlambda 1.9\n", 1.9f, {2.0f, 0.02f, 130.0f}, 0.176002f},
        {"lambda1 2.4\n! lambda 3\n\n", 1.56f, {2.0f, 0.02f, 130.0f}, 0.176002f},
        {"thrange 5, 0.05, 150\n", 1.56f, {5.0f, 0.05f, 150.0f}, 0.176002f},
        {"thrange 5 0.1 150\nthrange 5 0.05\n", 1.56f, {2.0f, 0.02f, 130.0f}, 0.176002f},
        {"UVWxy 0.1 0.2 0.3 0.4 0.5\r\n", 1.56f, {2.0f, 0.02f, 130.0f}, 0.1f},
        {"uvwxy 0.1 0.2 0.3 0.4\n", 1.56f, {2.0f, 0.02f, 130.0f}, 0.176002f},
        {"lambda 2.4\nlambda 1e300\n", 1.56f, {2.0f, 0.02f, 130.0f}, 0.176002f},
        {"lambda nan\n", 1.56f, {2.0f, 0.02f, 130.0f}, 0.176002f},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        const auto v = Brevlin::Read_Instrument_Settings(in);
        EXPECT_FLOAT_EQ(v.lambda, c.lambda) << c.text;
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(v.thrange[static_cast<std::size_t>(k)], c.thrange[static_cast<std::size_t>(k)]) << c.text;
        // The first of the five values is enough to tell the cases apart: the row with only four
        // numbers expects 0.176002, so a partly read line must not leave its 0.1 behind.
        EXPECT_FLOAT_EQ(v.uvwxy[0], c.u) << c.text;
    }
}

// The extension is optional on input and gives the same names either way. In "a/b.c/x" the dot
// belongs to a folder, so the name must grow to a/b.c/x.mcif and not be cut at that dot. The
// control file keeps the folder while the code drops it, for both kinds of separator.
TEST(BrevlinNames, CodeAndFileNames) {
    struct Case {
        const char* input;
        const char* mcif;
        const char* pcr;
        const char* code;
    } cases[] = {
        {"x", "x.mcif", "x.pcr", "x"},
        {"x.mcif", "x.mcif", "x.pcr", "x"},
        {"dir\\x.mcif", "dir\\x.mcif", "dir\\x.pcr", "x"},
        {"dir/x.mcif", "dir/x.mcif", "dir/x.pcr", "x"},
        {"a/b.c/x", "a/b.c/x.mcif", "a/b.c/x.pcr", "x"},
    };
    for (const auto& c : cases) {
        const auto n = Brevlin::Derive_Names(c.input);
        EXPECT_EQ(n.mcif, c.mcif);
        EXPECT_EQ(n.pcr, c.pcr);
        EXPECT_EQ(Brevlin::Code_Of(n.base), c.code);
    }
}

// No inst_pcr.inf is put in the scratch folder, so the templates carry the default instrument
// values that the golden files hold.
TEST(BrevlinTemplate, MatchesTheGoldenFilesByteForByte) {
    Test_Support::Scratch_Folder_Current here("brevlin_golden");
    for (const char* stem : {"afm_cubic", "ferri_tetragonal"}) {
        fs::copy_file(Data + "/" + std::string(stem) + ".mcif", std::string(stem) + ".mcif");
        std::ostringstream out;
        EXPECT_EQ(Brevlin::Run_Brevlin({std::string(stem) + ".mcif"}, out), 0) << out.str();
        EXPECT_EQ(Test_Support::File_Text(std::string(stem) + ".pcr"), Test_Support::File_Text(Data + "/" + std::string(stem) + ".pcr")) << stem;
    }
    // the cell written with dotted names: the same template
    std::string dotted = Test_Support::File_Text(Data + "/afm_cubic.mcif");
    // In "_cell_length_a" the match starts at p and p + 5 is the second underscore, so the name
    // becomes "_cell.length_a". The changed text no longer matches "_cell_", which is why
    // searching again from the same p moves on and the loop ends.
    for (std::size_t p = 0; (p = dotted.find("_cell_", p)) != std::string::npos;) dotted[p + 5] = '.';
    // The subfolder lets the file keep the stem afm_cubic. The code inside the template comes from
    // that stem, so another file name would no longer match the golden text.
    fs::create_directory("dotted");
    std::ofstream("dotted/afm_cubic.mcif", std::ios::binary) << dotted;
    std::ostringstream out;
    EXPECT_EQ(Brevlin::Run_Brevlin({"dotted/afm_cubic.mcif"}, out), 0) << out.str();
    EXPECT_EQ(Test_Support::File_Text("dotted/afm_cubic.pcr"), Test_Support::File_Text(Data + "/afm_cubic.pcr"));
}

// What python3-spglib's get_magnetic_symmetry_dataset gives for the two structures of
// tools/brevlin_mcif.py (BNS symbol from python3-pymatgen's tables for spglib's number).
TEST(BrevlinTemplate, GroupLinesAgreeWithSpglib) {
    Test_Support::Scratch_Folder_Current here("brevlin_spglib");
    struct Case {
        const char* stem;
        const char* bns_line;
        int operations;
        std::vector<std::string> centring, anti;
    } cases[] = {
        {"afm_cubic", "P_I4/mnc  number:128.410", 32, {}, {"   0.50000   0.50000   0.50000"}},
        {"ferri_tetragonal", "I4/mm'm'  number:139.537", 32, {"   0.50000   0.50000   0.50000"}, {}},
    };
    for (const auto& c : cases) {
        fs::copy_file(Data + "/" + std::string(c.stem) + ".mcif", std::string(c.stem) + ".mcif");
        std::ostringstream out;
        // The stem goes in without .mcif, so the run also has to add the extension itself.
        ASSERT_EQ(Brevlin::Run_Brevlin({c.stem}, out), 0);
        std::istringstream in(Test_Support::File_Text(std::string(c.stem) + ".pcr"));
        std::vector<std::string> l;
        for (std::string x; std::getline(in, x);) l.push_back(x);
        // The checks below index the lines directly, the furthest being l[54], so a short template
        // must end the test here rather than be read past its end.
        ASSERT_GT(l.size(), 60u);
        // The text before the "<--" remark is compared, so the wording of the remark is free to
        // change.
        EXPECT_EQ(l[40].substr(0, l[40].find("     <--")), c.bns_line);
        std::istringstream counts(l[45]);
        int nsym = 0, cen = 0, nclat = 0, nant = 0;
        counts >> nsym >> cen >> nclat >> nant;
        EXPECT_EQ(nclat, static_cast<int>(c.centring.size()));
        EXPECT_EQ(nant, static_cast<int>(c.anti.size()));
        // The listed operators count twice when cen is 2, and the sum in brackets is the identity
        // plus each centring and anti-centring translation. Both groups have one such translation,
        // so 32 operations need 16 from the first two factors.
        EXPECT_EQ(nsym * (cen == 2 ? 2 : 1) * (1 + nclat + nant), c.operations) << c.stem;
        // The vector blocks start at this index, and a block has its title only when it has
        // vectors. Each of the two cases has one block of a title and one vector, so k reaches the
        // operator title at 49.
        std::size_t k = 47;
        if (!c.centring.empty()) {
            EXPECT_EQ(l[k++], "! Centring vectors");
            for (const auto& v : c.centring) EXPECT_EQ(l[k++], v);
        }
        if (!c.anti.empty()) {
            EXPECT_EQ(l[k++], "! Anti-Centring vectors");
            for (const auto& v : c.anti) EXPECT_EQ(l[k++], v);
        }
        EXPECT_EQ(l[k], "! Symmetry operators");
        // The last number of an operator is its time-reversal sign. Checking one operator with -1
        // beside the identity with +1 would reveal a template that lost or fixed the signs.
        EXPECT_EQ(l[k + 5], "  5 x,-y,-z,-1");
        EXPECT_EQ(l[k + 1], "  1 x,y,z,+1");
    }
}

// The templates are control files that the engine's reader accepts, phase and atoms included.
TEST(BrevlinTemplate, TheEngineReadsTheTemplates) {
    struct Case {
        const char* file;
        int nat;
        const char* first_label;
    } cases[] = {{"afm_cubic.pcr", 3, "Mn1"}, {"ferri_tetragonal.pcr", 2, "Fe1"}};
    for (const auto& c : cases) {
        auto st = refine::Make_Engine_State(refine::Refinement_Dims::For_Profile(refine::Build_Profile::Editor));
        refine::Line_Source src;
        // The golden files are read here, not fresh output; the byte-for-byte test above ties the
        // two together.
        ASSERT_TRUE(refine::Line_Source::From_File(Data + "/" + c.file, src));
        refine::Read_Control_File(*st, src);
        // The outcome of the read is looked up in FindFMT_Status, which lives outside the engine
        // state, so the state alone would not show a failed read.
        EXPECT_EQ(TSML_Text_Tools::FindFMT_Status.Err_Code, 0) << c.file;
        EXPECT_EQ(st->Ctl.NPHASE, 1);
        EXPECT_EQ(st->Ph.Jbt(1), 10);
        EXPECT_EQ(st->Ph.Nat(1), c.nat);
        EXPECT_EQ(st->At.Atom_Label(1).trimmed(), c.first_label);
        // The golden templates hold the default wavelength, 1.56, and the tolerance allows for its
        // passage through decimal text.
        EXPECT_NEAR(st->Pat.Lambda1_2(1, 1), 1.56f, 1e-6);
    }
}

// The template of a magnetic CIF with ionic atom types (La3+, Mn3+, O2-) runs through the engine's
// console program to its end, each type taking its element's length (cctbx.eltbx.neutron's table:
// La 8.24, Mn -3.73, O 5.803 fm).
TEST(BrevlinTemplate, TemplateWithIonicTypesRunsInTheEngine) {
    Test_Support::Scratch_Folder_Current here("brevlin_ionic");
    fs::copy_file(std::string(MAGNETIC_TEST_DATA) + "/mcif_current_lamno3.mcif", "lamno3.mcif");
    std::ostringstream out;
    ASSERT_EQ(Brevlin::Run_Brevlin({"lamno3.mcif"}, out), 0) << out.str();
    const std::string pcr = Test_Support::File_Text("lamno3.pcr");
    // The ion must stand in the template with its charge, or the lengths checked below would say
    // nothing about ionic types.
    ASSERT_NE(pcr.find("O2- "), std::string::npos);
    put("lamno3.dat", "10 1 1\n"); // the simulation only asks the data file to exist
    // The input is closed so that a prompt of the program cannot leave the test waiting for a key.
    const int rc = Test_Support::Run_Program({CRVK_PROGRAM, "lamno3"}, "screen.txt", Test_Support::Program_Input::Closed());
    const std::string screen = Test_Support::File_Text("screen.txt");
    EXPECT_EQ(rc, 0) << screen;
    EXPECT_NE(screen.find(" => END"), std::string::npos) << screen;
    const std::string listing = Test_Support::File_Text("lamno3.out");
    // The listing gives lengths in units of 10^-12 cm, a tenth of the figure in fm: 8.24 becomes
    // 0.8240 and -3.73 becomes -0.3730. The newlines at both ends tie each match to a whole line.
    for (const char* line : {"\n La3+   0.8240\n", "\n MN    -0.3730\n", "\n O2-    0.5803\n"})
        EXPECT_NE(listing.find(line), std::string::npos) << line;
}

TEST(BrevlinTemplate, InstrumentFileChangesOnlyItsLines) {
    Test_Support::Scratch_Folder_Current here("brevlin_inst");
    fs::copy_file(Data + "/afm_cubic.mcif", "afm_cubic.mcif");
    put("inst_pcr.inf", "lambda 2.4526\nthrange 5 0.05 150\nuvwxy 1 -2 3 0 0.5\n");
    std::ostringstream out;
    EXPECT_EQ(Brevlin::Run_Brevlin({"afm_cubic"}, out), 0);
    const std::string got = Test_Support::File_Text("afm_cubic.pcr"), golden = Test_Support::File_Text(Data + "/afm_cubic.pcr");
    std::istringstream a(got), b(golden);
    std::vector<std::pair<std::string, std::string>> diffs;
    // Lines are compared by position, so an inserted line would shift all that follow and show up
    // as more than the three expected differences, one for each key of the settings file.
    for (std::string x, y; std::getline(a, x) && std::getline(b, y);)
        if (x != y) diffs.emplace_back(x, y);
    ASSERT_EQ(diffs.size(), 3u);
    // The single lambda value fills both wavelength fields, hence 2.452600 twice.
    EXPECT_EQ(diffs[0].first.substr(0, 18), " 2.452600 2.452600");
    // The step is the 0.0500 between the two limits; the 0.02 near the start is a different field
    // that the settings leave alone.
    EXPECT_EQ(diffs[1].first, "  1  0.02  1.00  1.00  1.00  1.00      5.0000      0.0500    150.0000    0.000  0.000");
    // The five uvwxy values fill the first five columns in their own order; the zeros after them
    // do not come from the settings file.
    EXPECT_EQ(diffs[2].first, "   1.000000  -2.000000   3.000000   0.000000   0.500000   0.000000   0.000000    0");
}

// The failing file stands in the middle of the list to show that the loop goes on after it. It
// still counts among the 3 treated files, is listed again as bad, and turns the status of the
// whole run into 1.
TEST(BrevlinRun, BufferWithAFailingFileWritesTheOthersAndCountsIt) {
    Test_Support::Scratch_Folder_Current here("brevlin_buffer");
    fs::copy_file(Data + "/afm_cubic.mcif", "afm_cubic.mcif");
    fs::copy_file(Data + "/ferri_tetragonal.mcif", "ferri_tetragonal.mcif");
    put("bad.mcif", "data_bad\n_cell_length_a 5\n");
    // Stands for a template from an earlier run. It must survive the failure, so the control file
    // may not be opened for writing until the magnetic CIF has been read.
    put("bad.pcr", "an older good file\n");
    put("list.buf", "afm_cubic.mcif\nbad\nferri_tetragonal\n");
    std::ostringstream out;
    EXPECT_EQ(Brevlin::Run_Brevlin({"list.buf"}, out), 1);
    const std::string s = out.str();
    // The expected text stops after the last arrow: a reason must follow the error line, but its
    // wording is left open.
    EXPECT_NE(s.find(" => Treating file: bad.mcif\n => Reading Input mCIF file: bad.mcif\n"
                     " => Error found in treating the input mCIF file: bad.mcif\n => "),
              std::string::npos) << s;
    EXPECT_NE(s.find(" => Warning! Input mCIF file: bad.mcif has not been treated properly!\n"
                     "    No PCR file has been written for it!\n"),
              std::string::npos);
    EXPECT_NE(s.find(" => Input mCIF file: ferri_tetragonal.mcif treated correctly!\n"), std::string::npos);
    EXPECT_NE(s.find(" => The total number of treated files is:    3\n"
                     " => The number of bad files is:    1\n"
                     "   1   bad.mcif\n"),
              std::string::npos) << s;
    EXPECT_TRUE(fs::exists("afm_cubic.pcr"));
    EXPECT_TRUE(fs::exists("ferri_tetragonal.pcr"));
    EXPECT_EQ(Test_Support::File_Text("bad.pcr"), "an older good file\n");
}

// These runs fail without reaching a file list. A name without .buf is taken as a magnetic CIF, so
// "none" becomes none.mcif and its first line is the reading message, with the error only after
// it.
TEST(BrevlinRun, NoArgumentMissingBufferAndSingleFailure) {
    Test_Support::Scratch_Folder_Current here("brevlin_fail");
    struct Case {
        std::vector<std::string> args;
        const char* first_line;
    } cases[] = {
        {{}, " => The program should be invoked with the name of an mCIF file or a buffer file!"},
        {{"none.buf"}, " => The buffer file none.buf cannot be opened: The file none.buf does not exist"},
        {{"none"}, " => Reading Input mCIF file: none.mcif"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        EXPECT_EQ(Brevlin::Run_Brevlin(c.args, out), 1);
        EXPECT_EQ(out.str().substr(0, out.str().find('\n')), c.first_line);
        // The totals belong to buffer runs, so neither a single file nor a buffer that cannot be
        // opened may print them.
        EXPECT_EQ(out.str().find("total number"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists("none.pcr"));
}

// A NaN or an infinity in place of a number, or a value no crystal has, is refused with its line; a folder
// with its reason.
TEST(BrevlinRun, NonFiniteAndImpossibleNumbersAndFoldersAreRefused) {
    Test_Support::Scratch_Folder_Current here("brevlin_nan");
    const std::string good = Test_Support::File_Text(std::string(BREVLIN_TEST_DATA) + "/afm_cubic.mcif");
    // Each row spoils the good file in one place. Testing for NaN and infinity would not be
    // enough: 99999999999 is finite but above Max_Cell_Length, 10000, and a moment of 3000 is
    // above Max_Atom_Value, 1000. The value 1e308 fits a double but not a float, whose largest
    // value is about 3.4e38.
    struct Case {
        const char* from;
        const char* to;
        const char* said;
    } cases[] = {
        {"128.410", "NaN", " => A number that is not finite (NaN or infinite) in line 5 of x.mcif"},
        {"Mn1 0.000 0.000 3.000", "Mn1 0.000 inf 3.000", " => A number that is not finite (NaN or infinite) in line 59 of x.mcif"},
        // What no crystal has, what would overflow its field of the template, a file cut short before its moments.
        {"_cell_length_a  4.0", "_cell_length_a  -4.0", " => The cell value -4.0 of _cell_length_a is no length of a cell in x.mcif, line 9"},
        {"_cell_length_a  4.0", "_cell_length_a  99999999999", " => The cell value 99999999999 of _cell_length_a is no length of a cell in x.mcif, line 9"},
        // beyond single precision: the reader would take it as an infinity and refuse the cell without its line
        {"_cell_length_a  4.0", "_cell_length_a  1e39", " => The cell value 1e39 of _cell_length_a is no length of a cell in x.mcif, line 9"},
        {"_cell_angle_gamma  90.0", "_cell_angle_gamma  0", " => The cell value 0 of _cell_angle_gamma is no angle of a cell in x.mcif, line 14"},
        // the dotted names the reader takes too (gamma 0 was read as the group's 90, exit 0)
        {"_cell_angle_gamma  90.0", "_cell.angle_gamma  0", " => The cell value 0 of _cell.angle_gamma is no angle of a cell in x.mcif, line 14"},
        {"_cell_length_a  4.0", "_cell.length_a  -4.0", " => The cell value -4.0 of _cell.length_a is no length of a cell in x.mcif, line 9"},
        {"_cell_angle_gamma  90.0", "_magnetic_cell_angle_gamma  0", " => The cell value 0 of _magnetic_cell_angle_gamma is no angle of a cell in x.mcif, line 14"},
        {"Mn1 0.000 0.000 3.000", "Mn1 0.000 0.000 1e308", "line 59: \"1e308\" is beyond single precision (a moment component of Mn1)"},
        // A component that does not read, a moment of a label no atom has: refused, not 0 or no moment.
        {"Mn1 0.000 0.000 3.000", "Mn1 0.000 abc 3.000", "line 59: \"abc\" is not a number (a moment component of Mn1)"},
        {"Mn1 0.000 0.000 3.000", "Mn1 0.000 1.2.3 3.000", "line 59: \"1.2.3\" is not a number (a moment component of Mn1)"},
        {"Mn1 0.000 0.000 3.000", "Mn9 0.000 0.000 3.000", "the label Mn9 names no atom of the atom-site loop"},
        {"O1 O2- 0.50000 0.00000 0.00000 0.0100 1.0", "O1 O2- 0.50000 abc 0.00000 0.0100 1.0",
         "line 51: \"abc\" is not a number (y of O1)"},
        {"_cell_length_a  4.0", "_cell_length_a  4.0.0", "Error reading the magnetic unit cell parameter"},
        // a cubic cell with b = 1.23 (once read from "1.2.3"): no cell of its group
        {"_cell_length_b  4.0", "_cell_length_b  1.23", "The cell of x.mcif contradicts its magnetic space group"},
        {"Mn1 0.000 0.000 3.000", "Mn1 0.000 0.000 3000", "is no value of a site in x.mcif, line 50"},
        {"O1 O2- 0.50000 0.00000 0.00000 0.0100 1.0", "O1 O2- 0.50000 0.00000 0.00000 0.0100 -1.0",
         " => The occupancy of the atom O1 is negative in x.mcif, line 51"},
        {"Mn1 0.000 0.000 3.000\n", "", " => No magnetic moment read (is the file complete?) in x.mcif, line 55"},
        // Two labels that are one in the control file's six characters.
        {"O1 O2- 0.50000 0.00000 0.00000 0.0100 1.0\nO3 ", "Oxygen1 O2- 0.50000 0.00000 0.00000 0.0100 1.0\nOxygen3 ",
         " => The atom labels Oxygen1 and Oxygen3 of x.mcif are one label, Oxygen, in the six characters of the control file"},
        // No BNS name: the control file would carry a blank symbol line ("  number:").
        {"_space_group_magn.name_BNS  \"P_I4/mnc\"\n", "",
         " => No BNS symbol of the magnetic space group (_space_group_magn.name_BNS) in x.mcif"},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message by its replacement text. That text is empty for the
        // two rows that delete a line; there the printed output tells them apart.
        SCOPED_TRACE(c.to);
        std::string t = good;
        // Only the first occurrence is replaced, so a pattern must be long enough to hit the
        // intended row: "Mn1" alone could also match the atom's own entry. A pattern that is not
        // in the file makes replace throw std::out_of_range, so a row that changes nothing cannot
        // pass unnoticed.
        t.replace(t.find(c.from), std::string(c.from).size(), c.to);
        std::ofstream("x.mcif", std::ios::binary) << t;
        std::ostringstream out;
        EXPECT_EQ(Brevlin::Run_Brevlin({"x.mcif"}, out), 1);
        EXPECT_NE(out.str().find(c.said), std::string::npos) << out.str();
        // The folder is shared by all rows and x.pcr is not removed between them, so a template
        // written by one row also fails the rows after it. The first failure is the one to look
        // at.
        EXPECT_FALSE(fs::exists("x.pcr"));
    }
    // A folder passes a plain test for existence, so it needs a refusal of its own that gives the
    // reason.
    fs::create_directory("d.mcif");
    std::ostringstream out;
    EXPECT_EQ(Brevlin::Run_Brevlin({"d.mcif"}, out), 1);
    EXPECT_NE(out.str().find(" => The file d.mcif is a folder, not a regular file"), std::string::npos) << out.str();
}

// One record more than Max_Files: entries stops at 600 while listed still reaches 601, which lets
// a caller notice that the list was cut. The names start at f0, so the last one kept is f599.
TEST(BrevlinRun, BufferLimitOfSixHundred) {
    std::string text;
    for (int k = 0; k < 601; ++k) text += "f" + std::to_string(k) + "\n";
    std::istringstream in(text);
    const auto l = Brevlin::Read_File_List(in);
    EXPECT_EQ(l.entries.size(), 600u);
    EXPECT_EQ(l.listed, 601);
    EXPECT_EQ(l.entries[599], "f599");
}

} // namespace
