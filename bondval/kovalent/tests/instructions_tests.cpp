// The keyword scan of Kovalent's input file: prefix matching, the order of the tests, the free-format
// reads and their fallbacks.
#include <gtest/gtest.h>

#include <cctype>

#include "kovalent/instructions.hpp"

using kovalent::Read_Instructions;
using kovalent::Run_Instructions;

namespace {

// Each call starts from a fresh Run_Instructions, so whatever the lines of a test do not set shows
// its default.
Run_Instructions scan(std::vector<std::string> lines) {
    Run_Instructions in;
    Read_Instructions(lines, in);
    return in;
}

} // namespace

TEST(Instructions, DefaultsWithoutKeywords) {
    const auto in = scan({"! Rutile, no title line", "Cell 4.59 4.59 2.96 90 90 90"});
    // The default title is a single blank, not an empty string, and a refused line number of 0
    // means that no line was refused.
    EXPECT_EQ(in.Title, " ");
    EXPECT_EQ(in.Refused_Line_Number, 0);
    EXPECT_FLOAT_EQ(in.Dmax, 3.2f);
    EXPECT_FLOAT_EQ(in.Tol, 30.0f);
    EXPECT_EQ(in.Ngrid, (std::array<int, 3>{32, 32, 32}));
    EXPECT_FALSE(in.Bvs_Map || in.Bvel_Map || in.Distance_Out || in.Restraints_Out);
}

// Each row gives all four limits, so a keyword that touched the other one's pair would fail. The
// defaults are 3.2 and 0 for DMAX, 2.5 and 45 for RESTDA. A comma separates values as a blank
// does, and an exclamation mark ends them.
TEST(Instructions, DistanceAndRestraintLimits) {
    struct Case {
        const char* line;
        float dmax, dangl, rdmax, ramin;
    } const cases[] = {
        {"DMAX 3.5 2.8", 3.5f, 2.8f, 2.5f, 45.0f},
        {"dmax 3.5, 2.8", 3.5f, 2.8f, 2.5f, 45.0f},
        {"DMAX 2.0", 2.0f, 0.0f, 2.5f, 45.0f}, // one number: the distance cut-off, not the default 3.2
        {"DMAX 3.5 ! distances", 3.5f, 0.0f, 2.5f, 45.0f},
        {"RESTDA 2.2 60", 3.2f, 0.0f, 2.2f, 60.0f},
        {"RESTDA 2.2", 3.2f, 0.0f, 2.2f, 45.0f},
    };
    for (const auto& c : cases) {
        const auto in = scan({c.line});
        EXPECT_FLOAT_EQ(in.Dmax, c.dmax) << c.line;
        EXPECT_FLOAT_EQ(in.Dangl, c.dangl) << c.line;
        EXPECT_FLOAT_EQ(in.Rdmax, c.rdmax) << c.line;
        EXPECT_FLOAT_EQ(in.Ramin, c.ramin) << c.line;
        EXPECT_FALSE(in.Restraints_Out) << c.line; // RESTDA sets only the limits
    }
}

// A tolerance of 0 falls back to 30 just as a missing one does, and text after an exclamation mark
// is not taken for a value.
TEST(Instructions, ToleranceAndSoftSwitch) {
    struct Case {
        const char* line;
        float tol;
        bool soft;
    } const cases[] = {
        {"TOL 15", 15.0f, false},    {"tol 12.5", 12.5f, false},
        {"TOL 15 ! per cent", 15.0f, false},
        {"TOL 0", 30.0f, false},     {"TOL", 30.0f, false},
        {"SOFTBVS", 30.0f, true},
    };
    for (const auto& c : cases) {
        const auto in = scan({c.line});
        EXPECT_FLOAT_EQ(in.Tol, c.tol) << c.line;
        EXPECT_EQ(in.Soft_Bvs, c.soft) << c.line;
    }
}

TEST(Instructions, SwitchesAndFiles) {
    // DISTANCES is longer than the keyword DISTANCE and still counts, because the keyword only has
    // to match the start of the word.
    const auto in = scan({"TITLE Rutile  TiO2", "DISTANCES", "RESTR_FILE   Rut_Restr.txt", "OUTMAP mist",
                          "PERCOLATION 2.5", "VDIST"});
    // The title is cut right after the five letters of the keyword, so it begins with the
    // separating blank. It is stored in capitals, and the double blank inside it stays.
    EXPECT_EQ(in.Title, " RUTILE  TIO2"); // columns 6 on
    EXPECT_TRUE(in.Distance_Out);
    EXPECT_TRUE(in.Restr_File_Given);
    EXPECT_EQ(in.Restr_File, "Rut_Restr.txt"); // left-adjusted, case kept
    EXPECT_TRUE(in.Restraints_Out);            // RESTR_FILE also matches RESTR
    EXPECT_TRUE(in.Outmap);
    EXPECT_TRUE(in.Mist);
    EXPECT_TRUE(in.Percolation);
    EXPECT_FLOAT_EQ(in.Emax_Percol, 2.5f);
    EXPECT_TRUE(in.Vdist_Out);

    // Without their values, OUTMAP leaves Mist off and PERCOLATION takes 3.0 as its limit.
    const auto plain = scan({"OUTMAP", "PERCOLATION"});
    EXPECT_TRUE(plain.Outmap);
    EXPECT_FALSE(plain.Mist);
    EXPECT_FLOAT_EQ(plain.Emax_Percol, 3.0f);
}

TEST(Instructions, PairAndViewerLinesGrow) {
    std::vector<std::string> lines;
    // Identical lines are not merged: all twenty must be there afterwards.
    for (int i = 0; i < 20; ++i) lines.push_back("BVPAR Ti+4 O-2 1.815 0.37");
    // BVELPAR begins with BVEL, so a plain prefix test for BVEL would take this line for a map
    // request; the scan has to tell the two apart.
    lines.push_back("BVELPAR Li+1 O-2 4 1.17 0.98 2.0 1.9");
    lines.push_back("PRX_CMD conn Ti O 0.0 2.4");
    const auto in = scan(lines);
    EXPECT_TRUE(in.User_Bvpar);
    EXPECT_EQ(in.N_Bvpar(), 20);
    EXPECT_EQ(in.Bvpar_Lines[0], "TI+4 O-2 1.815 0.37");
    EXPECT_TRUE(in.User_Bvelpar);
    ASSERT_EQ(in.N_Bvelpar(), 1);
    EXPECT_FALSE(in.Bvel_Map); // a pair line, never a map request
    ASSERT_EQ(in.N_Prx_Cmd(), 1);
    // Viewer lines lose their keyword as pair lines do, but keep the case typed, whereas the pair
    // line above came back in capitals.
    EXPECT_EQ(in.Prx_Cmd_Lines[0], "conn Ti O 0.0 2.4");
}

TEST(Instructions, MapLines) {
    struct Case {
        std::vector<std::string> lines;
        bool bvs, bvel;
        std::array<int, 3> ngrid;
        // Species and symbol are compared with their blanks, the species filled up to four
        // characters and the symbol to two: O2- gives "O2- ", "O " and the charge -2. Only a line
        // accepted as a map request fills them, so after MAPS the symbol is still empty.
        const char* species;
        const char* symbol;
        float charge, drmax, delta;
    } const cases[] = {
        {{"BVEL 40 40 30 Li+1 8.0 0.5"}, false, true, {40, 40, 30}, "LI+1", "LI", 1.0f, 8.0f, 0.5f},
        {{"MAP 20 20 20 o-2 6.0"}, true, false, {20, 20, 20}, "O-2 ", "O ", -2.0f, 6.0f, 0.0f},
        // five values: the second read keeps Delta of an earlier line
        {{"BVEL 10 10 10 Na+1 5 0.3", "BVEL 12 12 12 Na+1 5"}, false, true, {12, 12, 12}, "NA+1", "NA", 1.0f, 5.0f,
         0.3f},
        // a slash ends the record: Delta is kept
        {{"BVEL 16 16 16 Li+1 8.0/10.0"}, false, true, {16, 16, 16}, "LI+1", "LI", 1.0f, 8.0f, 0.0f},
        // nothing after the keyword: the fallback values
        {{"BVEL"}, false, true, {32, 32, 32}, "    ", "  ", 0.0f, 4.0f, 0.0f},
        // no sign: charge 0, so that the species step stops the run
        {{"BVEL 8 8 8 Li1 4.0 0.1"}, false, true, {8, 8, 8}, "LI1 ", "LI", 0.0f, 4.0f, 0.1f},
        {{"BVEL 8 8 8 Li+x 4.0 0.1"}, false, true, {8, 8, 8}, "LI+X", "LI", 0.0f, 4.0f, 0.1f},
        // the charge of the species word as a CIF or TSL file gives it: the sign alone is 1
        {{"BVEL 8 8 8 Li+ 4.0 0.1"}, false, true, {8, 8, 8}, "LI+ ", "LI", 1.0f, 4.0f, 0.1f},
        {{"MAP 8 8 8 O2- 4.0 0.1"}, true, false, {8, 8, 8}, "O2- ", "O ", -2.0f, 4.0f, 0.1f},
        {{"BVEL 8 8 8 Li1+ 4.0 0.1"}, false, true, {8, 8, 8}, "LI1+", "LI", 1.0f, 4.0f, 0.1f},
        // MAP needs a blank after it
        {{"MAPS 20 20 20 Li+1 6.0"}, false, false, {32, 32, 32}, "    ", "", 0.0f, 4.0f, 0.0f},
        // both: both flags, the later line's values
        {{"MAP 20 20 20 Li+1 6.0 0.2", "BVEL 24 24 24 Na+1 7.0 0.4"}, true, true, {24, 24, 24}, "NA+1", "NA", 1.0f,
         7.0f, 0.4f},
    };
    for (const auto& c : cases) {
        const auto in = scan(c.lines);
        // The last line names the case, since with two lines it is the one whose values must
        // stand.
        const std::string where = c.lines.back();
        EXPECT_EQ(in.Bvs_Map, c.bvs) << where;
        EXPECT_EQ(in.Bvel_Map, c.bvel) << where;
        EXPECT_EQ(in.Ngrid, c.ngrid) << where;
        EXPECT_EQ(in.Ion_Species, c.species) << where;
        EXPECT_EQ(in.Ion_Symbol, c.symbol) << where;
        EXPECT_FLOAT_EQ(in.Ion_Charge, c.charge) << where;
        EXPECT_FLOAT_EQ(in.Drmax, c.drmax) << where;
        EXPECT_FLOAT_EQ(in.Delta, c.delta) << where;
        EXPECT_FALSE(in.Map_Grid_Invalid) << where;
    }
}

TEST(Instructions, MapGridLimits) {
    for (const char* line : {"BVEL 0 32 32 Li+1 4.0 0.5", "BVEL -4 32 32 Li+1 4.0 0.5",
                             "BVEL 1000 1000 1000 Li+1 4.0 0.5"}) {
        // The bad line comes first and the good one second, so the flag and the stored line must
        // both outlive a valid request.
        const auto in = scan({line, "BVEL 32 32 32 Li+1 4.0 0.5"});
        EXPECT_TRUE(in.Map_Grid_Invalid) << line; // a later valid line does not clear it
        EXPECT_EQ(in.Invalid_Map_Line, line);
    }
    // The limit is on the product of the counts, not on each: 1024 x 256 x 256 = 67108864 points
    // still pass, while one more layer, 67371008 points, does not.
    EXPECT_TRUE(kovalent::Map_Grid_Valid({1024, 256, 256}));
    EXPECT_FALSE(kovalent::Map_Grid_Valid({1024, 256, 257}));
}

// Rows come in pairs around a limit where they can: 50 passes and 50.1 does not. With two bad
// lines, as in BVEL with 1e6 followed by DMAX 1e9, the first refusal is kept. The row with a null
// character gives its length, 14, because a string built from the bare literal would end at 3.2;
// the literal is split so that the 5 is not read as part of the octal escape. The message shows
// the null as a backslash and 0.
TEST(Instructions, ValuesPastTheLimitsAreRefusedWithTheirLine) {
    struct Case {
        std::vector<std::string> lines;
        int line; // 0: nothing refused
        const char* reason;
    } const cases[] = {
        {{"DMAX 50 2.5"}, 0, ""},
        {{"Title t", "DMAX 50.1 2.5"}, 2, "the distance cut-off (A) must be above 0 and at most 50"},
        {{"DMAX -3.2 2.5"}, 1, "the distance cut-off (A) must be above 0 and at most 50"},
        {{"DMAX 3.2 -1"}, 1, "the angle cut-off (A) must be at least 0 and at most 50"},
        // A value that does not read is refused with its text, never replaced by the default.
        {{"DMAX 3.2 nan"}, 1, "\"nan\" is not a number"},
        {{"DMAX three"}, 1, "\"three\" is not a number"},
        {{"DMAX 1.2.3"}, 1, "\"1.2.3\" is not a number"},
        {{"Title t", "RESTDA abc 60"}, 2, "\"abc\" is not a number"},
        {{"RESTDA 2.2 6O"}, 1, "\"6O\" is not a number"},
        {{"TOLERANCE 15"}, 1, "\"ERANCE\" is not a number"}, // the value starts in column 4
        {{"PERCOLATION energy"}, 1, "\"energy\" is not a number"},
        {{"BVEL grid"}, 1, "\"grid\" is not a number"},
        {{"PRX_CMD conn Ti O 0.0 2.4", "PRX_CMD conn Ti O abc 2.4"}, 2, "\"abc\" is not a number"},
        {{"PRX_CMD box -0.1 1.1 -0.1 1.1 -0.1 1.1", "PRX_CMD poly Ti O"}, 0, ""},
        {{"PRX_CMD box -0.1 1.1 -0.1 1.1 -0.1 1.1.1"}, 1, "\"1.1.1\" is not a number"},
        {{"BVEL 8 8 8 Li+1 abc 0.5"}, 1, "\"abc\" is not a number"},
        {{std::string("DMAX 3.2\0" "5 2.0", 14)}, 1, "\"3.2\\05\" is not a number"},
        {{"RESTDA 1e9 60"}, 1, "the restraint distance (A) must be above 0 and at most 50"},
        {{"BVEL 8 8 8 Li+1 20 0.5"}, 0, ""},
        {{"BVEL 8 8 8 Li+1 1e6 0.5", "DMAX 1e9"}, 1, "the map cut-off (A) must be above 0 and at most 20"},
        {{"MAP 8 8 8 Li+1 0 0.5"}, 1, "the map cut-off (A) must be above 0 and at most 20"},
        {{"BVEL 8 8 8 Li+1 6 inf"}, 1, "\"inf\" is not a number"},
        {{"TOL nan"}, 1, "\"nan\" is not a number"},
        // the restraints file is written in the job's folder (or one in it), never outside
        {{"Title t", "RESTR_FILE   ../outside/x"}, 2, "the restraints file ../outside/x must be in the job's folder"},
        {{"RESTR_FILE /tmp/r.tpcr"}, 1, "the restraints file /tmp/r.tpcr must be in the job's folder"},
        {{"RESTR_FILE sub/../../r.tpcr"}, 1, "the restraints file sub/../../r.tpcr must be in the job's folder"},
        {{"RESTR_FILE sub/r.tpcr"}, 0, ""},
    };
    for (const auto& c : cases) {
        const auto in = scan(c.lines);
        EXPECT_EQ(in.Refused_Line_Number, c.line) << c.lines.back();
        EXPECT_EQ(in.Refused_Reason, c.reason) << c.lines.back();
        // Refused lines count from 1, hence the minus 1. The check is skipped for 0, where the
        // index would wrap round to a huge value.
        if (c.line) EXPECT_EQ(in.Refused_Line, c.lines[std::size_t(c.line - 1)]);
    }
}

// Every keyword with one letter changed is refused with its line, naming the word and the keyword it is a
// letter from; an indented keyword is read; the lines of the other programs that read a TSL file pass.
TEST(Instructions, MistypedKeywordsAreRefusedWithTheirLine) {
    for (const std::string key : {"Title", "Spgr", "Cell", "Atom", "Symm", "DISTANCE", "DMAX", "RESTR_FILE", "RESTDA",
                                  "TOL", "SOFTBVS", "VDIST", "BVPARM", "MAP", "BVEL", "BVELPAR", "OUTMAP",
                                  "PERCOLATION", "PRX_CMD"}) {
        std::string typo = key;
        // No keyword in the list has Q as its second letter, so every word is really changed, and
        // early enough that no prefix can match: DMAX becomes DQAX.
        typo[1] = 'Q';
        const auto in = scan({"Title t", typo + " 1 2"});
        EXPECT_EQ(in.Refused_Line_Number, 2) << typo;
        // rfind from position 0 gives 0 only if the reason starts with this text. The word is
        // quoted in the case typed, while the suggested keyword appears in capitals, so the next
        // check needs an upper-case copy.
        EXPECT_EQ(in.Refused_Reason.rfind("Unknown keyword \"" + typo + "\" (", 0), 0u) << in.Refused_Reason;
        std::string upper = key;
        // The cast keeps toupper within its allowed range, since a plain char may be negative.
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_NE(in.Refused_Reason.find(upper), std::string::npos) << in.Refused_Reason;
    }
    const struct {
        std::vector<std::string> lines;
        int line;
        const char* reason;
    } cases[] = {
        {{"Title t", "Atom Ti1 Ti+4 0 0 0", "Aton O1 O-2 0.3 0.3 0"}, 3, "Unknown keyword \"Aton\" (ATOM mistyped?)"},
        {{"Rutile, no title line"}, 1, "Unknown keyword \"Rutile,\""},
        {{"DMX 3.2"}, 1, "Unknown keyword \"DMX\" (DMAX mistyped?)"},
        {{"DISTNACE"}, 1, "Unknown keyword \"DISTNACE\" (DISTANCE mistyped?)"},
        {{"MAPS 8 8 8 Li+1 4.0"}, 1, "Unknown keyword \"MAPS\" (MAP mistyped?)"},
        {{"! a comment", "# another", "", "   ", "0.1 0.2 0.3"}, 0, ""},
        {{"RADIATION xrays", "WAVE 1.5406", "D_MIN 0.8", "Lambda 1.54", "Pattern 10 0.02 120", "DIFGEOM 1 2",
          "HKLFIL r.hkl"},
         0, ""},
        // a magnetic structure's block is another reader's: passed over whole, checked again after it
        {{"Title t", "mag_structure", "lattice P", "kvect 0.5 0 0", "matom Fe1 Fe 0 0 0 0.5 0", "end_mag_structure"}, 0,
         ""},
        {{"mag_structure", "msym u,v,w,0.0", "end_mag_structure", "Mtom Fe1"}, 4, "Unknown keyword \"Mtom\" (ATOM mistyped?)"},
        {{"Title t", "SpGR P 42/m n m", "RESTRAINTS", "DISTANCES", "TOL 20", "U_ij 0.01 0.01 0.01 0 0 0"}, 0,
         ""},
    };
    for (const auto& c : cases) {
        const auto in = scan(c.lines);
        EXPECT_EQ(in.Refused_Line_Number, c.line) << c.lines.back();
        EXPECT_EQ(in.Refused_Reason, c.reason) << c.lines.back();
    }
    // Leading blanks and a tab are both passed over, and the values after an indented keyword are
    // read as usual.
    const auto indented = scan({"Title t", "   DMAX 4.0 2.0", "\tDISTANCE"});
    EXPECT_EQ(indented.Refused_Line_Number, 0);
    EXPECT_FLOAT_EQ(indented.Dmax, 4.0f);
    EXPECT_FLOAT_EQ(indented.Dangl, 2.0f);
    EXPECT_TRUE(indented.Distance_Out);
}

// The rule is applied by a call of its own after the scan, so code that uses only the scanned
// values does not have it yet. Neither input has SOFTBVS: the switch comes on for MAP through the
// rule alone and stays off for BVEL.
TEST(Instructions, BvsMapForcesSoftParameters) {
    auto in = scan({"MAP 10 10 10 Li+1 4.0"});
    kovalent::Apply_Map_Rules(in);
    EXPECT_TRUE(in.Soft_Bvs);
    auto el = scan({"BVEL 10 10 10 Li+1 4.0"});
    kovalent::Apply_Map_Rules(el);
    EXPECT_FALSE(el.Soft_Bvs);
}
