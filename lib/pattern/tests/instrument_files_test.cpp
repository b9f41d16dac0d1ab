// Facility instrument files: the RK2 fixed header with implied decimals, RM2 monitors and sigma flag,
// RK1 with its -1000 marker, and their refusals.
#include <gtest/gtest.h>

#include "pattern/instrument_files.hpp"
#include "reader_fixture.hpp"

using namespace TSML_Diffraction_Patterns;
using namespace Reader_Fixture;

namespace {

std::string rk2_file(int npts, bool trailer, const std::vector<int>& cells) {
    std::string s = "    1\nRK2 title   \n    1  12345\n";
    // monitor, 10 blanks, xmin, 45 blanks, step without its point, t_setting, ignored, t_sample
    s += fmt("%13.1f%10s%8.3f%45s%9s%9.3f%9.3f%9.3f\n", 123456.0, "", 10.0, "", "50", 300.0, 1.0, 295.5);
    s += fmt("%4d\n", npts);
    for (int i = 0; i < npts; ++i) {
        // A pair takes ten columns, two for the counter number and eight for the count, and the
        // counts run 100, 101 and so on. The modulo repeats the cells over the points: {0, 2, 1}
        // gives points 0 to 3 the values 0, 2, 1, 0. With npts 0 the loop body never runs and
        // cells is not read.
        s += fmt("%2d%8.1f", cells[static_cast<std::size_t>(i) % cells.size()], 100.0 + i);
        // A line closes after ten pairs or after the last one. Joining both conditions in one test
        // keeps a count such as 20 from ending with an additional blank line, which the reader
        // refuses among the pairs.
        if ((i + 1) % 10 == 0 || i + 1 == npts) s += "\n";
    }
    if (trailer) s += "         1\n";
    return s;
}

} // namespace

TEST(Rk2, HeaderColumnsAndCellVariances) {
    const std::string text = rk2_file(12, true, {0, 2, 1});
    const auto p = read_text(Read_Pattern_RK2, text);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 12);
    // The title is the second and third heading lines joined: the blanks that end the former are
    // dropped, then one blank and the four that lead the run line make the five seen here.
    EXPECT_EQ(p.title.trimmed(), "RK2 title     1  12345");
    EXPECT_FLOAT_EQ(p.monitor, 123456.0f);
    EXPECT_FLOAT_EQ(p.xmin, 10.0f);
    EXPECT_FLOAT_EQ(p.step, 0.05f); // the digits 50 under F9.3
    EXPECT_FLOAT_EQ(p.t_setting, 300.0f);
    EXPECT_FLOAT_EQ(p.t_sample, 295.5f);
    EXPECT_FLOAT_EQ(p.sigma[0], 100.0f); // no cell count: variance = counts
    // The second point has count 101 and cell number 2, so its variance is the count divided by
    // the cells, 50.5.
    EXPECT_FLOAT_EQ(p.sigma[1], 101.0f / 2.0f);
    // Twelve points span eleven steps, so the last abscissa is 10 + 11 * 0.05 = 10.55.
    EXPECT_FLOAT_EQ(p.xmax, 10.0f + 11 * 0.05f);

    // What crvk lists of the heading: the set count, the run numbers, the scan line's values, the bank.
    Rk2_Reading r;
    Diffraction_Pattern q;
    std::istringstream in(text);
    // The second entry point fills the same pattern and also hands back the heading as it was
    // read. It takes the stream by reference, hence the named stream.
    Read_Pattern_RK2_Reading(in, q, r);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(r.sets, 1);
    EXPECT_EQ(r.first_run, 1);
    EXPECT_EQ(r.run, 12345);
    // The scan values are indexed from 0 in column order: the step is the seventh, followed by
    // t_setting, the ignored value and t_sample at index 9.
    EXPECT_FLOAT_EQ(r.scan[6], 0.05f);
    EXPECT_FLOAT_EQ(r.scan[9], 295.5f);
    EXPECT_EQ(r.counters[1], 2);
    EXPECT_EQ(r.bank, 1);
    // The heading kept here is the five lines before the pairs, with the scan line and the point
    // count among them.
    EXPECT_EQ(r.heading.size(), 5u);
}

TEST(Rk2, DamagedFilesNameTheirLine) {
    const std::string good = rk2_file(12, true, {1});
    std::vector<std::string> lines;
    // Cuts the text at its newlines without keeping them. b is set in the loop condition, before a
    // moves past it, and text after a last newline would be dropped; rk2_file ends with one, so no
    // line is lost.
    for (std::size_t a = 0, b; (b = good.find('\n', a)) != std::string::npos; a = b + 1) lines.push_back(good.substr(a, b - a));
    const auto with = [&lines](std::size_t at, const std::string& text) {
        std::string s;
        for (std::size_t i = 0; i < lines.size(); ++i) s += (i == at ? text : lines[i]) + "\n";
        return s;
    };
    // The first ten pairs. Point k starts at column 10 * (k - 1), counted from 0, and its count
    // two columns later: point 4 has its count in columns 32 to 39. Cutting at 52 leaves five
    // whole pairs and the counter number of point 6, so it is the count of point 6 that is
    // missing. Replacements must keep the width, or the later fields shift and another error is
    // met first.
    const std::string& pairs = lines[5];
    // The NaN case of the scan line overwrites columns 23 to 30, which hold xmin after 13 columns
    // of monitor and 10 blanks. Some damage puts a letter O where a zero belongs, which must be
    // refused rather than read up to the letter.
    struct Case {
        std::string text, message;
        int line;
    } cases[] = {
        {with(0, "sets"), "Unreadable set count", 1},
        {with(2, "    1"), "Unreadable run-number line (two integers)", 3},
        {with(2, "    1  123.5"), "Run number not an integer", 3},
        {with(3, lines[3].substr(0, 23) + "     NaN" + lines[3].substr(31)), "Value that is not a finite number in the scan line", 4},
        {with(4, "   1"), "Fewer than two points announced", 5},
        {with(5, pairs.substr(0, 32) + "        " + pairs.substr(40)), "Count missing at point 4", 6},
        {with(5, pairs.substr(0, 52)), "Count missing at point 6", 6},
        {with(5, ""), "Blank line among the counter numbers and counts", 6},
        {with(5, pairs.substr(0, 32) + "   1O5.0" + pairs.substr(40)), "Unreadable counter numbers and counts", 6},
        {with(7, "bank one"), "Unreadable bank line after the data", 8},
    };
    for (const auto& c : cases) {
        (void)read_text(Read_Pattern_RK2, c.text);
        EXPECT_TRUE(failed()) << c.text;
        EXPECT_EQ(error_text(), c.message) << c.text;
        EXPECT_EQ(Err_Pattern_Place.line, c.line) << c.text;
    }
}

TEST(InstrumentFiles, RefusedFiles) {
    const std::string points = " Error in Intensity file, Number of points negative or zero!";
    std::string rk2_short = rk2_file(12, true, {1});
    // The eleventh pair opens the second line of pairs, so cutting there leaves ten points and no
    // bank line. The search text must match the pair format exactly: if it were not found, resize
    // would throw.
    rk2_short.resize(rk2_short.find(" 1   110.")); // the last line of pairs cut away
    // The two RM2 files that announce 0 points differ in their range line. Without one the end of
    // file is reported, with one the point count is, so the range is read before the count is
    // judged.
    struct Case {
        // A plain function pointer lets one table drive the three readers, which share this
        // signature.
        void (*reader)(std::istream&, Diffraction_Pattern&);
        std::string text, message; // messages compared without their trailing blanks
    } cases[] = {
        {Read_Pattern_RK2, "1\nb\n", "End of file reading the run-number line"},
        {Read_Pattern_RK2, rk2_file(12, false, {1}), "End of file reading the bank line after the data"},
        {Read_Pattern_RK2, rk2_file(0, true, {1}), points},
        {Read_Pattern_RK2, rk2_short, "End of file after 10 of 12 counter numbers and counts"},
        {Read_Pattern_RM2, "t\na\nb\n! only comments\n", "End of file reading the point line"},
        {Read_Pattern_RM2, "t\na\nb\n0 300 295 0 1 1\n", "End of file reading range"},
        {Read_Pattern_RM2, "t\na\nb\n0 300 295 0 1 1\n10 0.1 10.2\n", "Fewer than two points in the point line"},
        {Read_Pattern_RM2, "t\na\nb\n3 300 295 0 1 1\n10 0.1 10.2\n1 2\n", "End of file reading intensities"},
        {Read_Pattern_RM2, "t\na\nb\n3 300 295 0 1 1\n10 0.1 10.2\n1 inf 3\n",
         "Value that is not a finite number among the intensities"},
        {Read_Pattern_RK1, "t\n", "End of file reading the step"},
        {Read_Pattern_RK1, fmt("t\n%16s%8.3f\n%8.3f\n%8.0f%8.0f\n", "", 0.0, 10.0, 1.0, 1.0), "Step not within 0 to 36 degrees"},
        // a step that allows millions of lines costs nothing before they are there
        {Read_Pattern_RK1, fmt("t\n%16s%8s\n%8.3f\n%8.0f%8.0f\n", "", "0.000002", 10.0, 1.0, 1.0),
         "End of file reading the counts"},
        // the marker on the first data line leaves no point
        {Read_Pattern_RK1, fmt("t\n%16s%8.3f\n%8.3f\n%8.0f%8.0f\n 1 -1000\n", "", 0.05, 10.0, 1.0, 1.0),
         "Fewer than two points before the end line"},
    };
    for (const auto& c : cases) {
        (void)read_text(c.reader, c.text);
        EXPECT_TRUE(failed()) << c.text;
        EXPECT_EQ(error_text(), c.message) << c.text;
    }
}

TEST(Rm2, MonitorsAndSigmaFlag) {
    const std::string head = "RM2 title\nline 2\nline 3\n! Npoints TSample  TSetting Variance    Norm-Monitor           Monitor\n";
    // The counts are spread over two lines and read as one sequence until five are found. The
    // range end of 10.44 lies within a step of the fifth point at 10.4, so it still agrees with
    // the five points announced.
    auto p = read_text(Read_Pattern_RM2, head + "  5  300.0  295.0  0  2.0E+05  1.0E+05\n10.0 0.1 10.44\n100 200\n300 400 -500\n");
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 5);
    EXPECT_EQ(p.title.trimmed(), "RM2 title");
    EXPECT_FLOAT_EQ(p.t_sample, 300.0f);
    EXPECT_FLOAT_EQ(p.t_setting, 295.0f);
    EXPECT_FLOAT_EQ(p.monitor, 2.0e5f);
    EXPECT_FLOAT_EQ(p.xmax, 10.44f); // as written, not recomputed
    // With flag 0 the variance is the count times the ratio of the two monitors: 200 * 2.0E+05 /
    // 1.0E+05 = 400.
    EXPECT_FLOAT_EQ(p.sigma[1], 400.0f);
    EXPECT_FLOAT_EQ(p.sigma[4], 0.0f); // a negative count: no variance of its own: filled by Fill_Pattern_Variances
    EXPECT_FLOAT_EQ(p.x[4], 10.0f + 4 * 0.1f);

    p = read_text(Read_Pattern_RM2, head + "  5  300.0  295.0  0  2.0E+05  1\n10.0 0.1 10.4\n100 200 300 400 500\n");
    // A second monitor of 1 brings in no factor: the variance stays the count, 200, and is not
    // multiplied by 2.0E+05.
    EXPECT_FLOAT_EQ(p.sigma[1], 200.0f);

    p = read_text(Read_Pattern_RM2, head + "3 1 2 1 1 1\n10.0 0.1 10.2\n100 200 300\n0 3 0.0001\n");
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_FLOAT_EQ(p.sigma[0], 0.0f); // a sigma of 0 stays 0 (filled after the read)
    // With flag 1 a block of standard deviations follows the counts, and the record stores their
    // squares: 3 becomes 9, and 0.0001 becomes 1.0e-8.
    EXPECT_FLOAT_EQ(p.sigma[1], 9.0f);
    EXPECT_FLOAT_EQ(p.sigma[2], 1.0e-8f); // a small sigma is the data's own
}

TEST(Rk1, MarkerEndsTheDataAndMonitorFactor) {
    // The step stands after 16 columns, the first abscissa is alone on its line, and the two
    // monitors take eight columns each.
    std::string s = fmt("RK1 title\n%16s%8.3f\n%8.3f\n%8.0f%8.0f\n", "", 0.05, 10.0, 4.0e5, 2.0e5);
    for (int l = 0; l < 20; ++l) {
        // The counts rise by 10 from 10 to 2000, so a count tells which point it came from: point
        // n holds 10 * n. The first pair of a line has the counter count 0, the others 2.
        for (int j = 0; j < 10; ++j) s += fmt("%2d%6.0f", j == 0 ? 0 : 2, 10.0 * (l * 10 + j + 1));
        s += "\n";
    }
    s += fmt("%2d%6.0f\n", 1, -1000.0);
    auto p = read_text(Read_Pattern_RK1, s);
    ASSERT_FALSE(failed()) << error_text();
    // Of the 200 points written, the ten on the line before the marker are dropped along with the
    // marker, which leaves 190.
    EXPECT_EQ(p.npts, 190);
    EXPECT_EQ(p.y.size(), 190u);
    EXPECT_FLOAT_EQ(p.monitor, 4.0e5f);
    // The monitors give the factor 4.0e5 / 2.0e5 = 2. A counter count of 0 divides as 1, so the
    // variance is 10 * 2 / 1 = 20.
    EXPECT_FLOAT_EQ(p.sigma[0], 10.0f * 2.0f);  // no cells: one
    EXPECT_FLOAT_EQ(p.sigma[1], 20.0f * 2.0f / 2.0f);
    EXPECT_FLOAT_EQ(p.xmax, 10.0f + 189 * 0.05f);
    // The largest kept count is that of point 190. The dropped line holds 1910 to 2000, so a limit
    // taken before the cut would show 2000.
    EXPECT_FLOAT_EQ(p.ymax, 1900.0f);

    // A second monitor of 0: no factor.
    s.replace(s.find("  400000"), 16, fmt("%8.0f%8.0f", 4.0e5, 0.0));
    p = read_text(Read_Pattern_RK1, s);
    EXPECT_FLOAT_EQ(p.sigma[1], 20.0f / 2.0f);
}

// The heading format's refusals, each at its line (what crvk's Ins 5, lamellor and quintaro all refuse).
TEST(Rm2, DamagedFilesNameTheirLine) {
    const std::string head = "RM2 title\nline 2\nline 3\n  ! Npoints TSample TSetting Variance Norm-Monitor Monitor\n";
    // The head has four lines, which puts the point line at 5, the range at 6, the counts at 7 and
    // 8 and the deviations at 9. The range gives (10.4 - 10.0) / 0.1 + 1 = 5 points, in step with
    // the point line.
    const std::string point = "  5  300.0  295.0  1  2.0E+05  1.0E+05\n", range = "10.0 0.1 10.4\n";
    const std::string counts = "100 200 300\n400 500\n", sigmas = "10 14.1 17.3 20 22.4\n";
    // a comment line after blanks, and blank and comment lines after the data, are read
    auto p = read_text(Read_Pattern_RM2, head + point + range + counts + sigmas + "\n! end\n");
    ASSERT_FALSE(failed()) << error_text();
    // The fourth deviation, 20, is stored as its square.
    EXPECT_FLOAT_EQ(p.sigma[3], 400.0f);
    Rm2_Reading r;
    {
        std::istringstream in(head + point + range + counts + sigmas);
        Diffraction_Pattern q;
        Read_Pattern_RM2_Reading(in, q, r);
    }
    EXPECT_EQ(r.heading.size(), 4u);
    EXPECT_EQ(r.isig, 1);
    EXPECT_FLOAT_EQ(r.monitors[1], 1.0e5f);
    EXPECT_EQ(r.point_line, 5);
    EXPECT_EQ(r.range_line, 6);
    struct Case {
        std::string text, message;
        int line;
    } cases[] = {
        {"t\na\n", "End of file reading the heading", 2},
        {head, "End of file reading the point line", 4},
        {head + "  5  300.0  295.0  1  2.0E+05\n" + range, "Unreadable point line", 5},
        {head + "  5.5  300.0  295.0  1  2.0E+05  1.0E+05\n" + range, "Unreadable point line", 5},
        {head + "  5  NaN  295.0  1  2.0E+05  1.0E+05\n" + range, "Unreadable point line", 5},
        {head + "  1  300.0  295.0  1  2.0E+05  1.0E+05\n10.0 0.1 10.0\n", "Fewer than two points in the point line", 5},
        {head + point + "10.0 0.O5 10.4\n", "Unreadable range", 6},
        {head + point + "10.0 0 10.4\n", "Zero or unreadable step of the range", 6},
        {head + point + "10.0 0.1 10.5\n" + counts + sigmas, "The point line gives 5 points, the range 6", 6},
        {head + point + range + "100 2O0 300\n400 500\n" + sigmas, "Unreadable intensities", 7},
        {head + point + range + counts + "10 14.1 nan 20 22.4\n", "Value that is not a finite number among the standard deviations", 9},
        {head + point + range + counts + "10 14.1\n", "End of file reading standard deviations", 9},
        {head + point + range + counts + sigmas + "30\n", "Data after the standard deviations that the heading announces", 10},
        {head + "  5  300.0  295.0  0  2.0E+05  1.0E+05\n" + range + counts + sigmas,
         "Data after the intensities that the heading announces", 9},
    };
    for (const auto& c : cases) {
        (void)read_text(Read_Pattern_RM2, c.text);
        EXPECT_TRUE(failed()) << c.text;
        EXPECT_EQ(error_text(), c.message) << c.text;
        EXPECT_EQ(Err_Pattern_Place.line, c.line) << c.text;
    }
}

namespace {

// An RK1 file: the heading, lines of ten pairs (counter count 2, counts 10, 20, ...), then the end line.
std::vector<std::string> rk1_lines(int data_lines, float step = 0.05f) {
    std::vector<std::string> out = {"RK1 title TSAMP 1.5", fmt("%16s%8.3f", "", step), fmt("%8.3f", 10.0),
                                    fmt("%8.0f%8.0f", 4.0e5, 2.0e5)};
    for (int l = 0; l < data_lines; ++l) {
        std::string s;
        for (int j = 0; j < 10; ++j) s += fmt("%2d%6.0f", 2, 10.0 * (l * 10 + j + 1));
        out.push_back(s);
    }
    // The end line is the last element; the cases below rely on this when they drop it or insert a
    // line before it.
    out.push_back(fmt("%2d%6.0f", 1, -1000.0));
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

} // namespace

// The multidetector format's refusals, each at its line; the line before the end line may lose counts
// (its points are not kept), a kept one may not.
TEST(Rk1, DamagedFilesNameTheirLine) {
    auto good = rk1_lines(20);
    auto p = read_text(Read_Pattern_RK1, joined(good));
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 190);
    EXPECT_FLOAT_EQ(p.t_sample, 1.5f);
    auto last_short = good;
    // Index 23 is the last data line before the end line. Twenty columns keep two pairs of eight
    // and four columns of the third.
    last_short[4 + 19].resize(20);
    p = read_text(Read_Pattern_RK1, joined(last_short));
    EXPECT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 190);
    // 18/36 = 0.5: one line of 180 degrees, then the end line (or the end of the file) only
    auto wide = rk1_lines(1, 36.0f);
    (void)read_text(Read_Pattern_RK1, joined(wide));
    EXPECT_EQ(error_text(), "Fewer than two points before the end line");
    // Damages a copy, so the cases do not build on one another and rec stays a valid reference
    // into good.
    const auto with = [&good](std::size_t at, const std::string& text) {
        auto c = good;
        c[at] = text;
        return joined(c);
    };
    const std::string& rec = good[9];
    auto blank = good;
    blank.insert(blank.begin() + 9, "");
    auto over = rk1_lines(2, 9.0f); // two lines allowed
    over.insert(over.end() - 1, over[4]);
    struct Case {
        std::string text, message;
        int line;
    } cases[] = {
        {with(0, "title TSAMP x"), "Unreadable TSAMP value", 1},
        {with(1, fmt("%16s%8s", "", "0.O5")), "Unreadable step", 2},
        {with(2, "     NaN"), "Value that is not a finite number in the first abscissa", 3},
        {joined({good[0], good[1], good[2]}), "End of file reading the monitors", 3},
        {with(1, fmt("%16s%8.3f", "", 40.0)), "Step not within 0 to 36 degrees", 2},
        {with(9, rec.substr(0, 26) + "   1O5" + rec.substr(32)), "Unreadable counts", 10},
        {with(9, rec.substr(0, 26) + "   NaN" + rec.substr(32)), "Value that is not a finite number among the counts", 10},
        {with(9, rec.substr(0, 26) + "      " + rec.substr(32)), "Count missing at point 54", 10},
        {with(9, rec.substr(0, 44)), "Count missing at point 56", 10},
        {with(9, rec.substr(0, 24) + "-1" + rec.substr(26)), "Negative counter count at point 54", 10},
        {joined(blank), "Blank line among the counts", 10},
        {joined(std::vector<std::string>(good.begin(), good.end() - 1)), "End of file reading the counts", 24},
        {joined(over), "Data after the 2 lines of 180 degrees", 7},
        {joined(rk1_lines(1)), "Fewer than two points before the end line", 6},
    };
    for (const auto& c : cases) {
        (void)read_text(Read_Pattern_RK1, c.text);
        EXPECT_TRUE(failed()) << c.text;
        EXPECT_EQ(error_text(), c.message) << c.text;
        EXPECT_EQ(Err_Pattern_Place.line, c.line) << c.text;
    }
}

// RM2 deviations are free format over any lines: one below zero is refused at the line that holds it (its
// square would pass for a measured variance); counts below zero are kept as written.
TEST(Rm2, NegativeDeviationRefusedAtItsLineNegativeCountKept) {
    const std::string head = "t\na\nb\n! comment\n6 300 295 1 0 0\n10 0.1 10.5\n-3 4 5\n6 7 8\n";
    struct Case {
        std::string sigmas;
        int line; // 0: read
    } cases[] = {
        {"1 2\n3 4 5 6\n", 0},
        {"1 2\n3 4 -5 6\n", 10},
        {"-1 2\n3 4 5 6\n", 9},
        {"1 2 3 4 5\n-6\n", 10},
        {"1 2\n3*2 -1.5\n", 10},
    };
    for (const auto& c : cases) {
        const auto p = read_text(Read_Pattern_RM2, head + c.sigmas);
        if (c.line) {
            EXPECT_TRUE(failed()) << c.sigmas;
            // The 24 characters compared end just before the point number, so the table pins the
            // line and leaves the number open.
            EXPECT_EQ(error_text().substr(0, 24), "Negative sigma at point ") << c.sigmas;
            EXPECT_EQ(Err_Pattern_Place.line, c.line) << c.sigmas;
            // The checks below need a pattern that was read, so a refused case must leave the loop
            // body here.
            continue;
        }
        ASSERT_FALSE(failed()) << error_text();
        ASSERT_EQ(p.npts, 6);
        EXPECT_FLOAT_EQ(p.y[0], -3.0f);
        EXPECT_FLOAT_EQ(p.sigma[0], 1.0f);
        // The deviations of the case that is read are 1 to 6, so the fifth point stores 5 * 5 =
        // 25.
        EXPECT_FLOAT_EQ(p.sigma[4], 25.0f);
    }
}
