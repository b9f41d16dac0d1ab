// The instruction lines, the soft constraints, the multiple-cell transformation and the closing blocks
// on the PbSO4 job: read, written, read and written again give the same text and the same state, and
// the values land where the cycles and the later stages look for them.
#include <gtest/gtest.h>

#include <utility>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "refine/controlfile/blocks.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/controlfile/instruction_blocks.hpp"
#include "refine/controlfile/pcr_io.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/state/array_allocation.hpp"
#include "refine/state/slot_names.hpp"
#include "scratch_dir.hpp"
#include "read_support.hpp"

using namespace refine;
using TSML_Text_Tools::FindFMT_Status;
namespace fs = std::filesystem;

namespace {

using read_support::Slurp;
using read_support::Status_Text;

void replace(std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

int line_of(const std::string& text, const std::string& anchor) {
    int line = 1;
    const auto at = text.find(anchor);
    for (std::size_t k = 0; k < at; ++k) line += text[k] == '\n';
    return line;
}

const std::string Wave_Line =
    " 1.540500 1.544300  0.50000   40.000  8.0000  0.7000  0.0000   30.00    0.0000  0.0000\n";
const std::string Phase_Line = "   5   0   0   0   0   0   0          0.0000   0   0\n";
const std::string Plot_Head = "!  2Th1/TOF1    2Th2/TOF2  Pattern to plot\n";
const std::string Last_Atom_Codes = "                141.00   151.00   161.00   171.00      0.00\n";

// The PbSO4 job with every block of this group: instruction lines, two distance, one angle and one
// moment constraint, a multiple cell, two limit lines and one linear restraint.
std::string full_job() {
    std::string t = Slurp(std::string(TESSERA_TEST_DATA) + "/pbso4_xray.pcr");
    replace(t, "   1   0   0   0   0   0   0\n", "   1   0   0   2   0   0   0\n");
    replace(t, "   0   1   0   0   0   0\n", "   0   1   1   0   0   0\n");
    replace(t, Wave_Line, Wave_Line + "! instructions\nVARY ratio backgd\nFIX zero\n");
    replace(t, Phase_Line,
            "   5   2   1   0   0   0   0          0.0000   0   1\n!Jvi Jdi Hel Sol Mom Ter N_Domains\n"
            "   0   2   0   0   1   0   0\n");
    replace(t, Last_Atom_Codes,
            Last_Atom_Codes + "   2.0   0.0   0.0   0.0000\n 0.0 0.3333333 0.0 0.5\n -0.5 0.0 -100.0 0.25\n");
    std::string closing =
        "S      O1       1  0.0 0.0 0.0  1.48  0.0\n"
        "S      O3      -3  0.0 0.5 0.0  1.47  0.01\n"
        "O1     S      O2     26   1   0 0 0  0 0 1  109.5 0.0\n"
        "Pb  2.5 0.1\n"
        "   7  0.0  1.0  -0.5  1  Pb_y\n"
        "   3  -1.0 1.0  0.0002  0\n";
    closing += "Sum_xy   3  1.0  0.01\n 1.0 2  1.0 3  -1.0 5  9.9 9\n";
    replace(t, Plot_Head, closing + Plot_Head);
    return t;
}

class Blocks : public ::testing::Test {
protected:
    Test_Support::Scratch_Dir dir{"instr_blocks"};
    fs::path old = fs::current_path();
    void SetUp() override {
        fs::current_path(dir.path());
        std::ofstream(dir.file("PBSO4.XRA")) << "data\n";
    }
    void TearDown() override { fs::current_path(old); }

    static Refinement_Dims dims() {
        Refinement_Dims d;
        d.NPATT = 2;
        d.NPHT = 2;
        d.NATS = 10;
        d.MPAR = 200;
        d.NCONST = 5;
        d.N_EQ = 48;
        return d;
    }
    std::unique_ptr<Engine_State> read(const std::string& text) {
        auto st = Make_Engine_State(dims());
        read_into(*st, text);
        return st;
    }
    void read_into(Engine_State& st, const std::string& text) {
        Job_Code(st.Pat) = "pbso4_xray";
        Line_Source src = Line_Source::From_Text(text, "pbso4_xray.pcr");
        Read_Control_File(st, src);
    }
    // Read, write, read, write: the two texts equal and the states the same store for store.
    std::string round_trip(const std::string& text) {
        auto a = read(text);
        EXPECT_EQ(FindFMT_Status.Err_Code, 0) << Status_Text();
        const std::string first = Control_File_Text(*a);
        auto b = read(first);
        EXPECT_EQ(FindFMT_Status.Err_Code, 0) << Status_Text() << "\n" << first;
        const std::string second = Control_File_Text(*b);
        EXPECT_EQ(first, second);
        auto c = read(second);
        (void)Control_File_Text(*c);
        EXPECT_EQ(Differing_Stores(*b, *c), std::vector<std::string>{});
        return first;
    }
    // The refusal of a read: code 100, the first message line and the line it names.
    void expect_refusal(const std::string& text, const std::string& message, int line) {
        auto st = read(text);
        EXPECT_EQ(FindFMT_Status.Err_Code, 100);
        ASSERT_GE(FindFMT_Status.Mess_Count, 2) << Status_Text();
        EXPECT_EQ(FindFMT_Status.Mess_Lines[0].trimmed(), message);
        EXPECT_EQ(FindFMT_Status.Mess_Lines[FindFMT_Status.Mess_Count - 1].trimmed(),
                  " => Please check your input file at line: " + std::to_string(line));
    }
};

} // namespace

// An instruction names a parameter by its whole word: "dtt1t" and "dtt2t" (TOF terms) do not free Dtt1
// and Dtt2, the slots of SyCos and SySin; "sycos,sysin" with a comma frees both.
TEST_F(Blocks, InstructionWordsAreWholeWords) {
    struct Case {
        const char* vary;
        bool sycos, sysin;
    };
    const Case cases[] = {{"VARY dtt1t", false, false}, {"VARY dtt2t sycoss", false, false}, {"VARY sycos,sysin", true, true}};
    for (const Case& c : cases) {
        std::string t = Slurp(std::string(TESSERA_TEST_DATA) + "/pbso4_xray.pcr");
        replace(t, Wave_Line, Wave_Line + "! instructions\n" + c.vary + "\n");
        auto st = read(t);
        ASSERT_EQ(FindFMT_Status.Err_Code, 0) << Status_Text();
        EXPECT_EQ(st->Pat.Glb_Mult(refine::Glb::SyCos, 1) != 0.0f, c.sycos) << c.vary;
        EXPECT_EQ(st->Pat.Glb_Mult(refine::Glb::SySin, 1) != 0.0f, c.sysin) << c.vary;
    }
}

TEST_F(Blocks, EveryBlockReadsIntoItsState) {
    auto st = read(full_job());
    ASSERT_EQ(FindFMT_Status.Err_Code, 0) << Status_Text();
    const auto& P = st->Pat;
    // Instructions: stored whole; "ratio" frees the wavelength ratio, "backgd" the points outside the
    // excluded region.
    EXPECT_NE(P.VARY_FLAG(1), 0);
    EXPECT_NE(P.FIX_FLAG(1), 0);
    EXPECT_EQ(P.VARY_LINE(1).trimmed(), "VARY ratio backgd");
    EXPECT_EQ(P.FIX_LINE(1).trimmed(), "FIX zero");
    EXPECT_TRUE(Instruction_Has(*st, 1, true, "backgd"));
    EXPECT_FALSE(Instruction_Has(*st, 1, false, "backgd"));
    EXPECT_EQ(P.Glb_Mult(13, 1), 1.0f);

    const auto& ph = st->Ph;
    EXPECT_EQ(ph.Dis_Labels(2, 1, 1).trimmed(), "O1");
    EXPECT_EQ(ph.Dis_Atoms(1, 1, 1), 2);
    EXPECT_EQ(ph.Dis_Atoms(2, 1, 1), 3);
    EXPECT_EQ(ph.Dis_Atoms(2, 1, 2), 5);
    EXPECT_EQ(ph.Dis_Sigma(1, 1), 1.0e-5f); // a zero sigma takes the floor
    EXPECT_EQ(ph.Dis_Symop(1, 2), -3);
    EXPECT_EQ(ph.Dis_Trans(2, 1, 2), 0.5f);
    EXPECT_EQ(ph.Ang_Symop(1, 1, 1), 26);
    EXPECT_EQ(ph.Ang_Trans(6, 1, 1), 1.0f);
    EXPECT_EQ(ph.Ang_Atoms(3, 1, 1), 4);
    EXPECT_EQ(ph.Ang_Sigma(1, 1), 1.0e-4f);
    EXPECT_EQ(ph.Mom_Labels(1, 1).trimmed(), "Pb");
    EXPECT_EQ(ph.Mom_Value(1, 1), 2.5f);
    EXPECT_TRUE(st->Rec.RESTRAINTS_FLAG);

    EXPECT_EQ(ph.Cell_Transform(1, 1, 1), 2.0f);
    EXPECT_NEAR(ph.Cell_Transform(1, 2, 2), 1.0f / 3.0f, 1e-7);
    EXPECT_EQ(ph.Cell_Transform(1, 3, 3), -100.0f);
    EXPECT_EQ(ph.Cell_Origin(1, 3), 0.25f);

    // Limits by parameter number; a refinement keeps its own number of parameters.
    const auto& D = st->Dyn;
    EXPECT_EQ(D.ILI(1), 7);
    EXPECT_EQ(D.ILI(2), 3);
    EXPECT_EQ(D.VLM2(7), 1.0f);
    EXPECT_EQ(D.VLM1(3), -1.0f);
    EXPECT_EQ(D.NUMPAR(7), 1);
    EXPECT_EQ(D.NUMPAR(4), 0);
    EXPECT_EQ(D.NAMPAR(7).trimmed(), "Pb_y");
    EXPECT_EQ(D.DVX(1), 0.5f);
    EXPECT_EQ(D.VX(1), 1.0f);
    EXPECT_EQ(D.JPOUT(1), 1);
    EXPECT_EQ(st->Ctl.MAXS, 20);

    ASSERT_EQ(st->Rec.Linear_Restraint.size(), 1u);
    const auto& lr = st->Rec.Linear_Restraint[0];
    EXPECT_EQ(lr.LR_NAME.trimmed(), "Sum_xy");
    EXPECT_EQ(lr.LR_NCOEF, 3);
    EXPECT_EQ(lr.LR_PAR[2], 5);
    EXPECT_EQ(lr.LR_COEF[2], -1.0f);
    EXPECT_EQ(lr.LR_PAR[3], 0); // pairs beyond the count are not read
}

// Values that fill their fields (a translation of -1, a sigma of 12, a moment of -999) keep a blank
// before them, so that the written angle and moment lines read back.
TEST_F(Blocks, SoftConstraintValuesThatFillTheirFieldsReadBack) {
    std::string job = full_job();
    replace(job, "O1     S      O2     26   1   0 0 0  0 0 1  109.5 0.0\n",
            "O1     S      O2     26   1   0 -1 -1  -1 0 -1  109.5 12.0\n");
    replace(job, "Pb  2.5 0.1\n", "Pb  -999.0 10.0\n");
    const std::string text = round_trip(job);
    EXPECT_NE(text.find("O1     S      O2      26   1  0.0000 -1.0000 -1.0000 -1.0000 0.0000 -1.0000 109.50 12.00\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Pb    -999.000 10.00000\n"), std::string::npos) << text;
    auto st = read(text);
    EXPECT_EQ(st->Ph.Ang_Trans(3, 1, 1), -1.0f);
    EXPECT_EQ(st->Ph.Ang_Sigma(1, 1), 12.0f);
    EXPECT_EQ(st->Ph.Mom_Sigma(1, 1), 10.0f);
}

TEST_F(Blocks, TheWrittenBlocks) {
    const std::string text = round_trip(full_job());
    for (const char* expected : {
             "!\nVARY ratio backgd\nFIX zero\n!\n",
             "! Multiple Cell Transformation (origin in old cell)\n! IT convention : (a',b',c') = (a, b, c) . M \n"
             "   2.0   0.0   0.0   0.0000\n   0.0  0.333333   0.0   0.5000\n  -0.5   0.0 -100.0   0.2500\n",
             "! Soft distance constraints:\nS      O1       1    0.00000    0.00000    0.00000    1.48000    0.00001\n"
             "S      O3      -3    0.00000    0.50000    0.00000    1.47000    0.01000\n",
             "! Soft angle constraints:\nO1     S      O2      26   1  0.0000 0.0000 0.0000  0.0000 0.0000 1.0000 "
             "109.50 0.00\n",
             "! Soft moment constraints:\nPb       2.500 0.10000\n",
             // A refinement writes the steps and boundary codes as given, a negative step at least 0.001.
             "! Limits for selected parameters :\n   7      0.0000      1.0000     -0.5000   1  Pb_y\n"
             "   3     -1.0000      1.0000      0.0002   0\n!  Set of  1 linear restraints:\n"
             "!  Identifier, number of coeff., value, sigma / List of coeff & Parameters \n"
             "Sum_xy    3        1.000000        0.010000          -> Current calculated value:         0.000000\n"
             "  1.0000  2   1.0000  3  -1.0000  5\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n----\n" << text;
}

// The closing blocks of the global searches and the single-crystal calculation, read and written on
// their own (a search job reads no pattern lines): the written text reads back to the same text.
struct Closing_Case {
    int cry;
    std::string text;
};

std::unique_ptr<Engine_State> closing_state(int cry) {
    auto st = Make_Engine_State();
    Allocate_Refinement_Arrays(*st);
    st->Ctl.ICRYG = cry;
    st->Ctl.NRELL = 2;
    st->Ctl.MAXS = 20;
    st->Ph.Isy(1) = -2; // the real/imaginary switch coefficients are read for such a phase
    return st;
}

bool read_closing(Engine_State& st, const std::string& text) {
    TSML_Text_Tools::Init_FindFMT(0);
    FindFMT_Status.Err_Code = 0;
    Line_Source src = Line_Source::From_Text(text, "closing.pcr");
    Pcr_Reader r(st, src);
    if (!Read_Parameter_Limits(r)) return false;
    switch (st.Ctl.ICRYG) {
    case 2: return Read_MonteCarlo_Block(r);
    case 3: return Read_Annealing_Block(r);
    case 4: return Read_SX_Calc_Block(r);
    default: return true;
    }
}

std::string write_closing(Engine_State& st) {
    Pcr_Writer w(st);
    Write_Parameter_Limits(w);
    if (st.Ctl.ICRYG == 2) Write_MonteCarlo_Block(w);
    if (st.Ctl.ICRYG == 3) Write_Annealing_Block(w);
    if (st.Ctl.ICRYG == 4) Write_SX_Calc_Block(w);
    return w.out;
}

// Read, written, read, written: the two texts agree; the first state is returned.
std::unique_ptr<Engine_State> closing_round_trip(int cry, const std::string& text, std::string& written) {
    auto a = closing_state(cry);
    EXPECT_TRUE(read_closing(*a, text)) << Status_Text();
    written = write_closing(*a);
    auto b = closing_state(cry);
    EXPECT_TRUE(read_closing(*b, written)) << Status_Text() << "\n" << written;
    EXPECT_EQ(write_closing(*b), written);
    return a;
}

const std::string Limit_Lines = "   7  0.0  1.0  -0.5  1  Pb_y\n   3  -1.0 1.0  -0.0002  0\n";

TEST(ClosingBlocks, AnnealingReadsItsItemsAndWritesThemBack) {
    std::string text;
    auto st = closing_round_trip(3, Limit_Lines + "  2.0  0.9  -0.2  10  5\n 100 2 300 1 0\n 1 4\n 3 -1 7 2\n", text);
    const auto& R = st->Rec;
    EXPECT_EQ(st->Ctl.MAXS, 7); // the largest parameter of the limits list
    EXPECT_EQ(R.Accept, 0.2f);
    EXPECT_TRUE(R.ACCEPT_NEG);
    EXPECT_EQ(R.InitConf, 0); // a line of five numbers reads InitConf and the seed as 0
    EXPECT_EQ(R.Seed_Random[7], 0);
    EXPECT_EQ(R.NCyclM, 100);
    EXPECT_EQ(R.Num_Ref, 300);
    EXPECT_EQ(R.N_REIM_SWITCH, 4);
    EXPECT_EQ(R.REIM_SWITCH[3], 2);
    EXPECT_EQ(st->Dyn.DVX(2), 0.0002f);
    EXPECT_EQ(st->Dyn.VX(2), 1.0f);
    EXPECT_EQ(text,
              "! Limits for selected parameters (+ steps & BoundCond for SA):\n"
              "   7      0.0000      1.0000     -0.5000   1  Pb_y\n"
              "   3     -1.0000      1.0000     -0.0010   0\n" // a small negative step at its floor
              "!  T_ini    Anneal   Accept  NumTemps NumThCyc InitConf\n"
              "  2.00000   0.9000 -0.20000       10        5        0\n"
              "! NCyclM   Nsolu Num_Ref Nscalef  NAlgor\n     100       2     300       1       0\n"
              "! ISwap     Var-Real/Imag\n       1       4\n"
              "! Coefficients for Real/Imag switch\n       3      -1       7       2\n");
    // With a seed the seven-item form, every copy of the seed the value read.
    auto seeded = closing_round_trip(3, Limit_Lines + "  2.0  0.9  0.2  10  5  1  12345\n 100 2 300 1 0\n 0 0\n", text);
    EXPECT_EQ(seeded->Rec.Seed_Random[7], 12345);
    EXPECT_FALSE(seeded->Rec.ACCEPT_NEG);
    EXPECT_NE(text.find("!  T_ini    Anneal   Accept  NumTemps NumThCyc InitConf  Seed_Random\n"
                        "  2.00000   0.9000  0.20000       10        5        1        12345\n"),
              std::string::npos)
        << text;
}

TEST(ClosingBlocks, SearchCountsWithoutStatisticsOrTooManySolutionsRefused) {
    struct Case {
        int cry;
        std::string lines, text;
        int line;
    } cases[] = {
        {3, "  2.0  0.9  0.2  10  5\n 5 2 300 1 0\n 0 0\n", "must exceed the thermalisation cycles (NumThCyc = 5)", 4},
        {3, "  2.0  0.9  0.2  10  5\n 50 11 300 1 0\n 0 0\n", "Invalid number of solutions (Nsolu = 11), 1..10", 4},
        {2, " 500 0 200 1\n", "Invalid number of solutions (Nsolu = 0), 1..10", 3},
    };
    for (const auto& c : cases) {
        auto st = closing_state(c.cry);
        EXPECT_FALSE(read_closing(*st, Limit_Lines + c.lines)) << c.lines;
        EXPECT_EQ(FindFMT_Status.Err_Code, 100);
        EXPECT_NE(Status_Text().find(c.text), std::string::npos) << Status_Text();
        EXPECT_NE(Status_Text().find("line: " + std::to_string(c.line)), std::string::npos) << Status_Text();
    }
}

TEST(ClosingBlocks, MonteCarloAndSingleCrystalCalculation) {
    std::string text;
    auto mc = closing_round_trip(2, Limit_Lines + " 500 3 200 1\n", text);
    EXPECT_EQ(mc->Ctl.MAXS, 7);
    EXPECT_EQ(mc->Rec.NCyclM, 500);
    EXPECT_NE(text.find("! Nconfg   Nsolu  Num_Ref  Nscalef\n     500       3     200       1\n"), std::string::npos)
        << text;

    auto sx = closing_round_trip(4, Limit_Lines + " 0.7107  1  0  0.5 0.25  1\n 0.1 0 0\n 0 0.2 0\n 0 0 0.3\n", text);
    EXPECT_EQ(sx->Ctl.MAXS, 20); // only the searches take their number of parameters from the limits
    EXPECT_EQ(sx->Pat.SX_LAMBDA, 0.7107f);
    EXPECT_EQ(sx->PP.Itypdata(1, 1), 1);
    EXPECT_EQ(sx->Pat.Polarm, 0.25f);
    EXPECT_NE(sx->Ph.UB_Given(1), 0);
    // Read by rows, kept by columns.
    EXPECT_EQ(sx->Ph.UB_matrix(1, 1), 0.1f);
    EXPECT_EQ(sx->Ph.UB_matrix(5, 1), 0.2f);
    EXPECT_EQ(sx->Ph.UB_matrix(9, 1), 0.3f);
    EXPECT_NE(text.find("! Parameters for Single X-tal calculations\n"
                        "! Lambda   itypd    ipow    Polarp    Polarm  UB_mat\n"
                        "  0.7107       1       0   0.50000   0.25000    1\n! UB_matrix\n"
                        "    0.100000    0.000000    0.000000\n    0.000000    0.200000    0.000000\n"),
              std::string::npos)
        << text;
    // Without the matrix no matrix lines are read or written.
    auto plain = closing_round_trip(4, Limit_Lines + " 0.7107  1  0  0.5 0.25  0\n", text);
    EXPECT_EQ(plain->Ph.UB_Given(1), 0);
    EXPECT_EQ(text.find("UB_matrix"), std::string::npos) << text;
}

TEST(ClosingBlocks, TooManySwitchCoefficientsAreRefused) {
    auto st = closing_state(3);
    EXPECT_FALSE(read_closing(*st, Limit_Lines + "  2.0  0.9  0.2  10  5\n 100 2 300 1 0\n 1 13\n"));
    EXPECT_EQ(FindFMT_Status.Err_Code, 100);
    EXPECT_EQ(FindFMT_Status.Mess_Lines[0].trimmed(), " Invalid number of real/imaginary switch coefficients (13), 0..12");
    EXPECT_EQ(FindFMT_Status.Mess_Lines[1].trimmed(), " => Please check your input file at line: 5");
}

TEST_F(Blocks, InstructionLinesByLookAhead) {
    struct Case {
        const char* lines;
        bool vary, fix;
        bool reads;
    } cases[] = {
        {"", false, false, true},
        {"! only a comment\n", false, false, true},
        {"FIX backgd\n", false, true, true},        // a lone FIX line, found after VARY gave it back
        {"!\nVARY backgd\n", true, false, true},
        {"vary backgd\n", false, false, false},     // lower case: a data line of the next block
    };
    for (const auto& c : cases) {
        std::string job = Slurp(std::string(TESSERA_TEST_DATA) + "/pbso4_xray.pcr");
        replace(job, Wave_Line, Wave_Line + c.lines);
        auto st = read(job);
        EXPECT_EQ(FindFMT_Status.Err_Code == 0, c.reads) << c.lines << Status_Text();
        if (!c.reads) continue;
        EXPECT_EQ(st->Pat.VARY_FLAG(1) != 0, c.vary) << c.lines;
        EXPECT_EQ(st->Pat.FIX_FLAG(1) != 0, c.fix) << c.lines;
        // FIX backgd fixes every point; VARY backgd frees those outside the excluded region.
        if (c.fix) EXPECT_EQ(st->Pat.Glb_Mult(14, 1), 0.0f);
        if (c.vary) EXPECT_EQ(st->Pat.Glb_Mult(15, 1), 1.0f); // the first point lies in the excluded region
    }
}

// A second read in the same process (sequential mode) starts from no instruction lines.
TEST_F(Blocks, InstructionsDoNotSurviveTheNextRead) {
    auto st = read(full_job());
    ASSERT_EQ(FindFMT_Status.Err_Code, 0) << Status_Text();
    read_into(*st, Slurp(std::string(TESSERA_TEST_DATA) + "/pbso4_xray.pcr"));
    ASSERT_EQ(FindFMT_Status.Err_Code, 0) << Status_Text();
    EXPECT_EQ(st->Pat.VARY_FLAG(1), 0);
    EXPECT_EQ(st->Pat.FIX_FLAG(1), 0);
    // A job without instruction lines or phase commands makes none of their stores.
    EXPECT_FALSE(st->Pat.VARY_LINE.made());
    EXPECT_FALSE(st->Pat.FIX_LINE.made());
    EXPECT_FALSE(st->Ph.Phase_Commands.made());
    EXPECT_TRUE(std::as_const(st->Pat).VARY_LINE(1).blank());
    EXPECT_EQ(st->Ctl.NRELL, 0);
    EXPECT_TRUE(st->Rec.Linear_Restraint.empty());
}

TEST_F(Blocks, BadLinesAreRefusedWithTheirLine) {
    const std::string job = full_job();
    struct Case {
        std::string from, to, message;
    } cases[] = {
        {"S      O3      -3", "S      O9      -3",
         " Atom label 'O9' of a distance constraint is not an atom of phase 1"},
        {"O1     S      O2     26", "O1     S      Zn     26",
         " Atom label 'Zn' of a angle constraint is not an atom of phase 1"},
        {"Pb  2.5 0.1\n", "Pb  2.5 0.0\n", " Zero standard deviation of a moment constraint in phase 1"},
        {"   3  -1.0 1.0  0.0002  0\n", "   0  -1.0 1.0  0.0002  0\n",
         " Parameter number 0 of limit line 2 outside 1..500"},
        {"Sum_xy   3", "Sum_xy  11", " Invalid number of terms (11) of linear restraint 1, 1..10"},
        {" 1.0 2  1.0 3  -1.0 5", " 1.0 2  1.0 3  -1.0 5000", " Parameter number 5000 of linear restraint 1 outside 1..500"},
        {"Sum_xy   3  1.0  0.01", "Sum_xy   3  1.0  0.0", " Zero standard deviation of linear restraint 1"},
        {" 1.0 2  1.0 3  -1.0 5", " 1.0 2  x 3  -1.0 5", " Error reading the  1 linear restraints#"},
    };
    for (const auto& c : cases) {
        std::string t = job;
        replace(t, c.from, c.to);
        SCOPED_TRACE(c.to);
        expect_refusal(t, c.message, line_of(t, c.to));
    }
}

// The written limits of a cell parameter are those the user gave, not the metric form the set-up made
// of them; a phase whose limits were never converted keeps the limits it has.
TEST(ClosingBlocks, CellLimitsRestoredBeforeWriting) {
    auto st = closing_state(0);
    auto& D = st->Dyn;
    st->Ctl.Num_Patterns = 1;
    st->Ctl.NPHASE = 2;
    st->Pat.Patt_Flag(1) = 1;
    st->PP.Prof_Code(1, 6, 1) = 7; // a of phase 1 is parameter 7
    st->PP.Prof_Code(2, 8, 1) = 3; // c of phase 2 is parameter 3
    D.ILI(1) = 7;
    D.ILI(2) = 3;
    D.VLM1(7) = 0.0594884f;
    D.VLM2(7) = 0.0625f;
    D.VLM1(3) = 0.02f;
    D.VLM2(3) = 0.03f;
    st->Rec.Cell_Limit_Store(1, 1) = 4.0f;
    st->Rec.Cell_Limit_Store(2, 1) = 4.1f;
    Restore_Cell_Limits(*st);
    EXPECT_EQ(D.VLM1(7), 4.0f);
    EXPECT_EQ(D.VLM2(7), 4.1f);
    EXPECT_EQ(D.VLM1(3), 0.02f);
    EXPECT_EQ(D.VLM2(3), 0.03f);
}

// The editor's build reads distance labels of at most 4 characters and moment labels of 2.
TEST(SoftConstraints, EditorLabelWidths) {
    for (bool editor : {false, true}) {
        Refinement_Dims d;
        d.NCONST = 2;
        if (editor) d.Profile = Build_Profile::Editor;
        auto st = Make_Engine_State(d);
        st->Ph.Nat(1) = 2;
        st->At.Atom_Label(1) = "Fe12";
        st->At.Atom_Label(2) = "Fe1234";
        st->Ph.Dis(1) = 1;
        st->Ph.Mom(1) = 1;
        TSML_Text_Tools::Init_FindFMT(0);
        FindFMT_Status.Err_Code = 0;
        Line_Source src = Line_Source::From_Text("Fe12 Fe1234 1 0 0 0 2.0 0.01\nFe 4.5 0.1\n", "soft.pcr");
        Pcr_Reader r(*st, src);
        EXPECT_FALSE(Read_Soft_Constraints(r, 1)) << editor;
        // The six-character build reads the distance and stops at the moment label Fe (no such atom);
        // the editor's stops at the second label, too long for its field.
        EXPECT_EQ(FindFMT_Status.Line_Count, editor ? 1 : 2) << editor << Status_Text();
        EXPECT_EQ(st->Ph.Dis_Atoms(2, 1, 1), editor ? 0 : 2) << editor;
    }
}
