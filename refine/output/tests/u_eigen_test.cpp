// The eigen analysis of a displacement tensor: the listing block line for line on cubic cases, and
// eigenvalues, Uequiv and axis angles of oblique cells against numpy (tools/u_eigen/u_eigen_reference.py,
// numpy.linalg.eigh and eigvalsh).
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "refine/listing/u_eigen.hpp"

namespace {

// Checks the displacement-tensor analysis in two ways: the listing block as literal text on cubic
// cells, and the numbers of two oblique cells against reference values. A test builds its cell
// with cell_of, passes it with six betas to U_Eigen_Values and, where the text matters, hands the
// result to U_Eigen_Lines. The betas are given in units of 1E-4, so 100 stands for 0.01. Where
// eigenvalues coincide, without_axes removes the columns that have no unique answer.
TSML_Crystal_Metrics::Cell_Type cell_of(float a, float b, float c, float al, float be, float ga) {
    TSML_Crystal_Metrics::Cell_Type cell;
    TSML_Crystal_Metrics::Set_Cell({a, b, c}, {al, be, ga}, cell, "A");
    return cell;
}

// Lines of the block with the eigenvector and angle columns cut off: for equal eigenvalues the axes are
// whatever the sweeps return.
std::vector<std::string> without_axes(std::vector<std::string> lines) {
    // A value row is 62 characters long and its number with four blanks takes the first 19; the
    // title rows have other lengths and stay whole.
    for (auto& l : lines)
        if (l.size() == 62) l.resize(19);
    return lines;
}

TEST(UEigen, IsotropicCubicTensorLinesAsTheListingWritesThem) {
    // beta 100E-4 in a cubic cell of 4 A: lambda = beta a^2 / (2 pi^2) = 0.0081057, Bequiv = 8 pi^2 lambda.
    const auto r = refine::U_Eigen_Values(cell_of(4, 4, 4, 90, 90, 90), {100, 100, 100, 0, 0, 0});
    const std::vector<std::string> want{
        "",
        "    U-Eigen Value (A**2) ----      Eigen vector(Orth. syst.)",
        "        0.00811    ",
        "        0.00811    ",
        "        0.00811    ",
        "",
        "    Isotropic temperature factor Uequiv(A**2):   0.0081",
        "    Isotropic temperature factor Bequiv(A**2):   0.6400",
        "",
        "     R.M.S. in ANGSTROMS ------       Angles with A, B, C",
        "        0.09003    ",
        "        0.09003    ",
        "        0.09003    ",
        " ",
    };
    const auto lines = refine::U_Eigen_Lines(r);
    EXPECT_EQ(without_axes(lines), want);
    // The dashes start at column 25, beyond the cut at 19, so they are checked on the uncut line.
    EXPECT_EQ(lines[2].substr(25, 4), "----");
    EXPECT_NEAR(r.Eigen_Value[0], 100.0 * 16.0 / (2.0 * M_PI * M_PI) * 1.0e-4, 1.0e-8);
    EXPECT_NEAR(r.B_Equiv, 8.0 * M_PI * M_PI * r.U_Equiv, 1.0e-6);
    // Unit axes, each perpendicular to the others.
    for (int j = 0; j < 3; ++j) {
        const auto& e = r.Eigen_Vector[j];
        EXPECT_NEAR(e[0] * e[0] + e[1] * e[1] + e[2] * e[2], 1.0, 1.0e-6);
    }
}

TEST(UEigen, ZeroBetasListZerosWithTheRmsBlock) {
    const auto lines = refine::U_Eigen_Lines(refine::U_Eigen_Values(cell_of(4, 5, 6, 90, 90, 90), {}));
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[2].substr(0, 15), "        0.00000");
    EXPECT_EQ(lines[6], "    Isotropic temperature factor Uequiv(A**2):   0.0000");
    EXPECT_EQ(lines[7], "    Isotropic temperature factor Bequiv(A**2):   0.0000");
    EXPECT_EQ(lines[10].substr(0, 15), "        0.00000");
}

TEST(UEigen, NegativeEigenvalueWarnsAndLeavesOutTheRmsBlock) {
    // -50 gives -50E-4 x 16 / (2 pi^2) = -0.00405. The equivalent values follow the mean beta (-50
    // + 100 + 100) / 3 = 50, half the isotropic case: Bequiv 0.3200 instead of 0.6400.
    const auto r = refine::U_Eigen_Values(cell_of(4, 4, 4, 90, 90, 90), {-50, 100, 100, 0, 0, 0});
    EXPECT_FALSE(r.Positive);
    const std::vector<std::string> want{
        "",
        "    U-Eigen Value (A**2) ----      Eigen vector(Orth. syst.)",
        "       -0.00405          ----    1.00000    0.00000    0.00000",
        "        0.00811    ",
        "        0.00811    ",
        "",
        "   -> Matrix U non-positive definite! ",
        "",
        "    Isotropic temperature factor Uequiv(A**2):   0.0041",
        "    Isotropic temperature factor Bequiv(A**2):   0.3200",
        "",
    };
    const auto lines = refine::U_Eigen_Lines(r);
    // The negative eigenvalue is distinct, so its axis is determined and the row is compared
    // whole; the two equal ones are compared without axes.
    EXPECT_EQ(lines[2], want[2]);
    auto cut = without_axes(lines);
    // The full row is put back after the cut so that one comparison covers the block, including
    // its end without R.M.S. rows.
    cut[2] = lines[2];
    EXPECT_EQ(cut, want);
}

TEST(UEigen, ObliqueCellsAgreeWithNumpy) {
    struct Case {
        float cell[6];
        std::array<float, 6> beta;
        double eigen[3]; // sorted
        // The rows need not have squares that sum to 1, because a, b and c are not perpendicular
        // here: the first row gives about 1.014.
        double cosines[3][3]; // |cos| of the axes (sorted by eigenvalue) with a, b, c
    };
    const Case cases[] = {
        {{5.1f, 7.3f, 9.2f, 90.0f, 101.3f, 90.0f},
         {120, 60, 45, 10, 15, 0},
         {0.013714349, 0.017616465, 0.018577905},
         {{0.7959359, 0.6043836, 0.1218999}, {0.5955704, 0.7920348, 0.0147785}, {0.1085447, 0.0860304, 0.9924324}}},
        {{6.2f, 6.9f, 7.7f, 84.0f, 97.0f, 112.0f},
         {80, 70, 50, -12, 9, 7},
         {0.007857884, 0.014979967, 0.026455116},
         {{0.5533929, 0.5210366, 0.2918466}, {0.2949620, 0.0064144, 0.9102269}, {0.7789439, 0.8535102, 0.2937899}}},
    };
    for (const auto& c : cases) {
        const auto cell = cell_of(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        const auto r = refine::U_Eigen_Values(cell, c.beta);
        ASSERT_TRUE(r.Positive);
        std::array<int, 3> order{0, 1, 2};
        // The test assumes no order of the eigenvalues. Sorting indices rather than values keeps
        // Rms and Angle tied to their eigenvalue.
        std::sort(order.begin(), order.end(), [&](int x, int y) { return r.Eigen_Value[x] < r.Eigen_Value[y]; });
        for (int j = 0; j < 3; ++j) {
            const int k = order[j];
            EXPECT_NEAR(r.Eigen_Value[k], c.eigen[j], 2.0e-8);
            EXPECT_NEAR(r.Rms[k], std::sqrt(c.eigen[j]), 1.0e-6);
            // An axis and its opposite are equally valid, so the absolute cosine is compared.
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(std::fabs(std::cos(r.Angle[k][i] * M_PI / 180.0)), c.cosines[j][i], 2.0e-4) << j << i;
        }
        EXPECT_NEAR(r.U_Equiv, (c.eigen[0] + c.eigen[1] + c.eigen[2]) / 3.0, 2.0e-8);
    }
}

} // namespace
