// The eight-column and IGOR layouts of the pattern file: a small file of each byte for byte, the
// intensity fields, the count lines of many phases, empty lists, and the IGOR kinds (time of flight,
// calculation with and without noise, tick and region levels, phases beyond the run's).
#include <gtest/gtest.h>

#include "math/units.hpp"
#include "pattern_fixture.hpp"
#include "refine/final/final_writers.hpp"
#include "refine/output/eight_column.hpp"
#include "refine/output/igor_file.hpp"
#include "refine/host/run_files.hpp"

namespace {

using namespace pattern_tests;

// Three points, a reflection of each of two phases, one excluded region.
std::unique_ptr<refine::Engine_State> Small(int phases = 1) {
    auto st = Make_State(1, phases);
    // The three points lie at 10.00, 10.05 and 10.10; the profile rows and the axis range expected
    // below rest on these values.
    Points(*st, 1, 3, 10.0f, 0.05f);
    auto& D = st->Dyn;
    const float y[] = {3000.0f, 1500.0f, 100.0f}, yc[] = {2900.0f, 1400.0f, 120.0f};
    for (int i = 1; i <= 3; ++i) {
        D.Y(i, 1) = y[i - 1];
        D.YC(i, 1) = yc[i - 1];
    }
    Reflection(*st, 1, 1, 1, 0, 1, 10.02f);
    // With one phase both reflections belong to phase 1, and its count is 2; with two phases each
    // gets one reflection, so the IGOR file has one tick in each phase's wave.
    Reflection(*st, 1, phases, 0, 2, 0, 10.08f);
    st->Pat.Nex(1) = 1;
    // The region starts below the first point. The eight-column file keeps the limit 9.00, while
    // the IGOR file starts the region at the first point, 10.00. The point at 10.00 lies inside
    // the region and is still written in both.
    st->Pat.LowT(1, 1) = 9.0f;
    st->Pat.HighT(1, 1) = 10.04f;
    // The IGOR ticks are moved by this value: 10.02 is written as 10.030 and 10.08 as 10.090. The
    // eight-column file lists the positions unmoved, 10.020 and 10.080.
    st->Pat.Glb_Par(1, 1) = 0.01f;
    st->Pat.Chi2(1) = 1.234f;
    return st;
}

TEST(EightColumn, SmallFileByteForByte) {
    auto st = Small();
    // The vector (1/2, 0, 1/2) is what gives the file its last two lines; without a vector the
    // text ends after the excluded regions, as the nine-phase test shows.
    st->Ph.Nvk(1) = 1;
    st->Ph.Prop_Vec(1, 1, 1) = 0.5f;
    st->Ph.Prop_Vec(1, 1, 3) = 0.5f;
    st->Dyn.IHKL(1, 1) = 1;
    st->Dyn.IHKL(2, 1) = 1;
    const std::string expected =
        "Anglesite test    CELL:    8.48000   5.39800   6.95800   90.0000   90.0000   90.0000   SPGR: P n m a    "
        "            TEMP:    295.00\n"
        "3111   1.0000   0.0100\n"
        "  10.100  10.000 0.05000       8       0\n"
        "  1      3   1.54060   1.54440   0.01000   0.00000   0.00000\n"
        "    2    1\n"
        "3000.00 1500.00  100.00\n"
        "2900.00 1400.00  120.00\n"
        " 159481985 159416960\n"
        "  10.020  10.080\n"
        "       1\n"
        "    9.00   10.04\n"
        "   0.50000   0.00000   0.50000\n"
        "  1  1\n";
    // The last argument is the largest count, which sets the decimals of the profile: 3000 leaves
    // room for two in seven characters, hence 3000.00.
    EXPECT_EQ(Joined(refine::Pattern_8col_Lines(*st, 1, 1, 2, 0.01f, 3000.0f)), expected);
}

TEST(EightColumn, IntensityFieldFollowsTheLargestCount) {
    // The decimals fall from four to none so that the largest count still fits seven characters:
    // 99.9999, 100.000, 9999.00, 99999.0, 100000. with its bare point. The cases at 99.99 and 100,
    // and at 99999 and 100000, stand on either side of a change.
    const struct {
        float ymax;
        const char* first;
    } cases[] = {{99.99f, "12.3456"}, {100.0f, " 12.346"}, {9999.0f, "  12.35"}, {99999.0f, "   12.3"}, {100000.0f, "    12."}};
    auto st = Small();
    st->Dyn.Y(1, 1) = 12.3456f;
    for (const auto& c : cases) EXPECT_EQ(refine::Pattern_8col_Lines(*st, 1, 0, 2, 0.0f, c.ymax)[5].substr(0, 8), std::string(c.first) + " ") << c.ymax;
}

TEST(EightColumn, NinePhasesTwoCountLinesEmptyListsAndNoVectors) {
    auto st = Make_State(2, 9);
    Points(*st, 2, 0, 10.0f, 0.05f);
    // The two patterns get different temperatures, so the header shows which one was taken
    // although pattern 2 is written.
    st->Pat.TSAMP(1) = 4.25f;
    st->Pat.TSAMP(2) = 300.0f;
    st->Ctl.TITLE = "COMM  two blanks";
    // Each phase has its own number of reflections, so a count in the wrong place would show. A
    // line holds up to eight phases, their counts first and then as many second numbers: sixteen
    // fields, then two for phase 9.
    for (int ph = 1; ph <= 9; ++ph) st->PP.Phase_Nref(ph, 2) = ph;
    const auto l = refine::Pattern_8col_Lines(*st, 2, 0, 0, 0.0f, 10.0f);
    EXPECT_EQ(l[0].substr(0, 12), "  two blanks");
    EXPECT_NE(l[0].find("TEMP:      4.25"), std::string::npos); // pattern 1's temperature
    EXPECT_EQ(l[4], "    1    2    3    4    5    6    7    8    0    0    0    0    0    0    0    0");
    EXPECT_EQ(l[5], "    9    0");
    // Empty profiles, codes and positions still give their lines; no region, no vector part.
    ASSERT_EQ(l.size(), 11u);
    for (int k : {6, 7, 8, 9}) EXPECT_EQ(l[std::size_t(k)], "") << k;
    EXPECT_EQ(l[10], "       0");
}

// Prf 1 writes the file on the unit the final output opened (it was left empty before).
TEST(EightColumn, WriterFillsTheOpenProfileUnit) {
    Scratch_Dir dir("8col");
    auto st = Small();
    // The writer takes the number of reflections and the largest count from the state; these two
    // values must agree with the 2 and 3000 passed for the expected text below.
    st->Pat.Pattern_Nref_All(1) = 2;
    st->Pat.Ymax_Calc(1) = 3000.0f;
    refine::Run_Files files;
    refine::Open_Run_File(*st, files, 11, 1, 1);
    ASSERT_EQ(st->Run.Run_Error_Flag, 0);
    refine::Write_Pattern_8col(*st, 1);
    // The unit is closed before the file is read, so that no text still held in a buffer is
    // missing from the comparison.
    Tessera::close_unit(refine::Run_Unit::Profile);
    EXPECT_EQ(Read_File("job.prf"), Joined(refine::Pattern_8col_Lines(*st, 1, 0, 2, 0.01f, 3000.0f)));
}

TEST(IgorFile, SmallObservedFileByteForByte) {
    auto st = Small(2);
    // The raw string needs its own delimiter: the axis label contains a closing parenthesis
    // followed by a quote, which would end a plain one. The backslash codes \r and \Z reach the
    // file as written. With the largest count 3000 the ticks stand at -100, the regions at -225
    // and the difference curve at -350.
    const std::string expected = R"~(IGOR
WAVES     TwoTheta,       Iobs,   Icalc,  Diff
BEGIN
      10.000     3000.00     2900.00      100.00
      10.050     1500.00     1400.00      100.00
      10.100      100.00      120.00      -20.00
END
WAVES     Phase1, tik1
BEGIN
      10.030       -100
END
WAVES     Phase2, tik2
BEGIN
      10.090       -100
END
WAVES Excrg1, excl1
BEGIN
       10.00       -225
       10.04       -225
END
X Silent 1
X DefaultFont Times
X Display Iobs, Icalc, Diff vs TwoTheta
X Modify mode(Iobs)=2, rgb(Iobs)=(0,0,0), rgb(Diff)=(3800,44400,4000)
X SetAxis bottom    10.00,    10.10
X Modify lsize(Iobs)=2
X Modify offset(Diff)={0,   -350}
X Modify wbRGB=(48483,64909,65535), gbRGB=(64612,65535,49415)
X Modify mirror(left)=2, mirror(bottom)=2
X Modify gfSize=12
X Append excl1 vs Excrg1
X Modify mode(excl1)=7, hbFill(excl1)=4
X Modify rgb(excl1)=(6421,62320,64794)
X Append tik1 vs Phase1
X Modify mode(tik1)=1
X Append tik2 vs Phase2
X Modify mode(tik2)=1
X Modify offset(tik2)={0,  -125}
X TextBox /F=2/S=3/A=RT "Files: job\rDate of fit: \Z09 19/12/2026/ 10:11:12.3\Z12\rPhase 1\rPhase 2\rChi2 =    1.23"
X Label left "\Z14Intensity"
X Label bottom "\Z142-Theta (in degrees)"
X TileWindows/O=1/C
X ShowInfo
X | Title of data set: Anglesite test
X | Date of run: 19/12/2026 / 10:11:12.3
X Beep
X Beep
)~";
    EXPECT_EQ(Joined(refine::Igor_File_Lines(*st, 1, 2, 2, 3, Fixed_Date())), expected);
}

TEST(IgorFile, KindsOfFileAndLevels) {
    // Whole lines are compared, so the blanks inside and at the end of a line count too.
    const auto has = [](const std::vector<std::string>& l, const std::string& s) {
        return std::find(l.begin(), l.end(), s) != l.end();
    };
    {   // Time of flight.
        auto st = Small();
        st->Pat.Job(1) = -1;
        const auto l = refine::Igor_File_Lines(*st, 1, 2, 1, 3, Fixed_Date());
        EXPECT_EQ(l[1], "WAVES     TOF,       Iobs,   Icalc,  Diff");
        EXPECT_TRUE(has(l, "X Display Iobs, Icalc, Diff vs TOF"));
        EXPECT_TRUE(has(l, "X Label bottom \"\\Z14 TOF(in micro-seconds)\""));
    }
    {   // Calculation, without and with noise: two columns, no axis range, the calculation box.
        auto st = Small();
        st->Pat.Job(1) = 2;
        auto l = refine::Igor_File_Lines(*st, 1, 2, 1, 3, Fixed_Date());
        EXPECT_EQ(l[1], "WAVES     TwoTheta,       Icalc");
        EXPECT_EQ(l[3], "      10.000     2900.00");
        EXPECT_TRUE(has(l, "X Display Icalc vs TwoTheta"));
        // The range command carries numbers, so its name is searched for in every line instead of
        // comparing one whole line.
        for (const auto& s : l) EXPECT_EQ(s.find("SetAxis"), std::string::npos);
        EXPECT_TRUE(has(l, "X TextBox /F=2/S=3/A=RT \"File:job   \\rPattern calculation: \\Z09 19/12/2026/ "
                           "10:11:12.3\\Z12\\rPhase 1\""));
        // Noise adds a line to the text box, and the blanks after the job name disappear.
        st->Ctl.IDUM = 1;
        l = refine::Igor_File_Lines(*st, 1, 2, 1, 3, Fixed_Date());
        EXPECT_TRUE(has(l, "X TextBox /F=2/S=3/A=RT \"File:job\\rPattern calculation: \\Z09 19/12/2026/ "
                           "10:11:12.3\\Z12\\rRandomized with Poisson noise\\rPhase 1\""));
    }
    {   // Largest count 29: every level 0; a point outside the range does not count.
        auto st = Small(2);
        for (int i = 1; i <= 3; ++i) st->Dyn.Y(i, 1) = st->Dyn.YC(i, 1) = 29.0f;
        // If this point counted, its 90000 would move the ticks and offsets away from 0.
        st->Dyn.TXV(3, 1) = 50.0f;
        st->Dyn.Y(3, 1) = 90000.0f;
        const auto l = refine::Igor_File_Lines(*st, 1, 2, 2, 3, Fixed_Date());
        EXPECT_EQ(l[9], "      10.030          0");
        EXPECT_TRUE(has(l, "X Modify offset(tik2)={0,     0}"));
    }
    {   // Twelve phases: two-digit names; a reflection of phase 13 gets no tick.
        auto st = Make_State(1, 13);
        Points(*st, 1, 3, 10.0f, 0.05f);
        Reflection(*st, 1, 12, 1, 1, 1, 10.05f);
        Reflection(*st, 1, 13, 1, 1, 0, 10.06f);
        // The state holds 13 phases but the call names 12, which is what leaves out the reflection
        // at 10.06.
        const auto l = refine::Igor_File_Lines(*st, 1, 2, 12, 3, Fixed_Date());
        EXPECT_TRUE(has(l, "WAVES     Phase12, tik12"));
        EXPECT_TRUE(has(l, "X Append tik10 vs Phase10"));
        EXPECT_TRUE(has(l, "      10.050          0"));
        EXPECT_FALSE(has(l, "      10.060          0"));
    }
    {   // A COMM title loses its four letters on the title line only.
        auto st = Small();
        st->Ctl.TITLE = "COMM PbSO4";
        const auto l = refine::Igor_File_Lines(*st, 1, 2, 1, 3, Fixed_Date());
        // Two blanks follow the colon: the one of the line itself and the one that stood after
        // COMM.
        EXPECT_TRUE(has(l, "X | Title of data set:  PbSO4"));
    }
}

} // namespace
