// PANalytical export files: the layout by extension, CSV, UDF and JCP headers and data, XRDML scans
// summed, and UDF and XRDML files read back against xylib's xyconv (tests/data/panalytical,
// tools/panalytical_files/make_panalytical.py).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refine/data/panalytical.hpp"
#include "reader_fixture.hpp"

namespace {

using data_tests::Reader_Run;
using data_tests::read_xy;
using data_tests::Xy;
using data_tests::slurp;

// Every refusal in these tests stops with this same text. The cause goes to the messages, so a
// test that checks the stop alone could pass for the wrong reason.
const std::string Common = " Error on Intensity file, check your Ins parameter!";

const std::string Data = std::string(TESSERA_TEST_DATA) + "/panalytical/";

// The case name picks both the input and its .xy reference. Abscissas may differ by 1e-4, since
// they are computed in 32-bit floats, while counts must be equal.
TEST(Panalytical, UdfAndXrdmlAgreeWithXyconv) {
    struct Case {
        const char* name;
        const char* ext;
    };
    for (const Case c : {Case{"scan", ".udf"}, Case{"one", ".xrdml"}}) {
        SCOPED_TRACE(c.name);
        Reader_Run r(3000);
        r.data(1, c.name, c.ext, slurp(Data + c.name + c.ext), 13);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        const Xy ref = read_xy(Data + c.name + ".xy");
        // Checked before the loop, which takes its length from the reference: extra points in the
        // pattern would otherwise go unnoticed.
        ASSERT_EQ(r.st->Pat.NPTS(1), static_cast<int>(ref.x.size()));
        EXPECT_EQ(r.st->Pat.Const_Step(1), 1);
        for (std::size_t i = 0; i < ref.x.size(); ++i) {
            // The reference vectors start at 0, the pattern's columns at 1.
            const int j = static_cast<int>(i) + 1;
            ASSERT_NEAR(r.txv(j), ref.x[i], 1e-4) << i;
            ASSERT_EQ(r.y(j), ref.y[i]) << i;
        }
    }
}

TEST(Panalytical, XrdmlScansSummedAndRefused) {
    {
        Reader_Run r(3000);
        // The content of two.xrdml is written under a mixed-case extension, so this run also goes
        // through the choice of layout regardless of case.
        r.data(1, "two", ".Xrdml", slurp(Data + "two.xrdml"), 13);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_EQ(r.st->Pat.NPTS(1), 1000);
        // 1000 points have 999 intervals between them, so 10 degrees give a step of 0.01001, not
        // 0.01.
        EXPECT_FLOAT_EQ(r.st->Pat.STEP(1), 10.0f / 999.0f);
        EXPECT_FLOAT_EQ(r.y(1), 300.0f); // 150 of each scan
        // Scans are added point by point: 153 of the first and 161 of the second make 314.
        EXPECT_FLOAT_EQ(r.y(2), 150.0f + 3 + 150 + 11);
    }
    const std::string head = "<positions axis=\"2Theta\" unit=\"deg\">\n<startPosition>10</startPosition>\n"
                             "<endPosition>10.3</endPosition>\n";
    const std::string counts = "<intensities unit=\"counts\">";
    // Each refused naming its line of the file, as lamellor and quintaro refuse it.
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } bad[] = {
        {"longer", head + counts + "1 2 0 4</intensities>\n" + counts + "1 2 3 4 5</intensities>\n",
         " => Scan 2 holds 5 counts, the first 4: scans are added point by point in data file {}, line 5"},
        {"newtag", head + "<counts unit=\"counts\">1 2 3 4</counts>\n",
         " => No <intensities unit=\"counts\"> line in the measurement in data file {}, line 3"},
        {"noend", "<positions axis=\"2Theta\" unit=\"deg\">\n<startPosition>10</startPosition>\n",
         " => End of file before the end position in data file {}, line 2"},
        {"noaxis", "<xrdMeasurement>\n", " => End of file before the 2Theta positions in data file {}, line 1"},
        {"word", head + counts + "1 x 3 4</intensities>\n", " => Unreadable intensities in data file {}, line 4"},
        {"comma", head + counts + "1,2,3,4</intensities>\n", " => Unreadable intensities in data file {}, line 4"},
        {"nan", head + counts + "1 2 NaN 4</intensities>\n",
         " => Value that is not a finite number among the intensities in data file {}, line 4"},
        {"one", head + counts + "7</intensities>\n", " => Fewer than two counts in the first scan in data file {}, line 4"},
        {"start", "<positions axis=\"2Theta\" unit=\"deg\">\n<startPosition>1O</startPosition>\n",
         " => Unreadable start position in data file {}, line 2"},
        {"wave", "<kAlpha1 unit=\"Angstrom\">1.54O6</kAlpha1>\n" + head + counts + "1 2 3 4</intensities>\n",
         " => Unreadable wavelength or ratio in data file {}, line 1"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        // A new run for each case keeps the messages of one refusal from satisfying the check of
        // the next.
        Reader_Run r;
        r.data(1, c.name, ".xrdml", c.text, 13);
        EXPECT_EQ(r.stop_of(1), Common);
        EXPECT_TRUE(r.said(c.message, std::string(c.name) + ".xrdml")) << r.all_messages();
    }
    // Read whole: counts separated by tabs, written with a point, and the wavelengths before the positions.
    for (const std::string& scan : {std::string("1\t2\t0\t4"), std::string("1.0 2.0 0.0 4.0")}) {
        Reader_Run r;
        r.data(1, "forms", ".xrdml", "<kAlpha1 unit=\"Angstrom\">1.5406</kAlpha1>\n" + head + counts + scan + "</intensities>\n", 13);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_EQ(r.st->Pat.NPTS(1), 4);
        // The last of the four counts is checked because a reader that stopped at the first tab or
        // decimal point would not reach it.
        EXPECT_FLOAT_EQ(r.y(4), 4.0f);
    }
    {
        // A zero count stays 0, without a variance of its own (filled at the set-up).
        Reader_Run r;
        r.data(1, "zero", ".xrdml", head + "<intensities unit=\"counts\">1 2 0 4</intensities>\n", 13);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_FLOAT_EQ(r.y(3), 0.0f);
        EXPECT_FLOAT_EQ(r.var(3), 0.0f);
        // Three intervals over 0.3 degrees. The tolerance is needed because 10.3 has no exact
        // float, so the difference from 10 is slightly off 0.3.
        EXPECT_NEAR(r.st->Pat.STEP(1), 0.1f, 1e-6);
    }
}

TEST(Panalytical, ExtensionChoosesTheLayout) {
    // A complete document that reads under the right extension, so a refusal below comes from the
    // extension and not from the content.
    const std::string xrdml = "<positions axis=\"2Theta\" unit=\"deg\">\n<startPosition>10</startPosition>\n"
                              "<endPosition>10.3</endPosition>\n<intensities unit=\"counts\">1 2 3 4</intensities>\n";
    // Any case, as lamellor and quintaro choose (one rule, Panalytical_Layout_Of).
    for (const char* ext : {".XRDML", ".xrdml", ".Xrdml", ".xRDML", ".xrdML"}) {
        Reader_Run r;
        r.data(1, "x", ext, xrdml, 13);
        EXPECT_EQ(r.stop_of(1), "") << ext;
    }
    // The whole extension has to match: .xrd is the beginning of .xrdml and is still refused.
    for (const char* ext : {".cSV", ".dat", ".xrd", ".txt"}) {
        Reader_Run r;
        r.data(1, "x", ext, xrdml, 13);
        EXPECT_EQ(r.stop_of(1), Common) << ext;
        // The stop text is the same for all four, so the message decides whether the extension was
        // unknown or a reader was chosen and failed.
        const bool named = r.all_messages().find(std::string("Extension \"") + ext + "\" of no PANalytical layout") !=
                           std::string::npos;
        // .cSV names the CSV reader, which finds no [Scan points] in an XRDML document.
        EXPECT_EQ(named, std::string(ext) != ".cSV") << r.all_messages();
    }
}

TEST(Panalytical, CsvReadsTheAnnouncedRows) {
    std::string text = "[Measurement conditions]\nTitle 1,PbSO4\nK-Alpha1 wavelength,1.54060\n"
                       "Data angle range,10.0000,29.9800\nScan step size,0.020\nNo. of points,1000\n"
                       "[Scan points]\nAngle,Intensity\n";
    for (int i = 0; i < 1000; ++i) {
        char f[40];
        // Row i = 5 gets a zero count and becomes point 6, whose intensity and variance are both
        // checked to stay 0.
        std::snprintf(f, sizeof f, "%.4f,%d\n", 10.0 + 0.02 * i, i == 5 ? 0 : 100 + i);
        text += f;
    }
    Reader_Run r(1100);
    // The added blank line comes after the 1000 announced rows and must not be taken for an
    // unreadable point.
    r.data(1, "c", ".csv", text + "\n", 13);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    const auto& p = r.st->Pat;
    EXPECT_EQ(p.NPTS(1), 1000);
    // Angles are read row by row here, and the pattern is not marked as one of constant step,
    // unlike the UDF and XRDML scans above.
    EXPECT_EQ(p.Const_Step(1), 0);
    EXPECT_FLOAT_EQ(p.THMIN(1), 10.0f);
    EXPECT_FLOAT_EQ(p.THMAX(1), 29.98f);
    EXPECT_FLOAT_EQ(p.STEP(1), 0.02f);
    EXPECT_FLOAT_EQ(r.txv(2), 10.02f);
    EXPECT_FLOAT_EQ(r.y(6), 0.0f);
    EXPECT_FLOAT_EQ(r.var(6), 0.0f);
    const auto out = r.listing();
    // The title is listed with its comma, since it is the text that follows "Title 1" in the
    // heading line.
    for (const char* line : {" -> Data angle range:   10.00000  29.98000", " -> No. of points:  1000",
                             " -> Title of data file: ,PbSO4", " -> K-Alpha1 wavelength:    1.54060",
                             " -> Scan step size:   0.020000"})
        EXPECT_NE(std::find(out.begin(), out.end(), line), out.end()) << line;

    // Rows missing before the announced count: the file is damaged, not a shorter scan.
    const std::size_t row_999 = text.find("29.9600");
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } bad[] = {
        {"blank", text.substr(0, row_999) + "\n", " => Unreadable point in data file {}, line 1007"},
        {"short", text.substr(0, row_999), " => End of file after 998 of 1000 points in data file {}, line 1006"},
        {"eof", "Title 1,x\nNo. of points,10\n", " => End of file before [Scan points] in data file {}, line 2"},
        {"word", "Title 1,x\nNo. of points,1O\n", " => Unreadable value of a heading line in data file {}, line 2"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        // Room for 1100 points again, so the announced 1000 fit and the point limit is not what
        // stops the run.
        Reader_Run e(1100);
        e.data(1, c.name, ".csv", c.text, 13);
        EXPECT_EQ(e.stop_of(1), Common);
        EXPECT_TRUE(e.said(c.message, std::string(c.name) + ".csv")) << e.all_messages();
    }
}

TEST(Panalytical, UdfHeadingListedAndShortFileRefused) {
    std::string head = "SampleIdent,Sample5 ,/\nLabdaAlpha1,     1.54060,/\nDataAngleRange,  10.0000,  20.0000,/\n"
                       "ScanStepSize,    0.020,/\nRawScan\n";
    std::string text = head;
    // 63 lines of 8 make 504 counts, three more than the 501 the heading implies.
    for (int l = 0; l < 63; ++l) {
        for (int i = 0; i < 8; ++i) text += "     100,";
        text += "\n";
    }
    Reader_Run r(600);
    r.data(1, "u", ".udf", text, 13);
    ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
    // int(500 + 1.2) = 501 points; the rest of the last line is not read.
    EXPECT_EQ(r.st->Pat.NPTS(1), 501);
    // The count is derived from range and step, and the 0.2 beyond the one extra end point absorbs
    // rounding: a quotient of 499.99 still gives int(501.19) = 501. The last point is then 10 +
    // 500 * 0.02 = 20.
    EXPECT_FLOAT_EQ(r.st->Pat.THMAX(1), 10.0f + 500 * 0.02f);
    const auto out = r.listing();
    for (const char* line : {" -> Sample Identification: Sample5 ,/", " -> K-Alpha1 wavelength:    1.54060",
                             " -> Data angle range:   10.00000  20.00000", " -> Scan step size:   0.020000",
                             " -> No. of points:   501"})
        EXPECT_NE(std::find(out.begin(), out.end(), line), out.end()) << line;
    // A file that ends before the last count is damaged, not a shorter scan.
    text.resize(text.rfind("\n", text.size() - 2) + 1);
    Reader_Run s(600);
    s.data(1, "us", ".udf", text, 13);
    EXPECT_EQ(s.stop_of(1), Common);
    EXPECT_TRUE(s.said(" => End of file after 496 of 501 intensities in data file {}, line 67", "us.udf")) << s.all_messages();
    Reader_Run b(600);
    b.data(1, "ub", ".udf", head + "     100,     abc,\n", 13);
    EXPECT_EQ(b.stop_of(1), Common);
    EXPECT_TRUE(b.said(" => Unreadable intensities in data file {}, line 6", "ub.udf")) << b.all_messages();
}

// Builds a file of six heading lines, rows of an abscissa and up to five counts, and an END line.
// The announced and written numbers are separate so that a file can promise more points than it
// holds. LASTX stays 80 whatever the number of points.
std::string jcp(int announced, int written) {
    std::string s = "## TITLE= synthetic\n## FIRSTX= 10.000\n## LASTX= 80.000\n## DELTAX= 0.020\n## NPOINTS= " +
                    std::to_string(announced) + "\n## XYDATA= X++<Y..Y>\n";
    for (int j = 0; j < written; j += 5) {
        char f[96];
        std::snprintf(f, sizeof f, "%9.3f ", 10.0 + 0.02 * j);
        s += f;
        // The second condition ends the last row early when the points are no multiple of five: 12
        // points give rows of 5, 5 and 2.
        for (int i = 0; i < 5 && j + i < written; ++i) {
            // Point j + i + 1 has the count 100 + j + i, so each count identifies its point and a
            // lost or repeated one shifts the last value.
            std::snprintf(f, sizeof f, "%11.3f", 100.0 + j + i);
            s += f;
        }
        s += "\n";
    }
    return s + "## END=\n";
}

TEST(Panalytical, JcpKeepsEveryAnnouncedPoint) {
    // 3501 points fill 10 to 80 by 0.02 and leave one count alone in the last row; 3500 end on a
    // full row.
    for (const int n : {3501, 3500}) {
        Reader_Run r(4000);
        r.data(1, "j", ".jcp", jcp(n, n), 13);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_EQ(r.st->Pat.NPTS(1), n);
        EXPECT_FLOAT_EQ(r.y(n), 100.0f + n - 1);
        EXPECT_NEAR(r.txv(n), 10.0f + 0.02f * (n - 1), 1e-3);
    }
    {
        Reader_Run r(4000);
        r.data(1, "j", ".jcp", jcp(12, 12), 13);
        ASSERT_EQ(r.stop_of(1), "") << r.all_messages();
        EXPECT_FLOAT_EQ(r.st->Pat.THMIN(1), 10.0f);
        // The limit is the LASTX of the heading, although the twelfth point lies at 10.22.
        EXPECT_FLOAT_EQ(r.st->Pat.THMAX(1), 80.0f);
        const auto out = r.listing();
        for (const char* line : {" -> Title:  synthetic", " -> Initial angle:   10.00000", " -> Final   angle:   80.00000",
                                 " -> Scan step size:   0.020000", " -> No. of points:    12"})
            EXPECT_NE(std::find(out.begin(), out.end(), line), out.end()) << line;
    }
    // Fewer points than announced: the data part ends early, the file is damaged.
    Reader_Run s(4000);
    s.data(1, "js", ".jcp", jcp(3500, 1000), 13);
    EXPECT_EQ(s.stop_of(1), Common);
    EXPECT_TRUE(s.said(" => End of the data after 1000 of 3500 points in data file {}, line 207", "js.jcp")) << s.all_messages();
}

} // namespace
