// The head of the listing: data-file and title lines, the conditions of a pattern, the counts that
// stop a search without parameters, restraints, input/output options, cycles, background points and
// excluded regions, supplied scattering factors, and the numerical profile file read at every run.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refine/setup/setup_stages.hpp"
#include "setup_fixture.hpp"

namespace {

using setup_tests::Setup_Run_Dir;
using Lines = std::vector<std::string>;

// Drives the report stages of the set-up one at a time, on a state filled by hand, and compares
// the exact lines they leave in the listing and in the summary. Report_Run supplies the common
// starting values, a test changes the few fields its case depends on, and the stage then writes
// its text and may also correct the state, which is checked afterwards. Both outputs grow over the
// life of one Report_Run, so cases that need a clean start build a new one. Stops are caught by
// stop_of, which gives the stop text, or an empty string when the stage returns normally.
struct Report_Run : Setup_Run_Dir {
    explicit Report_Run(int patterns = 1) : Setup_Run_Dir(400, patterns) {
        auto& P = st->Pat;
        st->Ctl.TITLE = "PbSO4 test run";
        // Patterns count from 1, as the stores do. Job 0 gives the X-ray powder texts and Npr_Patt
        // 7 the T-C-H profile, so tests that need another kind of data or profile override these
        // after construction.
        for (int k = 1; k <= patterns; ++k) {
            P.Job(k) = 0;
            P.Npr_Patt(k) = 7;
            P.Nba(k) = 0;
            P.Nba_Sign(k) = 1;
            P.Ins(k) = 10;
            P.W_PAT(k) = 1.0f;
            P.Lambda1_2(1, k) = 1.5406f;
            P.Lambda1_2(2, k) = 1.5444f;
            P.Ratio(2, k) = 0.5f;
            P.Wdt(k) = 12.0f;
        }
        st->Ctl.NCY = 10;
        st->Ctl.EPS = 0.1f;
        // The order is that of the printed lines: coordinates, anisotropic temperature factors,
        // halfwidth parameters, lattice constants. Four different values make a swapped pair
        // visible in the cycles test.
        st->Ctl.RELAX = {1.0f, 0.9f, 0.8f, 0.7f};
    }
    // The listing lines written by f.
    template <class F> Lines listing_of(F&& f) {
        const std::size_t before = listing().size();
        f();
        Lines all = listing();
        return Lines(all.begin() + long(before), all.end());
    }
};

// The two stages run in sequence on one run, so the summary holds the file lines followed by the
// title, while the listing must hold the file lines alone.
TEST(RunConditions, DataFileAndTitleLines) {
    Report_Run r(2);
    auto& P = r.st->Pat;
    P.Dat_File(1) = "pbso4";
    P.Dat_Ext(1) = ".dat";
    // No extension is set for this pattern. The text before the name takes 19 columns, which
    // leaves 20 characters of the name up to column 39.
    P.Dat_File(2) = "a_long_data_file_name_for_two";
    P.W_PAT(2) = 0.25f;
    // The leading COMM is dropped from the printed title, leaving "anglesite".
    r.st->Ctl.TITLE = "COMM anglesite";
    refine::Report_Data_File_Lines(*r.st, r.cx);
    refine::Report_Run_Title(*r.st, r.cx);
    const Lines files = {" => DAT file code: pbso4.dat            -> Relative contribution: 1.0000",
                         // a name past column 39 is overwritten by the tab, as the fixed columns want
                         " => DAT file code: a_long_data_file_nam -> Relative contribution: 0.2500"};
    EXPECT_EQ(r.listing(), files);
    Lines sum = files;
    sum.push_back(" => Title: anglesite");
    EXPECT_EQ(r.summary(), sum);
}

// Checks the block in two slices, the five head lines and the thirteen after them, and leaves the
// lines that follow uncompared.
TEST(RunConditions, XrayPowderPatternBlock) {
    Report_Run r;
    auto& P = r.st->Pat;
    P.Nor(1) = 1;
    refine::Report_Pattern_Conditions(*r.st, r.cx, 1);
    const Lines head = {"",
                        " ==> CONDITIONS OF THIS RUN FOR PATTERN No.:  1",
                        "",
                        " => Global Refinement of X-ray powder diffraction data",
                        "    Bragg-Brentano(X-rays) or Debye-Scherrer geometry(Neutrons)"};
    const Lines l = r.listing();
    // An assertion that ends the test, because the slices below reach 5 + 13 = 18 lines into the
    // listing and would run past the end of a shorter one.
    ASSERT_GE(l.size(), 20u);
    EXPECT_EQ(Lines(l.begin(), l.begin() + 5), head);
    const Lines rest = {" => Title:PbSO4 test run",
                        "",
                        " => Number of phases:    1",
                        " => Number of excluded regions:    0",
                        " => Number of scattering factors supplied:    0",
                        " => March-Dollase model for preferred orientation",
                        " => Conventional weights: w=1.0/Variance(yobs)",
                        " => Asymmetry correction as in J.Appl.Cryst. 26,128(1993)",
                        " => Background refined by polynomial function",
                        " => The    7th default profile function was selected",
                        " => T-C-H Pseudo-Voigt function ",
                        "    This function is convoluted with asymmetry due to axial ",
                        "    divergence as formulated by: "};
    EXPECT_EQ(Lines(l.begin() + 5, l.begin() + 5 + long(rest.size())), rest);
    // The report also classifies the pattern in the state; Report_Low_Angle_Scale depends on this
    // mark.
    EXPECT_EQ(P.Xray_Pattern(1), 1);
    // The summary gets a shorter block: the head and the profile line, without the title, the
    // counts or the correction models.
    EXPECT_EQ(r.summary(), (Lines{"", " ==> CONDITIONS OF THIS RUN FOR PATTERN No.:  1", "",
                                  " => Global Refinement of X-ray powder diffraction data",
                                  "    Bragg-Brentano(X-rays) or Debye-Scherrer geometry(Neutrons)",
                                  " => The    7th default profile function was selected"}));
}

// Walks through the data kinds chosen by job and uni, and the background kinds chosen by the
// number nba together with its sign.
TEST(RunConditions, JobAndBackgroundLinesByCase) {
    struct Case {
        int job, uni, cry, nba, sign, ppl_after;
        Lines expected; // lines that must appear, in this order
    };
    // The sign matters as much as the count: 8 points with -1 give cubic splines and with 1 give
    // linear interpolation. The special counts are 2 with -1 for Fourier filtering, 1 with 1 for a
    // background file and 5 with -1 for Chebychev polynomials.
    const std::vector<Case> cases = {
        {0, 2, 0, 0, 1, 0, {" => Global Refinement of X-ray powder diffraction data", " => Energy Dispersive X-ray data"}},
        {-1, 1, 0, 0, 1, 0, {" => Global Refinement of neutron powder data ", " => Neutron Time-Of-Flight data"}},
        {1, 0, 0, 8, -1, 0, {" => Background interpolated by cubic splines between the    8 points given"}},
        {1, 0, 0, 8, 1, 0, {" => Background linearly interpolated between the    8 points given"}},
        {1, 0, 0, 2, -1, 2, {" => Background adjusted by Fourier filtering "}},
        {1, 0, 0, 1, 1, 0, {" => Background read from file"}},
        {1, 0, 0, 5, -1, 0, {" => Background adjusted by 24-terms Chebychev polynomials "}},
    };
    for (const auto& c : cases) {
        Report_Run r;
        auto& P = r.st->Pat;
        P.Job(1) = c.job;
        P.Uni(1) = c.uni;
        P.Nba(1) = c.nba;
        P.Nba_Sign(1) = c.sign;
        r.st->Ctl.ICRYG = c.cry;
        refine::Report_Pattern_Conditions(*r.st, r.cx, 1);
        const Lines l = r.listing();
        // The search for the next text starts at the previous match, which enforces the order
        // while allowing other lines in between. Once a text is missing, the position stays at the
        // end and the later ones fail too.
        auto at = l.begin();
        for (const auto& e : c.expected) {
            at = std::find(at, l.end(), e);
            EXPECT_NE(at, l.end()) << c.job << " " << c.nba << " " << e;
        }
        // Fourier filtering is the case that changes the state here: Ppl comes back as 2 although
        // the test never sets it.
        EXPECT_EQ(P.Ppl(1), c.ppl_after) << c.nba;
        // BKG_NOPTS must be nonzero for exactly two pairs, the background file (1, 1) and Fourier
        // filtering (2, -1), and zero for the other cases.
        EXPECT_EQ(P.BKG_NOPTS(1) != 0, (c.nba == 1 && c.sign == 1) || (c.nba == 2 && c.sign == -1)) << c.nba;
    }
}

// With ICRYG at 2 the job line speaks of integrated intensities, and the comparison of the whole
// listing proves that no title, counts or profile lines follow. The corrections line is the one
// extra, and comes from Cor.
TEST(RunConditions, SearchRunBlockEndsAfterTheJobLine) {
    Report_Run r;
    r.st->Ctl.ICRYG = 2;
    r.st->Pat.Cor(1) = 1;
    refine::Report_Pattern_Conditions(*r.st, r.cx, 1);
    EXPECT_EQ(r.listing(), (Lines{"", " ==> CONDITIONS OF THIS RUN FOR PATTERN No.:  1", "",
                                  " => Refinement/Calculation of X-ray integrated intensity data (Laue or Monochromatic)",
                                  " => Intensities corrections in file *.cor"}));
}

// Covers an invalid job code and the two searches, Monte Carlo and simulated annealing, which stop
// when there is nothing to vary.
TEST(RunConditions, StopsOfTheReport) {
    {
        Report_Run r;
        r.st->Pat.Job(1) = 5;
        // the stop text is " Invalid JOBTYP "; the stop carries it trimmed
        EXPECT_EQ(r.stop_of([&] { refine::Report_Pattern_Conditions(*r.st, r.cx, 1); }), " Invalid JOBTYP");
    }
    {
        Report_Run r;
        r.st->Ctl.ICRYG = 2;
        EXPECT_EQ(r.stop_of([&] { refine::Report_MonteCarlo_Count(*r.st, r.cx); }),
                  "Montecarlo search for 0 parameters???");
        // The count is written before the stop, so the summary still shows the zero that caused
        // it.
        EXPECT_EQ(r.summary(), (Lines{" => Montecarlo search for a number of   0 parameters"}));
    }
    {
        Report_Run r;
        r.st->Ctl.ICRYG = 3;
        r.st->Ctl.NRELL = 4;
        // Four parameters are enough to go on, so the stop text is empty. The line written here
        // stays first in the listing and is the one checked after the second call.
        EXPECT_EQ(r.stop_of([&] { refine::Report_Annealing_Count(*r.st, r.cx); }), "");
        r.st->Ctl.NRELL = 0;
        EXPECT_EQ(r.stop_of([&] { refine::Report_Annealing_Count(*r.st, r.cx); }),
                  "Simulated Annealing for 0 parameters???");
        EXPECT_EQ(r.listing()[0], " => Simulated Annealing for a number of   4 parameters");
    }
}

// One restraint over two parameters, written as value and sigma after the sum. The coefficient and
// parameter lists run in parallel: 1.0 belongs to parameter 5 and -1.0 to parameter 6.
TEST(RunConditions, LinearRestraintLine) {
    Report_Run r;
    refine::Linear_Restraint_Type lr;
    lr.LR_NAME = "occsum";
    lr.LR_NCOEF = 2;
    lr.LR_COEF = {1.0f, -1.0f};
    lr.LR_PAR = {5, 6};
    lr.LR_VALUE = 0.0f;
    lr.LR_SIGMA = 0.01f;
    r.st->Rec.Linear_Restraint = {lr};
    // The count is kept apart from the vector of restraints, so the two are set together.
    r.st->Ctl.NLIN = 1;
    refine::Report_Linear_Restraints(*r.st, r.cx);
    EXPECT_EQ(r.listing(), (Lines{"", " ==>  GLOBAL LINEAR RESTRAINTS", "",
                                  " =>  A set of  1 linear restraints have been provided:",
                                  "    Restraint named: occsum   with   2 coefficients",
                                  "  1.0000 * Par(  5) + -1.0000 * Par(  6) ->   0.00000+/-   0.01000"}));
}

// Sets many options at once to fix the order of their lines. The two outputs differ: the intensity
// ratio and the asymmetry limit go to the listing alone, the analysis line to the summary alone.
TEST(RunConditions, InputOutputOptionsOfOnePattern) {
    Report_Run r;
    auto& P = r.st->Pat;
    P.Ipr(1) = 1;
    P.Ppl(1) = 2;
    P.Ls3(1) = 1; // one phase: never a merged list
    P.Ls2(1) = -4;
    P.Ana(1) = 1;
    P.Cthm(1) = 0.8f;
    P.AsyLim(1) = 40.0f;
    // Only the first of the two muR values is set, so the second is printed as 0.0000.
    P.muR(1, 1) = 0.5f;
    P.Iabscor(1) = 1;
    r.st->Ctl.NXT = 1;
    refine::Report_IO_Options(*r.st, r.cx);
    EXPECT_EQ(r.listing(), (Lines{"",
                                  " ==> INPUT/OUTPUT OPTIONS:",
                                  "",
                                  " => Output Obs and Calc intensities on last cycle",
                                  " => Generate bacground file *.bac",
                                  " => Generate new input file *.PCR",
                                  "",
                                  " => X-Y type of data: 2theta/TOF/E(Kev) Intens sigma for pattern:  1",
                                  " => Plot pattern at each cycle",
                                  " => Wavelengths:  1.54060 1.54440",
                                  " => Alpha2/Alpha1 ratio:   0.5000",
                                  " => Cos(Monochromator angle)=   0.8000",
                                  " => Asymmetry correction for angles lower than   40.000 degrees",
                                  " => Absorption correction (AC), muR-eff =   0.5000  0.0000",
                                  " => AC : Transmission geometry (STOE)",
                                  " => Base of peaks: 2.0*HW*   12.00"}));
    // The stage corrects the state as well as printing: Ls3 went in as 1 and must come back as 0,
    // and no line about a merged list appears.
    EXPECT_EQ(P.Ls3(1), 0);
    EXPECT_EQ(r.summary(), (Lines{"", " => X-Y type of data: 2theta/TOF/E(Kev) Intens sigma for pattern:  1",
                                  " => Analysis of refinement at the end", " => Wavelengths:  1.54060 1.54440",
                                  " => Cos(Monochromator angle)=   0.8000",
                                  " => Absorption correction (AC), muR-eff =   0.5000  0.0000",
                                  " => AC : Transmission geometry (STOE)", " => Base of peaks: 2.0*HW*   12.00"}));
}

// A format number the stage does not know, 13, gives a message and not a stop, and the remaining
// options are still reported. With Uni at 1 the summary has no wavelength line, unlike in the test
// above.
TEST(RunConditions, InvalidDataFormatGoesToTheSummaryOnly) {
    Report_Run r;
    r.st->Pat.Ins(1) = 13;
    r.st->Pat.Uni(1) = 1;
    r.st->Pat.Iabscor(1) = 3;
    refine::Report_IO_Options(*r.st, r.cx);
    EXPECT_EQ(r.summary(), (Lines{" => Invalid instr parameter for pattern:  1", " => Absorption correction type: 3",
                                  " => Base of peaks: 2.0*HW*   12.00"}));
}

// Three runs compare an ordinary refinement with the two situations that force a single cycle. The
// ten cycles and the limit 0.1 come from the fixture.
TEST(RunConditions, CyclesAndRelaxationFactors) {
    {
        Report_Run r;
        refine::Report_Cycles(*r.st, r.cx);
        EXPECT_EQ(r.listing(), (Lines{"", " => Number of cycles:   10",
                                      " => Relaxation factors ==>    for coordinates:  1.00",
                                      " => for anisotropic temperature factors:  0.90",
                                      " => for halfwidth/strain/size parameters:  0.80",
                                      " => for lattice constants and propagation vectors:  0.70",
                                      " => EPS-value for convergence:    0.1"}));
    }
    {
        Report_Run r; // a search: one cycle, the two-line form, no convergence limit
        r.st->Ctl.ICRYG = 2;
        refine::Report_Cycles(*r.st, r.cx);
        EXPECT_EQ(r.listing(), (Lines{"", " => Number of cycles:    1",
                                      " => Relaxation factors ==>    for coordinates:  1.00",
                                      " => for anisotropic temperature factors:  0.90"}));
    }
    {
        Report_Run r; // electron structure factors are calculated: one cycle
        r.st->Pat.Job(1) = -4;
        refine::Report_Cycles(*r.st, r.cx);
        // The stored count itself is cut from 10 to 1, not just the printed one.
        EXPECT_EQ(r.st->Ctl.NCY, 1);
    }
}

// Both calls write to the same listing, so finding exactly one line shows that the second call,
// made with Ilo at 2, added nothing.
TEST(RunConditions, LowAngleScaleOnlyForXrayReflectionGeometries) {
    Report_Run r;
    r.st->Pat.Sent0(1) = 12.5f;
    // Set by hand because Report_Pattern_Conditions, which would mark the pattern as X-ray, is not
    // run here.
    r.st->Pat.Xray_Pattern(1) = 1;
    refine::Report_Low_Angle_Scale(*r.st, r.cx, 1);
    r.st->Pat.Ilo(1) = 2;
    refine::Report_Low_Angle_Scale(*r.st, r.cx, 1);
    EXPECT_EQ(r.listing(), (Lines{" => Low angle scale factor multiplied by sin(theta)/sin(t0), where t0=   12.50"}));
}

// Six background points against two excluded ranges that touch points 1 and 5 exactly at a bound.
// A comparison that left the bounds out would fix neither height.
TEST(RunConditions, HeightsInsideExcludedRegionsAreFixedBoundsIncluded) {
    Report_Run r;
    auto& P = r.st->Pat;
    P.Nba(1) = 6;
    const float pos[] = {10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f};
    for (int i = 1; i <= 6; ++i) {
        P.Bck_Pos(i, 1) = pos[i - 1];
        // Background point i lives at index 13 + i of the global parameters, so the six points
        // fill 14 to 19. Heights run from 101 to 106 and codes from 11 to 61, which makes a
        // shifted index show up in the listing.
        P.Glb_Par(13 + i, 1) = 100.0f + float(i);
        P.Glb_Mult(13 + i, 1) = 10.0f * float(i) + 1.0f;
    }
    P.Back_Refined(1) = refine::L_True;
    P.Nex(1) = 2;
    P.LowT(1, 1) = 5.0f;
    P.HighT(1, 1) = 10.0f; // upper bound on point 1
    P.LowT(2, 1) = 50.0f;  // lower bound on point 5
    P.HighT(2, 1) = 55.0f;
    // The table of points is written before the codes are cleared: point 1 is still listed with
    // 11.00, and the line that fixes its height at 101.00 comes later.
    refine::Report_Background_Points(*r.st, r.cx, 1);
    EXPECT_EQ(r.listing(), (Lines{" => Background ==> ",
                                  "    Position   Intensity",
                                  "       10.00      101.00       11.00",
                                  "       20.00      102.00       21.00",
                                  "       30.00      103.00       31.00",
                                  "       40.00      104.00       41.00",
                                  "       50.00      105.00       51.00",
                                  "       60.00      106.00       61.00",
                                  "",
                                  " => Background height fixed to      101.00 at point (in excluded region):        10.00",
                                  " => Background height fixed to      105.00 at point (in excluded region):        50.00",
                                  "",
                                  " => Excluded regions for Pattern#  1",
                                  "    From     to",
                                  "      5.0000     10.0000",
                                  "     50.0000     55.0000"}));
    // A fixed height has its code set to zero: index 14 is point 1 and index 18 is point 5. Index
    // 15, the point at 20.0, lies in neither range and keeps 21.
    EXPECT_EQ(P.Glb_Mult(14, 1), 0.0f);
    EXPECT_EQ(P.Glb_Mult(15, 1), 21.0f);
    EXPECT_EQ(P.Glb_Mult(18, 1), 0.0f);
}

// The job code decides how a supplied entry is read: scattering lengths for job 1, form factor
// coefficients for job 4.
TEST(RunConditions, SuppliedScatteringLengthsAndFactors) {
    {
        Report_Run r;
        auto& P = r.st->Pat;
        P.Job(1) = 1;
        P.Nsc(1) = 1;
        P.Scat_Name(1, 1) = "V";
        P.Scat_Val1(1, 1) = -0.0382f;
        // A leftover coefficient, there to show that the scattering length branch clears it; it
        // must read 0 after the call.
        P.Scat_Coef(1, 1, 1) = 3.0f;
        refine::Report_Supplied_Scattering(*r.st, r.cx, 1);
        EXPECT_EQ(r.listing(), (Lines{" => Scattering lengths (real & imaginary parts) ==>",
                                      "    For V     -0.038200  0.000000"}));
        EXPECT_EQ(P.Scat_Coef(1, 1, 1), 0.0f);
    }
    {
        Report_Run r;
        auto& P = r.st->Pat;
        P.Job(1) = 4;
        P.Nsc(1) = 1;
        P.Scat_Name(1, 1) = "o";
        P.Scat_Type(1, 1) = 2;
        P.Scat_Val1(1, 1) = 0.5f;
        // The coefficients run from 0.5 to 4.5 in steps of 0.5, so the single printed line shows
        // both their order and that all nine are written.
        for (int c = 1; c <= 9; ++c) P.Scat_Coef(c, 1, 1) = 0.5f * float(c);
        refine::Report_Supplied_Scattering(*r.st, r.cx, 1);
        const Lines l = r.listing();
        ASSERT_EQ(l.size(), 5u);
        EXPECT_EQ(l[0], " => Scattering factors ==>");
        // The Dfp and Dfpp fields are expected as zeros although Scat_Val1 holds 0.5 for this
        // entry of type 2.
        EXPECT_EQ(l[3], " -> For o    Dfp=  0.000000 Dfpp=  0.000000");
        EXPECT_EQ(l[4], "    Coefficients:   0.500000  1.000000  1.500000  2.000000  2.500000  3.000000  3.500000  "
                        "4.000000  4.500000");
    }
}

TEST(RunConditions, ParameterCount) {
    Report_Run r;
    r.st->Ctl.MAXS = 51;
    refine::Report_Param_Count(*r.st, r.cx);
    EXPECT_EQ(r.listing(), (Lines{" => Number of Least-Squares parameters varied:    51"}));
}

// The numerical profile: read at each run that needs it, its two limits stop the run.
TEST(NumericalProfile, ReadAtEveryRunWithItsLimits) {
    // Builds the text of a profile file: a title, a line with m, q and the q angles 10, 20 and so
    // on, then m point lines. A point line holds the abscissa and, for each angle, a value and
    // 0.5. With v = 1 and q = 2 the first reads -1, 1, 0.5, 1, 0.5.
    const auto profile = [](int m, int q, float v) {
        std::string t = "numerical profile\n" + std::to_string(m) + " " + std::to_string(q);
        for (int j = 1; j <= q; ++j) t += " " + std::to_string(10 * j);
        t += "\n";
        for (int i = 1; i <= m; ++i) {
            t += std::to_string(-1.0 + 0.5 * (i - 1));
            for (int j = 1; j <= q; ++j) t += " " + std::to_string(v * float(i)) + " 0.5";
            t += "\n";
        }
        return t;
    };
    {
        Report_Run r;
        // The file is read for profile 8 only among the numbers used here; the fixture's 7 would
        // return without opening it.
        r.st->Pat.Npr_Patt(1) = 8;
        r.write("job.shp", profile(5, 2, 1.0f));
        ASSERT_EQ(r.stop_of([&] { refine::Read_Numerical_Profile(*r.st, r.cx, 1); }), "");
        const auto& R = r.st->Rec;
        EXPECT_EQ(R.NumProf_Points, 5);
        EXPECT_EQ(R.NumProf_Count, 2);
        EXPECT_EQ(R.NumProf_Index, (std::vector<std::int32_t>{10, 20}));
        // The abscissae are indexed from 0, so entry 4 is the fifth point: -1.0 + 0.5 * 4 = 1.0.
        EXPECT_FLOAT_EQ(R.NumProf_X[4], 1.0f);
        // The tables are indexed from 1 as (angle, point). Point 3 has the value v * 3 = 3.0, and
        // the number after it goes to NumProf_Y2.
        EXPECT_FLOAT_EQ(R.NumProf_Y(2, 3), 3.0f);
        EXPECT_FLOAT_EQ(R.NumProf_Y2(2, 3), 0.5f);
    }
    {
        // A later run in the same process with another file gets that file's profile.
        Report_Run r;
        r.st->Pat.Npr_Patt(1) = 8;
        r.write("job.shp", profile(3, 1, 2.0f));
        ASSERT_EQ(r.stop_of([&] { refine::Read_Numerical_Profile(*r.st, r.cx, 1); }), "");
        EXPECT_EQ(r.st->Rec.NumProf_Points, 3);
        // With v = 2 the third point is 2 * 3 = 6.0; a profile kept from the block above would
        // give 3.0.
        EXPECT_FLOAT_EQ(r.st->Rec.NumProf_Y(1, 3), 6.0f);
    }
    const struct {
        int m, q;
        const char* stop;
    } limits[] = {{151, 1, " => Too many points in numerical profile!"},
                  {10, 26, " => Too many profiles in numerical profile!"},
                  {150, 25, ""}};
    // The limits are 150 points and 25 profiles. The last row sits on both and must be read
    // without a stop, while the other two exceed one limit each.
    for (const auto& c : limits) {
        Report_Run r;
        r.st->Pat.Npr_Patt(1) = 8;
        r.write("job.shp", profile(std::min(c.m, 150), c.q, 1.0f));
        // Replaces the file by one that announces 151 points and holds none. The stop about too
        // many points can then come only from a check made before the point lines are read.
        if (c.m > 150) r.write("job.shp", "t\n151 1 1\n");
        EXPECT_EQ(r.stop_of([&] { refine::Read_Numerical_Profile(*r.st, r.cx, 1); }), c.stop) << c.m << " " << c.q;
    }
    // Tables the profile cannot bracket: fewer than two points, abscissae or angles that do not increase.
    const struct {
        // Equal neighbours count as not increasing: the second text repeats the abscissa 0.5 at
        // point 3, and the third gives the angle 30 twice.
        const char* text;
        const char* stop;
    } bad[] = {{"t\n1 1 30\n0.0 1.0 0.0\n", "it needs at least two points"},
               {"t\n3 1 30\n-1.0 0.0 0.0\n0.5 1.0 0.0\n0.5 0.0 0.0\n", "the abscissae must increase (point 3)"},
               {"t\n2 2 30 30\n-1.0 1.0 0.0 1.0 0.0\n1.0 0.0 0.0 0.0 0.0\n", "the angles must increase (angle 2)"}};
    for (const auto& c : bad) {
        Report_Run r;
        r.st->Pat.Npr_Patt(1) = 8;
        r.write("job.shp", c.text);
        const std::string s = r.stop_of([&] { refine::Read_Numerical_Profile(*r.st, r.cx, 1); });
        // The start of the message and the reason are searched separately, so the file name
        // between them is left open.
        EXPECT_NE(s.find(" => Numerical profile file "), std::string::npos) << s;
        EXPECT_NE(s.find(c.stop), std::string::npos) << s;
        // A rejected table must not leave the profile marked as read.
        EXPECT_FALSE(r.st->Rec.NumProf_Read);
    }
    {
        Report_Run r; // neither job.shp nor global.shp: the file service's text
        r.st->Pat.Npr_Patt(1) = 8;
        // The message names global.shp because that file is tried after job.shp, and the failure
        // of the second attempt is the one reported.
        EXPECT_EQ(r.stop_of([&] { refine::Read_Numerical_Profile(*r.st, r.cx, 1); }),
                  " => Error opening file: global.shp Unit:24 (No such file or directory)");
        r.st->Pat.Npr_Patt(1) = 7; // another profile reads nothing
        // The files are still absent, so the empty stop text proves that no opening was attempted.
        EXPECT_EQ(r.stop_of([&] { refine::Read_Numerical_Profile(*r.st, r.cx, 1); }), "");
    }
    {
        Report_Run r; // a point line short of values
        r.st->Pat.Npr_Patt(1) = 8;
        // Two points are announced for one angle, so a point line needs three numbers; the second
        // has only its abscissa. This must end in a reading error and not in a point filled with
        // zeros.
        r.write("job.shp", "t\n2 1 1\n0.0 1.0 0.5\n0.5\n");
        EXPECT_NE(r.stop_of([&] { refine::Read_Numerical_Profile(*r.st, r.cx, 1); })
                      .find(" => Error reading the numerical profile file: "),
                  std::string::npos);
    }
}

} // namespace
