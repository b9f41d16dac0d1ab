// Tests of the metric-information listing: the fixed texts and field widths of each line.
#include "cell/cell_listing.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "math/fortran_format.hpp"

using namespace TSML_Crystal_Metrics;
using Tessera::fmt_F;

namespace {
// Renders the listing in memory and splits it into lines without their newlines, so tests can
// address a line by its index.
std::vector<std::string> lines_of(const Cell_Type& c) {
    std::ostringstream out;
    Write_Metric_Info(c, out);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // std::getline hides whether the last line was terminated, so the raw text is checked. EXPECT
    // is needed because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(out.str().back(), '\n');
    return lines;
}
// Builds the expected row i of two matrices printed side by side. Three fields of 12 plus six
// blanks put the second matrix at offset 42, which the substr checks below rely on.
std::string matrix_row(const Mat3& m, int dm, const Mat3& n, int dn, int i) {
    std::string s;
    for (int j = 0; j < 3; ++j) s += fmt_F(m[i][j], 12, dm);
    s += "      ";
    for (int j = 0; j < 3; ++j) s += fmt_F(n[i][j], 12, dn);
    return s;
}
} // namespace

// A cube of edge 10 has values that can be checked by hand: volume 1000, reciprocal edge 0.1 and
// reciprocal volume 0.001.
TEST(CellListing, CubicCell) {
    Cell_Type c;
    Set_Cell({10, 10, 10}, {90, 90, 90}, c);
    const std::vector<std::string> l = lines_of(c);
    // ASSERT stops the test here, since the fixed indices up to 35 would otherwise read past the
    // end of a shorter listing.
    ASSERT_EQ(l.size(), 36u);
    const std::vector<std::string> head = {
        "",
        "        Metric information:",
        "        -------------------",
        "",
        " => Direct cell parameters:",
        "",
        "         a =      10.0000      b =      10.0000      c =      10.0000",
        "     alpha =       90.000   beta =       90.000  gamma =       90.000",
        "                        Direct Cell Volume =    1000.0000",
        "",
        " => Reciprocal cell parameters:",
        "",
        "         a*=     0.100000      b*=     0.100000      c*=     0.100000",
        "     alpha*=       90.000   beta*=       90.000  gamma*=       90.000",
        "                    Reciprocal Cell Volume =   0.00100000",
        "",
        " => Direct and Reciprocal Metric Tensors:",
        "",
        "                   GD                                       GR",
    };
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(l[i], head[i]) << "line " << i + 1;
    // A literal row pins the layout independently of fmt_F, which matrix_row uses for the full
    // comparison in the next line.
    EXPECT_EQ(l[19], "    100.0000      0.0000      0.0000          0.010000    0.000000    0.000000");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l[19 + i], matrix_row(c.GD, 4, c.GR, 6, i));
    EXPECT_EQ(l[22], "");
    EXPECT_EQ(l[23], " =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z   ");
    EXPECT_EQ(l[24], "");
    EXPECT_EQ(l[25], "     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix");
    EXPECT_EQ(l[26], "              Cr_Orth_cel                               Orth_Cr_cel  ");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l[27 + i], matrix_row(c.Cr_Orth_cel, 4, c.Orth_Cr_cel, 6, i));
    EXPECT_EQ(l[27].substr(0, 12), "     10.0000");
    EXPECT_EQ(l[27].substr(42, 12), "    0.100000");
    EXPECT_EQ(l[30], "");
    EXPECT_EQ(l[31], "     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix");
    EXPECT_EQ(l[32], "                BL_M                                      BL_Minv  ");
    // The decimals swap compared with the block above: B holds reciprocal lengths such as 0.1 and
    // gets six, its inverse gets four.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l[33 + i], matrix_row(c.BL_M, 6, c.BL_Minv, 4, i));
    EXPECT_EQ(l[33].substr(0, 12), "    0.100000");
    EXPECT_EQ(l[33].substr(42, 12), "     10.0000");
}

// 500 * 400 * 500 = 100000000, which needs 14 characters with four decimals. The field has 12, so
// it is filled with asterisks as in Fortran.
TEST(CellListing, FrameAAndOverflow) {
    Cell_Type c;
    Set_Cell({500, 400, 500}, {90, 90, 90}, c, "a"); // volume 1.0E8
    const std::vector<std::string> l = lines_of(c);
    EXPECT_EQ(l[8], "                        Direct Cell Volume = ************");
    // The lower-case "a" given to Set_Cell must select the x // a description, unlike the default
    // frame in the cubic test.
    EXPECT_EQ(l[23], " =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y   ");
}
