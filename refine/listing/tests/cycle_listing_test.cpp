// The per-cycle listing of a whole job: the PbSO4 job set up from its control file, a given solution,
// and the lines of .out, .sum and .rpa compared byte for byte with those a gfortran program writes
// with the same format texts and values (tools/cycle_listing_golden.f90).
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "listing_fixture.hpp"
#include "refine/listing/cycle_results.hpp"

namespace {

using listing_tests::Listing_Run;
using listing_tests::stop_of;

std::string data(const char* name) { return std::string(TESSERA_SOURCE_DIR) + "/refine/" + name; }

// The PbSO4 job with the .rpa file asked for; more edits of its control file on top.
void load_pbso4(Listing_Run& r, std::vector<std::pair<std::string, std::string>> more = {}) {
    // The golden listing numbers Zero as parameter 19 of 20 (shifts are injected, never solved). 18
    // and 20 go to two atom slots that no listing shows: a number no item holds stops the set-up.
    std::vector<std::pair<std::string, std::string>> edits{
        {"   0   1   0   0   0   0\n!Ipr", "   0   1   0   1   0   0\n!Ipr"},
        {"      18    !Number of refined parameters", "      20    !Number of refined parameters"},
        {" -0.04500  181.0 ", " -0.04500  191.0 "}};
    edits.insert(edits.end(), more.begin(), more.end());
    r.load_job(data("console/tests/data/pbso4_xy.pcr"), {data("data/tests/data/pbso4_xy.dat")}, edits,
               [](refine::Engine_State& st) {
                   st.At.Atom_Mult(1, 40) = 181.0f; // codewords until the set-up splits them
                   st.At.Atom_Mult(1, 41) = 201.0f;
               });
}

// A solution with a distinct shift and variance for every parameter (as the golden program has it).
void solution(refine::Engine_State& st) {
    auto& D = st.Dyn;
    for (int k = 1; k <= st.Ctl.MAXS; ++k) {
        D.VX(k) = (k % 2 == 0 ? 1.0f : -1.0f) * 1.0e-3f * float(k);
        D.RJAC(k, k) = 1.0e-6f * float(k * k);
    }
}

std::vector<std::string> golden(const char* ext) {
    return Listing_Run::lines_of(std::string(TESSERA_TEST_DATA) + "/pbso4_cycle." + ext);
}

// The listing's own lines: the golden lines up to the pattern's agreement report are the first
// lines written, and the closing chi-square lines (the golden file's last two) come after that
// report and the phases' agreement factors, which their own tests check.
void expect_listing(const std::vector<std::string>& got, const std::vector<std::string>& want, std::size_t tail) {
    ASSERT_GE(got.size(), want.size());
    const std::size_t head = want.size() - tail;
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + long(head)),
              std::vector<std::string>(want.begin(), want.begin() + long(head)));
    auto at = std::search(got.begin() + long(head), got.end(), want.end() - long(tail), want.end());
    EXPECT_NE(at, got.end());
}

bool has_line(const std::vector<std::string>& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
}

TEST(CycleListing, FinalCycleOfTheJobLineForLine) {
    Listing_Run r;
    load_pbso4(r);
    auto& st = *r.st;
    ASSERT_EQ(st.Ctl.NCY, 5);
    solution(st);
    st.Rec.Chi2_Global = 3.25f;
    ASSERT_EQ(stop_of([&] { refine::Write_Cycle_Results(st, refine::Apply_Shifts(st, 5), 0); }), "");
    expect_listing(r.out(), golden("out"), 2);
    expect_listing(r.sum(), golden("sum"), 2);
    expect_listing(r.rpa(), golden("rpa"), 0);
    // The screen gets the global chi-square in every cycle.
    EXPECT_TRUE(has_line(r.cap.lines, " => Global user-weigthed Chi2 (Bragg contrib.):    3.25000"));
    // Recorded for the final output: value, sigma and shift of Pb z (parameter 3).
    EXPECT_FLOAT_EQ(st.Dyn.VALX(3), 0.164f);
    EXPECT_FLOAT_EQ(st.Dyn.SVALX(3), 0.003f);
    EXPECT_FLOAT_EQ(st.Dyn.DVX(3), -0.003f);
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 1, 1), 0.999f); // the scale moved although its block is not listed
}

// A repair of the shift step (a scale driven negative) is made before anything is written; its lines
// come where the listing reaches the phase's profile block, the screen's before the global chi-square.
TEST(CycleListing, RepairOfTheShiftStepListedWhereItsBlockStarts) {
    Listing_Run r;
    load_pbso4(r);
    auto& st = *r.st;
    solution(st);
    const int k = st.PP.Prof_Code(1, 1, 1);
    ASSERT_GT(k, 0);
    st.Dyn.VX(k) = -5.0f;
    refine::Shift_Record moves;
    ASSERT_EQ(stop_of([&] { moves = refine::Apply_Shifts(st, 5); }), "");
    EXPECT_FLOAT_EQ(st.PP.Prof_Par(1, 1, 1), 1.0e-10f);
    EXPECT_FLOAT_EQ(st.PP.Prof_Mult(1, 1, 1), 0.5f); // halved
    EXPECT_TRUE(r.cap.lines.empty());
    EXPECT_TRUE(r.out().empty());
    ASSERT_EQ(stop_of([&] { refine::Write_Cycle_Results(st, moves, 0); }), "");
    const auto out = r.out();
    const auto at = std::find(out.begin(), out.end(), " WARNING, Scale factor <0, fixed to 1.E-10: Multiplier divided by 2");
    ASSERT_NE(at, out.end());
    ASSERT_GE(out.end() - at, 3);
    EXPECT_EQ(*(at + 1), "");
    EXPECT_EQ(*(at + 2), " ==> PROFILE PARAMETERS FOR PATTERN#  1");
    const auto& screen = r.cap.lines;
    const auto starts = [&](const std::string& head) {
        return std::find_if(screen.begin(), screen.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
    };
    const auto warning = starts(" =>  WARNING, Negative Scale factor for phase:");
    const auto chi2 = starts(" => Global user-weigthed Chi2");
    ASSERT_NE(warning, screen.end());
    ASSERT_NE(chi2, screen.end());
    EXPECT_LT(warning - screen.begin(), chi2 - screen.begin());
    EXPECT_EQ(*(warning + 1), " =>  Program is fixing SCALE to 1.E-10 and dividing by 2 the multiplier of shifts");
}

TEST(CycleListing, ShortListingMovesEveryItemAndWritesNoLinesBeforeTheLastCycle) {
    Listing_Run r;
    load_pbso4(r, {{"   0   1   0   1   0   0\n!Ipr", "   0   1   0   1   0   1\n!Ipr"}});
    auto& st = *r.st;
    solution(st);
    ASSERT_EQ(stop_of([&] { refine::Write_Cycle_Results(st, refine::Apply_Shifts(st, 2), 0); }), "");
    EXPECT_TRUE(r.out().empty());
    EXPECT_TRUE(r.sum().empty());
    EXPECT_TRUE(r.rpa().empty());
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 1), 0.1902f);
    EXPECT_FLOAT_EQ(st.Pat.Glb_Par(1, 1), -0.064f);
    EXPECT_TRUE(has_line(r.cap.lines, " => Global user-weigthed Chi2 (Bragg contrib.):    0.00000"));
}

TEST(CycleListing, ConvergedCycleIsTheFinalListingWithZeroShifts) {
    Listing_Run r;
    load_pbso4(r, {{"   0   1   0   1   0   0\n!Ipr", "   0   1   0   1   0   1\n!Ipr"}});
    auto& st = *r.st;
    solution(st);
    for (int k = 1; k <= st.Ctl.MAXS; ++k) st.Dyn.VX(k) = 0.0f;
    ASSERT_EQ(stop_of([&] { refine::Write_Cycle_Results(st, refine::Apply_Shifts(st, 3, 123), 123); }), "");
    const auto out = r.out();
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(out[2], " => CYCLE No.:    3");
    EXPECT_EQ(out[3], " =>  Convergence reached at this CYCLE !!!!");
    EXPECT_EQ(out[4], " =>  Parameter shifts set to zero");
    EXPECT_FALSE(r.sum().empty());
    EXPECT_FALSE(r.rpa().empty());
    ASSERT_GE(r.cap.lines.size(), 2u);
    EXPECT_EQ(r.cap.lines[0], "");
    EXPECT_EQ(r.cap.lines[1], " =>  Convergence reached at this CYCLE !!!!: CYCLE No.       3");
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 1), 0.1882f);
    EXPECT_FLOAT_EQ(st.Dyn.SVALX(2), 0.002f); // the sigmas still listed and recorded
}

TEST(CycleListing, ClampedParametersAreReportedBeforeTheGlobalChiSquare) {
    Listing_Run r;
    load_pbso4(r);
    auto& st = *r.st;
    solution(st);
    // Boxes on Pb x (parameter 2, up 0.002: stopped at 0.189) and the zero (19, down 0.019: at -0.05).
    st.Ctl.NRELL = 2;
    st.Dyn.NUMPAR(2) = st.Dyn.NUMPAR(19) = 1;
    st.Dyn.VLM1(2) = 0.0f;
    st.Dyn.VLM2(2) = 0.189f;
    st.Dyn.VLM1(19) = -0.05f;
    st.Dyn.VLM2(19) = 0.05f;
    st.Dyn.IANA(2) = 1; // left over from the last cycle: cleared at the start of the call
    ASSERT_EQ(stop_of([&] { refine::Write_Cycle_Results(st, refine::Apply_Shifts(st, 5), 0); }), "");
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 1), 0.189f);
    EXPECT_FLOAT_EQ(st.Pat.Glb_Par(1, 1), -0.05f);
    for (const auto& lines : {r.out(), r.sum()}) {
        const auto warn = std::find(lines.begin(), lines.end(), " => WARNING!! the following parameters have gone out of limits!");
        ASSERT_NE(warn, lines.end());
        EXPECT_EQ(*(warn + 2), "  -> Parameter no.:   2 Fixed to:     0.1890");
        EXPECT_EQ(*(warn + 3), "  -> Parameter no.:  19 Fixed to:    -0.0500");
        const auto chi2 = std::find(lines.begin(), lines.end(), " => Global user-weigthed Chi2 (Bragg contrib.):   0.00    ");
        EXPECT_LT(warn, chi2);
    }
}

TEST(CycleListing, NonFiniteShiftStopsTheCycleBeforeAnythingMoves) {
    Listing_Run r;
    load_pbso4(r);
    auto& st = *r.st;
    solution(st);
    st.Dyn.VX(19) = std::nanf("");
    const std::string text = stop_of([&] { refine::Write_Cycle_Results(st, refine::Apply_Shifts(st, 4), 0); });
    // The set-up named the parameters: 19 is the zero shift.
    EXPECT_EQ(text, " => Non-finite shift of parameter 19 (Zero_pat1) in cycle 4: the run stops with the values of the "
                    "last cycle");
    EXPECT_FLOAT_EQ(st.At.Atom_Par(1, 1), 0.1882f); // parameter 2 did not move either
    EXPECT_FLOAT_EQ(st.Pat.Glb_Par(1, 1), -0.045f);
    EXPECT_TRUE(r.out().empty());
}

TEST(CycleListing, RefinedCellReachesTheCellLineOfTheControlFile) {
    Listing_Run r;
    load_pbso4(r, {{"      20    !Number", "      21    !Number"},
                   {"   8.480000   5.398000   6.958000  90.000000  90.000000  90.000000\n"
                    "    0.00000    0.00000    0.00000",
                    "   8.480000   5.398000   6.958000  90.000000  90.000000  90.000000\n"
                    "  181.00000  201.00000  211.00000"}});
    auto& st = *r.st;
    solution(st);
    st.Dyn.VX(18) = -2.0e-6f; // A down: a up by about 6E-4
    st.Dyn.VX(20) = 0.0f;
    st.Dyn.VX(21) = 0.0f;
    ASSERT_EQ(stop_of([&] { refine::Write_Cycle_Results(st, refine::Apply_Shifts(st, 5), 0); }), "");
    const float a = st.PP.Phase_Cell(1, 1, 1);
    EXPECT_NEAR(a, 8.4806f, 1e-4f);
    EXPECT_NEAR(st.Ph.Phase_Metrics(1).Lengths[0], a, 1e-6f);
    EXPECT_FLOAT_EQ(st.Dyn.VALX(18), a); // a, not the coefficient A, for the final output
    const std::string pcr = refine::Control_File_Text(st);
    // (c comes back from its coefficient within a unit of the last place.)
    EXPECT_NE(pcr.find("\n" + Tessera::fmt_F(a, 11, 6) + "   5.398000   6.95800"), std::string::npos);
}

} // namespace
