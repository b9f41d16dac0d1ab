// The phase header and symmetry lines: every input form read and written back (the written lines read
// into the same state and write the same text again), the switches and lists of the command lines, the
// groups built by the library, and the refusals with the line they name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "refine/controlfile/blocks.hpp"
#include "symmetry/reference_tables.hpp"
#include "symtab/settings_table.hpp"

using namespace refine;
using TSML_Text_Tools::FindFMT_Status;

namespace {

// A fixture that cannot be opened gives an empty string, not an error, so a caller must check for
// that. Binary mode keeps the line endings as they are in the file, because the text is compared
// character by character with what the writer gives.
std::string read_fixture(const std::string& name) {
    std::ifstream in(std::string(TESSERA_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The defaults describe one pattern in the single-pattern form with Job 0. jobs[k] belongs to
// pattern k + 1, and patterns past the end of the list get Job 0, so {2, false, {0, 1}} is two
// patterns with Jobs 0 and 1.
struct Run_Setup {
    int patterns = 1;
    bool single = true;
    std::vector<int> jobs{0};
    int cry = 0;
};

// The dimensions chosen here are the limits that the refusal tests run into: with NATS = 40 a
// header asking for 41 atoms is refused, and with NCONST = 8 so are 9 distance restraints.
// Changing one means changing the expected messages.
std::unique_ptr<Engine_State> fresh_state(const Run_Setup& s) {
    // The static makes the settings table initialise once per process, at the first state built.
    // The comma expression only gives the void call a value to store.
    static bool table = (TSML_Group_Tables::Init_Settings_Table(), true);
    (void)table;
    Refinement_Dims d;
    d.NPATT = 4;
    d.NPHT = 3;
    d.NATS = 40;
    d.MPAR = 200;
    d.NCONST = 8;
    auto st = Make_Engine_State(d);
    st->Ctl.Num_Patterns = s.patterns;
    st->Ctl.SINGLE_FORM = s.single;
    st->Ctl.ICRYG = s.cry;
    // The loop covers all NPATT patterns and not just s.patterns, so a pattern beyond Num_Patterns
    // also holds defined values. The profile 7 set here is what a phase takes when its header line
    // leaves Npr out.
    for (int n = 1; n <= d.NPATT; ++n) {
        st->Pat.Patt_Flag(n) = 1;
        st->Pat.Npr_Patt(n) = 7;
        st->Pat.Job(n) = n <= static_cast<int>(s.jobs.size()) ? s.jobs[static_cast<std::size_t>(n - 1)] : 0;
    }
    return st;
}

// Read phase p from the text; false with the FindFMT_Status failure.
bool read_phase(Engine_State& st, const std::string& text, int p = 1, int* lines = nullptr) {
    // The text is named test.pcr and its lines are counted from 1, comment lines included; the
    // line numbers expected in the failure messages follow that count.
    auto src = Line_Source::From_Text(text, "test.pcr");
    Pcr_Reader r(st, src);
    // The status is shared by the whole process, so it is cleared before each read; otherwise
    // messages of an earlier refusal would show up in messages() after this one.
    FindFMT_Status = {};
    // A count of -1 cannot come from a valid header, so the comparison below fails if the reader
    // returns true without setting nat.
    int nat = -1;
    bool ok = Read_Phase_Header(r, p, nat);
    if (ok) {
        EXPECT_EQ(nat, st.Ph.Nat(p));
    }
    // The count is handed back after a failed read too, and tells how far into the text the reader
    // went.
    if (lines) *lines = src.line_count();
    return ok;
}

// The header must be written before the symmetry lines, because read_phase takes both back in that
// order through one call of Read_Phase_Header.
std::string write_phase(const Engine_State& st, int p = 1) {
    Pcr_Writer w(st);
    Write_Phase_Header(w, p);
    Write_Phase_Symmetry(w, p);
    return w.out;
}

// Joins the lines of the shared status, one per row. Leading blanks of a message survive, which is
// why expected texts in the tests below begin with one; the blanks that pad a line at its end are
// dropped.
std::string messages() {
    std::string m;
    for (int k = 0; k < FindFMT_Status.Mess_Count; ++k) m += FindFMT_Status.Mess_Lines[static_cast<std::size_t>(k)].trimmed() + "\n";
    return m;
}

// Stands in for the start of the atom block. The Shubnikov case needs it after the written text,
// since its reading goes on until it meets this line.
const char* const Atom_Comment = "!Atom   Typ  Mag Vek    X      Y      Z       Biso      Occ      N_type Spc /Codes\n";

// One fixture and how its text relates to the block. tail_lines is taken off the number of lines
// the reader must consume, while next_block is added to the written text before it is compared or
// read again.
struct Round_Trip_Case {
    const char* file;
    Run_Setup setup;
    // When false, the first written text is not compared with the fixture; the case then rests on
    // the second writing giving the same text as the first.
    bool written_as_fixture; // the fixture is in the writer's own layout
    int tail_lines = 0;      // lines the next block reads
    const char* next_block = ""; // first line of the next block, for a block that reads up to it
};

class PhaseRoundTrip : public ::testing::TestWithParam<Round_Trip_Case> {};

} // namespace

TEST_P(PhaseRoundTrip, ReadWriteReadGivesTheSameStateAndText) {
    const auto& c = GetParam();
    const std::string text = read_fixture(c.file);
    // Stops here if the fixture is missing, so that the failure names the file and not some later
    // reading error.
    ASSERT_FALSE(text.empty()) << c.file;
    auto a = fresh_state(c.setup);
    int consumed = 0;
    ASSERT_TRUE(read_phase(*a, text, 1, &consumed)) << messages();
    // Counting newlines gives the number of lines only if the fixture ends with one. With
    // tail_lines = 1 the last line must be left unread for the block that follows.
    EXPECT_EQ(consumed, static_cast<int>(std::count(text.begin(), text.end(), '\n')) - c.tail_lines)
        << "every line of the block is read";
    // For the magnetic-domain and irreps fixtures next_block is empty although tail_lines is 1, so
    // write_phase must itself produce that last line, the one read_phase leaves alone.
    const std::string w1 = write_phase(*a);
    if (c.written_as_fixture) {
        EXPECT_EQ(w1 + c.next_block, text);
    }
    auto b = fresh_state(c.setup);
    ASSERT_TRUE(read_phase(*b, w1 + c.next_block)) << messages() << w1;
    const std::string w2 = write_phase(*b);
    EXPECT_EQ(w2, w1);
    // The two states compared both come from written text, b from the first writing and c2 from
    // the second. The state read from the fixture is checked through its text alone.
    auto c2 = fresh_state(c.setup);
    ASSERT_TRUE(read_phase(*c2, w2 + c.next_block));
    EXPECT_EQ(Differing_Stores(*b, *c2), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Forms, PhaseRoundTrip,
    ::testing::Values(Round_Trip_Case{"phase_single.pcr", {}, true},
                      Round_Trip_Case{"phase_multi.pcr", {2, false, {0, 1}}, true},
                      Round_Trip_Case{"phase_magdom.pcr", {}, true, 1},
                      Round_Trip_Case{"phase_hall.pcr", {}, true},
                      Round_Trip_Case{"phase_irreps.pcr", {}, true, 1},
                      Round_Trip_Case{"phase_timerev.pcr", {}, true},
                      Round_Trip_Case{"phase_matrices.pcr", {}, true},
                      Round_Trip_Case{"phase_shubnikov.pcr", {}, false, 0, Atom_Comment},
                      Round_Trip_Case{"phase_modes.pcr", {}, false}));

namespace {

// The reader skips this comment line but counts it. It therefore shifts each line number expected
// after it by one.
const char* const Single_Head = "!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n";

// A single-pattern phase block with the given first header line and the lines after it.
std::string single_block(const std::string& header, const std::string& rest, const std::string& commands = "") {
    return "Phase\n" + commands + Single_Head + header + "\n" + rest;
}

// An empty message matches whatever the reader reports, so such a case checks just the line number
// and the non-zero error code; it serves where the wording comes from the number reader or the
// symmetry library.
struct Refusal_Case {
    const char* what;
    std::string text;
    Run_Setup setup;
    const char* message; // the first message line begins with it
    int line;            // the line the failure names
};

} // namespace

TEST(PhaseHeader, RefusalsNameTheirLine) {
    std::string many_commands = "COMMANDS\n";
    for (int k = 0; k < 21; ++k) many_commands += "MAG_MERGE\n";
    many_commands += "END COMMANDS\n";
    const std::vector<Refusal_Case> cases = {
        {"no name line", "! only a comment\n", {}, " Error reading the phase name in PCR file. Phase:   1", 1},
        {"end of file in COMMANDS", "Phase\nCOMMANDS\nMAG_MERGE\n", {}, " End of file inside the COMMANDS block of Phase:   1", 3},
        {"21 command lines", single_block("   0", "", many_commands), {},
         " Too many command lines for Phase:   1 # limited to:  20", 23},
        {"NN_GRID without values", single_block("   0", "", "COMMANDS\nNN_GRID a b\nEND COMMANDS\n"), {},
         " Error reading the grid for density map in phase number:   1", 3},
        {"MAGDOM without populations", single_block("   0", "", "COMMANDS\nMAGDOM x,y,z,-1 : abc\nEND COMMANDS\n"), {},
         " Error reading population of magnetic domains. Phase:   1", 3},
        {"letter in an integer field", single_block("   5   x", ""), {}, "", 3},
        {"too many atoms", single_block("  41", "P 1\n"), {}, " Too many atoms (41), maximum 40 in phase 1", 3},
        {"negative atoms", single_block("  -1", "P 1\n"), {}, " Invalid atoms (-1), minimum 0 in phase 1", 3},
        {"too many distance restraints", single_block("   1   9", "P 1\n"), {},
         " Too many distance restraints (9), maximum 8 in phase 1", 3},
        {"too many propagation vectors", single_block("   1   0   0 0.0 0.0 1.0   1   0   0   0   0   0.0 -193", "P 1\n"),
         {}, " Too many propagation vectors (193), maximum 192 in phase 1", 3},
        {"too many domains",
         single_block("   1   0   0 0.0 0.0 1.0   1   0   0   0   0   0.0   0   5   1",
                      "   0   0   0   0   0   0  1.0  0.0  0.0  0.0    0    0    0   25\nP 1\n"),
         {}, " Too many magnetic domains (25), maximum 24 in phase 1", 4},
        {"intensities without atoms", single_block("   0   0   0 0.0 0.0 1.0   2   0", "P 1\n"), {1, true, {2}},
         "  ERROR: You are trying to perform a calculation of intensities without atoms for phase  1", 3},
        {"intensities without atoms, pattern 2",
         "Phase\n   0   0   0   2   0   0   0   0.0   0   0\n 1 1\n   1   0   0   0   0\n 0 0 1 1 0 0 0\n"
         "   0   0   0   0   0\n",
         {2, false, {0, 3}},
         "  ERROR: You are trying to perform a calculation of intensities without atoms for phase  1 and pattern # 2", 6},
        {"too many cations",
         single_block("   1   0   0 0.0 0.0 1.0   0   0   0   0   0   0.0   0   5   1",
                      "   0   3   0   0   0   0\n 3.0 2.5 BVS\n  17  1  5.0\n"),
         {}, " Too many cations (17), maximum 16 in phase 1", 6},
        {"symbol the library rejects", single_block("   1", "Q 9 z\n"), {}, "", 4},
        {"no symbol line", single_block("   1", "! nothing\n"), {}, "  Error reading the space group symbol of phase  1", 4},
        {"Shubnikov operator of one word",
         single_block("   1   0   0 0.0 0.0 1.0   1   0   2", "P 1\n   1   1   1   1\nSYMM\n"), {},
         " Error in Shubnikov operator: SYMM, for phase:  1", 6},
        {"time inversion that does not read",
         single_block("   1   0   0 0.0 0.0 1.0   1   0   2", "P 1\n   1   1   1   1\nSYMM x,y,z,a\n"), {},
         " Error Reading the time inversion part of the operator: SYMM x,y,z,a  for phase:  1", 6},
        {"too many operators", single_block("   1   0   0 0.0 0.0 1.0   1   0   2", "P 1\n 385   1   1   1\n"), {},
         " Too many symmetry operators (385), maximum 384 in phase 1", 5},
        {"too many magnetic matrices", single_block("   1   0   0 0.0 0.0 1.0   1   0   3", "P 1\n   1   1   1   9\n"), {},
         " Too many magnetic rotation matrices in phase  1", 5},
        {"too many basis functions", single_block("   1   0   0 0.0 0.0 1.0   1   0  -2", "P 1\n   1   1   1   1  13\n"), {},
         " Too many basis functions (13), maximum 12 in phase 1", 5},
        {"more basis functions than coefficient slots",
         single_block("   1   0   0 0.0 0.0 1.0   1   0  -2", "P 1\n   1   1   1   1  10\n"), {},
         " More basis functions (10) than the nine coefficients of the atom lines in phase  1", 5},
        {"short BASR line",
         single_block("   1   0   0 0.0 0.0 1.0   1   0  -2",
                      "P 1\n   1   1   1   1   2\n  0  0\nSYMM x,y,z\nBASR 1 0 0 0\n"),
         {}, " Error Reading BASR! ...less Basis Functions than asked. Phase:  1", 8},
        {"time reversal of 0",
         single_block("   1   0   0 0.0 0.0 1.0  10   0   0", "P -1                Mag\n  1  0\n"), {},
         " Error Reading time reversal symbols! ...please provide +1 or -1 for the first  2 symmetry operators", 5},
        {"end of file in the magnetic-group lines",
         single_block("   1   0   0 0.0 0.0 1.0  10   0   2", "Pn'ma'  number: 62.448\nParent Space Group: Pnma\n"), {},
         "Error trying to read Shubnikov Group information", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto st = fresh_state(c.setup);
        // An ASSERT leaves the whole test, so the first text that is wrongly accepted also ends
        // the cases after it.
        ASSERT_FALSE(read_phase(*st, c.text));
        const std::string m = messages();
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the report begins with the message; an empty message passes.
        EXPECT_EQ(m.rfind(Tessera::trim(c.message), 0), 0u) << m;
        // Messages pad the line number to different widths, for example "line: 7" and "line:
        // 7". Taking out all blanks lets one search for "line:7" fit both.
        std::string squeezed;
        for (char ch : m)
            if (ch != ' ') squeezed.push_back(ch);
        EXPECT_NE(squeezed.find("line:" + std::to_string(c.line)), std::string::npos) << m;
        EXPECT_NE(FindFMT_Status.Err_Code, 0);
    }
}

// The count of representations runs over the phases of one state, so both reads must go into the
// same st. The first phase takes five; the second asks for five more and is refused, although the
// same block was accepted before.
TEST(PhaseHeader, TooManyRepresentationsOverAllPhases) {
    auto st = fresh_state({});
    // In the counts "1 1 1 5 1" the fourth is the number of representations and the fifth the
    // basis functions of each. One operator with five representations needs five BASR lines of
    // three numbers.
    const std::string block = single_block("   1   0   0 0.0 0.0 1.0   1   0  -2", "P 1\n   1   1   1   5   1\n  0\nSYMM x,y,z\n"
                                           "BASR 1 0 0\nBASR 1 0 0\nBASR 1 0 0\nBASR 1 0 0\nBASR 1 0 0\n");
    ASSERT_TRUE(read_phase(*st, block, 1)) << messages();
    EXPECT_EQ(st->Rec.N_IREPS_TOTAL, 5);
    // The third index is the representation, so this reads the leading 1 of the fifth BASR line
    // and shows that the last one was stored.
    EXPECT_FLOAT_EQ(st->Rec.Basis_Real(1, 1, 5, 1), 1.0f);
    ASSERT_FALSE(read_phase(*st, block, 2));
    EXPECT_EQ(messages().rfind(" Too many irreducible representations. Phase:   2", 0), 0u) << messages();
}

TEST(PhaseHeader, CommandSwitchesContentAndDomains) {
    auto st = fresh_state({});
    // The header ends after Nvk, Npr and More, with a zero preferred direction, Npr 0 and Nvk -1,
    // so that the defaults are applied. Two keywords are in lower case to show that case does not
    // matter.
    const std::string block =
        single_block("   0   0   0 0.0 0.0 0.0   0   0   0   0   0   0.0  -1   0   0", "P n m a  <--Space group symbol\n",
                     "COMMANDS\n  content Fe 12 O 18 Zz 0 Mn 2\nNN_GRID 10 20 30\nLAYER_B 4\nEFF_MOMENT MAG_MERGE\n"
                     "SAVE_MAG_STRF\nmag_only\nMAGDOMT -x,y,-z : 0.3 0.0 0.7 0.0 TWIN\nEND COMMANDS\n");
    ASSERT_TRUE(read_phase(*st, block)) << messages();
    const auto& ph = st->Ph;
    const auto& rec = st->Rec;
    // Seven lines stand between COMMANDS and END COMMANDS. Those two are not counted, and a line
    // with two keywords counts once.
    EXPECT_EQ(ph.N_Commands(1), 7);
    EXPECT_EQ(rec.N_CONTENT, 2); // the list ends at the first zero count
    // The lists in Rec start at index 0, while the stores of Ph start at 1: CONTENT_COUNT[1] is
    // the second element, O 18. Mn 2 comes after the zero count and is not taken.
    EXPECT_EQ(rec.CONTENT_ELEMENT[0].trimmed(), "Fe");
    EXPECT_EQ(rec.CONTENT_COUNT[1], 18);
    EXPECT_NE(ph.CONTENT_FLAG(1), 0);
    EXPECT_EQ(ph.NN_GRID(3, 1), 30);
    // LAYER_B 4 is split in two: the letter gives the axis, B being the second, and the number
    // gives the order.
    EXPECT_EQ(ph.LAYER_AXIS(1), 2);
    EXPECT_EQ(ph.LAYER_ORDER(1), 4);
    EXPECT_NE(ph.MAG_MERGE(1), 0);
    EXPECT_EQ(ph.Eff_Moment(1), 0); // one switch per line, the first in their order
    EXPECT_NE(ph.SAVE_MAG_STRF(1), 0);
    EXPECT_NE(ph.MAG_ONLY(1), 0);
    // The set is indexed below, so its size has to be asserted first. MAGDOM_INDEX counts from 1,
    // so index 1 means Magdom_Set[0].
    ASSERT_EQ(rec.Magdom_Set.size(), 1u);
    EXPECT_EQ(ph.MAGDOM_INDEX(1), 1);
    const auto& set = rec.Magdom_Set[0];
    EXPECT_TRUE(set.Crys_Op);
    EXPECT_TRUE(set.Twin);
    EXPECT_FALSE(set.Chiral);
    // The operator -x,y,-z has -1 as the first diagonal element of its rotation matrix.
    EXPECT_EQ(set.Dom[0].Dom_Rot[0][0], -1);
    EXPECT_FLOAT_EQ(set.Dom[0].Dom_Pop[0], 0.3f);
    // Defaults: no direction means (0, 0, 1); Npr from the pattern; a negative Nvk stored positive.
    EXPECT_FLOAT_EQ(st->PP.Pref_Dir(1, 3, 1, 1), 1.0f);
    EXPECT_EQ(st->PP.Npr(1, 1), 7);
    EXPECT_EQ(ph.Nvk(1), 1);
    EXPECT_EQ(ph.Nvk_Minus(1).trimmed(), "Y");
    EXPECT_EQ(ph.Phase_SpG(1).trimmed(), "P n m a");
    // Pnma has eight operations. They are held as four with a centre factor of 2, and 4 x 2 = 8.
    EXPECT_EQ(ph.Nsym(1), 4);
    EXPECT_EQ(ph.Cen(1), 2);
}

TEST(PhaseHeader, FourthPhaseWithDomainsKeepsThem) {
    auto st = fresh_state({});
    st->Dims.NPHT = 3;
    const std::string block = single_block("   0   0   0 0.0 0.0 1.0   0   0   0", "P 1\n",
                                           "COMMANDS\nMAGDOM x,y,z,+1 : 0.5 0.5 0.0 0.0\nEND COMMANDS\n");
    // Each phase adds its own set to the shared list, so phase 3 must get index 3, which is
    // element 2. The phases are read in rising order for that reason.
    for (int p = 1; p <= 3; ++p) ASSERT_TRUE(read_phase(*st, block, p)) << messages();
    EXPECT_EQ(st->Ph.MAGDOM_INDEX(3), 3);
    EXPECT_TRUE(st->Rec.Magdom_Set[2].Chiral);
    EXPECT_FLOAT_EQ(st->Rec.Magdom_Set[2].Dom[0].Dom_Pop[1], 0.5f);
}

// An operator that differs from a kept one by a centring translation is left out for every kind of
// phase: Sym_Mult already holds the centring count, so keeping it would count the translation twice.
TEST(PhaseSymmetry, CentredOperatorsDropped) {
    // The first count gives three operators and the fourth one magnetic matrix for each, so every
    // operator takes two lines. The operators are the identity, a twofold rotation along b, and
    // the identity moved by (1/2, 1/2, 0). The last is the C centring, so two remain.
    const std::string ops = "C 2/m\n   3   1   3   1\n"
                            "   1   0   0  0.0   0   1   0  0.0   0   0   1  0.0\n   1   0   0   0   1   0   0   0   1  0.0\n"
                            "  -1   0   0  0.0   0   1   0  0.0   0   0  -1  0.0\n  -1   0   0   0   1   0   0   0  -1  0.0\n"
                            "   1   0   0  0.5   0   1   0  0.5   0   0   1  0.0\n   1   0   0   0   1   0   0   0   1  0.5\n";
    struct Case { int jbt; int kept; };
    for (Case c : {Case{1, 2}, Case{0, 2}}) {
        SCOPED_TRACE(c.jbt);
        auto st = fresh_state({});
        // Jbt is written four columns wide to line up with the other integers of the header. The 1
        // that closes the line is Isy, which makes the reader expect the operator lines after the
        // symbol.
        std::string text = single_block("   1   0   0 0.0 0.0 1.0" + Tessera::fmt_I(c.jbt, 4) + "   0   1", ops);
        if (c.jbt == 0) { // no magnetic matrix lines for a crystal phase
            text = single_block("   1   0   0 0.0 0.0 1.0   0   0   1",
                                "C 2/m\n   3   1   3   0\n   1   0   0  0.0   0   1   0  0.0   0   0   1  0.0\n"
                                "  -1   0   0  0.0   0   1   0  0.0   0   0  -1  0.0\n"
                                "   1   0   0  0.5   0   1   0  0.5   0   0   1  0.0\n");
        }
        ASSERT_TRUE(read_phase(*st, text)) << messages();
        // Nsym 2 with Sym_Mult 2 stands for the four combinations of operator and centring. Had
        // the third operator been kept, the product would be 6 and not 4.
        EXPECT_EQ(st->Ph.Nsym(1), c.kept);
        EXPECT_FLOAT_EQ(st->Ph.Sym_Mult(1), 2.0f);
        EXPECT_NE(st->Ph.USER_OPS_FLAG(1), 0);
        EXPECT_EQ(st->Ph.LAUE_CLASS(1), 2); // from the operators: 2/m
    }
}

// The cell ties take the Laue class of the group the symbol built (8 to 12 on hexagonal axes).
TEST(PhaseSymmetry, SymbolForms) {
    // kind is 1 for a symbol introduced by "hall" and 0 for the others, a group number among them.
    // The first three lines name the same group in three ways and must agree in multiplicity 8 and
    // Laue class 3.
    struct Case { const char* line; int kind; const char* symbol; int multiplicity; int laue; };
    const Case cases[] = {
        {"P  n  m  a            <--Space group symbol", 0, "P n m a", 8, 3},
        {"hall -P 2ac 2n", 1, "-P 2ac 2n", 8, 3},
        {"62", 0, "62", 8, 3},
        {"F m -3 m < cubic", 0, "F m -3 m", 192, 14},
        {"R -3 c", 0, "R -3 c", 36, 9},
        {"P 63 m c", 0, "P 63 m c", 12, 12},
        {"P 42/m n m", 0, "P 42/m n m", 16, 5},
        {"P 1 21/c 1", 0, "P 1 21/c 1", 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto st = fresh_state({});
        ASSERT_TRUE(read_phase(*st, single_block("   0", std::string(c.line) + "\n"))) << messages();
        EXPECT_EQ(st->Ph.SpG_Kind(1), c.kind);
        // The stored symbol is the text as typed, without the "hall" keyword and without what
        // follows "<". A number stays a number: "62" is not turned into "P n m a".
        EXPECT_EQ(st->Ph.Phase_SpG(1).trimmed(), c.symbol);
        // The multiplicity includes the centring: F m -3 m gives 48 x 4 = 192, and R -3 c on
        // hexagonal axes 12 x 3 = 36.
        EXPECT_EQ(st->Ph.Phase_SpaceGroup(1).Multiplicity, c.multiplicity);
        EXPECT_EQ(st->Ph.Mag_Sym_Follows(1), 0);
        EXPECT_EQ(st->Ph.LAUE_CLASS(1), c.laue);
    }
}

// A group number with its setting on the symbol line builds that setting, as the library's readers and
// symtrix build it (Hall symbols and orders of cctbx's sgtbx for "227:2", "227:1", "148:R"); a setting
// the group has not stops the read, naming the text.
TEST(PhaseSymmetry, NumberWithSettingBuildsThatSetting) {
    // The two settings of group 148 show that the suffix is obeyed: the rhombohedral cell has 6
    // operations, the hexagonal one three times as many, 18. A blank before the colon is accepted.
    struct Case { const char* line; const char* hall; int multiplicity; };
    const Case cases[] = {{"227 :2                   <--Space group symbol", "-F 4vw 2vw 3", 192},
                          {"F d -3 m:2", "-F 4vw 2vw 3", 192},
                          {"227 :1", "F 4d 2 3 -1d", 192},
                          {"148 :R", "-P 3*", 6},
                          {"148:H", "-R 3", 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto st = fresh_state({});
        ASSERT_TRUE(read_phase(*st, single_block("   0", std::string(c.line) + "\n"))) << messages();
        EXPECT_EQ(Tessera::trim(st->Ph.Phase_SpaceGroup(1).Hall_Symbol.view()), c.hall);
        EXPECT_EQ(st->Ph.Phase_SpaceGroup(1).Multiplicity, c.multiplicity);
    }
    for (const char* line : {"3 :2", "221:2", "148:X"}) {
        SCOPED_TRACE(line);
        auto st = fresh_state({});
        EXPECT_FALSE(read_phase(*st, single_block("   0", std::string(line) + "\n")));
        // The message must hold the text as it was typed, the blank in "3 :2" included.
        EXPECT_NE(messages().find(line), std::string::npos) << messages();
    }
}

// The phase is read with Jbt -2 and Irf 0 for pattern 2. The writer gives Irf 2 in its place, so
// here the written line differs from the input on purpose.
TEST(PhaseHeader, ProfileMatchingWritesIrf2AndSetsTheJobItems) {
    auto st = fresh_state({2, false, {0, 0}});
    // The flags "0 1" say that the phase contributes to pattern 2 alone. That is why just one
    // group of pattern lines follows, and why the writer must give no heading for pattern 1.
    const std::string text = "Phase\n   0   0   0  -2   0   0   0   0.0   0   0\n 0 1\n   0   5   0   0   0\n"
                             " 0 0 1 1 0 0 0\nP 1\n";
    ASSERT_TRUE(read_phase(*st, text)) << messages();
    EXPECT_EQ(st->Ctl.IASG, 1);
    EXPECT_EQ(st->Ctl.IDUM, 1);
    const std::string w = write_phase(*st);
    EXPECT_NE(w.find("!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  2\n   2   5    0      0      0\n"), std::string::npos) << w;
    EXPECT_EQ(w.find("for Pattern#  1\n"), std::string::npos) << "pattern 1 is not contributed to";
}

// A phase with Jbt 6 gets "FIX xyz" after its name. "Modes" and 26 blanks make 31 characters, so
// the keyword starts in column 32, and VARY xyz is replaced by it. A name that fills all 31 is
// parted from it by one blank. A line that already has the keyword is left as it is.
TEST(PhaseHeader, ModePhaseFixesItsCoordinates) {
    struct Case { const char* name; std::string written; };
    const Case cases[] = {{"Modes VARY xyz", "Modes" + std::string(26, ' ') + "FIX xyz"},
                          {"A name of exactly thirty-one ch", "A name of exactly thirty-one ch FIX xyz"},
                          {"Modes FIX xyz", "Modes FIX xyz"}};
    for (const auto& c : cases) {
        auto st = fresh_state({});
        const std::string text = std::string(c.name) + "\n   0   0   0 0.0 0.0 1.0   6   0   0\nP 1\n";
        ASSERT_TRUE(read_phase(*st, text)) << messages();
        EXPECT_EQ(st->Ph.Phase_Name(1).trimmed(), c.written);
    }
}

TEST(PhaseSymmetry, ModePhaseKeepsItsSymbolLineAndNoTimeReversal) {
    auto st = fresh_state({});
    ASSERT_TRUE(read_phase(*st, read_fixture("phase_modes.pcr"))) << messages();
    EXPECT_NE(st->Ph.SHUB_INPUT(1), 0);
    EXPECT_EQ(st->Ph.N_Symm_Text(1), 1);
    EXPECT_EQ(st->Ph.Mag_Sym_Follows(1), 1);
    const std::string w = write_phase(*st);
    EXPECT_NE(w.find("\nP n m a              Magnetic symmetry below"), std::string::npos) << w;
    // The operator text of this phase is kept as input, so writing it must not add time-reversal
    // lines, which would be read back as part of the block.
    EXPECT_EQ(w.find("Time Reversal"), std::string::npos) << w;
}

TEST(PhaseSymmetry, IntensityFileNamesTheSymbol) {
    // The process number in the name keeps test runs that share a temporary directory from writing
    // to each other's file.
    const std::string hkl = ::testing::TempDir() + "phase_symbol_" + std::to_string(::getpid()) + ".hkl";
    {
        // The stream lives in its own scope so that it is closed, and its text on disk, before the
        // reader opens the file.
        std::ofstream out(hkl);
        out << "Intensities\nSpace group: P 21/c ; from the file\n";
    }
    // The control file says P 1 and the intensity file P 21/c. Finding P 21/c with multiplicity 4
    // shows that the file's symbol, up to its semicolon, took the place of the one on the symbol
    // line.
    const std::string text = single_block("   0   0   0 0.0 0.0 1.0   3   2", "P 1\n",
                                          "COMMANDS\nHKL_FILE 1 " + hkl + "\nEND COMMANDS\n");
    auto st = fresh_state({});
    ASSERT_TRUE(read_phase(*st, text)) << messages();
    EXPECT_EQ(Tessera::trim(st->Ph.Hkl_File_Name(1, 1)), hkl);
    EXPECT_EQ(st->Ph.Phase_SpG(1).trimmed(), "P 21/c");
    EXPECT_EQ(st->Ph.Phase_SpaceGroup(1).Multiplicity, 4);

    // A file that cannot be opened stops the reading with its message and the symbol line; nothing ends
    // the program.
    auto st2 = fresh_state({});
    const std::string missing = single_block("   0   0   0 0.0 0.0 1.0   3   2", "P 1\n",
                                             "COMMANDS\nHKL_FILE /nonexistent/none.hkl\nEND COMMANDS\n");
    ASSERT_FALSE(read_phase(*st2, missing));
    EXPECT_EQ(FindFMT_Status.Err_Code, 100);
    EXPECT_EQ(messages(), " => Error opening the file /nonexistent/none.hkl when checking space group\n"
                          " => Please check your input file at line: 7\n");
}

TEST(PhaseHeader, FullAndOverwideFieldsReadBack) {
    auto st = fresh_state({2, false, {0, 0}});
    // The ATZ value is wider than its column, and the negative numbers are as wide as theirs or
    // nearly so. Such fields must still be parted by a blank to read back.
    const std::string text = "Phase\n   0   0   0   0   0   0   0 123456789012.0   0   0\n 1 0\n   0   5   0   0   0\n"
                             " -1.5 -12.25 1 123.456 -10.5 0 0\nP 1\n";
    ASSERT_TRUE(read_phase(*st, text)) << messages();
    const std::string w = write_phase(*st);
    // Fortran-style editing fills a field with asterisks when the number does not fit, so one
    // asterisk in the text would mean a lost value.
    EXPECT_EQ(w.find('*'), std::string::npos) << w;
    auto b = fresh_state({2, false, {0, 0}});
    ASSERT_TRUE(read_phase(*b, w)) << messages() << w;
    EXPECT_FLOAT_EQ(b->PP.Brind(1, 1), 123.456f);
    EXPECT_FLOAT_EQ(b->PP.Pref_Dir(1, 2, 1, 1), -12.25f);
    EXPECT_FLOAT_EQ(b->PP.Rmua(1, 1), -10.5f);
    // 123456789012 has more digits than a float holds, so the value is compared with the one first
    // read and not with the number in the text.
    EXPECT_FLOAT_EQ(b->Ph.ATZ(1), st->Ph.ATZ(1));
    EXPECT_EQ(write_phase(*b), w);
}

// A profile function or phase kind that the kind of a contributing pattern has no calculation for is
// refused with the phase, the pattern and the item; the kinds the pattern calculates are read.
TEST(PhaseHeader, ProfileOrKindOutsideThePatternKindRefused) {
    // Uni 1 is a time-of-flight pattern and 2 an energy-dispersive one, as the messages say. Npr
    // 13 is accepted with both Uni 0 and 1, while Npr 5 is refused with Uni 1, so the check
    // depends on the pair and not on Npr alone.
    struct Case {
        int uni, npr, jbt;
        const char* message; // empty: read
    };
    const std::vector<Case> cases = {
        {1, 5, 0, " => The profile function Npr = 5 of phase 1 is not calculated for the time-of-flight pattern 1"},
        {1, 9, 0, ""},
        {1, 13, 2, ""},
        {2, 12, 0, " => The profile function Npr = 12 of phase 1 is not calculated for the energy-dispersive pattern 1"},
        {2, 5, 1, " => The phase kind Jbt = 1 of phase 1 is not calculated for the energy-dispersive pattern 1"},
        {2, 7, 0, ""},
        {0, 13, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.uni) + " " + std::to_string(c.npr) + " " + std::to_string(c.jbt));
        auto st = fresh_state({});
        st->Pat.Uni(1) = c.uni;
        // The header line built below stops at Jbt, so the phase takes its Npr from the pattern.
        // The profile under test has to be set here, before the read.
        st->Pat.Npr_Patt(1) = c.npr;
        // Padding to four columns keeps Jbt apart from the preferred-direction value before it; a
        // minus sign takes one of the blanks.
        const std::string jbt = (c.jbt < 0 ? "  " : "   ") + std::to_string(c.jbt);
        const bool ok = read_phase(*st, single_block("   0   0   0 0.0 0.0 1.0" + jbt, "P 1\n"));
        if (*c.message == '\0') {
            EXPECT_TRUE(ok) << messages();
        } else {
            ASSERT_FALSE(ok);
            // The report has to begin with the message, so the refusal must come from this check
            // and not follow another error.
            EXPECT_EQ(messages().rfind(c.message, 0), 0u) << messages();
        }
    }
}
