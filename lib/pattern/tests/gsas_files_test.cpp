// GSAS banks: the PbSO4 laboratory pattern against an independent numpy reading of its columns, the
// STD, ESD and ALT layouts with their units, bank selection, and every form the reader must refuse.
#include <gtest/gtest.h>

#include <fstream>

#include "pattern/gsas_files.hpp"
#include "pbso4_reference.hpp"
#include "reader_fixture.hpp"

using namespace TSML_Diffraction_Patterns;
using namespace Reader_Fixture;

namespace {

Diffraction_Pattern read_gsas(const std::string& text, std::string_view tof = {}) {
    std::istringstream in(text);
    Diffraction_Pattern p;
    Read_Pattern_Gsas(in, p, tof);
    return p;
}

// ALT triples: abscissa (F8.0, in 1/32 microsecond), intensity (F7.4), sigma (F5.4), four to a line,
// written with their points.
std::string alt_lines(const std::vector<std::array<double, 3>>& v) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) {
        s += fmt("%8.0f%7.1f%5.1f", v[i][0], v[i][1], v[i][2]);
        if ((i + 1) % 4 == 0 || i + 1 == v.size()) s += "\n";
    }
    return s;
}

} // namespace

TEST(Gsas, PbSO4MatchesNumpyReading) {
    std::ifstream f(Pbso4_Data::Pbso4, std::ios::binary);
    ASSERT_TRUE(f.good());
    Diffraction_Pattern p;
    Read_Pattern_Gsas(f, p);
    ASSERT_FALSE(failed()) << error_text();
    const auto ref = Pbso4_Data::pbso4_reference();
    ASSERT_EQ(ref.size(), 6001u);
    ASSERT_EQ(p.npts, 6001);
    EXPECT_FLOAT_EQ(p.xmin, 10.0f);
    EXPECT_FLOAT_EQ(p.step, 0.025f);
    EXPECT_TRUE(p.constant_step);
    EXPECT_EQ(p.title.trimmed().substr(0, 23), "  10.000   0.025 159.00");
    for (std::size_t i = 0; i < ref.size(); ++i) {
        ASSERT_EQ(p.x[i], ref[i].x) << i;
        ASSERT_EQ(p.y[i], ref[i].y) << i;
        ASSERT_EQ(p.sigma[i], ref[i].v) << i;
    }
}

TEST(Gsas, LayoutsAndUnits) {
    // Constant wavelength STD: hundredths of a degree, counters 0 taken as 1.
    auto p = read_gsas("my title\nBANK 1 4 1 CONST 1000 5 0 0 STD\n 0   100 2   100 1    30 0   -20\n");
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_FLOAT_EQ(p.xmin, 10.0f);
    EXPECT_FLOAT_EQ(p.step, 0.05f);
    EXPECT_FLOAT_EQ(p.xmax, 10.15f);
    EXPECT_FLOAT_EQ(p.sigma[0], 100.0f);
    EXPECT_FLOAT_EQ(p.sigma[1], 50.0f);
    EXPECT_FLOAT_EQ(p.y[3], -20.0f);
    EXPECT_FLOAT_EQ(p.sigma[3], 0.0f); // a negative count: no variance of its own: filled by Fill_Pattern_Variances
    EXPECT_EQ(p.title.trimmed(), "my title");

    // The first line is the BANK line and also the title; ESD pairs, a deviation of 3 is a variance of 9.
    p = read_gsas("BANK 1 2 1 CONST 1000 5 0 0 ESD\n     100       3     200       4\n");
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.title.trimmed(), "BANK 1 2 1 CONST 1000 5 0 0 ESD");
    EXPECT_FLOAT_EQ(p.sigma[0], 9.0f);
    EXPECT_FLOAT_EQ(p.y[1], 200.0f);

    // Time-of-flight STD: ten intensities of 8 columns, coefficients unscaled.
    p = read_gsas("t\nBANK 1 3 1 CONST 5000 2.5 0 0\n     10.     20.     30.\n", "TOF");
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_FLOAT_EQ(p.xmin, 5000.0f);
    EXPECT_FLOAT_EQ(p.sigma[2], 30.0f);

    // ALT with RALF: abscissae / 32, counts per microsecond times 1000, the last edge dropped.
    p = read_gsas("t\nBANK 1 3 1 RALF 3200 32 0 0 ALT\n" + alt_lines({{3200, 10, 2}, {3232, 20, 3}, {3296, 5, 1}}), "TOF");
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 2);
    EXPECT_FLOAT_EQ(p.x[0], 100.0f);
    EXPECT_FLOAT_EQ(p.x[1], 101.0f);
    EXPECT_FLOAT_EQ(p.y[0], 10000.0f);
    EXPECT_FLOAT_EQ(p.y[1], 10000.0f);
    EXPECT_FLOAT_EQ(p.sigma[0], 2000.0f * 2000.0f);
    EXPECT_FLOAT_EQ(p.xmin, 100.0f);
    EXPECT_FLOAT_EQ(p.step, 1.0f);
    EXPECT_FLOAT_EQ(p.xmax, 101.0f);
    EXPECT_FALSE(p.constant_step);

    // ALT with CONST: xmin and the step are those of the abscissae, divided by 32 as they are.
    p = read_gsas("t\nBANK 1 2 1 CONST 3200 32 0 0 ALT\n" + alt_lines({{3200, 10, 2}, {3232, 20, 3}}), "TOF");
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_FLOAT_EQ(p.xmin, 100.0f);
    EXPECT_FLOAT_EQ(p.step, 1.0f);
    EXPECT_FLOAT_EQ(p.x[1], 101.0f);
    EXPECT_FLOAT_EQ(p.xmax, 101.0f);
    EXPECT_FLOAT_EQ(p.sigma[1], 9.0f);
}

TEST(Gsas, BankSelection) {
    const std::string two = "t\nBANK 1 2 1 CONST 1000 5 0 0 STD\n     10.     20.\nBANK 2 3 1 CONST 2000 5 0 0 STD\n"
                            "     1.      2.      3.\n";
    auto p = read_gsas(two, "TOF2");
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 3);
    EXPECT_FLOAT_EQ(p.xmin, 2000.0f);
    p = read_gsas(two, "TOF ");
    EXPECT_EQ(p.npts, 2);
    (void)read_gsas(two, "TOF3");
    EXPECT_EQ(error_text(), " Error in Intensity file, BANK number:  3 not found!");
}

// The BANK line's faults and the records' faults, each named with its line: what would otherwise
// be read as a 0, a point passed over or a bank cut short.
TEST(Gsas, RefusedFiles) {
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += " 1    10";
    std::string eighth = "1\n2\n3\n4\n5\n6\n7\nBANK 1 2 1 CONST 1000 5 0 0 STD\n 1    10 1    20\n";
    struct Case {
        std::string text, tof, message;
        int line;
        int npts = -1; // points kept, when checked
    } cases[] = {
        {eighth, "", " => Error in the input GSAS-file: BANK not found!", 7},
        {"title\n", "", " => Error in the input GSAS-file: BANK not found!", 1},
        {"t\nBANK 1 2 1 const 1000 5 0 0 STD\n 1    10 1    20\n", "", " => Only BINTYP=CONST is allowed for standard data", 2},
        {"t\nBANK 1 2 1 SLOG 1000 5 0 0 ESD\n", "", " => Only BINTYP=CONST is allowed for ESD data", 2},
        {"t\nBANK 1 2 1 LOG6 3200 32 0 0 ALT\n", "TOF", " => Only BINTYP=RALF or CONST is allowed for ALT data", 2},
        {"t\nBANK 1 2 1 SLOG 1000 30000 0.0005 0 FXYE\n", "TOF", " => Only DATTYP=STD, ESD or ALT is allowed", 2},
        {"t\nBANK 1 1 1 CONST 1000 5 0 0 STD\n 1    10\n", "",
         " => Error in the input GSAS-file: fewer than two channels in the BANK line", 2},
        {"t\nBANK one 2 1 CONST 1000 5 0 0 STD\n", "", " => Error in the input GSAS-file: BANK line incomplete", 2},
        {"t\nBANK 1 2 1 CONST 1000 5\n", "", " => Error in the input GSAS-file: BANK line incomplete", 2},
        {"t\nBANK 1 2 1 CONST 1000 nan 0 0\n", "", " => Error in the input GSAS-file: BANK line incomplete", 2},
        {"t\nBANK 1 999999999 1 CONST 1000 5 0 0 STD\n", "", " Error in Intensity file, Number of points too large!", 2},
        {"t\nBANK 1 12 1 CONST 1000 5 0 0 STD\n 1    10 1    20 1    20 1    20 1    20 1    20 1    20 1    20 1    20 1    20\n",
         "", "End of file after 10 of 12 GSAS data items", 3, 10},
        {"t\nBANK 1 12 1 CONST 1000 5 0 0 STD\n 1    10 1    20 1    20 1    20 1    20 1    20 1    20 1    20 1    20 1    20\n"
         "BANK 2 2 1 CONST 1000 5 0 0 STD\n 1    10 1    20\n",
         "", "Records end after 10 of 12 GSAS data items", 4, 10},
        {"t\nBANK 1 2 1 CONST 1000 5 0 0 ESD\n     100       3     NaN       4\n", "",
         "Value that is not a finite number among the GSAS data items", 3, 0},
        {"t\nBANK 1 3 1 CONST 1000 5 0 0 ESD\n     100       3     1O0       4     300       5\n", "",
         "Unreadable GSAS data items", 3, 0},
        {"t\nBANK 1 3 1 CONST 1000 5 0 0 ESD\n     100       3     200      -4     300       5\n", "",
         "Negative sigma at point 2", 3, 0},
        // A blank field where an item is due, in each layout: the count of a pair, an intensity, a sigma.
        {"t\nBANK 1 3 1 CONST 1000 5 0 0 STD\n 1    10 1       1    30\n", "", "Count missing at point 2", 3, 0},
        {"t\nBANK 1 3 1 CONST 1000 5 0 0 STD\n 1    10 1    20\n", "", "Count missing at point 3", 3, 0},
        {"t\nBANK 1 3 1 CONST 1000 5 0 0 STD\n     10.             30.\n", "TOF", "Count missing at point 2", 3, 0},
        {"t\nBANK 1 2 1 CONST 1000 5 0 0 ESD\n     100       3     200\n", "", "Sigma missing at point 2", 3, 0},
        {"t\nBANK 1 2 1 CONST 3200 32 0 0 ALT\n    3200   10.0 2.0    3232   20.0\n", "TOF", "Sigma missing at point 2", 3, 0},
        {"t\nBANK 1 12 2 CONST 1000 5 0 0 STD\n" + ten + "\n\n 1    30 1    40\n", "", "Blank line among the GSAS data items", 4, 10},
        {"t\nBANK 1 2 1 CONST 1000 5 0 0 STD\n 1    10 1    20\n\n 1    30 1    40\n", "",
         "Record after the last of the 2 GSAS data items", 5, 2},
        {"t\nBANK 1 3 1 RALF 3200 32 0 0 ALT\n" + alt_lines({{3200, 10, 2}, {3200, 20, 3}, {3296, 5, 1}}), "TOF",
         "Time of flight not increasing after channel 1 of bank 1", 3},
    };
    for (const auto& c : cases) {
        const auto p = read_gsas(c.text, c.tof);
        EXPECT_TRUE(failed()) << c.text;
        EXPECT_EQ(error_text(), c.message) << c.text;
        EXPECT_EQ(Err_Pattern_Place.line, c.line) << c.text;
        if (c.npts >= 0) EXPECT_EQ(p.npts, c.npts) << c.text;
    }
}

// The forms written by other programs that the format allows: "CONS" for CONST, trailing blank
// lines, a last record filled out with zeros, and ALT fields without a decimal point (four implied).
TEST(Gsas, AllowedForms) {
    auto p = read_gsas("t\nBANK 1 3 1 CONS 1000 5 0 0 STD\n 1    10 1    20 2    30       0       0\n\n\n");
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(p.npts, 3);
    EXPECT_FLOAT_EQ(p.sigma[2], 15.0f);
    p = read_gsas("t\nBANK 1 2 1 CONST 3200 32 0 0 ALT\n    3200  20000 5000    3232  40000 6000\n", "TOF");
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_FLOAT_EQ(p.y[0], 2.0f);
    EXPECT_FLOAT_EQ(p.sigma[1], 0.36f);
    // The reading's record of the BANK line and the counter counts.
    std::istringstream in("t\nBANK 3 3 1 CONS 1000 5 0 0\n 3    90 0    10       5\n");
    Diffraction_Pattern q;
    Gsas_Reading r;
    r.first_bank = true;
    Read_Pattern_Gsas(in, q, {}, &r);
    ASSERT_FALSE(failed()) << error_text();
    EXPECT_EQ(r.heading.size(), 2u);
    EXPECT_EQ(r.items, 8);
    EXPECT_EQ(r.ibank, 3);
    EXPECT_EQ(r.bintyp, "CONST");
    EXPECT_EQ(r.dattyp, "STD");
    EXPECT_EQ(r.counters, (std::vector<int>{3, 1, 1}));
    EXPECT_FLOAT_EQ(q.sigma[0], 30.0f);
}
