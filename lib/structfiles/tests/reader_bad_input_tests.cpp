// Bad input of the SHELX, TSL and control-file readers: impossible cells, atoms outside the element list
// or with values that are not finite, and symmetry that builds no group are the reader's error, naming the
// file and line; none of them reads as a structure with something left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.hpp"

using namespace sf_test;

namespace {

struct Bad_File {
    const char* file;    // under tests/data/bad_input
    const char* mode;
    const char* message; // the reader's message, or its start where the symmetry module gives the reason
    int line;            // the line it names (0: none)
};

} // namespace

TEST(ReaderBadInput, EachFixtureIsTheReadersErrorAtItsLine) {
    const std::vector<Bad_File> cases = {
        {"shx_cell_negative_length.ins", "shx", " => Bad cell parameters: a = -5 is not a positive length", 2},
        {"shx_cell_zero_length.ins", "shx", " => Bad cell parameters: b = 0 is not a positive length", 2},
        {"shx_cell_angles_1000.ins", "shx",
         " => Bad cell parameters: alpha = 1000 is not an angle between 0 and 180 degrees", 2},
        {"shx_cell_angle_1e38.ins", "shx",
         " => Bad cell parameters: gamma = 1e+38 is not an angle between 0 and 180 degrees", 2},
        {"shx_cell_length_1e39.ins", "shx", " => Bad cell parameters: a = 1e39 is not a finite number", 2},
        {"shx_cell_open_angles.ins", "shx", " => Bad cell parameters: the angles 120, 120, 120 cannot close a cell", 2},
        {"shx_no_cell.ins", "shx", " => No CELL instruction in this file", 0},
        {"shx_sfac_outside_list.ins", "shx",
         " => Atom N1: scattering-factor number 3 is not in the SFAC list (2 elements)", 10},
        {"shx_site_factor_nan.ins", "shx", " => Atom O1: nan is not a finite number", 10},
        {"shx_symm_2x.ins", "shx",
         " => Invalid symmetry operator in SYMM instruction: 2X, Y, Z -> its rotation part is no crystallographic rotation",
         5},
        {"shx_symm_385_lines.ins", "shx", " => More than 384 SYMM instructions in this file", 388},
        {"shx_symm_no_group.ins", "shx", " => The SYMM and LATT instructions build no space group: ", 5},
        {"tsl_cell_negative_length.tsl", "tsl", " => Bad cell parameters: a = -5 is not a positive length", 3},
        {"tsl_cell_zero_length.tsl", "tsl", " => Bad cell parameters: c = 0 is not a positive length", 3},
        {"tsl_cell_angles_1000.tsl", "tsl",
         " => Bad cell parameters: alpha = 1000 is not an angle between 0 and 180 degrees", 3},
        {"tsl_cell_angle_1e38.tsl", "tsl",
         " => Bad cell parameters: beta = 1e+38 is not an angle between 0 and 180 degrees", 3},
        {"tsl_cell_length_1e5.tsl", "tsl", " => Bad cell parameters: a = 100000 is longer than 10000 A", 3},
        // A damaged copy: NUL bytes in a loop tag (the column would be dropped) or in a value.
        {"cif_nul_in_tag.cif", "cif", " => A NUL byte: the file is damaged", 16},
        {"shx_nul_in_site_factor.ins", "shx", " => A NUL byte: the file is damaged", 10},
    };
    for (const Bad_File& c : cases) {
        const std::string path = std::string(TESSERA_TEST_DATA) + "/bad_input/" + c.file;
        Read_Result r = read_file(path, c.mode);
        EXPECT_TRUE(r.error) << c.file;
        const std::string expected = c.message;
        if (expected.back() == ' ') { // the symmetry module's reason follows
            EXPECT_EQ(r.message.substr(0, expected.size()), expected) << c.file;
            EXPECT_GT(r.message.size(), expected.size()) << c.file;
        } else {
            EXPECT_EQ(r.message, expected) << c.file;
        }
        EXPECT_EQ(r.line, c.line) << c.file << ": " << r.message;
        EXPECT_EQ(Err_Structfile_Place.File, path) << c.file;
        EXPECT_EQ(r.atoms.N_Atoms, 0) << c.file; // nothing is handed on as if it were the structure
    }
    for (const char* f : {"shx_symm_no_group.ins"}) {
        Read_Result g = read_file(std::string(TESSERA_TEST_DATA) + "/bad_input/" + f, "shx");
        EXPECT_EQ(g.group.Multiplicity, 0) << f; // no group is passed on as if it were the file's
    }
}

// The cell check on its own, through the TSL CELL line: sound cells of every system read, impossible
// ones are refused with the value that is wrong.
TEST(ReaderBadInput, CellValuesTable) {
    struct Case {
        const char* cell;
        const char* fault; // empty: the cell reads
    };
    const std::vector<Case> cases = {
        {"5 5 5 90 90 90", ""},
        {"3.2 3.2 5.1 90 90 120", ""},
        {"5.1 6.2 7.3 61 72 83", ""},
        {"9000 9000 9000 90 90 90", ""},
        {"5 9 13.5 90 179.9 90", ""},
        {"-5 9 13.5 90 90 90", "a = -5 is not a positive length"},
        {"5 9 -13.5 90 90 90", "c = -13.5 is not a positive length"},
        {"5 9 13.5 0 90 90", "alpha = 0 is not an angle between 0 and 180 degrees"},
        {"5 9 13.5 90 90 180", "gamma = 180 is not an angle between 0 and 180 degrees"},
        {"5 9 13.5 90 -90 90", "beta = -90 is not an angle between 0 and 180 degrees"},
        {"5 9 13.5 60 60 120", "the angles 60, 60, 120 cannot close a cell"},
        {"5 9 13.5 100 30 30", "the angles 100, 30, 30 cannot close a cell"},
        {"5 9 13.5 170 170 170", "the angles 170, 170, 170 cannot close a cell"},
        {"10001 9 13.5 90 90 90", "a = 10001 is longer than 10000 A"},
        {"0.09 9 13.5 90 90 90", "a = 0.09 is shorter than 0.1 A"},
        {"5 1e-38 13.5 90 90 90", "b = 1e-38 is shorter than 0.1 A"},
    };
    for (const Case& c : cases) {
        Read_Result r = read_text(std::string("SPGR P 1\nCELL ") + c.cell + "\nATOM C1 C 0.1 0.2 0.3\n", "tsl");
        if (!*c.fault) {
            EXPECT_FALSE(r.error) << c.cell << ": " << r.message;
            EXPECT_GT(r.cell.Volume, 0.0f) << c.cell;
            EXPECT_EQ(r.atoms.N_Atoms, 1) << c.cell;
            continue;
        }
        EXPECT_TRUE(r.error) << c.cell;
        EXPECT_EQ(r.message, std::string(" => Bad cell parameters: ") + c.fault) << c.cell;
        EXPECT_EQ(r.line, 2) << c.cell;
    }
}

// What stays as it was: a SHELX line that only looks like an atom (a continuation, a word that is no number)
// is passed over, and sound SYMM operators of every kind build their group.
TEST(ReaderBadInput, ShelxLinesThatStayReadable) {
    const std::string head = "TITL t\nCELL 0.71073 5 9 13.5 90 97.2 90\nLATT -1\n";
    Read_Result r = read_text(head +
                                  "SYMM -X, 1/2+Y, 1/2-Z\nSFAC C O\n"
                                  "C1 1 0.1 0.2 0.3 11 0.02 0.03 =\n  0.04 0.001 0.002 0.003\n"
                                  "O1 2 0.4 0.2 0.1 11 0.03 =\n 9 0.1 0.2 0.3 0.4\n" // continuation of atom shape
                                  "C2 1 0.1 0.2 0.3 abc 0.02\n",                    // a word that is no number
                              "shx");
    ASSERT_FALSE(r.error) << r.message;
    EXPECT_EQ(r.atoms.N_Atoms, 2);
    EXPECT_EQ(r.group.Multiplicity, 2);
    for (const char* op : {"-X, -Y, -Z", "Y, -X+Y, Z+1/3", "-Y, X, 1/4+Z", "Z, X, Y", "X-Y, -Y, -Z"}) {
        Read_Result g = read_text(head + "SYMM " + op + "\nSFAC C\nC1 1 0.1 0.2 0.3 11 0.02\n", "shx");
        EXPECT_FALSE(g.error) << op << ": " << g.message;
        EXPECT_GT(g.group.Multiplicity, 1) << op;
    }
    // A SYMM text the operator reader refuses names its line.
    Read_Result bad = read_text(head + "SFAC C\nSYMM X, Y\nC1 1 0.1 0.2 0.3 11 0.02\n", "shx");
    EXPECT_TRUE(bad.error);
    EXPECT_EQ(bad.line, 5) << bad.message;
    EXPECT_EQ(bad.message.rfind(" => Invalid symmetry operator in SYMM instruction: X, Y -> ", 0), 0u) << bad.message;
}

// The SHELX instructions of numbers after CELL: a damaged word in ZERR, LATT, UNIT or FVAR refuses its
// line by name; it never leaves LATT at 1 (a centric group for an acentric file), the su, the contents or
// a free variable out. A LATT that reads but is no lattice type (1.5, two numbers, 0) is refused too.
TEST(ReaderBadInput, ShelxNumberInstructionsWithADamagedWord) {
    const std::string lines[] = {"TITL t", "CELL 0.71073 5 9 13.5 90 97.2 90", "ZERR 4 0.001 0.001 0.002 0 0 0",
                                 "LATT -1", "SYMM -X, 1/2+Y, 1/2-Z", "SFAC C O", "UNIT 8 8", "FVAR 1.0 0.5",
                                 "C1 1 0.2512 0.1104 0.3321 11.0 0.021", "O1 2 0.4410 0.2018 0.1156 21.0 0.034",
                                 "END"};
    auto text = [&](int line, const std::string& with) {
        std::string t;
        for (int k = 0; k < 11; ++k) t += (k + 1 == line ? with : lines[k]) + "\n";
        return t;
    };
    ASSERT_FALSE(read_text(text(0, ""), "shx").error);
    const struct {
        int line;
        const char* text;
        const char* message;
    } cases[] = {
        {3, "ZERR 4 0.001 0.001 0.0O2 0 0 0", " => Bad ZERR instruction: \"0.0O2\" is not a number"},
        {4, "LATT -1O", " => Bad LATT instruction: \"-1O\" is not a number"},
        {4, "LATT nan", " => Bad LATT instruction: \"nan\" is not a number"},
        // numbers that are no lattice type: none of them may build the group of LATT 1
        {4, "LATT 1.5", " => Bad LATT instruction: one whole number from 1 to 7 or -1 to -7 is needed, not \"1.5\""},
        {4, "LATT -1 2", " => Bad LATT instruction: one whole number from 1 to 7 or -1 to -7 is needed, not \"-1 2\""},
        {4, "LATT", " => Bad LATT instruction: one whole number from 1 to 7 or -1 to -7 is needed, not \"\""},
        {4, "LATT 0", " => Bad LATT instruction: one whole number from 1 to 7 or -1 to -7 is needed, not \"0\""},
        {4, "LATT -8", " => Bad LATT instruction: one whole number from 1 to 7 or -1 to -7 is needed, not \"-8\""},
        {7, "UNIT 8 1e39", " => Bad UNIT instruction: \"1e39\" is beyond single precision"},
        {8, "FVAR 1.0 1.5-2", " => Bad FVAR instruction: \"1.5-2\" is not a number"},
        {8, "FVAR 1.0 0.1882O", " => Bad FVAR instruction: \"0.1882O\" is not a number"},
    };
    for (const auto& c : cases) {
        const Read_Result r = read_text(text(c.line, c.text), "shx");
        EXPECT_TRUE(r.error) << c.text;
        EXPECT_EQ(r.message, c.message) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
        EXPECT_EQ(r.atoms.N_Atoms, 0) << c.text;
    }
}
