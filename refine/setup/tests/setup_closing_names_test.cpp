// The closing of the set-up: the limits read, the settings of the global searches, and the symbolic
// names with the initial values of the refined parameters, as the listing shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_text.hpp"
#include "math/findfmt.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "refine/setup/setup_stages.hpp"
#include "refine/setup/setup_run.hpp"
#include "setup_fixture.hpp"

using namespace refine;
using setup_tests::Setup_Run_Dir;

namespace {

// One phase of two atoms in one pattern, its codes split into numbers: x of Pb (1), the scale (2),
// the cell a (3) and the occupancy of O1 (4).
void small_job(Engine_State& S) {
    // The counts bound what the report walks through: one phase of one pattern, with two atoms in
    // it. Codes are written here as bare parameter numbers, so Codes_Split has to be true, and
    // MAXS must equal the highest number given out below.
    S.Ctl.NPHASE = 1;
    S.Ctl.Num_Patterns = 1;
    S.Ctl.Codes_Split = true;
    S.Ctl.MAXS = 4;
    S.Ph.Nat(1) = 2;
    S.At.Atom_Label(1) = "Pb";
    S.At.Atom_Label(2) = "O1";
    S.At.Atom_Code(1, 1) = 1;
    S.PP.Prof_Code(1, 1, 1) = 2;
    // Slot 6 of the profile codes belongs to slot 1 of Phase_Cell, the edge a; slots 7 and 8 go
    // with b and c in the same way.
    S.PP.Prof_Code(1, 6, 1) = 3;
    S.At.Atom_Code(2, 5) = 4;
    S.Ph.LAUE_CLASS(1) = 3;
    const float cell[] = {8.48f, 5.398f, 6.959f, 90.0f, 90.0f, 90.0f};
    for (int c = 1; c <= 6; ++c) S.PP.Phase_Cell(1, c, 1) = cell[c - 1];
    // VALX(3) is left out on purpose. The report takes a cell parameter's value from Phase_Cell,
    // so the tests can tell a value it filled in from one that was already there.
    S.Dyn.VALX(1) = 0.1877f;
    S.Dyn.VALX(2) = 1.5f;
    S.Dyn.VALX(4) = -0.25f;
}

// Taking the smaller of n and the size keeps the start iterator inside the list: asking for 5 of 3
// lines returns all 3.
std::vector<std::string> tail(const std::vector<std::string>& l, std::size_t n) {
    return {l.end() - static_cast<std::ptrdiff_t>(std::min(n, l.size())), l.end()};
}

const std::string Rule = "     " + std::string(62, '-');

} // namespace

TEST(Setup_Closing_Names, Names_And_Initial_Values) {
    Setup_Run_Dir r;
    auto& S = *r.st;
    small_job(S);
    Report_Param_Names(S, r.cx);
    const std::vector<std::string> expected = {
        "",
        Rule,
        "      SYMBOLIC NAMES AND INITIAL VALUES OF PARAMETERS TO BE VARIED:",
        Rule,
        "",
        "      ->  Parameter number    1   -> Symbolic Name:             X_Pb_ph1    0.18770000E+00",
        "      ->  Parameter number    2   -> Symbolic Name:       Scale_ph1_pat1    0.15000000E+01",
        "      ->  Parameter number    3   -> Symbolic Name:      Cell_A_ph1_pat1    0.84799995E+01",
        "      ->  Parameter number    4   -> Symbolic Name:           Occ_O1_ph1   -0.25000000E+00",
    };
    // The whole listing is compared, so an extra or missing line fails as well. Names stand
    // right-justified in 20 characters after a blank, and the cell edge prints as 0.84799995E+01
    // because 8.48 has no exact float.
    EXPECT_EQ(r.listing(), expected);
    EXPECT_EQ(S.Dyn.NAMPAR(1).trimmed(), "X_Pb_ph1");
    EXPECT_FLOAT_EQ(S.Dyn.VALX(3), 8.48f);
}

TEST(Setup_Closing_Names, Hexagonal_Axes_Carry_A_And_C) {
    Setup_Run_Dir r;
    auto& S = *r.st;
    small_job(S);
    S.Ph.LAUE_CLASS(1) = 9;
    // Two codes with one number compete for VALX(3). The values of a and b are made unequal below,
    // so the result shows which slot was written last.
    S.PP.Prof_Code(1, 7, 1) = 3; // b shares the number of a
    S.PP.Prof_Code(1, 8, 1) = 4; // c
    S.PP.Phase_Cell(1, 2, 1) = 1.0f;
    S.PP.Phase_Cell(1, 3, 1) = 9.25f;
    // Number 4 now belongs to c, so the occupancy of O1 has to give it up; otherwise two unrelated
    // quantities would share one parameter.
    S.At.Atom_Code(2, 5) = 0;
    Report_Param_Names(S, r.cx);
    EXPECT_FLOAT_EQ(S.Dyn.VALX(3), 8.48f);
    EXPECT_FLOAT_EQ(S.Dyn.VALX(4), 9.25f);
    // Other classes take all six values in slot order: b overwrites a here.
    S.Ph.LAUE_CLASS(1) = 7;
    // The second report runs on the same state and must replace what the first one stored: a
    // writes 8.48 into VALX(3), then b writes 1.0 over it.
    Report_Param_Names(S, r.cx);
    EXPECT_FLOAT_EQ(S.Dyn.VALX(3), 1.0f);
}

TEST(Setup_Closing_Names, Global_Searches_Shorten_The_Names) {
    struct Case {
        int cry;
        std::vector<std::string> names;
    };
    // Only modes 3 and -2 shorten: the phase and pattern suffix goes and the rest is
    // right-justified in eight characters, so "Scale_ph1_pat1" becomes three blanks and "Scale".
    // Modes 0, 1 and 4 keep the full name.
    const std::vector<Case> cases = {
        {3, {"    X_Pb", "   Scale", "  Cell_A", "  Occ_O1"}},
        {-2, {"    X_Pb", "   Scale", "  Cell_A", "  Occ_O1"}},
        {1, {"X_Pb_ph1", "Scale_ph1_pat1", "Cell_A_ph1_pat1", "Occ_O1_ph1"}},
        {4, {"X_Pb_ph1", "Scale_ph1_pat1", "Cell_A_ph1_pat1", "Occ_O1_ph1"}},
        {0, {"X_Pb_ph1", "Scale_ph1_pat1", "Cell_A_ph1_pat1", "Occ_O1_ph1"}},
    };
    for (const auto& c : cases) {
        // A fresh run for each mode, since the report writes its names into the state and a
        // shortened one could otherwise carry over.
        Setup_Run_Dir r;
        auto& S = *r.st;
        small_job(S);
        S.Ctl.ICRYG = c.cry;
        Report_Param_Names(S, r.cx);
        for (int k = 1; k <= 4; ++k) {
            // The expected short names begin with blanks, so this comparison relies on trimmed()
            // removing trailing blanks only.
            EXPECT_EQ(S.Dyn.NAMPAR(k).trimmed(), c.names[static_cast<std::size_t>(k - 1)]) << c.cry << " " << k;
            // Shortened or not, a stored name stays padded to its fixed 20 characters.
            EXPECT_EQ(S.Dyn.NAMPAR(k).str().size(), 20u);
        }
    }
    // A name longer than eight characters after the cut keeps its tail; the last "_ph1" is the cut.
    Setup_Run_Dir r;
    auto& S = *r.st;
    small_job(S);
    S.Ctl.ICRYG = 3;
    S.Ctl.MAXS = 1;
    // The label itself contains the suffix, so the full name is "bet33_Pb_ph1_ph1". Cutting at the
    // last "_ph1" leaves the 12 characters expected below; cutting at the first would leave
    // "bet33_Pb".
    S.At.Atom_Label(1) = "Pb_ph1";
    S.At.Atom_Code(1, 1) = 0;
    S.At.Atom_Code(1, 15) = 1;
    Report_Param_Names(S, r.cx);
    EXPECT_EQ(S.Dyn.NAMPAR(1).str(), "bet33_Pb_ph1        ");
}

TEST(Setup_Closing_Names, Without_Refined_Parameters_Nothing_Is_Listed) {
    Setup_Run_Dir r;
    auto& S = *r.st;
    small_job(S);
    // The codes of the job are still set; the zero count alone must suppress the names and the
    // heading with its rules.
    S.Ctl.MAXS = 0;
    Report_Param_Names(S, r.cx);
    EXPECT_TRUE(r.listing().empty());
}

TEST(Setup_Closing_Names, Limits_As_Read) {
    Setup_Run_Dir r;
    auto& S = *r.st;
    small_job(S);
    S.Ctl.NRELL = 2;
    // ILI turns a row of the limits into a parameter number. VLM1 and VLM2 are indexed by that
    // parameter number, DVX and JPOUT by the row, hence index 3 for the limits and 1 for the step
    // and boundary flag.
    S.Dyn.ILI(1) = 3;
    // The small dimensions allow 10 parameters, so looking up limits for number 12 would run past
    // the arrays; the row is still listed, with zeros.
    S.Dyn.ILI(2) = 12; // outside the parameter arrays: no limits to show
    S.Dyn.VLM1(3) = 8.0f;
    S.Dyn.VLM2(3) = 9.0f;
    S.Dyn.DVX(1) = 0.05f;
    S.Dyn.JPOUT(1) = 1;
    Setup_Limits_And_Search(S, r.cx);
    const std::vector<std::string> expected = {
        "",
        " => The following parameter limits have been read:",
        "",
        "  -> Parameter no.:    3 Limits:     8.0000    9.0000 Step for SA & BoundaryCond:     0.0500    1",
        "  -> Parameter no.:   12 Limits:     0.0000    0.0000 Step for SA & BoundaryCond:     0.0000    0",
        // Parameter 3 is the cell edge a of the job: its limits become those of G*11 = 1/a^2.
        "  -> Modified internal limit for cell parameter no.:    3 Limits:      0.01235     0.01562",
    };
    // The inverse square swaps the ends: the upper edge 9 gives the lower limit 1/81 = 0.01235,
    // and the lower edge 8 gives the upper limit 1/64 = 0.01562.
    EXPECT_EQ(r.listing(), expected);
}

TEST(Setup_Closing_Names, Search_Settings) {
    {
        Setup_Run_Dir r;
        auto& S = *r.st;
        // No small job is loaded in these blocks, so the settings alone decide the text. Mode 2
        // prints the short random-search report, mode 3 the annealing one.
        S.Ctl.ICRYG = 2;
        S.Rec.NCyclM = 50000;
        S.Rec.Num_Ref = 120;
        S.Rec.Nsolu = 5;
        S.Rec.Nscalef = 1;
        Setup_Limits_And_Search(S, r.cx);
        const std::vector<std::string> expected = {
            "",
            "  => A number of   50000 random configurations will be tested on  120 observations",
            "     The best   5 solutions will be printed",
            "     The scale factor will be calculated automatically",
        };
        EXPECT_EQ(r.listing(), expected);
    }
    {
        Setup_Run_Dir r;
        auto& S = *r.st;
        S.Ctl.ICRYG = 3;
        auto& R = S.Rec;
        R.T_ini = 2.5f;
        R.Anneal = 0.9f;
        R.Accept = 0.1f;
        R.NumTemps = 80;
        R.InitConf = 0;
        R.NCyclM = 300;
        R.Num_Ref = 95;
        R.NumThCyc = 20;
        R.Nsolu = 1;
        R.ISwap = 1;
        // The count says how many entries of REIM_SWITCH are listed. That array counts from 0,
        // unlike the accessors in parentheses, which count from 1.
        R.N_REIM_SWITCH = 2;
        R.REIM_SWITCH[0] = 1;
        R.REIM_SWITCH[1] = 3;
        S.Ph.Isy(1) = -2;
        R.Nscalef = 0;
        R.NAlgor = 0;
        Setup_Limits_And_Search(S, r.cx);
        const std::vector<std::string> expected = {
            "",
            "  => SIMULATED ANNELING PARAMETERS    ",
            "",
            "  => The Initial temperature for SA is    :  2.50000",
            "  => The annealing parameter        is    :    0.900",
            "  => The minimun accepted conf.(%)  is    :  0.10000",
            "  => The maximum number of temperatures is:       80",
            "  => The initial configuration is selected at random",
            "  => A number of     300 cycles/temperature will be performed on   95 observations",
            "  => A number of      20 thermalization cycles will be performed before taking averages",
            "     The best   1 solutions will be printed",
            "  => Swaping of coordinates are allowed in this SAn run",
            " => Coefficients allowed to switch Real/Imaginary:   1   3",
            "     The scale factor is fixed (or in the parameter set)",
            "     The Corana Algorithm is selected (variable steps)",
        };
        EXPECT_EQ(r.listing(), expected);
    }
    {
        // The other branches of the annealing texts, after the limits.
        Setup_Run_Dir r;
        auto& S = *r.st;
        S.Ctl.ICRYG = 3;
        S.Ctl.NRELL = 1;
        S.Dyn.ILI(1) = 1;
        S.Rec.InitConf = 1;
        S.Rec.Nscalef = 1;
        S.Rec.NAlgor = 1;
        Setup_Limits_And_Search(S, r.cx);
        const auto l = r.listing();
        // Four lines come from the limits: blank, heading, blank and one row. Thirteen come from
        // the annealing: the fifteen of the block above without the swapping and Real/Imaginary
        // lines, whose settings are not made here. The assertion also guards the fixed indices
        // below.
        ASSERT_EQ(l.size(), 4u + 13u);
        EXPECT_EQ(l[4], "");
        EXPECT_EQ(l[5], "  => SIMULATED ANNELING PARAMETERS    ");
        EXPECT_EQ(l[11], "  => The initial configuration is read from PCR file");
        const std::vector<std::string> end = {"     The scale factor will be calculated automatically",
                                              "     The steps in parameter space are fixed by user"};
        EXPECT_EQ(tail(l, 2), end);
    }
}

TEST(Setup_Closing_Names, PbSO4_Set_Up_Names_Its_Parameters) {
    Setup_Run_Dir r;
    // The fixture has made the scratch folder the working folder, and the job code set below
    // carries no path, so the data file has to lie there under its plain name.
    std::filesystem::copy_file(std::string(TESSERA_SOURCE_DIR) + "/refine/data/tests/data/pbso4_xy.dat",
                               r.dir.file("pbso4_xy.dat"));
    auto src = Line_Source::From_Text(
        Test_Support::File_Text(std::string(TESSERA_SOURCE_DIR) + "/refine/console/tests/data/pbso4_xy.pcr"),
        "pbso4_xy.pcr");
    auto& S = *r.st;
    Job_Code(S.Pat) = "pbso4_xy";
    Read_Control_File(S, src);
    // Reading reports its errors through this status, so it is checked before the set-up works on
    // a state that may be half filled.
    ASSERT_EQ(TSML_Text_Tools::FindFMT_Status.Err_Code, 0);
    ASSERT_EQ(r.stop_of([&] { Setup_Run(S, r.cx); }), "");
    std::vector<std::string> names;
    // MAXS is taken after the set-up has run, so the comparison covers the number of parameters as
    // well as their names and order.
    for (int k = 1; k <= S.Ctl.MAXS; ++k) names.push_back(S.Dyn.NAMPAR(k).trimmed());
    const std::vector<std::string> expected = {
        "Scale_ph1_pat1", "X_Pb_ph1", "Z_Pb_ph1",    "Biso_Pb_ph1", "X_S_ph1",  "Z_S_ph1",
        "Biso_S_ph1",     "X_O1_ph1", "Z_O1_ph1",    "Biso_O1_ph1", "X_O2_ph1", "Z_O2_ph1",
        "Biso_O2_ph1",    "X_O3_ph1", "Y_O3_ph1",    "Z_O3_ph1",    "Biso_O3_ph1", "Zero_pat1"};
    EXPECT_EQ(names, expected);
    const auto l = r.listing();
    // The size is unsigned: with fewer than three lines the subtraction below would wrap round and
    // index far outside the list.
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[l.size() - 3], "  "); // the set-up's end; the closing checks' mode lines follow it
    EXPECT_EQ(l.back(), " => No optimization for routine tasks");
}
