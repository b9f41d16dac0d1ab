// Pattern conditions and global parameters: hand-written files read, written and read again into the
// same state; the limits of the counts, the lines named in the messages, and the mended faults.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "pattern_blocks_support.hpp"
#include "refine/controlfile/control_file.hpp"
#include "refine/setup/control_file_setup.hpp"
#include "scratch_dir.hpp"

using namespace pattern_blocks;
using refine::Differing_Stores;

namespace {

// Read, write, read the written text, write again: the two texts and the two states must agree.
std::string Round_Trip(const Run_Header& h, const std::string& text, std::unique_ptr<refine::Engine_State>& first) {
    first = New_State(h);
    EXPECT_TRUE(Read_Pattern_Blocks(*first, text)) << Messages();
    const std::string w1 = Write_Pattern_Blocks(*first);
    auto second = New_State(h);
    EXPECT_TRUE(Read_Pattern_Blocks(*second, w1)) << Messages() << w1;
    const std::string w2 = Write_Pattern_Blocks(*second);
    EXPECT_EQ(w1, w2);
    auto diff = Differing_Stores(*first, *second);
    EXPECT_TRUE(diff.empty()) << diff.front();
    return w1;
}

Run_Header Single_CW() {
    Run_Header h;
    h.single = true;
    h.title = "COMM PbSO4 X-ray";
    h.patterns[0] = {0, 7, 5, 2, 2, 0, 0, 0, false};
    return h;
}

Run_Header Multi() {
    Run_Header h;
    h.patterns = {{1, 7, -5, 0, -1, 0, 0, 0, false},
                  {-1, 10, -4, 0, 0, 0, 0, 1, false},
                  {0, 7, -1, 0, 0, 0, 0, 2, false},
                  {0, 7, 1, 1, 0, 0, 0, 0, false}};
    return h;
}

bool Has_Line(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

} // namespace

TEST(PatternConditions, SinglePatternWavelengthFileRoundTrip) {
    std::unique_ptr<refine::Engine_State> st;
    const std::string out = Round_Trip(Single_CW(), Read_Data_File("pattern_single_cw.pcr"), st);
    const auto& P = st->Pat;
    const auto& C = st->Ctl;
    // Negative ratio: second U, V, W set, ratio kept positive, written back negative.
    EXPECT_EQ(P.UVW2_Flag(1), 1);
    EXPECT_FLOAT_EQ(P.Ratio(2, 1), 0.5f);
    EXPECT_FLOAT_EQ(P.Ratio(1, 1), 1.0f);
    // Negative muR: absorption kind 4, stored positive; a window below 3 becomes 3.
    EXPECT_EQ(P.Iabscor(1), 4);
    EXPECT_FLOAT_EQ(P.muR(1, 1), 0.3f);
    EXPECT_FLOAT_EQ(P.Wdt(1), 3.0f);
    EXPECT_TRUE(Has_Line(out, " 1.540560 1.544390 -0.50000   40.000  3.0000  0.7998 -0.3000   30.00    0.0000  0.3000"))
        << out;
    // Eps below 0.001 is read as 0.01.
    EXPECT_FLOAT_EQ(C.EPS, 0.01f);
    EXPECT_EQ(C.NCY, 10);
    EXPECT_FLOAT_EQ(P.THMAX(1), 120.0f);
    // Background points: heights in slots 13 + j; a code makes the background refined.
    EXPECT_FLOAT_EQ(P.Bck_Pos(3, 1), 55.0f);
    EXPECT_FLOAT_EQ(P.Glb_Par(15, 1), 180.25f);
    EXPECT_FLOAT_EQ(P.Glb_Mult(16, 1), 21.0f);
    EXPECT_NE(P.Back_Refined(1), 0);
    EXPECT_FLOAT_EQ(P.HighT(2, 1), 180.0f);
    // An X-ray entry of type 0 is held in lower case with its nine coefficients; type 2 has no lines.
    EXPECT_EQ(P.Scat_Name(1, 1).str(), "pb2+");
    EXPECT_FLOAT_EQ(P.Scat_Coef(3, 1, 1), 19.5682f);
    EXPECT_EQ(P.Scat_Name(2, 1).str(), "Mn  ");
    EXPECT_EQ(C.MAXS, 7);
    // Microabsorption and two background profiles with their file codes.
    EXPECT_FLOAT_EQ(P.Glb_Mult(11, 1), 51.0f);
    EXPECT_EQ(P.N_BGPROF(1), 2);
    EXPECT_FLOAT_EQ(P.Glb_Mult(292, 1), 61.0f);
    EXPECT_EQ(P.BGPROF_CODE(2, 1).trimmed(), "bg2");
    EXPECT_TRUE(Has_Line(out, "      bgfile1  bg2")) << out;
    EXPECT_FLOAT_EQ(P.Plot_Th1(1), 12.0f);
    EXPECT_EQ(P.Ls2(1), 4); // a plotted pattern with Ls2 0 gets the live plot
}

TEST(PatternConditions, RefinedWavelengthSlotStartsFromTheWavelengthRead) {
    // The global line gives the wavelength slot as 0 with a codeword: refining it from 0 would make
    // the first shift the wavelength.
    std::unique_ptr<refine::Engine_State> st;
    const std::string out = Round_Trip(Single_CW(), Read_Data_File("pattern_single_cw.pcr"), st);
    EXPECT_FLOAT_EQ(st->Pat.Glb_Par(9, 1), 1.54056f);
    EXPECT_FLOAT_EQ(st->Pat.Glb_Mult(9, 1), 41.0f);
    EXPECT_TRUE(Has_Line(out, " -0.08220   31.0  0.00000    0.0  0.00000    0.0 1.540560   41.00   3")) << out;
}

TEST(PatternConditions, MultiPatternFileWithEveryKindOfPatternRoundTrip) {
    std::unique_ptr<refine::Engine_State> st;
    const std::string out = Round_Trip(Multi(), Read_Data_File("pattern_multi.pcr"), st);
    const auto& P = st->Pat;
    // Neutron table of three pairs, ended by its terminator line and written back with it.
    EXPECT_EQ(P.Scat_Npts(1, 1), 3);
    EXPECT_FLOAT_EQ(P.Scat_Abscissa(3, 1, 1), 1.0f);
    EXPECT_FLOAT_EQ(P.Scat_Coef(2, 1, 1), 0.8f);
    EXPECT_TRUE(Has_Line(out, "  -100.0"));
    // Chebychev background: all four groups.
    EXPECT_FLOAT_EQ(P.Glb_Par(37, 1), 18.0f);
    // Time of flight: the bank angle held as 2 sin(theta), written back as the angle.
    EXPECT_FLOAT_EQ(P.Bank_2Theta(2), 145.0f);
    EXPECT_NEAR(P.Glb_Par(9, 2), 2.0 * std::sin(72.5 * M_PI / 180.0), 1e-5);
    EXPECT_FLOAT_EQ(P.Glb_Mult(9, 2), 0.0f);
    EXPECT_FLOAT_EQ(P.Dtt1_Eff(2), 7000.0f);
    EXPECT_FLOAT_EQ(P.Dtt1t_Eff(2), 6900.0f);
    EXPECT_EQ(P.Glb_More(2), 0);
    EXPECT_TRUE(Has_Line(out, "     0.000    0.00  7000.000    0.00    -2.000    0.00   145.000")) << out;
    // Fourier series with its third group left out: those slots keep 0 and are written as a group.
    EXPECT_FLOAT_EQ(P.Glb_Par(21, 2), 2.0f);
    EXPECT_FLOAT_EQ(P.Glb_Par(26, 2), 0.0f);
    // Energy dispersive without resolution file: StE1 from the bank angle.
    EXPECT_NEAR(P.Glb_Par(2, 3), 12.398419 / (2.0 * std::sin(5.0 * M_PI / 180.0)), 1e-3);
    EXPECT_NEAR(P.Glb_Par(2, 3), 71.128, 1e-3);
    // Debye-like background: slots 32-37 below 1.0E-5 read as 1.
    EXPECT_FLOAT_EQ(P.Glb_Par(32, 3), 2.0f);
    EXPECT_FLOAT_EQ(P.Glb_Par(33, 3), 1.0f);
    EXPECT_FLOAT_EQ(P.Glb_Par(34, 3), 0.5f);
    // Background from a file, three profiles without codes (the look-ahead line is given back).
    EXPECT_EQ(P.N_BGPROF(4), 3);
    EXPECT_TRUE(P.BGPROF_CODE(1, 4).blank());
    EXPECT_FLOAT_EQ(P.Glb_Par(14, 4), 1.0f);
    EXPECT_EQ(out.find("! Codes of files"), std::string::npos);
    // Ratio 0.5 with 2nd-muR 0 takes muR.
    EXPECT_FLOAT_EQ(P.muR(2, 4), 0.2f);
    EXPECT_EQ(P.Iabscor(4), 2);
}

TEST(PatternConditions, EveryBackgroundModelRoundTrips) {
    // One wavelength pattern per model, the block of global parameters written by hand.
    struct Case {
        int nba;
        const char* lines;
        int slot;
        float value;
    };
    const std::string g6 = "  1.0 2.0 3.0 4.0 5.0 6.0\n  11.0 0.0 0.0 0.0 0.0 0.0\n";
    const Case cases[] = {
        {0, "", 19, 6.0f},
        {-3, "", 25, 6.0f},
        {-2, "  25.00    Window\n", 0, 0.0f},
        {1, "", 0, 0.0f},
        {-5, "", 37, 6.0f},
        {-4, "", 31, 6.0f},
        {-1, "", 37, 6.0f},
        {12, "", 0, 0.0f},
        {-7, "", 0, 0.0f},
    };
    for (const auto& c : cases) {
        Run_Header h;
        h.patterns[0] = {0, 7, c.nba, 0, 0, 0, 0, 0, false};
        std::string text = " 1.54 1.54 0.0 40.0 8.0 0.8 0.0 30.0 0.0 0.0\n 3 0.1 1 1 1 1\n 10.0 0.02 100.0 0 0\n";
        const int npts = std::abs(c.nba) >= 6 || c.nba >= 2 ? std::abs(c.nba) : 0;
        for (int j = 1; j <= npts; ++j) text += " " + std::to_string(10 * j) + ".0 100.0 0.0\n";
        text += " 0\n 0.0 0.0 0.0 0.0 0.0 0.0 1.54 0.0 0\n";
        text += c.lines;
        int groups = c.nba == 0 ? 1 : c.nba == -3 ? 2 : c.nba == -4 ? 3 : c.nba == -1 ? 3 : c.nba == -5 ? 4 : 0;
        for (int g = 0; g < groups; ++g) text += g6;
        if (c.nba == 1) text += "  2.0 0.0 0.0 0.0\n  0.0 0.0 0.0 0.0\n";
        SCOPED_TRACE(c.nba);
        std::unique_ptr<refine::Engine_State> st;
        Round_Trip(h, text, st);
        if (c.slot) {
            EXPECT_FLOAT_EQ(st->Pat.Glb_Par(c.slot, 1), c.value);
        }
        EXPECT_EQ(refine::Signed_Nba(*st, 1), c.nba);
    }
}

TEST(PatternConditions, ChebychevGroupsLeftOutBeforeACommentLine) {
    // Nba -5 with two or three of its four groups, a comment line after the last one given and the phase
    // name after that: the groups left out stay 0 and the name is not read as coefficients.
    const std::string g6 = "  1.0 2.0 3.0 4.0 5.0 6.0\n  11.0 0.0 0.0 0.0 0.0 0.0\n";
    for (int groups : {2, 3}) {
        SCOPED_TRACE(groups);
        Run_Header h;
        h.patterns[0] = {0, 7, -5, 0, 0, 0, 0, 0, false};
        std::string text = " 1.54 1.54 0.0 40.0 8.0 0.8 0.0 30.0 0.0 0.0\n 3 0.1 1 1 1 1\n 10.0 0.02 100.0 0 0\n";
        text += " 0\n 0.0 0.0 0.0 0.0 0.0 0.0 1.54 0.0 0\n";
        for (int g = 0; g < groups; ++g) text += g6;
        text += "!-------------------------------------------\nrutile\n";
        auto st = New_State(h);
        ASSERT_TRUE(Read_Pattern_Blocks(*st, text)) << Messages();
        const auto& P = st->Pat;
        EXPECT_FLOAT_EQ(P.Glb_Par(14 + 6 * groups - 1, 1), 6.0f);
        for (int slot = 14 + 6 * groups; slot <= 37; ++slot) EXPECT_FLOAT_EQ(P.Glb_Par(slot, 1), 0.0f) << slot;
    }
}

TEST(PatternConditions, FailuresNameTheLine) {
    const std::string head = " 1.54 1.54 0.0 40.0 8.0 0.8 0.0 30.0 0.0 0.0\n!\n 3 0.1 1 1 1 1\n 10.0 0.02 100.0 0 0\n";
    struct Case {
        Pattern_Header p;
        std::string body;
        int code;
        std::string where;
        std::string text;
    };
    std::string many;
    for (int k = 0; k < 60; ++k) many += " 0.1 0.5 0.0 0 0 0 0 0 0\n";
    const Case cases[] = {
        // A letter in a real field of a background point.
        {{0, 7, 3, 0, 0}, " 10.0 100.0 0.0\n! comment\n 20.0 1x0.0 0.0\n", 0, "line:      7", ""},
        // The file ends inside the background points.
        {{0, 7, 3, 0, 0}, " 10.0 100.0 0.0\n", -1, "after line 5", "End of file inside the background points of pattern 1"},
        // Sixty coefficient lines without a non-zero third value.
        {{0, 7, 0, 0, 1}, "Fe 0.0 0.0 0\n" + many, 100, "line: 65", "Too many scattering factor entries"},
        // More profiles than the ten slots.
        {{0, 7, 0, 0, 0}, " 0\n 0 0 0 0 0 0 1.54 0 2\n 11 1 1 1 1 1 1 1 1 1 1\n", 100, "line: 7",
         "Too many profiles contributing to background of pattern#   1"},
        // Counts past the point and region tables, should a caller hand them over unchecked.
        {{0, 7, 278, 0, 0}, " 10.0 100.0 0.0\n", 100, "line: 4", "Too many background points (278), maximum 277 of pattern 1"},
        {{0, 7, 0, 31, 0}, " 0.0 10.0\n", 100, "line: 4", "Too many excluded regions (31), maximum 30 of pattern 1"},
        // More scattering entries than the store holds: refused before the first entry is stored.
        {{0, 7, 0, 0, -31}, "Fe 0.0 0.0 1\n", 100, "line: 4",
         "Too many additional scattering factors (31), maximum 30 of pattern 1"},
    };
    for (const auto& c : cases) {
        Run_Header h;
        h.patterns[0] = c.p;
        auto st = New_State(h);
        SCOPED_TRACE(c.body);
        EXPECT_FALSE(Read_Pattern_Blocks(*st, head + c.body));
        const auto& f = TSML_Text_Tools::FindFMT_Status;
        if (c.code) {
            EXPECT_EQ(f.Err_Code, c.code);
        } else {
            EXPECT_NE(f.Err_Code, 0);
        }
        const std::string m = Messages();
        EXPECT_NE(m.find(c.where), std::string::npos) << m;
        if (!c.text.empty()) {
            EXPECT_NE(m.find(c.text), std::string::npos) << m;
        }
    }
}

TEST(PatternConditions, PlotLineOutsideThePatternsOrUnreadableIsIgnoredWithAWarning) {
    Run_Header h;
    h.patterns = {{0, 7, 0, 0, 0}, {0, 7, 0, 0, 0}};
    std::string text;
    for (int n = 1; n <= 2; ++n) text += " 1.54 1.54 0.0 40.0 8.0 0.8 0.0 30.0 0.0 0.0\n";
    text += " 3 0.1 1 1 1 1\n 10.0 0.02 100.0 0 0\n 5.0 0.02 90.0 0 0\n 0\n";
    for (int n = 1; n <= 2; ++n) text += " 0 0 0 0 0 0 1.54 0 0\n 1 2 3 4 5 6\n 0 0 0 0 0 0\n";
    struct Case {
        std::string plot;
        int iplot;
        float x1;
        bool warning;
    };
    const Case cases[] = {{"  20.0 120.0 2\n", 2, 20.0f, false},
                          {"  20.0 120.0 3\n", 1, 10.0f, true},
                          {"  20.0 120.0 -1\n", 1, 10.0f, true},
                          {"  not a number\n", 1, 10.0f, true},
                          {"  NaN 120.0 2\n", 1, 10.0f, true},
                          {"  20.0 inf 2\n", 1, 10.0f, true},
                          {"  \n", 1, 10.0f, false}};
    for (const auto& c : cases) {
        auto st = New_State(h);
        refine::Capture_Messages cap;
        st->Msg = cap.iface();
        ASSERT_TRUE(Read_Pattern_Blocks(*st, text + "!  2Th1/TOF1    2Th2/TOF2  Pattern to plot\n" + c.plot));
        EXPECT_EQ(st->Ctl.IPLOT, c.iplot) << c.plot;
        EXPECT_FLOAT_EQ(st->Pat.Plot_Th1(c.iplot), c.x1) << c.plot;
        EXPECT_EQ(!cap.lines.empty(), c.warning) << c.plot;
        if (c.warning) {
            EXPECT_NE(cap.lines[0].find("line 14 of test.pcr"), std::string::npos) << cap.lines[0];
        }
    }
}

TEST(PatternConditions, WrittenFieldsNeverRunTogether) {
    // A window of 100 fills its F8.4 field, a background height of 10^10 overflows F14.4: both are
    // written one blank apart from the item before them and read back.
    Run_Header h;
    h.patterns[0] = {0, 7, 2, 0, 0};
    const std::string text = " 1.54 1.54 0.0 40.0 100.0 0.8 0.0 30.0 0.0 0.0\n 3 0.1 1 1 1 1\n 10.0 0.02 100.0 0 0\n"
                             " 10.0 1.0e10 0.0\n 90.0 -123456.0 1234567890.0\n 0\n 0 0 0 0 0 0 1.54 0 0\n";
    std::unique_ptr<refine::Engine_State> st;
    const std::string out = Round_Trip(h, text, st);
    EXPECT_EQ(out.find('*'), std::string::npos) << out;
    EXPECT_TRUE(Has_Line(out, " 1.540000 1.540000  0.00000   40.000 100.0000  0.8000  0.0000   30.00    0.0000  0.0000"))
        << out;
    EXPECT_FLOAT_EQ(st->Pat.Glb_Par(14, 1), 1.0e10f);
    EXPECT_FLOAT_EQ(st->Pat.Glb_Mult(15, 1), 1234567890.0f);
}

TEST(PatternConditions, InstructionKeywordsOfTheGlobalSlots) {
    // The keywords act on the slots as the block is read (the instruction lines themselves are read
    // by their own block; here they are set as it leaves them).
    Run_Header h;
    h.patterns[0] = {0, 7, 0, 0, 0};
    const std::string text = " 1.54 1.54 0.0 40.0 8.0 0.8 0.0 30.0 0.0 0.0\n 3 0.1 1 1 1 1\n 10.0 0.02 100.0 0 0\n 0\n"
                             " 0 0 0 0 0 0 1.54 0 1\n 0.1 0.0 0.2 0.0 0.3 31.0\n 1 2 3 4 5 6\n 0 0 0 0 21 0\n";
    auto st = New_State(h);
    auto& P = st->Pat;
    P.VARY_FLAG(1) = refine::L_True;
    P.VARY_LINE(1) = "VARY zero P0 Tau back_4";
    P.FIX_FLAG(1) = refine::L_True;
    P.FIX_LINE(1) = "FIX Tau";
    ASSERT_TRUE(Read_Pattern_Blocks(*st, text)) << Messages();
    EXPECT_FLOAT_EQ(P.Glb_Mult(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(P.Glb_Mult(2, 1), 0.0f);
    EXPECT_FLOAT_EQ(P.Glb_Mult(10, 1), 1.0f);
    EXPECT_FLOAT_EQ(P.Glb_Mult(12, 1), 0.0f);
    for (int k = 14; k <= 17; ++k) EXPECT_FLOAT_EQ(P.Glb_Mult(k, 1), 1.0f) << k;
    EXPECT_FLOAT_EQ(P.Glb_Mult(18, 1), 21.0f);
    EXPECT_FLOAT_EQ(P.Glb_Mult(19, 1), 0.0f);
}

TEST(PatternConditions, ScatteringLinesReadAreWrittenForEveryJob) {
    // A type-0 entry of an X-ray time-of-flight calculation (Job -2) carries its coefficient line; the
    // writer writes it, so the file reads back.
    Run_Header h;
    h.patterns[0] = {-2, 9, 0, 0, 1, 0, 0, 1};
    const std::string text = " 1000.0 5.0 0\n 3 0.1 1 1 1 1\n 1000.0 2.0 19000.0 0 0\n"
                             "O 0.0 0.0 0\n 3.0485 13.2771 2.2868 5.7011 1.5463 0.3239 0.867 32.9089 0.2508\n 0\n"
                             " 0 0 7000 0 -2 0 145\n 1 2 3 4 5 6\n 0 0 0 0 0 0\n";
    std::unique_ptr<refine::Engine_State> st;
    const std::string out = Round_Trip(h, text, st);
    EXPECT_FLOAT_EQ(st->Pat.Scat_Coef(9, 1, 1), 0.2508f);
    EXPECT_EQ(st->Ctl.MAXS, 0); // a calculation refines nothing
    EXPECT_EQ(st->Pat.Prf(1), 0);
}

TEST(PatternConditions, EnergyDispersiveThermalConstantsAreWritten) {
    Run_Header h;
    h.patterns[0] = {0, 10, 0, 0, 0, 0, 0, 2};
    const std::string text = " 10.0 5.0 0\n 3 0.1 1 1 1 1\n 5.0 0.01 60.0 0 0\n 0\n 0 0 71.0 0 0 0 10.0\n"
                             " 1 2 3 4 5\n 0 0 0 0 0\n 1 2 3 4 5 6\n 0 0 0 0 0 0\n";
    std::unique_ptr<refine::Engine_State> st;
    Round_Trip(h, text, st);
    EXPECT_FLOAT_EQ(st->Pat.Glb_Par(8, 1), 5.0f);
    EXPECT_FLOAT_EQ(st->Pat.Glb_Par(19, 1), 6.0f);
}

TEST(PatternConditions, WholeControlFileReadWrittenAndReadAgain) {
    // Two patterns and a crystal phase through the reading driver and the writer: the pattern blocks
    // sit between the output flags and the phases, and the file written reads back.
    Test_Support::Scratch_Dir dir("cfpattern");
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    for (const char* f : {"p1.dat", "p2.dat"}) std::ofstream(dir.path() / f) << "data\n";
    auto read = [](const std::string& text) {
        auto st = refine::Make_Engine_State();
        refine::Job_Code(st->Pat) = "full";
        auto src = refine::Line_Source::From_Text(text, "full.pcr");
        refine::Read_Control_File(*st, src);
        EXPECT_EQ(TSML_Text_Tools::FindFMT_Status.Err_Code, 0) << Messages();
        return st;
    };
    auto a = read(Read_Data_File("pattern_full.pcr"));
    const std::string w1 = refine::Control_File_Text(*a);
    auto b = read(w1);
    const std::string w2 = refine::Control_File_Text(*b);
    std::filesystem::current_path(old);
    EXPECT_EQ(w1, w2);
    auto diff = Differing_Stores(*a, *b);
    EXPECT_TRUE(diff.empty()) << diff.front();
    const auto& P = b->Pat;
    EXPECT_EQ(P.Nba_Sign(2), -1);
    EXPECT_FLOAT_EQ(P.Glb_Par(37, 2), 18.0f);
    EXPECT_FLOAT_EQ(P.Glb_Mult(15, 1), 11.0f);
    EXPECT_EQ(P.Scat_Name(1, 1).str(), "pb2+");
    EXPECT_FLOAT_EQ(P.Glb_Par(9, 1), 1.54056f);
    EXPECT_FLOAT_EQ(P.Glb_Par(9, 2), 1.912f);
    EXPECT_EQ(b->Ctl.MAXS, 3);
    EXPECT_FLOAT_EQ(P.Plot_Th2(1), 118.0f);
    EXPECT_TRUE(Has_Line(w1, "      12.000     118.000       1"));
}

TEST(PatternConditions, InstructionLinesStopWithTheirBlockFileAndLine) {
    // An instruction line is stored whole: one longer than its 512 characters stops the read at its line.
    Run_Header h;
    const std::string text = " 1.54 1.54 0.0 40.0 8.0 0.8 0.0 30.0 0.0 0.0\n! instructions\nVARY backgd" +
                             std::string(510, ' ') + "ratio\n 3 0.1 1 1 1 1\n";
    auto st = New_State(h);
    EXPECT_FALSE(Read_Pattern_Blocks(*st, text));
    EXPECT_EQ(TSML_Text_Tools::FindFMT_Status.Err_Code, 100);
    const std::string m = Messages();
    EXPECT_NE(m.find("VARY line of pattern 1 longer than 512 characters"), std::string::npos) << m;
    EXPECT_NE(m.find("at line: 3"), std::string::npos) << m;
}
