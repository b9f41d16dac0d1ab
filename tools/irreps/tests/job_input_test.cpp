// Reading of the symmetry-basis input: KVEC snapping and label, keyword rules, the representation block
// (read, echoed, bounded), and the inputs that stop the job with the line named.
#include <gtest/gtest.h>

#include "job_fixture.hpp"

using namespace modalist;
using modalist::testing::run_lines;

TEST(JobInput, KvecSnappingAndLabel) {
    struct Case { std::string line; Vec3f k; std::string label; };
    const std::vector<Case> cases{{"KVEC 0.3333 0.5004 -0.25 GP", {1.0f / 3, 0.5f, -0.25f}, "GP"},
                                  {"KVEC 0.33,0,1", {0.33f, 0, 1}, ",1"},
                                  {"kvec 0 0 0.5", {0, 0, 0.5f}, ".5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto j = run_lines({"SPGR P 1", c.line});
        ASSERT_EQ(j->status, 0) << j->screen.str();
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(j->st.K_Vector[static_cast<std::size_t>(i)], c.k[static_cast<std::size_t>(i)]);
        EXPECT_EQ(j->st.Bz_Label, c.label);
    }
}

// BASIR's words by the keyword rule, in any case and cut to three letters: the choice is the word's, never a
// text found elsewhere in the line (a comment, another word); a word that names no choice stops the job.
TEST(JobInput, BasirWordsChooseByTheWord) {
    const struct { const char* line; int status; bool polar, cell; } cases[] = {
        {"BASIR AXI", 0, false, false},   {"BASIR Axial", 0, false, false}, {"basir axi", 0, false, false},
        {"BASIR POLAR CEL", 0, true, true}, {"BASIR cell", 0, true, true},  {"BASIR ! AXIAL in a comment", 0, true, false},
        {"BASIR AXE", 1, true, false},    {"BASIR AX", 1, true, false},     {"BASIR AXIALS", 1, true, false},
    };
    for (const auto& c : cases) {
        auto j = run_lines({"SPGR P -1", c.line, "KVEC 0 0 0 GM"});
        EXPECT_EQ(j->status, c.status) << c.line;
        if (c.status != 0) continue;
        EXPECT_EQ(j->st.Polar_Vectors, c.polar) << c.line;
        EXPECT_EQ(j->st.Cell_Folding, c.cell) << c.line;
    }
}

TEST(JobInput, KeywordRules) {
    auto j = run_lines({"  ! a comment", "TITLE", "basir axi cel", "SPGR P -1", "SHORT_OUTPUT", "KVEC 0 0 0 GM"});
    ASSERT_EQ(j->status, 0);
    EXPECT_FALSE(j->st.Polar_Vectors) << "BASIR's words are read in any case";
    EXPECT_TRUE(j->st.Cell_Folding);
    EXPECT_TRUE(j->st.Basir_Given);
    EXPECT_FALSE(j->st.Long_Output);
    EXPECT_NE(j->report.str().find(" => Title:\n"), std::string::npos);
    EXPECT_NE(j->report.str().find(" => The given space group P -1 is standard, IT generators will be used "), std::string::npos);
    EXPECT_EQ(j->st.Num_Ops, 2);
    EXPECT_EQ(j->st.Num_Irreps, 2);
}

TEST(JobInput, StopsNameTheLine) {
    struct Case { const char* what; std::vector<std::string> lines; std::string message; };
    const std::vector<Case> cases{
        {"KVEC with two numbers", {"SPGR P 1", "KVEC 0.5 0"}, " => Error reading: KVEC 0.5 0   (line 2 of memory.smb)"},
        {"KVEC with a word", {"SPGR P 1", "KVEC 0.5 x 0 X"}, " => Error reading: KVEC 0.5 x 0 X   (line 2 of memory.smb)"},
        {"block header without counts", {"SPGR P 1", "LITTLE_GROUP 1"}, " => Error reading: LITTLE_GROUP 1   (line 2 of memory.smb)"},
        {"block header too large", {"SPGR P 1", "LITTLE_GROUP 100 1 1"}, " => The representation block of line 2 announces 100"},
        {"dimension too large", {"SPGR P 1", "LITTLE_GROUP 1 1 49"}, " => The representation block of line 2 gives representation 1 the dimension 49"},
        {"truncated block", {"SPGR P 1", "LITTLE_GROUP 2 1 1", "SG_SYMM: x,y,z", "G1: 1"}, " => End of file inside the representation block of line 2"},
        {"matrix line without values", {"SPGR P 1", "LITTLE_GROUP 1 1 1", "SG_SYMM: x,y,z", "G1: one"}, " => Error reading: G1: one"},
        // a matrix line holds its d*d elements and nothing else
        {"matrix line with a word after its element", {"SPGR P 1", "LITTLE_GROUP 1 1 1", "SG_SYMM: x,y,z", "G1: 1 O.5"},
         " => Error reading: G1: 1 O.5"},
        {"matrix line with one element too many", {"SPGR P 1", "LITTLE_GROUP 1 1 1", "SG_SYMM: x,y,z", "G1: 1 0"},
         " => Error reading: G1: 1 0"},
        {"block without SPGR", {"GEN x,y,z", "LITTLE_GROUP 1 1 1", "SG_SYMM: x,y,z", "G1: 1", "KVEC 0 0 0 GM"},
         " => A representation block needs an SPGR line"},
        {"no group before KVEC", {"KVEC 0 0 0 GM"}, " => No information on space group is given, please provide SPGR/GEN before KVEC !"},
        {"group the library cannot build", {"SPGR Q 9 z", "KVEC 0 0 0 GM"}, " => "},
        {"SUBL count unreadable", {"SPGR P 1", "KVEC 0 0 0 GM", "SUBL Fe many"}, " => Error reading: SUBL Fe many   (line 3 of memory.smb)"},
        {"truncated SUBL group", {"SPGR P 1", "KVEC 0 0 0 GM", "SUBL Fe 2", "At   0 0 0"}, " => End of file inside the SUBL group of line 3"},
        {"SUBL beyond 48 atoms", {"SPGR P 1", "KVEC 0 0 0 GM", "SUBL Fe 49"}, " => The site Fe has more than 48 atoms"},
        // Counts beyond the int range are refused as read, before they size anything.
        {"SUBL count beyond an int", {"SPGR P 1", "KVEC 0 0 0 GM", "SUBL Fe 2555555555"}, " => The site Fe has more than 48 atoms"},
        {"block header beyond an int", {"SPGR P 1", "LITTLE_GROUP 3e9 1 1"}, " => The representation block of line 2 announces 3000000000"},
        {"dimension beyond an int", {"SPGR P 1", "LITTLE_GROUP 1 1 -5e9"}, " => The representation block of line 2 gives representation 1 the dimension 5000000000"},
        // A mistyped or missing coordinate would put the atom on another site.
        {"letter O for a zero", {"SPGR P 1", "KVEC 0 0 0 GM", "ATOM Mn1 Mn 0.0 0.O 0.5"},
         " => Error reading: ATOM Mn1 Mn 0.0 0.O 0.5   (line 3 of memory.smb)"},
        {"a coordinate missing", {"SPGR P 1", "KVEC 0 0 0 GM", "ATOM Fe Fe 0.1 0.2"},
         " => Error reading: ATOM Fe Fe 0.1 0.2   (line 3 of memory.smb)"},
        // a coordinate's su is read as structure files write it, a broken one refused
        {"an su left open", {"SPGR P 1", "KVEC 0 0 0 GM", "ATOM Fe Fe 0.1(2 0.2 0.3"},
         " => Error reading: ATOM Fe Fe 0.1(2 0.2 0.3   (line 3 of memory.smb)"},
        {"an su of no number", {"SPGR P 1", "KVEC 0 0 0 GM", "ATOM Fe Fe 0.1(x) 0.2 0.3"}, "(line 3 of memory.smb)"},
        {"a coordinate of no cell", {"SPGR P 1", "KVEC 0 0 0 GM", "ATOM Fe Fe 1e308 0 0"}, "(line 3 of memory.smb)"},
        {"a coordinate far outside", {"SPGR P 1", "KVEC 0 0 0 GM", "ATOM Fe Fe 0 2e4 0"}, "(line 3 of memory.smb)"},
        {"a second KVEC (a file pasted twice)", {"SPGR P 1", "KVEC 0 0 0 GM", "KVEC 0.5 0 0 X"},
         " => ERROR: a second KVEC line: KVEC 0.5 0 0 X   (line 3 of memory.smb): one propagation vector per job"},
        {"BASIR word mistyped", {"SPGR P 1", "BASIR AXL", "KVEC 0 0 0 GM"},
         " => Error reading: BASIR AXL   (line 2 of memory.smb)"},
        // Any first word that is no keyword, outside the blocks' and SUBL groups' own lines, is refused by
        // its name and line: mistyped (ATMO, BSIR), cut short (ATO) or run on (TITLEX).
        {"ATMO", {"SPGR P 1", "KVEC 0 0 0 GM", "ATMO Fe Fe 0 0 0"},
         " => ERROR: Unknown keyword \"ATMO\" in line 3 of file memory.smb (ATOM mistyped?): ATMO Fe Fe 0 0 0"},
        {"BSIR", {"SPGR P 1", "BSIR AXIAL", "KVEC 0 0 0 GM"}, "Unknown keyword \"BSIR\" in line 2 of file memory.smb (BASIR mistyped?)"},
        {"ATO", {"SPGR P 1", "KVEC 0 0 0 GM", "ATO Fe Fe 0 0 0"}, "Unknown keyword \"ATO\" in line 3 of file memory.smb (ATOM mistyped?)"},
        {"TITLEX", {"TITLEX not a title", "SPGR P 1"}, "Unknown keyword \"TITLEX\" in line 1 of file memory.smb"},
        {"a word of no keyword", {"SPGR P 1", "WAVELENGTH 1.5"}, "Unknown keyword \"WAVELENGTH\" in line 2 of file memory.smb"},
        {"a block after KVEC", {"SPGR P -1", "KVEC 0 0 0 GM", "LITTLE_GROUP 1 1 1", "SG_SYMM: x,y,z", "G1: 1"},
         " => ERROR: a representation block after the KVEC line: LITTLE_GROUP 1 1 1   (line 3 of memory.smb)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto j = run_lines(c.lines);
        EXPECT_NE(j->status, 0);
        EXPECT_NE(j->screen.str().find(c.message), std::string::npos) << j->screen.str();
    }
}

// A .tsl input is a structure file other programs read too: their words and the structure keywords pass,
// a mistyping of modalist's keywords or of a structure keyword is refused by its name and line.
TEST(JobInput, ATslInputPassesOverOtherProgramsWords) {
    const std::vector<std::string> job{"Title spinel", "Cell 8.08 8.08 8.08 90 90 90", "SPGR P 1", "DISTANCE",
                                       "DMAX 3.2", "KVEC 0 0 0 GM", "ATOM Fe Fe 0.1 0.2 0.3"};
    auto j = run_lines(job, true, "memory.tsl");
    EXPECT_EQ(j->status, 0) << j->screen.str();
    for (const char* typo : {"ATMO Fe Fe 0.1 0.2 0.3", "Cll 8 8 8 90 90 90", "KVCE 0 0 0 GM"}) {
        SCOPED_TRACE(typo);
        auto with = job;
        with.push_back(typo);
        auto k = run_lines(with, true, "memory.tsl");
        EXPECT_NE(k->status, 0);
        EXPECT_NE(k->screen.str().find("in line 8 of file memory.tsl"), std::string::npos) << k->screen.str();
    }
    // The same words in a .smb file are no keywords of it.
    EXPECT_NE(run_lines(job)->status, 0);
}

TEST(JobInput, RepresentationBlockIsReadAndEchoed) {
    // The two representations of P -1 at k = 0, the second with a phase line (modulus 1, phase 1/2).
    auto j = run_lines({"SPGR P -1", "LITTLE_GROUP 2 2 1 -1", "SG_SYMM: x,y,z", "Ag: 1", "Au: 1", "Au: 0",
                        "SG_SYMM: -x,-y,-z", "Ag: 1", "Au: 1", "Au: 0.5", "KVEC 0 0 0 GM", "BASIR POL", "ATOM O O 0.1 0.2 0.3"});
    ASSERT_EQ(j->status, 0) << j->screen.str();
    const auto& st = j->st;
    ASSERT_EQ(st.Num_Ops, 2);
    EXPECT_FLOAT_EQ(st.Irrep_Char_Re[1][1], -1.0f);
    EXPECT_FLOAT_EQ(st.Irrep_Char_Re[0][1], 1.0f);
    EXPECT_NE(j->report.str().find("    LIST  OF  READ  LITTLE GROUP  OPERATORS AND IRREPS"), std::string::npos);
    EXPECT_NE(j->report.str().find("\nAu: 0.5\n"), std::string::npos);
    // Polar vectors of a general position of P -1: three functions in each representation.
    EXPECT_EQ(st.N_Nu, (std::vector<int>{3, 3}));
}

TEST(JobInput, OneAtomSiteInP1) {
    auto j = run_lines({"SPGR P 1", "KVEC 0 0 0 GM", "BASIR AXIAL CEL ! moments", "ATOM Fe Fe 0.1 0.2 -0.3"});
    ASSERT_EQ(j->status, 0);
    const auto& st = j->st;
    ASSERT_EQ(st.Sites.size(), 1u);
    EXPECT_FLOAT_EQ(st.Sites[0].atoms[0].pos[2], 0.7f) << "folded into the cell";
    ASSERT_EQ(st.Basis_Set.size(), 3u);
    for (int u = 0; u < 3; ++u)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(st.Basis_Set[static_cast<std::size_t>(u)][static_cast<std::size_t>(c)], std::complex<float>(u == c ? 1.0f : 0.0f, 0.0f));
    EXPECT_TRUE(st.Real_Constants.empty());
    EXPECT_EQ(j->cv.str().find("Warning"), std::string::npos);
}

TEST(JobInput, SplitOrbitsAndBrokenSites) {
    // A general position of P 21/c on the line (0,k,0): G_k = {1, 2y} splits it into two orbits.
    auto j = run_lines({"SPGR P 21/c", "KVEC 0 0.3 0 DT", "BASIR AXI", "ATOM Fe Fe 0.1 0.2 0.3"});
    ASSERT_EQ(j->status, 0);
    const std::string rep = j->report.str();
    EXPECT_NE(rep.find("   -> The atom site: Fe    is split in  2 orbits"), std::string::npos) << rep.substr(rep.find("DATA ABOUT"), 600);
    EXPECT_EQ(j->st.Sites.size(), 2u);
    EXPECT_EQ(j->st.Sites[1].atoms[0].label.substr(0, 6), "Fe2_1 ");
    // A SUBL atom that no operator reaches stops the job.
    auto b = run_lines({"SPGR P -1", "KVEC 0 0 0 GM", "SUBL Fe 2", "At   0.1 0.2 0.3", "At   0.5 0.5 0.5"});
    EXPECT_NE(b->status, 0);
    EXPECT_NE(b->report.str().find(" Fatal error: analysis for site  1"), std::string::npos);
}

TEST(JobInput, BlockFileLinesOfTheLimits) {
    // No SPGR line: line D1 takes the group's lattice letter.
    auto g = run_lines({"GEN -x,-y,-z", "KVEC 0 0 0 GM", "BASIR AXI", "ATOM Fe Fe 0.1 0.2 0.3"});
    ASSERT_EQ(g->status, 0) << g->screen.str();
    EXPECT_NE(g->cv.str().find("\nP -1                           <--Space group symbol for hkl generation\n"), std::string::npos);
    // A general position of P m -3 m: three-dimensional representations carry 27 functions, more than the
    // refinement program reads; all are written, with the warning.
    auto p = run_lines({"SPGR P m -3 m", "KVEC 0 0 0 GM", "BASIR AXI", "ATOM Fe Fe 0.11 0.23 0.37"});
    ASSERT_EQ(p->status, 0);
    const std::string cv = p->cv.str();
    EXPECT_NE(cv.find("    Number of basis functions: 27\n => Warning! more than 12 basis functions: the refinement program reads at most 12"),
              std::string::npos);
    // The sign line of the general information gives a negative N with its sign.
    auto s = run_lines({"SPGR P -1", "KVEC -0.5 0 0.5 X", "BASIR AXI", "ATOM Fe Fe 0.1 0.2 0.3"});
    ASSERT_EQ(s->status, 0);
    std::ostringstream info;
    s->st.report = &info;
    General_Information(s->st, 1);
    EXPECT_NE(info.str().find("m(L,j) = Sk(j)(-1)^{-1 L1 + 0 L2 + 1 L3 }"), std::string::npos) << info.str();
}

TEST(JobInput, FullGroupBlockUsesTheGroupOperators) {
    auto j = run_lines({"SPGR P -1", "FULL_GROUP_IR 2 2 1 1", "SG_SYMM: x,y,z", "GM1+: 1", "GM1-: 1", "SG_SYMM: -x,-y,-z", "GM1+: 1",
                        "GM1-: -1", "KVEC 0 0 0 GM", "BASIR AXI", "ATOM Fe Fe 0.1 0.2 0.3"});
    ASSERT_EQ(j->status, 0) << j->screen.str();
    const std::string rep = j->report.str();
    EXPECT_NE(rep.find(" => The full representations of the space group are read from the input file "), std::string::npos);
    EXPECT_NE(rep.find("    LIST OF READ GROUP OPERATORS AND PHYSICALLY IRREPS"), std::string::npos);
    EXPECT_NE(rep.find(" => Number of elements of G:    2"), std::string::npos);
    ASSERT_EQ(j->st.Sites.size(), 1u);
    EXPECT_EQ(j->st.Sites[0].atoms.size(), 2u);
    EXPECT_EQ(j->cv.str().find("Warning"), std::string::npos);
}

// The sites come out of the whole input: ATOM and SUBL lines before KVEC or before BASIR (a .tsl file
// puts its structure first) give the sites, the report from the atoms on and the block file of the job
// written in the order KVEC, BASIR, atoms (the sites numbered in the order of their lines). The O
// coordinate outside the cell shows BASIR CEL applied.
TEST(JobInput, SitesDoNotDependOnTheOrderOfTheLines) {
    const std::vector<std::string> T{"TITLE LaMnO3"}, S{"SPGR P n m a"}, K{"KVEC 0 0 0 GM"}, B{"BASIR AXI CEL"},
        Mn{"ATOM Mn1 Mn 0 0 0.5"}, O{"ATOM O1 O 0.49 0.25 -0.07"},
        La{"SUBL La 4", "At   0.05 0.25 -0.01", "At   0.45 0.75 0.49", "At   -0.05 0.75 0.01", "At   0.55 0.25 0.51"},
        Cell{"Cell 5.53 7.70 5.74 90 90 90"};
    const auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const auto from_atoms = [](const std::string& r) { return r.substr(std::min(r.size(), r.find("      DATA ABOUT ATOMS"))); };
    auto ref = run_lines(join({T, S, K, B, Mn, O, La}));
    ASSERT_EQ(ref->status, 0) << ref->screen.str();
    ASSERT_EQ(ref->st.Sites.size(), 3u);
    EXPECT_NEAR(ref->st.Sites[1].atoms[0].pos[2], 0.93f, 1e-6f);
    EXPECT_NE(ref->report.str().find(" -> GAMMA(Magnetic):   3 Irep_k( 1) + 3 Irep_k( 3) + 3 Irep_k( 5) + 3 Irep_k( 7)"),
              std::string::npos);
    const struct {
        const char* what;
        std::vector<std::string> lines;
        const char* name;
    } cases[] = {
        {"atoms before KVEC", join({T, S, Mn, O, La, K, B}), "memory.smb"},
        {"atoms before the group", join({Mn, O, La, T, S, K, B}), "memory.smb"},
        {"BASIR after the atoms", join({T, S, K, Mn, O, La, B}), "memory.smb"},
        {"BASIR first, atoms on both sides of KVEC", join({B, T, S, Mn, O, K, La}), "memory.smb"},
        {"structure first in a .tsl file", join({T, S, Cell, Mn, O, La, K, B}), "memory.tsl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto j = run_lines(c.lines, true, c.name);
        ASSERT_EQ(j->status, 0) << j->screen.str();
        EXPECT_EQ(from_atoms(j->report.str()), from_atoms(ref->report.str()));
        EXPECT_EQ(j->cv.str(), ref->cv.str());
    }
}

// A SUBL position line is a label in columns 1 to 4 (gModalist writes "At   "), then x y z: a line
// without it, or a label running into column 5, would be read from inside a number; it stops the job
// naming its line. The label's own forms are read.
TEST(JobInput, SublPositionLines) {
    const struct {
        const char* line;
        bool reads;
    } cases[] = {
        {"At   0.1 0.2 0.3", true}, {"Fe1 0.1 0.2 0.3", true}, {"Fe12 0.1,0.2,0.3", true}, {"At \t 0.1 0.2 0.3", true},
        {"0.1 0.2 0.3", false},      // plain: would read 0.2 0.3 and stop short
        {"0.125 0.25 0.3", false},   // plain: would read 5 0.25 0.3
        {"0 0 0 0.1 0.2 0.3", false}, // a number where the label goes
        {"Fe123 0.1 0.2 0.3", false}, // would read 3 0.1 0.2
        {"At -0.1 0.2 0.3", false},  // would read 0.1: the sign lost
        {"At\t0.1 0.2 0.3", false},  // a tab is one column: x would begin in column 4
        {"At   0.1 0.2", false},
        {"At   0.1 0.2 0.O", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto j = run_lines({"SPGR P -1", "KVEC 0 0 0 GM", "BASIR AXI", "SUBL Fe 2", "At   -0.1 -0.2 -0.3", c.line});
        if (c.reads) {
            ASSERT_EQ(j->status, 0) << j->screen.str();
            ASSERT_EQ(j->st.Sites.size(), 1u);
            const Vec3f x = j->st.Sites[0].atoms[1].pos;
            EXPECT_FLOAT_EQ(x[0], 0.1f);
            EXPECT_FLOAT_EQ(x[1], 0.2f);
            EXPECT_FLOAT_EQ(x[2], 0.3f);
        } else {
            EXPECT_EQ(j->status, 1);
            const std::string said = " => Error reading: " + std::string(c.line) +
                                     "   (line 6 of memory.smb): position 2 of the SUBL group of line 4";
            EXPECT_NE(j->screen.str().find(said), std::string::npos) << j->screen.str();
            EXPECT_NE(j->report.str().find(said), std::string::npos);
        }
    }
}
