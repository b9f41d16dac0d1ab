// The .rpa header block and .sym title, the per-pattern global parameters with the refined-wavelength
// rule, the integrated-intensity block with its fixed histogram read into a container per pattern,
// and the anomalous-dispersion column chosen from the first wavelength.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refine/setup/setup_stages.hpp"
#include "refine/setup/run_reports.hpp"
#include "refine/setup/setup_run.hpp"
#include "setup_fixture.hpp"

namespace {

using setup_tests::Setup_Run_Dir;
using Lines = std::vector<std::string>;

// One header is written for three patterns and the whole file is compared, so the expected list
// also fixes the order of the rows. Under each REM line comes one row per pattern, except for the
// NPHASE row and the row that starts with MAT, which are written once.
TEST(RpaHeader, ThreePatternBlockWithTheNameWrap) {
    Setup_Run_Dir r(400, 3);
    auto& st = *r.st;
    auto& P = st.Pat;
    // The four letters COMM are cut from the title, so the first line reads TITL and then "Three
    // patterns".
    st.Ctl.TITLE = "COMMThree patterns";
    st.Ctl.NPHASE = 2;
    st.Ctl.JCIL = 1;
    st.Ctl.NXT = 1;
    st.Run.Run_Start_Date = "    Date: 19/12/2026  Time: 20:01:02.345";
    refine::Job_Code(P) = "multi";
    // Entry 0 is a filler, because the patterns count from 1. The first and third names are longer
    // than 20 characters and come out cut to 20: "first_pattern_file_with_a_long_name" gives
    // "first_pattern_file_w".
    const char* names[] = {"", "first_pattern_file_with_a_long_name", "second", "third_file_name_longer_than_20"};
    for (int k = 1; k <= 3; ++k) {
        P.Dat_File(k) = names[k];
        // Pattern 2 alone gets Job 1, and further down a background number of 5, so a row printed
        // with another pattern's values would not match.
        P.Job(k) = k == 2 ? 1 : 0;
        P.Npr_Patt(k) = 7;
        P.Ins(k) = 10;
        P.Ioc(k) = 1;
        P.Prf(k) = 1;
    }
    P.Nba(2) = 5;
    P.Nba_Sign(2) = -1; // written as 5
    ASSERT_EQ(Tessera::open_unit(refine::Run_Unit::Rpa, r.dir.file("multi.rpa"), Tessera::Unit_Action::Append), 0);
    refine::Write_Rpa_Header(st);
    // The unit is closed before the file is read back, so that buffered lines are on disk.
    Tessera::close_unit(refine::Run_Unit::Rpa);
    const Lines l = Setup_Run_Dir::lines_of(r.dir.file("multi.rpa"));
    // After the first name the list wraps, and names two and three share a line. The second is
    // taken through the store's own text, so the expected line carries the same blanks, if there
    // are any, as the stored name.
    const std::string pad2 = std::string(P.Dat_File(2).str());
    const Lines expected = {
        "TITL Three patterns",
        "FILES => PCR-file : multi",
        "FILES => DAT-files: first_pattern_file_w",
        pad2 + "third_file_name_long",
        "DATE & TIME " + st.Run.Run_Start_Date.str(),
        "REM   NPHASE    IDUM   IASG    NRELL   ICRYG ",
        "GLB1     2       0       0       0       0",
        "REM   JOBTYP   NPROF  NBCKGD   NEXCRG   NSCAT   NORI",
        "GLB1     0       7       0       0       0       0",
        "GLB1     1       7       5       0       0       0",
        "GLB1     0       7       0       0       0       0",
        "REM    IWGT    ILOR   IRESO    ISTEP    IXUNIT  ICORR ",
        "GLB2     0       0       0       0       0       0",
        "GLB2     0       0       0       0       0       0",
        "GLB2     0       0       0       0       0       0",
        "REM   IOT   IPL   IPC   MAT   NXT  lst1  lst2  lst3  NLIN  PL_PRF",
        "OUT1    0     0     1     0     1     0     0     0     0     1",
        "OUT1    0     0     1     0     1     0     0     0     0     1",
        "OUT1    0     0     1     0     1     0     0     0     0     1",
        "REM   instr  JCIL  JSY  jlkh  jfou ISHOR ianaly",
        "OUT2   10     1     0     0     0     0     0",
        "OUT2   10     1     0     0     0     0     0",
        "OUT2   10     1     0     0     0     0     0",
        "REM    MAT   NXT   NLIN  JCIL  JSY  ISHOR ",
        "OUT1    0     1     0     1     0     0",
        "REM    IOT   IPL   IPC  LST1  LST2  LST3  ",
        "OUT2    0     0     1     0     0     0",
        "OUT2    0     0     1     0     0     0",
        "OUT2    0     0     1     0     0     0",
        "REM  PL_PRF INSTR  JLKH JFOU  IANALY",
        "OUT3    1    10     0     0     0",
        "OUT3    1    10     0     0     0",
        "OUT3    1    10     0     0     0",
    };
    EXPECT_EQ(l, expected);
}

// The .sym title depends on JSY: the value 1 writes one line and the value 2 leaves the file
// empty.
TEST(RpaHeader, SymTitleOnlyForSymOne) {
    Setup_Run_Dir r;
    r.st->Ctl.TITLE = "COMM title";
    for (int jsy : {1, 2}) {
        r.st->Ctl.JSY = jsy;
        // A file name per JSY value keeps the title written for 1 out of the file checked for 2.
        const std::string f = r.dir.file("t" + std::to_string(jsy) + ".sym");
        ASSERT_EQ(Tessera::open_unit(refine::Run_Unit::Sym, f, Tessera::Unit_Action::Stream), 0);
        refine::Write_Sym_Title(*r.st);
        Tessera::close_unit(refine::Run_Unit::Sym);
        // Once COMM is cut, " title" keeps its own blank and the writer puts one more in front,
        // hence the two blanks.
        EXPECT_EQ(Setup_Run_Dir::lines_of(f), jsy == 1 ? Lines{"  title"} : Lines{});
    }
}

// Two runs on the same state and folder must leave both headers in job.rpa, the older one first.
// This checks that Open_Run_File opens the .rpa file for appending, which the first test of this
// group does by hand.
TEST(RpaHeader, EachRunAppendsItsBlock) {
    Setup_Run_Dir r;
    r.st->Ctl.TITLE = "first";
    r.st->Ctl.JCIL = 1;
    for (const char* title : {"first run", "second run"}) {
        r.st->Ctl.TITLE = title;
        refine::Open_Run_File(*r.st, r.files, 4, 1, 0);
        ASSERT_EQ(r.st->Run.Run_Error_Flag, 0);
        refine::Write_Rpa_Header(*r.st);
        // Without this close the second pass would open a unit that is still connected, and the
        // last header might not be on disk when the file is read.
        Tessera::close_unit(refine::Run_Unit::Rpa);
    }
    Lines titles;
    // Just the title lines are kept, since they identify the runs. A search that starts backwards
    // from position 0 can match only at the start of the line, so this is a prefix test.
    for (const auto& l : Setup_Run_Dir::lines_of(r.dir.file("job.rpa")))
        if (l.rfind("TITL ", 0) == 0) titles.push_back(l);
    EXPECT_EQ(titles, (Lines{"TITL first run", "TITL second run"}));
}

// A run folder whose patterns start with a plain background of 8 points, which adds no lines to
// the listing, and two different wavelengths, so that a replaced one shows. The 600 handed to the
// base is the room for points: the histogram tests below read 500 points and are refused at 601.
struct Global_Run : Setup_Run_Dir {
    explicit Global_Run(int patterns = 1) : Setup_Run_Dir(600, patterns) {
        auto& P = st->Pat;
        for (int k = 1; k <= patterns; ++k) {
            P.Job(k) = 0;
            P.Nba(k) = 8;
            P.Nba_Sign(k) = 1;
            P.Lambda1_2(1, k) = 1.54056f;
            P.Lambda1_2(2, k) = 1.54439f;
        }
    }
};

// Parameter 9 is the wavelength. With a nonzero code it is reported and overwrites both stored
// wavelengths; with code 0 it is ignored even though it holds a value. The report therefore
// changes the state and does more than print it.
TEST(GlobalParameters, RefinedWavelengthReplacesBoth) {
    for (float code : {11.0f, 0.0f}) {
        Global_Run r;
        auto& P = r.st->Pat;
        // Parameter 1 is the zero point, printed with its code in the line that closes the common
        // head of the listing.
        P.Glb_Par(1, 1) = -0.0123f;
        P.Glb_Mult(1, 1) = 21.0f;
        P.Glb_Par(9, 1) = 1.5406f;
        P.Glb_Mult(9, 1) = code;
        refine::Report_Global_Parameters(*r.st, r.cx, 1);
        Lines expected = {"",
                          " =>--------------------------->",
                          " =>------->  PATTERN number:  1",
                          " =>--------------------------->",
                          " => Global parameters and codes ==>",
                          " => Zero-point:    -0.0123   21.0000"};
        // The wavelength line belongs between the zero point and the displacement line, so the
        // order of these pushes matters.
        if (code > 0) expected.push_back(" => Refined Wavelength:  1.540600   11.00");
        // linear interpolation between points lists no coefficients here
        expected.push_back(" => Displacement peak-shift parameter and code:     0.00    0.00");
        expected.push_back(" => Transparency peak-shift parameter and code:     0.00    0.00");
        EXPECT_EQ(r.listing(), expected) << code;
        EXPECT_EQ(r.summary(), code > 0 ? Lines{" => Wavelength is refined"} : Lines{});
        EXPECT_FLOAT_EQ(P.Lambda1_2(1, 1), code > 0 ? 1.5406f : 1.54056f);
        // With code 11 the second wavelength drops from 1.54439 to 1.5406 as well, leaving a
        // single wavelength; with code 0 it stays as it was.
        EXPECT_FLOAT_EQ(P.Lambda1_2(2, 1), code > 0 ? 1.5406f : 1.54439f);
    }
}

TEST(GlobalParameters, PolynomialBackgroundAndTimeOfFlightLines) {
    Global_Run r;
    auto& P = r.st->Pat;
    // Background number 0 selects the polynomial, whose first coefficient is parameter 14. Its
    // 123.4 appears as 0.12340E+03 with code 31.00 on the line below.
    P.Nba(1) = 0;
    P.Bkpos(1) = 40.0f;
    P.Glb_Par(14, 1) = 123.4f;
    P.Glb_Mult(14, 1) = 31.0f;
    // Uni 1 replaces the displacement and transparency lines with the time-of-flight ones.
    P.Uni(1) = 1;
    // The dtt1 line joins two sources: the value comes from Dtt1_Eff and the code from
    // Glb_Mult(2), so 7000.500 is printed beside 41.000.
    P.Dtt1_Eff(1) = 7000.5f;
    P.Glb_Mult(2, 1) = 41.0f;
    P.Bank_2Theta(1) = 145.0f;
    refine::Report_Global_Parameters(*r.st, r.cx, 1);
    const Lines l = r.listing();
    const Lines tail = {" => Background parameters and codes ==>",
                        " => Origin of polynomial at 2theta/TOF/E(KeV):   40.000  ",
                        " 0.12340E+03 0.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00 0.00000E+00",
                        "       31.00        0.00        0.00        0.00        0.00        0.00",
                        " => D-spacing to T.O.F. coefficient dtt1 and code:   7000.500    41.000",
                        " => D-spacing to T.O.F. coefficient dtt2 and code:      0.000     0.000",
                        " => T.O.F. 2theta average detector angle      :    145.000"};
    ASSERT_GE(l.size(), tail.size());
    // The comparison covers the last seven lines; the banner and zero point before them are
    // checked in the wavelength test.
    EXPECT_EQ(Lines(l.end() - long(tail.size()), l.end()), tail);
}

// The model is chosen by Nba together with its sign, so 1 and -1, or 3 and -3, give different
// blocks. Each case checks the first lines of its block exactly and the length of the whole block.
TEST(GlobalParameters, BackgroundBlockByModel) {
    const struct {
        int nba, sign;
        Lines head; // the lines after the zero point, up to the instrument lines
    } cases[] = {
        {3, 1, {}}, // linear interpolation between 3 points: nothing here
        {8, -1, {}},
        {2, -1, {" => Window for Fourier filtering :   25.00"}},
        {4, -1, {" => Background parameters and codes for cosine Fourier series ==>"}},
        {5, -1, {" => Background parameters and codes for Chebychev polynomials ==>"}},
        {1, -1, {" => Background Polynomial parameters and codes ==>", ""}},
        {1, 1, {"", " => Background read from file and transformed according to:",
                "    Back(2q) = a * BackRead[ (1+c)*2q+d ] + b", "", " => Background coefficients a,b,c,d and codes ==>",
                "", "              1.000000    0.000000    0.000000    0.000000",
                "                  0.00        0.00        0.00        0.00"}},
        {3, -1, {" => Background parameters and codes ==>",
                 " => Origin of polynomial at 2theta/TOF/E(KeV):   50.000  "}},
    };
    for (const auto& c : cases) {
        Global_Run r;
        auto& P = r.st->Pat;
        P.Nba(1) = c.nba;
        P.Nba_Sign(1) = c.sign;
        // These values are set for each case, whether its model uses them or not, so a line
        // printed under the wrong model changes the count. Window 25 shows for -2, origin 50 for
        // -3, and parameter 14 as coefficient a for +1.
        P.FWINDOW(1) = 25.0f;
        P.Bkpos(1) = 50.0f;
        P.Glb_Par(14, 1) = 1.0f;
        refine::Report_Global_Parameters(*r.st, r.cx, 1);
        const Lines l = r.listing();
        ASSERT_GE(l.size(), 6 + c.head.size() + 2);
        // Six lines come before the block: a blank, three banner lines, the heading and the zero
        // point.
        EXPECT_EQ(Lines(l.begin() + 6, l.begin() + 6 + long(c.head.size())), c.head) << c.nba << " " << c.sign;
        const std::size_t blocks = l.size() - 8; // banner 4, global 2, instrument 2
        // For four models the block runs past the lines listed in head, with values and codes that
        // are only counted. For -3 the head has 2 lines and the block 6, so the listing has 6 + 6
        // + 2 = 14 lines. The other models end with their head.
        const std::size_t want = c.nba == 4 ? 7 : c.nba == 5 ? 9 : c.nba == 1 && c.sign < 0 ? 12 : c.nba == 3 && c.sign < 0 ? 6 : c.head.size();
        EXPECT_EQ(blocks, want) << c.nba << " " << c.sign;
    }
}

TEST(GlobalParameters, IntegratedIntensityBlock) {
    Global_Run r;
    auto& P = r.st->Pat;
    // Uni 10 selects integrated intensities: after the banner this block takes the place of the
    // global heading, the zero point and the peak-shift lines.
    P.Uni(1) = 10;
    P.LAUE_NSETS(1) = 2;
    P.LAUE_FILES(1) = {refine::Pattern_Store::Text80("set_one.int"), refine::Pattern_Store::Text80("set_two.int")};
    P.STL_MIN(1) = 0.05f;
    P.STL_MAX(1) = 0.6f;
    P.STL_DELTA(1) = 0.01f;
    P.INC_SPECT(1) = 3; // a histogram of three points given in the control file
    for (int i = 1; i <= 3; ++i) {
        // The wavelengths of the histogram go in Bck_Pos and its fluxes in the parameters from 41
        // on, so point 2 is 1.0 with flux 20 and code 11.
        P.Bck_Pos(i, 1) = 0.5f * float(i);
        P.Glb_Par(40 + i, 1) = 10.0f * float(i);
        P.Glb_Mult(40 + i, 1) = i == 2 ? 11.0f : 0.0f;
    }
    P.ABS_MODEL(1) = 2;
    // The same parameter array serves several corrections: absorption starts at parameter 13 and
    // detector efficiency at parameter 1, which here is the polarisation and not a zero point.
    P.Glb_Par(13, 1) = 1.5f;
    P.DET_EFF(1) = 1;
    P.Glb_Par(1, 1) = 0.9f;
    refine::Report_Global_Parameters(*r.st, r.cx, 1);
    const Lines l = r.listing();
    const Lines expected = {
        "",
        " =>--------------------------->",
        " =>------->  PATTERN number:  1",
        " =>--------------------------->",
        "",
        " => Number of Integrated intensity files to be read:    2",
        "      -> File #   1:set_one.int",
        "      -> File #   2:set_two.int",
        "",
        " => Calculated intensities to be generated in the sinTheta/Lambda range:   0.05000  0.60000 reciprocal angstroms",
        " => The width for indexing is Delta(sinTheta/Lambda):   0.01000 reciprocal angstroms",
        "",
        "=> Histogram coefficients for interpolating the incident spectrum ",
        "    Wavelength       Flux             Code ",
        "        0.50000       10.00000           0.00",
        "        1.00000       20.00000          11.00",
        "        1.50000       30.00000           0.00",
        "",
        " =>  Absorption Coefficients for pseudo-spherical correction ",
        "     1.50000     0.00000     0.00000     0.00000     0.00000     0.00000",
        "        0.00        0.00        0.00        0.00        0.00        0.00",
        "",
        " => Detector Efficiency correction coefficients and codes",
        " -> The First coefficient is the synchrotron polarisation: rho ",
        "     0.90000     0.00000     0.00000     0.00000     0.00000     0.00000",
        "        0.00        0.00        0.00        0.00        0.00        0.00",
        "     0.00000     0.00000     0.00000     0.00000     0.00000     0.00000",
        "        0.00        0.00        0.00        0.00        0.00        0.00",
    };
    // The full listing is compared, so a line added after the detector coefficients would fail
    // too.
    EXPECT_EQ(l, expected);
    EXPECT_FLOAT_EQ(P.LAMBDA_MIN(1), 0.5f);
    EXPECT_FLOAT_EQ(P.LAMBDA_MAX(1), 1.5f);
    // The report also derives the wavelength range from the points; the normalising wavelength
    // equals its midpoint here, (0.5 + 1.5) / 2 = 1.0.
    EXPECT_FLOAT_EQ(P.LAMBDA_NORM(1), 1.0f);
}

TEST(GlobalParameters, FixedHistogramFileCountsItsOwnPoints) {
    Global_Run r(2);
    auto& st = *r.st;
    auto& P = st.Pat;
    std::string big = "TITLE of the histogram\n! wavelength flux\n";
    // Point i has wavelength 0.5 + 0.005 i and flux 100 + i, so the list runs from 0.505 and 101
    // to 3.0 and 600.
    for (int i = 1; i <= 500; ++i) big += std::to_string(0.5 + 0.005 * i) + " " + std::to_string(100 + i) + "\n";
    r.write("big.his", big);
    // The unreadable line stands between two good points, to show that it is skipped with a
    // warning and reading goes on after it.
    r.write("small.his", "XY data\n0.6 10\nnot a number\n0.8 20\n1.0 30\n");
    for (int k = 1; k <= 2; ++k) {
        P.Uni(k) = 10;
        // INC_SPECT 2 reads the histogram from HIST_FILE, where 3 took it from the control file.
        P.INC_SPECT(k) = 2;
        P.ABS_MODEL(k) = 7; // no absorption lines
        P.DET_EFF(k) = 7;
    }
    P.HIST_FILE(1) = "small.his";
    P.HIST_FILE(2) = "big.his";
    // The order matters: the 3-point file is read first, so storage sized by it would be too small
    // for the 500 points of the next pattern.
    refine::Report_Global_Parameters(st, r.cx, 1);
    refine::Report_Global_Parameters(st, r.cx, 2);
    // Checked after both reads, so the second pattern must have left the first one's points alone.
    EXPECT_EQ(P.HIST_LAMBDA(1).size(), 3u);
    ASSERT_EQ(P.HIST_LAMBDA(2).size(), 500u); // more than the first file: its own container
    // The wavelength container counts from 0 and the flux array from 1, so [499] here and 500 in
    // the next line are the same point.
    EXPECT_FLOAT_EQ(P.HIST_LAMBDA(2)[499], 3.0f);
    EXPECT_FLOAT_EQ(st.Dyn.BK(500, 2), 600.0f);
    EXPECT_FLOAT_EQ(st.Dyn.BK(2, 1), 20.0f); // the unreadable line is no point
    EXPECT_FLOAT_EQ(P.LAMBDA_NORM(1), 0.8f);
    const Lines l = r.listing();
    // Lines are matched whole, blanks included, wherever they stand in the listing.
    const auto has = [&](const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); };
    EXPECT_TRUE(has(" => WARNING: line skipped in the histogram file small.his: not a number"));
    EXPECT_TRUE(has("    It contains     3 points between Lambda_min =   0.60000 and lambda_max =   1.00000 angstroms"));
    EXPECT_TRUE(has("    It contains   500 points between Lambda_min =   0.50500 and lambda_max =   3.00000 angstroms"));
    EXPECT_TRUE(has("    The histogram is stored in file: big.his"));
}

// An unreadable file and one without a single point stop with the same message; too many points
// have their own.
TEST(GlobalParameters, HistogramFileMissingEmptyOrTooLongStops) {
    const struct {
        const char* text; // nullptr: no file
        const char* stop;
    } cases[] = {{nullptr, " => Error reading the histogram file: h.his"},
                 {"! only a comment\nTITLE\n", " => Error reading the histogram file: h.his"},
                 {nullptr, " Too many data points"}};
    for (std::size_t c = 0; c < 3; ++c) {
        Global_Run r;
        auto& P = r.st->Pat;
        P.Uni(1) = 10;
        P.INC_SPECT(1) = 2;
        P.HIST_FILE(1) = "h.his";
        if (cases[c].text) r.write("h.his", cases[c].text);
        // The third text is built here because it needs 601 lines, one more than the 600 points
        // the run has room for. Its nullptr in the table just skips the write above.
        if (c == 2) {
            std::string t;
            for (int i = 1; i <= 601; ++i) t += "1.0 2.0\n";
            r.write("h.his", t);
        }
        EXPECT_EQ(r.stop_of([&] { refine::Report_Global_Parameters(*r.st, r.cx, 1); }), cases[c].stop) << c;
    }
}

// The column number rises as the wavelength falls, from 1 at 2.29 to 5 at 0.5594. The job counts
// as well: pattern 6 has the wavelength of pattern 1 but Job 1, and gets column 0.
TEST(GlobalParameters, AnomalousColumnFromTheFirstWavelength) {
    const struct {
        int job;
        float lambda;
        int column;
    } cases[] = {{0, 1.5406f, 3}, {0, 0.7093f, 4}, {2, 0.5594f, 5}, {4, 2.29f, 1}, {-4, 1.9f, 2}, {1, 1.5406f, 0}};
    // Six patterns, one for each case, are set up by a single call, so a column must follow its
    // own pattern's wavelength.
    Setup_Run_Dir r(400, 6);
    for (int k = 1; k <= 6; ++k) {
        r.st->Pat.Job(k) = cases[k - 1].job;
        r.st->Pat.Lambda1_2(1, k) = cases[k - 1].lambda;
    }
    refine::Setup_Anomalous_Columns(*r.st);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(r.st->Pat.Anom_Column(k), cases[k - 1].column) << k;
}

} // namespace
