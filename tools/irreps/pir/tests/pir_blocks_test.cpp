// Representation blocks written from small data bases: group look-up, matching, header and matrix lines.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "pir_blocks.hpp"
#include "run_program.hpp"
#include "scratch_dir.hpp"

namespace {

using namespace pir;

// Builds small data bases as text, writes them into a scratch folder as PIR_data.txt and checks
// the representation block that comes back. record() assembles one record, p21c_base() strings six
// together, and the fixture's write() and block() carry the text through the file into
// Write_Irreps_Block. Later tests take the same data through the question-and-answer version and
// the built program. A refusal shows in two ways: a failed status when the data base cannot be
// used, or an ok status with written false and a reason when the request has no block.
const std::string header = "h1\nh2\nh3\n";
// Four groups of four numbers: the fixed part of k as three numerators over a denominator, then
// the directions of the free parameters. This is (0,0,0)/1 without parameters; a leading 1 0 0 2
// gives k = (1/2,0,0).
const std::string k0 = "0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0\n";
// P 21/c in the library's setting: x,y,z; -x,y+1/2,-z+1/2; -x,-y,-z; x,-y+1/2,z+1/2
const std::string ops[4] = {"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n", "-2 0 0 0 0 2 0 1 0 0 -2 1 0 0 0 2\n",
                            "-1 0 0 0 0 -1 0 0 0 0 -1 0 0 0 0 1\n", "2 0 0 0 0 -2 0 1 0 0 2 1 0 0 0 2\n"};

// The order of the text is the order the reader expects: record line, k group, then for each
// operator its 16 numbers followed by its matrix. The caller must supply at least nop rows in
// op_rows and nop entries in mats. k and the operator rows bring their own line end, the matrices
// do not; lab stands unquoted and so must hold no blank.
std::string record(int n, int g, const std::string& sym, const std::string& lab, int dim, int arms,
                   const std::string& k, const std::vector<std::string>& mats, int nop = 4,
                   const std::string* op_rows = ops) {
    std::string s = std::to_string(n) + " " + std::to_string(g) + " \"" + sym + "\" " + lab + " " + std::to_string(dim) +
                    " 1 " + std::to_string(arms) + " 1 " + std::to_string(nop) + "\n" + k;
    // An operator row is a 4x4 matrix over its last entry: the second row of ops, divided by 2,
    // reads -x, y+1/2, -z+1/2.
    for (int o = 0; o < nop; ++o) s += op_rows[o] + mats[static_cast<std::size_t>(o)] + "\n";
    return s;
}

// P1 at k = (1/2, 0, 0); P 21/c at the zone centre: four one-dimensional records and two of dimension 2
std::string p21c_base() {
    // Group 14 fills records 2 to 6, so its first record is not the first of the file. The
    // matrices follow the order of ops; the third belongs to the inversion, which is why the
    // labels ending in + have 1 there and those ending in - have -1. Z1 lies at (0,0,1/2) and has
    // one entry 0.5, so that a line with decimals can be tested.
    return header + record(1, 1, "P1", "Y1", 1, 1, "1 0 0 2 0 0 0 0 0 0 0 0 0 0 0 0\n", {"1"}, 1) +
           record(2, 14, "P2_1/c", "GM1+", 1, 1, k0, {"1", "1", "1", "1"}) +
           record(3, 14, "P2_1/c", "GM2+", 1, 1, k0, {"1", "-1", "1", "-1"}) +
           record(4, 14, "P2_1/c", "GM1-", 1, 1, k0, {"1", "1", "-1", "-1"}) +
           record(5, 14, "P2_1/c", "GM2-", 1, 1, k0, {"1", "-1", "-1", "1"}) +
           record(6, 14, "P2_1/c", "Z1", 2, 1, "0 0 1 2 0 0 0 0 0 0 0 0 0 0 0 0\n",
                  {"1 0 0 1", "0.5 0 0 1", "1 0 0 1", "1 0 0 1"});
}

// A new fixture is built for each test, so no test sees the data base or the tables of another.
class PirBlocks : public ::testing::Test {
protected:
    std::string dir() const { return scratch.path().string() + "/"; }
    // The temporary stream is closed at the end of the statement, so the text is complete on disk
    // before block() reads it. A second call replaces the whole file.
    void write(const std::string& text) { std::ofstream(scratch.file("PIR_data.txt")) << text; }
    // loaded starts false on each call, which makes the data base be read again; a test can
    // therefore rewrite the file and ask once more with the same tables. The text is handed back
    // even when the result is a refusal, so that a test can check that nothing was printed.
    Irreps_Block_Result block(const std::string& group, std::array<float, 3> k, std::string& text, bool ext = false) {
        std::ostringstream out;
        bool loaded = false;
        Irreps_Block_Result r = Write_Irreps_Block(out, tab, dir(), group, k, loaded, ext);
        text = out.str();
        return r;
    }
    Test_Support::Scratch_Dir scratch{"pir_blocks"};
    Pir_Tables tab;
};

// Record 6 belongs to the same group but has another k, so four of its five records appear and the
// count line reads 4 operators, 4 irreps. The whole text is compared because column widths and
// line order are part of the format.
TEST_F(PirBlocks, ZoneCentreOfP21cWritesTheFullGroupBlock) {
    write(p21c_base());
    std::string text;
    const Irreps_Block_Result r = block("P 21/c", {0, 0, 0}, text);
    ASSERT_TRUE(r.status.ok) << r.status.message;
    ASSERT_TRUE(r.written) << r.reason;
    EXPECT_EQ(text,
              "! Put the number of operators, irreps and dimensions of each irrep   P 21/c\n"
              "FULL_GROUP_IR    4   4  1  1  1  1\n"
              "SG_SYMM: x,y,z\n"
              "IRREPR#1(GM1+):    1\nIRREPR#2(GM2+):    1\nIRREPR#3(GM1-):    1\nIRREPR#4(GM2-):    1\n"
              "SG_SYMM: -x,y+1/2,-z+1/2\n"
              "IRREPR#1(GM1+):    1\nIRREPR#2(GM2+):   -1\nIRREPR#3(GM1-):    1\nIRREPR#4(GM2-):   -1\n"
              "SG_SYMM: -x,-y,-z\n"
              "IRREPR#1(GM1+):    1\nIRREPR#2(GM2+):    1\nIRREPR#3(GM1-):   -1\nIRREPR#4(GM2-):   -1\n"
              "SG_SYMM: x,-y+1/2,z+1/2\n"
              "IRREPR#1(GM1+):    1\nIRREPR#2(GM2+):   -1\nIRREPR#3(GM1-):   -1\nIRREPR#4(GM2-):    1\n");
    std::string by_number;
    ASSERT_TRUE(block("14", {0, 0, 0}, by_number).written);
    // The first line repeats the group as it was typed, "P 21/c" or "14", so the comparison starts
    // at the first line end.
    EXPECT_EQ(by_number.substr(by_number.find('\n')), text.substr(text.find('\n')));
}

TEST_F(PirBlocks, TwoRecordsOfDimensionTwoAndTheRealForm) {
    write(p21c_base() + record(7, 14, "P2_1/c", "Z2", 2, 1, "0 0 1 2 0 0 0 0 0 0 0 0 0 0 0 0\n",
                               {"1 0 0 1", "1 0 0 -1", "1 0 0 1", "1 0 0 -1"}));
    std::string text;
    const Irreps_Block_Result r = block("P 21/c", {0, 0, 0.5f}, text);
    ASSERT_TRUE(r.written) << r.reason << r.status.message;
    std::istringstream in(text);
    std::string l;
    std::getline(in, l), std::getline(in, l);
    EXPECT_EQ(l, "FULL_GROUP_IR    4   2  2  2");
    // Skips the rest of the first operator's section: its SG_SYMM line and one line for each of
    // the two records, leaving the fourth line read as the heading of the second operator.
    std::getline(in, l), std::getline(in, l), std::getline(in, l), std::getline(in, l);
    EXPECT_EQ(l, "SG_SYMM: -x,y+1/2,-z+1/2");
    std::getline(in, l);  // the translation (0,1/2,1/2) at k = (0,0,1/2): phase cos(pi/2) on each block
    EXPECT_EQ(l.substr(0, 17), "IRREPR#1(Z1):    ");
    EXPECT_NE(l.find("."), std::string::npos);  // one entry 0.5 turns the line into the real form
    std::getline(in, l);
    // Z2 has whole numbers for this operator and stays in the integer form, so the form is chosen
    // line by line and not for the block as a whole.
    EXPECT_EQ(l.find("."), std::string::npos) << l;
}

// An unknown group or an unmatched k is an answer, not a failure: the status stays ok, the reason
// is filled and the output stays empty. The full symbol "P 1 21/c 1", a small lattice letter and
// numbers outside 1..230 all count as unknown. For P1 the stored k is (1/2,0,0): 0.5004 is off by
// 0.0004 and matches, 0.502 is off by 0.002 and does not.
TEST_F(PirBlocks, GroupTextsAndMatchingDistance) {
    write(p21c_base());
    struct Case {
        const char* group;
        std::array<float, 3> k;
        bool written;
    } cases[] = {{"P 1 21/c 1", {0, 0, 0}, false}, {"p 21/c", {0, 0, 0}, false}, {"231", {0, 0, 0}, false},
                 {"0", {0, 0, 0}, false},          {"", {0, 0, 0}, false},       {"P 1", {0.5004f, 0, 0}, true},
                 {"1", {0.502f, 0, 0}, false},     {"P 21/c", {0.5f, 0, 0}, false}};
    for (const Case& c : cases) {
        std::string text;
        const Irreps_Block_Result r = block(c.group, c.k, text);
        EXPECT_TRUE(r.status.ok) << c.group << ": " << r.status.message;
        EXPECT_EQ(r.written, c.written) << c.group;
        EXPECT_EQ(text.empty(), !c.written) << c.group;
        if (!c.written) EXPECT_FALSE(r.reason.empty()) << c.group;
    }
    EXPECT_EQ(Pir_Group_Number("I41/amd"), 141); // read whole, not as I4_1/a (88)
    EXPECT_EQ(Pir_Group_Number("I 41/a m d"), 141);
}

TEST_F(PirBlocks, DataBaseInAnotherSettingOrUnloadableGivesNoBlock) {
    std::string text;
    bool loaded = false;
    std::ostringstream out;
    // Called directly and not through block(), because loaded itself is checked: with no file in
    // the folder it must stay false.
    Irreps_Block_Result r = Write_Irreps_Block(out, tab, dir(), "P 21/c", {0, 0, 0}, loaded, false);
    EXPECT_FALSE(r.status.ok);
    EXPECT_FALSE(loaded);
    EXPECT_NE(r.status.message.find("PIR_data.txt: the data base cannot be opened"), std::string::npos);
    // the 2-fold stored without its screw translation: not an operator of P 21/c
    std::string base = p21c_base();
    // Record 1 holds just the identity, so the first match lies in record 2, the first record of
    // group 14; records 3 to 6 keep the screw axis.
    base.replace(base.find(ops[1]), ops[1].size(), "-1 0 0 0 0 1 0 0 0 0 -1 0 0 0 0 1\n");
    write(base);
    r = block("P 21/c", {0, 0, 0}, text);
    EXPECT_TRUE(r.status.ok);
    EXPECT_FALSE(r.written);
    // The operator of the data base is quoted back in x,y,z form, and a request by symbol is
    // pointed to the number, which takes the setting from the data base.
    EXPECT_NE(r.reason.find("-x,y,-z, which is not an operator of P 21/c"), std::string::npos) << r.reason;
    EXPECT_NE(r.reason.find("(the number 14 gives the block in the data base's setting)"), std::string::npos)
        << r.reason;
    EXPECT_TRUE(text.empty());
    r = block("14", {0, 0, 0}, text); // the number itself: no pointer to itself
    EXPECT_EQ(r.reason.find("the number 14 gives"), std::string::npos) << r.reason;
    // a record whose operator count differs from the first record of its group
    write(p21c_base() + record(7, 14, "P2_1/c", "GM3", 1, 1, k0, {"1", "1"}, 2));
    r = block("P 21/c", {0, 0, 0}, text);
    EXPECT_FALSE(r.status.ok);
    EXPECT_NE(r.status.message.find("record 7 holds 2 operators, the first record of its group 4"), std::string::npos)
        << r.status.message;
}

}  // namespace

namespace {

// A file that cannot be opened gives an empty string, so the comparisons below fail with a message
// instead of stopping the run.
std::string file_text(const std::string& f) {
    std::ifstream in(f);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(PirBlocks, ConsoleDialogueWritesTheGroupLineAndTheBlock) {
    write(p21c_base());
    const std::string smb = scratch.file("smb_file.smb");
    // the folder without its closing separator; an unreadable vector is asked again
    std::istringstream in("P 21/c\nzero\n0 0 0\nFI\n\n");
    std::ostringstream screen;
    EXPECT_EQ(Write_Irreps_Block_Console(in, screen, scratch.path().string(), smb), 0);
    const std::string s = screen.str();
    EXPECT_NE(s.find("  SPACE GROUP SYMBOL: P2_1/c\n"), std::string::npos) << s;
    EXPECT_NE(s.find(" Irrep#    1: GM1+     Dimension:  1 k-vector:   0.0000  0.0000  0.0000\n"), std::string::npos) << s;
    // The listing numbers the records within the group: Z1 is record 6 of the file but the fifth
    // of group 14.
    EXPECT_NE(s.find(" Irrep#    5: Z1       Dimension:  2 k-vector:   0.0000  0.0000  0.5000\n"), std::string::npos) << s;
    // The prompt is 34 characters long, so a first and a last occurrence 34 apart mean exactly two
    // copies, back to back: one for "zero", one for the valid vector, and nothing printed between
    // them.
    EXPECT_EQ(s.find(" => Enter the propagation vector: "), s.rfind(" => Enter the propagation vector: ") - 34);
    EXPECT_NE(s.find(" => Star of +/-K : \n    k 1:   0.0000  0.0000  0.0000\n =>  Irrep(GM1+    )\n  1  x,y,z\n"
                     "        P(R)-matrix:   1.00000\n  D(g={R|v})-matrix:   1.00000\n"),
              std::string::npos)
        << s;
    const std::string f = file_text(smb);
    EXPECT_EQ(f.substr(0, f.find("SG_SYMM")),
              "  SPACE GROUP SYMBOL: P2_1/c\n"
              "! Put the number of operators, irreps and dimensions of each irrep   P 21/c\n"
              "FULL_GROUP_IR    4   4  1  1  1  1\n");
    EXPECT_NE(f.find("SG_SYMM: x,-y+1/2,z+1/2\nIRREPR#1(GM1+):    1\n"), std::string::npos) << f;
}

// A dialogue that ends before its first block, or before the block of a group it named, or meets an answer
// that is no group (a number with words after it, words after a finished block) leaves the file of an
// earlier run and fails; the answers give the same block whatever their line ends, and a k-vector with a
// word after it is asked again.
TEST_F(PirBlocks, ConsoleDialogueWithoutBlockKeepsTheFileAndAnyLineEndGivesTheSameBlock) {
    write(p21c_base());
    const std::string smb = scratch.file("smb_file.smb");
    // A finished first block does not rescue a dialogue that fails later: with "14", "0 0 0", "FI"
    // and then "junk" or an unfinished second group, the old file must still be there. The last
    // entry is a number of 200000 digits, which must be refused as a group and not overflow.
    const std::vector<std::string> failing = {"", "P 21/c\n", "P 21/c\n0 0 0\n", "NaN\n", "14 junk\n0 0 0\nFI\n",
                                              "14, 2\n0 0 0\nFI\n", "14\n0 0 0\nFI\njunk\n", "14\n0 0 0\nFI\n14\n0 0 0\n",
                                              "14\n0 0 0 x\n", "14\n0 0 0\nFI\n" + std::string(200000, '1') + "\n"};
    for (const std::string& answers : failing) {
        // Written anew in each pass, so that one answer set which touched the file cannot disturb
        // the check of the next.
        std::ofstream(smb) << "TITLE kept from an earlier run\n";
        std::istringstream in(answers);
        std::ostringstream screen;
        EXPECT_EQ(Write_Irreps_Block_Console(in, screen, scratch.path().string(), smb), 1) << answers;
        EXPECT_NE(screen.str().find(" => ERROR: no block was written ("), std::string::npos) << screen.str();
        EXPECT_EQ(file_text(smb), "TITLE kept from an earlier run\n") << answers;
    }
    std::string first;
    // Line feed, carriage return with line feed, carriage return alone, a UTF-8 byte order mark in
    // front, and a vector that is refused once. End of input after FI is accepted just like an
    // empty line.
    for (const std::string answers : {"P 21/c\n0 0 0\nFI\n", "P 21/c\r\n0 0 0\r\nFI\r\n", "P 21/c\r0 0 0\rFI\r",
                                      "\xEF\xBB\xBFP 21/c\n0 0 0\nFI\n", "P 21/c\n0 0 0 x\n0 0 0\nFI\n\n"}) {
        std::istringstream in(answers);
        std::ostringstream screen;
        EXPECT_EQ(Write_Irreps_Block_Console(in, screen, scratch.path().string(), smb), 0) << screen.str();
        if (first.empty()) first = file_text(smb);
        EXPECT_EQ(file_text(smb), first);
    }
    // Equal files could all be equally wrong; this fixes what they contain.
    EXPECT_NE(first.find("FULL_GROUP_IR    4   4  1  1  1  1\n"), std::string::npos) << first;
}

TEST_F(PirBlocks, ConsoleProgramWithoutDataBaseSaysSoAndFails) {
    const std::string out = scratch.file("screen.txt"), in = scratch.file("in.txt");
    std::ofstream(in) << "14\n";
    // The child process inherits the variable and looks for the data base in that folder. It is
    // removed before the checks so that it does not reach later tests.
    setenv("CORVALIN", scratch.path().c_str(), 1);
    const int rc = Test_Support::Run_Program({PIRBLOCK_PROGRAM}, out, Test_Support::Program_Input::From_File(in));
    unsetenv("CORVALIN");
    EXPECT_EQ(rc, 1);
    EXPECT_NE(file_text(out).find(scratch.path().string() + "/PIR_data.txt: the data base cannot be opened"),
              std::string::npos);
}

TEST_F(PirBlocks, ExtendedLittleGroupDividesOverTheJoinedArms) {
    // P1 at k = (1/3,0,0): -k is no arm of the one-arm star; the real form joins k and -k in one record
    // of dimension 2, announced undivided (the divisor is the arm count, 1)
    write(header + record(1, 1, "P1", "L1", 2, 1, "1 0 0 3 0 0 0 0 0 0 0 0 0 0 0 0\n", {"1 0 0 1"}, 1));
    std::string text;
    Irreps_Block_Result r = block("P1", {1.0f / 3, 0, 0}, text, true);
    ASSERT_TRUE(r.written) << r.reason;
    EXPECT_NE(text.find("EXTENDED_LITTLE_GROUP    1   1  2\n"), std::string::npos) << text;
    // P2/m at a general k: four arms, -k one of them and not equivalent to k: dimension 4 is announced as 2
    const std::string p2m[4] = {ops[0], "-1 0 0 0 0 1 0 0 0 0 -1 0 0 0 0 1\n", ops[2], "1 0 0 0 0 -1 0 0 0 0 1 0 0 0 0 1\n"};
    // A record with free parameters has a shift group between operator and matrix. record() has no
    // argument for it, so it travels at the front of the matrix text.
    const std::string one4 = "0 0 0 1\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";  // shift group, then the matrix
    write(header + record(1, 10, "P2/m", "GP1", 4, 4, "0 0 0 1 1 0 0 1 0 1 0 1 0 0 1 1\n",
                          {one4, one4, one4, one4}, 4, p2m));
    r = block("P 2/m", {0.1f, 0.2f, 0.3f}, text, true);
    ASSERT_TRUE(r.written) << r.reason;
    EXPECT_NE(text.find("EXTENDED_LITTLE_GROUP    4   1  2\n"), std::string::npos) << text;
    const std::string row = text.substr(text.find("IRREPR#1(GP1):"));
    // Each number is three characters wide. The 2x2 part for k and -k gives 16 + 4*3 = 28
    // characters; the undivided 4x4 matrix would give 16 + 16*3 = 64.
    EXPECT_EQ(row.substr(0, row.find('\n')).size(), std::string("IRREPR#1(GP1):  ").size() + 4 * 3) << row;
}

TEST_F(PirBlocks, TenthRecordLabelAndOtherStarSizesLeftOut) {
    std::string base = header;
    // The tenth label differs in form from the others, so the line with a two-digit index can be
    // found by its full text.
    for (int n = 1; n <= 10; ++n) base += record(n, 1, "P1", n == 10 ? "X2-" : "A" + std::to_string(n), 1, 1, k0, {"1"}, 1);
    base += record(11, 1, "P1", "B1", 1, 2, k0, {"1"}, 1);  // the right k, another star size
    write(base);
    std::string text;
    ASSERT_TRUE(block("1", {0, 0, 0}, text).written);
    EXPECT_NE(text.find("FULL_GROUP_IR    1  10  1  1  1  1  1  1  1  1  1  1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIRREPR#10(X2-):    1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("B1"), std::string::npos);
}

}  // namespace
