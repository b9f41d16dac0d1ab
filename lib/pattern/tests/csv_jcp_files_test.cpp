// CSV and JCP exports: header keywords, rows with and without commas, the JCP five-value lines and the
// count kept, bounded stores past the declared points, and the refusals.
#include <gtest/gtest.h>

#include "pattern/csv_jcp_files.hpp"
#include "reader_fixture.hpp"

using namespace TSML_Diffraction_Patterns;
using namespace Reader_Fixture;

namespace {

std::string csv_head(int npts) {
    return "Title 1,my scan\nK-Alpha1 wavelength,1.5405980\nK-Alpha2 wavelength,1.5444260\n"
           "Ratio K-Alpha2/K-Alpha1,0.5\nData angle range,10.0000,79.9800\nScan step size,0.02\n" +
           fmt("No. of points,%d\n", npts) + "[Scan points]\nAngle,Intensity\n";
}

std::string jcp_file(int npts, int lines, bool end = true) {
    std::string s = "JCP title line\n##$WAVELENGTH ALPHA1=1.54060\n##$WAVELENGTH ALPHA2=1.54439\n"
                    "##$INTENSITY RATIO ALPHA2/ALPHA1=0.5\n## FIRSTX=5.0\n## LASTX= 75.0\n## DELTAX=0.02\n" +
                    fmt("## NPOINTS=%d\n", npts) + "## XYDATA= X++<Y..Y>\n";
    for (int l = 0; l < lines; ++l) {
        // The abscissa and its blank fill 10 columns and each count 11, offsets the damaged files
        // below rely on. Lines start 0.1 apart, which is five steps of 0.02.
        s += fmt("%9.3f ", 5.0 + 0.1 * l);
        for (int k = 0; k < 5; ++k) s += fmt("%11d", 1000 * (5 * l + k + 1)); // no point: three implied decimals
        s += "\n";
    }
    if (end) s += "## END=\n";
    return s;
}

// Gives read_text a function of two arguments; Read_Pattern_Csv itself also accepts a place for
// the heading it read.
void read_csv(std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Csv(in, p); }
void read_jcp(std::istream& in, Diffraction_Pattern& p) { Read_Pattern_Jcp(in, p); }

} // namespace

TEST(Csv, HeaderAndRows) {
    std::string text = csv_head(3500);
    // Odd rows are split by a comma, even ones by blanks. The last abscissa is 10 + 0.02 * 3499 =
    // 79.98, the end the heading states.
    for (int i = 0; i < 3500; ++i) text += i % 2 ? fmt("%.4f,%d\n", 10.0 + 0.02 * i, i) : fmt("%.4f  %d\n", 10.0 + 0.02 * i, i);
    auto p = read_text(read_csv, text);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 3500);
    EXPECT_EQ(p.title.trimmed(), ",my scan");
    EXPECT_FLOAT_EQ(p.instrument_constants[0], 1.540598f);
    EXPECT_FLOAT_EQ(p.instrument_constants[2], 0.5f);
    EXPECT_FLOAT_EQ(p.xmin, 10.0f);
    EXPECT_FLOAT_EQ(p.xmax, 79.98f);
    EXPECT_FLOAT_EQ(p.step, 0.02f);
    EXPECT_FLOAT_EQ(p.x[1], 10.02f);
    EXPECT_FLOAT_EQ(p.y[3], 3.0f);
    EXPECT_FLOAT_EQ(p.sigma[0], 0.0f); // a zero count: no variance of its own: filled by Fill_Pattern_Variances
    EXPECT_FALSE(p.constant_step);

    // The heading as read, in the file's order, for a caller's listing.
    Export_Reading reading;
    // Reads into the pattern that still holds 3500 points. The seven entries expected are the
    // lines above [Scan points], so the angle range is entry 4 and the number of points entry 6.
    std::istringstream in(csv_head(4) + "10.0,1\n10.02,2\n10.04,3\n10.06,4\n");
    Read_Pattern_Csv(in, p, &reading);
    ASSERT_FALSE(failed()) << error_text();
    ASSERT_EQ(reading.heading.size(), 7u);
    EXPECT_EQ(reading.heading[0].text, ",my scan");
    EXPECT_FLOAT_EQ(reading.heading[4].b, 79.98f);
    EXPECT_EQ(reading.heading[6].count, 4);
}

TEST(Csv, RefusedFiles) {
    std::string short_rows = csv_head(5) + "10.0,1\n10.02,2\n";
    std::string text_row = csv_head(200);
    for (int i = 0; i < 99; ++i) text_row += fmt("%.4f,%d\n", 10.0 + 0.02 * i, 7);
    text_row += "11.98,n/a\n12.00,8\n";
    struct Case {
        std::string text, message;
        int line;
    } cases[] = {
        {"Title 1,x\n", " End of file before [Scan points]", 1},
        {csv_head(0), " Fewer than two points announced (No. of points)", 8},
        {"Scan step size,abc\n", " Unreadable value of a heading line", 1},
        {"[Scan points]\n", " Fewer than two points announced (No. of points)", 1},
        {short_rows, " End of file after 2 of 5 points", 11},
        {text_row, " Unreadable point", 109},
        {csv_head(3) + "10.0,1\n\n10.04,3\n", " Unreadable point", 11},
        {csv_head(2) + "10.0,nan\n", " Value that is not a finite number among the points", 10},
        {csv_head(3) + "10.0,1\n10.02,-2\n10.04,3\n", " Negative count", 11},
        {csv_head(3) + "10.0,1\n10.04,2\n10.02,3\n", " Abscissa not increasing (10.0200 after 10.0400)", 12},
        {csv_head(20000000), " Error in Intensity file, Number of points too large!", 8},
    };
    // The pattern returned is dropped, as the outcome is in the shared error state. Message and
    // line are both compared, so a refusal left over from the case before would show.
    for (const auto& c : cases) {
        (void)read_text(read_csv, c.text);
        EXPECT_TRUE(failed()) << c.text;
        EXPECT_EQ(error_text(), c.message) << c.text;
        EXPECT_EQ(Err_Pattern_Place.line, c.line) << c.text;
    }
}

TEST(Jcp, FiveValueLinesAndTheCountKept) {
    // The 701 lines hold 3505 counts; the last four lie past the declared 3501 and must not be
    // stored. Point 3501 is the first count of the last line, and its variance equals its count.
    auto p = read_text(read_jcp, jcp_file(3501, 701));
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 3501);
    EXPECT_EQ(p.title.trimmed(), "JCP title line");
    EXPECT_FLOAT_EQ(p.instrument_constants[1], 1.54439f);
    EXPECT_FLOAT_EQ(p.xmin, 5.0f);
    EXPECT_FLOAT_EQ(p.xmax, 75.0f);
    EXPECT_FLOAT_EQ(p.y[0], 1.0f); // 1000 under F11.3
    EXPECT_FLOAT_EQ(p.x[7], 5.1f + 2 * 0.02f); // each line steps from its own first abscissa
    EXPECT_FLOAT_EQ(p.sigma[3500], 3501.0f);

    // 3500 declared, on 700 full lines: every point kept.
    p = read_text(read_jcp, jcp_file(3500, 700));
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 3500);
    EXPECT_FLOAT_EQ(p.y[3499], 3500.0f);

    // "## LASTX=" needs a blank in column 10.
    std::string text = jcp_file(6, 2);
    // The blank moves to the end so the length stays the same. The line is then not recognised,
    // which is no error: xmax just stays 0.
    text.replace(text.find("## LASTX= 75.0"), 14, "## LASTX=75.0 ");
    p = read_text(read_jcp, text);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_FLOAT_EQ(p.xmax, 0.0f);
}

TEST(Jcp, RefusedFiles) {
    std::string early = jcp_file(6, 2);
    early.replace(early.find("## NPOINTS=6\n"), 13, "");
    early.insert(early.find("## END="), "## NPOINTS=6\n");
    std::string no_step = jcp_file(6, 2);
    no_step.replace(no_step.find("## DELTAX=0.02\n"), 15, "");
    std::string bad_step = jcp_file(6, 2);
    // The second decimal place holds a letter O, not a zero, so the value cannot be read as a
    // number.
    bad_step.replace(bad_step.find("## DELTAX=0.02"), 14, "## DELTAX=0.O2");
    std::string bad_line = jcp_file(6, 2);
    // The replacement is as long as the text it replaces, which keeps the counts in their columns;
    // only the abscissa is damaged.
    bad_line.replace(bad_line.find("   5.100 "), 9, "   5.1x0 ");
    // Eight points are declared so that the damaged counts fall among those to be kept. Past the
    // abscissa's 10 columns, 22 more skip two counts and reach the third: 5 + 3 = point 8.
    std::string blank = jcp_file(8, 2); // the third count of the second line, point 8, blank
    blank.replace(blank.find("    5.100 ") + 10 + 22, 11, std::string(11, ' '));
    std::string negative = jcp_file(8, 2);
    // Skips one count and so damages point 7. The value has its own decimal point, so the three
    // implied decimals do not apply and it reads as -7.
    negative.replace(negative.find("    5.100 ") + 10 + 11, 11, "     -7.000");
    std::string nan = jcp_file(8, 2);
    nan.replace(nan.find("    5.100 ") + 10, 11, "        NaN");
    struct Case {
        std::string text, message;
        int line;
    } cases[] = {
        {jcp_file(6, 2, false), " End of file before ## END=", 11},
        {jcp_file(0, 2), " Fewer than two points announced (NPOINTS)", 9},
        {jcp_file(11, 2), " End of the data after 10 of 11 points", 12}, // the data lines end early
        {bad_line, " Unreadable data line", 11},
        {blank, " Count missing at point 8", 11},
        {nan, " Value that is not a finite number among the intensities", 11},
        {negative, " Negative count", 11},
        {bad_step, " Unreadable value of a heading line", 7},
        {no_step, " No DELTAX line before XYDATA", 8},
        {early, " No NPOINTS line before XYDATA", 8},
        {"title\n## END=\n", " No XYDATA part", 2},
    };
    for (const auto& c : cases) {
        (void)read_text(read_jcp, c.text);
        EXPECT_TRUE(failed()) << c.text;
        EXPECT_EQ(error_text(), c.message) << c.text;
        EXPECT_EQ(Err_Pattern_Place.line, c.line) << c.text;
    }
}
