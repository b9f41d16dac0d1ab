// The XYSigma reader's three forms, its zero lines and missing sigmas, the XYDATA multipliers and
// interpolation, the header text, the failures with their lines, and a real two-column file against xyconv.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pattern/read_by_mode.hpp"
#include "pattern/xysigma_files.hpp"
#include "peer_skip.hpp"
#include "reader_fixture.hpp"

using namespace TSML_Diffraction_Patterns;
using namespace std::string_literals;

namespace {
Diffraction_Pattern read_text(const std::string& text, bool gr = false, std::string* header = nullptr) {
    std::istringstream in(text);
    Diffraction_Pattern p;
    Read_Pattern_XYSigma(in, p, gr, header);
    return p;
}
std::string xydata(const std::string& inter, const std::string& data) {
    return "XYDATA\nTITLE  Legend_X=2theta\nCOND: x\nFILE: y\nTEMP   295.5 300\n" + inter + "\n! MONITOR\n" + data;
}
} // namespace

TEST(XYSigmaFiles, TwoColumnsGiveCountingVariances) {
    const auto p = read_text("my pattern\n! comment\nsome words here\n!\n!\n!\n10.0 100\n10.1 -50\n10.3 25\n");
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    EXPECT_EQ(p.title.trimmed(), "my pattern");
    ASSERT_EQ(p.npts, 3);
    EXPECT_EQ(p.sigma[0], 100.0f);
    EXPECT_EQ(p.sigma[1], 0.0f); // a negative count: no variance of its own: filled by Fill_Pattern_Variances
    EXPECT_EQ(p.ycalc[2], 0.0f);
    EXPECT_NEAR(p.step, 0.15f, 1e-6f);
    EXPECT_FALSE(p.constant_step);
    EXPECT_EQ(p.xmin, 10.0f);
    EXPECT_EQ(p.xmax, 10.3f);
    EXPECT_EQ(p.ymin, -50.0f);
    EXPECT_EQ(p.ymax, 100.0f);
}

// One point has no step: refused, as the refinement refuses it.
TEST(XYSigmaFiles, OnePointIsRefused) {
    read_text(xydata("INTER 1.0 1.0 1 0.05", "10.0 21 1\n"));
    EXPECT_TRUE(Err_Pattern.Err_Flag);
    EXPECT_EQ(Err_Pattern.message(), "Fewer than two points read");
    read_text("t\n!\n!\n!\n!\n!\n5 6\n");
    EXPECT_EQ(Err_Pattern.message(), "Fewer than two points read");
}

TEST(XYSigmaFiles, GivenUncertaintiesAreSquaredAndAZeroOneTakesItsNeighbours) {
    const auto p = read_text("t\n!\n!\n!\n!\n!\n1 10 2 7\n2 20 0\n3 30 0.5\n");
    ASSERT_FALSE(Err_Pattern.Err_Flag);
    ASSERT_EQ(p.npts, 3);
    EXPECT_EQ(p.sigma[0], 4.0f);
    EXPECT_EQ(p.sigma[1], 2.125f); // the mean of its neighbours' variances
    EXPECT_EQ(p.filled_variances, 1);
    EXPECT_EQ(p.sigma[2], 0.25f);
    EXPECT_EQ(p.ycalc[0], 7.0f);
}

TEST(XYSigmaFiles, PairDistributionForm) {
    std::string header;
    const auto p =
        read_text("# something\n#S 1 title=Ni powder\n#L r(A)  G(r)  dr  dG\n1.0 5.0 0.1 0.5\n1.5 -3 0.1 2\n",
                  true, &header);
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    EXPECT_EQ(p.title.trimmed(), "Ni powder");
    EXPECT_EQ(p.legend_x.trimmed(), "Distance R(Angstroms)");
    EXPECT_EQ(p.legend_y.trimmed(), "G(R)x1000");
    EXPECT_EQ(p.scattering_variable.trimmed(), "Distance");
    ASSERT_EQ(p.npts, 2);
    EXPECT_EQ(p.sigma[0], 0.25f);
    EXPECT_EQ(p.sigma[1], 4.0f);
    EXPECT_EQ(p.y[1], -3.0f);
    EXPECT_EQ(header, "# something\0#S 1 title=Ni powder\0#L r(A)  G(r)  dr  dG\0"s);
}

// A line "0 0 0" is no point, wherever it is, and the points after it are read (it once ended the data
// after the tenth point, and the rest of the file was dropped without a word).
TEST(XYSigmaFiles, ZeroLinesArePassedOverAndTheReadGoesOn) {
    std::string early = "t\n!\n!\n!\n!\n!\n0 0 0\n";
    for (int i = 1; i <= 12; ++i) early += std::to_string(i) + " 5\n";
    auto p = read_text(early);
    EXPECT_EQ(p.npts, 12);
    EXPECT_EQ(p.xmin, 1.0f);
    std::string late = "t\n!\n!\n!\n!\n!\n";
    for (int i = 1; i <= 10; ++i) late += std::to_string(i) + " 5\n";
    late += "0 0 0\n11 5\n0 0\n12 5\n";
    p = read_text(late);
    EXPECT_FALSE(Err_Pattern.Err_Flag);
    EXPECT_EQ(p.npts, 12);
    EXPECT_EQ(p.xmax, 12.0f);
}

// Lines with and without a sigma field in one file: those without hold counts and take their variance,
// as the engine's reader gives them, never a sigma of 0 or a neighbour's; a negative sigma is refused.
TEST(XYSigmaFiles, ALineWithoutSigmaTakesItsCountsVariance) {
    auto p = read_text("t\n!\n!\n!\n!\n!\n1 100 2\n2 400\n3 900 3\n4 16\n");
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    ASSERT_EQ(p.npts, 4);
    EXPECT_EQ(p.sigma[0], 4.0f);
    EXPECT_EQ(p.sigma[1], 400.0f);
    EXPECT_EQ(p.sigma[2], 9.0f);
    EXPECT_EQ(p.sigma[3], 16.0f);
    p = read_text("t\n!\n!\n!\n!\n!\n1 100 2\n2 400 -3\n3 900 3\n");
    EXPECT_TRUE(Err_Pattern.Err_Flag);
    EXPECT_EQ(Err_Pattern.message(), "Negative sigma");
    EXPECT_EQ(Err_Pattern_Place.line, 8);
}

TEST(XYSigmaFiles, XydataMultipliersAndKeywords) {
    auto p = read_text(xydata("INTER   2.0 1.0 0 0.0", "1 10 1\n2 20 2\n3 30 3\n"));
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    EXPECT_EQ(p.x[2], 6.0f);
    EXPECT_FALSE(p.constant_step);
    EXPECT_EQ(p.t_sample, 295.5f);
    EXPECT_EQ(p.t_setting, 295.5f);
    // XYDATA takes every keyword of a line: title and legend both.
    EXPECT_EQ(p.title.trimmed(), "  Legend_X=2theta");
    EXPECT_EQ(p.legend_x.trimmed(), "2theta");

    p = read_text(xydata("INTER  -1.0 0.0 0 0.0", "1 10 1\n2 20 2\n"));
    EXPECT_EQ(p.x[1], 2.0f);
    EXPECT_EQ(p.y[1], 20.0f);

    // Comment lines: only the first keyword of the line counts.
    p = read_text("first\nTITLE Legend_X=2theta\n!\n!\n!\n!\n1 2\n2 3\n");
    EXPECT_EQ(p.title.trimmed(), " Legend_X=2theta");
    EXPECT_TRUE(p.legend_x.blank());
    p = read_text("first\nLegend_X:2theta\n!\n!\n!\n!\n1 2\n2 3\n");
    EXPECT_EQ(p.legend_x.trimmed(), "2theta");
}

TEST(XYSigmaFiles, XydataInterpolationOntoTheDeclaredStep) {
    // A straight line: the natural spline reproduces it, so the grid values are known. The storage is the
    // file's line count (11), so trunc(0.3 / 0.05 + 1.05) = 7 grid points fit.
    const auto p = read_text(xydata("INTER 1.0 1.0 1 0.05", "10.0 21 1\n10.07 21.14 1\n10.13 21.26 1\n10.3 21.6 1\n"));
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    EXPECT_TRUE(p.constant_step);
    ASSERT_EQ(p.npts, 7);
    EXPECT_FLOAT_EQ(p.step, 0.05f);
    for (int k = 0; k < 7; ++k) {
        EXPECT_FLOAT_EQ(p.x[k], 10.0f + k * 0.05f);
        EXPECT_NEAR(p.y[k], 2.0f * p.x[k] + 1.0f, 2e-4f);
        EXPECT_NEAR(p.sigma[k], 1.0f, 1e-5f);
    }
    EXPECT_FLOAT_EQ(p.xmax, 10.3f);
    // A step finer than the file's lines: the grid takes the room it needs.
    const auto q = read_text(xydata("INTER 1.0 1.0 1 0.001", "10.0 21 1\n10.07 21.14 1\n10.3 21.6 1\n"));
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    EXPECT_EQ(q.npts, 301);
    EXPECT_FLOAT_EQ(q.step, 0.001f);
    EXPECT_NEAR(q.y[150], 2.0f * q.x[150] + 1.0f, 5e-4f);
    // Points given on the step (code 2) are sampled on it too.
    const auto g = read_text(xydata("INTER 1.0 1.0 2 0.05", "10.0 21 1\n10.05 21.1 1\n10.1 21.2 1\n"));
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    EXPECT_EQ(g.npts, 3);
    EXPECT_TRUE(g.constant_step);
    EXPECT_FLOAT_EQ(g.step, 0.05f);
}

TEST(XYSigmaFiles, HeaderLinesWithoutTheFirstDataLine) {
    std::string header = "stale";
    read_text("title\n! one\nLegend_Y=counts\n!\n!\n!\n1 2\n2 3\n", false, &header);
    EXPECT_EQ(header, "! one\0Legend_Y=counts\0!\0!\0!\0"s);
}

TEST(XYSigmaFiles, FailuresNameTheirLine) {
    struct Case {
        std::string text;
        std::string message;
        int line;
    };
    const std::string c6 = "t\n!\n!\n!\n!\n!\n";
    const Case cases[] = {
        {"", "End of file reading the first line", 0},
        {"title\nno numbers\n", "End of file reading the comment lines", 2},
        {"XYDATA\nA\nB\n", "End of file reading the heading", 3},
        {"XYDATA\nA\nB\nC\nD\nE\n", "End of file reading the lines before the data", 6},
        {"XYDATA\nA\nB\nC\nD\nINTER x 1 0 0\n1 2\n", "Unreadable interpolation line", 6},
        {xydata("INTER 1.0 1.0 3 0.05", "1 2\n2 3\n"), "Unknown interpolation code 3 (0, 1 or 2)", 6},
        {xydata("INTER 1.0 1.0 1 0.0", "1 2\n2 3\n"), "Interpolation step 0.00000 not positive", 6},
        {"XYDATA\nA\nB\nC\nTEMP warm\nE\n1 2\n2 3\n", "Unreadable temperature", 5},
        {"XYDATA\nA\nB\nC\nD\nE\n1 2 x\n2 3\n", "Unreadable point", 7},
        // points from line 1: six would be lost as comment lines
        {"1 2\n2 3\n3 4\n4 5\n5 6\n6 7\n7 8\n", "The six lines taken as comments (a file without the XYDATA heading) "
                                                 "read as points: six comment lines or the heading must come first", 6},
        // points among the comment lines, or among the five after XYDATA, would be passed over: refused
        // when the caller takes no notes
        {"! title\n1 2\n2 3\n!\n!\n!\n3 4\n4 5\n", "2 of the 6 lines taken as heading read as points, which would not be used: the heading must come first", 6},
        {"XYDATA\nA\nB\nC\nD\n1 2\n2 3\n3 4\n", "1 of the 5 lines taken as heading read as points, which would not be used: the heading must come first", 6},
        {c6 + "1 2\n2 3\n3 4 5 x\n", "Unreadable point", 9},
        {c6 + "1 2\n2 1e60\n", "Count or sigma that is not a finite number", 8},
        // the engine's refusals, one rule for both: a line that lost its count, abscissae out of order
        {c6 + "1 2\n2\n3 4\n", "Point without its count", 8},
        {c6 + "1 2\n3 4\n2 3\n", "Abscissa not increasing (2.00000 after 3.00000)", 9},
        {c6 + "1 2\n1 3\n", "Abscissa not increasing (1.00000 after 1.00000)", 8},
        {c6 + "1 2\n", "Fewer than two points read", 7},
        {c6 + "1 2\n1 2 -1\n", "Negative sigma", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        read_text(c.text);
        EXPECT_TRUE(Err_Pattern.Err_Flag);
        EXPECT_EQ(Err_Pattern.message(), c.message);
        EXPECT_EQ(Err_Pattern_Place.line, c.line);
    }
}

TEST(XYSigmaFiles, PlainNumbersAndScannedFieldsAgree) {
    // The second line goes through the scanner ("5+3" is two fields there); both paths give the same kind.
    // A line of two words holds a count, whatever the scanner split off; a negative sigma it splits off
    // ("5-3") is refused, as the engine's reader refuses it.
    auto p = read_text("t\n!\n!\n!\n!\n!\n1.5D1 +2. .5E-1\n20 5+3\n");
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    EXPECT_EQ(p.x[0], 15.0f);
    EXPECT_EQ(p.y[0], 2.0f);
    EXPECT_EQ(p.sigma[0], 0.05f * 0.05f);
    EXPECT_EQ(p.y[1], 5.0f);
    EXPECT_EQ(p.sigma[1], 5.0f);
    p = read_text("t\n!\n!\n!\n!\n!\n1.5D1 +2. .5E-1\n20 5-3\n");
    EXPECT_TRUE(Err_Pattern.Err_Flag);
    EXPECT_EQ(Err_Pattern_Place.line, 8);
}

// What the reader tells its caller: heading lines that read as points (not used), points without sigma
// among points with theirs, the window of abscissae the caller gives.
TEST(XYSigmaFiles, NotesAndWindow) {
    std::istringstream in("! title\n1 2\n2 3\n!\n!\n!\n3 4 2\n4 5\n5 6 1\n6 7 1\n");
    Diffraction_Pattern p;
    XYSigma_Reading r;
    r.file_name = "w.dat";
    r.x_high = 5.5f;
    Read_Pattern_XYSigma(in, p, false, nullptr, &r);
    ASSERT_FALSE(Err_Pattern.Err_Flag) << Err_Pattern.message();
    EXPECT_EQ(p.npts, 3); // 6 is beyond the window
    EXPECT_EQ(p.x[0], 3.0f);
    std::vector<std::string> notes;
    for (const auto& l : r.listing)
        if (l.note) notes.push_back(l.text);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], " => 2 of the 6 lines taken as heading in data file w.dat read as points; they are not used");
    EXPECT_EQ(notes[1], " => 1 of the 3 points of data file w.dat have no sigma: their variance is their count");
    EXPECT_EQ(p.sigma[1], 5.0f);
}

TEST(XYSigmaFiles, FitykSamplesAgreeWithXyconv) {
    for (const char* name : {"nacl01.dat", "SiC_Zn.dat"}) {
        SCOPED_TRACE(name);
        const std::string sample = std::string("/usr/share/fityk/samples/") + name;
        if (!std::filesystem::exists(sample) || !Reader_Fixture::have_xyconv()) {
            TESSERA_PEER_SKIP() << "fityk samples or xyconv missing";
        }
        const auto pts = Reader_Fixture::xyconv_points("text", sample);
        Diffraction_Pattern p;
        // Points from the first line: the six comment lines would take six of them, so it is refused.
        Read_Pattern_File(sample, p, "XYSIGMA");
        ASSERT_GE(pts.size(), 6u);
        EXPECT_TRUE(Err_Pattern.Err_Flag);
        EXPECT_EQ(Err_Pattern_Place.line, 6);
    }
}
