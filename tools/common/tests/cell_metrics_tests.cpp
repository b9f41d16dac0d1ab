// The "Metrics Data" report: its layout, line ends and overflowing fields.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cell_metrics.hpp"

namespace {

using TSML_Crystal_Metrics::Cell_Type;

// Checks the report by cutting it at its line breaks and comparing single lines by index. One test
// follows a cubic cell whose values can be worked out by hand, the other the choice of frame text
// and a number too wide for its field. The cutting helper also checks that nothing follows the
// last line break.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The step of two passes over both characters of the break, and two breaks in a row give an
    // empty entry, which is how blank lines keep their index.
    for (std::size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2)
        lines.push_back(text.substr(start, p - start));
    EXPECT_EQ(start, text.size()) << "the text ends with a line break";
    return lines;
}

Cell_Type cell(TSML_Crystal_Metrics::Vec3 lengths, TSML_Crystal_Metrics::Vec3 angles, std::string_view frame = {}) {
    Cell_Type c;
    TSML_Crystal_Metrics::Set_Cell(lengths, angles, c, frame);
    return c;
}

TEST(CellMetrics, CubicCellReport) {
    const auto lines = split(Tessera_Tools::Write_Cell_Metrics(cell({4, 4, 4}, {90, 90, 90})));
    // Fatal, because the indexes up to 25 below would otherwise read past the end of a shorter
    // report.
    ASSERT_EQ(lines.size(), 28u);
    EXPECT_EQ(lines[0], " => Direct cell parameters:");
    EXPECT_EQ(lines[1], "         a =       4.0000      b =       4.0000      c =       4.0000");
    EXPECT_EQ(lines[2], "     alpha =       90.000   beta =       90.000  gamma =       90.000");
    EXPECT_EQ(lines[3], "                        Direct Cell Volume =      64.0000");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[6], "         a*=     0.250000      b*=     0.250000      c*=     0.250000");
    // The direct volume is 4 x 4 x 4 = 64, and 1/64 = 0.015625.
    EXPECT_EQ(lines[8], "                    Reciprocal Cell Volume =   0.01562500");
    // The metric tensors hold squared lengths on the diagonal: 4 x 4 = 16 on the left and 0.25 x
    // 0.25 = 0.0625 on the right.
    EXPECT_EQ(lines[12], "     16.0000      0.0000      0.0000          0.062500    0.000000    0.000000");
    // header lines lose their trailing blanks; frame C unless the cell says A
    EXPECT_EQ(lines[16], " =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z");
    EXPECT_EQ(lines[18], "              Cr_Orth_cel                               Orth_Cr_cel");
    // the inverses carry rounding residues below 5e-7, written with their sign as formatted output does
    EXPECT_EQ(lines[19], "      4.0000      0.0000      0.0000          0.250000   -0.000000    0.000000");
    // B comes first with 1/4 on its diagonal and its inverse second with 4, the reverse of the
    // order in the rows of the orthogonalisation matrices.
    EXPECT_EQ(lines[25], "    0.250000   -0.000000   -0.000000            4.0000      0.0000      0.0000");
    for (const auto& l : lines) EXPECT_TRUE(l.empty() || l.back() != ' ') << l;
}

TEST(CellMetrics, FrameAndOverflow) {
    const auto a_frame = split(Tessera_Tools::Write_Cell_Metrics(cell({5, 6, 7}, {90, 100, 90}, "A")));
    EXPECT_EQ(a_frame[16], " =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y");
    // a reciprocal volume of 1000 does not fit F12.8
    const auto tiny = split(Tessera_Tools::Write_Cell_Metrics(cell({0.09f, 0.09f, 0.09f}, {90, 90, 90})));
    // 0.09 cubed is 0.000729 and its inverse about 1371.7, which needs 13 characters with eight
    // decimals, one more than the field has.
    EXPECT_EQ(tiny[8], "                    Reciprocal Cell Volume = ************");
}

} // namespace
